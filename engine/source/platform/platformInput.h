// The input layer's entry points: platform start-up and shutdown bring the input devices up and down, and
// the console functions and focus changes switch device input on and off. The devices are not built yet:
// input is never active and every call does nothing.
#pragma once

namespace Input
{
   void init();
   void destroy();
   /// Starts taking device input (grabs the mouse and joysticks).
   void activate();
   /// Stops taking device input (lets the mouse go).
   void deactivate();
   bool isActive();
}
