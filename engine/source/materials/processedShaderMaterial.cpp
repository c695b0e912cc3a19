// The generated-shader path of a material: features per stage, passes, constants and texture animation.
#include "materials/processedShaderMaterial.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxVertexLayout.h"
#include "gfx/util/screenSpace.h"
#include "lighting/lightManager.h"
#include "materials/matTextureTarget.h"
#include "materials/materialManager.h"
#include "materials/shaderData.h"
#include "math/mSceneMatrices.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureType.h"
#include "shaderGen/shaderFeature.h"
#include "shaderGen/shaderGen.h"

#include <cmath>

// --- constant handles of a pass ----------------------------------------------------------------------

void ShaderConstHandles::init(GFXShader* shader, ShaderData* samplerNames)
{
   // Pairs a handle member with the name of its shader constant, so that one loop can look them
   // all up.
   struct Named
   {
      GFXShaderConstHandle* ShaderConstHandles::*handle;
      const char* name;
   };
   static const Named named[] = {
      {&ShaderConstHandles::mDiffuseColorSC, "$diffuseMaterialColor"},
      {&ShaderConstHandles::mBumpMapSC, "$bumpMap"},
      {&ShaderConstHandles::mLightMapSC, "$lightMap"},
      {&ShaderConstHandles::mLightNormMapSC, "$lightNormMap"},
      {&ShaderConstHandles::mCubeMapSC, "$cubeMap"},
      {&ShaderConstHandles::mToneMapTexSC, "$toneMap"},
      {&ShaderConstHandles::mTexMatSC, "$texMat"},
      {&ShaderConstHandles::mSpecularColorSC, "$specularColor"},
      {&ShaderConstHandles::mSpecularPowerSC, "$specularPower"},
      {&ShaderConstHandles::mParallaxInfoSC, "$parallaxInfo"},
      {&ShaderConstHandles::mFogDataSC, "$fogData"},
      {&ShaderConstHandles::mFogColorSC, "$fogColor"},
      {&ShaderConstHandles::mDetailScaleSC, "$detailScale"},
      {&ShaderConstHandles::mVisibilitySC, "$visibility"},
      {&ShaderConstHandles::mColorMultiplySC, "$colorMultiply"},
      {&ShaderConstHandles::mAlphaTestValueSC, "$alphaTestValue"},
      {&ShaderConstHandles::mModelViewProjSC, "$modelview"},
      {&ShaderConstHandles::mWorldViewOnlySC, "$worldViewOnly"},
      {&ShaderConstHandles::mWorldToCameraSC, "$worldToCamera"},
      {&ShaderConstHandles::mWorldToObjSC, "$worldToObj"},
      {&ShaderConstHandles::mViewToObjSC, "$viewToObj"},
      {&ShaderConstHandles::mCubeTransSC, "$cubeTrans"},
      {&ShaderConstHandles::mObjTransSC, "$objTrans"},
      {&ShaderConstHandles::mCubeEyePosSC, "$cubeEyePos"},
      {&ShaderConstHandles::mEyePosSC, "$eyePos"},
      {&ShaderConstHandles::mEyePosWorldSC, "$eyePosWorld"},
      {&ShaderConstHandles::m_vEyeSC, "$vEye"},
      {&ShaderConstHandles::mEyeMatSC, "$eyeMat"},
      {&ShaderConstHandles::mOneOverFarplane, "$oneOverFarplane"},
      {&ShaderConstHandles::mAccumTimeSC, "$accumTime"},
      {&ShaderConstHandles::mMinnaertConstantSC, "$minnaertConstant"},
      {&ShaderConstHandles::mSubSurfaceParamsSC, "$subSurfaceParams"},
   };
   // The shader is used unchecked and must not be null; addPass tests it first. Handles for
   // constants the shader lacks are sorted out later, where isSet guards each use.
   for (const Named& entry : named)
      this->*entry.handle = shader->getShaderConstHandle(entry.name);
   for (U32 i = 0; i < SamplerCount; ++i)
   {
      mTexHandlesSC[i] = nullptr;
      // Sampler handles come from the names a shader description supplies. Without one, as when
      // addPass calls this for a generated shader, they are all null.
      if (samplerNames && !samplerNames->getSamplerName(i).isEmpty())
         mTexHandlesSC[i] = shader->getShaderConstHandle(samplerNames->getSamplerName(i));
      // One constant per texture slot, $rtParams0, $rtParams1 and so on; bindTexTarget fills in
      // the one whose number matches the slot it binds.
      mRTParamsSC[i] = shader->getShaderConstHandle(String::ToString("$rtParams%d", S32(i)));
   }
}

namespace
{
   // The common test before a constant is written: it covers both a null handle and one that is
   // not valid for the shader.
   bool isSet(const GFXShaderConstHandle* handle) { return handle && handle->isValid(); }
}

// --- passes with shaders ------------------------------------------------------------------------------

ShaderRenderPassData::ShaderRenderPassData(const ShaderRenderPassData& other)
   : RenderPassData(other), shader(other.shader), shaderHandles(other.shaderHandles)
{
}

// The feature handles belong to the pass that holds them. The copy constructor leaves the list
// out, so a copy starts with an empty one and no handle is deleted twice.
ShaderRenderPassData::~ShaderRenderPassData()
{
   for (ShaderFeatureConstHandles* handles : featureShaderHandles)
      delete handles;
}

// Returns the pass to its empty state so that createPasses can go on filling the same object after
// addPass has stored a copy.
void ShaderRenderPassData::reset()
{
   RenderPassData::reset();
   shader = nullptr;
   shaderHandles = ShaderConstHandles();
   for (ShaderFeatureConstHandles* handles : featureShaderHandles)
      delete handles;
   featureShaderHandles.clear();
}

// --- parameters ---------------------------------------------------------------------------------------

