// Terrain collision: ray casts down the grid against a brute force over every triangle, the triangles under
// boxes against the reference, and the convex pieces with their corners, edges and faces.
#include "terrainFixture.h"

#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/sceneGraph.h"
#include "support/stubMatInstance.h"
#include "terrain/terrCollision.h"

#include <chrono>
#include <cmath>
#include <memory>

using namespace terrainTest;

namespace
{
   // Each test runs with its own pair of SetUp and TearDown, which nest around the base fixture:
   // scene graphs are made after the base is ready and destroyed before it goes away.
   class TerrainCollisionTest : public TerrainTest
   {
   protected:
      void SetUp() override
      {
         TerrainTest::SetUp();
         SceneGraph::createGameSceneGraphs();
      }
      void TearDown() override
      {
         // Blocks go first, while the scene graphs still exist; the rest is undone in the reverse
         // order of SetUp.
         deleteBlocks();
         SceneGraph::destroyGameSceneGraphs();
         TerrainTest::TearDown();
      }

      // The pointer is good until the next deleteBlocks(), which tests also call between setups
      // and TearDown calls at the end.
      TerrainBlock* block(const std::string& file, const char* squareSize, bool tile)
      {
         return makeBlock(file, squareSize, tile);
      }
   };

   // Reads three consecutive values starting at `at`. The index is unchecked, so the vector must
   // hold at least at + 3 values. The reference's doubles are narrowed to F32 here, which is one
   // reason comparisons against them use tolerances.
   Point3F point(const std::vector<double>& v, size_t at)
   {
      return Point3F(F32(v[at]), F32(v[at + 1]), F32(v[at + 2]));
   }

   // Measures the length of the difference, not an angle, so both vectors must also have the same
   // length: (0, 0, 2) against (0, 0, 1) differs by 1 and fails. That is why it serves for
   // comparing positions too, with a wider tolerance.
   bool sameDirection(const Point3F& a, const Point3F& b, F32 tolerance = 1e-4f)
   {
      return (a - b).len() <= tolerance;
   }
}

// --- rays ---------------------------------------------------------------------------------------------------

TEST_F(TerrainCollisionTest, RaysFindTheFirstTriangleTheBruteForceFinds)
{
   const std::string file = writeSeeded("rays.ter", 32, 11, 0.12, {"a", "b"});
   struct Setup
   {
      // Kept as text because the same string goes both to the block and into the reference's
      // argument list.
      const char* squareSize;
      bool tile;
   };
   for (const Setup& setup : {Setup{"1", false}, Setup{"2", false}, Setup{"1", true}, Setup{"0.5", true}})
   {
      SCOPED_TRACE(std::string(setup.squareSize) + (setup.tile ? " tiled" : ""));
      TerrainBlock* terrain = block(file, setup.squareSize, setup.tile);
      // A ray's input is start (0 to 2), end (3 to 5) and the solid-holes flag (6). Its output is
      // the hit flag (0), t (1) and then one or more normals of three values each.
      const auto rays =
         cases(reference({"rays", host("rays.ter"), setup.squareSize, setup.tile ? "1" : "0", "21", "120"}), "ray");
      ASSERT_EQ(rays.size(), 240u);
      // Both counters guard against a run that passes without testing much: hits must exceed a
      // quarter of the 240 rays, and at least one ray must be stopped only because holes count as
      // solid.
      U32 hits = 0, emptyOnly = 0;
      for (const ReferenceCase& c : rays)
      {
         const Point3F start = point(c.in, 0), end = point(c.in, 3);
         const bool empty = c.in[6] != 0;
         SCOPED_TRACE(::testing::Message() << start.x << " " << start.y << " " << start.z << " -> " << end.x << " "
                                           << end.y << " " << end.z << (empty ? " solid holes" : ""));
         RayInfo info;
         const bool hit = terrain->castRayInObjectSpace(start, end, &info, empty);
         // Checked before the hit is looked at, so the object is expected to be set on a miss as
         // well.
         EXPECT_EQ(info.object, terrain);
         // An ASSERT, since everything below reads t and normals that only make sense when both
         // sides agree on a hit.
         ASSERT_EQ(hit, c.out[0] != 0);
         if (!hit)
            continue;
         ++hits;
         EXPECT_NEAR(info.t, c.out[1], 1e-5);
         // The reference can list several normals for one ray and matching any of them is enough.
         // With eight output values k takes 2 and 5; at 8 the test k + 2 < size ends the loop.
         bool anyNormal = false;
         for (size_t k = 2; k + 2 < c.out.size(); k += 3)
            anyNormal = anyNormal || sameDirection(info.normal, point(c.out, k));
         EXPECT_TRUE(anyNormal) << info.normal.x << " " << info.normal.y << " " << info.normal.z;
         if (empty)
         {
            // The same ray is cast again with holes open. A miss now means the first hit was on a
            // hole's triangle, and the negated result adds 1 to the count.
            RayInfo solidless;
            emptyOnly += !terrain->castRayInObjectSpace(start, end, &solidless, false);
         }
      }
      EXPECT_GT(hits, 60u);
      EXPECT_GT(emptyOnly, 0u) << "some rays pass through holes";
      // The terrain pointer dies here; the next setup loads the same file into a new block.
      deleteBlocks();
   }
}

