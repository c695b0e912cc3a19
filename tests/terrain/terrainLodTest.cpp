// The level-of-detail walk of terrain cells against terrainRenderReference.py's own walk for seeded cameras
// and lenses, the cases at its edges (a camera inside a cell's sphere, a scale of 0, an error past what 32
// bits hold), and the cells' debug boxes as the recording back end draws them.
#include "terrainRenderFixture.h"

#include <random>
#include <sstream>

using namespace terrainTest;
using pcD3D9Test::session;

namespace
{
   // One camera and lens, given alike to the engine's walk and to the reference's. The position is
   // in world units. With a screenScale of 400, something 1 unit long at distance 100 covers 4
   // pixels.
   struct Camera
   {
      Point3F position;
      F32 yaw, pitch;  ///< radians
      F32 fov, aspect; ///< radians, width over height
      F32 nearDist, farDist;
      F32 screenScale; ///< pixels per unit at distance 1
      S32 screenError;
      F32 lodScale;
   };

   class TerrainLodTest : public TerrainDeviceTest
   {
   protected:
      // The detail scale is a static of the class, and collected() leaves it at the last camera's
      // value, so it goes back to 1 here for the tests that follow in the process.
      void TearDown() override
      {
         TerrainBlock::smLodScale = 1.0f;
         TerrainDeviceTest::TearDown();
      }

      // Pitch turns about x and yaw about z. Both walks build their frustum here, so a difference
      // between them can't come from the camera.
      Frustum frustumOf(const Camera& c)
      {
         MatrixF transform(Point3F(c.pitch, 0.0f, c.yaw));
         transform.setPosition(c.position);
         Frustum frustum;
         frustum.set(false, c.fov, c.aspect, c.nearDist, c.farDist, transform);
         return frustum;
      }

      /// The cells the block collects for the camera, "gx gy size" each.
      std::string collected(TerrainBlock* block, const Camera& c)
      {
         // The threshold goes through the field as text and stays on the block until the next
         // call, so each call sets both it and the static scale before walking.
         block->setDataField(StringTable::insert("screenError"), nullptr, std::to_string(c.screenError).c_str());
         TerrainBlock::smLodScale = c.lodScale;
         const Frustum frustum = frustumOf(c);
         SceneState state(nullptr, gClientSceneGraph, SceneState::DiffusePass, 1, frustum, RectI(0, 0, 64, 64), true,
                          false);
         // Set by hand, so that the walk uses the very scale the reference is given and not one
         // that follows from the 64 by 64 viewport.
         state.setWorldToScreenScale(Point2F(c.screenScale, c.screenScale));
         Vector<TerrCell*> cells;
         // The frustum and position are passed untransformed, so this holds only for a block whose
         // own space is world space.
         block->getRootCell()->collectVisible(frustum, &state, c.position, cells);
         // The cells are written in the order they were collected, so comparing the strings checks
         // the order as well as the set.
         std::string out;
         for (TerrCell* cell : cells)
            out += (out.empty() ? "" : " ") + std::to_string(cell->getGridPoint().x) + " " +
                   std::to_string(cell->getGridPoint().y) + " " + std::to_string(cell->getSize());
         return out;
      }

      /// The reference's walk; empty with a failure when a decision was too near its boundary to compare.
      std::string referenceWalk(const std::string& file, F32 squareSize, const Camera& c)
      {
         const Frustum frustum = frustumOf(c);
         const MatrixF& t = frustum.getTransform();
         std::ostringstream json;
         // Nine significant digits carry a 32-bit float through text and back without change.
         json.precision(9);
         json << "{\"squareSize\": " << squareSize << ", \"screenError\": " << c.screenError
              << ", \"lodScale\": " << c.lodScale << ", \"screenScale\": " << c.screenScale << ", \"position\": ["
              << c.position.x << ", " << c.position.y << ", " << c.position.z << "], \"axes\": [";
         // The axes are read from the finished matrix, so the script need not repeat the engine's
         // trigonometry and round it differently.
         for (U32 i = 0; i < 3; ++i)
         {
            const Point3F axis = t.getColumn3F(i);
            json << (i ? ", " : "") << "[" << axis.x << ", " << axis.y << ", " << axis.z << "]";
         }
         json << "], \"lens\": {\"left\": " << frustum.getNearLeft() << ", \"right\": " << frustum.getNearRight()
              << ", \"top\": " << frustum.getNearTop() << ", \"bottom\": " << frustum.getNearBottom()
              << ", \"near\": " << frustum.getNearDist() << ", \"far\": " << frustum.getFarDist() << "}}";
         std::string out = renderReference({"lod", file}, json.str());
         if (out.rfind("ambiguous", 0) == 0)
         {
            ADD_FAILURE() << "pick another seed: " << out.substr(0, out.find('\n'));
            return std::string();
         }
         // collected() ends without a newline, so the printed ones must go before the strings can
         // be equal.
         while (!out.empty() && out.back() == '\n')
            out.pop_back();
         return out;
      }
   };
}

