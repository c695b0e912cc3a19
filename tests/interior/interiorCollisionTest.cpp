// Interior collision against brute force over the same building: segments cast through the tree, the
// polygon order of a surface's strip, the hull grid search, the polygons of the hulls near a box and
// the hulls as convexes (support points, features and polygon lists from their byte strings).
#include "interiorTestSupport.h"

#include "interior/interiorConvex.h"
#include "materials/materialList.h"
#include "math/mQuat.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneObject.h"
#include "support/stubMatInstance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

using namespace interiortest;

namespace
{
   // Starting from the identity leaves the translation zero, so callers set the position
   // afterwards. The angle lies within 3 radians either way.
   MatrixF randomTurn(std::mt19937& random)
   {
      std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
      Point3F axis(unit(random), unit(random), unit(random));
      axis.normalize();
      MatrixF m(true);
      QuatF(axis, unit(random) * 3.0f).setMatrix(&m);
      return m;
   }

   /// A hand-made tree for the cases a building does not show: planes, nodes (plane, front, back; the
   /// children in the encoding of version 14) and one solid leaf listing the surfaces given.
   struct SmallTree
   {
      // Each test fills this level by hand. The constructor supplies one solid leaf that lists no
      // surfaces until squareSurface() is called, so a cast can hit solid space without finding a
      // face.
      Interior level;

      explicit SmallTree(std::initializer_list<PlaneF> planes)
      {
         level.version = 14;
         for (const PlaneF& p : planes)
            level.planes.push_back(p);
         level.zones.setSize(2);
         level.materialList = new MaterialList;
         level.materialList->push_back("brick");
         level.materialList->setMaterialInst(new StubMatInstance, 0);
         level.bspSolidLeaves.setSize(1);
      }
      // Nodes are numbered in the order of the calls, and the first one is the root. A child given
      // as a plain index must match the call that adds it.
      void node(U16 plane, U32 front, U32 back)
      {
         Interior::BSPNode n;
         n.planeIndex = plane;
         n.front = front;
         n.back = back;
         level.bspNodes.push_back(n);
      }
      /// The square y, z in [5, 6] on x = 0, facing +x, in the solid leaf.
      void squareSurface(U32 fanBits)
      {
         const Point3F corners[4] = {{0, 5, 5}, {0, 5, 6}, {0, 6, 6}, {0, 6, 5}};
         // The winding is a strip, not an outline. Its polygon order is positions 0, 1, 3, 2,
         // which turns the stored corners 0, 1, 3, 2 back into 0, 1, 2, 3 round the square.
         for (U32 k : {0u, 1u, 3u, 2u})
         {
            level.windings.push_back(level.points.size());
            level.points.push_back(corners[k]);
         }
         Interior::Surface s;
         s.windingCount = 4;
         s.fanBits = fanBits;
         level.surfaces.push_back(s);
         level.solidLeafSurfaceRefs.push_back(0);
         level.bspSolidLeaves[0].refCount = 1;
      }
   };

   // Child codes for SmallTree::node(): solid leaf 0 and zone 1. A small plain number in their
   // place, such as the 1 in node(0, Solid0, 1), is the index of another node.
   constexpr U32 Solid0 = 0xC0000, Zone1 = 0x80001;

   struct Cast
   {
      bool hit;
      RayInfo info;
   };
   Cast cast(const Interior& level, const Point3F& start, const Point3F& end)
   {
      Cast c;
      // A marker that is compared but never followed here. If it is still there after the cast,
      // the cast did not write a material.
      c.info.material = reinterpret_cast<void*>(0x1234);
      c.hit = level.castRay(start, end, &c.info);
      return c;
   }
}

