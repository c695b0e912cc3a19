// Scene graph: the zone id space, the pooled zone references, rezoning, point zones, network scoping and
// the active light manager.
#include "sceneGraph/sceneGraph.h"

#include "console/console.h"
#include "lighting/lightManager.h"
#include "math/mathTypes.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneRoot.h"
#include "sim/netConnection.h"

#include <memory>

SceneGraph* gClientSceneGraph = nullptr;
SceneGraph* gServerSceneGraph = nullptr;
SceneRoot* gClientSceneRoot = nullptr;
SceneRoot* gServerSceneRoot = nullptr;

U32 SceneGraph::smStateKey = 0;

namespace
{
   void collectObjectCallback(SceneObject* object, void* key)
   {
      static_cast<Vector<SceneObject*>*>(key)->push_back(object);
   }

   /// Puts an object in a connection's scope unless it never is or always is.
   void scopeIfGhostable(SceneObject* object, NetConnection* connection)
   {
      if (object->isGhostable() && !object->isGhostAlways())
         connection->objectInScope(object);
   }
}

SceneGraph::SceneGraph(bool isClient) : mIsClient(isClient)
{
   // One block of references up front, so that the first objects allocate nothing. Its references are
   // made as they are handed out, so a graph without objects touches none of its pages.
   freeZoneRef(allocateZoneRef());
}

SceneGraph::~SceneGraph()
{
   if (mLightManager)
      mLightManager->deactivate();
   // Whatever is still filed here lets go of this graph, so that its own removal touches nothing freed.
   for (const ZoneManager& manager : mZoneManagers)
   {
      manager.object->mZoneRangeStart = -1;
      manager.object->mSceneManager = nullptr;
   }
   for (SceneObjectZoneRef* head : mZones)
   {
      if (!head)
         continue;
      for (SceneObjectZoneRef* ref = head->nextInZone; ref; ref = ref->nextInZone)
      {
         ref->object->mZoneRefHead = nullptr;
         ref->object->mNumCurrZones = 0;
         ref->object->mSceneManager = nullptr;
      }
      delete head;
   }
   Container& container = mIsClient ? gClientContainer : gServerContainer;
   for (const Container::Link* link = container.getStart(); link && link != container.getEnd(); link = link->next)
   {
      SceneObject* object = const_cast<SceneObject*>(static_cast<const SceneObject*>(link));
      if (object->mSceneManager == this)
      {
         object->mSceneManager = nullptr;
         object->mZoneRefHead = nullptr;
         object->mNumCurrZones = 0;
      }
   }
}

void SceneGraph::createGameSceneGraphs()
{
   destroyGameSceneGraphs();
   gClientSceneGraph = new SceneGraph(true);
   gClientSceneRoot = new SceneRoot;
   gClientSceneGraph->addObjectToScene(gClientSceneRoot);
   gServerSceneGraph = new SceneGraph(false);
   gServerSceneRoot = new SceneRoot;
   gServerSceneGraph->addObjectToScene(gServerSceneRoot);
}

void SceneGraph::destroyGameSceneGraphs()
{
   SceneGraph** graphs[2] = {&gClientSceneGraph, &gServerSceneGraph};
   SceneRoot** roots[2] = {&gClientSceneRoot, &gServerSceneRoot};
   for (U32 i = 0; i < 2; ++i)
   {
      if (*roots[i])
      {
         if (SceneGraph* graph = (*roots[i])->getSceneManager())
            graph->removeObjectFromScene(*roots[i]);
         delete *roots[i];
         *roots[i] = nullptr;
      }
      delete *graphs[i];
      *graphs[i] = nullptr;
   }
}

SceneRoot* SceneGraph::ownRoot() const
{
   return mIsClient ? gClientSceneRoot : gServerSceneRoot;
}

// --- membership ---------------------------------------------------------------------------------------------

void SceneGraph::addObjectToScene(SceneObject* object)
{
   // An object is in one scene graph at most.
   if (SceneGraph* previous = object->mSceneManager)
      previous->removeObjectFromScene(object);
   if (object->getTypeMask() & TerrainObjectType)
      mTerrain = object;
   object->onSceneAdd(this);
}

void SceneGraph::removeObjectFromScene(SceneObject* object)
{
   if (!object->mSceneManager)
      return;
   if ((object->getTypeMask() & TerrainObjectType) && mTerrain == object)
      mTerrain = nullptr;
   object->onSceneRemove();
}

// --- zone references ----------------------------------------------------------------------------------------

SceneObjectZoneRef* SceneGraph::allocateZoneRef()
{
   return new (mZoneRefPool.alloc()) SceneObjectZoneRef;
}

void SceneGraph::freeZoneRef(SceneObjectZoneRef* ref)
{
   ref->zone = -1;
   mZoneRefPool.free(ref);
}

void SceneGraph::releaseZoneRefs(SceneObject* object)
{
   while (SceneObjectZoneRef* ref = object->mZoneRefHead)
   {
      object->mZoneRefHead = ref->nextInObj;
      ref->prevInZone->nextInZone = ref->nextInZone;
      if (ref->nextInZone)
         ref->nextInZone->prevInZone = ref->prevInZone;
      freeZoneRef(ref);
   }
}

