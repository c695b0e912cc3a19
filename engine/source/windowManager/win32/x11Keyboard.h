// The X keyboard seen as the system's keyboard: an X key (key code and modifier state) becomes a virtual
// key, a scan code and the extended-key flag of a key message. The virtual key comes from the key's
// unshifted symbol (its numeric-pad symbol while Num Lock is on), so the left and right modifier keys and
// the numeric pad's Enter are told apart as the system tells them; the scan code is the X key code less
// 8, the numbering the system's keyboards use.
#pragma once

#include "platform/types.h"

namespace X11Keyboard
{
   struct KeyDescription
   {
      U32 virtualKey = 0;
      U32 scanCode = 0;
      bool extended = false;
   };

   KeyDescription describeKey(U32 keycode, U32 state);
   /// The virtual key and extended flag of a key symbol (0 for symbols without one).
   U32 virtualKeyOfSymbol(unsigned long keysym, bool* extended);
}
