// WaterPlane: the grid fields, the height-only queries and transform, the horizon-stretched grid rebuilt
// for the camera's frustum, its drawing and constants, and the ghost update.
#include "environment/waterPlane.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "environment/waterBlock.h"
#include "environment/waterVertex.h"
#include "gfx/gfxDevice.h"
#include "materials/baseMatInstance.h"
#include "materials/materialParameters.h"
#include "math/mathUtils.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>
#include <cstdlib>

// Keeps a square grid of water and draws it as a sea that reaches the horizon. The grid setters
// only validate a size, set mGenerateVB and mark the object for sending; prepRenderImage rebuilds
// the buffers when that flag, a missing buffer or a changed frustum asks for it, then queues the
// object. The base class's draw loop later calls back into setShaderParams and drawGeometry. The
// height and coverage queries need nothing but the object's height.
IMPLEMENT_CO_NETOBJECT_V1(WaterPlane);

namespace
{
   constexpr F32 GlobalExtent = 1e10f;
   constexpr F32 MinElementSize = 0.0001f;

   /// Odd, and within 7..255 (a negative or huge request must not size the grid).
   U32 validGridSize(S32 n)
   {
      // Making the number odd comes first and cannot overflow, since the largest S32 is odd
      // already. Thus 100 gives 101, -2 gives 7, and 256 becomes 257 and then 255.
      if ((n & 1) == 0)
         ++n;
      if (n < S32(WaterPlane::MinGridSize))
         n = WaterPlane::MinGridSize;
      if (n > S32(WaterPlane::MaxGridSize))
         n = WaterPlane::MaxGridSize;
      return U32(n);
   }
}

WaterPlane::WaterPlane() : mFrustum(false, -1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 1.0f, MatrixF(true))
{
   mNetFlags |= Ghostable | ScopeAlways;
   mObjBox = Box3F(-GlobalExtent, -GlobalExtent, -GlobalExtent, GlobalExtent, GlobalExtent, GlobalExtent);
}

void WaterPlane::initPersistFields()
{
   addGroup("WaterPlane");
   addProtectedField("gridSize", TypeS32, Offset(mGridSize, WaterPlane), &protectedSetGridSize,
                     &defaultProtectedGetFn, 1, nullptr, "Spacing between vertices in the WaterBlock mesh");
   addProtectedField("gridElementSize", TypeF32, Offset(mGridElementSize, WaterPlane), &protectedSetGridElementSize,
                     &defaultProtectedGetFn, 1, nullptr, "Duplicate of gridElementSize for backwards compatility");
   endGroup("WaterPlane");
   Parent::initPersistFields();
   removeField("rotation");
   removeField("scale");
}

// Returning false tells the field code not to store the text itself, which would bypass the
// setter's limits. Text without digits counts as 0 and gives the smallest grid, 7.
bool WaterPlane::protectedSetGridSize(ConsoleObject* object, const char* data)
{
   static_cast<WaterPlane*>(object)->setGridSize(S32(std::strtol(data, nullptr, 10)));
   return false;
}

bool WaterPlane::protectedSetGridElementSize(ConsoleObject* object, const char* data)
{
   static_cast<WaterPlane*>(object)->setGridElementSize(dAtof(data));
   return false;
}

// The sign is tested first, as a negative size would turn into a large number in the unsigned
// comparison. mGridSizeMinusOne must change together with mGridSize, as setShaderParams relies on
// it.
void WaterPlane::setGridSize(S32 size)
{
   if (size >= 0 && U32(size) == mGridSize)
      return;
   const U32 n = validGridSize(size);
   mGridSize = n;
   mGridSizeMinusOne = n - 1;
   mGenerateVB = true;
   setMaskBits(TransformMask);
}

void WaterPlane::setGridElementSize(F32 size)
{
   if (size == mGridElementSize)
      return;
   mGridElementSize = size >= MinElementSize ? size : MinElementSize; // not a number counts as too small
   mGenerateVB = true;
   setMaskBits(TransformMask);
}