TEST(InteriorCollision, SegmentsHitTheNearestSurfaceTheyEnter)
{
   Interior& level = corridor();
   // Instances of their own for the materials, so that a hit's material tells its texture.
   for (U32 i = 0; i < level.materialList->size(); ++i)
      if (!level.materialList->getMaterialInst(i))
         level.materialList->setMaterialInst(new StubMatInstance, i);

   std::mt19937 random(31);
   std::vector<std::pair<Point3F, Point3F>> segments;
   std::string question = "{\"segments\": [";
   for (U32 i = 0; i < 500; ++i)
   {
      // Starts mostly in the rooms and outside, some in walls; ends anywhere near the building.
      const Point3F start(clearOfLines(random, -2.0f, 16.0f), clearOfLines(random, -1.0f, 6.0f),
                          clearOfLines(random, -1.0f, 5.0f));
      const Point3F end(clearOfLines(random, -2.0f, 16.0f), clearOfLines(random, -1.0f, 6.0f),
                        clearOfLines(random, -1.0f, 5.0f));
      segments.push_back({start, end});
      question += std::string(i ? ", " : "") + "[" + pointJson(start) + ", " + pointJson(end) + "]";
   }
   const auto expected = rowsOf(oracle("cast-rays", question + "]}"));
   ASSERT_EQ(expected.size(), segments.size());
   // These count how the seeded segments fall out. The limits at the end of the test make sure
   // that each outcome really occurred and that the skipped ones stay few.
   U32 hits = 0, faces = 0, inSolid = 0, misses = 0, nearEdges = 0;
   for (U32 i = 0; i < segments.size(); ++i)
   {
      const auto& [start, end] = segments[i];
      const Cast got = cast(level, start, end);
      // The row holds the hit flag, the point (1 to 3), the normal (4 to 6), the face (7), the
      // material's index (8), t (9) and the distance to an edge (10).
      const std::vector<double>& e = expected[i];
      // The tree decides with a band of 0.005 round its planes: a segment that enters solid space near
      // an edge of the outline may enter through the other face there.
      if (e[0] != 0 && e[10] < 0.05)
      {
         ++nearEdges;
         continue;
      }
      ASSERT_EQ(got.hit, e[0] != 0) << i << " " << pointJson(start) << " " << pointJson(end);
      if (!got.hit)
      {
         ++misses;
         continue;
      }
      ++hits;
      EXPECT_NEAR(got.info.point.x, e[1], 2e-3) << i;
      EXPECT_NEAR(got.info.point.y, e[2], 2e-3) << i;
      EXPECT_NEAR(got.info.point.z, e[3], 2e-3) << i;
      EXPECT_NEAR(got.info.normal.x, e[4], 1e-5) << i;
      EXPECT_NEAR(got.info.normal.y, e[5], 1e-5) << i;
      EXPECT_NEAR(got.info.normal.z, e[6], 1e-5) << i;
      EXPECT_NEAR(got.info.t, e[9], 1e-4) << i;
      // A negative face means that solid space was hit with no surface at the point. The row's
      // material index is then not used.
      if (e[7] < 0)
      {
         ++inSolid;
         EXPECT_EQ(got.info.face, -1) << i;
         continue;
      }
      ++faces;
      EXPECT_EQ(got.info.face, S32(e[7])) << i;
      EXPECT_EQ(got.info.material, level.materialList->getMaterialInst(U32(e[8]))) << i;
   }
   EXPECT_GT(faces, 100u);
   EXPECT_GT(inSolid, 10u);
   EXPECT_GT(misses, 10u);
   EXPECT_LT(nearEdges, 100u);
   // Every segment ends in exactly one of these three counts, while faces and inSolid only divide
   // the hits further.
   EXPECT_EQ(hits + misses + nearEdges, segments.size());
}

TEST(InteriorCollision, SegmentsAlongANodesPlaneTryOnlyTheNodesBelowIt)
{
   // Root z = 0: front a solid leaf, back node 1 (x = 0: front solid, back zone 1). A segment in the
   // root's plane tries node 1 only, and enters solid where it crosses x = 0.
   SmallTree tree({PlaneF(0, 0, 1, 0), PlaneF(1, 0, 0, 0)});
   tree.node(0, Solid0, 1);
   tree.node(1, Solid0, Zone1);
   // The ends are 0.002 above and below the root's plane, inside the band of 0.005, so the segment
   // counts as lying in the plane although it crosses it. Node 1 then splits it at x = 0, halfway
   // along, so t is 0.5.
   Cast c = cast(tree.level, Point3F(-1, 0, 0.002f), Point3F(1, 0, -0.002f));
   ASSERT_TRUE(c.hit);
   EXPECT_NEAR(c.info.point.x, 0.0f, 1e-6f);
   // The plane faces +x but the segment comes from x < 0, so the normal is turned to point back to
   // the side it came from.
   EXPECT_EQ(c.info.normal, Point3F(-1, 0, 0));
   EXPECT_NEAR(c.info.t, 0.5f, 1e-6f);

   // With leaves on both sides of the plane, nothing below it is tried: no hit.
   SmallTree leaves({PlaneF(0, 0, 1, 0)});
   leaves.node(0, Solid0, Zone1);
   EXPECT_FALSE(cast(leaves.level, Point3F(-1, 0, 0.001f), Point3F(1, 0, 0.0f)).hit);
   // At z = 0.5 the segment is well clear of the band, so it goes to the root's front child, which
   // is solid from the start.
   EXPECT_TRUE(cast(leaves.level, Point3F(-1, 0, 0.5f), Point3F(1, 0, 0.5f)).hit) << "in front: in solid";
}

