// The DirectSound device: start-up, the listener, and buffers and voices on it.
#include "sfx/dsound/sfxDSDevice.h"

#include "console/console.h"
#include "math/mMatrix.h"
#include "platform/threads/asyncUpdate.h"
#include "sfx/dsound/sfxDSBuffer.h"
#include "sfx/dsound/sfxDSProvider.h"
#include "sfx/dsound/sfxDSVoice.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxSystem.h"
#include "windowManager/platformWindowMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
   // Opens one DirectSound device and serves the engine's buffers, voices and listener on it. The
   // provider constructs the object and then calls _init(), which must succeed before anything
   // else is used; when it fails, the destructor releases whatever was made so far. Listener
   // values and the voices' 3D settings are sent deferred and take effect together at a commit,
   // made by update() or by a 3D voice about to play. Streamed buffers reach the update thread
   // through getUpdateEvent().
   const S32 SoftwareVoices = 8;

   /// Woken only by events: the streamed buffers' notification positions and the sound system.
   class DSUpdateThread : public AsyncUpdateThread
   {
   public:
      using AsyncUpdateThread::AsyncUpdateThread;
      // Exposes the inherited event handle, so that code outside the thread class can attach
      // notifications to it.
      DS::EventHandle getEvent() const { return mUpdateEvent; }
   };
}

SFXDSDevice::SFXDSDevice(const String& name, SFXProvider* provider, const DSFunctionTable* dsound,
                         const DS::GUID* guid, bool useHardware, S32 maxBuffers)
   : SFXDevice(name, provider, useHardware, maxBuffers), mFunctions(dsound), mHasGuid(guid != nullptr)
{
   // The GUID is copied, so the caller's pointer need not outlive the constructor; mHasGuid
   // remembers whether there was one.
   if (guid)
      mGuid = *guid;
}

SFXDSDevice::~SFXDSDevice()
{
   // Voices and buffers hold interfaces made from mDSound, so they go before the primary buffer
   // and the DirectSound object. The null checks below matter because a failed _init() leaves
   // later members unset.
   releaseAllResources();
   if (mListener)
      mListener->Release();
   if (mPrimaryBuffer)
      mPrimaryBuffer->Release();
   if (mDSound)
      mDSound->Release();
}

bool SFXDSDevice::_init()
{
   // A null GUID asks DirectSound for its default device.
   if (DS::failed(mFunctions->DirectSoundCreate8(mHasGuid ? &mGuid : nullptr, &mDSound, nullptr)) || !mDSound)
   {
      mDSound = nullptr;
      Con::errorf("SFXDSDevice::SFXDSDevice() - DirectSoundCreate8 failed");
      return false;
   }
   // DirectSound accepts SetFormat on the primary buffer only from priority level upwards, so this
   // comes before the format is set.
   if (DS::failed(mDSound->SetCooperativeLevel(getWin32WindowHandle(), DS::DSSCL_PRIORITY)))
   {
      Con::errorf("SFXDSDevice::SFXDSDevice() - SetCooperativeLevel failed");
      return false;
   }

   DS::DSBUFFERDESC primaryDesc;
   // DirectSound wants zero size and no format in a primary buffer's description, which the memset
   // provides. The 3D control flag is what makes the listener interface available further down.
   std::memset(&primaryDesc, 0, sizeof(primaryDesc));
   primaryDesc.dwSize = DS::DSBUFFERDESC_SIZE;
   primaryDesc.dwFlags = DS::DSBCAPS_PRIMARYBUFFER | DS::DSBCAPS_CTRL3D;
   if (DS::failed(mDSound->CreateSoundBuffer(&primaryDesc, &mPrimaryBuffer, nullptr)) || !mPrimaryBuffer)
   {
      mPrimaryBuffer = nullptr;
      Con::errorf("SFXDSDevice::SFXDSDevice - Creating primary sound buffer failed");
      return false;
   }

   const char* frequency = Con::getVariable("$pref::SFX::frequency");
   const char* bitrate = Con::getVariable("$pref::SFX::bitrate");
   DS::WAVEFORMATEX format;
   std::memset(&format, 0, sizeof(format));
   format.wFormatTag = DS::WAVE_FORMAT_PCM;
   format.nChannels = 2;
   // An unset or empty preference falls back to 44100 Hz and 32 bits. With those, a stereo frame
   // takes 32 * 2 / 8 = 8 bytes and a second takes 352800.
   format.nSamplesPerSec = frequency && *frequency ? U32(dAtoi(frequency)) : 44100;
   format.wBitsPerSample = U16(bitrate && *bitrate ? dAtoi(bitrate) : 32);
   format.nBlockAlign = U16(format.wBitsPerSample * 2 / 8);
   format.nAvgBytesPerSec = format.nBlockAlign * format.nSamplesPerSec;
   if (DS::failed(mPrimaryBuffer->SetFormat(&format)))
   {
      Con::errorf("SFXDSDevice::SFXDSDevice() - Setting format of primary buffer failed");
      return false;
   }

   if (DS::failed(mPrimaryBuffer->QueryInterface(DS::IID_IDirectSound3DListener, reinterpret_cast<void**>(&mListener))))
   {
      // A missing listener does not fail start-up: mListener stays null, and the methods that use
      // it test for that.
      mListener = nullptr;
      Con::errorf("SFXDSDevice::SFXDevice() - Querying the listener interface failed!");
   }

   // Zeroing first means that a GetCaps call which fills in nothing reads as no hardware 3D
   // buffers, which turns hardware use off below.
   std::memset(&mCaps, 0, sizeof(mCaps));
   mCaps.dwSize = sizeof(mCaps);
   mDSound->GetCaps(&mCaps);
   if (mCaps.dwMaxHw3DAllBuffers == 0)
      mUseHardware = false;
   // A negative limit means the device chooses: 32 hardware buffers give 32 voices, while 0 give
   // the 8 software voices.
   if (mMaxBuffers < 0)
      mMaxBuffers = std::max(S32(mCaps.dwMaxHw3DAllBuffers), SoftwareVoices);

   if (!Con::getBoolVariable("$_forceAllMainThread"))
   {
      // The thread is stored globally before it starts. When the console variable forces
      // main-thread work none is made here.
      ThreadSafeRef<AsyncUpdateThread> thread(new DSUpdateThread("DirectSound Update Thread",
                                                                 SFXInternal::gUpdateList.ptr()));
      SFXInternal::gUpdateThread = thread;
      thread->start();
   }
   return true;
}

