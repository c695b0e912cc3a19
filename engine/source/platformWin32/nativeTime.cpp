// The tick count and sleeping on the host's monotonic clock.
#include "platform/platformTime.h"

#include <ctime>

U32 Platform::getRealMilliseconds()
{
   timespec ts;
   clock_gettime(CLOCK_MONOTONIC, &ts);
   return (U32)((U64)ts.tv_sec * 1000u + (U64)ts.tv_nsec / 1000000u);
}

void Platform::sleep(U32 ms)
{
   timespec ts;
   ts.tv_sec = ms / 1000;
   ts.tv_nsec = (long)(ms % 1000) * 1000000L;
   while (nanosleep(&ts, &ts) != 0)
   {
   }
}
