// A sound device for tests and benchmarks whose buffers are rings in memory and whose voices' play cursor
// the caller sets, with a log of every packet written and a way to slow the copies down.
#pragma once

#include "sfx/sfxDescription.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxVoice.h"
#include "sfx/sfxWrapAroundBuffer.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace memoryDevice
{
   using namespace SFXInternal;

   struct PacketRecord
   {
      U32 index;
      U32 size;
      U32 sizeActual;
      bool isLast;
   };

   /// What every test buffer reports, kept beyond the buffer's life.
   struct BufferLog
   {
      std::mutex mutex;
      std::vector<PacketRecord> packets;
      std::atomic<int> copies{0};
      std::atomic<U32> copyDelayMs{0};
      std::atomic<bool> destroyed{false};
      std::thread::id destroyedOn;
   };

   class MemoryRingBuffer : public SFXWrapAroundBuffer
   {
   public:
      MemoryRingBuffer(const SFXStreamRef& stream, SFXDescription* description, std::shared_ptr<BufferLog> log)
         : SFXWrapAroundBuffer(stream, description), mLog(std::move(log)), mRing(getBufferSize())
      {
      }
      ~MemoryRingBuffer() override
      {
         std::lock_guard<std::mutex> lock(mLog->mutex);
         mLog->destroyedOn = std::this_thread::get_id();
         mLog->destroyed = true;
      }

      /// Each packet is logged once its bytes are in the ring, so a test that sees the record (from
      /// another thread than the update thread's) also sees the bytes.
      void write(SFXStreamPacket* const* packets, U32 count) override
      {
         std::vector<PacketRecord> records;
         for (U32 i = 0; i < count; ++i)
            records.push_back({packets[i]->index, packets[i]->size, packets[i]->sizeActual, packets[i]->isLast});
         SFXWrapAroundBuffer::write(packets, count); // destroys the packets
         std::lock_guard<std::mutex> lock(mLog->mutex);
         mLog->packets.insert(mLog->packets.end(), records.begin(), records.end());
      }

      std::vector<U8> ring()
      {
         std::lock_guard<std::mutex> lock(mLog->mutex);
         return mRing;
      }

   protected:
      void _copyData(U32 offset, const U8* data, U32 bytes) override
      {
         if (U32 delay = mLog->copyDelayMs.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
         std::lock_guard<std::mutex> lock(mLog->mutex);
         // A copy past the ring's end is the fault these rings exist to catch.
         if (U64(offset) + bytes > mRing.size())
            std::abort();
         memcpy(mRing.data() + offset, data, bytes);
         ++mLog->copies;
      }

   private:
      std::shared_ptr<BufferLog> mLog;
      std::vector<U8> mRing;
   };

   /// A voice whose device cursor the test moves.
   class CursorVoice : public SFXVoice
   {
   public:
      explicit CursorVoice(SFXBuffer* buffer) : SFXVoice(buffer) {}

      SFXStatus _status() const override { return mNative.load(); }
      void _stop() override
      {
         mNative = SFXStatusStopped;
         ++stops;
      }
      void _play() override
      {
         mNative = SFXStatusPlaying;
         ++plays;
      }
      void _pause() override
      {
         mNative = SFXStatusPaused;
         ++pauses;
      }
      void _seek(U32 sample) override { tell = sample; }
      U32 _tell() const override { return tell.load(); }

      void setTransform(const MatrixF&) override {}
      void setVelocity(const Point3F&) override {}
      void setMinMaxDistance(F32, F32) override {}
      void setVolume(F32) override {}
      void setPitch(F32) override {}
      void setCone(F32, F32, F32) override {}

      std::atomic<U32> tell{0};
      std::atomic<int> plays{0}, stops{0}, pauses{0};

   private:
      std::atomic<SFXStatus> mNative{SFXStatusStopped};
   };

   class MemoryDevice : public SFXDevice
   {
   public:
      /// With an update thread unless the pool runs everything on the main thread.
      explicit MemoryDevice(bool updateThread) : SFXDevice("memory", nullptr, false, 16)
      {
         if (updateThread && !ThreadPool::smForceAllMainThread)
         {
            ThreadSafeRef<AsyncUpdateThread> thread(new AsyncUpdateThread("SFX memory device", gUpdateList.ptr()));
            thread->start();
            gUpdateThread = thread;
         }
      }
      ~MemoryDevice() override { releaseAllResources(); }

      SFXBuffer* createBuffer(const SFXStreamRef& stream, SFXDescription* description) override
      {
         U32 size = 0;
         if (!SFXWrapAroundBuffer::computeBufferSize(stream.ptr(), description, size))
            return nullptr;
         lastLog = std::make_shared<BufferLog>();
         MemoryRingBuffer* buffer = new MemoryRingBuffer(stream, description, lastLog);
         addBuffer(buffer);
         return buffer;
      }
      SFXVoice* createVoice(bool, SFXBuffer* buffer) override
      {
         CursorVoice* voice = new CursorVoice(buffer);
         addVoice(voice);
         return voice;
      }

      std::shared_ptr<BufferLog> lastLog;
   };
}
