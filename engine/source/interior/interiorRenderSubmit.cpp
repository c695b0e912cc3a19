// Interior render submission: one mesh render instance per batch of every visible zone and one per
// reflective surface, or, in a debug view, one object instance that draws the view.
#include "interior/interior.h"

#include "core/util/str.h"
#include "interior/interiorInstance.h"
#include "interior/interiorLMManager.h"
#include "lighting/lightManager.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "sceneGraph/planeReflector.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"

#include <cstdint>

namespace
{
   /// A 32-bit sort key of an object: the bins only group equal keys.
   U32 sortKeyOf(const void* object)
   {
      // Folds the upper half of a 64-bit address into the lower, so objects that differ only in
      // the upper half get different keys. Where addresses have 32 bits, widening to U64 first
      // keeps the shift by 32 defined and makes it yield zero, leaving the address itself as the
      // key. Two objects can still share a key, so it must not serve as an identity.
      const uintptr_t value = reinterpret_cast<uintptr_t>(object);
      return U32(value ^ (U64(value) >> 32));
   }

   // Adds the squares of how far the point lies outside the box on each axis; an axis on which it
   // is within the box adds nothing. For a box from 0 to 10 on each axis and the point (13, -4, 5)
   // the parts are 3, 4 and 0, so the result is 25.
   F32 squaredDistance(const Box3F& box, const Point3F& point)
   {
      F32 sum = 0.0f;
      for (U32 axis = 0; axis < 3; ++axis)
      {
         const F32 below = box.minExtents[axis] - point[axis];
         const F32 above = point[axis] - box.maxExtents[axis];
         const F32 out = below > 0.0f ? below : (above > 0.0f ? above : 0.0f);
         sum += out * out;
      }
      return sum;
   }

   bool isBasicLighting(const SceneState* state)
   {
      const LightManager* manager = state->getLightManager();
      return manager && manager->getId().equal("BLM", String::NoCase);
   }

   /// The instance's lightmap texture of a batch: only under basic lighting, for a batch with a lightmap
   /// whose material draws lightmaps.
   GFXTextureObject* lightmapOf(U32 lightMapIndex, BaseMatInstance* matInst, S32 lightMapHandle,
                                InteriorInstance* instance, SceneState* state)
   {
      // The material instance is used here without a null check, so a caller has to turn away a
      // batch without one first, as both submit methods do.
      if (!isBasicLighting(state) || lightMapIndex == Interior::NoLightMap ||
          !matInst->getFeatures().hasFeature(MFT_LightMap))
         return nullptr;
      GFXTexHandle* lightmap =
         InteriorLMManager::get()->getHandle(lightMapHandle, instance->getLightMapInstanceIndex(), lightMapIndex);
      return lightmap ? lightmap->getPointer() : nullptr;
   }
}

void Interior::prepBatchRender(InteriorInstance* instance, SceneState* state, const MatrixF* worldToCamera)
{
   RenderPassManager* pass = state ? state->getRenderPass() : nullptr;
   if (!pass || !instance)
      return;

   MeshRenderInst templateInst;
   templateInst.vertexBuffer = &vertexBuffer;
   templateInst.primitiveBuffer = &primitiveBuffer;
   MatrixF objectToWorld = instance->getRenderTransform();
   objectToWorld.scale(instance->getScale());
   // The matrices come from the pass because every submitted instance copies these pointers, which
   // must stay valid after the locals of this function are gone.
   templateInst.objectToWorld = pass->allocMatrix(objectToWorld);
   templateInst.worldToCamera = pass->allocMatrix(worldToCamera ? *worldToCamera : *pass->getMatrix(false));
   templateInst.projection = pass->allocMatrix(*pass->getMatrix(true));
   templateInst.type = RenderPassManager::RIT_Interior.getHashCaseInsensitive();

   const ZoneVisQuery query = buildZoneVisQuery(instance, state);

   if (getRenderMode() != 0)
   {
      ObjectRenderInst* debug = pass->allocRenderInst();
      debug->renderDelegate = ObjectRenderDelegate(instance, &InteriorInstance::renderObject);
      debug->type = RenderPassManager::RIT_Object.getHashCaseInsensitive();
      pass->addInst(debug);
      return;
   }

   // A reflection shows the zones from the mirrored camera, which the traversal of this view did not walk.
   const bool reflecting = state->isReflectPass();
   // The second limit keeps the loop inside zoneRenderNodes when it holds fewer entries than there
   // are zones.
   for (U32 z = 0; z < zones.size() && z < zoneRenderNodes.size(); ++z)
      if (zones[z].surfaceCount > 0 && (reflecting || query.isZoneVisible(z)))
         for (const RenderNode& node : zoneRenderNodes[z])
            submitRenderNode(node, templateInst, instance, state);

   // Static meshes draw nothing of their own here.
   if (reflecting)
      return;
   // A reflection pass has already returned, so reflective surfaces are submitted only for an
   // ordinary view and do not appear inside a reflection.
   for (U32 z = 0; z < zones.size() && z < zoneReflectNodes.size(); ++z)
      if (query.isZoneVisible(z))
         for (const ReflectRenderNode& node : zoneReflectNodes[z])
            submitReflectNode(node, templateInst, instance, state);
}

