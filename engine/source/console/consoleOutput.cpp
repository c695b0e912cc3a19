// Console output: the one formatting routine (indentation, time stamps), the output consumers, the log
// buffer of recent lines, and the output console functions.
#include "console/console.h"

#include "console/consoleInternal.h"
#include "core/dataChunker.h"

namespace Con
{
   bool gLogBufferEnabled = true;
   bool gUseTimestamp = false;
}

namespace
{
   enum
   {
      LineBufferSize = 4096
   };

   // False until Con::init, after Con::shutdown, and while a line is being printed (so prints made by
   // consumers or the log are dropped instead of recursing).
   bool sActive = false;
   bool sNewLogFile = false;
   S32 sLogMode = 0;

   bool sTimestampStarted = false;
   U32 sTimestampStart = 0;

   Vector<ConsumerCallback>& consumers()
   {
      static Vector<ConsumerCallback>* list = new Vector<ConsumerCallback>;
      return *list;
   }

   Vector<ConsoleLogEntry>& logBuffer()
   {
      static Vector<ConsoleLogEntry>* buffer = new Vector<ConsoleLogEntry>;
      return *buffer;
   }

   DataChunker& logText()
   {
      static DataChunker* chunker = new DataChunker(DataChunker::ChunkSize);
      return *chunker;
   }

   bool sLogBufferLocked = false;

   // Prints argv[1..] joined without separators at the given level.
   void printJoined(S32 argc, const char** argv, ConsoleLogEntry::Level level)
   {
      U32 length = 1;
      for (S32 i = 1; i < argc; ++i)
         length += U32(dStrlen(argv[i]));
      char* text = Con::getReturnBuffer(length);
      text[0] = 0;
      for (S32 i = 1; i < argc; ++i)
         dStrcat(text, argv[i], length);

      switch (level)
      {
      case ConsoleLogEntry::Warning:
         Con::warnfTyped(ConsoleLogEntry::General, "%s", text);
         break;
      case ConsoleLogEntry::Error:
         Con::errorfTyped(ConsoleLogEntry::General, "%s", text);
         break;
      default:
         Con::printf("%s", text);
         break;
      }
   }
}

void Con::setActive(bool active)
{
   sActive = active;
}

bool Con::isActive()
{
   return sActive;
}

void Con::setLogMode(S32 mode)
{
   sLogMode = mode;
}

S32 Con::getLogMode()
{
   return sLogMode;
}

bool Con::isNewLogFile()
{
   return sNewLogFile;
}

void Con::setNewLogFile(bool newFile)
{
   sNewLogFile = newFile;
}

void Con::printToLog(const char* line)
{
   // The log file writer gives the modes other than 0 their files; without one, lines stay in the buffer.
   VARNOK_UNUSED(line);
}

void Con::addConsumer(ConsumerCallback consumer)
{
   consumers().push_back(consumer);
}

void Con::removeConsumer(ConsumerCallback consumer)
{
   consumers().remove(consumer);
}

void Con::getLockLog(ConsoleLogEntry*& log, U32& size)
{
   sLogBufferLocked = true;
   log = logBuffer().address();
   size = logBuffer().size();
}

void Con::unlockLog()
{
   sLogBufferLocked = false;
}

void Con::cls()
{
   if (sLogBufferLocked)
      return;
   logText().freeBlocks();
   logBuffer().clear();
}

