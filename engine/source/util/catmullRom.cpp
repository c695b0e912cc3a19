// CatmullRomBase: segment lengths, node times and lengths between times.
#include "util/catmullRom.h"

#include "platform/platform.h"

CatmullRomBase::~CatmullRomBase()
{
   dFree(mTimes);
   dFree(mLengths);
}

void CatmullRomBase::clear()
{
   dFree(mTimes);
   dFree(mLengths);
   mTimes = nullptr;
   mLengths = nullptr;
   mTotalLength = 0.0f;
   mCount = 0;
}

void CatmullRomBase::initialize(U32 count, const F32* times)
{
   // Only the base's own arrays: a derived spline has stored its nodes before it measures them.
   CatmullRomBase::clear();
   // With fewer than two nodes there is no segment to measure (and count - 1 would wrap).
   if (count < 2)
      return;

   mCount = count;
   mTimes = static_cast<F32*>(dMalloc(sizeof(F32) * count));
   mLengths = static_cast<F32*>(dMalloc(sizeof(F32) * (count - 1)));
   for (U32 i = 0; i < count - 1; ++i)
   {
      mLengths[i] = getSegmentLength(i, 0.0f, 1.0f);
      mTotalLength += mLengths[i];
   }

   const bool noLength = mTotalLength > -0.000001f && mTotalLength < 0.000001f;
   F32 distance = 0.0f;
   for (U32 i = 0; i < count; ++i)
   {
      if (times)
         mTimes[i] = times[i];
      else
         mTimes[i] = noLength ? 0.0f : distance / mTotalLength;
      if (i < count - 1)
         distance += mLengths[i];
   }
}

F32 CatmullRomBase::getLength(F32 t0, F32 t1) const
{
   if (mCount < 2 || !(t0 < t1))
      return 0.0f;
   if (t0 < mTimes[0])
      t0 = mTimes[0];
   if (t1 > mTimes[mCount - 1])
      t1 = mTimes[mCount - 1];
   if (!(t1 > t0))
      return 0.0f;

   const U32 segments = mCount - 1;
   auto segmentOf = [&](F32 t) {
      U32 i = 0;
      while (i < segments - 1 && mTimes[i + 1] < t)
         ++i;
      return i;
   };
   auto localParam = [&](U32 i, F32 t) {
      const F32 span = mTimes[i + 1] - mTimes[i];
      return span != 0.0f ? (t - mTimes[i]) / span : 0.0f;
   };

   const U32 i = segmentOf(t0), j = segmentOf(t1);
   const F32 u0 = localParam(i, t0), u1 = localParam(j, t1);
   if (i == j)
      return getSegmentLength(i, u0, u1);
   F32 length = getSegmentLength(i, u0, 1.0f);
   for (U32 k = i + 1; k < j; ++k)
      length += mLengths[k];
   return length + getSegmentLength(j, 0.0f, u1);
}