ShaderMaterialParameterHandle::ShaderMaterialParameterHandle(const String& name, const Vector<GFXShader*>& shaders)
   : mName(name)
{
   for (GFXShader* shader : shaders)
   {
      // A null entry is stored for a pass without a shader, so that the position in the list stays
      // equal to the pass number.
      GFXShaderConstHandle* handle = shader ? shader->getShaderConstHandle(name) : nullptr;
      mHandles.push_back(handle);
      // One pass that knows the constant is enough to make the whole handle valid.
      mValid = mValid || isSet(handle);
   }
}

S32 ShaderMaterialParameterHandle::getSamplerRegister(U32 pass) const
{
   GFXShaderConstHandle* handle = getHandle(pass);
   // The result is -1 when the pass does not have the constant, so callers must test it before
   // using it as a slot.
   return handle && handle->isValid() ? handle->getSamplerRegister() : -1;
}

ShaderMaterialParameters::ShaderMaterialParameters(const Vector<GFXShaderConstDesc>& descs,
                                                   const Vector<GFXShaderConstBufferRef>& buffers)
   : mBuffers(buffers)
{
   mShaderConstDesc = descs;
}

// Writes one value to the buffers of all passes that have the constant. Buffer i goes with handle
// i, so the parameters and the handle must have been made from the same list of passes.
template <class T>
void ShaderMaterialParameters::setAll(MaterialParameterHandle* handle, const T& value)
{
   // The cast is unchecked: the handle has to come from a shader material's
   // getMaterialParameterHandle. A null handle makes the call do nothing.
   ShaderMaterialParameterHandle* h = static_cast<ShaderMaterialParameterHandle*>(handle);
   if (!h)
      return;
   for (U32 i = 0; i < mBuffers.size(); ++i)
   {
      GFXShaderConstHandle* passHandle = h->getHandle(i);
      if (mBuffers[i] && isSet(passHandle))
         mBuffers[i]->set(passHandle, value);
   }
}

// The matrix versions repeat the loop of setAll because they pass on a matrix type, and here a
// count, besides the value.
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const MatrixF* matrices, U32 count,
                                   GFXShaderConstType matrixType)
{
   ShaderMaterialParameterHandle* h = static_cast<ShaderMaterialParameterHandle*>(handle);
   if (!h)
      return;
   for (U32 i = 0; i < mBuffers.size(); ++i)
      if (mBuffers[i] && isSet(h->getHandle(i)))
         mBuffers[i]->setMatrixArray(h->getHandle(i), matrices, count, matrixType);
}

void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const MatrixF& matrix,
                                   GFXShaderConstType matrixType)
{
   ShaderMaterialParameterHandle* h = static_cast<ShaderMaterialParameterHandle*>(handle);
   if (!h)
      return;
   for (U32 i = 0; i < mBuffers.size(); ++i)
      if (mBuffers[i] && isSet(h->getHandle(i)))
         mBuffers[i]->set(h->getHandle(i), matrix, matrixType);
}

void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const AlignedArray<Point4I>& values) { setAll(handle, values); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const AlignedArray<Point3I>& values) { setAll(handle, values); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const AlignedArray<Point2I>& values) { setAll(handle, values); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const AlignedArray<S32>& values) { setAll(handle, values); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const AlignedArray<Point4F>& values) { setAll(handle, values); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const AlignedArray<Point3F>& values) { setAll(handle, values); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const AlignedArray<Point2F>& values) { setAll(handle, values); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const AlignedArray<F32>& values) { setAll(handle, values); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const Point4I& value) { setAll(handle, value); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const Point3I& value) { setAll(handle, value); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const Point2I& value) { setAll(handle, value); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, S32 value) { setAll(handle, value); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const ColorF& value) { setAll(handle, value); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const Point4F& value) { setAll(handle, value); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const Point3F& value) { setAll(handle, value); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, const Point2F& value) { setAll(handle, value); }
void ShaderMaterialParameters::set(MaterialParameterHandle* handle, F32 value) { setAll(handle, value); }

U32 ShaderMaterialParameters::getAlignmentValue(GFXShaderConstType constType) const
{
   // The first pass's shader answers for the whole material; 0 means there is no shader to ask.
   if (mBuffers.empty() || !mBuffers[0] || !mBuffers[0]->getShader())
      return 0;
   return mBuffers[0]->getShader()->getAlignmentValue(constType);
}

// --- the processed shader material ----------------------------------------------------------------------

ProcessedShaderMaterial::ProcessedShaderMaterial(Material& material) : ProcessedMaterial(material)
{
}

ProcessedShaderMaterial::~ProcessedShaderMaterial()
{
   clearParameters();
}

// Frees the default parameters and the handles. Handles given out by getMaterialParameterHandle
// stop being usable after this call, which initMaterialParameters also makes.
void ProcessedShaderMaterial::clearParameters()
{
   delete mDefaultParameters;
   mDefaultParameters = nullptr;
   for (ShaderMaterialParameterHandle* handle : mParameterHandles)
      delete handle;
   mParameterHandles.clear();
}

U32 ProcessedShaderMaterial::getNumStages()
{
   // The result is a count, and init builds the stages from 0 up to it, so a material's used
   // stages are expected to follow one another from stage 0.
   U32 numStages = 0;
   for (U32 i = 0; i < Material::MAX_STAGES; ++i)
   {
      // Stage 0 is in use when it reflects a cube map, whatever else it has.
      if (i == 0 && (mMaterial->getCubemapData() || mMaterial->mDynamicCubemap))
      {
         ++numStages;
         continue;
      }
      // A diffuse colour with alpha above zero is enough on its own to make a stage count, even
      // with no texture.
      if (mMaterial->mPixelSpecular[i] || mStages[i].hasValidTex() || mMaterial->mDiffuse[i].alpha > 0.0f ||
          mMaterial->mVertLit[i])
         ++numStages;
   }
   return numStages;
}

