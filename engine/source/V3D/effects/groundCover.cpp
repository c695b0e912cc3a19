// Ground cover: fields and ghosting, the quality scale, the camera-following cell grid, seeded cell
// generation on the terrain, shapes and probabilities, and the terrain and lighting handlers.
#include "V3D/effects/groundCover.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/resourceManager.h"
#include "core/stream/bitStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightManager.h"
#include "math/mRandom.h"
#include "math/mathTypes.h"
#include "platform/profiler.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"
#include "sim/netConnection.h"
#include "terrain/terrData.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Grows cover on terrain around the viewer from a seed, so that cells need no storage or network
// traffic of their own. The server sends the settings, and unpacking them on a client empties the
// cell grid. The next _refreshGrid finds it empty and calls _initialize, which loads texture and
// shapes, builds the index buffer and shares out the probabilities. It then shifts the surviving
// cells with the camera and fills gaps through _buildCell. mAllocCells owns the cells, while
// mCellGrid, mScratchGrid and mFreeCells hold plain pointers into it, so these lists must be
// changed together.
IMPLEMENT_CO_NETOBJECT_V1(GroundCover);

// Shared by all ground covers. _refreshGrid multiplies it into the element count, so a change that
// alters the count per cell makes each cover start again on its next refresh.
F32 GroundCover::smDensityScale = 1.0f;
U32 GroundCover::smLastStatsKey = 0;
S32 GroundCover::smStatRenderedCells = 0;
S32 GroundCover::smStatRenderedBillboards = 0;
S32 GroundCover::smStatRenderedBatches = 0;
S32 GroundCover::smStatRenderedShapes = 0;

namespace
{
   /// A number in [0, 1) from the next integer of the generator.
   F32 randF(MRandomLCG& random)
   {
      return F32(random.randI()) * (1.0f / 2147483648.0f);
   }

   void collectTerrain(SceneObject* object, void* key)
   {
      // The key must be a std::vector<TerrainBlock*>*, as the cast back from void* is unchecked.
      // Objects that are not a TerrainBlock are passed over.
      if (auto* terrain = dynamic_cast<TerrainBlock*>(object))
         static_cast<std::vector<TerrainBlock*>*>(key)->push_back(terrain);
   }

   void writeString(BitStream* stream, const char* text)
   {
      // A null string travels as an empty one. The limit of 255 characters leaves room for the
      // terminator in the 256 byte buffer of readString, so the two numbers must change together.
      stream->writeString(text ? text : "", 255);
   }

   const char* readString(BitStream* stream)
   {
      char buffer[256];
      stream->readString(buffer);
      // The string table keeps its own copy, so the returned pointer outlives the local buffer.
      return StringTable::insert(buffer);
   }
}

GroundCover::GroundCover()
{
   mTypeMask |= StaticObjectType;
   mNetFlags |= Ghostable | ScopeAlways;
   for (U32 i = 0; i < MaxTypes; i++)
   {
      // These defaults leave placement open: a layer of -1 takes any terrain material, a maximum
      // slope of 0 means no slope limit, and the elevation range is very wide. The probability of
      // 0 keeps a type out until it is given a share.
      mBillboardRects[i] = RectF(0.0f, 0.0f, 1.0f, 1.0f);
      mShapeFilenames[i] = "";
      mLayer[i] = -1;
      mInvertLayer[i] = false;
      mProbability[i] = 0.0f;
      mMinScale[i] = 1.0f;
      mMaxScale[i] = 1.0f;
      mSizeExponent[i] = 1.0f;
      mWindScale[i] = 1.0f;
      mMaxSlope[i] = 0.0f;
      mMinElevation[i] = -99999.0f;
      mMaxElevation[i] = 99999.0f;
      mMinClumpCount[i] = 1;
      mMaxClumpCount[i] = 1;
      mClumpCountExponent[i] = 1.0f;
      mClumpRadius[i] = 1.0f;
      mBillboardAspect[i] = 0.0f;
      mNormalizedProbability[i] = 0.0f;
      mShapeInstances[i] = nullptr;
   }
}

GroundCover::~GroundCover()
{
   _destroyCells();
   _deleteShapes();
}

void GroundCover::consoleInit()
{
   // The console keeps the address of each counter, which works because they are static and
   // outlive any one object.
   Con::addVariable("$GroundCover::renderedCells", TypeS32, &smStatRenderedCells);
   Con::addVariable("$GroundCover::renderedBillboards", TypeS32, &smStatRenderedBillboards);
   Con::addVariable("$GroundCover::renderedBatches", TypeS32, &smStatRenderedBatches);
   Con::addVariable("$GroundCover::renderedShapes", TypeS32, &smStatRenderedShapes);
}

