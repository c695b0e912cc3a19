#include "gfx/video/theoraTexture.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "platform/platformTime.h"
#include "platform/profiler.h"
#include "platform/threads/mutex.h"
#include "platform/threads/threadPool.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxVorbisStream.h"

#include <cmath>
#include <cstring>

U32 RealMSTimer::getTick() const { return Platform::getRealMilliseconds(); }

namespace
{
   constexpr U32 kSlotCount = 7;
   constexpr U32 kReadAhead = 6;

   void lockSlot(TheoraTextureFrame& slot)
   {
      if (!slot.locked && slot.texture.isValid())
         slot.locked = slot.texture->lock();
      // A texture that cannot be locked (the null device) gets the frame's numbers but no pixels.
   }

   void unlockSlot(TheoraTextureFrame& slot)
   {
      if (slot.locked && slot.texture.isValid())
         slot.texture->unlock();
      slot.locked = nullptr;
   }

   void sleepBriefly() { Platform::sleep(1); }
}

// ---------------------------------------------------------------------------------------------------------
// The state shared with the work items: the reader and its decoder, the playback position, and the frame
// stream. It is released by whichever of the texture and the items lets go last.

class TheoraTexture::AsyncState : public ThreadSafeRefCount<AsyncState>, public IPositionable<U32>
{
public:
   AsyncState(const String& filename, const ThreadSafeRef<OggStreamReader>& reader)
      : mFilename(filename), mReader(reader)
   {
      mTheora = static_cast<OggTheoraDecoder*>(reader->getDecoder("Theora"));
      mVorbis = reader->getDecoder("Vorbis");
      if (mTheora)
         mTheora->setTimeSource(this);
   }
   ~AsyncState() override;

   /// The clock as the decoder sees it: the playback position less the time of earlier loops.
   U32 getPosition() override
   {
      const S64 position = S64(mPosition.load()) - S64(mLoopOffsetMs.load());
      return position > 0 ? U32(position) : 0;
   }
   void setPosition(U32 position) override { mPosition.store(position); }

   OggTheoraDecoder* getTheora() const { return mTheora; }
   bool isAtEnd() const
   {
      ThreadSafeRef<OggStreamReader> reader = mReader;
      return !reader || reader->isAtEnd();
   }
   /// Whether the decoder gave its last frame: the end of a clip that does not loop, or a loop that could
   /// not restart. A looping clip's reader is at its end for a moment before the next pass begins.
   bool hasEnded() const { return mEnded.load(); }

   /// One frame from the decoder, its numbers continuing across loops; null at the end (of a clip that
   /// does not loop, or when a loop cannot restart).
   OggTheoraFrame* readFrame(bool looping, U32& frameNumber, F32& frameTime);
   void recycle(OggTheoraFrame* frame) { mTheora->recycle(frame); }

   FrameStream* mStream = nullptr;

private:
   bool restart();

   String mFilename;
   ThreadSafeRef<OggStreamReader> mReader;
   OggTheoraDecoder* mTheora = nullptr;
   OggDecoder* mVorbis = nullptr;
   std::atomic<U32> mPosition{0};
   std::atomic<U32> mLoopOffsetMs{0};
   F32 mLoopOffset = 0.0f;
   U32 mNumberOffset = 0;
   std::atomic<bool> mEnded{false};
   U32 mLastNumber = 0;
   F32 mLastTime = 0.0f;
};

bool TheoraTexture::AsyncState::restart()
{
   // The decoder cannot seek back: a fresh reader over the file starts the clip again.
   FileStream* file = FileStream::createAndOpen(mFilename, FileStream::Read);
   if (!file)
      return false;
   ThreadSafeRef<OggStreamReader> reader(new OggStreamReader(file));
   reader->addDecoderFactory(OggTheoraDecoder::create);
   if (!reader->init())
      return false;
   auto* theora = static_cast<OggTheoraDecoder*>(reader->getDecoder("Theora"));
   if (!theora || theora->getPictureWidth() != mTheora->getPictureWidth() ||
       theora->getPictureHeight() != mTheora->getPictureHeight())
      return false;
   theora->setOutput(mTheora->getOutputFormat(), mTheora->getOutputPitch());
   theora->setTranscoder(mTheora->getTranscoder());
   // The first picture of the new pass follows the last one shown.
   mLoopOffset = mLastTime - theora->getInitFrameTime();
   mNumberOffset = mLastNumber;
   mLoopOffsetMs.store(U32(std::lround(std::max(mLoopOffset, 0.0f) * 1000.0f)));
   theora->setTimeSource(this);
   mTheora->setTimeSource(nullptr);
   // Every frame of the old pass has gone back to the old decoder already (items copy and return
   // them at once), so the old reader can go.
   mReader = reader;
   mTheora = theora;
   return true;
}

