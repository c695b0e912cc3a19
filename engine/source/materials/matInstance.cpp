// The material instance: choosing the processed material, the pass loop, and parameters that outlive a
// rebuild.
#include "materials/matInstance.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "materials/customMaterialDefinition.h"
#include "materials/materialManager.h"
#include "materials/processedCustomMaterial.h"
#include "materials/processedFFMaterial.h"
#include "materials/processedShaderMaterial.h"
#include "platform/profiler.h"

// --- parameter handles ---------------------------------------------------------------------------------

bool MatInstanceParameterHandle::isValid() const
{
   return mProcessedHandle && mProcessedHandle->isValid();
}

S32 MatInstanceParameterHandle::getSamplerRegister(U32 pass) const
{
   return mProcessedHandle ? mProcessedHandle->getSamplerRegister(pass) : -1;
}

// --- parameter sets ------------------------------------------------------------------------------------

MatInstParameters::MatInstParameters(MaterialParameters* parameters, bool owned)
   : mParameters(parameters), mOwned(owned)
{
}

MatInstParameters::~MatInstParameters()
{
   // Must come before the inner set is deleted: if this set is the active one, forgetParameters
   // first points the processed material at the default set.
   if (mInstance)
      mInstance->forgetParameters(this);
   if (mOwned)
      delete mParameters;
}

void MatInstParameters::setParameters(MaterialParameters* parameters, bool owned)
{
   // Passing the set already held deletes nothing and only changes who owns it.
   if (mOwned && mParameters != parameters)
      delete mParameters;
   mParameters = parameters;
   mOwned = owned;
}

const Vector<GFXShaderConstDesc>& MatInstParameters::getShaderConstDesc() const
{
   // The qualified name calls the base version directly, which gives an empty wrapper a
   // description to return by reference.
   return mParameters ? mParameters->getShaderConstDesc() : MaterialParameters::getShaderConstDesc();
}

// Shared body of the overloads that take just a handle and a value. T is the caller's argument
// type, so the call on the inner set picks the overload of the same type. A value sent while there
// is no inner set or inner handle is dropped, not kept for a later rebuild.
template <class T>
void MatInstParameters::forward(MaterialParameterHandle* handle, const T& value)
{
   // The cast below is unchecked: the handle must come from
   // MatInstance::getMaterialParameterHandle, not straight from a processed material.
   if (!mParameters || !handle)
      return;
   // Handles of this instance name the processed material's handle of the moment.
   MaterialParameterHandle* inner = static_cast<MatInstanceParameterHandle*>(handle)->getProcessedHandle();
   if (inner)
      mParameters->set(inner, value);
}

void MatInstParameters::set(MaterialParameterHandle* handle, const MatrixF* matrices, U32 count,
                            GFXShaderConstType matrixType)
{
   // The matrix overloads repeat the steps of forward because they pass a matrix type, and here a
   // count, along with the value.
   if (!mParameters || !handle)
      return;
   if (MaterialParameterHandle* inner = static_cast<MatInstanceParameterHandle*>(handle)->getProcessedHandle())
      mParameters->set(inner, matrices, count, matrixType);
}

void MatInstParameters::set(MaterialParameterHandle* handle, const MatrixF& matrix, GFXShaderConstType matrixType)
{
   if (!mParameters || !handle)
      return;
   if (MaterialParameterHandle* inner = static_cast<MatInstanceParameterHandle*>(handle)->getProcessedHandle())
      mParameters->set(inner, matrix, matrixType);
}