TEST_F(TerrainCollisionTest, TheHitMaterialIsThatOfTheNearestSample)
{
   const std::string file = writeSeeded("hitmats.ter", 16, 12, 0.1, {"a", "b", "c"});
   TerrainBlock* terrain = block(file, "2", false);
   TerrainFile* data = terrain->getFile();
   std::vector<StubMatInstance*> stubs;
   // Every material slot gets a stub of its own, so comparing pointers later tells exactly which
   // layer a hit reported.
   for (U32 i = 0; i < data->mHitMaterialList.size(); ++i)
   {
      stubs.push_back(new StubMatInstance);
      data->mHitMaterialList.setMaterialInst(stubs.back(), i);
   }
   ASSERT_EQ(stubs.size(), 3u);
   U32 checked = 0;
   // The rays start on a grid of 20 by 10 points. x runs from 0.5 to 29.95 and y from 0.3 to 28.2,
   // so with the slant added they stay inside the block's 32 by 32 units.
   for (U32 i = 0; i < 200; ++i)
   {
      const F32 x = 0.5f + F32(i % 20) * 1.55f, y = 0.3f + F32(i / 20) * 3.1f;
      RayInfo info;
      // Rays that miss are skipped rather than failed; the count at the end demands that more than
      // 150 of the 200 did hit.
      if (!terrain->castRay(Point3F(x, y, 3000), Point3F(x + 0.3f, y - 0.2f, -100), &info))
         continue;
      ++checked;
      // The start moves by 0.3 in x over the whole segment, so the reported point has to agree
      // with the reported t.
      EXPECT_NEAR(info.point.x, x + 0.3f * info.t, 1e-3);
      // Adding half a square before dividing rounds to the nearest sample. With squares of 2
      // units, x = 4.9 gives floor(2.95) = 2, the sample at 4, while x = 5.1 gives floor(3.05) =
      // 3, the sample at 6. The largest x, 30.25, gives 15, the last of the 16 samples.
      const S32 gx = S32(std::floor((info.point.x + 1.0f) / 2.0f)), gy = S32(std::floor((info.point.y + 1.0f) / 2.0f));
      const U8 layer = data->getLayerIndex(gx, gy);
      // A layer index past the three materials has no stub, and the hit must then report no
      // material. The comparison also keeps the lookup in stubs within range.
      EXPECT_EQ(info.material, layer < 3 ? stubs[layer] : nullptr) << gx << " " << gy;
   }
   EXPECT_GT(checked, 150u);
}

