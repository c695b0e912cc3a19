// Real pixels: ground cover submitted by prepRenderImage in a diffuse pass and drawn by its billboard
// shader on the OpenGL back end light the pixels an outside projection gives (faded ones dropped by the
// alpha test), in the texture's colour; the statistics count what was drawn.
#include "groundCoverTestSupport.h"

#include "keepingBin.h"

#include "../../gfx/D3D9/openglTestSupport.h"
#include "sceneGraph/sceneState.h"
#include "support/runTool.h"

#include <sstream>

using namespace groundCoverTest;

namespace
{
   constexpr U32 Width = 64;
   constexpr U32 Height = 64;
}

class GroundCoverPixelsTest : public GroundCoverTest
{
protected:
   void SetUp() override
   {
      if (!setUpDevice(true, Width, Height))
         GTEST_SKIP() << "no OpenGL back end here";
   }
};

TEST_F(GroundCoverPixelsTest, BillboardsLightTheirProjectedPixelsAndFadeOut)
{
   const std::string code = "import sys\nfrom PIL import Image\n"
                            "Image.new('RGBA', (8, 8), (204, 102, 51, 255)).save(sys.argv[1])\n";
   ASSERT_EQ(runTool({"/usr/bin/python3", "-c", code, host("grass.png")}).exitCode, 0);
   layeredTerrain(Point3F(-32.0f, 1.0f, -6.0f), false);
   static std::string texture;
   texture = game("grass.png");
   GroundCover* cover = clientCover([](GroundCover* c) {
      c->mRadius = 32.0f;
      c->mFadeRadius = 12.0f;
      c->mGridSize = 5;
      c->mMaxPlacement = 25 * 3;
      c->mMinScale[0] = 2.0f;
      c->mMaxScale[0] = 2.0f;
      c->mWindGustStrength = 0.0f;
      c->mWindTurbulenceStrength = 0.0f;
      c->mMaterialName = StringTable::insert(texture.c_str());
   });
   ASSERT_NE(cover, nullptr);
   ASSERT_NE(cover->getShader(), nullptr);

   // The view looks along +y from the origin: clip x = x / 16, clip y = z / 4, depth y / 40.
   MatrixF proj(true);
   proj.m[0] = 1.0f / 16.0f;
   proj.m[5] = 0.0f;
   proj.m[6] = 0.25f;
   proj.m[9] = 1.0f / 40.0f;
   proj.m[10] = 0.0f;
   device->setProjectionMatrix(proj);
   device->setViewMatrix(MatrixF(true));
   device->setWorldMatrix(MatrixF(true));

   SceneGraph graph(true);
   auto* keep = new effectsTest::KeepingBin<ObjectRenderInst>(RenderPassManager::RIT_Object, RenderInstKind::Object);
   effectsTest::ScopedRenderPass pass(graph, keep, "DiffuseRenderPassManager");
   Frustum frustum(true, -1000.0f, 1000.0f, 1000.0f, -1000.0f, 0.1f, 1000.0f, MatrixF(true));
   SceneState state(nullptr, &graph, SceneState::DiffusePass, 0, frustum, RectI(0, 0, Width, Height), true, false);
   state.setRenderEverything(true);
   Con::setIntVariable("$GroundCover::renderedBillboards", 99);
   EXPECT_TRUE(cover->prepRenderImage(&state, 7, 0, false));
   ASSERT_EQ(keep->taken.size(), 1u);
   ASSERT_NE(cover->getTexture(), nullptr);
   // A repeated state and key submits nothing more.
   EXPECT_FALSE(cover->prepRenderImage(&state, 7, 0, false));
   EXPECT_EQ(keep->taken.size(), 1u);
   EXPECT_EQ(Con::getIntVariable("$GroundCover::renderedBillboards"), 0);

   // The diffuse pass, then a reflection with half the fade distances and the billboards raised by 1.
   struct Case
   {
      const char* name;
      S32 passType;
      U32 key;
      F32 zOffset, dissolve, radius;
   };
   const Case cases[] = {{"diffuse", SceneState::DiffusePass, 7, 0.0f, 12.0f, 32.0f},
                         {"reflection", SceneState::ReflectPass, 8, 1.0f, 6.0f, 16.0f}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      cover->mZOffset = c.zOffset;
      cover->mReflectRadiusScale = 0.5f;
      // A reflection state turns its frustum's planes around (it expects a mirrored view): hand it turned.
      Frustum view = frustum;
      if (c.passType == SceneState::ReflectPass)
         view.invertPlanes();
      SceneState passState(nullptr, &graph, c.passType, 0, view, RectI(0, 0, Width, Height), true, false);
      passState.setRenderEverything(true);
      keep->taken.clear();
      EXPECT_TRUE(cover->prepRenderImage(&passState, c.key, 0, false));
      ASSERT_EQ(keep->taken.size(), 1u);

      IDirect3DDevice9* d3d = device->getDevice();
      ASSERT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
      ASSERT_EQ(d3d->BeginScene(), D3D_OK);
      ObjectRenderInst inst = keep->taken[0];
      {
         ConsoleCapture drawing;
         inst.renderDelegate(&inst, &passState, nullptr);
         EXPECT_EQ(drawing.text(), "");
      }
      d3d->EndScene();
      IDirect3DSurface9* back = nullptr;
      ASSERT_EQ(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
      const std::vector<U8> pixels = OpenGLTest::readTarget(d3d, back);
      back->Release();
      ASSERT_EQ(pixels.size(), size_t(Width * Height * 4));

      // Billboards are culled at the radius, in a reflection too.
      std::ostringstream request;
      request << Width << " " << Height << " " << c.dissolve << " " << c.radius << " " << c.zOffset << " 32\n";
      U32 nearBillboards = 0, nearCells = 0, placed = 0;
      for (const GroundCoverCell* cell : cover->getCellGrid())
      {
         if (!cell)
            continue;
         // Within the far distance lie the cells of the two rows from y 0 to 32, empty ones too.
         const bool near = cell->bounds.minExtents.y < 32.0f;
         for (const GroundCoverElement& e : cell->billboards)
            request << hexf(e.position.x) << " " << hexf(e.position.y) << " " << hexf(e.position.z) << " "
                    << hexf(e.size.x) << " " << hexf(e.size.y) << "\n";
         nearBillboards += near ? U32(cell->billboards.size()) : 0;
         nearCells += near;
         placed += U32(cell->billboards.size());
      }
      EXPECT_GT(placed, 20u);
      EXPECT_EQ(Con::getIntVariable("$GroundCover::renderedBillboards"), S32(nearBillboards));
      EXPECT_EQ(Con::getIntVariable("$GroundCover::renderedBatches"), S32(nearCells));
      EXPECT_EQ(Con::getIntVariable("$GroundCover::renderedShapes"), 0);

      const std::vector<std::string> answer = reference::run("effects/groundCoverPixels.py", request.str());
      ASSERT_EQ(answer.size(), 1u);
      ASSERT_EQ(answer[0].size(), size_t(Width * Height));
      const U8 lit[3] = {51, 102, 204}; // B, G, R
      U32 covered = 0, wrong = 0;
      std::string first;
      for (U32 p = 0; p < Width * Height; ++p)
      {
         const char want = answer[0][p];
         if (want == '?')
            continue;
         bool ok = true;
         for (U32 k = 0; k < 3; ++k)
            if (std::abs(S32(pixels[p * 4 + k]) - (want == '1' ? lit[k] : 0)) > 2)
               ok = false;
         covered += want == '1';
         if (!ok && wrong++ == 0)
            first = "pixel " + std::to_string(p % Width) + "," + std::to_string(p / Width) + " want " + want;
      }
      EXPECT_GT(covered, 30u);
      std::string picture;
      for (U32 p = 0; p < Width * Height; ++p)
      {
         const U8* got = &pixels[p * 4];
         picture += got[0] || got[1] || got[2] ? '#' : '.';
         picture += answer[0][p];
         if (p % Width == Width - 1)
            picture += "\n";
      }
      EXPECT_EQ(wrong, 0u) << first << "\n" << picture;
   }
}
