// Portal: its corners, its two sides and their re-linking, the zone of a point by the side of its plane,
// the narrowed view through it, drawing and ghosting.
#include "V3D/portal.h"

#include "V3D/volumeDraw.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "core/util/tSort.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "math/mathUtils.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneRoot.h"
#include "sceneGraph/sceneState.h"
#include "sim/netConnection.h"

#include <algorithm>
#include <cmath>

// Joins two zones, or one zone and the outside, through a thin box. Rezoning picks the sides from
// the zones that the box touches and enters the portal in their lists, and with a single side also
// in the scene root's outdoor list. Those lists hold plain pointers, so detachZones must run
// before the portal goes away or takes new sides. The corners are derived from transform and scale
// and serve both the visibility test and the narrowed frustum, so they must be recomputed after
// either changes. The server sends transform and scale together to its ghosts.
IMPLEMENT_CO_NETOBJECT_V1(Portal);

bool Portal::smRenderPortals = false;

namespace
{
   struct PortalDistance
   {
      Portal* portal;
      F32 distSq;
   };

   /// Farthest first, by the difference of the squared distances truncated to an integer; the difference
   /// is clamped before the conversion so that the order stays a strict weak one.
   S32 fartherFirst(const PortalDistance& a, const PortalDistance& b)
   {
      // A positive result puts b first: squared distances of 9 for a and 25 for b give 16, so b
      // leads. A difference of 0.5 truncates to 0 and counts as equal.
      const F32 difference = b.distSq - a.distSq;
      // Converting a float outside the S32 range is undefined, so both ends are cut off first.
      // Near that range floats lie 128 apart, and 2147483520 is the largest one that still fits.
      // The negated test also catches NaN, which then counts as equal.
      if (!(difference > -2147483520.0f)) // NaN too
         return difference < 0.0f ? S32(-2147483647 - 1) : 0;
      return difference < 2147483520.0f ? S32(difference) : 2147483647;
   }
}

void Portal::inViewFarthestFirst(const Vector<Portal*>& portals, const Frustum& view, const Point3F& camera,
                                 Vector<Portal*>& out)
{
   Vector<PortalDistance> candidates, scratch;
   // Null entries are skipped, and the oriented box is tested so that portals out of view are not
   // sorted.
   for (Portal* portal : portals)
      if (portal && view.intersectsOBB(portal->getCorners()))
         candidates.push_back({portal, (portal->getPosition() - camera).lenSquared()});
   sortInBounds(candidates, fartherFirst, scratch);
   // The input has been read completely by now, so out may be the same vector as portals.
   out.clear();
   for (const PortalDistance& candidate : candidates)
      out.push_back(candidate.portal);
}

Portal::Portal()
{
   // The y axis is the thin one, and the opening spans x and z.
   mObjScale.set(1.0f, 0.25f, 1.0f);
   computeCorners();
}

Portal::~Portal()
{
   // This covers a portal destroyed without onRemove. After onRemove it does nothing, because the
   // sides are null and the outdoor flag is clear.
   detachZones();
}

void Portal::consoleInit()
{
   Con::addVariable("Portal::renderPortals", TypeBool, &smRenderPortals);
}

bool Portal::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // unpackUpdate stores scale and transform directly while the portal is not yet added, so the
   // corners are brought into line here.
   computeCorners();
   return true;
}

void Portal::onRemove()
{
   // The zones and the scene root must drop their pointers before the parent takes the portal out
   // of the scene.
   detachZones();
   Parent::onRemove();
}

void Portal::setTransform(const MatrixF& mat)
{
   // This calls SceneObject's version directly and so passes over any override in Zone.
   SceneObject::setTransform(mat);
   computeCorners();
   // Only a server portal that is already in the scene has a change to send to its ghosts.
   if (isServerObject() && isProperlyAdded())
      setMaskBits(PortalTransformMask);
}

void Portal::computeCorners()
{
   const Point3F p = mObjToWorld.getPosition();
   Point3F x, y, z;
   mObjToWorld.getColumn(0, &x);
   mObjToWorld.getColumn(1, &y);
   mObjToWorld.getColumn(2, &z);
   // Half extents along the world axes of the box: a scale of (4, 0.25, 2) reaches 2 along x,
   // 0.125 along y and 1 along z from the centre.
   const Point3F hx = x * (mObjScale.x * 0.5f);
   const Point3F hy = y * (mObjScale.y * 0.5f);
   const Point3F hz = z * (mObjScale.z * 0.5f);
   // The order walks round the rectangle, so neighbouring indices share an edge. The box test
   // relies on this loop.
   const Point3F face[4] = {hx - hz, hx + hz, -hx + hz, -hx - hz};
   for (U32 i = 0; i < 4; ++i)
   {
      mCorners[i] = p - hy + face[i];
      mCorners[i + 4] = p + hy + face[i];
   }
   // These four lie on the middle plane and do not form a loop. That is enough for
   // computePortalFrustum, which takes only their screen bounds.
   mCorners[8] = p + hx - hz;
   mCorners[9] = p - hx - hz;
   mCorners[10] = p + hx + hz;
   mCorners[11] = p - hx + hz;
}

