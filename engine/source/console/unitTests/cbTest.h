// CBTest: a small object that exercises calls from the engine into script callbacks.
#pragma once

#include "console/objects/simObject.h"
#include "math/mPoint3.h"

class CBTest : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(CBTest);

   /// Calls the script method onCollide of this object and returns its result as a Point3F.
   Point3F onCollide(const Point3F& pos, const Point3F& normal, S32 b, F32 c);
};
