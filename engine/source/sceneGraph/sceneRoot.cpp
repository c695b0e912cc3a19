// The root zone: one zone, holding everything, always visible, and the way into the placed zones that
// outdoor portals lead to.
#include "sceneGraph/sceneRoot.h"

#include "V3D/portal.h"
#include "V3D/zone.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

namespace
{
   /// The outdoor portal traversal's own counter, apart from the traversal key.
   U32 sPortalTraversalCounter = 0;
}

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

void SceneRoot::removePortal(Portal* portal)
{
   for (U32 i = 0; i < mPortals.size(); ++i)
      if (mPortals[i] == portal)
      {
         mPortals.erase(i);
         return;
      }
}

bool SceneRoot::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   mLastState = state;
   mLastStateKey = stateKey;

   SceneState::ZoneState* outdoors = mZoneRangeStart >= 0 ? state->getZoneState(U32(mZoneRangeStart)) : nullptr;
   if (outdoors)
      outdoors->frustum = state->getBaseZoneState().frustum;
   traversePortals(state);
   if (outdoors)
   {
      outdoors->viewport = state->getViewport();
      outdoors->render = true;
   }
   return false;
}

void SceneRoot::traversePortals(SceneState* state)
{
   const Frustum& pass = state->getFrustum();
   const Point3F& camera = state->getCameraPosition();

   // With more than one portal only those in view are candidates, farthest first, so that the nearest is
   // taken first from the end of the work list.
   Vector<Portal*> work;
   if (mPortals.size() >= 2)
      Portal::inViewFarthestFirst(mPortals, pass, camera, work);
   else
      work = mPortals;

   const U32 counter = ++sPortalTraversalCounter;
   Frustum accumulated = pass;

   // Opens a zone seen through the portal with the narrowed frustum and queues its own portals.
   auto open = [&](Zone* zone, const Frustum& narrowed, bool testPortals) {
      if (!zone || zone->getTraversalTag() == counter || zone->getPointZone(camera) != 0)
         return; // the zone that holds the camera opens itself
      const S32 id = zone->getZoneRangeStart();
      SceneState::ZoneState* zoneState = id >= 0 ? state->getZoneState(U32(id)) : nullptr;
      if (zoneState)
      {
         zoneState->render = true;
         zoneState->frustum = narrowed;
      }
      zone->setTraversalTag(counter);
      accumulated = narrowed;
      for (Portal* next : zone->getPortals())
         if (next && next->getTraversalTag() != counter &&
             (!testPortals || accumulated.intersectsOBB(next->getCorners())))
            work.push_back(next);
   };

   while (!work.empty())
   {
      Portal* portal = work.last();
      work.pop_back();
      if (!portal)
         continue;
      portal->setTraversalTag(counter);
      if (!accumulated.intersectsOBB(portal->getCorners()))
         continue;
      Frustum narrowed = pass;
      portal->computePortalFrustum(state, narrowed);
      open(portal->getZone(0), narrowed, true);
      open(portal->getZone(1), narrowed, false);
   }
}
