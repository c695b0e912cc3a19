// The polysoup convex of static shapes: its support point (the apex against the face), its boxes, the
// features in their fixed order, and its one polygon.
#include "V3D/tsStatic.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/sceneObject.h"

#include <gtest/gtest.h>

namespace
{
   /// A triangle facing +z with its apex 0.15 behind the centroid, owned by a turned, moved, scaled object.
   struct Piece
   {
      Piece()
      {
         MatrixF at(Point3F(0, 0, 1.5707964f)); // a quarter turn about z
         at.setPosition(Point3F(10, 20, 30));
         owner.setScale(Point3F(2, 2, 2));
         owner.setTransform(at);
         convex.setObject(&owner);
         convex.points[0].set(0, 0, 0);
         convex.points[1].set(3, 0, 0);
         convex.points[2].set(0, 3, 0);
         convex.plane = PlaneF(convex.points[2], convex.points[1], convex.points[0]);
         convex.points[3].set(1, 1, -0.15f);
         convex.box = Box3F(Point3F(0, 0, -0.15f), Point3F(3, 3, 0));
         convex.triangleIndex = 7;
      }
      SceneObject owner;
      TSStaticPolysoupConvex convex;
   };
}

TEST(TSStaticPolysoupConvex, SupportIsTheFarthestCornerAndTheApexAgainstTheFace)
{
   Piece piece;
   ASSERT_GT(piece.convex.plane.z, 0.0f) << "the fixture's face looks up";
   struct Case
   {
      VectorF direction;
      Point3F expected;
   };
   const Case cases[] = {
      {VectorF(0, 0, -1), Point3F(1, 1, -0.15f)}, // against the normal: the apex behind the face
      {VectorF(1, 0, 0), Point3F(3, 0, 0)},
      {VectorF(0, 1, 0.01f), Point3F(0, 3, 0)},
      {VectorF(0, 0, 1), Point3F(0, 0, 0)},       // a, b and c tie: the first wins
      {VectorF(-1, -1, 0), Point3F(0, 0, 0)},
   };
   for (const Case& c : cases)
      EXPECT_EQ(piece.convex.support(c.direction), c.expected) << c.direction.x << " " << c.direction.y << " "
                                                               << c.direction.z;
}

TEST(TSStaticPolysoupConvex, TheWorldBoxIsTheStoredBoxScaledAndPlaced)
{
   Piece piece;
   const Box3F world = piece.convex.getBoundingBox();
   // Scaled by 2 to (0..6, 0..6, -0.3..0), turned a quarter (x -> -y, y -> x) and moved.
   EXPECT_NEAR(world.minExtents.x, 10.0f, 1e-4f);
   EXPECT_NEAR(world.maxExtents.x, 16.0f, 1e-4f);
   EXPECT_NEAR(world.minExtents.y, 14.0f, 1e-4f);
   EXPECT_NEAR(world.maxExtents.y, 20.0f, 1e-4f);
   EXPECT_NEAR(world.minExtents.z, 29.7f, 1e-4f);
   EXPECT_NEAR(world.maxExtents.z, 30.0f, 1e-4f);

   const Box3F asked = piece.convex.getBoundingBox(MatrixF(true), Point3F(5, 5, 5));
   EXPECT_EQ(asked.minExtents, piece.convex.box.minExtents);
   EXPECT_EQ(asked.maxExtents, piece.convex.box.maxExtents);
}

TEST(TSStaticPolysoupConvex, FeaturesComeInTheirFixedOrder)
{
   Piece piece;
   ContactFeature features;
   features.vertices.push_back(Point3F(99, 99, 99)); // an earlier piece's vertex: indices follow it
   MatrixF moved(true);
   moved.setPosition(Point3F(0, 0, 5));
   piece.convex.getFeatures(moved, VectorF(0, 0, 1), &features);

   EXPECT_EQ(features.object, &piece.owner);
   EXPECT_EQ(features.material, nullptr);
   ASSERT_EQ(features.vertices.size(), 5u);
   for (U32 k = 0; k < 4; ++k)
      EXPECT_EQ(features.vertices[1 + k], piece.convex.points[k] + Point3F(0, 0, 5)) << k;
   const U32 edges[6][2] = {{1, 2}, {2, 3}, {3, 1}, {4, 1}, {4, 2}, {4, 3}};
   ASSERT_EQ(features.edges.size(), 6u);
   for (U32 e = 0; e < 6; ++e)
   {
      EXPECT_EQ(features.edges[e].vertex[0], edges[e][0]) << e;
      EXPECT_EQ(features.edges[e].vertex[1], edges[e][1]) << e;
   }
   const U32 faces[4][3] = {{3, 2, 1}, {2, 1, 4}, {3, 2, 4}, {1, 3, 4}};
   ASSERT_EQ(features.faces.size(), 4u);
   for (U32 f = 0; f < 4; ++f)
   {
      SCOPED_TRACE(f);
      const ContactFeature::Face& face = features.faces[f];
      for (U32 i = 0; i < 3; ++i)
         EXPECT_EQ(face.vertex[i], faces[f][i]);
      // A unit normal across the face's own edges.
      EXPECT_NEAR(face.normal.len(), 1.0f, 1e-5f);
      const Point3F& p0 = features.vertices[face.vertex[0]];
      EXPECT_NEAR(mDot(face.normal, features.vertices[face.vertex[1]] - p0), 0.0f, 1e-5f);
      EXPECT_NEAR(mDot(face.normal, features.vertices[face.vertex[2]] - p0), 0.0f, 1e-5f);
   }
   EXPECT_GT(features.faces[0].normal.z, 0.99f) << "the first face is the triangle, facing out";
   EXPECT_GT(features.faces[1].normal.y, 0.0f) << "the side faces are wound the other way round";
}

TEST(TSStaticPolysoupConvex, ItsPolygonIsTheTriangleFacingOutKeyedByMeshAndIndex)
{
   Piece piece;
   ConcretePolyList list;
   piece.convex.getPolyList(&list);
   ASSERT_EQ(list.mPoints.size(), 3u);
   ASSERT_EQ(list.mPolygons.size(), 1u);
   const ConcretePolyList::Polygon& poly = list.mPolygons[0];
   EXPECT_EQ(poly.object, &piece.owner);
   EXPECT_EQ(poly.material, nullptr);
   EXPECT_EQ(poly.surfaceKey, 7u) << "no mesh: the key is the triangle index";
   ASSERT_EQ(poly.vertexCount, 3u);
   // Points are a, c, b in the world; the polygon runs b, c, a.
   const Point3F b = list.mPoints[list.mIndices[poly.vertexStart]];
   const Point3F c = list.mPoints[list.mIndices[poly.vertexStart + 1]];
   const Point3F a = list.mPoints[list.mIndices[poly.vertexStart + 2]];
   EXPECT_NEAR(a.x, 10.0f, 1e-4f);
   EXPECT_NEAR(a.y, 20.0f, 1e-4f);
   EXPECT_NEAR(b.y, 14.0f, 1e-4f) << "b = (3, 0, 0) scaled and turned";
   EXPECT_NEAR(c.x, 16.0f, 1e-4f) << "c = (0, 3, 0) scaled and turned";
   EXPECT_GT(poly.plane.z, 0.99f) << "the polygon faces the way the triangle does";
}