void GroundCover::initPersistFields()
{
   addGroup("GroundCover General");
   addField("radius", TypeF32, Offset(mRadius, GroundCover));
   addField("dissolveRadius", TypeF32, Offset(mFadeRadius, GroundCover));
   addField("reflectScale", TypeF32, Offset(mReflectRadiusScale, GroundCover));
   addField("gridSize", TypeS32, Offset(mGridSize, GroundCover));
   addField("zOffset", TypeF32, Offset(mZOffset, GroundCover));
   addField("seed", TypeS32, Offset(mRandomSeed, GroundCover));
   addField("maxElements", TypeS32, Offset(mMaxPlacement, GroundCover));
   addField("billboardTexture", TypeFilename, Offset(mMaterialName, GroundCover));
   addField("maxBillboardTiltAngle", TypeF32, Offset(mMaxBillboardTiltAngle, GroundCover));
   addField("shapeCullRadius", TypeF32, Offset(mShapeCullRadius, GroundCover));
   addArray("Types", MaxTypes);
   addField("billboardUVs", TypeRectF, Offset(mBillboardRects, GroundCover), MaxTypes);
   addField("shapeFilename", TypeFilename, Offset(mShapeFilenames, GroundCover), MaxTypes);
   addField("layer", TypeS32, Offset(mLayer, GroundCover), MaxTypes);
   addField("invertLayer", TypeBool, Offset(mInvertLayer, GroundCover), MaxTypes);
   addField("probability", TypeF32, Offset(mProbability, GroundCover), MaxTypes);
   addField("sizeMin", TypeF32, Offset(mMinScale, GroundCover), MaxTypes);
   addField("sizeMax", TypeF32, Offset(mMaxScale, GroundCover), MaxTypes);
   addField("sizeExponent", TypeF32, Offset(mSizeExponent, GroundCover), MaxTypes);
   addField("windScale", TypeF32, Offset(mWindScale, GroundCover), MaxTypes);
   addField("maxSlope", TypeF32, Offset(mMaxSlope, GroundCover), MaxTypes);
   addField("minElevation", TypeF32, Offset(mMinElevation, GroundCover), MaxTypes);
   addField("maxElevation", TypeF32, Offset(mMaxElevation, GroundCover), MaxTypes);
   addField("minClumpCount", TypeS32, Offset(mMinClumpCount, GroundCover), MaxTypes);
   addField("maxClumpCount", TypeS32, Offset(mMaxClumpCount, GroundCover), MaxTypes);
   addField("clumpExponent", TypeF32, Offset(mClumpCountExponent, GroundCover), MaxTypes);
   addField("clumpRadius", TypeF32, Offset(mClumpRadius, GroundCover), MaxTypes);
   endArray("Types");
   endGroup("GroundCover General");

   addGroup("GroundCover Wind");
   addField("windDirection", TypePoint2F, Offset(mWindDirection, GroundCover));
   addField("windGustLength", TypeF32, Offset(mWindGustLength, GroundCover));
   addField("windGustFrequency", TypeF32, Offset(mWindGustFrequency, GroundCover));
   addField("windGustStrength", TypeF32, Offset(mWindGustStrength, GroundCover));
   addField("windTurbulenceFrequency", TypeF32, Offset(mWindTurbulenceFrequency, GroundCover));
   addField("windTurbulenceStrength", TypeF32, Offset(mWindTurbulenceStrength, GroundCover));
   endGroup("GroundCover Wind");

   addGroup("GroundCover Debug");
   addField("lockFrustum", TypeBool, Offset(mDebugLockFrustum, GroundCover));
   addField("renderCells", TypeBool, Offset(mDebugRenderCells, GroundCover));
   addField("noBillboards", TypeBool, Offset(mDebugNoBillboards, GroundCover));
   addField("noShapes", TypeBool, Offset(mDebugNoShapes, GroundCover));
   endGroup("GroundCover Debug");

   Parent::initPersistFields();
}

F32 GroundCover::setQualityScale(F32 scale)
{
   // Values outside 0 to 1 are clamped, and the clamped value is returned so that the caller can
   // see what took effect. At 0 no elements are placed.
   smDensityScale = mClampF(scale, 0.0f, 1.0f);
   return smDensityScale;
}

ConsoleStaticMethod(GroundCover, setQualityScale, F32, 2, 2,
                    "GroundCover.setQualityScale( F32 scale )\nSets the global ground cover LOD scalar which "
                    "controls the percentage of the maximum designed cover to put down. It scales both rendering "
                    "cost and placement CPU performance. Returns the actual value set.")
{
   return GroundCover::setQualityScale(F32(dAtof(argv[1])));
}

ConsoleStaticMethod(GroundCover, getQualityScale, F32, 1, 1,
                    "GroundCover.getQualityScale()\nReturns the global quality scale.  See "
                    "GroundCover::setQualityScale()...")
{
   return GroundCover::getQualityScale();
}

