// SFXXAudioDevice: the open XAudio2 device: the engine with its mastering voice, the X3DAudio instance
// and listener that position the 3D voices once an update, and the update thread that feeds streams.
#pragma once

#include "sfx/sfxDevice.h"
#include "sfx/xaudio/x3dAudioApi.h"
#include "sfx/xaudio/xaudio2Api.h"

#include <vector>

struct X3DFunctionTable;
class SFXXAudioVoice;

class SFXXAudioDevice : public SFXDevice
{
public:
   /// The operation set the 3D settings of one update go in, committed once at its end.
   static constexpr U32 OperationSet3D = 4321;
   static constexpr S32 DefaultMaxBuffers = 64;

   /// Takes over the engine's reference.
   SFXXAudioDevice(const String& name, SFXProvider* provider, XA::IXAudio2* engine, U32 deviceIndex,
                   U32 channelMask, S32 maxBuffers, const X3DFunctionTable* x3dAudio);
   ~SFXXAudioDevice() override;

   /// Creates the mastering voice, sets up X3DAudio and starts the update thread; false (with the
   /// error printed) when XAudio2 gives no mastering voice.
   bool _init();

   SFXBuffer* createBuffer(const SFXStreamRef& stream, SFXDescription* description) override;
   SFXVoice* createVoice(bool is3D, SFXBuffer* buffer) override;
   void setDistanceModel(SFXDistanceModel model) override { mDistanceModel = model; }
   void setDopplerFactor(F32 factor) override { mDopplerFactor = factor; }
   void setRolloffFactor(F32 factor) override { mRolloffFactor = factor; }
   /// Applies the listener and positions every playing 3D voice, all in one committed operation set.
   void update(const SFXListener* listener) override;
   /// Positions one voice now.
   void update3DVoice(SFXXAudioVoice* voice);

   XA::IXAudio2* getEngine() const { return mEngine; }
   SFXDistanceModel getDistanceModel() const { return mDistanceModel; }
   const XA::XAUDIO2_VOICE_DETAILS& getMasterDetails() const { return mMasterDetails; }

private:
   /// The 3D calculation of one voice: its output matrix (source × mastering channels) and its frequency
   /// ratio (pitch × Doppler), sent in the operation set.
   void calculate3D(SFXXAudioVoice* voice, U32 operationSet);

   XA::IXAudio2* mEngine;
   U32 mDeviceIndex;
   U32 mChannelMask;
   const X3DFunctionTable* mX3DAudio;
   XA::IXAudio2MasteringVoice* mMasteringVoice = nullptr;
   XA::XAUDIO2_VOICE_DETAILS mMasterDetails{};
   X3D::X3DAUDIO_HANDLE mInstance{};
   X3D::X3DAUDIO_LISTENER mListener{};
   SFXDistanceModel mDistanceModel = SFXDistanceModelLinear;
   F32 mRolloffFactor = 1.0f;
   F32 mDopplerFactor = 1.0f;
   std::vector<F32> mMatrix;
};
