// The ring of packets in one device buffer.
#include "sfx/sfxWrapAroundBuffer.h"

#include "sfx/sfxDescription.h"

namespace SFXInternal
{
   bool SFXWrapAroundBuffer::computeBufferSize(SFXStream* stream, SFXDescription* description, U32& size)
   {
      U32 packetSize = 0;
      // A stream's descriptor settings give the size of one packet, and a whole sound counts as a
      // single packet.
      if (!SFXAsyncStream::computePacketSize(stream, description->mIsStreaming, U32(description->mStreamPacketSize),
                                             packetSize))
         return false;
      // The product is formed in 64 bits so that three large packets are refused instead of
      // wrapping to a small size; size is written only on success.
      const U64 bytes = U64(packetSize) * (description->mIsStreaming ? RingPackets : 1);
      if (bytes > 0xFFFFFFFFull)
         return false;
      size = U32(bytes);
      return true;
   }

   SFXWrapAroundBuffer::SFXWrapAroundBuffer(const SFXStreamRef& stream, SFXDescription* description)
      : SFXBuffer(stream, description, true)
   {
      computeBufferSize(stream.ptr(), description, mBufferSize);
      if (mIsStreaming && !mIsLooping)
         mAsyncState->mStream->setReadSilenceAtEnd(true);
   }

   void SFXWrapAroundBuffer::write(SFXStreamPacket* const* packets, U32 count)
   {
      for (U32 i = 0; i < count; ++i)
      {
         SFXStreamPacket* packet = packets[i];
         // mWriteOffset counts total bytes and is never wrapped itself, so the modulo finds the
         // place in the ring: with 3000 bytes and 4000 written, the next packet lands at 1000.
         // Without a ring the modulo would divide by zero.
         if (mBufferSize && packet->size)
            _copyData(mWriteOffset.load() % mBufferSize, packet->data, packet->size);
         mWriteOffset.fetch_add(packet->size);
         SFXStreamPacket::destroy(packet);
      }
   }

   U32 SFXWrapAroundBuffer::getSamplePos(U32 playCursor) const
   {
      return getSamplePos(playCursor, mBufferSize, mWriteOffset.load(), mFormat.getBytesPerSample());
   }

   U32 SFXWrapAroundBuffer::getSamplePos(U32 playCursor, U32 size, U32 written, U32 bytesPerFrame)
   {
      if (bytesPerFrame == 0)
         return 0;
      if (size == 0)
         return playCursor / bytesPerFrame;
      if (written == 0)
         return 0;
      // Before the ring's first lap the cursor counts from the start of the sound; with the later formula a
      // cursor ahead of the write position would count a lap that never happened.
      if (written < size)
         return playCursor / bytesPerFrame;
      // w is where the next packet goes. Take size 3000, written 4000 and 4-byte frames, so w is
      // 1000: cursor 400 lies in the newest lap, at byte 3400, sample 850.
      const U32 w = written % size;
      if (w > playCursor)
         return (written - (w - playCursor)) / bytesPerFrame;
      // A cursor at or past w is still in the lap before: with the same numbers, cursor 2000
      // stands for byte 2000, sample 500.
      return (written - w - size + playCursor) / bytesPerFrame;
   }
}