// At 2 units a square the 512 squares span 1024 units, so positions from -200 to 1200 put cameras
// both over the terrain and beside it.
TEST_F(TerrainLodTest, SeededCamerasCollectTheCellsOfTheReferenceWalk)
{
   const std::string file = writeSeeded("lod.ter", 512, 17, 0.0, {"a", "b"});
   TerrainBlock* block = clientBlock(file, "2");
   ASSERT_NE(block, nullptr);
   F32 low, high;
   block->getHeightRange(&low, &high);

   // The seed fixes the generator's sequence, but how the distribution maps it to floats is left
   // to the standard library, so another toolchain may walk with other cameras.
   std::mt19937 random(2024);
   auto uniform = [&random](F32 a, F32 b) { return std::uniform_real_distribution<F32>(a, b)(random); };
   const S32 errors[] = {4, 8, 16, 32};
   const F32 scales[] = {0.5f, 1.0f, 2.0f};
   U32 refined = 0;
   for (U32 i = 0; i < 24; ++i)
   {
      Camera c;
      c.position.set(uniform(-200, 1200), uniform(-200, 1200), uniform(high + 2, high + 400));
      c.yaw = uniform(0, F32(2 * M_PI));
      c.pitch = uniform(-0.3f, 1.4f); // positive looks down
      c.fov = uniform(0.6f, 1.8f);
      c.aspect = uniform(1.0f, 2.0f);
      c.nearDist = uniform(0.1f, 2.0f);
      c.farDist = uniform(300, 3000);
      // Half of 480 pixels over the tangent of half the angle: a fov of 1.2 gives 240 / 0.684,
      // about 351.
      c.screenScale = 240.0f / std::tan(c.fov / 2);
      c.screenError = errors[random() % 4];
      c.lodScale = scales[random() % 3];
      SCOPED_TRACE(i);
      const std::string got = collected(block, c);
      EXPECT_EQ(got, referenceWalk(host("lod.ter"), 2.0f, c));
      // This counts cameras, not cells: a walk with several leaves still adds one.
      refined += got.find(" 64") != std::string::npos;
   }
   // At least five of the 24 walks must get down to leaves, or the comparison would say little
   // about refinement.
   EXPECT_GT(refined, 4u) << "some cameras see leaves";
}

