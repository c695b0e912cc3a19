// Read-ahead streaming on a test back-end whose device buffer is memory and whose voice's play cursor the
// test sets: whole sounds, rings of packets, trailing silence, loops, underruns, seeks, the main thread's
// time limit, and teardown with reads in flight. Each runs with and without an update thread.
#include "sfx/sfxTestStreams.h"

#include "platform/platformTime.h"
#include "platform/threads/threadPool.h"
#include "sfx/memoryDevice.h"

#include <chrono>
#include <functional>
#include <thread>

using namespace SFXInternal;
using namespace memoryDevice;

namespace
{
   // Of the four combinations the suite runs three: reads on the main thread are never paired with
   // an update thread.
   struct Mode
   {
      bool updateThread;
      bool allOnMainThread; ///< reads run where they are queued
   };

   // The inline-read flag is tested first because two modes have no update thread. Going by
   // updateThread alone would give both the same name, and gtest needs the names in one suite to
   // be unique.
   std::string modeName(const ::testing::TestParamInfo<Mode>& info)
   {
      if (info.param.allOnMainThread)
         return "AllOnMainThread";
      return info.param.updateThread ? "UpdateThread" : "MainThreadUpdates";
   }

   class StreamingTest : public ::testing::TestWithParam<Mode>
   {
   protected:
      void SetUp() override
      {
         // The flag is set before the device exists and restored only after it is gone, so reads
         // queued during setup, the test or teardown all run under the same mode.
         ThreadPool::smForceAllMainThread = GetParam().allOnMainThread;
         device = std::make_unique<MemoryDevice>(GetParam().updateThread);
      }
      void TearDown() override
      {
         // The test body has returned by now, so its local buffer and voice references are already
         // released. A test that deleted the device itself leaves a null pointer here, and
         // resetting that does nothing.
         device.reset();
         ThreadPool::smForceAllMainThread = false;
      }

      // Looks at the live global instead of the test parameter, so the helpers follow whether an
      // update thread is there at this moment.
      bool threaded() const { return bool(gUpdateThread); }

      /// Runs updates the way the device's owner would until the condition holds (false after 10 s).
      bool pump(const std::function<bool()>& done)
      {
         // The condition is checked after an update, so at least one pass runs even if it already
         // held. With 1 ms of sleep a turn, 10,000 turns take 10 s or somewhat longer.
         for (int i = 0; i < 10000; ++i)
         {
            if (threaded())
               triggerUpdateThread();
            // Called in both modes: with an update thread the streaming passes run over there, but
            // dead buffers are still deleted by this call on the test's own thread.
            device->update(nullptr);
            if (done())
               return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
         return done();
      }
      /// Lets pending reads and updates settle, then checks the condition.
      bool settle(const std::function<bool()>& done)
      {
         // Covers only the reads queued so far. Reads that the following passes queue are caught
         // by pump's repeated checks, so a condition that is true at once gets a single update and
         // no second wait.
         waitForReads();
         return pump(done);
      }

      // With the defaults and SmallFormat a packet is 8,000 bytes and the ring holds three of
      // them, 24,000 bytes. Most offsets in the tests below are multiples of these two numbers.
      std::unique_ptr<SFXDescription> describe(bool streaming, bool looping, S32 packetSeconds = 1, S32 readAhead = 3)
      {
         auto description = std::make_unique<SFXDescription>();
         description->mIsStreaming = streaming;
         description->mIsLooping = looping;
         description->mStreamPacketSize = packetSeconds;
         description->mStreamReadAhead = readAhead;
         // Runs after the fields are filled in, so that it sees the values the test asked for.
         description->validate();
         return description;
      }

      // Returns a copy taken under the lock, since an update thread may be adding records
      // meanwhile. The log is that of the buffer created last, so a test with several buffers has
      // to keep each log itself.
      std::vector<PacketRecord> packets()
      {
         std::lock_guard<std::mutex> lock(device->lastLog->mutex);
         return device->lastLog->packets;
      }

      // The range is not checked: from + count must not exceed the size of the vector.
      static std::vector<U8> slice(const std::vector<U8>& bytes, size_t from, size_t count)
      {
         return std::vector<U8>(bytes.begin() + from, bytes.begin() + from + count);
      }

      std::unique_ptr<MemoryDevice> device;
   };

