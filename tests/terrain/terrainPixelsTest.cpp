// Terrain on real pixels: a client block drawn through the scene and the terrain bin on the OpenGL back
// end, seen from above, against python's projection of its triangles: the clear colour shows exactly
// where a triangle is empty at all three corners.
#include "../gfx/D3D9/openglTestSupport.h"
#include "terrainRenderFixture.h"

#include "sceneGraph/renderInstance/renderTerrainMgr.h"
#include "sceneGraph/sceneGraph.h"

#include <sstream>

using namespace terrainTest;

namespace
{
   constexpr U32 Width = 96;
   constexpr U32 Height = 72;

   class TerrainPixelsTest : public TerrainDeviceTest
   {
   protected:
      TerrainPixelsTest()
      {
         openGL = true;
         deviceSize.set(Width, Height);
      }

      void SetUp() override
      {
         TerrainDeviceTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         pass = new RenderPassManager;
         ASSERT_TRUE(pass->registerObject());
         pass->addManager(new RenderTerrainMgr);
         gClientSceneGraph->pushRenderPass(pass);
      }

      void TearDown() override
      {
         if (!IsSkipped() && pass)
         {
            gClientSceneGraph->popRenderPass();
            pass->deleteObject();
         }
         TerrainDeviceTest::TearDown();
      }

      /// The frame from a camera at the position looking straight down; the back buffer's B, G, R, A bytes.
      std::vector<U8> drawFrame(const Point3F& position, const ColorI& clear)
      {
         MatrixF camera(Point3F(F32(M_PI / 2), 0.0f, 0.0f));
         camera.setPosition(position);
         MatrixF world = camera;
         world.inverse();
         device->setWorldMatrix(world);
         device->setFrustum(60.0f, F32(Width) / F32(Height), 0.5f, 500.0f);
         viewProjection = device->getProjectionMatrix();
         viewProjection.mul(world);
         device->setActiveRenderTarget(primary());
         device->setViewport(RectI(0, 0, Width, Height));
         EXPECT_TRUE(device->beginScene());
         device->clear(GFXClearTarget | GFXClearZBuffer, clear, 1.0f, 0);
         gClientSceneGraph->renderScene(SceneState::DiffusePass);
         device->endScene();
         IDirect3DSurface9* back = nullptr;
         if (device->getDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK || !back)
            return {};
         std::vector<U8> pixels = OpenGLTest::readTarget(device->getDevice(), back);
         back->Release();
         return pixels;
      }

      RenderPassManager* pass = nullptr;
      MatrixF viewProjection;
   };
}

TEST_F(TerrainPixelsTest, TheClearColourShowsExactlyThroughTrianglesEmptyAtEveryCorner)
{
   layerMaterial("pixelsGround", {{"diffuseMap", solidPng("ground.png", 4, ColorI(180, 150, 90, 255))}});
   std::vector<U32> heights(256 * 256, 320), layers(256 * 256, 0);
   for (U32 y = 30; y < 34; ++y)
      for (U32 x = 30; x < 34; ++x)
         layers[y * 256 + x] = 255;
   TerrainBlock* block = clientBlock(writeRaw("hole.ter", 256, heights, layers, {"pixelsGround"}));
   ASSERT_NE(block, nullptr);

   const ColorI clear(10, 200, 30, 255);
   const std::vector<U8> frame = drawFrame(Point3F(32.3f, 31.6f, 30.0f), clear);
   ASSERT_EQ(frame.size(), size_t(Width * Height * 4));
   EXPECT_GT(RenderTerrainMgr::smDrawCalls, 0);

   std::ostringstream json;
   json.precision(9);
   json << "{\"ter\": \"" << host("hole.ter") << "\", \"squareSize\": 1, \"width\": " << Width
        << ", \"height\": " << Height << ", \"window\": [[10, 10], [54, 54]], \"clear\": [" << U32(clear.blue) << ", "
        << U32(clear.green) << ", " << U32(clear.red) << "], \"viewProjection\": [";
   for (U32 i = 0; i < 16; ++i)
      json << (i ? ", " : "") << viewProjection[i];
   json << "], \"frame\": \"" << OpenGLTest::hex(frame) << "\"}";
   const std::string output = renderReference({"holes"}, json.str());
   // The hole's nine quads cover dozens of pixels; the terrain most of the rest.
   std::istringstream counts(output);
   std::string word;
   U32 clearPixels = 0, terrainPixels = 0;
   counts >> word >> clearPixels >> word >> terrainPixels;
   EXPECT_GT(clearPixels, 60u) << output;
   EXPECT_GT(terrainPixels, Width * Height / 2) << output;
}

TEST_F(TerrainPixelsTest, ATerrainSmallEnoughForTheOcclusionTestIsNeverHiddenByItself)
{
   // A plateau 40 high, 64 units a side, with the camera in a pit at its edge: every line of sight from
   // there to the block's top corners runs under the plateau, so the traversal's test says the block lies
   // behind its own ground.
   layerMaterial("pitGround", {{"diffuseMap", solidPng("pit.png", 4, ColorI(180, 150, 90, 255))}});
   std::vector<U32> heights(64 * 64, 40 * 32), layers(64 * 64, 0);
   for (U32 y = 0; y < 6; ++y)
      for (U32 x = 28; x < 37; ++x)
         heights[y * 64 + x] = 0;
   TerrainBlock* block = clientBlock(writeRaw("pit.ter", 64, heights, layers, {"pitGround"}));
   ASSERT_NE(block, nullptr);
   const Point3F camera(32.0f, 2.0f, 5.0f);
   ASSERT_TRUE(terrainOcclusionCheck(block, block, camera));

   const ColorI clear(10, 200, 30, 255);
   const std::vector<U8> frame = drawFrame(camera, clear);
   ASSERT_EQ(frame.size(), size_t(Width * Height * 4));
   EXPECT_GT(RenderTerrainMgr::smCellsRendered, 0);
   U32 drawn = 0;
   for (size_t p = 0; p < frame.size(); p += 4)
      drawn += frame[p] != clear.blue || frame[p + 1] != clear.green || frame[p + 2] != clear.red;
   EXPECT_GT(drawn, Width * Height / 2) << "the pit's floor fills the view";
}
