// SceneState: the record of one scene pass. It holds the pass frustum and viewport, one zone state per
// zone id (which zones are seen and through what narrowed frustum), the portals the zone managers found
// to look through, the interiors waiting to be batched, and the child states made for portals that show
// another view (mirrors). Objects ask it whether they are seen before they submit render instances.
//
// A state lives for one pass; zone states start unseen, so visibility never carries over.
#pragma once

#include "core/util/tVector.h"
#include "math/mFrustum.h"
#include "math/mRect.h"

class InteriorInstance;
class LightManager;
class RenderPassManager;
class SceneGraph;
class SceneObject;

class SceneState
{
public:
   /// Pass types: the normal frame, a reflection, a shadow map.
   enum ScenePassType
   {
      DiffusePass = 0,
      ReflectPass = 1,
      ShadowPass = 2,
   };

   struct ZoneState
   {
      bool render = false;       ///< the zone is seen in this pass
      Frustum frustum;           ///< the view narrowed to what is seen of the zone
      RectI viewport;            ///< the zone's screen rectangle
      bool frustumReady = false; ///< the frustum's planes are rebuilt for this pass (setupZoneState)

      ZoneState();
   };

   /// A portal a zone manager wants looked through.
   struct PortalRecord
   {
      SceneObject* owner;
      U32 portalIndex;
      U32 zone;     ///< the zone whose state the portal is seen through
      Point3F point; ///< a point beyond the portal, where traversal starts on the far side
      bool flip;    ///< XORed with this state's flipped flag for the portal's state
   };

   /// An interior detail level to prepare for batch drawing before the bins draw.
   struct InteriorBatch
   {
      InteriorInstance* interior;
      U32 stateKey;
      S32 unused; ///< always -1
      U32 detailLevel;
      const MatrixF* worldToCamera; ///< the render pass's view, as the interior took it
   };

   SceneState(SceneState* parent, SceneGraph* sceneGraph, S32 passType, U32 zoneCount, const Frustum& frustum,
              const RectI& viewport, bool inherited, bool flip);
   /// Deletes the child states with their own children.
   ~SceneState();
   SceneState(const SceneState&) = delete;
   SceneState& operator=(const SceneState&) = delete;

   /// Rebuilds a zone state's frustum for this pass: its own extents and projection with the pass's near,
   /// far and transform, turned around when the transform mirrors.
   void setupZoneState(ZoneState& zone);
   void setPortal(SceneObject* owner, S32 index)
   {
      mPortalOwner = owner;
      mPortalIndex = index;
   }
   /// Whether the object is seen in one of its zones (or is the first-person control object).
   bool isObjectRendered(const SceneObject* object);
   /// Prepares the queued interiors, then lets the top render pass sort, draw and clear its bins. In a
   /// pass with portal states each state draws only the instances submitted while its own tree was built.
   void renderCurrentImages();
   /// The stretch of the top render pass's offered instances that this state's traversal submitted:
   /// from the first to the one before end.
   void setSubmittedInstances(U32 first, U32 end)
   {
      mFirstInstance = first;
      mEndInstance = end;
   }
   /// A portal state's world-to-camera matrix: the view it was traversed with and is drawn with.
   void setPortalView(const MatrixF& worldToCamera) { mPortalView = worldToCamera; }
   const MatrixF& getPortalView() const { return mPortalView; }
   /// The pass on top of the scene graph's stack; null when it is empty.
   RenderPassManager* getRenderPass() const;