// The front of the plane is the side toward positive y, and getPointZone uses it to tell the two
// zones apart.
PlaneF Portal::getPortalPlane() const
{
   Point3F normal;
   mObjToWorld.getColumn(1, &normal);
   normal.normalize();
   return PlaneF(mObjToWorld.getPosition(), normal);
}

// --- the two sides ------------------------------------------------------------------------------------------

void Portal::detachZones()
{
   // The loop variable is a reference to the pointer, so that clearing it empties the member
   // itself.
   for (Zone*& zone : mZones)
   {
      if (zone)
         zone->removePortal(this);
      zone = nullptr;
   }
   if (mInOutdoorList)
   {
      SceneRoot* root = isClientObject() ? gClientSceneRoot : gServerSceneRoot;
      if (root)
         root->removePortal(this);
      // The flag is cleared even when the scene root is already gone, so a later call will not try
      // again.
      mInOutdoorList = false;
   }
}

void Portal::forgetZone(Zone* zone)
{
   // The zone is not asked to remove this portal, since it is the one going away; only the pointer
   // to it is dropped.
   for (Zone*& side : mZones)
      if (side == zone)
         side = nullptr;
}

void Portal::onRezone()
{
   Parent::onRezone();
   // Old links go first, even when there is no scene graph, so a portal outside a scene keeps no
   // sides.
   detachZones();
   SceneGraph* graph = getSceneManager();
   if (!graph)
      return;

   // The sides are filled in the order of the zone references, and the search stops at two.
   U32 sides = 0;
   for (const SceneObjectZoneRef* ref = getZoneRefHead(); ref && sides < 2; ref = ref->nextInObj)
   {
      // Zone 0 is the outside and is not stored as a side; it shows only as an empty one.
      if (ref->zone <= 0)
         continue;
      // The portal is a zone too and may turn up among its own references, so it must not become
      // its own side.
      if (Zone* zone = dynamic_cast<Zone*>(graph->getZoneOwner(U32(ref->zone))))
         if (zone != this)
            mZones[sides++] = zone;
   }
   for (Zone* zone : mZones)
      if (zone)
         zone->addPortal(this);
   // Exactly one side means that the other opens to the outside. With no sides the portal leads
   // nowhere and joins no list.
   if (sides == 1)
   {
      SceneRoot* root = isClientObject() ? gClientSceneRoot : gServerSceneRoot;
      if (root)
      {
         root->addPortal(this);
         mInOutdoorList = true;
      }
   }
}

// --- zoning -------------------------------------------------------------------------------------------------

bool Portal::getOverlappingZones(SceneObject* object, U32* zones, U32* numZones)
{
   // A portal without sides claims no zones, so objects inside its box are not assigned to it.
   if (mZones[0] || mZones[1])
      return Parent::getOverlappingZones(object, zones, numZones);
   *numZones = 0;
   return true;
}

U32 Portal::getPointZone(const Point3F& point)
{
   Point3F local = point;
   mWorldToObj.mulP(local);
   // Dividing out the scale lets the point be compared with the unscaled object box. A point
   // outside the box gets 0.
   local.convolveInverse(mObjScale);
   if (!mObjBox.isContained(local))
      return 0;

   const PlaneF plane = getPortalPlane();
   const PlaneF::Side side = plane.whichSide(point);
   // The point belongs to the zone whose centre lies on the same side of the portal's plane.
   if (mZones[0] && side == plane.whichSide(mZones[0]->getPosition()))
      return mZones[0]->getZoneId();
   if (mZones[1] && side == plane.whichSide(mZones[1]->getPosition()))
      return mZones[1]->getZoneId();
   // Reached when neither side matches, for instance when the point lies exactly on the plane. The
   // first zone is taken if its centre is in front, otherwise the second, and a null choice gives
   // 0.
   Zone* fallback = (mZones[0] && plane.whichSide(mZones[0]->getPosition()) == PlaneF::Front) ? mZones[0] : mZones[1];
   return fallback ? fallback->getZoneId() : 0;
}

// --- the view through it ------------------------------------------------------------------------------------

