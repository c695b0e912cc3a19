// Zone: its one zone, the zones of points and objects, the scoping flood, the render traversal through
// its portals, drawing and ghosting.
#include "V3D/zone.h"

#include "V3D/portal.h"
#include "V3D/volumeDraw.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "sim/netConnection.h"

#include <cmath>

// Keeps a scaled unit box registered with the scene graph as one zone and answers point and object
// queries against it. Two floods follow the portal links with an explicit stack: scopeObject marks
// zones for the network, while traverseZones, started from prepRenderImage, marks zones to render
// and hands them narrowed frustums. A key or tag left on each visited zone keeps loops of portals
// from running forever. Registration in onSceneAdd has to come first, since without a zone id the
// queries report no zone.
IMPLEMENT_CO_NETOBJECT_V1(Zone);

bool Zone::smRenderZones = false;

namespace
{
   /// The render traversals' own counter.
   U32 sTraversalTag = 0;

   // Grows box to the union of both boxes, corner by corner; it never shrinks.
   void growBox(Box3F& box, const Box3F& by)
   {
      box.minExtents.setMin(by.minExtents);
      box.maxExtents.setMax(by.maxExtents);
   }

   PlaneF::Side sideOf(const PlaneF& plane, const Point3F& point)
   {
      return plane.whichSide(point);
   }
}

Zone::Zone()
{
   // ScopeAlways keeps the zone ghosted to clients wherever they are, so the client has it for its
   // own render traversal.
   mNetFlags |= Ghostable | ScopeAlways;
   mTypeMask |= StaticObjectType;
   mObjScale.set(10.0f, 10.0f, 10.0f);
}

Zone::~Zone()
{
   // Portals that still name this zone lose that side.
   while (!mPortals.empty())
   {
      // The portal leaves the list before it is told, so the loop makes progress whatever
      // forgetZone does, and a call back into removePortal would no longer find this entry.
      Portal* portal = mPortals.last();
      mPortals.pop_back();
      portal->forgetZone(this);
   }
}

void Zone::consoleInit()
{
   Con::addVariable("Zone::renderZones", TypeBool, &smRenderZones);
}

// --- life ---------------------------------------------------------------------------------------------------

bool Zone::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The object box is always one unit wide and the scale gives the size: the default scale of 10
   // makes it reach from -5 to 5 around its position. The world box depends on it, and mReachedBox
   // copies the world box, so the three steps keep this order.
   mObjBox = Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
   resetWorldBox();
   mReachedBox = mWorldBox;
   addToScene();
   return true;
}

void Zone::onRemove()
{
   removeFromScene();
   Parent::onRemove();
}

bool Zone::onSceneAdd(SceneGraph* graph)
{
   Parent::onSceneAdd(graph);
   graph->registerZones(this, 1);
   return true;
}

void Zone::onSceneRemove()
{
   // Unregistered while the scene manager can still be asked for, before the parent's removal;
   // onSceneAdd runs the two steps the other way round.
   if (SceneGraph* graph = getSceneManager())
      graph->unregisterZones(this);
   Parent::onSceneRemove();
}

void Zone::setTransform(const MatrixF& mat)
{
   Parent::setTransform(mat);
   // Only a registered server object marks the change for sending. The client comes through here
   // too, from unpackUpdate, and must not.
   if (isServerObject() && isProperlyAdded())
      setMaskBits(ZoneTransformMask);
}

void Zone::addPortal(Portal* portal)
{
   if (!portal)
      return;
   mPortals.push_back(portal);
   if (portal->hasEmptySide())
      mOpenToOutside = true;
}

void Zone::removePortal(Portal* portal)
{
   for (U32 i = 0; i < mPortals.size(); ++i)
      if (mPortals[i] == portal)
      {
         mPortals.erase(i);
         break;
      }
   // Removing a portal can close the zone but never open it, so the remaining portals are checked
   // only when it was open.
   if (!mOpenToOutside)
      return;
   bool open = false;
   for (Portal* remaining : mPortals)
      open = open || remaining->hasEmptySide();
   mOpenToOutside = open;
}

// --- zoning -------------------------------------------------------------------------------------------------