SceneObject* SceneGraph::getZoneOwner(U32 zone) const
{
   return zone < mZones.size() && mZones[zone] ? mZones[zone]->object : nullptr;
}

const SceneObjectZoneRef* SceneGraph::getZoneRefs(U32 zone) const
{
   return zone < mZones.size() && mZones[zone] ? mZones[zone]->nextInZone : nullptr;
}

// --- zones --------------------------------------------------------------------------------------------------

void SceneGraph::registerZones(SceneObject* manager, U32 count)
{
   const U32 first = mZoneSlots;
   mZoneSlots += count;
   mLiveZones += count;
   for (U32 i = 0; i < count; ++i)
   {
      SceneObjectZoneRef* head = new SceneObjectZoneRef;
      head->object = manager;
      head->zone = S32(first + i);
      mZones.push_back(head);
   }
   mZoneManagers.push_back({manager, first, count});
   manager->mZoneRangeStart = S32(first);
   rezoneObjectsIn(manager);
}

void SceneGraph::unregisterZones(SceneObject* manager)
{
   U32 index = 0;
   while (index < mZoneManagers.size() && mZoneManagers[index].object != manager)
      index++;
   if (index == mZoneManagers.size())
      return;
   const ZoneManager record = mZoneManagers[index];

   for (U32 zone = record.zoneRangeStart; zone < record.zoneRangeStart + record.numZones; ++zone)
   {
      SceneObjectZoneRef* walk = mZones[zone]->nextInZone;
      delete mZones[zone];
      mZones[zone] = nullptr;
      while (walk)
      {
         SceneObjectZoneRef* next = walk->nextInZone;
         SceneObjectZoneRef** link = &walk->object->mZoneRefHead;
         while (*link && *link != walk)
            link = &(*link)->nextInObj;
         if (*link)
            *link = walk->nextInObj;
         // The object's count stays as it was until it is rezoned.
         freeZoneRef(walk);
         walk = next;
      }
   }
   mLiveZones -= record.numZones;
   mZoneManagers.erase(index);
   manager->mZoneRangeStart = -1;

   // The root goes only at shutdown, when refiling every object would be wasted.
   if (manager != static_cast<SceneObject*>(ownRoot()))
      rezoneObjectsIn(manager);
}

void SceneGraph::rezoneObjectsIn(SceneObject* manager)
{
   // Collected first: the container's query may not be re-entered from rezoning.
   Vector<SceneObject*> objects;
   Container& container = mIsClient ? gClientContainer : gServerContainer;
   container.findObjects(manager->getWorldBox(), 0xFFFFFFFF, collectObjectCallback, &objects);
   for (SceneObject* object : objects)
      if (object != manager && object->mSceneManager == this)
         rezoneObject(object);
}

void SceneGraph::zoneRemove(SceneObject* object)
{
   PROFILE_SCOPE(SG_ZoneRemove);
   object->mNumCurrZones = 0;
   releaseZoneRefs(object);
}

void SceneGraph::zoneInsert(SceneObject* object)
{
   PROFILE_SCOPE(SG_ZoneInsert);
   rezoneObject(object);
   if (object->mZoneRangeStart != -1)
      rezoneObjectsIn(object);
}

void SceneGraph::rezoneObject(SceneObject* object)
{
   PROFILE_SCOPE(SG_Rezone);
   releaseZoneRefs(object);

   U32 zones[MaxObjectZones];
   U32 numZones = 0;
   bool overflowed = false;
   for (S32 i = S32(mZoneManagers.size()) - 1; i >= 0; --i)
   {
      const ZoneManager& manager = mZoneManagers[U32(i)];
      if (manager.object == object || !manager.object->getWorldBox().isOverlapped(object->getWorldBox()))
         continue;

      // A manager can overlap the object in its own zones only; room for all of them.
      mZoneBuffer.setSize(getMax(manager.numZones, 1u));
      U32 count = 0;
      const bool askOthers = manager.object->getOverlappingZones(object, mZoneBuffer.address(), &count);
      count = getMin(count, mZoneBuffer.size());

      if (numZones + count > MaxObjectZones)
      {
         if (!overflowed)
            Con::errorf("Zone Overflow!  Object will NOT render correctly.  Copying out as many as possible");
         overflowed = true;
         count = MaxObjectZones - numZones;
      }
      for (U32 k = 0; k < count; ++k)
      {
         // An id that names no live zone has nowhere to be filed.
         const U32 zone = mZoneBuffer[k];
         if (zone < mZones.size() && mZones[zone])
            zones[numZones++] = zone;
      }
      if (!askOthers)
         break;
   }

   // Each reference goes at the head of its zone and of the object's chain, so the chain lists the zones
   // in reverse: its head is a zone of the manager asked last, normally the outermost.
   object->mNumCurrZones = numZones;
   for (U32 k = 0; k < numZones; ++k)
   {
      SceneObjectZoneRef* head = mZones[zones[k]];
      SceneObjectZoneRef* ref = allocateZoneRef();
      ref->object = object;
      ref->zone = S32(zones[k]);
      ref->prevInZone = head;
      ref->nextInZone = head->nextInZone;
      if (head->nextInZone)
         head->nextInZone->prevInZone = ref;
      head->nextInZone = ref;
      ref->nextInObj = object->mZoneRefHead;
      object->mZoneRefHead = ref;
   }
   object->onRezone();
}

