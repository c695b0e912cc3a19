// Voice status, play positions and seeks, shared by every back-end.
#include "sfx/sfxVoice.h"

#include "console/console.h"

#include <algorithm>

using namespace SFXInternal;

// Drives a voice from two sides: callers play, pause, stop and seek, while its buffer reports
// loading, ready, blocked and at-end through onBufferStatusChange. Both sides meet in mStatus, and
// the underscore calls carry the change to the back-end. A voice has to be attached to its buffer
// to receive those reports. Its position is mOffset, where the current stream was started, plus
// what _tell reports.
Signal<void(SFXVoice*)>& SFXVoice::destroyedSignal()
{
   static Signal<void(SFXVoice*)> sSignal;
   return sSignal;
}

SFXVoice::SFXVoice(SFXBuffer* buffer) : mBuffer(buffer)
{
}

SFXVoice::~SFXVoice()
{
   // Detaching comes first so the buffer stops notifying a voice that is going away; mBuffer stays
   // set while the signal's listeners run.
   detachFromBuffer();
   destroyedSignal().trigger(this);
   mBuffer = nullptr;
}

void SFXVoice::detachFromBuffer()
{
   if (SFXBuffer* buffer = mBuffer.getPointer())
      buffer->removeStatusNotify(this);
}

void SFXVoice::attachToBuffer()
{
   SFXBuffer* buffer = mBuffer.getPointer();
   if (!buffer)
      return;
   if (buffer->isUnique())
      buffer->setUniqueVoice(this);
   buffer->notifyStatus(this);
   // A streamed buffer's first fill waits for its voice. Its reads may all be in already, and an update
   // thread that only events wake would then never come back to it: wake it now.
   if (buffer->isUnique())
      triggerUpdateThread();
}

void SFXVoice::onBufferStatusChange(SFXBuffer*, SFXBuffer::Status status)
{
   switch (status)
   {
      case SFXBuffer::StatusLoading:
         if (mStatus.load() != SFXStatusNull)
            _stop();
         mStatus.store(SFXStatusBlocked);
         break;
      case SFXBuffer::StatusReady:
         // Only a blocked voice starts when data arrives, which completes a play() made too early;
         // a paused or stopped one stays as it is.
         if (mStatus.load() == SFXStatusBlocked)
         {
            _play();
            mStatus.store(SFXStatusPlaying);
         }
         break;
      case SFXBuffer::StatusBlocked:
         _pause();
         mStatus.store(SFXStatusBlocked);
         break;
      case SFXBuffer::StatusAtEnd:
         _stop();
         mStatus.store(SFXStatusStopped);
         mOffset.store(0);
         break;
      default: break;
   }
}

void SFXVoice::play(bool)
{
   SFXBuffer* buffer = mBuffer.getPointer();
   if (!buffer)
      return;
   if (mStatus.load() == SFXStatusStopped && buffer->isStreaming())
      setPosition(0);
   if (buffer->getStatus() == SFXBuffer::StatusReady)
   {
      _play();
      mStatus.store(SFXStatusPlaying);
   }
   else
      mStatus.store(SFXStatusBlocked);
}

void SFXVoice::stop()
{
   _stop();
   mStatus.store(SFXStatusStopped);
}

void SFXVoice::pause()
{
   _pause();
   mStatus.store(SFXStatusPaused);
}

SFXStatus SFXVoice::getStatus() const
{
   const SFXStatus status = mStatus.load();
   if (status != SFXStatusPlaying)
      return status;
   SFXBuffer* buffer = mBuffer.getPointer();
   if (!buffer || buffer->getStatus() != SFXBuffer::StatusReady)
      return SFXStatusBlocked;
   // The end of a non-streaming sound is noticed here by polling the back-end; a streamed one is
   // stopped through StatusAtEnd.
   if (!buffer->isStreaming() && _status() == SFXStatusStopped)
      mStatus.store(SFXStatusStopped);
   return mStatus.load();
}

U32 SFXVoice::getPosition()
{
   SFXBuffer* buffer = mBuffer.getPointer();
   if (!buffer)
      return 0;
   const U64 total = buffer->getTotalSamples();
   // A sound without samples has only position 0.
   if (total == 0)
      return 0;
   // Summed in 64 bits so it cannot wrap. With 1000 samples, an offset of 900 and a _tell of 250,
   // the sum 1150 gives 150 when looping and 1000 otherwise.
   const U64 position = U64(mOffset.load()) + _tell();
   if (buffer->isLooping())
      return U32(position % total);
   return U32(std::min(position, total));
}

void SFXVoice::setPosition(U32 sample)
{
   SFXBuffer* buffer = mBuffer.getPointer();
   if (!buffer)
      return;
   const U32 total = buffer->getTotalSamples();
   // Of 1000 samples, a request for 5000 becomes 999. The zero case keeps total - 1 from wrapping
   // around.
   sample = total == 0 ? 0 : std::min(sample, total - 1);

   if (!buffer->isStreaming())
   {
      _seek(sample);
      return;
   }

   SFXBuffer::AsyncStateRef state = buffer->getAsyncState();
   if (!state || !state->mStream)
      return;
   SFXAsyncStream* oldStream = state->mStream.ptr();
   // The seek is done on a clone, so a failure below returns with the old stream and offset
   // untouched.
   SFXStreamRef clone(oldStream->cloneSource());
   if (!clone)
   {
      Con::errorf("SFXVoice::setPosition - could not clone SFXStream");
      return;
   }
   IPositionable<U32>* positionable = dynamic_cast<IPositionable<U32>*>(clone.ptr());
   if (!positionable)
   {
      Con::errorf("SFXVoice::setPosition - could not seek in SFXStream");
      return;
   }
   const SFXFormat& format = buffer->getFormat();
   // The source is positioned in bytes: sample 1000 at 4 bytes each is byte 4000.
   positionable->setPosition(U32(std::min<U64>(U64(sample) * format.getBytesPerSample(), 0xFFFFFFFFull)));

   U32 packetSeconds = 1;
   // Whole seconds, rounded down but at least 1: 2.5 seconds of data gives 2.
   if (format.getDataRate())
      packetSeconds = U32(std::max<U64>(1, U64(oldStream->getPacketSize()) / format.getDataRate()));
   SFXAsyncStream* stream = new SFXAsyncStream(clone, true, packetSeconds, oldStream->getReadAhead(),
                                               oldStream->isLooping());
   stream->setReadSilenceAtEnd(oldStream->getReadSilenceAtEnd());

   SFXBuffer::AsyncStateRef newState(new SFXBuffer::AsyncState(stream));
   stream->requestNext();
   mOffset.store(sample);
   buffer->setAsyncState(newState);
   // Stopped only after the buffer has its new state, so this method never leaves the buffer on a
   // stopped stream.
   oldStream->stop();
   triggerUpdateThread();
}
