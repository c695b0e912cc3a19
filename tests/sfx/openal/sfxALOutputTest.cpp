// What the OpenAL device plays, recorded by openal-soft's wave writer (16-bit stereo at 44.1 kHz) and
// measured with numpy (waveMeasure.py): volume and pitch, a fade-out, the side a source is heard from,
// and streamed Ogg Vorbis against oggdec's decoding, without a gap and across a pause.
#include "openALTestSupport.h"
#include "openALTones.h"

#include "math/mMatrix.h"
#include "platform/platformTime.h"
#include "sfx/openal/sfxALProvider.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxVoice.h"
#include "support/runTool.h"

#include <cmath>
#include <memory>
#include <sstream>

using namespace openALTest;

namespace
{
   /// The sound system's OpenAL provider on the wave writer, and one device of it.
   class WaveOutput : public SoundFileTest
   {
   protected:
      bool openDevice()
      {
         SFXProvider::initializeAllProviders();
         SFXProvider* provider = SFXProvider::findProvider("OpenAL");
         if (!provider)
            return false;
         device.reset(provider->createDevice("", false, 16));
         return device != nullptr;
      }

      /// Closes the device, which completes the recording, and gives its path.
      std::string finishRecording()
      {
         device.reset();
         return waveFile();
      }

      /// Plays the whole buffer on a fresh voice set up by the function and waits until it ends.
      void playToEnd(SFXBuffer* buffer, const std::function<void(SFXVoice*)>& setUp, int waitMs)
      {
         StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
         ASSERT_NE(voice, nullptr);
         setUp(voice);
         voice->play(false);
         EXPECT_TRUE(waitFor([&] { return voice->getStatus() == SFXStatusStopped; }, waitMs));
         sleepMs(150); // silence between stretches
      }

      std::unique_ptr<SFXDevice> device;
   };

   /// The frame loop: the sound system's sources follow the virtual clock, stepped with real time.
   void runFrames(SFXSystem* system, int milliseconds)
   {
      for (int elapsed = 0; elapsed < milliseconds; elapsed += 10)
      {
         sleepMs(10);
         Platform::advanceTime(10);
         system->update();
      }
   }

   MatrixF placedAt(F32 x, F32 y, F32 z)
   {
      MatrixF transform(true);
      transform.setColumn(3, Point3F(x, y, z));
      return transform;
   }
}

TEST_F(WaveOutput, VolumeScalesTheLevelAndPitchTheFrequency)
{
   Config config;
   config.driver = "wave";
   if (!inOwnProcess(config))
      return;
   ASSERT_TRUE(openDevice());
   SFXDescription description;
   StrongRefPtr<SFXBuffer> buffer(device->createBuffer(tone(0.4f, 440.0f), &description));
   ASSERT_TRUE(waitUntilReady(buffer));

   sleepMs(100);
   playToEnd(buffer, [](SFXVoice* v) { v->setVolume(1.0f); }, 2000);
   playToEnd(buffer, [](SFXVoice* v) { v->setVolume(0.5f); }, 2000);
   playToEnd(buffer, [](SFXVoice* v) { v->setPitch(2.0f); }, 2000);
   buffer = nullptr;

   const std::vector<Stretch> heard = stretchesOf(finishRecording());
   ASSERT_EQ(heard.size(), 3u);
   EXPECT_NEAR(heard[1].left / heard[0].left, 0.5, 0.02);
   EXPECT_NEAR(heard[1].right / heard[0].right, 0.5, 0.02);
   EXPECT_NEAR(heard[0].frequency, 440.0, 5.0);
   EXPECT_NEAR(heard[1].frequency, 440.0, 5.0);
   EXPECT_NEAR(heard[2].frequency, 880.0, 8.0);
   // Twice the pitch plays the sound in half the time, at the same level.
   EXPECT_NEAR(double(heard[2].frames) / heard[0].frames, 0.5, 0.06);
   EXPECT_NEAR(heard[2].left / heard[0].left, 1.0, 0.05);
}

