// The FMOD device: start-up with its speaker-mode fall-back, the listener, buffers and voices on it.
#include "sfx/fmod/sfxFMODDevice.h"

#include "console/console.h"
#include "math/mMatrix.h"
#include "platform/threads/asyncUpdate.h"
#include "sfx/fmod/sfxFMODBuffer.h"
#include "sfx/fmod/sfxFMODProvider.h"
#include "sfx/fmod/sfxFMODVoice.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxSystem.h"

namespace
{
   // Used when the preference is unset, zero or negative.
   const S32 DefaultUpdateIntervalMs = 512;

   /// FMOD's order of a vector: its y is up, the engine's z is.
   FMOD_VECTOR toFMod(const Point3F& v)
   {
      // The engine's (1, 2, 3) becomes (1, 3, 2). Swapping two axes also turns the engine's
      // right-handed space into the left-handed one FMOD uses by default.
      return FMOD_VECTOR{v.x, v.z, v.y};
   }
}

FModFNTable* SFXFMODDevice::smFunc = nullptr;

SFXFMODDevice::SFXFMODDevice(SFXProvider* provider, FModFNTable* fmod, FMOD_SYSTEM* system, const String& name)
   : SFXDevice(name, provider, false, 32), mFMod(fmod), mSystem(system)
{
   // Buffers and voices copy this pointer when they are constructed, so it has to be set before
   // the device makes any.
   smFunc = fmod;
}

// Buffers and voices go first because their destructors still call FMOD with handles that belong
// to the open system. The system is closed here but not released: the provider made it and
// releases it.
SFXFMODDevice::~SFXFMODDevice()
{
   releaseAllResources();
   if (mSystem)
      FModCall(mFMod, FMOD_System_Close, mSystem);
}

// The order matters: FMOD takes the driver, speaker mode and DSP buffer size before the system is
// initialised. The update thread starts last, so it does not run on a system that failed to start.
bool SFXFMODDevice::_init()
{
   if (!mSystem)
   {
      Con::errorf("SFXFMODDevice::_init() - can't init w/o an existing FMOD system handle!");
      return false;
   }
   // True means failure, with the message already printed, so the callers can simply return false.
   auto failed = [](FMOD_RESULT result, const char* message) {
      if (result == FMOD_OK)
         return false;
      Con::errorf("SFXFMODDevice::_init() - %s (%s)", message, fmodErrorText(result));
      return true;
   };

   FMOD_CAPS caps = 0;
   FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
   // This yields both the capability bits tested below and the speaker mode set for the driver in
   // the operating system, which is then applied.
   if (failed(FModCall(mFMod, FMOD_System_GetDriverCaps, mSystem, 0, &caps, static_cast<S32*>(nullptr),
                       static_cast<S32*>(nullptr), &speakerMode),
              "SFXFMODDevice::SFXFMODDevice - Failed to get driver caps"))
      return false;
   if (failed(FModCall(mFMod, FMOD_System_SetDriver, mSystem, mDriver),
              "SFXFMODDevice::SFXFMODDevice - Failed to set driver"))
      return false;
   if (failed(FModCall(mFMod, FMOD_System_SetSpeakerMode, mSystem, speakerMode),
              "SFXFMODDevice::SFXFMODDevice - Failed to set the user selected speaker mode"))
      return false;
   // An emulated driver mixes in software: larger DSP buffers keep it from stuttering.
   if ((caps & FMOD_CAPS_HARDWARE_EMULATED) &&
       failed(FModCall(mFMod, FMOD_System_SetDSPBufferSize, mSystem, 1024u, 10),
              "SFXFMODDevice::SFXFMODDevice - Failed to set DSP buffer size"))
      return false;

   FMOD_RESULT result = FModCall(mFMod, FMOD_System_Init, mSystem, MaxChannels, FMOD_INITFLAGS(0),
                                 static_cast<void*>(nullptr));
   // Just this error earns a second attempt. The result is overwritten by the retry, so the check
   // after this block judges whichever initialisation ran last.
   if (result == FMOD_ERR_OUTPUT_CREATEBUFFER)
   {
      // The output cannot make its buffer in that speaker mode: stereo always works.
      if (failed(FModCall(mFMod, FMOD_System_SetSpeakerMode, mSystem, FMOD_SPEAKERMODE_STEREO),
                 "SFXFMODDevice::SFXFMODDevice - failed on fallback speaker mode setup"))
         return false;
      result = FModCall(mFMod, FMOD_System_Init, mSystem, MaxChannels, FMOD_INITFLAGS(0), static_cast<void*>(nullptr));
   }
   if (failed(result, "SFXFMODDevice::SFXFMODDevice - failed to init system"))
      return false;

   if (!Con::getBoolVariable("$_forceAllMainThread"))
   {
      S32 period = Con::getIntVariable("$pref::SFX::updateInterval", DefaultUpdateIntervalMs);
      // The period is cast to unsigned below, where -1 would turn into a wait of about 49 days.
      if (period <= 0)
         period = DefaultUpdateIntervalMs;
      ThreadSafeRef<AsyncUpdateThread> thread(
         new AsyncPeriodicUpdateThread("FMOD Update Thread", SFXInternal::gUpdateList.ptr(), U32(period)));
      // Published before the start, so the global already refers to the thread when it begins to
      // run.
      SFXInternal::gUpdateThread = thread;
      thread->start();
   }
   return true;
}