void MatInstParameters::set(MaterialParameterHandle* handle, const AlignedArray<Point4I>& values) { forward(handle, values); }
void MatInstParameters::set(MaterialParameterHandle* handle, const AlignedArray<Point3I>& values) { forward(handle, values); }
void MatInstParameters::set(MaterialParameterHandle* handle, const AlignedArray<Point2I>& values) { forward(handle, values); }
void MatInstParameters::set(MaterialParameterHandle* handle, const AlignedArray<S32>& values) { forward(handle, values); }
void MatInstParameters::set(MaterialParameterHandle* handle, const AlignedArray<Point4F>& values) { forward(handle, values); }
void MatInstParameters::set(MaterialParameterHandle* handle, const AlignedArray<Point3F>& values) { forward(handle, values); }
void MatInstParameters::set(MaterialParameterHandle* handle, const AlignedArray<Point2F>& values) { forward(handle, values); }
void MatInstParameters::set(MaterialParameterHandle* handle, const AlignedArray<F32>& values) { forward(handle, values); }
void MatInstParameters::set(MaterialParameterHandle* handle, const Point4I& value) { forward(handle, value); }
void MatInstParameters::set(MaterialParameterHandle* handle, const Point3I& value) { forward(handle, value); }
void MatInstParameters::set(MaterialParameterHandle* handle, const Point2I& value) { forward(handle, value); }
void MatInstParameters::set(MaterialParameterHandle* handle, S32 value) { forward(handle, value); }
void MatInstParameters::set(MaterialParameterHandle* handle, const ColorF& value) { forward(handle, value); }
void MatInstParameters::set(MaterialParameterHandle* handle, const Point4F& value) { forward(handle, value); }
void MatInstParameters::set(MaterialParameterHandle* handle, const Point3F& value) { forward(handle, value); }
void MatInstParameters::set(MaterialParameterHandle* handle, const Point2F& value) { forward(handle, value); }
void MatInstParameters::set(MaterialParameterHandle* handle, F32 value) { forward(handle, value); }

U32 MatInstParameters::getAlignmentValue(GFXShaderConstType constType) const
{
   return mParameters ? mParameters->getAlignmentValue(constType) : 0;
}

// --- the instance ----------------------------------------------------------------------------------------

MatInstance::MatInstance(Material& material) : mMaterial(&material)
{
   MaterialManager::get()->addMaterialInstance(this);
}

MatInstance::~MatInstance()
{
   // Runs while the lists and the default set still exist, because it walks them to cut their
   // links to the processed material.
   deleteProcessedMaterial();
   delete mDefaultParameters;
   mDefaultParameters = nullptr;
   for (MatInstanceParameterHandle* handle : mCurrentHandles)
      delete handle;
   mCurrentHandles.clear();
   // Sets the callers still hold keep working as empty sets.
   for (MatInstParameters* params : mCurrentParameters)
      params->mInstance = nullptr;
   mCurrentParameters.clear();
   MaterialManager::get()->removeMaterialInstance(this);
}

// Leaves handles without a target and sets empty. The inner sets of handed-out wrappers are owned,
// so setParameters deletes them here, before the processed material that allocated them.
void MatInstance::deleteProcessedMaterial()
{
   // Handles and sets must not point into the processed material once it is gone.
   for (MatInstanceParameterHandle* handle : mCurrentHandles)
      handle->setProcessedHandle(nullptr);
   for (MatInstParameters* params : mCurrentParameters)
      params->setParameters(nullptr, false);
   if (mDefaultParameters)
      mDefaultParameters->setParameters(nullptr, false);
   delete mProcessedMaterial;
   mProcessedMaterial = nullptr;
}

bool MatInstance::init(const FeatureSet& features, const GFXVertexLayout* vertexFormat)
{
   // Kept so that reInit can build again from the same request.
   mFeatureList = features;
   mVertexFormat = vertexFormat;
   return rebuild();
}

bool MatInstance::reInit()
{
   return rebuild();
}

// The old processed material goes first, so a failure leaves the instance with none. Handles and
// sets then stay empty until a later rebuild succeeds and links them again.
bool MatInstance::rebuild()
{
   deleteProcessedMaterial();
   mIsValid = processMaterial();
   if (mIsValid)
   {
      // Handles and sets handed out earlier find their constants in the new processed material.
      for (MatInstanceParameterHandle* handle : mCurrentHandles)
         handle->setProcessedHandle(mProcessedMaterial->getMaterialParameterHandle(handle->getName()));
      // The new inner sets get none of the values written to the old ones. The active set is also
      // the default again after processMaterial, so a caller must refill its set and pass it to
      // setMaterialParameters once more.
      for (MatInstParameters* params : mCurrentParameters)
         params->setParameters(mProcessedMaterial->allocMaterialParameters(), true);
   }
   return mIsValid;
}