DS::EventHandle SFXDSDevice::getUpdateEvent() const
{
   // The local reference keeps the thread alive during the call. A null thread or one of another
   // type fails the cast and yields -1.
   ThreadSafeRef<AsyncUpdateThread> thread = SFXInternal::gUpdateThread;
   if (DSUpdateThread* ds = dynamic_cast<DSUpdateThread*>(thread.ptr()))
      return ds->getEvent();
   return -1;
}

SFXBuffer* SFXDSDevice::createBuffer(const SFXStreamRef& stream, SFXDescription* description)
{
   if (!stream || !description)
      return nullptr;
   SFXDSBuffer* buffer = SFXDSBuffer::create(this, mDSound, stream, description, mUseHardware);
   if (buffer)
      addBuffer(buffer);
   return buffer;
}

SFXVoice* SFXDSDevice::createVoice(bool, SFXBuffer* buffer)
{
   SFXDSBuffer* dsBuffer = dynamic_cast<SFXDSBuffer*>(buffer);
   // The limit is raised to at least 0 before the cast, since a negative number would turn into a
   // huge unsigned one.
   if (!dsBuffer || mVoices.size() >= U32(std::max(mMaxBuffers, 0)))
      return nullptr;
   SFXDSVoice* voice = SFXDSVoice::create(this, dsBuffer);
   if (voice)
      addVoice(voice);
   return voice;
}

void SFXDSDevice::setDistanceModel(SFXDistanceModel model)
{
   if (model == SFXDistanceModelLinear)
      Con::errorf("SFXDSDevice::setDistanceModel - 'linear' distance attenuation not supported");
}

void SFXDSDevice::setDopplerFactor(F32 factor)
{
   if (mListener)
      mListener->SetDopplerFactor(factor, DS::DS3D_DEFERRED);
}

void SFXDSDevice::setRolloffFactor(F32 factor)
{
   if (mListener)
      mListener->SetRolloffFactor(factor, DS::DS3D_DEFERRED);
}

void SFXDSDevice::update(const SFXListener* listener)
{
   SFXDevice::update(listener);
   if (!mListener || !listener)
      return;
   // DirectSound's y is up; the engine's z is.
   const MatrixF& transform = listener->getTransform();
   const Point3F position = transform.getColumn3F(3);
   const Point3F forward = transform.getColumn3F(1);
   const Point3F up = transform.getColumn3F(2);
   const Point3F& velocity = listener->getVelocity();
   // Swapping the last two components converts the axes: an engine up vector of (0, 0, 1) arrives
   // as (0, 1, 0).
   mListener->SetPosition(position.x, position.z, position.y, DS::DS3D_DEFERRED);
   mListener->SetOrientation(forward.x, forward.z, forward.y, up.x, up.z, up.y, DS::DS3D_DEFERRED);
   mListener->SetVelocity(velocity.x, velocity.z, velocity.y, DS::DS3D_DEFERRED);
   mListener->CommitDeferredSettings();
}

void SFXDSDevice::commitDeferred()
{
   if (mListener)
      mListener->CommitDeferredSettings();
}

S32 SFXDSDevice::toMillibels(F32 volume)
{
   // Written as a negated test so that NaN also counts as silent and never reaches the logarithm.
   if (!(volume > 0.0f))
      return DS::DSBVOLUME_MIN;
   // Half volume gives 2000 * log10(0.5), about -602; a volume of 2 gives about 602 and is clamped
   // to 0.
   const F32 millibels = 2000.0f * std::log10(volume);
   return std::clamp(S32(millibels), DS::DSBVOLUME_MIN, DS::DSBVOLUME_MAX);
}
