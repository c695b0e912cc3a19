// The debug normals of a detail on the recording back end of the Direct3D 9 device: the calls they make
// and the lines they draw.
#include "rigSupport.h"

#include "../gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/primBuilder.h"
#include "shapeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace rigtest;

namespace
{
   RecordingSession& session()
   {
      return RecordingSession::get();
   }

   struct LineVertex
   {
      F32 x, y, z;
      U8 b, g, r, a;
      F32 u, v;
   };

   class RenderNormals : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         session().reset();
         device = D3D9TestDevice::createRecording();
         ASSERT_NE(device, nullptr);
         device->getDevice()->BeginScene();
         session().keepDraws(true);
      }
      void TearDown() override
      {
         device->getDevice()->EndScene();
         PrimBuild::shutdown();
         instance.reset();
         shape.reset();
         delete device;
         EXPECT_EQ(session().liveObjects(), 0u);
         session().reset();
      }

      D3D9TestDevice* device = nullptr;
      std::unique_ptr<TSShape> shape;
      std::unique_ptr<TSShapeInstance> instance;
   };
}

TEST_F(RenderNormals, OneLineListPerMeshAlongTheNormalsColouredByThem)
{
   // Two objects: a quad on the root, and one on a node turned a quarter about x and moved up, whose
   // detail-1 slot shares the detail-0 mesh (drawn once) before an empty slot ends its meshes.
   Rig rig;
   rig.node(-1);
   rig.node(0, QuatF(Point3F(1, 0, 0), 1.5707964f), Point3F(0, 0, 2));
   TSMesh* turned = shapetest::makeQuadMesh(0.5f);
   rig.object(0, {shapetest::makeQuadMesh(0.0f), shapetest::makeQuadMesh(1.0f)});
   rig.object(1, {turned, turned, nullptr, shapetest::makeQuadMesh(3.0f)});
   const S32 ss = rig.subshape();
   rig.detail(ss, 0, 16.0f);
   rig.detail(-1, -1, 4.0f);
   shape = rig.build();
   instance = std::make_unique<TSShapeInstance>(shape.get(), false);

   instance->renderNormals(0.5f, 1); // a billboard: nothing
   instance->renderNormals(0.5f, -1);
   session().takeCalls();
   EXPECT_TRUE(session().takeDraws().empty());

   instance->renderNormals(0.5f, 0);
   std::vector<std::string> calls;
   for (const std::string& call : session().takeCalls())
      for (const char* kept : {"SetRenderState(CULLMODE", "SetRenderState(ZENABLE", "SetRenderState(ZWRITEENABLE",
                               "SetRenderState(COLORVERTEX", "DrawPrimitive("})
         if (call.rfind(kept, 0) == 0)
            calls.push_back(call);
   // No culling, depth tested but not written, vertex colours; then one line list per mesh.
   EXPECT_EQ(calls, (std::vector<std::string>{"SetRenderState(CULLMODE, 1)", "SetRenderState(ZENABLE, 1)",
                                               "SetRenderState(ZWRITEENABLE, 0)", "SetRenderState(COLORVERTEX, 1)",
                                               "DrawPrimitive(LINELIST, 0, 4)", "DrawPrimitive(LINELIST, 9, 4)",
                                               "DrawPrimitive(LINELIST, 18, 4)"}));

   const std::vector<RecordingSession::Draw> draws = session().takeDraws();
   ASSERT_EQ(draws.size(), 3u) << "the first object's two meshes, the second object's one";
   struct Expected
   {
      Point3F (*from)(F32 x, F32 y);
      Point3F normal;
   } expected[] = {
      {[](F32 x, F32 y) { return Point3F(x, y, 0.0f); }, Point3F(0, 0, 1)},
      {[](F32 x, F32 y) { return Point3F(x, y, 1.0f); }, Point3F(0, 0, 1)},
      // A quarter turn about x (clockwise seen from +x) takes +z to +y: (x, y, 0.5) lands at
      // (x, 0.5, -y), then 2 up.
      {[](F32 x, F32 y) { return Point3F(x, 0.5f, 2.0f - y); }, Point3F(0, 1, 0)},
   };
   const Point2F corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
   for (size_t d = 0; d < draws.size(); ++d)
   {
      const RecordingSession::Draw& draw = draws[d];
      ASSERT_EQ(draw.stride, sizeof(LineVertex));
      ASSERT_EQ(draw.vertices.size(), 8 * sizeof(LineVertex)) << "2 n vertices";
      for (U32 v = 0; v < 8; ++v)
      {
         LineVertex vertex;
         std::memcpy(&vertex, draw.vertices.data() + v * sizeof(LineVertex), sizeof(vertex));
         const Point3F base = expected[d].from(corners[v / 2].x, corners[v / 2].y);
         const Point3F at = v % 2 ? base + expected[d].normal * 0.5f : base;
         EXPECT_NEAR(vertex.x, at.x, 1e-3f) << d << " " << v;
         EXPECT_NEAR(vertex.y, at.y, 1e-3f) << d << " " << v;
         EXPECT_NEAR(vertex.z, at.z, 1e-3f) << d << " " << v;
         // Colours |n|, within a step: the turn is stored packed.
         EXPECT_NEAR(vertex.r, expected[d].normal.x * 255, 1.0) << d << " " << v;
         EXPECT_NEAR(vertex.g, expected[d].normal.y * 255, 1.0) << d << " " << v;
         EXPECT_NEAR(vertex.b, expected[d].normal.z * 255, 1.0) << d << " " << v;
         EXPECT_EQ(vertex.a, 255);
      }
   }
}