bool MatInstance::processMaterial()
{
   // Without a device (a dedicated server) there is nothing to build passes on; the instance stays invalid
   // and still names its material, which is all collision and footstep lookups ask of it.
   if (!mMaterial || !GFX)
      return false;

   delete mDefaultParameters;
   mDefaultParameters = nullptr;
   // It may point at the default set just deleted; on failure it stays null.
   mActiveParameters = nullptr;

   const F32 pixVersion = GFX ? GFX->getPixelShaderVersion() : 0.0f;
   // A chain of fallbacks that comes back to a material already tried would never end: the material it
   // reached is then drawn by the fixed-function path.
   Vector<Material*> tried;
   // Each turn either makes a processed material and leaves, or moves on to a fallback. With a
   // device version of 2.0, custom material A at version 3.0 and its fallback B, custom at 2.0: A
   // fails the test, mMaterial becomes B, and B passes and runs its own shader.
   for (;;)
   {
      tried.push_back(mMaterial);
      CustomMaterial* custom = dynamic_cast<CustomMaterial*>(mMaterial);
      if (!custom)
      {
         mProcessedMaterial =
            pixVersion > 0.001f ? createShaderMaterial() : new ProcessedFFMaterial(*mMaterial);
         break;
      }
      // Version 0 never selects the custom shader, although the first comparison would hold for
      // it.
      if (pixVersion >= custom->mVersion && custom->mVersion != 0.0f)
      {
         mProcessedMaterial = new ProcessedCustomMaterial(*custom);
         break;
      }
      Material* fallback = dynamic_cast<Material*>(custom->mFallback);
      // The fallback field can name any object; one that isn't a Material casts to null and counts
      // as no fallback. If A falls back to B and B to A, the second turn finds A in the list and B
      // is drawn by fixed function.
      if (!fallback || tried.contains(fallback))
      {
         mProcessedMaterial = new ProcessedFFMaterial(*mMaterial);
         break;
      }
      // The change lasts: getMaterial now returns the fallback, and the next rebuild starts from
      // it.
      mMaterial = fallback;
   }

   // State block and macros are handed over before init, which is where the passes are built.
   mProcessedMaterial->setUserStateBlock(mUserDefinedStateBlock);
   mProcessedMaterial->addShaderMacros(mUserMacros);

   // A copy, so that mFeatureList keeps the full request for getRequestedFeatures and the
   // exclusions are read afresh at each rebuild.
   FeatureSet features(mFeatureList);
   features.exclude(MaterialManager::get()->getExclusionFeatures());

   if (mProcessedMaterial->init(features, mVertexFormat, mFeaturesDelegate))
   {
      // Not owned: the inner set is the processed material's own default, so deleting the wrapper
      // leaves it alone.
      mDefaultParameters = new MatInstParameters(mProcessedMaterial->getDefaultMaterialParameters(), false);
      mActiveParameters = mDefaultParameters;
      return true;
   }

   Con::errorf("Failed to initialize material '%s'", mMaterial->getName() ? mMaterial->getName() : "");
   delete mProcessedMaterial;
   mProcessedMaterial = nullptr;
   return false;
}

// Virtual so that a derived instance can supply another processed material for plain materials
// while keeping the fallback search.
ProcessedMaterial* MatInstance::createShaderMaterial()
{
   return new ProcessedShaderMaterial(*mMaterial);
}

void MatInstance::setUserStateBlock(const GFXStateBlockDesc& desc)
{
   mUserDefinedStateBlock = desc;
}

void MatInstance::addShaderMacro(const String& name, const String& value)
{
   for (GFXShaderMacro& macro : mUserMacros)
      if (macro.name == name)
      {
         macro.value = value;
         return;
      }
   mUserMacros.push_back(GFXShaderMacro(name, value));
}

MaterialParameters* MatInstance::allocMaterialParameters()
{
   // Without a processed material the wrapper starts empty; being in mCurrentParameters, it gets
   // an inner set at the next successful rebuild.
   MatInstParameters* params =
      new MatInstParameters(mProcessedMaterial ? mProcessedMaterial->allocMaterialParameters() : nullptr, true);
   params->mInstance = this;
   mCurrentParameters.push_back(params);
   return params;
}

// Called from the destructor of a handed-out set, so that no later rebuild writes to a deleted
// object.
void MatInstance::forgetParameters(MatInstParameters* params)
{
   for (U32 i = 0; i < mCurrentParameters.size(); ++i)
      if (mCurrentParameters[i] == params)
      {
         mCurrentParameters.erase(i);
         break;
      }
   // The processed material may still hold the inner set about to be deleted, so it is switched to
   // the default set, or to null when there is none.
   if (mActiveParameters == params)
   {
      mActiveParameters = mDefaultParameters;
      if (mProcessedMaterial)
         mProcessedMaterial->setMaterialParameters(
            mDefaultParameters ? mDefaultParameters->getParameters() : nullptr, getCurPass());
   }
}

