// Ground plane: fields and the square-size rule, the plane box, the view's footprint and the grid mesh
// made from it, drawing, collision and ghosting.
#include "V3D/groundPlane.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/bitStream.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightManager.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "math/mFrustum.h"
#include "platform/profiler.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/collision/boxConvex.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"
#include "sim/netConnection.h"

#include <cfloat>
#include <cmath>

// Draws and collides with an endless floor through two separate representations. For drawing,
// prepRenderImage has createGeometry mesh the grid squares around the current view and hands the
// buffers to the render pass; the mesh is kept until the footprint changes or releaseGeometry
// drops it. For collision, setTransform derives a world-space box for the convex and polygon
// queries, while castRay solves for z = 0 directly. packUpdate sends the fields to the clients,
// where unpackUpdate applies them. mSquareSize links the parts, since both the footprint snapping
// and the vertex spacing depend on it.
IMPLEMENT_CO_NETOBJECT_V1(GroundPlane);

namespace
{
   /// Half the side of the plane box on x and y, and its half height when the plane is tilted.
   constexpr F32 PlaneBoxExtent = 16000.0f;
   /// Beyond this a footprint's width no longer counts squares exactly (nor fits the integer maths).
   constexpr F32 MaxFootprintWidth = 1.0e9f;

   bool isFiniteMatrix(const MatrixF& matrix)
   {
      for (U32 i = 0; i < 16; ++i)
         if (!std::isfinite(matrix[i]))
            return false;
      return true;
   }

   /// The squares along one side of the footprint; a side over the cap raises the square size to the
   /// whole width over the cap, which then holds for the other side too.
   U32 squaresAlong(F32 width, F32& squareSize)
   {
      // With squares of at least 16 units and widths below MaxFootprintWidth the quotient stays
      // under 62.5 million, so the integer conversions cannot overflow. For example, a width of
      // 40960 with 128-unit squares gives 320, over the cap of 255; the square size becomes 40960
      // / 255 = 160 in whole units and the count 255.
      U32 count = U32(width / squareSize);
      if (count > GroundPlane::MaxSquaresPerSide)
      {
         squareSize = F32(S32(width) / S32(GroundPlane::MaxSquaresPerSide));
         count = GroundPlane::MaxSquaresPerSide;
      }
      return count;
   }
}

GroundPlane::GroundPlane()
{
   mTypeMask |= StaticObjectType | StaticShapeObjectType | StaticRenderedObjectType;
   mNetFlags |= Ghostable | ScopeAlways;
   mConvexList.setObject(this);
   mPrimitive.type = GFXTriangleList;
}

GroundPlane::~GroundPlane()
{
   // The plane owns its material instance, so it is deleted here and whenever updateMaterial
   // replaces it.
   delete mMaterial;
   mMaterial = nullptr;
   mConvexList.nukeList();
   releaseGeometry();
}

void GroundPlane::initPersistFields()
{
   addGroup("Plane");
   addField("squareSize", TypeF32, Offset(mSquareSize, GroundPlane), "Side of one grid square, in world units.");
   addField("scaleU", TypeF32, Offset(mScaleU, GroundPlane), "Texture repeats per square along x.");
   addField("scaleV", TypeF32, Offset(mScaleV, GroundPlane), "Texture repeats per square along y.");
   addField("material", TypeMaterialName, Offset(mMaterialName, GroundPlane), "Name of the material.");
   endGroup("Plane");

   // The parent has to register its fields first, or there would be no "scale" to remove.
   Parent::initPersistFields();
   // The plane has no size: its scale is always one.
   removeField("scale");
}

void GroundPlane::applySquareSizeRule()
{
   // Written as a negated comparison so that NaN, which fails every ordering test, is also
   // replaced by the minimum.
   if (!(mSquareSize >= MinSquareSize))
   {
      Con::errorf("GroundPlane - squareSize below threshold; re-setting to %.02f", MinSquareSize);
      mSquareSize = MinSquareSize;
   }
   setScale(Point3F(1.0f, 1.0f, 1.0f));
}

