// The imposter cache on the recording back end: a first update captures every view and writes both files,
// later ones load them while they are newer than the shape file (one rectangle per cell, nothing drawn),
// a touched shape file and "tsUpdateImposterImages(true)" capture again, no device does nothing, and the
// render instance of a loaded imposter against numpy.
#include "drawSupport.h"

#include "../shaderGen/deviceShaderGenFixture.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "shapeTestSupport.h"
#include "support/tempDir.h"
#include "ts/tsLastDetail.h"
#include "ts/tsRenderState.h"

#include <filesystem>
#include <fstream>

using namespace pcD3D9Test;
using namespace drawtest;

namespace
{
   class ImposterCache : public shadergentest::DeviceShaderGenTest
   {
   protected:
      void SetUp() override
      {
         DeviceShaderGenTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         ASSERT_TRUE(dir.made());
         Con::evaluate("new Material(ImposterCacheRed) { mapTo = \"ImposterCacheRed\"; diffuseColor[0] = \"1 0 0 1\"; };");
         shapeFile = dir / "rock.dts";
         std::ofstream(shapeFile) << "a shape file";
         setTime(shapeFile, -1000);
      }
      void TearDown() override
      {
         if (!IsSkipped())
         {
            shapes.clear();
            if (SimObject* material = Sim::findObject("ImposterCacheRed"))
               material->deleteObject();
         }
         DeviceShaderGenTest::TearDown();
      }

      /// Sets a file's times to now plus seconds.
      static void setTime(const std::string& path, int seconds)
      {
         ASSERT_EQ(runTool({"/usr/bin/python3", "-c",
                            "import os, sys, time; os.utime(sys.argv[1], (time.time() + int(sys.argv[2]),) * 2)", path,
                            std::to_string(seconds)})
                      .exitCode,
                   0);
      }

      /// The shape's imposter after its billboard details were set up from the shape file.
      TSLastDetail* imposterOf(TSShape& shape)
      {
         shape.setupBillboardDetails(shapeFile.c_str());
         return shape.detailImposters.size() > 1 ? shape.detailImposters[1] : nullptr;
      }

      TSShape& newShape(S32 dimension = 64)
      {
         shapes.push_back(billboardBoxShape(Point3F(-1, -1, 0), Point3F(1, 1, 2), "ImposterCacheRed", 8, 4, 0.2f, true,
                                            dimension));
         return *shapes.back();
      }

      /// Draws the calls made, of the capture's three pictures a view.
      static U32 draws(const std::vector<std::string>& calls)
      {
         return U32(callsWith(calls, "DrawIndexedPrimitive(").size());
      }

      TempDir dir{"imposter-cache"};
      std::string shapeFile;
      std::vector<std::unique_ptr<TSShape>> shapes;
   };
}

TEST_F(ImposterCache, TheFirstUpdateCapturesLaterOnesLoad)
{
   session().takeCalls();
   TSLastDetail* imposter = imposterOf(newShape());
   ASSERT_NE(imposter, nullptr);
   EXPECT_EQ(draws(session().takeCalls()), 74u * 3u) << "three pictures a view";
   EXPECT_FALSE(imposter->diffuseTexture.isNull());
   EXPECT_FALSE(imposter->normalTexture.isNull());
   ASSERT_TRUE(std::filesystem::exists(shapeFile + ".imposter.dds"));
   ASSERT_TRUE(std::filesystem::exists(shapeFile + ".imposter_normals.dds"));
   // One rectangle a view, packed 16 a row in 1024 x 512.
   ASSERT_EQ(imposter->textureRects.size(), 74u);
   const RectF& seventeen = imposter->textureRects[17];
   EXPECT_EQ((std::vector<F32>{seventeen.point.x, seventeen.point.y, seventeen.extent.x, seventeen.extent.y}),
             (std::vector<F32>{0.0625f, 0.125f, 0.0625f, 0.125f}));
   EXPECT_EQ(imposter->diffuseTexture.getWidth(), 1024u);
   EXPECT_EQ(imposter->diffuseTexture.getHeight(), 512u);

   // A new shape of the same file loads the files: nothing is drawn, and every cell has a rectangle.
   TSLastDetail* cached = imposterOf(newShape());
   ASSERT_NE(cached, nullptr);
   EXPECT_EQ(draws(session().takeCalls()), 0u);
   EXPECT_FALSE(cached->diffuseTexture.isNull());
   ASSERT_EQ(cached->textureRects.size(), 128u);
   EXPECT_EQ(cached->textureRects[17].point, seventeen.point);
   EXPECT_EQ(cached->textureRects[127].point, Point2F(15.0f / 16.0f, 7.0f / 8.0f));

   // A shape file touched after its cache makes the next update capture.
   setTime(shapeFile, 100);
   cached->update(false);
   EXPECT_EQ(draws(session().takeCalls()), 74u * 3u);
   EXPECT_EQ(cached->textureRects.size(), 74u);
}

