// FMOD voices: channels made on demand, play control, positions, and the stored values replayed to each
// new channel.
#include "sfx/fmod/sfxFMODVoice.h"

#include "console/console.h"
#include "math/mMatrix.h"
#include "sfx/fmod/sfxFMODBuffer.h"
#include "sfx/fmod/sfxFMODDevice.h"
#include "sfx/fmod/sfxFMODProvider.h"

namespace
{
   // The same swap as the device uses for the listener; the two must agree, or sounds and listener
   // would sit in different spaces.
   FMOD_VECTOR toFMod(const Point3F& v)
   {
      return FMOD_VECTOR{v.x, v.z, v.y};
   }
}

// The 3D flag comes from the mode FMOD reported for the sound. No channel is made yet: values set
// now are stored and marked until one exists.
SFXFMODVoice::SFXFMODVoice(SFXFMODDevice* device, SFXFMODBuffer* buffer)
   : SFXVoice(buffer), mDevice(device), mFMod(SFXFMODDevice::smFunc), mIs3D((buffer->getMode() & FMOD_3D) != 0),
     mLooping(buffer->isStreaming())
{
}

SFXFMODVoice::~SFXFMODVoice()
{
   // No status change of the buffer may reach this voice from here on.
   detachFromBuffer();
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   if (mChannel)
      FModCall(mFMod, FMOD_Channel_Stop, mChannel);
   mChannel = nullptr;
}

FMOD_CHANNEL* SFXFMODVoice::getChannel() const
{
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   return mChannel;
}

// The setters add bits and _assignChannel leaves them set, so every later channel gets the stored
// values again, not just the first.
U32 SFXFMODVoice::getDirtyFlags() const
{
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   return mDirty;
}

// Runs one call on the channel and copes with a handle FMOD has invalidated, as happens once a
// sound has ended. With assign, the dead handle is dropped, a new channel made and the call
// repeated once; without it, the handle is just dropped. A null error keeps failures silent.
FMOD_RESULT SFXFMODVoice::onChannel(bool assign, const char* error,
                                    const std::function<FMOD_RESULT(FMOD_CHANNEL*)>& call) const
{
   // The mutex is recursive because the setters, _status and _tell already hold it when they come
   // here.
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   FMOD_RESULT result = FMOD_ERR_INVALID_HANDLE;
   for (int attempt = 0; attempt < 2; ++attempt)
   {
      if (!mChannel && (!assign || !const_cast<SFXFMODVoice*>(this)->_assignChannel()))
         return FMOD_ERR_INVALID_HANDLE;
      result = call(mChannel);
      if (result != FMOD_ERR_INVALID_HANDLE)
         break;
      // Example with assign: the first call reports an invalid handle, the second pass finds no
      // channel, makes one and calls again. If that fails too, the loop ends and the error is
      // printed.
      mChannel = nullptr;
      if (!assign)
         return result;
   }
   if (result != FMOD_OK && error)
      Con::errorf("%s: %s", error, fmodErrorText(result));
   return result;
}

bool SFXFMODVoice::_assignChannel()
{
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   SFXFMODBuffer* buffer = static_cast<SFXFMODBuffer*>(getBuffer());
   if (!buffer || !buffer->getSound())
      return false;
   FMOD_CHANNEL* channel = nullptr;
   // The 1 starts the channel paused, so that the stored values and the mode are in place before
   // anything is heard; _play unpauses it.
   if (FModCall(mFMod, FMOD_System_PlaySound, mDevice->getSystem(), FMOD_CHANNEL_FREE, buffer->getSound(), 1,
                &channel) != FMOD_OK ||
       !channel)
      return false;
   mChannel = channel;

   // Everything set while there was no channel, in the order FMOD expects it.
   if (mDirty & DirtyVelocity)
      FModCall(mFMod, FMOD_Channel_Set3DAttributes, channel, static_cast<const FMOD_VECTOR*>(nullptr), &mVelocity);
   if (mDirty & DirtyMinMaxDistance)
      FModCall(mFMod, FMOD_Channel_Set3DMinMaxDistance, channel, mMinDistance, mMaxDistance);
   if (mDirty & DirtyTransform)
   {
      // A null pointer leaves that half of the attributes alone, so position and velocity can be
      // replayed independently.
      FModCall(mFMod, FMOD_Channel_Set3DAttributes, channel, &mPosition, static_cast<const FMOD_VECTOR*>(nullptr));
      // The cone orientation call takes a non-const pointer, so it gets a copy and the stored
      // vector cannot be altered.
      FMOD_VECTOR forward = mForward;
      FModCall(mFMod, FMOD_Channel_Set3DConeOrientation, channel, &forward);
   }
   if (mDirty & DirtyVolume)
      FModCall(mFMod, FMOD_Channel_SetVolume, channel, mVolume);
   if (mDirty & DirtyFrequency)
      FModCall(mFMod, FMOD_Channel_SetFrequency, channel, mFrequency);
   if (mDirty & DirtyCone)
      FModCall(mFMod, FMOD_Channel_Set3DConeSettings, channel, mConeInnerAngle, mConeOuterAngle, mConeOutsideVolume);
   applyMode(channel);
   return true;
}