TEST_F(TerrainCollisionTest, TheWalksEdgeCases)
{
   // Flat at 50 units: the straight drop from 100 to -100 meets it a quarter of the way.
   std::vector<U32> flat(16 * 16, 50 * 32), layers(16 * 16, 0);
   // Samples are stored row by row, so this is x = 5, y = 5, and the hole covers the square from
   // (5, 5) to (6, 6).
   layers[5 * 16 + 5] = TerrainFile::HoleLayer;
   TerrainBlock* terrain = block(writeRaw("flat50.ter", 16, flat, layers), "1", false);
   RayInfo info;
   // (10, 10) is itself a sample, so the drop goes through a corner shared by several squares and
   // must still give one clean hit.
   ASSERT_TRUE(terrain->castRayInObjectSpace(Point3F(10, 10, 100), Point3F(10, 10, -100), &info, false));
   EXPECT_FLOAT_EQ(info.t, 0.25f);
   EXPECT_EQ(info.normal, Point3F(0, 0, 1));
   // castRay is asked for the point as well: 100 - 0.25 * 200 = 50.
   ASSERT_TRUE(terrain->castRay(Point3F(10, 10, 100), Point3F(10, 10, -100), &info));
   EXPECT_EQ(info.point, Point3F(10, 10, 50));
   EXPECT_FALSE(terrain->castRayInObjectSpace(Point3F(10, 10, 40), Point3F(10, 10, 40), &info, false))
      << "no length, no hit";

   // Over the hole: a straight drop misses even with holes solid; a slanted ray only sees it when they are.
   EXPECT_FALSE(terrain->castRayInObjectSpace(Point3F(5.5f, 5.5f, 100), Point3F(5.5f, 5.5f, 0), &info, true));
   EXPECT_FALSE(terrain->castRayInObjectSpace(Point3F(5.2f, 5.5f, 51), Point3F(5.8f, 5.5f, 49), &info, false));
   // Falling from 51 to 49, the ray meets height 50 at its middle, where x is 5.5 and still within
   // the hole's square.
   ASSERT_TRUE(terrain->castRayInObjectSpace(Point3F(5.2f, 5.5f, 51), Point3F(5.8f, 5.5f, 49), &info, true));
   EXPECT_NEAR(info.t, 0.5f, 1e-6);

   // Far away and outside a single block: the hit inside it is still found, and at once.
   const auto began = std::chrono::steady_clock::now();
   // Chosen so that the ray falls 10 units for every 6 along x. It is then at 50 when x = 6 and at
   // 40 when x = 12, which is its end, so the expected hit lies at x = 6.
   const F32 startZ = 50.0f + (1e6f + 6.0f) * (10.0f / 6.0f);
   ASSERT_TRUE(terrain->castRayInObjectSpace(Point3F(-1e6f, 3, startZ), Point3F(12, 3, 40), &info, false));
   // The hit is turned back into x with F64. t itself is an F32 close to 1, where one step is
   // about 6e-8; over a million units that is already 0.06, hence the wide tolerance.
   EXPECT_NEAR(-1e6 + F64(info.t) * (1e6 + 12), 6.0, 0.5);
   EXPECT_FALSE(terrain->castRayInObjectSpace(Point3F(-1e9f, 3, 60), Point3F(-1e9f + 10, 3, 40), &info, false));
   // Starts at x = 17, past the block's end at 16, and runs further away.
   EXPECT_FALSE(terrain->castRayInObjectSpace(Point3F(17, 3, 60), Point3F(1e9f, 3, 40), &info, false));
   // Only the time matters for this ray, so its result is not checked. The limit of one second
   // covers all the long rays since `began`; visiting squares one by one along two billion units
   // would not fit in it.
   terrain->castRayInObjectSpace(Point3F(-1e9f, 3, 1e9f), Point3F(1e9f, 3, -1e9f), &info, false);
   EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));
   // Just below 0 is outside a single block, for rays as for heights.
   EXPECT_FALSE(terrain->castRayInObjectSpace(Point3F(-0.3f, 2, 100), Point3F(-0.3f, 2, 0), &info, false));
   F32 height;
   EXPECT_FALSE(terrain->getHeight(Point2F(-0.3f, 2), &height));

   // The start lies on the near triangle: that hit at t = 0 is not taken, the far triangle's is.
   // Square (0, 0) rises from (0, 0) to (1, 1): triangle x > y is flat, the other climbs toward (0, 1).
   std::vector<U32> tilt(4 * 4, 0);
   // Raises sample (0, 1) by one unit, as 32 steps make a unit. The triangle with x < y then lies
   // in the plane z = y - x and the other stays at 0.
   tilt[1 * 4 + 0] = 32;
   TerrainBlock* tilted = block(writeRaw("tilt.ter", 4, tilt, std::vector<U32>(16, 0)), "1", false);
   // The numbers below hold only for this diagonal, so the test stops here if the square is split
   // the other way.
   ASSERT_TRUE(tilted->getFile()->getSquare(0, 0, 0).flags & HeightRangeNode::RisingDiagonal);
   ASSERT_TRUE(tilted->castRayInObjectSpace(Point3F(0.8f, 0.2f, 0), Point3F(0.2f, 0.8f, 0.1f), &info, false));
   // Along the ray y - x is -0.6 + 1.2t and z is 0.1t. They are equal at t = 0.6 / 1.1, about
   // 0.545, just past the diagonal that is crossed at 0.5.
   EXPECT_NEAR(info.t, 0.6f / 1.1f, 1e-6);
   // The upward normal of z = y - x, made unit length before comparing because sameDirection also
   // compares lengths.
   Point3F farNormal(1, -1, 1);
   farNormal.normalize();
   EXPECT_TRUE(sameDirection(info.normal, farNormal));
   // Crossing the diagonal from the flat side hits the flat triangle first.
   ASSERT_TRUE(tilted->castRayInObjectSpace(Point3F(0.9f, 0.1f, 0.5f), Point3F(0.1f, 0.9f, -0.5f), &info, false));
   // This is a tie: the flat plane gives 0.5 - t = 0, the climbing one gives -0.8 + 1.6t = 0.5 -
   // t, and both yield t = 0.5, right on the diagonal. The normal shows which triangle was taken.
   EXPECT_EQ(info.normal, Point3F(0, 0, 1));
   // A segment along x = const never crosses a line of x.
   ASSERT_TRUE(tilted->castRayInObjectSpace(Point3F(0.7f, -3, 0.5f), Point3F(0.7f, 3.5f, -0.5f), &info, false));
   // At t = 0.5 the segment is at y = 0.25, so x > y and the hit is on the flat triangle.
   EXPECT_NEAR(info.t, 0.5f, 1e-6);
   EXPECT_EQ(info.normal, Point3F(0, 0, 1));

   // The walk's stack holds three entries a level and one more.
   const std::string big = writeSeeded("stack.ter", 256, 13, 0.0, {});
   TerrainBlock* large = block(big, "1", false);
   large->castRayInObjectSpace(Point3F(1, 1, 3000), Point3F(250, 240, -10), &info, false);
   // A side of 256 halves down to 1 in 8 levels, and 3 * 8 + 1 = 25. The size is read through the
   // class, not a block, after a ray has walked the large one.
   EXPECT_EQ(TerrainBlock::getRayStackSize(), 25u);
}

