// A streamed sound through the XAudio2 device: the update thread queues each packet on the voice, the
// stand-in plays them on the stepped clock and reports each finished one from its own thread, which wakes
// the update thread to release it and queue the next. The mix must equal the source PCM sample for
// sample, with no gap, and the voice must stop at the sound's end.
#include "sfx/xaudio/xaStandInControls.h"

#include "console/console.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxTestStreams.h"
#include "sfx/sfxVoice.h"
#include "sfx/xaudio/sfxXAudioBuffer.h"
#include "sfx/xaudio/sfxXAudioDevice.h"
#include "sfx/xaudio/sfxXAudioProvider.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

namespace
{
   size_t countLines(const std::string& log, const std::string& part)
   {
      size_t count = 0;
      std::istringstream in(log);
      for (std::string line; std::getline(in, line);)
         if (line.find(part) != std::string::npos)
            ++count;
      return count;
   }

   TEST(XAStreamTest, PacketsQueuedByTheUpdateThreadPlayTheSourceWithoutAGap)
   {
      XAStandInControls xa;
      ASSERT_TRUE(xa.loaded());
      xa.resetAll();
      Con::setBoolVariable("$_forceAllMainThread", false);
      SFXXAudioProvider provider;
      provider.init();
      std::unique_ptr<SFXXAudioDevice> device(static_cast<SFXXAudioDevice*>(provider.createDevice("", false, 8)));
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
      auto* ring = static_cast<SFXXAudioBuffer*>(buffer.getPointer());
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      ASSERT_NE(voice, nullptr);
      voice->play(false);

      // Waits until that many packets have been queued on the voice.
      auto waitForSubmitted = [&](size_t packets, bool wake) {
         for (int i = 0; i < 5000; ++i)
         {
            if (countLines(xa.log(), "SubmitSourceBuffer") >= packets)
               return true;
            if (wake)
               SFXInternal::triggerUpdateThread();
            device->update(nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
         return false;
      };
      // The first fill is woken the way the sound system wakes the thread for a new voice.
      ASSERT_TRUE(waitForSubmitted(3, true));
      for (int i = 0; i < 2000 && voice->getStatus() != SFXStatusPlaying; ++i)
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_EQ(voice->getStatus(), SFXStatusPlaying);

      // Step in tenths of a second; only the stand-in's reports wake the update thread from here on.
      U32 played = 0;
      for (int step = 0; step < 40; ++step)
      {
         xa.step(100);
         played += rate / 10;
         const size_t finished = played / rate;
         ASSERT_TRUE(waitForSubmitted(std::min<size_t>(finished + 3, seconds), false))
            << "step " << step << ": " << xa.log();
         EXPECT_LE(ring->getHeldCount(), 3u) << "step " << step;
      }
      xa.step(500);
      for (int i = 0; i < 5000 && voice->getStatus() != SFXStatusStopped; ++i)
      {
         device->update(nullptr);
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
      EXPECT_EQ(countLines(xa.log(), "OnStreamEnd"), 1u);

      TempDir dir("xastream");
      const std::string path = dir.path() + "/mix.wav";
      ASSERT_EQ(xa.writeMix(path.c_str()), 1);
      // 4.5 s of mix: the source for 4 s, then silence.
      EXPECT_EQ(rampMixReport(path, samples), "198450 0 [] 0\n");

      voice = nullptr;
      buffer = nullptr;
      device.reset();
      SFXDevice::deleteDeadBuffers();
      EXPECT_EQ(xa.liveVoices(), 0);
      xa.resetAll();
   }
}
