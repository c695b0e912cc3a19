/*
 * Answers a scene traversal with simple, predictable geometry and records selected calls in one
 * shared log, so that tests can compare their order. An object with zones registers them on
 * entering a scene, and its zone ids mean something only from then on. While being prepared it
 * marks its zones' states as seen; the interior also queues a batch and, as traversal root, one
 * portal per mirror. The portal index in such a record later selects the mirror plane by which the
 * view is reflected. State paths in the log tie open, close and draw entries to their nested
 * state.
 */
#include "traversalTestObjects.h"

#include "sceneGraph/sceneGraph.h"

#include <cmath>

std::vector<std::string>& traversalLog()
{
   // Built on the first call and kept until the program ends, so entries carry over from test to
   // test unless the log is cleared, as the fixture's SetUp does.
   static std::vector<std::string> log;
   return log;
}

std::string statePath(const SceneState* state)
{
   const SceneState* parent = state->getParentState();
   if (!parent)
      return "root";
   const std::string above = statePath(parent);
   const std::string index = std::to_string(state->getPortalIndex());
   // The word root is dropped below the top level: portal 2 of the root state gives "2", and
   // portal 0 inside that gives "2.0".
   return above == "root" ? index : above + "." + index;
}

namespace
{
   /// Every box whose box the object's world box meets; none for an object around the whole manager.
   U32 overlappedBoxes(const SceneObject* manager, const std::vector<Box3F>& boxes, U32 first,
                       const SceneObject* object, U32* zones)
   {
      // An object around the whole manager would meet every box, yet it lies outside them, so it
      // is ruled out before the boxes are tested.
      if (object->getWorldBox().isContained(manager->getWorldBox()))
         return 0;
      U32 count = 0;
      // The zones array needs room for one id per box, since overlapping boxes each add theirs.
      for (U32 i = 0; i < boxes.size(); ++i)
         if (boxes[i].isOverlapped(object->getWorldBox()))
            zones[count++] = first + i;
      return count;
   }

   /// Zone states of the manager's zones: seen, with the whole view.
   void openZones(SceneState* state, U32 first, U32 count)
   {
      // A zone without a state in this traversal is skipped. The others take the base zone's
      // frustum and the full viewport, so nothing is narrowed by a portal.
      for (U32 i = 0; i < count; ++i)
         if (SceneState::ZoneState* zone = state->getZoneState(first + i))
         {
            zone->render = true;
            zone->frustum = state->getBaseZoneState().frustum;
            zone->viewport = state->getViewport();
         }
   }
}

// --- VisitedObject ------------------------------------------------------------------------------------------

bool VisitedObject::prepRenderImage(SceneState* state, U32, U32, bool)
{
   prepCalls++;
   traversalLog().push_back(label + " prep");
   // Asked anew on each call, so seen reflects the latest state only, while prepCalls adds up over
   // all of them.
   seen = state->isObjectRendered(this);
   if (seen)
      traversalLog().push_back(label + " seen");
   return false;
}

// --- TestInterior -------------------------------------------------------------------------------------------

TestInterior::TestInterior(const std::string& name, const std::vector<Box3F>& zoneBoxes)
   : label(name), boxes(zoneBoxes)
{
   mTypeMask = InteriorObjectType;
   // Needs at least one box; the bounds start from it and grow over the rest.
   Box3F bounds = boxes.front();
   for (const Box3F& box : boxes)
   {
      bounds.extend(box.minExtents);
      bounds.extend(box.maxExtents);
   }
   mObjBox = bounds;
   resetWorldBox();
}

bool TestInterior::getOverlappingZones(SceneObject* object, U32* zones, U32* numZones)
{
   *numZones = overlappedBoxes(this, boxes, zoneId(0), object, zones);
   return true;
}

U32 TestInterior::getPointZone(const Point3F& point)
{
   U32 zone = 0;
   // Runs through to the end so that the innermost of nested boxes wins; zone 0 stands for a point
   // in none.
   for (U32 i = 0; i < boxes.size(); ++i)
      if (boxes[i].isContained(point))
         zone = zoneId(i);
   return zone;
}

