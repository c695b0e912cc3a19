// The XAudio2 back end over this host's XAudio2 and X3DAudio libraries, read through their call logs and
// the mix: the provider's survey and its errors, device start-up and the failing mastering voice, voice
// refusals and limits, pitch, whole sounds with their loop count and seeks, cone and distance curve, the
// 3D settings of each update in one operation set, output matrices of any channel counts, the ring of a
// stream's packets, and play positions across a stop.
#include "sfx/xaudio/xaStandInControls.h"

#include "console/console.h"
#include "console/consoleCapture.h"
#include "math/mMatrix.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestStreams.h"
#include "sfx/xaudio/sfxXAudioBuffer.h"
#include "sfx/xaudio/sfxXAudioDevice.h"
#include "sfx/xaudio/sfxXAudioProvider.h"
#include "sfx/xaudio/sfxXAudioVoice.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

namespace
{
   // Compares addresses along the linked list of providers, so a provider made locally in a test
   // is told apart from others of the same name.
   bool isAvailable(SFXProvider* wanted)
   {
      for (SFXProvider* p = SFXProvider::getFirstProvider(); p; p = p->getNextProvider())
         if (p == wanted)
            return true;
      return false;
   }

   // Returns the lines holding the given text, in log order and without their line breaks. The
   // match is a plain substring, so brackets and dots in the text stand for themselves.
   std::vector<std::string> linesWith(const std::string& log, const std::string& part)
   {
      std::vector<std::string> out;
      std::istringstream in(log);
      for (std::string line; std::getline(in, line);)
         if (line.find(part) != std::string::npos)
            out.push_back(line);
      return out;
   }

   // The first element is the script itself and the rest become sys.argv[1] onwards. A failing
   // script marks the test as failed but its output is still returned. print ends its line, so
   // expected texts end in a line break.
   std::string pythonOutput(const std::vector<std::string>& argv)
   {
      std::vector<std::string> full = {"/usr/bin/python3", "-c"};
      full.insert(full.end(), argv.begin(), argv.end());
      const ToolResult result = runTool(full);
      EXPECT_EQ(result.exitCode, 0) << result.output;
      return result.output;
   }

   /// 16-bit PCM of the given frames and channels; sample (frame f, channel c) is value(f, c).
   SFXStreamRef pcmStream(U32 frames, U8 channels, U32 rate, const std::function<S16(U32, U32)>& value)
   {
      // The bytes are held by a shared pointer because the stream goes on using them after this
      // function returns.
      auto bytes = std::make_shared<std::vector<U8>>(size_t(frames) * channels * 2);
      for (U32 f = 0; f < frames; ++f)
         for (U32 c = 0; c < channels; ++c)
         {
            // Going through U16 gives the two's complement bits, low byte first as WAVE PCM has
            // them: -2 becomes FE FF.
            const U16 v = U16(value(f, c));
            (*bytes)[(size_t(f) * channels + c) * 2] = U8(v & 0xFF);
            (*bytes)[(size_t(f) * channels + c) * 2 + 1] = U8(v >> 8);
         }
      // The frame size must fit a U8, so this helper serves at most 15 channels: 16 × 16 = 256
      // would wrap to 0.
      return SFXStreamRef(new MemorySFXStream(bytes, SFXFormat(channels, U8(16 * channels), rate)));
   }