bool WaterPlane::onAdd()
{
   if (!Parent::onAdd())
      return false;
   setGlobalBounds();
   resetWorldBox();
   addToScene();
   mFogPlane.set(0.0f, 0.0f, 1.0f, -getPosition().z);
   return true;
}

void WaterPlane::onRemove()
{
   removeFromScene();
   Parent::onRemove();
}

void WaterPlane::inspectPostApply()
{
   Parent::inspectPostApply();
   setMaskBits(TransformMask);
}

// Keeps the old x and y and takes only z from the matrix, so its rotation and scale are dropped.
// In the plane (0, 0, 1, -height) a point above the water has a positive distance: at height 5, z
// = 7 gives 2.
void WaterPlane::setTransform(const MatrixF& mat)
{
   // Only the height of a sea can change.
   MatrixF level(true);
   const Point3F position = getPosition();
   level.setPosition(Point3F(position.x, position.y, mat.getPosition().z));
   SceneObject::setTransform(level);
   setGlobalBounds();
   mFogPlane.set(0.0f, 0.0f, 1.0f, -getPosition().z);
}

//-----------------------------------------------------------------------------
// Queries

F32 WaterPlane::getSurfaceHeight(const Point2F&) const { return getPosition().z; }

// The share of the box's height that is under the surface: a box from 0 to 10 with the surface at
// 4 gives 0.4. The division is reached only when the surface lies strictly between the two ends,
// so a flat box never divides by zero.
F32 WaterPlane::getWaterCoverage(const Box3F& box) const
{
   const F32 surface = getPosition().z;
   if (surface <= box.minExtents.z)
      return 0.0f;
   if (surface < box.maxExtents.z)
      return (surface - box.minExtents.z) / (box.maxExtents.z - box.minExtents.z);
   return 1.0f;
}

// Points less than 0.1 above the surface already count as underwater, so the camera changes sides
// slightly before it touches the water.
bool WaterPlane::isUnderwater(const Point3F& pnt) const { return pnt.z - getPosition().z < 0.1f; }

void WaterPlane::getWaterPlane(const Point3F&, PlaneF& outPlane, Point3F& outPos)
{
   outPos = getPosition();
   outPlane.set(0.0f, 0.0f, 1.0f, -outPos.z);
}

bool WaterPlane::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
{
   return castRayOnWaterSurface(this, mMatInstances[WaterMat], start, end, info);
}

//-----------------------------------------------------------------------------
// Drawing

bool WaterPlane::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   PROFILE_SCOPE(WaterPlane_prepRenderImage);
   // Unlike the base version this one accepts only the diffuse pass, and it stays out while its
   // own reflection is being rendered, so the sea does not show up in it.
   if (!state || !state->isDiffusePass() || mPlaneReflector.isRendering())
      return false;
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;
   if (!state->isObjectRendered(this))
      return false;

   mBasicLighting = isBasicLighting(state);
   mUnderwater = isUnderwater(state->getCameraPosition());

   GFXDevice* device = GFX;
   if (device)
      mMatrixSet->setSceneView(device->getWorldMatrix());

   const Frustum& frustum = state->getFrustum();
   // The right extent is left out of the comparison, as the grid only depends on the rest.
   const bool frustumChanged = frustum.getNearLeft() != mFrustum.getNearLeft() ||
                               frustum.getNearTop() != mFrustum.getNearTop() ||
                               frustum.getNearBottom() != mFrustum.getNearBottom() ||
                               frustum.getNearDist() != mFrustum.getNearDist() ||
                               frustum.getFarDist() != mFrustum.getFarDist();
   if (mPrimBuffer.isNull() || mGenerateVB || frustumChanged)
   {
      // setupVBIB reads the far distance from mFrustum, so the copy comes first. If no index
      // buffer is made, the null test repeats the attempt at the next submission.
      mFrustum = frustum;
      setupVBIB();
      mGenerateVB = false;
      MatrixF projection(true);
      MathUtils::getZBiasProjectionMatrix(0.0001f, mFrustum, projection);
      mMatrixSet->setSceneProjection(projection);
   }

   submitWater(state, 0);
   return false;
}

