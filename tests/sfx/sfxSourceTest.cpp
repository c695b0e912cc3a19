// Sources in the sound system on the null device: status changes and their script callbacks, voices
// handed to the loudest sources and taken back, virtual play on the play timer, attenuation at the
// listener, volumes, whole or streamed buffers, and sources deleted by callbacks mid-update.
#include "sfx/sfxSource.h"

#include "console/console.h"
#include "console/consoleCapture.h"
#include "core/stringTable.h"
#include "platform/platformTime.h"
#include "sfx/null/sfxNullDevice.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTestStreams.h"
#include "sfx/sfxVoice.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   // The time that the play timers read through the hook. It is never set back between tests, so
   // only differences between two readings mean anything.
   U32 gRealNow = 0;
   U32 realNow() { return gRealNow; }

   /// The null device held to a given number of voices.
   class FewVoicesDevice : public SFXNullDevice
   {
   public:
      FewVoicesDevice(SFXProvider* provider, S32 voices) : SFXNullDevice("Few", provider, false, voices)
      {
         // Set after the base constructor has run, because the null device raises small requests:
         // asked for 3 voices it offers 8. The tests need exactly 2, or 0 to keep every source
         // virtual.
         mMaxBuffers = voices;
      }
   };

   class FewVoicesProvider : public SFXProvider
   {
   public:
      FewVoicesProvider() : SFXProvider("FewVoices") {}
      // The device info has to be in the list for the name "Few" to be found, and the provider is
      // announced only once it is complete.
      void init() override
      {
         SFXDeviceInfo* info = new SFXDeviceInfo;
         info->name = "Few";
         mDeviceInfo.push_back(info);
         addAvailableProvider(this);
      }
      SFXDevice* createDevice(const String&, bool, S32 maxBuffers) override
      {
         return new FewVoicesDevice(this, maxBuffers);
      }
   };

   class SFXSourceTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         SFXSource::setRealTimeHook(realNow);
         // The provider member is already constructed here, so this call starts it and the tests
         // can ask the system for "FewVoices".
         SFXProvider::initializeAllProviders();
         // The tests drive the fixture's own system, so it has to be the one that the singleton
         // hands to other code as well.
         ASSERT_EQ(SFXSystem::getSingleton(), &system);
         // Sounds load whole unless a test asks for streaming.
         description.mIsStreaming = false;
      }
      void TearDown() override { SFXSource::setRealTimeHook(nullptr); }

      /// A mono 8-bit sound at 1 kHz: one byte a millisecond.
      SFXSource* makeSource(U32 ms, F32 volume = 1.0f)
      {
         // All sources are made from the one shared description. Tests set its fields just before
         // a call, and this one sets the volume every time, so a volume left over from an earlier
         // source has no effect.
         description.mVolume = volume;
         SFXStreamRef stream(new MemorySFXStream(MemorySFXStream::countingBytes(ms), SFXFormat(1, 8, 1000)));
         return system.createSourceFromStream(stream, &description);
      }

      /// Virtual and real time move together, then the frame update runs.
      void step(U32 ms)
      {
         // Voices on the null device run on virtual time, and sources without a voice on the
         // hooked real time. If only one clock moved, a source's position would jump when it
         // gained or lost its voice. Both must move before update(), which acts on the new time.
         Platform::advanceTime(ms);
         gRealNow += ms;
         system.update();
      }

      // The members go in reverse order: the system first, while the description and the provider
      // that its sources and device came from still exist.
      FewVoicesProvider provider;
      SFXDescription description;
      SFXSystem system;
   };
}