void Interior::submitRenderNode(const RenderNode& node, const MeshRenderInst& templateInst,
                                InteriorInstance* instance, SceneState* state) const
{
   if (!node.matInst)
      return;
   RenderPassManager* pass = state->getRenderPass();
   // The whole-struct copy has to come before the assignments below, since it would overwrite
   // them.
   MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
   *inst = templateInst;
   if (LightManager* lights = state->getLightManager())
      inst->lights[0] = lights->getSpecialLight(0);
   inst->lightmap = lightmapOf(node.lightMapIndex, node.matInst, lightMapHandle, instance, state);
   inst->matInst = node.matInst;
   inst->primitiveIndex = U32(node.primInfoIndex);

   const Material* material = node.matInst->getMaterial();
   if (material && material->isTranslucent())
   {
      // Replaces the interior type taken from the template. The distance is measured to the world
      // box of the whole instance, so its translucent batches share one value in a view, which is
      // 0 while the camera is inside the box.
      inst->type = RenderPassManager::RIT_Translucent.getHashCaseInsensitive();
      inst->translucent = true;
      inst->sortDistSq = squaredDistance(instance->getRenderWorldBox(), state->getCameraPosition());
   }
   inst->primaryKey = sortKeyOf(node.matInst);
   // Batches without a lightmap are grouped by vertex buffer instead.
   inst->secondaryKey = inst->lightmap ? sortKeyOf(inst->lightmap) : sortKeyOf(vertexBuffer.getPointer());
   pass->addInst(inst);
}

void Interior::submitReflectNode(const ReflectRenderNode& node, const MeshRenderInst& templateInst,
                                 InteriorInstance* instance, SceneState* state) const
{
   if (!node.matInst)
      return;
   RenderPassManager* pass = state->getRenderPass();
   MeshRenderInst* inst = pass->allocInst<MeshRenderInst>();
   *inst = templateInst;
   // The casts are needed because this method is const while the instance holds non-const
   // pointers. It points at the handles inside the interior, not at copies, so the interior must
   // outlive the submitted instance.
   inst->vertexBuffer = const_cast<GFXVertexBufferHandleBase*>(&reflectVertexBuffer);
   inst->primitiveBuffer = const_cast<GFXPrimitiveBufferHandle*>(&reflectPrimitiveBuffer);
   if (LightManager* lights = state->getLightManager())
      inst->lights[0] = lights->getSpecialLight(0);
   inst->lightmap = lightmapOf(node.lightMapIndex, node.matInst, lightMapHandle, instance, state);
   inst->matInst = node.matInst;
   inst->primitiveIndex = U32(node.primInfoIndex);
   // Without a reflector the texture keeps the template's value, but the instance is still marked
   // reflective below.
   if (PlaneReflector* reflector = instance->getReflector(node.reflectPlaneIndex))
      inst->reflectionTexture = reflector->reflectTex.getPointer();
   inst->reflective = true;
   inst->primaryKey = sortKeyOf(node.matInst);
   // The fallback key uses the reflective vertex buffer, the one this instance draws from.
   inst->secondaryKey =
      inst->lightmap ? sortKeyOf(inst->lightmap) : sortKeyOf(reflectVertexBuffer.getPointer());
   pass->addInst(inst);
}
