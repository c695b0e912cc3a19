// Calendar arithmetic for Varnok::Time (proleptic Gregorian, day 1 = 1 January of year 1).
#include "core/util/timeClass.h"

#include "platform/platformTime.h"

namespace Varnok
{
   // Seconds from the start of day 0 to 1 January 1970.
   static constexpr S64 UnixEpochSeconds = 62135683200LL;

   // Entry m - 1 holds the days before month m and entry m the days up to its end; row 1 is for
   // leap years. Time::get needs both ends.
   static const S32 sCumulativeDays[2][13] = {
      {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
      {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
   };

   static bool isLeapYear(S64 year)
   {
      return (year % 4) == 0 && ((year % 100) != 0 || (year % 400) == 0);
   }

   // The clock is read in whole seconds, so the tick count is a multiple of TicksPerSecond.
   Time Time::getCurrentTime()
   {
      return Time((Platform::getCalendarSeconds() + UnixEpochSeconds) * TicksPerSecond);
   }

   void Time::getCurrentDateTime(DateTime& dateTime)
   {
      Platform::LocalTime local;
      Platform::getLocalTime(local);
      dateTime.year = local.year;
      dateTime.month = local.month;
      dateTime.day = local.monthday;
      dateTime.hour = local.hour;
      dateTime.minute = local.min;
      dateTime.second = local.sec;
      dateTime.microsecond = 0;
   }

   // Excess is carried upwards before the date is computed: 23:59:60 becomes minute 60, then hour
   // 24, and hr / 24 adds one day at 00:00:00.
   bool Time::set(S32 year, S32 month, S32 day, S32 hour, S32 minute, S32 second, S32 ticks)
   {
      S64 sec = S64(second) + ticks / TicksPerSecond;
      S64 min = S64(minute) + sec / 60;
      S64 hr = S64(hour) + min / 60;

      const bool leap = isLeapYear(year);
      const S64 y = S64(year) - 1;
      // The month term counts as if February had 30 days, which the next step takes back. For 1
      // January 1970, y is 1969 and the sum is 1 + 492 + 0 + 4 + 718685 + 0 - 19 = 719163 days,
      // which times 86400 gives UnixEpochSeconds.
      S64 days = day + y / 4 + (367 * S64(month) - 362) / 12 + y / 400 + 365 * y + hr / 24 - y / 100;
      if (month > 2)
         days -= leap ? 1 : 2;

      mTime = days * TicksPerDay + (((hr % 24) * 60 + min % 60) * 60 + sec % 60) * TicksPerSecond +
              ticks % TicksPerSecond;
      return true;
   }

   void Time::get(S32* year, S32* month, S32* day, S32* hour, S32* minute, S32* second, S32* ticks) const
   {
      if (year || month || day)
      {
         const S64 d = mTime / TicksPerDay - 1; // days since 1 January of year 1
         const S64 c400 = d / 146097, r = d % 146097;
         const S64 c100 = r / 36524, r2 = r % 36524;
         const S64 c4 = r2 / 1461, r3 = r2 % 1461;
         const S64 c1 = r3 / 365;

         S64 y = 400 * c400 + 100 * c100 + 4 * c4 + c1;
         S64 dayOfYear;
         // The last day of a 400-year or 4-year cycle gives a quotient of 4. For 31 December 2000,
         // c400 and c100 are both 4, so y is already 2000 and must not be raised.
         if (c100 == 4 || c1 == 4)
            dayOfYear = 366; // 31 December of a leap year
         else
         {
            dayOfYear = r3 - 365 * c1 + 1;
            y += 1;
         }

         const S32* table = sCumulativeDays[isLeapYear(y) ? 1 : 0];
         S32 m = 1;
         // Day 60 stops at March in a common year (60 - 59 = 1) and at February in a leap year (60
         // - 31 = 29).
         while (m < 12 && table[m] < dayOfYear)
            ++m;

         if (year)
            *year = S32(y);
         if (month)
            *month = m;
         if (day)
            *day = S32(dayOfYear - table[m - 1]);
      }

      const S64 t = mTime % TicksPerDay;
      const S64 withinHour = t % TicksPerHour;
      if (hour)
         *hour = S32(t / TicksPerHour);
      if (minute)
         *minute = S32(withinHour / TicksPerMinute);
      if (second)
         *second = S32((withinHour % TicksPerMinute) / TicksPerSecond);
      if (ticks)
         *ticks = S32((withinHour % TicksPerMinute) % TicksPerSecond);
   }
}