   // 8 kHz 8-bit mono: one byte a frame, so bytes and frames count alike; 8,000 bytes a 1 s packet.
   const SFXFormat SmallFormat(1, 8, 8000);

   TEST_P(StreamingTest, AWholeSoundIsOnePacketMarkedLast)
   {
      auto data = MemorySFXStream::countingBytes(44100);
      auto description = describe(false, false);
      StrongRefPtr<SFXBuffer> buffer =
         device->createBuffer(SFXStreamRef(new MemorySFXStream(data, SFXFormat(1, 16, 22050))), description.get());
      ASSERT_NE(buffer, nullptr);
      auto* ring = static_cast<MemoryRingBuffer*>(buffer.getPointer());
      EXPECT_EQ(ring->getBufferSize(), 44100u);
      // Being ready is not enough here: a whole sound also lets go of its async state once it has
      // been copied, and the test waits for both.
      ASSERT_TRUE(settle([&] { return buffer->getStatus() == SFXBuffer::StatusReady && !buffer->getAsyncState(); }));
      const std::vector<PacketRecord> written = packets();
      ASSERT_EQ(written.size(), 1u);
      EXPECT_EQ(written[0].size, 44100u);
      EXPECT_EQ(written[0].sizeActual, 44100u);
      EXPECT_TRUE(written[0].isLast);
      EXPECT_TRUE(ring->ring() == *data);
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBufferBytes"), 44100);
   }

   // The second format argument counts the bits of a whole frame, 32 for 16-bit stereo. That makes
   // 4 bytes × 44,100 × 8 s = 1,411,200 bytes a packet, and three packets make a ring of
   // 4,233,600.
   TEST_P(StreamingTest, PacketsAndRingAreSizedInSecondsOfSound)
   {
      // 8 s packets of 44.1 kHz 16-bit stereo.
      auto description = describe(true, false, 8);
      auto data = MemorySFXStream::countingBytes(44100 * 4 * 10);
      StrongRefPtr<SFXBuffer> buffer =
         device->createBuffer(SFXStreamRef(new MemorySFXStream(data, SFXFormat(2, 32, 44100))), description.get());
      ASSERT_NE(buffer, nullptr);
      EXPECT_EQ(static_cast<MemoryRingBuffer*>(buffer.getPointer())->getBufferSize(), 4233600u);
      EXPECT_EQ(buffer->getAsyncState()->mStream->getPacketSize(), 1411200u);
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBufferBytes"), 4233600);

      // A format whose ring does not fit 32 bits gets no buffer.
      auto huge = describe(true, false, 255);
      // At 248 bits, or 31 bytes, a frame, one packet of 255 s would take 31 × 4,000,000 × 255 =
      // 31,620,000,000 bytes, far above the 4,294,967,295 that 32 bits can hold.
      SFXStreamRef wide(new SilentSFXStream(SFXFormat(8, 248, 4000000), 100));
      EXPECT_EQ(device->createBuffer(wide, huge.get()), nullptr);
      // Only the first buffer is counted; the refused one must leave the statistics alone.
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBuffers"), 1);
   }

   TEST_P(StreamingTest, ANonLoopingStreamRefillsItsRingAndEndsWithOnePacketOfSilence)
   {
      auto data = MemorySFXStream::countingBytes(28000); // 3.5 packets
      auto description = describe(true, false);
      StrongRefPtr<SFXBuffer> buffer =
         device->createBuffer(SFXStreamRef(new MemorySFXStream(data, SmallFormat)), description.get());
      StrongRefPtr<SFXVoice> voiceRef(device->createVoice(false, buffer));
      auto* voice = static_cast<CursorVoice*>(voiceRef.getPointer());
      auto* ring = static_cast<MemoryRingBuffer*>(buffer.getPointer());
      voice->play(false);
      // Before the first pass the voice waits for its ring. An update thread, though, is woken by the reads
      // as they come in and may have made that pass already, and then the voice plays at once.
      const SFXStatus atPlay = voice->getStatus();
      if (threaded())
         EXPECT_TRUE(atPlay == SFXStatusBlocked || atPlay == SFXStatusPlaying) << atPlay;
      else
         EXPECT_EQ(atPlay, SFXStatusBlocked);

      // The first pass flushes, queues three packets and starts the voice.
      ASSERT_TRUE(settle([&] { return packets().size() == 3; }));
      EXPECT_EQ(buffer->getStatus(), SFXBuffer::StatusReady);
      EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);
      EXPECT_TRUE(ring->ring() == slice(*data, 0, 24000));

