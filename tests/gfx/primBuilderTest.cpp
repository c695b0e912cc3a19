// The primitive builder on the recording back end of the Direct3D 9 device: the draws it makes and the
// vertices each one reads.
#include "D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/primBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
   // One session serves the whole process, so what a test leaves in it would be seen by the next.
   // The fixture therefore resets it at both ends.
   RecordingSession& session() { return RecordingSession::get(); }

   class PrimBuilderRecordingTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // Clears what earlier tests recorded, before the first object of this one is created.
         session().reset();
         IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
         ASSERT_NE(d3d, nullptr);
         D3DPRESENT_PARAMETERS p = {};
         p.BackBufferWidth = 64;
         p.BackBufferHeight = 64;
         p.BackBufferFormat = D3DFMT_X8R8G8B8;
         p.BackBufferCount = 1;
         p.SwapEffect = D3DSWAPEFFECT_DISCARD;
         p.Windowed = 1;
         IDirect3DDevice9* d3dDevice = nullptr;
         ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &d3dDevice),
                   D3D_OK);
         // Both interfaces are handed over: the fixture never releases them itself, yet expects no
         // live objects once the device is deleted.
         device = new D3D9TestDevice(d3d);
         device->attach(d3dDevice);
         // Direct3D 9 wants draws between BeginScene and EndScene. The scene is opened once for
         // the whole test and closed in TearDown.
         device->getDevice()->BeginScene();
         // Discards the calls made by the set-up, so a test sees only its own.
         session().takeCalls();
      }
      void TearDown() override
      {
         device->getDevice()->EndScene();
         // Done while the device still exists, so that whatever the builder holds on it is gone
         // before the live objects are counted.
         PrimBuild::shutdown();
         delete device;
         EXPECT_EQ(session().liveObjects(), 0u);
         session().reset();
      }

      // The draws since the last look at the session, shortened to type and count. The text up to
      // the first comma is joined to the text after the last one, so "DrawPrimitive(LINELIST, 0,
      // 24)" becomes "DrawPrimitive(LINELIST, 24)". Taking the calls empties the session, and the
      // ones that are not draws are lost.
      std::vector<std::string> draws()
      {
         std::vector<std::string> out;
         for (const std::string& call : session().takeCalls())
            if (call.rfind("DrawPrimitive(", 0) == 0)
               out.push_back(call.substr(0, call.find(',')) + "," + call.substr(call.rfind(',') + 1));
         return out;
      }

      D3D9TestDevice* device = nullptr;
   };
}

// Lists are split and strips are not. 40,000 list vertices go out as 5,461, 5,461 and 2,411
// triangles, which is 39,999 vertices; the odd one is dropped. A chunk is 16,383 vertices, the
// largest multiple of 3 within 16,384. The strip of 20,000 gets a single draw of 16,382 triangles,
// which needs 16,384 vertices. Input too short for one primitive draws nothing.
TEST_F(PrimBuilderRecordingTest, EndDrawsWholePrimitivesInChunks)
{
   struct Case
   {
      GFXPrimitiveType type;
      U32 vertices;
      std::vector<std::string> draws; // "DrawPrimitive(TYPE, count)"
   } cases[] = {
      {GFXLineList, 48, {"DrawPrimitive(LINELIST, 24)"}},
      {GFXLineStrip, 5, {"DrawPrimitive(LINESTRIP, 4)"}},
      {GFXTriangleFan, 18, {"DrawPrimitive(TRIANGLEFAN, 16)"}},
      {GFXTriangleList, 40000,
       {"DrawPrimitive(TRIANGLELIST, 5461)", "DrawPrimitive(TRIANGLELIST, 5461)", "DrawPrimitive(TRIANGLELIST, 2411)"}},
      {GFXTriangleStrip, 20000, {"DrawPrimitive(TRIANGLESTRIP, 16382)"}},
      {GFXLineList, 7, {"DrawPrimitive(LINELIST, 3)"}},
      {GFXPointList, 3, {"DrawPrimitive(POINTLIST, 3)"}},
      {GFXTriangleList, 2, {}},
      {GFXTriangleStrip, 2, {}},
      {GFXLineStrip, 0, {}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::to_string(int(c.type)) + " x " + std::to_string(c.vertices));
      PrimBuild::begin(c.type, c.vertices);
      for (U32 i = 0; i < c.vertices; ++i)
         PrimBuild::vertex2f(F32(i), 1.0f);
      PrimBuild::end(false);
      // draws() also empties the session, so the next case starts from nothing.
      EXPECT_EQ(draws(), c.draws);
   }
}

// The size in each lock has to match its chunk. A full chunk is 16,383 * 24 = 393,192 bytes and
// the last one 7,233 * 24 = 173,592, so locking a whole buffer every time would fail the last
// check.
TEST_F(PrimBuilderRecordingTest, ChunksUploadOnlyTheirOwnVertices)
{
   PrimBuild::begin(GFXTriangleList, 40000);
   for (U32 i = 0; i < 40000; ++i)
      PrimBuild::vertex3f(0, 0, 0);
   PrimBuild::end(false);
   std::vector<std::string> locks;
   // Matches a lock on any object, whatever its name in the log, and keeps the text after the six
   // characters of ".Lock(".
   for (const std::string& call : session().takeCalls())
      if (call.find(".Lock(") != std::string::npos)
         locks.push_back(call.substr(call.find(".Lock(") + 6));
   ASSERT_EQ(locks.size(), 3u);
   // 24-byte vertices: 16,383, 16,383 and 7,233 of them.
   EXPECT_NE(locks[0].find(std::to_string(16383 * 24)), std::string::npos) << locks[0];
   EXPECT_NE(locks[2].find(std::to_string(7233 * 24)), std::string::npos) << locks[2];
}

