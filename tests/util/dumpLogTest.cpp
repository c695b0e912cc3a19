// The dump log: its file name, its lines and levels, and the reports of objects that reach it.
#include "console/consoleObject.h"
#include "core/fsTestSupport.h"
#include "util/dumpLog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <regex>
#include <string>
#include <unistd.h>

using namespace fstest;

namespace
{
   Platform::LocalTime at(U16 year, U8 month1, U8 day, U8 hour, U8 min, U8 sec)
   {
      Platform::LocalTime time{};
      time.year = U16(year - 1900);
      time.month = U8(month1 - 1);
      time.monthday = day;
      time.hour = hour;
      time.min = min;
      time.sec = sec;
      return time;
   }

   class ThresholdGuard
   {
   public:
      ThresholdGuard() : mSaved(DumpLog::smLevelThreshold) {}
      ~ThresholdGuard() { DumpLog::smLevelThreshold = mSaved; }

   private:
      S32 mSaved;
   };

   class ReportingObject : public ConsoleObject
   {
   };
}

TEST(DumpLog, FileNamesCarryTheDateAndTimeWithTwoDigitFields)
{
   EXPECT_EQ(DumpLog::makeFileName("./dump", at(2026, 3, 2, 9, 5, 3)), String("./dump/dump_2026.03.02_09.05.03.log"));
   EXPECT_EQ(DumpLog::makeFileName("./dump", at(1999, 12, 31, 23, 59, 59)),
             String("./dump/dump_1999.12.31_23.59.59.log"));
}

TEST(DumpLog, LinesLevelsAndTheThreshold)
{
   TempDir dir;
   const std::string logDir = dir / "dump";
   {
      DumpLog log(logDir.c_str(), at(2026, 3, 2, 9, 5, 3));
      ASSERT_TRUE(log.isOpen());
      EXPECT_EQ(std::string(log.getFileName().utf8()), logDir + "/dump_2026.03.02_09.05.03.log");
      log.log(DumpLog::Error, "broken");
      log.log(DumpLog::Info, "note");
      log.log(DumpLog::Debug, "detail");
      log.log(4, "too fine");
      log.log(0, "odd level");
      // Every line is on disk at once.
      EXPECT_EQ(readHostFile(log.getFileName().utf8()),
                "INFO - Log Opened\nERROR - broken\nINFO - note\nDEBUG - detail\nUNKNOWN LEVEL - odd level\n");
   }

   ThresholdGuard guard;
   DumpLog::smLevelThreshold = DumpLog::Error;
   DumpLog quiet(logDir.c_str(), at(2026, 3, 2, 9, 5, 4));
   quiet.log(DumpLog::Info, "note");
   quiet.log(DumpLog::Error, "broken");
   EXPECT_EQ(readHostFile(quiet.getFileName().utf8()), "ERROR - broken\n");
}

TEST(DumpLog, AFileThatCannotBeOpenedLeavesTheLogSilent)
{
   TempDir dir;
   writeHostFile(dir / "dump", "a file where the directory should be");
   DumpLog log((dir / "dump").c_str(), at(2026, 1, 1, 0, 0, 0));
   EXPECT_FALSE(log.isOpen());
   log.log(DumpLog::Error, "lost");
   EXPECT_EQ(readHostFile(dir / "dump"), "a file where the directory should be");
}

TEST(DumpLog, ObjectReportsGoToTheProcessLog)
{
   // In a process of its own the log opens in a fresh directory; run among other tests it may be open
   // already, in which case its lines are checked where it is.
   TempDir dir;
   char previous[4096];
   ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
   ASSERT_EQ(chdir(dir.path().c_str()), 0);

   const auto before = std::chrono::system_clock::now();
   ReportingObject object;
   ConsoleObject::logWarning(&object, "dump log warning %d", 7);
   ConsoleObject::logError(&object, "dump log error");
   DumpLog& log = DumpLog::get();
   ASSERT_EQ(chdir(previous), 0);

   const std::string name = log.getFileName().utf8();
   std::smatch parts;
   ASSERT_TRUE(
       std::regex_match(name, parts, std::regex(R"(\./dump/dump_(\d{4})\.(\d\d)\.(\d\d)_(\d\d)\.(\d\d)\.(\d\d)\.log)")))
       << name;
   std::tm opened{};
   opened.tm_year = std::stoi(parts[1]) - 1900;
   opened.tm_mon = std::stoi(parts[2]) - 1;
   opened.tm_mday = std::stoi(parts[3]);
   opened.tm_hour = std::stoi(parts[4]);
   opened.tm_min = std::stoi(parts[5]);
   opened.tm_sec = std::stoi(parts[6]);
   opened.tm_isdst = -1;
   const auto openedAt = std::chrono::system_clock::from_time_t(std::mktime(&opened));
   EXPECT_LE(openedAt, before + std::chrono::seconds(2));

   const std::string path = hostExists(dir / name) ? dir / name : std::string(previous) + "/" + name;
   const std::string text = readHostFile(path);
   EXPECT_EQ(text.rfind("INFO - Log Opened\n", 0), 0u);
   // Each line is the level's prefix and the object's log message (its identity, then the text).
   EXPECT_TRUE(std::regex_search(text, std::regex("\nINFO - [^\n]* - Object at [0-9a-f]+ - dump log warning 7\n")))
      << text;
   EXPECT_TRUE(std::regex_search(text, std::regex("\nERROR - [^\n]* - Object at [0-9a-f]+ - dump log error\n")))
      << text;
}
