// GuiClock: the real-time millisecond tick count that tooltips and gamepad repeat measure time by. It
// reads the host's clock unless a hook replaces it, so tests step it as they please. (Click counting and
// auto-repeat measure the main loop's virtual milliseconds instead.)
#pragma once

#include "platform/types.h"

namespace GuiClock
{
   typedef U32 (*TickCountHook)();

   /// Milliseconds of real time, wrapping at 2^32.
   U32 getTickCount();
   /// Null puts back the host's clock.
   void setTickCountHook(TickCountHook hook);
}
