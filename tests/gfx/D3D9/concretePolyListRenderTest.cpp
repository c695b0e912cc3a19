// The concrete polygon list's outline drawing on the PC Direct3D 9 device over the recording back end:
// one magenta line strip per polygon that closes on its first corner, drawn without culling or depth.
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "pcD3D9Fixture.h"
#include "sceneGraph/collision/concretePolyList.h"

#include <cstring>
#include <string>
#include <vector>

using namespace pcD3D9Test;

namespace
{
   // The leading bytes of a recorded vertex: position, then the colour as blue, green, red, alpha,
   // which is how a D3DCOLOR lies in little-endian memory, then one texture coordinate pair. The
   // test copies raw draw bytes over it, so the field order must match the vertex format drawn.
   struct Vertex
   {
      F32 x, y, z;
      U8 b, g, r, a;
      F32 u, v;
   };

   class ConcretePolyListRender : public PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         // A skip in the base SetUp returns from that function alone, so this one has to look for
         // it before using the device.
         if (IsSkipped())
            return;
         makeDevice(64, 64);
         device->setActiveRenderTarget(primary());
         ASSERT_TRUE(device->beginScene());
         mInScene = true;
         session().keepDraws(true);
         // Drains what the set-up itself recorded, so the test reads its own calls and draws.
         session().takeCalls();
         session().takeDraws();
      }
      void TearDown() override
      {
         // The flag stays false when SetUp skipped or stopped before beginScene succeeded, so no
         // endScene is sent without its beginScene.
         if (mInScene)
            device->endScene();
         PCD3D9DeviceTest::TearDown();
      }
      DWORD renderState(D3DRENDERSTATETYPE state)
      {
         DWORD value = 0;
         recorded()->GetRenderState(state, &value);
         return value;
      }

      bool mInScene = false;
   };
}

TEST_F(ConcretePolyListRender, EachPolygonIsAClosedMagentaLineStripWithoutCullingOrDepth)
{
   ConcretePolyList list;
   const Point3F square[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
   for (const Point3F& p : square)
      list.addPoint(p);
   const U32 apex = list.addPoint(Point3F(0.5f, 0.5f, 2.0f));
   list.begin(nullptr, 0);
   for (U32 k = 0; k < 4; ++k)
      list.vertex(k);
   list.plane(0, 1, 2);
   list.end();
   list.begin(nullptr, 1);
   for (U32 v : {0u, 1u, apex})
      list.vertex(v);
   list.plane(0, 1, apex);
   list.end();

   list.render();
   const std::vector<std::string> calls = session().takeCalls();
   std::vector<RecordingSession::Draw> draws = session().takeDraws();
   EXPECT_EQ(renderState(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
   EXPECT_EQ(renderState(D3DRS_ZENABLE), DWORD(0));
   EXPECT_EQ(renderState(D3DRS_ZWRITEENABLE), DWORD(0));
   EXPECT_EQ(callsWith(calls, "DrawPrimitive(").size(), 2u);

   // Each strip repeats its first corner at the end: the square gives 5 vertices and 4 lines, the
   // triangle 4 vertices and 3 lines.
   const std::vector<std::vector<Point3F>> expected = {
      {square[0], square[1], square[2], square[3], square[0]},
      {square[0], square[1], Point3F(0.5f, 0.5f, 2.0f), square[0]},
   };
   ASSERT_EQ(draws.size(), 2u);
   for (size_t d = 0; d < draws.size(); ++d)
   {
      SCOPED_TRACE(testing::Message() << "polygon " << d);
      const RecordingSession::Draw& draw = draws[d];
      EXPECT_EQ(draw.type, D3DPT_LINESTRIP);
      EXPECT_EQ(draw.primitiveCount, U32(expected[d].size() - 1));
      ASSERT_EQ(draw.vertices.size(), expected[d].size() * draw.stride);
      for (size_t k = 0; k < expected[d].size(); ++k)
      {
         Vertex v{};
         // The copy is bounded by the smaller of stride and struct; with a shorter vertex the
         // remaining fields keep the zeros of v{}.
         std::memcpy(&v, draw.vertices.data() + k * draw.stride, std::min<size_t>(draw.stride, sizeof(v)));
         EXPECT_EQ(Point3F(v.x, v.y, v.z), expected[d][k]) << "vertex " << k;
         EXPECT_EQ(ColorI(v.r, v.g, v.b, v.a), ColorI(255, 0, 255, 255)) << "vertex " << k;
      }
   }
}
