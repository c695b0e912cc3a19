// Scene objects: transforms, boxes, container membership, the mount queries and the base hooks.
#include "sceneGraph/sceneObject.h"

#include "console/consoleTypes.h"
#include "lighting/sceneObjectLightingPlugin.h"
#include "math/mathTypes.h"
#include "platform/platformAssert.h"
#include "platform/profiler.h"
#include "sceneGraph/sceneGraph.h"

IMPLEMENT_CONOBJECT(SceneObject);

namespace
{
   const char* const kZoneHookMessage = "Pure virtual (essentially) function called.  Should never execute this";
   const char* const kPortalHookMessage =
      "Error, (essentially) pure virtual function called.  Any object this is called on should override this "
      "function";

   /// The centre of a box and half its diagonal.
   void sphereOfBox(const Box3F& box, SphereF& sphere)
   {
      sphere.center = box.getCenter();
      sphere.radius = (box.maxExtents - box.minExtents).len() * 0.5f;
   }
}

SceneObject::SceneObject()
{
   mTypeMask = DefaultObjectType;
}

SceneObject::~SceneObject()
{
   // A lighting plugin is deleted by its mode when the object is removed; an object freed without being
   // removed (never registered, or deleted outright) takes its plugin along rather than leave it listed
   // with a pointer to freed memory.
   if (SceneObjectLightingPlugin* plugin = mLightPlugin)
   {
      mLightPlugin = nullptr;
      delete plugin;
   }
   // Likewise an object deleted while still in its zones (or owning zones) would leave references to it.
   if (SceneGraph* graph = mSceneManager)
   {
      graph->unregisterZones(this);
      graph->zoneRemove(this);
      mSceneManager = nullptr;
   }
   // An object deleted while still filed would leave its bin records pointing at freed memory.
   if (mContainer)
      mContainer->removeObject(this);
   Container::Link::unlink();
}

Signal<void(SceneObject*)>& SceneObject::sceneObjectAddedSignal()
{
   static Signal<void(SceneObject*)> signal;
   return signal;
}

Signal<void(SceneObject*)>& SceneObject::sceneObjectRemovedSignal()
{
   static Signal<void(SceneObject*)> signal;
   return signal;
}

void SceneObject::initPersistFields()
{
   addGroup("Transform");
   addField("position", TypeMatrixPosition, Offset(mObjToWorld, SceneObject), "Object world position.");
   addField("rotation", TypeMatrixRotation, Offset(mObjToWorld, SceneObject), "Object world orientation.");
   addField("scale", TypePoint3F, Offset(mObjScale, SceneObject), "Object world scale.");
   endGroup("Transform");
   Parent::initPersistFields();
}

bool SceneObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mWorldToObj = mObjToWorld;
   mWorldToObj.affineInverse();
   resetWorldBox();
   setRenderTransform(mObjToWorld);
   sceneObjectAddedSignal().trigger(this);
   return true;
}

void SceneObject::onRemove()
{
   sceneObjectRemovedSignal().trigger(this);
   Parent::onRemove();
}

void SceneObject::inspectPostApply()
{
   reapplyTransform();
}

void SceneObject::reapplyTransform()
{
   if (isGhost())
      return;
   const MatrixF transform = mObjToWorld;
   setTransform(transform);
   const Point3F scale = mObjScale;
   setScale(scale);
}

// --- collision and physics hooks ------------------------------------------------------------------------

void SceneObject::disableCollision()
{
   mCollisionCount++;
}

void SceneObject::enableCollision()
{
   if (mCollisionCount)
      mCollisionCount--;
}

void SceneObject::notifyCollision(SceneObject*, const Point3F&) {}
bool SceneObject::isDisplacable() const { return false; }
Point3F SceneObject::getMomentum() const { return Point3F(0.0f, 0.0f, 0.0f); }
void SceneObject::setMomentum(const Point3F&) {}
F32 SceneObject::getMass() const { return 1.0f; }
bool SceneObject::displaceObject(const Point3F&) { return false; }

// --- placement ------------------------------------------------------------------------------------------

void SceneObject::setTransform(const MatrixF& mat)
{
   PROFILE_SCOPE(SceneObjectSetTransform);
   mObjToWorld = mat;
   mWorldToObj = mat;
   mWorldToObj.affineInverse();
   resetWorldBox();

   // An object in zones follows its new box into other zones and bins; one in no zone keeps its bins
   // until it is added to the scene.
   if (mSceneManager && mNumCurrZones != 0)
   {
      mSceneManager->zoneRemove(this);
      mSceneManager->zoneInsert(this);
      if (mContainer)
         mContainer->checkBins(this);
   }

   setRenderTransform(mat);
}

void SceneObject::setScale(const Point3F& scale)
{
   mObjScale = scale;
   const MatrixF transform = mObjToWorld;
   setTransform(transform);
   onScaleChanged();
   setMaskBits(ScaleMask);
}

