// Sound slots: the server's slots and the half second after which a sound that does not loop ends, the
// records of the ghost update, and the sources a client makes, moves and deletes for them (on the sound
// system's null device).
#include "shapeBaseFixture.h"

#include "console/objects/simEvents.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "support/runTool.h"

using shapefixture::Probe;
using shapefixture::Update;

namespace
{
   // Runs the sound system on a null device for the length of one test and gives it two profiles
   // on the same file: beep ends by itself, hum loops. The tests play them on a server shape and
   // carry its slots to a client copy with pack and apply, or with send.
   class ShapeSounds : public shapefixture::ShapeBaseTest
   {
   protected:
      void SetUp() override
      {
         ShapeBaseTest::SetUp();
         SFXSystem::init();
         ASSERT_TRUE(SFXSystem::getSingleton()->createDevice("Null", "SFX baseline device", false, 16, false));
         // A tenth of a second of silence, written by python's wave module.
         const ToolResult wav = runTool({"/usr/bin/python3", "-c",
                                         "import sys, wave\n"
                                         "w = wave.open(sys.argv[1], 'wb')\n"
                                         "w.setnchannels(1); w.setsampwidth(2); w.setframerate(22050)\n"
                                         "w.writeframes(bytes(4410)); w.close()\n",
                                         host("beep.wav")});
         // The 4410 bytes are 2205 frames of two bytes each, and 2205 / 22050 is 0.1 s. The
         // server's timeout is therefore not the length of the file.
         ASSERT_EQ(wav.exitCode, 0);
         const std::string file = root() + ":/beep.wav";
         // The descriptions come before the profiles that name them, since the script runs from
         // top to bottom.
         Con::evaluate(("datablock SFXDescription(ShOnce) { is3D = true; };"
                        "datablock SFXDescription(ShLoop) { is3D = true; isLooping = true; };"
                        "datablock SFXProfile(ShBeep) { description = ShOnce; filename = \"" + file + "\"; };"
                        "datablock SFXProfile(ShHum) { description = ShLoop; filename = \"" + file + "\"; };")
                          .c_str());
         ASSERT_TRUE(Sim::findObject("ShBeep", beep));
         ASSERT_TRUE(Sim::findObject("ShHum", hum));
      }
      void TearDown() override
      {
         ShapeBaseTest::TearDown();
         // The profiles go before the descriptions they refer to, and the sound system itself is
         // destroyed last.
         Con::evaluate("ShBeep.delete(); ShHum.delete(); ShOnce.delete(); ShLoop.delete();");
         SFXSystem::destroy();
      }
      static U32 sourceCount() { return SFXSystem::getSingleton()->getSources().size(); }

      // Both pointers are borrowed: SetUp looks the objects up by name and TearDown deletes them
      // by name through script.
      SFXProfile* beep = nullptr;
      SFXProfile* hum = nullptr;
   };
} // namespace