TEST(InteriorCollision, WhereTheHitFallsOnTheSurfaces)
{
   // x = 0: front zone 1, back solid; the solid leaf lists one square surface.
   struct Case
   {
      const char* name;
      U32 fanBits;
      Point3F start, end;
      S32 face;
      // Tells whether the cast should replace the marker that cast() puts in the material.
      bool materialSet;
   };
   // Fan bits 0xF keep all four corners, and y = z = 5.5 is the middle of the square. With no bits
   // set the polygon has no corners, so the same point lies in no face.
   const Case cases[] = {
      {"inside the square", 0xF, Point3F(1, 5.5f, 5.5f), Point3F(-1, 5.5f, 5.5f), 0, true},
      {"outside every polygon", 0xF, Point3F(1, 0, 0), Point3F(-1, 0, 0), -1, false},
      {"a surface without fan bits", 0x0, Point3F(1, 5.5f, 5.5f), Point3F(-1, 5.5f, 5.5f), -1, false},
   };
   for (const Case& c : cases)
   {
      // A new tree for each case, as the fan bits are part of its surface.
      SmallTree tree({PlaneF(1, 0, 0, 0)});
      tree.node(0, Zone1, Solid0);
      tree.squareSurface(c.fanBits);
      const Cast got = cast(tree.level, c.start, c.end);
      ASSERT_TRUE(got.hit) << c.name;
      EXPECT_EQ(got.info.face, c.face) << c.name;
      // The normal and t come from the node's plane, so they hold even where no surface contains
      // the point.
      EXPECT_EQ(got.info.normal, Point3F(1, 0, 0)) << c.name;
      EXPECT_NEAR(got.info.t, 0.5f, 1e-6f) << c.name;
      if (c.materialSet)
      {
         EXPECT_EQ(got.info.material, tree.level.materialList->getMaterialInst(0)) << c.name;
      }
      else
         EXPECT_EQ(got.info.material, reinterpret_cast<void*>(0x1234)) << c.name << ": the material stays";
   }

   // Starting in solid space: the start, t 0, no face, the normal back along the segment.
   SmallTree tree({PlaneF(1, 0, 0, 0)});
   tree.node(0, Zone1, Solid0);
   Cast c = cast(tree.level, Point3F(-1, 0, 0), Point3F(1, 3, 0));
   ASSERT_TRUE(c.hit);
   EXPECT_EQ(c.info.point, Point3F(-1, 0, 0));
   EXPECT_EQ(c.info.t, 0.0f);
   EXPECT_EQ(c.info.face, -1);
   // The segment's direction is (2, 3, 0), of length sqrt(13), and the normal is that direction
   // reversed and made unit length.
   EXPECT_NEAR(c.info.normal.x, -2.0f / std::sqrt(13.0f), 1e-6f);
   EXPECT_NEAR(c.info.normal.y, -3.0f / std::sqrt(13.0f), 1e-6f);
   // A segment of no length has no direction to reverse, so the normal falls back to +z.
   c = cast(tree.level, Point3F(-1, 0, 0), Point3F(-1, 0, 0));
   ASSERT_TRUE(c.hit);
   EXPECT_EQ(c.info.normal, Point3F(0, 0, 1));
   EXPECT_EQ(c.info.t, 0.0f);
}

