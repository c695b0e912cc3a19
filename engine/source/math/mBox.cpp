// Box3F intersection tests: the segment slab test and the oriented-box separating-axis test.
#include "math/mBox.h"

#include "math/mMatrix.h"

// Tests a box against a segment and against a rotated box. The segment test narrows the interval
// of t that lies inside the slabs, one axis at a time, and fails once it is empty. The rotated-box
// test looks for an axis on which the projections of the two boxes leave a gap.
bool Box3F::collideLine(const Point3F& start, const Point3F& end, F32& t, Point3F& normal) const
{
   F32 tFirst = 0.0f;
   F32 tLast = 1.0f;
   Point3F hitNormal(0.0f, 0.0f, 0.0f);

   for (U32 i = 0; i < 3; ++i)
   {
      const F32 s = start[i], e = end[i], lo = minExtents[i], hi = maxExtents[i];
      F32 entry, exit;
      Point3F faceNormal(0.0f, 0.0f, 0.0f);
      // Equal ends take this branch too: once past the rejection, entry is 0 and exit is 1, so
      // nothing divides by zero.
      if (e <= s)
      {
         if (hi < e || s < lo)
            return false;
         entry = hi < s ? (hi - s) / (e - s) : 0.0f;
         exit = lo <= e ? 1.0f : (lo - s) / (e - s);
         faceNormal[i] = 1.0f;
      }
      else
      {
         if (hi < s || e < lo)
            return false;
         entry = s < lo ? (lo - s) / (e - s) : 0.0f;
         exit = e <= hi ? 1.0f : (hi - s) / (e - s);
         faceNormal[i] = -1.0f;
      }
      // With a slab from 0 to 1, going from -1 to 3 enters at 0.25 and leaves at 0.5. On a tie the
      // earlier axis keeps the normal.
      if (entry > tFirst)
      {
         tFirst = entry;
         hitNormal = faceNormal;
      }
      if (exit < tLast)
         tLast = exit;
      if (tLast < tFirst)
         return false;
   }
   t = tFirst;
   normal = hitNormal;
   return true;
}

bool Box3F::collideLine(const Point3F& start, const Point3F& end) const
{
   F32 t;
   Point3F normal;
   return collideLine(start, end, t, normal);
}

bool Box3F::collideOrientedBox(const Point3F& halfExtents, const MatrixF& transform) const
{
   const Point3F a = getExtents() * 0.5f;
   const Point3F axesA[3] = {Point3F(1.0f, 0.0f, 0.0f), Point3F(0.0f, 1.0f, 0.0f), Point3F(0.0f, 0.0f, 1.0f)};
   const Point3F axesB[3] = {transform.getColumn3F(0), transform.getColumn3F(1), transform.getColumn3F(2)};
   const Point3F separation = transform.getPosition() - getCenter();

   // The axis need not be unit length, as both sides scale with it. Touching boxes are not
   // separated.
   auto separatedOn = [&](const Point3F& axis) {
      const F32 rA = a.x * mFabs(mDot(axesA[0], axis)) + a.y * mFabs(mDot(axesA[1], axis)) +
                     a.z * mFabs(mDot(axesA[2], axis));
      const F32 rB = halfExtents.x * mFabs(mDot(axesB[0], axis)) + halfExtents.y * mFabs(mDot(axesB[1], axis)) +
                     halfExtents.z * mFabs(mDot(axesB[2], axis));
      return mFabs(mDot(separation, axis)) > rA + rB;
   };

   for (U32 i = 0; i < 3; ++i)
      if (separatedOn(axesA[i]) || separatedOn(axesB[i]))
         return false;
   // Parallel edges give a zero cross product; 0 > 0 is false, so they never report a gap.
   for (U32 i = 0; i < 3; ++i)
      for (U32 j = 0; j < 3; ++j)
         if (separatedOn(mCross(axesA[i], axesB[j])))
            return false;
   return true;
}
