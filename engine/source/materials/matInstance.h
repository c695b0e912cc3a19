// MatInstance: the material instance of a plain or custom material. It picks the processed material the
// device can run (generated shaders, a custom material's own shader or the fixed-function pipeline,
// following custom materials' fallbacks), owns it and rebuilds it on reInit, and hands out parameter
// handles and sets that keep working across rebuilds.
#pragma once

#include "gfx/gfxShader.h"
#include "gfx/gfxStateBlock.h"
#include "materials/baseMatInstance.h"
#include "materials/materialParameters.h"
#include "shaderGen/featureSet.h"

class MatInstance;

/// A handle of the instance: a name and the processed material's handle of that name, looked up again
/// whenever the instance rebuilds.
class MatInstanceParameterHandle : public MaterialParameterHandle
{
public:
   explicit MatInstanceParameterHandle(const String& name) : mName(name) {}

   const String& getName() const override { return mName; }
   bool isValid() const override;
   S32 getSamplerRegister(U32 pass) const override;

   /// The processed material's handle; null while the instance has no processed material.
   MaterialParameterHandle* getProcessedHandle() const { return mProcessedHandle; }
   void setProcessedHandle(MaterialParameterHandle* handle) { mProcessedHandle = handle; }

private:
   String mName;
   MaterialParameterHandle* mProcessedHandle = nullptr; ///< owned by the processed material
};

/// A parameter set of the instance: it forwards to a set of the processed material, which the instance
/// replaces when it rebuilds. Handed-out sets belong to their callers; a set and its instance may be
/// deleted in either order.
class MatInstParameters : public MaterialParameters
{
public:
   /// Wraps a set of the processed material; deleted with this one when owned.
   MatInstParameters(MaterialParameters* parameters, bool owned);
   ~MatInstParameters() override;

   MaterialParameters* getParameters() const { return mParameters; }
   /// Replaces the inner set (deleting an owned one) with a set this one owns.
   void setParameters(MaterialParameters* parameters, bool owned);

   const Vector<GFXShaderConstDesc>& getShaderConstDesc() const override;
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
   friend class MatInstance;
   template <class T> void forward(MaterialParameterHandle* handle, const T& value);

   MaterialParameters* mParameters;
   bool mOwned;
   MatInstance* mInstance = nullptr; ///< the instance that handed the set out; null once it is gone
};

class MatInstance : public BaseMatInstance
{
public:
   /// Enters the instance in the material manager's list.
   explicit MatInstance(Material& material);
   ~MatInstance() override;

   bool init(const FeatureSet& features, const GFXVertexLayout* vertexFormat) override;
   bool reInit() override;
   void setUserStateBlock(const GFXStateBlockDesc& desc) override;
   void addShaderMacro(const String& name, const String& value) override;

   MaterialParameters* allocMaterialParameters() override;
   void setMaterialParameters(MaterialParameters* param) override;
   MaterialParameters* getMaterialParameters() override { return mActiveParameters; }
   MaterialParameterHandle* getMaterialParameterHandle(const String& name) override;

   bool setupPass(const SceneState* state, const SceneDrawData& sgData) override;
   void setTransforms(SceneMatrices& matrixSet, const SceneState* state) override;
   void setSceneInfo(const SceneState* state, const SceneDrawData& sgData) override;
   void setTextureStages(const SceneState* state, const SceneDrawData& sgData) override;
   void setBuffers(GFXVertexBufferHandleBase* vertBuffer, GFXPrimitiveBufferHandle* primBuffer) override;

   Material* getMaterial() override { return mMaterial; }
   bool hasGlow() override;
   U32 getCurPass() override { return mCurPass < 0 ? 0 : U32(mCurPass); }
   U32 getCurStageNum() override;
   RenderPassData* getPass(U32 pass) override;
   const FeatureSet& getFeatures() const override;
   const FeatureSet& getRequestedFeatures() const override { return mFeatureList; }
   const GFXVertexLayout* getVertexFormat() const override { return mVertexFormat; }
   void dumpShaderInfo() const override;

   /// Whether the last init or reInit succeeded.
   bool isValid() const { return mIsValid; }
   ProcessedMaterial* getProcessedMaterial() const { return mProcessedMaterial; }

protected:
   /// Chooses, makes and initialises the processed material; false (with an error) when it fails.
   virtual bool processMaterial();
   /// The processed material of the generated-shader path.
   virtual ProcessedMaterial* createShaderMaterial();

   void deleteProcessedMaterial();

   bool mIsValid = false;
   Material* mMaterial; ///< not owned; a custom material's fallback once that is used
   ProcessedMaterial* mProcessedMaterial = nullptr;
   FeatureSet mFeatureList;
   const GFXVertexLayout* mVertexFormat = nullptr;
   S32 mCurPass = -1;
   GFXStateBlockDesc mUserDefinedStateBlock;
   Vector<GFXShaderMacro> mUserMacros;
   Vector<MatInstanceParameterHandle*> mCurrentHandles; ///< owned
   Vector<MatInstParameters*> mCurrentParameters;       ///< handed out; owned by their callers
   MaterialParameters* mActiveParameters = nullptr;
   MatInstParameters* mDefaultParameters = nullptr; ///< owned

private:
   friend class MatInstParameters;
   /// A new processed material, and the handles and sets moved onto it.
   bool rebuild();
   void forgetParameters(MatInstParameters* params);
};