void SceneGraph::findZone(const Point3F& point, SceneObject*& manager, U32& zone)
{
   PROFILE_SCOPE(SG_FindZone);
   manager = nullptr;
   zone = 0;
   if (mZoneManagers.empty())
      return;
   manager = mZoneManagers[0].object;
   zone = mZoneManagers[0].zoneRangeStart;

   // Each step goes one manager deeper, so there are no more steps than managers; the bound only stops
   // managers that claim each other's zones from going round for ever.
   U32 steps = 0;
   for (U32 i = 1; i < mZoneManagers.size(); ++i)
   {
      SceneObject* candidate = mZoneManagers[i].object;
      const SceneObjectZoneRef* first = candidate->mZoneRefHead;
      if (!first || U32(first->zone) != zone)
         continue;
      const U32 inner = candidate->getPointZone(point);
      if (inner == 0 || inner >= mZones.size() || !mZones[inner])
         continue;
      zone = inner;
      manager = mZones[inner]->object;
      if (++steps >= mZoneManagers.size())
         break;
      i = 0; // start again from the second manager
   }
}

// --- scoping ------------------------------------------------------------------------------------------------

bool SceneGraph::scopeManager(SceneObject* manager, const CameraScopeQuery& camera, NetConnection* connection,
                              U32 key, bool* zoneScopeState)
{
   scopeIfGhostable(manager, connection);
   manager->mLastStateKey = key;
   return manager->scopeObject(camera.pos, camera.visibleDistance, zoneScopeState);
}

void SceneGraph::scopeScene(const CameraScopeQuery& camera, NetConnection* connection)
{
   SceneObject* manager;
   U32 zone;
   findZone(camera.pos, manager, zone);
   if (!manager || !connection)
      return;
   std::unique_ptr<bool[]> zoneScopeState(new bool[getMax(mZoneSlots, 1u)]());
   const U32 key = ++smStateKey;

   // Climb from the camera's zone manager to the outer managers for as long as each asks for its parent.
   while (scopeManager(manager, camera, connection, key, zoneScopeState.get()))
   {
      if (manager->mNumCurrZones != 1 || !manager->mZoneRefHead)
      {
         // There is no one parent to climb to; the zones flagged so far are still scoped below.
         const char* name = manager->getName();
         Con::errorf("Error, must have one and only one zone to be a traversal root.  %s has %d", name ? name : "",
                     S32(manager->mNumCurrZones));
         break;
      }
      SceneObject* parent = mZones[U32(manager->mZoneRefHead->zone)]->object;
      if (parent->mLastStateKey == key)
         break; // managers that hold each other: each has been asked once
      manager = parent;
   }

   // Managers seen from the zones flagged so far say which of their own zones are seen.
   for (U32 i = 1; i < mZoneManagers.size(); ++i)
   {
      SceneObject* other = mZoneManagers[i].object;
      if (other->mLastStateKey == key || !other->mZoneRefHead)
         continue;
      if (zoneScopeState[U32(other->mZoneRefHead->zone)])
         scopeManager(other, camera, connection, key, zoneScopeState.get());
   }

   // Everything filed in a seen zone is in scope when its sphere comes within the visible distance.
   const F32 distance = camera.visibleDistance;
   for (U32 id = 0; id < mZoneSlots; ++id)
   {
      if (!zoneScopeState[id] || !mZones[id])
         continue;
      for (SceneObjectZoneRef* ref = mZones[id]->nextInZone; ref; ref = ref->nextInZone)
      {
         SceneObject* object = ref->object;
         if (object->mLastStateKey == key)
            continue;
         object->mLastStateKey = key;
         if (!object->isGhostable() || object->isGhostAlways())
            continue;
         const SphereF& sphere = object->getWorldSphere();
         const F32 squared = (sphere.center - camera.pos).lenSquared();
         if (squared < distance * distance || mSqrt(squared) - sphere.radius < distance)
            connection->objectInScope(object);
      }
   }
}

//-----------------------------------------------------------------------------
// The light manager

bool SceneGraph::setLightManager(LightManager* manager)
{
   if (!manager)
      return false;
   if (manager == mLightManager && manager->isActive())
      return true;
   if (!manager->isCompatible())
      return false;
   if (mLightManager)
      mLightManager->deactivate();
   mLightManager = manager;
   // The new mode's passes are made afresh: nothing of the old one stays on the stack.
   resetRenderPassStack();
   manager->activate(this);
   return true;
}

void SceneGraph::forgetLightManager(const LightManager* manager)
{
   if (mLightManager == manager)
      mLightManager = nullptr;
}

bool SceneGraph::setLightManagerByName(const char* name)
{
   LightManager* manager = LightManager::findByName(name ? name : "");
   return manager && setLightManager(manager);
}
