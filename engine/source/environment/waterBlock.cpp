// WaterBlock: the grid spacing fields, the box queries, the surface grid in blocks of 16-bit rows, its
// drawing and constants, and the ghost update.
#include "environment/waterBlock.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "environment/waterVertex.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "materials/baseMatInstance.h"
#include "materials/materialParameters.h"
#include "platform/platformString.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// Models water as the lower half of a scaled box whose surface is a flat grid through the box's
// centre. The queries work on the box and the plane and do not touch the grid. Changes of scale or
// spacing only raise mGenerateVB, and innerRender rebuilds the buffers before the next drawing.
// The server sends the spacing with every update, and the scale and transform when TransformMask
// is set; the client compares them with its own values to decide whether a rebuild is due.
IMPLEMENT_CO_NETOBJECT_V1(WaterBlock);

WaterBlock::WaterBlock()
{
   mObjScale.set(100.0f, 100.0f, 10.0f);
   // A unit box around the origin, so the scale is the block's full size: the default reaches 50
   // units to each side and 5 above and below the surface.
   mObjBox = Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
   mNetFlags |= Ghostable | ScopeAlways;
}

void WaterBlock::initPersistFields()
{
   addGroup("WaterBlock");
   addProtectedField("gridElementSize", TypeF32, Offset(mGridElementSize, WaterBlock), &setGridSizeProperty,
                     &defaultProtectedGetFn, 1, nullptr, "Spacing between vertices in the WaterBlock mesh");
   addProtectedField("gridSize", TypeF32, Offset(mGridElementSize, WaterBlock), &setGridSizeProperty,
                     &defaultProtectedGetFn, 1, nullptr, "Duplicate of gridElementSize for backwards compatility");
   endGroup("WaterBlock");
   Parent::initPersistFields();
}

bool WaterBlock::setGridSizeProperty(ConsoleObject* object, const char* data)
{
   static_cast<WaterBlock*>(object)->setGridElementSize(dAtof(data));
   return false;
}

void WaterBlock::setGridElementSize(F32 size)
{
   const F32 smaller = std::min(mObjScale.x, mObjScale.y);
   // Both bad cases end on the shorter side, which makes at least one cell each way. At a scale of
   // 100 by 40, a spacing of 0 or 60 becomes 40.
   if (size < 0.001f)
   {
      logWarning(this, "gridSize cannot be <= 0, clamping to scale");
      size = smaller;
   }
   if (mObjScale.x < size || mObjScale.y < size)
   {
      logWarning(this, "gridSize cannot be > scale.  Your scale is (%g, %g) and your gridsize is %g", mObjScale.x,
                 mObjScale.y, size);
      size = smaller;
   }
   mGridElementSize = size;
}

bool WaterBlock::onAdd()
{
   if (!Parent::onAdd())
      return false;
   resetWorldBox();
   addToScene();
   return true;
}

void WaterBlock::onRemove()
{
   mVertBuffers.clear();
   mPrimBuffers.clear();
   removeFromScene();
   Parent::onRemove();
}

void WaterBlock::inspectPostApply()
{
   Parent::inspectPostApply();
   Point3F scale = mObjScale;
   // Here the spacing wins and the scale gives way, the reverse of setGridElementSize: a side of 5
   // with a spacing of 10 grows to 10.
   scale.x = std::max(scale.x, mGridElementSize);
   scale.y = std::max(scale.y, mGridElementSize);
   if (scale != mObjScale)
      setScale(scale);
   setMaskBits(TransformMask);
}

void WaterBlock::onStaticModified(const char* slotName, const char* newValue)
{
   Parent::onStaticModified(slotName, newValue);
   if (slotName && dStricmp(slotName, "gridElementSize") == 0)
   {
      mGenerateVB = true;
      setMaskBits(TransformMask);
   }
}

void WaterBlock::setTransform(const MatrixF& mat)
{
   Parent::setTransform(mat);
   // Lies level at the block's height whatever its tilt, so a point's distance to it is its height
   // above the surface.
   mFogPlane.set(0.0f, 0.0f, 1.0f, -getPosition().z);
}

void WaterBlock::setScale(const Point3F& scale)
{
   // Compared before the parent call, which takes over the new scale and would hide the
   // difference.
   const bool changed = scale != mObjScale;
   Parent::setScale(scale);
   if (changed)
      mGenerateVB = true;
}

//-----------------------------------------------------------------------------
// Queries

