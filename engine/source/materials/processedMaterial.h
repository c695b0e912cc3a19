// ProcessedMaterial: what the graphics device needs to draw one Material: the textures of its stages, its
// render passes and, for each pass, sixteen prepared state blocks of which every draw picks one. The
// material instance owns one and forwards its pass loop to it; the subclasses decide how the passes are
// built (generated shaders, a custom material's shader, the fixed-function pipeline).
#pragma once

#include "gfx/gfxShader.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/renderPassData.h"
#include "shaderGen/featureSet.h"

class GFXTextureUsage;
class MaterialParameterHandle;
class MaterialParameters;

class ProcessedMaterial
{
public:
   explicit ProcessedMaterial(Material& material);
   virtual ~ProcessedMaterial();
   ProcessedMaterial(const ProcessedMaterial&) = delete;
   ProcessedMaterial& operator=(const ProcessedMaterial&) = delete;

   /// The instance's state description, merged last into every pass.
   virtual void setUserStateBlock(const GFXStateBlockDesc& desc) { mUserDefined = desc; }
   /// Appends the instance's macros to the ones the shaders are made with.
   virtual void addShaderMacros(const Vector<GFXShaderMacro>& macros);

   virtual void setTextureStages(const SceneState* state, const SceneDrawData& sgData, U32 pass) = 0;
   virtual void setTransforms(SceneMatrices& matrixSet, const SceneState* state, U32 pass) = 0;
   virtual void setSceneInfo(const SceneState* state, const SceneDrawData& sgData, U32 pass) = 0;
   /// Binds both buffers on the device.
   virtual void setBuffers(GFXVertexBufferHandleBase* vertBuffer, GFXPrimitiveBufferHandle* primBuffer);

   /// Builds the passes for the features (the instance's request less the preference exclusions) and the
   /// vertex format; false when the material cannot be drawn so.
   virtual bool init(const FeatureSet& features, const GFXVertexLayout* vertexFormat,
                     const BaseMatInstance::MatFeaturesDelegate& featuresDelegate) = 0;
   /// Sets up a pass on the device; false for a pass beyond the last.
   virtual bool setupPass(const SceneState* state, const SceneDrawData& sgData, U32 pass) = 0;

   virtual MaterialParameters* allocMaterialParameters() = 0;
   virtual MaterialParameters* getDefaultMaterialParameters() = 0;
   virtual void setMaterialParameters(MaterialParameters* param, U32 pass) { mCurrentParams = param; }
   virtual MaterialParameters* getMaterialParameters() { return mCurrentParams; }
   virtual MaterialParameterHandle* getMaterialParameterHandle(const String& name) = 0;

   /// Called when a pass loop ends, with its last pass.
   virtual void cleanup(U32 pass) {}
   /// How many stages of the material are built: every stage up to the last one in use.
   virtual U32 getNumStages() = 0;
   /// One line per pass.
   virtual void dumpMaterialInfo() const {}

   /// Loads the textures of every stage; once.
   virtual void setStageData();
   /// The parts of the sixteen state blocks of a pass that the draw selects: translucency, glow and
   /// reflection.
   virtual void initStateBlockTemplates(GFXStateBlockDesc& stateTranslucent, GFXStateBlockDesc& stateGlow,
                                        GFXStateBlockDesc& stateReflect);
   /// The part every state block of the pass shares.
   virtual void addStateBlockDesc(const RenderPassData& pass, GFXStateBlockDesc& desc);
   /// Makes the pass's sixteen state blocks.
   virtual void initPassStateBlock(RenderPassData* pass);
   virtual void initStateBlocks();
   /// 0 to 15: bit 0 a reflection pass, bit 1 translucent (or faded), bit 2 the glow bin, bit 3 wireframe.
   virtual U32 getRenderStateIndex(const SceneState* state, const SceneDrawData& sgData);
   virtual void setStateBlock(const SceneState* state, const SceneDrawData& sgData, U32 pass);

   Material* getMaterial() const { return mMaterial; }
   bool hasGlow() const { return mHasGlow; }
   const FeatureSet& getFeatures() const { return mFeatures; }
   U32 getNumPasses() const { return mPasses.size(); }
   RenderPassData* getPass(U32 pass) const { return pass < mPasses.size() ? mPasses[pass] : nullptr; }
   const MaterialStageData& getStageData(U32 stage) const { return mStages[stage]; }
   const Vector<GFXShaderMacro>& getShaderMacros() const { return mUserMacros; }

protected:
   /// A texture file name of the material as it is loaded: a name without "/" is found beside the
   /// material's script.
   String expandTexturePath(const String& filename) const;
   /// A texture of the material, loaded from its expanded name.
   GFXTexHandle _createTexture(const String& filename, GFXTextureUsage* profile);

   Vector<RenderPassData*> mPasses; ///< owned
   FeatureSet mFeatures;
   Material* mMaterial;
   MaterialParameters* mCurrentParams = nullptr;
   MaterialStageData mStages[Material::MAX_STAGES];
   bool mHasSetStageData = false;
   bool mHasGlow = false;
   U32 mMaxStages = 0;
   const GFXVertexLayout* mVertexFormat = nullptr;
   GFXStateBlockDesc mUserDefined;
   Vector<GFXShaderMacro> mUserMacros;
};
