// Terrain cell materials: passes from feature sets, their constants and states, and binding a pass
#include "terrain/terrCellMaterial.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/util/screenSpace.h"
#include "lighting/lightManager.h"
#include "materials/matTextureTarget.h"
#include "materials/materialManager.h"
#include "math/mPoint4.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderPrePassMgr.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/shaderFeature.h"
#include "shaderGen/shaderGen.h"
#include "terrain/terrCell.h"
#include "terrain/terrData.h"
#include "terrain/terrFeatureTypes.h"
#include "terrain/terrMaterial.h"

// Turns the set of layers on a cell into shader passes and binds them one after another for
// drawing. init makes a record for each layer, and _createPass moves a group of them into a pass,
// trying smaller groups until a shader can be made. A draw needs setTransformAndEye for the
// matrices and then setupPass until it returns false; mCurrentPass carries the position between
// those calls. Passes own their layer records, and the material owns its passes and an optional
// second material for the pre-pass.
const char* const TerrainCellMaterial::ConstantNames[ConstantCount] = {
   "$modelview",  "$worldViewOnly", "$viewToObj",  "$eyePosWorld",        "$eyePos",          "$objTrans",
   "$worldToObj", "$vEye",          "$layerSize",  "$rtParams0",          "$lightInfoBuffer", "$baseTexMap",
   "$layerTex",   "$lightMapTex",   "$squareSize", "$oneOverTerrainSize", "$fogData",         "$fogColor",
};

namespace
{
   /// The layer's constants and samplers in its pass: "$detailMap" n and so on.
   String layerConstant(const char* name, U32 n)
   {
      return String::ToString("%s%u", name, n);
   }

   // Without a scene graph or a light manager the answer is false, and passes are then built with
   // normal maps and without the lightmap and fog features.
   bool isBasicLighting()
   {
      LightManager* manager = gClientSceneGraph ? gClientSceneGraph->getLightManager() : nullptr;
      return manager && manager->getId() == String("BLM");
   }

   /// Compile errors are reported for the last try only (a single layer), warnings always.
   struct ShaderReporting
   {
      // The two flags are static members of GFXShader, so they are saved here and put back by the
      // destructor, whatever way the scope is left.
      ShaderReporting(bool errors) : mErrors(GFXShader::logErrors), mWarnings(GFXShader::logWarnings)
      {
         GFXShader::logErrors = errors;
         GFXShader::logWarnings = true;
      }
      ~ShaderReporting()
      {
         GFXShader::logErrors = mErrors;
         GFXShader::logWarnings = mWarnings;
      }
      bool mErrors, mWarnings;
   };

   // Sampler states are stored by texture unit, and the unit comes from the shader's own register.
   // A handle the shader does not use, or a register outside the array, leaves the description
   // unchanged.
   void setSampler(GFXStateBlockDesc& desc, GFXShaderConstHandle* handle, const GFXSamplerStateDesc& sampler)
   {
      if (!handle || !handle->isValid())
         return;
      const S32 unit = handle->getSamplerRegister();
      if (unit >= 0 && unit < S32(GFXStateBlockDesc::SamplerCount))
         desc.samplers[unit] = sampler;
   }

   // Wrapping is needed because detail coordinates run far beyond 1: the texture repeats many
   // times across the terrain.
   GFXSamplerStateDesc detailSampler()
   {
      GFXSamplerStateDesc sampler;
      sampler.addressModeU = sampler.addressModeV = sampler.addressModeW = GFXAddressWrap;
      sampler.magFilter = GFXTextureFilterLinear;
      sampler.minFilter = GFXTextureFilterAnisotropic;
      sampler.mipFilter = GFXTextureFilterLinear;
      sampler.maxAnisotropy = 4;
      return sampler;
   }

   // Looks up the unit in the same way as setSampler, so a texture meets the sampler state that
   // was set for it. The texture is passed on as it is, null included.
   void bindAt(GFXShaderConstHandle* handle, GFXTextureObject* texture)
   {
      if (!handle || !handle->isValid())
         return;
      const S32 unit = handle->getSamplerRegister();
      if (unit >= 0)
         GFX->setTexture(U32(unit), texture);
   }
}

