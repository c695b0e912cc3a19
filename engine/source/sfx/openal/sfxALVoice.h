// One OpenAL source playing a buffer: play, pause and stop, the play cursor, and the 3D parameters.
#pragma once

#include "sfx/openal/sfxALLibrary.h"
#include "sfx/sfxVoice.h"

#include <algorithm>
#include <atomic>
#include <mutex>

class SFXALBuffer;
class SFXALDevice;

class SFXALVoice : public SFXVoice
{
public:
   /// Null when OpenAL makes no source.
   static SFXALVoice* create(SFXALDevice* device, SFXALBuffer* buffer);
   ~SFXALVoice() override;

   SFXStatus _status() const override;
   void _play() override;
   void _pause() override;
   void _stop() override;
   void _seek(U32 sample) override;
   U32 _tell() const override;

   /// Starts from the stopped state: the source stops first, so that a paused whole sound starts again
   /// at the sample it paused at. A paused stream resumes as it is: stopping it would mark its whole
   /// queue played.
   void play(bool looping) override;

   void setTransform(const MatrixF& transform) override;
   void setVelocity(const Point3F& velocity) override;
   void setMinMaxDistance(F32 min, F32 max) override;
   void setVolume(F32 volume) override;
   void setPitch(F32 pitch) override;
   void setCone(F32 innerAngle, F32 outerAngle, F32 outerVolume) override;

   ALuint getSource() const { return mSourceName; }
   /// Held while the source's queue is touched (stream writes on the update thread, flushes, teardown).
   std::mutex& getMutex() { return mMutex; }
   /// A stream buffer of that many frames joined the queue.
   void addQueuedSamples(U32 frames) { mQueuedSamples.fetch_add(frames); }
   /// A stream buffer that played left the queue: its frames count as played.
   void addPlayedSamples(U32 frames)
   {
      mQueuedSamples.fetch_sub(std::min(frames, mQueuedSamples.load()));
      mSampleOffset.fetch_add(frames);
   }
   /// Every stream buffer left the queue unplayed.
   void clearQueuedSamples() { mQueuedSamples.store(0); }

private:
   SFXALVoice(const OpenALFnTable& openAL, SFXALBuffer* buffer, ALuint source);
   SFXALBuffer* alBuffer() const;
   bool isStreaming() const;
   /// A whole sound's source gets its buffer on first use.
   void attachWholeBuffer();

   OpenALFnTable mOpenAL;
   ALuint mSourceName;
   /// Where a whole sound starts when played next, in samples; -1 for none.
   std::atomic<F32> mResumeAtSampleOffset{-1.0f};
   /// Frames of stream buffers already played and taken off the queue.
   std::atomic<U32> mSampleOffset{0};
   /// Frames of the stream buffers on the queue now.
   std::atomic<U32> mQueuedSamples{0};
   /// Whether the source was stopped here, not by playing out its queue.
   std::atomic<bool> mStopped{true};
   mutable std::mutex mMutex;
};