TEST_F(SFXSourceTest, TheLoudestSourcesGetTheVoicesAndAQuieterOneGivesItsUp)
{
   ASSERT_TRUE(system.createDevice("FewVoices", "Few", false, 2, true));
   SFXSource* loud = makeSource(2000, 0.9f);
   SFXSource* middle = makeSource(2000, 0.5f);
   SFXSource* quiet = makeSource(2000, 0.1f);
   ASSERT_TRUE(loud && middle && quiet);
   // Played from quietest to loudest, so the quiet source is the first to ask while both voices
   // are free. That it ends without one shows that volume decides, not the order of play.
   quiet->play();
   middle->play();
   loud->play();
   EXPECT_TRUE(loud->hasVoice());
   EXPECT_TRUE(middle->hasVoice());
   EXPECT_FALSE(quiet->hasVoice());
   EXPECT_TRUE(quiet->isVirtual());

   step(300);
   EXPECT_EQ(system.getNumPlaying(), 3);
   EXPECT_EQ(system.getNumVoices(), 2);
   // A culled source is one that plays without a voice, so the three playing sources split into 2
   // voiced and 1 culled.
   EXPECT_EQ(system.getNumCulled(), 1);

   // A new source at 0.7 takes the voice of 0.5, the last voiced one in the order.
   SFXSource* newer = makeSource(2000, 0.7f);
   // The voice changes hands within play() itself; no update runs before the checks.
   newer->play();
   EXPECT_TRUE(newer->hasVoice());
   EXPECT_FALSE(middle->hasVoice());
   EXPECT_TRUE(middle->isVirtual());
   EXPECT_EQ(middle->getLastStatus(), SFXStatusPlaying);
   const U32 releasedAt = middle->getPosition();
   EXPECT_EQ(releasedAt, 300u);

   // Virtual, it keeps time; once the loudest stops it takes the free voice where its timer says.
   step(200);
   EXPECT_EQ(middle->getPosition(), 500u);
   loud->stop();
   // A full 128 ms, the interval at which sources are refreshed, so that the freed voice is handed
   // out in this update.
   step(128);
   ASSERT_TRUE(middle->hasVoice());
   EXPECT_FALSE(quiet->hasVoice());
   // 500 ms on the timer plus this step of 128. The new voice has to start at the timer's
   // position, not at 0.
   EXPECT_EQ(middle->getPosition(), 628u);
   EXPECT_EQ(system.getNumVoices(), 2);
   // The middle, quiet and newer sources; the stopped one no longer counts.
   EXPECT_EQ(system.getNumPlaying(), 3);
}

TEST_F(SFXSourceTest, AVirtualSourceStopsAtItsEndUnlessItLoops)
{
   ASSERT_TRUE(system.createDevice("FewVoices", "Few", false, 0, true)); // every source plays virtually
   SFXSource* once = makeSource(1000);
   // Changed after the first source was made, so that the one description gives a source that ends
   // and one that loops.
   description.mIsLooping = true;
   SFXSource* looping = makeSource(1000);
   once->play();
   looping->play();
   EXPECT_FALSE(once->hasVoice());
   step(1000);
   // At exactly 1000 ms the virtual source still counts as playing. Only at 1128 ms, past its
   // length, is it found stopped with its position back at 0.
   EXPECT_EQ(once->updateStatus(), SFXStatusPlaying);
   step(128);
   EXPECT_EQ(once->updateStatus(), SFXStatusStopped);
   EXPECT_EQ(once->getPosition(), 0u);
   EXPECT_EQ(looping->updateStatus(), SFXStatusPlaying);
   EXPECT_EQ(system.getNumPlaying(), 1);
}

TEST_F(SFXSourceTest, StatusChangesReachTheCallbackFunctionOrTheNamespaceMethod)
{
   ASSERT_TRUE(system.createDevice("FewVoices", "Few", false, 0, true)); // every source plays virtually
   // evaluatef() formats its text as printf does, so each % of the script is written twice.
   Con::evaluatef("function sfxTestStatus(%%id, %%status) { echo(\"callback\" SPC %%status); }");
   Con::evaluatef("function SFXSource::onStatusChange(%%this, %%status) { echo(\"method\" SPC %%status); }");
   SFXSource* withCallback = makeSource(2000);
   SFXSource* withMethod = makeSource(2000);
   withCallback->setDataField(StringTable::insert("statusCallback"), nullptr, "sfxTestStatus");

   // Opened after the setup, so that only output from the calls below is compared.
   ConsoleCapture console;
   withCallback->play();
   withCallback->pause();
   withCallback->pause(); // paused already: nothing
   withCallback->play();  // resumes
   withCallback->stop();
   withCallback->stop(); // stopped already: nothing
   withMethod->play();
   // Neither source reports twice: the one with a statusCallback does not call the namespace
   // method as well, and the other, having none, falls back to the method.
   EXPECT_EQ(console.texts(), (std::vector<std::string>{"callback playing", "callback paused", "callback playing",
                                                        "callback stopped", "method playing"}));
}

TEST_F(SFXSourceTest, ResumingKeepsTheStartTimeAndPosition)
{
   ASSERT_TRUE(system.createDevice("FewVoices", "Few", false, 0, true)); // every source plays virtually
   SFXSource* source = makeSource(2000);
   source->play();
   const U32 started = source->getPlayStartTime();
   step(400);
   source->pause();
   step(300);
   // The 300 ms spent paused are left out, so the position stays at the 400 played before.
   EXPECT_EQ(source->getPosition(), 400u);
   source->play();
   EXPECT_EQ(source->getPlayStartTime(), started);
   step(100);
   EXPECT_EQ(source->getPosition(), 500u);
   source->stop();
   source->play();
   // A play after a stop is a new start. The hooked clock has moved 400 + 300 + 100 = 800 ms since
   // the first one, so the two times have to differ.
   EXPECT_NE(source->getPlayStartTime(), started);
}

