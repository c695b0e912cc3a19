// FileObject: whole-file reads split into lines in place, and line-by-line writes through a file stream.
#include "console/scriptLibrary/fileObject.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "core/strings/textLines.h"
#include "core/volume.h"

// Gives scripts one file at a time, in one of two modes told apart by which member is set:
// mFileBuffer for reading, mStream for writing. Both open functions go through close() first, so
// it is the one place where either mode is torn down. Reading moves mCurPos through the loaded
// buffer and cuts lines in place, while writing reports its results through checkWrite, whose flag
// close() folds into its own result.
IMPLEMENT_CONOBJECT(FileObject);

namespace
{
   constexpr U32 NameBufferSize = 1024;
   constexpr U32 PeekBufferSize = 512;

   bool expandName(const char* fileName, char* out)
   {
      return Con::expandScriptFilename(out, NameBufferSize, fileName ? fileName : "");
   }
}

FileObject::~FileObject()
{
   close();
}

bool FileObject::close()
{
   bool ok = true;
   if (mStream)
   {
      // The stream's close stands first so that it runs even after a failed write; the other way
      // round, && would skip it.
      ok = mStream->close() && !mWriteFailed;
      if (!ok)
         Con::errorf("FileObject::close - %s was not written whole.", mWriteName.utf8());
      delete mStream;
      mStream = nullptr;
   }
   // Cleared only now, since the message above still needs the name. With nothing open, the whole
   // function is harmless and returns true.
   mWriteName = String();
   mWriteFailed = false;
   dFree(mFileBuffer);
   mFileBuffer = nullptr;
   mBufferSize = 0;
   mCurPos = 0;
   return ok;
}

void FileObject::checkWrite(bool written, const char* method)
{
   // One message per file: later failures are silent until close() resets the flag.
   if (written || mWriteFailed)
      return;
   mWriteFailed = true;
   Con::errorf("FileObject::%s - could not write to %s.", method, mWriteName.utf8());
}

bool FileObject::readMemory(const char* fileName)
{
   char name[NameBufferSize];
   // Expanded into a local buffer before close(), because fileName may be a line from readLine,
   // which lives in the buffer that close() frees.
   expandName(fileName, name);
   close();

   void* data = nullptr;
   U32 size = 0;
   // The last argument asks for a zero after the data. readLine relies on it for a last line
   // without a line end, where it writes no zero of its own.
   if (!name[0] || !Varnok::FS::ReadFile(Varnok::Path(name), data, size, true) || !data)
   {
      dFree(data);
      return false;
   }
   mFileBuffer = static_cast<char*>(data);
   mBufferSize = size;
   mCurPos = 0;
   return true;
}

bool FileObject::openForWrite(const char* fileName, bool append)
{
   char name[NameBufferSize];
   expandName(fileName, name);
   close();
   if (!name[0])
      return false;

   FileStream* stream = new FileStream;
   if (!stream->open(String(name), append ? FileStream::WriteAppend : FileStream::Write))
   {
      delete stream;
      return false;
   }
   // Puts appended text after the existing content; for an emptied file this is position 0.
   stream->setPosition(stream->getStreamSize());
   mStream = stream;
   mWriteName = name;
   return true;
}

const char* FileObject::readLine()
{
   if (!mFileBuffer)
      return "";

   // The bounds come from the size, not from a terminator: the file may hold zero bytes of its own.
   char* line = mFileBuffer + mCurPos;
   while (mCurPos < mBufferSize && !TextLines::isLineEnd(mFileBuffer[mCurPos]))
      ++mCurPos;
   if (mCurPos < mBufferSize)
   {
      // Measured before the zero overwrites the first end character. For "ab\r\ncd" the scan stops
      // at 2, the end is 2 long, and reading goes on at 4; the next call returns "cd" and leaves
      // mCurPos at 6, the size.
      const U32 end = TextLines::lineEndLength(mFileBuffer, mCurPos, mBufferSize, LineEnds::CrLf);
      mFileBuffer[mCurPos] = 0;
      mCurPos += end;
   }
   return line;
}

void FileObject::peekLine(char* line, U32 size)
{
   if (!line || !size)
      return;
   line[0] = 0;
   if (!mFileBuffer)
      return;
   U32 length = 0;
   // Keeps one byte for the terminator: with size 4, "abcdef" gives "abc". Neither the buffer nor
   // mCurPos changes.
   for (U32 at = mCurPos; at < mBufferSize && !TextLines::isLineEnd(mFileBuffer[at]) && length + 1 < size; ++at)
      line[length++] = mFileBuffer[at];
   line[length] = 0;
}

bool FileObject::isEOF() const
{
   return mCurPos == mBufferSize;
}

void FileObject::writeLine(const char* text)
{
   if (mStream)
      checkWrite(mStream->writeLine(text ? text : ""), "writeLine");
}

void FileObject::writeObject(SimObject* object, const char* prefix)
{
   if (!mStream || !object)
      return;
   if (prefix)
      mStream->writeText(prefix);
   else
      mStream->writeText("\r\n");
   object->write(*mStream, 0, 0);
   // The stream's status is checked once, after both the prefix and the object; EOS counts as
   // success.
   checkWrite(mStream->getStatus() == Stream::Ok || mStream->getStatus() == Stream::EOS, "writeObject");
}

ConsoleMethod(FileObject, openForRead, bool, 3, 3, "(string filename)")
{
   return object->readMemory(argv[2]);
}

ConsoleMethod(FileObject, openForWrite, bool, 3, 3, "(string filename)")
{
   return object->openForWrite(argv[2], false);
}

ConsoleMethod(FileObject, openForAppend, bool, 3, 3, "(string filename)")
{
   return object->openForWrite(argv[2], true);
}

ConsoleMethod(FileObject, isEOF, bool, 2, 2, "Are we at the end of the file?")
{
   return object->isEOF();
}

ConsoleMethod(FileObject, readLine, const char*, 2, 2, "Read a line from the file.")
{
   return object->readLine();
}

ConsoleMethod(FileObject, peekLine, const char*, 2, 2, "Read a line from the file without moving the stream position.")
{
   char* line = Con::getReturnBuffer(PeekBufferSize);
   object->peekLine(line, PeekBufferSize);
   return line;
}

ConsoleMethod(FileObject, writeLine, void, 3, 3, "(string text)Write a line to the file, if it was opened for writing.")
{
   object->writeLine(argv[2]);
}

ConsoleMethod(FileObject, close, void, 2, 2, "Close the file.")
{
   object->close();
}

ConsoleMethod(FileObject, writeObject, void, 3, 4, "FileObject.writeObject(SimObject, object prepend)")
{
   SimObject* target = Sim::findObject(argv[2]);
   if (!target)
   {
      Con::printf("FileObject::writeObject - Invalid Object!");
      return;
   }
   object->writeObject(target, argc > 3 ? argv[3] : nullptr);
}
