// The decal manager's frame: culling the decal spheres, ageing and fading decals, clipping new ones,
// sorting the visible ones and submitting them in batches of one material and priority.
#include "V3D/decal/decalManager.h"

#include "console/console.h"
#include "console/objects/simEvents.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxVertexColor.h"
#include "lighting/lightManager.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "math/mathUtils.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

namespace
{
   /// A batch stays below these many indices and vertices, so 16-bit indices reach every vertex.
   constexpr U32 BatchIndexLimit = 10000;
   constexpr U32 BatchVertexLimit = 6000;

   // A run of neighbours in the sorted queue, from first over count entries, that becomes one draw
   // call. The two totals set the sizes of its buffers.
   struct DecalBatch
   {
      U32 first = 0;
      U32 count = 0;
      U32 indexCount = 0;
      U32 vertexCount = 0;
      U8 priority = 0;
      Material* material = nullptr;
      BaseMatInstance* matInst = nullptr;
      bool dynamic = false;
   };

   // An instance priority of 0 means "use the datablock's": with 10 in the datablock, an instance
   // with 0 gets 10 and one with 3 gets 3.
   U8 priorityOf(const DecalInstance* inst)
   {
      return inst->renderPriority ? inst->renderPriority : inst->data->renderPriority;
   }

   /// A queued decal with what the drawing order compares, looked up once per frame.
   struct SortEntry
   {
      DecalInstance* inst;
      bool saved;
      U8 priority;
      SimObjectId materialId;
      U32 createTime;
   };

   /// Unsaved decals first; then by priority; unsaved ones by age, saved ones by material, then age.
   bool drawsBefore(const SortEntry& a, const SortEntry& b)
   {
      if (a.saved != b.saved)
         return !a.saved;
      if (a.priority != b.priority)
         return a.priority < b.priority;
      if (a.saved && a.materialId != b.materialId)
         return a.materialId < b.materialId;
      return a.createTime < b.createTime;
   }
}

// Builds the keys once per decal, sorts those, then writes the pointers back over the queue. The
// sort is stable, so decals with equal keys keep their order from the culling.
void DecalManager::sortRenderQueue()
{
   PROFILE_SCOPE(DecalManager_RenderDecals_Sort);
   std::vector<SortEntry> entries;
   entries.reserve(mDecalQueue.size());
   for (DecalInstance* inst : mDecalQueue)
   {
      const bool saved = inst->flags & DecalInstance::SaveDecal;
      // The order of unsaved decals ignores the material, so its lookup is skipped for them and
      // the id stays 0.
      const Material* material = saved ? inst->data->getMaterial() : nullptr;
      entries.push_back({inst, saved, priorityOf(inst), material ? material->getId() : 0, inst->createTime});
   }
   std::stable_sort(entries.begin(), entries.end(), drawsBefore);
   for (U32 i = 0; i < entries.size(); i++)
      mDecalQueue[i] = entries[i].inst;
}

