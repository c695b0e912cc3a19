// The fixed-function path of a material: one pass, stage textures and device lights.
#include "materials/processedFFMaterial.h"

#include "gfx/gfxDevice.h"
#include "gfx/gfxStructs.h"
#include "gfx/sim/gfxStateBlockData.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "materials/customMaterialDefinition.h"
#include "math/mSceneMatrices.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneState.h"
#include "shaderGen/featureType.h"

// The default set is a plain MaterialParameters, whose setters do nothing. Making it the current
// set at once gives the base class a set to point at before anyone supplies another.
ProcessedFFMaterial::ProcessedFFMaterial(Material& material)
   : ProcessedMaterial(material), mDefaultParameters(new MaterialParameters)
{
   mCurrentParams = mDefaultParameters;
}

ProcessedFFMaterial::~ProcessedFFMaterial()
{
   // Only the default set is deleted here; sets handed out by allocMaterialParameters are not
   // tracked by this object.
   delete mDefaultParameters;
}

// Counts the stages in use without stopping at a gap: a cubemap on stage 0 and a texture on stage
// 2 give 2, so the result is not the highest stage index plus one.
U32 ProcessedFFMaterial::getNumStages()
{
   U32 numStages = 0;
   for (U32 i = 0; i < Material::MAX_STAGES; ++i)
   {
      if (i == 0 && (mMaterial->getCubemapData() || mMaterial->mDynamicCubemap))
      {
         ++numStages;
         // Stage 0 has been counted for its cubemap and must not be counted again for its texture,
         // specular or vertex lighting.
         continue;
      }
      if (mMaterial->mPixelSpecular[i] || mStages[i].hasValidTex() || mMaterial->mVertLit[i])
         ++numStages;
   }
   return numStages;
}

// Always makes exactly one pass, even with neither a diffuse texture nor a lightmap. setStageData
// has to run first because the diffuse test reads mStages.
bool ProcessedFFMaterial::init(const FeatureSet& features, const GFXVertexLayout*,
                               const BaseMatInstance::MatFeaturesDelegate&)
{
   setStageData();
   const bool diffuse = mStages[0].getTex(MFT_DiffuseMap) != nullptr;
   const bool lightmap = features.hasFeature(MFT_LightMap);
   const bool tonemap = features.hasFeature(MFT_ToneMap);
   addPass(0, diffuse, lightmap);

   // The feature set is rebuilt from nothing, so requested features beyond these three, such as
   // normal mapping, are not reported as present.
   mFeatures.clear();
   if (diffuse)
      mFeatures.addFeature(MFT_DiffuseMap);
   if (lightmap)
      mFeatures.addFeature(MFT_LightMap);
   if (tonemap)
      mFeatures.addFeature(MFT_ToneMap); // announced, but no tone map is bound

   initStateBlocks();
   return true;
}

// The texture count follows from the two flags: 0 with neither, 1 with diffuse alone and 2
// whenever there is a lightmap. setTextureStages loops up to that count.
void ProcessedFFMaterial::addPass(U32 stageNum, bool diffuse, bool lightmap)
{
   RenderPassData* pass = new RenderPassData;
   if (diffuse)
   {
      pass->mTexSlot[0] = mStages[stageNum].getTex(MFT_DiffuseMap);
      pass->mTexType[0] = RenderPassData::Standard;
      pass->mNumTex = 1;
   }
   if (lightmap)
   {
      // The lightmap keeps its slot even without a diffuse texture: the count reaches up to it, and the
      // empty slot 0 binds nothing.
      pass->mTexType[1] = RenderPassData::Lightmap;
      pass->mNumTex = 2;
   }
   pass->mStageNum = stageNum;
   pass->mGlow = false;
   pass->mBlendOp = Material::None;
   mPasses.push_back(pass);
}

void ProcessedFFMaterial::addStateBlockDesc(const RenderPassData& pass, GFXStateBlockDesc& desc)
{
   ProcessedMaterial::addStateBlockDesc(pass, desc);
   // A custom material can end up on this path, and its own state block data then still applies on
   // top of the base state. For a plain material the cast gives null and nothing is added.
   if (CustomMaterial* custom = dynamic_cast<CustomMaterial*>(mMaterial))
      if (GFXStateBlockData* data = dynamic_cast<GFXStateBlockData*>(custom->mStateBlockData))
         desc.addDesc(data->getState());
}

