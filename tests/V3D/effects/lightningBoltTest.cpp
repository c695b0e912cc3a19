// Lightning bolts against lightningBoltModel.py: node lists, bolts with every generation of branches and
// the ribbon strips they draw on the recording device, draw for draw of both generators; and a bolt's
// delay, full-colour life and fade.
#include "particleTestSupport.h"

#include "V3D/effects/lightningBolt.h"
#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/primBuilder.h"
#include "materials/textureTestDevice.h"
#include "math/mRandom.h"
#include "math/mathUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace particleTest;

namespace
{
   // Bolts draw from two generators, so both are set; leaving one out would make the result depend
   // on the tests that ran before.
   void seed(S32 global, S32 dirs)
   {
      globalRandom.setSeed(global);
      MathUtils::getRandomDirGenerator().setSeed(dirs);
   }

   // Checks three numbers of the row from index at. The ASSERT leaves only this helper: a short
   // row is reported, its reads are skipped and the calling test goes on.
   void expectNear(const Point3F& p, const std::vector<double>& row, size_t at, const std::string& what)
   {
      ASSERT_GE(row.size(), at + 3) << what;
      EXPECT_NEAR(p.x, row[at], 2e-3) << what;
      EXPECT_NEAR(p.y, row[at + 1], 2e-3) << what;
      EXPECT_NEAR(p.z, row[at + 2], 2e-3) << what;
   }

   // The tables fill this by position, so a new or moved field changes the meaning of every row in
   // boltCases.
   struct BoltCase
   {
      S32 seed, dirSeed;
      Point3F start, end;
      U32 major;
      F32 majorAngle;
      U32 minor;
      F32 minorAngle;
      F32 width;
   };

   // The model reads the values by position: mode, both seeds, start, end, major count and angle,
   // minor count and angle, width. Nine digits carry each F32 over unchanged.
   std::string boltRequest(const char* mode, const BoltCase& c)
   {
      std::ostringstream out;
      out.precision(9);
      out << mode << " " << c.seed << " " << c.dirSeed << " " << c.start.x << " " << c.start.y << " " << c.start.z
          << " " << c.end.x << " " << c.end.y << " " << c.end.z << " " << c.major << " " << c.majorAngle << " "
          << c.minor << " " << c.minorAngle << " " << c.width;
      return out.str();
   }

   // Seeding comes right before the work and generate() before createSplits(), so the random
   // numbers are used in the same order each time and equal cases give equal bolts. startRender is
   // left alone, so a test that draws must set it.
   LightningBolt makeBolt(const BoltCase& c)
   {
      seed(c.seed, c.dirSeed);
      LightningBolt bolt;
      bolt.startPoint = c.start;
      bolt.endPoint = c.end;
      bolt.numMajorNodes = c.major;
      bolt.maxMajorAngle = c.majorAngle;
      bolt.numMinorNodes = c.minor;
      bolt.maxMinorAngle = c.minorAngle;
      bolt.width = c.width;
      bolt.generate();
      bolt.createSplits();
      return bolt;
   }

   // The third case is a vertical bolt of width 1, whose branches would be 0.3 wide and are raised
   // to the 0.75 minimum.
   const BoltCase boltCases[] = {
      {77, 88, {0, 0, 100}, {10, 5, 0}, 10, 30, 4, 10, 2.5f},
      {1234, 99, {-20, 40, 250}, {3, -7, 2}, 10, 45, 5, 15, 2.5f},
      {5, 6, {0, 0, 60}, {0, 0, 0}, 6, 20, 3, 10, 1.0f},
   };
}