TEST(InteriorCollision, PointBoxAndSegmentAgreeOnAFlippedNode)
{
   // The plane x = 0 stored facing +x and used flipped: in front (x < 0) is solid, behind zone 1.
   SmallTree tree({PlaneF(1, 0, 0, 0)});
   // The flag alone stands for plane 0 used flipped, as the plane's index in the remaining bits is
   // 0.
   tree.node(Interior::PlaneFlipBit, Solid0, Zone1);
   const Interior& level = tree.level;
   // The point x = 1 is in front of the stored plane but behind the flipped one, so it belongs to
   // zone 1. Solid space gives -1.
   EXPECT_EQ(level.getZoneForPoint(Point3F(1, 0, 0)), 1);
   EXPECT_EQ(level.getZoneForPoint(Point3F(-1, 0, 0)), -1);

   // With half a side of 0.1, the box placed at x = 1 or x = -1 stays wholly on one side of the
   // plane.
   const Box3F small(Point3F(-0.1f, -0.1f, -0.1f), Point3F(0.1f, 0.1f, 0.1f));
   MatrixF at(true);
   U16 zones[2];
   U32 count = 0;
   at.setPosition(Point3F(1, 0, 0));
   EXPECT_FALSE(level.getZonesForBox(small, at, zones, &count));
   ASSERT_EQ(count, 1u);
   EXPECT_EQ(zones[0], 1);
   at.setPosition(Point3F(-1, 0, 0));
   // The result tells whether the box touches solid space, and the zones are counted apart from
   // it. The count still holds 1 from the call before, so the search has to reset it.
   EXPECT_TRUE(level.getZonesForBox(small, at, zones, &count));
   EXPECT_EQ(count, 0u);

   const Cast c = cast(level, Point3F(1, 0, 0), Point3F(-1, 0, 0));
   ASSERT_TRUE(c.hit);
   EXPECT_NEAR(c.info.t, 0.5f, 1e-6f) << "the segment starts in zone 1 and enters solid at x = 0";
   // The normal faces the side the segment came from, here zone 1 at x > 0, as it does on a node
   // that is not flipped.
   EXPECT_EQ(c.info.normal, Point3F(1, 0, 0));
   EXPECT_FALSE(cast(level, Point3F(1, 0, 0), Point3F(2, 0, 0)).hit);
}

TEST(InteriorCollision, SurfacePolygonOrder)
{
   // A strip's points in polygon order: 0, the odd positions up, the even ones down to 2; fan bit k
   // keeps the k-th of that order, and bits past 31 count as clear.
   struct Case
   {
      U32 count, fanBits;
      std::vector<U32> polygon;
   };
   // For 5 points the order is 0, 1, 3, 4, 2, and bits 0b11011 drop only the third entry, leaving
   // 0, 1, 4, 2. For 34 points the order ends in 8, 6, 4, 2, and its last two entries fall past
   // bit 31.
   const Case cases[] = {
      {1, ~0u, {0}},
      {2, ~0u, {0, 1}},
      {3, ~0u, {0, 1, 2}},
      {4, ~0u, {0, 1, 3, 2}},
      {5, ~0u, {0, 1, 3, 4, 2}},
      {6, ~0u, {0, 1, 3, 5, 4, 2}},
      {7, ~0u, {0, 1, 3, 5, 6, 4, 2}},
      {6, 0b000101, {0, 3}},
      {5, 0b11011, {0, 1, 4, 2}},
      {4, 0, {}},
      {34, ~0u, {0,  1,  3,  5,  7,  9,  11, 13, 15, 17, 19, 21, 23, 25, 27, 29,
                 31, 33, 32, 30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8,  6}},
   };
   for (const Case& c : cases)
   {
      Interior level;
      // The values are offset by 100 so that a result made of strip positions cannot pass for one
      // made of winding entries. Forty entries cover the longest strip above, which has 34 points.
      for (U32 i = 0; i < 40; ++i)
         level.windings.push_back(100 + i);
      Interior::Surface s;
      s.windingStart = 0;
      s.windingCount = c.count;
      s.fanBits = c.fanBits;
      level.surfaces.push_back(s);
      // Starting n at 99 shows that the call sets it, also when no fan bit is set and the polygon
      // is empty. Thirty-two places are enough, since there is one for each fan bit.
      U32 polygon[32], n = 99;
      level.getSurfacePolygon(0, polygon, n);
      std::vector<U32> got;
      for (U32 i = 0; i < n; ++i)
         got.push_back(polygon[i] - 100);
      EXPECT_EQ(got, c.polygon) << c.count << " " << std::hex << c.fanBits;
   }
}