bool ProcessedFFMaterial::setupPass(const SceneState* state, const SceneDrawData& sgData, U32 pass)
{
   PROFILE_SCOPE(ProcessedFFMaterial_SetupPass);
   // With the single pass that init makes, index 0 draws and index 1 returns false, which tells
   // the caller that there are no more passes.
   if (pass >= mPasses.size())
      return false;
   // A shader left bound by an earlier draw would replace the fixed-function stages.
   GFX->disableShaders();
   setStateBlock(state, sgData, pass);
   setTextureStages(state, sgData, pass);
   return true;
}

void ProcessedFFMaterial::setTextureStages(const SceneState* state, const SceneDrawData& sgData, U32 pass)
{
   RenderPassData* rpd = getPass(pass);
   if (!rpd)
      return;
   LightManager* lm = state ? state->getLightManager() : nullptr;
   for (U32 i = 0; i < rpd->mNumTex && i < RenderPassData::MaxTextures; ++i)
   {
      // There are no shader constants on this path, so the light manager receives null for both
      // the buffer and the handles.
      if (lm && lm->setTextureStage(sgData, rpd->mTexType[i], i, nullptr, nullptr))
         continue;
      switch (rpd->mTexType[i])
      {
      case RenderPassData::Standard:
         // For such a material the texture supplied with the draw takes precedence; when the draw
         // brings none, the stage's own diffuse texture is used.
         if (mMaterial->isIFL() && sgData.miscTex)
            GFX->setTexture(i, sgData.miscTex);
         else if (rpd->mTexSlot[i])
            GFX->setTexture(i, rpd->mTexSlot[i]);
         break;
      case RenderPassData::Lightmap:
         // The lightmap belongs to the object being drawn, so it is read from the draw data and
         // never stored on the pass.
         GFX->setTexture(i, sgData.lightmap);
         break;
      default:
         break;
      }
   }
}

void ProcessedFFMaterial::setTransforms(SceneMatrices& matrixSet, const SceneState*, U32)
{
   GFX->setWorldMatrix(matrixSet.getObjectToWorld());
   GFX->setViewMatrix(matrixSet.getWorldToView());
   GFX->setProjectionMatrix(matrixSet.getProjection());
}

namespace
{
   /// The device's description of a light, its position and direction in the object's space.
   GFXLightInfo objectSpaceLight(const MatrixF& objTrans, const LightInfo* light)
   {
      GFXLightInfo info;
      light->setGFXLight(&info);
      // The inverse is taken on a copy because inverse() works in place. The position goes through
      // mulP, which applies the translation, and the direction through mulV, which only rotates
      // and scales. For an unrotated object at (10, 0, 0), a light at (12, 0, 0) ends at (2, 0, 0)
      // with its direction unchanged.
      MatrixF worldToObject = objTrans;
      worldToObject.inverse();
      worldToObject.mulP(info.position);
      worldToObject.mulV(info.direction);
      return info;
   }
}

void ProcessedFFMaterial::setSceneInfo(const SceneState*, const SceneDrawData& sgData, U32)
{
   // A draw may bring fewer than two lights: the missing ones are skipped.
   setPrimaryLight(sgData.objTrans, sgData.lights[0]);
   setSecondaryLight(sgData.objTrans, sgData.lights[1]);
}

void ProcessedFFMaterial::setPrimaryLight(const MatrixF& objTrans, const LightInfo* light)
{
   // The ambient colour is device state that outlasts a draw, so it is set back to black before
   // anything else; otherwise the colour of an earlier ambient light would carry over.
   GFX->setGlobalAmbientColor(ColorF(0.0f, 0.0f, 0.0f, 1.0f));
   if (!light)
      return;
   if (light->type == LightInfo::Ambient)
   {
      GFX->setGlobalAmbientColor(light->color);
      return;
   }
   // Both lights are cleared here because setSecondaryLight leaves light 1 alone when it gets
   // null. The secondary light must therefore be set after this method, or it would be switched
   // off again.
   GFX->setLight(0, nullptr);
   GFX->setLight(1, nullptr);
   GFXLightMaterial material;
   // White ambient and diffuse let the light's colours through unchanged, and black emissive adds
   // no light of its own.
   material.ambient = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   material.diffuse = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   material.emissive = ColorF(0.0f, 0.0f, 0.0f, 1.0f);
   material.shininess = 128.0f;
   GFX->setLightMaterial(material);
   const GFXLightInfo info = objectSpaceLight(objTrans, light);
   GFX->setLight(0, &info);
}

void ProcessedFFMaterial::setSecondaryLight(const MatrixF& objTrans, const LightInfo* light)
{
   // Light 1 then stays as setPrimaryLight left it.
   if (!light)
      return;
   const GFXLightInfo info = objectSpaceLight(objTrans, light);
   GFX->setLight(1, &info);
}