bool ProcessedShaderMaterial::init(const FeatureSet& features, const GFXVertexLayout* vertexFormat,
                                   const BaseMatInstance::MatFeaturesDelegate& featuresDelegate)
{
   // The order matters: getNumStages looks at the loaded textures, and determineFeatures needs
   // both mMaxStages, to find the last stage, and the vertex format.
   setStageData();
   mMaxStages = getNumStages();
   mVertexFormat = vertexFormat;
   mFeatures.clear();

   for (U32 i = 0; i < mMaxStages; ++i)
   {
      FeatureData fd;
      determineFeatures(i, fd, features);
      // The delegate runs after the features have been filtered by the request, so what it adds or
      // removes is what createPasses sees.
      if (featuresDelegate.isValid())
         featuresDelegate(this, i, fd, features);
      // A stage left without features gets no pass and is not an error; a stage whose passes
      // cannot be made fails the whole call.
      if (!fd.features.isEmpty() && !createPasses(fd.features, i, features))
         return false;
   }

   initStateBlocks();
   // The constant descriptions and handles are gathered from the finished passes first, because
   // allocMaterialParameters copies the descriptions into the object it returns.
   initMaterialParameters();
   mDefaultParameters = static_cast<ShaderMaterialParameters*>(allocMaterialParameters());
   // Makes the defaults current, so that getShaderConstBuffer finds buffers even if the instance
   // has set no parameters of its own.
   setMaterialParameters(mDefaultParameters, 0);
   return true;
}

// Works out the features of one stage in order: the material's flags first, then what its textures
// bring, then the removal of combinations that exclude each other or that the vertex format cannot
// feed, and last the filter by the request. Later steps test what earlier ones added, so moving
// one can change the result.
void ProcessedShaderMaterial::determineFeatures(U32 stageNum, FeatureData& fd, const FeatureSet& requested)
{
   PROFILE_SCOPE(ProcessedShaderMaterial_DetermineFeatures);
   const U32 s = stageNum;
   FeatureSet& f = fd.features;
   // Without a device the version counts as 0, which rules out parallax below.
   const F32 pixVersion = GFX ? GFX->getPixelShaderVersion() : 0.0f;
   const U32 texCoords = mVertexFormat ? mVertexFormat->getTexCoordCount() : 0;

   if (mMaterial->isTranslucent())
   {
      // Only the pairing of LerpAlpha with depth writes gets the Z-write feature; other
      // translucent materials get the plain one.
      if (mMaterial->mTranslucentBlendOp == Material::LerpAlpha && mMaterial->mTranslucentZWrite)
         f.addFeature(MFT_IsTranslucentZWrite);
      else
         f.addFeature(MFT_IsTranslucent);
   }
   if (mMaterial->mAlphaTest)
      f.addFeature(MFT_AlphaTest);
   if (mMaterial->mEmissive[s])
      f.addFeature(MFT_IsEmissive);
   // Exposure values other than 2 and 4 add no feature.
   if (mMaterial->mExposure[s] == 2)
      f.addFeature(MFT_IsExposureX2);
   else if (mMaterial->mExposure[s] == 4)
      f.addFeature(MFT_IsExposureX4);
   if (mMaterial->mAnimFlags[s])
      f.addFeature(MFT_TexAnim);

   // An emissive stage takes no real-time light, so it gets no pixel specular here, and its
   // specular map is dropped further down.
   if (!mMaterial->mEmissive[s])
   {
      f.addFeature(MFT_RTLighting);
      if (mMaterial->mPixelSpecular[s])
         f.addFeature(MFT_PixSpecular);
   }
   if (mMaterial->mVertLit[s])
      f.addFeature(MFT_VertLit);

   if (s == 0)
   {
      CubemapData* cubemap = mMaterial->getCubemapData();
      // A named cube map counts only once it has an actual texture; a dynamic one is supplied by
      // the draw and counts straight away.
      if ((cubemap && cubemap->getCubemap()) || mMaterial->mDynamicCubemap)
         f.addFeature(MFT_CubeMap);
   }

   f.addFeature(MFT_Visibility);
   if (mMaterial->mColorMultiply[s].alpha > 0.0f)
      f.addFeature(MFT_ColorMultiply);

   // Fog goes on the last stage alone, so that a surface drawn in several stages is not fogged
   // more than once.
   if (s + 1 == mMaxStages)
   {
      // A light manager that fogs the whole scene afterwards leaves only translucent surfaces to fog
      // themselves.
      const bool deferredFog = gClientSceneGraph && gClientSceneGraph->isDeferredFog();
      if (!deferredFog || f.hasFeature(MFT_IsTranslucent))
         f.addFeature(MFT_Fog);
   }

   if (mMaterial->mMinnaertConstant[s] > 0.0f)
      f.addFeature(MFT_MinnaertShading);
   if (mMaterial->mSubSurface[s])
      f.addFeature(MFT_SubSurface);

   // Brings in the features of the loaded textures. The map tests below depend on it, as nothing
   // before this point adds a normal, specular, diffuse or light map.
   mStages[s].getFeatureSet(&f);

   if (f.hasFeature(MFT_NormalMap))
   {
      // Normal mapping needs both a normal and a tangent in each vertex; for other formats the map
      // is ignored.
      if (mVertexFormat && mVertexFormat->hasNormalAndTangent())
      {
         GFXTextureObject* normalMap = mStages[s].getTex(MFT_NormalMap);
         if (!f.hasFeature(MFT_PixSpecular) && normalMap && normalMap->getFormat() == GFXFormatDXT5)
            f.addFeature(MFT_IsDXTnm);
      }
      else
         f.removeFeature(MFT_NormalMap);
   }

   // A specular map is meaningless without real-time lighting and is removed before the next test,
   // which would otherwise turn pixel specular on.
   if (!f.hasFeature(MFT_RTLighting))
      f.removeFeature(MFT_SpecularMap);

   if (f.hasFeature(MFT_SpecularMap))
   {
      // The map switches pixel specular on even if the material did not ask for it; transparency
      // in the map additionally marks it as a gloss map.
      f.addFeature(MFT_PixSpecular);
      GFXTextureObject* specular = mStages[s].getTex(MFT_SpecularMap);
      if (specular && specular->mHasTransparency)
         f.addFeature(MFT_GlossMap);
   }

   if (mMaterial->mParallaxScale[s] > 0.0f && f.hasFeature(MFT_NormalMap) && !f.hasFeature(MFT_IsDXTnm) &&
       pixVersion >= 2.0f)
      f.addFeature(MFT_Parallax);

   if (!f.hasFeature(MFT_DiffuseMap))
   {
      // The plain colour stands in for the missing diffuse map. The overlay goes as well, since it
      // is kept only together with a diffuse map.
      if (mMaterial->mDiffuse[s].alpha > 0.0f)
         f.addFeature(MFT_DiffuseColor);
      f.removeFeature(MFT_OverlayMap);
   }

   // The tone map outranks the light map, and both outrank the overlay; all three need a second
   // set of texture coordinates. A stage with all three and two sets keeps just the tone map,
   // while with one set it loses them all.
   if (f.hasFeature(MFT_LightMap) || f.hasFeature(MFT_ToneMap) || texCoords < 2)
      f.removeFeature(MFT_OverlayMap);
   if (f.hasFeature(MFT_ToneMap) || texCoords < 2)
      f.removeFeature(MFT_LightMap);
   if (texCoords < 2)
      f.removeFeature(MFT_ToneMap);

   f.addFeature(MFT_HDROut);

   // Each registered feature may add others it depends on. They run in registry order on the same
   // set, so a later one sees what earlier ones added.
   FeatureManager& registry = FeatureManager::instance();
   for (U32 i = 0; i < registry.getFeatureCount(); ++i)
   {
      const FeatureManager::FeatureInfo& info = registry.getEntry(i);
      info.feature->addImpliedFeatures(mMaterial, mVertexFormat, s, *info.type, requested, &f);
   }

   // Filtering comes last so that implied features are subject to the request too.
   f.filter(requested);
}

