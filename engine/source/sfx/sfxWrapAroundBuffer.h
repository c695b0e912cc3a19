// SFXWrapAroundBuffer: the base of back-end buffers that own one device buffer. A whole sound fills it
// once; a stream treats it as a ring of three packets and writes each packet at the next offset.
#pragma once

#include "sfx/sfxBuffer.h"

namespace SFXInternal
{
   class SFXWrapAroundBuffer : public SFXBuffer
   {
   public:
      static constexpr U32 RingPackets = 3;

      SFXWrapAroundBuffer(const SFXStreamRef& stream, SFXDescription* description);
      /// A buffer whose back-end loaded the file itself: no ring (size 0), ready at once.
      explicit SFXWrapAroundBuffer(SFXDescription* description) : SFXBuffer(description) {}

      /// The device bytes a buffer over this stream and description needs; false when that does not
      /// fit 32 bits, and then no such buffer may be made.
      static bool computeBufferSize(SFXStream* stream, SFXDescription* description, U32& size);

      /// Copies every packet to the ring and frees it.
      void write(SFXStreamPacket* const* packets, U32 count) override;
      void _flush() override { mWriteOffset.store(0); }
      U32 getMemoryUsed() const override { return mBufferSize; }
      U32 getBufferSize() const { return mBufferSize; }
      U32 getWriteOffset() const { return mWriteOffset.load(); }

      /// The sample a device's play cursor (bytes into the ring) stands for.
      U32 getSamplePos(U32 playCursor) const;
      /// The same from the ring's size, the total bytes written and the bytes of one frame.
      static U32 getSamplePos(U32 playCursor, U32 size, U32 written, U32 bytesPerFrame);

   protected:
      /// Copies bytes into the device buffer at offset (never past its end).
      virtual void _copyData(U32 offset, const U8* data, U32 bytes) = 0;

      std::atomic<U32> mWriteOffset{0};
      U32 mBufferSize = 0;
   };
}
