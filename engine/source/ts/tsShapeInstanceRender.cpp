// Drawing an instance: the fade between neighbouring details, one detail's objects in draw order, one
// object's mesh under its node's transform, and the debug normals.
#include "ts/tsShapeInstance.h"

#include "console/objects/simEvents.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/primBuilder.h"
#include "math/mPlane.h"
#include "platform/profiler.h"
#include "ts/tsLastDetail.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsRenderState.h"

namespace
{
   /// Whether the box lies wholly on the negative side of the plane: its corner farthest along the normal
   /// is behind it.
   bool isBehind(const Box3F& box, const PlaneF& plane)
   {
      const Point3F farthest(plane.x >= 0.0f ? box.maxExtents.x : box.minExtents.x,
                             plane.y >= 0.0f ? box.maxExtents.y : box.minExtents.y,
                             plane.z >= 0.0f ? box.maxExtents.z : box.minExtents.z);
      return plane.distToPlane(farthest) < 0.0f;
   }

   /// The state block of the debug normals, made on first use for the device of the moment.
   GFXStateBlockRef& normalsStateBlock()
   {
      static GFXStateBlockRef block;
      return block;
   }

   bool onNormalsDeviceEvent(GFXDeviceEventType event)
   {
      // The block belongs to the device that made it.
      if (event == DeviceDestroyed)
         normalsStateBlock() = nullptr;
      return true;
   }
}

// --- records ----------------------------------------------------------------------------------------------

TSMesh* TSShapeInstance::ObjectInstance::getMesh(S32 od) const
{
   if (!meshSlots || !object || od < 0 || od >= object->meshCount)
      return nullptr;
   return meshSlots[od];
}

void TSShapeInstance::ObjectInstance::render(S32, TSMaterialList*, const TSRenderParams&) {}

void TSShapeInstance::MeshObjectInstance::render(S32 od, TSMaterialList* materials, const TSRenderParams& params)
{
   TSMesh* mesh = getMesh(od);
   if (!mesh || visibility <= 0.01f || !GFX)
      return;
   MatrixF transform(true);
   if (nodeIndex >= 0)
      transform = (*transforms)[nodeIndex];

   if (params.cullPlanes)
   {
      Box3F box = mesh->bounds;
      transform.mul(box);
      for (S32 p = 0; p < 6; ++p)
         if (isBehind(box, params.cullPlanes[p]))
            return;
   }

   GFX->pushWorldMatrix();
   GFX->multWorld(transform);
   mesh->visibility = visibility;
   // Shadow, reflection and main passes of one tick draw the same skin: it is made once.
   const U32 now = Sim::getCurrentTime();
   mesh->render(materials, params, now != lastRenderTime, *transforms, vertexBuffer, primitiveBuffer);
   lastRenderTime = now;
   GFX->popWorldMatrix();
}

// --- details ----------------------------------------------------------------------------------------------

void TSShapeInstance::render(const TSRenderParams& params)
{
   const S32 dl = currentDetail;
   if (dl < 0 || U32(dl) >= mShape->details.size())
      return;
   PROFILE_SCOPE(TSShapeInstance_Render);

   const F32 t = intraDetail;
   const F32 in = mShape->detailAlphaIn[dl];
   const F32 out = mShape->detailAlphaOut[dl];
   const F32 saved = forceFade ? fadeValue : 1.0f;
   const bool coarser = U32(dl + 1) < mShape->details.size() && mShape->details[dl + 1].size > 0.0f;

   if (t > in + out)
      renderDetail(params, dl, t);
   else if (t > out)
   {
      // The coarser detail fades in over out .. in + out.
      if (coarser)
      {
         setFade(saved * (in + out - t) / in);
         renderDetail(params, dl + 1, 0.0f);
      }
      setFade(saved);
      renderDetail(params, dl, t);
   }
   else
   {
      // Then the current one fades out over 0 .. out.
      if (coarser)
         renderDetail(params, dl + 1, 0.0f);
      setFade(out > 0.0f ? saved * t / out : saved);
      renderDetail(params, dl, t);
      setFade(saved);
   }
}

