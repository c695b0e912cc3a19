// The table of replaceable matrix and vector routines. Every entry starts out at its portable C routine;
// the math start-up may replace the matrix multiplies with processor-specific ones. Call through the table.
#pragma once

#include "platform/types.h"

class MatrixF;
class Point2F;
class Point3F;
class Point4F;
class Point2D;
class Point3D;
class PlaneF;
class Box3F;

struct MathRoutines
{
   S32 (*mulDivSigned)(S32 a, S32 b, S32 c);
   U32 (*mulDivUnsigned)(U32 a, U32 b, U32 c);
   F32 (*catmullRom)(F32 t, F32 p0, F32 p1, F32 p2, F32 p3);
   void (*normalizePoint2F)(Point2F& p);
   void (*normalizePoint2FTo)(Point2F& p, F32 len);
   void (*normalizePoint2D)(Point2D& p);
   void (*normalizePoint2DTo)(Point2D& p, F64 len);
   void (*normalizePoint3DTo)(Point3D& p, F64 len);
   void (*normalizePoint3F)(Point3F& p);
   void (*normalizePoint3FTo)(Point3F& p, F32 len);
   void (*lerpPoint3F)(const Point3F& a, const Point3F& b, F32 t, Point3F& out);
   void (*normalizePoint3D)(Point3D& p);
   void (*lerpPoint3D)(const Point3D& a, const Point3D& b, F64 t, Point3D& out);
   void (*dotBatchStrided)(const Point3F& v, const Point3F* first, U32 count, U32 strideBytes, F32* out);
   void (*dotBatchIndexed)(const Point3F& v, const Point3F* base, U32 count, U32 strideBytes,
                           const S32* index, F32* out);
   void (*quatToMatrix)(F32 x, F32 y, F32 z, F32 w, MatrixF& out);
   void (*eulerToMatrix)(const Point3F& angles, MatrixF& out);
   void (*eulerPosToMatrix)(const Point3F& angles, const Point3F& position, MatrixF& out);
   void (*matrixIdentity)(MatrixF& m);
   void (*matrixAffineInverse)(MatrixF& m);
   void (*matrixOrthoInverse)(MatrixF& m);
   void (*matrixAffineInverseTo)(const MatrixF& m, MatrixF& out);
   void (*matrixTranspose)(MatrixF& m);
   void (*matrixScale)(MatrixF& m, const Point3F& s);
   void (*matrixOrthonormalize)(MatrixF& m);
   F32 (*matrixDeterminant)(const MatrixF& m);
   void (*matrixMultiply)(const MatrixF& a, const MatrixF& b, MatrixF& out);
   void (*matrixMultiplyB)(const MatrixF& a, const MatrixF& b, MatrixF& out);
   void (*matrixMulPoint4F)(const MatrixF& m, const Point4F& v, Point4F& out);
   void (*transformPlane)(const MatrixF& m, const Point3F& scale, const PlaneF& in, PlaneF& out);
   void (*transformBox)(const MatrixF& m, Point3F& min, Point3F& max);
   bool (*boxInPlanes)(const PlaneF* planes, const Box3F& box);

   /// Writes the C routine into every entry.
   static void installC();
   /// 3DNow! does not exist on the 64-bit hosts the engine runs on: the C multiply stays.
   static void install3DNow();
   /// Replaces both matrix multiplies with the SSE multiply (where the build has one).
   static void installSSE();
};

/// The process-wide table; written only during start-up and by mathInit.
extern MathRoutines gMathRoutines;

/// The portable matrix multiply, and the SSE one (the C one where the build has no SSE), for tests
/// that compare them.
void matrixMultiplyC(const MatrixF& a, const MatrixF& b, MatrixF& out);
void matrixMultiplySSE(const MatrixF& a, const MatrixF& b, MatrixF& out);
/// Whether this build has an SSE multiply at all.
bool mathHasSSEMultiply();
