// What queries and other movers meet of an item: its object box, unrotated in poly lists, and one box
// convex in working lists.
#include "V3D/item.h"

#include "sceneGraph/collision/abstractPolyList.h"

bool Item::buildPolyList(AbstractPolyList* polyList, const Box3F&, const SphereF&)
{
   MatrixF at(true);
   at.setPosition(getPosition());
   polyList->setObject(this);
   polyList->setTransform(&at, mObjScale);
   polyList->addBox(mObjBox, nullptr);
   return true;
}

void Item::buildConvex(const Box3F& box, Convex* convex)
{
   if (!mShapeInstance || !convex)
      return;
   mConvexList.collectGarbage();
   if (!box.isOverlapped(getWorldBox()))
      return;

   ConvexWorkLink& working = convex->getWorkingList();
   for (ConvexWorkLink* link = working.workNext; link != &working; link = link->workNext)
      if (link->convex->getType() == BoxConvexType && link->convex->getObject() == this)
         return;

   BoxConvex* piece = new BoxConvex;
   piece->setObject(this);
   piece->mCenter = mObjBox.getCenter();
   piece->mHalfSize = (mObjBox.maxExtents - mObjBox.minExtents) * 0.5f;
   mConvexList.linkConvex(piece);
   convex->addToWorkingList(piece);
}
