// The window system of the tests' browser: windows known by their handles, each with its procedure (the
// browser's own until the plug-in hooks it), user data, clip-children style and timers, and the message
// boxes shown. Messages and timer ticks are delivered only when a test says so, from inside an engine tick
// too; the browser's own procedure and the default one record what reaches them.
#pragma once

#include "platform/hostWindow.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace hostWindows
{
   struct Alert
   {
      std::string caption;
      std::string text;
      HostAlertIcon icon;
      NPNativeWindow owner;
   };

   struct Message
   {
      NPNativeWindow window;
      uint32_t message;
      uintptr_t wParam;
      intptr_t lParam;
   };

   struct Timer
   {
      uint32_t periodMs;
      HostTimerProcedure procedure;
   };

   struct Window
   {
      HostWindowProcedure procedure = nullptr;
      void* userData = nullptr;
      bool clipChildren = false;
      std::map<uintptr_t, Timer> timers;
      int hooksInstalled = 0; ///< times a procedure other than the browser's was put in
      int timersStarted = 0;
   };

   /// The table handed to the plug-in.
   const HostWindowSystem& table();
   /// Forgets every window, message and message box.
   void reset();

   /// The window's record (made with the browser's procedure on first use).
   Window& window(NPNativeWindow handle);
   bool isHookedByPlugin(NPNativeWindow handle);

   /// Sends a message through the window's procedure as the window system would.
   intptr_t send(NPNativeWindow handle, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
   /// A size change to width x height (each 0 to 65535).
   intptr_t resize(NPNativeWindow handle, uint32_t width, uint32_t height);
   /// Fires the window's timer: false when it has none of that id.
   bool fireTimer(NPNativeWindow handle, uintptr_t timerId);

   /// What reached the browser's own procedure and the default procedure.
   const std::vector<Message>& browserReceived();
   const std::vector<Message>& defaultReceived();
   const std::vector<Alert>& alerts();
   /// The texts of the message boxes shown, in order.
   std::vector<std::string> alertTexts();
}
