// BaseMatInstance: a material bound to the features a caller wants and to the vertex format of its meshes.
// Whatever draws a lit surface holds one; it walks the caller through the passes of a draw and hands out
// named shader parameters. Collision and export code only carry instances and ask for their material.
//
// A draw loop:
//    while (mat->setupPass(state, drawData))
//    {
//       mat->setTransforms(matrices, state);
//       mat->setSceneInfo(state, drawData);
//       mat->setTextureStages(state, drawData);
//       mat->setBuffers(&vertexBuffer, &primitiveBuffer);
//       ... draw ...
//    }
// The pass counter lives in the instance: one instance must not be in two draw loops at once.
#pragma once

#include "core/util/delegate.h"
#include "core/util/str.h"
#include "core/util/tVector.h"

class FeatureSet;
class GFXPrimitiveBufferHandle;
class GFXVertexBufferHandleBase;
class GFXVertexLayout;
class Material;
class MaterialParameterHandle;
class MaterialParameters;
class ProcessedMaterial;
class RenderPassData;
class SceneMatrices;
class SceneState;
struct FeatureData;
struct GFXStateBlockDesc;
struct SceneDrawData;

/// A kind of hook, one global object per kind. Kinds are told apart by an index that is their slot in
/// every instance's hook array: constructing a kind looks its name up without regard to letter case in a
/// process-wide table and gives a new name the next free index.
class MatInstanceHookType
{
public:
   explicit MatInstanceHookType(const char* name);

   U32 getIndex() const { return mTypeIndex; }
   operator U32() const { return mTypeIndex; }
   bool operator==(const MatInstanceHookType& other) const { return mTypeIndex == other.mTypeIndex; }

private:
   U32 mTypeIndex;
};

/// An object attached to a material instance by another part of the renderer (the glow, pre-pass and
/// shadow materials derived from it). The instance owns its hooks and deletes them with itself.
class MatInstanceHook
{
public:
   virtual ~MatInstanceHook() = default;
   virtual const MatInstanceHookType& getType() const = 0;
};

class BaseMatInstance
{
public:
   /// Called by the processed material once it has determined a stage's features, so that the holder
   /// can change them before the passes are built: (processed material, stage, stage features, requested
   /// features).
   typedef Delegate<void(ProcessedMaterial*, U32, FeatureData&, const FeatureSet&)> MatFeaturesDelegate;

   BaseMatInstance() = default;
   /// Deletes every hook.
   virtual ~BaseMatInstance();
   BaseMatInstance(const BaseMatInstance&) = delete;
   BaseMatInstance& operator=(const BaseMatInstance&) = delete;

   /// Binds the instance to the features and vertex format and builds its processed material; false when
   /// the material could not be set up (the instance then draws nothing).
   virtual bool init(const FeatureSet& features, const GFXVertexLayout* vertexFormat) = 0;
   /// Rebuilds the processed material with the features and vertex format of the last init. Parameter
   /// handles and sets handed out before stay usable.
   virtual bool reInit() = 0;

   /// A state description merged last into every pass; used from the next init.
   virtual void setUserStateBlock(const GFXStateBlockDesc& desc) = 0;
   /// A macro for the instance's shaders (a macro of the same name gets the new value); used from the
   /// next init.
   virtual void addShaderMacro(const String& name, const String& value) = 0;

   /// A new parameter set for this instance's shaders, owned by the caller.
   virtual MaterialParameters* allocMaterialParameters() = 0;
   /// Makes the set the one the next passes draw with.
   virtual void setMaterialParameters(MaterialParameters* param) = 0;
   virtual MaterialParameters* getMaterialParameters() = 0;
   /// The handle of a constant by its exact name; the same name gives the same handle. Owned by the
   /// instance.
   virtual MaterialParameterHandle* getMaterialParameterHandle(const String& name) = 0;

   /// Sets up the next pass on the device; false once the last pass is done (the loop is then reset).
   virtual bool setupPass(const SceneState* state, const SceneDrawData& sgData) = 0;
   /// The transform constants of the current pass.
   virtual void setTransforms(SceneMatrices& matrixSet, const SceneState* state) = 0;
   /// The per-object constants of the current pass: eye position, lights, fog.
   virtual void setSceneInfo(const SceneState* state, const SceneDrawData& sgData) = 0;
   /// Binds the textures of the current pass.
   virtual void setTextureStages(const SceneState* state, const SceneDrawData& sgData) = 0;
   virtual void setBuffers(GFXVertexBufferHandleBase* vertBuffer, GFXPrimitiveBufferHandle* primBuffer) = 0;

   /// The material this instance draws; null when no Material stands behind it.
   virtual Material* getMaterial() = 0;
   /// Whether some pass draws into the glow buffer.
   virtual bool hasGlow() = 0;
   /// The pass of the running draw loop; 0 outside one.
   virtual U32 getCurPass() = 0;
   /// The material stage of the current pass; 0 when there is no such pass.
   virtual U32 getCurStageNum() = 0;
   /// A pass of the processed material; null out of range.
   virtual RenderPassData* getPass(U32 pass) = 0;
   /// The features the passes were built with.
   virtual const FeatureSet& getFeatures() const = 0;
   virtual const FeatureSet& getRequestedFeatures() const = 0;
   virtual const GFXVertexLayout* getVertexFormat() const = 0;
   /// Prints the material's name and the shaders of its passes.
   virtual void dumpShaderInfo() const = 0;

   /// The hook of that kind; null when there is none.
   MatInstanceHook* getHook(const MatInstanceHookType& type) const;
   /// Takes ownership of the hook and stores it in its kind's slot; a hook already there is deleted.
   void addHook(MatInstanceHook* hook);
   /// Deletes every hook; how many there were.
   U32 deleteAllHooks();

   MatFeaturesDelegate& getFeaturesDelegate() { return mFeaturesDelegate; }
   const MatFeaturesDelegate& getFeaturesDelegate() const { return mFeaturesDelegate; }

protected:
   Vector<MatInstanceHook*> mHooks; ///< indexed by hook kind; empty slots are null
   MatFeaturesDelegate mFeaturesDelegate;
};
