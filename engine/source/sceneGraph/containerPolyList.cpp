// Container::buildPolyList: the objects in a box hand their polygons to a list.
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"

namespace
{
   // A box query whose matching objects add their polygons to the caller's list, with
   // PolyListQuery carrying the arguments through the untyped key of findObjects.
   struct PolyListQuery
   {
      AbstractPolyList* list;
      const Box3F* box;
      SphereF sphere;
   };

   void addObjectPolys(SceneObject* object, void* key)
   {
      PolyListQuery* query = static_cast<PolyListQuery*>(key);
      object->buildPolyList(query->list, *query->box, query->sphere);
   }
}

bool Container::buildPolyList(const Box3F& box, U32 mask, AbstractPolyList* polyList)
{
   PolyListQuery query{polyList, &box, SphereF()};
   query.sphere.center = box.getCenter();
   // The sphere reaches the box's corners: half sizes of 3, 4 and 0 give a radius of 5.
   query.sphere.radius = (box.maxExtents - query.sphere.center).len();
   findObjects(box, mask, addObjectPolys, &query);
   return !polyList->isEmpty();
}
