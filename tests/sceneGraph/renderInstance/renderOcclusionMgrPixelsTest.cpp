// The occlusion bin on the OpenGL back end: occluders behind a wall count no samples and those in view
// count some, the second query counts through the wall, and only debug render leaves colour in the frame.
#include "../../gfx/D3D9/openglTestSupport.h"
#include "gfx/gfxDrawUtil.h"
#include "occlusionBinFixture.h"

using namespace offscreenTest;

namespace
{
   constexpr U32 W = 320, H = 240;
   const ColorI kBackground(200, 180, 160, 255);
   const ColorI kWall(40, 90, 220, 255);

   class RenderOcclusionMgrPixelsTest : public OcclusionBinTest
   {
   protected:
      void SetUp() override
      {
         Con::setVariable("$pref::Video::D3D9Backend", "opengl");
         OcclusionBinTest::SetUp();
         Con::setVariable("$pref::Video::D3D9Backend", "");
         if (IsSkipped() || HasFatalFailure())
            return;
         ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr) << "the device is the OpenGL one";
      }

      /// A frame seen from the origin looking along +y: a wall at y = 5 over x < 0 (drawn with depth), then
      /// the occluders through the pass. The frame's pixels, B, G, R, A.
      std::vector<U8> frameWith(const std::vector<OccluderRenderInst*>& insts)
      {
         device->setActiveRenderTarget(primary());
         EXPECT_TRUE(device->beginScene());
         device->clear(GFXClearTarget | GFXClearZBuffer, kBackground, 1.0f, 0);
         device->setWorldMatrix(MatrixF(true));
         device->setViewMatrix(MatrixF(true));
         device->setFrustum(90.0f, F32(W) / F32(H), 0.1f, 100.0f);

         GFXStateBlockDesc wall;
         wall.setCullMode(GFXCullNone);
         wall.setZReadWrite(true, true);
         const Point3F a(-20, 5, -20), b(0, 5, -20), c(0, 5, 20), d(-20, 5, 20);
         device->getDrawer()->drawTriangle(wall, a, b, c, kWall);
         device->getDrawer()->drawTriangle(wall, a, c, d, kWall);

         for (RenderInst* inst : insts)
            pass->addInst(inst);
         pass->renderPass(nullptr);
         std::vector<U8> pixels = OpenGLTest::readTarget(device->getDevice(), primary()->getBackBuffer());
         device->endScene();
         primary()->present();
         EXPECT_EQ(pixels.size(), size_t(W) * H * 4);
         return pixels;
      }

      /// The samples a query counted (blocking); ~0 when it has no answer.
      static U32 samples(GFXOcclusionQuery* q)
      {
         U32 count = ~0u;
         const GFXOcclusionQuery::OcclusionQueryStatus status = q->getStatus(true, &count);
         if (status != GFXOcclusionQuery::Occluded && status != GFXOcclusionQuery::NotOccluded)
            return ~0u;
         return count;
      }

      /// How many pixels of the frame have neither the background's nor the wall's colour.
      static U32 otherPixels(const std::vector<U8>& bgra)
      {
         U32 n = 0;
         for (size_t i = 0; i + 3 < bgra.size(); i += 4)
         {
            const ColorI c(bgra[i + 2], bgra[i + 1], bgra[i], 255);
            n += c != kBackground && c != kWall;
         }
         return n;
      }
   };
}

TEST_F(RenderOcclusionMgrPixelsTest, OccludersBehindTheWallCountNoSamples)
{
   const struct
   {
      const char* name;
      bool sphere;
      Point3F position;
      bool visible;
   } cases[] = {
      {"box behind the wall", false, Point3F(-2.5f, 10, 0), false},
      {"sphere behind the wall", true, Point3F(-2.5f, 10, 0), false},
      {"box beside the wall", false, Point3F(2.5f, 10, 0), true},
      {"sphere beside the wall", true, Point3F(2.5f, 10, 0), true},
      {"box before the wall", false, Point3F(-2.5f, 3, 0), true},
      {"sphere before the wall", true, Point3F(-2.5f, 3, 0), true},
   };
   std::vector<OccluderRenderInst*> insts;
   std::vector<GFXOcclusionQuery*> firsts, seconds;
   for (const auto& c : cases)
   {
      firsts.push_back(query());
      seconds.push_back(query());
      insts.push_back(occluder(c.sphere, firsts.back(), seconds.back(), c.position));
   }
   const std::vector<U8> pixels = frameWith(insts);
   for (size_t i = 0; i < std::size(cases); ++i)
   {
      SCOPED_TRACE(cases[i].name);
      const U32 counted = samples(firsts[i]), unoccluded = samples(seconds[i]);
      ASSERT_NE(counted, ~0u);
      ASSERT_NE(unoccluded, ~0u);
      EXPECT_GT(unoccluded, 0u) << "the second query does not test depth";
      if (cases[i].visible)
      {
         EXPECT_GT(counted, 0u);
         EXPECT_EQ(unoccluded, counted) << "nothing stands before it";
      }
      else
      {
         EXPECT_EQ(counted, 0u);
      }
   }
   EXPECT_EQ(otherPixels(pixels), 0u) << "the queries write no colour";
}

TEST_F(RenderOcclusionMgrPixelsTest, DebugRenderShowsTheOccludersAndStillCounts)
{
   RenderOcclusionMgr::smDebugRender = true;
   GFXOcclusionQuery* hidden = query();
   GFXOcclusionQuery* shown = query();
   const std::vector<U8> pixels = frameWith(
      {occluder(false, hidden, nullptr, Point3F(-2.5f, 10, 0)), occluder(true, shown, nullptr, Point3F(2.5f, 10, 0))});
   EXPECT_EQ(samples(hidden), 0u);
   const U32 counted = samples(shown);
   EXPECT_GT(counted, 0u);
   EXPECT_EQ(otherPixels(pixels), counted) << "every counted sample shows in the frame, nothing else";
}
