// Mounting images: a change waits for a state that allows it, the same image again cancels a pending
// change, the carrier's mass counts its images, and a controlled static shape fires its first two slots
// with the move's first two triggers.
#include "imageFixture.h"

#include "V3D/move.h"
#include "V3D/staticShape.h"
#include "core/stream/bitStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace imagefixture;

namespace
{
   /// Idle allows changes; Busy (entered on trigger down) does not and goes back on trigger up.
   const char* Guarded = "mass = 2.5; stateName[0] = \"Idle\"; stateTransitionOnTriggerDown[0] = \"Busy\"; "
                         "stateName[1] = \"Busy\"; stateAllowImageChange[1] = false; "
                         "stateTransitionOnTriggerUp[1] = \"Idle\";";

   // Gives each test two images: GuardA, whose Busy state forbids a change, and GuardB, which has
   // one state and no callbacks. The masses 2.5 and 4 differ, so the carrier's mass tells which
   // one is counted.
   class ImageMounting : public ImageTest
   {
   protected:
      void SetUp() override
      {
         ImageTest::SetUp();
         // The log gets "A" and the slot for a mount, "a" and the slot for an unmount, so "A2a2"
         // is one of each on slot 2, in that order.
         Con::evaluate("function GuardA::onMount(%this, %obj, %slot) { $ImgMounts = $ImgMounts @ \"A\" @ %slot; }"
                       "function GuardA::onUnmount(%this, %obj, %slot) { $ImgMounts = $ImgMounts @ \"a\" @ %slot; }");
         // Script variables outlive a test, so the log is emptied before each one.
         Con::setVariable("$ImgMounts", "");
         a = makeImage("GuardA", Guarded);
         b = makeImage("GuardB", "mass = 4; stateName[0] = \"Ready\";");
      }
      ShapeBaseImageData* a = nullptr;
      ShapeBaseImageData* b = nullptr;
   };
} // namespace

// Follows one change from request to completion. While Busy the new image is merely pending, and
// it is the return to Idle that mounts it.
TEST_F(ImageMounting, AChangeWaitsForAStateThatAllowsIt)
{
   Carrier* carrier = makeCarrier();
   ASSERT_TRUE(carrier->mountImage(a, 2, true));
   EXPECT_STREQ(Con::getVariable("$ImgMounts"), "A2");
   // The carrier's own 10 plus the image's 2.5.
   EXPECT_FLOAT_EQ(carrier->getMass(), 12.5f);
   carrier->setImageTriggerState(2, true);
   ASSERT_STREQ(carrier->getImageState(2), "Busy");

   carrier->mountImage(b, 2, true);
   EXPECT_EQ(carrier->getMountedImage(2), a);
   EXPECT_EQ(carrier->getPendingImage(2), b);
   // The release moves Busy to Idle, and the pending image is mounted within this call; no tick is
   // processed in between.
   carrier->setImageTriggerState(2, false);
   EXPECT_EQ(carrier->getMountedImage(2), b);
   EXPECT_EQ(carrier->getPendingImage(2), nullptr);
   EXPECT_STREQ(Con::getVariable("$ImgMounts"), "A2a2");
   // 10 + 4: the old image's mass is gone and the new one's is counted.
   EXPECT_FLOAT_EQ(carrier->getMass(), 14.0f);
   EXPECT_EQ(carrier->getMountSlot(b), 2);
   EXPECT_FALSE(carrier->isImageMounted(a));
}

// Asking for the image that is already mounted withdraws the change but does not mount it again.
// The slot stays Busy, and the log ends with a single "A0".
TEST_F(ImageMounting, TheSameImageAgainCancelsAPendingChangeWithoutStartingOver)
{
   Carrier* carrier = makeCarrier();
   carrier->mountImage(a, 0, true);
   carrier->setImageTriggerState(0, true);
   carrier->mountImage(b, 0, true);
   ASSERT_EQ(carrier->getPendingImage(0), b);
   carrier->mountImage(a, 0, true);
   EXPECT_EQ(carrier->getPendingImage(0), nullptr);
   EXPECT_STREQ(carrier->getImageState(0), "Busy") << "state 0 was not entered again";
   // Idle would let a pending change through, so staying on the same image here proves that the
   // request was really dropped.
   carrier->setImageTriggerState(0, false);
   EXPECT_EQ(carrier->getMountedImage(0), a);
   EXPECT_STREQ(Con::getVariable("$ImgMounts"), "A0");
}