// Packs the features of a stage into as few passes as it can by filling one pass in registry order
// and closing it when the next feature does not fit or needs another blend operation.
bool ProcessedShaderMaterial::createPasses(const FeatureSet& stageFeatures, U32 stageNum,
                                           const FeatureSet& requested)
{
   // The pass being filled. addPass stores a copy and resets it together with texIndex, the next
   // free texture slot, so the same two variables serve the whole stage.
   ShaderRenderPassData pass;
   U32 texIndex = 0;
   const U32 maxSamplers = GFX ? GFX->getNumSamplers() : 0;
   FeatureManager& registry = FeatureManager::instance();

   for (U32 i = 0; i < registry.getFeatureCount(); ++i)
   {
      const FeatureManager::FeatureInfo& info = registry.getEntry(i);
      if (!stageFeatures.hasFeature(*info.type))
         continue;
      ShaderFeature* sf = info.feature;

      const ShaderFeature::Resources res = sf->getResourceCounts(pass.mFeatureData);
      if (!setPassBlendOp(sf, pass, texIndex, stageFeatures, stageNum, requested))
         return false;

      // The pass closes before a feature that would need more coordinate registers than the device has
      // samplers, or more textures than a pass holds.
      const bool tooManyRegisters = pass.mNumTexReg + res.numTexReg > maxSamplers;
      const bool tooManyTextures = texIndex + res.numTex > RenderPassData::MaxTextures;
      // An empty pass is not closed: a feature too big for the limits on its own still goes in,
      // instead of leaving a pass with nothing in it. With 8 samplers, 7 registers taken and a
      // feature needing 2, 7 + 2 = 9 closes the pass.
      if ((tooManyRegisters || tooManyTextures) && !pass.mFeatureData.features.isEmpty())
      {
         // addPass has reset the pass, so the blend operation of the waiting feature has to be
         // chosen again for the new one.
         if (!addPass(pass, texIndex, stageFeatures, stageNum, requested) ||
             !setPassBlendOp(sf, pass, texIndex, stageFeatures, stageNum, requested))
            return false;
      }

      pass.mNumTexReg += res.numTexReg;
      pass.mFeatureData.features.addFeature(*info.type);
      // Binding fills in the pass's textures and moves texIndex past the slots it used; addPass
      // later takes texIndex as the pass's texture count.
      sf->bindPassTextures(mStages[stageNum], stageFeatures, pass, texIndex);

      if (texIndex > maxSamplers)
      {
         if (!addPass(pass, texIndex, stageFeatures, stageNum, requested) ||
             !setPassBlendOp(sf, pass, texIndex, stageFeatures, stageNum, requested))
            return false;
      }
   }

   // The last pass is still open when the loop ends and is stored here.
   if (!pass.mFeatureData.features.isEmpty())
   {
      mFeatures.merge(pass.mFeatureData.features);
      if (!addPass(pass, texIndex, stageFeatures, stageNum, requested))
      {
         mFeatures.clear();
         return false;
      }
   }
   return true;
}

bool ProcessedShaderMaterial::setPassBlendOp(ShaderFeature* sf, ShaderRenderPassData& rpd, U32& texIndex,
                                             const FeatureSet& stageFeatures, U32 stageNum,
                                             const FeatureSet& requested)
{
   // Settles how the pass combines with what is already drawn. The material's very first pass has
   // nothing of its own beneath it, so while mPasses is empty the feature's operation is not
   // applied.
   const S32 blendOp = sf->getPassBlendOp();
   if (blendOp == Material::None || mPasses.empty())
      return true;
   if (rpd.mNumTexReg)
   {
      // A pass in progress is kept if it already blends the same way, or if the last stored pass
      // belongs to another stage, which means this one is the first of its stage.
      if (blendOp == rpd.mBlendOp || mPasses.last()->mStageNum != stageNum)
         return true;
      // Otherwise the features gathered so far are closed off in their own pass, and the new
      // operation applies to a fresh one.
      if (!addPass(rpd, texIndex, stageFeatures, stageNum, requested))
         return false;
   }
   rpd.mBlendOp = blendOp;
   return true;
}

