// The ring of packets in one device buffer.
#include "sfx/sfxWrapAroundBuffer.h"

#include "sfx/sfxDescription.h"

namespace SFXInternal
{
   bool SFXWrapAroundBuffer::computeBufferSize(SFXStream* stream, SFXDescription* description, U32& size)
   {
      U32 packetSize = 0;
      if (!SFXAsyncStream::computePacketSize(stream, description->mIsStreaming, U32(description->mStreamPacketSize),
                                             packetSize))
         return false;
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
         if (mBufferSize && packet->size)
            _copyData(mWriteOffset.load() % mBufferSize, packet->data, packet->size);
         mWriteOffset.fetch_add(packet->size);
         SFXStreamPacket::destroy(packet);
      }
   }
}
