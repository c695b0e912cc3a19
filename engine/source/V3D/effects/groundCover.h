// GroundCover: dense clutter (billboards and small shapes) on the terrain around the camera. Only the
// settings travel; each client fills a camera-following grid of cells, every cell generated from a seed of
// its world coordinates, so the same spot always gets the same cover.
#pragma once

#include "core/color.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mBox.h"
#include "math/mFrustum.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "sceneGraph/sceneObject.h"
#include "core/resource.h"
#include "materials/matTextureTarget.h"
#include "ts/tsShape.h"

#include <memory>
#include <vector>

class BaseMatInstance;
class GFXShaderConstBuffer;
class GFXShaderConstHandle;
class SceneState;
class TerrainBlock;
class TSShapeInstance;
struct ObjectRenderInst;

/// One placed billboard or shape.
struct GroundCoverElement
{
   Point3F position;
   /// Billboard: (signed width, height, unused); shape: the scale on all three axes.
   Point3F size;
   F32 rotation = 0.0f;
   S32 type = 0;
   F32 windAmplitude = 0.0f;
   Box3F worldBox;
   ColorF lightmapColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
};

/// A square of the grid with what grew on it; recycled through the object's free list.
struct GroundCoverCell
{
   Point2I index;
   Box3F bounds;
   Box3F renderBounds;
   std::vector<GroundCoverElement> billboards;
   std::vector<GroundCoverElement> shapes;
   std::vector<GFXVertexBufferHandleBase> vertexBuffers;
   bool dirty = true;
};

/// The vertex of a billboard corner: the element's base, its lightmap colour with the corner number as
/// alpha, and (width, height, type, wind weight).
struct GroundCoverVertex
{
   Point3F point;
   U32 color;
   Point4F params;
};
static_assert(sizeof(GroundCoverVertex) == 32);

class GroundCover : public SceneObject
{
   typedef SceneObject Parent;

public:
   static constexpr U32 MaxTypes = 8;
   static constexpr U32 InitialUpdateMask = 1u << 1;
   /// Billboards in one vertex buffer (their corners must stay within 16-bit indices).
   static constexpr U32 MaxBillboardsPerBuffer = 16383;
   /// The largest gridSize that makes cells (a million of them).
   static constexpr S32 MaxGridSize = 1024;

   GroundCover();
   ~GroundCover() override;

   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   static void initPersistFields();
   static void consoleInit();
   DECLARE_CONOBJECT(GroundCover);

   static F32 getQualityScale() { return smDensityScale; }
   /// Clamps to 0..1 and returns what it stored.
   static F32 setQualityScale(F32 scale);

   // --- the grid and its cells (groundCover.cpp)
   /// Moves the grid to the frustum's camera, returning cells that left it and building missing ones.
   void _refreshGrid(const Frustum& culler);
   /// Fills a cell of the box with up to n elements from the seed; null when no terrain lies under it.
   GroundCoverCell* _buildCell(const Point2I& index, const Box3F& bounds, U32 n, U32 seed);
   void _initialize(U32 cellCount, U32 elementsPerCell);
   void _initShapes();
   void _deleteShapes();
   void _releaseCells();
   void _destroyCells();
   void _returnCellToPool(GroundCoverCell* cell);
   void _handleTerrainChange(U32 flags, TerrainBlock* terrain, const Point2I& minGrid, const Point2I& maxGrid);
   void _handleLightManagerChange(const char* name, bool activated);

   // --- drawing (groundCoverRender.cpp)
   bool _setupShader();
   void _fillCellBuffers(GroundCoverCell* cell);
   /// Draws a cell's billboards through the shared index buffer; how many it drew.
   U32 _drawCellBillboards(GroundCoverCell* cell, const GFXPrimitiveBufferHandle& indexBuffer);
   /// Draws the cell's shapes the frustum touches (all without a frustum); how many it drew.
   U32 _drawCellShapes(GroundCoverCell* cell, SceneState* state, const Frustum* culler);
   void _drawBillboards(ObjectRenderInst* ri, SceneState* state, BaseMatInstance* overrideMat);

   const std::vector<GroundCoverCell*>& getCellGrid() const { return mCellGrid; }
   const std::vector<std::unique_ptr<GroundCoverCell>>& getAllocCells() const { return mAllocCells; }
   const std::vector<GroundCoverCell*>& getFreeCells() const { return mFreeCells; }
   S32 getLastElementsPerCell() const { return mLastElementsPerCell; }
   F32 getProbability(U32 type) const { return mNormalizedProbability[type]; }
   F32 getBillboardAspect(U32 type) const { return mBillboardAspect[type]; }
   bool hasShape(U32 type) const { return mShapeInstances[type] != nullptr; }
   const TSShapeInstance* getShapeInstance(U32 type) const { return mShapeInstances[type]; }
   const GFXPrimitiveBufferHandle& getIndexBuffer() const { return mPrimBuffer; }
   GFXShader* getShader() const { return mShader; }
   GFXTextureObject* getTexture() const { return mTexture.getPointer(); }

