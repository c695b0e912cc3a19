// Drawing meshes: the vertex and index buffers a mesh draws from, the render instances it submits per
// primitive, the camera-facing matrix of billboard meshes, and the plain draw without materials.
#include "ts/tsMesh.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "lighting/lightManager.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "math/mathUtils.h"
#include "platform/platformMemory.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"
#include "ts/tsMaterialList.h"
#include "ts/tsRenderState.h"

#include <cstdint>
#include <cstring>

namespace
{
   /// 16-bit indices address a window of this many vertices from a primitive's start vertex.
   constexpr U32 WindowSize = 65536;

   /// A 32-bit sort key for an object the bins group by: equal objects give equal keys.
   U32 sortKeyOf(const void* object)
   {
      // Folds the upper half of the address into the lower: 0x100000010 gives 0x11. Two objects
      // may share a key, so it serves for grouping, not identity. Null gives 0.
      const U64 bits = U64(uintptr_t(object));
      return U32(bits) ^ U32(bits >> 32);
   }

   // Any kind other than strip or fan is drawn as a list.
   GFXPrimitiveType drawingType(U32 kind)
   {
      switch (kind)
      {
      case 1:
         return GFXTriangleStrip;
      case 2:
         return GFXTriangleFan;
      default:
         return GFXTriangleList;
      }
   }

   // Zero when the point is inside the box. For a box from 0 to 1 on each axis and the point (3,
   // 0.5, -2), the axes give 2, 0 and 2, so the result is 8.
   F32 squaredDistance(const Point3F& p, const Box3F& box)
   {
      F32 sum = 0.0f;
      for (U32 axis = 0; axis < 3; ++axis)
      {
         const F32 v = p[axis];
         const F32 below = box.minExtents[axis] - v;
         const F32 above = v - box.maxExtents[axis];
         const F32 outside = below > 0.0f ? below : (above > 0.0f ? above : 0.0f);
         sum += outside * outside;
      }
      return sum;
   }

   /// The world matrix turned so that its y axis faces the camera (about the z axis only when asked),
   /// keeping the world's position and the lengths of its axes.
   MatrixF billboardMatrix(const MatrixF& world, const Point3F& camera, bool zAxisOnly)
   {
      const Point3F position = world.getPosition();
      Point3F toCamera = camera - position;
      if (zAxisOnly)
         toCamera.z = 0.0f;
      // The length is zero when the camera is at the mesh's position, or straight above or below
      // it in the z-axis case, so the division is skipped then.
      const F32 length = toCamera.len();
      if (length > 0.0f)
         toCamera *= 1.0f / length;
      MatrixF out = MathUtils::createOrientFromDir(toCamera);
      out.setPosition(position);
      // The new orientation has unit axes, so the scale is put back from the lengths of the
      // world's columns: a world scaled by 2 gives (2, 2, 2).
      out.scale(Point3F(world.getColumn3F(0).len(), world.getColumn3F(1).len(), world.getColumn3F(2).len()));
      return out;
   }
}

// --- buffers ----------------------------------------------------------------------------------------------

void TSMesh::buildPrimitiveRecords(Vector<GFXPrimitive>& records, U32 vertices)
{
   records.setSize(primitives.size());
   mOutsideWindow.setSize(primitives.size());
   S32 firstBad = -1;
   for (U32 i = 0; i < primitives.size(); ++i)
   {
      const Primitive& prim = primitives[i];
      GFXPrimitive& record = records[i];
      record = GFXPrimitive();
      record.type = drawingType(prim.kind());
      bool outside = prim.start < 0 || prim.count < 0 || U64(prim.start) + U64(prim.count) > indices.size();
      if (!outside && prim.count > 0)
      {
         // The first index rounded down to a multiple of 65536 opens the window: 70000 gives
         // 65536.
         record.startVertex = indices[prim.start] & ~(WindowSize - 1);
         record.minIndex = record.startVertex;
         record.startIndex = U32(prim.start);
         // Seven entries make 2 triangles as a list and 5 as a strip or fan; fewer than three make
         // none.
         record.numPrimitives = record.type == GFXTriangleList ? U32(prim.count) / 3
                                                              : (prim.count > 2 ? U32(prim.count - 2) : 0);
         // The window is cut at the mesh's end: with 100000 vertices and a start of 65536, 34464
         // remain.
         record.numVertices = record.startVertex < vertices ? getMin(vertices - record.startVertex, WindowSize) : 0;
         // Every index has to lie in the window of the first, since one startVertex serves the
         // whole primitive. The loop stops at the first that does not.
         for (S32 k = 0; k < prim.count && !outside; ++k)
         {
            const U32 index = indices[prim.start + k];
            outside = index >= vertices || (index & ~(WindowSize - 1)) != record.startVertex;
         }
      }
      mOutsideWindow[i] = outside;
      if (outside && firstBad < 0)
         firstBad = S32(i);
   }
   // One warning a mesh, naming the first such primitive, however often the buffers are rebuilt.
   if (firstBad >= 0 && !mWindowWarned)
   {
      mWindowWarned = true;
      Con::warnf("TSMesh::createVBIB: primitive %d of a mesh of %u vertices reaches past the 65536 vertices its "
                 "first index opens, or past the mesh's vertices; such primitives are not drawn",
                 firstBad, vertices);
   }
}

