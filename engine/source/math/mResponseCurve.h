// ResponseCurve: a piecewise-linear curve of values over time, kept sorted by time.
#pragma once

#include "console/console.h"
#include "core/util/tVector.h"

template <class T>
class ResponseCurve
{
public:
   struct Sample
   {
      F32 time;
      T value;
   };

   /// Adds a sample; a time already on the curve is refused with a warning.
   void addPoint(T value, F32 time)
   {
      U32 i = 0;
      for (; i < mSamples.size() && mSamples[i].time <= time; ++i)
      {
         if (mSamples[i].time == time)
         {
            Con::warnf("Warn: ResponseCurve<T>::AddPoint, Duplicate values are not allowed.");
            return;
         }
      }
      mSamples.insert(i, Sample{time, value});
   }

   /// The value at a time: the end values outside the curve, linear between samples, T() when empty.
   T getVal(F32 time) const
   {
      const U32 count = mSamples.size();
      if (count == 0)
         return T();
      if (count == 1 || time <= mSamples[0].time)
         return mSamples[0].value;
      if (time >= mSamples[count - 1].time)
         return mSamples[count - 1].value;
      U32 i = 1;
      while (mSamples[i].time < time)
         ++i;
      const Sample& a = mSamples[i - 1];
      const Sample& b = mSamples[i];
      return a.value + (b.value - a.value) * ((time - a.time) / (b.time - a.time));
   }

   void clear() { mSamples.clear(); }
   U32 getCount() const { return mSamples.size(); }
   const Sample& getSample(U32 i) const { return mSamples[i]; }

private:
   Vector<Sample> mSamples;
};
