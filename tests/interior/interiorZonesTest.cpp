// Zones of points and boxes on the corridor building against its cells and an outside walk of its tree,
// the box-side test, and the version's encoding of BSP children.
#include "interiorTestSupport.h"

#include "math/mMatrix.h"
#include "math/mQuat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

using namespace interiortest;

namespace
{
   /// A tree of one node on the plane x = 0 (stored either way round) over two leaves.
   void oneNodeTree(Interior& level, U32 version, U16 planeRef, U32 front, U32 back)
   {
      level.version = version;
      level.planes.push_back(PlaneF(1.0f, 0.0f, 0.0f, 0.0f));
      // Three zones make index 2, the one the plane test puts in front, a real zone of this level.
      level.zones.setSize(3);
      level.bspSolidLeaves.setSize(1);
      Interior::BSPNode node;
      // Only plane 0 exists here, so planeRef may be 0 or 0 with PlaneFlipBit, and no other index.
      node.planeIndex = planeRef;
      node.front = front;
      node.back = back;
      level.bspNodes.push_back(node);
   }
}

TEST(InteriorZones, PointsLieInTheZoneOfTheirCell)
{
   const Interior& level = corridor();
   // The fixed seed gives the same generator sequence on each run, so a failure can be repeated.
   std::mt19937 random(5);
   std::vector<Point3F> points;
   std::string question = "{\"points\": [";
   for (U32 i = 0; i < 400; ++i)
   {
      const Point3F p(clearOfLines(random, -2.0f, 16.0f), clearOfLines(random, -1.5f, 6.5f),
                      clearOfLines(random, -1.0f, 5.0f));
      points.push_back(p);
      question += (i ? ", " : "") + pointJson(p);
   }
   // All 400 points go to the oracle in one question; its first row answers with one zone per
   // point, in the order asked.
   const std::vector<double> zones = rowsOf(oracle("zones-of-points", question + "]}"))[0];
   ASSERT_EQ(zones.size(), points.size());
   // Slots are indexed by zone + 1 so that -1, for no zone, fits in slot 0; zone 3, for example,
   // is counted in slot 4.
   std::vector<U32> seen(6, 0);
   for (U32 i = 0; i < points.size(); ++i)
   {
      EXPECT_EQ(level.getZoneForPoint(points[i]), S32(zones[i])) << pointJson(points[i]);
      seen[U32(zones[i] + 1)]++;
   }
   // Slots 0 to 4 stand for zones -1 to 3. Each must have been hit, or the comparison above would
   // have passed without trying that zone.
   for (U32 z = 0; z < 5; ++z)
      EXPECT_GT(seen[z], 0u) << "points in zone " << S32(z) - 1;

   // Solid space and the pocket that belongs to no zone.
   EXPECT_EQ(level.getZoneForPoint(Point3F(13.75f, 2.5f, 1.5f)), -1) << "the pocket";
   EXPECT_EQ(level.getZoneForPoint(Point3F(13.75f, 3.5f, 1.5f)), -1) << "the wall around it";
}

TEST(InteriorZones, APointOnANodesPlaneGoesToTheFront)
{
   // Front is zone 2, back the leaf of no zone; the flipped reference turns the node round.
   Interior plain, flipped;
   // In version 14 the bit 0x80000 marks a leaf and the low bits name its zone, so 0x80002 is the
   // leaf of zone 2.
   oneNodeTree(plain, 14, 0, 0x80002, 0x80000 | Interior::NoZone);
   oneNodeTree(flipped, 14, Interior::PlaneFlipBit, 0x80002, 0x80000 | Interior::NoZone);
   EXPECT_EQ(plain.getZoneForPoint(Point3F(0.0f, 3.0f, -7.0f)), 2);
   EXPECT_EQ(plain.getZoneForPoint(Point3F(1e-6f, 0.0f, 0.0f)), 2);
   EXPECT_EQ(plain.getZoneForPoint(Point3F(-1e-6f, 0.0f, 0.0f)), -1);
   // The distance is 0 with either orientation, so the flip does not move this point: it still
   // goes to the front child. Only the points off the plane, below, change sides.
   EXPECT_EQ(flipped.getZoneForPoint(Point3F(0.0f, 3.0f, -7.0f)), 2);
   EXPECT_EQ(flipped.getZoneForPoint(Point3F(1e-6f, 0.0f, 0.0f)), -1);
   EXPECT_EQ(flipped.getZoneForPoint(Point3F(-1e-6f, 0.0f, 0.0f)), 2);
}