TEST_F(TerrainCollisionTest, RepeatsOfATiledBlockAreSolidWhereTheBlockHasHoles)
{
   std::vector<U32> flat(8 * 8, 10 * 32), layers(8 * 8, 0);
   // The hole is square (3, 2). The block is 8 units wide, so its repeats lie at x = 11 and x = -5
   // in the same row, and at (-5, -6) one block down as well.
   layers[2 * 8 + 3] = TerrainFile::HoleLayer;
   TerrainBlock* terrain = block(writeRaw("tilehole.ter", 8, flat, layers), "1", true);
   RayInfo info;
   EXPECT_FALSE(terrain->castRayInObjectSpace(Point3F(3.2f, 2.5f, 11), Point3F(3.8f, 2.5f, 9), &info, false));
   EXPECT_TRUE(terrain->castRayInObjectSpace(Point3F(11.2f, 2.5f, 11), Point3F(11.8f, 2.5f, 9), &info, false));
   EXPECT_TRUE(terrain->castRayInObjectSpace(Point3F(-4.8f, -5.5f, 11), Point3F(-4.2f, -5.5f, 9), &info, false));
   Convex mover;
   // The box stays 0.1 inside the hole's square, so no neighbour can add a piece.
   terrain->buildConvex(Box3F(3.1f, 2.1f, 0, 3.9f, 2.9f, 20), &mover);
   // The working list is a ring whose head belongs to the mover; it is empty when the head's
   // workNext points back to the head.
   EXPECT_EQ(mover.getWorkingList().workNext, &mover.getWorkingList()) << "no piece for the hole itself";
   // The same box moved left by 8. The list was empty until now, so whatever appears in it comes
   // from the repeat.
   terrain->buildConvex(Box3F(-4.9f, 2.1f, 0, -4.1f, 2.9f, 20), &mover);
   EXPECT_NE(mover.getWorkingList().workNext, &mover.getWorkingList()) << "its repeat is solid";
}

