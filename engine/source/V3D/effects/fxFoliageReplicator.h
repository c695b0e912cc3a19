// fxFoliageReplicator: camera-facing foliage billboards scattered over the ground inside an elliptical ring.
// The server holds and ghosts the settings only; every client places the same billboards from the seed,
// keeps them in one static vertex and index buffer, sorts them into a quad-tree of culling bins and draws
// the bins the camera sees through "fxFoliageReplicatorShader", which sways, lights and fades them.
#pragma once

#include "core/color.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mBox.h"
#include "math/mFrustum.h"
#include "math/mMatrix.h"
#include "materials/shaderData.h"
#include "math/mRandom.h"
#include "sceneGraph/sceneObject.h"

#include <vector>

class BaseMatInstance;
class SceneState;
struct ObjectRenderInst;

/// One placed billboard; the records live only until the buffers are built.
struct FoliageBillboard
{
   MatrixF transform = MatrixF(true); ///< translation = the base position
   F32 width = 0.0f;
   F32 height = 0.0f;
   Box3F box = Box3F(Point3F(0, 0, 0), Point3F(0, 0, 0)); ///< what sorts it into culling bins
   bool flipped = false;
   F32 swayPhase = 0.0f;
   F32 swayTimeRatio = 0.0f;
   F32 lightPhase = 0.0f;
   F32 lightTimeRatio = 0.0f;
   bool written = false; ///< its quad is already in the vertex buffer
};

/// One culling bin of the quad-tree.
struct FoliageCullNode
{
   U32 level = 0; ///< remaining depth; 0 for a leaf
   Box3F box;
   FoliageCullNode* children[4] = {nullptr, nullptr, nullptr, nullptr};
   std::vector<FoliageBillboard*> billboards; ///< leaves only, until the buffers are built
   U32 firstIndex = 0;
   U32 primitiveCount = 0;
};

/// The billboard buffer's vertex: 40 bytes.
struct FoliageVertex
{
   Point3F position;
   Point3F normal;   ///< corner x x width, light phase, corner z x height
   Point2F texCoord; ///< the corner's u, v (u mirrored when flipped)
   Point2F sway;     ///< top corners: (sway ratio / global ratio, 1); bottom corners: (0, 0)
};
static_assert(sizeof(FoliageVertex) == 40);

class fxFoliageReplicator : public SceneObject
{
   typedef SceneObject Parent;

public:
   /// Every setting travels under this one bit.
   static constexpr U32 FoliageReplicationMask = 1;
   /// 16-bit indices address at most this many quads.
   static constexpr S32 MaxFoliageCount = 16384;
   /// The fade texture's texels.
   static constexpr U32 FadeTextureSize = 1024;

   /// The settings, in the order they are registered.
   struct Fields
   {
      bool useDebugInfo = false;
      F32 debugBoxHeight = 1.0f;
      bool hideFoliage = false;
      bool showPlacementArea = true;
      S32 placementBandHeight = 25;
      ColorF placementColour = ColorF(0.4f, 0.0f, 0.8f, 1.0f);

      S32 seed = 1376312589;
      StringTableEntry foliageFile = nullptr;
      S32 foliageCount = 10;
      S32 foliageRetries = 100;

      S32 innerRadiusX = 0;
      S32 innerRadiusY = 0;
      S32 outerRadiusX = 128;
      S32 outerRadiusY = 128;

      F32 minWidth = 1.0f;
      F32 maxWidth = 3.0f;
      F32 minHeight = 1.0f;
      F32 maxHeight = 5.0f;
      bool fixAspectRatio = true;
      bool fixSizeToMax = false;
      F32 offsetZ = 0.0f;
      bool randomFlip = true;
      bool useTrueBillboards = false;

      bool useCulling = true;
      S32 cullResolution = 64;
      F32 viewDistance = 50.0f;
      F32 viewClosest = 1.0f;
      F32 fadeInRegion = 10.0f;
      F32 fadeOutRegion = 1.0f;
      F32 alphaCutoff = 0.2f;
      F32 groundAlpha = 1.0f;

      bool swayOn = false;
      bool swaySync = false;
      F32 swayMagnitudeSide = 0.1f;
      F32 swayMagnitudeFront = 0.2f;
      F32 minSwayTime = 3.0f;
      F32 maxSwayTime = 10.0f;

      bool lightOn = false;
      bool lightSync = false;
      F32 minLuminance = 0.7f;
      F32 maxLuminance = 1.0f;
      F32 lightTime = 5.0f;

      bool allowOnTerrain = true;
      bool allowOnInteriors = true;
      bool allowStatics = true;
      bool allowOnWater = false;
      bool allowWaterSurface = false;
      S32 allowedTerrainSlope = 90;
   };

   /// The frustum the bins are tested against.
   struct FoliageCuller
   {
      Box3F boundingBox;
      Frustum frustum;
      F32 debugBoxHeight = 1.0f;
   };

   fxFoliageReplicator();
   ~fxFoliageReplicator() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   // --- placement (fxFoliagePlacement.cpp)
   /// Client: places the billboards from the seed, builds the culling bins and the buffers.
   void replicateFoliage();
   void clearFoliage();
   /// A quarter of box: 0 low x high y, 1 high x high y, 2 low x low y, 3 high x low y; the full z range.
   static Box3F quadrantBox(const Box3F& box, U32 quadrant);
   void buildCullNode(FoliageCullNode* parent, const std::vector<FoliageBillboard*>& billboards, U32 quadrant);
   void buildFoliageBuffers();
   /// The alpha by distance from the camera, 1024 texels over ViewDistance + FadeInRegion.
   void buildFadeTexture();

