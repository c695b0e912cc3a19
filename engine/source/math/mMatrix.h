// MatrixF: a 4x4 single-precision matrix, row-major (element (r, c) is m[4r + c]), transforming column
// vectors: the transformed point is M p, the translation is the fourth column, and A x B applies B first.
#pragma once

#include "math/mPoint.h"

class Box3F;

class MatrixF
{
public:
   F32 m[16];

   /// The identity.
   MatrixF() { gMathRoutines.matrixIdentity(*this); }
   /// The identity when asked, else all sixteen elements 0.
   explicit MatrixF(bool setIdentity)
   {
      if (setIdentity)
         gMathRoutines.matrixIdentity(*this);
      else
         for (F32& e : m)
            e = 0.0f;
   }
   explicit MatrixF(const Point3F& eulerAngles) { set(eulerAngles); }
   MatrixF(const Point3F& eulerAngles, const Point3F& position) { set(eulerAngles, position); }

   static S32 idx(S32 row, S32 col) { return row * 4 + col; }

   /// The rotation of the given Euler angles (radians), zero translation.
   MatrixF& set(const Point3F& eulerAngles)
   {
      gMathRoutines.eulerToMatrix(eulerAngles, *this);
      return *this;
   }
   MatrixF& set(const Point3F& eulerAngles, const Point3F& position)
   {
      gMathRoutines.eulerPosToMatrix(eulerAngles, position, *this);
      return *this;
   }
   MatrixF& identity()
   {
      gMathRoutines.matrixIdentity(*this);
      return *this;
   }
   bool isIdentity() const
   {
      for (S32 r = 0; r < 4; ++r)
         for (S32 c = 0; c < 4; ++c)
            if (m[idx(r, c)] != (r == c ? 1.0f : 0.0f))
               return false;
      return true;
   }
   /// Whether the bottom row is (0, 0, 0, 1).
   bool isAffine() const { return m[12] == 0.0f && m[13] == 0.0f && m[14] == 0.0f && m[15] == 1.0f; }

   /// Inverts an affine transform in place (the caller ensures the 3x3 is not singular).
   MatrixF& inverse()
   {
      gMathRoutines.matrixAffineInverse(*this);
      return *this;
   }
   MatrixF& affineInverse() { return inverse(); }
   /// Writes the affine inverse into out; out's bottom row is left as it was.
   void invertTo(MatrixF* out) const { gMathRoutines.matrixAffineInverseTo(*this, *out); }
   /// Inverts an orthonormal rotation with a translation.
   MatrixF& orthoInverse()
   {
      gMathRoutines.matrixOrthoInverse(*this);
      return *this;
   }
   /// General 4x4 inverse; false (and the matrix unchanged) when |determinant| < 0.00001.
   bool fullInverse();
   MatrixF& transpose()
   {
      gMathRoutines.matrixTranspose(*this);
      return *this;
   }
   void transposeTo(MatrixF& out) const;
   /// Multiplies columns 0, 1 and 2 (all four rows) by s.x, s.y and s.z.
   MatrixF& scale(const Point3F& s)
   {
      gMathRoutines.matrixScale(*this, s);
      return *this;
   }
   MatrixF& scale(F32 s) { return scale(Point3F(s, s, s)); }
   /// Multiplies all sixteen elements.
   MatrixF& scaleAll(F32 s)
   {
      for (F32& e : m)
         e *= s;
      return *this;
   }
   /// Re-orthonormalises the rotation from its x and y columns.
   MatrixF& normalize()
   {
      gMathRoutines.matrixOrthonormalize(*this);
      return *this;
   }
   /// Determinant of the upper-left 3x3.
   F32 determinant() const { return gMathRoutines.matrixDeterminant(*this); }
   /// The Euler angles (radians) whose matrix this rotation is.
   void toEuler(Point3F& out) const;
   Point3F toEuler() const
   {
      Point3F e;
      toEuler(e);
      return e;
   }

