// A material instance that draws nothing: it names a material (or none) and keeps the hooks of the base,
// for tests of code that only carries instances or attaches hooks to them.
#pragma once

#include "materials/baseMatInstance.h"
#include "shaderGen/featureSet.h"

// Answers the material instance interface with fixed values and keeps only what init was given.
// The Material pointer comes from the constructor; init records the features and vertex format,
// which getRequestedFeatures and getVertexFormat then hand back. Nothing is ever set up, so init,
// reInit and setupPass report false and the parameter getters give null.
class StubMatInstance : public BaseMatInstance
{
public:
   explicit StubMatInstance(Material* material = nullptr) : mMaterial(material) {}

   bool init(const FeatureSet& features, const GFXVertexLayout* vertexFormat) override
   {
      // The features are copied, but the vertex format is kept as a bare pointer and must outlive
      // its use through getVertexFormat.
      mRequested = features;
      mVertexFormat = vertexFormat;
      return false;
   }
   bool reInit() override { return false; }
   void setUserStateBlock(const GFXStateBlockDesc&) override {}
   void addShaderMacro(const String&, const String&) override {}
   MaterialParameters* allocMaterialParameters() override { return nullptr; }
   void setMaterialParameters(MaterialParameters*) override {}
   MaterialParameters* getMaterialParameters() override { return nullptr; }
   MaterialParameterHandle* getMaterialParameterHandle(const String&) override { return nullptr; }
   // False on the first call ends a loop of the form while (setupPass(...)) before its body runs.
   bool setupPass(const SceneState*, const SceneDrawData&) override { return false; }
   void setTransforms(SceneMatrices&, const SceneState*) override {}
   void setSceneInfo(const SceneState*, const SceneDrawData&) override {}
   void setTextureStages(const SceneState*, const SceneDrawData&) override {}
   void setBuffers(GFXVertexBufferHandleBase*, GFXPrimitiveBufferHandle*) override {}
   Material* getMaterial() override { return mMaterial; }
   bool hasGlow() override { return false; }
   U32 getCurPass() override { return 0; }
   U32 getCurStageNum() override { return 0; }
   RenderPassData* getPass(U32) override { return nullptr; }
   // Stays the default-constructed set even after init, which fills mRequested alone.
   const FeatureSet& getFeatures() const override { return mNone; }
   const FeatureSet& getRequestedFeatures() const override { return mRequested; }
   const GFXVertexLayout* getVertexFormat() const override { return mVertexFormat; }
   void dumpShaderInfo() const override {}

private:
   Material* mMaterial;
   FeatureSet mNone;
   FeatureSet mRequested;
   const GFXVertexLayout* mVertexFormat = nullptr;
};
