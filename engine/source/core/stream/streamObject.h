// StreamObject: a stream as a script object with typed read and write methods. It exposes a stream that
// native code owns (zip entry streams, for one) and cannot be created from script; FileStreamObject
// (fileStreamObject.h) owns a file stream and opens files from script.
#pragma once

#include "console/objects/simObject.h"
#include "core/stream/stream.h"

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