OggTheoraFrame* TheoraTexture::AsyncState::readFrame(bool looping, U32& frameNumber, F32& frameTime)
{
   OggTheoraFrame* frame = nullptr;
   if (mTheora->read(&frame, 1) != 1)
   {
      if (!looping || !restart() || mTheora->read(&frame, 1) != 1)
      {
         mEnded.store(true);
         return nullptr;
      }
   }
   frameNumber = frame->frameNumber + mNumberOffset;
   frameTime = frame->frameTime + mLoopOffset;
   mLastNumber = frameNumber;
   mLastTime = frameTime;
   return frame;
}

// ---------------------------------------------------------------------------------------------------------
// The frame stream: seven slot textures, at most six frames decoded ahead, one read item at a time.

class TheoraTexture::FrameStream
{
public:
   enum SlotState : U32
   {
      Free,    ///< locked, waiting to be filled
      Filling, ///< handed to a read item
      Ready,   ///< filled, in the ready queue
      Shown,   ///< the current frame (unlocked after refresh)
   };

   FrameStream(AsyncState* owner, bool looping, U32 width, U32 height) : mOwner(owner), mLooping(looping)
   {
      for (U32 i = 0; i < kSlotCount; ++i)
      {
         char description[256];
         dSprintf(description, sizeof(description), "Theora texture frame buffer %i (%s:%i)", S32(i), __FILE__,
                  __LINE__);
         mSlots[i].texture.set(width, height, GFXFormatR8G8B8A8, &GFXTheoraTextureProfile, description, 1);
         lockSlot(mSlots[i]);
      }
   }

   ~FrameStream()
   {
      for (TheoraTextureFrame& slot : mSlots)
         unlockSlot(slot);
   }

   /// Queues a read item for the next free slot, unless reading has stopped or is held back.
   void request();
   /// Up to count ready frames, without waiting.
   U32 read(TheoraTextureFrame** frames, U32 count);

   /// A frame the texture is done with (dropped or replaced): its slot is locked again and refilled.
   void release(TheoraTextureFrame* frame)
   {
      lockSlot(*frame);
      stateOf(frame).store(Free);
   }
   void markShown(TheoraTextureFrame* frame) { stateOf(frame).store(Shown); }

   /// Stops reading ahead and waits until no item runs (each item reads at most one frame).
   void halt()
   {
      mStop.store(true);
      waitForItems();
   }
   /// Holds reading back while the slot textures are released (device reset).
   void suspend()
   {
      mSuspended.store(true);
      ThreadPool::GLOBAL().waitForAllItems();
      // The pool's wait covers only queued items; one already running may still write into a slot.
      waitForItems();
      for (TheoraTextureFrame& slot : mSlots)
         unlockSlot(slot);
   }
   void resume()
   {
      for (U32 i = 0; i < kSlotCount; ++i)
         if (mSlotStates[i].load() != Shown)
            lockSlot(mSlots[i]);
      mSuspended.store(false);
      if (mPendingRequest.exchange(false))
         request();
   }

   /// The shown slot's texture is released on a reset; it goes back into the ring.
   void dropShown()
   {
      for (U32 i = 0; i < kSlotCount; ++i)
         if (mSlotStates[i].load() == Shown)
            mSlotStates[i].store(Free);
   }

   U32 getBuffered() const { return mBuffered.load(); }
   bool isRunning() const { return mInFlight.load() != 0; }

private:
   friend class FrameReadItem;
   void execute(U32 slotIndex);
   void arrive(TheoraTextureFrame* slot);
   void waitForItems()
   {
      while (mInFlight.load() != 0)
         sleepBriefly();
   }
   std::atomic<U32>& stateOf(TheoraTextureFrame* frame) { return mSlotStates[frame - mSlots]; }

   AsyncState* mOwner;
   S32 mRemaining = -1;
   bool mLooping;
   std::atomic<bool> mStop{false};
   std::atomic<bool> mSuspended{false};
   std::atomic<bool> mPendingRequest{false};
   std::atomic<U32> mBuffered{0};
   std::atomic<U32> mInFlight{0};
   ThreadSafeDeque<TheoraTextureFrame*> mReady;
   Mutex mRequestMutex;
   U32 mNext = 0;
   TheoraTextureFrame mSlots[kSlotCount];
   std::atomic<U32> mSlotStates[kSlotCount] = {};
};