// --- polygon lists ------------------------------------------------------------------------------------------

TEST_F(TerrainCollisionTest, TheTrianglesUnderABoxAreTheReferences)
{
   const std::string seeded = writeSeeded("polys.ter", 32, 14, 0.1, {"a"});
   // A high terrain: boxes reaching above 2048 units still take its squares.
   std::vector<U32> high(32 * 32), layers(32 * 32, 0);
   // Heights range from 60000 to at most 64999 steps, which is 1875 to about 2031 units and just
   // under 2048. Stepping by 7919 modulo 5000 makes neighbours along x differ by 2919 up or 2081
   // down, so the surface is steep everywhere.
   for (U32 i = 0; i < high.size(); ++i)
      high[i] = 60000 + (i * 7919) % 5000;
   const std::string tall = writeRaw("tall.ter", 32, high, layers);
   struct Setup
   {
      std::string file;
      const char* squareSize;
      bool tile;
   };
   for (const Setup& setup : {Setup{seeded, "1", false}, Setup{seeded, "2", true}, Setup{tall, "1", true},
                              Setup{tall, "1", false}})
   {
      SCOPED_TRACE(setup.file + " " + setup.squareSize + (setup.tile ? " tiled" : ""));
      TerrainBlock* terrain = block(setup.file, setup.squareSize, setup.tile);
      // Cuts the mount off the path, leaving the bare file name that host() is given elsewhere.
      const std::string hostFile = host(setup.file.substr(setup.file.find(":/") + 2));
      const auto expected = parseReferenceCases(
         reference({"polys", hostFile, setup.squareSize, setup.tile ? "1" : "0", "15", "25"}));
      const std::vector<ReferenceCase>& boxes = expected.at("box");
      const std::vector<ReferenceCase>& triangles = expected.at("tri");
      // Triangles come as one flat list in box order, so this index runs on across boxes. The
      // ASSERT on the polygon count matters for that reason: one wrong count would shift every
      // later comparison.
      size_t next = 0;
      U32 capped = 0;
      for (const ReferenceCase& b : boxes)
      {
         const Box3F box(point(b.in, 0), point(b.in, 3));
         SCOPED_TRACE(::testing::Message() << box.minExtents.x << " " << box.minExtents.y << " " << box.minExtents.z
                                           << " .. " << box.maxExtents.x << " " << box.maxExtents.y << " "
                                           << box.maxExtents.z);
         const U32 count = U32(b.out[0]);
         ConcretePolyList list;
         // The return value must say whether the box produced any triangle at all.
         EXPECT_EQ(terrain->buildPolyList(&list, box, SphereF()), count > 0);
         ASSERT_EQ(list.mPolygons.size(), count);
         EXPECT_EQ(list.mPoints.size(), U32(b.out[1])) << "every corner is added once";
         // Counts boxes more than 256 squares wide, which is over 512 units when squares are 2
         // units. The tiled setups expect exactly one of them below.
         capped += box.len_x() / terrain->getSquareSize() > 256;
         for (U32 p = 0; p < count; ++p, ++next)
         {
            const ReferenceCase& tri = triangles[next];
            const ConcretePolyList::Polygon& poly = list.mPolygons[p];
            EXPECT_EQ(poly.surfaceKey, U32(tri.out[0]));
            EXPECT_EQ(poly.object, terrain);
            ASSERT_EQ(poly.vertexCount, 3u);
            for (U32 k = 0; k < 3; ++k)
            {
               // Corners are found in two steps: the polygon's vertexStart leads into mIndices,
               // and the index found there leads into mPoints.
               const Point3F corner = list.mPoints[list.mIndices[poly.vertexStart + k]];
               EXPECT_TRUE(sameDirection(corner, point(tri.out, 1 + 3 * k), 1e-3f)) << k;
               EXPECT_NEAR(poly.plane.distToPlane(corner), 0.0f, 1e-2f);
            }
            EXPECT_GT(poly.plane.z, 0.0f) << "terrain triangles face up";
         }
      }
      // Catches triangles of the reference that no box accounted for.
      EXPECT_EQ(next, triangles.size());
      if (setup.tile)
      {
         EXPECT_EQ(capped, 1u);
      }
      deleteBlocks();
   }
}

