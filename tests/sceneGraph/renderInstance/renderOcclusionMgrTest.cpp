// The occlusion bin on the recording back end: the box and sphere buffers against a python construction
// of the shapes, each query around its own draw and the second one drawn without depth test, the buffer
// following the sphere flag, the placement of each occluder, and the device state the draws see.
#include "../sceneTestObjects.h"
#include "occlusionBinFixture.h"
#include "support/runTool.h"

#include <cmath>
#include <cstring>
#include <sstream>

using namespace offscreenTest;

namespace
{
   const char* const ShapesReference = SKELMORE_TEST_SOURCE_DIR "/sceneGraph/renderInstance/occluderShapesReference.py";

   struct KeptVertex
   {
      Point3F point;
      U32 color;
   };

   /// The points python builds for a shape ("box" or "sphere").
   std::vector<Point3F> referencePoints(const char* shape)
   {
      const ToolResult made = runTool({"/usr/bin/python3", ShapesReference, shape});
      EXPECT_EQ(made.exitCode, 0) << shape;
      std::vector<Point3F> points;
      std::istringstream in(made.output);
      for (F32 x, y, z; in >> x >> y >> z;)
         points.push_back(Point3F(x, y, z));
      return points;
   }

   bool near(const Point3F& a, const Point3F& b)
   {
      return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f && std::fabs(a.z - b.z) < 1e-5f;
   }

   std::string text(const Point3F& p)
   {
      std::ostringstream out;
      out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
      return out.str();
   }

   class RenderOcclusionMgrTest : public OcclusionBinTest
   {
   protected:
      void TearDown() override
      {
         session().keepDraws(false);
         OcclusionBinTest::TearDown();
      }

      /// The vertices of a frame's one draw of the shape, after checking that the draw is a triangle list of
      /// the count and that every vertex has the occluder colour.
      std::vector<KeptVertex> drawnShape(bool sphere, U32 triangles)
      {
         session().keepDraws(true);
         frame({occluder(sphere, query())});
         const std::vector<RecordingSession::Draw> draws = session().takeDraws();
         if (draws.size() != 1)
         {
            ADD_FAILURE() << draws.size() << " draws";
            return {};
         }
         EXPECT_EQ(draws[0].type, D3DPT_TRIANGLELIST);
         EXPECT_EQ(draws[0].primitiveCount, triangles);
         EXPECT_EQ(draws[0].stride, sizeof(KeptVertex));
         std::vector<KeptVertex> out(draws[0].vertices.size() / sizeof(KeptVertex));
         std::memcpy(out.data(), draws[0].vertices.data(), out.size() * sizeof(KeptVertex));
         for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i].color, 0x01010001u) << "vertex " << i;
         return out;
      }

      /// The recording back end's calls of one frame drawing the instances.
      std::vector<std::string> frame(const std::vector<OccluderRenderInst*>& insts)
      {
         EXPECT_TRUE(device->beginScene());
         session().takeCalls();
         for (RenderInst* inst : insts)
            pass->addInst(inst);
         pass->renderPass(state(SceneState::DiffusePass));
         std::vector<std::string> calls = session().takeCalls();
         endFrame();
         return calls;
      }
      void endFrame()
      {
         device->endScene();
         session().takeCalls();
      }

      /// The calls that show the queries and draws: issues, draws, stream changes and depth and colour-write
      /// states, with what the recording names them by.
      static std::vector<std::string> queryLog(const std::vector<std::string>& calls)
      {
         std::vector<std::string> out;
         for (const std::string& call : calls)
            if (call.find(".Issue(") != std::string::npos || call.rfind("DrawPrimitive(", 0) == 0 ||
                call.rfind("SetStreamSource(", 0) == 0 || call.rfind("SetRenderState(ZENABLE", 0) == 0 ||
                call.rfind("SetRenderState(COLORWRITEENABLE", 0) == 0)
               out.push_back(call);
         return out;
      }

      DWORD renderState(D3DRENDERSTATETYPE type)
      {
         DWORD value = 0xDEADBEEF;
         EXPECT_EQ(recorded()->GetRenderState(type, &value), D3D_OK);
         return value;
      }
   };
}

TEST_F(RenderOcclusionMgrTest, TheBoxBufferIsBuiltFromTheCornerAndFaceRules)
{
   const std::vector<KeptVertex> verts = drawnShape(false, 12);
   const std::vector<Point3F> expected = referencePoints("box");
   ASSERT_EQ(expected.size(), 36u);
   ASSERT_EQ(verts.size(), expected.size());
   for (size_t i = 0; i < verts.size(); ++i)
      EXPECT_EQ(verts[i].point, expected[i]) << "vertex " << i << " is " << text(verts[i].point);
}