TEST(LightningBolt, NodeListsFollowTheModel)
{
   struct Case
   {
      S32 seed, dirSeed;
      Point3F start, end;
      U32 nodes;
      F32 angle;
      U32 expectedNodes;
   } cases[] = {
      {1, 2, {0, 0, 100}, {0, 0, 0}, 2, 30, 2},    // only the two ends
      {1, 2, {0, 0, 100}, {0, 0, 0}, 5, 0, 5},     // on the line, equal spacing
      {3, 4, {5, -5, 80}, {25, 10, 0}, 5, 0, 5},
      {7, 9, {0, 0, 100}, {10, 5, 0}, 10, 30, 10}, // seeded bends
      {11, 12, {0, 0, 40}, {0, 0, 0}, 1, 30, 2},   // a single node would divide by zero
      {11, 12, {0, 0, 40}, {0, 0, 0}, 0, 30, 2},
   };
   for (const Case& c : cases)
   {
      std::ostringstream request;
      // The model is sent at least 2 nodes while the list below gets the raw count, so the cases
      // with 1 and 0 test that the list raises the number itself.
      request << "list " << c.seed << " " << c.dirSeed << " " << c.start.x << " " << c.start.y << " " << c.start.z
              << " " << c.end.x << " " << c.end.y << " " << c.end.z << " " << std::max<U32>(c.nodes, 2) << " "
              << c.angle;
      const ModelAnswer answer = askModel("effects/lightningBoltModel.py", request.str());
      // Each case seeds again just before generating, so no case depends on the random numbers
      // used by the one before.
      seed(c.seed, c.dirSeed);
      BoltNodeList list;
      list.startPoint = c.start;
      list.endPoint = c.end;
      list.numNodes = c.nodes;
      list.maxAngle = c.angle;
      list.generate();
      SCOPED_TRACE(request.str());
      // Both counts are asserted before the loop, which indexes the nodes and the model's rows by
      // the same i.
      ASSERT_EQ(list.numNodes, c.expectedNodes);
      ASSERT_EQ(answer.rows.size(), c.expectedNodes);
      // The two ends are compared exactly, without the tolerance used for the points between them,
      // since a bolt must start and end just where it was told.
      EXPECT_EQ(list.nodes[0].point, c.start);
      EXPECT_EQ(list.nodes[list.numNodes - 1].point, c.end);
      for (U32 i = 0; i < list.numNodes; i++)
      {
         // A row holds six numbers, the point at 0 to 2 and the direction at 3 to 5.
         expectNear(list.nodes[i].point, answer.rows[i], 0, "point " + std::to_string(i));
         expectNear(list.nodes[i].dir, answer.rows[i], 3, "dir " + std::to_string(i));
      }
   }
}

TEST(LightningBolt, BranchesFollowTheModelNodeForNode)
{
   for (const BoltCase& c : boltCases)
   {
      const std::string request = boltRequest("bolt", c);
      SCOPED_TRACE(request);
      const ModelAnswer answer = askModel("effects/lightningBoltModel.py", request);
      const LightningBolt bolt = makeBolt(c);
      ASSERT_EQ(bolt.splits.size(), size_t(number(answer.fields, "splits")));
      // The answer lists the major nodes first and then one row a branch, so branch s is found at
      // row c.major + s.
      ASSERT_EQ(answer.rows.size(), c.major + bolt.splits.size());
      // There is one minor list for each gap between neighbouring major nodes: 10 nodes leave 9
      // gaps.
      ASSERT_EQ(bolt.minorNodes.size(), c.major - 1);
      for (U32 i = 0; i < c.major; i++)
         expectNear(bolt.majorNodes.nodes[i].point, answer.rows[i], 0, "major " + std::to_string(i));
      for (size_t s = 0; s < bolt.splits.size(); s++)
      {
         const LightningBolt& split = bolt.splits[s];
         // The row holds the width at 0, the start at 1 to 3, the end at 4 to 6 and three node
         // points from 7. The last node, n = 2, begins at 13, so a full row has 16 numbers.
         const std::vector<double>& row = answer.rows[c.major + s];
         const std::string what = "split " + std::to_string(s);
         EXPECT_FLOAT_EQ(split.width, F32(row[0])) << what;
         // Branches are marked as started from the beginning; it is the main bolt's own flag that
         // holds their drawing back.
         EXPECT_TRUE(split.startRender);
         EXPECT_TRUE(split.splits.empty()) << "every generation belongs to the main bolt";
         expectNear(split.startPoint, row, 1, what);
         expectNear(split.endPoint, row, 4, what);
         for (U32 n = 0; n < 3; n++)
            expectNear(split.majorNodes.nodes[n].point, row, 7 + 3 * n, what);
      }
   }
}

