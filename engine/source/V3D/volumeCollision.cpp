// The volumes' one box convex.
#include "V3D/volumeCollision.h"

#include "sceneGraph/collision/boxConvex.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/sceneObject.h"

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

   ConvexWorkLink& working = convex->getWorkingList();
   for (ConvexWorkLink* link = working.workNext; link != &working; link = link->workNext)
      if (link->convex->getType() == BoxConvexType && link->convex->getObject() == owner)
         return;

   BoxConvex* piece = new BoxConvex;
   piece->setObject(owner);
   convexList.linkConvex(piece);
   convex->addToWorkingList(piece);
   piece->mCenter = objBox.getCenter();
   piece->mHalfSize = (objBox.maxExtents - objBox.minExtents) * 0.5f;
}