      // The voice played the first packet: the fourth (the last half packet of data, then zeros) replaces it.
      voice->tell = 8000;
      ASSERT_TRUE(settle([&] { return packets().size() == 4; }));
      std::vector<U8> expected = slice(*data, 24000, 4000);
      expected.resize(8000, 0);
      EXPECT_TRUE(slice(ring->ring(), 0, 8000) == expected);
      EXPECT_TRUE(slice(ring->ring(), 8000, 16000) == slice(*data, 8000, 16000));

      // Then the packet of silence, into the second slot.
      voice->tell = 16000;
      ASSERT_TRUE(settle([&] { return packets().size() == 5; }));
      EXPECT_TRUE(slice(ring->ring(), 8000, 8000) == std::vector<U8>(8000, 0));

      const std::vector<PacketRecord> written = packets();
      for (U32 i = 0; i < written.size(); ++i)
      {
         EXPECT_EQ(written[i].index, i);
         // The half-full packet 3 carries the end of the data yet is not marked last; the mark
         // belongs to the silent packet 4 behind it.
         EXPECT_EQ(written[i].isLast, i == 4) << "packet " << i;
      }
      // sizeActual counts only the bytes that came from the sound, without the zeros that fill up
      // the packet.
      EXPECT_EQ(written[3].sizeActual, 4000u);
      EXPECT_EQ(written[4].sizeActual, 0u);

      // Past the last sample the buffer is at its end, stays so, and stays listed.
      voice->tell = 27999;
      settle([] { return true; });
      EXPECT_EQ(buffer->getStatus(), SFXBuffer::StatusReady);
      voice->tell = 28000;
      ASSERT_TRUE(settle([&] { return buffer->getStatus() == SFXBuffer::StatusAtEnd; }));
      EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
      // One more update after the end must neither queue another packet nor change the status.
      settle([] { return true; });
      EXPECT_TRUE(bool(buffer->getAsyncState()));
      EXPECT_EQ(buffer->getStatus(), SFXBuffer::StatusAtEnd);
      EXPECT_EQ(packets().size(), 5u);
   }

   TEST_P(StreamingTest, TheEndOfA44kHzStreamIsItsLastSample)
   {
      // 2 s at 44.1 kHz: the end lies at 88,200 frames, not at 44 × 2,000.
      auto data = MemorySFXStream::countingBytes(88200);
      auto description = describe(true, false);
      StrongRefPtr<SFXBuffer> buffer =
         device->createBuffer(SFXStreamRef(new MemorySFXStream(data, SFXFormat(1, 8, 44100))), description.get());
      StrongRefPtr<SFXVoice> voiceRef(device->createVoice(false, buffer));
      auto* voice = static_cast<CursorVoice*>(voiceRef.getPointer());
      voice->play(false);
      // Two packets of 44,100 bytes use up the sound exactly, so the third has no sound left to
      // carry.
      ASSERT_TRUE(settle([&] { return packets().size() == 3; }));
      EXPECT_EQ(buffer->getAsyncState()->mQueue->getEndSample(), 88200u);
      // Lies between 88,000, where a rate rounded to 44 frames a millisecond would put the end,
      // and the true 88,200. An end worked out that way would show up here as a buffer that stops
      // too early.
      voice->tell = 88100;
      settle([] { return true; });
      EXPECT_NE(buffer->getStatus(), SFXBuffer::StatusAtEnd);
      voice->tell = 88200;
      EXPECT_TRUE(settle([&] { return buffer->getStatus() == SFXBuffer::StatusAtEnd; }));
   }

