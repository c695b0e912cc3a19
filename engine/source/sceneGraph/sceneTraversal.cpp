// Scene traversal: filling a scene state from the zones, the container and the portals, and the terrain
// test that skips small outdoor objects hidden behind it.
#include "console/console.h"
#include "V3D/gameFrameworkHooks.h"
#include "gfx/gfxDevice.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"
#include "terrain/terrData.h"

#include <algorithm>

namespace
{
   /// Traversal marks of SceneObject.
   enum : U8
   {
      Unvisited = 0,
      InProgress = 1,
      Done = 2,
   };

   /// Portals are followed to this depth; the first state is depth 1.
   constexpr U32 MaxPortalDepth = 4;

   struct CollectQuery
   {
      const Frustum* frustum;
      Vector<SceneObject*>* objects;
   };

   void collectRenderable(SceneObject* object, void* key)
   {
      const CollectQuery& query = *static_cast<CollectQuery*>(key);
      const AbstractClassRep* rep = object->getClassRep();
      if (rep && !rep->mIsRenderEnabled)
         return;
      if (object->isGlobalBounds() || query.frustum->testPlanes(object->getWorldBox()) != -1)
         query.objects->push_back(object);
   }

   bool terrainHeight(TerrainBlock* terrain, const Point3F& point, F32& height)
   {
      return terrain->getHeight(Point2F(point.x, point.y), &height);
   }
}

void SceneGraph::buildSceneTree(SceneState* state, U32 objectMask, SceneObject* baseObject, U32 baseZone, U32 depth)
{
   if (!baseObject)
   {
      findZone(state->getCameraPosition(), baseObject, baseZone);
      depth = 1;
      if (!baseObject)
         return; // no zones at all: nothing can be seen
   }

   const U32 key = ++smStateKey;
   const SceneState::ZoneState savedBase = state->getBaseZoneState();
   // What this state draws: for the top state also what was submitted before its traversal began.
   RenderPassManager* pass = state->getRenderPass();
   const U32 firstInstance = pass && state->getParentState() ? pass->getOfferedCount() : 0;

   // The manager that holds the camera opens its zones; while it asks for its parent, the manager of its
   // one zone goes on. Each manager is asked at most once, so managers that hold each other end.
   U32 steps = 0;
   while (baseObject->prepRenderImage(state, key, baseZone, true))
   {
      const SceneObjectZoneRef* ref = baseObject->getZoneRefHead();
      if (baseObject->getNumCurrZones() != 1 || !ref)
      {
         const char* name = baseObject->getName();
         Con::errorf("Error, must have one and only one zone to be a traversal root.  %s has %d", name ? name : "",
                     S32(baseObject->getNumCurrZones()));
         if (!ref)
            break; // nowhere to climb to
      }
      SceneObject* parent = getZoneOwner(U32(ref->zone));
      if (!parent || ++steps > mZoneManagers.size())
         break;
      baseObject = parent;
      baseZone = U32(ref->zone);
   }

   state->getBaseZoneState() = savedBase;

   // Only what lies under the view, cut to the outermost manager that drew, is collected.
   SceneState::ZoneState region = state->getBaseZoneState();
   state->setupZoneState(region);
   Box3F queryBox = region.frustum.getBounds();
   queryBox.minExtents.setMax(baseObject->getWorldBox().minExtents);
   queryBox.maxExtents.setMin(baseObject->getWorldBox().maxExtents);
   queryBox.minExtents -= Point3F(5.0f, 5.0f, 5.0f);
   queryBox.maxExtents += Point3F(5.0f, 5.0f, 5.0f);

   Vector<SceneObject*> objects;
   CollectQuery query = {&state->getFrustum(), &objects};
   gClientContainer.findObjects(queryBox, objectMask, collectRenderable, &query);

   for (SceneObject* object : objects)
      object->mTraversalState = Unvisited;
   if (GameFramework::isFirstPerson())
   {
      // The player's own object is drawn in first person even when it was not collected.
      // A mark other than 0 says it was not collected; an object never visited has 0 without being
      // collected, so a 0 is checked against the list.
      SceneObject* control = GameFramework::getControlObject();
      if (control && (control->mTraversalState != Unvisited ||
                      std::find(objects.begin(), objects.end(), control) == objects.end()))
      {
         objects.push_back(control);
         control->mTraversalState = Unvisited;
      }
   }
   for (SceneObject* object : objects)
      if (object->mTraversalState == Unvisited)
         treeTraverseVisit(object, state, key);
   state->setSubmittedInstances(firstInstance, pass ? pass->getOfferedCount() : 0);

   if (depth >= MaxPortalDepth || !GFX)
      return;
   // The records are copied: zone managers on the far side add to their own state, not to this one.
   const Vector<SceneState::PortalRecord> records = state->getPortalRecords();
   for (const SceneState::PortalRecord& record : records)
   {
      SceneState::ZoneState* zone = state->getZoneState(record.zone);
      if (!record.owner || !zone)
         continue;

      MatrixF newModelview;
      record.owner->transformModelview(record.portalIndex, MatrixF(GFX->getWorldMatrix()), &newModelview);
      F64 extents[6];
      RectI viewport;
      if (!record.owner->computeNewFrustum(record.portalIndex, zone->frustum, F64(state->getNearPlane()),
                                           F64(state->getFarPlane()), zone->viewport, extents, viewport,
                                           state->isFlipped()))
         continue;

      // The frustum takes the camera's place in the world: the inverse of the new modelview.
      MatrixF cameraTransform = newModelview;
      cameraTransform.affineInverse();
      const Frustum frustum(false, F32(extents[0]), F32(extents[1]), F32(extents[3]), F32(extents[2]),
                            state->getNearPlane(), state->getFarPlane(), cameraTransform);
      SceneState* child = new SceneState(state, this, state->getScenePassType(), getNumZones(), frustum, viewport,
                                         state->isInherited(), record.flip != state->isFlipped());
      child->setPortal(record.owner, S32(record.portalIndex));
      child->setPortalView(newModelview);

      GFX->pushWorldMatrix();
      GFX->setWorldMatrix(newModelview);
      SceneObject* farObject;
      U32 farZone;
      findZone(record.point, farObject, farZone);
      if (farObject)
         buildSceneTree(child, objectMask, farObject, farZone, depth + 1);
      GFX->popWorldMatrix();

      state->addChildState(child);
   }
}

