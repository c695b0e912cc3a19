// Buffer loading, status changes, destruction, and the update pass that moves arrived packets into the
// device: one packet for a whole sound, a queue of three for a stream.
#include "sfx/sfxBuffer.h"

#include "sfx/sfxDescription.h"
#include "sfx/sfxVoice.h"

#include <algorithm>

using namespace SFXInternal;

SFXBuffer::AsyncState::~AsyncState()
{
   delete mQueue;
   mQueue = nullptr;
}

Signal<void(SFXBuffer*)>& SFXBuffer::destroyedSignal()
{
   static Signal<void(SFXBuffer*)> sSignal;
   return sSignal;
}

SFXBuffer::SFXBuffer(const SFXStreamRef& stream, SFXDescription* description, bool createAsyncState)
   : mFormat(stream->getFormat()), mDuration(stream->getDuration()), mIsStreaming(description->mIsStreaming),
     mIsLooping(description->mIsLooping), mIsUnique(description->mIsStreaming)
{
   if (createAsyncState)
   {
      SFXAsyncStream* reader = new SFXAsyncStream(stream, mIsStreaming, U32(description->mStreamPacketSize),
                                                  U32(description->mStreamReadAhead),
                                                  mIsStreaming && mIsLooping);
      mAsyncState = new AsyncState(reader);
   }
}

SFXBuffer::SFXBuffer(SFXDescription* description)
   : mStatus(StatusReady), mDuration(0), mIsLooping(description->mIsLooping)
{
}

SFXBuffer::~SFXBuffer()
{
   // Weak and strong-weak references read null from here on, so that voices released below do not reach
   // back into this buffer.
   clearWeakReferences();
   destroyedSignal().trigger(this);
   StrongWeakRefPtr<SFXVoice> voice;
   {
      std::lock_guard<std::mutex> lock(mSignalMutex);
      mStatusSignal.removeAll();
      voice = mUniqueVoice;
      mUniqueVoice = nullptr;
   }
   // Released outside the lock: the voice's destructor reaches back for it.
   voice = nullptr;
   mAsyncState = nullptr;
}

SFXVoice* SFXBuffer::getUniqueVoice() const
{
   std::lock_guard<std::mutex> lock(mSignalMutex);
   return mUniqueVoice.getPointer();
}

void SFXBuffer::setUniqueVoice(SFXVoice* voice)
{
   std::lock_guard<std::mutex> lock(mSignalMutex);
   mUniqueVoice = voice;
}

void SFXBuffer::notifyStatus(SFXVoice* voice)
{
   std::lock_guard<std::mutex> lock(mSignalMutex);
   mStatusSignal.notify(voice, &SFXVoice::onBufferStatusChange, 0.5f);
}

void SFXBuffer::removeStatusNotify(SFXVoice* voice)
{
   std::lock_guard<std::mutex> lock(mSignalMutex);
   mStatusSignal.remove(voice, &SFXVoice::onBufferStatusChange);
}

U32 SFXBuffer::getTotalSamples() const
{
   const U64 total = U64(mFormat.getSamplesPerSecond()) * mDuration / 1000;
   return U32(std::min<U64>(total, 0xFFFFFFFFull));
}

void SFXBuffer::setStatus(Status status)
{
   std::lock_guard<std::mutex> lock(mSignalMutex);
   if (status == mStatus.load())
      return;
   mStatusSignal.trigger(this, status);
   mStatus.store(status);
}

void SFXBuffer::load()
{
   if (mStatus.load() != StatusNull)
      return;
   setStatus(StatusLoading);
   AsyncStateRef state = mAsyncState;
   if (!state)
      return;
   {
      std::lock_guard<std::mutex> lock(mListMutex);
      mInUpdateList = true;
   }
   gUpdateList->add(this);
   state->mStream->requestNext();
}

void SFXBuffer::destroySelf()
{
   bool inList;
   {
      std::lock_guard<std::mutex> lock(mListMutex);
      if (mIsDead.exchange(true))
         return;
      inList = mInUpdateList;
   }
   // In the update list its next update hands it to the dead queue; otherwise nothing asynchronous can
   // reach it any more.
   if (inList)
   {
      triggerUpdateThread();
      return;
   }
   delete this;
}

bool SFXBuffer::leaveUpdateList()
{
   bool dead;
   {
      std::lock_guard<std::mutex> lock(mListMutex);
      mInUpdateList = false;
      dead = mIsDead.load();
   }
   // A buffer that died while listed is deleted by the main thread; this one must not touch it again.
   if (dead)
      gDeadBufferQueue.pushBack(this);
   return false;
}

bool SFXBuffer::update()
{
   if (mIsDead.load())
   {
      if (AsyncStateRef state = mAsyncState)
         state->mStream->stop();
      mAsyncState = nullptr;
      return leaveUpdateList();
   }

   AsyncStateRef state = mAsyncState;
   if (!state)
      return leaveUpdateList();

   if (mIsStreaming && mStatus.load() == StatusAtEnd)
      return true;

   if (!mIsStreaming)
   {
      SFXStreamPacket* packet = nullptr;
      while (state->mStream->read(&packet, 1))
      {
         const bool isLast = packet->isLast;
         write(&packet, 1);
         if (mStatus.load() != StatusReady)
            setStatus(StatusReady);
         if (isLast)
         {
            mAsyncState = nullptr;
            return leaveUpdateList();
         }
      }
      return true;
   }

   if (!state->mQueue)
   {
      SFXVoice* voice = getUniqueVoice();
      if (!voice)
         return true;
      setStatus(StatusLoading);
      _flush();
      U32 endSample = 0;
      if (!mIsLooping)
      {
         // Counted in 64 bits from the full rate; a seek at or past the end still ends (at once).
         const U32 total = getTotalSamples();
         const U32 offset = voice->getOffset();
         endSample = total > offset ? total - offset : 1;
      }
      state->mQueue = new SFXPlaybackQueue(voice, this, endSample);
   }

   SFXPlaybackQueue* queue = state->mQueue;
   SFXStreamPacket* packet = nullptr;
   while (queue->canAcceptPacket() && state->mStream->read(&packet, 1))
   {
      const U32 frameBytes = packet->format.getBytesPerSample();
      const U32 frames = frameBytes ? packet->sizeActual / frameBytes : 0;
      queue->addPacket(frames);
      write(&packet, 1);
      if (mStatus.load() != StatusReady)
         setStatus(StatusReady);
   }

   // The end is looked for before an empty queue: a voice that played out its last packet has ended,
   // not run dry.
   if (queue->isAtEnd())
      setStatus(StatusAtEnd);
   else if (mStatus.load() == StatusReady && queue->isEmpty())
      setStatus(StatusBlocked);
   return true;
}
