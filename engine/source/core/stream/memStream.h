// MemStream: a stream over a block of memory, either growable (owned) or fixed over a given buffer.
#pragma once

#include "core/stream/stream.h"

class MemStream : public Stream
{
public:
   /// An empty stream that grows its own buffer by whole steps of growthIncrement bytes, at least doubling
   /// it each time (0: never grows).
   MemStream(U32 growthIncrement, bool allowRead = true, bool allowWrite = true);
   /// A fixed stream over size bytes of buffer (not owned). A null buffer makes the stream allocate and
   /// own one of that size.
   MemStream(U32 size, void* buffer, bool allowRead = true, bool allowWrite = true);
   ~MemStream() override;

   bool readBytes(U32 size, void* buffer) override;
   bool writeBytes(U32 size, const void* buffer) override;
   bool hasCapability(U32 bits) const override;
   U32 getPosition() const override { return mPosition; }
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return mStreamSize; }

   /// Hands the buffer to the caller, who frees it with dFree when the stream owned it; the stream is
   /// left empty (status EOS).
   void* takeBuffer();
   void* getBuffer() const { return mBuffer; }
   U32 getBufferSize() const { return mBufferSize; }

private:
   U32 mGrowthIncrement;
   U32 mBufferSize;  ///< capacity
   U32 mStreamSize;  ///< the furthest byte written, or the size given at construction
   U8* mBuffer;
   bool mOwnsMemory;
   U32 mCapabilities;
   U32 mPosition;
};
