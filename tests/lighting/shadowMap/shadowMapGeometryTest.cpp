// Where shadow maps look from and what they cover, against numpy: split placement, clip-space boxes, the
// spot light's matrices and projection, and a directional light's placement, crops and texel snapping.
#include "shadowRenderFixture.h"

#include "lighting/shadowMap/pssmLightShadowMap.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

using namespace shadowTest;

namespace
{
   // Checks the shadow maps' viewpoint and coverage maths by computing each answer twice, once in
   // the engine and once in a Python script run as a separate process. A test passes its inputs to
   // the script as text, gets back lines of numbers, and compares them with the engine's values
   // within a tolerance. The split and clip-box tests call the calculation directly, while the
   // spot and directional tests place a camera, set up a light and read the results after
   // rendering its map. Light settings are written before the map is requested.
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/lighting/shadowMap/shadowMapReference.py";

   // Nine significant digits are enough to carry a 32-bit float through text and back unchanged,
   // so the script works on the same inputs as the engine.
   std::string text(double v)
   {
      char out[32];
      std::snprintf(out, sizeof(out), "%.9g", v);
      return out;
   }

   // Elements go out in the matrix's storage order, the same order in which expectMatrix indexes
   // the sixteen numbers that come back.
   void append(std::vector<std::string>& args, const MatrixF& m)
   {
      for (U32 i = 0; i < 16; ++i)
         args.push_back(text(m[i]));
   }

   /// The reference's lines, each as its numbers (a leading word is dropped).
   std::vector<std::vector<double>> reference(std::vector<std::string> args)
   {
      // The script's mode word and operands must follow the interpreter and script path. The
      // arguments are a by-value copy, so the caller's vector is not changed.
      args.insert(args.begin(), {"/usr/bin/python3", Reference});
      const ToolResult result = runTool(args);
      // This cannot be an ASSERT, which needs a function returning void. After a failed run the
      // callers' checks on the line count keep them from indexing missing results.
      EXPECT_EQ(result.exitCode, 0);
      std::vector<std::vector<double>> lines;
      std::istringstream in(result.output);
      std::string line;
      while (std::getline(in, line))
      {
         // Each output line gets its own entry, even when it holds no numbers, so the line indexes
         // used by the callers stay in step with the script's output.
         std::istringstream words(line);
         std::vector<double> values;
         std::string word;
         // The cast matters because isdigit is undefined for a negative char. A word such as "nan"
         // is dropped here and shows up as a wrong count instead of a value.
         while (words >> word)
            if (std::isdigit(U8(word[0])) || word[0] == '-' || word[0] == '.')
               values.push_back(std::stod(word));
         lines.push_back(values);
      }
      return lines;
   }

   // Compares sixteen numbers starting at index first. The tolerance is absolute near zero and
   // relative for large values: at 1e-4, a wanted 0 allows 0.0001 and a wanted 9 allows 0.001. A
   // failed size check leaves only this helper, so the calling test carries on.
   void expectMatrix(const MatrixF& m, const std::vector<double>& want, size_t first, double tolerance,
                     const char* what)
   {
      ASSERT_GE(want.size(), first + 16) << what;
      for (U32 i = 0; i < 16; ++i)
         EXPECT_NEAR(m[i], want[first + i], tolerance * (1.0 + std::fabs(want[first + i]))) << what << " [" << i << "]";
   }

   class ShadowMapGeometryTest : public ::testing::Test
   {
   protected:
      ShadowTestLightManager manager;
   };
}

TEST_F(ShadowMapGeometryTest, SplitsMixUniformAndLogarithmicPlacementByTheClampedWeight)
{
   auto light = makeShadowLight(LightInfo::Vector);
   auto* map = static_cast<PSSMLightShadowMap*>(paramsOf(light)->getOrCreateShadowMap());
   ASSERT_NE(map, nullptr);
   // Weights 2 and -1 lie outside 0 to 1 and reach the script unclamped, so both sides have to
   // limit them in the same way.
   for (S32 splits : {4, 3, 1})
      for (F32 weight : {0.0f, 0.5f, 1.0f, 2.0f, -1.0f})
      {
         SCOPED_TRACE(testing::Message() << splits << " splits, weight " << weight);
         // The split count and weight must be in place before _calcSplitPos, which turns them into
         // the distances read below.
         map->_setNumSplits(splits, 256);
         map->setLogWeight(weight);
         const Frustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 400.0f);
         map->_calcSplitPos(frustum);
         const auto want = reference({"splits", std::to_string(splits), "400", text(weight)});
         ASSERT_EQ(want.size(), 1u);
         ASSERT_EQ(want[0].size(), size_t(splits + 1));
         // A map with n splits has n + 1 boundaries, so the loop includes the last index: four
         // splits give distances 0 to 4.
         for (S32 i = 0; i <= splits; ++i)
            EXPECT_NEAR(map->getSplitDist(U32(i)), want[0][size_t(i)], 1e-4 * (1 + want[0][size_t(i)])) << i;
      }
   // Weight 0 is uniform: 100-unit steps.
   map->_setNumSplits(4, 256);
   map->setLogWeight(0.0f);
   map->_calcSplitPos(Frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 400.0f));
   // Boundary 2 of 4 is the midpoint of the range. The expected 200.005 is 0.01 + 399.99 / 2, so
   // the splits start at 0.01 and not at the frustum's near distance of 0.1, which would give
   // 200.05.
   EXPECT_NEAR(map->getSplitDist(2), 200.005f, 1e-3f);
}