// --- life ---------------------------------------------------------------------------------------------------

bool GroundCover::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Always in scope: the cover goes wherever the camera goes.
   mObjBox = Box3F(-100000.0f, -100000.0f, -100000.0f, 100000.0f, 100000.0f, 100000.0f);
   // The world box is derived from mObjBox, so this has to follow the assignment above.
   resetWorldBox();
   if (isClientObject())
   {
      // Only a client draws, so only a client needs the shader, the signals and the shapes. A
      // failure here leaves before the signals are connected, with mSubscribed still false.
      if (!_setupShader())
      {
         Con::warnf("GroundCover - failed to find and load billboard shader GroundCoverShaderData!");
         return false;
      }
      LightManager::activateSignal().notify(this, &GroundCover::_handleLightManagerChange, 0.5f);
      TerrainBlock::terrainChangedSignal().notify(this, &GroundCover::_handleTerrainChange, 0.5f);
      mSubscribed = true;
      _initShapes();
   }
   addToScene();
   return true;
}

void GroundCover::onRemove()
{
   Parent::onRemove();
   _destroyCells();
   _deleteShapes();
   // The flag keeps this to objects that did connect in onAdd. Leaving a handler connected would
   // let a later signal call into a deleted object.
   if (mSubscribed)
   {
      LightManager::activateSignal().remove(this, &GroundCover::_handleLightManagerChange);
      TerrainBlock::terrainChangedSignal().remove(this, &GroundCover::_handleTerrainChange);
      mSubscribed = false;
   }
   mShader = nullptr;
   mStateBlock = nullptr;
   mConstBuffer = nullptr;
   mLightInfoTarget = nullptr;
   removeFromScene();
}

void GroundCover::inspectPostApply()
{
   Parent::inspectPostApply();
   // Setting all bits includes InitialUpdateMask, the one bit under which packUpdate sends the
   // settings, so an edit resends them all.
   setMaskBits(0xFFFFFFFF);
}

// --- ghosting -----------------------------------------------------------------------------------------------

U32 GroundCover::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   if (stream->writeFlag(mask & InitialUpdateMask))
   {
      // Order and types here must match unpackUpdate value for value, since the stream carries no
      // field names. A field added on one side only would shift everything read after it.
      stream->write(mRadius);
      stream->write(mZOffset);
      stream->write(mFadeRadius);
      stream->write(mShapeCullRadius);
      stream->write(mReflectRadiusScale);
      stream->write(U32(mGridSize));
      stream->write(U32(mRandomSeed));
      stream->write(U32(mMaxPlacement));
      stream->write(mMaxBillboardTiltAngle);
      writeString(stream, mMaterialName);
      stream->write(mWindDirection.x);
      stream->write(mWindDirection.y);
      stream->write(mWindGustLength);
      stream->write(mWindGustFrequency);
      stream->write(mWindGustStrength);
      stream->write(mWindTurbulenceFrequency);
      stream->write(mWindTurbulenceStrength);
      for (U32 i = 0; i < MaxTypes; i++)
      {
         stream->write(mProbability[i]);
         stream->write(mMinScale[i]);
         stream->write(mMaxScale[i]);
         stream->write(mSizeExponent[i]);
         stream->write(mWindScale[i]);
         stream->write(mMaxSlope[i]);
         stream->write(mMinElevation[i]);
         stream->write(mMaxElevation[i]);
         // The signed values go out as U32 and are cast back on reading, so a layer of -1 travels
         // as 4294967295 and arrives as -1 again.
         stream->write(U32(mLayer[i]));
         stream->writeFlag(mInvertLayer[i]);
         stream->write(U32(mMinClumpCount[i]));
         stream->write(U32(mMaxClumpCount[i]));
         stream->write(mClumpCountExponent[i]);
         stream->write(mClumpRadius[i]);
         stream->write(mBillboardRects[i].point.x);
         stream->write(mBillboardRects[i].point.y);
         stream->write(mBillboardRects[i].extent.x);
         stream->write(mBillboardRects[i].extent.y);
         writeString(stream, mShapeFilenames[i]);
      }
      stream->writeFlag(mDebugRenderCells);
      stream->writeFlag(mDebugNoBillboards);
      stream->writeFlag(mDebugNoShapes);
      stream->writeFlag(mDebugLockFrustum);
      return 0;
   }
   return retMask;
}