Box3F WaterBlock::waterBox() const
{
   Box3F box = getWorldBox();
   // The surface is halfway up the box: one reaching from 15 to 25 holds water from 15 to 20.
   box.maxExtents.z = (box.minExtents.z + box.maxExtents.z) * 0.5f;
   return box;
}

F32 WaterBlock::getSurfaceHeight(const Point2F& pos) const
{
   const Box3F& box = getWorldBox();
   // The lower edges belong to the block and the upper ones do not, so of two blocks side by side
   // just one answers on the shared edge. The result -1 means the position is outside.
   if (box.minExtents.x <= pos.x && pos.x < box.maxExtents.x && box.minExtents.y <= pos.y && pos.y < box.maxExtents.y)
      return getPosition().z;
   return -1.0f;
}

F32 WaterBlock::getWaterCoverage(const Box3F& testBox) const
{
   const Box3F water = waterBox();
   if (!water.isOverlapped(testBox))
      return 0.0f;
   const F32 surface = water.maxExtents.z;
   // The share is measured by height alone, so a box that only partly overlaps sideways counts in
   // full. With the surface at 20, a box from 18 to 22 gives 0.5. The overlap test ensures the
   // bottom is not above the surface, so the divisor is positive.
   if (testBox.maxExtents.z > surface)
      return (surface - testBox.minExtents.z) / (testBox.maxExtents.z - testBox.minExtents.z);
   return 1.0f;
}

bool WaterBlock::isUnderwater(const Point3F& pnt) const
{
   Point3F local = pnt;
   getWorldTransform().mulP(local);
   // Lowering the point lets one up to 0.1 above the surface still count as underwater, and raises
   // the lower limit by the same 0.1.
   local.z -= 0.1f;
   // The box is scaled by hand because the point is tested in the block's own axes, in world
   // units. This follows a rotated block, unlike the queries that use the world box.
   Box3F box(Point3F(mObjBox.minExtents.x * mObjScale.x, mObjBox.minExtents.y * mObjScale.y,
                     mObjBox.minExtents.z * mObjScale.z),
             Point3F(mObjBox.maxExtents.x * mObjScale.x, mObjBox.maxExtents.y * mObjScale.y,
                     mObjBox.maxExtents.z * mObjScale.z));
   box.maxExtents.z = (box.minExtents.z + box.maxExtents.z) * 0.5f;
   return box.isContained(local);
}

void WaterBlock::getWaterPlane(const Point3F&, PlaneF& outPlane, Point3F& outPos)
{
   outPos = getPosition();
   Point3F normal(0.0f, 0.0f, 1.0f);
   if (!mReflectNormalUp)
   {
      getTransform().getColumn(2, &normal);
      normal.normalize();
   }
   // The last term puts the block's position on the plane, whichever normal was chosen.
   outPlane.set(normal.x, normal.y, normal.z, -mDot(outPos, normal));
}

bool castRayOnWaterSurface(SceneObject* object, BaseMatInstance* material, const Point3F& start, const Point3F& end,
                           RayInfo* info)
{
   // The surface is z = 0 in the object's space, so both ends of the ray must be given in that
   // space. Only the plane is tested here, not the extent of the water.
   const PlaneF plane(0.0f, 0.0f, 1.0f, 0.0f);
   const F32 startDist = plane.distToPlane(start);
   const F32 endDist = plane.distToPlane(end);
   // A level ray would divide by zero below, so it counts as a miss even when it lies in the
   // surface.
   if (startDist == endDist)
      return false;
   // From a height of 3 down to -1, t is 3 / 4 = 0.75. A ray coming up from below works too, as
   // both signs turn.
   const F32 t = startDist / (startDist - endDist);
   if (t < 0.0f || t > 1.0f)
      return false;
   info->t = t;
   info->object = object;
   info->point = start + (end - start) * t;
   info->normal.set(0.0f, 0.0f, 1.0f);
   info->material = material;
   return true;
}

bool WaterBlock::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
{
   return castRayOnWaterSurface(this, mMatInstances[WaterMat], start, end, info);
}

//-----------------------------------------------------------------------------
// The grid

