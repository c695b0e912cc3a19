// The one conversion between engine and Bullet axes against numpy (physicsReference.py) over random
// transforms and points: exact in both directions, and a rotation stays a rotation.
#include "physics/bullet/bulletAxes.h"
#include "support/numpyReference.h"

#include <gtest/gtest.h>

namespace
{
   const char* const Reference = "physics/physicsReference.py";
}

TEST(BulletAxes, TransformsAndPointsSwapTheirSecondAndThirdAxesExactly)
{
   const auto& cases = referenceCases("axes", Reference);
   ASSERT_FALSE(cases.empty());
   for (const ReferenceCase& c : cases)
   {
      const MatrixF engine = matrixFrom(c.in);
      const Point3F point(F32(c.in[16]), F32(c.in[17]), F32(c.in[18]));

      const btTransform bullet = BulletAxes::toBullet(engine);
      for (S32 r = 0; r < 3; ++r)
      {
         for (S32 col = 0; col < 3; ++col)
            EXPECT_EQ(bullet.getBasis()[r][col], F32(c.out[3 * r + col])) << r << ", " << col;
         EXPECT_EQ(bullet.getOrigin()[r], F32(c.out[9 + r])) << r;
      }
      const btVector3 p = BulletAxes::toBullet(point);
      EXPECT_EQ(p, btVector3(F32(c.out[12]), F32(c.out[13]), F32(c.out[14])));
      EXPECT_NEAR(bullet.getBasis().determinant(), 1.0f, 1e-5f);
      EXPECT_NEAR(c.out[15], 1.0, 1e-6);

      const MatrixF back = BulletAxes::toEngine(bullet);
      for (S32 i = 0; i < 16; ++i)
         EXPECT_EQ(back[i], engine[i]) << "element " << i;
      EXPECT_EQ(BulletAxes::toEngine(p), point);
   }
}