// Completes the pass, gets its shader and stores a copy in mPasses, which owns it. On success the
// caller's pass and texIndex come back emptied; if no shader can be made, nothing is stored and
// the caller has to stop.
bool ProcessedShaderMaterial::addPass(ShaderRenderPassData& rpd, U32& texIndex, const FeatureSet& stageFeatures,
                                      U32 stageNum, const FeatureSet& requested)
{
   rpd.mNumTex = texIndex;
   rpd.mStageNum = stageNum;
   rpd.mGlow |= mMaterial->mGlow[stageNum];
   rpd.mFeatureData.materialFeatures = stageFeatures;

   GFXShader::logErrors = true;
   GFXShader::logWarnings = true;

   // The shader is chosen by the pass's feature data, the vertex format and the instance's macros,
   // so these must be final before this line.
   rpd.shader = ShaderGen::instance().getShader(rpd.mFeatureData, mVertexFormat, &mUserMacros);
   if (!rpd.shader)
      return false;
   rpd.shaderHandles.init(rpd.shader);

   // One glowing pass is enough to mark the whole material as glowing.
   if (rpd.mGlow)
      mHasGlow = true;

   ShaderRenderPassData* newPass = new ShaderRenderPassData(rpd);
   mPasses.push_back(newPass);

   FeatureManager& registry = FeatureManager::instance();
   for (U32 i = 0; i < registry.getFeatureCount(); ++i)
   {
      const FeatureManager::FeatureInfo& info = registry.getEntry(i);
      // The test is against the features of the whole stage, not just those in this pass. Features
      // that need no constants return null and are left out.
      if (!stageFeatures.hasFeature(*info.type))
         continue;
      if (ShaderFeatureConstHandles* handles = info.feature->createConstHandles(newPass->shader))
         newPass->featureShaderHandles.push_back(handles);
   }

   rpd.reset();
   texIndex = 0;
   return true;
}

bool ProcessedShaderMaterial::hasCubemap(U32 pass)
{
   RenderPassData* data = getPass(pass);
   // Cube maps are bound to passes of stage 0 only, so a pass of another stage answers false
   // whatever it holds.
   return data && data->mStageNum == 0 && data->mCubeMap;
}

// Puts a pass on the device and fills in the constants that depend on the material and the draw.
// Matrices and eye positions are not set here but by setTransforms and setSceneInfo, which write
// to the same constant buffer.
bool ProcessedShaderMaterial::setupPass(const SceneState* state, const SceneDrawData& sgData, U32 pass)
{
   PROFILE_SCOPE(ProcessedShaderMaterial_SetupPass);
   ShaderRenderPassData* rpd = getShaderPass(pass);
   // False tells the caller's pass loop that it has gone past the last pass.
   if (!rpd)
      return false;

   setStateBlock(state, sgData, pass);
   if (rpd->shader)
   {
      GFX->setShader(rpd->shader);
      // The buffer belongs to the current parameters, so setMaterialParameters has to be called
      // before this for an instance's own values to be used.
      GFX->setShaderConstBuffer(getShaderConstBuffer(pass));
      setShaderConstants(state, sgData, pass);
   }
   else
   {
      // Without a shader, the one left by an earlier draw has to be switched off, or it would go
      // on shading this pass.
      GFX->disableShaders();
      GFX->setShaderConstBuffer(nullptr);
   }
   setTextureStages(state, sgData, pass);
   setTextureTransforms(pass);
   return true;
}

// Binds the texture types that are handled alike wherever they occur, and returns false for the
// others so that the caller can deal with them. Cube is fixed in the pass; the scene cube map,
// light map and back buffer come with the draw.
bool ProcessedShaderMaterial::bindSharedTexture(U32 slot, U32 type, RenderPassData* pass, const SceneDrawData& sgData,
                                                GFXShaderConstBuffer* buffer, ShaderConstHandles* handles)
{
   switch (type)
   {
   case RenderPassData::Cube:
      GFX->setCubeTexture(slot, pass->mCubeMap);
      return true;
   case RenderPassData::SceneCube:
      GFX->setCubeTexture(slot, sgData.cubemap);
      return true;
   case RenderPassData::Lightmap:
      GFX->setTexture(slot, sgData.lightmap);
      return true;
   case RenderPassData::BackBuffer:
      GFX->setTexture(slot, sgData.backBuffTex);
      return true;
   case RenderPassData::TexTarget:
      bindTexTarget(slot, pass, buffer, handles);
      return true;
   default:
      return false;
   }
}

void ProcessedShaderMaterial::bindTexTarget(U32 slot, RenderPassData* pass, GFXShaderConstBuffer* buffer,
                                            ShaderConstHandles* handles)
{
   MatTextureTarget* target = pass->mTexTarget[slot];
   GFXTextureObject* texture = target ? target->getTargetTexture(0) : nullptr;
   // A missing target, or one without a texture, falls back to the shared ZERO handle, so the slot
   // does not keep the texture of an earlier draw.
   if (!texture)
      texture = GFXTexHandle::ZERO;
   GFX->setTexture(slot, texture);
   // The parameters relate the target's viewport to the size of its texture, so they are written
   // only when there is a real target and the shader has the constant for this slot.
   if (target && texture && buffer && handles && isSet(handles->mRTParamsSC[slot]))
   {
      Point4F params;
      screenSpaceTargetParams(Point2I(S32(texture->getWidth()), S32(texture->getHeight())),
                              target->getTargetViewport(), params);
      buffer->set(handles->mRTParamsSC[slot], params);
   }
}