void SceneObject::setRenderTransform(const MatrixF& mat)
{
   PROFILE_SCOPE(SceneObj_setRenderTransform);
   mRenderObjToWorld = mat;
   mRenderWorldToObj = mat;
   mRenderWorldToObj.affineInverse();
   resetRenderWorldBox();
}

void SceneObject::setPosition(const Point3F& pos)
{
   MatrixF transform = mObjToWorld;
   transform.setPosition(pos);
   setTransform(transform);
}

void SceneObject::resetWorldBox()
{
   mWorldBox = mObjBox;
   mWorldBox.minExtents.convolve(mObjScale);
   mWorldBox.maxExtents.convolve(mObjScale);
   mObjToWorld.mul(mWorldBox);
   sphereOfBox(mWorldBox, mWorldSphere);
   // The bins hold a box around this one for their queries' walk: a new one once it is left. The bin box
   // sits beside the world box, so the usual case (still inside) reads no other part of the object.
   if (!mBinBox.isContained(mWorldBox) && mBinRefHead && mContainer)
      mContainer->updateBinBoxes(this);
}

void SceneObject::resetRenderWorldBox()
{
   mRenderWorldBox = mObjBox;
   mRenderWorldBox.minExtents.convolve(mObjScale);
   mRenderWorldBox.maxExtents.convolve(mObjScale);
   mRenderObjToWorld.mul(mRenderWorldBox);
   sphereOfBox(mRenderWorldBox, mRenderWorldSphere);
}

void SceneObject::resetObjectBox()
{
   // A scale component of 0 would divide by zero: the smallest scale taken is 0.0001.
   const Point3F scale(getMax(mObjScale.x, 0.0001f), getMax(mObjScale.y, 0.0001f), getMax(mObjScale.z, 0.0001f));
   mObjBox = mWorldBox;
   mWorldToObj.mul(mObjBox);
   mObjBox.minExtents.convolveInverse(scale);
   mObjBox.maxExtents.convolveInverse(scale);
   sphereOfBox(mWorldBox, mWorldSphere);
}

void SceneObject::setGlobalBounds()
{
   if (mContainer)
      mContainer->removeFromBins(this);
   mGlobalBounds = true;
   mObjBox.minExtents.set(-1e10f, -1e10f, -1e10f);
   mObjBox.maxExtents.set(1e10f, 1e10f, 1e10f);
   if (mContainer)
      mContainer->insertIntoBins(this);
}

bool SceneObject::addToScene()
{
   Container& container = isClientObject() ? gClientContainer : gServerContainer;
   SceneGraph* graph = isClientObject() ? gClientSceneGraph : gServerSceneGraph;
   if (!mContainer)
      container.addObject(this);
   if (graph && !mSceneManager)
      graph->addObjectToScene(this);
   return true;
}

void SceneObject::removeFromScene()
{
   if (mSceneManager)
      mSceneManager->removeObjectFromScene(this);
   if (mContainer)
      mContainer->removeObject(this);
}

// --- geometry for collision -----------------------------------------------------------------------------

void SceneObject::buildConvex(const Box3F&, Convex*) {}

bool SceneObject::buildPolyList(AbstractPolyList*, const Box3F&, const SphereF&)
{
   return false;
}

bool SceneObject::buildRenderedPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere)
{
   return buildPolyList(polyList, box, sphere);
}

bool SceneObject::castRay(const Point3F&, const Point3F&, RayInfo*)
{
   return false;
}

bool SceneObject::castRayRendered(const Point3F& start, const Point3F& end, RayInfo* info)
{
   return castRay(start, end, info);
}

bool SceneObject::collideBox(const Point3F& start, const Point3F& end, RayInfo* info)
{
   // Slab test: an entering time is taken only from a start strictly outside a slab, so a segment that
   // starts inside the box, or on a face moving inward, does not hit.
   F32 tEnter = -1.0f;
   F32 tExit = 1.0f;
   S32 face = -1;
   for (S32 k = 0; k < 3; ++k)
   {
      const F32 s = start[k], e = end[k];
      const F32 lo = mObjBox.minExtents[k], hi = mObjBox.maxExtents[k];
      F32 enter, exit;
      S32 side;
      if (e <= s)
      {
         if (lo > s || hi < e)
            return false;
         enter = hi < s ? (s - hi) / (s - e) : -1.0f;
         exit = e < lo ? (s - lo) / (s - e) : 1.0f;
         side = 0;
      }
      else
      {
         if (lo > e || hi < s)
            return false;
         enter = s < lo ? (lo - s) / (e - s) : -1.0f;
         exit = e > hi ? (hi - s) / (e - s) : 1.0f;
         side = 1;
      }
      if (enter > tEnter)
      {
         tEnter = enter;
         face = 2 * k + side;
      }
      if (exit < tExit)
         tExit = exit;
      if (tExit < tEnter)
         return false;
   }
   if (tEnter < 0.0f)
      return false;

   // Moving toward smaller values enters through the maximum face, whose normal is the positive axis.
   static const Point3F faceNormals[6] = {Point3F(1, 0, 0),  Point3F(-1, 0, 0), Point3F(0, 1, 0),
                                          Point3F(0, -1, 0), Point3F(0, 0, 1),  Point3F(0, 0, -1)};
   info->t = tEnter;
   info->object = this;
   info->material = nullptr;
   info->face = face;
   mObjToWorld.mulV(faceNormals[face], &info->normal);
   return true;
}

