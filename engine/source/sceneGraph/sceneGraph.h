// SceneGraph: what the renderer and network scoping know of the world beyond the spatial container. Zone
// managers (the root zone, interiors, placed zones) register ranges of zone ids; every other object is
// filed in the zones its managers say it overlaps, through pooled zone references. Two exist while the
// game runs: gClientSceneGraph for ghosts and gServerSceneGraph for server objects, each with its
// SceneRoot as zone 0.
//
// Zone ids are handed out once and never reused: a manager that goes leaves its ids empty. Main thread
// only; rezoning queries the container, so it must not run inside a container callback.
#pragma once

#include "console/objects/simObject.h"
#include "core/color.h"
#include "core/dataChunker.h"
#include "core/util/tSignal.h"
#include "core/util/tVector.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "math/mPoint3.h"

class LightManager;
class NetConnection;
class RenderPassManager;
class SceneObject;
class SceneRoot;
class SceneState;
class TerrainBlock;
struct CameraScopeQuery;

/// One filing of an object in one zone. The same layout heads each zone: its object is the zone's
/// manager and its nextInZone the zone's first reference.
struct SceneObjectZoneRef
{
   SceneObject* object = nullptr;
   SceneObjectZoneRef* nextInZone = nullptr;
   SceneObjectZoneRef* prevInZone = nullptr; ///< the previous reference, or the zone's head
   SceneObjectZoneRef* nextInObj = nullptr;  ///< the object's next reference
   S32 zone = -1;                            ///< -1 while on the free list
};

/// Global fog, copied in whole from the level's settings.
struct SceneFogData
{
   F32 density = 0.0f;
   F32 densityOffset = 0.0f;
   F32 atmosphereHeight = 0.0f;
   ColorF color = ColorF(128.0f, 128.0f, 128.0f, 1.0f);
};

/// Underwater fog, copied in whole by the water object that holds the camera: four fog values and one
/// more, the water colour, and the water surface plane.
struct SceneWaterFogData
{
   F32 params[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
   ColorI color = ColorI(128, 128, 128, 255);
   PlaneF plane = PlaneF(0.0f, 0.0f, 1.0f, 0.0f);
};

class SceneGraph
{
public:
   static constexpr U32 MaxObjectZones = 128;   ///< zones recorded for one object
   static constexpr U32 ZoneRefBlockSize = 4096; ///< zone references allocated at once

   struct ZoneManager
   {
      SceneObject* object;
      U32 zoneRangeStart;
      U32 numZones;
   };

   explicit SceneGraph(bool isClient);
   ~SceneGraph();
   SceneGraph(const SceneGraph&) = delete;
   SceneGraph& operator=(const SceneGraph&) = delete;

   /// Creates the client and server scene graphs with their roots, as the game does at start-up.
   static void createGameSceneGraphs();
   /// Takes both roots out and deletes both scene graphs.
   static void destroyGameSceneGraphs();

   bool isClientSceneGraph() const { return mIsClient; }

   // --- membership -------------------------------------------------------------------------------------
   /// Remembers a terrain-typed object as the terrain, then lets the object file itself (onSceneAdd).
   void addObjectToScene(SceneObject* object);
   void removeObjectFromScene(SceneObject* object);

   // --- zones ------------------------------------------------------------------------------------------
   /// Gives a manager the next count zone ids and refiles the objects inside its world box.
   void registerZones(SceneObject* manager, U32 count);
   /// Empties and retires a manager's zones; nothing for a manager that is not registered.
   void unregisterZones(SceneObject* manager);
   /// Files an object in its zones; a zone manager also refiles the objects inside its world box.
   void zoneInsert(SceneObject* object);
   void zoneRemove(SceneObject* object);
   /// Asks the managers, innermost first, which zones the object overlaps and files it there.
   void rezoneObject(SceneObject* object);
   /// The innermost zone holding a point and its manager; the manager is null when none is registered.
   void findZone(const Point3F& point, SceneObject*& manager, U32& zone);

   /// Puts in a connection's scope the objects its camera can see through the zones.
   void scopeScene(const CameraScopeQuery& camera, NetConnection* connection);

   /// Zone ids handed out so far (live or retired).
   U32 getNumZones() const { return mZoneSlots; }
   /// Zones of the managers registered now.
   U32 getNumLiveZones() const { return mLiveZones; }
   const Vector<ZoneManager>& getZoneManagers() const { return mZoneManagers; }
   /// The manager of a zone; null for a retired or unknown id.
   SceneObject* getZoneOwner(U32 zone) const;
   /// The first reference filed in a zone (walk nextInZone); null when it is empty, retired or unknown.
   const SceneObjectZoneRef* getZoneRefs(U32 zone) const;

   // --- rendering --------------------------------------------------------------------------------------
   /// (scene graph, state): fired around the traversal of every renderScene; shadow maps render before
   /// the frame from the first, post effects after it from the second.
   typedef Signal<void(SceneGraph*, const SceneState*)> RenderSignal;
   static RenderSignal& getPreRenderSignal();
   static RenderSignal& getPostRenderSignal();

   /// One pass of the whole scene from the device's current camera: the lights of the pass, the
   /// pre-render signal, traversal and drawing, the post-render signal. Draws nothing, with an error,
   /// while there is no render pass.
   void renderScene(S32 passType, U32 objectMask = 0xFFFFFFFF);
   /// A state for the device's current camera, frustum and viewport; the top pass gets the device's
   /// world and projection matrices. The caller deletes it.
   SceneState* createSceneState(S32 passType, bool flip);
   /// Fills the state through traversal, then draws it.
   void renderSceneState(SceneState* state, U32 objectMask);
   /// Draws the portal states first (inside their portals), then the state itself.
   void traverseSceneState(SceneState* state);
   /// The state renderSceneState is filling and drawing; null otherwise.
   SceneState* getCurrentSceneState() const { return mCurrentState; }