bool DecalManager::prepRenderImage(SceneState* state, U32 stateKey, U32 /*startZone*/, bool /*modifyBaseZoneState*/)
{
   PROFILE_SCOPE(DecalManager_RenderDecals);
   if (!smDecalsOn || !mData.isValid() || !state)
      return false;
   if (state == mLastState && stateKey == mLastStateKey)
      return false;
   mLastState = state;
   mLastStateKey = stateKey;

   const S32 passType = state->getScenePassType();
   if (passType != 0 && passType != 1)
      return false;

   {
      PROFILE_SCOPE(DecalManager_RenderDecals_SphereTreeCull);
      // The frustum is kept in a member because submitBatches later builds the biased projection
      // from it.
      mCuller = state->getFrustum();
      mDecalQueue.clear();
      // The test is per sphere, so a visible sphere brings in all its decals, even those outside
      // the view.
      for (const auto& sphere : mData->getSpheres())
         if (mCuller.sphereInFrustum(sphere->worldSphere.center, sphere->worldSphere.radius))
            for (DecalInstance* inst : sphere->items)
               mDecalQueue.push_back(inst);
   }

   {
      PROFILE_SCOPE(DecalManager_RenderDecals_Update);
      const U32 now = Sim::getCurrentTime();
      // The index advances only when a decal is kept. After an erase the next decal has moved into
      // slot i and must be looked at there.
      for (U32 i = 0; i < mDecalQueue.size();)
      {
         DecalInstance* inst = mDecalQueue[i];
         DecalData* data = inst->data;
         // The lower bound keeps a decal of size 0 from causing a division by zero in the fade
         // below.
         const F32 edge = std::max(inst->size, 0.001f);
         const F32 pixelSize = inst->calcPixelSize(state);
         const F32 endSize = inst->calcEndPixRadius(state->getViewportExtent());
         if (!data || endSize > pixelSize)
         {
            mDecalQueue.erase(i);
            continue;
         }

         // Custom decals are neither aged nor clipped in this loop, so they must already carry
         // geometry to get past the check further down.
         const bool owned = inst->flags & DecalInstance::CustomDecal;
         if (!(inst->flags & DecalInstance::PermanentDecal) && !owned)
         {
            const U32 age = now - inst->createTime;
            if (age > U32(std::max(data->lifeSpan, 0)))
            {
               // Visibility falls from 1 to 0 over fadeTime once lifeSpan is over. With lifeSpan
               // 5000 and fadeTime 1000, an age of 5250 gives 1 - 250 / 1000 = 0.75, and at 6000
               // the decal is removed. A fadeTime of 0 removes it as soon as its life ends.
               inst->visibility =
                  data->fadeTime > 0 ? 1.0f - F32(age - U32(data->lifeSpan)) / F32(data->fadeTime) : 0.0f;
               if (!(inst->visibility > 0.0f))
               {
                  // The decal leaves the queue before it is removed, so sorting and batching don't
                  // meet its pointer.
                  mDecalQueue.erase(i);
                  removeDecal(inst);
                  continue;
               }
            }
         }

         if ((inst->flags & DecalInstance::ClipDecal) && !owned)
         {
            // The flag is cleared before the attempt, so a decal is clipped once and not again
            // every frame. If nothing lies under it, an unsaved decal is removed, while a saved
            // one stays in the level's data and is only left out of the queue.
            inst->flags &= U8(~DecalInstance::ClipDecal);
            if (!clipDecal(inst))
            {
               mDecalQueue.erase(i);
               if (!(inst->flags & DecalInstance::SaveDecal))
                  removeDecal(inst);
               continue;
            }
         }

         if (!inst->verts || !inst->vertCount || !inst->indxCount)
         {
            mDecalQueue.erase(i);
            continue;
         }

         // t is 0 at the start size on screen and 1 at twice that. With screenStartRadius 20 and
         // size 2 the start is 40 pixels, so 60 pixels give 60 / 40 - 1 = 0.5, and with full
         // visibility a vertex alpha of 127.
         const F32 t = pixelSize / (data->screenStartRadius * edge) - 1.0f;
         // The place of the clamp matters: with visibility 0.5 and t 2, a custom decal gets 0.5
         // but any other gets 1. Up close, an ageing decal therefore starts to look faint only
         // late in its fade.
         const F32 alpha = owned ? std::clamp(t, 0.0f, 1.0f) * inst->visibility
                                 : std::clamp(inst->visibility * t, 0.0f, 1.0f);
         // The colour goes into the decal's own vertices, which submitBatches copies, so this loop
         // has to finish first.
         const U32 color = packVertexColor(ColorI(255, 255, 255, U8(alpha * 255.0f)));
         for (U32 v = 0; v < inst->vertCount; v++)
            inst->verts[v].color = color;
         i++;
      }
   }

   sortRenderQueue();
   submitBatches(state);
   return false;
}

