// File stream objects: opening files from script in the four access modes.
#include "core/stream/fileStreamObject.h"

#include "console/console.h"

IMPLEMENT_CONOBJECT(FileStreamObject);

FileStreamObject::~FileStreamObject()
{
   close();
}

bool FileStreamObject::onAdd()
{
   // A file stream object starts without a file, unlike the streams StreamObject wraps.
   return SimObject::onAdd();
}

bool FileStreamObject::open(const char* fileName, FileStream::AccessMode mode)
{
   close();
   if (!mFileStream.open(fileName, mode))
      return false;
   // The file stream leaves an appending file at its start, where writes would overwrite what it holds.
   if (mode == FileStream::WriteAppend)
      mFileStream.setPosition(mFileStream.getStreamSize());
   mStream = &mFileStream;
   return true;
}

void FileStreamObject::close()
{
   mFileStream.close();
   mStream = nullptr;
}

//-----------------------------------------------------------------------------
// FileStreamObject methods

ConsoleMethod(FileStreamObject, open, bool, 4, 4,
              "(filename, mode) Open a file. Mode can be one of Read, Write, ReadWrite or WriteAppend.")
{
   FileStream::AccessMode mode;
   if (dStricmp(argv[3], "read") == 0)
      mode = FileStream::Read;
   else if (dStricmp(argv[3], "write") == 0)
      mode = FileStream::Write;
   else if (dStricmp(argv[3], "readwrite") == 0)
      mode = FileStream::ReadWrite;
   else if (dStricmp(argv[3], "writeappend") == 0)
      mode = FileStream::WriteAppend;
   else
   {
      Con::errorf("FileStreamObject::open - Mode must be one of Read, Write, ReadWrite or WriteAppend.");
      return false;
   }

   char fileName[1024];
   Con::expandScriptFilename(fileName, sizeof(fileName), argv[2]);
   return object->open(fileName, mode);
}

ConsoleMethod(FileStreamObject, close, void, 2, 2, "() Close the file.")
{
   object->close();
}