// Builds a flat grid in local coordinates, row by row, then stretches the two outer rings. For 7
// vertices a side and spacing 1, half is 3 and there are 49 vertices, 72 triangles and 216
// indices.
void WaterPlane::setupVBIB()
{
   GFXDevice* device = GFX;
   if (!device)
      return;
   const U32 n = mGridSize;
   const F32 s = mGridElementSize;
   const F32 half = F32(n - 1) / 2.0f * s;
   mVertCount = n * n;
   mPrimCount = 2 * (n - 1) * (n - 1);
   const U32 indexCount = (n - 1) * (n - 1) * 6;

   mPrimBuffer.set(device, indexCount, 1, GFXBufferTypeStatic, "WaterPlane");
   mVertBuffer.set(device, mVertCount, GFXWaterVertex::getLayout(), sizeof(GFXWaterVertex), GFXBufferTypeStatic);
   GFXWaterVertex* v = mVertBuffer.isNull() ? nullptr : static_cast<GFXWaterVertex*>(mVertBuffer->lock(0, mVertCount));
   if (v)
   {
      const U32 color = packVertexColor(ColorI(31, 56, 64, 127));
      for (U32 j = 0; j < n; ++j)
         for (U32 i = 0; i < n; ++i)
         {
            GFXWaterVertex& out = v[j * n + i];
            out.point.set(F32(i) * s - half, F32(j) * s - half, 0.0f);
            out.normal.set(0.0f, 0.0f, 1.0f);
            out.color = color;
            out.undulateData.set(out.point.x, out.point.y);
            out.horizonFactor.set(0.0f, 0.0f, 1.0f, 0.0f);
         }

      // The two outer rings stretch towards the horizon: their sides out to half + 0.98 ext, their corners
      // half as far, so that the band between them stays closed.
      const F32 ext = (mFrustum.getFarDist() - 130.0f) - half;
      const U32 last = n - 1;
      // With 101 vertices a side, spacing 1 and a far distance of 1000, ext is 820. The sides of
      // ring 0 go from 50 to 853.6 and its corners to 435. Ring 1 starts one spacing further in
      // and is pushed one further, so it lands at the same distances and differs by its tag.
      for (U32 ring = 0; ring < 2; ++ring)
      {
         const U32 lo = ring, hi = last - ring;
         const F32 push = ring == 0 ? 0.98f * ext : 0.98f * ext + s;
         const F32 e = ring == 0 ? ext : ext + s;
         const Point4F tag = ring == 0 ? Point4F(1.0f, 1.0f, 1.0f, 0.0f) : Point4F(0.0f, 1.0f, 1.0f, 0.0f);
         for (U32 j = lo; j <= hi; ++j)
            for (U32 i = lo; i <= hi; ++i)
            {
               const bool onX = i == lo || i == hi, onY = j == lo || j == hi;
               if (!onX && !onY)
                  continue;
               GFXWaterVertex& out = v[j * n + i];
               const F32 x0 = out.point.x, y0 = out.point.y;
               if (onX && onY)
                  out.point.set((i == lo ? x0 - e : x0 + e) / 2.0f, (j == lo ? y0 - e : y0 + e) / 2.0f, 0.0f);
               else if (onX)
                  out.point.x = i == lo ? x0 - push : x0 + push;
               else
                  out.point.y = j == lo ? y0 - push : y0 + push;
               out.undulateData.set(out.point.x, out.point.y);
               out.horizonFactor = tag;
            }
      }
      mVertBuffer->unlock();
   }

   if (!mPrimBuffer.isNull())
   {
      if (U16* idx = mPrimBuffer->lock(0, indexCount))
      {
         for (U32 j = 1; j < n; ++j)
            for (U32 i = 0; i + 1 < n; ++i)
            {
               // f is the first vertex of a cell. For 7 a side the first cell gives 0, 1, 8 and 0,
               // 8, 7. U16 is enough because the largest grid has 255 * 255 = 65025 vertices.
               const U32 f = (j - 1) * n + i;
               *idx++ = U16(f);
               *idx++ = U16(f + 1);
               *idx++ = U16(f + 1 + n);
               *idx++ = U16(f);
               *idx++ = U16(f + 1 + n);
               *idx++ = U16(f + n);
            }
         mPrimBuffer->unlock();
      }
      GFXPrimitive& prim = mPrimBuffer->mPrimitiveArray[0];
      prim.type = GFXTriangleList;
      prim.numPrimitives = mPrimCount;
      prim.numVertices = mVertCount;
   }
}

