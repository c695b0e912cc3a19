// Packets from a source read as a stream of whole sample frames.
#include "sfx/sfxPacketStream.h"

#include "console/console.h"

#include <algorithm>
#include <cstring>

// Serves byte reads out of a chain of packets, holding one packet at a time. A read pulls the next
// packet only when none is held, so one packet may serve several reads and one read may span
// several packets. The held packet and the offset into it carry the position from read to read,
// while the count of frames left bounds a stream of known length.
SFXPacketStream::SFXPacketStream(IInputStream<RawData*>* source, const SFXFormat& format, U32 numSamples)
   : IInputStreamFilter<U8, IInputStream<RawData*>*>(source), mFormat(format), mNumSamples(numSamples),
     mNumSamplesLeft(numSamples)
{
}

SFXPacketStream::~SFXPacketStream()
{
   freeCurrentPacket();
}

void SFXPacketStream::freeCurrentPacket()
{
   delete mCurrentPacket;
   mCurrentPacket = nullptr;
   mCurrentOffset = 0;
}

U32 SFXPacketStream::getDuration() const
{
   if (mNumSamples == OpenLength)
      return OpenLength;
   if (mFormat.getSamplesPerSecond() == 0)
      return 0;
   // Multiplied in 64 bits: 10,000,000 frames times 1000 overflows 32 bits, yet at 44100 Hz the
   // result is just 226757 ms.
   return U32(U64(mNumSamples) * 1000 / mFormat.getSamplesPerSecond());
}

U32 SFXPacketStream::getDataLength() const
{
   if (mNumSamples == OpenLength)
      return OpenLength;
   const U64 length = mFormat.getDataRate() * getDuration() / 1000;
   return length > 0xFFFFFFFFull ? 0xFFFFFFFFu : U32(length);
}

U32 SFXPacketStream::read(U8* buffer, U32 count)
{
   const U32 frameBytes = mFormat.getBytesPerSample();
   if (frameBytes == 0 || !mSource)
      return 0;
   if (mNumSamplesLeft != OpenLength)
      count = U32(std::min<U64>(count, U64(mNumSamplesLeft) * frameBytes));
   // With 4-byte frames a request for 10 bytes becomes 8, and one for 3 bytes returns 0 without
   // touching the source.
   count -= count % frameBytes;

   U32 copied = 0;
   while (copied < count)
   {
      if (!mCurrentPacket)
      {
         RawData* packet = nullptr;
         if (mSource->read(&packet, 1) == 0 || !packet)
            break;
         mCurrentPacket = packet;
         mCurrentOffset = 0;
      }
      // An empty packet gives 0 here, is freed below, and the loop moves on to the next one.
      const U32 available = mCurrentPacket->size - std::min(mCurrentOffset, mCurrentPacket->size);
      const U32 take = std::min(available, count - copied);
      if (take)
         memcpy(buffer + copied, mCurrentPacket->data + mCurrentOffset, take);
      copied += take;
      mCurrentOffset += take;
      if (mCurrentOffset >= mCurrentPacket->size)
         freeCurrentPacket();
   }

   if (mNumSamplesLeft != OpenLength)
      mNumSamplesLeft -= copied / frameBytes;
   return copied;
}

void SFXPacketStream::reset()
{
   IResettable* resettable = dynamic_cast<IResettable*>(mSource);
   if (!resettable)
   {
      Con::errorf("SFXPacketStream - cannot reset source stream");
      return;
   }
   resettable->reset();
   freeCurrentPacket();
   mNumSamplesLeft = mNumSamples;
}