TEST_F(WaveOutput, ASourceLeftOfTheListenerIsLouderOnTheLeft)
{
   Config config;
   config.driver = "wave";
   if (!inOwnProcess(config))
      return;
   ASSERT_TRUE(openDevice());
   // The listener at the origin looks along +y with +z up: -x is its left.
   SFXListener listener;
   listener.setTransform(MatrixF(true));
   device->update(&listener);
   SFXDescription description;
   description.mIs3D = true;
   StrongRefPtr<SFXBuffer> buffer(device->createBuffer(tone(0.4f, 440.0f), &description));
   ASSERT_TRUE(waitUntilReady(buffer));

   sleepMs(100);
   for (F32 x : {-3.0f, 3.0f})
      playToEnd(buffer,
                [x](SFXVoice* v) {
                   v->setTransform(placedAt(x, 0.0f, 0.0f));
                   v->setMinMaxDistance(1.0f, 100.0f);
                },
                2000);
   buffer = nullptr;

   const std::vector<Stretch> heard = stretchesOf(finishRecording());
   ASSERT_EQ(heard.size(), 2u);
   EXPECT_GT(heard[0].left, 2.0 * heard[0].right);
   EXPECT_GT(heard[1].right, 2.0 * heard[1].left);
}

TEST_F(WaveOutput, StreamedOggPlaysWithoutAGapAndAPausedStreamResumesWhereItPaused)
{
   Config config;
   config.driver = "wave";
   if (!inOwnProcess(config))
      return;
   // A sweep (every moment of it sounds different) as Ogg Vorbis, and oggdec's decoding of it.
   run({"sox", "-n", "-r", "44100", "-b", "16", "-c", "1", "sweep-source.wav", "synth", "4", "sine", "200-1200",
        "vol", "0.5"});
   run({"oggenc", "-Q", "-q", "4", "-o", "sweep.ogg", "sweep-source.wav"});
   run({"oggdec", "-Q", "-R", "-o", "sweep.raw", "sweep.ogg"});
   run({"sox", "-n", "-r", "44100", "-b", "16", "-c", "1", "short-source.wav", "synth", "2", "sine", "300-900",
        "vol", "0.5"});
   run({"oggenc", "-Q", "-q", "4", "-o", "short.ogg", "short-source.wav"});
   run({"oggdec", "-Q", "-R", "-o", "short.raw", "short.ogg"});
   ASSERT_TRUE(openDevice());

   SFXDescription description;
   description.mIsStreaming = true;
   description.mStreamPacketSize = 1;
   description.mStreamReadAhead = 3;
   sleepMs(100);
   {
      // Four packets, each taken off the queue and used again as the sound plays.
      StrongRefPtr<SFXBuffer> buffer(device->createBuffer(SFXStreamRef(SFXFileStream::create(virtualPath("sweep.ogg").c_str())),
                                                          &description));
      ASSERT_NE(buffer, nullptr);
      playToEnd(buffer, [](SFXVoice*) {}, 8000);
   }
   {
      StrongRefPtr<SFXBuffer> buffer(device->createBuffer(SFXStreamRef(SFXFileStream::create(virtualPath("short.ogg").c_str())),
                                                          &description));
      ASSERT_NE(buffer, nullptr);
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      ASSERT_NE(voice, nullptr);
      voice->play(false);
      ASSERT_TRUE(waitFor([&] { return voice->getStatus() == SFXStatusPlaying; }));
      sleepMs(700);
      voice->pause();
      sleepMs(500);
      voice->play(false);
      EXPECT_TRUE(waitFor([&] { return voice->getStatus() == SFXStatusStopped; }, 6000));
      sleepMs(150);
   }

   const std::string recording = finishRecording();
   const std::vector<Stretch> heard = stretchesOf(recording);
   ASSERT_EQ(heard.size(), 3u) << "one stretch for the sweep, two around the pause";
   const U32 sweepFrames = U32(readWholeFile(hostPath("sweep.raw")).size() / 2);
   const U32 shortFrames = U32(readWholeFile(hostPath("short.raw")).size() / 2);

   const std::vector<Match> sweep = matchesOf(recording, hostPath("sweep.raw"), 0, 0);
   ASSERT_EQ(sweep.size(), 1u);
   EXPECT_GT(sweep[0].score, 0.98);
   EXPECT_NEAR(double(sweep[0].referenceStart), 0.0, 0.02 * Rate);
   EXPECT_NEAR(double(sweep[0].frames), double(sweepFrames), 0.03 * Rate);

   // Before the pause and after it: the second part begins where the first ended, nothing skipped.
   const std::vector<Match> parts = matchesOf(recording, hostPath("short.raw"), 1, 2);
   ASSERT_EQ(parts.size(), 2u);
   for (const Match& part : parts)
      EXPECT_GT(part.score, 0.98);
   EXPECT_NEAR(double(parts[0].referenceStart), 0.0, 0.02 * Rate);
   EXPECT_NEAR(double(parts[1].referenceStart), double(parts[0].referenceStart + parts[0].frames), 0.02 * Rate);
   EXPECT_NEAR(double(parts[0].frames + parts[1].frames), double(shortFrames), 0.03 * Rate);
   EXPECT_GT(parts[0].frames, U32(0.5 * Rate));
}

