// The volumes' one box convex.
#include "V3D/volumeCollision.h"

#include "sceneGraph/collision/boxConvex.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/sceneObject.h"

// Brings the query box into the owner's unscaled object space and, if it overlaps the object box,
// asks for a box convex. Garbage is collected first, even when a null convex ends the call.
void VolumeCollision::buildBoxConvex(SceneObject* owner, Convex& convexList, const Box3F& box, Convex* convex)
{
   convexList.collectGarbage();
   if (!convex)
      return;
   Box3F realBox = box;
   owner->getWorldTransform().mul(realBox);
   realBox.minExtents.convolveInverse(owner->getScale());
   realBox.maxExtents.convolveInverse(owner->getScale());
   const Box3F& objBox = owner->getObjBox();
   if (!realBox.isOverlapped(objBox))
      return;

   BoxConvex::addObjectBox(owner, convexList, convex);
}