TEST_F(ImposterCache, AFreshImposterGridsACacheWrittenWithTheLoweredDimension)
{
   // 256 does not fit 74 views: the files are written with 128, and a fresh imposter finds cells of 128.
   TSLastDetail* first = imposterOf(newShape(256));
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(first->dimension, 128);
   session().takeCalls();
   TSLastDetail* second = imposterOf(newShape(256));
   ASSERT_NE(second, nullptr);
   EXPECT_EQ(draws(session().takeCalls()), 0u);
   EXPECT_EQ(second->diffuseTexture.getWidth(), 2048u);
   ASSERT_EQ(second->textureRects.size(), 16u * 8u);
   EXPECT_EQ(second->textureRects[1].extent, Point2F(128.0f / 2048.0f, 128.0f / 1024.0f));
}

TEST_F(ImposterCache, ACachedAtlasLargerThanAnyPackedOneIsCapturedAgain)
{
   // Fresh files of 4096 x 4 pixels, wider than any packed atlas: gridded, their cells would be no views.
   for (const char* suffix : {".imposter.dds", ".imposter_normals.dds"})
      ASSERT_EQ(runTool({"/usr/bin/convert", "-size", "4096x4", "xc:red", "-define", "dds:compression=dxt5",
                         shapeFile + suffix})
                   .exitCode,
                0);
   session().takeCalls();
   TSLastDetail* imposter = imposterOf(newShape());
   ASSERT_NE(imposter, nullptr);
   EXPECT_EQ(draws(session().takeCalls()), 74u * 3u);
   EXPECT_EQ(imposter->textureRects.size(), 74u);
   EXPECT_EQ(imposter->diffuseTexture.getWidth(), 1024u);
}

TEST_F(ImposterCache, TheConsoleFunctionUpdatesEveryImposter)
{
   TSLastDetail* a = imposterOf(newShape());
   TSLastDetail* b = imposterOf(newShape());
   ASSERT_TRUE(a && b);
   session().takeCalls();
   // Without forcing, both caches are fresh.
   Con::evaluate("tsUpdateImposterImages();");
   EXPECT_EQ(draws(session().takeCalls()), 0u);
   Con::evaluate("tsUpdateImposterImages(false);");
   EXPECT_EQ(draws(session().takeCalls()), 0u);
   Con::evaluate("tsUpdateImposterImages(true);");
   EXPECT_EQ(draws(session().takeCalls()), 2u * 74u * 3u);
   EXPECT_FALSE(a->diffuseTexture.isNull());
   EXPECT_FALSE(b->diffuseTexture.isNull());
}

TEST_F(ImposterCache, TheRenderInstanceFollowsTheWorldMatrix)
{
   TSShape& shape = newShape();
   TSLastDetail* imposter = imposterOf(shape);
   ASSERT_NE(imposter, nullptr);
   CapturingPass* pass = new CapturingPass;
   pass->registerObject();
   gClientSceneGraph->pushRenderPass(pass);
   std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   TSRenderParams params;
   params.sceneState = state.get();

   // Nothing before a load.
   TSLastDetail unloaded(&shape, "x", 8, 0, 0.0f, false, 0, 64);
   unloaded.render(params, 1.0f);
   EXPECT_TRUE(pass->offered.empty());

   MatrixF world(Point3F(0.4f, -0.3f, 1.2f), Point3F(5, -2, 7));
   world.scale(2.5f);
   device->setWorldMatrix(world);
   imposter->render(params, 0.625f);
   ASSERT_EQ(pass->offered.size(), 1u);
   ASSERT_EQ(pass->offered[0]->kind, RenderInstKind::Imposter);
   const ImposterRenderInst* ri = static_cast<ImposterRenderInst*>(pass->offered[0]);
   EXPECT_EQ(ri->type, RenderPassManager::RIT_Imposter.getHashCaseInsensitive());
   EXPECT_EQ(ri->detail, imposter);
   EXPECT_EQ(ri->primaryKey, imposter->getSortKey());
   EXPECT_EQ(ri->alpha, 0.625f);

   const Point3F center = shape.bounds.getCenter();
   const std::vector<double> want = shapetest::numbersIn(shapetest::python(
      "imposterReference.py", {"instance"},
      "{\"world\": " + json(world) + ", \"radius\": " + std::to_string(shape.radius) + ", \"center\": " +
         json(center) + "}"));
   ASSERT_EQ(want.size(), 9u);
   EXPECT_NEAR(ri->scale, want[0], 1e-5);
   EXPECT_NEAR(ri->halfSize, want[1], 1e-4);
   EXPECT_TRUE(ri->center.equal(Point3F(F32(want[2]), F32(want[3]), F32(want[4])), 1e-4f));
   // A quaternion and its negation are the same turn.
   const F64 dot = ri->orientation.x * want[5] + ri->orientation.y * want[6] + ri->orientation.z * want[7] +
                   ri->orientation.w * want[8];
   EXPECT_NEAR(std::abs(dot), 1.0, 1e-5);

   gClientSceneGraph->popRenderPass();
   pass->deleteObject();
}

TEST(ImposterCacheWithoutDevice, NothingIsUpdated)
{
   ASSERT_EQ(GFX, nullptr);
   TSShape shape;
   TSLastDetail imposter(&shape, "host:/nowhere/x.dts", 8, 0, 0.0f, false, 0, 64);
   imposter.textureRects.push_back(RectF(0, 0, 1, 1));
   TSLastDetail::updateImposterImages(true);
   Con::evaluate("tsUpdateImposterImages(true);");
   EXPECT_EQ(imposter.textureRects.size(), 1u) << "an update would have emptied them";
}