// Fills each texture slot of the pass from the first source that claims it: the light manager,
// then bindSharedTexture, then the switch below.
void ProcessedShaderMaterial::setTextureStages(const SceneState* state, const SceneDrawData& sgData, U32 pass)
{
   PROFILE_SCOPE(ProcessedShaderMaterial_SetTextureStages);
   ShaderRenderPassData* rpd = getShaderPass(pass);
   if (!rpd)
      return;
   GFXShaderConstBuffer* buffer = getShaderConstBuffer(pass);
   ShaderConstHandles* handles = &rpd->shaderHandles;
   LightManager* lm = state ? state->getLightManager() : nullptr;

   for (U32 i = 0; i < rpd->mNumTex && i < RenderPassData::MaxTextures; ++i)
   {
      const U32 type = rpd->mTexType[i];
      // A true result means the light manager has dealt with the slot. Without a scene state there
      // is no light manager and this step is skipped.
      if (lm && lm->setTextureStage(sgData, type, i, buffer, handles))
         continue;
      if (bindSharedTexture(i, type, rpd, sgData, buffer, handles))
         continue;
      switch (type)
      {
      case RenderPassData::Standard:
         // For an animated image list the current frame comes with the draw and replaces the
         // texture stored in the pass.
         if (mMaterial->isIFL() && sgData.miscTex)
            GFX->setTexture(i, sgData.miscTex);
         else
            GFX->setTexture(i, rpd->mTexSlot[i]);
         break;
      case RenderPassData::ToneMap:
         // The constant receives the slot number, which tells the shader which sampler holds the
         // tone map.
         if (buffer && isSet(handles->mToneMapTexSC))
            buffer->set(handles->mToneMapTexSC, S32(i));
         GFX->setTexture(i, rpd->mTexSlot[i]);
         break;
      case RenderPassData::NormalizeCube:
         GFX->setCubeTexture(i, Material::getNormalizeCubemap());
         break;
      default:
         GFX->setTexture(i, rpd->mTexSlot[i]);
         break;
      }
   }
}

void ProcessedShaderMaterial::setTransforms(SceneMatrices& matrixSet, const SceneState* state, U32 pass)
{
   ShaderRenderPassData* rpd = getShaderPass(pass);
   GFXShaderConstBuffer* buffer = getShaderConstBuffer(pass);
   // No buffer means that no shader parameters are current or the pass does not exist; there is
   // then nothing to write to.
   if (!rpd || !buffer)
      return;
   ShaderConstHandles& h = rpd->shaderHandles;

   if (isSet(h.mModelViewProjSC))
      buffer->set(h.mModelViewProjSC, matrixSet.getWorldViewProjection());
   if (isSet(h.mCubeTransSC) && (hasCubemap(pass) || mMaterial->mDynamicCubemap))
   {
      MatrixF cubeTrans = matrixSet.getObjectToWorld();
      // A reflection direction must turn with the object but not move with it, so the position is
      // cleared and only the 3×3 part is sent.
      cubeTrans.setPosition(Point3F(0.0f, 0.0f, 0.0f));
      buffer->set(h.mCubeTransSC, cubeTrans, GFXSCT_Float3x3);
   }
   if (isSet(h.mObjTransSC))
      buffer->set(h.mObjTransSC, matrixSet.getObjectToWorld());
   if (isSet(h.mWorldToObjSC))
      buffer->set(h.mWorldToObjSC, matrixSet.getWorldToObject());
   if (isSet(h.mWorldToCameraSC))
      buffer->set(h.mWorldToCameraSC, matrixSet.getWorldToView());
   if (isSet(h.mWorldViewOnlySC))
      buffer->set(h.mWorldViewOnlySC, matrixSet.getWorldView());
   if (isSet(h.mViewToObjSC))
      buffer->set(h.mViewToObjSC, matrixSet.getViewToObject());
   if (isSet(h.m_vEyeSC) && state)
   {
      // The camera's forward direction over the far distance: view depth scaled to 0..1.
      const F32 farPlane = state->getFarPlane();
      // With a far distance of 1000 and a camera looking along Y, the result is (0, 0.001, 0); its
      // dot product with an offset 500 units ahead is 0.5. A far distance of zero leaves the
      // direction unscaled rather than dividing by zero.
      const Point3F forward = matrixSet.getViewToWorld().getColumn3F(1);
      buffer->set(h.m_vEyeSC, farPlane != 0.0f ? forward / farPlane : forward);
   }
}

void ProcessedShaderMaterial::setSceneInfo(const SceneState* state, const SceneDrawData& sgData, U32 pass)
{
   ShaderRenderPassData* rpd = getShaderPass(pass);
   GFXShaderConstBuffer* buffer = getShaderConstBuffer(pass);
   if (!rpd || !buffer)
      return;
   ShaderConstHandles& h = rpd->shaderHandles;
   // Without a scene state the eye is taken to be at the world origin.
   const Point3F eyePos = state ? state->getCameraPosition() : Point3F(0.0f, 0.0f, 0.0f);

   // The eye relative to the object's position but still along the world axes, which matches the
   // rotation-only matrix that setTransforms sends.
   if (isSet(h.mCubeEyePosSC) && (hasCubemap(pass) || mMaterial->mDynamicCubemap))
      buffer->set(h.mCubeEyePosSC, eyePos - sgData.objTrans.getPosition());
   if (isSet(h.mEyePosWorldSC))
      buffer->set(h.mEyePosWorldSC, eyePos);
   if (isSet(h.mEyePosSC))
   {
      // The draw's data is constant, so a copy of the matrix is inverted to take the eye position
      // into object space.
      MatrixF worldToObject = sgData.objTrans;
      worldToObject.inverse();
      Point3F objectEye;
      worldToObject.mulP(eyePos, &objectEye);
      buffer->set(h.mEyePosSC, objectEye);
   }
   if (isSet(h.mEyeMatSC) && state)
      buffer->set(h.mEyeMatSC, state->getCameraTransform());

   // Features write their own constants through the handles addPass created for this pass; the
   // light manager follows with the lighting.
   for (ShaderFeatureConstHandles* handles : rpd->featureShaderHandles)
      handles->setConsts(state, sgData, buffer);

   if (LightManager* lm = state ? state->getLightManager() : nullptr)
      lm->setLightInfo(this, mMaterial, sgData, state, pass, buffer);
}