TEST_F(SFXSourceTest, AttenuationFollowsTheDistanceModel)
{
   ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
   // Distances are first held between 1 and 10. At 5 the linear model gives 1 - 4/9 = 0.556 and
   // the logarithmic one 1 / (1 + 4) = 0.2. At 0.5 both give 1. At 12, held to 10, they give 0 and
   // 1/10.
   struct Case
   {
      SFXDistanceModel model;
      F32 distance;
      F32 expected;
   };
   // Reference distance 1, maximum 10, roll-off 1.
   const Case cases[] = {
      {SFXDistanceModelLinear, 5.0f, 1.0f - 4.0f / 9.0f},
      {SFXDistanceModelLogarithmic, 5.0f, 0.2f},
      {SFXDistanceModelLinear, 0.5f, 1.0f},
      {SFXDistanceModelLogarithmic, 0.5f, 1.0f},
      {SFXDistanceModelLinear, 12.0f, 0.0f},
      {SFXDistanceModelLogarithmic, 12.0f, 0.1f},
   };
   description.mIs3D = true;
   description.mReferenceDistance = 1.0f;
   description.mMaxDistance = 10.0f;
   SFXSource* source = makeSource(1000);
   for (const Case& c : cases)
   {
      system.setDistanceModel(c.model);
      MatrixF transform;
      // Column 3 of the transform holds the position.
      transform.setColumn(3, Point3F(0.0f, c.distance, 0.0f));
      source->setTransform(transform);
      source->computeAttenuatedVolume(system.getListener());
      EXPECT_NEAR(source->getAttenuatedVolume(), c.expected, 1e-5f) << c.model << " at " << c.distance;
      // The distance itself is reported as it is, 12 and not 10, although the volume uses the
      // limited one.
      EXPECT_FLOAT_EQ(source->getDistToListener(), c.distance);
   }

   // A listener right on a source whose reference distance is 0 hears it at full volume, not NaN.
   system.setDistanceModel(SFXDistanceModelLogarithmic);
   source->setTransform(MatrixF());
   // With both distances 0 the two formulas would come to 0 / 0, so each model is checked here.
   source->setMinMaxDistance(0.0f, 0.0f);
   source->computeAttenuatedVolume(system.getListener());
   EXPECT_EQ(source->getAttenuatedVolume(), 1.0f);
   system.setDistanceModel(SFXDistanceModelLinear);
   source->computeAttenuatedVolume(system.getListener());
   EXPECT_EQ(source->getAttenuatedVolume(), 1.0f);
}

TEST_F(SFXSourceTest, ASourceSilentAtTheListenerIsCulledWithoutAVoice)
{
   ASSERT_TRUE(system.createDevice("FewVoices", "Few", false, 2, true));
   description.mIs3D = true;
   description.mReferenceDistance = 1.0f;
   description.mMaxDistance = 10.0f;
   SFXSource* far = makeSource(2000);
   MatrixF transform;
   // At 50, five times the maximum distance, the source is silent. Both voices are free, so
   // silence alone keeps it from getting one.
   transform.setColumn(3, Point3F(50.0f, 0.0f, 0.0f));
   far->setTransform(transform);
   far->play();
   step(128);
   EXPECT_FALSE(far->hasVoice());
   EXPECT_EQ(system.getNumCulled(), 1);
   EXPECT_EQ(system.getNumVoices(), 0);
}

TEST_F(SFXSourceTest, ChannelAndMasterVolumesScaleTheSources)
{
   ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
   description.mChannel = 3;
   SFXSource* onThree = makeSource(1000, 0.8f);
   description.mChannel = 0;
   SFXSource* onZero = makeSource(1000, 0.8f);
   // Set after the sources were made, so the change has to reach existing sources. Channel 3 gets
   // 0.5 * 0.5 = 0.25, channel 0 only the master's 0.5, and the source's own 0.8 then gives 0.8 *
   // 0.25 = 0.2.
   system.setChannelVolume(3, 0.5f);
   system.setMasterVolume(0.5f);
   EXPECT_FLOAT_EQ(onThree->getModulativeVolume(), 0.25f);
   EXPECT_FLOAT_EQ(onZero->getModulativeVolume(), 0.5f);
   onThree->computeAttenuatedVolume(system.getListener());
   EXPECT_FLOAT_EQ(onThree->getAttenuatedVolume(), 0.2f);
   // A source made later starts with its channel's modulation.
   description.mChannel = 3;
   EXPECT_FLOAT_EQ(makeSource(1000)->getModulativeVolume(), 0.25f);
}