TEST(LightningBolt, SplitWidthsAreRaisedToAMinimum)
{
   // Find a seed whose bolt has a branch with children: 2.5 x 0.3 = 0.75, 0.75 x 0.3 raised to 0.75.
   BoltCase c = boltCases[0];
   c.width = 2.5f;
   const LightningBolt bolt = makeBolt(c);
   // With more than one branch required, the loop below cannot pass on an empty list.
   ASSERT_GT(bolt.splits.size(), 1u);
   for (const LightningBolt& split : bolt.splits)
      EXPECT_FLOAT_EQ(split.width, 0.75f);
   // A third generation would be 0.9 x 0.3 = 0.27, which the minimum lifts to 0.75.
   c.width = 10.0f; // first branches 3.0, their children 0.9, then 0.75
   const LightningBolt wide = makeBolt(c);
   std::vector<F32> widths;
   for (const LightningBolt& split : wide.splits)
      widths.push_back(split.width);
   ASSERT_FALSE(widths.empty());
   // The first entry is a branch of the main bolt itself, since a branch is stored before its own
   // children.
   EXPECT_FLOAT_EQ(widths[0], 3.0f);
   // 0.9 comes from two float multiplications by 0.3, so it is looked for within a small
   // tolerance.
   EXPECT_TRUE(std::any_of(widths.begin(), widths.end(), [](F32 w) { return std::fabs(w - 0.9f) < 1e-5f; }));
   EXPECT_TRUE(std::none_of(widths.begin(), widths.end(), [](F32 w) { return w < 0.75f; }));
}

TEST(LightningBolt, DelayLifeAndFade)
{
   // No nodes are generated, as update() is tested here for its timing alone.
   LightningBolt bolt;
   bolt.startTime = 0.1f;
   bolt.lifetime = 0.2f;
   // 1/64 is a power of two, so the sums in t and shown gather no rounding error and one step is
   // tolerance enough.
   const F32 dt = 1.0f / 64.0f; // exact steps
   F32 t = 0.0f;
   while (!bolt.startRender)
   {
      bolt.update(dt);
      t += dt;
      // Ends the loop with a failure if the bolt never starts, instead of running forever.
      ASSERT_LT(t, 1.0f);
   }
   // The first step past 0.1 is the seventh, 7/64 = 0.109.
   EXPECT_NEAR(t, 0.1f, dt);
   EXPECT_FALSE(bolt.isFading);
   // The clock goes back to zero when the bolt appears, so its lifetime does not include the
   // delay.
   EXPECT_EQ(bolt.elapsedTime, 0.0f);

   F32 shown = 0.0f;
   while (!bolt.isFading)
   {
      bolt.update(dt);
      shown += dt;
   }
   // The thirteenth step, 13/64 = 0.203, is the first past the lifetime of 0.2.
   EXPECT_NEAR(shown, 0.2f, dt);
   // The fade does not begin at zero: the alpha drops from 1 to about 0.6 at once when the
   // lifetime is over.
   EXPECT_NEAR(bolt.percentFade, 0.4f, dt); // alpha 0.6
   while (bolt.percentFade < 1.0f)
   {
      bolt.update(dt);
      shown += dt;
   }
   // The fade goes from 0.4 to 1 in the 0.6 s after the lifetime, and 0.2 + 0.6 gives the 0.8
   // expected here.
   EXPECT_NEAR(shown, 0.8f, dt); // alpha 0 at 0.8 s after it showed
}

namespace
{
   // Laid over the recorded vertex bytes with memcpy, so order and size matter: three floats, four
   // colour bytes with blue first, two floats, 24 bytes without padding.
   struct StripVertex
   {
      F32 x, y, z;
      U8 b, g, r, a;
      F32 u, v;
   };

   class LightningStripTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         RecordingSession::get().reset();
         ASSERT_NE(D3D9TestDevice::createRecording<TextureTestDevice>(), nullptr);
         // Draws have to be kept for the tests to read vertex data back, and this is set after the
         // reset above.
         RecordingSession::get().keepDraws(true);
         GFX->beginScene();
      }
      void TearDown() override
      {
         GFX->endScene();
         // The primitive builder is shut down while the device still exists.
         PrimBuild::shutdown();
         GFXDevice::destroy();
         RecordingSession::get().reset();
      }
   };
}

