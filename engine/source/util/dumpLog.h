// DumpLog: a plain text file of the warnings and errors that objects report about themselves, written
// beside the console and its log file so that they survive when console logging is off. The process-wide
// log opens on first use as "./dump/dump_<date>_<time>.log" and flushes every line.
#pragma once

#include "core/util/str.h"
#include "platform/platformFileIO.h"
#include "platform/platformTime.h"

#include <memory>

class DumpLog
{
public:
   enum Level
   {
      Error = 1,
      Info = 2,
      Debug = 3,
   };

   /// Lines above this level are not written.
   static S32 smLevelThreshold;

   /// The process-wide log, opened under "./dump" at the current local time on the first call.
   static DumpLog& get();

   /// "<directory>/dump_%d.%02d.%02d_%02d.%02d.%02d.log" of a local time.
   static String makeFileName(const char* directory, const Platform::LocalTime& time);

   /// Creates the directory and opens (or empties) the file named for that time; a file that cannot be
   /// opened leaves the log silent.
   DumpLog(const char* directory, const Platform::LocalTime& time);
   ~DumpLog();
   DumpLog(const DumpLog&) = delete;
   DumpLog& operator=(const DumpLog&) = delete;

   /// Writes the level's prefix, the message and a line end, and flushes; nothing above the threshold.
   void log(S32 level, const char* message);

   const String& getFileName() const { return mFileName; }
   bool isOpen() const { return mFile && mFile->isOpen(); }

private:
   String mFileName;
   std::unique_ptr<Platform::HostLogFile> mFile;
};
