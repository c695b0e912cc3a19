// The OpenAL device: opening and closing, buffers and voices, distance model, roll-off and the listener.
#include "sfx/openal/sfxALDevice.h"

#include "console/console.h"
#include "math/mMatrix.h"
#include "sfx/openal/sfxALBuffer.h"
#include "sfx/openal/sfxALLibraryLog.h"
#include "sfx/openal/sfxALVoice.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxSystem.h"

#include <algorithm>

namespace
{
   const S32 MinVoices = 8;
   const S32 DefaultUpdateIntervalMs = 512;
}

SFXALDevice::SFXALDevice(SFXProvider* provider, const OpenALFnTable& openAL, const String& name, bool useHardware,
                         S32 maxBuffers)
   : SFXDevice(name, provider, useHardware, std::max(maxBuffers, MinVoices)), mOpenAL(openAL)
{
   {
      // The inner block ends this object's life before the console messages below are written.
      SFXALLibraryLog libraryLog;
      mDevice = mOpenAL.alcOpenDevice(name.utf8());
      mOpenAL.alcGetError(mDevice);
      if (mDevice)
      {
         mContext = mOpenAL.alcCreateContext(mDevice, nullptr);
         if (mContext)
            mOpenAL.alcMakeContextCurrent(mContext);
      }
   }
   const ALCenum error = mOpenAL.alcGetError(mDevice);
   if (error != ALC_NO_ERROR)
   {
      const ALCchar* text = mOpenAL.alcGetString(mDevice, error);
      Con::errorf("SFXALDevice - Initialization Error: %s", text ? text : "");
   }
   // The object still exists without a context, but isOpen() is false and no update thread is
   // started.
   if (!mContext)
      return;

   if (!Con::getBoolVariable("$_forceAllMainThread"))
   {
      S32 period = Con::getIntVariable("$pref::SFX::updateInterval", DefaultUpdateIntervalMs);
      // A negative period would turn into a huge one in the cast to U32 below: -1 would become
      // 4294967295 ms, about 49 days.
      if (period <= 0)
         period = DefaultUpdateIntervalMs;
      ThreadSafeRef<AsyncUpdateThread> thread(
         new AsyncPeriodicUpdateThread("OpenAL Update Thread", SFXInternal::gUpdateList.ptr(), U32(period)));
      // The global reference is set before the thread starts, so it is in place once the thread
      // runs.
      SFXInternal::gUpdateThread = thread;
      thread->start();
   }
}

// Voices and buffers go first, because deleting their OpenAL objects needs the context. The
// context must then be released before it is destroyed, and destroyed before the device is closed.
SFXALDevice::~SFXALDevice()
{
   releaseAllResources();
   if (mContext)
   {
      mOpenAL.alcMakeContextCurrent(nullptr);
      mOpenAL.alcDestroyContext(mContext);
   }
   if (mDevice)
      mOpenAL.alcCloseDevice(mDevice);
}

SFXBuffer* SFXALDevice::createBuffer(const SFXStreamRef& stream, SFXDescription* description)
{
   if (!stream || !description)
      return nullptr;
   SFXALBuffer* buffer = SFXALBuffer::create(mOpenAL, stream, description, mUseHardware);
   if (buffer)
      addBuffer(buffer);
   return buffer;
}

// The cast also turns away a null buffer and one made by another kind of device.
// applyRolloffFactor() relies on the voices added here being SFXALVoice objects.
SFXVoice* SFXALDevice::createVoice(bool, SFXBuffer* buffer)
{
   SFXALBuffer* alBuffer = dynamic_cast<SFXALBuffer*>(buffer);
   if (!alBuffer || mVoices.size() >= U32(mMaxBuffers))
      return nullptr;
   SFXALVoice* voice = SFXALVoice::create(this, alBuffer);
   if (voice)
      addVoice(voice);
   return voice;
}

// Switches between the applied roll-off and the one the user asked for. With a user factor of 2,
// going to linear sets the voices to 1 and leaves mUserRolloffFactor at 2; going back to
// logarithmic finds 2 and 1 different and applies 2 again.
void SFXALDevice::setDistanceModel(SFXDistanceModel model)
{
   switch (model)
   {
      case SFXDistanceModelLinear:
         mOpenAL.alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
         if (mRolloffFactor != 1.0f)
            applyRolloffFactor(1.0f);
         break;
      case SFXDistanceModelLogarithmic:
         mOpenAL.alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
         if (mUserRolloffFactor != mRolloffFactor)
            applyRolloffFactor(mUserRolloffFactor);
         break;
      default: break;
   }
   mDistanceModel = model;
}

void SFXALDevice::setDopplerFactor(F32 factor)
{
   mOpenAL.alDopplerFactor(factor);
}

void SFXALDevice::setRolloffFactor(F32 factor)
{
   if (mDistanceModel != SFXDistanceModelLinear || factor == 1.0f)
      applyRolloffFactor(factor);
   else
      Con::errorf("SFXALDevice::setRolloffFactor - rolloff factor <> 1.0f ignored in linear distance model");
   // Kept even when it was not applied, so that setDistanceModel() can apply it on a change to the
   // logarithmic model.
   mUserRolloffFactor = factor;
}

// Reaches the voices that exist now and records the factor, which getRolloffFactor() then reports.
void SFXALDevice::applyRolloffFactor(F32 factor)
{
   mRolloffFactor = factor;
   for (SFXVoice* voice : mVoices)
      mOpenAL.alSourcef(static_cast<SFXALVoice*>(voice)->getSource(), AL_ROLLOFF_FACTOR, factor);
}

// The base class update runs even without a listener; OpenAL's listener then keeps its last
// values.
void SFXALDevice::update(const SFXListener* listener)
{
   SFXDevice::update(listener);
   if (!listener)
      return;
   const MatrixF& transform = listener->getTransform();
   // Column 3 of the transform holds the position; columns 1 and 2 below hold the axes.
   const Point3F position = transform.getColumn3F(3);
   const ALfloat where[3] = {position.x, position.y, position.z};
   mOpenAL.alListenerfv(AL_POSITION, where);
   const Point3F& velocity = listener->getVelocity();
   const ALfloat speed[3] = {velocity.x, velocity.y, velocity.z};
   mOpenAL.alListenerfv(AL_VELOCITY, speed);
   // Forward, then up: the engine's y and z axes.
   const Point3F forward = transform.getColumn3F(1);
   const Point3F up = transform.getColumn3F(2);
   const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
   mOpenAL.alListenerfv(AL_ORIENTATION, orientation);
}
