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

   BoxConvex::addObjectBox(this, mConvexList, convex);
}