   // Gives each test a provider, a device and a reset log. The device is declared after the
   // provider and so is destroyed before it.
   class XADeviceTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // A failed ASSERT in SetUp() keeps the test body from running, so no test goes on without
         // the libraries.
         ASSERT_TRUE(xa.loaded());
         xa.resetAll();
         Con::setBoolVariable("$_forceAllMainThread", false);
      }
      void TearDown() override
      {
         // The device goes first and dead buffers are deleted after it; only then can the live
         // counts be expected to be 0. They are read before resetAll(), so that a voice or engine
         // left over by the test is noticed. The variable is put back because some tests set it.
         device.reset();
         SFXDevice::deleteDeadBuffers();
         Con::setBoolVariable("$_forceAllMainThread", false);
         EXPECT_EQ(xa.liveVoices(), 0);
         EXPECT_EQ(xa.liveEngines(), 0);
         xa.resetAll();
      }

      // Objects are numbered across the log: the survey in init() uses engine#1, the device makes
      // engine#2 and master#3, so the first source voice of a test is voice#4. A failed ASSERT
      // leaves only this function, not the calling test.
      void open(S32 maxBuffers = 16)
      {
         provider = std::make_unique<SFXXAudioProvider>();
         provider->init();
         ASSERT_FALSE(provider->getDeviceInfo().empty());
         device.reset(static_cast<SFXXAudioDevice*>(provider->createDevice("", false, maxBuffers)));
         ASSERT_NE(device, nullptr);
      }

      // The fields are set before validate() so that it sees the final values. The caller owns the
      // description and passes it on as a raw pointer.
      std::unique_ptr<SFXDescription> describe(bool is3D, bool streaming = false)
      {
         auto d = std::make_unique<SFXDescription>();
         d->mIs3D = is3D;
         d->mIsStreaming = streaming;
         d->mStreamPacketSize = 1;
         d->validate();
         return d;
      }

      /// A whole buffer, loaded.
      StrongRefPtr<SFXBuffer> wholeBuffer(const SFXStreamRef& stream, SFXDescription* description)
      {
         StrongRefPtr<SFXBuffer> buffer = device->createBuffer(stream, description);
         EXPECT_NE(buffer, nullptr);
         // Loading is asynchronous, so each round waits for the reads and then lets the device
         // update. The 5000 rounds of at least 1 ms bound the wait, so a buffer that never becomes
         // ready fails the test instead of hanging it.
         for (int i = 0; i < 5000 && buffer && buffer->getStatus() != SFXBuffer::StatusReady; ++i)
         {
            SFXInternal::waitForReads();
            device->update(nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
         EXPECT_EQ(buffer->getStatus(), SFXBuffer::StatusReady);
         return buffer;
      }

      // Each sample is its own frame number, cut to 16 bits. The default length is one second,
      // which makes 1 ms equal to 44.1 frames.
      SFXStreamRef mono(U32 frames = 44100) { return pcmStream(frames, 1, 44100, [](U32 f, U32) { return S16(f); }); }

      XAStandInControls xa;
      std::unique_ptr<SFXXAudioProvider> provider;
      std::unique_ptr<SFXXAudioDevice> device;
   };

   TEST_F(XADeviceTest, InitListsTheEngineDevicesThroughAnEngineItReleases)
   {
      SFXXAudioProvider local;
      local.init();
      // The whole log is compared, so an extra call, a missing one or another order fails, and so
      // does a survey that keeps its engine.
      EXPECT_EQ(xa.log(), "CreateInstance(XAudio2)\n"
                          "  = engine#1\n"
                          "engine#1.Initialize(0, 0xffffffff)\n"
                          "engine#1.GetDeviceCount() = 1\n"
                          "engine#1.GetDeviceDetails(0)\n"
                          "engine#1.Release() frees the engine\n");
      EXPECT_TRUE(isAvailable(&local));
      ASSERT_EQ(local.getDeviceInfo().size(), 1u);
      auto* info = dynamic_cast<SFXXAudioProvider::XADeviceInfo*>(local.getDeviceInfo()[0]);
      ASSERT_NE(info, nullptr);
      EXPECT_STREQ(info->name.utf8(), "Stand-in Speakers");
      EXPECT_STREQ(info->driver.utf8(), "XAudio");
      EXPECT_FALSE(info->hasHardware);
      EXPECT_EQ(info->maxBuffers, 64);
      EXPECT_EQ(info->deviceIndex, 0u);
      // The same mask turns up as the first argument of X3DAudioInitialize when the device starts,
      // in the start-up test below.
      EXPECT_EQ(info->format.dwChannelMask, 0x3u);
      EXPECT_EQ(xa.liveEngines(), 0);
   }

   // An engine that cannot be made or initialised gives one message, and a survey that ends
   // without a usable device gives the other. Failing details count as the latter, because the
   // only device is then dropped.
   TEST_F(XADeviceTest, EachInitFailureGivesItsErrorAndLeavesTheProviderOut)
   {
      struct Case
      {
         const char* call; ///< the failing call; null: an engine without devices
         std::vector<std::string> errors;
      };
      const std::string noEngine = "SFXXAudioProvider::init() - XAudio2 failed to load!";
      const std::string noDevice = "SFXXAudioProvider::init() - No valid XAudio2 devices found!";
      const Case cases[] = {
         {"CreateInstance", {noEngine}},
         {"Initialize", {noEngine}},
         {"GetDeviceDetails", {noDevice}},
         {nullptr, {noDevice}},
      };
      for (const Case& c : cases)
      {
         // Takes back the failure or device list set by the round before, which would otherwise
         // act on this one as well.
         xa.resetAll();
         if (c.call)
            xa.fail(c.call, XA::E_FAIL);
         else
            xa.setDevices(0, 2);
         ConsoleCapture console;
         SFXXAudioProvider local;
         local.init();
         EXPECT_FALSE(isAvailable(&local)) << (c.call ? c.call : "no devices");
         // The full list of errors is compared, so a second message for the same failure would be
         // noticed.
         EXPECT_EQ(console.errors(), c.errors) << (c.call ? c.call : "no devices");
         EXPECT_EQ(xa.liveEngines(), 0) << "an engine that fails to initialise is released";
      }

      // Without X3DAudio, or without one of its functions, the provider is left out before any engine.
      for (const char* library : {SKELMORE_TEST_X3DAUDIO_INCOMPLETE, "/nonexistent/x3daudio.so"})
      {
         xa.resetAll();
         ConsoleCapture console;
         SFXXAudioProvider withoutX3D(library);
         withoutX3D.init();
         EXPECT_FALSE(isAvailable(&withoutX3D)) << library;
         // Here all console text is compared, not only the errors.
         EXPECT_EQ(console.texts(), std::vector<std::string>{"SFXXAudioProvider::init() - X3DAudio failed to load!"});
         EXPECT_FALSE(withoutX3D.getX3DAudio().isLoaded);
         EXPECT_EQ(withoutX3D.createDevice("", false, 8), nullptr);
         // createDevice() has been called as well by now, so the empty log shows that neither call
         // reached XAudio2.
         EXPECT_EQ(xa.log(), "") << library;
      }
   }

   TEST_F(XADeviceTest, DeviceStartUpMakesTheMasteringVoiceX3DAudioAndTheUpdateThread)
   {
      provider = std::make_unique<SFXXAudioProvider>();
      provider->init();
      // Clearing the log does not restart the numbering, so the engine of the device is engine#2,
      // after the one used by init().
      xa.clearLog();
      xa.x3dClearLog();
      // Asks for hardware and gives -1 as the number of buffers. The checks below show what the
      // device makes of it: no hardware, and the 64 buffers reported in the device info.
      device.reset(static_cast<SFXXAudioDevice*>(provider->createDevice("Stand-in Speakers", true, -1)));
      ASSERT_NE(device, nullptr);
      EXPECT_EQ(xa.log(), "CreateInstance(XAudio2)\n"
                          "  = engine#2\n"
                          "engine#2.Initialize(0, 0xffffffff)\n"
                          "engine#2.CreateMasteringVoice(0 channels, 0 Hz, flags 0, device 0, effects none)\n"
                          "  = master#3\n"
                          "master#3.GetVoiceDetails() = 2 channels, 44100 Hz\n");
      EXPECT_EQ(xa.x3dLog(), "X3DAudioInitialize(0x3, 343.5)\n");
      EXPECT_EQ(device->getMaxBuffers(), 64);
      EXPECT_FALSE(device->getUseHardware());
      // This reference keeps the thread object alive past the device, so the later check on
      // gUpdateThread is about the global being cleared and not about the object being gone.
      ThreadSafeRef<AsyncUpdateThread> thread = SFXInternal::gUpdateThread;
      ASSERT_TRUE(thread);
      EXPECT_STREQ(thread->getName().utf8(), "XAudio Update Thread");
      xa.clearLog();
      device.reset();
      EXPECT_FALSE(SFXInternal::gUpdateThread);
      // The mastering voice belongs to the engine and has to be destroyed before the engine is
      // released.
      EXPECT_EQ(xa.log(), "master#3.DestroyVoice()\nengine#2.Release() frees the engine\n");

      // The variable must be set before the device is made, as it decides whether the device
      // starts an update thread. The explicit limit of 5 is kept, unlike the -1 above.
      Con::setBoolVariable("$_forceAllMainThread", true);
      device.reset(static_cast<SFXXAudioDevice*>(provider->createDevice("", false, 5)));
      ASSERT_NE(device, nullptr);
      EXPECT_FALSE(SFXInternal::gUpdateThread);
      EXPECT_EQ(device->getMaxBuffers(), 5);
   }

   TEST_F(XADeviceTest, AFailingMasteringVoiceFailsTheDevice)
   {
      provider = std::make_unique<SFXXAudioProvider>();
      provider->init();
      // Set only after init(), so that the survey passes and the failure falls into
      // createDevice().
      xa.fail("CreateMasteringVoice", XA::E_FAIL);
      {
         ConsoleCapture console;
         EXPECT_EQ(provider->createDevice("", false, 8), nullptr);
         EXPECT_EQ(console.errors(), std::vector<std::string>{"SFXXAudioDevice - Failed creating master voice!"});
         EXPECT_FALSE(SFXInternal::gUpdateThread);
         EXPECT_EQ(xa.liveEngines(), 0);
      }
      // The mastering voice is still set to fail, but CreateInstance comes earlier in the
      // start-up, so its message is the one expected.
      xa.fail("CreateInstance", XA::E_FAIL);
      {
         ConsoleCapture console;
         EXPECT_EQ(provider->createDevice("", false, 8), nullptr);
         EXPECT_EQ(console.errors(),
                   std::vector<std::string>{"SFXXAudioProvider::createDevice() - XAudio2 failed to load!"});
      }
   }

   TEST_F(XADeviceTest, A3DVoiceMustBeMonoAndTheDeviceLimitsItsVoices)
   {
      // A limit of three lets the test fill the device with one stereo and two mono voices.
      open(3);
      auto flat = describe(false);
      auto spatial = describe(true);
      SFXStreamRef stereo = pcmStream(100, 2, 8000, [](U32 f, U32 c) { return S16(f + c); });
      StrongRefPtr<SFXBuffer> stereoBuffer = wholeBuffer(stereo, spatial.get());
      xa.clearLog();
      EXPECT_EQ(device->createVoice(true, stereoBuffer), nullptr);
      EXPECT_EQ(xa.log(), "") << "refused before XAudio2 is asked";

      // The same buffer is accepted for a voice without 3D, so it was the pairing of stereo and 3D
      // that was refused, although its description asks for 3D.
      StrongRefPtr<SFXVoice> stereoVoice(device->createVoice(false, stereoBuffer));
      ASSERT_NE(stereoVoice, nullptr);
      // The derived numbers are 2 channels × 2 bytes = align 4, and 8000 Hz × 4 = 32000 bytes/s.
      // The max ratio of 2 is the upper limit that the pitch test runs into.
      EXPECT_EQ(linesWith(xa.log(), "CreateSourceVoice(tag 1, 2 channels, 8000 Hz, 16 bits, align 4, 32000 bytes/s, "
                                    "flags 0, max ratio 2, callback, sends none, effects none)")
                   .size(),
                1u)
         << xa.log();
      StrongRefPtr<SFXBuffer> monoBuffer = wholeBuffer(mono(100), flat.get());
      // The buffer was made with a description that is not 3D, yet a 3D voice is granted: the
      // channel count decides.
      StrongRefPtr<SFXVoice> second(device->createVoice(true, monoBuffer));
      StrongRefPtr<SFXVoice> third(device->createVoice(false, monoBuffer));
      EXPECT_NE(second, nullptr);
      EXPECT_NE(third, nullptr);
      EXPECT_EQ(device->createVoice(false, monoBuffer), nullptr) << "three voices at most";

      xa.fail("CreateSourceVoice", XA::E_FAIL);
      // Frees a place first. Otherwise the limit would already explain the null below, and the
      // failing call would go untested. The count of 2 then shows that a voice that failed to
      // start takes up no place.
      third = nullptr;
      EXPECT_EQ(device->createVoice(false, monoBuffer), nullptr);
      EXPECT_EQ(device->getVoiceCount(), 2u);
   }

   TEST_F(XADeviceTest, PitchIsClampedToTheVoiceRangeAndVolumeGoesAsItIs)
   {
      open();
      auto description = describe(false);
      StrongRefPtr<SFXBuffer> buffer = wholeBuffer(mono(100), description.get());
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      ASSERT_NE(voice, nullptr);
      struct Case
      {
         F32 pitch;
         const char* line;
      };
      // Values above 2 come out as 2. Those at or below 0 come out as 1/1024, printed with six
      // digits as 0.000976562. 2 and 0.5 pass unchanged.
      for (const Case& c : {Case{3, "SetFrequencyRatio(2, now)"}, Case{0, "SetFrequencyRatio(0.000976562, now)"},
                            Case{2, "SetFrequencyRatio(2, now)"}, Case{0.5f, "SetFrequencyRatio(0.5, now)"},
                            Case{-1, "SetFrequencyRatio(0.000976562, now)"}})
      {
         // The log is cleared each round and compared whole, so each setPitch() must make exactly
         // one call, at once and without waiting for a device update.
         xa.clearLog();
         voice->setPitch(c.pitch);
         EXPECT_EQ(xa.log(), std::string("voice#4.") + c.line + "\n") << c.pitch;
      }
      xa.clearLog();
      voice->setVolume(0.25f);
      EXPECT_EQ(xa.log(), "voice#4.SetVolume(0.25, now)\n");
   }

   TEST_F(XADeviceTest, ALoopingWholeSoundGoesWithLoopCount255AndASeekStartsThatManyBytesIn)
   {
      open();
      auto description = describe(false);
      // 16-bit stereo, 100 ms: frame f holds f on the left and -f on the right.
      const U32 frames = 4410;
      StrongRefPtr<SFXBuffer> buffer =
         wholeBuffer(pcmStream(frames, 2, 44100, [](U32 f, U32 c) { return S16(c ? -S32(f) : S32(f)); }),
                     description.get());
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      ASSERT_NE(voice, nullptr);
      xa.clearLog();
      voice->play(true);
      // 4410 frames × 4 bytes are 17640 bytes. In XAudio2 a loop count of 255 means endless, 0x40
      // marks the end of the stream, and a loop range of 0+0 covers the whole buffer.
      EXPECT_EQ(linesWith(xa.log(), "SubmitSourceBuffer"),
                std::vector<std::string>{"voice#4.SubmitSourceBuffer(flags 0x40, 17640 bytes, play 0+0, loop 0+0 x255)"});
      EXPECT_EQ(linesWith(xa.log(), "Start").size(), 1u) << xa.log();

      struct Case
      {
         U32 sample;
         U32 bytes; ///< what the next submission holds
      };
      // The start is rounded up to a whole number of channels × frame bytes; the last frame at most.
      for (const Case& c : {Case{100, 17240}, Case{101, 17232}, Case{0, 17640}, Case{4409, 4}, Case{5000, 4}})
      {
         xa.clearLog();
         // Sample 101 starts at byte 404, which is rounded up to a multiple of 2 × 4 = 8, so 408,
         // and 17640 - 408 = 17232 bytes are left. Sample 4409 starts at 17636; rounding up would
         // give 17640 and nothing to play, so the start is held at the last frame and 4 bytes
         // remain. Sample 5000 ends up there too.
         voice->setPosition(c.sample);
         const std::vector<std::string> submitted = linesWith(xa.log(), "SubmitSourceBuffer");
         // Exactly one submission per seek: the voice is playing, so the new start takes effect at
         // once.
         ASSERT_EQ(submitted.size(), 1u) << c.sample << ": " << xa.log();
         EXPECT_EQ(submitted[0], "voice#4.SubmitSourceBuffer(flags 0x40, " + std::to_string(c.bytes) +
                                    " bytes, play 0+0, loop 0+0 x255)")
            << c.sample;
         EXPECT_EQ(voice->getStatus(), SFXStatusPlaying);
      }

      // From sample 100 the voice plays frames 100 … 4409, then loops to 100.
      voice->setPosition(100);
      // 150 ms are 6615 frames, more than the 4310 from sample 100 to the end, so the mix contains
      // the jump back.
      xa.step(150);
      TempDir dir("xaseek");
      const std::string path = dir.path() + "/mix.wav";
      ASSERT_EQ(xa.writeMix(path.c_str()), 1);
      // The script rebuilds the expected ramp, with the scaling from 16-bit samples to float and
      // back. It prints the number of frames and the largest error on each side. The right channel
      // holds negated values, so there the expected value is added instead of subtracted.
      const std::string out = pythonOutput(
         {"import sys, wave, numpy as np\n"
          "w = wave.open(sys.argv[1])\n"
          "d = np.frombuffer(w.readframes(w.getnframes()), dtype='<i2').reshape(-1, 2).astype(np.int64)\n"
          "f = 100 + np.arange(len(d)) % 4310\n"
          "want = np.trunc(f / 32768.0 * 32767.0)\n"
          "print(len(d), int(np.abs(d[:, 0] - want).max()), int(np.abs(d[:, 1] + want).max()))\n",
          path});
      EXPECT_EQ(out, "6615 0 0\n");
   }

   // Steps are in milliseconds, and 100 ms at 44100 Hz are 4410 frames. A stop takes the position
   // back to 0, while a pause keeps it.
   TEST_F(XADeviceTest, TellCountsFromTheLastStartAfterAStopAndAcrossAPause)
   {
      open();
      auto description = describe(false);
      StrongRefPtr<SFXBuffer> buffer = wholeBuffer(mono(), description.get());
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      ASSERT_NE(voice, nullptr);
      EXPECT_EQ(voice->_tell(), 0u) << "not started";
      voice->play(false);
      xa.step(100);
      EXPECT_EQ(voice->_tell(), 4410u);
      voice->stop();
      EXPECT_EQ(voice->_tell(), 0u);
      voice->play(false);
      xa.step(50);
      // A count that ran on across the stop would give 4410 + 2205 = 6615 here.
      EXPECT_EQ(voice->_tell(), 2205u);
      EXPECT_EQ(voice->getPosition(), 2205u);
      voice->pause();
      xa.step(100);
      // Time passes for the mix during the pause but not for the voice, so the next 50 ms carry on
      // from 2205 to 4410.
      EXPECT_EQ(voice->_tell(), 2205u);
      voice->play(false);
      xa.step(50);
      EXPECT_EQ(voice->_tell(), 4410u);
      // At its end the stand-in reports the stream's end and the voice stops.
      xa.step(1000);
      // After 4410 frames, 900 ms of the one-second sound were left, so the step of 1000 ms runs
      // past its end. The log was not cleared in this test, so the single OnStreamEnd also shows
      // that the stop above caused none.
      EXPECT_EQ(voice->getStatus(), SFXStatusStopped);
      EXPECT_EQ(linesWith(xa.log(), "OnStreamEnd").size(), 1u);
   }

   TEST_F(XADeviceTest, AFullConeIsOmnidirectionalAndANarrowerOneGoesInRadians)
   {
      open();
      auto description = describe(true);
      StrongRefPtr<SFXBuffer> buffer = wholeBuffer(mono(100), description.get());
      StrongRefPtr<SFXVoice> voice(device->createVoice(true, buffer));
      ASSERT_NE(voice, nullptr);
      auto* xaVoice = static_cast<SFXXAudioVoice*>(voice.getPointer());
      struct Case
      {
         F32 inner, outer, outside;
         const char* cone;
      };
      // Angles are given in degrees and sent in radians, so 90 and 180 become 1.5708 and 3.14159.
      // An inner angle of 360 drops the cone whatever the outer one is. 359.9999999f is 360
      // already, because floats of that size are about 0.00003 apart. An inner angle of 0 is still
      // a cone.
      for (const Case& c : {Case{90, 180, 0.5f, "cone (1.5708, 3.14159, 1, 0.5)"}, Case{360, 90, 0.5f, "cone none"},
                            Case{359.9999999f, 360, 0.1f, "cone none"}, Case{0, 360, 0.25f, "cone (0, 6.28319, 1, 0.25)"}})
      {
         voice->setCone(c.inner, c.outer, c.outside);
         xa.x3dClearLog();
         // Called directly, since the voice is not playing and an update of the device positions
         // only playing 3D voices.
         device->update3DVoice(xaVoice);
         EXPECT_EQ(linesWith(xa.x3dLog(), c.cone).size(), 1u) << c.inner << ": " << xa.x3dLog();
      }
   }

   TEST_F(XADeviceTest, TheDistanceCurveOfEachModelReachesX3DAudio)
   {
      open();
      auto description = describe(true);
      StrongRefPtr<SFXBuffer> buffer = wholeBuffer(mono(100), description.get());
      StrongRefPtr<SFXVoice> voice(device->createVoice(true, buffer));
      ASSERT_NE(voice, nullptr);
      auto* xaVoice = static_cast<SFXXAudioVoice*>(voice.getPointer());
      // Runs one 3D calculation and returns its curve from the opening bracket on. An empty string
      // means that no curve was logged, so a comparison fails with a readable message instead of
      // an out-of-range access.
      auto curveSent = [&] {
         xa.x3dClearLog();
         device->update3DVoice(xaVoice);
         const std::vector<std::string> lines = linesWith(xa.x3dLog(), "volume curve");
         return lines.empty() ? std::string() : lines[0].substr(lines[0].find('['));
      };

      device->setDistanceModel(SFXDistanceModelLinear);
      voice->setMinMaxDistance(10, 100);
      // Distances in the curve are fractions of the scaler, which is the maximum distance, 100
      // here. The points (0, 1) and (1, 0) are thus full volume at the listener and silence at
      // 100.
      EXPECT_EQ(curveSent(), "[(0, 1) (1, 0)]");
      EXPECT_EQ(linesWith(xa.x3dLog(), "scaler 100,").size(), 1u) << xa.x3dLog();

      // Logarithmic: the points in single precision, against numpy's.
      device->setDistanceModel(SFXDistanceModelLogarithmic);
      voice->setMinMaxDistance(10, 100);
      const std::string sent = curveSent();
      // The minimum lies at 10 / 100 = 0.1, and up to there the volume is 1. Three points divide
      // the rest evenly: the first is 0.1 + 0.225 = 0.325 with volume 1 - log10(3.25), about
      // 0.488. The script works in float32 to meet the same rounding. It prints the number of
      // points because zip() would pass over missing ones.
      const std::string out = pythonOutput(
         {"import sys, re, numpy as np\n"
          "f = np.float32\n"
          "c = f(10) / f(100)\n"
          "want = [(f(0), f(1)), (c, f(1))]\n"
          "for k in (1, 2, 3):\n"
          "    d = c + f(k) * f(0.25) * (f(1) - c)\n"
          "    want.append((d, f(1) - np.log10(f(10) * d)))\n"
          "want.append((f(1), f(0)))\n"
          "got = [(float(a), float(b)) for a, b in re.findall(r'\\(([^,]+), ([^)]+)\\)', sys.argv[1])]\n"
          "print(len(got), max(max(abs(g[0] - float(w[0])), abs(g[1] - float(w[1]))) for g, w in zip(got, want)) < 1e-7,\n"
          "      [round(float(w[0]), 3) for w in want])\n",
          sent});
      EXPECT_EQ(out, "6 True [0.0, 0.1, 0.325, 0.55, 0.775, 1.0]\n") << sent;

      // Back to linear: two points again.
      device->setDistanceModel(SFXDistanceModelLinear);
      voice->setMinMaxDistance(5, 50);
      EXPECT_EQ(curveSent(), "[(0, 1) (1, 0)]");
   }

   // Of the four voices, one is never started and one is not 3D; the update must leave both alone.
   // The settings of the other two are collected in one operation set, so they take effect
   // together.
   TEST_F(XADeviceTest, EachUpdatePositionsThePlaying3DVoicesInOneOperationSetCommittedOnce)
   {
      open();
      auto spatial = describe(true);
      auto flat = describe(false);
      StrongRefPtr<SFXBuffer> buffer = wholeBuffer(mono(), spatial.get());
      StrongRefPtr<SFXVoice> right(device->createVoice(true, buffer));
      StrongRefPtr<SFXVoice> ahead(device->createVoice(true, buffer));
      StrongRefPtr<SFXVoice> stopped(device->createVoice(true, buffer));
      StrongRefPtr<SFXVoice> plain(device->createVoice(false, buffer));
      ASSERT_TRUE(right && ahead && stopped && plain);
      // The identity matrix with column 3 as the position. The matrix is reused, and each
      // setColumn() replaces the position before it.
      MatrixF at(true);
      at.setColumn(3, Point3F(10, 0, 0));
      right->setTransform(at);
      at.setColumn(3, Point3F(0, 20, 0));
      ahead->setTransform(at);
      ahead->setVelocity(Point3F(0, 0, 2));
      for (SFXVoice* v : {right.getPointer(), ahead.getPointer(), stopped.getPointer()})
         v->setMinMaxDistance(1, 100);
      // Set before the log is cleared, so the call that setPitch() makes itself stays out of the
      // lines checked below.
      ahead->setPitch(1.5f);
      right->play(true);
      ahead->play(true);
      plain->play(true);

      SFXListener listener;
      listener.setVelocity(Point3F(0, 34.35f, 0)); // towards the voice ahead
      xa.clearLog();
      xa.x3dClearLog();
      device->update(&listener);
      const std::string log = xa.log();
      // Four changes are two voices with an output matrix and a frequency ratio each.
      EXPECT_EQ(linesWith(log, "CommitChanges"), std::vector<std::string>{"engine#2.CommitChanges(4321) applies 4"});
      const std::vector<std::string> matrices = linesWith(log, "SetOutputMatrix");
      ASSERT_EQ(matrices.size(), 2u) << log;
      // At distance 10 of 100 the linear curve leaves 1 - 0.1 = 0.9, all of it on the right. The
      // voice ahead, at 20, has 0.8, split evenly as 0.8 × 0.7071 = 0.5657.
      EXPECT_EQ(matrices[0], "voice#4.SetOutputMatrix(master, 1, 2, [0, 0.9], set 4321)");
      EXPECT_EQ(matrices[1], "voice#5.SetOutputMatrix(master, 1, 2, [0.5657, 0.5657], set 4321)");
      const std::vector<std::string> ratios = linesWith(log, "SetFrequencyRatio");
      ASSERT_EQ(ratios.size(), 2u) << log;
      // The listener moves at right angles to the direction of this voice, so there is no Doppler
      // shift and its pitch of 1 goes through.
      EXPECT_EQ(ratios[0], "voice#4.SetFrequencyRatio(1, set 4321)");
      // Pitch × Doppler: the listener closes in at a tenth of the speed of sound.
      EXPECT_EQ(ratios[1], "voice#5.SetFrequencyRatio(1.65, set 4321)");
      // X3DAudio got every vector with z negated.
      EXPECT_EQ(linesWith(xa.x3dLog(), "emitter at (0, 20, -0) front (0, 1, -0) top (0, 0, -1) moving (0, 0, -2)").size(), 1u)
         << xa.x3dLog();
      // The listener is passed once for each voice positioned, hence two equal lines.
      EXPECT_EQ(linesWith(xa.x3dLog(), "listener at (0, 0, -0) front (0, 1, -0) top (0, 0, -1) moving (0, 34.35, -0)")
                   .size(),
                2u)
         << xa.x3dLog();
   }

   // The voices are not 3D, because a 3D voice must be mono, so update3DVoice() is called
   // directly. The cases need matrices of 12, 48 and 16 values, well beyond mono or stereo into
   // stereo.
   TEST_F(XADeviceTest, TheOutputMatrixHoldsEveryPairOfSourceAndMasteringChannels)
   {
      struct Case
      {
         U8 sourceChannels;
         U32 masterChannels;
      };
      for (const Case& c : {Case{6, 2}, Case{8, 6}, Case{1, 16}})
      {
         // Starts the numbering afresh, so the voice is voice#4 in every round. The channel count
         // must be set before open(), as the mastering voice takes it from the device.
         xa.resetAll();
         xa.setDevices(1, c.masterChannels);
         open();
         auto description = describe(false);
         StrongRefPtr<SFXBuffer> buffer = wholeBuffer(
            pcmStream(100, c.sourceChannels, 8000, [](U32 f, U32 ch) { return S16(f * ch); }), description.get());
         StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
         ASSERT_NE(voice, nullptr);
         xa.clearLog();
         device->update3DVoice(static_cast<SFXXAudioVoice*>(voice.getPointer()));
         const std::vector<std::string> lines = linesWith(xa.log(), "SetOutputMatrix");
         ASSERT_EQ(lines.size(), 1u) << xa.log();
         const std::string head = "voice#4.SetOutputMatrix(master, " + std::to_string(c.sourceChannels) + ", " +
                                  std::to_string(c.masterChannels) + ", [";
         EXPECT_EQ(lines[0].substr(0, head.size()), head);
         const std::string values = lines[0].substr(head.size(), lines[0].find(']') - head.size());
         // One comma fewer than values, so adding 1 counts them.
         EXPECT_EQ(size_t(std::count(values.begin(), values.end(), ',')) + 1, size_t(c.sourceChannels) * c.masterChannels)
            << lines[0];
         EXPECT_EQ(linesWith(xa.log(), "refused").size(), 0u) << xa.log();
         // Everything of this round is released before the next resetAll(): the voice, then the
         // buffer it plays, then the device.
         voice = nullptr;
         buffer = nullptr;
         device.reset();
      }
   }

   // Follows how many packets the ring holds. A finished packet is not dropped when it ends but at
   // the next write, so the held count changes only inside writePacket().
   TEST_F(XADeviceTest, AStreamedPacketIsReleasedOnlyOnceFinishedAndAFullRingGrows)
   {
      // Packets written by hand: no update thread, and the device is never updated here.
      Con::setBoolVariable("$_forceAllMainThread", true);
      open();
      auto description = describe(false, true);
      StrongRefPtr<SFXBuffer> buffer = device->createBuffer(mono(44100 * 4), description.get());
      ASSERT_NE(buffer, nullptr);
      auto* ring = static_cast<SFXXAudioBuffer*>(buffer.getPointer());
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      ASSERT_NE(voice, nullptr);
      auto* xaVoice = static_cast<SFXXAudioVoice*>(voice.getPointer());
      EXPECT_EQ(ring->getRingCapacity(), 4u);

      // Packet k holds 441 frames (10 ms) of the value 1000 × (k + 1).
      U32 next = 0;
      // Each packet is 441 frames × 2 bytes = 882 bytes of a single value, so the mix shows which
      // packet was playing at any time. None is marked as last, which is why the submissions carry
      // flags 0x0.
      auto writePacket = [&] {
         SFXInternal::SFXStreamPacket* packet = SFXInternal::SFXStreamPacket::create(882, SFXFormat(1, 16, 44100));
         ASSERT_NE(packet, nullptr);
         const S16 value = S16(1000 * (next + 1));
         for (U32 i = 0; i < 441; ++i)
         {
            packet->data[i * 2] = U8(U16(value) & 0xFF);
            packet->data[i * 2 + 1] = U8(U16(value) >> 8);
         }
         packet->sizeActual = 882;
         packet->index = next++;
         packet->isLast = false;
         ring->write(&packet, 1);
      };

      for (int i = 0; i < 5; ++i)
         writePacket();
      // The ring starts with four places. As nothing has been played, no place can be freed, so it
      // must double to eight and keep the packets already submitted.
      EXPECT_EQ(ring->getHeldCount(), 5u) << "a fifth packet joins a full ring";
      EXPECT_EQ(ring->getRingCapacity(), 8u);
      // All five were handed to the voice on being written, before it was started.
      EXPECT_EQ(linesWith(xa.log(), "SubmitSourceBuffer(flags 0x0, 882 bytes").size(), 5u);

      xaVoice->_play();
      xa.step(5); // half of the first packet
      writePacket();
      EXPECT_EQ(ring->getHeldCount(), 6u) << "nothing is finished yet";
      xa.clearLog();
      xa.step(5);
      EXPECT_EQ(linesWith(xa.log(), "voice#4 <- OnBufferEnd").size(), 1u) << xa.log();
      writePacket();
      // Six held, one finished and one added: 6 - 1 + 1 = 6.
      EXPECT_EQ(ring->getHeldCount(), 6u) << "the finished packet went, the new one came";
      xa.step(30); // three more finished
      writePacket();
      // 6 - 3 + 1 = 4. This was the eighth packet, and those four are the 40 ms still to be
      // played.
      EXPECT_EQ(ring->getHeldCount(), 4u);

      // Every packet played once, in order, none overwritten: 8 × 10 ms of steps.
      xa.step(40);
      TempDir dir("xaring");
      const std::string path = dir.path() + "/mix.wav";
      ASSERT_EQ(xa.writeMix(path.c_str()), 1);
      // Takes the left channel and divides the frame number by 441 to get the packet expected
      // there. A packet overwritten, repeated or out of order would show as an error of about 1000
      // or more. 80 ms are 3528 frames.
      const std::string out = pythonOutput(
         {"import sys, wave, numpy as np\n"
          "w = wave.open(sys.argv[1])\n"
          "d = np.frombuffer(w.readframes(w.getnframes()), dtype='<i2')[::2].astype(np.int64)\n"
          "k = np.arange(len(d)) // 441\n"
          "want = np.where(k < 8, np.trunc(1000 * (k + 1) / 32768.0 * 32767.0), 0)\n"
          "print(len(d), int(np.abs(d - want).max()))\n",
          path});
      EXPECT_EQ(out, "3528 0\n");
      voice = nullptr;
      buffer = nullptr;
   }
}
