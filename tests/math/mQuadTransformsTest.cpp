// QuadTransform and BilinearQuad3F: the mapping, its inverse and the outside answer.
#include "math/mQuadTransforms.h"

#include <gtest/gtest.h>

// Maps between the unit square and a quadrilateral and checks that inverse returns the original
// coordinates, or the pair (F32_MAX, F32_MAX) for a point outside. The corners are given in the
// order (0,0), (1,0), (1,1), (0,1) of the square. BilinearQuad3F takes its corners in the same
// order.
TEST(QuadTransform, InverseOfTheUnitSquareIsTheIdentity)
{
   const QuadTransform q(Point2F(0, 0), Point2F(1, 0), Point2F(1, 1), Point2F(0, 1));
   const Point2F uv = q.inverse(Point2F(0.25f, 0.75f));
   EXPECT_NEAR(uv.x, 0.25f, 1e-6);
   EXPECT_NEAR(uv.y, 0.75f, 1e-6);
   EXPECT_EQ(q.inverse(Point2F(2, 2)), Point2F(F32_MAX, F32_MAX));
   // A corner lies on the boundary and must still count as inside.
   const Point2F corner = q.inverse(Point2F(1, 1));
   EXPECT_NEAR(corner.x, 1.0f, 1e-6);
   EXPECT_NEAR(corner.y, 1.0f, 1e-6);
}

TEST(QuadTransform, InverseUndoesTheMappingOfAGeneralQuadrilateral)
{
   // A trapezoid-like quadrilateral with a real bilinear term (G != 0).
   const QuadTransform q(Point2F(0, 0), Point2F(4, 1), Point2F(5, 4), Point2F(-1, 3));
   for (F32 u : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f})
      for (F32 v : {0.0f, 0.3f, 0.7f, 1.0f})
      {
         const Point2F p = q.transform(Point2F(u, v));
         const Point2F back = q.inverse(p);
         EXPECT_NEAR(back.x, u, 1e-4) << u << ", " << v;
         EXPECT_NEAR(back.y, v, 1e-4) << u << ", " << v;
      }
   // Callers must test for this pair before using the result as coordinates.
   EXPECT_EQ(q.inverse(Point2F(-5, -5)), Point2F(F32_MAX, F32_MAX));
   // The mapping itself accepts u = 1.5, but inverse refuses the point it yields.
   EXPECT_EQ(q.inverse(q.transform(Point2F(1.5f, 0.5f))), Point2F(F32_MAX, F32_MAX));
}

TEST(BilinearQuad3F, EvaluatesTheCornersAndTheCentre)
{
   const BilinearQuad3F q(Point3F(0, 0, 0), Point3F(2, 0, 0), Point3F(2, 2, 1), Point3F(0, 2, 0));
   EXPECT_EQ(q.evaluate(0, 0), Point3F(0, 0, 0));
   EXPECT_EQ(q.evaluate(1, 0), Point3F(2, 0, 0));
   EXPECT_EQ(q.evaluate(1, 1), Point3F(2, 2, 1));
   EXPECT_EQ(q.evaluate(0, 1), Point3F(0, 2, 0));
   // The one raised corner weighs 0.5 * 0.5, so z is 0.25.
   EXPECT_EQ(q.evaluate(0.5f, 0.5f), Point3F(1, 1, 0.25f));
}