   /// Fills a state: the zone managers open their zones, starting at the camera's zone (no base object)
   /// or at the given one; every renderable object under the frustum is asked for render instances,
   /// managers before the objects in their zones; portals that show another view get child states, to a
   /// depth of three below the first.
   void buildSceneTree(SceneState* state, U32 objectMask, SceneObject* baseObject, U32 baseZone, U32 depth);
   /// Asks an object (after the managers of its zones) for its render instances, unless the terrain hides it.
   void treeTraverseVisit(SceneObject* object, SceneState* state, U32 stateKey);

   void pushRenderPass(RenderPassManager* pass);
   void popRenderPass();
   /// Empties the stack and pushes "DiffuseRenderPassManager" when that object exists.
   void resetRenderPassStack();
   /// The pass on top of the stack, which receives render instances; null when there is none.
   RenderPassManager* getRenderPass() const;

   // --- settings ---------------------------------------------------------------------------------------
   SceneObject* getTerrain() const { return mTerrain; }
   const SceneFogData& getFogData() const { return mFogData; }
   void setFogData(const SceneFogData& fog) { mFogData = fog; }
   const SceneWaterFogData& getWaterFogData() const { return mWaterFogData; }
   void setWaterFogData(const SceneWaterFogData& fog) { mWaterFogData = fog; }
   /// Set by the active light manager: while set, only translucent materials fog in their own shaders.
   bool isDeferredFog() const { return mDeferredFog; }
   void setDeferredFog(bool deferred) { mDeferredFog = deferred; }
   F32 getVisibleDistance() const { return mVisibleDistance; }
   void setVisibleDistance(F32 distance) { mVisibleDistance = distance; }
   F32 getNearClip() const { return mNearClip; }
   void setNearClip(F32 nearClip) { mNearClip = nearClip; }
   const Point3F& getCameraPosition() const { return mCameraPosition; }
   void setCameraPosition(const Point3F& position) { mCameraPosition = position; }
   /// The projection of the last 3D view that rendered.
   const MatrixF& getViewProjection() const { return mViewProjection; }
   void setViewProjection(const MatrixF& projection) { mViewProjection = projection; }
   void setDisplayTargetSize(S32 width, S32 height)
   {
      mDisplayTargetWidth = width;
      mDisplayTargetHeight = height;
   }
   S32 getDisplayTargetWidth() const { return mDisplayTargetWidth; }
   S32 getDisplayTargetHeight() const { return mDisplayTargetHeight; }

   // --- lighting ---------------------------------------------------------------------------------------
   /// The active light manager; null until one is set.
   LightManager* getLightManager() const { return mLightManager; }
   /// Makes the manager the active one: the old one is deactivated first, the new one activated for this
   /// scene graph. True at once when it is active already; false for a manager the device cannot run.
   bool setLightManager(LightManager* manager);
   /// setLightManager of the registered manager of that name; false when there is none.
   bool setLightManagerByName(const char* name);
   /// A manager that is going away: the graph no longer holds it, so nothing draws with it afterwards.
   void forgetLightManager(const LightManager* manager);

   /// The traversal and scope key: one process-wide counter, taken once per traversal or scoping pass.
   static U32 smStateKey;

private:
   SceneObjectZoneRef* allocateZoneRef();
   void freeZoneRef(SceneObjectZoneRef* ref);
   /// Unlinks and frees every reference of the object; its count is the caller's to set.
   void releaseZoneRefs(SceneObject* object);
   /// Rezones every object of this scene graph, other than the manager, inside the manager's world box.
   void rezoneObjectsIn(SceneObject* manager);
   /// This scene graph's own root: the client root for the client graph, the server one otherwise.
   SceneRoot* ownRoot() const;
   /// Scopes a manager on the connection when ghostable, stamps it and asks which of its zones are seen.
   bool scopeManager(SceneObject* manager, const CameraScopeQuery& camera, NetConnection* connection, U32 key,
                     bool* zoneScopeState);

   bool mIsClient;
   SceneState* mCurrentState = nullptr;
   Vector<SimObjectPtr<RenderPassManager>> mRenderPassStack;
   LightManager* mLightManager = nullptr;
   Point3F mCameraPosition = Point3F(0.0f, 0.0f, 0.0f);
   MatrixF mViewProjection;
   U32 mZoneSlots = 0;
   U32 mLiveZones = 0;
   SceneFogData mFogData;
   SceneWaterFogData mWaterFogData;
   bool mDeferredFog = true;
   F32 mVisibleDistance = 500.0f;
   F32 mNearClip = 0.1f;
   SceneObject* mTerrain = nullptr;
   /// Zone references, cut from blocks of ZoneRefBlockSize one by one as they are first handed out.
   FreeListChunker<SceneObjectZoneRef> mZoneRefPool{S32(ZoneRefBlockSize * sizeof(SceneObjectZoneRef))};
   S32 mDisplayTargetWidth = 0;
   S32 mDisplayTargetHeight = 0;
   Vector<ZoneManager> mZoneManagers;
   Vector<SceneObjectZoneRef*> mZones; ///< zone heads by id; null once the manager has gone
   Vector<U32> mZoneBuffer;            ///< what one manager answers during a rezone
};

/// Whether the terrain hides a small outdoor object from the camera (world space).
bool terrainOcclusionCheck(TerrainBlock* terrain, SceneObject* object, const Point3F& cameraPosition);

extern SceneGraph* gClientSceneGraph;
extern SceneGraph* gServerSceneGraph;
extern SceneRoot* gClientSceneRoot;
extern SceneRoot* gServerSceneRoot;