TEST_F(SFXSourceTest, StopAllStopsOneChannelOrEverything)
{
   ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
   description.mChannel = 1;
   SFXSource* one = makeSource(2000);
   description.mChannel = 2;
   SFXSource* two = makeSource(2000);
   one->play();
   two->play();
   system.stopAll(2);
   EXPECT_EQ(one->updateStatus(), SFXStatusPlaying);
   EXPECT_EQ(two->updateStatus(), SFXStatusStopped);
   // Without a channel the call reaches every source, including the one on channel 1 that the
   // first call left playing.
   system.stopAll();
   EXPECT_EQ(one->updateStatus(), SFXStatusStopped);
}

TEST_F(SFXSourceTest, ShortStreamingSoundsLoadWhole)
{
   ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
   description.mIsStreaming = true;
   description.mStreamPacketSize = 8;
   for (U32 seconds : {20u, 30u})
   {
      // At 100 bytes a second the sizes are 2000 and 3000 bytes. With 8 s packets the 20 s sound
      // is expected whole and the 30 s one streamed, though both ask for streaming.
      SFXStreamRef stream(new MemorySFXStream(MemorySFXStream::countingBytes(seconds * 100), SFXFormat(1, 8, 100)));
      StrongRefPtr<SFXBuffer> buffer = system.createBuffer(stream, &description);
      ASSERT_NE(buffer, nullptr);
      EXPECT_EQ(buffer->isStreaming(), seconds == 30) << seconds << " s";
      // A sound loaded whole must not clear the flag in the description, which the next sound in
      // the loop still needs.
      EXPECT_TRUE(description.mIsStreaming);
   }
}

TEST_F(SFXSourceTest, ACallbackDeletingSourcesMidUpdateIsSafe)
{
   ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
   // The first source to be found stopped deletes every source there is, itself included.
   Con::evaluatef("function sfxTestDeleteAll(%%id, %%status) { if (%%status $= \"stopped\") { "
                  "for (%%i = $SFXTest::count - 1; %%i >= 0; %%i--) if (isObject($SFXTest::source[%%i])) "
                  "$SFXTest::source[%%i].delete(); } }");
   std::vector<SFXSource*> sources;
   for (int i = 0; i < 4; ++i)
   {
      SFXSource* source = makeSource(200);
      source->setDataField(StringTable::insert("statusCallback"), nullptr, "sfxTestDeleteAll");
      // The script's $SFXTest::source[%i] names the variable SFXTest::source0 for index 0, and so
      // on, which is the name built here.
      Con::setIntVariable(("SFXTest::source" + std::to_string(i)).c_str(), S32(source->getId()));
      source->play();
      sources.push_back(source);
   }
   Con::setIntVariable("SFXTest::count", 4);
   // All four 200 ms sounds have ended by this one step, so the first callback deletes sources
   // that the same update has yet to visit. The update must not touch them afterwards.
   step(300);
   EXPECT_TRUE(system.getSources().empty());
   EXPECT_EQ(system.getNumSources(), 0);
}

TEST_F(SFXSourceTest, DeletingTheDeviceMakesPlayingSourcesVirtual)
{
   ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
   SFXSource* source = makeSource(2000);
   source->play();
   ASSERT_TRUE(source->hasVoice());
   step(250);
   // The source loses its voice but keeps playing. Its position carries over to the play timer, so
   // it still reads 250 ms rather than starting again.
   system.deleteDevice();
   EXPECT_FALSE(source->hasVoice());
   EXPECT_EQ(source->updateStatus(), SFXStatusPlaying);
   EXPECT_EQ(source->getPosition(), 250u);
}

TEST_F(SFXSourceTest, ScriptMethodsCheckTheirArguments)
{
   ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
   SFXSource* source = makeSource(2000);
   const std::string id = std::to_string(source->getId());
   auto run = [&](const std::string& call) { return std::string(Con::evaluatef("return %s.%s;", id.c_str(), call.c_str())); };

   ConsoleCapture console;
   run("setCone(30, 400, 0.5)");
   EXPECT_EQ(console.errors(), std::vector<std::string>{"SFXSource.setCone() - 'outerAngle' must be between 0 and 360"});
   // One bad argument rejects the whole call: the inner angle stays at 360 although 30 was valid.
   EXPECT_EQ(source->getConeInsideAngle(), 360.0f);
   run("setCone(-1, 400, 2)");
   // Each bad argument is reported by itself, so three errors join the one from before.
   EXPECT_EQ(console.errors().size(), 4u);
   run("setCone(90, 45, 0.5)");
   EXPECT_EQ(source->getConeInsideAngle(), 90.0f);
   // An outer angle below the inner one is raised to it, here from 45 to 90, instead of being
   // refused.
   EXPECT_EQ(source->getConeOutsideAngle(), 90.0f);
   EXPECT_EQ(source->getConeOutsideVolume(), 0.5f);

   EXPECT_EQ(run("getStatus()"), "stopped");
   run("play()");
   EXPECT_EQ(run("isPlaying()"), "1");
   step(500);
   // Neither a negative position nor one past the 2 s sound has any effect. Script positions are
   // in seconds, so the 500 ms played read 0.5 afterwards.
   run("setPosition(-1)");
   run("setPosition(2.5)");
   EXPECT_EQ(run("getPosition()"), "0.5");
   run("setPosition(1.25)");
   EXPECT_EQ(run("getPosition()"), "1.25");
   EXPECT_EQ(run("getDuration()"), "2");
   run("pause()");
   EXPECT_EQ(run("getStatus()"), "paused");
   EXPECT_EQ(run("isReady()"), "1");
}

