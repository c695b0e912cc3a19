// The window system that the browser's plug-in window lives in, as the host process offers it to the
// plug-in: a message hook on a window (the plug-in's procedure sees every message first and passes it on),
// a user-data slot per window, the clip-children style, window timers, and message boxes. A host hands its
// table over through PluginHost_SetWindowSystem before it gives the plug-in a window; without one the
// plug-in cannot attach to a window, and its messages go to standard error.
#pragma once

#include "npapi/npapi.h"

#include <cstdint>

/// The messages the plug-in handles.
enum : uint32_t
{
   HOST_WM_SIZE = 0x0005,  ///< the window's client size changed: width in the low 16 bits of lParam, height in the high
   HOST_WM_TIMER = 0x0113, ///< a window timer fired: wParam is the timer's id
};

/// A window's message procedure.
typedef intptr_t (*HostWindowProcedure)(NPNativeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
/// A timer's procedure: the window, HOST_WM_TIMER, the timer's id and the host's clock in milliseconds.
typedef void (*HostTimerProcedure)(NPNativeWindow window, uint32_t message, uintptr_t timerId, uint32_t time);

enum class HostAlertIcon : int32_t
{
   Information,
   Warning,
   Error,
};

struct HostWindowSystem
{
   uint32_t size; ///< sizeof the table as the host knows it; later entries count as absent

   /// Makes procedure the window's procedure and gives the one it replaces; null when the window is unknown.
   HostWindowProcedure (*setWindowProcedure)(NPNativeWindow window, HostWindowProcedure procedure);
   /// What the window system does with a message nobody handles.
   intptr_t (*defaultWindowProcedure)(NPNativeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
   void* (*getUserData)(NPNativeWindow window);
   void (*setUserData)(NPNativeWindow window, void* data);
   /// Keeps the window from painting over its child windows.
   void (*addClipChildren)(NPNativeWindow window);
   /// Starts (or restarts) the window's timer of that id; false when it cannot.
   bool (*setTimer)(NPNativeWindow window, uintptr_t timerId, uint32_t periodMs, HostTimerProcedure procedure);
   void (*killTimer)(NPNativeWindow window, uintptr_t timerId);
   /// Shows a message box (owner may be null) and returns once the user has closed it.
   void (*alert)(const char* caption, const char* text, HostAlertIcon icon, NPNativeWindow owner);
};

extern "C"
{
   /// Gives the plug-in the host's window system (copied; null takes it away).
   typedef void (*PluginHost_SetWindowSystemFunc)(const HostWindowSystem* system);
}

/// The plug-in's side of the window system.
namespace HostWindow
{
   void install(const HostWindowSystem* system);
   /// Whether the host offers everything a plug-in window needs.
   bool isAvailable();

   HostWindowProcedure setWindowProcedure(NPNativeWindow window, HostWindowProcedure procedure);
   intptr_t defaultWindowProcedure(NPNativeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
   void* getUserData(NPNativeWindow window);
   void setUserData(NPNativeWindow window, void* data);
   void addClipChildren(NPNativeWindow window);
   bool setTimer(NPNativeWindow window, uintptr_t timerId, uint32_t periodMs, HostTimerProcedure procedure);
   void killTimer(NPNativeWindow window, uintptr_t timerId);

   /// A message box through the host, or a line on standard error when the host has no message boxes.
   void alert(const char* caption, const char* text, HostAlertIcon icon, NPNativeWindow owner);
}