   // --- drawing (fxFoliageRender.cpp)
   void SetupShader();
   void renderObject(ObjectRenderInst* ri, SceneState* state, BaseMatInstance* overrideMat);
   void drawCullNode(const FoliageCullNode* node, bool debugPass);
   void drawBinBox(const Box3F& box, const ColorF& colour);
   void drawPlacementRings(F32 elapsedSeconds);

   /// The handler of the ghost-always-done signal.
   void handleGhostAlwaysDone();
   /// Marks client replication started (what StartFoliageReplication and the first draw do).
   void setClientReplicationStarted() { mClientReplicationStarted = true; }

   // --- what tests and the editor read
   const std::vector<FoliageCullNode*>& getCullNodes() const { return mCullNodes; }
   U32 getPlacedCount() const { return mBillboardsPlaced; }
   U32 getQuadTreeDepth() const { return mQuadTreeLevels; }
   U32 getPotentialNodes() const { return mPotentialCullNodes; }
   U32 getUsedNodes() const { return mNextAllocatedNodeIdx; }
   U32 getLeafReferences() const { return mBillboardReferences; }
   const GBitmap* getFadeBitmap() const { return mAlphaLookup; }
   GFXVertexBufferHandleBase& getVertexBuffer() { return mVertexBuffer; }
   GFXPrimitiveBufferHandle& getPrimitiveBuffer() { return mPrimBuffer; }
   GFXShader* getShader() const { return mShader; }
   F32 getGlobalSwayPhase() const { return mGlobalSwayPhase; }
   F32 getGlobalLightPhase() const { return mGlobalLightPhase; }
   F32 getGlobalSwayTimeRatio() const { return mGlobalSwayTimeRatio; }
   U32 getRingRotation() const { return mCurrentPlacementRingRotation; }
   const FoliageCuller& getCuller() const { return mFrustumRenderSet; }
   bool isClientReplicationStarted() const { return mClientReplicationStarted; }

   static void initPersistFields();
   DECLARE_CONOBJECT(fxFoliageReplicator);

   Fields mFieldData;

private:
   void deleteBillboards();
   void deleteCullNodes();
   void loadFoliageTexture(const char* description);

   GFXTexHandle mFoliageTexture;
   GBitmap* mAlphaLookup = nullptr;
   GFXTexHandle mAlphaTexture;
   MRandomLCG mRandomGenerator;

   std::vector<FoliageBillboard*> mBillboards;
   U32 mBillboardsPlaced = 0;
   std::vector<FoliageCullNode*> mCullNodes;
   U32 mQuadTreeLevels = 0;
   U32 mPotentialCullNodes = 0;
   U32 mNextAllocatedNodeIdx = 0;
   U32 mBillboardReferences = 0;
   FoliageCuller mFrustumRenderSet;

   GFXVertexBufferHandleBase mVertexBuffer;
   GFXPrimitiveBufferHandle mPrimBuffer;
   SimObjectPtr<ShaderData> mShaderData;
   GFXShaderRef mShader;
   StrongRefPtr<GFXShaderConstBuffer> mFoliageShaderConsts;
   GFXShaderConstHandle* mFoliageShaderProjectionSC = nullptr;
   GFXShaderConstHandle* mFoliageShaderWorldSC = nullptr;
   GFXShaderConstHandle* mFoliageShaderGlobalSwayPhaseSC = nullptr;
   GFXShaderConstHandle* mFoliageShaderSwayMagnitudeSideSC = nullptr;
   GFXShaderConstHandle* mFoliageShaderSwayMagnitudeFrontSC = nullptr;
   GFXShaderConstHandle* mFoliageShaderGlobalLightPhaseSC = nullptr;
   GFXShaderConstHandle* mFoliageShaderLuminanceMagnitudeSC = nullptr;
   GFXShaderConstHandle* mFoliageShaderLuminanceMidpointSC = nullptr;
   GFXShaderConstHandle* mFoliageShaderDistanceRangeSC = nullptr;
   GFXShaderConstHandle* mFoliageShaderCameraPosSC = nullptr;
   GFXShaderConstHandle* mFoliageShaderTrueBillboardSC = nullptr;
   GFXShaderConstHandle* mFoliageShaderGroundAlphaSC = nullptr;
   GFXShaderConstHandle* mFoliageShaderAmbientSC = nullptr;

   GFXStateBlockRef mPlacementSB;
   GFXStateBlockRef mRenderSB;
   GFXStateBlockRef mDebugSB;
   bool mStateBlocksDirty = true;

   F32 mFadeInGradient = 0.0f;
   F32 mFadeOutGradient = 0.0f;
   F32 mGlobalSwayPhase = 0.0f;
   F32 mGlobalSwayTimeRatio = 0.0f;
   F32 mGlobalLightPhase = 0.0f;
   F32 mGlobalLightTimeRatio = 0.0f;
   U32 mLastRenderTime = 0;
   U32 mCurrentPlacementRingRotation = 0;
   bool mClientReplicationStarted = false;
   bool mSubscribed = false;

   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};
