// The portable C routines of the math routine table, and the table itself.
#include "math/mMathRoutines.h"

#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"

namespace
{
   // The product is formed in 64 bits, so 100000 * 100000 / 50000 gives 200000 although the
   // product exceeds 32 bits. Division truncates toward zero, and the quotient itself must fit in
   // 32 bits.
   S32 mulDivSignedC(S32 a, S32 b, S32 c)
   {
      if (c == 0)
         return 0; // a zero divisor would trap; callers get 0 instead
      return (S32)(((S64)a * (S64)b) / (S64)c);
   }

   // Unsigned counterpart with the same widening: 4000000000 * 3 / 4 gives 3000000000. A zero
   // divisor yields 0 here too.
   U32 mulDivUnsignedC(U32 a, U32 b, U32 c)
   {
      if (c == 0)
         return 0;
      return (U32)(((U64)a * (U64)b) / (U64)c);
   }

   // The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape the tangents. For 0, 1,
   // 2, 3 and t = 0.5 the cubic and square terms vanish, leaving 0.5 * (0.5 * 2 + 2) = 1.5.
   F32 catmullRomC(F32 t, F32 p0, F32 p1, F32 p2, F32 p3)
   {
      const F32 t2 = t * t;
      const F32 t3 = t2 * t;
      return 0.5f * (t3 * (3.0f * p1 - 3.0f * p2 + p3 - p0) + t2 * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) +
                     t * (p2 - p0) + 2.0f * p1);
   }

   // The vector must have length: a zero one makes f infinite and the components NaN. Of the
   // normalizing routines here, only normalizePoint3FC handles zero.
   void normalizePoint2FC(Point2F& p)
   {
      const F32 f = 1.0f / mSqrt(p.x * p.x + p.y * p.y);
      p.x *= f;
      p.y *= f;
   }

   // Scales by the ratio of wanted to present length, so (3, 4) with len 10 is doubled to (6, 8).
   // A negative len also reverses the direction.
   void normalizePoint2FToC(Point2F& p, F32 len)
   {
      const F32 f = len / mSqrt(p.x * p.x + p.y * p.y);
      p.x *= f;
      p.y *= f;
   }

   void normalizePoint2DC(Point2D& p)
   {
      const F64 f = 1.0 / mSqrt(p.x * p.x + p.y * p.y);
      p.x *= f;
      p.y *= f;
   }

   void normalizePoint2DToC(Point2D& p, F64 len)
   {
      const F64 f = len / mSqrt(p.x * p.x + p.y * p.y);
      p.x *= f;
      p.y *= f;
   }

   void normalizePoint3DToC(Point3D& p, F64 len)
   {
      const F64 f = len / mSqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      p.x *= f;
      p.y *= f;
      p.z *= f;
   }

   void normalizePoint3FC(Point3F& p)
   {
      const F32 squared = p.x * p.x + p.y * p.y + p.z * p.z;
      // A zero vector becomes the unit z axis, so callers such as matrixOrthonormalizeC and
      // transformPlaneC get a unit vector instead of NaN. Components so small that their squares
      // underflow to zero take this path as well.
      if (squared == 0.0f)
      {
         p.set(0.0f, 0.0f, 1.0f);
         return;
      }
      const F32 f = 1.0f / mSqrt(squared);
      p.x *= f;
      p.y *= f;
      p.z *= f;
   }

   void normalizePoint3FToC(Point3F& p, F32 len)
   {
      const F32 f = len / mSqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      p.x *= f;
      p.y *= f;
      p.z *= f;
   }

   // t is not clamped, so values outside 0 to 1 extrapolate. Each component is read before it is
   // written, which lets out be a or b.
   void lerpPoint3FC(const Point3F& a, const Point3F& b, F32 t, Point3F& out)
   {
      const F32 s = 1.0f - t;
      out.x = a.x * s + b.x * t;
      out.y = a.y * s + b.y * t;
      out.z = a.z * s + b.z * t;
   }

   void normalizePoint3DC(Point3D& p)
   {
      const F64 f = 1.0 / mSqrt(p.x * p.x + p.y * p.y + p.z * p.z);
      p.x *= f;
      p.y *= f;
      p.z *= f;
   }

   void lerpPoint3DC(const Point3D& a, const Point3D& b, F64 t, Point3D& out)
   {
      const F64 s = 1.0 - t;
      out.x = s * a.x + t * b.x;
      out.y = s * a.y + t * b.y;
      out.z = s * a.z + t * b.z;
   }

   // The offset is in bytes, not points, so positions can be picked out of larger interleaved
   // vertex records.
   const Point3F& pointAt(const Point3F* base, U64 offsetBytes)
   {
      return *reinterpret_cast<const Point3F*>(reinterpret_cast<const U8*>(base) + offsetBytes);
   }

   // The inputs are strideBytes apart but the results are packed one after another in out.
   void dotBatchStridedC(const Point3F& v, const Point3F* first, U32 count, U32 strideBytes, F32* out)
   {
      U32 i = 0;
      // Handles whole groups of four; with count 10 this covers 0 to 7 and the loop below finishes
      // 8 and 9. The 64-bit offset keeps a large index times the stride from wrapping at 32 bits.
      for (; i + 4 <= count; i += 4)
      {
         out[i] = mDot(v, pointAt(first, (U64)i * strideBytes));
         out[i + 1] = mDot(v, pointAt(first, (U64)(i + 1) * strideBytes));
         out[i + 2] = mDot(v, pointAt(first, (U64)(i + 2) * strideBytes));
         out[i + 3] = mDot(v, pointAt(first, (U64)(i + 3) * strideBytes));
      }
      for (; i < count; ++i)
         out[i] = mDot(v, pointAt(first, (U64)i * strideBytes));
   }

   void dotBatchIndexedC(const Point3F& v, const Point3F* base, U32 count, U32 strideBytes, const S32* index,
                         F32* out)
   {
      U32 i = 0;
      for (; i + 4 <= count; i += 4)
      {
         // The index is sign-extended before it turns unsigned, so -1 with a stride of 32 wraps
         // round to an offset 32 bytes before base.
         out[i] = mDot(v, pointAt(base, (U64)(S64)index[i] * strideBytes));
         out[i + 1] = mDot(v, pointAt(base, (U64)(S64)index[i + 1] * strideBytes));
         out[i + 2] = mDot(v, pointAt(base, (U64)(S64)index[i + 2] * strideBytes));
         out[i + 3] = mDot(v, pointAt(base, (U64)(S64)index[i + 3] * strideBytes));
      }
      for (; i < count; ++i)
         out[i] = mDot(v, pointAt(base, (U64)(S64)index[i] * strideBytes));
   }

   void matrixIdentityC(MatrixF& m)
   {
      // In a 4x4 array the diagonal sits at 0, 5, 10 and 15, the multiples of 5.
      for (S32 i = 0; i < 16; ++i)
         m.m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
   }

   // The quaternion must be of unit length, or the result is no pure rotation. The signs match
   // eulerToMatrixC: a quarter turn about z (z = w = 0.7071) gives m[1] = 1 and m[4] = -1, so the
   // x axis goes to -y.
   void quatToMatrixC(F32 x, F32 y, F32 z, F32 w, MatrixF& out)
   {
      F32* m = out.m;
      const F32 xx = x * x, yy = y * y, zz = z * z;
      const F32 xy = x * y, xz = x * z, yz = y * z;
      const F32 wx = w * x, wy = w * y, wz = w * z;
      m[0] = 1.0f - 2.0f * (yy + zz);
      m[1] = 2.0f * (xy + wz);
      m[2] = 2.0f * (xz - wy);
      m[3] = 0.0f;
      m[4] = 2.0f * (xy - wz);
      m[5] = 1.0f - 2.0f * (xx + zz);
      m[6] = 2.0f * (yz + wx);
      m[7] = 0.0f;
      m[8] = 2.0f * (xz + wy);
      m[9] = 2.0f * (yz - wx);
      m[10] = 1.0f - 2.0f * (xx + yy);
      m[11] = 0.0f;
      m[12] = m[13] = m[14] = 0.0f;
      m[15] = 1.0f;
   }

   // Takes the 3x3 part row by row and resets the rest, translation included, to that of the
   // identity.
   void setRotation(MatrixF& out, F32 m0, F32 m1, F32 m2, F32 m4, F32 m5, F32 m6, F32 m8, F32 m9, F32 m10)
   {
      F32* m = out.m;
      m[0] = m0;
      m[1] = m1;
      m[2] = m2;
      m[3] = 0.0f;
      m[4] = m4;
      m[5] = m5;
      m[6] = m6;
      m[7] = 0.0f;
      m[8] = m8;
      m[9] = m9;
      m[10] = m10;
      m[11] = 0.0f;
      m[12] = m[13] = m[14] = 0.0f;
      m[15] = 1.0f;
   }

   // Builds Y * X * Z from the single-axis matrices below, so a point is turned about z first,
   // then x, then y. Changing that order changes the result as soon as two angles are nonzero.
   void eulerToMatrixC(const Point3F& e, MatrixF& out)
   {
      const bool hasX = e.x != 0.0f, hasY = e.y != 0.0f, hasZ = e.z != 0.0f;
      const S32 nonZero = (S32)hasX + (S32)hasY + (S32)hasZ;
      if (nonZero == 0)
      {
         matrixIdentityC(out);
         return;
      }
      // With a single angle the full product reduces to that axis's matrix, so this shortcut saves
      // two sine and cosine pairs and must keep the same signs as the general form.
      if (nonZero == 1)
      {
         if (hasX)
         {
            const F32 s = mSin(e.x), c = mCos(e.x);
            setRotation(out, 1.0f, 0.0f, 0.0f, 0.0f, c, s, 0.0f, -s, c);
         }
         else if (hasY)
         {
            const F32 s = mSin(e.y), c = mCos(e.y);
            setRotation(out, c, 0.0f, -s, 0.0f, 1.0f, 0.0f, s, 0.0f, c);
         }
         else
         {
            const F32 s = mSin(e.z), c = mCos(e.z);
            setRotation(out, c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f);
         }
         return;
      }
      const F32 sx = mSin(e.x), cx = mCos(e.x);
      const F32 sy = mSin(e.y), cy = mCos(e.y);
      const F32 sz = mSin(e.z), cz = mCos(e.z);
      setRotation(out,
                  cy * cz - sx * sy * sz, sx * sy * cz + cy * sz, -cx * sy,
                  -cx * sz, cx * cz, sx,
                  sx * cy * sz + sy * cz, sy * sz - sx * cy * cz, cx * cy);
   }

   void eulerPosToMatrixC(const Point3F& e, const Point3F& p, MatrixF& out)
   {
      // The rotation has to come first, as it clears the translation elements that are filled in
      // next.
      eulerToMatrixC(e, out);
      out.m[3] = p.x;
      out.m[7] = p.y;
      out.m[11] = p.z;
   }

   // Expands along the first column of the upper 3x3 part; the translation and the bottom row play
   // no part.
   F32 matrixDeterminantC(const MatrixF& mat)
   {
      const F32* m = mat.m;
      return m[0] * (m[5] * m[10] - m[6] * m[9]) + m[4] * (m[2] * m[9] - m[1] * m[10]) +
             m[8] * (m[1] * m[6] - m[2] * m[5]);
   }

   // The 3x3 inverse (cofactors over the determinant) and the translation -(R^-1 t), into out; every
   // input is read before out is written, so out may be m itself. The bottom row of out is not touched.
   void affineInverseInto(const MatrixF& mat, MatrixF& out)
   {
      const F32* m = mat.m;
      // The 3x3 part must be invertible; a zero determinant makes this infinite and spoils the
      // whole result.
      const F32 invDet = 1.0f / matrixDeterminantC(mat);
      F32 r[9];
      r[0] = invDet * (m[5] * m[10] - m[6] * m[9]);
      r[1] = invDet * (m[2] * m[9] - m[1] * m[10]);
      r[2] = invDet * (m[1] * m[6] - m[2] * m[5]);
      r[3] = invDet * (m[6] * m[8] - m[4] * m[10]);
      r[4] = invDet * (m[0] * m[10] - m[2] * m[8]);
      r[5] = invDet * (m[2] * m[4] - m[0] * m[6]);
      r[6] = invDet * (m[4] * m[9] - m[5] * m[8]);
      r[7] = invDet * (m[1] * m[8] - m[0] * m[9]);
      r[8] = invDet * (m[0] * m[5] - m[1] * m[4]);
      // Copied out because the writes below replace these elements when out is the input matrix.
      const F32 tx = m[3], ty = m[7], tz = m[11];
      F32* o = out.m;
      o[0] = r[0];
      o[1] = r[1];
      o[2] = r[2];
      o[4] = r[3];
      o[5] = r[4];
      o[6] = r[5];
      o[8] = r[6];
      o[9] = r[7];
      o[10] = r[8];
      o[3] = -(r[0] * tx + r[1] * ty + r[2] * tz);
      o[7] = -(r[3] * tx + r[4] * ty + r[5] * tz);
      o[11] = -(r[6] * tx + r[7] * ty + r[8] * tz);
   }

   void matrixAffineInverseC(MatrixF& m) { affineInverseInto(m, m); }

   // As the bottom row is left alone, out should already hold 0, 0, 0, 1 there if it is to be used
   // as a full 4x4 matrix.
   void matrixAffineInverseToC(const MatrixF& m, MatrixF& out) { affineInverseInto(m, out); }

   // Valid only for a rotation plus translation, whose inverse rotation is the transpose. A scale
   // is not undone: a diagonal element of 2 stays 2 rather than becoming 0.5.
   void matrixOrthoInverseC(MatrixF& mat)
   {
      F32* m = mat.m;
      F32 t;
      t = m[1]; m[1] = m[4]; m[4] = t;
      t = m[2]; m[2] = m[8]; m[8] = t;
      t = m[6]; m[6] = m[9]; m[9] = t;
      const F32 tx = m[3], ty = m[7], tz = m[11];
      // The rows used here are already the transposed ones, so this is the old translation carried
      // through the inverse rotation and negated. Doing it before the swaps would use the wrong
      // rotation.
      m[3] = -(m[0] * tx + m[1] * ty + m[2] * tz);
      m[7] = -(m[4] * tx + m[5] * ty + m[6] * tz);
      m[11] = -(m[8] * tx + m[9] * ty + m[10] * tz);
   }

   void matrixTransposeC(MatrixF& mat)
   {
      F32* m = mat.m;
      // Starting c at r + 1 visits each pair above the diagonal once; a full sweep would swap
      // every pair twice and undo itself.
      for (S32 r = 0; r < 4; ++r)
         for (S32 c = r + 1; c < 4; ++c)
         {
            const F32 t = m[r * 4 + c];
            m[r * 4 + c] = m[c * 4 + r];
            m[c * 4 + r] = t;
         }
   }

   // Multiplies the columns, that is M * diag(s), so the scale acts on a point before the
   // rotation. The translation column keeps its values.
   void matrixScaleC(MatrixF& mat, const Point3F& s)
   {
      F32* m = mat.m;
      for (S32 r = 0; r < 4; ++r)
      {
         m[r * 4 + 0] *= s.x;
         m[r * 4 + 1] *= s.y;
         m[r * 4 + 2] *= s.z;
      }
   }

   void matrixOrthonormalizeC(MatrixF& mat)
   {
      Point3F col0, col1;
      mat.getColumn(0, &col0);
      mat.getColumn(1, &col1);
      // Column 0 keeps its direction, column 1 is bent to be perpendicular to it, and the old
      // column 2 is ignored, so the result is right-handed even if the input was mirrored. If the
      // first two columns are parallel, both cross products are zero and normalizePoint3FC makes
      // each (0, 0, 1).
      Point3F col2 = mCross(col0, col1);
      col1 = mCross(col2, col0);
      normalizePoint3FC(col0);
      normalizePoint3FC(col1);
      normalizePoint3FC(col2);
      mat.setColumn(0, col0);
      mat.setColumn(1, col1);
      mat.setColumn(2, col2);
   }

   void matrixMultiplyCImpl(const MatrixF& ma, const MatrixF& mb, MatrixF& out)
   {
      const F32* a = ma.m;
      const F32* b = mb.m;
      // The product is collected here first, so out may be either operand. With column vectors, mb
      // acts on a point before ma does.
      F32 r[16];
      for (S32 row = 0; row < 4; ++row)
      {
         const F32 a0 = a[row * 4], a1 = a[row * 4 + 1], a2 = a[row * 4 + 2], a3 = a[row * 4 + 3];
         for (S32 col = 0; col < 4; ++col)
            r[row * 4 + col] = a0 * b[col] + a1 * b[4 + col] + a2 * b[8 + col] + a3 * b[12 + col];
      }
      for (S32 i = 0; i < 16; ++i)
         out.m[i] = r[i];
   }

   void matrixMulPoint4FC(const MatrixF& mat, const Point4F& v, Point4F& out)
   {
      const F32* m = mat.m;
      // Local copies let out be the same object as v.
      const F32 x = v.x, y = v.y, z = v.z, w = v.w;
      out.x = m[0] * x + m[1] * y + m[2] * z + m[3] * w;
      out.y = m[4] * x + m[5] * y + m[6] * z + m[7] * w;
      out.z = m[8] * x + m[9] * y + m[10] * z + m[11] * w;
      out.w = m[12] * x + m[13] * y + m[14] * z + m[15] * w;
   }

   // The scale applies before mat, and none of its components may be zero. Example: the plane z =
   // 2, stored as (0, 0, 1, -2), with scale (1, 1, 3) and an identity matrix becomes (0, 0, 1,
   // -6).
   void transformPlaneC(const MatrixF& mat, const Point3F& scale, const PlaneF& in, PlaneF& out)
   {
      const F32* m = mat.m;
      // The normal goes through the rotation with the scale divided out (the inverse transpose of
      // M x diag(scale) for an orthonormal M); the translation row of that matrix does not touch it.
      Point3F n(in.x / scale.x, in.y / scale.y, in.z / scale.z);
      Point3F newNormal(m[0] * n.x + m[1] * n.y + m[2] * n.z, m[4] * n.x + m[5] * n.y + m[6] * n.z,
                        m[8] * n.x + m[9] * n.y + m[10] * n.z);
      normalizePoint3FC(newNormal);

      // For a unit normal this is the plane's point closest to the origin. It takes the full
      // transform, translation included, and the new d is then chosen so that the plane passes
      // through it.
      Point3F point = in.getNormal() * -in.d;
      point.convolve(scale);
      mat.mulP(point);

      out.set(newNormal.x, newNormal.y, newNormal.z, -mDot(newNormal, point));
   }

   void transformBoxC(const MatrixF& mat, Point3F& min, Point3F& max)
   {
      const F32* m = mat.m;
      // The corners are copied because min and max are both input and output.
      const F32 inMin[3] = {min.x, min.y, min.z};
      const F32 inMax[3] = {max.x, max.y, max.z};
      F32 outMin[3] = {m[3], m[7], m[11]};
      F32 outMax[3] = {m[3], m[7], m[11]};
      for (S32 i = 0; i < 3; ++i)
         for (S32 j = 0; j < 3; ++j)
         {
            // Each output bound starts at the translation and gathers the smaller or larger
            // product per axis, which gives the box around all eight turned corners without
            // visiting them. An element of -1 over the range 2 to 5 adds -5 to the minimum and -2
            // to the maximum.
            const F32 a = m[i * 4 + j] * inMin[j];
            const F32 b = m[i * 4 + j] * inMax[j];
            if (a < b)
            {
               outMin[i] += a;
               outMax[i] += b;
            }
            else
            {
               outMin[i] += b;
               outMax[i] += a;
            }
         }
      min.set(outMin[0], outMin[1], outMin[2]);
      max.set(outMax[0], outMax[1], outMax[2]);
   }

   // Reads exactly six planes with normals facing inward. True is conservative, since a box beyond
   // an edge may be behind no single plane.
   bool boxInPlanesC(const PlaneF* planes, const Box3F& box)
   {
      for (S32 i = 0; i < 6; ++i)
      {
         const PlaneF& p = planes[i];
         const Point3F corner(p.x > 0.0f ? box.maxExtents.x : box.minExtents.x,
                              p.y > 0.0f ? box.maxExtents.y : box.minExtents.y,
                              p.z > 0.0f ? box.maxExtents.z : box.minExtents.z);
         // Only the corner farthest along the normal is tested; if that one is behind or on the
         // plane, the whole box is rejected.
         if (-p.d >= mDot(p.getNormal(), corner))
            return false;
      }
      return true;
   }

   // Filled by position, so the order must follow the members of MathRoutines. Neighbours such as
   // matrixAffineInverseC and matrixOrthoInverseC share a signature, and swapping them would still
   // compile. matrixMultiplyCImpl fills two entries.
   constexpr MathRoutines kCRoutines = {
      mulDivSignedC,
      mulDivUnsignedC,
      catmullRomC,
      normalizePoint2FC,
      normalizePoint2FToC,
      normalizePoint2DC,
      normalizePoint2DToC,
      normalizePoint3DToC,
      normalizePoint3FC,
      normalizePoint3FToC,
      lerpPoint3FC,
      normalizePoint3DC,
      lerpPoint3DC,
      dotBatchStridedC,
      dotBatchIndexedC,
      quatToMatrixC,
      eulerToMatrixC,
      eulerPosToMatrixC,
      matrixIdentityC,
      matrixAffineInverseC,
      matrixOrthoInverseC,
      matrixAffineInverseToC,
      matrixTransposeC,
      matrixScaleC,
      matrixOrthonormalizeC,
      matrixDeterminantC,
      matrixMultiplyCImpl,
      matrixMultiplyCImpl,
      matrixMulPoint4FC,
      transformPlaneC,
      transformBoxC,
      boxInPlanesC,
   };
}

// Constant-initialised, so the table is usable by every static constructor.
constinit MathRoutines gMathRoutines = kCRoutines;

void MathRoutines::installC()
{
   // Entry 7 only ever holds its C routine; copying the whole table leaves it as it is.
   gMathRoutines = kCRoutines;
}

void MathRoutines::install3DNow()
{
}

// Calls the C routine directly instead of going through gMathRoutines, so the result does not
// depend on what is installed there.
void matrixMultiplyC(const MatrixF& a, const MatrixF& b, MatrixF& out)
{
   matrixMultiplyCImpl(a, b, out);
}
