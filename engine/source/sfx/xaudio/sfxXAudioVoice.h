// SFXXAudioVoice: one XAudio2 source voice playing a buffer, and the callback XAudio2 reports its queue
// to from its own thread. A 3D voice keeps an X3DAudio emitter that the device turns into the voice's
// output matrix and frequency ratio at each update.
#pragma once

#include "sfx/sfxVoice.h"
#include "sfx/xaudio/x3dAudioApi.h"
#include "sfx/xaudio/xaudio2Api.h"

#include <atomic>
#include <mutex>

class SFXXAudioBuffer;
class SFXXAudioDevice;

class SFXXAudioVoice : public SFXVoice, public XA::IXAudio2VoiceCallback
{
public:
   /// Null for a 3D voice on a buffer of more than one channel, or when XAudio2 makes no source voice.
   static SFXXAudioVoice* create(SFXXAudioDevice* device, bool is3D, SFXXAudioBuffer* buffer);
   ~SFXXAudioVoice() override;

   SFXStatus _status() const override;
   void _stop() override;
   void _play() override;
   void _pause() override;
   void _seek(U32 sample) override;
   U32 _tell() const override;

   void play(bool looping) override;
   void setTransform(const MatrixF& transform) override;
   void setVelocity(const Point3F& velocity) override;
   void setMinMaxDistance(F32 min, F32 max) override;
   void setVolume(F32 volume) override;
   void setPitch(F32 pitch) override;
   void setCone(F32 innerAngle, F32 outerAngle, F32 outerVolume) override;

   XA::IXAudio2SourceVoice* getSourceVoice() const { return mXAudioVoice; }
   const X3D::X3DAUDIO_EMITTER& getEmitter() const { return mEmitter; }
   bool is3D() const { return mIs3D; }
   F32 getPitch() const { return mPitch; }
   /// Held while the source voice's queue changes: stops and whole-sound submissions on the main thread,
   /// stream packets on the update thread, ends reported on XAudio2's thread.
   std::recursive_mutex& getMutex() { return mMutex; }

   static constexpr F32 MinPitch = 1.0f / 1024.0f;
   static constexpr F32 MaxPitch = 2.0f;

private:
   SFXXAudioVoice(SFXXAudioDevice* device, SFXXAudioBuffer* buffer);
   /// Submits the whole sound from the seek offset, looping when the voice loops.
   void _loadNonStreamed();

   // The voice's callback.
   void OnVoiceProcessingPassStart(uint32_t) override {}
   void OnVoiceProcessingPassEnd() override {}
   void OnStreamEnd() override;
   void OnBufferStart(void*) override {}
   void OnBufferEnd(void* context) override;
   void OnLoopEnd(void*) override {}
   void OnVoiceError(void*, XA::HRESULT) override {}

   SFXXAudioDevice* mDevice;
   XA::IXAudio2SourceVoice* mXAudioVoice = nullptr;
   XA::XAUDIO2_BUFFER mCurrentBuffer{};
   std::atomic<U32> mSeekOffset{0};
   std::recursive_mutex mMutex;
   bool mIs3D = false;
   const bool mIsStreaming;
   std::atomic<bool> mHasStopped{false}, mHasStarted{false}, mIsPlaying{false}, mIsLooping{false};
   F32 mPitch = 1.0f;
   std::atomic<U32> mSamplesOffset{0};

   X3D::X3DAUDIO_EMITTER mEmitter{};
   X3D::X3DAUDIO_CONE mCone{};
   X3D::X3DAUDIO_DISTANCE_CURVE mVolumeCurve{};
   X3D::X3DAUDIO_DISTANCE_CURVE_POINT mCurvePoints[6]{};
};