TEST_F(RenderOcclusionMgrTest, TheSphereBufferHoldsTheLevelTwoOctahedron)
{
   const std::vector<KeptVertex> verts = drawnShape(true, 128);
   const std::vector<Point3F> expected = referencePoints("sphere");
   ASSERT_EQ(expected.size(), 384u);
   ASSERT_EQ(verts.size(), expected.size());

   // The same triangles with the same winding, in whatever order and from whichever corner.
   std::vector<bool> used(128, false);
   for (size_t t = 0; t < 128; ++t)
   {
      const Point3F* mine[3] = {&verts[t * 3].point, &verts[t * 3 + 1].point, &verts[t * 3 + 2].point};
      bool found = false;
      for (size_t e = 0; e < 128 && !found; ++e)
         for (size_t turn = 0; turn < 3 && !found && !used[e]; ++turn)
            if (near(*mine[0], expected[e * 3 + turn]) && near(*mine[1], expected[e * 3 + (turn + 1) % 3]) &&
                near(*mine[2], expected[e * 3 + (turn + 2) % 3]))
               found = used[e] = true;
      EXPECT_TRUE(found) << "triangle " << t << ": " << text(*mine[0]) << " " << text(*mine[1]) << " "
                         << text(*mine[2]);
   }
}

TEST_F(RenderOcclusionMgrTest, EachQueryBracketsItsDrawAndTheSecondOneIgnoresDepth)
{
   const std::vector<std::string> log = queryLog(frame({occluder(false, query(), query()), occluder(false, query())}));
   // State blocks reach the device with the draw that follows them, so inside the query that counts it.
   EXPECT_EQ(log, (std::vector<std::string>{"query1.Issue(BEGIN)", "SetStreamSource(0, vb1, 0, 16)",
                                            "SetRenderState(COLORWRITEENABLE, 0)", "SetRenderState(ZENABLE, 1)",
                                            "DrawPrimitive(TRIANGLELIST, 0, 12)", "query1.Issue(END)",
                                            // the same occluder's second query: the same box without depth test
                                            "query2.Issue(BEGIN)", "SetRenderState(ZENABLE, 0)",
                                            "DrawPrimitive(TRIANGLELIST, 0, 12)", "query2.Issue(END)",
                                            // the next occluder is depth tested again
                                            "query3.Issue(BEGIN)", "SetRenderState(ZENABLE, 1)",
                                            "DrawPrimitive(TRIANGLELIST, 0, 12)", "query3.Issue(END)"}));
}

TEST_F(RenderOcclusionMgrTest, TheBufferSwitchesWithTheSphereFlag)
{
   const std::vector<std::string> log = queryLog(
      frame({occluder(true, query()), occluder(false, query()), occluder(false, query()), occluder(true, query())}));
   std::vector<std::string> streams;
   for (const std::string& call : log)
      if (call.rfind("SetStreamSource(", 0) == 0 || call.rfind("DrawPrimitive(", 0) == 0)
         streams.push_back(call);
   ASSERT_EQ(streams.size(), 7u) << ::testing::PrintToString(log);
   EXPECT_EQ(streams[1], "DrawPrimitive(TRIANGLELIST, 0, 128)");
   EXPECT_EQ(streams[3], "DrawPrimitive(TRIANGLELIST, 0, 12)");
   EXPECT_EQ(streams[4], "DrawPrimitive(TRIANGLELIST, 0, 12)") << "the box stays bound";
   EXPECT_EQ(streams[5], streams[0]) << "back to the sphere";
   EXPECT_NE(streams[2], streams[0]);
   EXPECT_EQ(streams[2].rfind("SetStreamSource(", 0), 0u);
   EXPECT_EQ(streams[6], "DrawPrimitive(TRIANGLELIST, 0, 128)");

   // The buffers are made on the first frame and kept.
   EXPECT_EQ(callsWith(frame({occluder(false, query()), occluder(true, query())}), "CreateVertexBuffer").size(), 0u);
}

TEST_F(RenderOcclusionMgrTest, AnEmptyFrameMakesNothing)
{
   const std::vector<std::string> calls = frame({});
   EXPECT_EQ(callsWith(calls, "CreateVertexBuffer").size(), 0u);
   EXPECT_EQ(callsWith(calls, "DrawPrimitive").size(), 0u);
}