// A pass owns its layer records. A list that still shares records with init's candidates must be
// emptied before the pass is deleted, or they would be deleted twice.
TerrainCellMaterial::Pass::~Pass()
{
   for (LayerInfo* layer : layers)
      delete layer;
   layers.clear();
}

TerrainCellMaterial::~TerrainCellMaterial()
{
   delete mPrePassVariant;
   mPrePassVariant = nullptr;
   mLightInfoTarget = nullptr;
   destroyPasses();
}

void TerrainCellMaterial::destroyPasses()
{
   for (Pass* pass : mPasses)
      delete pass;
   mPasses.clear();
}

// Can be called again on a live material: the old passes are destroyed and the pass counter
// rewound. Mask 11 gives candidates 0, 1 and 3. With withoutLayers exactly one pass is tried,
// showing the base texture; with mask 0 and without that flag there is no pass, and setupPass
// returns false at once.
void TerrainCellMaterial::init(TerrainBlock* terrain, U64 layerMask, bool forPrePass, bool withoutLayers)
{
   mTerrain = terrain;
   mLayerMask = layerMask;

   Vector<LayerInfo*> candidates;
   for (U32 i = 0; i < 64; ++i)
      if (layerMask & (U64(1) << i))
         candidates.push_back(new LayerInfo(terrain ? terrain->getLayerMaterial(i) : nullptr, i));

   mCurrentPass = 0;
   destroyPasses();

   // Ends because each successful _createPass removes at least one candidate from a non-empty
   // list.
   while (!candidates.empty() || withoutLayers)
   {
      Pass* pass = new Pass;
      mPasses.push_back(pass);
      if (!_createPass(candidates, pass, mPasses.size() == 1, forPrePass, withoutLayers))
      {
         Con::errorf("TerrainCellMaterial::init - Failed to create pass!");
         // The failed pass's layers are still candidates: each record is deleted once, below.
         pass->layers.clear();
         // Passes that had already succeeded go as well, so a failed material draws nothing rather
         // than part of its layers.
         destroyPasses();
         for (LayerInfo* layer : candidates)
            delete layer;
         candidates.clear();
         break;
      }
      if (withoutLayers)
         break;
   }
   for (LayerInfo* layer : candidates)
      delete layer;

   // An existing pre-pass variant is rebuilt at the same time, so both materials follow the same
   // terrain and mask.
   if (mPrePassVariant)
      mPrePassVariant->init(terrain, layerMask, true, withoutLayers);
}

