// SFXPacketStream: sample data that arrives as packets from elsewhere (a video's audio track) read as a
// sound stream. Its length may be open (0xFFFFFFFF frames).
#pragma once

#include "core/util/rawData.h"
#include "sfx/sfxStream.h"

class SFXPacketStream : public SFXStream, public IInputStreamFilter<U8, IInputStream<RawData*>*>
{
public:
   static constexpr U32 OpenLength = 0xFFFFFFFF;

   /// source is not owned; numSamples may be OpenLength.
   SFXPacketStream(IInputStream<RawData*>* source, const SFXFormat& format, U32 numSamples);
   ~SFXPacketStream() override;

   /// Whole frames only, never more than the frames left; 0 when the source has no packet.
   U32 read(U8* buffer, U32 count) override;
   /// Needs a resettable source; reports an error otherwise.
   void reset() override;

   const SFXFormat& getFormat() const override { return mFormat; }
   U32 getSampleCount() const override { return mNumSamples; }
   U32 getDataLength() const override;
   U32 getDuration() const override;
   /// Known lengths end when every frame was delivered; open ones never do.
   bool isEOS() const override { return mNumSamples != OpenLength && mNumSamplesLeft == 0; }

private:
   void freeCurrentPacket();

   SFXFormat mFormat;
   U32 mNumSamples;
   U32 mNumSamplesLeft;
   RawData* mCurrentPacket = nullptr;
   U32 mCurrentOffset = 0;
};
