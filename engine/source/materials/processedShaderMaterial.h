// ProcessedShaderMaterial: the feature-driven way of drawing a Material. For each stage it decides which
// material features apply, splits them into passes that fit the device's samplers (at most eight textures
// a pass), and draws each pass with a shader the generator made for its features. Its parameters set a
// constant in every pass that has it.
#pragma once

#include "gfx/gfxShaderConstBuffer.h"
#include "materials/materialParameters.h"
#include "materials/processedMaterial.h"

class CustomMaterial;
class ShaderData;
class ShaderFeature;
class ShaderFeatureConstHandles;

/// The constants a pass's shader may have, looked up once when the pass is built. A handle the shader
/// lacks is not valid, and setting through it does nothing.
struct ShaderConstHandles
{
   enum
   {
      SamplerCount = 16,
   };

   GFXShaderConstHandle* mDiffuseColorSC = nullptr;
   GFXShaderConstHandle* mBumpMapSC = nullptr;
   GFXShaderConstHandle* mLightMapSC = nullptr;
   GFXShaderConstHandle* mLightNormMapSC = nullptr;
   GFXShaderConstHandle* mCubeMapSC = nullptr;
   GFXShaderConstHandle* mToneMapTexSC = nullptr;
   GFXShaderConstHandle* mTexMatSC = nullptr;
   GFXShaderConstHandle* mSpecularColorSC = nullptr;
   GFXShaderConstHandle* mSpecularPowerSC = nullptr;
   GFXShaderConstHandle* mParallaxInfoSC = nullptr;
   GFXShaderConstHandle* mFogDataSC = nullptr;
   GFXShaderConstHandle* mFogColorSC = nullptr;
   GFXShaderConstHandle* mDetailScaleSC = nullptr;
   GFXShaderConstHandle* mVisibilitySC = nullptr;
   GFXShaderConstHandle* mColorMultiplySC = nullptr;
   GFXShaderConstHandle* mAlphaTestValueSC = nullptr;
   GFXShaderConstHandle* mModelViewProjSC = nullptr;
   GFXShaderConstHandle* mWorldViewOnlySC = nullptr;
   GFXShaderConstHandle* mWorldToCameraSC = nullptr;
   GFXShaderConstHandle* mWorldToObjSC = nullptr;
   GFXShaderConstHandle* mViewToObjSC = nullptr;
   GFXShaderConstHandle* mCubeTransSC = nullptr;
   GFXShaderConstHandle* mObjTransSC = nullptr;
   GFXShaderConstHandle* mCubeEyePosSC = nullptr;
   GFXShaderConstHandle* mEyePosSC = nullptr;
   GFXShaderConstHandle* mEyePosWorldSC = nullptr;
   GFXShaderConstHandle* m_vEyeSC = nullptr;
   GFXShaderConstHandle* mEyeMatSC = nullptr;
   GFXShaderConstHandle* mOneOverFarplane = nullptr;
   GFXShaderConstHandle* mAccumTimeSC = nullptr;
   GFXShaderConstHandle* mMinnaertConstantSC = nullptr;
   GFXShaderConstHandle* mSubSurfaceParamsSC = nullptr;
   /// Named by a ShaderData's sampler names; none for generated shaders.
   GFXShaderConstHandle* mTexHandlesSC[SamplerCount] = {};
   /// "$rtParams0" to "$rtParams15": where a slot's texture target lies inside its texture.
   GFXShaderConstHandle* mRTParamsSC[SamplerCount] = {};

   /// Looks every constant up in the shader; the sampler handles only when shader data names them.
   void init(GFXShader* shader, ShaderData* samplerNames = nullptr);
};

/// A pass with a shader.
class ShaderRenderPassData : public RenderPassData
{
public:
   ShaderRenderPassData() = default;
   /// A copy holds its own references to the shader, textures and state blocks, and no feature constants.
   ShaderRenderPassData(const ShaderRenderPassData& other);
   ShaderRenderPassData& operator=(const ShaderRenderPassData&) = delete;
   ~ShaderRenderPassData() override;

   void reset() override;

   GFXShaderRef shader;
   ShaderConstHandles shaderHandles;
   Vector<ShaderFeatureConstHandles*> featureShaderHandles; ///< owned
};

/// A constant across the passes of a shader material: one device handle per pass.
class ShaderMaterialParameterHandle : public MaterialParameterHandle
{
public:
   ShaderMaterialParameterHandle(const String& name, const Vector<GFXShader*>& shaders);

   const String& getName() const override { return mName; }
   bool isValid() const override { return mValid; }
   S32 getSamplerRegister(U32 pass) const override;

   /// The handle of a pass; null when the pass has no shader.
   GFXShaderConstHandle* getHandle(U32 pass) const { return pass < mHandles.size() ? mHandles[pass] : nullptr; }

private:
   String mName;
   Vector<GFXShaderConstHandle*> mHandles;
   bool mValid = false;
};

/// Constant values for every pass of a shader material: one constant buffer per pass.
class ShaderMaterialParameters : public MaterialParameters
{
public:
   ShaderMaterialParameters(const Vector<GFXShaderConstDesc>& descs, const Vector<GFXShaderConstBufferRef>& buffers);

   GFXShaderConstBuffer* getBuffer(U32 pass) const
   {
      return pass < mBuffers.size() ? mBuffers[pass].getPointer() : nullptr;
   }