TEST_F(ShadowMapGeometryTest, ClipSpaceBoxesHoldTheCornersWithinTheClampedRange)
{
   MatrixF camera(Point3F(0.3f, 0.0f, 0.7f), Point3F(5.0f, -3.0f, 2.0f));
   const struct
   {
      bool ortho;
      F32 left, right, top, bottom, nearDist, farDist;
      F32 scale; ///< of the projection: large values push x and y past the clamp
   } cases[] = {{false, -0.1f, 0.1f, 0.075f, -0.075f, 0.1f, 50.0f, 0.02f},
                {false, -0.2f, 0.1f, 0.1f, -0.05f, 0.5f, 20.0f, 0.5f},
                {true, -8.0f, 8.0f, 6.0f, -6.0f, 1.0f, 30.0f, 0.05f}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << "ortho " << c.ortho << " scale " << c.scale);
      const Frustum frustum(c.ortho, c.left, c.right, c.top, c.bottom, c.nearDist, c.farDist, camera);
      MatrixF projection(Point3F(-0.4f, 0.2f, 0.1f), Point3F(1.0f, 2.0f, 3.0f));
      // Scaling comes before the w entry is written, so that entry is 0.01 in every case whatever
      // the scale.
      projection.scale(c.scale);
      projection(3, 1) = 0.01f; // some w, so that the division matters
      const Box3F box = PSSMLightShadowMap::_calcClipSpaceAABB(frustum, projection);
      std::vector<std::string> args = {"aabb", c.ortho ? "1" : "0", text(c.left), text(c.right), text(c.top),
                                       text(c.bottom), text(c.nearDist), text(c.farDist)};
      append(args, camera);
      append(args, projection);
      const auto want = reference(args);
      ASSERT_EQ(want.size(), 1u);
      // Minimum corner first, then maximum, to match the order of the script's six numbers.
      const F32 got[6] = {box.minExtents.x, box.minExtents.y, box.minExtents.z,
                          box.maxExtents.x, box.maxExtents.y, box.maxExtents.z};
      for (U32 i = 0; i < 6; ++i)
         EXPECT_NEAR(got[i], want[0][i], 1e-4 * (1 + std::fabs(want[0][i]))) << i;
   }
}

TEST_F(ShadowRenderTest, ASpotLightLooksDownItsConeWithAPerspectiveOfItsAngleAndRange)
{
   const struct
   {
      Point3F position, direction;
      F32 cone, range;
   } cases[] = {{Point3F(1, 2, 3), Point3F(0, 1, 0), 60.0f, 20.0f},
                {Point3F(-4, 0, 10), Point3F(0.3f, 0.2f, -0.9f), 45.0f, 35.0f},
                {Point3F(0, 0, 5), Point3F(0, 0, -1), 90.0f, 8.0f}};
   cameraAt(Point3F(0, -20, 0));
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.cone << " degrees, range " << c.range);
      LightInfo* spot = light(LightInfo::Spot);
      spot->setPosition(c.position);
      spot->setDirection(c.direction);
      spot->outerConeAngle = c.cone;
      spot->range.set(c.range, c.range, c.range);
      // The size must be set before the map is requested. It is not passed to the script, so the
      // expected matrices do not depend on it.
      paramsOf(lights.back())->texSize = 32;
      LightShadowMap* map = paramsOf(lights.back())->getOrCreateShadowMap();
      // The direction is read back from the light because the table's vectors need not have unit
      // length: (0.3, 0.2, -0.9) has a squared length of 0.94. The script then sees what the light
      // really holds.
      const Point3F d = spot->getDirection();
      const auto want = reference({"spot", text(c.position.x), text(c.position.y), text(c.position.z), text(d.x),
                                   text(d.y), text(d.z), text(c.cone), text(c.range)});
      ASSERT_EQ(want.size(), 3u);

      // calcLightMatrices leaves the light's projection on the device, where the second check
      // reads it. The camera's projection is kept here and put back before the map is rendered.
      const MatrixF saved = device->getProjectionMatrix();
      MatrixF lightMatrix(true);
      map->calcLightMatrices(lightMatrix);
      expectMatrix(lightMatrix, want[0], 0, 1e-5, "light matrix");
      expectMatrix(device->getProjectionMatrix(), want[1], 0, 1e-4, "projection");
      device->setProjectionMatrix(saved);

      renderMap(map);
      expectMatrix(map->getWorldToLightProj(), want[2], 0, 1e-4, "world to light projection");
   }
}

