// Varnok::Time: a 64-bit count of 10-microsecond ticks since the start of day 0, the day before
// 1 January of year 1 (proleptic Gregorian calendar), with conversion to and from calendar fields.
#pragma once

#include "platform/platform.h"

namespace Varnok
{
   class Time
   {
   public:
      static constexpr S64 TicksPerSecond = 100000;
      static constexpr S64 TicksPerMinute = 60 * TicksPerSecond;
      static constexpr S64 TicksPerHour = 60 * TicksPerMinute;
      static constexpr S64 TicksPerDay = 24 * TicksPerHour;

      /// The local date and time as the system clock gives it: year counted from 1900, month 0-11,
      /// day 1-31, microsecond always 0.
      struct DateTime
      {
         S32 year;
         S32 month;
         S32 day;
         S32 hour;
         S32 minute;
         S32 second;
         S32 microsecond;
      };

      /// Now, from the system clock (UTC).
      static Time getCurrentTime();
      static void getCurrentDateTime(DateTime& dateTime);

      Time() = default;
      explicit Time(S64 ticks) : mTime(ticks) {}
      Time(S32 year, S32 month, S32 day, S32 hour, S32 minute, S32 second, S32 ticks)
      {
         set(year, month, day, hour, minute, second, ticks);
      }

      /// Month 1-12, day 1-31; seconds, minutes and hours may overflow into the next larger field.
      bool set(S32 year, S32 month, S32 day, S32 hour, S32 minute, S32 second, S32 ticks);
      /// Any output may be null; the calendar is worked out only when year, month or day is asked for.
      void get(S32* year, S32* month, S32* day, S32* hour, S32* minute, S32* second, S32* ticks) const;

      S64 getInternalRepresentation() const { return mTime; }
      S64 getSeconds() const { return mTime / TicksPerSecond; }
      S64 getMilliseconds() const { return mTime / (TicksPerSecond / 1000); }
      S64 getMicroseconds() const { return mTime * 10; }

      bool operator==(const Time& o) const { return mTime == o.mTime; }
      bool operator!=(const Time& o) const { return mTime != o.mTime; }
      bool operator<(const Time& o) const { return mTime < o.mTime; }
      bool operator>(const Time& o) const { return mTime > o.mTime; }
      bool operator<=(const Time& o) const { return mTime <= o.mTime; }
      bool operator>=(const Time& o) const { return mTime >= o.mTime; }
      Time operator+(const Time& o) const { return Time(mTime + o.mTime); }
      Time operator-(const Time& o) const { return Time(mTime - o.mTime); }
      Time& operator+=(const Time& o)
      {
         mTime += o.mTime;
         return *this;
      }
      Time& operator-=(const Time& o)
      {
         mTime -= o.mTime;
         return *this;
      }

   private:
      S64 mTime = 0;
   };
}
