// FileStreamObject: a StreamObject that owns a file stream and opens files from script; the exposed
// stream is the file while one is open.
#pragma once

#include "core/stream/fileStream.h"
#include "core/stream/streamObject.h"

class FileStreamObject : public StreamObject
{
   typedef StreamObject Parent;

public:
   FileStreamObject() = default;
   /// Closes the file.
   ~FileStreamObject() override;

   /// Registers without a file open.
   bool onAdd() override;

   /// Closes any open file, then opens fileName; the exposed stream is the file while it is open. In
   /// WriteAppend the position starts at the end, so writes go after what the file holds.
   bool open(const char* fileName, FileStream::AccessMode mode);
   void close();

   DECLARE_CONOBJECT(FileStreamObject);

private:
   FileStream mFileStream;
};