Point3F SceneObject::getPosition() const
{
   return mObjToWorld.getPosition();
}

Point3F SceneObject::getVelocity() const
{
   return Point3F(0.0f, 0.0f, 0.0f);
}

void SceneObject::setVelocity(const Point3F&) {}
void SceneObject::applyImpulse(const Point3F&, const Point3F&) {}
void SceneObject::applyRadialImpulse(const Point3F&, F32, F32) {}

F32 SceneObject::distanceTo(const Point3F& point) const
{
   F32 sum = 0.0f;
   for (S32 k = 0; k < 3; ++k)
   {
      const F32 p = point[k];
      F32 gap = 0.0f;
      if (p < mWorldBox.minExtents[k])
         gap = mWorldBox.minExtents[k] - p;
      else if (p > mWorldBox.maxExtents[k])
         gap = p - mWorldBox.maxExtents[k];
      sum += gap * gap;
   }
   return mSqrt(sum);
}

// --- mounting -------------------------------------------------------------------------------------------

void SceneObject::mountObject(SceneObject*, S32) {}
void SceneObject::unmountObject(SceneObject*) {}
void SceneObject::unmount() {}
void SceneObject::onMount(SceneObject*, S32) {}
void SceneObject::onUnmount(SceneObject*, S32) {}
void SceneObject::getMountTransform(S32, MatrixF*) {}
void SceneObject::getRenderMountTransform(S32, MatrixF*) {}

S32 SceneObject::getMountedObjectCount()
{
   S32 count = 0;
   for (SceneObject* walk = mMount.list; walk; walk = walk->mMount.link)
      count++;
   return count;
}

SceneObject* SceneObject::getMountedObject(S32 index)
{
   if (index < 0)
      return nullptr;
   SceneObject* walk = mMount.list;
   for (S32 i = 0; walk && i < index; ++i)
      walk = walk->mMount.link;
   return walk;
}

S32 SceneObject::getMountedObjectNode(S32 index)
{
   SceneObject* mounted = getMountedObject(index);
   return mounted ? mounted->mMount.node : -1;
}

SceneObject* SceneObject::getMountNodeObject(S32 node)
{
   for (SceneObject* walk = mMount.list; walk; walk = walk->mMount.link)
      if (walk->mMount.node == node)
         return walk;
   return nullptr;
}

// --- zones and portals ----------------------------------------------------------------------------------

bool SceneObject::getOverlappingZones(SceneObject*, U32*, U32*)
{
   AssertFatal(false, kZoneHookMessage);
   return false;
}

U32 SceneObject::getPointZone(const Point3F&)
{
   AssertFatal(false, kPortalHookMessage);
   return 0;
}

bool SceneObject::scopeObject(const Point3F&, F32, bool*)
{
   return false;
}

bool SceneObject::prepRenderImage(SceneState*, U32, U32, bool)
{
   return false;
}

bool SceneObject::onSceneAdd(SceneGraph* graph)
{
   mSceneManager = graph;
   graph->zoneInsert(this);
   return true;
}

void SceneObject::onSceneRemove()
{
   if (mSceneManager)
      mSceneManager->zoneRemove(this);
   mSceneManager = nullptr;
}

void SceneObject::onScaleChanged() {}
void SceneObject::onRezone() {}

void SceneObject::transformModelview(U32, const MatrixF&, MatrixF*)
{
   AssertFatal(false, kPortalHookMessage);
}

void SceneObject::transformPosition(U32, Point3F&)
{
   AssertFatal(false, kPortalHookMessage);
}

bool SceneObject::computeNewFrustum(U32, const Frustum&, F64, F64, const RectI&, F64*, RectI&, bool)
{
   AssertFatal(false, kPortalHookMessage);
   return false;
}

void SceneObject::openPortal(U32, SceneState*, SceneState*)
{
   AssertFatal(false, kPortalHookMessage);
}

void SceneObject::closePortal(U32, SceneState*, SceneState*)
{
   AssertFatal(false, kPortalHookMessage);
}

void SceneObject::getPortalPlane(U32, PlaneF*)
{
   AssertFatal(false, kPortalHookMessage);
}