   F32 mRadius = 200.0f;
   F32 mFadeRadius = 50.0f; ///< "dissolveRadius"
   F32 mReflectRadiusScale = 0.25f;
   S32 mGridSize = 7;
   F32 mZOffset = 0.0f;
   S32 mRandomSeed = 1;
   S32 mMaxPlacement = 1000; ///< "maxElements"
   const char* mMaterialName = ""; ///< "billboardTexture"
   F32 mMaxBillboardTiltAngle = 90.0f;
   F32 mShapeCullRadius = 75.0f;

   RectF mBillboardRects[MaxTypes];
   const char* mShapeFilenames[MaxTypes];
   S32 mLayer[MaxTypes];
   bool mInvertLayer[MaxTypes];
   F32 mProbability[MaxTypes];
   F32 mMinScale[MaxTypes];
   F32 mMaxScale[MaxTypes];
   F32 mSizeExponent[MaxTypes];
   F32 mWindScale[MaxTypes];
   F32 mMaxSlope[MaxTypes];
   F32 mMinElevation[MaxTypes];
   F32 mMaxElevation[MaxTypes];
   S32 mMinClumpCount[MaxTypes];
   S32 mMaxClumpCount[MaxTypes];
   F32 mClumpCountExponent[MaxTypes];
   F32 mClumpRadius[MaxTypes];

   Point2F mWindDirection = Point2F(1.0f, 0.0f);
   F32 mWindGustLength = 20.0f;
   F32 mWindGustFrequency = 0.5f;
   F32 mWindGustStrength = 0.5f;
   F32 mWindTurbulenceFrequency = 1.2f;
   F32 mWindTurbulenceStrength = 0.125f;

   bool mDebugLockFrustum = false;
   bool mDebugRenderCells = false;
   bool mDebugNoBillboards = false;
   bool mDebugNoShapes = false;

   /// "$GroundCover::renderedCells", "renderedBillboards", "renderedBatches", "renderedShapes".
   static S32 smStatRenderedCells;
   static S32 smStatRenderedBillboards;
   static S32 smStatRenderedBatches;
   static S32 smStatRenderedShapes;

private:
   /// The diffuse-pass culling frustum (kept while lockFrustum is on).
   Frustum mCuller;
   bool mCullerSet = false;

   std::vector<std::unique_ptr<GroundCoverCell>> mAllocCells;
   std::vector<GroundCoverCell*> mFreeCells;
   std::vector<GroundCoverCell*> mCellGrid;
   std::vector<GroundCoverCell*> mScratchGrid;
   Point2I mGridIndex = Point2I(S32_MAX, S32_MAX);
   S32 mLastElementsPerCell = 0;

   GFXShaderRef mShader;
   GFXStateBlockRef mStateBlock;
   GFXShaderConstBufferRef mConstBuffer;
   GFXShaderConstHandle* mModelViewProjConst = nullptr;
   GFXShaderConstHandle* mCamPosConst = nullptr;
   GFXShaderConstHandle* mCamRightConst = nullptr;
   GFXShaderConstHandle* mCamUpConst = nullptr;
   GFXShaderConstHandle* mFadeParamsConst = nullptr;
   GFXShaderConstHandle* mWindDirConst = nullptr;
   GFXShaderConstHandle* mGustInfoConst = nullptr;
   GFXShaderConstHandle* mTurbInfoConst = nullptr;
   GFXShaderConstHandle* mTypeRectsConst = nullptr;
   GFXShaderConstHandle* mLightRTConst = nullptr;
   GFXShaderConstHandle* mDiffuseMapConst = nullptr;
   WeakRefPtr<MatTextureTarget> mLightInfoTarget;

   GFXTexHandle mTexture;
   F32 mBillboardAspect[MaxTypes];
   F32 mNormalizedProbability[MaxTypes];
   TSShapeInstance* mShapeInstances[MaxTypes];
   Resource<TSShape> mShapes[MaxTypes];
   GFXPrimitiveBufferHandle mPrimBuffer;

   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
   bool mSubscribed = false;

   bool mRadiusWarned = false;
   bool mGridWarned = false;

   static F32 smDensityScale;
   static U32 smLastStatsKey;
};
