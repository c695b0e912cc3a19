// SFXFMODVoice: one voice on an FMOD buffer. It gets an FMOD channel when it first plays or seeks, and
// keeps every value set on it so that a new channel (after a stop, or after FMOD took the old one away)
// receives them all again.
#pragma once

#include "sfx/fmod/fmodApi.h"
#include "sfx/sfxVoice.h"

#include <functional>
#include <mutex>

class SFXFMODBuffer;
class SFXFMODDevice;
struct FModFNTable;

class SFXFMODVoice : public SFXVoice
{
public:
   /// The stored values a new channel must receive.
   enum DirtyFlags : U32
   {
      DirtyMinMaxDistance = 0x1,
      DirtyVelocity = 0x2,
      DirtyTransform = 0x4,
      DirtyVolume = 0x8,
      DirtyFrequency = 0x10,
      DirtyCone = 0x20,
   };

   SFXFMODVoice(SFXFMODDevice* device, SFXFMODBuffer* buffer);
   /// Stops the channel.
   ~SFXFMODVoice() override;

   SFXStatus _status() const override;
   void _play() override;
   void _pause() override;
   void _stop() override;
   void _seek(U32 sample) override;
   U32 _tell() const override;

   void play(bool looping) override;
   void setTransform(const MatrixF& transform) override;
   void setVelocity(const Point3F& velocity) override;
   void setMinMaxDistance(F32 min, F32 max) override;
   void setVolume(F32 volume) override;
   void setPitch(F32 pitch) override;
   void setCone(F32 innerAngle, F32 outerAngle, F32 outerVolume) override;

   /// Moves the channel, when there is one, back to the first sample.
   void rewindChannel();
   FMOD_CHANNEL* getChannel() const;
   U32 getDirtyFlags() const;

private:
   /// Plays the buffer's sound on a new channel, paused, and sends it the stored values, then the loop
   /// mode of the last play and the device's roll-off; false when FMOD gives no channel.
   bool _assignChannel();
   /// Sends the loop mode with the roll-off flag, then the loop count, to the channel. A channel FMOD
   /// reports invalid is left to the caller to replace; any other failure is reported and ends the two.
   FMOD_RESULT applyMode(FMOD_CHANNEL* channel);
   /// Runs call on the channel. A channel FMOD reports as invalid (stolen, or ended) is dropped; with
   /// assign a missing or dropped channel is replaced and the call made once more. Another failure is
   /// reported as error: FMOD's text, when error is given.
   FMOD_RESULT onChannel(bool assign, const char* error, const std::function<FMOD_RESULT(FMOD_CHANNEL*)>& call) const;

   SFXFMODDevice* mDevice;
   const FModFNTable* mFMod;
   bool mIs3D;

   /// Guards the channel and the stored values: the update thread plays, pauses, rewinds and asks the
   /// position of streaming voices.
   mutable std::recursive_mutex mMutex;
   mutable FMOD_CHANNEL* mChannel = nullptr;
   /// As the last play asked; a stream's ring always loops. Every new channel gets it, including those the
   /// update thread makes when a stream restarts or seeks.
   bool mLooping;
   U32 mDirty = 0;
   F32 mMinDistance = 1.0f, mMaxDistance = 100.0f;
   F32 mVolume = 1.0f, mFrequency = 0.0f;
   F32 mConeInnerAngle = 360.0f, mConeOuterAngle = 360.0f, mConeOutsideVolume = 1.0f;
   FMOD_VECTOR mVelocity{0, 0, 0}, mPosition{0, 0, 0}, mForward{0, 0, 1};
};
