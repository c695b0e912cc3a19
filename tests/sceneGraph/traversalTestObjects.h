// Objects for the traversal tests, each writing what the traversal asks of it to one shared log: a box
// object that submits when the state says it is seen, an interior with box zones and mirror portals,
// outdoor portals and the placed zones they lead to, and a height-field terrain.
#pragma once

#include "V3D/portal.h"
#include "V3D/zone.h"
#include "interior/interiorInstance.h"
#include "sceneGraph/sceneState.h"
#include "sceneTestObjects.h"
#include "terrain/terrData.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

/// What the traversal did, in order, across every test object.
std::vector<std::string>& traversalLog();
/// The portal path of a state: "root" for a state without parent, else the portal indices from the top,
/// joined by dots ("2.0.3").
std::string statePath(const SceneState* state);

/// Takes the object into the list, makes it a ghost numbered by its place there and adds it to the client
/// scene; the list deletes it.
template <class T>
T* addGhost(std::vector<std::unique_ptr<SceneObject>>& objects, T* object)
{
   objects.emplace_back(object);
   object->markAsGhost(U32(objects.size()));
   object->addToScene();
   return object;
}

/// A box ghost that logs "<label> prep" when asked and "<label> seen" when the state says it is seen.
class VisitedObject : public TestSceneObject
{
public:
   VisitedObject(const std::string& name, const Box3F& box) : TestSceneObject(StaticObjectType, box), label(name) {}
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBase) override;

   std::string label;
   U32 prepCalls = 0;
   bool seen = false; ///< the last answer of isObjectRendered
};

/// An interior of box zones (world space, outer to inner) holding mirrors. As the traversal root it opens
/// its zones with the whole view, records one portal for each mirror and asks for its parent; seen from
/// outside it opens its zones too. Each state it takes part in also gets one batch, which logs
/// "draw <state path>" when the state renders.
class TestInterior : public InteriorInstance
{
   typedef InteriorInstance Parent;

public:
   TestInterior(const std::string& name, const std::vector<Box3F>& zoneBoxes);
   U32 zoneId(U32 index) const { return U32(getZoneRangeStart()) + index; }

   bool getOverlappingZones(SceneObject* object, U32* zones, U32* numZones) override;
   U32 getPointZone(const Point3F& point) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBase) override;
   bool onSceneAdd(SceneGraph* graph) override;
   void onSceneRemove() override;

   /// The mirror's view: the modelview with world space reflected in its plane.
   void transformModelview(U32 portalIndex, const MatrixF& oldMV, MatrixF* newMV) override;
   /// The old frustum's extents and viewport, or false for a mirror listed in hidden.
   bool computeNewFrustum(U32 portalIndex, const Frustum& oldFrustum, F64 nearPlane, F64 farPlane,
                          const RectI& oldViewport, F64* newFrustum, RectI& newViewport, bool flipped) override;
   void openPortal(U32 portalIndex, SceneState* currState, SceneState* parentState) override;
   void closePortal(U32 portalIndex, SceneState* currState, SceneState* parentState) override;
   void prepBatchRender(U32 detail, SceneState* state, const MatrixF* worldToCamera) override;

   std::string label;
   std::vector<Box3F> boxes;
   std::vector<PlaneF> mirrors;
   std::vector<U32> hidden;
   bool askParent = true; ///< what prepRenderImage answers as the traversal root
};

/// A placed zone of one box. As the traversal root it opens itself with the whole view and asks for its
/// parent.
class TestZone : public Zone
{
public:
   explicit TestZone(const Box3F& box);
   U32 getPointZone(const Point3F& point) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBase) override;
   bool getOverlappingZones(SceneObject* object, U32* zones, U32* numZones) override;
   bool onSceneAdd(SceneGraph* graph) override;
   void onSceneRemove() override;
};

/// An outdoor portal of a box between two zones; computePortalFrustum logs "clip <label>" and shrinks the
/// frustum to the middle half of its extents.
class TestPortal : public Portal
{
public:
   TestPortal(const std::string& name, const Box3F& box, Zone* first, Zone* second);
   void computePortalFrustum(SceneState* state, Frustum& frustum) override;

   std::string label;
   Frustum lastClipped; ///< the frustum computePortalFrustum handed back
};

/// A terrain whose height is a function of x and y (block space); castRay samples the segment finely.
class TestTerrain : public TerrainBlock
{
public:
   explicit TestTerrain(std::function<F32(F32, F32)> heightAt);
   bool getHeight(const Point2F& position, F32* height) override;
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;

   std::function<F32(F32, F32)> height;
   U32 castRayCalls = 0;
};
