// WindowInputGenerator: turns one window's signals (and the device input signal) into InputEvents and
// routes each along the fixed road: the global action map, then the window's input consumer (the GUI
// canvas), then the stack of active action maps, newest first. Nothing is routed until the window has
// gained the focus, nor while no consumer is set.
#pragma once

#include "platform/event.h"
#include "windowManager/platformWindow.h"

class IProcessInput;

/// The engine's input modifiers for a set of window modifier bits.
U32 convertWindowModifiers(U32 windowModifiers);

class WindowInputGenerator
{
public:
   explicit WindowInputGenerator(PlatformWindow* window);
   ~WindowInputGenerator();

   void setInputConsumer(IProcessInput* consumer) { mInputController = consumer; }
   IProcessInput* getInputConsumer() const { return mInputController; }
   bool isActive() const { return mActive; }

   /// The road: global map, consumer, map stack. Only with a consumer and while active.
   void generateInputEvent(InputEvent& event);

private:
   void handleAppEvent(WindowId window, S32 event);
   void handleMouseMove(WindowId window, U32 modifiers, S32 x, S32 y, bool relative);
   void handleMouseWheel(WindowId window, U32 modifiers, S32 horizontal, S32 vertical);
   void handleMouseButton(WindowId window, U32 modifiers, U32 action, U16 button);
   void handleKeyboard(WindowId window, U32 modifiers, U32 action, U16 key);
   void handleCharInput(WindowId window, U32 modifiers, U16 character);
   void handleDeviceInput(U32 deviceInst, F32 value, U16 deviceType, U16 objectType, U16 character,
                          U16 objectCode, U8 action, U8 modifiers);

   bool isRouting() const { return mInputController && mActive; }
   void routeMouseAxis(U32 modifiers, U32 action, U32 code, F32 value);

   bool mNotifyPosition = true;
   PlatformWindow* mWindow;
   IProcessInput* mInputController = nullptr;
   Point2I mLastCursorPos{0, 0};
   bool mClampToWindow = true;
   bool mActive = false;
   F32 mPixelsPerMickey = 1.0f;
};