class TheoraTexture::FrameReadItem : public ThreadPool::WorkItem
{
public:
   FrameReadItem(AsyncState* state, U32 slot) : mState(state), mSlot(slot) {}
   F32 getPriority() override { return 1.0f; }

protected:
   void execute() override
   {
      // The texture holds the state until no item runs, so this item's reference is never the last one
      // and the slot textures are always released on the main thread. It lets go before it counts
      // itself out.
      ThreadSafeRef<AsyncState> state = mState;
      mState = nullptr;
      FrameStream* stream = state->mStream;
      stream->execute(mSlot);
      state = nullptr;
      stream->mInFlight.fetch_sub(1);
   }

private:
   ThreadSafeRef<AsyncState> mState;
   U32 mSlot;
};

void TheoraTexture::FrameStream::request()
{
   if (mStop.load())
      return;
   mRequestMutex.lock();
   if (mSuspended.load())
   {
      mPendingRequest.store(true);
      mRequestMutex.unlock();
      return;
   }
   if (mRemaining == 0 && !mLooping)
   {
      mRequestMutex.unlock();
      return;
   }
   if (!mLooping && mRemaining != -1)
      --mRemaining;
   // Slots are handed out in turn, passing over any that is still shown or waiting to be shown.
   S32 chosen = -1;
   for (U32 i = 0; i < kSlotCount && chosen < 0; ++i)
   {
      const U32 index = (mNext + i) % kSlotCount;
      U32 expected = Free;
      if (mSlotStates[index].compare_exchange_strong(expected, Filling))
         chosen = S32(index);
   }
   if (chosen < 0)
   {
      // Every slot is busy: the next frame given back asks again.
      mPendingRequest.store(true);
      mRequestMutex.unlock();
      return;
   }
   mNext = (U32(chosen) + 1) % kSlotCount;
   mInFlight.fetch_add(1);
   mRequestMutex.unlock();
   ThreadPool::GLOBAL().queueWorkItem(new FrameReadItem(mOwner, U32(chosen)));
}

void TheoraTexture::FrameStream::execute(U32 slotIndex)
{
   TheoraTextureFrame& slot = mSlots[slotIndex];
   if (mStop.load() || mSuspended.load())
   {
      if (mSuspended.load() && !mStop.load())
         mPendingRequest.store(true);
      mSlotStates[slotIndex].store(Free);
      return;
   }

   U32 frameNumber = 0;
   F32 frameTime = 0.0f;
   OggTheoraFrame* frame = mOwner->readFrame(mLooping, frameNumber, frameTime);
   if (!frame)
   {
      // The end of the clip: no further request.
      mSlotStates[slotIndex].store(Free);
      return;
   }
   if (slot.locked && slot.locked->bits)
   {
      const U32 rowBytes = mOwner->getTheora()->getPictureWidth() * 4;
      const U32 rows = mOwner->getTheora()->getPictureHeight();
      if (U32(slot.locked->pitch) == rowBytes)
         std::memcpy(slot.locked->bits, frame->data, std::min<U32>(frame->size, rowBytes * rows));
      else
         for (U32 row = 0; row < rows; ++row)
            std::memcpy(slot.locked->bits + size_t(row) * slot.locked->pitch, frame->data + size_t(row) * rowBytes,
                        rowBytes);
   }
   slot.frameNumber = frameNumber;
   slot.frameTime = frameTime;
   slot.frameDuration = frame->frameDuration;
   mOwner->recycle(frame);
   arrive(&slot);
}

void TheoraTexture::FrameStream::arrive(TheoraTextureFrame* slot)
{
   stateOf(slot).store(Ready);
   mReady.pushBack(slot);
   const U32 buffered = mBuffered.fetch_add(1) + 1;
   if (!mStop.load() && buffered < kReadAhead)
      request();
}

U32 TheoraTexture::FrameStream::read(TheoraTextureFrame** frames, U32 count)
{
   U32 got = 0;
   while (got < count && mReady.tryPopFront(frames[got]))
      ++got;
   if (got == 0)
      return 0;
   const U32 before = mBuffered.fetch_sub(got);
   // Reading ahead paused on a full buffer, or a request found every slot busy: start it again.
   if (before == kReadAhead || mPendingRequest.exchange(false))
      request();
   return got;
}

