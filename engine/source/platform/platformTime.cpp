// The virtual clock.
#include "platform/platformTime.h"

namespace
{
   // Holds one counter that advanceTime adds to and getVirtualMilliseconds reads back.
   U32 sVirtualMilliseconds = 0;
}

U32 Platform::getVirtualMilliseconds()
{
   return sVirtualMilliseconds;
}

void Platform::advanceTime(U32 delta)
{
   sVirtualMilliseconds += delta;
}
