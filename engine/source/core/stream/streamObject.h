// StreamObject and FileStreamObject: streams as script objects with typed read and write methods.
//
// A StreamObject exposes a stream that native code owns (zip entry streams, for one) and cannot be
// created from script; a FileStreamObject owns a FileStream and opens files from script.
#pragma once

#include "console/simObject.h"
#include "core/stream/fileStream.h"

class StreamObject : public SimObject
{
   typedef SimObject Parent;

public:
   StreamObject() = default;
   explicit StreamObject(Stream* stream) : mStream(stream) {}
   ~StreamObject() override = default;

   /// The stream the object exposes (not owned); null when none.
   Stream* getStream() const { return mStream; }
   void setStream(Stream* stream) { mStream = stream; }

   /// Refuses to register without a stream.
   bool onAdd() override;

   DECLARE_CONOBJECT(StreamObject);

protected:
   Stream* mStream = nullptr;
};

class FileStreamObject : public StreamObject
{
   typedef StreamObject Parent;

public:
   FileStreamObject() = default;
   /// Closes the file.
   ~FileStreamObject() override;

   /// Registers without a file open.
   bool onAdd() override;

   /// Closes any open file, then opens fileName; the exposed stream is the file while it is open.
   bool open(const char* fileName, FileStream::AccessMode mode);
   void close();

   DECLARE_CONOBJECT(FileStreamObject);

private:
   FileStream mFileStream;
};
