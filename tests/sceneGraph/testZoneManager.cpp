/*
 * Keeps one world-space box per zone and answers the scene graph's zone queries from that list.
 * Set the boxes before the manager enters a scene, because their count at that moment is what gets
 * registered.
 */
#include "testZoneManager.h"

IMPLEMENT_CO_NETOBJECT_V1(TestZoneManager);
IMPLEMENT_CO_NETOBJECT_V1(ScopedTestObject);

void TestZoneManager::setZones(const std::vector<Box3F>& zoneBoxes)
{
   boxes = zoneBoxes;
   // The list must hold at least one box, as the bounds grow from the first.
   Box3F bounds = boxes.front();
   for (const Box3F& box : boxes)
   {
      bounds.extend(box.minExtents);
      bounds.extend(box.maxExtents);
   }
   mObjBox = bounds;
   resetWorldBox();
}

bool TestZoneManager::getOverlappingZones(SceneObject* object, U32* zones, U32* numZones)
{
   *numZones = 0;
   // Something around the whole manager (an outer zone manager) is not inside any of its zones.
   if (object->getWorldBox().isContained(getWorldBox()))
      return true;
   for (U32 i = 0; i < boxes.size(); ++i)
      if (boxes[i].isOverlapped(object->getWorldBox()))
         zones[(*numZones)++] = zoneId(i);
   return passOn;
}

U32 TestZoneManager::getPointZone(const Point3F& point)
{
   U32 zone = 0;
   // No early exit: a point in nested boxes 0 and 1 must end with the id of box 1.
   for (U32 i = 0; i < boxes.size(); ++i)
      if (boxes[i].isContained(point))
         zone = zoneId(i);
   return zone;
}

bool TestZoneManager::scopeObject(const Point3F&, F32, bool* zoneScopeState)
{
   scopeCalls++;
   for (U32 index : seenZones)
      zoneScopeState[zoneId(index)] = true;
   return scopeParent;
}

bool TestZoneManager::onSceneAdd(SceneGraph* graph)
{
   Parent::onSceneAdd(graph);
   graph->registerZones(this, U32(boxes.size()));
   return true;
}

void TestZoneManager::onSceneRemove()
{
   // Undoes onSceneAdd in reverse: zones first, then the parent's part.
   if (SceneGraph* graph = getSceneManager())
      graph->unregisterZones(this);
   Parent::onSceneRemove();
}
