// The depth-sort list: the facing filter at its threshold, the kept polygons' extents and order, and
// its volume.
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/collision/depthSortList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
   /// A square in the plane y = 0 with the given normal written on the polygon before it closes.
   void addSquare(DepthSortList& list, F32 normalY, F32 shift)
   {
      U32 first = 0;
      const Point3F corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 2}, {0, 0, 2}};
      for (U32 k = 0; k < 4; ++k)
      {
         const U32 id = list.addPoint(corners[k] + Point3F(shift, 0, 0));
         if (k == 0)
            first = id;
      }
      list.begin(nullptr, 0);
      for (U32 k = 0; k < 4; ++k)
         list.vertex(first + k);
      list.mPolygons.last().plane.set(0.0f, normalY, std::sqrt(1.0f - normalY * normalY), 0.0f);
      list.end();
   }
}

TEST(DepthSortList, KeepsOnlyPolygonsFacingBackAlongMinusY)
{
   DepthSortList list;
   addSquare(list, -0.05f, 0.0f);
   EXPECT_TRUE(list.mPolygons.empty());
   EXPECT_TRUE(list.mIndices.empty());
   addSquare(list, -0.06f, 5.0f);
   addSquare(list, 0.5f, 0.0f);
   addSquare(list, -0.9f, -3.0f);
   ASSERT_EQ(list.mPolygons.size(), 2u);
   ASSERT_EQ(list.mSortOrder.size(), 2u);
   EXPECT_EQ(list.mSortOrder[0], 0u);
   EXPECT_EQ(list.mSortOrder[1], 1u);
   ASSERT_EQ(list.mExtents.size(), 2u);
   const DepthSortList::Extent& e = list.mExtents[1];
   EXPECT_EQ(e.minX, -3.0f);
   EXPECT_EQ(e.maxX, -2.0f);
   EXPECT_EQ(e.minY, 0.0f);
   EXPECT_EQ(e.maxY, 0.0f);
   EXPECT_EQ(e.minZ, 0.0f);
   EXPECT_EQ(e.maxZ, 2.0f);

   // A facing polygon the clip planes remove leaves no extent.
   list.mClipPlanes.push_back(PlaneF(-1, 0, 0, 10)); // outside where x < 10
   addSquare(list, -0.5f, 0.0f);
   EXPECT_EQ(list.mExtents.size(), 2u);
}

TEST(DepthSortList, VolumeSpansTheExtentFromTheListsOrigin)
{
   DepthSortList list;
   MatrixF m(true);
   m.setPosition(Point3F(10, 20, 30));
   list.setTransform(&m, Point3F(1, 1, 1));
   list.mExtent.set(1, 2, 3);
   MatrixF toWorld;
   Box3F box;
   EXPECT_TRUE(list.getVolume(toWorld, box));
   EXPECT_EQ(box.minExtents, Point3F(-1, 0, -3));
   EXPECT_EQ(box.maxExtents, Point3F(1, 4, 3));
   EXPECT_EQ(toWorld.getPosition(), Point3F(-10, -20, -30));

   ConcretePolyList plain;
   EXPECT_FALSE(static_cast<AbstractPolyList&>(plain).getVolume(toWorld, box));
}