TEST_F(TerrainLodTest, AtTheEdgesOfTheWalkTheCellsAreStillTheReferences)
{
   const std::string file = writeSeeded("edges.ter", 512, 23, 0.0, {"a"});
   TerrainBlock* block = clientBlock(file, "1");
   ASSERT_NE(block, nullptr);
   F32 low, high;
   block->getHeightRange(&low, &high);
   // With leavesOnly, each collected cell must have size 64; otherwise at least one must.
   struct Case
   {
      const char* what;
      Camera camera;
      bool leavesOnly;
   };
   const Case cases[] = {
      // Inside the spheres of the cells under it the distance is 0.001: those are always refined.
      {"a camera just above the ground",
       {Point3F(300, 200, high + 0.5f), 0.3f, 0.2f, 1.2f, 1.5f, 0.1f, 800, 200, 16, 1.0f},
       false},
      {"a scale of 0 refines every seen cell",
       {Point3F(-100, -100, high + 300), 0.7f, 0.6f, 1.3f, 1.3f, 0.5f, 2000, 300, 16, 0.0f},
       true},
      // 1e7 x 1 / 0.001 is far past 32 bits: the error saturates rather than wrapping below the threshold.
      {"an error past 32 bits",
       {Point3F(300, 200, high + 0.5f), 0.0f, 1.2f, 1.0f, 1.0f, 0.1f, 100, 1e7f, 2000000000, 1.0f},
       false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      const std::string got = collected(block, c.camera);
      EXPECT_EQ(got, referenceWalk(host("edges.ter"), 1.0f, c.camera));
      // The string is read back in threes. Extraction fails at its end, which stops the loop, and
      // an empty string leaves both counts at 0.
      std::istringstream cells(got);
      S32 x, y, size;
      U32 count = 0, leaves = 0;
      while (cells >> x >> y >> size)
      {
         ++count;
         leaves += size == 64;
      }
      // Without this check an empty walk would pass the leavesOnly case, as 0 equals 0.
      EXPECT_GT(count, 0u);
      if (c.leavesOnly)
         EXPECT_EQ(leaves, count);
      else
         EXPECT_GT(leaves, 0u) << "the cells around the camera are refined to leaves";
   }
}

TEST_F(TerrainLodTest, DebugBoxesTurnFromRedAtLevelZeroToGreenAtLevelThreeAndStayGreen)
{
   TerrainBlock* block = clientBlock(writeSeeded("boxes.ter", 64, 2, 0.0, {"a"}));
   ASSERT_NE(block, nullptr);
   struct Case
   {
      U32 level;
      ColorI colour;
   };
   // Red fades to green in thirds of 255: level 1 is 170 and 85, level 2 is 85 and 170. From level
   // 3 on the colour is held, so 9 gives the same as 3.
   const Case cases[] = {{0, ColorI(255, 0, 0)}, {1, ColorI(170, 85, 0)}, {2, ColorI(85, 170, 0)},
                         {3, ColorI(0, 255, 0)}, {4, ColorI(0, 255, 0)},  {9, ColorI(0, 255, 0)}};
   device->setActiveRenderTarget(primary());
   ASSERT_TRUE(device->beginScene());
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.level);
      // A cell on the stack, set up directly, can be given a level such as 9 that has nothing to
      // do with the block's own tree.
      TerrCell cell;
      cell.init(block, Point2I(0, 0), 64, c.level);
      // This discards the calls made so far, and draws are kept only around drawBounds(), so what
      // is taken below is the box alone.
      session().takeCalls();
      session().keepDraws(true);
      cell.drawBounds();
      const std::vector<RecordingSession::Draw> draws = session().takeDraws();
      session().keepDraws(false);
      // Each variable starts at a value its check rejects, so a state that was never read can't
      // pass.
      DWORD fill = 0, zWrite = 1, zTest = 0;
      recorded()->GetRenderState(D3DRS_FILLMODE, &fill);
      recorded()->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
      recorded()->GetRenderState(D3DRS_ZENABLE, &zTest);
      EXPECT_EQ(fill, DWORD(D3DFILL_WIREFRAME));
      EXPECT_EQ(zWrite, 0u);
      EXPECT_NE(zTest, 0u);
      ASSERT_FALSE(draws.empty());
      U32 vertices = 0;
      for (const RecordingSession::Draw& draw : draws)
      {
         EXPECT_EQ(draw.type, D3DPT_LINESTRIP);
         // The colour is read from bytes 12 to 15 of each vertex, so a shorter stride would make
         // the read below run into the next one.
         ASSERT_GE(draw.stride, 16u);
         for (size_t at = 0; at + draw.stride <= draw.vertices.size(); at += draw.stride, ++vertices)
         {
            const U8* colour = &draw.vertices[at + 12]; // a D3DCOLOR: blue, green, red, alpha
            EXPECT_EQ(ColorI(colour[2], colour[1], colour[0], colour[3]), c.colour);
         }
      }
      // Each strip repeats its first corner to close the face, which makes 4 + 1 points, and 6 x 5
      // = 30.
      EXPECT_EQ(vertices, 30u) << "six faces of five points";
   }
   device->endScene();
}