   TEST_P(StreamingTest, ALoopRunsOnFromTheStartInsideAPacket)
   {
      auto data = MemorySFXStream::countingBytes(20000); // 2.5 packets
      auto description = describe(true, true);
      StrongRefPtr<SFXBuffer> buffer =
         device->createBuffer(SFXStreamRef(new MemorySFXStream(data, SmallFormat)), description.get());
      StrongRefPtr<SFXVoice> voiceRef(device->createVoice(false, buffer));
      auto* voice = static_cast<CursorVoice*>(voiceRef.getPointer());
      auto* ring = static_cast<MemoryRingBuffer*>(buffer.getPointer());
      voice->play(true);
      ASSERT_TRUE(settle([&] { return packets().size() == 3; }));
      const std::vector<U8> bytes = ring->ring();
      EXPECT_TRUE(slice(bytes, 0, 16000) == slice(*data, 0, 16000));
      EXPECT_TRUE(slice(bytes, 16000, 4000) == slice(*data, 16000, 4000));
      // The third packet is stitched together: the last 4,000 bytes of the sound, then its first
      // 4,000. The fourth therefore goes on at offset 4,000, not at 0.
      EXPECT_TRUE(slice(bytes, 20000, 4000) == slice(*data, 0, 4000));

      voice->tell = 8000;
      ASSERT_TRUE(settle([&] { return packets().size() == 4; }));
      EXPECT_TRUE(slice(ring->ring(), 0, 8000) == slice(*data, 4000, 8000));
      for (const PacketRecord& packet : packets())
         EXPECT_FALSE(packet.isLast);

      // A looping stream never ends, and its position wraps at the sound's length.
      voice->tell = 100000;
      settle([] { return true; });
      EXPECT_NE(buffer->getStatus(), SFXBuffer::StatusAtEnd);
      EXPECT_EQ(voice->getPosition(), 100000u % 20000u);
   }