   // --- what zone managers and objects read and add during traversal ---------------------------------
   const Frustum& getFrustum() const { return mFrustum; }
   const Point3F& getCameraPosition() const { return mFrustum.getPosition(); }
   const MatrixF& getCameraTransform() const { return mCameraTransform; }
   const RectI& getViewport() const { return mBaseZoneState.viewport; }
   const Point2I& getViewportExtent() const { return mViewportExtent; }
   /// Pixels per world unit at a distance of one unit, across and up.
   const Point2F& getWorldToScreenScale() const { return mWorldToScreenScale; }
   /// The height in pixels of a sphere of the radius at the distance (at least 0.001 away).
   F32 projectRadius(F32 distance, F32 radius) const
   {
      return mWorldToScreenScale.y * radius / (distance > 0.001f ? distance : 0.001f);
   }
   /// A pass drawn from another point of view (a shadow map) chooses detail levels for the camera's view:
   /// it takes the camera's transform, screen scale and viewport size over its own.
   void setCameraTransform(const MatrixF& transform) { mCameraTransform = transform; }
   void setWorldToScreenScale(const Point2F& scale) { mWorldToScreenScale = scale; }
   void setViewportExtent(const Point2I& extent) { mViewportExtent = extent; }
   F32 getNearPlane() const { return mFrustum.getNearDist(); }
   F32 getFarPlane() const { return mFrustum.getFarDist(); }
   ZoneState& getBaseZoneState() { return mBaseZoneState; }
   U32 getNumZoneStates() const { return mZoneStates.size(); }
   /// Zone ids past the states this pass was made with answer null.
   ZoneState* getZoneState(U32 zone) { return zone < mZoneStates.size() ? &mZoneStates[zone] : nullptr; }
   void addPortalRecord(const PortalRecord& record) { mPortalRecords.push_back(record); }
   const Vector<PortalRecord>& getPortalRecords() const { return mPortalRecords; }
   void addInteriorBatch(const InteriorBatch& batch) { mInteriorBatches.push_back(batch); }
   const Vector<InteriorBatch>& getInteriorBatches() const { return mInteriorBatches; }
   void addChildState(SceneState* child) { mChildStates.push_back(child); }
   const Vector<SceneState*>& getChildStates() const { return mChildStates; }

   SceneState* getParentState() const { return mParentState; }
   SceneGraph* getSceneManager() const { return mSceneManager; }
   LightManager* getLightManager() const { return mLightManager; }
   S32 getScenePassType() const { return mScenePassType; }
   bool isDiffusePass() const { return mScenePassType == DiffusePass; }
   bool isReflectPass() const { return mScenePassType == ReflectPass; }
   bool isShadowPass() const { return mScenePassType == ShadowPass; }
   SceneObject* getPortalOwner() const { return mPortalOwner; }
   S32 getPortalIndex() const { return mPortalIndex; }
   bool isFlipped() const { return mFlipped; }
   bool isInherited() const { return mInherited; }
   bool isInsideInterior() const { return mInterior; }
   void setInsideInterior(bool inside) { mInterior = inside; }
   bool isRenderEverything() const { return mRenderEverything; }
   void setRenderEverything(bool everything) { mRenderEverything = everything; }
   bool getDrawLightmappedCasters() const { return mDrawLightmappedCasters; }
   void setDrawLightmappedCasters(bool draw) { mDrawLightmappedCasters = draw; }
   bool getDrawOtherCasters() const { return mDrawOtherCasters; }
   void setDrawOtherCasters(bool draw) { mDrawOtherCasters = draw; }
   /// Set while a renderer outside the scene traversal (a projected shadow) has one object draw itself
   /// into this state.
   bool isCustomRender() const { return mCustomRender; }
   void setCustomRender(bool custom) { mCustomRender = custom; }

private:
   Vector<ZoneState> mZoneStates;
   bool mInterior = false;
   Vector<SceneState*> mChildStates;
   Vector<PortalRecord> mPortalRecords;
   ZoneState mBaseZoneState;
   MatrixF mCameraTransform;
   Point2F mWorldToScreenScale;
   Point2I mViewportExtent;
   Frustum mFrustum;
   SceneState* mParentState;
   SceneGraph* mSceneManager;
   LightManager* mLightManager;
   S32 mScenePassType;
   SceneObject* mPortalOwner = nullptr;
   S32 mPortalIndex = -1;
   Vector<InteriorBatch> mInteriorBatches;
   bool mRenderEverything = false;
   U32 mFirstInstance = 0;
   U32 mEndInstance = 0;
   MatrixF mPortalView = MatrixF(true);
   bool mInherited;
   bool mFlipped;
   bool mDrawLightmappedCasters = true;
   bool mDrawOtherCasters = true;
   bool mCustomRender = false;
};