void ProcessedShaderMaterial::setShaderConstants(const SceneState* state, const SceneDrawData& sgData, U32 pass)
{
   PROFILE_SCOPE(ProcessedShaderMaterial_SetShaderConstants);
   ShaderRenderPassData* rpd = getShaderPass(pass);
   GFXShaderConstBuffer* buffer = getShaderConstBuffer(pass);
   if (!rpd || !buffer)
      return;
   ShaderConstHandles& h = rpd->shaderHandles;
   // A stage may be split over several passes, so the material's values are looked up by the stage
   // of the pass and not by the pass number.
   const U32 s = rpd->mStageNum;
   const Material& m = *mMaterial;

   if (isSet(h.mSpecularColorSC))
      buffer->set(h.mSpecularColorSC, m.mSpecular[s]);
   if (isSet(h.mSpecularPowerSC))
      buffer->set(h.mSpecularPowerSC, m.mSpecularPower[s]);
   if (isSet(h.mParallaxInfoSC))
      buffer->set(h.mParallaxInfoSC, m.mParallaxScale[s]);
   if (isSet(h.mMinnaertConstantSC))
      buffer->set(h.mMinnaertConstantSC, m.mMinnaertConstant[s]);
   if (isSet(h.mSubSurfaceParamsSC))
   {
      const ColorF& c = m.mSubSurfaceColor[s];
      // The colour's alpha is not used; the fourth component carries the rolloff instead.
      buffer->set(h.mSubSurfaceParamsSC, Point4F(c.red, c.green, c.blue, m.mSubSurfaceRolloff[s]));
   }
   if (isSet(h.mFogDataSC))
      buffer->set(h.mFogDataSC, Point3F(sgData.fogDensity, sgData.fogDensityOffset, sgData.fogHeightFalloff));
   if (isSet(h.mFogColorSC))
      buffer->set(h.mFogColorSC, sgData.fogColor);
   if (isSet(h.mVisibilitySC))
      buffer->set(h.mVisibilitySC, sgData.visibility);
   if (isSet(h.mDetailScaleSC))
      buffer->set(h.mDetailScaleSC, m.mDetailScale[s]);
   if (isSet(h.mDiffuseColorSC))
      buffer->set(h.mDiffuseColorSC, m.mDiffuse[s]);
   // The same condition under which determineFeatures adds the colour multiply feature; otherwise
   // the constant is left as it is.
   if (isSet(h.mColorMultiplySC) && m.mColorMultiply[s].alpha > 0.0f)
      buffer->set(h.mColorMultiplySC, m.mColorMultiply[s]);
   if (isSet(h.mAlphaTestValueSC))
   {
      // The material keeps its reference as 0 to 255 while shaders work with 0 to 1, so 128
      // becomes about 0.502. Values outside the range are clamped.
      F32 value = F32(m.mAlphaRef) / 255.0f;
      value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
      buffer->set(h.mAlphaTestValueSC, value);
   }
   if (isSet(h.mOneOverFarplane) && state)
   {
      const F32 farPlane = state->getFarPlane();
      // A far distance of zero gives 0 instead of a division by zero. The value is repeated in all
      // four components.
      const F32 inv = farPlane != 0.0f ? 1.0f / farPlane : 0.0f;
      buffer->set(h.mOneOverFarplane, Point4F(inv, inv, inv, inv));
   }
   if (isSet(h.mAccumTimeSC))
      buffer->set(h.mAccumTimeSC, MaterialManager::get()->getTotalTime());
}

F32 ProcessedShaderMaterial::getWaveOffset(S32 waveType, F32 position, F32 amp)
{
   const F32 frac = position - std::floor(position);
   switch (waveType)
   {
   case Material::Sin:
      return std::sin(frac * 2.0f * F32(M_PI)) * amp;
   case Material::Triangle:
      // Four straight pieces: up to amp at 0.25, back to 0 at 0.5, down to -amp at 0.75 and up
      // again. With amp 2, a fraction of 0.125 gives 1 and 0.625 gives -1.
      if (frac > 0.0f && frac <= 0.25f)
         return frac * 4.0f * amp;
      if (frac > 0.25f && frac <= 0.5f)
         return (1.0f - (frac - 0.25f) * 4.0f) * amp;
      if (frac > 0.5f && frac <= 0.75f)
         return -(frac - 0.5f) * 4.0f * amp;
      if (frac > 0.75f && frac <= 1.0f)
         return -(1.0f - (frac - 0.75f) * 4.0f) * amp;
      return 0.0f;
   case Material::Square:
      // The square wave switches between 0 and amp and does not go negative: a fraction of 0.25
      // gives 0, and 0.75 gives amp.
      return frac > 0.0f && frac <= 0.5f ? 0.0f : amp;
   default:
      return 0.0f;
   }
}

// Builds the texture matrix of a stage from its animation flags, starting from the identity, so a
// stage without flags leaves its coordinates alone. The steps run in a fixed order, and rotation
// and scaling write the translation column anew.
MatrixF ProcessedShaderMaterial::getTextureTransform(U32 stageNum, F32 accumTime) const
{
   const Material& m = *mMaterial;
   const U32 s = stageNum;
   const U32 flags = m.mAnimFlags[s];
   const bool wave = flags & Material::Wave;
   const F32 w = getWaveOffset(m.mWaveType[s], m.mWavePos[s], m.mWaveAmp[s]);
   MatrixF mat(true);

   if (flags & Material::Scroll)
   {
      // With the wave flag, the offset swings along the scroll direction by the wave's value;
      // without it, the accumulated scroll offset is used.
      const Point2F offset = wave ? Point2F(w * m.mScrollDir[s].x, w * m.mScrollDir[s].y) : m.mScrollOffset[s];
      mat(0, 3) = offset.x;
      mat(1, 3) = offset.y;
      mat(2, 3) = 1.0f;
   }

   if (flags & Material::Rotate)
   {
      // A wave value is taken as a part of a full turn, so 0.25 is a quarter turn; without a wave
      // the stored rotation position is used as it is.
      const F32 angle = wave ? w * 2.0f * F32(M_PI) : m.mRotPos[s];
      mat.set(Point3F(0.0f, 0.0f, angle));
      mat(0, 3) = 0.5f;
      mat(1, 3) = 0.5f;
      mat(2, 3) = 0.0f;
      MatrixF pivot(true);
      // The coordinates are first moved by the pivot offset, then turned, then moved by 0.5. An
      // offset of (-0.5, -0.5) therefore keeps the centre of the texture in place.
      pivot.setPosition(Point3F(m.mRotPivotOffset[s].x, m.mRotPivotOffset[s].y, 0.0f));
      mat.mul(pivot);
   }

   // Scaling exists only as a wave; the flag by itself changes nothing.
   if ((flags & Material::Scale) && wave)
   {
      // The sign is dropped, so the texture is not mirrored during the negative half of a wave.
      const F32 k = std::fabs(w);
      mat(0, 3) = 0.5f;
      mat(1, 3) = 0.5f;
      mat(2, 3) = 0.0f;
      MatrixF scale(true);
      scale(0, 0) = k;
      scale(1, 1) = k;
      scale(2, 2) = k;
      // Shifting back by half the scale keeps the centre fixed: with k = 2, the coordinate 0.5
      // becomes 1 - 1 + 0.5 = 0.5, while 0 becomes -0.5 and 1 becomes 1.5.
      scale(0, 3) = -k / 2.0f;
      scale(1, 3) = -k / 2.0f;
      mat.mul(scale);
   }

   if (flags & Material::Sequence)
   {
      const F32 frames = accumTime * m.mSeqFramePerSec[s];
      // Cutting off the fraction makes the picture jump from frame to frame instead of sliding.
      // Negative time gives frame 0, because converting a negative number to unsigned is
      // undefined.
      const U32 frame = frames > 0.0f ? U32(frames) : 0;
      // Added to the translation already there. At time 1.5 with 10 frames per second and a
      // segment of 0.25, frame 15 gives 3.75, which wraps to the last quarter of the texture.
      mat(0, 3) += F32(frame) * m.mSeqSegSize[s];
   }
   return mat;
}

