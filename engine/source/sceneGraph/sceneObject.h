// SceneObject: the base of every object with a place in the world. It adds to NetObject a transform with
// its inverse and a per-axis scale, an object-space box with the world box and sphere derived from it, a
// second transform used for drawing, a type mask for queries, membership in one Container and one scene
// graph with the zones it overlaps, and the links of the mount hierarchy.
//
// Its virtual operations are the contract between placed objects and the engine: collision, physics hooks,
// mounting, zone management, scoping and rendering. The base versions mostly do nothing; subclasses
// override what they support. A subclass calls addToScene when it wants to be found and removeFromScene
// before it goes.
#pragma once

#include "core/util/tSignal.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mSphere.h"
#include "sceneGraph/lightReceiver.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "sim/netObject.h"

#include <limits>

class AbstractPolyList;
class Convex;
class Frustum;
class RectI;
class SceneGraph;
class SceneObjectLightingPlugin;
class SceneState;
struct SceneObjectZoneRef;

class SceneObject : public NetObject, public LightReceiver, public Container::Link
{
   typedef NetObject Parent;
   friend class Container;
   friend class SceneGraph;

public:
   enum SceneObjectMasks : U32
   {
      ScaleMask = 1u << 0, ///< mask bit 1 of the network dirty mask: the scale changed
      NextFreeMask = 1u << 1,
   };

   SceneObject();
   ~SceneObject() override;

   /// Fired at the end of every successful onAdd and at the start of every onRemove.
   static Signal<void(SceneObject*)>& sceneObjectAddedSignal();
   static Signal<void(SceneObject*)>& sceneObjectRemovedSignal();

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;

   // --- collision and physics hooks --------------------------------------------------------------------
   virtual void disableCollision();
   virtual void enableCollision();
   virtual void notifyCollision(SceneObject* other, const Point3F& collisionVector);
   virtual bool isDisplacable() const;
   virtual Point3F getMomentum() const;
   virtual void setMomentum(const Point3F& momentum);
   virtual F32 getMass() const;
   virtual bool displaceObject(const Point3F& displaceVector);

   // --- placement --------------------------------------------------------------------------------------
   virtual const MatrixF& getTransform() const { return mObjToWorld; }
   virtual const Box3F& getWorldBox() const { return mWorldBox; }
   virtual void setTransform(const MatrixF& mat);
   virtual void setScale(const Point3F& scale);
   virtual void setRenderTransform(const MatrixF& mat);