// --- fades and markers ----------------------------------------------------------------------------------

namespace
{
   /// Volumes of a linear fade from (startMs, from) to (endMs, to) at each position, as numpy gives them.
   std::vector<F32> numpyRamp(F32 from, F32 to, U32 startMs, U32 endMs, const std::vector<U32>& positions)
   {
      std::string list;
      for (U32 position : positions)
         list += std::to_string(position) + ",";
      const std::string program = "import numpy as np\n"
                                  "p = np.array([" + list + "], dtype=np.float64)\n"
                                  "for v in np.interp(p, [" + std::to_string(startMs) + "," + std::to_string(endMs) +
                                  "], [" + std::to_string(from) + "," + std::to_string(to) + "]): print(repr(float(v)))\n";
      const ToolResult result = runTool({"/usr/bin/python3", "-c", program});
      // An expectation rather than an assertion, since gtest's fatal assertions cannot be used in
      // a function that returns a value. If the tool fails, expectRamp() stops at its comparison
      // of sizes.
      EXPECT_EQ(result.exitCode, 0) << "python3 with numpy is needed";
      std::vector<F32> volumes;
      std::istringstream in(result.output);
      for (double v; in >> v;)
         volumes.push_back(F32(v));
      return volumes;
   }

   // run() records the positions and volumes, and expectRamp() asks numpy for the volumes at those
   // same positions. Samples add up over several runs, so a test clears both vectors before it
   // measures another ramp.
   class SFXFadeTest : public SFXSourceTest
   {
   protected:
      void SetUp() override
      {
         SFXSourceTest::SetUp();
         ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
      }

      /// Steps the clock by 128 ms until the source stops or ms have passed; the play position and the
      /// volume after each step.
      void run(SFXSource* source, U32 ms)
      {
         for (U32 elapsed = 0; elapsed < ms; elapsed += 128)
         {
            step(128);
            // Checked before recording: once the source has stopped or paused, its position and
            // restored volume are no longer part of the ramp.
            if (source->getLastStatus() != SFXStatusPlaying)
               break;
            positions.push_back(source->getPosition());
            volumes.push_back(source->getVolume());
         }
      }

      void expectRamp(F32 from, F32 to, U32 startMs, U32 endMs)
      {
         const std::vector<F32> expected = numpyRamp(from, to, startMs, endMs, positions);
         // Asserted because the loop below reads both vectors by the same index.
         ASSERT_EQ(expected.size(), volumes.size());
         for (size_t i = 0; i < volumes.size(); ++i)
            EXPECT_NEAR(volumes[i], expected[i], 1e-5f) << "at " << positions[i] << " ms";
      }

      std::vector<U32> positions;
      std::vector<F32> volumes;
   };
}

TEST_F(SFXFadeTest, FadeInsFollowTheirRampAndPlayZeroNeverFades)
{
   description.mFadeInTime = 1.0f;
   SFXSource* source = makeSource(3000);
   source->play(0.0f);
   // play(0) overrides the description's one-second fade-in, so no effect is queued at all.
   EXPECT_EQ(source->getEffectCount(), 0u);
   run(source, 1024);
   EXPECT_EQ(volumes, std::vector<F32>(volumes.size(), 1.0f));
   source->stop(0.0f);

   // -1 takes the description's second.
   positions.clear();
   volumes.clear();
   source->play(-1.0f);
   // The ramp starts at 0.01 rather than 0, and play() sets that volume at once, before any
   // update.
   EXPECT_FLOAT_EQ(source->getVolume(), 0.01f);
   run(source, 1280);
   // The run goes on past the ramp, to 1280 ms. np.interp holds the end value beyond 1000, so the
   // later samples have to stay at 1.
   expectRamp(0.01f, 1.0f, 0, 1000);
   EXPECT_EQ(source->getEffectCount(), 0u);
   EXPECT_EQ(source->getVolume(), 1.0f);

   // Two seconds asked on a one-second sound: the fade ends with the sound.
   SFXSource* shortOne = makeSource(1000, 0.8f);
   positions.clear();
   volumes.clear();
   shortOne->play(2.0f);
   // Eight steps reach 1024 ms, past the sound's end, so seven samples up to 896 ms are kept. On a
   // two-second ramp the volume there would be only about half of the 0.8.
   run(shortOne, 900);
   expectRamp(0.01f, 0.8f, 0, 1000);
}