TEST_F(LightningStripTest, RibbonsFaceTheCameraAsTheModelDraws)
{
   const Point3F camera(50, 0, 10);
   for (const BoltCase& c : boltCases)
   {
      std::ostringstream request;
      request << boltRequest("strip", c) << " " << camera.x << " " << camera.y << " " << camera.z;
      SCOPED_TRACE(request.str());
      const ModelAnswer answer = askModel("effects/lightningBoltModel.py", request.str());
      LightningBolt bolt = makeBolt(c);
      bolt.startRender = true;
      // Taking the draws also empties the list, so the next take returns only what render() adds.
      RecordingSession::get().takeDraws();
      bolt.render(camera);

      // The model ends each strip with a row "-1".
      std::vector<std::vector<double>> expected(1);
      for (const std::vector<double>& row : answer.rows)
         if (row.size() == 1)
            expected.emplace_back();
         else
            expected.back().insert(expected.back().end(), row.begin(), row.end());
      // Each end row opens a new strip, so the last one leaves an empty strip behind: two strips
      // with two end rows give three lists, and the third is dropped.
      expected.pop_back();

      const std::vector<RecordingSession::Draw> draws = RecordingSession::get().takeDraws();
      ASSERT_EQ(draws.size(), expected.size()) << "one strip for the bolt and one a branch";
      for (size_t d = 0; d < draws.size(); d++)
      {
         // The model writes five numbers a vertex: x, y, z, u and v.
         const size_t count = expected[d].size() / 5;
         EXPECT_EQ(draws[d].type, D3DPT_TRIANGLESTRIP);
         // In a triangle strip each vertex after the second adds one triangle, so 10 vertices make
         // 8.
         EXPECT_EQ(draws[d].primitiveCount, count - 2);
         // The byte count must match before the memcpy below, which fills a vector sized from the
         // model's count.
         ASSERT_EQ(draws[d].vertices.size(), count * sizeof(StripVertex));
         std::vector<StripVertex> v(count);
         std::memcpy(v.data(), draws[d].vertices.data(), draws[d].vertices.size());
         for (size_t i = 0; i < count; i++)
         {
            const double* e = &expected[d][5 * i];
            const std::string what = "strip " + std::to_string(d) + " vertex " + std::to_string(i);
            EXPECT_NEAR(v[i].x, e[0], 2e-3) << what;
            EXPECT_NEAR(v[i].y, e[1], 2e-3) << what;
            EXPECT_NEAR(v[i].z, e[2], 2e-3) << what;
            // Texture coordinates are compared exactly, unlike the positions, which go through
            // trigonometry and the camera's direction.
            EXPECT_EQ(v[i].u, F32(e[3])) << what;
            EXPECT_EQ(v[i].v, F32(e[4])) << what;
         }
      }
   }
}

TEST_F(LightningStripTest, NothingBeforeTheStartAndFrozenWhileFading)
{
   LightningBolt bolt = makeBolt(boltCases[0]);
   // makeBolt() leaves the main bolt unstarted although its branches are marked as started, so an
   // empty result shows that the main flag decides for all.
   bolt.render(Point3F(50, 0, 10));
   EXPECT_TRUE(RecordingSession::get().takeDraws().empty()) << "the bolt and its branches wait for the start";

   bolt.startRender = true;
   // The flag is set on the main bolt only; the last loop checks that rendering has handed it down
   // to the branches.
   bolt.isFading = true;
   bolt.render(Point3F(50, 0, 10));
   const std::vector<RecordingSession::Draw> first = RecordingSession::get().takeDraws();
   bolt.render(Point3F(50, 0, 10));
   const std::vector<RecordingSession::Draw> second = RecordingSession::get().takeDraws();
   ASSERT_EQ(first.size(), 1 + bolt.splits.size());
   ASSERT_EQ(second.size(), first.size());
   // The vertices are compared byte for byte, so position, colour and texture coordinates must all
   // repeat.
   for (size_t d = 0; d < first.size(); d++)
      EXPECT_EQ(first[d].vertices, second[d].vertices) << "a fading bolt keeps its shape";
   for (const LightningBolt& split : bolt.splits)
      EXPECT_TRUE(split.isFading);
}