bool Zone::getOverlappingZones(SceneObject* object, U32* zones, U32* numZones)
{
   const Box3F& box = object->getWorldBox();
   const bool overlap = mWorldBox.isOverlapped(box);
   const bool inside = overlap && mWorldBox.isContained(box);
   // Other zones are never placed in this one, but a portal is treated like an ordinary object and
   // can receive the id.
   const bool isZone = dynamic_cast<Zone*>(object) && !dynamic_cast<Portal*>(object);
   *numZones = 0;

   if (object->isGlobalBounds())
   {
      // An object with global bounds that is not wholly inside gets no zone here, even if the
      // boxes overlap.
      if (!inside)
         return true;
   }
   else if (!inside)
   {
      if (overlap && !isZone && getZoneId())
      {
         zones[0] = getZoneId();
         *numZones = 1;
      }
      return true;
   }
   if (isZone || !getZoneId())
      return true;
   zones[0] = getZoneId();
   *numZones = 1;
   return false;
}

U32 Zone::getPointZone(const Point3F& point)
{
   Point3F local = point;
   mWorldToObj.mulP(local);
   // Dividing by the scale lets the point be compared with the unit box: in an unrotated zone at
   // the origin with scale 10, x = 4 becomes 0.4 and is inside, x = 6 becomes 0.6 and is outside.
   local.convolveInverse(mObjScale);
   return mObjBox.isContained(local) ? getZoneId() : 0;
}

// --- scoping ------------------------------------------------------------------------------------------------

bool Zone::scopeObject(const Point3F& rootPosition, F32 rootDistance, bool* zoneScopeState)
{
   // Passing this test also proves that the zone id is not 0, so the array write below uses a real
   // zone's entry.
   if (getPointZone(rootPosition) == 0)
      return false;
   const U32 key = mLastStateKey;
   // The starting zone is in scope even if its centre is farther from the root position than
   // rootDistance.
   zoneScopeState[getZoneId()] = true;

   Vector<Zone*> stack;
   stack.push_back(this);
   while (!stack.empty())
   {
      Zone* zone = stack.last();
      stack.pop_back();
      zone->mLastStateKey = key;
      // Distance is measured to the zone's position, not its nearest face. A zone too far away is
      // left unmarked, but its portals are still followed.
      if ((rootPosition - zone->getPosition()).len() <= rootDistance && zone->getZoneId())
         zoneScopeState[zone->getZoneId()] = true;

      for (Portal* portal : zone->mPortals)
      {
         const PlaneF plane = portal->getPortalPlane();
         if (sideOf(plane, rootPosition) != sideOf(plane, getPosition()))
            continue;
         for (U32 side = 0; side < 2; ++side)
            if (Zone* next = portal->getZone(side))
               if (next->mLastStateKey != key)
                  stack.push_back(next);
      }
   }
   return true;
}

// --- the render traversal -----------------------------------------------------------------------------------