// Tries the first count candidates in one shader and halves count until one can be made. On
// success those candidates have left the list, kept by the pass or deleted. On failure the list is
// untouched and remains the caller's to delete.
bool TerrainCellMaterial::_createPass(Vector<LayerInfo*>& candidates, Pass* pass, bool isFirstPass, bool forPrePass,
                                      bool withoutLayers)
{
   if (!GFXDevice::devicePresent())
      return false;
   const bool isBLM = isBasicLighting();
   U32 count = candidates.size();

   FeatureSet features;
   Vector<GFXTexHandle> normalMaps;
   GFXShaderRef shader;
   for (;;)
   {
      // Each try starts afresh, because with fewer candidates both the feature set and the layers'
      // places in the pass change.
      features.clear();
      normalMaps.clear();
      pass->layers.clear();

      features.addFeature(MFT_VertTransform);
      features.addFeature(MFT_TerrainBaseMap);
      features.addFeature(MFT_TerrainEmpty);
      if (forPrePass)
      {
         features.addFeature(MFT_EyeSpaceDepthOut);
         features.addFeature(MFT_PrePassConditioner);
      }
      else
         features.addFeature(MFT_RTLighting);

      if (!withoutLayers)
         for (U32 i = 0; i < count; ++i)
         {
            LayerInfo* layer = candidates[i];
            const TerrainMaterial* material = layer->material;
            // A layer without a material, or without a detail texture, shows the base texture only.
            if (!material || material->getDetailSize() <= 0.0f || material->getDetailDistance() <= 0.0f ||
                material->getDetailMap().isEmpty())
               continue;
            // n is the place within this pass, not the terrain's layer number: layers 2 and 5
            // become 0 and 1. Skipped candidates use up no place.
            const S32 n = S32(pass->layers.size());
            features.addFeature(MFT_TerrainDetailMap, n);
            GFXTexHandle normalMap;
            if (!isBLM && !material->getNormalMap().isEmpty())
            {
               features.addFeature(MFT_TerrainNormalMap, n);
               normalMap.set(material->getNormalMap(), &GFXDefaultStaticNormalMapProfile,
                             "TerrainCellMaterial::_createPass() - NormalMap");
               // Normal maps in DXT5 get an extra feature, so the format has to be known before
               // the shader is generated; that is why the texture is loaded during the try.
               if (normalMap && normalMap.getFormat() == GFXFormatDXT5)
                  features.addFeature(MFT_IsDXTnm, n);
               // Parallax is only reached for a layer with a normal map, and never combined with
               // side projection.
               if (material->getParallaxScale() > 0.0f && GFX->getPixelShaderVersion() >= 2.0f &&
                   !material->useSideProjection())
                  features.addFeature(MFT_TerrainParallaxMap, n);
            }
            if (material->useSideProjection())
               features.addFeature(MFT_TerrainSideProject, n);
            pass->layers.push_back(layer);
            // Pushed even when the handle is empty, so that normalMaps[n] keeps belonging to
            // layers[n].
            normalMaps.push_back(normalMap);
         }

      if (isBLM)
      {
         features.addFeature(MFT_TerrainLightMap);
         features.addFeature(MFT_Fog);
      }
      if (!isFirstPass)
         features.addFeature(MFT_TerrainAdditive);

      FeatureData featureData;
      featureData.features = features;
      featureData.materialFeatures = features;

      ShaderFeature::Resources total;
      FeatureManager& registry = FeatureManager::instance();
      for (U32 i = 0; i < features.getCount(); ++i)
      {
         S32 index = -1;
         const MaterialFeatureType* type = features.getAt(i, &index);
         ShaderFeature* feature = type ? registry.getByType(*type) : nullptr;
         if (!feature)
            continue;
         // A feature type has one object in the registry, which serves each layer in turn. It must
         // be told its index before it is asked for its counts.
         feature->setProcessIndex(index);
         const ShaderFeature::Resources counts = feature->getResourceCounts(featureData);
         total.numTex += counts.numTex;
         total.numTexReg += counts.numTexReg;
      }

      // The sampler test is strict: with 16 samplers a pass may use 15. A try over either limit is
      // not compiled; shader stays null and the next try takes fewer candidates, just as after a
      // failed compile.
      if (total.numTex < GFX->getNumSamplers() && total.numTexReg <= 10)
      {
         ShaderReporting reporting(count == 1);
         shader = ShaderGen::instance().getShader(featureData, TerrCell::getVertexLayout(), nullptr);
      }
      if (shader)
         break;
      // With one candidate, or none, there is nothing left to split. The pass gives up its records
      // so that they stay owned by the candidate list.
      if (count < 2)
      {
         pass->layers.clear();
         return false;
      }
      // 7 -> 4 -> 2 -> 1
      count -= count / 2;
   }

   pass->features = features;
   pass->shader = shader;
   pass->consts = shader->allocConstBuffer();
   // Looked up by name once, so that drawing can index by constant. The names must therefore stand
   // in the same order as the values that index handles.
   for (U32 i = 0; i < ConstantCount; ++i)
      pass->handles[i] = shader->getShaderConstHandle(ConstantNames[i]);

   // n matches the index given to the layer's features above, so the generated names and the ones
   // asked for here agree.
   for (U32 n = 0; n < pass->layers.size(); ++n)
   {
      LayerInfo* layer = pass->layers[n];
      layer->detailScaleAndFadeHandle = shader->getShaderConstHandle(layerConstant("$detailScaleAndFade", n));
      layer->detailIdStrengthParallaxHandle =
         shader->getShaderConstHandle(layerConstant("$detailIdStrengthParallax", n));
      layer->detailMapHandle = shader->getShaderConstHandle(layerConstant("$detailMap", n));
      // The detail texture is loaded only once a shader is settled and really samples it, so
      // failed tries load none.
      if (layer->detailMapHandle && layer->detailMapHandle->isValid())
         layer->detailTexture.set(layer->material->getDetailMap(), &GFXDefaultStaticDiffuseProfile,
                                  "TerrainCellMaterial::_createPass() - DetailMap");
      layer->normalMapHandle = shader->getShaderConstHandle(layerConstant("$normalMap", n));
      if (layer->normalMapHandle && layer->normalMapHandle->isValid())
         layer->normalTexture = normalMaps[n];
   }

   GFXStateBlockDesc desc;
   // Later passes are laid over earlier ones by their alpha: a coverage of 0.25 takes a quarter of
   // this pass and three quarters of what is there.
   if (!isFirstPass)
   {
      desc.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      // The pre-pass keeps its depth in blue and alpha: later layers only bend the normal.
      if (forPrePass)
         desc.setColorWrites(true, true, false, false);
   }
   // With a pre-pass the depth is there already, except where the device's depth rules differ.
   const bool depthWrite =
      !(MaterialManager::get()->getUsingPrePass() && GFX->getAdapterType() != OpenGL && !forPrePass);
   // Depth is always tested. Writing is left out only for colour passes that follow a pre-pass on
   // an adapter other than OpenGL.
   desc.setZReadWrite(true, depthWrite);

   desc.samplersDefined = true;
   setSampler(desc, pass->handles[BaseTexMap], GFXSamplerStateDesc::getWrapLinear());
   // Layer indices must not be filtered: halfway between layers 2 and 6, a linear sampler would
   // report layer 4.
   setSampler(desc, pass->handles[LayerTex], GFXSamplerStateDesc::getClampPoint());
   setSampler(desc, pass->handles[LightInfoBuffer], GFXSamplerStateDesc::getClampPoint());
   setSampler(desc, pass->handles[LightMapTex], GFXSamplerStateDesc::getWrapLinear());
   for (LayerInfo* layer : pass->layers)
   {
      setSampler(desc, layer->detailMapHandle, detailSampler());
      setSampler(desc, layer->normalMapHandle, detailSampler());
   }
   // Added before the blocks are created, so the wireframe and reflection variants carry the
   // stencil settings as well.
   if (forPrePass)
      desc.addDesc(RenderPrePassMgr::stencilMarkDesc(false));

   pass->stateBlock = GFX->createStateBlock(desc);
   // Wireframe works on a copy to keep its fill mode out of the reflection block. That one changes
   // desc itself, which is no longer needed afterwards, and has its own cull mode because a
   // mirrored view turns the triangles' winding round.
   GFXStateBlockDesc wireframe = desc;
   wireframe.fillMode = GFXFillWireframe;
   pass->wireframeStateBlock = GFX->createStateBlock(wireframe);
   desc.setCullMode(GFXCullCW);
   pass->reflectStateBlock = GFX->createStateBlock(desc);

   // The candidates this pass took leave the list; those that drew nothing are done with.
   for (U32 i = 0; i < count; ++i)
   {
      LayerInfo* layer = candidates[i];
      bool taken = false;
      for (LayerInfo* kept : pass->layers)
         taken = taken || kept == layer;
      if (!taken)
         delete layer;
   }
   // If 4 of 7 candidates were tried and one had no detail texture, three now belong to the pass,
   // one is deleted and three remain for the next pass.
   if (count > 0)
      candidates.erase(U32(0), count);
   return true;
}