   void getColumn(S32 col, Point3F* out) const { out->set(m[col], m[col + 4], m[col + 8]); }
   void getColumn(S32 col, Point4F* out) const { out->set(m[col], m[col + 4], m[col + 8], m[col + 12]); }
   Point3F getColumn3F(S32 col) const { return Point3F(m[col], m[col + 4], m[col + 8]); }
   void setColumn(S32 col, const Point3F& v) { m[col] = v.x; m[col + 4] = v.y; m[col + 8] = v.z; }
   void setColumn(S32 col, const Point4F& v)
   {
      m[col] = v.x;
      m[col + 4] = v.y;
      m[col + 8] = v.z;
      m[col + 12] = v.w;
   }
   void getRow(S32 row, Point3F* out) const { out->set(m[4 * row], m[4 * row + 1], m[4 * row + 2]); }
   void getRow(S32 row, Point4F* out) const
   {
      out->set(m[4 * row], m[4 * row + 1], m[4 * row + 2], m[4 * row + 3]);
   }
   void setRow(S32 row, const Point3F& v) { m[4 * row] = v.x; m[4 * row + 1] = v.y; m[4 * row + 2] = v.z; }
   void setRow(S32 row, const Point4F& v)
   {
      m[4 * row] = v.x;
      m[4 * row + 1] = v.y;
      m[4 * row + 2] = v.z;
      m[4 * row + 3] = v.w;
   }
   Point3F getPosition() const { return Point3F(m[3], m[7], m[11]); }
   void setPosition(const Point3F& p) { m[3] = p.x; m[7] = p.y; m[11] = p.z; }
   void displace(const Point3F& d) { m[3] += d.x; m[7] += d.y; m[11] += d.z; }
   /// The transformed x, y and z axes (columns 0, 1 and 2).
   Point3F getRightVector() const { return getColumn3F(0); }
   Point3F getForwardVector() const { return getColumn3F(1); }
   Point3F getUpVector() const { return getColumn3F(2); }

   /// this = this x a (a is applied first).
   MatrixF& mul(const MatrixF& a)
   {
      gMathRoutines.matrixMultiply(*this, a, *this);
      return *this;
   }
   /// this = a x this (a is applied last).
   MatrixF& mulL(const MatrixF& a)
   {
      gMathRoutines.matrixMultiply(a, *this, *this);
      return *this;
   }
   /// this = a x b.
   MatrixF& mul(const MatrixF& a, const MatrixF& b)
   {
      gMathRoutines.matrixMultiply(a, b, *this);
      return *this;
   }
   /// this = a x s (every element).
   MatrixF& mul(const MatrixF& a, F32 s)
   {
      *this = a;
      return scaleAll(s);
   }

   void mul(Point4F& p) const { gMathRoutines.matrixMulPoint4F(*this, p, p); }
   void mul(const Point4F& p, Point4F* out) const { gMathRoutines.matrixMulPoint4F(*this, p, *out); }
   /// Transforms a point (with the translation).
   void mulP(const Point3F& p, Point3F* out) const
   {
      const F32 x = p.x, y = p.y, z = p.z;
      out->x = m[0] * x + m[1] * y + m[2] * z + m[3];
      out->y = m[4] * x + m[5] * y + m[6] * z + m[7];
      out->z = m[8] * x + m[9] * y + m[10] * z + m[11];
   }
   void mulP(Point3F& p) const { mulP(p, &p); }
   /// Transforms a vector (without the translation).
   void mulV(const Point3F& v, Point3F* out) const
   {
      const F32 x = v.x, y = v.y, z = v.z;
      out->x = m[0] * x + m[1] * y + m[2] * z;
      out->y = m[4] * x + m[5] * y + m[6] * z;
      out->z = m[8] * x + m[9] * y + m[10] * z;
   }
   void mulV(Point3F& v) const { mulV(v, &v); }
   /// Replaces the box by the axis-aligned box bounding it after the transform.
   void mul(Box3F& box) const;

   F32& operator()(S32 row, S32 col) { return m[idx(row, col)]; }
   F32 operator()(S32 row, S32 col) const { return m[idx(row, col)]; }
   F32& operator[](S32 i) { return m[i]; }
   F32 operator[](S32 i) const { return m[i]; }
   operator F32*() { return m; }
   operator const F32*() const { return m; }

   MatrixF operator*(const MatrixF& b) const
   {
      MatrixF out(false);
      gMathRoutines.matrixMultiply(*this, b, out);
      return out;
   }
   MatrixF& operator*=(const MatrixF& b) { return mul(b); }
   bool operator==(const MatrixF& b) const
   {
      for (S32 i = 0; i < 16; ++i)
         if (m[i] != b.m[i])
            return false;
      return true;
   }
   bool operator!=(const MatrixF& b) const { return !(*this == b); }

};
