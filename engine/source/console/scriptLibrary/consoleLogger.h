// ConsoleLogger: a script object that copies every console line of at least its level to a file of its
// own, from attach to detach (or its deletion). Lines end in CR LF.
#pragma once

#include "console/objects/simObject.h"
#include "core/stream/fileStream.h"

class ConsoleLogger : public SimObject
{
   typedef SimObject Parent;

public:
   ConsoleLogger();
   /// Detaches.
   ~ConsoleLogger() override;

   /// Creation arguments after the object name: the file name and, optionally, append. Attaches at once.
   bool processArguments(S32 argc, const char** argv) override;

   /// Opens the file (appending when asked, else emptying it) and starts logging; false without a file
   /// name, when already attached, or when the file cannot be opened.
   bool attach();
   /// Closes the file and stops logging; false when not attached.
   bool detach();

   bool isAttached() const { return mLogging; }
   StringTableEntry getLogFileName() const { return mFilename; }
   S32 getLevel() const { return mLevel; }

   static void initPersistFields();

   DECLARE_CONOBJECT(ConsoleLogger);

private:
   /// The console consumer behind every logger; added once per process.
   static void logCallback(U32 level, const char* consoleLine);
   static void initConsumer();

   bool mLogging = false;
   FileStream mStream;
   bool mAppend = false;
   StringTableEntry mFilename = nullptr;
   S32 mLevel = ConsoleLogEntry::Normal;
};