// --- life ---------------------------------------------------------------------------------------------------

bool GroundPlane::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Only client objects get a material instance. On the server mMaterial stays null, and the
   // collision queries pass that null on.
   if (isClientObject())
      updateMaterial();
   applySquareSizeRule();
   setGlobalBounds();
   resetWorldBox();
   addToScene();
   return true;
}

void GroundPlane::onRemove()
{
   removeFromScene();
   Parent::onRemove();
}

void GroundPlane::inspectPostApply()
{
   Parent::inspectPostApply();
   // Only the transform depends on a mask bit; packUpdate writes the other fields in every update,
   // so this one bit resends everything an edit may have changed.
   setMaskBits(TransformMask);
   applySquareSizeRule();
   resetWorldBox();
}

void GroundPlane::setTransform(const MatrixF& mat)
{
   Parent::setTransform(mat);
   setGlobalBounds();
   resetWorldBox();

   // The box is aligned to the world axes, so a tilted plane needs the full extent in height as
   // well. A level plane at z = 10 has its centre at 9 and half height 1, giving a box from 8 to
   // 10; tilted, the same plane gets a box from -15991 to 16009.
   const Point3F euler = mat.toEuler();
   const bool tilted = euler.x != 0.0f || euler.y != 0.0f;
   const Point3F half(PlaneBoxExtent, PlaneBoxExtent, tilted ? PlaneBoxExtent : 1.0f);
   // The top of the box lies at the plane's height when the plane is level.
   const Point3F centre = mat.getPosition() - Point3F(0.0f, 0.0f, 1.0f);
   mPlaneBox = Box3F(centre - half, centre + half);
}

// --- material -----------------------------------------------------------------------------------------------

void GroundPlane::updateMaterial()
{
   if (mMaterialName.isEmpty())
   {
      Con::warnf("GroundPlane::_updateMaterial - no material set; defaulting to 'WarningMaterial'");
      mMaterialName = "WarningMaterial";
   }
   // An instance whose material already has this name, ignoring case, is kept, so repeated network
   // updates don't rebuild it.
   if (mMaterial && mMaterial->getMaterial() && mMaterial->getMaterial()->getName() &&
       dStricmp(mMaterial->getMaterial()->getName(), mMaterialName.utf8()) == 0)
      return;

   delete mMaterial;
   mMaterial = MaterialManager::get()->createMatInstanceDefault(mMaterialName, getVertexLayoutPNTBT());
   if (!mMaterial)
      Con::errorf("GroundPlane::_updateMaterial - no material called '%s'", mMaterialName.utf8());
}

// --- the grid -----------------------------------------------------------------------------------------------

void GroundPlane::computeFootprint(const Frustum& frustum, const MatrixF& worldToObject, F32 squareSize,
                                   Point2F& outMin, Point2F& outMax)
{
   // Starting from inverted extremes lets the first corner set both bounds. All eight corners
   // count, near and far, and their object-space z is ignored, so the result is the frustum's
   // shadow on the plane.
   Point2F lo(FLT_MAX, FLT_MAX);
   Point2F hi(-FLT_MAX, -FLT_MAX);
   for (U32 i = Frustum::NearLeftTop; i <= Frustum::FarRightBottom; ++i)
   {
      Point3F p = frustum.getPoint(i);
      worldToObject.mulP(p);
      lo.x = getMin(lo.x, p.x);
      lo.y = getMin(lo.y, p.y);
      hi.x = getMax(hi.x, p.x);
      hi.y = getMax(hi.y, p.y);
   }

   // fmod keeps the sign of its argument, so this rounds towards zero: with 128-unit squares, 300
   // becomes 256, but -100 becomes 0, which lies inside the view. The extra square subtracted
   // below makes up for that, taking the second case to -128. The upper bound rounds up, 300 to
   // 384, and ends at 512 after its extra square.
   lo.x -= std::fmod(lo.x, squareSize);
   lo.y -= std::fmod(lo.y, squareSize);
   const F32 restX = std::fmod(hi.x, squareSize);
   if (restX != 0.0f)
      hi.x += squareSize - restX;
   const F32 restY = std::fmod(hi.y, squareSize);
   if (restY != 0.0f)
      hi.y += squareSize - restY;

   outMin = Point2F(lo.x - squareSize, lo.y - squareSize);
   outMax = Point2F(hi.x + squareSize, hi.y + squareSize);
}

