// A streamed sound through the DirectSound device: the ring loops on the device while the update thread,
// woken only by the ring's notification positions as the stepped play cursor passes them, refills it; the
// mix must equal the source PCM sample for sample, with no gap and no stale lap. A voice that comes to a
// stream whose reads are all in still wakes the thread for the first fill.
#include "sfx/dsound/dsStandInControls.h"

#include "console/console.h"
#include "sfx/dsound/sfxDSBuffer.h"
#include "sfx/dsound/sfxDSDevice.h"
#include "sfx/dsound/sfxDSProvider.h"
#include "sfx/sfxVoice.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxTestStreams.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
   TEST(DSStreamTest, TheRefillWokenByNotificationsMixesTheSourceWithoutAGap)
   {
      DSStandInControls ds;
      ASSERT_TRUE(ds.loaded());
      ds.reset();
      Con::setBoolVariable("$_forceAllMainThread", false);
      SFXDSProvider provider;
      provider.init();
      std::unique_ptr<SFXDSDevice> device(static_cast<SFXDSDevice*>(provider.createDevice("", false, 8)));
      ASSERT_NE(device, nullptr);
      ASSERT_TRUE(SFXInternal::gUpdateThread);

      const U32 rate = 44100, seconds = 4, samples = rate * seconds;
      const auto bytes = rampSamples(samples);
      SFXDescription description;
      description.mIsStreaming = true;
      description.mStreamPacketSize = 1;
      description.validate();
      StrongRefPtr<SFXBuffer> buffer(
         device->createBuffer(SFXStreamRef(new MemorySFXStream(bytes, SFXFormat(1, 16, rate))), &description));
      ASSERT_NE(buffer, nullptr);
      auto* ring = static_cast<SFXDSBuffer*>(buffer.getPointer());
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      ASSERT_NE(voice, nullptr);
      voice->play(false);

      const U32 packet = rate * 2;
      auto waitFor = [&](U32 written, bool wake) {
         for (int i = 0; i < 5000 && ring->getWriteOffset() < written; ++i)
         {
            if (wake)
               SFXInternal::triggerUpdateThread();
            device->update(nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
         return ring->getWriteOffset() >= written;
      };
      // The first fill is woken the way the sound system wakes the thread for a new voice.
      ASSERT_TRUE(waitFor(3 * packet, true));
      for (int i = 0; i < 2000 && voice->getStatus() != SFXStatusPlaying; ++i)
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_EQ(voice->getStatus(), SFXStatusPlaying);
      const std::string log = ds.log();
      EXPECT_NE(log.find("buffer#2.Play(0, 0, 1)"), std::string::npos) << "the ring loops on the device";

      // Step the cursor in tenths of a second; the refill follows the notifications alone (nothing here
      // wakes the update thread).
      U64 played = 0;
      for (int step = 0; step < 40; ++step)
      {
         ds.step(100);
         played += rate / 10 * 2;
         const U64 freed = played > 5000 ? (played - 5000) / packet : 0;
         ASSERT_TRUE(waitFor(U32(std::min<U64>((freed + 3) * packet, U64(seconds + 1) * packet)), false))
            << "step " << step << ": " << ring->getWriteOffset();
      }
      ds.step(500);

      TempDir dir("dsstream");
      const std::string path = dir.path() + "/mix.wav";
      ASSERT_EQ(ds.writeMix(path.c_str()), 1);
      // 4.5 s of mix: the source for 4 s, then silence.
      EXPECT_EQ(rampMixReport(path, samples), "198450 0 [] 0\n");

      voice = nullptr;
      buffer = nullptr;
      device.reset();
      SFXDevice::deleteDeadBuffers();
      ds.reset();
   }

   TEST(DSStreamTest, AVoiceThatComesAfterTheReadAheadIsInStillGetsItsFirstFill)
   {
      DSStandInControls ds;
      ASSERT_TRUE(ds.loaded());
      ds.reset();
      Con::setBoolVariable("$_forceAllMainThread", false);
      SFXDSProvider provider;
      provider.init();
      std::unique_ptr<SFXDSDevice> device(static_cast<SFXDSDevice*>(provider.createDevice("", false, 8)));
      ASSERT_NE(device, nullptr);

      const U32 rate = 44100;
      auto bytes = std::make_shared<std::vector<U8>>(rate * 4 * 2, U8(0x40));
      SFXDescription description;
      description.mIsStreaming = true;
      description.mStreamPacketSize = 1;
      description.validate();
      StrongRefPtr<SFXBuffer> buffer(
         device->createBuffer(SFXStreamRef(new MemorySFXStream(bytes, SFXFormat(1, 16, rate))), &description));
      ASSERT_NE(buffer, nullptr);
      auto* ring = static_cast<SFXDSBuffer*>(buffer.getPointer());
      // Every packet the reader reads ahead is in, and the thread's passes for them found no voice yet.
      const SFXBuffer::AsyncStateRef state = buffer->getAsyncState();
      ASSERT_TRUE(state);
      for (int i = 0; i < 5000 && state->mStream->getNumBuffered() < state->mStream->getReadAhead(); ++i)
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_EQ(state->mStream->getNumBuffered(), state->mStream->getReadAhead());
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ASSERT_EQ(ring->getWriteOffset(), 0u);

      // Nothing but the voice itself wakes the thread now: the ring is not playing, so no notification fires.
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      ASSERT_NE(voice, nullptr);
      voice->play(false);
      for (int i = 0; i < 3000 && voice->getStatus() != SFXStatusPlaying; ++i)
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_EQ(voice->getStatus(), SFXStatusPlaying);
      // Playing needs the first packet in the ring, no more: the other two follow in the same pass, which
      // may still be writing them.
      const U32 packet = rate * 2;
      EXPECT_GE(ring->getWriteOffset(), packet);
      for (int i = 0; i < 3000 && ring->getWriteOffset() < 3 * packet; ++i)
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // The cursor has not moved on the stepped clock, so the ring holds the three and nothing beyond them.
      EXPECT_EQ(ring->getWriteOffset(), 3 * packet);

      voice = nullptr;
      buffer = nullptr;
      device.reset();
      SFXDevice::deleteDeadBuffers();
      ds.reset();
   }
}