TEST(InteriorCollision, HullSearchFindsEveryHullItsBoxMeets)
{
   Interior& level = corridor();
   std::mt19937 random(41);
   std::uniform_real_distribution<F32> unit(0.0f, 1.0f);
   std::vector<Box3F> boxes;
   std::string question = "{\"boxes\": [";
   for (U32 i = 0; i < 200; ++i)
   {
      const Point3F lo(-3.0f + 19.0f * unit(random), -2.0f + 8.0f * unit(random), -1.0f + 6.0f * unit(random));
      const Point3F size(4.0f * unit(random), 3.0f * unit(random), 3.0f * unit(random));
      // Every tenth box is five times as large, up to 20 by 15 by 15, so some searches span much
      // of the building.
      boxes.push_back(Box3F(lo, lo + size * (i % 10 == 0 ? 5.0f : 1.0f)));
      question += std::string(i ? ", " : "") + "[" + pointJson(boxes.back().minExtents) + ", " +
                  pointJson(boxes.back().maxExtents) + "]";
   }
   const auto expected = rowsOf(oracle("hulls-in-boxes", question + "]}"));
   ASSERT_EQ(expected.size(), boxes.size());
   // Room for every hull once is enough, because a search must list no hull twice even if it meets
   // it in several bins.
   std::vector<U16> found(level.hulls.size());
   U32 empty = 0;
   for (U32 i = 0; i < boxes.size(); ++i)
   {
      U32 count = 0;
      const bool any = level.getIntersectingHulls(boxes[i], found.data(), &count);
      std::vector<double> got(found.begin(), found.begin() + count);
      // The search may list hulls in any order, so they are sorted before being compared with the
      // row.
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, expected[i]) << i;
      EXPECT_EQ(any, count > 0);
      EXPECT_TRUE(std::adjacent_find(got.begin(), got.end()) == got.end()) << "each hull once";
      empty += count == 0;
   }
   EXPECT_GT(empty, 5u);
   EXPECT_LT(empty, 100u);
}

TEST(InteriorCollision, HullSearchTagsStartAgainAfter65535Searches)
{
   // This test reads a building of its own, because it needs a level whose tag is still 0 and no
   // other search may advance it.
   auto resource = read(building(14));
   ASSERT_NE(resource, nullptr);
   Interior& level = *resource->detailLevels[0];
   const Box3F box(Point3F(3.2f, 1.1f, 0.2f), Point3F(5.3f, 3.9f, 2.7f));
   const auto expected = rowsOf(oracle("hulls-in-boxes", "{\"boxes\": [[" + pointJson(box.minExtents) + ", " +
                                                            pointJson(box.maxExtents) + "]]}"))[0];
   ASSERT_FALSE(expected.empty());
   std::vector<U16> found(level.hulls.size());
   auto search = [&]()
   {
      U32 count = 0;
      level.getIntersectingHulls(box, found.data(), &count);
      std::vector<double> got(found.begin(), found.begin() + count);
      std::sort(got.begin(), got.end());
      return got;
   };
   EXPECT_EQ(level.hullSearchTag, 0);
   EXPECT_EQ(search(), expected);
   EXPECT_EQ(level.hullSearchTag, 1);
   // With the search above this makes 65535 in all, each raising the tag by one. The results in
   // between are not looked at.
   for (U32 i = 2; i <= 65535; ++i)
      search();
   EXPECT_EQ(level.hullSearchTag, 65535);
   EXPECT_EQ(search(), expected) << "the 65,536th search";
   // After 65535 the tag goes to 1 and not to 0. That is also the tag of the very first search, so
   // the results here show that nothing left over from it hides a hull.
   EXPECT_EQ(level.hullSearchTag, 1);
   EXPECT_EQ(search(), expected);
}

TEST(InteriorCollision, ALevelFlatInXHasOneBinAcrossIt)
{
   // Bounds of no extent in x: the bins of every column along x are one.
   Interior level;
   level.boundingBox = Box3F(Point3F(0, 0, 0), Point3F(0, 16, 4));
   // Puts one hull into one bin. The bin's start and count are overwritten, so each bin may be
   // used only once.
   auto addHull = [&](F32 y, U32 bin)
   {
      Interior::Hull hull;
      hull.minY = y;
      hull.maxY = y + 1;
      hull.maxZ = 1;
      level.hullBins[bin].start = level.hullBinIndices.size();
      level.hullBins[bin].count = 1;
      level.hullBinIndices.push_back(U16(level.hulls.size()));
      level.hulls.push_back(hull);
   };
   addHull(1.0f, 0 * 16 + 1);
   // A bin's number is 16 times its column along x plus its row along y. The level is 16 long in
   // y, so y = 10 is row 10, and column 9 stands for a column that x alone would not lead to.
   addHull(10.0f, 9 * 16 + 10);
   struct Case
   {
      Box3F box;
      U32 found;
   };
   const F32 nan = std::nanf("");
   // A box across x = 0 finds both hulls, including the one in column 9, and y from 1.5 to 1.6
   // meets only the first. A box at x = 5 misses the flat level, NaN meets nothing, and extents of
   // 1e30 must still end up within the grid.
   const Case cases[] = {
      {Box3F(Point3F(-1, 0, 0), Point3F(1, 16, 1)), 2},
      {Box3F(Point3F(0, 1.5f, 0), Point3F(0, 1.6f, 1)), 1},
      {Box3F(Point3F(5, 0, 0), Point3F(6, 16, 1)), 0},
      {Box3F(Point3F(nan, 0, 0), Point3F(nan, 16, 1)), 0},
      {Box3F(Point3F(-1e30f, -1e30f, 0), Point3F(1e30f, 1e30f, 1)), 2},
   };
   for (const Case& c : cases)
   {
      U16 found[2];
      U32 count = 0;
      level.getIntersectingHulls(c.box, found, &count);
      EXPECT_EQ(count, c.found) << c.box.minExtents.x << " " << c.box.minExtents.y;
   }
}

