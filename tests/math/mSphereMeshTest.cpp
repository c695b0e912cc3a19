// SphereMesh: the base solids, subdivision onto the unit sphere and the level clamp.
#include "math/mSphereMesh.h"

#include <gtest/gtest.h>

// Builds sphere meshes from a solid of 4, 8 or 20 triangles and checks the points, normals and
// triangle counts of their levels. Level 0 is the solid itself; each further level splits every
// triangle into four and pushes the new points onto the unit sphere.
TEST(SphereMesh, BaseSolidsAndTheirNormals)
{
   struct Case
   {
      U32 base;
      U32 triangles;
      bool outward;
   } cases[] = {{4, 4, false}, {8, 8, false}, {20, 20, true}};
   for (const Case& c : cases)
   {
      SphereMesh mesh(c.base);
      const SphereMesh::TriangleMesh* level0 = mesh.getMesh(0);
      ASSERT_EQ(level0->numPolys, c.triangles);
      for (U32 i = 0; i < level0->numPolys; ++i)
      {
         const SphereMesh::Triangle& t = level0->poly[i];
         for (const Point3F& p : t.pnt)
            EXPECT_NEAR(p.len(), 1.0f, 1e-6);
         // The solid surrounds the origin, so the centre of a triangle serves as its outward
         // direction.
         const Point3F centre = (t.pnt[0] + t.pnt[1] + t.pnt[2]) / 3.0f;
         EXPECT_EQ(mDot(t.normal, centre) > 0.0f, c.outward) << "base " << c.base << " triangle " << i;
      }
   }
}

TEST(SphereMesh, SubdividesOntoTheSphereKeepingTheWinding)
{
   SphereMesh mesh(8);
   const SphereMesh::TriangleMesh* level2 = mesh.getMesh(2);
   // Two levels give 4 * 4 = 16 triangles for each of the eight.
   ASSERT_EQ(level2->numPolys, 8u * 16u);
   for (U32 i = 0; i < level2->numPolys; ++i)
   {
      const SphereMesh::Triangle& t = level2->poly[i];
      for (const Point3F& p : t.pnt)
         EXPECT_NEAR(p.len(), 1.0f, 1e-6);
      EXPECT_LT(mDot(t.normal, t.pnt[0]), 0.0f) << i; // the octahedron's normals point inward
      // The normal is the plain cross product of two edges and is not scaled to unit length.
      EXPECT_TRUE(t.normal.equal(mCross(t.pnt[1] - t.pnt[0], t.pnt[2] - t.pnt[0]), 1e-6f));
   }

   // The first triangle of level 1 is (P, mid(P, Q), mid(P, R)) of the first base triangle (0, 4, 2).
   const SphereMesh::Triangle& first = mesh.getMesh(1)->poly[0];
   EXPECT_EQ(first.pnt[0], Point3F(1, 0, 0));
   // The midpoint (0.5, 0, 0.5) has length 0.7071, and dividing by it gives 0.7071 in x and z.
   EXPECT_TRUE(first.pnt[1].equal(Point3F(0.70710677f, 0, 0.70710677f)));
   EXPECT_TRUE(first.pnt[2].equal(Point3F(0.70710677f, 0.70710677f, 0)));
}

TEST(SphereMesh, LevelsAreClampedToFive)
{
   SphereMesh mesh(20);
   const SphereMesh::TriangleMesh* deepest = mesh.getMesh(9);
   EXPECT_EQ(deepest->numPolys, 20u * 1024u);
   // Level 9 returned the very mesh of level 5, not a copy.
   EXPECT_EQ(mesh.getMesh(5), deepest);
   EXPECT_EQ(sphereMeshOctahedron.getMesh(0)->numPolys, 8u);
}
