// AngAxisF: a rotation as an axis and an angle in radians (positive turns clockwise seen from the tip).
#pragma once

#include "math/mPoint.h"

class MatrixF;
class QuatF;

class AngAxisF
{
public:
   Point3F axis;
   F32 angle = 0.0f;

   AngAxisF() = default;
   AngAxisF(const Point3F& inAxis, F32 inAngle) : axis(inAxis), angle(inAngle) {}
   explicit AngAxisF(const QuatF& q) { set(q); }
   explicit AngAxisF(const MatrixF& m) { set(m); }

   AngAxisF& set(const Point3F& inAxis, F32 inAngle)
   {
      axis = inAxis;
      angle = inAngle;
      return *this;
   }
   /// angle = 2 acos(w); the axis is the vector part made unit, (1, 0, 0) when it is 0.
   AngAxisF& set(const QuatF& q);
   /// Through the quaternion of the matrix.
   AngAxisF& set(const MatrixF& m);
   /// Writes the whole rotation matrix (translation 0), through the quaternion.
   MatrixF* setMatrix(MatrixF* out) const;
};