   // --- geometry for collision -------------------------------------------------------------------------
   virtual void buildConvex(const Box3F& box, Convex* convex);
   virtual bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere);
   virtual bool buildRenderedPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere);
   /// Segment in object space (already divided by the scale).
   virtual bool castRay(const Point3F& start, const Point3F& end, RayInfo* info);
   virtual bool castRayRendered(const Point3F& start, const Point3F& end, RayInfo* info);
   /// The segment (object space, unscaled) against the object box; the normal comes back in world space.
   virtual bool collideBox(const Point3F& start, const Point3F& end, RayInfo* info);

   virtual Point3F getPosition() const;
   virtual Point3F getVelocity() const;
   virtual void setVelocity(const Point3F& velocity);
   virtual void applyImpulse(const Point3F& position, const Point3F& impulse);
   virtual void applyRadialImpulse(const Point3F& origin, F32 radius, F32 magnitude);
   /// Distance from the point to the world box; 0 inside.
   virtual F32 distanceTo(const Point3F& point) const;

   // --- mounting (implemented by the mounting subclasses on the fields below) --------------------------
   virtual void mountObject(SceneObject* object, S32 node);
   virtual void unmountObject(SceneObject* object);
   virtual void unmount();
   virtual void onMount(SceneObject* object, S32 node);
   virtual void onUnmount(SceneObject* object, S32 node);
   virtual void getMountTransform(S32 node, MatrixF* mat);
   virtual void getRenderMountTransform(S32 node, MatrixF* mat);
   virtual SceneObject* getObjectMount() { return mMount.object; }
   virtual SceneObject* getMountLink() { return mMount.link; }
   virtual SceneObject* getMountList() { return mMount.list; }
   virtual S32 getMountNode() { return mMount.node; }
   virtual bool isMounted() { return mMount.object != nullptr; }
   virtual S32 getMountedObjectCount();
   /// Null for a negative index or one past the end.
   virtual SceneObject* getMountedObject(S32 index);
   /// -1 for a negative index or one past the end.
   virtual S32 getMountedObjectNode(S32 index);
   virtual SceneObject* getMountNodeObject(S32 node);

   // --- zones and portals (zone managers and portal owners override these) ----------------------------
   virtual bool getOverlappingZones(SceneObject* object, U32* zones, U32* numZones);
   virtual U32 getPointZone(const Point3F& point);
   virtual bool scopeObject(const Point3F& rootPosition, F32 rootDistance, bool* zoneScopeState);
   virtual bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState);
   virtual bool onSceneAdd(SceneGraph* graph);
   virtual void onSceneRemove();
   virtual void onScaleChanged();
   virtual void onRezone();
   virtual void transformModelview(U32 portalIndex, const MatrixF& oldMV, MatrixF* newMV);
   virtual void transformPosition(U32 portalIndex, Point3F& point);
   virtual bool computeNewFrustum(U32 portalIndex, const Frustum& oldFrustum, F64 nearPlane, F64 farPlane,
                                  const RectI& oldViewport, F64* newFrustum, RectI& newViewport, bool flippedMatrix);
   virtual void openPortal(U32 portalIndex, SceneState* currState, SceneState* parentState);
   virtual void closePortal(U32 portalIndex, SceneState* currState, SceneState* parentState);
   virtual void getPortalPlane(U32 portalIndex, PlaneF* plane);

   // --- non-virtual ------------------------------------------------------------------------------------
   void resetWorldBox();
   void resetRenderWorldBox();
   /// The object box from the world box, for objects that build their world box directly.
   void resetObjectBox();
   void setPosition(const Point3F& pos);
   Point3F getRenderPosition() const { return mRenderObjToWorld.getPosition(); }
   /// Files the object in the overflow bin and makes its object box cover everything; the world box
   /// stays as it was until resetWorldBox.
   void setGlobalBounds();
   bool isGlobalBounds() const { return mGlobalBounds; }
   /// Into the client container (a ghost) or the server one.
   bool addToScene();
   void removeFromScene();

   const MatrixF& getWorldTransform() const { return mWorldToObj; }
   const MatrixF& getRenderTransform() const { return mRenderObjToWorld; }
   const MatrixF& getRenderWorldTransform() const { return mRenderWorldToObj; }
   const Point3F& getScale() const { return mObjScale; }
   const Box3F& getObjBox() const { return mObjBox; }
   void setObjBox(const Box3F& box) { mObjBox = box; }
   const SphereF& getWorldSphere() const { return mWorldSphere; }
   const Box3F& getRenderWorldBox() const { return mRenderWorldBox; }
   const SphereF& getRenderWorldSphere() const { return mRenderWorldSphere; }
   Point3F getBoxCenter() const { return mWorldBox.getCenter(); }
   Container* getContainer() const { return mContainer; }
   SceneGraph* getSceneManager() const { return mSceneManager; }
   bool isCollisionEnabled() const { return mCollisionCount == 0; }
   U32 getCollisionDisableCount() const { return mCollisionCount; }
   S32 getZoneRangeStart() const { return mZoneRangeStart; }
   U32 getNumCurrZones() const { return mNumCurrZones; }
   SceneObjectZoneRef* getZoneRefHead() const { return mZoneRefHead; }
   SceneObjectBinRef* getBinRefHead() const { return mBinRefHead; }
   /// The bins the object was last filed with: x first, x last, y first, y last.
   void getBinRange(U32 range[4]) const
   {
      range[0] = mBinMinX;
      range[1] = mBinMaxX;
      range[2] = mBinMinY;
      range[3] = mBinMaxY;
   }
   SceneObjectLightingPlugin* getLightingPlugin() const { return mLightPlugin; }
   void setLightingPlugin(SceneObjectLightingPlugin* plugin) { mLightPlugin = plugin; }

   static void initPersistFields();

   DECLARE_CONOBJECT(SceneObject);

protected:
   /// On a server object: the current transform and scale applied again after an editor changed them.
   void reapplyTransform();

   struct MountInfo
   {
      SceneObject* list = nullptr;   ///< first object mounted on this one
      SceneObject* object = nullptr; ///< the object this one is mounted on
      SceneObject* link = nullptr;   ///< next object mounted on the same object
      S32 node = 0;                  ///< 0..31
   };

   /// The mount fields of another object, for the mounting subclasses that link objects together.
   static MountInfo& mountInfoOf(SceneObject* object) { return object->mMount; }

   SceneObjectLightingPlugin* mLightPlugin = nullptr;
   MountInfo mMount;
   Container* mContainer = nullptr;
   MatrixF mObjToWorld;
   MatrixF mWorldToObj;
   Point3F mObjScale = Point3F(1.0f, 1.0f, 1.0f);
   Box3F mObjBox = Box3F(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
   Box3F mWorldBox = Box3F(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
   /// The box its bin entries hold (see Container), beside the world box that resetWorldBox checks against
   /// it; all of space while the object is not filed, which any world box fits.
   Box3F mBinBox = Box3F(-std::numeric_limits<F32>::infinity(), -std::numeric_limits<F32>::infinity(),
                         -std::numeric_limits<F32>::infinity(), std::numeric_limits<F32>::infinity(),
                         std::numeric_limits<F32>::infinity(), std::numeric_limits<F32>::infinity());
   SphereF mWorldSphere;
   MatrixF mRenderObjToWorld;
   MatrixF mRenderWorldToObj;
   Box3F mRenderWorldBox = Box3F(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
   SphereF mRenderWorldSphere;
   SceneObjectZoneRef* mZoneRefHead = nullptr;
   SceneObjectBinRef* mBinRefHead = nullptr;
   U32 mBinMinX = U32(-1);
   U32 mBinMaxX = U32(-1);
   U32 mBinMinY = U32(-1);
   U32 mBinMaxY = U32(-1);
   U32 mContainerSeqKey = 0;
   U32 mCollisionCount = 0;
   bool mGlobalBounds = false;
   SceneGraph* mSceneManager = nullptr;
   S32 mZoneRangeStart = -1;
   U32 mNumCurrZones = 0;
   U8 mTraversalState = 0;          ///< 0 unvisited, 1 in progress, 2 done
   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};
