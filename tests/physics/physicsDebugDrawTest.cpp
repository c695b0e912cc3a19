// The worlds' debug lines on the Direct3D 9 device over the recording back end: nothing while drawing is
// off; on, a cull-none state block, shaders off and one two-vertex line list per Bullet line, in the
// world's colour (red for the server's, white for the client's), with engine-axes end points.
#include "physicsTestSupport.h"

#include "../gfx/D3D9/pcD3D9Fixture.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <tuple>

using namespace pcD3D9Test;
using namespace physicsTest;

namespace
{
   struct Vertex
   {
      F32 x, y, z;
      U8 b, g, r, a;
      F32 u, v;
   };

   class PhysicsDebugDraw : public PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         if (IsSkipped())
            return;
         resetPhysics();
         makeDevice(64, 64);
         device->setActiveRenderTarget(primary());
         ASSERT_TRUE(device->beginScene());
         mInScene = true;
         session().keepDraws(true);
      }
      void TearDown() override
      {
         mBox = nullptr;
         resetPhysics();
         if (mInScene)
            device->endScene();
         PCD3D9DeviceTest::TearDown();
      }

      /// A 2 x 4 x 1 box (engine axes) at (1, 2, 3) in the world.
      void addBox(Physics* world)
      {
         mBox = world->createShape(shapeDesc(PhysShapeDesc::Box, 1.0f, Point3F(2.0f, 4.0f, 1.0f)));
         mBox->setTransform(placed(Point3F(1.0f, 2.0f, 3.0f)));
      }

      /// The lines drawn, checked one by one: a two-vertex line list in the colour, along an edge of the box.
      void expectBoxEdges(const std::vector<RecordingSession::Draw>& draws, const ColorI& colour)
      {
         ASSERT_EQ(draws.size(), 12u) << "a box has twelve edges";
         std::set<std::pair<std::tuple<F32, F32, F32>, std::tuple<F32, F32, F32>>> edges;
         for (const RecordingSession::Draw& draw : draws)
         {
            EXPECT_EQ(draw.type, D3DPT_LINELIST);
            EXPECT_EQ(draw.primitiveCount, 1u);
            ASSERT_EQ(draw.vertices.size(), 2 * draw.stride);
            Vertex v[2];
            for (S32 k = 0; k < 2; ++k)
            {
               std::memcpy(&v[k], draw.vertices.data() + k * draw.stride, std::min<size_t>(draw.stride, sizeof(Vertex)));
               EXPECT_EQ(ColorI(v[k].r, v[k].g, v[k].b, v[k].a), colour);
               // A corner of the box: x in {0, 2}, y in {0, 4}, z in {2.5, 3.5}.
               EXPECT_NEAR(std::abs(v[k].x - 1.0f), 1.0f, 1e-5f);
               EXPECT_NEAR(std::abs(v[k].y - 2.0f), 2.0f, 1e-5f);
               EXPECT_NEAR(std::abs(v[k].z - 3.0f), 0.5f, 1e-5f);
            }
            const S32 differing = (std::abs(v[0].x - v[1].x) > 1e-4f) + (std::abs(v[0].y - v[1].y) > 1e-4f) +
                                  (std::abs(v[0].z - v[1].z) > 1e-4f);
            EXPECT_EQ(differing, 1) << "an edge, not a diagonal";
            auto a = std::make_tuple(std::round(v[0].x), std::round(v[0].y), std::round(v[0].z * 2.0f));
            auto b = std::make_tuple(std::round(v[1].x), std::round(v[1].y), std::round(v[1].z * 2.0f));
            edges.insert(std::minmax(a, b));
         }
         EXPECT_EQ(edges.size(), 12u) << "every edge once";
      }

      bool mInScene = false;
      StrongRefPtr<PhysShape> mBox;
   };
}

TEST_F(PhysicsDebugDraw, NothingIsDrawnWhileDrawingIsOff)
{
   Physics* world = Physics::getPhysicsWorld(true);
   addBox(world);
   session().takeCalls();
   session().takeDraws();
   world->renderDebug();
   EXPECT_TRUE(session().takeCalls().empty());
   EXPECT_TRUE(session().takeDraws().empty());
}

TEST_F(PhysicsDebugDraw, TheServerWorldDrawsItsBodiesInRedAsTheGoldenLogHasIt)
{
   Physics* world = Physics::getPhysicsWorld(true);
   addBox(world);
   Physics::setDrawing(true);
   session().takeCalls();
   session().takeDraws();
   world->renderDebug();
   const std::vector<std::string> calls = session().takeCalls();
   expectBoxEdges(session().takeDraws(), ColorI(255, 0, 0, 255));
   EXPECT_EQ(callsWith(calls, "DrawPrimitive(").size(), 12u);

   std::vector<std::string> golden;
   std::ifstream file(SKELMORE_TEST_SOURCE_DIR "/physics/debugLines.golden");
   ASSERT_TRUE(file.good());
   for (std::string line; std::getline(file, line);)
      golden.push_back(line);
   EXPECT_EQ(calls, golden);
   // The lines were drawn without culling and without shaders.
   DWORD cull = 0;
   recorded()->GetRenderState(D3DRS_CULLMODE, &cull);
   EXPECT_EQ(cull, DWORD(D3DCULL_NONE));
   EXPECT_EQ(recorded()->getVertexShader(), nullptr);
   EXPECT_EQ(recorded()->getPixelShader(), nullptr);
}

TEST_F(PhysicsDebugDraw, TheClientWorldDrawsInWhite)
{
   Physics* world = Physics::getPhysicsWorld(false);
   ASSERT_NE(world, nullptr);
   addBox(world);
   Physics::setDrawing(true);
   session().takeDraws();
   world->renderDebug();
   expectBoxEdges(session().takeDraws(), ColorI(255, 255, 255, 255));
}