TEST(InteriorZones, ChildReferencesByVersion)
{
   struct Case
   {
      U32 version, ref;
      bool leaf, solid;
      U32 index;
   };
   // Up to version 13 the leaf bit is 0x8000 and the solid bit 0x4000; version 14 uses 0x80000 and
   // 0x40000, which leaves 16 bits for the index. So 0x8005 is leaf 5 in version 13 but an
   // ordinary node in version 14. The solid bit counts only together with the leaf bit: 0x4005 in
   // version 13 is neither leaf nor solid.
   const Case cases[] = {
      {13, 0x8005, true, false, 5},  {13, 0xC002, true, true, 2},        {13, 0x4005, false, false, 0},
      {13, 0x1234, false, false, 0}, {14, 0x80005, true, false, 5},      {14, 0xC0002, true, true, 2},
      {14, 0x8005, false, false, 0}, {14, 0x8FFFF, true, false, 0xFFFF}, {0, 0xBFFF, true, false, 0x3FFF},
   };
   for (const Case& c : cases)
   {
      Interior level;
      level.version = c.version;
      EXPECT_EQ(level.isBSPLeaf(c.ref), c.leaf) << c.version << " " << std::hex << c.ref;
      EXPECT_EQ(level.isBSPSolidLeaf(c.ref), c.solid) << c.version << " " << std::hex << c.ref;
      // The index is compared for leaves only; the 0 in the node rows is a filler.
      if (c.leaf)
      {
         EXPECT_EQ(level.getBSPLeafIndex(c.ref), c.index) << c.version << " " << std::hex << c.ref;
      }
   }
   // The two encodings of the building describe the same space.
   const Interior& wide = *readBuilding(14).detailLevels[0];
   const Interior& narrow = *readBuilding(13).detailLevels[0];
   std::mt19937 random(13);
   for (U32 i = 0; i < 200; ++i)
   {
      const Point3F p(clearOfLines(random, -1.0f, 15.0f), clearOfLines(random, -1.0f, 6.0f),
                      clearOfLines(random, -1.0f, 5.0f));
      EXPECT_EQ(narrow.getZoneForPoint(p), wide.getZoneForPoint(p)) << pointJson(p);
   }
}

TEST(InteriorZones, BoxesTouchTheZonesOfTheTree)
{
   const Interior& level = corridor();
   std::mt19937 random(21);
   std::uniform_real_distribution<F32> unit(0.0f, 1.0f);
   struct Placed
   {
      Box3F box;
      MatrixF transform;
   };
   std::vector<Placed> boxes;
   std::string question = "{\"boxes\": [";
   for (U32 i = 0; i < 150; ++i)
   {
      // Small boxes inside rooms, boxes across walls and doors, and boxes outside.
      const F32 size = i % 3 == 0 ? 0.2f + unit(random) : 0.05f + 3.0f * unit(random);
      const Point3F half(size * (0.3f + unit(random)), size * (0.3f + unit(random)), size * (0.3f + unit(random)));
      Placed placed;
      // The box is shifted by 0.1 along x, so its centre differs from the transform's origin and
      // code that mixed up the two would give other answers.
      placed.box = Box3F(-half + Point3F(0.1f, 0.0f, 0.0f), half + Point3F(0.1f, 0.0f, 0.0f));
      QuatF turn(Point3F(unit(random) - 0.5f, unit(random) - 0.5f, unit(random)), unit(random) * 6.0f);
      turn.setMatrix(&placed.transform);
      placed.transform.setPosition(
         Point3F(-3.0f + 20.0f * unit(random), -2.0f + 9.0f * unit(random), -2.0f + 8.0f * unit(random)));
      Point3F centre = placed.box.getCenter();
      // The centre is a point and takes rotation and translation; the half axes below are
      // directions and go through mulV, which only rotates them.
      placed.transform.mulP(centre);
      Point3F axes[3] = {Point3F(half.x, 0, 0), Point3F(0, half.y, 0), Point3F(0, 0, half.z)};
      question += std::string(i ? ", " : "") + "[" + pointJson(centre);
      for (Point3F& a : axes)
      {
         placed.transform.mulV(a);
         question += ", " + pointJson(a);
      }
      question += "]";
      boxes.push_back(placed);
   }
   const auto expected = rowsOf(oracle("zones-of-boxes", question + "]}"));
   ASSERT_EQ(expected.size(), boxes.size());
   U32 outside = 0, several = 0;
   for (U32 i = 0; i < boxes.size(); ++i)
   {
      U16 zones[8];
      U32 count = 99;
      const bool touchesOutside = level.getZonesForBox(boxes[i].box, boxes[i].transform, zones, &count);
      std::vector<double> got(zones, zones + count);
      // The order in which zones are reported is not part of the test, but the vectors are
      // compared element by element, so the zones are sorted to match the oracle's ascending list.
      std::sort(got.begin(), got.end());
      // In each oracle row the first number says whether the box touches the outside, and the rest
      // are the zones it touches.
      EXPECT_EQ(touchesOutside, expected[i][0] != 0) << i;
      EXPECT_EQ(got, std::vector<double>(expected[i].begin() + 1, expected[i].end())) << i;
      outside += touchesOutside;
      several += count > 1;
   }
   // These minimums keep the random sample meaningful: enough boxes must reach outside, and enough
   // must span more than one zone.
   EXPECT_GT(outside, 10u);
   EXPECT_GT(several, 10u);
}