bool TestInterior::prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBase)
{
   // Asked as the traversal root and again as a collected object: the first call does the work.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   // State and key are remembered together, so the same interior does its work again in a nested
   // state or under another key.
   mLastState = state;
   mLastStateKey = stateKey;
   traversalLog().push_back(label + (modifyBase ? " root " + std::to_string(startZone) : std::string(" prep")));
   openZones(state, zoneId(0), U32(boxes.size()));
   state->addInteriorBatch({this, stateKey, -1, 0, nullptr});
   if (!modifyBase)
      return false;
   // Reached only as the traversal root. The index i stored in the record is the position in
   // mirrors, which transformModelview and computeNewFrustum get back as portalIndex, so mirrors
   // must not be reordered in between.
   for (U32 i = 0; i < mirrors.size(); ++i)
      state->addPortalRecord({this, i, zoneId(0), boxes.front().getCenter(), true});
   return askParent;
}

bool TestInterior::onSceneAdd(SceneGraph* graph)
{
   Parent::onSceneAdd(graph);
   graph->registerZones(this, U32(boxes.size()));
   return true;
}

void TestInterior::onSceneRemove()
{
   if (SceneGraph* graph = getSceneManager())
      graph->unregisterZones(this);
   Parent::onSceneRemove();
}

void TestInterior::transformModelview(U32 portalIndex, const MatrixF& oldMV, MatrixF* newMV)
{
   // World points reflected in the mirror's plane: p' = p - 2 (n . p + d) n.
   const PlaneF& plane = mirrors[portalIndex];
   // Row-major, with the translation in the fourth column. The plane normal must have unit length.
   // For the plane z = 5 (n = (0, 0, 1), d = -5) the third row becomes 0, 0, -1, 10, which takes z
   // = 3 to 7. The reflection stands on the right of the product, so it acts on world points
   // before the old modelview does.
   MatrixF reflect(true);
   const F32 n[3] = {plane.x, plane.y, plane.z};
   for (U32 r = 0; r < 3; ++r)
   {
      for (U32 c = 0; c < 3; ++c)
         reflect.m[r * 4 + c] = (r == c ? 1.0f : 0.0f) - 2.0f * n[r] * n[c];
      reflect.m[r * 4 + 3] = -2.0f * plane.d * n[r];
   }
   *newMV = oldMV * reflect;
}

bool TestInterior::computeNewFrustum(U32 portalIndex, const Frustum& oldFrustum, F64, F64, const RectI& oldViewport,
                                     F64* newFrustum, RectI& newViewport, bool)
{
   for (U32 index : hidden)
      if (index == portalIndex)
         return false;
   // The order is left, right, bottom, top, near, far; bottom comes before top here, unlike in
   // Frustum::set as used by TestPortal.
   newFrustum[0] = oldFrustum.getNearLeft();
   newFrustum[1] = oldFrustum.getNearRight();
   newFrustum[2] = oldFrustum.getNearBottom();
   newFrustum[3] = oldFrustum.getNearTop();
   newFrustum[4] = oldFrustum.getNearDist();
   newFrustum[5] = oldFrustum.getFarDist();
   newViewport = oldViewport;
   return true;
}

void TestInterior::openPortal(U32, SceneState* currState, SceneState*)
{
   traversalLog().push_back("open " + statePath(currState));
}

void TestInterior::closePortal(U32, SceneState* currState, SceneState*)
{
   traversalLog().push_back("close " + statePath(currState));
}

void TestInterior::prepBatchRender(U32, SceneState* state, const MatrixF*)
{
   traversalLog().push_back("draw " + statePath(state));
}

// --- TestZone and TestPortal --------------------------------------------------------------------------------

TestZone::TestZone(const Box3F& box)
{
   mObjBox = box;
   resetWorldBox();
}

// The manager has a single zone, so the start of its range is that zone's id.
U32 TestZone::getPointZone(const Point3F& point)
{
   return getWorldBox().isContained(point) ? U32(getZoneRangeStart()) : 0;
}

bool TestZone::prepRenderImage(SceneState* state, U32, U32, bool modifyBase)
{
   // Opens the zone only as the traversal root; when merely collected as an object it leaves the
   // state alone and answers false.
   if (modifyBase)
      openZones(state, U32(getZoneRangeStart()), 1);
   return modifyBase;
}

