// The polynomial solvers: closed forms for the quadratic and cubic, Ferrari's method for the quartic.
#include "math/mSolver.h"

#include "math/mMathFn.h"

#include <algorithm>

namespace
{
   bool nearZero(F32 v) { return v > -1e-6f && v < 1e-6f; }

   F32 cubeRoot(F32 v)
   {
      const F32 r = mPow(mFabs(v), 0.33333334f);
      return v < 0.0f ? -r : r;
   }

   U32 solveQuadratic(F32 a, F32 b, F32 c, F32* x)
   {
      if (nearZero(a))
      {
         if (nearZero(b))
            return 0;
         x[0] = -c / b;
         return 1;
      }
      const F32 disc = b * b - 4.0f * a * c;
      if (nearZero(disc))
      {
         x[0] = -b / (2.0f * a);
         return 1;
      }
      if (disc > 0.0f)
      {
         const F32 r = mSqrt(disc);
         x[0] = (r - b) / (2.0f * a);
         x[1] = (-b - r) / (2.0f * a);
         if (x[0] > x[1])
            std::swap(x[0], x[1]);
         return 2;
      }
      return 0;
   }

   U32 solveCubic(F32 a, F32 b, F32 c, F32 d, F32* x)
   {
      if (nearZero(a))
         return solveQuadratic(b, c, d, x);

      const F32 A = b / a, B = c / a, C = d / a;
      const F32 q = (0.074074075f * A * A * A - A * B / 3.0f + C) / 2.0f;
      const F32 p = (B - A * A / 3.0f) / 3.0f;
      const F32 disc = q * q + p * p * p;

      U32 count;
      if (nearZero(disc))
      {
         if (nearZero(q))
         {
            x[0] = 0.0f;
            count = 1;
         }
         else
         {
            const F32 u = cubeRoot(-q);
            x[0] = 2.0f * u;
            x[1] = -u;
            count = 2;
         }
      }
      else if (disc < 0.0f)
      {
         const F32 phi = mAcos(-q / mSqrt(-p * p * p)) / 3.0f;
         const F32 t = 2.0f * mSqrt(-p);
         x[0] = t * mCos(phi);
         x[1] = -t * mCos(phi + (F32)1.0471975511965976);
         x[2] = -t * mCos(phi - (F32)1.0471975511965976);
         count = 3;
      }
      else
      {
         const F32 s = mSqrt(disc);
         x[0] = cubeRoot(s - q) - cubeRoot(s + q);
         count = 1;
      }

      for (U32 i = 0; i < count; ++i)
         x[i] -= A / 3.0f;
      std::sort(x, x + count);
      return count;
   }

   U32 solveQuartic(F32 a, F32 b, F32 c, F32 d, F32 e, F32* x)
   {
      if (nearZero(a))
         return solveCubic(b, c, d, e, x);

      const F32 A = b / a, B = c / a, C = d / a, D = e / a;
      const F32 A2 = A * A;
      const F32 r = -(3.0f / 256.0f) * A2 * A2 + B * A2 / 16.0f - C * A / 4.0f + D;
      const F32 q = C + A2 * A / 8.0f - A * B / 2.0f;
      const F32 p = B - (3.0f / 8.0f) * A2;

      U32 count;
      if (nearZero(r))
      {
         // y (y^3 + p y + q) = 0.
         count = solveCubic(1.0f, 0.0f, p, q, x);
         x[count++] = 0.0f;
      }
      else
      {
         // A real root z of the resolvent factors the quartic when it makes u^2 = z^2 - r and
         // v^2 = 2z - p non-negative. The smallest root usually does and is tried first; when the quartic
         // has a double real root beside a complex pair, the smallest (then double) root of the resolvent
         // does not, and a larger one gives the factors, so every root is tried in turn.
         const F64 r2 = -p / 2.0, r1 = -r, r0 = p * r / 2.0 - q * q / 8.0;
         F32 resolvent[3];
         const U32 n = solveCubic(1.0f, (F32)r2, (F32)r1, (F32)r0, resolvent);

         // Values within rounding of zero (relative to the terms they come from) count as zero.
         auto rootOf = [](F64 square, F64 scale, F64& out) {
            if (nearZero((F32)square) || mFabs(square) <= 1e-5 * scale)
               out = 0.0;
            else if (square > 0.0)
               out = mSqrt(square);
            else
               return false;
            return true;
         };

         bool factored = false;
         count = 0;
         for (U32 k = 0; k < n && !factored; ++k)
         {
            // The float root is polished in double precision first: u^2 and v^2 are often exactly 0 in
            // theory, and the cubic solver's rounding would otherwise push them negative. A Newton step
            // is kept only when it brings the resolvent closer to 0: next to a double root the slope
            // nearly vanishes and a step would throw z far from any root.
            auto resolventAt = [&](F64 at) { return ((at + r2) * at + r1) * at + r0; };
            F64 z = resolvent[k];
            F64 fz = resolventAt(z);
            for (U32 i = 0; i < 3 && fz != 0.0; ++i)
            {
               const F64 df = (3.0 * z + 2.0 * r2) * z + r1;
               if (df == 0.0)
                  break;
               const F64 next = z - fz / df;
               const F64 fNext = resolventAt(next);
               if (!(mFabs(fNext) < mFabs(fz)))
                  break;
               z = next;
               fz = fNext;
            }

            F64 u, v;
            if (!rootOf(z * z - r, z * z + mFabs(r), u) || !rootOf(2.0 * z - p, 2.0 * mFabs(z) + mFabs(p), v))
               continue;
            // The factors' y terms must add up to q: 2 u v = q, so v carries the sign of q.
            if (q < 0.0f)
               v = -v;

            count = solveQuadratic(1.0f, (F32)v, (F32)(z - u), x);
            count += solveQuadratic(1.0f, (F32)-v, (F32)(z + u), x + count);
            factored = true;
         }
         if (!factored)
            return 0;
      }

      for (U32 i = 0; i < count; ++i)
         x[i] -= A / 4.0f;
      std::sort(x, x + count);
      return count;
   }
}

SolverRoutines gSolverRoutines = {solveQuadratic, solveCubic, solveQuartic};
