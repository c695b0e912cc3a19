// ProcessedFFMaterial: draws a material without shaders, through the device's fixed-function pipeline:
// one pass with stage 0's diffuse texture and the object's lightmap, lit by at most two device lights.
// Devices without pixel shaders use it for every material, shader devices for a custom material that can
// neither run its shader nor fall back. Its parameters take nothing.
#pragma once

#include "materials/materialParameters.h"
#include "materials/processedMaterial.h"

class LightInfo;

/// The one handle of a fixed-function material, whatever the name: never valid.
class FFMaterialParameterHandle : public MaterialParameterHandle
{
public:
   const String& getName() const override { return mName; }
   bool isValid() const override { return false; }
   S32 getSamplerRegister(U32 pass) const override { return -1; }

private:
   String mName;
};

class ProcessedFFMaterial : public ProcessedMaterial
{
public:
   explicit ProcessedFFMaterial(Material& material);
   ~ProcessedFFMaterial() override;

   bool init(const FeatureSet& features, const GFXVertexLayout* vertexFormat,
             const BaseMatInstance::MatFeaturesDelegate& featuresDelegate) override;
   bool setupPass(const SceneState* state, const SceneDrawData& sgData, U32 pass) override;
   void setTextureStages(const SceneState* state, const SceneDrawData& sgData, U32 pass) override;
   void setTransforms(SceneMatrices& matrixSet, const SceneState* state, U32 pass) override;
   void setSceneInfo(const SceneState* state, const SceneDrawData& sgData, U32 pass) override;
   void addStateBlockDesc(const RenderPassData& pass, GFXStateBlockDesc& desc) override;

   MaterialParameters* allocMaterialParameters() override { return new MaterialParameters; }
   MaterialParameters* getDefaultMaterialParameters() override { return mDefaultParameters; }
   MaterialParameterHandle* getMaterialParameterHandle(const String& name) override { return &mParameterHandle; }
   U32 getNumStages() override;

   /// Stage 0's pass: slot 0 its diffuse texture, slot 1 the object's lightmap.
   virtual void addPass(U32 stageNum, bool diffuse, bool lightmap);
   /// The first light of a draw: the global ambient colour for an ambient light, else device light 0.
   virtual void setPrimaryLight(const MatrixF& objTrans, const LightInfo* light);
   /// The second light of a draw: device light 1.
   virtual void setSecondaryLight(const MatrixF& objTrans, const LightInfo* light);

private:
   FFMaterialParameterHandle mParameterHandle;
   MaterialParameters* mDefaultParameters; ///< owned
};