void GroundPlane::releaseGeometry()
{
   mVertexBuffer = nullptr;
   mPrimitiveBuffer = nullptr;
}

void GroundPlane::createGeometry(const Frustum& frustum)
{
   PROFILE_SCOPE(GroundPlane_createGeometry);
   Point2F lo, hi;
   computeFootprint(frustum, getWorldTransform(), mSquareSize, lo, hi);
   // Snapping makes this exact comparison useful: small camera movements usually give the same
   // corners. A null buffer forces a build whatever the footprint, which is how releaseGeometry
   // triggers one.
   if (!mVertexBuffer.isNull() && lo == mMin && hi == mMax)
      return;
   const F32 width = hi.x - lo.x;
   const F32 height = hi.y - lo.y;
   // The negated form also rejects NaN. Returning here leaves the earlier mesh and its recorded
   // footprint untouched.
   if (!(width > 0.0f && width < MaxFootprintWidth && height > 0.0f && height < MaxFootprintWidth))
      return;
   GFXDevice* device = GFX;
   if (!device)
      return;

   // The footprint can be recorded before the buffers are filled because each failure below
   // releases them, and the null buffer then makes the next call try again.
   mMin = lo;
   mMax = hi;
   // Either call may raise mSquareSize, so both must run before the vertices are spaced by it.
   const U32 numX = squaresAlong(width, mSquareSize);
   const U32 numY = squaresAlong(height, mSquareSize);
   const U32 vertexCount = (numX + 1) * (numY + 1);
   const U32 indexCount = 6 * numX * numY;

   // A buffer too short for either the vertices or the indices is made anew.
   if (mVertexBuffer.isNull() || mVertexBuffer->mNumVerts < vertexCount || mPrimitiveBuffer.isNull() ||
       mPrimitiveBuffer->mIndexCount < indexCount)
   {
      mVertexBuffer.set(device, vertexCount, getVertexLayoutPNTBT(), sizeof(GFXVertexPNTBT), GFXBufferTypeStatic);
      mPrimitiveBuffer.set(device, indexCount, 1, GFXBufferTypeStatic);
   }
   if (mVertexBuffer.isNull() || mPrimitiveBuffer.isNull())
   {
      releaseGeometry();
      return;
   }

   auto* vertex = static_cast<GFXVertexPNTBT*>(mVertexBuffer->lock(0, vertexCount));
   U16* index = mPrimitiveBuffer->lock(0, indexCount);
   if (vertex && index)
   {
      for (U32 j = 0; j <= numY; ++j)
         for (U32 i = 0; i <= numX; ++i)
         {
            GFXVertexPNTBT& v = vertex[j * (numX + 1) + i];
            const F32 x = lo.x + F32(i) * mSquareSize;
            const F32 y = lo.y + F32(j) * mSquareSize;
            v.point.set(x, y, 0.0f);
            v.normal.set(0.0f, 0.0f, 1.0f);
            v.T.set(1.0f, 0.0f, 0.0f);
            v.B.set(0.0f, 1.0f, 0.0f);
            // Texture coordinates come from the object-space position rather than from the mesh
            // corner, so the texture stays in place as the footprint slides. At scale 1 with
            // 128-unit squares, x = 256 gets u = 2 in whichever mesh contains it.
            v.texCoord.set(x / mSquareSize * mScaleU, -(y / mSquareSize) * mScaleV);
         }
      for (U32 j = 0; j < numY; ++j)
         for (U32 i = 0; i < numX; ++i)
         {
            // n is the square's corner at the lowest x and y, and n + numX + 1 is the vertex one
            // row up. With numX = 2, the first square gives triangles 3, 1, 0 and 3, 4, 1, which
            // share the diagonal from 3 to 1.
            const U32 n = j * (numX + 1) + i;
            const U32 triangles[6] = {n + numX + 1, n + 1, n, n + numX + 1, n + numX + 2, n + 1};
            for (U32 k = 0; k < 6; ++k)
               *index++ = U16(triangles[k]);
         }
   }
   // The two locks can fail independently, so each buffer is unlocked only if its own lock
   // succeeded.
   if (vertex)
      mVertexBuffer->unlock();
   if (index)
      mPrimitiveBuffer->unlock();
   if (!vertex || !index)
   {
      releaseGeometry();
      return;
   }

   // Reused buffers may be larger than this mesh needs, so these counts, not the buffer sizes,
   // limit what is drawn.
   mPrimitive.type = GFXTriangleList;
   mPrimitive.startIndex = 0;
   mPrimitive.minIndex = 0;
   mPrimitive.numPrimitives = 2 * numX * numY;
   mPrimitive.numVertices = vertexCount;
}