// The roll-off flag is read afresh here, which is how a changed distance model reaches a voice at
// its next play. An invalid handle is returned without a message because play answers it with a
// new channel.
FMOD_RESULT SFXFMODVoice::applyMode(FMOD_CHANNEL* channel)
{
   const FMOD_MODE mode = (mLooping ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF) | mDevice->getRolloffFlag();
   FMOD_RESULT result = FModCall(mFMod, FMOD_Channel_SetMode, channel, mode);
   if (result == FMOD_ERR_INVALID_HANDLE)
      return result;
   if (result != FMOD_OK)
   {
      Con::errorf("SFXFMODBuffer::play - failed to set mode on sound.: %s", fmodErrorText(result));
      return result;
   }
   // -1 repeats without end and 0 plays the sound once.
   result = FModCall(mFMod, FMOD_Channel_SetLoopCount, channel, mLooping ? -1 : 0);
   if (result != FMOD_OK)
      Con::errorf("SFXFMODBuffer::play - Failed to set looping!: %s", fmodErrorText(result));
   return result;
}

// Both questions are asked under one lock, so no other call on this voice can swap the channel
// between them. A missing or dead channel counts as stopped, and asking does not create one.
SFXStatus SFXFMODVoice::_status() const
{
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   FMOD_BOOL paused = 0;
   if (onChannel(false, nullptr, [&](FMOD_CHANNEL* c) { return FModCall(mFMod, FMOD_Channel_GetPaused, c, &paused); }) !=
       FMOD_OK)
      return SFXStatusStopped;
   // Tested before playing, so a paused channel is reported as paused whatever FMOD says about its
   // playing.
   if (paused)
      return SFXStatusPaused;
   FMOD_BOOL playing = 0;
   if (onChannel(false, nullptr, [&](FMOD_CHANNEL* c) { return FModCall(mFMod, FMOD_Channel_IsPlaying, c, &playing); }) !=
       FMOD_OK)
      return SFXStatusStopped;
   return playing ? SFXStatusPlaying : SFXStatusStopped;
}

void SFXFMODVoice::_play()
{
   onChannel(true, "SFXFMODBuffer::play - Failed to unpause sound!",
             [&](FMOD_CHANNEL* c) { return FModCall(mFMod, FMOD_Channel_SetPaused, c, 0); });
}

void SFXFMODVoice::_pause()
{
   // With no channel there is nothing to pause, so none is made.
   onChannel(false, nullptr, [&](FMOD_CHANNEL* c) { return FModCall(mFMod, FMOD_Channel_SetPaused, c, 1); });
}

void SFXFMODVoice::_stop()
{
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   if (mChannel)
      FModCall(mFMod, FMOD_Channel_Stop, mChannel);
   // The handle is dropped at once; the next play makes a new channel and replays the stored
   // values to it.
   mChannel = nullptr;
}

void SFXFMODVoice::_seek(U32 sample)
{
   // Makes a channel if need be. It starts paused, so a position set before play is kept until
   // _play unpauses it.
   onChannel(true, nullptr,
             [&](FMOD_CHANNEL* c) { return FModCall(mFMod, FMOD_Channel_SetPosition, c, sample, FMOD_TIMEUNIT_PCM); });
}

// FMOD gives the position in bytes and the buffer converts it to samples. Without a live channel
// the answer is 0.
U32 SFXFMODVoice::_tell() const
{
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   SFXFMODBuffer* buffer = static_cast<SFXFMODBuffer*>(getBuffer());
   U32 bytes = 0;
   if (!buffer || onChannel(false, nullptr, [&](FMOD_CHANNEL* c) {
                     return FModCall(mFMod, FMOD_Channel_GetPosition, c, &bytes, FMOD_TIMEUNIT_PCMBYTES);
                  }) != FMOD_OK)
      return 0;
   return buffer->getSamplePos(bytes);
}

// Called by the buffer's flush; unlike _seek it makes no channel, since a new one starts at the
// beginning anyway.
void SFXFMODVoice::rewindChannel()
{
   onChannel(false, nullptr,
             [&](FMOD_CHANNEL* c) { return FModCall(mFMod, FMOD_Channel_SetPosition, c, 0u, FMOD_TIMEUNIT_PCM); });
}