// Fills the constants of all passes in one call, as setupPass sets no matrices itself.
void TerrainCellMaterial::setTransformAndEye(const MatrixF& modelXfm, const MatrixF& viewXfm, const MatrixF& projectXfm,
                                             F32 farDistance)
{
   PROFILE_SCOPE(TerrainCellMaterial_SetTransformAndEye);
   // Multiplied as projection * view * model, so a vertex is transformed by the model matrix
   // first. The product goes to the constant named "$modelview".
   MatrixF worldViewProj = projectXfm;
   worldViewProj.mul(viewXfm);
   worldViewProj.mul(modelXfm);

   MatrixF cameraToWorld = viewXfm;
   cameraToWorld.inverse();
   const Point3F eyePosWorld = cameraToWorld.getPosition();
   // The eye is also moved into the terrain's own space, where the cell vertices are given.
   MatrixF worldToObj = modelXfm;
   worldToObj.inverse();
   Point3F eyePos = eyePosWorld;
   worldToObj.mulP(eyePos);
   // Column 1 is the camera's forward axis. Divided by the far distance it has length 0.001 for a
   // distance of 1000; a distance of zero gives a zero vector.
   Point3F vEye = cameraToWorld.getColumn3F(1);
   vEye *= farDistance != 0.0f ? 1.0f / farDistance : 0.0f;

   for (Pass* pass : mPasses)
   {
      GFXShaderConstBuffer* consts = pass->consts.getPointer();
      if (!consts)
         continue;
      consts->set(pass->handles[ModelView], worldViewProj, GFXSCT_Float4x4);
      // The extra product and its inverse are only worked out when the shader uses one of them.
      // The matrix is inverted in place, so the first constant has to be set before that.
      if (pass->valid(WorldViewOnly) || pass->valid(ViewToObj))
      {
         MatrixF worldView = viewXfm;
         worldView.mul(modelXfm);
         consts->set(pass->handles[WorldViewOnly], worldView, GFXSCT_Float4x4);
         worldView.inverse();
         consts->set(pass->handles[ViewToObj], worldView, GFXSCT_Float4x4);
      }
      consts->set(pass->handles[EyePosWorld], eyePosWorld);
      consts->set(pass->handles[EyePos], eyePos);
      consts->set(pass->handles[ObjTrans], modelXfm, GFXSCT_Float4x4);
      consts->set(pass->handles[WorldToObj], worldToObj, GFXSCT_Float4x4);
      consts->set(pass->handles[VEye], vEye);
   }
}