TEST(InteriorZones, BoxSides)
{
   // The plane z = 1 against boxes of half axes a1, a2, a3 around a centre: touching counts as a side.
   const PlaneF plane(0.0f, 0.0f, 1.0f, -1.0f);
   struct Case
   {
      Point3F centre, a1, a2, a3;
      PlaneF::Side side;
   };
   const Point3F x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
   // The centre's distance is z - 1 and the box's reach r is the sum of the axes' absolute z
   // parts. With the tilted axes r = 0.8 + 0.6 = 1.4: a centre at 2.5 is 1.5 away, in front, while
   // one at 2.3 is 1.3 away and straddles. In the last row distance and reach are both 0, which
   // satisfies either side, and Front must win.
   const Case cases[] = {
      {Point3F(0, 0, 3), x, y, z, PlaneF::Front},
      {Point3F(5, 5, 2), x, y, z, PlaneF::Front}, // touching from in front
      {Point3F(0, 0, 0), x, y, z, PlaneF::Back},  // touching from behind
      {Point3F(0, 0, 1.5f), x, y, z, PlaneF::On},
      {Point3F(0, 0, 2.5f), x, y, z * 2.0f, PlaneF::On},
      {Point3F(0, 0, 2.5f), Point3F(0.6f, 0, 0.8f), y, Point3F(-0.8f, 0, 0.6f), PlaneF::Front}, // r = 1.4
      {Point3F(0, 0, 2.3f), Point3F(0.6f, 0, 0.8f), y, Point3F(-0.8f, 0, 0.6f), PlaneF::On},
      {Point3F(0, 0, -0.5f), Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), PlaneF::Back},
      {Point3F(0, 0, 1), Point3F(0, 0, 0), Point3F(0, 0, 0), Point3F(0, 0, 0), PlaneF::Front},
   };
   for (const Case& c : cases)
      EXPECT_EQ(plane.whichSideBox(c.centre, c.a1, c.a2, c.a3), c.side) << c.centre.z;
}

TEST(InteriorZones, ABoxInSolidSpaceOrInNoZoneTouchesNothingButTheOutside)
{
   const Interior& level = corridor();
   U16 zones[8];
   U32 count = 0;
   const Box3F small(Point3F(-0.05f, -0.05f, -0.05f), Point3F(0.05f, 0.05f, 0.05f));
   MatrixF at(true);
   at.setPosition(Point3F(7.0f, 0.25f, 2.0f)); // inside a side wall
   // Solid space reports as outside while adding no zone, so true with a count of 0 is the
   // expected pair.
   EXPECT_TRUE(level.getZonesForBox(small, at, zones, &count));
   EXPECT_EQ(count, 0u);
   at.setPosition(Point3F(13.75f, 2.5f, 1.5f)); // the pocket
   EXPECT_TRUE(level.getZonesForBox(small, at, zones, &count));
   EXPECT_EQ(count, 0u);
   at.setPosition(Point3F(7.0f, 2.5f, 2.0f)); // room 2
   EXPECT_FALSE(level.getZonesForBox(small, at, zones, &count));
   // This must stop the test on failure, since zones[0] is only meaningful once a zone has been
   // written.
   ASSERT_EQ(count, 1u);
   EXPECT_EQ(zones[0], 2);
}