// An unmount is accepted while the state forbids it, but carried out later. The result true
// therefore means accepted, not done; it is false when the slot has no image to remove.
TEST_F(ImageMounting, AnUnmountUnderAForbiddingStateWaits)
{
   Carrier* carrier = makeCarrier();
   carrier->mountImage(a, 1, true);
   carrier->setImageTriggerState(1, true);
   EXPECT_TRUE(carrier->unmountImage(1));
   EXPECT_EQ(carrier->getMountedImage(1), a);
   carrier->setImageTriggerState(1, false);
   EXPECT_EQ(carrier->getMountedImage(1), nullptr);
   EXPECT_FLOAT_EQ(carrier->getMass(), 10.0f);
   EXPECT_FALSE(carrier->unmountImage(1));
   EXPECT_STREQ(Con::getVariable("$ImgMounts"), "A1a1");
}

// Replaces the image in a state that allows it, so the reset happens at once. The ammo flag falls
// back to false, and the loaded flag takes the value passed to the second mount.
TEST_F(ImageMounting, AResetKeepsTargetWetAndTheFireCount)
{
   Carrier* carrier = makeCarrier();
   carrier->mountImage(a, 3, true);
   // Set directly to a value that neither image could have reached here, so finding 5 afterwards
   // means it was carried over.
   carrier->slot(3).fireCount = 5;
   carrier->setImageWetState(3, true);
   carrier->setImageAmmoState(3, true);
   carrier->mountImage(b, 3, false);
   EXPECT_EQ(carrier->slot(3).fireCount, 5u);
   EXPECT_TRUE(carrier->getImageWetState(3));
   EXPECT_FALSE(carrier->getImageAmmoState(3));
   EXPECT_FALSE(carrier->getImageLoadedState(3));
}

TEST_F(ImageMounting, ScriptMethodsGiveNeutralResultsOutsideTheSlots)
{
   Carrier* carrier = makeCarrier();
   const std::string id = carrier->getIdString();
   // Runs a method on the carrier through the console and gives its result as text, the form in
   // which a script sees it.
   const auto eval = [&](const std::string& call) { return std::string(Con::evaluate(("return " + id + "." + call + ";").c_str())); };
   EXPECT_EQ(eval("mountImage(GuardB, 0, false, \"\")"), "1") << "the mount's own result";
   EXPECT_FALSE(carrier->getImageLoadedState(0)) << "loaded is read with a skin argument too";
   // The slots run from 0 to 3, so 4 is the first one beyond them. The last row reads slot 0 and
   // relies on GuardB having been mounted above, which shows that a valid slot still answers
   // normally.
   const char* rows[][2] = {
      {"getImageState(7)", "Error"},   {"getImageState(-1)", "Error"},   {"getMuzzleVector(7)", "0 1 0"},
      {"getMuzzlePoint(-2)", "0 0 0"}, {"getImageSkinTag(4)", "-1"},     {"getMountedImage(-1)", "0"},
      {"getImageTrigger(9)", "0"},     {"unmountImage(-1)", "0"},        {"mountImage(GuardB, -1)", "0"},
      {"getMountSlot(NoSuchImage)", "-1"}, {"getImageState(0)", "Ready"},
   };
   for (const auto& row : rows)
      EXPECT_EQ(eval(row[0]), row[1]) << row[0];
}

// The same image sits on three slots, so any difference between their states comes from the
// triggers alone.
TEST_F(ImageMounting, AControlledStaticShapeFiresItsFirstTwoSlotsWithTheMovesTriggers)
{
   Con::evaluate("datablock StaticShapeData(ImgStaticData) { mass = 1; };");
   StaticShapeData* data = nullptr;
   ASSERT_TRUE(Sim::findObject("ImgStaticData", data));
   auto* shape = new StaticShape;
   ASSERT_TRUE(shape->setDataBlock(data));
   ASSERT_TRUE(shape->registerObject());
   // Put at the front of the list, which is where the erase at the end of the test expects it.
   made.insert(made.begin(), shape);
   shape->mountImage(a, 0, true);
   shape->mountImage(a, 1, true);
   shape->mountImage(a, 2, true);

   Move move;
   move.trigger[0] = true;
   // The third trigger is pressed as well, to show that slot 2 does not listen to it.
   move.trigger[2] = true;
   shape->processTick(&move);
   EXPECT_STREQ(shape->getImageState(0), "Busy");
   EXPECT_STREQ(shape->getImageState(1), "Idle");
   EXPECT_STREQ(shape->getImageState(2), "Idle");
   // One trigger is released and another pressed in the same move, so both directions are checked
   // in one tick.
   move.trigger[0] = false;
   move.trigger[1] = true;
   shape->processTick(&move);
   EXPECT_STREQ(shape->getImageState(0), "Idle");
   EXPECT_STREQ(shape->getImageState(1), "Busy");

   shape->setDamageState(ShapeBase::Disabled);
   // The release would send slot 1 back to Idle if it were passed on. It stays Busy because a
   // disabled shape does not apply the move's triggers.
   move.trigger[1] = false;
   shape->processTick(&move);
   EXPECT_STREQ(shape->getImageState(1), "Busy") << "a disabled shape keeps its triggers";
   made.erase(made.begin());
   shape->deleteObject();
   Con::evaluate("ImgStaticData.delete();");
}