void WaterBlock::setupVBIB()
{
   mVertBuffers.clear();
   mPrimBuffers.clear();
   GFXDevice* device = GFX;
   if (!device)
      return;

   const F32 smaller = std::min(mObjScale.x, mObjScale.y);
   // Tested again because the scale may have changed since the spacing was accepted.
   if (mGridElementSize > mObjScale.x || mGridElementSize > mObjScale.y)
   {
      logWarning(this, "gridElementSize %g is larger than scale (%g, %g), clamping gridElementSize to %g",
                 mGridElementSize, mObjScale.x, mObjScale.y, smaller);
      mGridElementSize = smaller;
   }
   // A row wider than 32,768 vertices leaves room for fewer than two rows per 16-bit block, so that the
   // blocks would never advance: such a spacing is widened until a row fits.
   const F32 widest = mObjScale.x;
   // Written as a negated comparison so that a spacing of 0 or one that is not a number also
   // enters the branch.
   if (!(widest / mGridElementSize + 1.0f <= F32(MaxGridWidth - 1)))
   {
      // Aims one vertex below the limit that the next test allows, which leaves room for the
      // rounding up of the cell count further down.
      const F32 fitting = widest / F32(MaxGridWidth - 2);
      logWarning(this, "gridElementSize %g makes a grid wider than %u vertices, clamping gridElementSize to %g",
                 mGridElementSize, MaxGridWidth, fitting);
      mGridElementSize = fitting;
   }
   if (!(mGridElementSize > 0.0f) || !(widest / mGridElementSize + 1.0f <= F32(MaxGridWidth)))
      return; // a scale that is not a number builds nothing

   const F32 inv = 1.0f / mGridElementSize;
   // Rounded up so the grid covers the whole side: a scale of 100 with a spacing of 30 takes 4
   // cells and 5 vertices.
   const U32 cellsX = U32(std::ceil(mObjScale.x * inv));
   const U32 cellsY = U32(std::ceil(mObjScale.y * inv));
   if (cellsY == 0)
      return;
   mWidth = cellsX + 1;
   mHeight = cellsY + 1;

   // Keeps the highest index in a block within 65535. A row of 1001 vertices allows 65 rows, or
   // 65065 vertices.
   const U32 maxRows = 65536 / mWidth;
   const F32 halfX = mObjScale.x * 0.5f, halfY = mObjScale.y * 0.5f;
   const U32 color = packVertexColor(ColorI(31, 56, 64, 127));
   U32 start = 0;
   for (;;)
   {
      U32 rows = mHeight - start;
      if (rows == 1)
         rows = 2;
      rows = std::min(rows, maxRows);

      GFXVertexBufferHandleBase vb;
      vb.set(device, mWidth * rows, GFXWaterVertex::getLayout(), sizeof(GFXWaterVertex), GFXBufferTypeStatic);
      if (auto* v = vb.isNull() ? nullptr : static_cast<GFXWaterVertex*>(vb->lock(0, mWidth * rows)))
      {
         for (U32 y = 0; y < rows; ++y)
            for (U32 x = 0; x < mWidth; ++x)
            {
               GFXWaterVertex& out = v[y * mWidth + x];
               // Centred on the origin and cut off at the edge, so the last cell may be narrower:
               // with scale 100 and spacing 30 the vertices lie at -50, -20, 10, 40 and 50.
               out.point.set(std::min(F32(x) * mGridElementSize - halfX, halfX),
                             std::min(F32(start + y) * mGridElementSize - halfY, halfY), 0.0f);
               out.normal.set(0.0f, 0.0f, 1.0f);
               out.color = color;
               out.undulateData.set(out.point.x, out.point.y);
               out.horizonFactor.set(0.0f, 0.0f, 0.0f, 0.0f);
            }
         vb->unlock();
      }

      const U32 indexCount = (rows - 1) * (mWidth - 1) * 6;
      GFXPrimitiveBufferHandle pb;
      pb.set(device, indexCount, 1, GFXBufferTypeStatic, "WaterBlock");
      if (!pb.isNull())
      {
         if (U16* idx = pb->lock(0, indexCount))
         {
            const U32 w = mWidth;
            // Indices count from the block's own first vertex, which is what lets them fit in 16
            // bits. With 5 vertices per row the first cell gives 0, 5, 1 and 5, 6, 1, two
            // triangles that share a diagonal and wind clockwise seen from above.
            for (U32 r = 0; r + 1 < rows; ++r)
               for (U32 c = 0; c + 1 < w; ++c)
               {
                  *idx++ = U16(r * w + c);
                  *idx++ = U16((r + 1) * w + c);
                  *idx++ = U16(r * w + c + 1);
                  *idx++ = U16((r + 1) * w + c);
                  *idx++ = U16((r + 1) * w + c + 1);
                  *idx++ = U16(r * w + c + 1);
               }
            pb->unlock();
         }
         GFXPrimitive& prim = pb->mPrimitiveArray[0];
         prim.type = GFXTriangleList;
         prim.numPrimitives = indexCount / 3;
         prim.startIndex = 0;
         prim.startVertex = 0;
         prim.minIndex = 0;
         prim.numVertices = mWidth * rows;
      }
      // Pushed as a pair even when a handle is null, because drawGeometry matches the two lists by
      // position.
      mVertBuffers.push_back(vb);
      mPrimBuffers.push_back(pb);

      if (start + rows >= mHeight)
         break;
      // The next block starts on this block's last row; without the repeated row a strip of cells
      // between them would be missing. With 65 rows per block the starts are 0, 64, 128 and so on.
      start += rows - 1;
   }
}

