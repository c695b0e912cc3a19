// The tick count and sleeping on the host's monotonic clock; the calendar clock and local time.
#include "platform/platformTime.h"

#include <ctime>

// Tick counts come from the monotonic clock, which setting the calendar does not move; dates come
// from the realtime clock. The 32-bit count keeps the low half of the 64-bit one and wraps after
// about 49.7 days.
U32 Platform::getRealMilliseconds()
{
   return U32(getRealMilliseconds64());
}

U64 Platform::getRealMilliseconds64()
{
   timespec ts;
   clock_gettime(CLOCK_MONOTONIC, &ts);
   return (U64)ts.tv_sec * 1000u + (U64)ts.tv_nsec / 1000000u;
}

void Platform::sleep(U32 ms)
{
   timespec ts;
   ts.tv_sec = ms / 1000;
   ts.tv_nsec = (long)(ms % 1000) * 1000000L;
   // An interrupted nanosleep writes the time left into ts, so the loop sleeps only the remainder.
   while (nanosleep(&ts, &ts) != 0)
   {
   }
}

U32 Platform::getTime()
{
   return U32(U64(getCalendarSeconds()));
}

S64 Platform::getCalendarSeconds()
{
   timespec now;
   clock_gettime(CLOCK_REALTIME, &now);
   return S64(now.tv_sec);
}

void Platform::getLocalTime(LocalTime& localTime)
{
   const time_t now = time(nullptr);
   tm local;
   localtime_r(&now, &local);
   localTime.sec = U8(local.tm_sec);
   localTime.min = U8(local.tm_min);
   localTime.hour = U8(local.tm_hour);
   // Fields keep the tm conventions: March 2024 is stored as month 2, year 124.
   localTime.month = U8(local.tm_mon);
   localTime.monthday = U8(local.tm_mday);
   localTime.weekday = U8(local.tm_wday);
   localTime.year = U16(local.tm_year);
   localTime.yearday = U16(local.tm_yday);
   localTime.isdst = local.tm_isdst > 0;
}