TEST_F(ShadowRenderTest, ADirectionalLightsSplitsAreCroppedToTheirSlicesAndSnappedToTexels)
{
   // Each size is within the limit for its split count, for example 1024 for three splits. A size
   // that the fitting lowered would no longer match the one given to the script.
   const struct
   {
      S32 splits, texSize;
      F32 weight, distance;
      Point3F direction, cameraPosition;
   } cases[] = {{4, 512, 0.91f, 100.0f, Point3F(0.3f, 0.4f, -0.866f), Point3F(3, -7, 2)},
                {4, 256, 0.0f, 60.0f, Point3F(0, 0, -1), Point3F(0, 0, 5)},
                {3, 1024, 0.5f, 200.0f, Point3F(-0.5f, 0.1f, -0.7f), Point3F(10, 20, 3)},
                {2, 256, 1.0f, 80.0f, Point3F(0.6f, -0.6f, -0.5f), Point3F(-2, 4, 1)},
                {1, 1024, 2.0f, 50.0f, Point3F(0.1f, 0.9f, -0.4f), Point3F(0, 0, 2)}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.splits << " splits of " << c.texSize << ", weight " << c.weight);
      cameraAt(c.cameraPosition);
      // The camera's matrix and frustum are taken before renderMap, so the script gets the view
      // the splits are fitted to and not whatever the render leaves on the device.
      const MatrixF world = device->getWorldMatrix();
      F32 l, r, b, t, n, f;
      device->getFrustum(&l, &r, &b, &t, &n, &f);

      LightInfo* sun = light(LightInfo::Vector);
      sun->setDirection(c.direction);
      ShadowMapParams* params = paramsOf(lights.back());
      params->numSplits = c.splits;
      params->texSize = c.texSize;
      params->logWeight = c.weight;
      params->shadowDistance = c.distance;
      auto* map = static_cast<PSSMLightShadowMap*>(params->getOrCreateShadowMap());
      renderMap(map);

      const Point3F d = sun->getDirection();
      std::vector<std::string> args = {"pssm"};
      append(args, world);
      // Bottom comes before top here, as getFrustum returns them, unlike the "aabb" mode, which
      // takes top first.
      for (F32 v : {l, r, b, t, n, f, c.distance})
         args.push_back(text(v));
      for (const std::string& v : {std::to_string(c.splits), std::to_string(c.texSize), text(c.weight), text(d.x),
                                   text(d.y), text(d.z)})
         args.push_back(v);
      const auto want = reference(args);
      ASSERT_EQ(want.size(), size_t(1 + c.splits));

      // The light stands back along its direction from the covered box, its range that box's depth.
      const Point3F position = sun->getPosition();
      // The first line is a 4x4 matrix in row order followed by the range, so 3, 7 and 11 are its
      // translation and 16 is the range. The test never sets a position, so these values were
      // written to the light by the render.
      EXPECT_NEAR(position.x, want[0][3], 1e-3 * (1 + std::fabs(want[0][3])));
      EXPECT_NEAR(position.y, want[0][7], 1e-3 * (1 + std::fabs(want[0][7])));
      EXPECT_NEAR(position.z, want[0][11], 1e-3 * (1 + std::fabs(want[0][11])));
      EXPECT_NEAR(sun->range.x, want[0][16], 1e-3 * want[0][16]);

      for (S32 i = 0; i < c.splits; ++i)
      {
         SCOPED_TRACE(testing::Message() << "split " << i);
         const std::vector<double>& split = want[size_t(1 + i)];
         ASSERT_EQ(split.size(), 7u);
         EXPECT_NEAR(map->getSplitDist(U32(i)), split[1], 1e-4 * (1 + split[1]));
         EXPECT_NEAR(map->getSplitDist(U32(i + 1)), split[2], 1e-4 * (1 + split[2]));
         EXPECT_NEAR(map->getScaleProj(U32(i)).x, split[3], 1e-3 * split[3]);
         EXPECT_EQ(map->getScaleProj(U32(i)).x, map->getScaleProj(U32(i)).y);
         EXPECT_EQ(map->getScaleProj(U32(i)).z, 1.0f);
         // Snapping moves the offset by less than a texel; compare to a tenth of one.
         const double texel = 2.0 / (c.splits == 4 ? c.texSize / 2 : c.texSize);
         EXPECT_NEAR(map->getOffsetProj(U32(i)).x, split[4], texel * 0.1);
         EXPECT_NEAR(map->getOffsetProj(U32(i)).y, split[5], 2.0 / (c.splits == 4 ? 2 * c.texSize : c.texSize) * 0.1);
         EXPECT_NEAR(map->getFarPlaneScale(U32(i)), split[6], 1e-3 * (1 + std::fabs(split[6])));
      }
   }
}