void SFXFMODVoice::play(bool looping)
{
   SFXBuffer* buffer = getBuffer();
   // A ring loops in FMOD whatever the sound does; the refill decides where it ends.
   if (buffer && buffer->isStreaming())
      looping = true;
   {
      std::lock_guard<std::recursive_mutex> lock(mMutex);
      // Stored before either path below, as applyMode reads it both for an existing channel and
      // for a new one.
      mLooping = looping;
      // A channel FMOD took away is dropped; the new one gets the mode as it is made.
      if (mChannel && applyMode(mChannel) == FMOD_ERR_INVALID_HANDLE)
         mChannel = nullptr;
      if (!mChannel)
         _assignChannel();
   }
   // Outside the voice's lock: the base play reaches the buffer, whose status changes take it the other
   // way round.
   SFXVoice::play(looping);
}

// A 2D channel refuses 3D attributes, so nothing is stored for one. The values are stored and
// marked before FMOD is called, so they survive a missing or dead channel.
void SFXFMODVoice::setTransform(const MatrixF& transform)
{
   if (!mIs3D)
      return;
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   mPosition = toFMod(transform.getColumn3F(3));
   mForward = toFMod(transform.getColumn3F(1));
   mDirty |= DirtyTransform;
   onChannel(false, nullptr, [&](FMOD_CHANNEL* c) {
      return FModCall(mFMod, FMOD_Channel_Set3DAttributes, c, &mPosition, static_cast<const FMOD_VECTOR*>(nullptr));
   });
   FMOD_VECTOR forward = mForward;
   onChannel(false, nullptr,
             [&](FMOD_CHANNEL* c) { return FModCall(mFMod, FMOD_Channel_Set3DConeOrientation, c, &forward); });
}

void SFXFMODVoice::setVelocity(const Point3F& velocity)
{
   if (!mIs3D)
      return;
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   // Stored in FMOD's axis order, so _assignChannel can replay it without converting.
   mVelocity = toFMod(velocity);
   mDirty |= DirtyVelocity;
   onChannel(false, nullptr, [&](FMOD_CHANNEL* c) {
      return FModCall(mFMod, FMOD_Channel_Set3DAttributes, c, static_cast<const FMOD_VECTOR*>(nullptr), &mVelocity);
   });
}

void SFXFMODVoice::setMinMaxDistance(F32 min, F32 max)
{
   if (!mIs3D)
      return;
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   mMinDistance = min;
   mMaxDistance = max;
   mDirty |= DirtyMinMaxDistance;
   onChannel(false, nullptr, [&](FMOD_CHANNEL* c) { return FModCall(mFMod, FMOD_Channel_Set3DMinMaxDistance, c, min, max); });
}

// Applies to 2D and 3D voices alike, so there is no mIs3D test.
void SFXFMODVoice::setVolume(F32 volume)
{
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   mVolume = volume;
   mDirty |= DirtyVolume;
   onChannel(false, nullptr, [&](FMOD_CHANNEL* c) { return FModCall(mFMod, FMOD_Channel_SetVolume, c, volume); });
}

// FMOD takes a frequency, not a ratio: pitch 1.5 on a 44100 Hz sound gives 66150. Without a buffer
// or a known rate the call is ignored and the earlier frequency stays.
void SFXFMODVoice::setPitch(F32 pitch)
{
   SFXBuffer* buffer = getBuffer();
   const U32 rate = buffer ? buffer->getFormat().getSamplesPerSecond() : 0;
   if (rate == 0)
      return;
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   mFrequency = pitch * F32(rate);
   mDirty |= DirtyFrequency;
   onChannel(false, nullptr, [&](FMOD_CHANNEL* c) { return FModCall(mFMod, FMOD_Channel_SetFrequency, c, mFrequency); });
}

// The three values share one dirty bit because FMOD takes them in a single call, and they are
// replayed together.
void SFXFMODVoice::setCone(F32 innerAngle, F32 outerAngle, F32 outerVolume)
{
   std::lock_guard<std::recursive_mutex> lock(mMutex);
   mConeInnerAngle = innerAngle;
   mConeOuterAngle = outerAngle;
   mConeOutsideVolume = outerVolume;
   mDirty |= DirtyCone;
   onChannel(false, nullptr, [&](FMOD_CHANNEL* c) {
      return FModCall(mFMod, FMOD_Channel_Set3DConeSettings, c, innerAngle, outerAngle, outerVolume);
   });
}
