// Terrain on real pixels: a client block drawn by the terrain bin on the OpenGL back end, seen from above,
// against python's projection of its triangles.
#include "../gfx/D3D9/openglTestSupport.h"
#include "terrainRenderFixture.h"

#include "gfx/bitmap/gBitmap.h"
#include "sceneGraph/renderInstance/renderTerrainMgr.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "core/stream/fileStream.h"

#include <cmath>
#include <sstream>

using namespace terrainTest;

namespace
{
   constexpr U32 Width = 96;
   constexpr U32 Height = 72;
   constexpr F32 Fov = 60.0f;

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

      /// The frame from a camera at the position turned by pitch (radians, negative looks down) about x;
      /// the back buffer's B, G, R, A bytes.
      std::vector<U8> drawFrame(const Point3F& position, F32 pitch, const ColorI& clear)
      {
         MatrixF camera(Point3F(pitch, 0.0f, 0.0f));
         camera.setPosition(position);
         MatrixF world = camera;
         world.inverse();
         device->setWorldMatrix(world);
         device->setFrustum(Fov, F32(Width) / F32(Height), 0.5f, 500.0f);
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

      void savePng(const std::vector<U8>& bgra, const std::string& path)
      {
         GBitmap bitmap(Width, Height, false, GFXFormatR8G8B8);
         for (U32 y = 0; y < Height; ++y)
            for (U32 x = 0; x < Width; ++x)
            {
               const U8* p = &bgra[(y * Width + x) * 4];
               U8* q = bitmap.getAddress(S32(x), S32(y));
               q[0] = p[2];
               q[1] = p[1];
               q[2] = p[0];
            }
         FileStream stream;
         if (stream.open(path.c_str(), FileStream::Write))
            GBitmap::writeBitmap("png", stream, &bitmap);
      }

      RenderPassManager* pass = nullptr;
   };
}

TEST_F(TerrainPixelsTest, Smoke)
{
   TerrainMaterial* layer = material("smokeLayer");
   layer->setDataField(StringTable::insert("diffuseMap"), nullptr, SKELMORE_SOURCE_DIR "/game/materials/warnMat");
   std::vector<U32> heights(256 * 256, 320), layers(256 * 256, 0);
   for (U32 y = 30; y < 34; ++y)
      for (U32 x = 30; x < 34; ++x)
         layers[y * 256 + x] = 255;
   const std::string file = writeRaw("flat.ter", 256, heights, layers, {"smokeLayer"});
   TerrainBlock* block = clientBlock(file);
   ASSERT_NE(block, nullptr);
   const Box3F& wb = block->getWorldBox();
   printf("wb %g %g %g  %g %g %g scene %p ghost %d zones %u\n", wb.minExtents.x, wb.minExtents.y, wb.minExtents.z, wb.maxExtents.x,
          wb.maxExtents.y, wb.maxExtents.z, (void*)block->getSceneManager(), block->isClientObject(), gClientSceneGraph->getNumZones());
   printf("curzones %u\n", block->getNumCurrZones());
   const std::vector<U8> frame = drawFrame(Point3F(32, 32, 40), F32(M_PI / 2), ColorI(10, 200, 30, 255));
   ASSERT_EQ(frame.size(), size_t(Width * Height * 4));
   savePng(frame, "host:/tmp/terrain_smoke.png");
   printf("root %p base %p layer %p cells %d draws %d override %d\n", (void*)block->getRootCell(), (void*)block->getBaseTexture(),
          (void*)block->getLayerIndexTexture(), RenderTerrainMgr::smCellsRendered, RenderTerrainMgr::smDrawCalls,
          RenderTerrainMgr::smOverrideCells);
}
