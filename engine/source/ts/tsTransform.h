// Shape transform arithmetic shared by node animation, threads and the shape editor: normalised linear
// interpolation of rotations, and the three kinds of node scale applied to a node's matrix.
#pragma once

#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "math/mQuat.h"

/// A scale along the axes of a rotation: factors applied in the frame the rotation turns to.
struct ArbitraryScale
{
   QuatF rotation;
   Point3F factors = Point3F(1.0f, 1.0f, 1.0f);

   void identity()
   {
      rotation.identity();
      factors.set(1.0f, 1.0f, 1.0f);
   }
   /// Rotation by interpolateQuat, factors a + t (b - a).
   static void interpolate(const ArbitraryScale& a, const ArbitraryScale& b, F32 t, ArbitraryScale& out);
};

namespace TSTransform
{
   /// Linear interpolation of two rotations along the shorter way, brought back to (nearly) unit length by
   /// a polynomial in place of a square root: the result's length stays within 0.017 of 1 for unit inputs.
   void interpolateQuat(const QuatF& a, const QuatF& b, F32 t, QuatF& out);

   /// m = m x diag(s, s, s).
   void applyUniformScale(F32 s, MatrixF& m);
   /// m = m x diag(s).
   void applyAlignedScale(const Point3F& s, MatrixF& m);
   /// m = m x (R x diag(factors) x inverse(R)), R the matrix of the scale's rotation.
   void applyArbitraryScale(const ArbitraryScale& s, MatrixF& m);
}