TEST_F(ShapeSounds, TheServerEndsASoundThatDoesNotLoopHalfASecondLater)
{
   Probe* shape = make();
   const U32 start = Sim::getCurrentTime();
   // With the mask emptied first, the bits read afterwards are exactly those the one playAudio
   // call set.
   shape->clearMaskBits(0xFFFFFFFF);
   shape->playAudio(1, beep);
   // Slot n has the dirty bit SoundMaskN << n, so slot 1 must show up as the second sound bit and
   // nothing else may be marked.
   EXPECT_EQ(shape->getDirtyMask(), ShapeBase::SoundMaskN << 1);
   EXPECT_TRUE(shape->getSoundSlot(1).play);
   // The slot stores an absolute simulation time, not a duration. Simulation time stands still
   // between reading start and playing, so the sum is exact.
   EXPECT_EQ(shape->getSoundSlot(1).timeout, start + ShapeBase::SoundTimeoutMs);
   shape->clearMaskBits(0xFFFFFFFF);
   shape->playAudio(1, beep);
   EXPECT_EQ(shape->getDirtyMask(), 0u) << "already playing that profile";
   shape->playAudio(2, hum);
   EXPECT_EQ(shape->getSoundSlot(2).timeout, 0u) << "a looping sound has no end";
   EXPECT_EQ(sourceCount(), 0u) << "servers play nothing";

   // This stops exactly on the timeout, where the sound must still be playing. With a timeout of
   // 500 ms, the tick at start + 500 keeps it and the tick at start + 501 ends it.
   Sim::advanceTime(ShapeBase::SoundTimeoutMs);
   shape->clearMaskBits(0xFFFFFFFF);
   shape->processTick(nullptr);
   EXPECT_TRUE(shape->getSoundSlot(1).play) << "ends only once its time is past";
   Sim::advanceTime(1);
   shape->processTick(nullptr);
   EXPECT_FALSE(shape->getSoundSlot(1).play);
   EXPECT_TRUE(shape->getSoundSlot(2).play);
   // The end of a sound travels through the same bit as its start. The looping slot 2 adds no bit,
   // as the tick left it alone.
   EXPECT_EQ(shape->getDirtyMask(), ShapeBase::SoundMaskN << 1);

   shape->stopAudio(2);
   EXPECT_FALSE(shape->getSoundSlot(2).play);
}

TEST_F(ShapeSounds, ClientsPlayASourceAtTheObjectUntilTheServerStopsIt)
{
   Probe* shape = make();
   Probe* ghost = make(true);
   // A silent object's first update has no sound group at all.
   EXPECT_TRUE(has(decoded(pack(shape, 0xFFFFFFFF)), "sounds=0"));

   shape->playAudio(3, beep);
   // A mask with all bits set stands for the first update a client gets, and send applies it to
   // the ghost.
   const std::string first = send(shape, 0xFFFFFFFF, ghost);
   EXPECT_TRUE(has(first, "sounds=1")) << first;
   EXPECT_TRUE(has(first, "sound3=" + std::to_string(beep->getId()))) << first;
   EXPECT_EQ(first.find("sound0="), std::string::npos) << "silent slots stay out of a first update";
   SFXSource* source = ghost->getSoundSlot(3).sound;
   ASSERT_NE(source, nullptr);
   EXPECT_EQ(source->getProfile(), beep);
   EXPECT_EQ(source->getLastStatus(), SFXStatusPlaying);
   // The id is kept because the pointer must not be followed once the source is deleted; looking
   // the id up later shows whether it is gone.
   const SimObjectId sourceId = source->getId();

   // The source follows the object each frame.
   MatrixF moved(true);
   moved.setPosition(Point3F(4, 5, 6));
   ghost->setTransform(moved);
   ghost->advanceTime(0.016f);
   EXPECT_EQ(source->getTransform().getPosition(), Point3F(4, 5, 6));

   // One millisecond past the timeout is needed, since a tick right on it would keep the sound.
   // The tick marks the slot dirty, and that mask then picks what is sent.
   Sim::advanceTime(ShapeBase::SoundTimeoutMs + 1);
   shape->processTick(nullptr);
   const std::string stopped = send(shape, shape->getDirtyMask(), ghost);
   EXPECT_TRUE(has(stopped, "sound3=off")) << stopped;
   EXPECT_FALSE(ghost->getSoundSlot(3).play);
   EXPECT_EQ(ghost->getSoundSlot(3).sound, nullptr);
   EXPECT_EQ(Sim::findObject(sourceId), nullptr);
}