// Runs on each setupPass, so changed material values or a new smDetailScale show at the next draw
// without rebuilding the passes.
void TerrainCellMaterial::_updateMaterialConsts(Pass* pass)
{
   PROFILE_SCOPE(TerrainCellMaterial_UpdateMaterialConsts);
   GFXShaderConstBuffer* consts = pass->consts.getPointer();
   const F32 terrainSize = mTerrain ? F32(mTerrain->getFileGridSize()) * mTerrain->getSquareSize() : 0.0f;
   for (LayerInfo* layer : pass->layers)
   {
      const TerrainMaterial* material = layer->material;
      F32 scale = 1.0f;
      const F32 detailSize = material->getDetailSize();
      // The number of repeats across the terrain: 256 samples of 2 units make 512, and a detail
      // size of 4 gives 128. A size next to zero keeps the scale at 1 instead of dividing.
      if (detailSize <= -1e-6f || detailSize >= 1e-6f)
         scale = terrainSize / detailSize; // detail repeats across the terrain
      const F32 fadeDistance = TerrainBlock::smDetailScale * material->getDetailDistance();
      // The inverse is passed along to spare the shader a division: a fade distance of 200 gives
      // 0.005, one next to zero gives 0.
      const F32 invFade = fadeDistance <= -1e-6f || fadeDistance >= 1e-6f ? 1.0f / fadeDistance : 0.0f;
      consts->set(layer->detailScaleAndFadeHandle, Point4F(scale, -scale, fadeDistance, invFade));
      consts->set(layer->detailIdStrengthParallaxHandle,
                  Point3F(F32(layer->layerIndex), material->getDetailStrength(), material->getParallaxScale()));
   }
}