void TSShapeInstance::renderDetail(const TSRenderParams& params, S32 dl, F32)
{
   if (dl < 0 || U32(dl) >= mShape->details.size())
      return;
   const S32 ss = mShape->details[dl].subshape;
   const S32 od = mShape->details[dl].objectDetail;

   if (ss < 0)
   {
      PROFILE_SCOPE(TSShapeInstance_RenderBillboards);
      // An instance built without materials or a resource has no imposters made for it.
      TSLastDetail* imposter = U32(dl) < mShape->detailImposters.size() ? mShape->detailImposters[dl] : nullptr;
      if (!params.noTranslucent && imposter)
         imposter->render(params, forceFade ? fadeValue : 1.0f);
      return;
   }

   {
      PROFILE_SCOPE(TSShapeInstance_IFLMaterials);
      // Each IFL placeholder shows its current frame; a list without frames leaves it as it is.
      if (mMaterialList)
         for (const IflMaterialInstance& instance : iflMaterialInstances)
            if (instance.frame >= 0)
               mMaterialList->copyEntry(U32(instance.ifl->materialSlot), U32(instance.ifl->firstFrame + instance.frame));
   }

   // While a fade is forced every mesh draws with it (on top of any fade the caller asked for).
   TSRenderParams objectParams = params;
   if (forceFade)
      objectParams.fade = params.fade * fadeValue;
   const S32 objectStart = mShape->subshapeObjectStart[ss];
   const S32 translucentStart = mShape->subshapeTranslucentStart[ss];
   const S32 start = params.noOpaque ? translucentStart : objectStart;
   const S32 end = params.noTranslucent ? translucentStart : objectStart + mShape->subshapeObjectCount[ss];
   for (S32 i = start; i < end; ++i)
      meshObjects[i].render(od, mMaterialList, objectParams);
}

// --- debug ------------------------------------------------------------------------------------------------

void TSShapeInstance::renderNormals(F32 length, S32 dl)
{
   if (dl < 0 || U32(dl) >= mShape->details.size() || !GFX)
      return;
   const S32 ss = mShape->details[dl].subshape;
   if (ss < 0)
      return;

   GFXStateBlockRef& block = normalsStateBlock();
   if (block.isNull())
   {
      static bool listening = false;
      if (!listening)
      {
         GFXDevice::getDeviceEventSignal().notify(&onNormalsDeviceEvent);
         listening = true;
      }
      GFXStateBlockDesc desc;
      desc.setCullMode(GFXCullNone);
      desc.setZReadWrite(true, false);
      desc.vertexColorEnable = true;
      block = GFX->createStateBlock(desc);
   }
   GFX->setStateBlock(block);

   const S32 first = mShape->subshapeObjectStart[ss];
   const S32 last = first + mShape->subshapeObjectCount[ss];
   for (S32 i = first; i < last; ++i)
   {
      const MeshObjectInstance& record = meshObjects[i];
      MatrixF transform(true);
      if (record.nodeIndex >= 0)
         transform = nodeTransforms[record.nodeIndex];
      // Every mesh of the object, slot by slot up to the first empty one; a mesh in two slots once.
      for (S32 slot = 0;; ++slot)
      {
         TSMesh* mesh = record.getMesh(slot);
         if (!mesh)
            break;
         bool seen = false;
         for (S32 earlier = 0; earlier < slot && !seen; ++earlier)
            seen = record.getMesh(earlier) == mesh;
         if (seen)
            continue;
         const U32 count = mesh->vertexData.isReady() ? mesh->vertexData.size() : mesh->positions.size();
         PrimBuild::begin(GFXLineList, 2 * count);
         for (U32 v = 0; v < count; ++v)
         {
            const bool ready = mesh->vertexData.isReady();
            Point3F p = ready ? mesh->vertexData.getPosition(v) : mesh->positions[v];
            Point3F n = ready ? mesh->vertexData.getNormal(v) : (v < mesh->normals.size() ? mesh->normals[v] : Point3F());
            transform.mulP(p);
            transform.mulV(n);
            PrimBuild::color4f(mFabs(n.x), mFabs(n.y), mFabs(n.z), 1.0f);
            PrimBuild::vertex3fv(p);
            PrimBuild::vertex3fv(p + n * length);
         }
         PrimBuild::end();
      }
   }
}
