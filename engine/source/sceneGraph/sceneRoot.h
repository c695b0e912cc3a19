// SceneRoot: the outdoor zone that covers everything. Every scene graph gets one first, so it owns zone 0;
// it is asked last when an object is rezoned and ends the walk, so every object is at least outdoors.
// Portals that lead from the outdoors into placed zones are listed here, and a traversal that reaches
// the root opens the zones it sees through them. It has no console class of its own (it reports
// SceneObject's).
#pragma once

#include "core/util/tVector.h"
#include "sceneGraph/sceneObject.h"

class Portal;

class SceneRoot : public SceneObject
{
   typedef SceneObject Parent;

public:
   /// Global bounds: it overlaps every object.
   SceneRoot();
   ~SceneRoot() override;

   bool getOverlappingZones(SceneObject* object, U32* zones, U32* numZones) override;
   bool scopeObject(const Point3F& rootPosition, F32 rootDistance, bool* zoneScopeState) override;
   /// Opens the outdoor zone with the whole view and the placed zones seen through the outdoor portals;
   /// answers false: there is nothing outside the outdoors.
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;
   bool onSceneAdd(SceneGraph* graph) override;
   void onSceneRemove() override;

   void addPortal(Portal* portal) { mPortals.push_back(portal); }
   /// Nothing when the portal is not listed.
   void removePortal(Portal* portal);
   const Vector<Portal*>& getPortals() const { return mPortals; }

   /// Opens the placed zones seen through the outdoor portals, nearest portal first.
   void traversePortals(SceneState* state);

private:
   Vector<Portal*> mPortals;
};