bool Zone::traverseZones(SceneState* state)
{
   const Point3F& camera = state->getCameraPosition();
   Frustum current = state->getFrustum();
   // Raised before use, so the first traversal has tag 1 and differs from the 0 that new zones
   // carry.
   const U32 tag = ++sTraversalTag;
   bool outsideSeen = false;

   Vector<Zone*> stack;
   stack.push_back(this);
   while (!stack.empty())
   {
      Zone* zone = stack.last();
      stack.pop_back();
      // A null entry stands for the outdoors, pushed below for a portal side without a zone. It
      // has no portals to follow and only sets the return value.
      if (!zone)
      {
         outsideSeen = true;
         continue;
      }
      zone->mTraversalTag = tag;
      if (SceneState::ZoneState* record = state->getZoneState(zone->getZoneId()))
         record->render = true;
      growBox(mReachedBox, zone->getWorldBox());

      Vector<Portal*> candidates;
      // With fewer than two portals there is nothing to sort, and the intersection test below
      // still culls a single one.
      if (zone->mPortals.size() < 2)
         candidates = zone->mPortals;
      else
         Portal::inViewFarthestFirst(zone->mPortals, state->getFrustum(), camera, candidates);

      for (Portal* portal : candidates)
      {
         SceneState::ZoneState* own = state->getZoneState(portal->getZoneId());
         // A camera standing inside the portal's own box marks that portal's zone as rendered even
         // when the frustum test below drops the portal.
         if (portal->getPointZone(camera) != 0 && own)
            own->render = true;
         if (!current.intersectsOBB(portal->getCorners()))
            continue;
         if (own)
            own->render = true;
         Frustum narrowed;
         portal->computePortalFrustum(state, narrowed);
         current = narrowed;
         for (U32 side = 0; side < 2; ++side)
         {
            Zone* next = portal->getZone(side);
            if (!next)
            {
               if (SceneState::ZoneState* outdoors = state->getZoneState(0))
                  outdoors->frustum = narrowed;
               stack.push_back(nullptr);
            }
            else if (next->mTraversalTag != tag)
            {
               // The frustum is stored on the record now, while render is set only when the zone
               // is taken off the stack.
               if (SceneState::ZoneState* record = state->getZoneState(next->getZoneId()))
                  record->frustum = narrowed;
               stack.push_back(next);
            }
         }
      }
   }
   return outsideSeen;
}

bool Zone::prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool)
{
   // A repeated call for the same state and key stops here, so the zone is neither traversed nor
   // submitted twice.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;

   bool result = false;
   // Only the zone in which rendering starts runs the traversal; the others just submit their box
   // and return false.
   if (getZoneId() && startZone == getZoneId())
      result = traverseZones(state);

   ObjectRenderDelegate draw;
   draw.bind(this, &Zone::renderObject);
   VolumeDraw::submit(state, this, draw);
   return result;
}

void Zone::renderObject(ObjectRenderInst*, SceneState*, BaseMatInstance* overrideMat)
{
   GFXDevice* device = GFX;
   // The instance is submitted regardless, and this decides whether anything shows: not in
   // override material passes, and otherwise only when selected or when all zones are to be drawn.
   if (overrideMat || !device || !(smRenderZones || isSelected()))
      return;
   VolumeDraw::inFrame(device, getRenderTransform(), getScale(), [&] {
      device->getDrawer()->drawCube(VolumeDraw::stateDesc(), mObjBox, ColorI(255, 0, 0, 45));
   });
}

// --- ghosting -----------------------------------------------------------------------------------------------

void Zone::writeTransform(BitStream* stream)
{
   for (U32 i = 0; i < 16; ++i)
      stream->write(mObjToWorld[i]);
   stream->write(mObjScale.x);
   stream->write(mObjScale.y);
   stream->write(mObjScale.z);
}

// Reads sixteen matrix values and three scale values in the order writeTransform sends them. A
// short stream, NaN or infinity gives false, before such a number can reach the world box.
bool Zone::readTransform(BitStream* stream, MatrixF& transform, Point3F& scale)
{
   for (U32 i = 0; i < 16; ++i)
      stream->read(&transform[i]);
   stream->read(&scale.x);
   stream->read(&scale.y);
   stream->read(&scale.z);
   if (stream->hasError())
      return false;
   for (U32 i = 0; i < 16; ++i)
      if (!std::isfinite(transform[i]))
      {
         NetConnection::setLastError("Invalid packet. (%s transform)", getClassName());
         return false;
      }
   if (!std::isfinite(scale.x) || !std::isfinite(scale.y) || !std::isfinite(scale.z))
   {
      NetConnection::setLastError("Invalid packet. (%s scale)", getClassName());
      return false;
   }
   return true;
}

U32 Zone::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag(mask & ZoneTransformMask))
      writeTransform(stream);
   // The parent's mask is passed on unchanged, since the transform is written whole and leaves
   // nothing for a later update.
   return retMask;
}

void Zone::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (stream->readFlag())
   {
      // Read into locals, so a refused update leaves the current placement alone. The scale is
      // stored first because setTransform should work with the new one.
      MatrixF transform;
      Point3F scale;
      if (!readTransform(stream, transform, scale))
         return;
      mObjScale = scale;
      setTransform(transform);
   }
}
