/*
 * Checks Time's conversion between calendar fields and a single tick count, using Python's
 * datetime as an independent reference. A script prints dates together with the tick counts it
 * expects, and the test converts each line both ways. The current time is compared with Python's
 * clock in the same manner.
 */
#include "core/util/timeClass.h"

#include <gtest/gtest.h>

#include "support/runTool.h"

#include <sstream>
#include <string>
#include <vector>

using Varnok::Time;

namespace
{
   std::string runPython(const char* script)
   {
      return runTool({"/usr/bin/python3", "-c", script}).output;
   }
}

TEST(Time, FirstDayOfYearOne)
{
   Time t(1, 1, 1, 0, 0, 0, 0);
   // The first day has number 1, not 0: one day of 86,400 seconds at 100,000 ticks each.
   EXPECT_EQ(t.getInternalRepresentation(), 8640000000LL);
   S32 y, m, d;
   t.get(&y, &m, &d, nullptr, nullptr, nullptr, nullptr);
   // The null arguments to get show that a caller may ask for just some of the fields.
   EXPECT_EQ(y, 1);
   EXPECT_EQ(m, 1);
   EXPECT_EQ(d, 1);
}

TEST(Time, FieldsOverflowIntoTheNextLarger)
{
   // 90 seconds and 150,000 ticks past 23:59 on 31 December 1999 is 00:00:31.5 on 1 January 2000.
   Time t(1999, 12, 31, 23, 59, 90, 150000);
   S32 y, m, d, h, mi, s, ticks;
   t.get(&y, &m, &d, &h, &mi, &s, &ticks);
   EXPECT_EQ(y, 2000);
   EXPECT_EQ(m, 1);
   EXPECT_EQ(d, 1);
   EXPECT_EQ(h, 0);
   EXPECT_EQ(mi, 0);
   EXPECT_EQ(s, 31);
   EXPECT_EQ(ticks, 50000);
}

// The calendar against Python's datetime: day 1 is 0001-01-01 there too (toordinal).
TEST(Time, CalendarAgreesWithPythonDatetime)
{
   // The fixed seed asks for the same random dates on each run. The listed ones sit at leap days
   // and at the ends of 4, 100 and 400 year cycles. A tick is 10 microseconds, hence the division
   // of us by 10.
   const char* script =
      "import datetime, random\n"
      "random.seed(7)\n"
      "days = [datetime.date(1,1,1), datetime.date(1,12,31), datetime.date(4,12,31), datetime.date(100,12,31),\n"
      "        datetime.date(400,12,31), datetime.date(1600,2,29), datetime.date(1900,2,28), datetime.date(1900,3,1),\n"
      "        datetime.date(2000,2,29), datetime.date(2000,12,31), datetime.date(2023,12,31), datetime.date(2024,2,29),\n"
      "        datetime.date(9999,12,31)]\n"
      "days += [datetime.date.fromordinal(random.randint(1, 3652059)) for i in range(400)]\n"
      "for d in days:\n"
      "  h, mi, s, us = random.randint(0,23), random.randint(0,59), random.randint(0,59), random.randint(0,999999)\n"
      "  ticks = d.toordinal() * 8640000000 + ((h * 60 + mi) * 60 + s) * 100000 + us // 10\n"
      "  print(d.year, d.month, d.day, h, mi, s, us // 10, ticks)\n";
   std::istringstream lines(runPython(script));
   int checked = 0;
   S32 y, m, d, h, mi, s, ticks;
   long long expected;
   while (lines >> y >> m >> d >> h >> mi >> s >> ticks >> expected)
   {
      Time t(y, m, d, h, mi, s, ticks);
      ASSERT_EQ(t.getInternalRepresentation(), expected) << y << "-" << m << "-" << d;
      S32 gy, gm, gd, gh, gmi, gs, gticks;
      t.get(&gy, &gm, &gd, &gh, &gmi, &gs, &gticks);
      ASSERT_EQ((std::vector<S32>{gy, gm, gd, gh, gmi, gs, gticks}), (std::vector<S32>{y, m, d, h, mi, s, ticks}))
         << y << "-" << m << "-" << d;
      ++checked;
   }
   // 13 listed dates plus 400 random ones. Without this check a script that printed nothing would
   // pass, as the loop would not run.
   EXPECT_EQ(checked, 413);
}

TEST(Time, CurrentTimeAgreesWithPython)
{
   const std::string out = runPython(
      "import datetime\n"
      "n = datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None)\n"
      "print(n.toordinal() * 86400 + n.hour * 3600 + n.minute * 60 + n.second)\n");
   // Both sides count seconds in UTC with day 1 as the first day, so they can be subtracted
   // directly.
   const long long pythonSeconds = std::stoll(out);
   const long long ours = Time::getCurrentTime().getSeconds();
   // The two clocks are read one after the other, so a few seconds are allowed for Python to
   // finish.
   EXPECT_LE(std::llabs(ours - pythonSeconds), 5);
}

TEST(Time, CurrentDateTimeIsLocalCalendarFields)
{
   Time::DateTime now;
   Time::getCurrentDateTime(now);
   // 120 stands for 2020, and months run from 0 to 11 while days start at 1.
   EXPECT_GE(now.year, 120); // counted from 1900
   EXPECT_GE(now.month, 0);
   EXPECT_LE(now.month, 11);
   EXPECT_GE(now.day, 1);
   EXPECT_LE(now.day, 31);
   EXPECT_EQ(now.microsecond, 0);
}