// Doesn't take ownership. The inner set is handed over for the current pass, which is pass 0
// outside a draw loop.
void MatInstance::setMaterialParameters(MaterialParameters* param)
{
   mActiveParameters = param;
   if (!mProcessedMaterial)
      return;
   // Sets of this instance wrap the processed material's; any other set is handed over as it is.
   MatInstParameters* wrapper = dynamic_cast<MatInstParameters*>(param);
   mProcessedMaterial->setMaterialParameters(wrapper ? wrapper->getParameters() : param, getCurPass());
}

MaterialParameterHandle* MatInstance::getMaterialParameterHandle(const String& name)
{
   for (MatInstanceParameterHandle* handle : mCurrentHandles)
      if (handle->getName() == name)
         return handle;
   // The name may be asked for before init: the handle is invalid until a rebuild gives it a
   // target. Reusing one handle per name keeps the list from growing with repeated requests.
   MatInstanceParameterHandle* handle = new MatInstanceParameterHandle(name);
   if (mProcessedMaterial)
      handle->setProcessedHandle(mProcessedMaterial->getMaterialParameterHandle(name));
   mCurrentHandles.push_back(handle);
   return handle;
}

bool MatInstance::setupPass(const SceneState* state, const SceneDrawData& sgData)
{
   PROFILE_SCOPE(MatInstance_SetupPass);
   if (!mProcessedMaterial)
      return false;
   // The counter rests at -1, so the first call sets up pass 0. With two passes the calls reach 0,
   // 1 and 2; the third fails, pass 1 is cleaned up and the counter returns to -1. A loop left
   // before the false result would make the next one start at a later pass.
   ++mCurPass;
   if (mProcessedMaterial->setupPass(state, sgData, U32(mCurPass)))
      return true;
   // When even pass 0 fails there is no earlier pass, and 0 is used to keep the unsigned index
   // from wrapping.
   mProcessedMaterial->cleanup(mCurPass > 0 ? U32(mCurPass - 1) : 0);
   mCurPass = -1;
   return false;
}

void MatInstance::setTransforms(SceneMatrices& matrixSet, const SceneState* state)
{
   PROFILE_SCOPE(MatInstance_setTransforms);
   // getCurPass gives the pass that setupPass just set up, so this belongs between two calls of
   // setupPass.
   if (mProcessedMaterial)
      mProcessedMaterial->setTransforms(matrixSet, state, getCurPass());
}

void MatInstance::setSceneInfo(const SceneState* state, const SceneDrawData& sgData)
{
   if (mProcessedMaterial)
      mProcessedMaterial->setSceneInfo(state, sgData, getCurPass());
}

void MatInstance::setTextureStages(const SceneState* state, const SceneDrawData& sgData)
{
   if (mProcessedMaterial)
      mProcessedMaterial->setTextureStages(state, sgData, getCurPass());
}

void MatInstance::setBuffers(GFXVertexBufferHandleBase* vertBuffer, GFXPrimitiveBufferHandle* primBuffer)
{
   if (mProcessedMaterial)
      mProcessedMaterial->setBuffers(vertBuffer, primBuffer);
}

bool MatInstance::hasGlow()
{
   return mProcessedMaterial && mProcessedMaterial->hasGlow();
}

U32 MatInstance::getCurStageNum()
{
   // Outside a draw loop this asks about pass 0, so the result is the first pass's stage when
   // there is one.
   RenderPassData* pass = getPass(getCurPass());
   return pass ? pass->mStageNum : 0;
}

RenderPassData* MatInstance::getPass(U32 pass)
{
   return mProcessedMaterial ? mProcessedMaterial->getPass(pass) : nullptr;
}

const FeatureSet& MatInstance::getFeatures() const
{
   // The result is a reference, so the empty set must outlive the call.
   static const FeatureSet sNone;
   return mProcessedMaterial ? mProcessedMaterial->getFeatures() : sNone;
}

void MatInstance::dumpShaderInfo() const
{
   if (!mMaterial)
   {
      Con::errorf("Trying to get Material information on an invalid MatInstance");
      return;
   }
   Con::printf("Material Info for object %s - %s", mMaterial->getName() ? mMaterial->getName() : "",
               mMaterial->mMapTo.utf8());
   // The state before init and after a failed one: the material is known, but there are no passes
   // to list.
   if (!mProcessedMaterial)
   {
      Con::printf("  [no processed material!]");
      return;
   }
   mProcessedMaterial->dumpMaterialInfo();
}
