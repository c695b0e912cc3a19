// LightMatInstance: the material instance a deferred light is drawn with. It picks the stencil mask by
// whether the light is already in the lightmaps (the pre-pass marks lightmapped surfaces 2, others 1), and
// for such a light adds one more pass with the same shader that darkens the lightmapped surfaces it
// shadows: the light buffer is multiplied by the shader's output there.
#pragma once

#include "gfx/gfxStateBlock.h"
#include "materials/matInstance.h"

class MaterialParameterHandle;

class LightMatInstance : public MatInstance
{
   typedef MatInstance Parent;

public:
   /// The three state blocks.
   enum LitState : U32
   {
      StaticLightNonLMGeometry = 0, ///< a light not in the lightmaps: stencil mask 3
      StaticLightLMGeometry = 1,    ///< a light in the lightmaps: stencil mask 1
      DynamicLight = 2,             ///< the darkening pass: stencil mask 2, multiplied into the buffer
      NumLitStates = 3,
   };

   explicit LightMatInstance(Material& material);

   /// The base init, then the lit state blocks from pass 0's state; false without a pass.
   bool init(const FeatureSet& features, const GFXVertexLayout* vertexFormat) override;
   bool setupPass(const SceneState* state, const SceneDrawData& sgData) override;

   GFXStateBlock* getLitState(U32 index) const
   {
      return index < NumLitStates ? mLitState[index].getPointer() : nullptr;
   }
   /// Whether the pass being set up is the extra darkening pass.
   bool isInternalPass() const { return mInternalPass; }

private:
   MaterialParameterHandle* mLightMapParamsSC = nullptr;
   bool mInternalPass = false;
   GFXStateBlockRef mLitState[NumLitStates];
};