SFXBuffer* SFXFMODDevice::createBuffer(const String& fileName, SFXDescription* description)
{
   // The sound system then opens the file through the engine's own decoders.
   if (Con::getBoolVariable("$pref::SFX::FMOD::noCustomFileLoading") || !description)
      return nullptr;
   // A null from here, as from the checks above, is not an error for the caller; just a loaded
   // buffer is registered with the device.
   SFXFMODBuffer* buffer = SFXFMODBuffer::createFromFile(this, fileName, description);
   if (buffer)
      addBuffer(buffer);
   return buffer;
}

SFXBuffer* SFXFMODDevice::createBuffer(const SFXStreamRef& stream, SFXDescription* description)
{
   if (!stream || !description)
      return nullptr;
   SFXFMODBuffer* buffer = SFXFMODBuffer::create(this, stream, description);
   if (buffer)
      addBuffer(buffer);
   return buffer;
}

// The cast also rejects a null buffer or one of another device type. With 100 voices alive the
// next request gets null.
SFXVoice* SFXFMODDevice::createVoice(bool, SFXBuffer* buffer)
{
   SFXFMODBuffer* fmodBuffer = dynamic_cast<SFXFMODBuffer*>(buffer);
   if (!fmodBuffer || mVoices.size() >= U32(MaxChannels))
      return nullptr;
   SFXFMODVoice* voice = new SFXFMODVoice(this, fmodBuffer);
   addVoice(voice);
   return voice;
}

// An unknown model leaves the present flag as it is. The flag is atomic because channels can be
// made on another thread while it changes.
void SFXFMODDevice::setDistanceModel(SFXDistanceModel model)
{
   switch (model)
   {
      case SFXDistanceModelLinear: mRolloffFlag = FMOD_3D_LINEARROLLOFF; break;
      case SFXDistanceModelLogarithmic: mRolloffFlag = FMOD_3D_LOGROLLOFF; break;
      default: break;
   }
}

// FMOD sets the three factors in one call, so the other two are read first and written back
// unchanged. If the read fails they fall back to 1.
void SFXFMODDevice::setDopplerFactor(F32 factor)
{
   F32 doppler = 1, distance = 1, rolloff = 1;
   FModCall(mFMod, FMOD_System_Get3DSettings, mSystem, &doppler, &distance, &rolloff);
   FModCall(mFMod, FMOD_System_Set3DSettings, mSystem, factor, distance, rolloff);
}

// Same read and write back as in setDopplerFactor, with the roll-off replaced.
void SFXFMODDevice::setRolloffFactor(F32 factor)
{
   F32 doppler = 1, distance = 1, rolloff = 1;
   FModCall(mFMod, FMOD_System_Get3DSettings, mSystem, &doppler, &distance, &rolloff);
   FModCall(mFMod, FMOD_System_Set3DSettings, mSystem, doppler, distance, factor);
}

// FMOD_System_Update comes last because FMOD applies the 3D changes there, so this frame's
// listener and voice positions take effect together. Without a listener the old attributes stay,
// but the system is still updated.
void SFXFMODDevice::update(const SFXListener* listener)
{
   SFXDevice::update(listener);
   if (listener)
   {
      // Column 1 of the matrix is forward, 2 is up and 3 is the position; all pass through the
      // same axis swap as the voices' positions.
      const MatrixF& transform = listener->getTransform();
      const FMOD_VECTOR position = toFMod(transform.getColumn3F(3));
      const FMOD_VECTOR velocity = toFMod(listener->getVelocity());
      const FMOD_VECTOR forward = toFMod(transform.getColumn3F(1));
      const FMOD_VECTOR up = toFMod(transform.getColumn3F(2));
      const FMOD_RESULT result =
         FModCall(mFMod, FMOD_System_Set3DListenerAttributes, mSystem, 0, &position, &velocity, &forward, &up);
      if (result != FMOD_OK)
         Con::errorf("%s: %s", "Failed to set 3d listener attribs!", fmodErrorText(result));
   }
   const FMOD_RESULT result = FModCall(mFMod, FMOD_System_Update, mSystem);
   if (result != FMOD_OK)
      Con::errorf("%s: %s", "Failed to update system!", fmodErrorText(result));
}
