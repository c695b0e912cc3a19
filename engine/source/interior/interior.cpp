// Interior detail levels: the plane a surface faces with.
#include "interior/interior.h"

bool Interior::getSurfacePlane(const Surface& surface, PlaneF& plane) const
{
   const U32 index = surface.planeIndex & ~PlaneFlipBit;
   if (index >= mPlanes.size())
      return false;
   plane = mPlanes[index];
   if (surface.planeIndex & PlaneFlipBit)
      plane.invert();
   return true;
}
