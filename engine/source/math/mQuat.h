// QuatF: a rotation quaternion (x, y, z, w), w the scalar part. Its matrix turns the same way as the
// Euler and axis-angle matrices: a positive angle is clockwise seen from the tip of the axis.
#pragma once

#include "math/mPoint.h"

class MatrixF;
class AngAxisF;

class QuatF
{
public:
   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 z = 0.0f;
   F32 w = 1.0f;

   QuatF() = default;
   QuatF(F32 inX, F32 inY, F32 inZ, F32 inW) : x(inX), y(inY), z(inZ), w(inW) {}
   explicit QuatF(const Point3F& eulerAngles) { set(eulerAngles); }
   QuatF(const Point3F& axis, F32 angle) { set(axis, angle); }
   explicit QuatF(const AngAxisF& a) { set(a); }
   explicit QuatF(const MatrixF& m) { set(m); }

   QuatF& set(F32 inX, F32 inY, F32 inZ, F32 inW)
   {
      x = inX;
      y = inY;
      z = inZ;
      w = inW;
      return *this;
   }
   /// From Euler angles (radians); its matrix is the transpose of the Euler matrix of the same angles.
   QuatF& set(const Point3F& eulerAngles);
   /// (axis sin(angle / 2), cos(angle / 2)); the axis is used as given.
   QuatF& set(const Point3F& axis, F32 angle);
   QuatF& set(const AngAxisF& a);
   /// From the rotation part of a matrix, normalised.
   QuatF& set(const MatrixF& m);
   /// Writes the rotation matrix (translation 0); the identity when the vector part is (nearly) 0.
   MatrixF* setMatrix(MatrixF* out) const;
   void setMatrix(MatrixF& out) const { setMatrix(&out); }

   QuatF& identity() { return set(0.0f, 0.0f, 0.0f, 1.0f); }
   bool isIdentity() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 1.0f; }
   F32 dot(const QuatF& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
   F32 len() const { return mSqrt(dot(*this)); }
   /// Unit length; the zero quaternion becomes the identity.
   QuatF& normalize();
   /// The conjugate for a unit quaternion, else the conjugate divided by the squared length.
   QuatF& inverse();
   /// this = a x b (Hamilton product).
   QuatF& mul(const QuatF& a, const QuatF& b);
   /// this = this x r.
   QuatF& mulEquals(const QuatF& r);
   QuatF& subEquals(const QuatF& r);
   /// Rotates v as this quaternion's matrix does.
   void mulP(const Point3F& v, Point3F* out) const;
   /// Spherical interpolation from a to b along the shorter arc (not normalised).
   QuatF& interpolate(const QuatF& a, const QuatF& b, F32 t);
   /// The q for which interpolate(a, q, t) gives b.
   QuatF& extrapolate(const QuatF& a, const QuatF& b, F32 t);

   bool operator==(const QuatF& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }
   bool operator!=(const QuatF& q) const { return !(*this == q); }
};
