// A shape object's looks as the server sets them and clients receive them: fades against a float32
// timeline (fadeTimeline.py), the name tag and the skin as net strings, material targets and material
// changes, and the model file.
#include "shapeBaseFixture.h"

#include "../materials/nullDeviceDir.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "sim/netStringTable.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"

#include <sstream>

using shapefixture::Probe;
using shapefixture::Update;

namespace
{
   // Adds nothing to the shared fixture; it gives these tests a suite name of their own, apart
   // from those that need a device.
   class ShapeAppearance : public shapefixture::ShapeBaseTest
   {
   };

   /// Material instances are set up for a device: a null one.
   class ShapeMaterials : public shapefixture::ShapeBaseTest
   {
   protected:
      void SetUp() override
      {
         ShapeBaseTest::SetUp();
         nulldevice::start();
      }
      void TearDown() override
      {
         // The base tears down the shapes first, because their material instances were set up for
         // the device that stops afterwards.
         ShapeBaseTest::TearDown();
         nulldevice::stop();
      }
   };
} // namespace

TEST_F(ShapeAppearance, AFadeRunsOnTheServerAndReachesClientsOnceItsDelayIsOver)
{
   Probe* shape = make();
   Probe* ghost = make(true);
   // A delay of 500 ms and a fade of 1000 ms end within 47 ticks of 32 ms, so 60 ticks also cover
   // the time after the fade.
   constexpr int Ticks = 60;
   const std::string script = std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/fadeTimeline.py";
   // The script gets the same times and direction as startFade below and prints one line per tick
   // with the server's and the client's value.
   const ToolResult timeline = runTool({"/usr/bin/python3", script, "1000", "500", "1", std::to_string(Ticks)});
   ASSERT_EQ(timeline.exitCode, 0);
   std::istringstream expected(timeline.output);

   ASSERT_EQ(call(shape, {"startFade", "1000", "500", "true"}), "");
   EXPECT_TRUE(shape->isFading());
   EXPECT_EQ(shape->getFadeVal(), 1.0f);
   int sent = 0;
   for (int tick = 0; tick < Ticks; tick++)
   {
      // The order within a tick matters: the server moves first, any update reaches the ghost
      // next, and only then does the ghost advance, so a new update already counts in that tick's
      // client value.
      shape->processTick(nullptr);
      if (shape->getDirtyMask() & ShapeBase::CloakMask)
      {
         send(shape, ShapeBase::CloakMask, ghost);
         // This test sends by hand, so it also clears the bits by hand. Left set, the mask would
         // cause a send on every tick and sent would no longer count the server's own marks.
         shape->clearMaskBits(0xFFFFFFFF);
         sent++;
      }
      ghost->advanceTime(0.032f);
      int index = 0;
      float server = 0, client = 0;
      ASSERT_TRUE(expected >> index >> server >> client) << tick;
      // Compared exactly, since the script computes in float32 as well; a reordered sum in the
      // fade code could already fail here.
      EXPECT_EQ(shape->getFadeVal(), server) << "tick " << tick;
      EXPECT_EQ(ghost->getFadeVal(), client) << "tick " << tick;
   }
   EXPECT_EQ(sent, 2) << "at the start and when the delay is over";
   EXPECT_FALSE(shape->isFading());
   EXPECT_EQ(shape->getFadeVal(), 0.0f);
   EXPECT_EQ(ghost->getFadeVal(), 0.0f);

   // Negative times count as none: the fade in ends at the next tick.
   ASSERT_EQ(call(shape, {"startFade", "-5", "-5", "0"}), "");
   // The direction 0 fades in from the 0 that the fade out left, and the value does not move until
   // a tick is processed.
   EXPECT_EQ(shape->getFadeVal(), 0.0f);
   shape->processTick(nullptr);
   EXPECT_EQ(shape->getFadeVal(), 1.0f);
}

TEST_F(ShapeAppearance, TheNameTagTravelsAsANetStringAndAnEmptyOneClearsIt)
{
   Probe* shape = make();
   Probe* ghost = make(true);
   // Letters the string coder would compress: the outside reader only reads plain strings.
   ASSERT_EQ(call(shape, {"setShapeName", "{Q}~"}), "");
   EXPECT_EQ(call(shape, {"getShapeName"}), "{Q}~");
   const std::string named = send(shape, ShapeBase::NameMask, ghost);
   EXPECT_TRUE(has(named, "name={Q}~")) << named;
   EXPECT_STREQ(ghost->getShapeName(), "{Q}~");

   // Only the server names.
   ghost->setShapeName("other");
   EXPECT_STREQ(ghost->getShapeName(), "{Q}~");

   ASSERT_EQ(call(shape, {"setShapeName", ""}), "");
   const std::string cleared = send(shape, ShapeBase::NameMask, ghost);
   EXPECT_TRUE(has(cleared, "name=")) << cleared;
   EXPECT_STREQ(ghost->getShapeName(), "");

   // A tagged string is taken as it is, with a reference of its own.
   const U32 tag = netStringTable()->addString("{Z}");
   // The count already includes the reference addString gave this test, so the shape's own
   // reference shows as one more.
   const U32 before = netStringTable()->getRefCount(tag);
   // A tagged string is the byte 1 followed by the string's table id in decimal.
   const std::string tagged = "\x01" + std::to_string(tag);
   shape->setShapeName(tagged.c_str());
   EXPECT_STREQ(shape->getShapeName(), "{Z}");
   EXPECT_EQ(netStringTable()->getRefCount(tag), before + 1);
   shape->setShapeName("");
   EXPECT_EQ(netStringTable()->getRefCount(tag), before);
   // Gives back the test's own reference, after the shape has released its one.
   netStringTable()->removeString(tag);
}