TEST_F(WaveOutput, DistanceAttenuatesAsTheModelSays)
{
   Config config;
   config.driver = "wave";
   if (!inOwnProcess(config))
      return;
   ASSERT_TRUE(openDevice());
   SFXListener listener;
   listener.setTransform(MatrixF(true));
   device->update(&listener);
   SFXDescription description;
   description.mIs3D = true;
   StrongRefPtr<SFXBuffer> buffer(device->createBuffer(tone(0.3f, 440.0f), &description));
   ASSERT_TRUE(waitUntilReady(buffer));

   // Straight ahead, reference distance 1 and maximum 10. Linear: 1 − (d − 1) ÷ 9, nothing beyond 10;
   // logarithmic: 1 ÷ (1 + (d − 1)); both full inside the reference distance.
   auto at = [](F32 distance) {
      return [distance](SFXVoice* v) {
         v->setTransform(placedAt(0.0f, distance, 0.0f));
         v->setMinMaxDistance(1.0f, 10.0f);
      };
   };
   sleepMs(100);
   device->setDistanceModel(SFXDistanceModelLinear);
   for (F32 distance : {1.0f, 5.0f, 0.5f, 12.0f})
      playToEnd(buffer, at(distance), 2000);
   device->setDistanceModel(SFXDistanceModelLogarithmic);
   for (F32 distance : {1.0f, 5.0f})
      playToEnd(buffer, at(distance), 2000);
   buffer = nullptr;

   const std::vector<Stretch> heard = stretchesOf(finishRecording());
   ASSERT_EQ(heard.size(), 5u) << "the one beyond the maximum distance is silent";
   const double linear = 1.0 - (5.0 - 1.0) / (10.0 - 1.0);
   EXPECT_NEAR(heard[1].left / heard[0].left, linear, 0.02);
   EXPECT_NEAR(heard[2].left / heard[0].left, 1.0, 0.02);
   EXPECT_NEAR(heard[4].left / heard[3].left, 1.0 / (1.0 + (5.0 - 1.0)), 0.02);
   EXPECT_NEAR(heard[0].left / heard[0].right, 1.0, 0.02); // straight ahead: both sides alike
}

TEST_F(WaveOutput, APausedWholeSoundResumesWhereItPausedWithNothingSkipped)
{
   Config config;
   config.driver = "wave";
   if (!inOwnProcess(config))
      return;
   run({"sox", "-n", "-r", "44100", "-b", "16", "-c", "1", "sweep.wav", "synth", "2", "sine", "300-900", "vol",
        "0.5"});
   run({"sox", "sweep.wav", "-t", "raw", "sweep.raw"});
   ASSERT_TRUE(openDevice());
   SFXDescription description;
   StrongRefPtr<SFXBuffer> buffer(
      device->createBuffer(SFXStreamRef(SFXFileStream::create(virtualPath("sweep.wav").c_str())), &description));
   ASSERT_NE(buffer, nullptr);
   ASSERT_TRUE(waitUntilReady(buffer));
   sleepMs(100);
   {
      StrongRefPtr<SFXVoice> voice(device->createVoice(false, buffer));
      ASSERT_NE(voice, nullptr);
      voice->play(false);
      sleepMs(700);
      voice->pause();
      sleepMs(500);
      voice->play(false);
      EXPECT_TRUE(waitFor([&] { return voice->getStatus() == SFXStatusStopped; }, 4000));
      sleepMs(150);
   }
   buffer = nullptr;

   const std::string recording = finishRecording();
   const std::vector<Match> parts = matchesOf(recording, hostPath("sweep.raw"), 0, 1);
   ASSERT_EQ(parts.size(), 2u);
   for (const Match& part : parts)
      EXPECT_GT(part.score, 0.98);
   EXPECT_NEAR(double(parts[0].referenceStart), 0.0, 0.02 * Rate);
   EXPECT_NEAR(double(parts[1].referenceStart), double(parts[0].referenceStart + parts[0].frames), 0.02 * Rate);
   EXPECT_NEAR(double(parts[0].frames + parts[1].frames), 2.0 * Rate, 0.03 * Rate);
   EXPECT_GT(parts[0].frames, U32(0.5 * Rate));
}

