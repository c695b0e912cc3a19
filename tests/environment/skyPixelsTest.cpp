// The sky on the OpenGL back end: looking level along +y at the horizon, the far face's PIL colour above
// the band, opaque fog below the horizon, and the band fading in between as the python reference puts it.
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
   device->setProjectionMatrix(proj);
   device->setViewMatrix(MatrixF(true));
   device->setWorldMatrix(MatrixF(true));
   std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));

   IDirect3DDevice9* d3d = device->getDevice();
   ASSERT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
   ASSERT_TRUE(device->beginScene());
   sky->renderObject(nullptr, state.get(), nullptr);
   device->endScene();
   IDirect3DSurface9* back = nullptr;
   ASSERT_EQ(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
   const std::vector<U8> pixels = OpenGLTest::readTarget(d3d, back);
   back->Release();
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
