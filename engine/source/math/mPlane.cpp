// PlaneF operations beyond the inline ones.
#include "math/mPlane.h"

bool PlaneF::intersectPlane(const PlaneF& other, Point3F& point, Point3F& dir) const
{
   const Point3F& na = getNormal();
   const Point3F& nb = other.getNormal();
   dir = mCross(na, nb);
   const F32 lenSq = dir.lenSquared();
   if (lenSq < 0.00001f)
      return false;
   // dir x k (not k x dir) is the point that lies on both planes for distances n . p + d.
   const Point3F k = nb * d - na * other.d;
   point = mCross(dir, k) / lenSq;
   return true;
}