   void set(MaterialParameterHandle* handle, const MatrixF* matrices, U32 count,
            GFXShaderConstType matrixType = GFXSCT_Float4x4) override;
   void set(MaterialParameterHandle* handle, const MatrixF& matrix,
            GFXShaderConstType matrixType = GFXSCT_Float4x4) override;
   void set(MaterialParameterHandle* handle, const AlignedArray<Point4I>& values) override;
   void set(MaterialParameterHandle* handle, const AlignedArray<Point3I>& values) override;
   void set(MaterialParameterHandle* handle, const AlignedArray<Point2I>& values) override;
   void set(MaterialParameterHandle* handle, const AlignedArray<S32>& values) override;
   void set(MaterialParameterHandle* handle, const AlignedArray<Point4F>& values) override;
   void set(MaterialParameterHandle* handle, const AlignedArray<Point3F>& values) override;
   void set(MaterialParameterHandle* handle, const AlignedArray<Point2F>& values) override;
   void set(MaterialParameterHandle* handle, const AlignedArray<F32>& values) override;
   void set(MaterialParameterHandle* handle, const Point4I& value) override;
   void set(MaterialParameterHandle* handle, const Point3I& value) override;
   void set(MaterialParameterHandle* handle, const Point2I& value) override;
   void set(MaterialParameterHandle* handle, S32 value) override;
   void set(MaterialParameterHandle* handle, const ColorF& value) override;
   void set(MaterialParameterHandle* handle, const Point4F& value) override;
   void set(MaterialParameterHandle* handle, const Point3F& value) override;
   void set(MaterialParameterHandle* handle, const Point2F& value) override;
   void set(MaterialParameterHandle* handle, F32 value) override;
   U32 getAlignmentValue(GFXShaderConstType constType) const override;

private:
   template <class T> void setAll(MaterialParameterHandle* handle, const T& value);

   Vector<GFXShaderConstBufferRef> mBuffers;
};

class ProcessedShaderMaterial : public ProcessedMaterial
{
public:
   explicit ProcessedShaderMaterial(Material& material);
   ~ProcessedShaderMaterial() override;

   bool init(const FeatureSet& features, const GFXVertexLayout* vertexFormat,
             const BaseMatInstance::MatFeaturesDelegate& featuresDelegate) override;
   bool setupPass(const SceneState* state, const SceneDrawData& sgData, U32 pass) override;
   void setTextureStages(const SceneState* state, const SceneDrawData& sgData, U32 pass) override;
   void setTransforms(SceneMatrices& matrixSet, const SceneState* state, U32 pass) override;
   void setSceneInfo(const SceneState* state, const SceneDrawData& sgData, U32 pass) override;

   MaterialParameters* allocMaterialParameters() override;
   MaterialParameters* getDefaultMaterialParameters() override { return mDefaultParameters; }
   MaterialParameterHandle* getMaterialParameterHandle(const String& name) override;

   U32 getNumStages() override;
   void dumpMaterialInfo() const override;

   /// Builds the pass from its features, appends a copy and starts it afresh; false when no shader
   /// could be made for it.
   virtual bool addPass(ShaderRenderPassData& rpd, U32& texIndex, const FeatureSet& stageFeatures, U32 stageNum,
                        const FeatureSet& requested);
   /// Closes the pass first when a feature must blend with what is below it in another way; false when
   /// that pass could not be built.
   virtual bool setPassBlendOp(ShaderFeature* sf, ShaderRenderPassData& rpd, U32& texIndex,
                               const FeatureSet& stageFeatures, U32 stageNum, const FeatureSet& requested);
   /// Splits a stage's features into passes; false when a pass could not be built.
   virtual bool createPasses(const FeatureSet& stageFeatures, U32 stageNum, const FeatureSet& requested);
   /// The features of a stage, as the material's fields, textures and the vertex format allow them.
   virtual void determineFeatures(U32 stageNum, FeatureData& fd, const FeatureSet& requested);
   virtual bool hasCubemap(U32 pass);
   /// Sets "$texMat" of the pass from its stage's animation.
   virtual void setTextureTransforms(U32 pass);
   virtual void setShaderConstants(const SceneState* state, const SceneDrawData& sgData, U32 pass);
   virtual GFXShaderConstBuffer* getShaderConstBuffer(U32 pass);
   virtual ShaderConstHandles* getShaderConstHandles(U32 pass);
   virtual void initMaterialParameters();

   /// The texture matrix of a stage at its current animation positions, with accumTime the material
   /// clock's seconds (for image sequences).
   MatrixF getTextureTransform(U32 stageNum, F32 accumTime) const;
   /// The wave of a stage at a position: Sin, Triangle or Square of amplitude amp, 0 for other types.
   static F32 getWaveOffset(S32 waveType, F32 position, F32 amp);

   const Vector<GFXShaderConstDesc>& getShaderConstDescs() const { return mShaderConstDesc; }

protected:
   ShaderRenderPassData* getShaderPass(U32 pass) const
   {
      return pass < mPasses.size() ? static_cast<ShaderRenderPassData*>(mPasses[pass]) : nullptr;
   }
   /// Binds a slot's named target (its first texture, or the zero texture) and sets its "$rtParams".
   void bindTexTarget(U32 slot, RenderPassData* pass, GFXShaderConstBuffer* buffer, ShaderConstHandles* handles);
   /// Binds the slot's texture when its type code is one both shader paths bind alike (the pass cube map,
   /// the scene's cube map, lightmap and back buffer, a named target); false for every other code.
   bool bindSharedTexture(U32 slot, U32 type, RenderPassData* pass, const SceneDrawData& sgData,
                          GFXShaderConstBuffer* buffer, ShaderConstHandles* handles);
   void clearParameters();

   Vector<GFXShaderConstDesc> mShaderConstDesc;
   ShaderMaterialParameters* mDefaultParameters = nullptr;          ///< owned
   Vector<ShaderMaterialParameterHandle*> mParameterHandles; ///< owned
};
