// The dump log file.
#include "util/dumpLog.h"

#include "platform/platformFileIO.h"

// Writes levelled text lines to a file named after its opening time. The shared log is created on
// the first get(), and log() filters, prefixes and writes each line. Lower numbers are more
// serious, so the Debug threshold lets all three named levels through.
S32 DumpLog::smLevelThreshold = DumpLog::Debug;

namespace
{
   const char* prefixOf(S32 level)
   {
      switch (level)
      {
         case DumpLog::Error:
            return "ERROR - ";
         case DumpLog::Info:
            return "INFO - ";
         case DumpLog::Debug:
            return "DEBUG - ";
         default:
            return "UNKNOWN LEVEL - ";
      }
   }
}

DumpLog& DumpLog::get()
{
   // Initialised once, even with concurrent first calls, and never deleted, so it stays usable
   // during static destruction.
   static DumpLog* instance = [] {
      Platform::LocalTime now;
      Platform::getLocalTime(now);
      return new DumpLog("./dump", now);
   }();
   return *instance;
}

String DumpLog::makeFileName(const char* directory, const Platform::LocalTime& time)
{
   char name[128];
   // Years count from 1900 and months from 0: year 124, month 0 gives 2024.01.
   dSprintf(name, sizeof(name), "%s/dump_%d.%02d.%02d_%02d.%02d.%02d.log", directory, time.year + 1900,
            time.month + 1, time.monthday, time.hour, time.min, time.sec);
   return name;
}

DumpLog::DumpLog(const char* directory, const Platform::LocalTime& time) : mFileName(makeFileName(directory, time))
{
   // The directory has to exist before the file is opened.
   Platform::createPath(mFileName.utf8());
   mFile = std::make_unique<Platform::HostLogFile>(mFileName.utf8());
   if (smLevelThreshold > Error)
      log(Info, "Log Opened");
}

DumpLog::~DumpLog() = default;

void DumpLog::log(S32 level, const char* message)
{
   if (level > smLevelThreshold || !isOpen())
      return;
   const String line = String(prefixOf(level)) + (message ? message : "") + "\n";
   mFile->write(line.utf8(), U32(line.length()));
}