namespace
{
   // The 24-byte vertex as it lies in memory: 12 bytes of position, 4 of colour and 8 of texture
   // coordinate. The colour runs b, g, r, a because a D3DCOLOR holds alpha in its top byte and is
   // stored little-endian. Fields must keep this order, since the recorded bytes are copied
   // straight over them.
   struct PackedVertex
   {
      F32 x, y, z;
      U8 b, g, r, a;
      F32 u, v;
   };
}

TEST_F(PrimBuilderRecordingTest, VerticesCarryTheColourAndTexCoordSetBeforeThem)
{
   // Has the session keep the vertex bytes of each draw, which the text of the calls does not
   // contain.
   session().keepDraws(true);
   // The colour and coordinate persist between primitives (and tests): start from white at (0, 0).
   PrimBuild::color4i(255, 255, 255, 255);
   PrimBuild::texCoord2f(0, 0);
   PrimBuild::begin(GFXPointList, 6);
   PrimBuild::vertex2f(1, 2);
   PrimBuild::color(ColorF(0.5f, 1.0f, 0.0f, 0.2f)); // rounded: 128, 255, 0, 51
   PrimBuild::texCoord2f(0.25f, 0.75f);
   PrimBuild::vertex3f(3, 4, 5);
   // The float entry points differ: 0.5 * 255 is 127.5, which color() turns into 128 and color3f
   // into 127. Likewise 0.999 * 255 = 254.7 gives 254 here.
   PrimBuild::color3f(0.5f, 0.999f, 0.0f);     // truncated: 127, 254, 0, 255
   PrimBuild::vertex2fv(Point2F(6, 7));
   PrimBuild::color4i(1, 2, 3, 4);
   PrimBuild::vertex3fv(Point3F(8, 9, 10));
   PrimBuild::color4f(1.0f, 0.5f, 0.25f, 0.5f); // 255, 127, 63, 127
   PrimBuild::vertex2f(0, 0);
   PrimBuild::color3i(9, 8, 7);
   PrimBuild::vertex2f(0, 0);
   PrimBuild::end(true);

   std::vector<RecordingSession::Draw> kept = session().takeDraws();
   ASSERT_EQ(kept.size(), 1u);
   EXPECT_EQ(kept[0].type, D3DPT_POINTLIST);
   EXPECT_EQ(kept[0].primitiveCount, 6u);
   // A copy, because kept is overwritten by the second draw below and the two are then compared.
   const std::vector<U8> data = kept[0].vertices;
   // Fatal on a mismatch, as the memcpy below reads exactly this many bytes.
   ASSERT_EQ(data.size(), 6 * sizeof(PackedVertex));
   PackedVertex v[6];
   std::memcpy(v, data.data(), sizeof(v));
   // Colours are listed r, g, b, a here, unlike in PackedVertex, so the two are compared field by
   // field and not as memory. The last row shows that color3i sets alpha to 255 and does not keep
   // the 127 before it.
   struct Expect
   {
      F32 x, y, z;
      U8 r, g, b, a;
      F32 u, vv;
   } expected[] = {{1, 2, 0, 255, 255, 255, 255, 0, 0},      {3, 4, 5, 128, 255, 0, 51, 0.25f, 0.75f},
                   {6, 7, 0, 127, 254, 0, 255, 0.25f, 0.75f}, {8, 9, 10, 1, 2, 3, 4, 0.25f, 0.75f},
                   {0, 0, 0, 255, 127, 63, 127, 0.25f, 0.75f}, {0, 0, 0, 9, 8, 7, 255, 0.25f, 0.75f}};
   for (int i = 0; i < 6; ++i)
   {
      SCOPED_TRACE(i);
      EXPECT_EQ(v[i].x, expected[i].x);
      EXPECT_EQ(v[i].y, expected[i].y);
      EXPECT_EQ(v[i].z, expected[i].z);
      // Widened to int so that a failure prints numbers and not characters.
      EXPECT_EQ(int(v[i].r), expected[i].r);
      EXPECT_EQ(int(v[i].g), expected[i].g);
      EXPECT_EQ(int(v[i].b), expected[i].b);
      EXPECT_EQ(int(v[i].a), expected[i].a);
      EXPECT_EQ(v[i].u, expected[i].u);
      EXPECT_EQ(v[i].v, expected[i].vv);
   }
   // end does not reset the count: a second end draws the same vertices again.
   PrimBuild::end(false);
   kept = session().takeDraws();
   ASSERT_EQ(kept.size(), 1u);
   EXPECT_EQ(kept[0].primitiveCount, 6u);
   EXPECT_EQ(kept[0].vertices, data);
}
