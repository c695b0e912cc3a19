// QuatF: conversions from Euler angles, axis-angle and matrices, products and interpolation.
#include "math/mQuat.h"

#include "math/mAngAxis.h"
#include "math/mMatrix.h"

// Builds rotation quaternions from other forms, combines and blends them, and turns them into
// matrices or applies them to points. Methods that return a QuatF reference write their result
// into the object itself, so calls can be chained. Products and blends do not restore unit length,
// so callers that need it must normalise afterwards.
QuatF& QuatF::set(const Point3F& e)
{
   // Negated half angles: the quaternion's matrix is the transpose of the Euler matrix.
   F32 sx, cx, sy, cy, sz, cz;
   mSinCos(-e.x * 0.5f, sx, cx);
   mSinCos(-e.y * 0.5f, sy, cy);
   mSinCos(-e.z * 0.5f, sz, cz);
   w = sx * sy * sz + cx * cy * cz;
   x = sx * cy * cz + cx * sy * sz;
   y = cx * sy * cz - sx * cy * sz;
   z = cx * cy * sz - sx * sy * cz;
   return *this;
}

QuatF& QuatF::set(const Point3F& axis, F32 angle)
{
   F32 s, c;
   mSinCos(angle * 0.5f, s, c);
   x = axis.x * s;
   y = axis.y * s;
   z = axis.z * s;
   w = c;
   return *this;
}

QuatF& QuatF::set(const AngAxisF& a)
{
   return set(a.axis, a.angle);
}

QuatF& QuatF::set(const MatrixF& mat)
{
   const F32* m = mat.m;
   const F32 trace = m[0] + m[5] + m[10];
   if (trace > 0.0f)
   {
      const F32 s = mSqrt(trace + 1.0f);
      w = s * 0.5f;
      const F32 s2 = 0.5f / s;
      x = (m[6] - m[9]) * s2;
      y = (m[8] - m[2]) * s2;
      z = (m[1] - m[4]) * s2;
   }
   else
   {
      F32* q[3] = {&x, &y, &z};
      // Picks the largest diagonal element, which for a rotation matrix keeps the value under the
      // root below at 1 or more, up to rounding. A half turn about z has the diagonal (-1, -1, 1):
      // i = 2, s = 2 and z = 1.
      S32 i = m[0] < m[5] ? 1 : 0;
      if (m[10] > m[5 * i])
         i = 2;
      const S32 j = (i + 1) % 3;
      const S32 k = (j + 1) % 3;
      const F32 s = mSqrt(m[5 * i] - (m[5 * k] + m[5 * j]) + 1.0f);
      *q[i] = s * 0.5f;
      const F32 s2 = 0.5f / s;
      *q[j] = (m[i + 4 * j] + m[j + 4 * i]) * s2;
      *q[k] = (m[i + 4 * k] + m[4 * i + k]) * s2;
      w = (m[4 * j + k] - m[j + 4 * k]) * s2;
   }
   return normalize();
}

MatrixF* QuatF::setMatrix(MatrixF* out) const
{
   // A vector part this small has no usable axis; the test also sends the zero quaternion to the
   // identity.
   if (x * x + y * y + z * z < 1e-19f)
      out->identity();
   else
      gMathRoutines.quatToMatrix(x, y, z, w, *out);
   return out;
}

QuatF& QuatF::normalize()
{
   const F32 l = len();
   if (l == 0.0f)
      return identity();
   const F32 f = 1.0f / l;
   x *= f;
   y *= f;
   z *= f;
   w *= f;
   return *this;
}

QuatF& QuatF::inverse()
{
   const F32 n = dot(*this);
   if (n == 1.0f)
   {
      x = -x;
      y = -y;
      z = -z;
      return *this;
   }
   const F32 invN = n == 0.0f ? 1.0f : 1.0f / n;
   w *= invN;
   x *= -invN;
   y *= -invN;
   z *= -invN;
   return *this;
}

QuatF& QuatF::mul(const QuatF& a, const QuatF& b)
{
   // Built in a local first, since this may be a or b.
   const QuatF r(a.x * b.w + a.w * b.x + a.y * b.z - a.z * b.y,
                 a.y * b.w + a.w * b.y + a.z * b.x - a.x * b.z,
                 a.z * b.w + a.w * b.z + a.x * b.y - a.y * b.x,
                 a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
   *this = r;
   return *this;
}

QuatF& QuatF::mulEquals(const QuatF& r)
{
   const QuatF a = *this;
   return mul(a, r);
}

QuatF& QuatF::subEquals(const QuatF& r)
{
   x -= r.x;
   y -= r.y;
   z -= r.z;
   w -= r.w;
   return *this;
}

void QuatF::mulP(const Point3F& v, Point3F* out) const
{
   QuatF inv = *this;
   inv.inverse();
   QuatF t;
   // The inverse goes on the left and this on the right; because inverse divides by the squared
   // length, the scale of a non-unit quaternion cancels.
   t.mul(inv, QuatF(v.x, v.y, v.z, 0.0f));
   t.mulEquals(*this);
   out->set(t.x, t.y, t.z);
}

QuatF& QuatF::interpolate(const QuatF& a, const QuatF& b, F32 t)
{
   F32 c = a.dot(b);
   const F32 sign = c < 0.0f ? -1.0f : 1.0f;
   c = mFabs(c);
   F32 fa, fb;
   // Nearly equal rotations make mSin(omega) vanish, so linear weights take over; a c rounded
   // above 1 also lands there and never reaches mAcos.
   if (1.0f - c > 0.00001f)
   {
      const F32 omega = mAcos(c);
      const F32 invSin = 1.0f / mSin(omega);
      fa = mSin((1.0f - t) * omega) * invSin;
      fb = sign * mSin(t * omega) * invSin;
   }
   else
   {
      fa = 1.0f - t;
      fb = sign * t;
   }
   return set(fa * a.x + fb * b.x, fa * a.y + fb * b.y, fa * a.z + fb * b.z, fa * a.w + fb * b.w);
}

QuatF& QuatF::extrapolate(const QuatF& a, const QuatF& b, F32 t)
{
   F32 c = a.dot(b);
   const F32 sign = c < 0.0f ? -1.0f : 1.0f;
   c = mFabs(c);
   F32 fa, fb;
   if (1.0f - c > 0.00001f)
   {
      const F32 omega = mAcos(c);
      // The angle from a to b is t times the angle from a to the wanted result, so omega / t is
      // that full angle and t must not be 0. With t = 0.5 and b close to a, the weights are -1 and
      // 2, giving 2b - a.
      const F32 omega2 = omega / t;
      const F32 invSin = 1.0f / mSin(omega);
      fb = sign * mSin(omega2) * invSin;
      fa = -mSin((1.0f - t) * omega2) * invSin;
   }
   else
   {
      fb = sign / t;
      fa = -(1.0f - t) / t;
   }
   return set(fa * a.x + fb * b.x, fa * a.y + fb * b.y, fa * a.z + fb * b.z, fa * a.w + fb * b.w);
}