TEST_F(SFXFadeTest, AFadeOutLongerThanTheSoundStartsAtOnceAndStopsIt)
{
   description.mFadeOutTime = 3.0f;
   SFXSource* source = makeSource(2000);
   source->play(0.0f);
   // The fade-out is queued by play() itself. Cut to the sound's 2000 ms, it has to start at 2000
   // - 2000 = 0.
   ASSERT_EQ(source->getEffectCount(), 1u);
   run(source, 3000);
   expectRamp(1.0f, 0.0f, 0, 2000);
   // 15 steps of 128 ms make 1920. The next one, at 2048, is past the end and is not recorded.
   EXPECT_EQ(positions.back(), 1920u);
   EXPECT_EQ(source->getLastStatus(), SFXStatusStopped);
   EXPECT_EQ(source->getEffectCount(), 0u);
}

TEST_F(SFXFadeTest, StoppingOrPausingWithAFadeKeepsPlayingUntilItsEnd)
{
   Con::evaluatef("function sfxFadeStatus(%%id, %%status) { echo(\"status\" SPC %%status); }");
   description.mFadeOutTime = 1.0f;
   SFXSource* source = makeSource(5000);
   source->setDataField(StringTable::insert("statusCallback"), nullptr, "sfxFadeStatus");
   ConsoleCapture console;
   source->play(0.0f);
   run(source, 1024);
   // The fade replaces the one that would have begun a second before the end.
   source->stop(-1.0f);
   EXPECT_EQ(source->getEffectCount(), 1u);
   EXPECT_EQ(source->updateStatus(), SFXStatusPlaying);
   positions.clear();
   volumes.clear();
   run(source, 2000);
   // The ramp runs on play positions: from the stop at 1024 ms to 1000 ms later.
   expectRamp(1.0f, 0.0f, 1024, 2024);
   EXPECT_EQ(source->getLastStatus(), SFXStatusStopped);
   // The stop is reported once, when the fade has ended, and not when it was asked for.
   EXPECT_EQ(console.texts(), (std::vector<std::string>{"status playing", "status stopped"}));

   // A pause with a fade ends paused, at the volume it faded to; playing again starts a new ramp.
   source->setVolume(1.0f);
   source->play(0.0f);
   step(256);
   source->pause(0.5f);
   run(source, 1024);
   EXPECT_EQ(source->getLastStatus(), SFXStatusPaused);
   // Asked for at 256 ms, the half-second fade ends at 756. The source must not pause before that,
   // and does so at the first update past it.
   EXPECT_GE(source->getPosition(), 756u);
   // Paused, it has its volume back for when it plays again, and the fade is gone.
   EXPECT_EQ(source->getVolume(), 1.0f);
   EXPECT_EQ(source->getEffectCount(), 0u);
   // Stopping a paused source with a fade stops it at once: a paused fade would never end.
   source->stop(1.0f);
   EXPECT_EQ(source->getLastStatus(), SFXStatusStopped);
}

TEST_F(SFXFadeTest, LoopingSourcesFadeOutOnlyWhenStopped)
{
   description.mIsLooping = true;
   description.mFadeOutTime = 0.5f;
   SFXSource* source = makeSource(1000);
   source->play(0.0f);
   // A looping sound has no end to fade towards, so play() queues nothing although the description
   // has a fade-out time.
   EXPECT_EQ(source->getEffectCount(), 0u);
   run(source, 2560);
   EXPECT_EQ(volumes, std::vector<F32>(volumes.size(), 1.0f));
   EXPECT_EQ(source->getLastStatus(), SFXStatusPlaying);
   // Stopped at 560 ms into its third pass, it fades out across the loop's end.
   source->stop(-1.0f);
   positions.clear();
   volumes.clear();
   run(source, 1024);
   // The fade runs from 2560 to 3060 ms of play. The steps at 2688, 2816 and 2944 fall in the
   // third pass, and the one at 3072 finds the fade over and stops the source.
   EXPECT_EQ(positions, (std::vector<U32>{688, 816, 944}));
   EXPECT_GT(volumes[0], volumes[2]);
   EXPECT_EQ(source->getLastStatus(), SFXStatusStopped);
   EXPECT_EQ(source->getEffectCount(), 0u);
}