void WaterBlock::innerRender(SceneState* state)
{
   if (mGenerateVB)
   {
      setupVBIB();
      mGenerateVB = false;
   }
   drawPasses(state, "WaterBlock_innerRender");
}

void WaterBlock::drawGeometry()
{
   GFXDevice* device = GFX;
   // A block lacking either buffer is skipped and the others are still drawn.
   for (U32 i = 0; i < mVertBuffers.size(); ++i)
   {
      if (mVertBuffers[i].isNull() || mPrimBuffers[i].isNull())
         continue;
      device->setVertexBuffer(mVertBuffers[i]);
      device->setPrimitiveBuffer(mPrimBuffers[i]);
      device->drawPrimitives();
   }
}

void WaterBlock::setupSceneGraphData(SceneDrawData& sgData, SceneState* state)
{
   fillSceneGraphData(sgData, state, getRenderTransform(), Con::getBoolVariable("$gfx::wireframe", false) || smWireframe);
}

void WaterBlock::setShaderParams(SceneState* state, BaseMatInstance* mat, const WaterMatParams& h)
{
   mUndulateMaxDist = FLT_MAX;
   Parent::setShaderParams(state, mat, h);
   MaterialParameters* params = mat ? mat->getMaterialParameters() : nullptr;
   if (!params)
      return;
   params->set(h.modelMatSC, getRenderTransform(), GFXSCT_Float4x4);
   params->set(h.gridElementSizeSC, mGridElementSize);
   params->set(h.baseColorSC, getBaseColorF());
   params->set(h.reflectParamsSC, Point4F(mWaterPos.z, 0.0f, 1000.0f, mPlaneReflector.isEnabled() ? 0.0f : 1.0f));
   params->set(h.reflectNormalSC, mReflectNormalUp ? Point3F(0.0f, 0.0f, 1.0f) : mPlaneReflector.refplane.getNormal());
}

//-----------------------------------------------------------------------------
// Ghost update

U32 WaterBlock::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   // Written without a flag, so it goes out even when the transform does not; unpackUpdate must
   // read it before the flag.
   stream->write(mGridElementSize);
   if (stream->writeFlag(mask & TransformMask))
   {
      stream->write(mObjScale.x);
      stream->write(mObjScale.y);
      stream->write(mObjScale.z);
      stream->writeAffineTransform(mObjToWorld);
   }
   return retMask;
}

void WaterBlock::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   F32 gridSize = mGridElementSize;
   stream->read(&gridSize);
   // The spacing arrives with every update, so only a real change may trigger the costly rebuild.
   if (gridSize != mGridElementSize)
   {
      mGridElementSize = gridSize;
      mGenerateVB = true;
   }
   if (stream->readFlag())
   {
      Point3F scale;
      stream->read(&scale.x);
      stream->read(&scale.y);
      stream->read(&scale.z);
      // The scale is stored directly and not through setScale, so the rebuild has to be requested
      // here, before the old value is overwritten.
      if (isProperlyAdded() && scale != mObjScale)
         mGenerateVB = true;
      mObjScale = scale;
      MatrixF mat(true);
      stream->readAffineTransform(&mat);
      // Through setTransform, so that the world box, the inverse and the bins follow the move.
      SceneObject::setTransform(mat);
      // Calling the base class by name bypasses this class's own setTransform, so the fog plane
      // must be moved here.
      mFogPlane.set(0.0f, 0.0f, 1.0f, -mat.getPosition().z);
   }
}
