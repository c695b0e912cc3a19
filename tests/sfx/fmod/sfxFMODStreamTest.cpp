// A streamed sound through the FMOD device: FMOD loops the user sound's ring while the periodic update
// thread refills it from the channel's position, and the main thread keeps asking the voice and updating
// the device meanwhile. Every FMOD call must be made one at a time (the library counts any that overlap),
// and the mix must equal the source PCM sample for sample, with no gap and no stale lap.
#include "sfx/fmod/fmodStandInControls.h"

#include "console/console.h"
#include "sfx/fmod/sfxFMODBuffer.h"
#include "sfx/fmod/sfxFMODDevice.h"
#include "sfx/fmod/sfxFMODProvider.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxTestStreams.h"
#include "sfx/sfxVoice.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
   TEST(FModStreamTest, TheRefillMixesTheSourceWithoutAGapAndNoCallsOverlap)
   {
      FModStandInControls fmod;
      ASSERT_TRUE(fmod.loaded());
      fmod.reset();
      // Calls that last a little make any two that overlap show.
      fmod.setCallDelay(50);
      Con::setBoolVariable("$_forceAllMainThread", false);
      Con::setVariable("$pref::SFX::updateInterval", "5");
      SFXFMODProvider provider;
      provider.init();
      std::unique_ptr<SFXFMODDevice> device(static_cast<SFXFMODDevice*>(provider.createDevice("", false, 32)));
      Con::setVariable("$pref::SFX::updateInterval", "");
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
      auto* ring = static_cast<SFXFMODBuffer*>(buffer.getPointer());
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      ASSERT_NE(voice, nullptr);
      voice->play(false);

      const U32 packet = rate * 2;
      auto waitFor = [&](U32 written) {
         for (int i = 0; i < 5000 && ring->getWriteOffset() < written; ++i)
         {
            // The main thread's own traffic, while the update thread refills.
            device->update(nullptr);
            voice->getStatus();
            voice->getPosition();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
         return ring->getWriteOffset() >= written;
      };
      SFXInternal::triggerUpdateThread();
      ASSERT_TRUE(waitFor(3 * packet));
      for (int i = 0; i < 2000 && voice->getStatus() != SFXStatusPlaying; ++i)
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_EQ(voice->getStatus(), SFXStatusPlaying);
      EXPECT_NE(fmod.log().find("FMOD_Channel_SetLoopCount(channel#2, -1)"), std::string::npos)
         << "the ring loops in FMOD";

      // Step the clock in tenths of a second; a packet is free once the channel has played past it.
      U64 played = 0;
      for (int step = 0; step < 40; ++step)
      {
         fmod.step(100);
         played += rate / 10 * 2;
         const U64 freed = played / packet;
         ASSERT_TRUE(waitFor(U32(std::min<U64>((freed + 3) * packet, U64(seconds + 1) * packet))))
            << "step " << step << ": " << ring->getWriteOffset();
      }
      fmod.step(500);
      EXPECT_EQ(fmod.overlaps(), 0);

      TempDir dir("fmodstream");
      const std::string path = dir.path() + "/mix.wav";
      ASSERT_EQ(fmod.writeMix(path.c_str()), 1);
      // 4.5 s of mix: the source for 4 s, then silence.
      EXPECT_EQ(rampMixReport(path, samples), "198450 0 [] 0\n");

      voice = nullptr;
      buffer = nullptr;
      device.reset();
      SFXDevice::deleteDeadBuffers();
      fmod.reset();
   }
}
