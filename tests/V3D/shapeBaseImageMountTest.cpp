// Mounting images: a change waits for a state that allows it, the same image again cancels a pending
// change, the carrier's mass counts its images, and a controlled static shape fires its first two slots
// with the move's first two triggers.
#include "imageFixture.h"

#include "V3D/move.h"
#include "V3D/staticShape.h"

#include <gtest/gtest.h>

#include <string>

using namespace imagefixture;

namespace
{
   /// Idle allows changes; Busy (entered on trigger down) does not and goes back on trigger up.
   const char* Guarded = "mass = 2.5; stateName[0] = \"Idle\"; stateTransitionOnTriggerDown[0] = \"Busy\"; "
                         "stateName[1] = \"Busy\"; stateAllowImageChange[1] = false; "
                         "stateTransitionOnTriggerUp[1] = \"Idle\";";

   class ImageMounting : public ImageTest
   {
   protected:
      void SetUp() override
      {
         ImageTest::SetUp();
         Con::evaluate("function GuardA::onMount(%this, %obj, %slot) { $ImgMounts = $ImgMounts @ \"A\" @ %slot; }"
                       "function GuardA::onUnmount(%this, %obj, %slot) { $ImgMounts = $ImgMounts @ \"a\" @ %slot; }");
         Con::setVariable("$ImgMounts", "");
         a = makeImage("GuardA", Guarded);
         b = makeImage("GuardB", "mass = 4; stateName[0] = \"Ready\";");
      }
      ShapeBaseImageData* a = nullptr;
      ShapeBaseImageData* b = nullptr;
   };
} // namespace

TEST_F(ImageMounting, AChangeWaitsForAStateThatAllowsIt)
{
   Carrier* carrier = makeCarrier();
   ASSERT_TRUE(carrier->mountImage(a, 2, true));
   EXPECT_STREQ(Con::getVariable("$ImgMounts"), "A2");
   EXPECT_FLOAT_EQ(carrier->getMass(), 12.5f);
   carrier->setImageTriggerState(2, true);
   ASSERT_STREQ(carrier->getImageState(2), "Busy");

   carrier->mountImage(b, 2, true);
   EXPECT_EQ(carrier->getMountedImage(2), a);
   EXPECT_EQ(carrier->getPendingImage(2), b);
   carrier->setImageTriggerState(2, false);
   EXPECT_EQ(carrier->getMountedImage(2), b);
   EXPECT_EQ(carrier->getPendingImage(2), nullptr);
   EXPECT_STREQ(Con::getVariable("$ImgMounts"), "A2a2");
   EXPECT_FLOAT_EQ(carrier->getMass(), 14.0f);
   EXPECT_EQ(carrier->getMountSlot(b), 2);
   EXPECT_FALSE(carrier->isImageMounted(a));
}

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
   carrier->setImageTriggerState(0, false);
   EXPECT_EQ(carrier->getMountedImage(0), a);
   EXPECT_STREQ(Con::getVariable("$ImgMounts"), "A0");
}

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

TEST_F(ImageMounting, AResetKeepsTargetWetAndTheFireCount)
{
   Carrier* carrier = makeCarrier();
   carrier->mountImage(a, 3, true);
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
   const auto eval = [&](const std::string& call) { return std::string(Con::evaluate(("return " + id + "." + call + ";").c_str())); };
   EXPECT_EQ(eval("mountImage(GuardB, 0, false, \"\")"), "1") << "the mount's own result";
   EXPECT_FALSE(carrier->getImageLoadedState(0)) << "loaded is read with a skin argument too";
   const char* rows[][2] = {
      {"getImageState(7)", "Error"},   {"getImageState(-1)", "Error"},   {"getMuzzleVector(7)", "0 1 0"},
      {"getMuzzlePoint(-2)", "0 0 0"}, {"getImageSkinTag(4)", "-1"},     {"getMountedImage(-1)", "0"},
      {"getImageTrigger(9)", "0"},     {"unmountImage(-1)", "0"},        {"mountImage(GuardB, -1)", "0"},
      {"getMountSlot(NoSuchImage)", "-1"}, {"getImageState(0)", "Ready"},
   };
   for (const auto& row : rows)
      EXPECT_EQ(eval(row[0]), row[1]) << row[0];
}

TEST_F(ImageMounting, AControlledStaticShapeFiresItsFirstTwoSlotsWithTheMovesTriggers)
{
   Con::evaluate("datablock StaticShapeData(ImgStaticData) { mass = 1; };");
   StaticShapeData* data = nullptr;
   ASSERT_TRUE(Sim::findObject("ImgStaticData", data));
   auto* shape = new StaticShape;
   ASSERT_TRUE(shape->setDataBlock(data));
   ASSERT_TRUE(shape->registerObject());
   made.insert(made.begin(), shape);
   shape->mountImage(a, 0, true);
   shape->mountImage(a, 1, true);
   shape->mountImage(a, 2, true);

   Move move;
   move.trigger[0] = true;
   move.trigger[2] = true;
   shape->processTick(&move);
   EXPECT_STREQ(shape->getImageState(0), "Busy");
   EXPECT_STREQ(shape->getImageState(1), "Idle");
   EXPECT_STREQ(shape->getImageState(2), "Idle");
   move.trigger[0] = false;
   move.trigger[1] = true;
   shape->processTick(&move);
   EXPECT_STREQ(shape->getImageState(0), "Idle");
   EXPECT_STREQ(shape->getImageState(1), "Busy");

   shape->setDamageState(ShapeBase::Disabled);
   move.trigger[1] = false;
   shape->processTick(&move);
   EXPECT_STREQ(shape->getImageState(1), "Busy") << "a disabled shape keeps its triggers";
   made.erase(made.begin());
   shape->deleteObject();
   Con::evaluate("ImgStaticData.delete();");
}
