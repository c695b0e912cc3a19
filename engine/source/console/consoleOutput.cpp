// Console output: the one formatting routine (indentation, time stamps), the output consumers, the log
// buffer of recent lines, and the log file.
#include "console/console.h"

#include "console/consoleInternal.h"
#include "core/dataChunker.h"
#include "core/stream/fileStream.h"
#include "platform/platformFileIO.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace Con
{
   // While this is off and the log mode is 0, keepInLog does no work at all; consumers still
   // receive every printed line.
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
   // Asks for a header before the next line that reaches the file. It stays set until printToLog
   // has a usable stream to write to.
   bool sNewLogFile = false;
   S32 sLogMode = 0;

   bool sTimestampStarted = false;
   U32 sTimestampStart = 0;

   // Created on first use and never deleted, so other static objects can register consumers or
   // print during start-up and exit, whatever the order of construction.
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

   // Holds the characters that log entries point to. Growing the entry vector moves the entries
   // but not their text, so mString stays valid until cls frees the blocks.
   DataChunker& logText()
   {
      static DataChunker* chunker = new DataChunker(DataChunker::ChunkSize);
      return *chunker;
   }

   // While set, new lines still go to the log file but are not added to the buffer.
   bool sLogBufferLocked = false;
}

namespace
{
   // Puts a printed text into the log buffer and the log file, a line each (tabs shown as '^').
   void keepInLog(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, char* text)
   {
      if (!Con::gLogBufferEnabled && sLogMode == 0)
         return;
      for (char* p = text; *p; ++p)
         if (*p == '\t')
            *p = '^';

      // Splits in place: "a\tb\nc" becomes the two lines "a^b" and "c". A trailing newline yields
      // a last empty line, and an empty text yields one empty line.
      char* piece = text;
      while (piece)
      {
         char* end = dStrchr(piece, '\n');
         if (end)
            *end = 0;

         // The file comes before the buffer: printToLog may first write out all buffered lines,
         // and a line already buffered here would then appear twice in the file.
         Con::printToLog(piece);

         if (Con::gLogBufferEnabled && !sLogBufferLocked)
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
}

void Con::setActive(bool active)
{
   sActive = active;
}

bool Con::isActive()
{
   return sActive;
}

// --- the log file ----------------------------------------------------------------------------------------
//
// Mode 1 opens the log file for every line and closes it again; mode 2 keeps a dated file under ./log open.
// The flag 4 asks for the lines of the log buffer to be written before the first new one.

namespace
{
   enum
   {
      LogModeMask = 3,
      LogModeFlushBuffer = 4,
   };

   String& logFileName()
   {
      static String* name = new String("console.log");
      return *name;
   }

   FileStream& logFile()
   {
      static FileStream* stream = new FileStream;
      return *stream;
   }

   // End of stream counts as usable because lines are appended at the end of the file.
   bool isLogStreamUsable(const FileStream& stream)
   {
      return stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS;
   }

   void writeLogHeader(FileStream& stream)
   {
      Platform::LocalTime lt;
      Platform::getLocalTime(lt);
      char header[128];
      // Months count from 0 and years from 1900, so month 0 prints as 1 and year 100 as 2000.
      dSprintf(header, sizeof(header), "//-------------------------- %d/%d/%d -- %02d:%02d:%02d -----\r\n",
               lt.month + 1, lt.monthday, lt.year + 1900, lt.hour, lt.min, lt.sec);
      stream.writeText(header);
   }

   void writeBufferedLines(FileStream& stream)
   {
      // The earlier lock state is put back at the end, so a caller that already holds the log
      // through getLockLog keeps its lock.
      const bool wasLocked = sLogBufferLocked;
      sLogBufferLocked = true;
      for (const ConsoleLogEntry& entry : logBuffer())
         stream.writeLine(entry.mString);
      sLogBufferLocked = wasLocked;
   }
}

void Con::setLogMode(S32 mode)
{
   // Only the low two bits are compared, so a call that repeats the current mode neither reopens
   // the file nor asks for a new header.
   if ((mode & LogModeMask) == (sLogMode & LogModeMask))
      return;

   if (mode != 0 && sLogMode == 0)
      sNewLogFile = true;

   // The two modes differ at this point, so the first branch leaves mode 2 and the second enters
   // it. Mode 1 needs no work here, since printToLog opens and closes the file itself.
   if ((sLogMode & LogModeMask) == 2)
      logFile().close();
   else if ((mode & LogModeMask) == 2)
   {
      Platform::createPath("./log/");
      Platform::LocalTime lt;
      Platform::getLocalTime(lt);
      char name[128];
      dSprintf(name, sizeof(name), "./log/console_%d.%02d.%02d_%02d.%02d.%02d.log", lt.year + 1900, lt.month + 1,
               lt.monthday, lt.hour, lt.min, lt.sec);
      logFileName() = name;
      logFile().open(logFileName(), FileStream::Write);
   }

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

const char* Con::getLogFileName()
{
   return logFileName().utf8();
}

void Con::closeLogFile()
{
   logFile().close();
}

void Con::printToLog(const char* line)
{
   const S32 mode = sLogMode & LogModeMask;
   if (mode == 0)
      return;

   FileStream& stream = logFile();
   if (mode == 1)
      stream.open(logFileName(), FileStream::ReadWrite);

   if (stream.hasCapability(Stream::CapWrite) && isLogStreamUsable(stream))
   {
      // Moves to the end so that lines already in the file are kept.
      stream.setPosition(stream.getStreamSize());
      if (sNewLogFile)
      {
         writeLogHeader(stream);
         sNewLogFile = false;
         if (sLogMode & LogModeFlushBuffer)
         {
            // Cleared before the write so that the buffer goes out once. With mode 5 (1 plus the
            // flag 4), the first line is preceded by the header and the buffered lines, and the
            // mode is then 1.
            sLogMode &= ~S32(LogModeFlushBuffer);
            writeBufferedLines(stream);
         }
      }
      stream.writeLine(line ? line : "");
      // A kept-open log must hold every line even when the process ends abruptly.
      stream.flush();
   }

   if (mode == 1)
      stream.close();
}

void Con::addConsumer(ConsumerCallback consumer)
{
   consumers().push_back(consumer);
}

void Con::removeConsumer(ConsumerCallback consumer)
{
   consumers().remove(consumer);
}

// Hands out the buffer's own storage, not a copy. The lock stops additions and cls, either of
// which would invalidate the pointer, so call unlockLog when done reading. The lock is a plain
// flag, not a count: one unlock releases it.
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
   // Entries point into these blocks, so text and entries must go together.
   logText().freeBlocks();
   logBuffer().clear();
}

// Builds the line as indentation, time stamp and message, then passes it to the consumers and last
// to the log.
void Con::_printf(ConsoleLogEntry::Level level, ConsoleLogEntry::Type type, const char* fmt, va_list args)
{
   if (!sActive)
      return;
   sActive = false;

   char buffer[LineBufferSize];
   U32 offset = 0;

   if (gEvalState.traceOn && gEvalState.getStackDepth() > 0)
   {
      // Three spaces per script call level: depth 2 indents by 6.
      offset = gEvalState.getStackDepth() * 3;
      if (offset > LineBufferSize - 1)
         offset = LineBufferSize - 1;
      dMemset(buffer, ' ', offset);
      buffer[offset] = 0;
   }

   if (gUseTimestamp)
   {
      // Time counts from the first stamped line, not from process start.
      if (!sTimestampStarted)
      {
         sTimestampStart = Platform::getRealMilliseconds();
         sTimestampStarted = true;
      }
      const U32 elapsed = Platform::getRealMilliseconds() - sTimestampStart;
      // For example, 12345 ms gives "[+  12.345]".
      const S32 stamp = dSprintf(buffer + offset, LineBufferSize - offset, "[+%4d.%03d]", S32(elapsed / 1000),
                                 S32(elapsed % 1000));
      offset = stamp < 0 ? LineBufferSize - 1 : offset + U32(stamp);
   }

   // A line longer than the buffer is formatted again into memory of its own size: lines are never cut.
   char* line = buffer;
   va_list again;
   // The first vsnprintf uses up args, so a second pass needs its own copy.
   va_copy(again, args);
   // The result excludes the terminator. Without a prefix, 4095 characters just fit, while 4096
   // take the branch below and allocate 4097 bytes.
   const int length = std::vsnprintf(buffer + offset, LineBufferSize - offset, fmt, args);
   // On a formatting error only the prefix is printed.
   if (length < 0)
      buffer[offset] = 0;
   else if (U32(length) >= LineBufferSize - offset)
   {
      line = static_cast<char*>(dMalloc(dsize_t(offset) + U32(length) + 1));
      dMemcpy(line, buffer, offset);
      std::vsnprintf(line + offset, dsize_t(length) + 1, fmt, again);
   }
   va_end(again);

   Vector<ConsumerCallback>& list = consumers();
   // Indexing and rereading the size keep the loop valid when a consumer registers another one and
   // the list's storage moves.
   for (U32 i = 0; i < list.size(); ++i)
      list[i](U32(level), line);

   // Must follow the consumers, because it overwrites tabs and newlines in the text.
   keepInLog(level, type, line);
   if (line != buffer)
      dFree(line);
   sActive = true;
}

// Writes to the log buffer and file only: consumers never see the text, and it gets no indentation
// or time stamp.
void Con::debugf(const char* fmt, ...)
{
   if (!sActive)
      return;
   sActive = false;
   va_list args;
   va_start(args, fmt);
   va_list measuring;
   va_copy(measuring, args);
   const int length = std::vsnprintf(nullptr, 0, fmt, measuring);
   va_end(measuring);
   // A failed measurement still leaves one byte for the terminator.
   std::vector<char> text(size_t(length > 0 ? length : 0) + 1);
   std::vsnprintf(text.data(), text.size(), fmt, args);
   va_end(args);
   keepInLog(ConsoleLogEntry::Normal, ConsoleLogEntry::General, text.data());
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
   // The level is converted by number, so both enumerations must number their levels alike.
   _printf(ConsoleLogEntry::Level(level), ConsoleLogEntry::General, fmt, args);
}
