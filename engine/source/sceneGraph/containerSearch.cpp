// The container's radius and type searches: results kept as safe pointers, stepped through by scripts.
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"

#include <algorithm>

namespace
{
   // Runs a search once and keeps its results for stepping through later. Both init methods drop
   // the previous results, gather raw pointers through collectObject, wrap them in SimObjectPtr
   // and sort them by distance. containerSearchNext then moves mCurrSearchPos, and the distance
   // getters read the entry at that position. Objects may be deleted between calls, so every later
   // access goes through the wrapper and copes with a null object.
   void collectObject(SceneObject* object, void* key)
   {
      static_cast<Vector<SceneObject*>*>(key)->push_back(object);
   }

   /// Nearest world-box centre first; an object deleted meanwhile counts as distance 0.
   void sortByDistance(Vector<SimObjectPtr<SceneObject>*>& list, const Point3F& centre)
   {
      auto distance = [&](const SimObjectPtr<SceneObject>* ptr) {
         const SceneObject* object = ptr->getObject();
         return object ? (object->getWorldBox().getCenter() - centre).len() : 0.0f;
      };
      // The sort is stable, so objects at equal distances keep the order in which they were found.
      std::stable_sort(list.begin(), list.end(),
                       [&](const SimObjectPtr<SceneObject>* a, const SimObjectPtr<SceneObject>* b) {
                          return distance(a) < distance(b);
                       });
   }
}

void Container::initRadiusSearch(const Point3F& searchPoint, F32 searchRadius, U32 searchMask)
{
   cleanupSearchVectors();
   mSearchReferencePoint = searchPoint;

   const Point3F reach(searchRadius, searchRadius, searchRadius);
   Vector<SceneObject*> found;
   // The box query only narrows the choice: a box in a corner of this cube can still lie beyond
   // the radius, which the loop below decides.
   findObjects(Box3F(searchPoint - reach, searchPoint + reach), searchMask, collectObject, &found);

   const F32 radiusSquared = searchRadius * searchRadius;
   for (U32 i = 0; i < found.size(); ++i)
   {
      SceneObject* object = found[i];
      const Box3F& box = object->getWorldBox();
      F32 sum = 0.0f;
      for (S32 k = 0; k < 3; ++k)
      {
         const F32 p = searchPoint[k];
         F32 gap = 0.0f;
         if (p < box.minExtents[k])
            gap = box.minExtents[k] - p;
         else if (p > box.maxExtents[k])
            gap = p - box.maxExtents[k];
         // The gap on an axis is 0 while the point lies within the box's span, so the sum is the
         // squared distance to the box's nearest point.
         sum += gap * gap;
      }
      // The limit itself is outside: with radius 5, gaps of 3 and 4 give 25, which is not below
      // 25. Objects of global bounds are kept at any distance.
      if (sum < radiusSquared || object->isGlobalBounds())
         mSearchList.push_back(new SimObjectPtr<SceneObject>(object));
   }
   if (!mSearchList.empty())
      sortByDistance(mSearchList, mSearchReferencePoint);
}

void Container::initTypeSearch(U32 searchMask)
{
   cleanupSearchVectors();
   Vector<SceneObject*> found;
   findObjectList(searchMask, collectObject, &found);
   for (U32 i = 0; i < found.size(); ++i)
      mSearchList.push_back(new SimObjectPtr<SceneObject>(found[i]));
   // A type search sets no point of its own, so the order is by distance from the reference point
   // already held.
   if (!mSearchList.empty())
      sortByDistance(mSearchList, mSearchReferencePoint);
}

SimObjectId Container::containerSearchNext()
{
   const S32 count = S32(mSearchList.size());
   if (mCurrSearchPos >= count)
      return 0;
   // The position starts at -1, so the first call lands on entry 0. At the end it rests at the
   // count, and further calls keep returning 0.
   mCurrSearchPos++;
   while (mCurrSearchPos < count && mSearchList[mCurrSearchPos]->isNull())
      mCurrSearchPos++;
   if (mCurrSearchPos >= count)
      return 0;
   return mSearchList[mCurrSearchPos]->getObject()->getId();
}

F32 Container::containerSearchCurrDist()
{
   // Before the first containerSearchNext the position is -1 and after the last it equals the
   // count; both give 0.
   if (mCurrSearchPos < 0 || mCurrSearchPos >= S32(mSearchList.size()))
      return 0.0f;
   const SceneObject* object = mSearchList[mCurrSearchPos]->getObject();
   if (!object)
      return 0.0f;
   return (object->getWorldBox().getCenter() - mSearchReferencePoint).len();
}

F32 Container::containerSearchCurrRadiusDist()
{
   if (mCurrSearchPos < 0 || mCurrSearchPos >= S32(mSearchList.size()))
      return 0.0f;
   const SceneObject* object = mSearchList[mCurrSearchPos]->getObject();
   if (!object)
      return 0.0f;
   const Point3F extents = object->getWorldBox().getExtents();
   const F32 distance = (object->getWorldBox().getCenter() - mSearchReferencePoint).len() -
                        getMin(extents.x, getMin(extents.y, extents.z));
   return distance < 0.0f ? 0.0f : distance;
}

void Container::cleanupSearchVectors()
{
   // The list holds plain pointers made with new, so clearing it alone would leak the wrappers.
   for (U32 i = 0; i < mSearchList.size(); ++i)
      delete mSearchList[i];
   mSearchList.clear();
   mCurrSearchPos = -1;
}
