// Water on the OpenGL back end: seen from below under basic lighting, the underwater overlay tints the
// whole frame in underwaterColor, blended over what was drawn by its alpha.
#include "waterTestSupport.h"

#include "../gfx/D3D9/openglTestSupport.h"
#include "environment/waterBlock.h"
#include "sceneGraph/sceneState.h"

#include <cstdlib>

using namespace watertest;

namespace
{
   constexpr U32 Size = 32;
}

class WaterPixelsTest : public WaterTest
{
protected:
   void SetUp() override
   {
      WaterTest::SetUp();
      GFXDevice::destroy();
      device = D3D9TestDevice::createOpenGL<WaterTestDevice>(Size, Size);
      if (!device)
         GTEST_SKIP() << "no OpenGL back end here";
   }

   /// The block's draw from below, over a frame cleared to the colour; the back buffer as B, G, R, A.
   std::vector<U8> drawFromBelow(WaterBlock* water, D3DCOLOR clear)
   {
      device->setViewport(RectI(0, 0, Size, Size));
      device->setProjectionMatrix(MatrixF(true));
      device->setViewMatrix(MatrixF(true));
      device->setWorldMatrix(MatrixF(true));
      std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
      water->mUnderwater = true;
      water->mBasicLighting = true;
      IDirect3DDevice9* d3d = device->getDevice();
      EXPECT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0), D3D_OK);
      EXPECT_TRUE(device->beginScene());
      water->renderObject(nullptr, state.get(), nullptr);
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

TEST_F(WaterPixelsTest, TheOverlayTintsTheWholeFrameFromBelow)
{
   const struct
   {
      const char* color;
      D3DCOLOR clear;
      int r, g, b;
   } cases[] = {
      {"200 100 50 255", D3DCOLOR_ARGB(255, 0, 0, 0), 200, 100, 50},
      // Half over white: each channel halfway between the tint and 255.
      {"0 100 200 128", D3DCOLOR_ARGB(255, 255, 255, 255), 127, 177, 227},
   };
   for (const auto& c : cases)
   {
      WaterBlock* water =
         ghostOf(serverObject<WaterBlock>("WaterBlock", std::string("underwaterColor = \"") + c.color + "\";"));
      ASSERT_NE(water, nullptr);
      const std::vector<U8> pixels = drawFromBelow(water, c.clear);
      ASSERT_EQ(pixels.size(), size_t(Size * Size * 4));
      for (U32 i = 0; i < Size * Size; ++i)
      {
         const U8* p = &pixels[i * 4];
         ASSERT_LE(std::abs(int(p[2]) - c.r), 1) << c.color << " pixel " << i;
         ASSERT_LE(std::abs(int(p[1]) - c.g), 1) << c.color << " pixel " << i;
         ASSERT_LE(std::abs(int(p[0]) - c.b), 1) << c.color << " pixel " << i;
      }
   }
}
