// SceneRoot: the outdoor zone that covers everything. Every scene graph gets one first, so it owns zone 0;
// it is asked last when an object is rezoned and ends the walk, so every object is at least outdoors.
// It has no console class of its own (it reports SceneObject's).
#pragma once

#include "sceneGraph/sceneObject.h"

class SceneRoot : public SceneObject
{
   typedef SceneObject Parent;

public:
   /// Global bounds: it overlaps every object.
   SceneRoot();
   ~SceneRoot() override;

   bool getOverlappingZones(SceneObject* object, U32* zones, U32* numZones) override;
   bool scopeObject(const Point3F& rootPosition, F32 rootDistance, bool* zoneScopeState) override;
   bool onSceneAdd(SceneGraph* graph) override;
   void onSceneRemove() override;
};