// Fills the vertex buffer on each call, but makes the index buffer only when there is none or its
// index count differs. Without vertices, a device or a vertex layout it does nothing.
void TSMesh::createVBIB(GFXVertexBufferHandleBase& vertexHandle, GFXPrimitiveBufferHandle& primitiveHandle)
{
   PROFILE_SCOPE(TSMesh_CreateVBIB);
   GFXDevice* device = GFX;
   // Sorted meshes keep their attribute vectors and build no records: their records are written from
   // the vectors for the buffer alone.
   const bool fromVectors = !vertexData.isReady();
   const U32 vertices = fromVectors ? positions.size() : vertexCount;
   if (vertices == 0 || !device || !vertexLayout || vertexSize == 0)
      return;

   // A buffer made for records of another size would be overrun: it is made anew like a small one.
   if (vertexHandle.isNull() || vertexHandle->mNumVerts < vertices || vertexHandle->mVertexSize != vertexSize)
      vertexHandle.set(device, vertices, vertexLayout, vertexSize,
                       dynamicBuffer ? GFXBufferTypeDynamic : GFXBufferTypeStatic);
   if (vertexHandle.isNull())
      return;
   if (U8* out = static_cast<U8*>(vertexHandle->lock(0, vertices)))
   {
      const size_t bytes = size_t(vertices) * vertexSize;
      if (fromVectors)
      {
         // Cleared first, so that bytes of a record which writeVertexRecords does not set hold
         // zeros rather than whatever the locked memory had.
         std::memset(out, 0, bytes);
         writeVertexRecords(out, vertices, positions, normals);
      }
      else
         std::memcpy(out, vertexData.address(), bytes);
      vertexHandle->unlock();
   }

   // The comparison is by count alone: a buffer with as many indices as the mesh is kept with its
   // present contents.
   if (indices.empty() || (!primitiveHandle.isNull() && primitiveHandle->mIndexCount == indices.size()))
      return;
   Vector<GFXPrimitive> records;
   buildPrimitiveRecords(records, vertices);
   primitiveHandle.set(device, indices.size(), records.size(), GFXBufferTypeStatic);
   if (primitiveHandle.isNull())
      return;
   if (U16* out = primitiveHandle->lock(0, indices.size()))
   {
      // Only the low 16 bits are stored; the record's startVertex supplies the rest. Index 70000
      // is stored as 4464, and 4464 + 65536 gives it back.
      for (U32 i = 0; i < indices.size(); ++i)
         out[i] = U16(indices[i] & 0xFFFF);
      for (U32 i = 0; i < records.size(); ++i)
         primitiveHandle->mPrimitiveArray[i] = records[i];
      primitiveHandle->unlock();
   }
}

// --- drawing ----------------------------------------------------------------------------------------------

void TSMesh::makeMissingBuffers()
{
   // A shape prepared before any device existed got no buffers then: they are made at its first draw.
   if (vertexLayout && GFX && (vertexBuffer.isNull() || (primitiveBuffer.isNull() && !indices.empty())))
      createVBIB();
}

// The buffers passed in are ignored: this mesh draws from its own, made here if they are still
// missing.
void TSMesh::render(TSMaterialList* materials, const TSRenderParams& params, bool, const Vector<MatrixF>&,
                    GFXVertexBufferHandleBase&, GFXPrimitiveBufferHandle&)
{
   makeMissingBuffers();
   innerRender(materials, params, vertexBuffer, primitiveBuffer);
}

void TSMesh::renderGeometry(GFXVertexBufferHandleBase&, GFXPrimitiveBufferHandle&)
{
   makeMissingBuffers();
   drawPrimitives(vertexBuffer, primitiveBuffer);
}

// Draws at once through the device, with whatever state and materials the caller has set. The
// second bound guards against a primitive buffer made with fewer records than the mesh has
// primitives.
void TSMesh::drawPrimitives(GFXVertexBufferHandleBase& vertexHandle, GFXPrimitiveBufferHandle& primitiveHandle)
{
   GFXDevice* device = GFX;
   if (!device || vertexHandle.isNull() || primitiveHandle.isNull())
      return;
   device->setVertexBuffer(vertexHandle);
   device->setPrimitiveBuffer(primitiveHandle);
   for (U32 i = 0; i < primitives.size() && i < primitiveHandle->mPrimitiveCount; ++i)
      if (isPrimitiveDrawn(i))
         device->drawPrimitive(i);
}