bool TestZone::getOverlappingZones(SceneObject* object, U32* zones, U32* numZones)
{
   // A list of one box lets the zone share the interior's overlap test.
   const std::vector<Box3F> box = {getWorldBox()};
   *numZones = overlappedBoxes(this, box, U32(getZoneRangeStart()), object, zones);
   return true;
}

bool TestZone::onSceneAdd(SceneGraph* graph)
{
   SceneObject::onSceneAdd(graph);
   graph->registerZones(this, 1);
   return true;
}

void TestZone::onSceneRemove()
{
   if (SceneGraph* graph = getSceneManager())
      graph->unregisterZones(this);
   SceneObject::onSceneRemove();
}

TestPortal::TestPortal(const std::string& name, const Box3F& box, Zone* first, Zone* second) : label(name)
{
   mObjScale.set(1.0f, 1.0f, 1.0f);
   // The transform carries the centre, so the object box is stored relative to it; otherwise the
   // position would count twice in the world box. A box from x = 4 to 6 is placed at 5 and stored
   // as -1 to 1.
   MatrixF at(true);
   at.setPosition(box.getCenter());
   setTransform(at);
   mObjBox = Box3F(box.minExtents - box.getCenter(), box.maxExtents - box.getCenter());
   resetWorldBox();
   const Point3F& lo = box.minExtents;
   const Point3F& hi = box.maxExtents;
   // The corners are in world space: 0 to 3 go round the bottom face, and corner i + 4 lies
   // straight above corner i.
   mCorners[0].set(lo.x, lo.y, lo.z);
   mCorners[1].set(hi.x, lo.y, lo.z);
   mCorners[2].set(hi.x, hi.y, lo.z);
   mCorners[3].set(lo.x, hi.y, lo.z);
   for (U32 i = 0; i < 4; ++i)
      mCorners[i + 4].set(mCorners[i].x, mCorners[i].y, hi.z);
   mZones[0] = first;
   mZones[1] = second;
   // Either side may be null, and then only the other zone learns of the portal.
   for (Zone* zone : mZones)
      if (zone)
         zone->addPortal(this);
}

void TestPortal::computePortalFrustum(SceneState* state, Frustum& frustum)
{
   traversalLog().push_back("clip " + label);
   const Frustum& view = state->getFrustum();
   // Halving the extents at an unchanged near distance narrows the view: -0.1 to 0.1 becomes -0.05
   // to 0.05.
   frustum.set(view.isOrtho(), view.getNearLeft() * 0.5f, view.getNearRight() * 0.5f, view.getNearTop() * 0.5f,
               view.getNearBottom() * 0.5f, view.getNearDist(), view.getFarDist(), view.getTransform());
   lastClipped = frustum;
}

// --- TestTerrain --------------------------------------------------------------------------------------------

TestTerrain::TestTerrain(std::function<F32(F32, F32)> heightAt) : height(std::move(heightAt))
{
   // The box is fixed and does not follow the height function.
   mObjBox = Box3F(-1000.0f, -1000.0f, -100.0f, 1000.0f, 1000.0f, 100.0f);
   resetWorldBox();
}

bool TestTerrain::getHeight(const Point2F& position, F32* out)
{
   *out = height(position.x, position.y);
   return true;
}

bool TestTerrain::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
{
   // A hit is a crossing of the surface: a segment wholly above or wholly below it finds nothing.
   castRayCalls++;
   // A point exactly on the surface counts as above it.
   const bool startBelow = start.z < height(start.x, start.y);
   constexpr U32 Steps = 1024;
   // The hit is the first sample on the other side, so t can be late by up to 1/1024 of the
   // segment. Over flat ground at 0, a ray from z = 10 to -10 is still at 0 in step 512 and hits
   // in step 513, at t = 0.501. Two crossings between neighbouring samples go unnoticed. On a miss
   // info stays untouched.
   for (U32 i = 1; i <= Steps; ++i)
   {
      const F32 t = F32(i) / F32(Steps);
      const Point3F p = start + (end - start) * t;
      if ((p.z < height(p.x, p.y)) != startBelow)
      {
         info->t = t;
         info->object = this;
         return true;
      }
   }
   return false;
}
