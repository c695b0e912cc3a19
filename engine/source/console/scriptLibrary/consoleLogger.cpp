// Script loggers: one console consumer hands each printed line to every attached logger whose level it
// reaches.
#include "console/scriptLibrary/consoleLogger.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/dynamicTypes.h"

IMPLEMENT_CONOBJECT(ConsoleLogger);

namespace
{
   const EnumTable::Enums sLogLevelEnums[] = {
      {ConsoleLogEntry::Normal, "normal"},
      {ConsoleLogEntry::Warning, "warning"},
      {ConsoleLogEntry::Error, "error"},
   };
   const EnumTable sLogLevelTable(3, sLogLevelEnums);

   bool sConsumerAdded = false;

   Vector<ConsoleLogger*>& activeLoggers()
   {
      static Vector<ConsoleLogger*>* loggers = new Vector<ConsoleLogger*>;
      return *loggers;
   }
}

ConsoleLogger::ConsoleLogger()
{
   initConsumer();
}

ConsoleLogger::~ConsoleLogger()
{
   detach();
}

void ConsoleLogger::initPersistFields()
{
   addGroup("Logging");
   addField("level", TypeEnum, Offset(mLevel, ConsoleLogger), 1, &sLogLevelTable);
   endGroup("Logging");
   Parent::initPersistFields();
}

void ConsoleLogger::initConsumer()
{
   if (sConsumerAdded)
      return;
   Con::addConsumer(&ConsoleLogger::logCallback);
   sConsumerAdded = true;
}

bool ConsoleLogger::processArguments(S32 argc, const char** argv)
{
   if (argc == 0)
      return false;
   mFilename = StringTable::insert(argv[0], true);
   mAppend = argc == 2 ? stringToBool(argv[1]) : false;
   attach();
   return true;
}

bool ConsoleLogger::attach()
{
   initConsumer();
   if (!mFilename || !mFilename[0])
   {
      Con::errorf("ConsoleLogger failed to attach: no filename supplied.");
      return false;
   }
   if (mLogging)
      return false;

   if (!mStream.open(String(mFilename), mAppend ? FileStream::WriteAppend : FileStream::Write))
   {
      Con::errorf("ConsoleLogger failed to attach: could not open %s.", mFilename);
      return false;
   }
   // An appending logger goes on after what the file holds.
   if (mAppend)
      mStream.setPosition(mStream.getStreamSize());

   activeLoggers().push_back(this);
   mLogging = true;
   return true;
}

bool ConsoleLogger::detach()
{
   initConsumer();
   if (!mLogging)
      return false;
   mStream.close();

   Vector<ConsoleLogger*>& loggers = activeLoggers();
   for (U32 i = 0; i < loggers.size(); ++i)
      if (loggers[i] == this)
      {
         loggers.erase(i);
         mLogging = false;
         return true;
      }
   return false;
}

void ConsoleLogger::logCallback(U32 level, const char* consoleLine)
{
   for (ConsoleLogger* logger : activeLoggers())
      if (logger->mLevel <= S32(level))
      {
         logger->mStream.writeLine(consoleLine);
         // What a logger wrote is on disk even when the process ends abruptly.
         logger->mStream.flush();
      }
}

ConsoleMethod(ConsoleLogger, attach, bool, 2, 2, "() Attaches this object to the console and begins logging")
{
   return object->attach();
}

ConsoleMethod(ConsoleLogger, detach, bool, 2, 2, "() Detaches this object from the console and stops logging")
{
   return object->detach();
}
