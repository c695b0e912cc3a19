// What the volumes (triggers, physical zones) hand to collision queries: one box convex spanning the
// object box, so that they appear in moving objects' working sets.
#pragma once

#include "math/mBox.h"

class Convex;
class SceneObject;

namespace VolumeCollision
{
   /// Adds to the working list of convex one box convex of the owner's object box (registered in
   /// convexList, which owns it) when the query box, in unscaled object space, meets the object box and
   /// the list holds none of the owner's yet.
   void buildBoxConvex(SceneObject* owner, Convex& convexList, const Box3F& box, Convex* convex);
}
