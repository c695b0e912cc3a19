// The polyhedron of a placed box against a numpy construction: corners, planes and edges, in order.
#include "math/mPolyhedron.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

// Turns every reference case into a matrix and a box, builds a polyhedron from them and checks it
// against the expected numbers in storage order. Inputs 0 to 15 are the matrix, 16 to 21 the two
// box corners. One pointer walks the output through all three loops, so their order must match the
// reference layout: 8 * 3 corner values, 6 * 4 plane values and 12 * 4 edge values, 96 in all.
TEST(Polyhedron, BuildFromBoxMatchesTheReferenceCornersPlanesAndEdges)
{
   const auto& cases = referenceCases("buildFromBox", "math/polyhedronReference.py");
   // An empty case list would let the loop pass without checking anything.
   ASSERT_GT(cases.size(), 10u);
   for (const ReferenceCase& c : cases)
   {
      const MatrixF m = matrixFrom(c.in, 0);
      const Box3F box(Point3F(F32(c.in[16]), F32(c.in[17]), F32(c.in[18])),
                      Point3F(F32(c.in[19]), F32(c.in[20]), F32(c.in[21])));
      Polyhedron poly;
      // Building again over an old polyhedron replaces it.
      poly.points.setSize(3);
      // Forty exceeds the twelve edges of a box, so leftovers would show in the size check below.
      poly.edges.setSize(40);
      poly.buildFromBox(m, box);

      ASSERT_EQ(poly.points.size(), 8u);
      ASSERT_EQ(poly.planes.size(), 6u);
      ASSERT_EQ(poly.edges.size(), 12u);
      const double* out = c.out.data();
      for (U32 i = 0; i < 8; ++i, out += 3)
      {
         EXPECT_NEAR(poly.points[i].x, out[0], 1e-3) << "point " << i;
         EXPECT_NEAR(poly.points[i].y, out[1], 1e-3) << "point " << i;
         EXPECT_NEAR(poly.points[i].z, out[2], 1e-3) << "point " << i;
      }
      for (U32 i = 0; i < 6; ++i, out += 4)
      {
         EXPECT_NEAR(poly.planes[i].x, out[0], 1e-5) << "plane " << i;
         EXPECT_NEAR(poly.planes[i].y, out[1], 1e-5) << "plane " << i;
         EXPECT_NEAR(poly.planes[i].z, out[2], 1e-5) << "plane " << i;
         EXPECT_NEAR(poly.planes[i].d, out[3], 1e-3) << "plane " << i;
      }
      for (U32 i = 0; i < 12; ++i, out += 4)
      {
         EXPECT_EQ(poly.edges[i].face[0], U32(out[0])) << "edge " << i;
         EXPECT_EQ(poly.edges[i].face[1], U32(out[1])) << "edge " << i;
         EXPECT_EQ(poly.edges[i].vertex[0], U32(out[2])) << "edge " << i;
         EXPECT_EQ(poly.edges[i].vertex[1], U32(out[3])) << "edge " << i;
      }
   }
}