void SceneGraph::treeTraverseVisit(SceneObject* object, SceneState* state, U32 stateKey)
{
   PROFILE_SCOPE(treeTraverseVisit);
   if (object->getNumCurrZones() == 0 || !object->getZoneRefHead())
   {
      object->mTraversalState = Done;
      return;
   }

   // The managers of the object's zones first: they open the zones the object is tested against.
   object->mTraversalState = InProgress;
   bool outdoorsOnly = true;
   for (const SceneObjectZoneRef* ref = object->getZoneRefHead(); ref; ref = ref->nextInObj)
   {
      if (ref->zone != 0)
         outdoorsOnly = false;
      SceneObject* owner = ref->zone >= 0 ? getZoneOwner(U32(ref->zone)) : nullptr;
      if (owner && owner->mTraversalState == Unvisited)
         treeTraverseVisit(owner, state, stateKey);
   }
   object->mTraversalState = Done;

   // The terrain hides what lies behind it, never itself.
   TerrainBlock* terrain = dynamic_cast<TerrainBlock*>(mTerrain);
   if (terrain && object != terrain && object->getWorldBox().minExtents.x > -100000.0f && !object->isGlobalBounds() &&
       outdoorsOnly && terrainOcclusionCheck(terrain, object, state->getCameraPosition()))
      return;

   {
      PROFILE_SCOPE(treeTraverseVisit_prepRenderImage);
      object->prepRenderImage(state, stateKey, U32(-1), false);
   }
}

bool terrainOcclusionCheck(TerrainBlock* terrain, SceneObject* object, const Point3F& cameraPosition)
{
   PROFILE_SCOPE(terrCheck);
   if (object->isGlobalBounds())
      return false;

   const MatrixF& worldToTerrain = terrain->getWorldTransform();
   Point3F camera = cameraPosition;
   worldToTerrain.mulP(camera);
   F32 height;
   if (!terrainHeight(terrain, camera, height) || camera.z < height)
      return false; // from below the surface the terrain hides nothing

   // Only small objects: for large ones the few rays below would say little.
   const Box3F& objBox = object->getObjBox();
   if (getMin(objBox.len_x(), objBox.len_y()) > 85.0f)
      return false;

   // The top corners of the world box, in terrain space.
   const Box3F& box = object->getWorldBox();
   Point3F a(box.minExtents.x, box.minExtents.y, box.maxExtents.z);
   Point3F b(box.minExtents.x, box.maxExtents.y, box.maxExtents.z);
   Point3F c(box.maxExtents.x, box.minExtents.y, box.maxExtents.z);
   Point3F d(box.maxExtents.x, box.maxExtents.y, box.maxExtents.z);
   worldToTerrain.mulP(a);
   worldToTerrain.mulP(b);
   worldToTerrain.mulP(c);
   worldToTerrain.mulP(d);

   // Diagonals across the lines of sight at three distances: where one lies wholly under the surface, the
   // other diagonal and the line to its middle confirm that the view is blocked there.
   static const F32 fractions[3] = {0.75f, 0.5f, 0.25f};
   for (F32 f : fractions)
   {
      const Point3F p = camera + (a - camera) * f;
      const Point3F q = camera + (d - camera) * f;
      RayInfo info;
      if (terrain->castRay(p, q, &info) || !terrainHeight(terrain, p, height) || p.z >= height)
         continue;
      const Point3F r = camera + (b - camera) * f;
      const Point3F s = camera + (c - camera) * f;
      if (terrain->castRay(r, s, &info))
         continue;
      if (terrain->castRay(camera, (r + s) * 0.5f, &info))
         return true;
   }
   return false;
}