// Draws nothing itself: it queues one instance for each drawable primitive on the scene's render
// pass. The caller must have set the device's world matrix, as the mesh's placement is read from
// there.
void TSMesh::innerRender(TSMaterialList* materials, const TSRenderParams& params,
                         GFXVertexBufferHandleBase& vertexHandle, GFXPrimitiveBufferHandle& primitiveHandle)
{
   PROFILE_SCOPE(TSMesh_InnerRender);
   if (verticesPerFrame <= 0)
      return;
   // The two factors multiply: a fade of 0.5 on a visibility of 0.5 gives 0.25. Below 0.0001
   // nothing is queued.
   const F32 vis = params.fade * visibility;
   if (vis < 0.0001f)
      return;
   GFXDevice* device = GFX;
   const SceneState* state = params.sceneState;
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   if (!device || !pass)
      return;

   const MatrixF& world = device->getWorldMatrix();
   const Point3F& camera = state->getCameraPosition();
   // Whatever the primitives have in common is worked out once here and copied into each instance
   // below.
   MeshRenderInst base;
   base.clear();
   base.type = RenderPassManager::RIT_Mesh.getHashCaseInsensitive();
   // A copy of the bounds is taken to world space, where the camera position is, so bounds itself
   // stays in mesh space.
   Box3F box = bounds;
   world.mul(box);
   base.sortDistSq = squaredDistance(camera, box);
   // The instance is used after this method returns, so its matrix goes into memory from the pass
   // rather than pointing at a local or at the device's current matrix.
   base.objectToWorld = pass->allocMatrix(typeAndFlags & BillboardFlag
                                             ? billboardMatrix(world, camera, typeAndFlags & BillboardZAxisFlag)
                                             : world);
   base.worldToCamera = pass->getMatrix(false);
   base.projection = pass->getMatrix(true);
   // Instances keep the addresses of the handles, not copies, so both handles must stay in place
   // until the pass has drawn them.
   base.vertexBuffer = &vertexHandle;
   base.secondaryKey = sortKeyOf(&vertexHandle);
   base.primitiveBuffer = &primitiveHandle;
   base.userValue = const_cast<void*>(params.reservedPointer);
   base.userWord = params.reserved;
   if (LightManager* lights = state->getLightManager())
      lights->getBestLights(base.lights, RenderInstMaxLights);
   base.visibility = vis;
   base.translucent = false;

   const U32 translucentType = RenderPassManager::RIT_Translucent.getHashCaseInsensitive();
   // A list of no materials (an instance made without them) has no instances: every primitive draws
   // with the warning material.
   const U32 materialCount = materials ? materials->size() : 0;
   for (U32 i = 0; i < primitives.size(); ++i)
   {
      if (!isPrimitiveDrawn(i))
         continue;
      MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
      *ri = base;
      // The same number picks the record in the primitive buffer, which is why records and
      // primitives must stay in step.
      ri->primitiveIndex = i;
      const U32 m = primitives[i].material & Primitive::MaterialMask;
      const bool listed = m < materialCount;
      BaseMatInstance* matInst = listed ? materials->getMaterialInst(m) : nullptr;
      if (matInst)
      {
         Material* material = matInst->getMaterial();
         ri->primaryKey = sortKeyOf(material);
         ri->matInst = matInst;
         // A partly faded mesh counts as translucent even when its material is opaque, and it then
         // takes the translucent type.
         ri->translucent = (material && material->isTranslucent()) || vis < 1.0f;
         if (ri->translucent)
            ri->type = translucentType;
         // For an IFL material the texture comes from the list's own slot m and is set on the
         // instance.
         if (material && material->isIFL())
            ri->miscTexture = materials->getDiffuseTexture(m);
      }
      else
      {
         const U32 flags = listed ? materials->getFlags(m) : 0;
         // A placeholder slot is queued with no material instance. Any other slot without one, and
         // a number past the list, gets the warning material so that the primitive still shows.
         ri->matInst = listed && (flags & TSMaterialList::IflPlaceholder)
                          ? nullptr
                          : MaterialManager::get()->getWarningMatInstance();
         ri->blendKey = flags & TSMaterialList::Additive ? 0x41 : 0x45;
         if (listed)
            ri->miscTexture = materials->getDiffuseTexture(m);
         // Without a material, instances are grouped by texture where there is one, otherwise by
         // material instance.
         ri->primaryKey = ri->miscTexture ? sortKeyOf(ri->miscTexture) : sortKeyOf(ri->matInst);
      }
      // Handed over last, once the type, keys and material are final.
      pass->addInst(ri);
   }
}