// Binds the next pass and returns true; after the last one it rewinds and returns false. Two
// passes answer true, true, false. Call it until it returns false, or the next draw with this
// material starts in the middle.
bool TerrainCellMaterial::setupPass(const SceneState* state, const SceneDrawData& sceneData)
{
   PROFILE_SCOPE(TerrainCellMaterial_SetupPass);
   if (mCurrentPass >= mPasses.size() || !GFXDevice::devicePresent())
   {
      mCurrentPass = 0;
      return false;
   }
   Pass* pass = mPasses[mCurrentPass];
   _updateMaterialConsts(pass);

   if (mTerrain)
   {
      bindAt(pass->handles[BaseTexMap], mTerrain->getBaseTexture());
      bindAt(pass->handles[LayerTex], mTerrain->getLayerIndexTexture());
      if (pass->valid(LightMapTex))
         bindAt(pass->handles[LightMapTex], mTerrain->getLightMapTex());
   }

   // Wireframe takes precedence over reflection when both apply.
   if (sceneData.wireframe)
      GFX->setStateBlock(pass->wireframeStateBlock);
   else if (state && state->isReflectPass())
      GFX->setStateBlock(pass->reflectStateBlock);
   else
      GFX->setStateBlock(pass->stateBlock);
   GFX->setShader(pass->shader);
   GFX->setShaderConstBuffer(pass->consts);

   // The light manager writes into this pass's constant buffer and needs the index of the pass, so
   // mCurrentPass may only be advanced at the end.
   if (LightManager* lights = state ? state->getLightManager() : nullptr)
      lights->setLightInfo(nullptr, nullptr, sceneData, state, mCurrentPass, pass->consts);

   for (LayerInfo* layer : pass->layers)
   {
      bindAt(layer->detailMapHandle, layer->detailTexture);
      bindAt(layer->normalMapHandle, layer->normalTexture);
   }

   GFXShaderConstBuffer* consts = pass->consts.getPointer();
   GFXTextureObject* layerTex = mTerrain ? mTerrain->getLayerIndexTexture() : nullptr;
   // The width in texels lets the shader work in whole texels of the layer index texture; without
   // a texture it is 0.
   consts->set(pass->handles[LayerSize], layerTex ? F32(layerTex->getWidth()) : 0.0f);
   if (mTerrain)
   {
      const F32 terrainSize = F32(mTerrain->getFileGridSize()) * mTerrain->getSquareSize();
      consts->set(pass->handles[OneOverTerrainSize], terrainSize != 0.0f ? 1.0f / terrainSize : 0.0f);
      consts->set(pass->handles[SquareSize], mTerrain->getSquareSize());
   }
   consts->set(pass->handles[FogData],
               Point3F(sceneData.fogDensity, sceneData.fogDensityOffset, sceneData.fogHeightFalloff));
   consts->set(pass->handles[FogColor], sceneData.fogColor);

   if (pass->valid(LightInfoBuffer) && pass->valid(RtParams0))
   {
      // The target is looked up by name until it is found and then kept, so a light buffer
      // registered later is still picked up.
      if (mLightInfoTarget.isNull())
         mLightInfoTarget = MatTextureTarget::findTargetByName("lightinfo");
      // Without a light buffer the sampler stays unbound and the parameters unset.
      if (MatTextureTarget* target = mLightInfoTarget.getPointer())
         if (GFXTextureObject* texture = target->getTargetTexture(0))
         {
            bindAt(pass->handles[LightInfoBuffer], texture);
            Point4F params;
            // The parameters take the target's size and viewport into account, as the viewport
            // need not cover the whole texture.
            screenSpaceTargetParams(Point2I(S32(texture->getWidth()), S32(texture->getHeight())),
                                    target->getTargetViewport(), params);
            consts->set(pass->handles[RtParams0], params);
         }
   }

   ++mCurrentPass;
   return true;
}

// Made on first request and owned by this material. With an empty mask it is built without layers,
// because init would otherwise give it no pass at all and the cell would leave no depth.
TerrainCellMaterial* TerrainCellMaterial::getPrePassVariant()
{
   if (!mPrePassVariant)
   {
      mPrePassVariant = new TerrainCellMaterial;
      mPrePassVariant->init(mTerrain, mLayerMask, true, mLayerMask == 0);
   }
   return mPrePassVariant;
}