TEST_F(WaveOutput, ChannelAndMasterVolumesScaleWhatTheSoundSystemPlays)
{
   Config config;
   config.driver = "wave";
   if (!inOwnProcess(config))
      return;
   run({"sox", "-n", "-r", "44100", "-b", "16", "-c", "1", "tone.wav", "synth", "0.4", "sine", "440", "vol", "0.5"});
   SFXSystem::init();
   SFXSystem* system = SFXSystem::getSingleton();
   ASSERT_NE(system, nullptr);
   ASSERT_EQ(Con::evaluate("return sfxCreateDevice(\"OpenAL\", \"OpenAL Soft\", false, 16);"), std::string("1"));
   Con::evaluate("new SFXDescription(OnChannelOne) { channel = 1; };");
   auto frames = [system](int milliseconds) { runFrames(system, milliseconds); };
   const std::string play = "return sfxPlayOnce(OnChannelOne, \"" + virtualPath("tone.wav") + "\") > 0;";
   frames(100);
   EXPECT_EQ(Con::evaluate(play.c_str()), std::string("1"));
   frames(700);
   Con::evaluate("sfxSetChannelVolume(1, 0.5); sfxSetMasterVolume(0.5);");
   EXPECT_EQ(Con::evaluate(play.c_str()), std::string("1"));
   frames(700);
   Con::evaluate("sfxDeleteDevice();");
   SFXSystem::destroy();

   const std::vector<Stretch> heard = stretchesOf(waveFile());
   ASSERT_EQ(heard.size(), 2u);
   EXPECT_NEAR(heard[1].left / heard[0].left, 0.25, 0.01);
   EXPECT_NEAR(heard[1].right / heard[0].right, 0.25, 0.01);
}

TEST_F(WaveOutput, AFadeOutFollowsALinearRampToSilence)
{
   Config config;
   config.driver = "wave";
   if (!inOwnProcess(config))
      return;
   run({"sox", "-n", "-r", "44100", "-b", "16", "-c", "1", "tone.wav", "synth", "2", "sine", "440", "vol", "0.5"});
   SFXSystem::init();
   SFXSystem* system = SFXSystem::getSingleton();
   ASSERT_NE(system, nullptr);
   ASSERT_EQ(Con::evaluate("return sfxCreateDevice(\"OpenAL\", \"OpenAL Soft\", false, 16);"), std::string("1"));
   // A 2 s sound fading out over its last 1.5 s; the sources refresh their volume every 128 ms.
   Con::evaluate("new SFXDescription(FadingOut) { fadeOutTime = 1.5; };");
   auto frames = [system](int milliseconds) { runFrames(system, milliseconds); };
   frames(100);
   const std::string play = "return sfxPlayOnce(FadingOut, \"" + virtualPath("tone.wav") + "\") > 0;";
   EXPECT_EQ(Con::evaluate(play.c_str()), std::string("1"));
   frames(2400);
   Con::evaluate("sfxDeleteDevice();");
   SFXSystem::destroy();

   const ToolResult result = runTool({"/usr/bin/python3", measureScript(), "envelope", waveFile(), "0.5", "1.5"});
   ASSERT_EQ(result.exitCode, 0) << result.errors;
   std::istringstream values(result.output);
   double steady = 0, meanError = 1, maxError = 1, halfWay = 0, rise = 1;
   ASSERT_TRUE(values >> steady >> meanError >> maxError >> halfWay >> rise) << result.output;
   EXPECT_GT(steady, 1000.0) << "the sound plays before its fade";
   // A staircase of 128 ms steps down the ramp (0.085 each), each step set at a refresh: never more
   // than a step and the mixer's delay from the ramp, half-way down at half-way, and never back up.
   EXPECT_LT(meanError, 0.1) << result.output;
   EXPECT_LT(maxError, 0.2) << result.output;
   EXPECT_NEAR(halfWay, 0.5, 0.12) << result.output;
   EXPECT_LT(rise, 0.03) << result.output;
}
