// Real roots of polynomials of degree two to four, in ascending order; entries beyond the count are left
// untouched. Coefficients strictly within +-1e-6 of zero count as zero.
#pragma once

#include "platform/types.h"

struct SolverRoutines
{
   U32 (*quadratic)(F32 a, F32 b, F32 c, F32* x);
   U32 (*cubic)(F32 a, F32 b, F32 c, F32 d, F32* x);
   U32 (*quartic)(F32 a, F32 b, F32 c, F32 d, F32 e, F32* x);
};

extern SolverRoutines gSolverRoutines;

/// a x^2 + b x + c = 0; x holds 2.
inline U32 mSolveQuadratic(F32 a, F32 b, F32 c, F32* x) { return gSolverRoutines.quadratic(a, b, c, x); }
/// a x^3 + b x^2 + c x + d = 0; x holds 3.
inline U32 mSolveCubic(F32 a, F32 b, F32 c, F32 d, F32* x) { return gSolverRoutines.cubic(a, b, c, d, x); }
/// a x^4 + b x^3 + c x^2 + d x + e = 0; x holds 4.
inline U32 mSolveQuartic(F32 a, F32 b, F32 c, F32 d, F32 e, F32* x)
{
   return gSolverRoutines.quartic(a, b, c, d, e, x);
}
