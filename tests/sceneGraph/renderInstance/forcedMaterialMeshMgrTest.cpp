// The forced-material bin: nothing without a material; with one, an instance built once (with the default
// features and the position-normal-tangent-binormal-texcoord layout) draws every taken mesh whose
// primitive record has a count, in each of its passes; setting the material again rebuilds it.
#include "binTestSupport.h"
#include "console/console.h"
#include "sceneGraph/renderInstance/forcedMaterialMeshMgr.h"

#include <gtest/gtest.h>

using namespace renderTest;

namespace
{
   /// A material whose instances are recording ones of two passes.
   class RecordingMaterial : public Material
   {
   public:
      explicit RecordingMaterial(gfxtest::LoggingDevice& device) : mDevice(device) {}
      BaseMatInstance* createMatInstance() override
      {
         ++made;
         return new RecordingMatInstance(mDevice, "F" + std::to_string(made), this, nullptr, 2);
      }
      U32 made = 0;

   private:
      gfxtest::LoggingDevice& mDevice;
   };

   class ForcedMaterialMeshMgrTest : public BinTest
   {
   protected:
      void SetUp() override
      {
         BinTest::SetUp();
         bin = new ForcedMaterialMeshMgr;
         pass->addManager(bin);
         // Record 5 draws nothing: its count is 0.
         primitives->mPrimitiveArray[5].numPrimitives = 0;
      }
      std::vector<std::string> renderFrame()
      {
         RecordingMatInstance* own = mat("own", material(), &formatA);
         for (U32 id : {3u, 5u, 4u})
            pass->addInst(mesh(id, own, 0));
         device->takeCalls();
         bin->sort();
         bin->render(nullptr);
         std::vector<std::string> log = batchLog();
         pass->clear();
         return log;
      }

      ForcedMaterialMeshMgr* bin = nullptr;
   };
}

TEST_F(ForcedMaterialMeshMgrTest, WithoutAMaterialNothingIsDrawn)
{
   EXPECT_EQ(renderFrame(), std::vector<std::string>{});
   EXPECT_EQ(bin->getMatInstance(), nullptr);
}

TEST_F(ForcedMaterialMeshMgrTest, ItsOneInstanceDrawsEveryMeshWithAPrimitiveCountInEachPass)
{
   RecordingMaterial* forced = keep(new RecordingMaterial(*device));
   Con::evaluatef("%d.material = %d;", bin->getId(), forced->getId());
   EXPECT_STREQ(Con::evaluatef("return %d.material;", bin->getId()), forced->getIdString());

   // Record 5 has no primitives; the mesh's own material is never asked; no scene info is set.
   EXPECT_EQ(renderFrame(), (std::vector<std::string>{"enterDebugEvent ForcedMaterialMeshMgr_Render", "F1 pass 0",
                                                      "F1 transforms 3", "vb 10", "draw 3", "F1 transforms 4", "draw 4",
                                                      "F1 pass 1", "F1 transforms 3", "draw 3", "F1 transforms 4",
                                                      "draw 4", "leaveDebugEvent"}));
   ASSERT_NE(bin->getMatInstance(), nullptr);
   GFXVertexLayout pntbt;
   pntbt.initPNTBT();
   ASSERT_NE(bin->getMatInstance()->getVertexFormat(), nullptr);
   EXPECT_TRUE(bin->getMatInstance()->getVertexFormat()->isEqual(pntbt));
   renderFrame();
   EXPECT_EQ(forced->made, 1u) << "built once";

   Con::evaluatef("%d.material = %d;", bin->getId(), forced->getId());
   EXPECT_EQ(bin->getMatInstance(), nullptr) << "setting the material drops the instance";
   renderFrame();
   EXPECT_EQ(forced->made, 2u);

   forced->deleteObject();
   EXPECT_EQ(bin->getMatInstance(), nullptr) << "a deleted material is let go with its instance";
   EXPECT_EQ(renderFrame(), std::vector<std::string>{});
}