// Groups the sorted queue into batches, then fills one vertex and one index buffer for each and
// hands the pass a render instance. The buffers stay in members until the next call, because the
// render instances point at them after this returns.
void DecalManager::submitBatches(SceneState* state)
{
   PROFILE_SCOPE(DecalManager_RenderDecals_RenderBatch);
   mVBs.clear();
   mPBs.clear();
   RenderPassManager* pass = state->getRenderPass();
   GFXDevice* device = GFX;
   if (!pass || !device || mDecalQueue.empty())
      return;

   MeshRenderInst base;
   base.clear();
   base.type = RenderPassManager::RIT_Decal.getHashCaseInsensitive();
   base.objectToWorld = pass->allocMatrix(MatrixF(true));
   base.worldToCamera = pass->getMatrix(false);
   MatrixF projection;
   MathUtils::getZBiasProjectionMatrix(gDecalBias, mCuller, projection);
   base.projection = pass->allocMatrix(projection);
   base.sortDistSq = FLT_MAX;
   if (LightManager* lights = state->getLightManager())
   {
      // One set of up to four lights, chosen around the camera, is shared by all batches of the
      // frame.
      lights->setupLightsForSphere(this, SphereF(state->getCameraPosition(), 1.0f), 4);
      lights->getBestLights(base.lights, 4);
      lights->resetLights();
   }

   Vector<DecalBatch> batches;
   // Neighbours in the queue mostly share a datablock: its material is looked up once per run of them.
   DecalData* lastData = nullptr;
   Material* material = nullptr;
   for (U32 i = 0; i < mDecalQueue.size(); i++)
   {
      DecalInstance* inst = mDecalQueue[i];
      if (inst->data != lastData)
      {
         lastData = inst->data;
         material = lastData->getMaterial();
      }
      const U8 priority = priorityOf(inst);
      if (!batches.empty())
      {
         DecalBatch& open = batches.last();
         // Limits are checked only when joining, so a decal too large for them still gets a batch
         // of its own. The totals must stay below the limit: 5990 vertices plus 10 make 6000,
         // which opens a new batch.
         if (open.indexCount + inst->indxCount < BatchIndexLimit &&
             open.vertexCount + inst->vertCount < BatchVertexLimit && open.material == material &&
             open.priority == priority && !inst->customTex)
         {
            open.count++;
            open.indexCount += inst->indxCount;
            open.vertexCount += inst->vertCount;
            continue;
         }
      }
      DecalBatch batch;
      batch.first = i;
      batch.count = 1;
      batch.indexCount = inst->indxCount;
      batch.vertexCount = inst->vertCount;
      batch.priority = priority;
      batch.material = material;
      batch.matInst = inst->data->getMaterialInstance();
      batch.dynamic = !(inst->flags & DecalInstance::SaveDecal);
      batches.push_back(batch);
   }

   // Both vectors get their full size before the loop, since render instances keep the addresses
   // of their elements and growing the vectors later could move them.
   mVBs.setSize(batches.size());
   mPBs.setSize(batches.size());
   for (U32 b = 0; b < batches.size(); b++)
   {
      const DecalBatch& batch = batches[b];
      GFXVertexBufferHandleBase& vb = mVBs[b];
      GFXPrimitiveBufferHandle& pb = mPBs[b];
      vb.set(device, batch.vertexCount, getDecalVertexLayout(), sizeof(DecalVertex), GFXBufferTypeDynamic);
      pb.set(device, batch.indexCount, 1, GFXBufferTypeDynamic);
      if (vb.isNull() || pb.isNull())
         continue;
      DecalVertex* verts = static_cast<DecalVertex*>(vb->lock(0, batch.vertexCount));
      U16* indices = pb->lock(0, batch.indexCount);
      GFXTexHandle* customTex = nullptr;
      if (verts && indices)
      {
         U32 vertsDone = 0;
         U32 indicesDone = 0;
         for (U32 i = batch.first; i < batch.first + batch.count; i++)
         {
            const DecalInstance* inst = mDecalQueue[i];
            std::memcpy(verts + vertsDone, inst->verts, inst->vertCount * sizeof(DecalVertex));
            // Each decal's indices count from its own first vertex, so they are shifted by the
            // vertices already copied: index 2 of a decal that follows 40 vertices becomes 42.
            for (U32 k = 0; k < inst->indxCount; k++)
               indices[indicesDone + k] = U16(inst->indices[k] + vertsDone);
            vertsDone += inst->vertCount;
            indicesDone += inst->indxCount;
            if ((inst->flags & DecalInstance::CustomDecal) && inst->customTex)
               customTex = inst->customTex;
         }
      }
      // Each buffer is unlocked if its own lock succeeded, even when the other one failed. Only
      // then is the batch dropped.
      if (verts)
         vb->unlock();
      if (indices)
         pb->unlock();
      if (!verts || !indices)
         continue;

      GFXPrimitive& prim = pb->mPrimitiveArray[0];
      prim.type = GFXTriangleList;
      prim.startVertex = 0;
      prim.minIndex = 0;
      prim.startIndex = 0;
      prim.numPrimitives = batch.indexCount / 3;
      prim.numVertices = batch.vertexCount;

      MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
      *ri = base;
      ri->vertexBuffer = &vb;
      ri->primitiveBuffer = &pb;
      ri->primitiveIndex = 0;
      ri->matInst = batch.matInst;
      if (customTex)
         ri->miscTexture = customTex->getPointer();
      // Unsaved batches get the largest key, which no saved batch can reach, as a priority is at
      // most 255.
      ri->primaryKey = batch.dynamic ? 0xFFFFFFFFu : U32(batch.priority);
      ri->secondaryKey = 1;
      pass->addInst(ri);
   }
}

void DecalManager::renderDecalSpheres()
{
   PROFILE_SCOPE(DecalManager_renderDecalSpheres);
   if (!mData.isValid() || !Con::getBoolVariable("$renderSpheres", false) || !GFX)
      return;
   GFXStateBlockDesc desc;
   desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha);
   // Depth is tested but not written, so the translucent spheres are hidden behind nearer geometry
   // without hiding what is drawn after them.
   desc.setZReadWrite(true, false);
   for (const auto& sphere : mData->getSpheres())
      GFX->getDrawer()->drawSphere(desc, sphere->worldSphere.radius, sphere->worldSphere.center,
                                     ColorI(0, 0, 255, 30), true, true);
}