void GroundCover::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   if (!stream->readFlag())
      return;
   // Undoes the U32 cast made in packUpdate. The value is read into a temporary because the stream
   // is given a U32 to fill.
   auto readS32 = [stream](S32& out) {
      U32 value = 0;
      stream->read(&value);
      out = S32(value);
   };
   stream->read(&mRadius);
   stream->read(&mZOffset);
   stream->read(&mFadeRadius);
   stream->read(&mShapeCullRadius);
   stream->read(&mReflectRadiusScale);
   readS32(mGridSize);
   readS32(mRandomSeed);
   readS32(mMaxPlacement);
   stream->read(&mMaxBillboardTiltAngle);
   mMaterialName = readString(stream);
   stream->read(&mWindDirection.x);
   stream->read(&mWindDirection.y);
   stream->read(&mWindGustLength);
   stream->read(&mWindGustFrequency);
   stream->read(&mWindGustStrength);
   stream->read(&mWindTurbulenceFrequency);
   stream->read(&mWindTurbulenceStrength);
   for (U32 i = 0; i < MaxTypes; i++)
   {
      stream->read(&mProbability[i]);
      stream->read(&mMinScale[i]);
      stream->read(&mMaxScale[i]);
      stream->read(&mSizeExponent[i]);
      stream->read(&mWindScale[i]);
      stream->read(&mMaxSlope[i]);
      stream->read(&mMinElevation[i]);
      stream->read(&mMaxElevation[i]);
      readS32(mLayer[i]);
      mInvertLayer[i] = stream->readFlag();
      readS32(mMinClumpCount[i]);
      readS32(mMaxClumpCount[i]);
      stream->read(&mClumpCountExponent[i]);
      stream->read(&mClumpRadius[i]);
      stream->read(&mBillboardRects[i].point.x);
      stream->read(&mBillboardRects[i].point.y);
      stream->read(&mBillboardRects[i].extent.x);
      stream->read(&mBillboardRects[i].extent.y);
      mShapeFilenames[i] = readString(stream);
   }
   mDebugRenderCells = stream->readFlag();
   mDebugNoBillboards = stream->readFlag();
   mDebugNoShapes = stream->readFlag();
   mDebugLockFrustum = stream->readFlag();
   // New settings may be wrong in a new way, so each warning is allowed to appear once more.
   mRadiusWarned = false;
   mGridWarned = false;
   // Everything is made again on the next diffuse pass.
   _releaseCells();
}

// --- the grid -----------------------------------------------------------------------------------------------

