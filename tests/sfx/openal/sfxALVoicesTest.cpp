// Voices handed out by the sound system on openal-soft's null driver when the device has only two
// OpenAL sources: the loudest playing sources hold them, a louder newcomer takes one from a quieter
// source, which plays on virtually and resumes where its play timer says, and a source silent at the
// listener is culled. The statistics are read as scripts see them.
#include "openALTestSupport.h"
#include "openALTones.h"

#include "console/console.h"
#include "platform/platformTime.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"

#include <array>
#include <string>

using namespace openALTest;

namespace
{
   U32 gRealNow = 0;
   U32 realNow() { return gRealNow; }

   /// The four statistics in the order sources, playing, culled, voices.
   std::array<S32, 4> statistics()
   {
      std::array<S32, 4> out{};
      const char* names[] = {"$SFX::numSources", "$SFX::numPlaying", "$SFX::numCulled", "$SFX::numVoices"};
      for (size_t i = 0; i < out.size(); ++i)
         out[i] = dAtoi(Con::getVariable(names[i]));
      return out;
   }
}

TEST(OpenALVoices, TheLoudestSourcesHoldTheDevicesTwoSourcesAndAVirtualOneResumesOnItsTimer)
{
   Config config;
   config.general = "sources = 2";
   if (!inOwnProcess(config))
      return;
   SFXSource::setRealTimeHook(realNow);
   SFXSystem::init();
   SFXSystem* system = SFXSystem::getSingleton();
   ASSERT_NE(system, nullptr);
   // Asking for more voices than the device has: openal-soft makes two sources and no more.
   ASSERT_EQ(Con::evaluate("return sfxCreateDevice(\"OpenAL\", \"OpenAL Soft\", false, 16);"), std::string("1"));

   SFXDescription description;
   auto makeSource = [&](F32 volume) {
      description.mVolume = volume;
      return system->createSourceFromStream(tone(2.0f, 440.0f), &description);
   };
   auto step = [&](U32 ms) {
      Platform::advanceTime(ms);
      gRealNow += ms;
      system->update();
   };

   SFXSource* loud = makeSource(0.9f);
   SFXSource* middle = makeSource(0.5f);
   SFXSource* quiet = makeSource(0.1f);
   ASSERT_TRUE(loud && middle && quiet);
   quiet->play();
   middle->play();
   loud->play();
   step(128);
   EXPECT_TRUE(loud->hasVoice());
   EXPECT_TRUE(middle->hasVoice());
   EXPECT_TRUE(quiet->isVirtual());
   EXPECT_EQ(statistics(), (std::array<S32, 4>{3, 3, 1, 2}));

   // 0.7 ranks above 0.5: it takes the voice of the quietest voiced source, which keeps playing virtually.
   SFXSource* newer = makeSource(0.7f);
   ASSERT_NE(newer, nullptr);
   newer->play();
   step(128);
   EXPECT_TRUE(newer->hasVoice());
   EXPECT_TRUE(middle->isVirtual());
   EXPECT_EQ(middle->getLastStatus(), SFXStatusPlaying);
   EXPECT_TRUE(loud->hasVoice());
   EXPECT_TRUE(quiet->isVirtual());
   EXPECT_EQ(statistics(), (std::array<S32, 4>{4, 4, 2, 2}));

   // Virtual, it keeps time on its timer alone.
   const U32 virtualFrom = middle->getPosition();
   step(256);
   EXPECT_EQ(middle->getPosition(), virtualFrom + 256);
   EXPECT_EQ(statistics(), (std::array<S32, 4>{4, 4, 2, 2}));

   // The loudest stops: at the next refresh 0.5 gets the freed OpenAL source and starts it where its
   // timer got to, not from the beginning; 0.1 stays virtual.
   loud->stop();
   // openal-soft's mixer retires a stopped source's mixing slot on its next pass; a source made in the
   // same slot before then is reported stopped as soon as it plays.
   sleepMs(50);
   const U32 timerAtResume = middle->getPosition() + 128;
   step(128);
   ASSERT_TRUE(middle->hasVoice());
   EXPECT_TRUE(quiet->isVirtual());
   const U32 resumedAt = middle->getPosition();
   EXPECT_GE(resumedAt + 5, timerAtResume); // a sample's rounding
   EXPECT_LT(resumedAt, timerAtResume + 100); // what openal-soft has mixed since
   EXPECT_EQ(statistics(), (std::array<S32, 4>{4, 3, 1, 2}));

   // A 3D source beyond its maximum distance is silent at the listener: culled, it takes no voice,
   // though it ranks among the playing sources.
   description.mIs3D = true;
   description.mReferenceDistance = 1.0f;
   description.mMaxDistance = 10.0f;
   SFXSource* far = makeSource(1.0f);
   ASSERT_NE(far, nullptr);
   MatrixF transform(true);
   transform.setColumn(3, Point3F(50.0f, 0.0f, 0.0f));
   far->setTransform(transform);
   far->play();
   step(128);
   EXPECT_EQ(far->getAttenuatedVolume(), 0.0f);
   EXPECT_FALSE(far->hasVoice());
   EXPECT_TRUE(newer->hasVoice());
   EXPECT_TRUE(middle->hasVoice());
   EXPECT_EQ(statistics(), (std::array<S32, 4>{5, 4, 2, 2}));

   Con::evaluate("sfxDeleteDevice();");
   SFXSystem::destroy();
   SFXSource::setRealTimeHook(nullptr);
}