TEST(InteriorCollision, PolygonListsHoldTheSurfacesOfTheHullsNearABox)
{
   Interior& level = corridor();
   std::mt19937 random(51);
   std::uniform_real_distribution<F32> unit(0.0f, 1.0f);
   std::vector<std::vector<std::vector<double>>> got;
   std::string question = "{\"cases\": [";
   U32 nonEmpty = 0;
   for (U32 i = 0; i < 40; ++i)
   {
      // The building placed somewhere turned and scaled; a world box near it.
      const Point3F scale(0.5f + 1.5f * unit(random), 0.5f + 1.5f * unit(random), 0.5f + 1.5f * unit(random));
      MatrixF objectToWorld = randomTurn(random);
      objectToWorld.setPosition(Point3F(100.0f * unit(random), 100.0f * unit(random), 10.0f * unit(random)));
      // The inverse undoes only the turn and the position. The scale is passed to buildPolyList()
      // separately, so it must not be part of this matrix.
      MatrixF worldToObject = objectToWorld;
      worldToObject.affineInverse();
      Point3F inside(-1.0f + 16.0f * unit(random), -1.0f + 7.0f * unit(random), -1.0f + 6.0f * unit(random));
      // The point is scaled first and then carried into the world, the order in which the building
      // itself is placed. Otherwise the box would often miss the building.
      inside.convolve(scale);
      objectToWorld.mulP(inside);
      const Point3F half(0.2f + 2.0f * unit(random), 0.2f + 2.0f * unit(random), 0.2f + 2.0f * unit(random));
      const Box3F box(inside - half, inside + half);
      question += std::string(i ? ", " : "") + "{\"box\": [" + pointJson(box.minExtents) + ", " +
                  pointJson(box.maxExtents) + "], \"worldToObject\": " + matrixJson(worldToObject) +
                  ", \"scale\": " + pointJson(scale) + "}";

      ConcretePolyList list;
      const bool any = level.buildPolyList(&list, box, worldToObject, scale);
      EXPECT_EQ(any, !list.isEmpty());
      nonEmpty += any;
      // An entry is added even when the list is empty, so that the position in got stays the
      // case's number.
      got.emplace_back();
      for (const ConcretePolyList::Polygon& p : list.mPolygons)
      {
         // The layout matches the rows of the outside program: case, surface key, plane, number of
         // vertices, then the points in order.
         std::vector<double> row = {double(i), double(p.surfaceKey), p.plane.x, p.plane.y, p.plane.z,
                                    p.plane.d, double(p.vertexCount)};
         for (U32 k = 0; k < p.vertexCount; ++k)
         {
            const Point3F& v = list.mPoints[list.mIndices[p.vertexStart + k]];
            row.insert(row.end(), {v.x, v.y, v.z});
         }
         got.back().push_back(row);
      }
   }
   std::vector<std::vector<std::vector<double>>> expected(got.size());
   // The rows carry their case number in front, so they are grouped by it, and a case without
   // polygons keeps an empty group.
   for (const auto& row : rowsOf(oracle("poly-list", question + "]}")))
      if (!row.empty())
         expected[U32(row[0])].push_back(row);
   for (U32 i = 0; i < got.size(); ++i)
   {
      // Sorting both sides leaves the order of the polygons open, while the order of the points
      // within each polygon still has to agree.
      std::sort(got[i].begin(), got[i].end());
      std::sort(expected[i].begin(), expected[i].end());
      ASSERT_EQ(got[i].size(), expected[i].size()) << i;
      for (U32 p = 0; p < got[i].size(); ++p)
      {
         ASSERT_EQ(got[i][p].size(), expected[i][p].size()) << i;
         for (U32 k = 0; k < got[i][p].size(); ++k)
            EXPECT_NEAR(got[i][p][k], expected[i][p][k], 1e-5) << i << " polygon " << p << " value " << k;
      }
   }
   // Both limits are needed: some boxes must catch polygons, and some must catch none.
   EXPECT_GT(nonEmpty, 8u);
   EXPECT_LT(nonEmpty, 40u);
}

