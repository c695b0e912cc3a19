// The shadow render pass: which instances may cast.
#include "lighting/shadowMap/shadowRenderPassManager.h"

#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"

// Offers a filter in front of the base pass: mesh instances whose material casts no shadow or is
// translucent are dropped, and the others go on to the parent's bins.
IMPLEMENT_CONOBJECT(ShadowRenderPassManager);

void ShadowRenderPassManager::addInst(RenderInst* inst)
{
   if (!inst)
      return;
   const bool meshType = inst->type == RIT_Mesh.getHashCaseInsensitive() ||
                         inst->type == RIT_Interior.getHashCaseInsensitive();
   // The kind is checked besides the type hash because the cast below is valid only for a
   // MeshRenderInst. A mesh without a material instance or material passes unfiltered.
   if (meshType && inst->kind == RenderInstKind::Mesh)
   {
      BaseMatInstance* matInst = static_cast<MeshRenderInst*>(inst)->matInst;
      if (Material* material = matInst ? matInst->getMaterial() : nullptr)
         if (!material->castsShadows() || material->isTranslucent())
            return;
   }
   Parent::addInst(inst);
}
