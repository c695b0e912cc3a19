// The dump log: its file name, its lines and levels, and the reports of objects that reach it.
#include "console/consoleObject.h"
#include "core/fsTestSupport.h"
#include "util/dumpLog.h"

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <ctime>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace fstest;

namespace
{
   /// The time in a name of the shape "./dump/dump_YYYY.MM.DD_hh.mm.ss.log"; false for any other shape.
   bool timeOfDumpName(const std::string& name, std::tm& opened)
   {
      // Each 9 stands for any digit, and every other character must match exactly. The prefix
      // "./dump/dump_" is 12 characters long, which gives the offset of the year below.
      const std::string shape = "./dump/dump_9999.99.99_99.99.99.log";
      // Equal lengths keep name[i] within bounds in the loop.
      if (name.size() != shape.size())
         return false;
      for (size_t i = 0; i < shape.size(); ++i)
         if (shape[i] == '9' ? !std::isdigit((unsigned char)name[i]) : name[i] != shape[i])
            return false;
      opened = std::tm{};
      // std::tm counts years from 1900 and months from 0, so 2026.03 becomes 126 and 2. The digits
      // are already checked, so stoi cannot throw, and it reads "09" as decimal 9.
      opened.tm_year = std::stoi(name.substr(12, 4)) - 1900;
      opened.tm_mon = std::stoi(name.substr(17, 2)) - 1;
      opened.tm_mday = std::stoi(name.substr(20, 2));
      opened.tm_hour = std::stoi(name.substr(23, 2));
      opened.tm_min = std::stoi(name.substr(26, 2));
      opened.tm_sec = std::stoi(name.substr(29, 2));
      // A negative value lets mktime work out whether daylight saving time applies.
      opened.tm_isdst = -1;
      return true;
   }

   /// True when a line of the text reads "<level> - <anything> - Object at <hex> - <message>".
   bool hasObjectLine(const std::string& text, const std::string& level, const std::string& message)
   {
      const std::string head = level + " - ";
      const std::string tail = " - " + message;
      const std::string object = " - Object at ";
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
      {
         // The length test comes before the subtraction, which would wrap around on a line shorter
         // than the tail. It also stops head and tail from matching the same characters.
         if (line.rfind(head, 0) != 0 || line.size() < head.size() + tail.size() ||
             line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
            continue;
         const std::string front = line.substr(0, line.size() - tail.size());
         // The search runs from the right, so an identity that itself contains " - Object at "
         // does not hide the real address.
         const size_t at = front.rfind(object);
         if (at == std::string::npos)
            continue;
         const std::string hex = front.substr(at + object.size());
         // The address must be non-empty, in lower case and without a 0x prefix; otherwise the
         // search goes on to the next line.
         if (!hex.empty() && hex.find_first_not_of("0123456789abcdef") == std::string::npos)
            return true;
      }
      return false;
   }

   // Takes calendar values and stores them as offsets: at(2026, 3, ...) gives year 126 and month
   // 2. Fields not set here stay zero.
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

   // The threshold is a static that every log shares. Restoring it in the destructor also covers
   // an ASSERT that returns early, so later tests see the old level.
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
      // Level 4 is above the starting threshold and leaves no line, while the unknown level 0
      // passes and gets a label of its own.
      log.log(4, "too fine");
      log.log(0, "odd level");
      // Every line is on disk at once.
      EXPECT_EQ(readHostFile(log.getFileName().utf8()),
                "INFO - Log Opened\nERROR - broken\nINFO - note\nDEBUG - detail\nUNKNOWN LEVEL - odd level\n");
   }

   ThresholdGuard guard;
   DumpLog::smLevelThreshold = DumpLog::Error;
   // The threshold is lowered before this log is constructed, so even its "Log Opened" line, an
   // INFO, is dropped. The second 4 in place of 3 gives it a file of its own.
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
   // Logging to a log that never opened must do nothing, and the blocking file keeps its text.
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
   // The process log's name is relative, so the current directory at its first use decides where
   // the file goes. No ASSERT stands between this change and the one that undoes it, so a failure
   // cannot leave later tests in the temporary directory.
   ASSERT_EQ(chdir(dir.path().c_str()), 0);

   const auto before = std::chrono::system_clock::now();
   ReportingObject object;
   ConsoleObject::logWarning(&object, "dump log warning %d", 7);
   ConsoleObject::logError(&object, "dump log error");
   DumpLog& log = DumpLog::get();
   ASSERT_EQ(chdir(previous), 0);

   const std::string name = log.getFileName().utf8();
   std::tm opened{};
   ASSERT_TRUE(timeOfDumpName(name, opened)) << name;
   const auto openedAt = std::chrono::system_clock::from_time_t(std::mktime(&opened));
   // There is only an upper bound, as the log may have been opened long before by another test.
   // The two seconds allow for an opening just after "before" was taken.
   EXPECT_LE(openedAt, before + std::chrono::seconds(2));

   // The relative name is tried in the fresh directory first, then in the one the process started
   // this test in.
   const std::string path = hostExists(dir / name) ? dir / name : std::string(previous) + "/" + name;
   const std::string text = readHostFile(path);
   EXPECT_EQ(text.rfind("INFO - Log Opened\n", 0), 0u);
   // Each line is the level's prefix and the object's log message (its identity, then the text).
   EXPECT_TRUE(hasObjectLine(text, "INFO", "dump log warning 7")) << text;
   // A warning is logged at level INFO and an error at ERROR.
   EXPECT_TRUE(hasObjectLine(text, "ERROR", "dump log error")) << text;
}
