// RenderTranslucentMgr: draws translucent meshes, self-drawing translucent objects and particle systems
// back to front (farthest first), batching runs of equal material and visibility; material-less meshes
// blend by the factors in their blend key.
#pragma once

#include "gfx/gfxStateBlock.h"
#include "sceneGraph/renderInstance/renderBinManager.h"

/// What a particle bin offers the translucent bin: drawing one particle system where it falls in the
/// back-to-front order.
class ParticleInstRenderer
{
public:
   virtual ~ParticleInstRenderer() = default;
   virtual void renderInstance(ParticleRenderInst* inst, SceneState* state) = 0;
};

class RenderTranslucentMgr : public RenderBinManager
{
   typedef RenderBinManager Parent;

public:
   /// Key of a blend-key state block: one per blend byte.
   static constexpr U32 BlendKeyCount = 256;

   RenderTranslucentMgr();
   RenderTranslucentMgr(F32 renderOrder, F32 processAddOrder);

   /// Takes translucent "ObjectTranslucent", "Translucent" and "Particle" instances whose material, if
   /// any, is translucent; the sort keys are the bits of sortDistSq and the primary key.
   S32 addElement(RenderInst* inst) override;
   void render(SceneState* state) override;
   /// The base's draw data without the lightmap, back-buffer texture and cube map.
   void setupSceneDrawData(MeshRenderInst* inst, SceneDrawData& data) override;

   /// The material-less state block of a blend key: blending with source factor key >> 4 and destination
   /// key & 15, alpha-tested for the usual alpha blends, no culling, depth tested but not written.
   static GFXStateBlockDesc blendKeyDesc(U8 blendKey);

   DECLARE_CONOBJECT(RenderTranslucentMgr);

protected:
   GFXStateBlock* getBlendKeyStateBlock(U8 blendKey);
   /// The first bin of the pass whose type is "ParticleSystem": the one found before while it is still in
   /// the pass, else looked up again (so a particle bin added or removed later is noticed).
   RenderBinManager* findParticleBin(SceneState* state);

   GFXStateBlockRef mStateBlocks[BlendKeyCount];
   RenderBinManager* mParticleBin = nullptr;
};
