// The device-input library's key scan codes and the engine key codes of the same physical keys, both ways.
#pragma once

#include "platform/types.h"

namespace DInputKeyCodes
{
   /// The engine key code of a key scan code (0 for keys the engine has no code for).
   U32 keyCodeOfScanCode(U32 scanCode);
   /// The scan code of the key that gives an engine key code; 0 for codes no single key gives (the
   /// generic Ctrl, Alt and Shift, Help, and codes beyond the keyboard).
   U32 scanCodeOfKeyCode(U32 keyCode);
}