void WaterPlane::innerRender(SceneState* state) { drawPasses(state, "WaterPlane_innerRender"); }

void WaterPlane::drawGeometry()
{
   if (mVertBuffer.isNull() || mPrimBuffer.isNull())
      return;
   GFXDevice* device = GFX;
   device->setVertexBuffer(mVertBuffer);
   device->setPrimitiveBuffer(mPrimBuffer);
   device->drawIndexedPrimitive(GFXTriangleList, 0, 0, mVertCount, 0, mPrimCount);
}

void WaterPlane::setShaderParams(SceneState* state, BaseMatInstance* mat, const WaterMatParams& h)
{
   // Has to come before the parent call, which sends the value. It is half the width of the
   // unstretched grid: 1 * 100 * 0.5 = 50 by default.
   mUndulateMaxDist = mGridElementSize * F32(mGridSizeMinusOne) * 0.5f;
   Parent::setShaderParams(state, mat, h);
   MaterialParameters* params = mat ? mat->getMaterialParameters() : nullptr;
   if (!params)
      return;
   params->set(h.gridElementSizeSC, mGridElementSize);
   params->set(h.modelMatSC, getRenderTransform(), GFXSCT_Float4x4);
   params->set(h.baseColorSC, getBaseColorF());
   const bool cubeReflection = !mPlaneReflector.isEnabled() || mUnderwater;
   params->set(h.reflectParamsSC, Point4F(getRenderPosition().z, 0.0f, 0.0f, cubeReflection ? 1.0f : 0.0f));
   params->set(h.reflectNormalSC, Point3F(0.0f, 0.0f, 1.0f));
}

//-----------------------------------------------------------------------------
// Ghost update

U32 WaterPlane::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   // Both grid values go out with every update, the height only with TransformMask and behind a
   // flag. unpackUpdate must read in this same order, after the parent's part, or all later fields
   // are misread.
   const U32 retMask = Parent::packUpdate(connection, mask, stream);
   stream->write(mGridSize);
   stream->write(mGridElementSize);
   if (stream->writeFlag(mask & TransformMask))
      stream->write(getPosition().z);
   return retMask;
}

void WaterPlane::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   U32 gridSize = mGridSize;
   stream->read(&gridSize);
   if (gridSize != mGridSize)
   {
      // Capped before the cast so that a huge value stays positive: 0xFFFFFFFF ends as 255 and not
      // as 7.
      const U32 n = validGridSize(S32(std::min<U32>(gridSize, 0x7FFFFFFFu)));
      mGridSize = n;
      mGridSizeMinusOne = n - 1;
      mGenerateVB = true;
      setMaskBits(TransformMask);
   }
   F32 elementSize = mGridElementSize;
   stream->read(&elementSize);
   setGridElementSize(elementSize);
   if (stream->readFlag())
   {
      F32 height = 0.0f;
      stream->read(&height);
      const Point3F position = getPosition();
      setPosition(Point3F(position.x, position.y, height));
   }
}