TEST_F(ShapeSounds, AProfileTheClientDoesNotKnowClearsThePlayingFlag)
{
   Probe* shape = make();
   Probe* ghost = make(true);
   // A datablock id that names nothing on this client.
   ASSERT_EQ(Sim::findObject(SimObjectId(1000)), nullptr);
   // The slot is written directly because playAudio takes a profile object, and here the id must
   // belong to no object.
   shape->mSoundThread[0].play = true;
   shape->mSoundThread[0].profile = 1000;
   Update update = pack(shape, ShapeBase::SoundMaskN);
   EXPECT_TRUE(has(decoded(update), "sound0=1000"));
   apply(update, ghost);
   // An unknown profile must not count as a broken packet. The client just leaves the slot silent,
   // without a flag that claims a sound with no source behind it.
   EXPECT_STREQ(NetConnection::getLastError(), "");
   EXPECT_FALSE(ghost->getSoundSlot(0).play);
   EXPECT_EQ(ghost->getSoundSlot(0).sound, nullptr);
}

TEST_F(ShapeSounds, ARemovedClientStopsItsSounds)
{
   Probe* shape = make();
   Probe* ghost = make(true);
   shape->playAudio(0, hum);
   shape->playAudio(1, beep);
   send(shape, 0xFFFFFFFF, ghost);
   ASSERT_NE(ghost->getSoundSlot(0).sound, nullptr);
   // The ids are read while the ghost still exists, one for a looping source and one for a source
   // that ends by itself.
   const SimObjectId ids[2] = {ghost->getSoundSlot(0).sound->getId(), ghost->getSoundSlot(1).sound->getId()};
   // The ghost is taken out of the fixture's list before it is deleted by hand. This relies on the
   // shape made last standing at the front.
   made.erase(made.begin());
   ghost->deleteObject();
   for (SimObjectId id : ids)
      EXPECT_EQ(Sim::findObject(id), nullptr);
}

TEST_F(ShapeSounds, TheScriptMethodsCheckTheSlotAndTheProfile)
{
   Probe* shape = make();
   // Slots run from 0 to 3, so 4 and the negative numbers are refused. ShOnce exists but is a
   // description, not a profile, and is refused like a missing name. Stopping the silent slot 1
   // still counts as success.
   const std::vector<std::pair<std::vector<const char*>, const char*>> calls = {
      {{"playAudio", "4", "ShBeep"}, "0"}, {{"playAudio", "-1", "ShBeep"}, "0"},
      {{"playAudio", "0", "NoSuchProfile"}, "0"}, {{"playAudio", "0", "ShOnce"}, "0"},
      {{"playAudio", "0", "ShBeep"}, "1"}, {{"stopAudio", "4"}, "0"},
      {{"stopAudio", "-2"}, "0"}, {{"stopAudio", "1"}, "1"},
   };
   for (const auto& [argv, result] : calls)
      EXPECT_EQ(call(shape, argv), result) << argv[0] << " " << argv[1];
   // The calls above run in order and none after the successful play touches slot 0, so it still
   // holds the beep here.
   EXPECT_TRUE(shape->getSoundSlot(0).play);
   EXPECT_EQ(shape->getSoundSlot(0).profile, beep->getId());
   EXPECT_EQ(call(shape, {"stopAudio", "0"}), "1");
   EXPECT_FALSE(shape->getSoundSlot(0).play);
}

TEST_F(ShapeSounds, ASourceTheSoundSystemDeletesIsForgotten)
{
   Probe* shape = make();
   Probe* ghost = make(true);
   shape->playAudio(0, hum);
   send(shape, 0xFFFFFFFF, ghost);
   ASSERT_NE(ghost->getSoundSlot(0).sound, nullptr);
   // The device goes, and every source with it (as when the sound system shuts down).
   SFXSystem::destroy();
   // No update from the server is involved: the slot has to lose its pointer through the deletion
   // alone, or the next frame would move a source that no longer exists.
   EXPECT_EQ(ghost->getSoundSlot(0).sound, nullptr);
   ghost->advanceTime(0.016f);
   // TearDown destroys the sound system once more, so a new one has to be in place by then.
   SFXSystem::init();
   ASSERT_TRUE(SFXSystem::getSingleton()->createDevice("Null", "SFX baseline device", false, 16, false));
}