TEST_F(ShapeAppearance, ClientsReSkinWhenANewSkinArrives)
{
   Probe* shape = make();
   Probe* ghost = make(true);
   ASSERT_EQ(call(shape, {"setSkinName", "{R}"}), "");
   EXPECT_EQ(call(shape, {"getSkinName"}), "{R}");
   const std::string line = send(shape, ShapeBase::SkinMask, ghost);
   EXPECT_TRUE(has(line, "skin={R}")) << line;
   EXPECT_STREQ(ghost->getSkinName(), "{R}");
   EXPECT_EQ(ghost->getAppliedSkinName(), String("{R}"));
   // A ghost with a skin has a material list of its own, so skinning it does not alter the list
   // held by the shape resource that other objects may share.
   EXPECT_TRUE(ghost->getShapeInstance()->ownsMaterialList());

   // The same skin again changes nothing and keeps no second reference.
   const U32 id = netStringTable()->addString("{R}");
   const U32 refs = netStringTable()->getRefCount(id);
   send(shape, ShapeBase::SkinMask, ghost);
   EXPECT_EQ(netStringTable()->getRefCount(id), refs);
   netStringTable()->removeString(id);

   // A new shape instance is skinned again.
   ASSERT_TRUE(ghost->setDataBlock(datablocks[1]));
   EXPECT_EQ(ghost->getAppliedSkinName(), String("{R}"));
   EXPECT_EQ(shape->getAppliedSkinName(), String("")) << "servers do not skin";
}

TEST_F(ShapeMaterials, TheTargetsTheModelFileAndAChangedMaterial)
{
   Probe* shape = make(true);
   // The model has one target, so index 0 is valid and both 1 and -1 are out of range and give an
   // empty name.
   EXPECT_EQ(call(shape, {"getTargetCount"}), "1");
   const std::string target = call(shape, {"getTargetName", "0"});
   EXPECT_FALSE(target.empty());
   EXPECT_EQ(call(shape, {"getTargetName", "1"}), "");
   EXPECT_EQ(call(shape, {"getTargetName", "-1"}), "");
   EXPECT_EQ(call(shape, {"getModelFile"}), root() + ":/a.dts");

   // The old material starts out mapped to the target and the new one to nothing, so the change
   // has a mapping to move.
   Con::evaluate(("singleton Material(ShOldMat) { mapTo = \"" + target + "\"; };"
                  "singleton Material(ShNewMat) { };")
                    .c_str());
   Material* oldMat = nullptr;
   Material* newMat = nullptr;
   ASSERT_TRUE(Sim::findObject("ShOldMat", oldMat));
   ASSERT_TRUE(Sim::findObject("ShNewMat", newMat));

   // Without the new material nothing happens.
   call(shape, {"changeMaterial", target.c_str(), "ShOldMat", "ShNoSuchMat"});
   EXPECT_EQ(oldMat->mMapTo, String(target.c_str()));

   call(shape, {"changeMaterial", target.c_str(), "ShOldMat", "ShNewMat"});
   // The old material loses its mapping, so two materials do not claim the same target.
   EXPECT_EQ(oldMat->mMapTo, String("unmapped_mat"));
   EXPECT_EQ(newMat->mMapTo, String(target.c_str()));
   EXPECT_EQ(MaterialManager::get()->getMapEntry(String(target.c_str())), String("ShNewMat"));
   // The shape and its instance each reach their materials through a list, and both must show the
   // new one; checking one list alone would miss a change applied to just the other.
   for (MaterialList* list : {static_cast<MaterialList*>(shape->getShape()->materialList),
                              static_cast<MaterialList*>(shape->getShapeInstance()->getMaterialList())})
   {
      BaseMatInstance* instance = list->getMaterialInst(0);
      ASSERT_NE(instance, nullptr);
      EXPECT_EQ(instance->getMaterial(), newMat);
   }
   // The materials are global objects, so they are deleted here to keep them out of later tests.
   Con::evaluate("ShOldMat.delete(); ShNewMat.delete();");
}
