// SFXVoice: plays one buffer on the device. The base keeps the status, follows the buffer's status
// changes, and computes play positions (wrapping for looping sounds) and streaming seeks.
#pragma once

#include "core/stream/tStream.h"
#include "core/util/refBase.h"
#include "core/util/tSignal.h"
#include "sfx/sfxBuffer.h"

class MatrixF;
class Point3F;

class SFXVoice : public StrongRefBase, public IPositionable<U32>
{
public:
   /// Triggered in every voice's destructor.
   static Signal<void(SFXVoice*)>& destroyedSignal();

   explicit SFXVoice(SFXBuffer* buffer);
   ~SFXVoice() override;

   /// What the device reports: playing, stopped or paused.
   virtual SFXStatus _status() const = 0;
   /// Stop and rewind the native voice.
   virtual void _stop() = 0;
   /// Start or resume the native voice.
   virtual void _play() = 0;
   virtual void _pause() = 0;
   /// Set the native play cursor of a whole buffer.
   virtual void _seek(U32 sample) = 0;
   /// Samples played since the last start or seek (for streams: consumed from the ring since the queue
   /// started).
   virtual U32 _tell() const = 0;

   virtual void onBufferStatusChange(SFXBuffer* buffer, SFXBuffer::Status status);
   virtual SFXStatus getStatus() const;
   virtual void play(bool looping);
   virtual void stop();
   virtual void pause();

   virtual void setTransform(const MatrixF& transform) = 0;
   virtual void setVelocity(const Point3F& velocity) = 0;
   virtual void setMinMaxDistance(F32 min, F32 max) = 0;
   virtual void setVolume(F32 volume) = 0;
   virtual void setPitch(F32 pitch) = 0;
   virtual void setCone(F32 innerAngle, F32 outerAngle, F32 outerVolume) = 0;

   /// Samples from the start of the sound.
   U32 getPosition() override;
   /// Seeks to a sample (clamped to the last one; a sound without samples to 0).
   void setPosition(U32 sample) override;

   /// Called by the device when it takes the voice on.
   void attachToBuffer();
   SFXBuffer* getBuffer() const { return mBuffer.getPointer(); }
   U32 getOffset() const { return mOffset.load(); }

protected:
   /// Stops the buffer's status changes reaching this voice, waiting for one in progress on the update
   /// thread. A back-end's destructor calls it first, before it tears down what those changes use.
   void detachFromBuffer();

   mutable std::atomic<SFXStatus> mStatus{SFXStatusNull};
   WeakRefPtr<SFXBuffer> mBuffer;
   /// Where the device's data starts within the sound; non-zero only after a streaming seek.
   std::atomic<U32> mOffset{0};
};
