// The sky on the OpenGL back end: looking level along +y at the horizon, the far face's PIL colour above
// the band, opaque fog below the horizon, and the band fading in between as the python reference puts it;
// looking up at a cloud layer, the layer blended over the faces with the alphas python interpolates.
#include "skyTestSupport.h"

#include "../gfx/D3D9/openglTestSupport.h"
#include "sceneGraph/sceneState.h"

#include <cmath>
#include <iomanip>
#include <memory>

using namespace skytest;

namespace
{
   constexpr U32 Size = 64;
}

class SkyPixelsTest : public SkyTest
{
protected:
   void SetUp() override
   {
      SkyTest::SetUp();
      GFXDevice::destroy();
      device = D3D9TestDevice::createOpenGL<SkyTestDevice>(Size, Size);
      if (!device)
         GTEST_SKIP() << "no OpenGL back end here";
   }

   /// The sky drawn once around a camera at the origin with the projection; the back buffer as B, G, R, A.
   std::vector<U8> drawSky(Sky* sky, const MatrixF& proj)
   {
      device->setProjectionMatrix(proj);
      device->setViewMatrix(MatrixF(true));
      device->setWorldMatrix(MatrixF(true));
      std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
      IDirect3DDevice9* d3d = device->getDevice();
      EXPECT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
      EXPECT_TRUE(device->beginScene());
      sky->renderObject(nullptr, state.get(), nullptr);
      device->endScene();
      IDirect3DSurface9* back = nullptr;
      EXPECT_EQ(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
      if (!back)
         return {};
      std::vector<U8> pixels = OpenGLTest::readTarget(d3d, back);
      back->Release();
      return pixels;
   }
};

TEST_F(SkyPixelsTest, FacesAboveTheBandFogBelowTheHorizonAndTheFadeBetween)
{
   SceneFogData fog;
   fog.color.set(40.0f / 255.0f, 60.0f / 255.0f, 200.0f / 255.0f, 1.0f);
   gClientSceneGraph->setFogData(fog);
   gClientSceneGraph->setVisibleDistance(1000.0f);
   Sky* server = serverSky("materialList = \"" + writeSky("pixels.dml", 0) + "\";");
   ASSERT_NE(server, nullptr);
   Sky* sky = ghostFrom(pack(server, Sky::SkyInitMask));
   ASSERT_NE(sky, nullptr);

   // The view looks level along +y with a 90 degree field: clip x = x, clip y = z, w = y.
   MatrixF proj(true);
   proj.m[5] = 0.0f;
   proj.m[6] = 1.0f;
   proj.m[10] = 0.0f;
   proj.m[9] = 0.5f;
   proj.m[15] = 0.0f;
   proj.m[13] = 1.0f;
   const std::vector<U8> pixels = drawSky(sky, proj);
   ASSERT_EQ(pixels.size(), size_t(Size * Size * 4));

   std::ostringstream request;
   request << std::setprecision(9) << "bandrows " << sky->corner.x << " " << sky->renderBanOffsetHeight << " " << Size;
   const std::vector<double> opacity = referenceNumbers(request.str());
   ASSERT_EQ(opacity.size(), size_t(Size));

   // Face 2 (y = +c) is the far face: writeSky gives it (80, 175, 100).
   const double face[3] = {80, 175, 100};
   const double fogBytes[3] = {40, 60, 200};
   U32 checked = 0;
   for (U32 row = 0; row < Size; ++row)
   {
      // The middle column shows the strip's own fade; 8-bit alphas and blending leave a few levels of slack.
      const U8* p = &pixels[(row * Size + Size / 2) * 4]; // B, G, R, A
      const double a = opacity[row];
      const double want[3] = {fogBytes[0] * a + face[0] * (1 - a), fogBytes[1] * a + face[1] * (1 - a),
                              fogBytes[2] * a + face[2] * (1 - a)};
      EXPECT_NEAR(p[2], want[0], 6.0) << "row " << row;
      EXPECT_NEAR(p[1], want[1], 6.0) << "row " << row;
      EXPECT_NEAR(p[0], want[2], 6.0) << "row " << row;
      ++checked;
   }
   EXPECT_EQ(checked, Size);
}

TEST_F(SkyPixelsTest, ACloudLayerBlendsOverTheFacesWithThePythonAlphas)
{
   gClientSceneGraph->setVisibleDistance(1000.0f);
   const std::string list = writeSky("clouds.dml", 1);
   writePng("cloud0.png", 250, 40, 20);
   Sky* server = serverSky("materialList = \"" + list + "\"; noRenderBans = 1; cloudHeightPer[0] = 0.3;");
   ASSERT_NE(server, nullptr);
   Sky* sky = ghostFrom(pack(server, Sky::SkyInitMask));
   ASSERT_NE(sky, nullptr);
   ASSERT_EQ(sky->cloudLayerCount, 1);

   // Looking along +y raised by 45 degrees with a 90 degree field: from the horizon to straight up.
   const F32 s = std::sqrt(0.5f);
   MatrixF proj(true);
   proj.m[5] = -s; // clip y: the camera's up (0, -s, s)
   proj.m[6] = s;
   proj.m[9] = 0.5f * s; // clip z: half the depth along the view (0, s, s)
   proj.m[10] = 0.5f * s;
   proj.m[13] = s; // w: the depth
   proj.m[14] = s;
   proj.m[15] = 0.0f;
   const std::vector<U8> pixels = drawSky(sky, proj);
   ASSERT_EQ(pixels.size(), size_t(Size * Size * 4));

   std::ostringstream request;
   request << std::setprecision(9) << "cloudview " << SkyCloudLayer::smCloudRadius << " 0.3 0.25 0 " << Size << " 45";
   const std::vector<double> want = referenceNumbers(request.str());
   ASSERT_EQ(want.size(), size_t(Size * Size * 2));

   const double cloud[3] = {250, 40, 20};
   auto faceAt = [&](U32 row, U32 column) { return int(want[2 * (row * Size + column) + 1]); };
   U32 thin = 0, thick = 0;
   for (U32 row = 0; row < Size; ++row)
      for (U32 column = 0; column < Size; ++column)
      {
         const U32 at = row * Size + column;
         const double a = want[2 * at];
         const int face = faceAt(row, column);
         // Where two faces meet, rounding decides which one a pixel shows.
         if ((row > 0 && faceAt(row - 1, column) != face) || (row + 1 < Size && faceAt(row + 1, column) != face) ||
             (column > 0 && faceAt(row, column - 1) != face) || (column + 1 < Size && faceAt(row, column + 1) != face))
            continue;
         ASSERT_GE(a, 0.0) << "every ray meets the dome";
         ASSERT_TRUE(face >= 1 && face <= 4) << face;
         // writeSky's face colours.
         const double behind[3] = {40.0 * face, 255.0 - 40.0 * face, 100.0};
         const U8* p = &pixels[at * 4]; // B, G, R, A
         const U8 got[3] = {p[2], p[1], p[0]};
         for (U32 k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], cloud[k] * a + behind[k] * (1 - a), 6.0)
               << "row " << row << " column " << column << " channel " << k << " alpha " << a << " face " << face;
         thin += a < 0.3;
         thick += a > 0.9;
      }
   // The view spans the fade: thin cloud near the horizon, nearly opaque overhead.
   EXPECT_GT(thin, Size);
   EXPECT_GT(thick, Size);
}