// --- convex pieces ------------------------------------------------------------------------------------------

namespace
{
   // Follows the ring from the head until it comes round to the head again, so an empty list gives
   // an empty vector. The type is tested before the cast because a working list can hold other
   // kinds of convex. The order is that of the list, not of the squares.
   std::vector<TerrainConvex*> pieces(Convex& mover)
   {
      std::vector<TerrainConvex*> out;
      for (ConvexWorkLink* link = mover.getWorkingList().workNext; link != &mover.getWorkingList(); link = link->workNext)
         if (link->convex->getType() == ConvexKindTerrain)
            out.push_back(static_cast<TerrainConvex*>(link->convex));
      return out;
   }
}

TEST_F(TerrainCollisionTest, SquaresBecomeOneConvexOrTwoTwinsWhereTheyFold)
{
   const std::string file = writeSeeded("folds.ter", 16, 15, 0.0, {"a"});
   TerrainBlock* terrain = block(file, "1", false);
   const auto expected = cases(reference({"convexes", host("folds.ter"), "1", "2", "3", "12", "11"}), "square");
   ASSERT_EQ(expected.size(), 80u);
   Convex mover;
   // The box lies 0.1 inside squares 2 to 11 in x and 3 to 10 in y: 10 * 8 = 80 squares, as many
   // as the reference lists.
   terrain->buildConvex(Box3F(2.1f, 3.1f, -10, 11.9f, 10.9f, 3000), &mover);
   const std::vector<TerrainConvex*> made = pieces(mover);
   U32 folded = 0, whole = 0;
   for (const ReferenceCase& c : expected)
   {
      const S32 x = S32(c.in[0]), y = S32(c.in[1]);
      // The square's x sits in the upper 16 bits and y is added below; square (2, 3) has the key 2
      // * 65536 + 3 = 131075.
      const S32 key = (x << 16) + y;
      std::vector<TerrainConvex*> mine;
      for (TerrainConvex* piece : made)
         if (piece->squareKey == key)
            mine.push_back(piece);
      SCOPED_TRACE(::testing::Message() << x << " " << y);
      const bool concave = c.out[0] != 0;
      ASSERT_EQ(mine.size(), concave ? 2u : 1u);
      folded += concave;
      whole += !concave;
      // Twins are checked alike: each one carries both normals and the square's corner 2 at (x +
      // 1, y + 1), even though it stands for only one of the triangles.
      for (TerrainConvex* piece : mine)
      {
         EXPECT_EQ(piece->getObject(), terrain);
         EXPECT_EQ(piece->diagonalRises, c.out[1] != 0);
         EXPECT_TRUE(sameDirection(piece->triNormals[0], point(c.out, 2)));
         EXPECT_TRUE(sameDirection(piece->triNormals[1], point(c.out, 5)));
         EXPECT_EQ(piece->corners[2], Point3F(F32(x + 1), F32(y + 1), TerrainFile::fromFixedHeight(
                                                                         terrain->getFile()->getHeight(x + 1, y + 1))));
      }
      if (concave)
      {
         EXPECT_EQ(mine[0]->twin, mine[1]);
         EXPECT_EQ(mine[1]->twin, mine[0]);
         EXPECT_NE(mine[0]->isFirstHalf, mine[1]->isFirstHalf);
      }
      else
         EXPECT_EQ(mine[0]->twin, nullptr);
   }
   EXPECT_GT(folded, 0u);
   EXPECT_GT(whole, 0u);

   // Asking for the same box with the same mover must find the existing pieces by square and add
   // no duplicates.
   terrain->buildConvex(Box3F(2.1f, 3.1f, -10, 11.9f, 10.9f, 3000), &mover);
   EXPECT_EQ(pieces(mover).size(), made.size()) << "pieces already in the working list serve again";
}

