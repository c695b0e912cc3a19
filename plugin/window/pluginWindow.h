// PluginWindow: the browser's plug-in window as the engine's parent. Attaching hooks the window's messages
// (size changes go on to the engine), starts the engine inside it and ticks it from a 1 ms window timer on
// the browser's thread; detaching undoes all of it. One lives per instance, made with its scriptable object.
#pragma once

#include "npapi/npapi.h"

#include <cstdint>

class PluginWindow
{
public:
   /// The timer that ticks the engine, and its period.
   static constexpr uintptr_t TickTimerId = 1;
   static constexpr uint32_t TickPeriodMs = 1;

   /// Not attached; becomes the current plug-in window.
   explicit PluginWindow(NPP instance);

   /// Hooks the window, starts the engine and the timer. True when attached (at once when it already
   /// was); false when there is no window or the engine did not start, with the window left as it was
   /// (its clip-children style apart), so that the next call tries again.
   bool attach(const NPWindow* window);
   /// Stops the timer, unhooks the window and stops and unloads the engine; in every case stops being the
   /// current plug-in window.
   void detach();

   NPP getInstance() const { return mInstance; }
   bool isAttached() const { return mAttached; }

   /// The live plug-in window, through which engine calls reach the page; null when there is none.
   static PluginWindow* getCurrent();

   /// The hook procedure: size changes resize the engine's window; every message goes on to the
   /// procedure it replaced.
   static intptr_t pluginWindowProc(NPNativeWindow window, uint32_t message, uintptr_t wParam, intptr_t lParam);
   /// The timer procedure: one engine frame, unless a frame is running already.
   static void engineTickTimer(NPNativeWindow window, uint32_t message, uintptr_t timerId, uint32_t time);

private:
   NPP mInstance;
   bool mAttached = false;
   NPNativeWindow mWindow = nullptr;
   intptr_t (*mPreviousProcedure)(NPNativeWindow, uint32_t, uintptr_t, intptr_t) = nullptr;
};
