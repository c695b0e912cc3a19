// The root zone: one zone, holding everything, always visible.
#include "sceneGraph/sceneRoot.h"

#include "sceneGraph/sceneGraph.h"

SceneRoot::SceneRoot()
{
   setGlobalBounds();
   resetWorldBox();
}

SceneRoot::~SceneRoot() = default;

bool SceneRoot::getOverlappingZones(SceneObject*, U32* zones, U32* numZones)
{
   zones[0] = U32(mZoneRangeStart);
   *numZones = 1;
   return false; // nothing lies outside the outdoors
}

bool SceneRoot::scopeObject(const Point3F&, F32, bool* zoneScopeState)
{
   zoneScopeState[mZoneRangeStart] = true;
   return false;
}

bool SceneRoot::onSceneAdd(SceneGraph* graph)
{
   // The root is in no zone of its own graph: it only registers the outdoor zone.
   mSceneManager = graph;
   graph->registerZones(this, 1);
   return true;
}

void SceneRoot::onSceneRemove()
{
   if (mSceneManager)
      mSceneManager->unregisterZones(this);
   mZoneRangeStart = -1;
   mSceneManager = nullptr;
}