   TEST_P(StreamingTest, AVoiceThatOutrunsTheReaderBlocksAndResumes)
   {
      // An inline read held at the gate would block the very thread that has to open it again.
      if (GetParam().allOnMainThread)
         GTEST_SKIP() << "reads run inline here, so none can be held back";
      auto probe = std::make_shared<StreamProbe>();
      auto data = MemorySFXStream::countingBytes(80000);
      auto description = describe(true, false);
      StrongRefPtr<SFXBuffer> buffer =
         device->createBuffer(SFXStreamRef(new MemorySFXStream(data, SmallFormat, probe)), description.get());
      StrongRefPtr<SFXVoice> voiceRef(device->createVoice(false, buffer));
      auto* voice = static_cast<CursorVoice*>(voiceRef.getPointer());
      voice->play(false);
      // Waits for three packets in the ring and three more in the stream's read-ahead. With those
      // six, 48,000 bytes, read before the gate closes, the later counts are exact.
      ASSERT_TRUE(settle([&] { return packets().size() == 3 && buffer->getAsyncState()->mStream->getNumBuffered() == 3; }));

      // The next reads are held while the voice plays through all that was queued.
      probe->closeGate();
      // Frees all three slots at once. The waiting packets fill them, which brings the log to six,
      // and the reader's next read stops at the gate.
      voice->tell = 24000;
      ASSERT_TRUE(pump([&] { return packets().size() == 6; }));
      probe->waitForHeldRead();
      // The end of the sixth packet, 6 × 8,000, with nothing behind it to play.
      voice->tell = 48000;
      ASSERT_TRUE(pump([&] { return buffer->getStatus() == SFXBuffer::StatusBlocked; }));
      EXPECT_EQ(voice->getStatus(), SFXStatusBlocked);
      // The two calls differ on purpose: the back-end voice is merely paused, while the public
      // status tells the caller that it is waiting for data.
      EXPECT_EQ(voice->_status(), SFXStatusPaused);

      probe->openGate();
      ASSERT_TRUE(settle([&] { return buffer->getStatus() == SFXBuffer::StatusReady; }));
      EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);
      EXPECT_EQ(voice->_status(), SFXStatusPlaying);
      EXPECT_EQ(probe->maxReadsAtOnce.load(), 1);
   }

   TEST_P(StreamingTest, ASeekFlushesTheRingAndRefillsItFromTheNewOffset)
   {
      auto data = MemorySFXStream::countingBytes(40000);
      auto description = describe(true, false);
      StrongRefPtr<SFXBuffer> buffer =
         device->createBuffer(SFXStreamRef(new MemorySFXStream(data, SmallFormat)), description.get());
      StrongRefPtr<SFXVoice> voiceRef(device->createVoice(false, buffer));
      auto* voice = static_cast<CursorVoice*>(voiceRef.getPointer());
      auto* ring = static_cast<MemoryRingBuffer*>(buffer.getPointer());
      voice->play(false);
      ASSERT_TRUE(settle([&] { return packets().size() == 3 && voice->getStatus() == SFXStatusPlaying; }));
      voice->tell = 5000;
      EXPECT_EQ(voice->getPosition(), 5000u);

      const int stopsBefore = voice->stops.load();
      voice->tell = 0; // a new queue starts its cursor over
      // Deliberately not a multiple of the packet size: the refilled ring has to start at this
      // very frame, not at the packet around it. The 24,000 bytes from here end at 36,345, inside
      // the 40,000 of the sound.
      voice->setPosition(12345);
      EXPECT_EQ(voice->getOffset(), 12345u);
      // The log keeps the packets from before the seek, so three old and three new ones make six.
      ASSERT_TRUE(settle([&] { return packets().size() == 6 && voice->getStatus() == SFXStatusPlaying; }));
      EXPECT_GT(voice->stops.load(), stopsBefore);
      EXPECT_EQ(buffer->getStatus(), SFXBuffer::StatusReady);
      EXPECT_TRUE(ring->ring() == slice(*data, 12345, 24000));
      voice->tell = 1000;
      EXPECT_EQ(voice->getPosition(), 13345u);

      // A seek to the end finishes at once instead of looking like a loop.
      voice->tell = 0;
      voice->setPosition(1000000);
      // The position is clamped to the last frame, 40,000 - 1. A cursor that then advances by one
      // frame has reached the end.
      EXPECT_EQ(voice->getOffset(), 39999u);
      voice->tell = 1;
      ASSERT_TRUE(settle([&] { return buffer->getStatus() == SFXBuffer::StatusAtEnd; }));
      EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
   }

   TEST_P(StreamingTest, AReaderKeepsOneReadInFlightAndAtMostItsReadAheadWaiting)
   {
      auto probe = std::make_shared<StreamProbe>();
      auto data = MemorySFXStream::countingBytes(200000);
      auto description = describe(true, false, 1, 2);
      StrongRefPtr<SFXBuffer> buffer =
         device->createBuffer(SFXStreamRef(new MemorySFXStream(data, SmallFormat, probe)), description.get());
      StrongRefPtr<SFXVoice> voiceRef(device->createVoice(false, buffer));
      auto* voice = static_cast<CursorVoice*>(voiceRef.getPointer());
      voice->play(false);
      U32 mostWaiting = 0;
      // Steps of half a packet, with a single update at each, so the reader is sampled between
      // refills as well as right after them.
      for (U32 tell = 0; tell <= 200000; tell += 4000)
      {
         voice->tell = tell;
         pump([&] {
            // Held in a local reference for as long as it is used, and tested first because the
            // buffer may have no async state.
            if (SFXBuffer::AsyncStateRef state = buffer->getAsyncState())
               mostWaiting = std::max(mostWaiting, state->mStream->getNumBuffered());
            return true;
         });
      }
      ASSERT_TRUE(settle([&] { return buffer->getStatus() == SFXBuffer::StatusAtEnd; }));
      EXPECT_EQ(probe->maxReadsAtOnce.load(), 1);
      EXPECT_LE(mostWaiting, 2u);
      // 25 packets of data; the silence may come after the end was seen.
      EXPECT_GE(packets().size(), 25u);
      // Index 24 is the 25th packet and is full of sound, so it must not carry the end mark.
      EXPECT_FALSE(packets()[24].isLast);
   }

   TEST_P(StreamingTest, DeletingTheDeviceWaitsForReadsInFlight)
   {
      if (GetParam().allOnMainThread)
         GTEST_SKIP() << "reads run inline here, so none can be held back";
      auto probe = std::make_shared<StreamProbe>();
      auto description = describe(true, false);
      probe->closeGate();
      StrongRefPtr<SFXBuffer> buffer(device->createBuffer(
         SFXStreamRef(new MemorySFXStream(MemorySFXStream::countingBytes(80000), SmallFormat, probe)), description.get()));
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      // Shares ownership of the log, which is read after both the device and the buffer are gone.
      std::shared_ptr<BufferLog> log = device->lastLog;
      // Makes sure a read really is under way before the references are dropped; otherwise the
      // device might have nothing to wait for.
      probe->waitForHeldRead();
      buffer = nullptr;
      voice = nullptr;

      const std::thread::id owner = std::this_thread::get_id();
      std::atomic<bool> deleted{false};
      // Deleting the device blocks until the held read finishes, so it needs a thread of its own,
      // leaving this one free to open the gate.
      std::thread deleter([&] {
         device.reset();
         deleted = true;
      });
      // Gives the deletion time to finish if it did not wait for the read, in which case the two
      // checks below would fail.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      EXPECT_FALSE(deleted.load());
      EXPECT_FALSE(log->destroyed.load());
      probe->openGate();
      // Joining first makes the deletion complete, so the log and the counters can be read without
      // a race.
      deleter.join();
      EXPECT_TRUE(log->destroyed.load());
      EXPECT_NE(log->destroyedOn, owner); // the deleting thread played the main thread here
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBuffers"), 0);
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numVoices"), 0);
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBufferBytes"), 0);
      EXPECT_EQ(getReadsInFlight(), 0u);
   }

   TEST_P(StreamingTest, DeadBuffersAreDeletedByTheMainThreadOnly)
   {
      auto description = describe(true, true);
      StrongRefPtr<SFXBuffer> buffer(device->createBuffer(
         SFXStreamRef(new MemorySFXStream(MemorySFXStream::countingBytes(30000), SmallFormat)), description.get()));
      std::shared_ptr<BufferLog> log = device->lastLog;
      waitForReads();
      buffer = nullptr;
      // Marked dead, it reaches the dead queue through its next update; only the device's update deletes it.
      if (threaded())
      {
         // Wakes the update thread and gives it 50 ms, during which the device's own update is not
         // called. The buffer must outlive that stretch, however far the thread has got with it.
         triggerUpdateThread();
         std::this_thread::sleep_for(std::chrono::milliseconds(50));
         EXPECT_FALSE(log->destroyed.load());
      }
      ASSERT_TRUE(pump([&] { return log->destroyed.load(); }));
      EXPECT_EQ(log->destroyedOn, std::this_thread::get_id());
      EXPECT_EQ(Con::getIntVariable("SFX::Device::numBuffers"), 0);
   }

   // The values follow the field order of Mode: update thread first, then reads on the main
   // thread.
   INSTANTIATE_TEST_SUITE_P(Modes, StreamingTest,
                            ::testing::Values(Mode{true, false}, Mode{false, false}, Mode{false, true}), modeName);

   TEST(StreamingMainThreadTest, APassWithoutUpdateThreadStopsOnceItsTimeIsUp)
   {
      // Declared before the buffers so that it is destroyed after them: their references are
      // dropped while the device still exists.
      MemoryDevice device(false);
      ASSERT_FALSE(bool(gUpdateThread));
      SFXDescription description;
      std::vector<StrongRefPtr<SFXBuffer>> buffers;
      std::vector<std::shared_ptr<BufferLog>> logs;
      for (int i = 0; i < 6; ++i)
      {
         buffers.emplace_back(device.createBuffer(
            SFXStreamRef(new MemorySFXStream(MemorySFXStream::countingBytes(1000), SmallFormat)), &description));
         // lastLog moves on with the next createBuffer, so it is stored right away. The delay can
         // still be set in time because, without an update thread, nothing is copied before the
         // first update.
         logs.push_back(device.lastLog);
         logs.back()->copyDelayMs = 200;
      }
      // With all the data read beforehand, the time measured below is spent on copying, not on
      // waiting for reads.
      waitForReads();
      const U32 start = Platform::getRealMilliseconds();
      device.update(nullptr);
      const U32 elapsed = Platform::getRealMilliseconds() - start;
      int copied = 0;
      for (const auto& log : logs)
         copied += log->copies.load();
      // Three copies of 200 ms pass the 512 ms limit; the rest wait for the next frame.
      EXPECT_EQ(copied, 3);
      EXPECT_LT(elapsed, 1000u);
      // Without the delay the three remaining copies fit into one pass. The counters run on from
      // the first pass, so a total of six also shows that no buffer was copied twice.
      for (const auto& log : logs)
         log->copyDelayMs = 0;
      device.update(nullptr);
      copied = 0;
      for (const auto& log : logs)
         copied += log->copies.load();
      EXPECT_EQ(copied, 6);
   }
}