namespace
{
   /// Writes the server carrier's update for the mask and reads it into the ghost.
   void relay(ShapeBase* server, ShapeBase* ghost, NetConnection* connection, U32 mask)
   {
      std::vector<U8> bytes(1024);
      BitStream out(bytes.data(), S32(bytes.size()));
      server->packUpdate(connection, mask, &out);
      // A second stream over the same buffer starts at its first bit, so the reader has to take
      // the fields in exactly the order in which they were written.
      BitStream in(bytes.data(), S32(bytes.size()));
      ghost->unpackUpdate(connection, &in);
   }

   /// Ready -> Fire (recoil, so each entry is counted) on trigger down; back on trigger up.
   const char* Rifle = "stateName[0] = \"Ready\"; stateTransitionOnTriggerDown[0] = \"Fire\"; "
                       "stateName[1] = \"Fire\"; stateFire[1] = true; stateRecoil[1] = \"LightRecoil\"; "
                       "stateTimeoutValue[1] = 0.1; stateTransitionOnTimeout[1] = \"Ready\";";
}

// The server counts fire entries modulo 8 and the client fires once when the count it receives
// differs from its own. Several fires between two updates therefore become one recoil, and a full
// round of eight becomes none.
TEST_F(ImageMounting, EachChangeOfTheFireCountIsOneFireOnTheClient)
{
   ShapeBaseImageData* rifle = makeImage("RifleImg", Rifle);
   Carrier* server = makeCarrier();
   server->mountImage(rifle, 1, true);
   server->setImageState(1, 1, true); // firing when the ghost is first written

   GameConnection connection;
   auto* ghost = new Carrier;
   // Marked as a ghost and given its first update before it is registered, so the update's image
   // has to be accepted by an unregistered object.
   ghost->markAsGhost(1);
   ASSERT_TRUE(ghost->setDataBlock(carrierData));
   relay(server, ghost, &connection, 0xFFFFFFFFu);
   EXPECT_EQ(ghost->getMountedImage(1), rifle);
   EXPECT_TRUE(ghost->isImageFiring(1)) << "the first update's firing flag";
   EXPECT_EQ(ghost->slot(1).fireCount, 1u);
   ASSERT_TRUE(ghost->registerObject());
   made.insert(made.begin(), ghost);
   ghost->recoils.clear();

   // Each slot has its own mask bit, counted up from ImageMaskN; this one selects slot 1 alone.
   const U32 mask = ShapeBase::ImageMaskN << 1;
   // Starting from 1, the count goes to 2, 4, 3 (11 modulo 8), 3 again after eight more, and 3
   // with no fire at all.
   for (const U32 fires : {1u, 2u, 7u, 8u, 0u})
   {
      SCOPED_TRACE(std::to_string(fires) + " fires between updates");
      for (U32 i = 0; i < fires; i++)
         server->setImageState(1, 1, true);
      // Takes the ghost out of Fire, so that a recoil after the relay stems from a new entry. The
      // list is cleared after this step so that it holds the relay's recoils alone.
      ghost->setImageState(1, 0, true);
      ghost->recoils.clear();
      relay(server, ghost, &connection, mask);
      EXPECT_EQ(ghost->slot(1).fireCount, server->slot(1).fireCount);
      EXPECT_EQ(ghost->recoils.size(), fires % 8 == 0 ? 0u : 1u);
   }

   // A new image through the update: the client's target flag is cleared until that slot's next update.
   server->slot(1).target = true;
   relay(server, ghost, &connection, mask);
   EXPECT_TRUE(ghost->slot(1).target);
   server->mountImage(b, 1, true);
   // The server's flag is true for both of the following relays, so the difference between them
   // comes from the client mounting the new image in the first one.
   server->slot(1).target = true;
   relay(server, ghost, &connection, mask);
   EXPECT_EQ(ghost->getMountedImage(1), b);
   EXPECT_FALSE(ghost->slot(1).target);
   relay(server, ghost, &connection, mask);
   EXPECT_TRUE(ghost->slot(1).target);
}