TheoraTexture::AsyncState::~AsyncState()
{
   delete mStream;
   if (mTheora)
      mTheora->setTimeSource(nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Timing: which frame is shown when, against the clock.

class TheoraTexture::FrameTimingQueue
{
public:
   static constexpr F32 NoStart = -1.0f;

   FrameTimingQueue(IPositionable<U32>* clock, TheoraTexture* output) : mClock(clock), mOutput(output) {}

   bool wantsFrame()
   {
      if (!mHeld)
         return true;
      if (mHeldEnd <= now())
         mHeld = false;
      return !mHeld;
   }

   /// False when the frame came too late and is not shown.
   bool write(TheoraTextureFrame* frame, F32 duration, F32 start)
   {
      if (start == NoStart)
         start = mLastEnd;
      const F32 end = start + duration;
      mLastEnd = end;
      ++mWritten;
      if (mDropLate && end <= now())
         return false;
      mHeld = true;
      mHeldStart = start;
      mHeldEnd = end;
      mOutput->write(&frame, 1);
      return true;
   }

private:
   F32 now() { return F32(mClock->getPosition()); }

   bool mDropLate = true;
   F32 mLastEnd = 0.0f;
   U32 mWritten = 0;
   // A queue of capacity 1: the one (start, end) pair on show.
   bool mHeld = false;
   F32 mHeldStart = 0.0f;
   F32 mHeldEnd = 0.0f;
   IPositionable<U32>* mClock;
   TheoraTexture* mOutput;
};

// ---------------------------------------------------------------------------------------------------------

TheoraTexture::TheoraTexture()
{
   GFXTextureManager::getEventSignal().notify(this, &TheoraTexture::onTextureEvent, 0.5f);
}

TheoraTexture::~TheoraTexture()
{
   GFXTextureManager::getEventSignal().remove(this, &TheoraTexture::onTextureEvent);
   stop();
   if (mOwnsDescription && mDescription)
      mDescription->deleteObject();
   mDescription = nullptr;
}

OggTheoraDecoder* TheoraTexture::getDecoder() const { return mState ? mState->getTheora() : nullptr; }
bool TheoraTexture::isAtEnd() const { return mState && mState->isAtEnd(); }
U32 TheoraTexture::getWidth() const { return mState && mState->getTheora() ? mState->getTheora()->getPictureWidth() : 0; }
U32 TheoraTexture::getHeight() const
{
   return mState && mState->getTheora() ? mState->getTheora()->getPictureHeight() : 0;
}

IPositionable<U32>* TheoraTexture::clock()
{
   if (mSource)
      return mSource;
   return &mTimer;
}

U32 TheoraTexture::getPosition() { return clock()->getPosition(); }

void TheoraTexture::startClock()
{
   if (mSource)
      mSource->play();
   else
      mTimer.start();
}

void TheoraTexture::pauseClock()
{
   if (mSource)
      mSource->pause();
   else
      mTimer.pause();
}

bool TheoraTexture::isPlaying() const
{
   if (!mState || !mTimingQueue || mPaused)
      return false;
   if (mSource)
      return mSource->updateStatus() == SFXStatusPlaying;
   return mTimer.isStarted();
}

bool TheoraTexture::setFile(const String& filename, SFXDescription* description)
{
   stop();
   if (filename.isEmpty())
      return true;

   if (description && !description->mIsStreaming)
   {
      Con::errorf("TheoraTexture::setFile - Not a streaming SFXDescription");
      return false;
   }
   if (description != mDescription)
   {
      if (mOwnsDescription && mDescription)
         mDescription->deleteObject();
      mOwnsDescription = false;
      mDescription = description;
   }

   FileStream* file = FileStream::createAndOpen(filename, FileStream::Read);
   if (!file)
   {
      Con::errorf("TheoraTexture::setFile - Theora file '%s' not found.", filename.utf8());
      return false;
   }

   Con::printf("TheoraTexture - Loading file '%s'", filename.utf8());
   ThreadSafeRef<OggStreamReader> reader(new OggStreamReader(file));
   reader->addDecoderFactory(OggTheoraDecoder::create);
   if (!reader->init())
   {
      Con::errorf("TheoraTexture - Failed to initialize OGG stream");
      return false;
   }

   mFilename = filename;
   ThreadSafeRef<AsyncState> state(new AsyncState(filename, reader));
   OggTheoraDecoder* theora = state->getTheora();
   if (!theora)
   {
      Con::errorf("TheoraTexture - '%s' is not a Theora file", filename.utf8());
      return false;
   }
   Con::printf("   - Theora: %ix%i pixels, %.02f fps, %s format", S32(theora->getPictureWidth()),
               S32(theora->getPictureHeight()), theora->getFramesPerSecond(), theora->getLayoutName());
   theora->setOutput(GFXFormatR8G8B8A8, theora->getPictureWidth() * 4);
   const bool looping = mDescription && mDescription->mIsLooping;
   state->mStream = new FrameStream(state.ptr(), looping, theora->getPictureWidth(), theora->getPictureHeight());
   mState = state;

   // The sound, when the file also holds Vorbis.
   if (FileStream* second = FileStream::createAndOpen(filename, FileStream::Read))
   {
      SFXStream* sound = SFXVorbisStream::create(second);
      if (sound)
      {
         SFXStreamRef soundRef(sound);
         const SFXFormat& format = sound->getFormat();
         Con::printf("   - Vorbis: %i channels, %i kHz", S32(format.getChannels()),
                     S32(format.getSamplesPerSecond() / 1000));
         if (!mDescription)
         {
            mDescription = new SFXDescription;
            mDescription->mIsStreaming = true;
            mDescription->registerObject();
            mOwnsDescription = true;
         }
         if (SFXSystem* system = SFXSystem::getSingleton())
            mSource = system->createSourceFromStream(soundRef, mDescription);
      }
      else
         Con::errorf("TheoraTexture - could not create Vorbis stream for '%s'", filename.utf8());
   }

   mState->mStream->request();
   return true;
}

void TheoraTexture::play()
{
   if (mState && mCurrentFrame && isPlaying())
      return;
   if (!mState && !setFile(mFilename, mDescription))
      return;
   if (!mState)
      return;
   if (!mTimingQueue)
      mTimingQueue = new FrameTimingQueue(clock(), this);
   startClock();
   mPaused = false;
}

void TheoraTexture::pause()
{
   pauseClock();
   mPaused = true;
}

void TheoraTexture::stop()
{
   if (mState)
      mState->mStream->halt();
   delete mTimingQueue;
   mTimingQueue = nullptr;
   if (mSource)
   {
      mSource->stop();
      mSource->deleteObject();
      mSource = nullptr;
   }
   mLastFrameNumber = 0;
   mDroppedFrames = 0;
   mCurrentFrame = nullptr;
   mState = nullptr;
   mPaused = false;
   mTimer.reset();
}

void TheoraTexture::write(TheoraTextureFrame* const* frames, U32 count)
{
   if (!count || !mState)
      return;
   TheoraTextureFrame* next = frames[count - 1];
   if (mCurrentFrame && mCurrentFrame != next)
      mState->mStream->release(mCurrentFrame);
   mCurrentFrame = next;
   mState->mStream->markShown(next);
}

void TheoraTexture::refresh()
{
   PROFILE_SCOPE(TheoraTexture_refresh);
   if (!mState || !mTimingQueue)
      return;
   mState->setPosition(clock()->getPosition());

   FrameStream* stream = mState->mStream;
   bool readAny = false;
   while (mTimingQueue->wantsFrame())
   {
      TheoraTextureFrame* frame = nullptr;
      if (stream->read(&frame, 1) != 1)
         break;
      readAny = true;
      if (!mTimingQueue->write(frame, frame->frameDuration * 1000.0f, frame->frameTime * 1000.0f))
         stream->release(frame);
      if (frame->frameNumber != mLastFrameNumber + 1)
         mDroppedFrames = frame->frameNumber - mLastFrameNumber - 1;
      mLastFrameNumber = frame->frameNumber;
   }

   if (mCurrentFrame)
      unlockSlot(*mCurrentFrame);

   // The clip is over once the decoder has given its last frame and every decoded frame has been taken.
   // The reader reaches the end of the file well before that, while frames are still being decoded.
   // Read items run one at a time, so with none running nothing more can arrive.
   if (!readAny && mState->hasEnded() && !stream->isRunning() && stream->getBuffered() == 0)
      stop();
}

bool TheoraTexture::onTextureEvent(U32 code)
{
   if (code == GFXTextureManager::ZombifyEvent)
   {
      mCurrentFrame = nullptr;
      if (mState)
      {
         mState->mStream->suspend();
         mState->mStream->dropShown();
         pauseClock();
      }
   }
   else if (code == GFXTextureManager::ResurrectEvent)
   {
      if (mState)
      {
         mState->mStream->resume();
         if (!mPaused)
            startClock();
      }
   }
   return true;
}
