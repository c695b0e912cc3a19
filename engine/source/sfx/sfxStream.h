// SFXStream: a reference-counted reader of sample bytes that knows its format, length and duration.
// Streams travel as ThreadSafeRef<SFXStream> because the read-ahead workers read them.
#pragma once

#include "core/stream/tStream.h"
#include "platform/threads/threadSafeRefCount.h"
#include "sfx/sfxCommon.h"

class SFXStream : public IInputStream<U8>, public IResettable, public ThreadSafeRefCount<SFXStream>
{
public:
   ~SFXStream() override = default;

   /// An independent stream over the same data at the same position; null when the stream cannot.
   virtual SFXStream* clone() const { return nullptr; }
   virtual const SFXFormat& getFormat() const = 0;
   /// Sample frames in all.
   virtual U32 getSampleCount() const = 0;
   /// Bytes of sample data in all.
   virtual U32 getDataLength() const = 0;
   /// Milliseconds.
   virtual U32 getDuration() const = 0;
   virtual bool isEOS() const = 0;
};

typedef ThreadSafeRef<SFXStream> SFXStreamRef;
