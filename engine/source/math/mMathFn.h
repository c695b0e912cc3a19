// Scalar math: the C library's functions in single precision under the engine's names, plus clamps,
// conversions between degrees and radians, and the fast integer rounding helpers.
#pragma once

#include "math/mConstants.h"
#include "platform/types.h"

#include <cmath>

inline F32 mSqrt(F32 v) { return std::sqrt(v); }
inline F64 mSqrt(F64 v) { return std::sqrt(v); }
inline F32 mFabs(F32 v) { return std::fabs(v); }
inline F64 mFabs(F64 v) { return std::fabs(v); }
inline F32 mSin(F32 v) { return std::sin(v); }
inline F32 mCos(F32 v) { return std::cos(v); }
inline F32 mTan(F32 v) { return std::tan(v); }
inline F32 mAsin(F32 v) { return std::asin(v); }
inline F32 mAcos(F32 v) { return std::acos(v); }
/// The angle of the vector (run, rise): atan2(rise, run).
inline F32 mAtan(F32 rise, F32 run) { return std::atan2(rise, run); }
inline F32 mFloor(F32 v) { return std::floor(v); }
inline F32 mCeil(F32 v) { return std::ceil(v); }
inline F32 mPow(F32 b, F32 p) { return std::pow(b, p); }
inline F32 mLog(F32 v) { return std::log(v); }
/// The remainder of v / d carrying the sign of v (the C library's fmod).
inline F32 mFmod(F32 v, F32 d) { return std::fmod(v, d); }
inline F64 mFmod(F64 v, F64 d) { return std::fmod(v, d); }

inline void mSinCos(F32 angle, F32& s, F32& c)
{
   s = std::sin(angle);
   c = std::cos(angle);
}
inline void mSinCos(F64 angle, F64& s, F64& c)
{
   s = std::sin(angle);
   c = std::cos(angle);
}

/// Floor and ceiling to an integer value by a half-step offset and rounding to the nearest integer.
inline F32 mFastFloor(F32 v) { return (F32)std::lrint(v - 0.49999994f); }
inline F32 mFastCeil(F32 v) { return (F32)std::lrint(v + 0.49999994f); }
inline F64 mFastFloor(F64 v) { return (F64)std::llrint(v - 0.4999999999995); }
inline F64 mFastCeil(F64 v) { return (F64)std::llrint(v + 0.4999999999995); }

inline F32 mDegToRad(F32 d) { return d * M_PI_F / 180.0f; }
inline F32 mRadToDeg(F32 r) { return r * 180.0f / M_PI_F; }
inline F64 mDegToRad(F64 d) { return d * (M_PI_F64 / 180.0); }
inline F64 mRadToDeg(F64 r) { return r * (180.0 / M_PI_F64); }

template <typename T> inline T getMin(T a, T b) { return a < b ? a : b; }
template <typename T> inline T getMax(T a, T b) { return a > b ? a : b; }

/// max wins over v, then min wins over that (so min wins when min > max).
inline F32 mClampF(F32 v, F32 min, F32 max)
{
   const F32 t = max < v ? max : v;
   return t > min ? t : min;
}
inline S32 mClamp(S32 v, S32 min, S32 max)
{
   const S32 t = max < v ? max : v;
   return t > min ? t : min;
}
inline F32 mSaturate(F32 v)
{
   if (v > 1.0f)
      return 1.0f;
   return v > 0.0f ? v : 0.0f;
}
inline F32 mLerp(F32 f0, F32 f1, F32 t) { return (1.0f - t) * f0 + t * f1; }

/// True for 0 as well as for every power of two.
inline bool isPow2(U32 v) { return (v & (v - 1)) == 0; }
/// floor(log2(v)); 0 for 0 and 1.
inline U32 getBinLog2(U32 v)
{
   U32 n = 0;
   while (v >>= 1)
      ++n;
   return n;
}
inline bool mIsZero(F32 v, F32 epsilon = POINT_EPSILON) { return v > -epsilon && v < epsilon; }
