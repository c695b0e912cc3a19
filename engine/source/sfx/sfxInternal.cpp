// Packets, the read-ahead readers and their read items, the playback queue, and the module's lists.
#include "sfx/sfxInternal.h"

#include "platform/platformMemory.h"
#include "platform/platformTime.h"
#include "sfx/sfxBuffer.h"
#include "sfx/sfxVoice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace SFXInternal
{
   // State shared by the main thread, the update thread and the pool workers. gUpdateThread stays
   // null when the back-end has none, and the device then processes gUpdateList itself. Buffers
   // ready for deletion wait in gDeadBufferQueue until the device deletes them.
   ThreadSafeRef<AsyncUpdateList> gUpdateList(new AsyncUpdateList);
   ThreadSafeRef<AsyncUpdateThread> gUpdateThread;
   ThreadSafeDeque<SFXBuffer*> gDeadBufferQueue;

   namespace
   {
      // Counts read items from construction until they have run or been dropped, so it covers
      // queued and running ones alike.
      std::atomic<U32> sReadsInFlight{0};
      // Marks a source whose length is not known; such a count is never reduced.
      const U32 OpenLength = 0xFFFFFFFF;

      /// Reads one packet's bytes on a pool worker and hands the packet to its reader.
      class PacketReadItem : public ThreadPool::WorkItem
      {
      public:
         PacketReadItem(AsyncPacketBufferedInputStream* stream, SFXStreamPacket* packet, U32 size)
            : mStream(stream), mPacket(packet), mSize(size)
         {
            sReadsInFlight.fetch_add(1);
         }
         ~PacketReadItem() override
         {
            // An item dropped without running still owns its packet and its count.
            if (mPacket)
            {
               SFXStreamPacket::destroy(mPacket);
               sReadsInFlight.fetch_sub(1);
            }
         }

      protected:
         void execute() override
         {
            // The item gives up the packet before handing it over, since the consumer may destroy
            // it at once. The reader reference is dropped before the count goes down, so a count
            // of 0 means no item still holds a reader. If onArrival queues another read, that item
            // is counted before this one is subtracted, so the count does not touch 0 in between.
            SFXStreamPacket* packet = mPacket;
            mStream->readInto(packet, std::min(mSize, packet->size));
            mPacket = nullptr;
            mStream->onArrival(packet);
            mStream = nullptr;
            sReadsInFlight.fetch_sub(1);
         }

      private:
         ThreadSafeRef<AsyncPacketBufferedInputStream> mStream;
         SFXStreamPacket* mPacket;
         U32 mSize;
      };
   }

   ThreadPool& gThreadPool()
   {
      return ThreadPool::SFX();
   }

   void triggerUpdateThread()
   {
      // The local reference keeps the thread object alive between the test and the call, even if
      // teardown clears the global meanwhile.
      ThreadSafeRef<AsyncUpdateThread> thread = gUpdateThread;
      if (thread)
         thread->triggerUpdate();
   }

   U32 getReadsInFlight()
   {
      return sReadsInFlight.load();
   }

   void waitForReads()
   {
      gThreadPool().waitForAllItems(-1);
      // Items a worker has taken are no longer queued but may still be reading.
      while (sReadsInFlight.load() != 0)
         Platform::sleep(1);
   }

   // --- packets ---------------------------------------------------------------------------------------

   SFXStreamPacket* SFXStreamPacket::create(U32 size, const SFXFormat& format)
   {
      // Header and data share one zero-filled block, with the data starting right behind the
      // header. This is why ownsData is false and destroy frees the data separately only when that
      // flag is set.
      void* memory = std::calloc(1, sizeof(SFXStreamPacket) + size);
      if (!memory)
         return nullptr;
      SFXStreamPacket* packet = static_cast<SFXStreamPacket*>(memory);
      packet->ownsData = false;
      packet->data = reinterpret_cast<U8*>(packet + 1);
      packet->size = size;
      packet->index = 0;
      packet->sizeActual = 0;
      packet->isLast = false;
      packet->format = format;
      return packet;
   }

   void SFXStreamPacket::destroy(SFXStreamPacket* packet)
   {
      if (!packet)
         return;
      if (packet->ownsData)
         std::free(packet->data);
      packet->data = nullptr;
      packet->size = 0;
      std::free(packet);
   }

   // --- the read-ahead reader -------------------------------------------------------------------------

   AsyncPacketBufferedInputStream::AsyncPacketBufferedInputStream(const SFXStreamRef& source, U32 packetSize,
                                                                  U32 numRemaining, U32 totalSize, U32 readAhead,
                                                                  bool isLooping, bool isStreaming)
      : mSource(source), mIsLooping(isLooping), mIsStreaming(isStreaming), mNumRemaining(numRemaining),
        mNumReadAhead(std::max<U32>(readAhead, 1)), mPacketSize(packetSize), mTotalSize(totalSize)
   {
      // A loop over nothing would never advance.
      if (mTotalSize == 0 || mTotalSize == OpenLength || mPacketSize == 0)
         mIsLooping = false;
   }

   AsyncPacketBufferedInputStream::~AsyncPacketBufferedInputStream()
   {
      // Read items hold a reference to the reader, so none can be running here; only packets
      // nobody fetched are left to free.
      SFXStreamPacket* packet = nullptr;
      while (mPackets.tryPopFront(packet))
         SFXStreamPacket::destroy(packet);
   }

   U32 AsyncPacketBufferedInputStream::read(SFXStreamPacket** packets, U32 count)
   {
      U32 taken = 0;
      while (taken < count && mPackets.tryPopFront(packets[taken]))
         ++taken;
      if (taken == 0)
         return 0;
      // Requests form a chain: each arrival asks for the next packet until mNumReadAhead are
      // buffered, then the chain rests and this call restarts it. With a read-ahead of 3, arrivals
      // one and two request more and the third does not; the next read sees 3 before its
      // subtraction and requests. Seeing less than 3 means a later arrival carries the chain on,
      // so a second request here would put two reads in flight.
      const U32 before = mNumBuffered.fetch_sub(taken);
      if (before == mNumReadAhead)
         requestNext();
      return taken;
   }

   SFXStream* AsyncPacketBufferedInputStream::cloneSource()
   {
      // A worker may be moving the source's read position, so cloning waits for the same lock as
      // reading.
      std::lock_guard<std::mutex> lock(mSourceMutex);
      return mSource->clone();
   }

   void AsyncPacketBufferedInputStream::readInto(SFXStreamPacket* packet, U32 size)
   {
      std::lock_guard<std::mutex> lock(mSourceMutex);
      // sizeActual counts only bytes that came from the source. The zeros written after the end of
      // a sound that does not loop are left out, so the consumer can tell sound from padding.
      packet->sizeActual += mSource->read(packet->data, size);
      if (packet->sizeActual >= size)
         return;
      if (mIsLooping)
      {
         mSource->reset();
         packet->sizeActual += mSource->read(packet->data + packet->sizeActual, size - packet->sizeActual);
      }
      else
         memset(packet->data + packet->sizeActual, 0, size - packet->sizeActual);
   }

   void AsyncPacketBufferedInputStream::onArrival(SFXStreamPacket* packet)
   {
      // Counted before it is visible, so that exactly one of this thread and the consumer asks for more.
      const U32 buffered = mNumBuffered.fetch_add(1) + 1;
      // The counter may briefly be ahead of the queue, so a reader must rely on tryPopFront, not
      // on the count, to know whether a packet is there.
      mPackets.pushBack(packet);
      if (!isStopped() && buffered < mNumReadAhead)
         requestNext();
   }

   void AsyncPacketBufferedInputStream::requestNext()
   {
      if (isStopped())
         return;
      bool isLast = false;
      if (!mIsStreaming)
      {
         // A whole sound is one packet, even an empty one.
         if (mNextIndex > 0)
            return;
         isLast = true;
         mNumRemaining = 0;
      }
      else
      {
         // Reached when a looping stream starts, since its remaining count begins at 0: the source
         // is rewound and a full pass is set up. A stream that does not loop ends here for good.
         if (mNumRemaining == 0)
         {
            if (!mIsLooping)
               return;
            {
               std::lock_guard<std::mutex> lock(mSourceMutex);
               mSource->reset();
            }
            mNumRemaining = mTotalSize;
         }
         if (mNumRemaining == OpenLength)
            ; // an open length never runs out
         else if (mPacketSize < mNumRemaining)
            mNumRemaining -= mPacketSize;
         else if (mIsLooping)
            mNumRemaining = mTotalSize + mNumRemaining - mPacketSize;
         else
         {
            mNumRemaining = 0;
            isLast = true;
         }
      }

      SFXStreamPacket* packet = newPacket(mPacketSize);
      if (!packet)
      {
         // Without memory for a packet the chain cannot go on, so the reader is stopped instead of
         // being left waiting for an arrival.
         stop();
         return;
      }
      packet->index = mNextIndex++;
      // Set before newReadItem is called, because an override may still clear the flag.
      packet->isLast = isLast;
      ThreadSafeRef<ThreadPool::WorkItem> item(newReadItem(packet, mPacketSize));
      gThreadPool().queueWorkItem(item.ptr());
   }

   SFXStreamPacket* AsyncPacketBufferedInputStream::newPacket(U32 size)
   {
      return SFXStreamPacket::create(size, SFXFormat());
   }

   ThreadPool::WorkItem* AsyncPacketBufferedInputStream::newReadItem(SFXStreamPacket* packet, U32 size)
   {
      return new PacketReadItem(this, packet, size);
   }

   // --- the buffers' reader ---------------------------------------------------------------------------

   bool SFXAsyncStream::computePacketSize(SFXStream* source, bool isStreaming, U32 packetSeconds, U32& size)
   {
      // A streamed packet holds whole seconds: 44100 Hz stereo at 16 bits is 176400 bytes a
      // second, so 8 seconds make 1411200 bytes. Otherwise the packet is the entire sound. Zero
      // bytes are refused only for streaming, since an empty whole sound is still delivered as one
      // packet.
      const U64 bytes = isStreaming ? source->getFormat().getDataRate() * packetSeconds : source->getDataLength();
      if (bytes > 0xFFFFFFFFull || (isStreaming && bytes == 0))
         return false;
      size = U32(bytes);
      return true;
   }

   namespace
   {
      U32 startOf(SFXStream* source)
      {
         // Sources that cannot report a position are taken to be at their start.
         IPositionable<U32>* positionable = dynamic_cast<IPositionable<U32>*>(source);
         return positionable ? positionable->getPosition() : 0;
      }

      U32 packetSizeOf(SFXStream* source, bool isStreaming, U32 packetSeconds)
      {
         U32 size = 0;
         SFXAsyncStream::computePacketSize(source, isStreaming, packetSeconds, size);
         return size;
      }

      U32 remainingOf(SFXStream* source, bool isLooping)
      {
         const U32 start = startOf(source);
         const U32 length = source->getDataLength();
         // Tested first, so that an open length is neither reduced by the position nor replaced by
         // the looping case.
         if (length == OpenLength)
            return OpenLength;
         // A looping reader begins every pass, its first included, at the start of its source.
         if (isLooping)
            return 0;
         // A position at or past the end gives 0 instead of wrapping round: length 1000 and start
         // 400 leave 600, start 1200 leaves none.
         return length > start ? length - start : 0;
      }

      U32 totalOf(SFXStream* source, bool isLooping)
      {
         if (dynamic_cast<IPositionable<U32>*>(source))
         {
            // Asks as if not looping, because the looping answer of 0 would lose the length. 600
            // remaining plus a start of 400 gives the full 1000. An open length plus a start is
            // capped back to OpenLength, so the constructor still recognises it.
            const U64 total = U64(remainingOf(source, false)) + startOf(source);
            return U32(std::min<U64>(total, OpenLength));
         }
         if (ISizeable<U32>* sizeable = dynamic_cast<ISizeable<U32>*>(source))
            return sizeable->getSize();
         return remainingOf(source, isLooping);
      }
   }

   SFXAsyncStream::SFXAsyncStream(const SFXStreamRef& source, bool isStreaming, U32 packetSeconds, U32 readAhead,
                                  bool isLooping)
      : AsyncPacketBufferedInputStream(source, packetSizeOf(source.ptr(), isStreaming, packetSeconds),
                                       remainingOf(source.ptr(), isLooping), totalOf(source.ptr(), isLooping),
                                       readAhead, isLooping, isStreaming)
   {
   }

   void SFXAsyncStream::requestNext()
   {
      if (isStopped())
         return;
      if (mIsStreaming && mNumRemaining == 0 && mReadSilenceAtEnd)
      {
         // Cleared before onArrival, which can call requestNext again while the buffer is short;
         // with the flag still set, each call would add another silent packet.
         mReadSilenceAtEnd = false;
         SFXStreamPacket* packet = newPacket(mPacketSize);
         if (!packet)
            return;
         packet->index = mNextIndex++;
         packet->isLast = true;
         // Nothing has to be read, so the zero-filled packet skips the pool and arrives directly.
         // Its sizeActual stays 0.
         onArrival(packet);
         return;
      }
      AsyncPacketBufferedInputStream::requestNext();
   }

   void SFXAsyncStream::onArrival(SFXStreamPacket* packet)
   {
      AsyncPacketBufferedInputStream::onArrival(packet);
      // Triggered only after the base has queued the packet, so the woken thread can find it.
      if (!isStopped())
         triggerUpdateThread();
   }

   SFXStreamPacket* SFXAsyncStream::newPacket(U32 size)
   {
      // The packet carries the source's format, where the base reader gives it a default one.
      return SFXStreamPacket::create(size, mSource->getFormat());
   }

   ThreadPool::WorkItem* SFXAsyncStream::newReadItem(SFXStreamPacket* packet, U32 size)
   {
      // The silence packet that follows will be the last.
      if (mNumRemaining == 0 && mReadSilenceAtEnd)
         packet->isLast = false;
      return AsyncPacketBufferedInputStream::newReadItem(packet, size);
   }

   // --- the playback queue ----------------------------------------------------------------------------

   SFXPlaybackQueue::SFXPlaybackQueue(SFXVoice* voice, SFXBuffer* buffer, U32 endSample)
      : mEndSample(endSample), mVoice(voice), mBuffer(buffer)
   {
   }

   U32 SFXPlaybackQueue::voicePosition()
   {
      return mVoice->_tell();
   }

   bool SFXPlaybackQueue::canAcceptPacket()
   {
      // Played ranges are dropped only when the queue is full, so the voice's position is asked
      // for only when a slot is needed.
      if (!mRanges.isFull())
         return true;
      const U32 position = voicePosition();
      bool freed = false;
      // Ranges are in play order, so the walk stops at the first one not yet finished. At position
      // 150, the range 0 to 100 goes and 100 to 200 stays.
      while (!mRanges.isEmpty() && position >= mRanges.front()->end)
      {
         mRanges.popFront();
         freed = true;
      }
      return freed;
   }

   void SFXPlaybackQueue::addPacket(U32 frames)
   {
      // Ranges count samples from the start of the queue, each beginning where the last ended:
      // packets of 100 and 50 frames give 0 to 100 and 100 to 150. Call canAcceptPacket first, as
      // no room is checked here.
      mRanges.pushBack(Range{mTotalSamples, mTotalSamples + frames});
      ++mNumPackets;
      mTotalSamples += frames;
   }

   bool SFXPlaybackQueue::isAtEnd()
   {
      // An end sample of 0 means no end is set, so the queue never reports one.
      if (mEndSample == 0)
         return false;
      // The position alone is not enough: samples up to the end must also have been queued. With
      // an end of 1000 and only 800 queued, the answer is false wherever the voice stands.
      return voicePosition() >= mEndSample && mTotalSamples >= mEndSample;
   }
}
