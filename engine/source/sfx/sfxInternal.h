// The sound core's read-ahead machinery: packets of sample bytes read from a stream on the "SFX" thread
// pool a few packets ahead of need, the update list that moves arrived packets into device buffers, the
// playback queue of a streaming buffer, and the queue of dead buffers that only the main thread deletes.
//
// Only one read per reader is ever in flight: a reader asks for its next packet when one arrives and fewer
// than the read-ahead count wait, or when the consumer takes packets from a full queue.
#pragma once

#include "core/util/fixedSizeDeque.h"
#include "platform/threads/asyncUpdate.h"
#include "platform/threads/threadPool.h"
#include "platform/threads/threadSafeDeque.h"
#include "sfx/sfxStream.h"

#include <atomic>
#include <mutex>

class SFXBuffer;
class SFXVoice;

namespace SFXInternal
{
   /// One packet: header and bytes in one allocation, the bytes zero-filled when made.
   struct SFXStreamPacket
   {
      bool ownsData;
      U8* data;
      U32 size;        ///< bytes allocated
      U32 index;       ///< sequence number given by the reader, from 0
      U32 sizeActual;  ///< bytes read into it
      bool isLast;     ///< no packet follows
      SFXFormat format;

      /// Null when the allocation fails.
      static SFXStreamPacket* create(U32 size, const SFXFormat& format);
      static void destroy(SFXStreamPacket* packet);
   };

   /// The pool the reads run on ("SFX").
   ThreadPool& gThreadPool();
   /// Every buffer that loads or streams.
   extern ThreadSafeRef<AsyncUpdateList> gUpdateList;
   /// The back-end's update thread over gUpdateList, or null when it runs none.
   extern ThreadSafeRef<AsyncUpdateThread> gUpdateThread;
   /// Buffers waiting for the main thread to delete them.
   extern ThreadSafeDeque<SFXBuffer*> gDeadBufferQueue;

   /// Wakes the update thread when there is one.
   void triggerUpdateThread();
   /// Reads queued or running on the pool, over every reader.
   U32 getReadsInFlight();
   /// Waits until the pool holds no sound read, queued or running.
   void waitForReads();

   /// A reader of fixed-size packets from a sound stream, ahead of need.
   class AsyncPacketBufferedInputStream : public IInputStream<SFXStreamPacket*>,
                                          public ThreadSafeRefCount<AsyncPacketBufferedInputStream>
   {
   public:
      /// numRemaining bytes are still to be read from the source (0xFFFFFFFF: the length is open).
      AsyncPacketBufferedInputStream(const SFXStreamRef& source, U32 packetSize, U32 numRemaining, U32 totalSize,
                                     U32 readAhead, bool isLooping, bool isStreaming);
      ~AsyncPacketBufferedInputStream() override;

      /// Takes up to count arrived packets, in order; the caller owns them.
      U32 read(SFXStreamPacket** packets, U32 count) override;
      /// Asks for the next packet.
      virtual void requestNext();
      /// A packet has been read (called on the thread that read it).
      virtual void onArrival(SFXStreamPacket* packet);

      void stop() { mIsStopped.store(true); }
      bool isStopped() const { return mIsStopped.load(); }
      bool isLooping() const { return mIsLooping; }
      U32 getPacketSize() const { return mPacketSize; }
      U32 getReadAhead() const { return mNumReadAhead; }
      const SFXStreamRef& getSourceStream() const { return mSource; }
      /// A clone of the source, made while no read of this reader touches it; null when it cannot clone.
      SFXStream* cloneSource();
      /// Reads into the packet behind what it holds, restarting a looping source at its end; the source
      /// is held for the read.
      void readInto(SFXStreamPacket* packet, U32 size);
      U32 getNumBuffered() const { return mNumBuffered.load(); }

   protected:
      virtual SFXStreamPacket* newPacket(U32 size);
      virtual ThreadPool::WorkItem* newReadItem(SFXStreamPacket* packet, U32 size);

      SFXStreamRef mSource;
      /// Held by reads and by clones of the source: a stream serves one thread at a time.
      std::mutex mSourceMutex;
      bool mIsLooping;
      bool mIsStreaming;
      std::atomic<bool> mIsStopped{false};
      U32 mNumRemaining;
      std::atomic<U32> mNumBuffered{0};
      U32 mNumReadAhead;
      ThreadSafeDeque<SFXStreamPacket*> mPackets;
      U32 mPacketSize;
      U32 mNextIndex = 0;
      U32 mTotalSize;
   };

   /// The reader that buffers use: packets carry the stream's format, and a stream that does not loop may
   /// end with one packet of silence.
   class SFXAsyncStream : public AsyncPacketBufferedInputStream
   {
   public:
      /// Streaming: packets of packetSeconds of sound; whole: one packet of all the data.
      SFXAsyncStream(const SFXStreamRef& source, bool isStreaming, U32 packetSeconds, U32 readAhead, bool isLooping);

      /// The packet size a stream of this format would use; false when it does not fit 32 bits.
      static bool computePacketSize(SFXStream* source, bool isStreaming, U32 packetSeconds, U32& size);

      void requestNext() override;
      void onArrival(SFXStreamPacket* packet) override;

      /// Whether the stream was asked to end with silence (still true once the silence went out, so that
      /// a reader made for a seek asks the same).
      bool getReadSilenceAtEnd() const { return mSilenceAtEndWanted; }
      void setReadSilenceAtEnd(bool value)
      {
         mReadSilenceAtEnd = value;
         mSilenceAtEndWanted = value;
      }

   protected:
      SFXStreamPacket* newPacket(U32 size) override;
      ThreadPool::WorkItem* newReadItem(SFXStreamPacket* packet, U32 size) override;

   private:
      bool mReadSilenceAtEnd = false;
      bool mSilenceAtEndWanted = false;
   };

   typedef ThreadSafeRef<SFXAsyncStream> SFXAsyncStreamRef;

   /// The frame ranges of the packets a streaming buffer has queued to its voice.
   class SFXPlaybackQueue
   {
   public:
      static constexpr U32 Capacity = 3;

      /// endSample 0: the sound loops and never ends.
      SFXPlaybackQueue(SFXVoice* voice, SFXBuffer* buffer, U32 endSample);

      /// True when a range is free; a full queue first drops the ranges the voice has played.
      bool canAcceptPacket();
      void addPacket(U32 frames);
      bool isEmpty() const { return mRanges.isEmpty(); }
      /// The voice played past the end of the sound and every frame of it was queued.
      bool isAtEnd();
      U32 getTotalSamples() const { return mTotalSamples; }
      U32 getNumPackets() const { return mNumPackets; }
      U32 getEndSample() const { return mEndSample; }

   private:
      struct Range
      {
         U32 start;
         U32 end;
      };

      U32 voicePosition();

      U32 mEndSample;
      U32 mTotalSamples = 0;
      FixedSizeDeque<Range> mRanges{Capacity};
      SFXVoice* mVoice;
      SFXBuffer* mBuffer;
      U32 mNumPackets = 0;
   };
}
