// The input layer's entry points: platform start-up and shutdown bring the input devices up and down, and
// the console functions and focus changes switch device input on and off.
//
// The device input signal is how polled devices hand their input to the windows' input generators, which
// route it like window input. Its triggers go through the journal. Joysticks and gamepads are read once
// per frame while device input is active ($enableDirectInput allows it).
#pragma once

#include "core/util/journal/journaledSignal.h"

namespace Input
{
   /// Device instance, value, device type, object type, character, object code, action, modifiers.
   typedef JournaledSignal<void(U32, F32, U16, U16, U16, U16, U8, U8)> DeviceInputSignal;

   /// Starts input: fills the keyboard layout table from the window system's current keyboard map.
   void init();
   void destroy();
   /// Starts taking device input (grabs the mouse and joysticks).
   void activate();
   /// Stops taking device input (lets the mouse go).
   void deactivate();
   bool isActive();

   /// The process-wide device input signal, created on first use.
   DeviceInputSignal& getDeviceInputSignal();
}
