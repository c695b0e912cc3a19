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

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
   U32 gRealNow = 0;
   U32 realNow() { return gRealNow; }

   /// The null device held to a given number of voices.
   class FewVoicesDevice : public SFXNullDevice
   {
   public:
      FewVoicesDevice(SFXProvider* provider, S32 voices) : SFXNullDevice("Few", provider, false, voices)
      {
         mMaxBuffers = voices;
      }
   };

   class FewVoicesProvider : public SFXProvider
   {
   public:
      FewVoicesProvider() : SFXProvider("FewVoices") {}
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
         SFXProvider::initializeAllProviders();
         ASSERT_EQ(SFXSystem::getSingleton(), &system);
         description.mIsStreaming = false;
      }
      void TearDown() override { SFXSource::setRealTimeHook(nullptr); }

      /// A mono 8-bit sound at 1 kHz: one byte a millisecond.
      SFXSource* makeSource(U32 ms, F32 volume = 1.0f)
      {
         description.mVolume = volume;
         SFXStreamRef stream(new MemorySFXStream(MemorySFXStream::countingBytes(ms), SFXFormat(1, 8, 1000)));
         return system.createSourceFromStream(stream, &description);
      }

      /// Virtual and real time move together, then the frame update runs.
      void step(U32 ms)
      {
         Platform::advanceTime(ms);
         gRealNow += ms;
         system.update();
      }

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
   EXPECT_EQ(system.getNumCulled(), 1);

   // A new source at 0.7 takes the voice of 0.5, the last voiced one in the order.
   SFXSource* newer = makeSource(2000, 0.7f);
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
   step(128);
   ASSERT_TRUE(middle->hasVoice());
   EXPECT_FALSE(quiet->hasVoice());
   EXPECT_EQ(middle->getPosition(), 628u);
   EXPECT_EQ(system.getNumVoices(), 2);
   EXPECT_EQ(system.getNumPlaying(), 3);
}

TEST_F(SFXSourceTest, AVirtualSourceStopsAtItsEndUnlessItLoops)
{
   ASSERT_TRUE(system.createDevice("FewVoices", "Few", false, 0, true)); // every source plays virtually
   SFXSource* once = makeSource(1000);
   description.mIsLooping = true;
   SFXSource* looping = makeSource(1000);
   once->play();
   looping->play();
   EXPECT_FALSE(once->hasVoice());
   step(1000);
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
   Con::evaluatef("function sfxTestStatus(%%id, %%status) { echo(\"callback\" SPC %%status); }");
   Con::evaluatef("function SFXSource::onStatusChange(%%this, %%status) { echo(\"method\" SPC %%status); }");
   SFXSource* withCallback = makeSource(2000);
   SFXSource* withMethod = makeSource(2000);
   withCallback->setDataField(StringTable::insert("statusCallback"), nullptr, "sfxTestStatus");

   ConsoleCapture console;
   withCallback->play();
   withCallback->pause();
   withCallback->pause(); // paused already: nothing
   withCallback->play();  // resumes
   withCallback->stop();
   withCallback->stop(); // stopped already: nothing
   withMethod->play();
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
   EXPECT_EQ(source->getPosition(), 400u);
   source->play();
   EXPECT_EQ(source->getPlayStartTime(), started);
   step(100);
   EXPECT_EQ(source->getPosition(), 500u);
   source->stop();
   source->play();
   EXPECT_NE(source->getPlayStartTime(), started);
}

TEST_F(SFXSourceTest, AttenuationFollowsTheDistanceModel)
{
   ASSERT_TRUE(system.createDevice("Null", "", false, 8, true));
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
      transform.setColumn(3, Point3F(0.0f, c.distance, 0.0f));
      source->setTransform(transform);
      source->computeAttenuatedVolume(system.getListener());
      EXPECT_NEAR(source->getAttenuatedVolume(), c.expected, 1e-5f) << c.model << " at " << c.distance;
      EXPECT_FLOAT_EQ(source->getDistToListener(), c.distance);
   }

   // A listener right on a source whose reference distance is 0 hears it at full volume, not NaN.
   system.setDistanceModel(SFXDistanceModelLogarithmic);
   source->setTransform(MatrixF());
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
      SFXStreamRef stream(new MemorySFXStream(MemorySFXStream::countingBytes(seconds * 100), SFXFormat(1, 8, 100)));
      StrongRefPtr<SFXBuffer> buffer = system.createBuffer(stream, &description);
      ASSERT_NE(buffer, nullptr);
      EXPECT_EQ(buffer->isStreaming(), seconds == 30) << seconds << " s";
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
      Con::setIntVariable(("SFXTest::source" + std::to_string(i)).c_str(), S32(source->getId()));
      source->play();
      sources.push_back(source);
   }
   Con::setIntVariable("SFXTest::count", 4);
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
   EXPECT_EQ(source->getConeInsideAngle(), 360.0f);
   run("setCone(-1, 400, 2)");
   EXPECT_EQ(console.errors().size(), 4u);
   run("setCone(90, 45, 0.5)");
   EXPECT_EQ(source->getConeInsideAngle(), 90.0f);
   EXPECT_EQ(source->getConeOutsideAngle(), 90.0f);
   EXPECT_EQ(source->getConeOutsideVolume(), 0.5f);

   EXPECT_EQ(run("getStatus()"), "stopped");
   run("play()");
   EXPECT_EQ(run("isPlaying()"), "1");
   step(500);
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
