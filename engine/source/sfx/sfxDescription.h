// SFXDescription: the datablock that says how a sound plays (volume, pitch, looping, streaming, 3D
// distances and cone, channel, fades, and the packets a stream is read in).
#pragma once

#include "console/objects/simDatablock.h"

class SFXDescription : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   /// The largest packet length and read-ahead count: both travel in 8 bits.
   static constexpr S32 MaxStreamSetting = 255;

   F32 mVolume = 1.0f;
   F32 mPitch = 1.0f;
   bool mIsLooping = false;
   bool mIsStreaming = false;
   bool mIs3D = false;
   F32 mReferenceDistance = 1.0f;
   F32 mMaxDistance = 100.0f;
   S32 mConeInsideAngle = 360;
   S32 mConeOutsideAngle = 360;
   F32 mConeOutsideVolume = 1.0f;
   S32 mChannel = 0;
   F32 mFadeInTime = 0.0f;
   F32 mFadeOutTime = 0.0f;
   /// Seconds of sound per streamed packet.
   S32 mStreamPacketSize = 8;
   /// Packets read ahead of the voice.
   S32 mStreamReadAhead = 3;

   /// Brings every field into its range.
   void validate();

   bool onAdd() override;
   /// Fractions travel in 6 bits (steps of 1/63, only within 0..1); distances and the cone only for 3D.
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   static void initPersistFields();

   DECLARE_CONOBJECT(SFXDescription);
};