TEST(InteriorCollision, HullsAsConvexes)
{
   Interior& level = corridor();
   SceneObject owner;
   std::mt19937 random(61);
   std::uniform_real_distribution<F32> unit(-1.0f, 1.0f);
   // Stands for a caller that wants only some planes. By default it takes those of even index, the
   // same choice that the question asks for with "even".
   struct Interest : ConcretePolyList
   {
      bool all = false;
      bool isInterestedInPlane(U32 planeIndex) override { return all || planeIndex % 2 == 0; }
   };

   // Negative numbers name vehicle hulls by their complement: ~0 is -1 and gives vehicle hull 0,
   // ~1 is -2 and gives vehicle hull 1.
   for (S32 hullId : {0, 5, 20, 77, 1, ~0, ~1})
   {
      InteriorConvex convex;
      convex.interior = &level;
      convex.hullId = hullId;
      convex.setObject(&owner);
      const Interior::Hull& hull = hullId >= 0 ? level.hulls[hullId] : level.vehicleHulls[~hullId];
      convex.box = Box3F(Point3F(hull.minX, hull.minY, hull.minZ), Point3F(hull.maxX, hull.maxY, hull.maxZ));
      EXPECT_EQ(convex.getType(), U32(InteriorConvexType));

      MatrixF matrix = randomTurn(random);
      matrix.setPosition(Point3F(3, -2, 7));
      std::string question = "{\"hull\": " + std::to_string(hullId) + ", \"matrix\": " + matrixJson(matrix) +
                             ", \"interest\": \"even\", \"directions\": [";
      std::vector<Point3F> directions;
      for (U32 d = 0; d < 12; ++d)
      {
         Point3F v(unit(random), unit(random), unit(random));
         directions.push_back(v);
         question += std::string(d ? ", " : "") + pointJson(v);
      }
      // The first value is the kind of row. Kinds 0 to 3 (support, vertices, edges, one face)
      // carry the direction's number next, while 4 to 6 (plane, point, polygon) describe the
      // polygon list and come once per hull.
      const auto rows = rowsOf(oracle("convex", question + "]}"));

      // Support points and features, direction by direction.
      for (U32 d = 0; d < directions.size(); ++d)
      {
         // New for every direction, so that no features of an earlier one are counted.
         ContactFeature features;
         convex.getFeatures(matrix, directions[d], &features);
         EXPECT_EQ(features.object, &owner);
         EXPECT_EQ(features.material, nullptr);
         U32 face = 0;
         for (const auto& row : rows)
         {
            if (row[0] > 3 || row[1] != d)
               continue;
            if (row[0] == 0)
            {
               const Point3F s = convex.support(directions[d]);
               // The support point is in the hull's own space and no matrix acts on it, so it is
               // compared exactly. The feature vertices are carried by the matrix and get a
               // tolerance.
               EXPECT_EQ(s, Point3F(F32(row[2]), F32(row[3]), F32(row[4]))) << hullId << " " << d;
            }
            else if (row[0] == 1)
            {
               ASSERT_EQ(features.vertices.size(), U32(row[2])) << hullId;
               for (U32 v = 0; v < features.vertices.size(); ++v)
                  for (U32 a = 0; a < 3; ++a)
                     EXPECT_NEAR(features.vertices[v][a], row[3 + 3 * v + a], 1e-4) << hullId << " " << d;
            }
            else if (row[0] == 2)
            {
               ASSERT_EQ(features.edges.size(), U32(row[2])) << hullId;
               for (U32 e = 0; e < features.edges.size(); ++e)
               {
                  EXPECT_EQ(features.edges[e].vertex[0], U32(row[3 + 2 * e]));
                  EXPECT_EQ(features.edges[e].vertex[1], U32(row[4 + 2 * e]));
               }
            }
            else
            {
               // Each face has a row of its own, so the counter pairs rows and faces in order, and
               // the check after the loop finds faces without a row.
               ASSERT_LT(face, features.faces.size()) << hullId;
               const ContactFeature::Face& f = features.faces[face++];
               for (U32 k = 0; k < 3; ++k)
                  EXPECT_EQ(f.vertex[k], U32(row[2 + k])) << hullId << " " << d;
               for (U32 a = 0; a < 3; ++a)
                  EXPECT_NEAR(f.normal[a], row[5 + a], 1e-4) << hullId << " " << d;
            }
         }
         EXPECT_EQ(face, features.faces.size()) << hullId << " " << d;
      }

      // The polygon list, in the owner's space (the identity here), through the list's interest.
      Interest list;
      convex.getPolyList(&list);
      EXPECT_EQ(list.getObject(), &owner);
      // Each counter walks its own table as the rows arrive, so the order within a table matters.
      // The sizes are compared afterwards to catch entries that no row accounts for.
      U32 planes = 0, points = 0, polygons = 0;
      for (const auto& row : rows)
      {
         if (row[0] == 4)
         {
            ASSERT_LT(planes, list.mPlaneTable.size());
            const PlaneF& p = list.mPlaneTable[planes++];
            EXPECT_NEAR(p.x, row[1], 1e-6);
            EXPECT_NEAR(p.y, row[2], 1e-6);
            EXPECT_NEAR(p.z, row[3], 1e-6);
            EXPECT_NEAR(p.d, row[4], 1e-5);
         }
         else if (row[0] == 5)
         {
            ASSERT_LT(points, list.mPoints.size());
            EXPECT_EQ(list.mPoints[points++], Point3F(F32(row[1]), F32(row[2]), F32(row[3])));
         }
         else if (row[0] == 6)
         {
            ASSERT_LT(polygons, list.mPolygons.size());
            const ConcretePolyList::Polygon& p = list.mPolygons[polygons++];
            EXPECT_EQ(p.surfaceKey, U32(row[1]));
            // The row names the plane by its place in the list's plane table, and the polygon must
            // hold that very plane.
            EXPECT_EQ(p.plane, list.mPlaneTable[U32(row[2])]);
            ASSERT_EQ(p.vertexCount, U32(row[3]));
            for (U32 k = 0; k < p.vertexCount; ++k)
               EXPECT_EQ(list.mIndices[p.vertexStart + k], U32(row[4 + k]));
         }
      }
      EXPECT_EQ(planes, list.mPlaneTable.size()) << hullId;
      EXPECT_EQ(points, list.mPoints.size()) << hullId;
      EXPECT_EQ(polygons, list.mPolygons.size()) << hullId;
      if (hullId == 1)
      {
         EXPECT_TRUE(list.mPlaneTable.empty() && list.mPolygons.empty()) << "a string of no planes";
      }
      else
      {
         EXPECT_GT(polygons, 0u) << hullId;
         EXPECT_LT(polygons, 6u) << hullId << ": the planes of odd index are of no interest";
         Interest every;
         every.all = true;
         convex.getPolyList(&every);
         // With every plane wanted these hulls come out as boxes, with 6 faces and 8 corners.
         EXPECT_EQ(every.mPolygons.size(), 6u) << hullId;
         EXPECT_EQ(every.mPoints.size(), 8u) << hullId;
      }

      // The bounding box: the hull box scaled, then carried by the matrix.
      const Point3F scale(2.0f, 1.0f, 0.5f);
      const Box3F bounds = convex.getBoundingBox(matrix, scale);
      // An inside-out box, so that the first corner sets both of its ends.
      Box3F around(Point3F(1e30f, 1e30f, 1e30f), Point3F(-1e30f, -1e30f, -1e30f));
      for (U32 c = 0; c < 8; ++c)
      {
         // The bits of c choose the ends: c = 5 takes the largest x, the smallest y and the
         // largest z.
         Point3F corner((c & 1) ? convex.box.maxExtents.x : convex.box.minExtents.x,
                        (c & 2) ? convex.box.maxExtents.y : convex.box.minExtents.y,
                        (c & 4) ? convex.box.maxExtents.z : convex.box.minExtents.z);
         // Scaling comes before the matrix. The other way round, the uneven scale would act along
         // the world's axes instead of the hull's.
         corner.convolve(scale);
         matrix.mulP(corner);
         around.extend(corner);
      }
      for (U32 a = 0; a < 3; ++a)
      {
         EXPECT_NEAR(bounds.minExtents[a], around.minExtents[a], 1e-4);
         EXPECT_NEAR(bounds.maxExtents[a], around.maxExtents[a], 1e-4);
      }
   }
}
