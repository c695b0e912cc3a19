// The one conversion between engine and Bullet coordinates. The engine's Z axis is up and Bullet's Y
// axis is, so the second and third components of points and vectors, and the second and third rows and
// columns of rotations, swap, the same way in both directions. Sizes and radii pass unchanged.
#pragma once

#include "math/mMatrix.h"
#include "math/mPoint3.h"

#include <LinearMath/btTransform.h>

namespace BulletAxes
{
   inline btVector3 toBullet(const Point3F& p)
   {
      return btVector3(p.x, p.z, p.y);
   }

   inline Point3F toEngine(const btVector3& v)
   {
      return Point3F(v.x(), v.z(), v.y());
   }

   /// Bullet rows 0, 1, 2 are engine rows 0, 2, 1, each with its second and third columns swapped.
   inline btMatrix3x3 toBullet3x3(const MatrixF& m)
   {
      return btMatrix3x3(m(0, 0), m(0, 2), m(0, 1),
                         m(2, 0), m(2, 2), m(2, 1),
                         m(1, 0), m(1, 2), m(1, 1));
   }

   inline btTransform toBullet(const MatrixF& m)
   {
      return btTransform(toBullet3x3(m), btVector3(m(0, 3), m(2, 3), m(1, 3)));
   }

   inline MatrixF toEngine(const btTransform& t)
   {
      const btMatrix3x3& b = t.getBasis();
      const btVector3& o = t.getOrigin();
      MatrixF m(true);
      m(0, 0) = b[0][0]; m(0, 1) = b[0][2]; m(0, 2) = b[0][1]; m(0, 3) = o.x();
      m(1, 0) = b[2][0]; m(1, 1) = b[2][2]; m(1, 2) = b[2][1]; m(1, 3) = o.z();
      m(2, 0) = b[1][0]; m(2, 1) = b[1][2]; m(2, 2) = b[1][1]; m(2, 3) = o.y();
      return m;
   }
}