void Con::_printf(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* fmt, va_list args)
{
   if (!sActive)
      return;
   sActive = false;

   char buffer[LineBufferSize];
   U32 offset = 0;

   if (gEvalState.traceOn && gEvalState.getStackDepth() > 0)
   {
      offset = gEvalState.getStackDepth() * 3;
      if (offset > LineBufferSize - 1)
         offset = LineBufferSize - 1;
      dMemset(buffer, ' ', offset);
      buffer[offset] = 0;
   }

   if (gUseTimestamp)
   {
      if (!sTimestampStarted)
      {
         sTimestampStart = Platform::getRealMilliseconds();
         sTimestampStarted = true;
      }
      const U32 elapsed = Platform::getRealMilliseconds() - sTimestampStart;
      offset += U32(dSprintf(buffer + offset, LineBufferSize - offset, "[+%4d.%03d]", S32(elapsed / 1000),
                             S32(elapsed % 1000)));
   }

   dVsprintf(buffer + offset, LineBufferSize - offset, fmt, args);

   Vector<ConsumerCallback>& list = consumers();
   for (U32 i = 0; i < list.size(); ++i)
      list[i](U32(level), buffer);

   if (gLogBufferEnabled || sLogMode != 0)
   {
      for (char* p = buffer; *p; ++p)
         if (*p == '\t')
            *p = '^';

      char* piece = buffer;
      while (piece)
      {
         char* end = dStrchr(piece, '\n');
         if (end)
            *end = 0;

         printToLog(piece);

         if (gLogBufferEnabled && !sLogBufferLocked)
         {
            const U32 length = U32(dStrlen(piece));
            char* copy = static_cast<char*>(logText().alloc(S32(length + 1)));
            dMemcpy(copy, piece, length + 1);
            ConsoleLogEntry entry;
            entry.mLevel = level;
            entry.mType = type;
            entry.mString = copy;
            logBuffer().push_back(entry);
         }

         piece = end ? end + 1 : nullptr;
      }
   }

   sActive = true;
}

void Con::printf(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   _printf(ConsoleLogEntry::Normal, ConsoleLogEntry::General, fmt, args);
   va_end(args);
}

void Con::warnf(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   _printf(ConsoleLogEntry::Warning, ConsoleLogEntry::General, fmt, args);
   va_end(args);
}

void Con::errorf(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   _printf(ConsoleLogEntry::Error, ConsoleLogEntry::General, fmt, args);
   va_end(args);
}

void Con::warnfTyped(ConsoleLogEntry::Type type, const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   _printf(ConsoleLogEntry::Warning, type, fmt, args);
   va_end(args);
}

void Con::errorfTyped(ConsoleLogEntry::Type type, const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   _printf(ConsoleLogEntry::Error, type, fmt, args);
   va_end(args);
}

void Con::vprintf(ConsoleLogLevel level, const char* fmt, va_list args)
{
   _printf(ConsoleLogEntry::Level(level), ConsoleLogEntry::General, fmt, args);
}

// --- console functions -----------------------------------------------------------------------------------

ConsoleFunctionGroupBegin(Clipboard, "Miscellaneous functions to control the clipboard and clear the console.");

ConsoleFunction(cls, void, 1, 1, "Clear the screen.")
{
   Con::cls();
}

ConsoleFunctionGroupEnd(Clipboard);

ConsoleFunctionGroupBegin(Output, "Functions to output to the console.");

ConsoleFunction(echo, void, 2, 0, "echo(text [, ... ])")
{
   printJoined(argc, argv, ConsoleLogEntry::Normal);
}

ConsoleFunction(warn, void, 2, 0, "warn(text [, ... ])")
{
   printJoined(argc, argv, ConsoleLogEntry::Warning);
}

ConsoleFunction(error, void, 2, 0, "error(text [, ... ])")
{
   printJoined(argc, argv, ConsoleLogEntry::Error);
}

ConsoleFunction(debugv, void, 2, 2,
                "debugv(\"<variable>\") outputs the value of the <variable> in the format <variable> = <variable value>")
{
   const char* value = argv[1][0] == '%' ? Con::getLocalVariable(argv[1]) : Con::getVariable(argv[1]);
   Con::errorf("%s = %s", argv[1], value);
}

ConsoleFunction(setLogMode, void, 2, 2, "setLogMode(mode);")
{
   Con::setLogMode(dAtoi(argv[1]));
}

ConsoleFunctionGroupEnd(Output);