void GroundCover::_refreshGrid(const Frustum& culler)
{
   // Brings the grid in line with the camera in four steps: check the settings, start again if the
   // element count changed, move the cells still in range to their new slots, then build missing
   // ones. The early returns below the _initialize call leave the existing cells and mGridIndex as
   // they were.
   PROFILE_SCOPE(GroundCover_UpdateCoverGrid);
   // At least 2, because the cell size below divides by mGridSize - 1.
   mGridSize = std::max(mGridSize, 2);
   if (mGridSize > MaxGridSize)
   {
      // Its cells could not be counted in 32 bits, nor allocated.
      if (!mGridWarned)
         Con::errorf("GroundCover::_refreshGrid() - gridSize %d is above %d; no cells are made.", mGridSize,
                     MaxGridSize);
      mGridWarned = true;
      _releaseCells();
      return;
   }
   const U32 cellCount = U32(mGridSize) * U32(mGridSize);
   // Worked out in 64 bit floating point so that a large maxElements loses no precision before the
   // division. With maxElements 1000, a quality scale of 0.5 and a grid of 7, this is 500 / 49,
   // about 10.2, and each cell gets 10.
   const F64 wanted = F64(mMaxPlacement) * F64(smDensityScale) / F64(cellCount);
   // A negative maxElements places nothing.
   const S32 elementsPerCell = wanted > 0.0 ? S32(std::min(wanted, F64(S32_MAX))) : 0;
   // An empty grid is the sign left by _releaseCells that everything must be set up again. A
   // changed count needs the same, since the index buffer is sized from it and old cells hold the
   // old density.
   if (mCellGrid.empty() || elementsPerCell != mLastElementsPerCell)
   {
      _initialize(cellCount, U32(elementsPerCell));
      mLastElementsPerCell = elementsPerCell;
   }
   if (elementsPerCell == 0)
      return;
   // Written as a negated comparison so that a NaN radius is caught as well.
   if (!(mRadius > 0.0f) || !std::isfinite(mRadius))
   {
      // The cells would have no size.
      if (!mRadiusWarned)
         Con::warnf("GroundCover::_refreshGrid() - radius %g makes no cells; it must be above 0.", mRadius);
      mRadiusWarned = true;
      return;
   }

   // Slots still null after the move below are the ones that need a cell, so nothing may remain
   // from the previous pass.
   std::fill(mScratchGrid.begin(), mScratchGrid.end(), nullptr);
   // The diameter is split into one cell fewer than the grid has, and the spare cell covers the
   // shift from rounding down to a cell edge. With radius 100 and grid size 5 a cell is 50 wide; a
   // camera at x = 130 gives column 0, so the grid spans 0 to 250 and contains the wanted 30 to
   // 230.
   const F32 cellSize = mRadius * 2.0f / F32(mGridSize - 1);
   const Point3F& camera = culler.getPosition();
   const F64 fx = std::floor(F64((camera.x - mRadius) / cellSize));
   const F64 fy = std::floor(F64((camera.y - mRadius) / cellSize));
   // Tiny cells far from the origin have grid coordinates beyond integers: nothing can be placed.
   const F64 limit = F64(S32_MAX) - F64(mGridSize);
   // The negated tests reject NaN and infinity too. Taking mGridSize off the limit keeps gx +
   // column and gy + row within S32 further down.
   if (!(std::fabs(fx) < limit) || !(std::fabs(fy) < limit))
      return;
   const S32 gx = S32(fx), gy = S32(fy);
   // The last position starts at the largest S32, so the steps are taken wide.
   const S64 stepX = S64(mGridIndex.x) - gx, stepY = S64(mGridIndex.y) - gy;
   // A move of at most one cell on each axis is treated as steady motion. Anything larger,
   // including the first placement, lets this pass build all the missing cells in view.
   const bool jumped = std::llabs(stepX) > 1 || std::llabs(stepY) > 1;

   for (GroundCoverCell*& cell : mCellGrid)
   {
      if (!cell)
         continue;
      // A cell keeps its world place while its slot changes. If the grid origin goes from 3 to 4
      // the step is -1, so the cell in column 2 moves to column 1, and both name world column 5.
      // The cell in column 0 would land on -1 and goes back to the pool.
      const S64 column = cell->index.x + stepX, row = cell->index.y + stepY;
      if (column < 0 || column >= mGridSize || row < 0 || row >= mGridSize)
         _returnCellToPool(cell);
      else
      {
         cell->index.set(S32(column), S32(row));
         mScratchGrid[size_t(column + row * mGridSize)] = cell;
      }
      // Each slot is emptied whether its cell moved or was returned, so no pointer stays behind
      // that is also in the scratch grid or the free list.
      cell = nullptr;
   }

   U32 generated = 0;
   for (U32 j = 0; j < cellCount; j++)
   {
      if (mScratchGrid[j])
      {
         mCellGrid[j] = mScratchGrid[j];
         continue;
      }
      // In steady motion one new cell per pass spreads the cost of generation over several passes.
      // The loop goes on so that later slots still get their surviving cells back.
      if (generated != 0 && !jumped)
         continue;
      const S32 column = S32(j % U32(mGridSize)), row = S32(j / U32(mGridSize));
      const S32 wx = gx + column, wy = gy + row;
      const Box3F box(cellSize * F32(wx), cellSize * F32(wy), -5000.0f, cellSize * F32(wx) + cellSize,
                      cellSize * F32(wy) + cellSize, 5000.0f);
      // A cell outside the view is left null and tested again on the next pass. Its elements have
      // no heights yet, hence the tall box from -5000 to 5000.
      if (culler.testPlanes(box) == -1)
         continue;
      // The seed comes from the world cell and not from the slot, so a cell that is dropped and
      // built again gets the same random numbers. World cell (-2, 3) with a random seed of 10
      // gives 15.
      const U32 cellSeed = U32(std::abs(wy)) + U32(mRandomSeed) + U32(std::abs(wx));
      // A null result, where no terrain was found, does not count towards the limit of one cell
      // per pass, and the slot is tried again next time.
      mCellGrid[j] = _buildCell(Point2I(column, row), box, U32(elementsPerCell), cellSeed);
      if (mCellGrid[j])
         generated++;
   }
   mGridIndex.set(gx, gy);
}