bool GroundPlane::prepRenderImage(SceneState* state, U32 stateKey, U32, bool)
{
   PROFILE_SCOPE(GroundPlane_prepRenderImage);
   // The same state and key arriving again adds no second instance, so the plane isn't drawn twice
   // for one pass.
   if (mLastState == state && mLastStateKey == stateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;

   if (state->isObjectRendered(this) && mMaterial)
   {
      PROFILE_SCOPE(GroundPlane_prepRender);
      createGeometry(state->getFrustum());
   }
   RenderPassManager* pass = state->getRenderPass();
   if (mVertexBuffer.isNull() || !pass)
      return false;

   MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
   const bool translucent = mMaterial && mMaterial->getMaterial() && mMaterial->getMaterial()->isTranslucent();
   ri->type = (translucent ? RenderPassManager::RIT_Translucent : RenderPassManager::RIT_Mesh).getHashCaseInsensitive();
   // The instance stores the addresses of these members, not copies, so the plane and its buffers
   // must outlive the drawing of the pass.
   ri->vertexBuffer = &mVertexBuffer;
   ri->primitiveBuffer = &mPrimitiveBuffer;
   ri->primitive = &mPrimitive;
   ri->matInst = mMaterial;
   // Folds the upper half of the pointer into the lower, so that instances sharing a material get
   // the same 32-bit key.
   ri->primaryKey = U32(reinterpret_cast<uintptr_t>(mMaterial) ^ (U64(reinterpret_cast<uintptr_t>(mMaterial)) >> 32));
   ri->objectToWorld = pass->allocMatrix(getRenderTransform());
   ri->worldToCamera = pass->getMatrix(false);
   ri->projection = pass->getMatrix(true);
   ri->visibility = 1.0f;
   if (LightManager* lights = state->getLightManager())
      ri->lights[0] = lights->getDefaultLight();
   pass->addInst(ri);
   return true;
}

// --- collision ----------------------------------------------------------------------------------------------

void GroundPlane::buildConvex(const Box3F& box, Convex* convex)
{
   mConvexList.collectGarbage();
   if (!convex || !box.isOverlapped(mPlaneBox))
      return;

   BoxConvex* piece = nullptr;
   ConvexWorkLink& working = convex->getWorkingList();
   // The working list is circular with its head as sentinel. A piece already made for this plane
   // is reused, so repeated queries from one convex don't pile up duplicates.
   for (ConvexWorkLink* link = working.workNext; link != &working && !piece; link = link->workNext)
      if (link->convex->getType() == BoxConvexType && link->convex->getObject() == this)
         piece = static_cast<BoxConvex*>(link->convex);
   if (!piece)
   {
      piece = new BoxConvex;
      piece->setObject(this);
      mConvexList.linkConvex(piece);
      convex->addToWorkingList(piece);
   }
   // Centre z of -1 with half height 1 spans -2 to 0, which puts the top face on the object-space
   // plane.
   piece->mCenter.set((box.minExtents.x + box.maxExtents.x) * 0.5f, (box.minExtents.y + box.maxExtents.y) * 0.5f,
                      -1.0f);
   piece->mHalfSize.set(box.maxExtents.x - box.minExtents.x, box.maxExtents.y - box.minExtents.y, 1.0f);
}

bool GroundPlane::buildPolyList(AbstractPolyList* polyList, const Box3F&, const SphereF&)
{
   // mPlaneBox is already in world space, so the identity matrix keeps it from being transformed
   // twice. The query box is ignored and the whole box is added.
   static const MatrixF identity(true);
   polyList->setObject(this);
   polyList->setTransform(&identity, Point3F(1.0f, 1.0f, 1.0f));
   polyList->addBox(mPlaneBox, mMaterial);
   return true;
}

bool GroundPlane::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
{
   const F32 rise = end.z - start.z;
   // A ray along the plane never crosses it.
   if (rise == 0.0f)
      return false;
   // Solves start.z + t * rise = 0 in object space. From z = 10 to z = -10 the rise is -20 and t
   // is 0.5; from 10 to 5, t is 2, past the end of the segment, so there is no hit.
   const F32 t = -start.z / rise;
   if (!(t >= 0.0f && t <= 1.0f))
      return false;
   info->t = t;
   info->point.interpolate(start, end, t);
   info->normal.set(0.0f, 0.0f, 1.0f);
   info->object = this;
   info->material = mMaterial;
   return true;
}

// --- ghosting -----------------------------------------------------------------------------------------------

U32 GroundPlane::packUpdate(NetConnection*, U32 mask, BitStream* stream)
{
   // The order and types written here must match the reads in unpackUpdate exactly, or every later
   // value in the stream is misread.
   stream->write(mSquareSize);
   stream->write(mScaleU);
   stream->write(mScaleV);
   stream->write(mMaterialName);
   if (stream->writeFlag(mask & TransformMask))
      for (U32 i = 0; i < 16; ++i)
         stream->write(mObjToWorld[i]);
   return 0;
}

void GroundPlane::unpackUpdate(NetConnection*, BitStream* stream)
{
   // Read into a local so that a damaged or non-finite size never reaches mSquareSize, which
   // divides in the grid maths.
   F32 squareSize = MinSquareSize;
   stream->read(&squareSize);
   stream->read(&mScaleU);
   stream->read(&mScaleV);
   stream->read(mMaterialName);
   if (stream->hasError())
      return;
   if (!std::isfinite(squareSize))
   {
      NetConnection::setLastError("Invalid packet. (GroundPlane squareSize)");
      return;
   }
   mSquareSize = squareSize;
   applySquareSizeRule();

   if (stream->readFlag())
   {
      // The matrix is read completely and checked before use, because a single NaN would spread
      // into the bounds and the plane box.
      MatrixF transform;
      for (U32 i = 0; i < 16; ++i)
         stream->read(&transform[i]);
      if (stream->hasError())
         return;
      if (!isFiniteMatrix(transform))
      {
         NetConnection::setLastError("Invalid packet. (GroundPlane transform)");
         return;
      }
      setTransform(transform);
   }

   // Before the object is added, onAdd still has to create the material. Afterwards the mesh must
   // be dropped explicitly: a new texture scale leaves the footprint unchanged, so createGeometry
   // would otherwise keep the old coordinates.
   if (isProperlyAdded())
   {
      updateMaterial();
      releaseGeometry();
   }
}

// Lets script apply field changes as the inspector does, with the size rule enforced and the
// update sent to clients.
ConsoleMethod(GroundPlane, postApply, void, 2, 2, "")
{
   object->inspectPostApply();
}
