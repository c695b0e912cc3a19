// The XAudio2 device: start-up, the listener and the 3D positioning of its voices, buffers and voices.
#include "sfx/xaudio/sfxXAudioDevice.h"

#include "console/console.h"
#include "math/mMatrix.h"
#include "platform/profiler.h"
#include "platform/threads/asyncUpdate.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxSystem.h"
#include "sfx/xaudio/sfxXAudioBuffer.h"
#include "sfx/xaudio/sfxXAudioProvider.h"
#include "sfx/xaudio/sfxXAudioVoice.h"

namespace
{
   /// X3DAudio's axes: the engine's vector with z negated.
   X3D::X3DAUDIO_VECTOR toX3D(const Point3F& v)
   {
      // Positions, directions and velocities must all pass through here, since X3DAudio's space is
      // left-handed; (1, 2, 3) becomes (1, 2, -3).
      return X3D::X3DAUDIO_VECTOR{v.x, v.y, -v.z};
   }
}

// Takes over the caller's reference to engine, which the destructor releases. A negative
// maxBuffers selects the default limit; the mastering voice is made only in _init.
SFXXAudioDevice::SFXXAudioDevice(const String& name, SFXProvider* provider, XA::IXAudio2* engine, U32 deviceIndex,
                                 U32 channelMask, S32 maxBuffers, const X3DFunctionTable* x3dAudio)
   : SFXDevice(name, provider, false, maxBuffers < 0 ? DefaultMaxBuffers : maxBuffers), mEngine(engine),
     mDeviceIndex(deviceIndex), mChannelMask(channelMask), mX3DAudio(x3dAudio)
{
}

SFXXAudioDevice::~SFXXAudioDevice()
{
   // The order matters: XAudio2 does not destroy a mastering voice while source voices still send
   // to it, and the engine must outlive both.
   releaseAllResources();
   if (mMasteringVoice)
      mMasteringVoice->DestroyVoice();
   if (mEngine)
      mEngine->Release();
}

bool SFXXAudioDevice::_init()
{
   if (XA::failed(mEngine->CreateMasteringVoice(&mMasteringVoice, XA::XAUDIO2_DEFAULT_CHANNELS,
                                                XA::XAUDIO2_DEFAULT_SAMPLERATE, 0, mDeviceIndex, nullptr)) ||
       !mMasteringVoice)
   {
      // The destructor tests this pointer, so it must stay null after a failed creation.
      mMasteringVoice = nullptr;
      Con::errorf("SFXXAudioDevice - Failed creating master voice!");
      return false;
   }
   // calculate3D takes the number of output channels from these details.
   mMasteringVoice->GetVoiceDetails(&mMasterDetails);
   mX3DAudio->X3DAudioInitialize(mChannelMask, X3D::X3DAUDIO_SPEED_OF_SOUND, mInstance);

   if (!Con::getBoolVariable("$_forceAllMainThread"))
   {
      ThreadSafeRef<AsyncUpdateThread> thread(
         new AsyncUpdateThread("XAudio Update Thread", SFXInternal::gUpdateList.ptr()));
      // The global reference is set before the thread starts, so code running on that thread
      // already finds it.
      SFXInternal::gUpdateThread = thread;
      thread->start();
   }
   return true;
}

SFXBuffer* SFXXAudioDevice::createBuffer(const SFXStreamRef& stream, SFXDescription* description)
{
   if (!stream || !description)
      return nullptr;
   SFXXAudioBuffer* buffer = new SFXXAudioBuffer(stream, description);
   addBuffer(buffer);
   return buffer;
}

SFXVoice* SFXXAudioDevice::createVoice(bool is3D, SFXBuffer* buffer)
{
   // The cast also turns away a null buffer. The clamp keeps a negative limit from becoming a huge
   // unsigned one: -1 would otherwise allow 4294967295 voices.
   SFXXAudioBuffer* xaBuffer = dynamic_cast<SFXXAudioBuffer*>(buffer);
   if (!xaBuffer || mVoices.size() >= U32(std::max(mMaxBuffers, 0)))
      return nullptr;
   SFXXAudioVoice* voice = SFXXAudioVoice::create(this, is3D, xaBuffer);
   if (voice)
      addVoice(voice);
   return voice;
}

void SFXXAudioDevice::update(const SFXListener* listener)
{
   PROFILE_SCOPE(SFXXAudioDevice_Update);
   SFXDevice::update(listener);
   if (listener)
   {
      // Columns 1, 2 and 3 hold the forward axis, the up axis and the position. With no listener,
      // the values of the last update stay in force.
      const MatrixF& transform = listener->getTransform();
      mListener.OrientFront = toX3D(transform.getColumn3F(1));
      mListener.OrientTop = toX3D(transform.getColumn3F(2));
      mListener.Position = toX3D(transform.getColumn3F(3));
      mListener.Velocity = toX3D(listener->getVelocity());
   }
   for (SFXVoice* voice : mVoices)
   {
      SFXXAudioVoice* xaVoice = static_cast<SFXXAudioVoice*>(voice);
      // The cast relies on createVoice adding only this voice type. Voices that are not playing
      // are skipped, so their matrix and pitch can be out of date until they are calculated again.
      if (xaVoice->is3D() && xaVoice->getStatus() == SFXStatusPlaying)
         calculate3D(xaVoice, OperationSet3D);
   }
   // The changes gathered under this operation set take effect together, so voices do not shift
   // one after another within an update.
   mEngine->CommitChanges(OperationSet3D);
}

void SFXXAudioDevice::update3DVoice(SFXXAudioVoice* voice)
{
   // Uses the listener as the last update left it, and commits at once rather than waiting for the
   // next update.
   calculate3D(voice, OperationSet3D);
   mEngine->CommitChanges(OperationSet3D);
}

void SFXXAudioDevice::calculate3D(SFXXAudioVoice* voice, U32 operationSet)
{
   const X3D::X3DAUDIO_EMITTER& emitter = voice->getEmitter();
   const U32 sourceChannels = emitter.ChannelCount;
   const U32 outputChannels = mMasterDetails.InputChannels;
   // One coefficient for every pair of source and output channels, however many both have.
   mMatrix.assign(size_t(sourceChannels) * outputChannels, 0.0f);
   // X3DAudio writes its coefficients straight into mMatrix: a mono source on six outputs needs 1
   // * 6 of them. The array is shared by all voices, so each result must be handed over before the
   // next calculation.
   X3D::X3DAUDIO_DSP_SETTINGS settings{};
   settings.pMatrixCoefficients = mMatrix.data();
   settings.SrcChannelCount = sourceChannels;
   settings.DstChannelCount = outputChannels;
   settings.DopplerFactor = mDopplerFactor;
   mX3DAudio->X3DAudioCalculate(mInstance, &mListener, &emitter,
                                X3D::X3DAUDIO_CALCULATE_MATRIX | X3D::X3DAUDIO_CALCULATE_DOPPLER, &settings);
   XA::IXAudio2SourceVoice* source = voice->getSourceVoice();
   source->SetOutputMatrix(mMasteringVoice, sourceChannels, outputChannels, mMatrix.data(), operationSet);
   // The voice's own pitch and the calculated Doppler shift multiply: pitch 1.5 with a factor of
   // 0.5 plays at 0.75.
   source->SetFrequencyRatio(voice->getPitch() * settings.DopplerFactor, operationSet);
}
