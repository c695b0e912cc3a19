// ProcessedCustomMaterial: draws a CustomMaterial with its hand-written shader (its ShaderData): one pass
// with up to eight named textures, and shader constants the material sets through dynamic fields of the
// constants' names.
#pragma once

#include "materials/processedShaderMaterial.h"

class CustomMaterial;

class ProcessedCustomMaterial : public ProcessedShaderMaterial
{
public:
   explicit ProcessedCustomMaterial(CustomMaterial& material);
   ~ProcessedCustomMaterial() override;

   bool init(const FeatureSet& features, const GFXVertexLayout* vertexFormat,
             const BaseMatInstance::MatFeaturesDelegate& featuresDelegate) override;
   bool setupPass(const SceneState* state, const SceneDrawData& sgData, U32 pass) override;
   void setTextureStages(const SceneState* state, const SceneDrawData& sgData, U32 pass) override;
   /// A parameter set with the constants the material's dynamic fields name already set.
   MaterialParameters* allocMaterialParameters() override;
   void cleanup(U32 pass) override {}
   void setStageData() override;
   void addStateBlockDesc(const RenderPassData& pass, GFXStateBlockDesc& desc) override;
   bool hasCubemap(U32 pass) override;

   /// The sixteen state blocks of the one pass.
   virtual void initPassStateBlocks();

   /// One more than the highest texture slot that received something.
   U32 getTextureCount() const { return mMaxTex; }

private:
   CustomMaterial* mCustomMaterial;
   Vector<GFXShaderMacro> mConditionerMacros;
   U32 mMaxTex = 0;
};
