// Zone managers for the scene graph tests: a scene object that owns one zone per box of its own, and a
// ghostable box object that a connection can scope.
#pragma once

#include "sceneGraph/sceneGraph.h"
#include "sceneTestObjects.h"

#include <vector>

class TestZoneManager : public SceneObject
{
   typedef SceneObject Parent;

public:
   TestZoneManager() { mTypeMask = InteriorObjectType; }
   /// World-space boxes, one per zone; they give the manager its world box too.
   void setZones(const std::vector<Box3F>& boxes);
   /// Zone id of box i (the manager must be in a scene).
   U32 zoneId(U32 index) const { return U32(getZoneRangeStart()) + index; }

   /// The zones whose boxes the object's world box meets, none for an object around the whole manager;
   /// answers passOn.
   bool getOverlappingZones(SceneObject* object, U32* zones, U32* numZones) override;
   /// The last zone whose box holds the point (boxes listed outer to inner), 0 for none.
   U32 getPointZone(const Point3F& point) override;
   /// Flags the zones listed in seenZones (box indices); answers scopeParent.
   bool scopeObject(const Point3F& rootPosition, F32 rootDistance, bool* zoneScopeState) override;
   /// Files itself in the zones around it, then registers its own.
   bool onSceneAdd(SceneGraph* graph) override;
   void onSceneRemove() override;

   void addNetFlags(U32 flags) { mNetFlags |= flags; }

   std::vector<Box3F> boxes;
   bool passOn = true;
   bool scopeParent = true;
   std::vector<U32> seenZones;
   U32 scopeCalls = 0;

   DECLARE_CONOBJECT(TestZoneManager);
};

/// A ghostable box object whose class a connection can ghost.
class ScopedTestObject : public TestSceneObject
{
   typedef TestSceneObject Parent;

public:
   ScopedTestObject() { mNetFlags |= Ghostable; }
   ScopedTestObject(U32 typeMask, const Box3F& objectBox) : TestSceneObject(typeMask, objectBox)
   {
      mNetFlags |= Ghostable;
   }
   void clearNetFlags(U32 flags) { mNetFlags &= ~flags; }

   DECLARE_CONOBJECT(ScopedTestObject);
};