TEST_F(SFXFadeTest, RepeatedPlaysDoNotPileUpEffects)
{
   description.mFadeInTime = 0.2f;
   description.mFadeOutTime = 0.3f;
   SFXSource* source = makeSource(1000, 0.6f);
   // Each round starts, pauses, resumes and stops, so fades are queued again and again and cut off
   // midway. Effects that outlived their play would grow in number with each round.
   for (int i = 0; i < 5; ++i)
   {
      source->play(-1.0f);
      step(128);
      source->pause(0.0f);
      source->play(-1.0f);
      source->stop(0.0f);
   }
   EXPECT_LE(source->getEffectCount(), 3u);
   source->play(-1.0f);
   // Long enough for a whole play: the fade-out covers 700 to 1000 ms, and the step at 1024 finds
   // the sound ended.
   run(source, 1500);
   EXPECT_EQ(source->getLastStatus(), SFXStatusStopped);
   EXPECT_EQ(source->getEffectCount(), 0u);
   // Neither the fades cut short by the stops nor the last fade-out leave the volume changed.
   EXPECT_FLOAT_EQ(source->getVolume(), 0.6f);
   source->play(0.0f);
   step(128);
   EXPECT_FLOAT_EQ(source->getVolume(), 0.6f);

   // A fade-in stopped before it began does not leave the next play at its starting volume.
   source->stop(0.0f);
   source->play(-1.0f);
   source->stop(0.0f);
   source->play(0.0f);
   // The second play(-1) had already lowered the volume to its starting 0.01, and no update ran
   // before the stop. The stop itself has to put 0.6 back.
   EXPECT_FLOAT_EQ(source->getVolume(), 0.6f);
}

TEST_F(SFXFadeTest, AMarkerCallsItsScriptMethodOnce)
{
   Con::evaluatef("function SFXSource::onMarkerPassed(%%this, %%name) { echo(\"marker\" SPC %%name SPC "
                  "%%this.getPosition()); }");
   SFXSource* source = makeSource(1000);
   source->addMarker("half", 500);
   source->addMarker("end", 2000); // beyond the sound: never reached
   ConsoleCapture console;
   source->play(0.0f);
   run(source, 1500);
   std::vector<std::string> markers;
   // Keeps only the lines that begin with "marker", so that other console output does not matter.
   for (const std::string& text : console.texts())
      if (text.rfind("marker", 0) == 0)
         markers.push_back(text);
   // The marker at 500 ms is noticed by the first update past it, at 4 * 128 = 512 ms, and the
   // script reads that position in seconds.
   EXPECT_EQ(markers, std::vector<std::string>{"marker half 0.512"});
   // Markers count as effects. The one that was passed is gone, and the one never reached stays on
   // the stopped source.
   EXPECT_EQ(source->getEffectCount(), 1u);
}

TEST_F(SFXFadeTest, CallbacksThatDeleteTheSourceDuringItsEffectsAreSafe)
{
   // One source deletes itself when its marker passes, the other when its fade stops it.
   Con::evaluatef("function SFXSource::onMarkerPassed(%%this, %%name) { %%this.delete(); }");
   Con::evaluatef("function sfxFadeDelete(%%id, %%status) { if (%%status $= \"stopped\") %%id.delete(); }");
   SFXSource* marked = makeSource(1000);
   marked->addMarker("go", 200);
   // Still pending when the marker at 200 ms deletes the source, in the update at 256 ms. It has
   // to go with the source and not be run on a deleted object.
   marked->addMarker("later", 300);
   description.mFadeOutTime = 0.5f;
   SFXSource* faded = makeSource(600);
   faded->setDataField(StringTable::insert("statusCallback"), nullptr, "sfxFadeDelete");
   // These pointers turn null when their object is deleted, so they can be checked where the plain
   // pointers no longer may be used.
   SimObjectPtr<SFXSource> markedAlive(marked), fadedAlive(faded);
   marked->play(0.0f);
   faded->play(0.0f);
   // 1024 ms in all. The 600 ms sound fades from 100 ms on and is stopped, and so deleted, in the
   // fifth step at 640 ms.
   for (int i = 0; i < 8; ++i)
      step(128);
   EXPECT_TRUE(markedAlive.isNull());
   EXPECT_TRUE(fadedAlive.isNull());
   EXPECT_TRUE(system.getSources().empty());
}

