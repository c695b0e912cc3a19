// CatmullRom<T>: the uniform Catmull-Rom spline through a list of nodes, re-timed by arc length, that the
// roads and the river lay their geometry along. Builders make one per rebuild, initialize it from their
// nodes, walk it span by span and drop it.
//
// A node type offers T + T, T - T and T * F32 over all of its floats, and splinePosition(T), its position;
// only the position enters the arc length.
#pragma once

#include "math/mPoint3.h"
#include "platform/platform.h"
#include "util/catmullRom.h"

#include <cmath>
#include <cstring>
#include <new>

inline const Point3F& splinePosition(const Point3F& p) { return p; }

template <class T>
class CatmullRom : public CatmullRomBase
{
   typedef CatmullRomBase Parent;

public:
   CatmullRom() = default;
   ~CatmullRom() override { freePoints(); }

   void clear() override
   {
      freePoints();
      Parent::clear();
   }

   /// Copies the nodes (the caller keeps its own) and measures the spline; times null means by length.
   void initialize(U32 count, const T* nodes, const F32* times = nullptr)
   {
      clear();
      if (count < 2 || !nodes)
         return;
      mPoints = static_cast<T*>(dMalloc(sizeof(T) * count));
      for (U32 i = 0; i < count; ++i)
         new (&mPoints[i]) T(nodes[i]);
      mPointCount = count;
      Parent::initialize(count, times);
   }

   /// The curve at spline time t; the first or last node outside the nodes' times.
   T evaluate(F32 t) const
   {
      if (mCount < 2)
         return mPointCount ? mPoints[0] : T();
      if (t <= mTimes[0])
         return mPoints[0];
      if (t >= mTimes[mCount - 1])
         return mPoints[mCount - 1];
      U32 i = 0;
      while (i < mCount - 2 && !(t <= mTimes[i + 1]))
         ++i;
      const F32 u = (t - mTimes[i]) / (mTimes[i + 1] - mTimes[i]);
      T L, Q, C;
      coefficients(i, L, Q, C);
      return mPoints[i] + (((C * u + Q) * u + L) * (u * 0.5f));
   }

   /// The arc length of span index between its local parameters, by five-point Gauss-Legendre quadrature.
   /// The first and last spans measure the speed 0.5 Q + t C, the inner ones the curve's own derivative.
   F32 getSegmentLength(U32 index, F32 u0, F32 u1) const override
   {
      if (u0 >= u1)
         return 0.0f;
      if (u0 < 0.0f)
         u0 = 0.0f;
      if (u1 > 1.0f)
         u1 = 1.0f;
      static const F32 Abscissae[5] = {0.0f, 0.5384693f, -0.5384693f, 0.90617985f, -0.90617985f};
      static const F32 Weights[5] = {0.5688889f, 0.47862867f, 0.47862867f, 0.23692688f, 0.23692688f};

      T L, Q, C;
      coefficients(index, L, Q, C);
      const bool inner = index != 0 && S32(index) < S32(mCount) - 2;
      F32 sum = 0.0f;
      for (U32 k = 0; k < 5; ++k)
      {
         const F32 t = (u0 + u1 + (u1 - u0) * Abscissae[k]) * 0.5f;
         const T v = inner ? L * 0.5f + (Q + C * (1.5f * t)) * t : Q * 0.5f + C * t;
         const Point3F& p = splinePosition(v);
         sum += std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z) * Weights[k];
      }
      return sum * (u1 - u0) * 0.5f;
   }

   const T* getPoints() const { return mPoints; }

private:
   /// L, Q and C of span i from its four control nodes, the indices held at the ends.
   void coefficients(U32 i, T& L, T& Q, T& C) const
   {
      const T& p0 = mPoints[i > 0 ? i - 1 : 0];
      const T& p1 = mPoints[i];
      const T& p2 = mPoints[i + 1];
      const T& p3 = mPoints[i + 2 < mCount ? i + 2 : mCount - 1];
      L = p2 - p0;
      Q = p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3;
      C = p1 * 3.0f - p0 - p2 * 3.0f + p3;
   }

   void freePoints()
   {
      for (U32 i = 0; i < mPointCount; ++i)
         mPoints[i].~T();
      dFree(mPoints);
      mPoints = nullptr;
      mPointCount = 0;
   }

   T* mPoints = nullptr;
   U32 mPointCount = 0;
};