GroundCoverCell* GroundCover::_buildCell(const Point2I& index, const Box3F& bounds, U32 n, U32 seed)
{
   PROFILE_SCOPE(GroundCover_GenerateCell);
   std::vector<TerrainBlock*> terrains;
   if (Container* container = getContainer())
      container->findObjects(bounds, TerrainObjectType, collectTerrain, &terrains);
   // Leaves before a cell is taken from the pool, so nothing has to be given back. Where terrain
   // is found the cell is returned even if no element fits, which stops it from being built over
   // and over.
   if (terrains.empty())
      return nullptr;

   GroundCoverCell* cell = nullptr;
   if (!mFreeCells.empty())
   {
      cell = mFreeCells.back();
      mFreeCells.pop_back();
   }
   else
   {
      // The unique_ptr in mAllocCells owns the cell for good. The grid and the free list only
      // borrow it.
      mAllocCells.push_back(std::make_unique<GroundCoverCell>());
      cell = mAllocCells.back().get();
   }
   cell->dirty = true;
   cell->index = index;
   cell->bounds = bounds;
   cell->billboards.clear();
   cell->shapes.clear();
   // Most cells hold far fewer than n elements: reserve no more than a buffer's worth up front.
   cell->billboards.reserve(std::min(n, MaxBillboardsPerBuffer));
   cell->shapes.reserve(std::min(n, MaxBillboardsPerBuffer));
   cell->renderBounds = bounds;
   bool firstElement = true;

   MRandomLCG random;
   for (U32 type = 0; type < MaxTypes; type++)
   {
      // The share is cut to a whole number: a probability of 0.25 with 10 elements gives 2. These
      // are attempts, as the tests below may reject some of them.
      const U32 count = U32(mNormalizedProbability[type] * F32(n));
      if (count == 0)
         continue;
      // Seeding again for each type keeps the types independent, so rejected elements of one do
      // not move those of the next.
      random.setSeed(S32(seed + type));
      const S32 minClump = std::max(mMinClumpCount[type], 1);
      TSShapeInstance* shape = mShapeInstances[type];
      const Box3F shapeBounds = shape ? shape->getShape()->bounds : Box3F(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
      F32 sign = -1.0f;
      ColorF color(1.0f, 1.0f, 1.0f, 1.0f);
      S32 clumpLeft = 0;
      Point2F centre(0.0f, 0.0f);

      for (U32 e = 0; e < count; e++)
      {
         // Separate declarators are evaluated from left to right, so r1, r2 and r3 take fixed
         // places in the sequence. Adding, removing or reordering draws in this loop would move
         // the cover everywhere.
         const F32 r1 = randF(random), r2 = randF(random), r3 = randF(random);
         const F32 clump = mClampF(mPow(r3, mClumpCountExponent[type]), 0.0f, 1.0f);
         F32 x, y;
         if (clumpLeft > 0)
         {
            // The member is used up even if it is rejected later, so a clump on poor ground comes
            // out thinner and is not made up elsewhere.
            clumpLeft--;
            // The offset reaches half of mClumpRadius either way on each axis, so members fill a
            // square with that side: a value of 4 gives -2 to 2. They may fall outside the cell.
            x = centre.x - (r2 - 0.5f) * mClumpRadius[type];
            y = centre.y - (r1 - 0.5f) * mClumpRadius[type];
         }
         else
         {
            // Counts the members that follow this one. With a minimum of 3, a maximum of 7 and
            // clump at 0.5 it is floor(2) + 3 - 1 = 4, a clump of 5 in all. An exponent above 1
            // pushes clumps towards the minimum.
            clumpLeft = S32(std::floor(F32(mMaxClumpCount[type] - minClump) * clump) + F32(minClump) - 1.0f);
            x = bounds.minExtents.x + r2 * (bounds.maxExtents.x - bounds.minExtents.x);
            y = bounds.minExtents.y + r1 * (bounds.maxExtents.y - bounds.minExtents.y);
            centre.set(x, y);
         }

         // A lone terrain is taken without a box test, leaving sampleSurface to refuse the point.
         // Among several, the first whose world box holds the point wins.
         TerrainBlock* terrain = terrains.size() == 1 ? terrains[0] : nullptr;
         for (size_t t = 0; !terrain && t < terrains.size(); t++)
         {
            const Box3F& box = terrains[t]->getWorldBox();
            if (x >= box.minExtents.x && x <= box.maxExtents.x && y >= box.minExtents.y && y <= box.maxExtents.y)
               terrain = terrains[t];
         }
         if (!terrain)
            continue;

         const Point3F at = terrain->getPosition();
         // The exponent bends the spread of sizes. For scales 1 to 3 and a draw of 0.5, exponent 1
         // gives 2, while exponent 2 gives 0.25 * 2 + 1 = 1.5.
         const F32 size = mClampF(mPow(randF(random), mSizeExponent[type]), 0.0f, 1.0f) *
                             (mMaxScale[type] - mMinScale[type]) +
                          mMinScale[type];
         const F32 rotation = randF(random) * M_2PI_F;
         // Starts at -1 and flips before use, so the first billboard has a positive width and the
         // sign then alternates for each element that found a terrain.
         sign = -sign;

         Point3F normal;
         F32 height = 0.0f;
         U8 material = 0;
         // The surface is sampled in the terrain's own coordinates, so its position is subtracted
         // here and its height added back below.
         if (!terrain->sampleSurface(Point2F(x - at.x, y - at.y), &normal, &height, &material))
            continue;
         const F32 z = height + at.z;
         if (z > mMaxElevation[type] || z < mMinElevation[type])
            continue;
         if (mLayer[type] != -1 && S32(material) != mLayer[type])
            continue;
         // The slope is the angle between the surface normal and straight up. A normal.z of 0.866
         // is about 30 degrees and passes a limit of 45; a limit of 0 turns the test off.
         if (!mIsZero(mMaxSlope[type], 0.000001f) && mAcos(normal.z) > mMaxSlope[type] * M_PI_F / 180.0f)
            continue;

         if (const GBitmap* lightmap = terrain->getLightMap())
         {
            const F32 worldSize = F32(terrain->getFileGridSize()) * terrain->getSquareSize();
            const F32 u = (x - at.x) / worldSize, v = (y - at.y) / worldSize;
            // Taking off the floor wraps the coordinates into one tile, so 1.25 becomes 0.25 and
            // -0.25 becomes 0.75.
            color = lightmap->sampleTexel(u - std::floor(u), v - std::floor(v));
         }

         GroundCoverElement element;
         element.position.set(x, y, z);
         element.rotation = rotation;
         element.type = S32(type);
         element.windAmplitude = mWindScale[type];
         element.lightmapColor = color;
         if (shape)
         {
            element.size.set(size, size, size);
            element.worldBox = Box3F(shapeBounds.minExtents * size + element.position,
                                     shapeBounds.maxExtents * size + element.position);
            cell->shapes.push_back(element);
         }
         else
         {
            // The size drawn is the height, and the width follows from the aspect: size 2 with
            // aspect 0.5 is 1 wide and 2 high.
            element.size.set(size * sign * mBillboardAspect[type], size, 0.0f);
            element.worldBox = Box3F(element.position, element.position);
            cell->billboards.push_back(element);
         }
         // The first element replaces the bounds instead of extending them, because they began as
         // the full box of 10000 units in height and would never shrink.
         if (firstElement)
            cell->renderBounds = element.worldBox;
         else
         {
            cell->renderBounds.extend(element.worldBox.minExtents);
            cell->renderBounds.extend(element.worldBox.maxExtents);
         }
         firstElement = false;
      }
   }
   if (!firstElement)
   {
      // Only the height is tightened to the elements. The sides stay those of the whole cell,
      // which _handleTerrainChange relies on to find cells touched by an edit.
      cell->bounds.minExtents.z = cell->renderBounds.minExtents.z;
      cell->bounds.maxExtents.z = cell->renderBounds.maxExtents.z;
   }
   return cell;
}

void GroundCover::_initialize(U32 cellCount, U32 elementsPerCell)
{
   // Everything made from the old settings goes first. With no elements per cell the method stops
   // after this, leaving the grid empty and nothing loaded.
   _releaseCells();
   _deleteShapes();
   mTexture = nullptr;
   if (elementsPerCell == 0)
      return;
   mCellGrid.assign(cellCount, nullptr);
   mScratchGrid.assign(cellCount, nullptr);

   if (mMaterialName && mMaterialName[0])
      mTexture.set(mMaterialName, &GFXDefaultStaticDiffuseProfile,
                   String::ToString("%s() - mTexture (line %d)", "GroundCover::_initialize", __LINE__));
   F32 textureAspect = 1.0f;
   if (mTexture.isValid() && mTexture->getHeight() > 0)
      textureAspect = F32(mTexture->getWidth()) / F32(mTexture->getHeight());
   for (U32 i = 0; i < MaxTypes; i++)
   {
      const RectF& uv = mBillboardRects[i];
      // Width over height of the part of the texture in use. A 256 by 128 texture has aspect 2; a
      // rectangle of 0.25 by 0.5 halves it to 1. A rectangle without height gives 0, which shuts
      // the billboard type out below.
      mBillboardAspect[i] = uv.extent.y > 0.0f ? textureAspect * (uv.extent.x / uv.extent.y) : 0.0f;
   }

   // Must come before the probabilities, which depend on which shapes loaded.
   _initShapes();

   // Batches never exceed one vertex buffer's billboards, so no index beyond those is drawn.
   const U32 quads = std::min(elementsPerCell, MaxBillboardsPerBuffer);
   if (GFXDevice* device = GFXDevice::get())
   {
      mPrimBuffer.set(device, quads * 6, 0, GFXBufferTypeStatic);
      if (U16* indices = mPrimBuffer.isNull() ? nullptr : mPrimBuffer->lock(0, quads * 6))
      {
         for (U32 q = 0; q < quads; q++)
         {
            const U16 v = U16(4 * q);
            // Two triangles share the edge from the first to the third corner, so quad 1 uses 4,
            // 5, 6 and 6, 7, 4. The indices are 16 bit, so 4 * quads must not exceed 65536.
            const U16 quad[6] = {v, U16(v + 1), U16(v + 2), U16(v + 2), U16(v + 3), v};
            std::copy(quad, quad + 6, indices + 6 * q);
         }
         mPrimBuffer->unlock();
      }
   }

   F32 sum = 0.0f;
   for (U32 i = 0; i < MaxTypes; i++)
   {
      // A type that names a shape grows shapes or nothing: one whose shape did not load gets no share.
      const bool wantsShape = mShapeFilenames[i] && mShapeFilenames[i][0];
      const bool counted = wantsShape ? mShapeInstances[i] != nullptr : mBillboardAspect[i] > 0.0001f;
      mNormalizedProbability[i] = counted ? mProbability[i] : 0.0f;
      sum += mNormalizedProbability[i];
   }
   // Makes the shares add up to 1: 0.6 and 0.2 become 0.75 and 0.25. If no type counts they all
   // stay 0, and cells are built without elements.
   if (sum > 0.0f)
      for (F32& p : mNormalizedProbability)
         p /= sum;
}

void GroundCover::_deleteShapes()
{
   for (U32 i = 0; i < MaxTypes; i++)
   {
      // The instance was made from the shape, so it goes before the reference to that shape is
      // dropped. Clearing both makes repeated calls harmless, as when onRemove is followed by the
      // destructor.
      delete mShapeInstances[i];
      mShapeInstances[i] = nullptr;
      mShapes[i] = Resource<TSShape>();
   }
}

void GroundCover::_initShapes()
{
   _deleteShapes();
   for (U32 i = 0; i < MaxTypes; i++)
   {
      if (!mShapeFilenames[i] || !mShapeFilenames[i][0])
         continue;
      Resource<TSShape> shape = ResourceManager::get().load(Varnok::Path(mShapeFilenames[i]));
      if (!shape.isValid())
      {
         Con::warnf("GroundCover::_initShapes() unable to load shape: %s", mShapeFilenames[i]);
         continue;
      }
      // Preloading is strict while a ghost-always object registers with downloaded files, as for static
      // shapes.
      if (isClientObject() && !shape->preloadMaterialList(shape.getPath()) && NetConnection::smFilesWereDownloaded)
      {
         Con::warnf("GroundCover::_initShapes() material preload failed for shape: %s", mShapeFilenames[i]);
         continue;
      }
      mShapes[i] = shape;
      mShapeInstances[i] = new TSShapeInstance(shape, isClientObject());
   }
}

void GroundCover::_releaseCells()
{
   // The grids are emptied before the pool is cut, since the cut may delete cells they point to.
   // The empty grid also makes the next _refreshGrid run _initialize.
   mCellGrid.clear();
   mScratchGrid.clear();
   // Keeps as many cells as a full grid needs, 25 for a size of 5, so that a restart reuses their
   // memory. The product is taken in size_t because mGridSize may still be above MaxGridSize here.
   const size_t keep = size_t(std::max(mGridSize, 2)) * size_t(std::max(mGridSize, 2));
   if (mAllocCells.size() > keep)
      mAllocCells.resize(keep);
   // Rebuilt from the owning list after the cut, so each remaining cell is in it exactly once.
   mFreeCells.clear();
   for (const std::unique_ptr<GroundCoverCell>& cell : mAllocCells)
      mFreeCells.push_back(cell.get());
   mPrimBuffer = nullptr;
}

void GroundCover::_destroyCells()
{
   // Cleared first, so that _releaseCells finds no cells to put back on the free list. It drops
   // the old grid pointers without following them.
   mAllocCells.clear();
   _releaseCells();
}

void GroundCover::_returnCellToPool(GroundCoverCell* cell)
{
   // The caller must also clear its own slot, or the cell could be handed out again while still in
   // the grid. The old elements stay until _buildCell reuses the cell.
   mFreeCells.push_back(cell);
}

void GroundCover::_handleTerrainChange(U32 flags, TerrainBlock* terrain, const Point2I& minGrid,
                                       const Point2I& maxGrid)
{
   if (!isClientObject() || !terrain)
      return;
   // Bit 1 drops all cells and forces a full restart, while bits 2, 4 and 8 only drop the cells
   // that overlap the changed squares.
   if (flags & 1)
   {
      _releaseCells();
      return;
   }
   if (!(flags & (2 | 4 | 8)))
      return;
   const Point3F at = terrain->getPosition();
   const F32 square = terrain->getSquareSize();
   for (GroundCoverCell*& cell : mCellGrid)
   {
      if (!cell)
         continue;
      // Grid squares become world units: a terrain at x = 100 with squares of 8 puts square 4 at
      // 132. The heights are copied from the cell, so only the ground plan decides the overlap.
      const Box3F area(at.x + square * F32(minGrid.x), at.y + square * F32(minGrid.y), cell->bounds.minExtents.z,
                       at.x + square * F32(maxGrid.x), at.y + square * F32(maxGrid.y), cell->bounds.maxExtents.z);
      if (!area.isOverlapped(cell->bounds))
         continue;
      // The emptied slot is filled again by a later _refreshGrid, from the same seed but with the
      // new terrain surface.
      _returnCellToPool(cell);
      cell = nullptr;
   }
}

void GroundCover::_handleLightManagerChange(const char*, bool activated)
{
   // Deactivation is ignored. On activation the old shader is let go before _setupShader runs, the
   // same setup that onAdd uses.
   if (!activated)
      return;
   mShader = nullptr;
   _setupShader();
}
