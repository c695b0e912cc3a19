// Shadow material hooks: the depth-only instances of a material and the features they keep.
#include "lighting/shadowMap/shadowMaterialHook.h"

#include "gfx/gfxStateBlock.h"
#include "lighting/shadowMap/shadowMatInstance.h"
#include "materials/customMaterialDefinition.h"
#include "materials/materialManager.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"

const MatInstanceHookType ShadowMaterialHook::Type("ShadowMap");
const char* const ShadowMaterialHook::DefaultShadowMaterialName = "AL_DefaultShadowMaterial";

ShadowMaterialHook::~ShadowMaterialHook()
{
   for (ShadowMatInstance*& mat : mShadowMat)
   {
      delete mat;
      mat = nullptr;
   }
}

ShadowMaterialHook* ShadowMaterialHook::findOrCreate(BaseMatInstance* inMat)
{
   if (!inMat)
      return nullptr;
   ShadowMaterialHook* hook = static_cast<ShadowMaterialHook*>(inMat->getHook(Type));
   if (!hook)
   {
      hook = new ShadowMaterialHook;
      hook->init(inMat);
      inMat->addHook(hook);
   }
   return hook;
}

BaseMatInstance* ShadowMaterialHook::getShadowMat(S32 type) const
{
   if (type == ShadowType_PSSM)
      type = ShadowType_Spot; // both draw plain depth from a camera-like view
   if (type < 0 || type >= ShadowType_Count)
      return nullptr;
   return mShadowMat[type];
}

void ShadowMaterialHook::init(BaseMatInstance* inMat)
{
   if (!inMat)
      return;
   Material* material = inMat->getMaterial();
   if (material && dynamic_cast<CustomMaterial*>(material))
      material = MaterialManager::get()->getMaterialDefinitionByName(DefaultShadowMaterialName);
   if (!material)
      return;
   const GFXVertexLayout* vertexFormat = inMat->getVertexFormat();

   FeatureSet features;
   features.addFeature(MFT_VertTransform);
   features.addFeature(MFT_DiffuseMap);
   features.addFeature(MFT_TexAnim);
   features.addFeature(MFT_AlphaTest);

   // Opaque depth: no blending, no fixed alpha test (cut-outs test in the shader), depth on.
   GFXStateBlockDesc desc;
   desc.setBlend(false, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setAlphaTest(false, GFXCmpGreaterEqual, 0);
   desc.setZReadWrite(true, true);

   auto make = [&](const GFXStateBlockDesc& stateDesc, bool cubeMacro, const FeatureSet& set) {
      ShadowMatInstance* mat = new ShadowMatInstance(*material);
      mat->getFeaturesDelegate() = BaseMatInstance::MatFeaturesDelegate(&ShadowMaterialHook::overrideFeatures);
      mat->setUserStateBlock(stateDesc);
      if (cubeMacro)
         mat->addShaderMacro("CUBE_SHADOW_MAP", "");
      mat->init(set, vertexFormat);
      return mat;
   };

   mShadowMat[ShadowType_Spot] = make(desc, false, features);

   GFXStateBlockDesc cubeDesc = desc;
   cubeDesc.setCullMode(GFXCullCW);
   mShadowMat[ShadowType_CubeMap] = make(cubeDesc, true, features);

   // Both halves in one pass are seen from both sides, so nothing is culled.
   features.addFeature(MFT_ParaboloidVertTransform);
   features.addFeature(MFT_IsSinglePassParaboloid);
   features.removeFeature(MFT_VertTransform);
   GFXStateBlockDesc singlePassDesc = desc;
   singlePassDesc.setCullMode(GFXCullNone);
   mShadowMat[ShadowType_DualParaboloidSinglePass] = make(singlePassDesc, false, features);

   features.addFeature(MFT_ParaboloidVertTransform);
   features.removeFeature(MFT_IsSinglePassParaboloid);
   features.removeFeature(MFT_VertTransform);
   mShadowMat[ShadowType_DualParaboloid] = make(desc, false, features);
}

// Only the first stage draws depth. Its diffuse map (and the animation of it) stays only for alpha-tested
// cut-outs; the paraboloid transforms follow what the hook asked for; the depth output is the plain depth
// of the paraboloid projection, or the eye-space depth for the others.
void ShadowMaterialHook::overrideFeatures(ProcessedMaterial*, U32 stage, FeatureData& fd, const FeatureSet& features)
{
   FeatureSet& out = fd.features;
   if (stage != 0)
   {
      out.clear();
      return;
   }
   if (!out.hasFeature(MFT_AlphaTest))
   {
      out.removeFeature(MFT_TexAnim);
      out.removeFeature(MFT_DiffuseMap);
   }
   out.setFeature(MFT_ParaboloidVertTransform, features.hasFeature(MFT_ParaboloidVertTransform));
   out.setFeature(MFT_IsSinglePassParaboloid, features.hasFeature(MFT_IsSinglePassParaboloid));
   if (out.hasFeature(MFT_ParaboloidVertTransform))
      out.addFeature(MFT_DepthOut);
   else
      out.addFeature(MFT_EyeSpaceDepthOut);
}