TEST_F(RenderOcclusionMgrTest, TheDrawsSeeTheirStateBlock)
{
   // D3DCULL_CCW 3, D3DBLEND_SRCALPHA 5, D3DBLEND_INVSRCALPHA 6; the frame's last draw decides the state.
   const struct
   {
      const char* name;
      bool debug;
      bool second;
      DWORD zEnable, colorWrites;
   } cases[] = {
      {"query", false, false, 1, 0},
      {"debug", true, false, 1, 0xF},
      {"unoccluded query", false, true, 0, 0},
      {"unoccluded query in debug", true, true, 0, 0},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      Con::setBoolVariable("$RenderOcclusionMgr::debugRender", c.debug);
      GFXOcclusionQuery* first = query();
      GFXOcclusionQuery* second = c.second ? query() : nullptr;
      EXPECT_TRUE(device->beginScene());
      session().takeCalls();
      pass->addInst(occluder(false, first, second));
      pass->renderPass(state(SceneState::DiffusePass));
      const std::vector<std::string> calls = session().takeCalls();
      EXPECT_EQ(callsWith(calls, ".Issue(").size(), c.second ? 4u : 2u) << "the queries run in debug render too";
      // Colour writes come on for the first draw in debug render, and only then.
      const size_t on = findCall(calls, "SetRenderState(COLORWRITEENABLE, 15)");
      if (c.debug)
      {
         EXPECT_LT(on, findCall(calls, "DrawPrimitive(")) << ::testing::PrintToString(calls);
      }
      else
      {
         EXPECT_EQ(on, std::string::npos) << calls[on];
      }
      EXPECT_EQ(renderState(D3DRS_ZENABLE), c.zEnable);
      EXPECT_EQ(renderState(D3DRS_ZWRITEENABLE), 0u);
      EXPECT_EQ(renderState(D3DRS_COLORWRITEENABLE), c.colorWrites);
      EXPECT_EQ(renderState(D3DRS_CULLMODE), 3u);
      EXPECT_EQ(renderState(D3DRS_ALPHABLENDENABLE), 0u);
      EXPECT_EQ(renderState(D3DRS_SRCBLEND), 5u);
      EXPECT_EQ(renderState(D3DRS_DESTBLEND), 6u);
      endFrame();
   }
}

TEST_F(RenderOcclusionMgrTest, AnOccluderIsPlacedByItsOrientationPositionAndScale)
{
   // A quarter turn about z whose own translation gives way to the instance's position.
   MatrixF turn(true);
   turn(0, 0) = 0;
   turn(0, 1) = -1;
   turn(1, 0) = 1;
   turn(1, 1) = 0;
   turn.setPosition(Point3F(100, 100, 100));
   OccluderRenderInst* ri = occluder(false, query());
   ri->orientation = &turn;
   ri->position = Point3F(1, 2, 3);
   ri->scale = Point3F(2, 3, 4);
   MatrixF world(true);
   world.setPosition(Point3F(10, 0, 0));
   device->setWorldMatrix(world);

   const std::vector<std::string> calls = frame({ri});
   const size_t draw = findCall(calls, "DrawPrimitive(");
   ASSERT_NE(draw, std::string::npos);
   std::string transform;
   for (size_t i = 0; i < draw; ++i)
      if (calls[i].rfind("SetTransform(WORLD, ", 0) == 0)
         transform = calls[i];
   ASSERT_FALSE(transform.empty()) << ::testing::PrintToString(calls);
   // "SetTransform(WORLD, a b c d|e f g h|...)": rows of a matrix that multiplies row vectors.
   std::string numbers = transform.substr(20, transform.size() - 21);
   for (char& ch : numbers)
      if (ch == '|')
         ch = ' ';
   std::istringstream in(numbers);
   F32 m[4][4];
   for (auto& row : m)
      for (F32& e : row)
         ASSERT_TRUE(in >> e) << transform;
   const auto place = [&m](const Point3F& p)
   {
      const F32 v[4] = {p.x, p.y, p.z, 1.0f};
      F32 out[4] = {};
      for (U32 j = 0; j < 4; ++j)
         for (U32 i = 0; i < 4; ++i)
            out[j] += v[i] * m[i][j];
      return Point3F(out[0] / out[3], out[1] / out[3], out[2] / out[3]);
   };
   // (0.5, 0.5, 0.5) scaled to (1, 1.5, 2), turned to (-1.5, 1, 2), moved by (1, 2, 3) and the world's 10.
   EXPECT_TRUE(near(place(Point3F(0.5f, 0.5f, 0.5f)), Point3F(9.5f, 3, 5))) << text(place(Point3F(0.5f, 0.5f, 0.5f)));
   EXPECT_TRUE(near(place(Point3F(-0.5f, -0.5f, -0.5f)), Point3F(12.5f, 1, 1)))
      << text(place(Point3F(-0.5f, -0.5f, -0.5f)));
   EXPECT_EQ(device->getWorldMatrix(), world) << "the world matrix is put back";
}

TEST_F(RenderOcclusionMgrTest, AnOccluderWithoutAQueryIsLeftOutWithOneWarning)
{
   ConsoleCapture console;
   const std::vector<std::string> first = queryLog(frame({occluder(false, nullptr), occluder(true, query())}));
   const std::vector<std::string> second = queryLog(frame({occluder(false, nullptr)}));
   EXPECT_EQ(callsWith(first, "DrawPrimitive(").size(), 1u) << ::testing::PrintToString(first);
   EXPECT_EQ(callsWith(first, "DrawPrimitive(TRIANGLELIST, 0, 128)").size(), 1u);
   EXPECT_EQ(callsWith(second, "DrawPrimitive(").size(), 0u);
   std::vector<std::string> warnings;
   for (const std::string& line : console.lines())
      if (line.find("without a query") != std::string::npos)
         warnings.push_back(line);
   EXPECT_EQ(warnings.size(), 1u) << ::testing::PrintToString(console.lines());
}
