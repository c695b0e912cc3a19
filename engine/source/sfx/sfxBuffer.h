// SFXBuffer: one sound's sample data in device form, whole or as a ring of streamed packets. The base
// keeps the status, the read-ahead state and the update that moves arrived packets into the device;
// back-ends supply the copy into their own memory.
#pragma once

#include "core/util/refBase.h"
#include "core/util/tSignal.h"
#include "platform/threads/asyncUpdate.h"
#include "sfx/sfxInternal.h"

#include <atomic>
#include <mutex>

class SFXDescription;
class SFXVoice;

class SFXBuffer : public StrongRefBase,
                  public IPolled,
                  public IOutputStream<SFXInternal::SFXStreamPacket*>
{
public:
   enum Status : U32
   {
      StatusNull = 0,    ///< not loaded
      StatusLoading = 1,
      StatusReady = 2,   ///< data available to play
      StatusBlocked = 3, ///< a streaming buffer ran out of queued data
      StatusAtEnd = 4,   ///< a streaming buffer played its last sample
   };

   /// The read-ahead reader and, for streams, the playback queue of the one voice.
   class AsyncState : public ThreadSafeRefCount<AsyncState>
   {
   public:
      AsyncState() = default;
      explicit AsyncState(SFXInternal::SFXAsyncStream* stream) : mStream(stream) {}
      virtual ~AsyncState();

      SFXInternal::SFXAsyncStreamRef mStream;
      SFXInternal::SFXPlaybackQueue* mQueue = nullptr;
   };
   typedef ThreadSafeRef<AsyncState> AsyncStateRef;

   /// Triggered at the start of every buffer's destruction.
   static Signal<void(SFXBuffer*)>& destroyedSignal();

   /// A buffer for the stream's data; with createAsyncState a reader over it shaped by the description.
   SFXBuffer(const SFXStreamRef& stream, SFXDescription* description, bool createAsyncState = true);
   /// A buffer whose back-end loaded the file itself: ready at once, no reader.
   explicit SFXBuffer(SFXDescription* description);
   ~SFXBuffer() override;

   /// Starts loading; only from StatusNull.
   void load();
   /// Called when the last strong reference goes; a buffer that asynchronous work may still touch is
   /// marked dead and deleted later by the main thread.
   void destroySelf() override;
   /// Forget all data queued to the device (before a stream restarts its queue).
   virtual void _flush() = 0;
   /// Bytes of device memory.
   virtual U32 getMemoryUsed() const { return 0; }

   /// Moves arrived packets into the device; false to leave the update list.
   bool update() override;

   Status getStatus() const { return mStatus.load(); }
   const SFXFormat& getFormat() const { return mFormat; }
   U32 getDuration() const { return mDuration; }
   /// Sample frames: rate × duration ÷ 1000.
   U32 getTotalSamples() const;
   bool isStreaming() const { return mIsStreaming; }
   bool isLooping() const { return mIsLooping; }
   bool isUnique() const { return mIsUnique; }
   bool isDead() const { return mIsDead.load(); }

   AsyncStateRef getAsyncState() const { return mAsyncState; }
   void setAsyncState(const AsyncStateRef& state) { mAsyncState = state; }
   SFXVoice* getUniqueVoice() const;
   void setUniqueVoice(SFXVoice* voice);

   /// Subscribes or unsubscribes a voice; the update thread may be triggering the signal meanwhile.
   void notifyStatus(SFXVoice* voice);
   void removeStatusNotify(SFXVoice* voice);

protected:
   /// Triggers the status signal first, then stores the status; nothing when it does not change.
   void setStatus(Status status);
   /// Leaves the update list (false), handing a dead buffer to the dead queue.
   bool leaveUpdateList();

   std::atomic<Status> mStatus{StatusNull};
   SFXFormat mFormat;
   U32 mDuration = 0;
   bool mIsStreaming = false;
   bool mIsLooping = false;
   bool mIsUnique = false;
   std::atomic<bool> mIsDead{false};
   AsyncStateRef mAsyncState;
   StrongWeakRefPtr<SFXVoice> mUniqueVoice;

private:
   Signal<void(SFXBuffer*, Status)> mStatusSignal;
   /// Guards the status signal's delegates and the unique voice, which the update thread reaches.
   mutable std::mutex mSignalMutex;
   /// Guards the hand-off between the update pass leaving the list and the last reference going.
   std::mutex mListMutex;
   bool mInUpdateList = false;
};