void ProcessedShaderMaterial::setTextureTransforms(U32 pass)
{
   PROFILE_SCOPE(ProcessedShaderMaterial_SetTextureTransforms);
   ShaderRenderPassData* rpd = getShaderPass(pass);
   GFXShaderConstBuffer* buffer = getShaderConstBuffer(pass);
   if (!rpd || !buffer || !isSet(rpd->shaderHandles.mTexMatSC))
      return;
   // The animation moves on before the matrix is built from it, and only when the shader of the
   // pass takes a texture matrix.
   mMaterial->advanceAnimation();
   buffer->set(rpd->shaderHandles.mTexMatSC,
               getTextureTransform(rpd->mStageNum, MaterialManager::get()->getTotalTime()));
}

GFXShaderConstBuffer* ProcessedShaderMaterial::getShaderConstBuffer(U32 pass)
{
   if (pass >= mPasses.size())
      return nullptr;
   // Gives null if no parameters are current or if they are of another kind, so callers must test
   // the result before writing constants.
   ShaderMaterialParameters* params = dynamic_cast<ShaderMaterialParameters*>(mCurrentParams);
   return params ? params->getBuffer(pass) : nullptr;
}

ShaderConstHandles* ProcessedShaderMaterial::getShaderConstHandles(U32 pass)
{
   ShaderRenderPassData* rpd = getShaderPass(pass);
   return rpd ? &rpd->shaderHandles : nullptr;
}

// Collects the constants of all passes and makes a handle for each. It has to run after the passes
// are built and again whenever they change, since the handles are tied to these shaders.
void ProcessedShaderMaterial::initMaterialParameters()
{
   clearParameters();
   mShaderConstDesc.clear();

   Vector<GFXShader*> shaders;
   // The list has one entry per pass, null entries included, because handles find their constant
   // by pass number.
   for (U32 i = 0; i < mPasses.size(); ++i)
      shaders.push_back(getShaderPass(i)->shader.getPointer());

   for (GFXShader* shader : shaders)
   {
      if (!shader)
         continue;
      for (const GFXShaderConstDesc& desc : shader->getShaderConstDesc())
      {
         mShaderConstDesc.push_back(desc);
         // A constant used by two shaders is listed twice, but each handle is looked up in all the
         // shaders, so the first one found by name already reaches both passes.
         mParameterHandles.push_back(new ShaderMaterialParameterHandle(desc.name, shaders));
      }
   }
}

// Finds a handle by name or makes one and keeps it, so asking again returns the same pointer. The
// material owns the handle and the caller must not delete it.
MaterialParameterHandle* ProcessedShaderMaterial::getMaterialParameterHandle(const String& name)
{
   for (ShaderMaterialParameterHandle* handle : mParameterHandles)
      if (handle->getName() == name)
         return handle;
   Vector<GFXShader*> shaders;
   for (U32 i = 0; i < mPasses.size(); ++i)
      shaders.push_back(getShaderPass(i)->shader.getPointer());
   // A name that no shader knows still gets a handle, not null. It holds no usable constant, so
   // setting a value through it has no effect.
   ShaderMaterialParameterHandle* handle = new ShaderMaterialParameterHandle(name, shaders);
   mParameterHandles.push_back(handle);
   return handle;
}

// Makes a fresh set of constant buffers, one per pass, so that instances can hold different values
// for the same shaders. The caller owns the result; this class deletes only its own default set.
MaterialParameters* ProcessedShaderMaterial::allocMaterialParameters()
{
   Vector<GFXShaderConstBufferRef> buffers;
   for (U32 i = 0; i < mPasses.size(); ++i)
   {
      GFXShader* shader = getShaderPass(i)->shader;
      // An empty reference keeps the place of a pass without a shader, so the buffer index stays
      // equal to the pass number.
      buffers.push_back(shader ? shader->allocConstBuffer() : GFXShaderConstBufferRef());
   }
   return new ShaderMaterialParameters(mShaderConstDesc, buffers);
}

void ProcessedShaderMaterial::dumpMaterialInfo() const
{
   for (U32 i = 0; i < mPasses.size(); ++i)
   {
      const ShaderRenderPassData* rpd = getShaderPass(i);
      if (rpd->shader)
         Con::printf("  [%i] %s", S32(i), rpd->shader->describeSelf().utf8());
      else
         Con::printf("  [%i] [NULL shader]", S32(i));
   }
}