TEST_F(SFXSourceTest, SourcesAreRefreshedEvery128MsHoweverOftenTheSystemUpdates)
{
   ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
   // Lets one refresh interval pass first, so that the gaps below are counted from a refresh and
   // not from the system's start.
   step(128);
   std::vector<U32> refreshes;
   U32 last = system.getLastSourceUpdate();
   for (int frame = 0; frame < 60; ++frame)
   {
      step(10);
      if (system.getLastSourceUpdate() != last)
      {
         refreshes.push_back(system.getLastSourceUpdate() - last);
         last = system.getLastSourceUpdate();
      }
   }
   // In frames of 10 ms the first time at or past 128 is 130. Counting starts again from there, so
   // the 600 ms hold refreshes at 130, 260, 390 and 520.
   EXPECT_EQ(refreshes, (std::vector<U32>{130, 130, 130, 130}));
}
TEST_F(SFXSourceTest, AttenuationAgreesWithNumpyAcrossDistances)
{
   ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
   description.mIs3D = true;
   SFXSource* source = makeSource(1000, 0.8f);
   const F32 distances[] = {0.0f, 0.5f, 1.0f, 2.0f, 3.5f, 5.0f, 9.99f, 10.0f, 12.0f, 100.0f};
   struct Setting
   {
      SFXDistanceModel model;
      const char* name;
      F32 minDistance, maxDistance, rolloff;
   };
   // The second row gives the linear model a roll-off of 3, which its reference formula leaves
   // out, so the engine has to ignore it too. In the last row a distance of 5 gives 0.8 * 0.5 /
   // (0.5 + 4.5 * 2.5), about 0.034.
   const Setting settings[] = {
      {SFXDistanceModelLinear, "linear", 1.0f, 10.0f, 1.0f},
      {SFXDistanceModelLinear, "linear", 2.0f, 30.0f, 3.0f},
      {SFXDistanceModelLogarithmic, "logarithmic", 1.0f, 10.0f, 1.0f},
      {SFXDistanceModelLogarithmic, "logarithmic", 0.5f, 50.0f, 2.5f},
   };
   for (const Setting& s : settings)
   {
      std::string list;
      for (F32 d : distances)
         list += std::to_string(d) + ",";
      // The reference: d clipped to [min, max], then the model's formula.
      const std::string program =
         "import numpy as np\n"
         "d = np.clip(np.array([" + list + "], dtype=np.float32), " + std::to_string(s.minDistance) + ", " +
         std::to_string(s.maxDistance) + ")\n"
         "lo, hi, r, v = " + std::to_string(s.minDistance) + ", " + std::to_string(s.maxDistance) + ", " +
         std::to_string(s.rolloff) + ", 0.8\n" +
         (std::string(s.name) == "linear" ? "g = v * (1 - (d - lo) / (hi - lo))\n" : "g = v * lo / (lo + (d - lo) * r)\n") +
         "for x in g: print(repr(float(x)))\n";
      const ToolResult result = runTool({"/usr/bin/python3", "-c", program});
      ASSERT_EQ(result.exitCode, 0) << "python3 with numpy is needed";
      std::istringstream in(result.output);
      system.setDistanceModel(s.model);
      system.setRolloffFactor(s.rolloff);
      source->setMinMaxDistance(s.minDistance, s.maxDistance);
      // Must walk the distances in the order in which they went into the list, because the results
      // are read back one by one.
      for (F32 d : distances)
      {
         double expected = 0;
         in >> expected;
         MatrixF transform;
         transform.setColumn(3, Point3F(0.0f, 0.0f, d));
         source->setTransform(transform);
         source->computeAttenuatedVolume(system.getListener());
         EXPECT_NEAR(source->getAttenuatedVolume(), F32(expected), 1e-5f) << s.name << " at " << d;
      }
   }
   system.setRolloffFactor(1.0f);
}

TEST_F(SFXFadeTest, AFadeOutReplacingAnotherFadeNeverJumpsBackUp)
{
   description.mFadeInTime = 1.0f;
   SFXSource* source = makeSource(5000, 0.9f);
   source->play(-1.0f);
   step(512);
   // Halfway up the ramp from 0.01 to 0.9, at 512 of 1000 ms, the volume is about 0.47. The two
   // assertions make sure that the fade-in is neither at its start nor finished.
   const F32 risen = source->getVolume();
   ASSERT_GT(risen, 0.3f);
   ASSERT_LT(risen, 0.9f);
   // A stop during the fade-in ramps down from where the fade-in got to.
   source->stop(1.0f);
   step(128);
   // A fade-out that began at the full 0.9 would be near 0.78 after 128 ms, well above the 0.47
   // reached so far.
   EXPECT_LE(source->getVolume(), risen);
   step(256);
   const F32 lower = source->getVolume();
   // Stopping again while it fades keeps going down from there.
   source->stop(1.0f);
   step(128);
   // The second stop must start from the faded volume, about 0.29, and not from the 0.47 where the
   // first one began.
   EXPECT_LE(source->getVolume(), lower);
   run(source, 2000);
   EXPECT_EQ(source->getLastStatus(), SFXStatusStopped);
   EXPECT_EQ(source->getEffectCount(), 0u);
   // Stopped, it has the volume the fade-in was rising to.
   EXPECT_FLOAT_EQ(source->getVolume(), 0.9f);
}
