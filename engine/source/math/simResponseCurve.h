// SimResponseCurve: a script object holding one piecewise-linear curve of floats over time.
#pragma once

#include "console/objects/simObject.h"
#include "math/mResponseCurve.h"

class SimResponseCurve : public SimObject
{
   typedef SimObject Parent;

public:
   /// Adds a point; a time already on the curve is refused with a warning.
   void addPoint(F32 value, F32 time) { mCurve.addPoint(value, time); }
   F32 getValue(F32 time) const { return mCurve.getVal(time); }
   void clear() { mCurve.clear(); }

   DECLARE_CONOBJECT(SimResponseCurve);

private:
   ResponseCurve<F32> mCurve;
};