void Portal::computePortalFrustum(SceneState* state, Frustum& out)
{
   const Frustum& base = state->getFrustum();
   GFXDevice* device = GFX;
   if (!device)
   {
      // Without a device there are no matrices to project with, so the view stays as wide as it
      // was.
      out = base;
      return;
   }
   const RectI& viewport = device->getViewport();
   MatrixF worldView = device->getViewMatrix();
   worldView.mul(device->getWorldMatrix());
   const MatrixF& projection = device->getProjectionMatrix();

   Point3F screen[4];
   U32 failed = 0;
   for (U32 i = 0; i < 4; ++i)
      if (!MathUtils::mProjectWorldToScreen(mCorners[8 + i], screen[i], viewport, worldView, projection))
         ++failed;
   // The limit of 4 is a squared distance, so it means 2 units. This close the camera may stand in
   // the opening itself, where narrowing would cut off what it should see.
   if (failed == 4 && (state->getCameraPosition() - getPosition()).lenSquared() < 4.0f)
   {
      out = base;
      return;
   }

   const F32 left = F32(viewport.point.x);
   const F32 top = F32(viewport.point.y);
   const F32 width = F32(viewport.extent.x);
   const F32 height = F32(viewport.extent.y);
   // The bounds start inside out, so the first corner replaces them.
   F32 minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
   for (Point3F& s : screen)
   {
      // Behind the eye the projection mirrors the point through the centre.
      if (s.z > 1.0f)
      {
         s.x = -s.x;
         s.y = -s.y;
      }
      // Clamping to the viewport keeps an opening that runs off the screen from widening the view.
      s.x = mClampF(s.x, left, left + width);
      s.y = mClampF(s.y, top, top + height);
      minX = getMin(minX, s.x);
      maxX = getMax(maxX, s.x);
      minY = getMin(minY, s.y);
      maxY = getMax(maxY, s.y);
   }
   // The steps below divide by width and height, so an empty viewport keeps the base view.
   if (!(width > 0.0f && height > 0.0f))
   {
      out = base;
      return;
   }
   const F32 w = std::fabs(base.getNearLeft() - base.getNearRight());
   const F32 h = std::fabs(base.getNearTop() - base.getNearBottom());
   // Screen positions become offsets on the near plane. With a near width of 2 and a viewport 800
   // wide starting at 0, minX = 200 gives -0.5 and maxX = 600 gives 0.5.
   const F32 a = w * (minX / width) - w * 0.5f;
   const F32 b = w * (maxX / width) - w * 0.5f;
   const F32 c = h * (minY / height) - h * 0.5f;
   const F32 d = h * (maxY / height) - h * 0.5f;
   // Screen y grows downwards: the smaller screen y is the top of the opening.
   out.set(false, getMin(a, b), getMax(a, b), -getMin(c, d), -getMax(c, d), base.getNearDist(), base.getFarDist(),
           base.getTransform());
}

// --- drawing ------------------------------------------------------------------------------------------------

bool Portal::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   // A traversal can reach the same portal from both of its zones, and this keeps it from being
   // submitted twice for one state and key.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   ObjectRenderDelegate draw;
   draw.bind(this, &Portal::renderObject);
   VolumeDraw::submit(state, this, draw);
   return false;
}

void Portal::renderObject(ObjectRenderInst*, SceneState*, BaseMatInstance* overrideMat)
{
   GFXDevice* device = GFX;
   // Passes that force their own material skip the portal, since this is only an editing aid.
   if (overrideMat || !device || !(smRenderPortals || isSelected()))
      return;
   const GFXStateBlockDesc desc = VolumeDraw::stateDesc();
   // Blue marks a portal with an empty side, green one with a zone on both sides.
   const ColorI sideColour = hasEmptySide() ? ColorI(0, 0, 255, 45) : ColorI(0, 255, 0, 45);
   // Zero thickness along y draws the coloured pane on the middle plane; the white box after it
   // shows the full volume.
   VolumeDraw::inFrame(device, getRenderTransform(), Point3F(mObjScale.x, 0.0f, mObjScale.z),
                       [&] { device->getDrawer()->drawCube(desc, mObjBox, sideColour); });
   VolumeDraw::inFrame(device, getRenderTransform(), mObjScale,
                       [&] { device->getDrawer()->drawCube(desc, mObjBox, ColorI(255, 255, 255, 45)); });
}

// --- ghosting -----------------------------------------------------------------------------------------------

U32 Portal::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // The flag is written even when nothing changed, because unpackUpdate reads it each time, right
   // after the parent's data.
   if (stream->writeFlag(mask & PortalTransformMask))
      writeTransform(stream);
   return retMask;
}

void Portal::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   // After a failed parent read the stream position can't be relied on, so nothing more is taken
   // from it.
   if (stream->hasError() || NetConnection::getLastError()[0])
      return;
   if (stream->readFlag())
   {
      MatrixF transform;
      Point3F scale;
      // Both values are read into locals first, so a failed read leaves the portal as it was.
      if (!readTransform(stream, transform, scale))
         return;
      // The scale must be in place before setTransform, which computes the corners from it. Before
      // the portal is added the values are only stored, and onAdd computes the corners.
      mObjScale = scale;
      mObjToWorld = transform;
      if (isProperlyAdded())
         setTransform(transform);
   }
}