TEST_F(TerrainCollisionTest, EachKindOfPieceHasItsCornersEdgesAndFaces)
{
   // Square (0, 0) rises from corner 0 to 2, square (1, 0) has the other diagonal. Lifting the corner off
   // the diagonal folds a square into a valley; a flat square stays whole.
   struct Case
   {
      const char* what;
      std::vector<std::pair<U32, U32>> raised; ///< samples (x, y) lifted to 64 units
      S32 x;
      // The outer index is the piece. Corners are listed in vertex order, edges as pairs of
      // corners, and faces in fours: the normal's index, then three corners, so {1, 0, 2, 3} is
      // normal 1 over corners 0, 2 and 3. Twins split the edges of a whole square between them:
      // {0, 1, 1, 2} and {0, 2} together make the three edges of the unfolded one.
      std::vector<std::vector<U32>> corners, edges, faces;
   };
   const std::vector<Case> cases = {
      {"a flat square with the rising diagonal", {}, 0, {{0, 1, 2, 3}}, {{0, 1, 1, 2, 0, 2}}, {{0, 0, 1, 2, 1, 0, 2, 3}}},
      {"a flat square with the other diagonal", {}, 1, {{0, 1, 2, 3}}, {{0, 1, 1, 2, 1, 3}}, {{0, 0, 1, 3, 1, 1, 2, 3}}},
      // Corners 1 and 3 lifted above the rising diagonal fold the square into a valley along it.
      {"a valley along the rising diagonal",
       {{0, 1}, {1, 0}},
       0,
       {{0, 1, 2}, {0, 2, 3}},
       {{0, 1, 1, 2}, {0, 2}},
       {{0, 0, 1, 2}, {1, 0, 2, 3}}},
      // Square (1, 0): corners 0 and 2 are samples (1, 0) and (2, 1).
      {"a valley along the other diagonal",
       {{1, 0}, {2, 1}},
       1,
       {{0, 1, 3}, {1, 2, 3}},
       {{0, 1}, {1, 2, 3, 1}},
       {{0, 0, 1, 3}, {1, 1, 2, 3}}},
   };
   U32 index = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      std::vector<U32> heights(8 * 8, 0);
      for (const auto& [sx, sy] : c.raised)
         heights[sy * 8 + sx] = 64 * 32;
      TerrainBlock* terrain =
         block(writeRaw("kind" + std::to_string(index++) + ".ter", 8, heights, std::vector<U32>(64, 0)), "1", false);
      Convex mover;
      // Stays 0.2 inside the one square under test and reaches from below 0 to above the lifted 64
      // units.
      terrain->buildConvex(Box3F(F32(c.x) + 0.2f, 0.2f, -1, F32(c.x) + 0.8f, 0.8f, 100), &mover);
      std::vector<TerrainConvex*> made = pieces(mover);
      ASSERT_EQ(made.size(), c.corners.size());
      // Pieces come first half first once sorted.
      std::sort(made.begin(), made.end(), [](TerrainConvex* a, TerrainConvex* b) { return a->isFirstHalf > b->isFirstHalf; });
      for (size_t p = 0; p < made.size(); ++p)
      {
         TerrainConvex* piece = made[p];
         SCOPED_TRACE(p);
         // An identity matrix with a move of 100 along x, so positions taken without the transform
         // show up at once.
         MatrixF shift(true);
         shift.setPosition(Point3F(100, 0, 0));
         ContactFeature features;
         features.vertices.push_back(Point3F(-7, -7, -7)); // appended to, not replaced
         piece->getFeatures(shift, Point3F(0, 0, -1), &features);
         EXPECT_EQ(features.object, terrain);
         EXPECT_EQ(features.material, nullptr);
         ASSERT_EQ(features.vertices.size(), 1 + c.corners[p].size());
         for (size_t v = 0; v < c.corners[p].size(); ++v)
            EXPECT_EQ(features.vertices[1 + v], piece->corners[c.corners[p][v]] + Point3F(100, 0, 0));
         // The vertex pushed beforehand holds slot 0, so the piece's own vertices start at 1 and
         // its edges and faces must count from there. Vertex 1 is the first entry in the table's
         // corner list.
         auto cornerOf = [&](U32 vertex) { return c.corners[p][vertex - 1]; };
         ASSERT_EQ(features.edges.size() * 2, c.edges[p].size());
         for (size_t e = 0; e < features.edges.size(); ++e)
         {
            EXPECT_EQ(cornerOf(features.edges[e].vertex[0]), c.edges[p][2 * e]);
            EXPECT_EQ(cornerOf(features.edges[e].vertex[1]), c.edges[p][2 * e + 1]);
         }
         ASSERT_EQ(features.faces.size() * 4, c.faces[p].size());
         for (size_t f = 0; f < features.faces.size(); ++f)
         {
            EXPECT_EQ(features.faces[f].normal, piece->triNormals[c.faces[p][4 * f]]) << "normals are not carried";
            for (U32 k = 0; k < 3; ++k)
               EXPECT_EQ(cornerOf(features.faces[f].vertex[k]), c.faces[p][4 * f + 1 + k]);
         }

         // The farthest corner along a direction is always one of the piece's own.
         for (const Point3F& direction : {Point3F(1, -1, 0), Point3F(-1, 1, 0), Point3F(1, 1, 1), Point3F(-1, -1, 0.5f),
                                          Point3F(0, 0, 1)})
         {
            const Point3F best = piece->support(direction);
            // Starts below any product these corners can give. The strict comparison keeps the
            // first corner on a tie: on a flat square all four score 0 along (0, 0, 1), and
            // support() must likewise answer corner 0.
            F32 bestDot = -1e30f;
            Point3F expected;
            for (U32 corner : c.corners[p])
               if (mDot(piece->corners[corner], direction) > bestDot)
               {
                  bestDot = mDot(piece->corners[corner], direction);
                  expected = piece->corners[corner];
               }
            EXPECT_EQ(best, expected);
         }

         ConcretePolyList list;
         piece->getPolyList(&list);
         ASSERT_EQ(list.mPoints.size(), c.corners[p].size());
         ASSERT_EQ(list.mPolygons.size(), features.faces.size());
         for (size_t f = 0; f < list.mPolygons.size(); ++f)
         {
            // The key is the face's number within the square, not within the piece, so a second
            // twin reports 1 for its only face.
            EXPECT_EQ(list.mPolygons[f].surfaceKey, c.faces[p][4 * f]);
            for (U32 k = 0; k < 3; ++k)
               EXPECT_EQ(list.mPoints[list.mIndices[list.mPolygons[f].vertexStart + k]],
                         piece->corners[c.faces[p][4 * f + 1 + k]]);
            EXPECT_GT(list.mPolygons[f].plane.z, 0.0f);
         }
      }
   }
}
