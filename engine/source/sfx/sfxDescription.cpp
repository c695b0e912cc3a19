// The sound description's fields and their ranges.
#include "sfx/sfxDescription.h"

#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"

#include <algorithm>

// Exposes a sound's settings to script, forces them into range when the datablock is added, and
// carries them over a bit stream. The fields are registered by member offset and their ranges are
// enforced only in validate, which onAdd runs after the parent has accepted the object. packData
// and unpackData mirror each other in order, bit widths and the optional 3D block. A field added
// to one must be added to the other at the same place, or every later read is shifted.
IMPLEMENT_CO_DATABLOCK_V1(SFXDescription);

void SFXDescription::initPersistFields()
{
   addField("volume", TypeF32, Offset(mVolume, SFXDescription));
   addField("pitch", TypeF32, Offset(mPitch, SFXDescription));
   addField("isLooping", TypeBool, Offset(mIsLooping, SFXDescription));
   addField("isStreaming", TypeBool, Offset(mIsStreaming, SFXDescription));
   addField("is3D", TypeBool, Offset(mIs3D, SFXDescription));
   addField("referenceDistance", TypeF32, Offset(mReferenceDistance, SFXDescription));
   addField("maxDistance", TypeF32, Offset(mMaxDistance, SFXDescription));
   addField("coneInsideAngle", TypeS32, Offset(mConeInsideAngle, SFXDescription));
   addField("coneOutsideAngle", TypeS32, Offset(mConeOutsideAngle, SFXDescription));
   addField("coneOutsideVolume", TypeF32, Offset(mConeOutsideVolume, SFXDescription));
   addField("channel", TypeS32, Offset(mChannel, SFXDescription));
   addField("fadeInTime", TypeF32, Offset(mFadeInTime, SFXDescription));
   addField("fadeOutTime", TypeF32, Offset(mFadeOutTime, SFXDescription));
   addField("streamPacketSize", TypeS32, Offset(mStreamPacketSize, SFXDescription));
   addField("streamReadAhead", TypeS32, Offset(mStreamReadAhead, SFXDescription));
   Parent::initPersistFields();
}

bool SFXDescription::onAdd()
{
   if (!Parent::onAdd())
      return false;
   validate();
   return true;
}

void SFXDescription::validate()
{
   if (mVolume > 1.0f)
      mVolume = 1.0f;
   // Written as a negated comparison so that NaN, which fails every ordered comparison, also ends
   // up at 0. The pitch, fade and distance tests below rely on the same form.
   if (!(mVolume > 0.0f))
      mVolume = 0.0f;
   // Zero is no usable pitch here, so zero, negative and NaN all fall back to normal pitch.
   if (!(mPitch > 0.0f))
      mPitch = 1.0f;
   if (!(mFadeInTime >= 0.0f))
      mFadeInTime = 0.0f;
   if (!(mFadeOutTime >= 0.0f))
      mFadeOutTime = 0.0f;
   if (!(mReferenceDistance > 0.0f))
      mReferenceDistance = 0.0f;
   // Needs the reference distance already corrected. With a reference of 20 and a maximum of 10,
   // the maximum becomes 20.01, so the two never start out reversed.
   if (!(mMaxDistance > mReferenceDistance))
      mMaxDistance = mReferenceDistance + 0.01f;
   mConeInsideAngle = std::clamp(mConeInsideAngle, 0, 360);
   if (mConeOutsideAngle > 360)
      mConeOutsideAngle = 360;
   // The outer cone encloses the inner one: inside 90 and outside 45 give 90 for both. This also
   // lifts a negative outside angle, since the inside angle is at least 0 by now.
   if (mConeOutsideAngle < mConeInsideAngle)
      mConeOutsideAngle = mConeInsideAngle;
   mConeOutsideVolume = std::clamp(mConeOutsideVolume, 0.0f, 1.0f);
   // std::clamp lets NaN through because both of its comparisons fail; only NaN differs from
   // itself.
   if (!(mConeOutsideVolume == mConeOutsideVolume))
      mConeOutsideVolume = 0.0f;
   mChannel = std::clamp(mChannel, 0, 31);
   // A packet of 0 seconds would never advance a stream and a read-ahead of 0 never reads; both travel in
   // 8 bits.
   mStreamPacketSize = std::clamp(mStreamPacketSize, 1, MaxStreamSetting);
   mStreamReadAhead = std::clamp(mStreamReadAhead, 1, MaxStreamSetting);
}

void SFXDescription::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writeFloat(mVolume, 6);
   stream->writeFloat(mPitch, 6);
   stream->writeFlag(mIsLooping);
   stream->writeFlag(mIsStreaming);
   stream->writeFlag(mIs3D);
   if (mIs3D)
   {
      stream->write(mReferenceDistance);
      stream->write(mMaxDistance);
      // Angles go up to 360, which needs 9 bits (0 to 511); 8 bits would stop at 255.
      stream->writeInt(mConeInsideAngle, 9);
      stream->writeInt(mConeOutsideAngle, 9);
      stream->writeFloat(mConeOutsideVolume, 6);
   }
   stream->writeInt(mChannel, 6);
   stream->writeFloat(mFadeInTime, 6);
   stream->writeFloat(mFadeOutTime, 6);
   stream->writeInt(mStreamPacketSize, 8);
   stream->writeInt(mStreamReadAhead, 8);
}

void SFXDescription::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   mVolume = stream->readFloat(6);
   mPitch = stream->readFloat(6);
   mIsLooping = stream->readFlag();
   mIsStreaming = stream->readFlag();
   mIs3D = stream->readFlag();
   // For a sound that is not 3D, the distances and cone keep the values this object already had.
   if (mIs3D)
   {
      stream->read(&mReferenceDistance);
      stream->read(&mMaxDistance);
      mConeInsideAngle = stream->readInt(9);
      mConeOutsideAngle = stream->readInt(9);
      mConeOutsideVolume = stream->readFloat(6);
   }
   mChannel = stream->readInt(6);
   mFadeInTime = stream->readFloat(6);
   mFadeOutTime = stream->readFloat(6);
   mStreamPacketSize = stream->readInt(8);
   mStreamReadAhead = stream->readInt(8);
}
