// The decal road on the OpenGL back end: its buffers drawn from straight above over flat ground cover
// exactly the pixels whose centres decalRoadReference.py finds inside the road's strip.
#include "decalRoadTestSupport.h"

#include "../gfx/D3D9/openglTestSupport.h"
#include "gfx/gfxStateBlock.h"

using namespace decalroadtest;

namespace
{
   constexpr U32 Size = 32;
}

class DecalRoadPixelsTest : public DecalRoadTest
{
protected:
   void SetUp() override
   {
      DecalRoadTest::SetUp();
      GFXDevice::destroy();
      device = D3D9TestDevice::createOpenGL<watertest::WaterTestDevice>(Size, Size);
      if (!device)
         GTEST_SKIP() << "no OpenGL back end here";
   }

   /// The road's buffers seen from above, world x and y in [0, Size) onto the frame (y up), in white over
   /// black; '#' for a lit pixel, row 0 at the top.
   std::string drawFromAbove(DecalRoad* road)
   {
      device->setViewport(RectI(0, 0, Size, Size));
      // One pixel a metre; the half-pixel shift puts Direct3D 9's pixel centres at the half metres.
      const F32 half = 1.0f / F32(Size);
      MatrixF projection(true);
      projection(0, 0) = 2.0f / F32(Size);
      projection(0, 3) = -1.0f - half;
      projection(1, 1) = 2.0f / F32(Size);
      projection(1, 3) = -1.0f + half;
      projection(2, 2) = 0.0f;
      projection(2, 3) = 0.5f;
      device->setProjectionMatrix(projection);
      device->setViewMatrix(MatrixF(true));
      device->setWorldMatrix(MatrixF(true));
      device->disableShaders();
      GFXStateBlockDesc desc;
      desc.setZReadWrite(false, false);
      desc.setCullMode(GFXCullNone);
      device->setStateBlockByDesc(desc);
      IDirect3DDevice9* d3d = device->getDevice();
      EXPECT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0), D3D_OK);
      EXPECT_TRUE(device->beginScene());
      device->setVertexBuffer(road->mVB);
      device->setPrimitiveBuffer(road->mPB);
      device->drawIndexedPrimitive(GFXTriangleList, 0, 0, road->mVertCount, 0, road->mTriangleCount);
      device->endScene();
      IDirect3DSurface9* back = nullptr;
      EXPECT_EQ(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
      if (!back)
         return {};
      const std::vector<U8> pixels = OpenGLTest::readTarget(d3d, back);
      back->Release();
      std::string out;
      for (U32 i = 0; i < Size * Size && i * 4 < pixels.size(); ++i)
         out += std::string(i && i % Size == 0 ? " " : "") + (pixels[i * 4 + 1] > 128 ? "#" : ".");
      return out;
   }
};

TEST_F(DecalRoadPixelsTest, TheRoadCoversThePixelsOfItsStrip)
{
   const std::vector<Plane> terrain = {{0, 0, 64, 0, 0}};
   const struct
   {
      const char* name;
      std::vector<Point4F> nodes;
   } cases[] = {
      {"straight", {{4.25f, 16, 0, 9.5f}, {27.75f, 16, 0, 9.5f}}},
      {"curved", {{3.3f, 5.1f, 0, 4}, {15.2f, 12.7f, 0, 6}, {22.6f, 26.4f, 0, 5}}},
   };
   planarTerrain(terrain[0]);
   for (const auto& c : cases)
   {
      DecalRoad* ghost = ghostOf(road(nodeFields(c.nodes)));
      ASSERT_NE(ghost, nullptr);
      std::string nodes = "[";
      for (size_t i = 0; i < c.nodes.size(); ++i)
         nodes += std::string(i ? "," : "") + "[" + f(c.nodes[i].x) + "," + f(c.nodes[i].y) + "," + f(c.nodes[i].z) +
                  "," + f(c.nodes[i].w) + "]";
      const std::string want = ask("{\"cmd\":\"strip\",\"nodes\":" + nodes + "],\"breakAngle\":3,\"terrain\":" +
                                   terrainJson(terrain) + ",\"size\":" + std::to_string(Size) + "}");
      const std::string got = drawFromAbove(ghost);
      ASSERT_EQ(got.size(), want.size()) << c.name;
      U32 lit = 0;
      for (size_t i = 0; i < got.size(); ++i)
      {
         if (want[i] == '?')
            continue;
         lit += got[i] == '#';
         EXPECT_EQ(got[i], want[i]) << c.name << " pixel " << i << "\n" << got << "\n" << want;
      }
      EXPECT_GT(lit, 40u) << c.name;
   }
}
