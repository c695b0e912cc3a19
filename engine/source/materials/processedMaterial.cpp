// The processed material's stage textures and state blocks, shared by every way of drawing a material.
#include "materials/processedMaterial.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/sim/cubemapData.h"
#include "materials/matTextureTarget.h"
#include "materials/materialManager.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneState.h"
#include "shaderGen/featureType.h"

namespace
{
   /// The source and destination factors of a material blend operation.
   void blendFactors(S32 blendOp, GFXBlend* src, GFXBlend* dest)
   {
      // With the usual blend sum, source × its factor + destination × its factor, Mul gives source
      // × destination, Add gives source + destination, and AddAlpha weights the source by its
      // alpha before adding it.
      switch (blendOp)
      {
      case Material::Mul:
         *src = GFXBlendDestColor;
         *dest = GFXBlendZero;
         break;
      case Material::Add:
         *src = GFXBlendOne;
         *dest = GFXBlendOne;
         break;
      case Material::AddAlpha:
         *src = GFXBlendSrcAlpha;
         *dest = GFXBlendOne;
         break;
      // LerpAlpha, None and unknown operations end here. With source 0.8, source alpha 0.25 and
      // destination 0.4, the result is 0.8 × 0.25 + 0.4 × 0.75 = 0.5.
      default:
         *src = GFXBlendSrcAlpha;
         *dest = GFXBlendInvSrcAlpha;
         break;
      }
   }

   // Fills in the blend part of a description from a material's operation. The factors are written
   // even for None, but blending is then switched off, so they have no effect.
   void setBlendFromOp(GFXStateBlockDesc& desc, S32 blendOp)
   {
      GFXBlend src, dest;
      blendFactors(blendOp, &src, &dest);
      desc.blendDefined = true;
      desc.blendEnable = blendOp != Material::None;
      desc.blendSrc = src;
      desc.blendDest = dest;
   }

   /// The stage textures a material loads, each under its feature, with the field to try first, the
   /// field to try when that is empty, and the message of a failed load.
   struct StageTexture
   {
      // Held by reference because setStageData recognises the normal map by comparing the address
      // of this type; a copy would have another address and the normal map would load with the
      // diffuse profile.
      const MaterialFeatureType& type;
      // A pointer to the member array, so one table row serves all stages: the material and the
      // stage index are applied at the lookup. The second pointer is null where there is no
      // fallback field.
      String (Material::*first)[Material::MAX_STAGES];
      String (Material::*second)[Material::MAX_STAGES];
      const char* failure;
   };
}

// Keeps a pointer to the caller's material without taking ownership, so the material has to
// outlive this object.
ProcessedMaterial::ProcessedMaterial(Material& material) : mMaterial(&material)
{
}

ProcessedMaterial::~ProcessedMaterial()
{
   // The vector holds plain pointers, so the passes have to be deleted one by one. A subclass
   // destructor has already run by now.
   for (RenderPassData* pass : mPasses)
      delete pass;
   mPasses.clear();
}

void ProcessedMaterial::addShaderMacros(const Vector<GFXShaderMacro>& macros)
{
   // Repeated calls add up, and duplicates are kept. The shader subclass hands the list to the
   // shader generator while it builds passes, so macros have to be added before init to have an
   // effect.
   for (const GFXShaderMacro& macro : macros)
      mUserMacros.push_back(macro);
}

void ProcessedMaterial::setBuffers(GFXVertexBufferHandleBase* vertBuffer, GFXPrimitiveBufferHandle* primBuffer)
{
   // A null handle unbinds the buffer, so that nothing from an earlier draw stays bound in its
   // place.
   GFX->setVertexBuffer(vertBuffer ? vertBuffer->getPointer() : nullptr);
   GFX->setPrimitiveBuffer(primBuffer ? primBuffer->getPointer() : nullptr);
}

String ProcessedMaterial::expandTexturePath(const String& filename) const
{
   // Texture names without a directory are relative to the script that declared the material.
   return filename.find('/') < 0 ? mMaterial->getPath() + filename : filename;
}

GFXTexHandle ProcessedMaterial::_createTexture(const String& filename, GFXTextureUsage* profile)
{
   // Takes the name as the material spells it and expands it here; callers pass the raw name.
   return GFXTexHandle(expandTexturePath(filename), profile,
                       String::ToString("%s() - NA (line %d)", "ProcessedMaterial::_createTexture", 124));
}

void ProcessedMaterial::setStageData()
{
   if (mHasSetStageData)
      return;
   // Set before loading starts, so a texture that failed is not tried, or reported, again on a
   // later call.
   mHasSetStageData = true;

   static const StageTexture textures[] = {
      {MFT_DiffuseMap, &Material::mDiffuseMapFilename, &Material::mBaseTexFilename,
       "Failed to load diffuse map %s for stage %i"},
      {MFT_OverlayMap, &Material::mOverlayMapFilename, &Material::mOverlayTexFilename,
       "Failed to load overlay map %s for stage %i"},
      {MFT_LightMap, &Material::mLightMapFilename, nullptr, "Failed to load light map %s for stage %i"},
      {MFT_ToneMap, &Material::mToneMapFilename, nullptr, "Failed to load tone map %s for stage %i"},
      {MFT_DetailMap, &Material::mDetailMapFilename, &Material::mDetailTexFilename,
       "Failed to load detail map %s for stage %i"},
      {MFT_NormalMap, &Material::mNormalMapFilename, &Material::mBumpTexFilename,
       "Failed to load normal map %s for stage %i"},
      {MFT_SpecularMap, &Material::mSpecularMapFilename, nullptr, "Failed to load specular map %s for stage %i"},
      {MFT_EnvMap, &Material::mEnvMapFilename, &Material::mEnvTexFilename,
       "Failed to load environment map %s for stage %i"},
   };

   for (U32 stage = 0; stage < Material::MAX_STAGES; ++stage)
   {
      for (const StageTexture& entry : textures)
      {
         // A texture handed to the material ready-made (an automatic material's) needs no loading.
         GFXTexHandle ready = mMaterial->getStageTexture(stage, entry.type.getName());
         if (ready.isValid())
         {
            mStages[stage].setTex(entry.type, ready);
            continue;
         }
         // The first field wins whenever it is filled in; the second is read only when the first
         // is empty. A stage with neither is skipped without a message.
         String name = (mMaterial->*entry.first)[stage];
         if (name.isEmpty() && entry.second)
            name = (mMaterial->*entry.second)[stage];
         if (name.isEmpty())
            continue;
         GFXTextureUsage* profile =
            &entry.type == &MFT_NormalMap ? &GFXDefaultStaticNormalMapProfile : &GFXDefaultStaticDiffuseProfile;
         GFXTexHandle texture = _createTexture(name, profile);
         if (texture.isValid())
            mStages[stage].setTex(entry.type, texture);
         else
            ConsoleObject::logError(mMaterial, entry.failure, expandTexturePath(name).utf8(), S32(stage));
      }
   }

   if (!mMaterial->mCubemapName.isEmpty())
   {
      // The cast gives null both for a missing object and for an object of another class, and in
      // either case the material simply goes without a cube map.
      if (CubemapData* cubemap = dynamic_cast<CubemapData*>(Sim::findObject(mMaterial->mCubemapName.utf8())))
      {
         // The map is created before it is asked for, and goes to stage 0, the one stage whose
         // features and passes look for a cube map.
         cubemap->createMap();
         mStages[0].setCubemap(cubemap->getCubemap());
         if (!mStages[0].getCubemap())
            ConsoleObject::logError(mMaterial, "Failed to load cubemap");
      }
   }
}

void ProcessedMaterial::initStateBlockTemplates(GFXStateBlockDesc& stateTranslucent, GFXStateBlockDesc& stateGlow,
                                                GFXStateBlockDesc& stateReflect)
{
   setBlendFromOp(stateTranslucent, mMaterial->mTranslucentBlendOp);
   stateTranslucent.zDefined = true;
   stateTranslucent.zWriteEnable = mMaterial->mTranslucentZWrite;
   stateTranslucent.alphaDefined = true;
   stateTranslucent.alphaTestEnable = mMaterial->mAlphaTest;
   stateTranslucent.alphaTestRef = mMaterial->mAlphaRef;
   // Greater-or-equal lets the reference value itself pass: with a reference of 128, alpha 128 is
   // drawn and 127 is rejected.
   stateTranslucent.alphaTestFunc = GFXCmpGreaterEqual;
   stateTranslucent.samplersDefined = true;
   stateTranslucent.samplers[0].textureColorOp = GFXTOPModulate;
   stateTranslucent.samplers[0].alphaOp = GFXTOPModulate;
   stateTranslucent.samplers[0].alphaArg1 = GFXTATexture;
   stateTranslucent.samplers[0].alphaArg2 = GFXTADiffuse;

   stateGlow.zDefined = true;
   stateGlow.zWriteEnable = false;

   stateReflect.cullDefined = true;
   // Mirroring a view turns the winding of its triangles round, which is why reflections have a
   // cull mode of their own. Double-sided materials cull nothing here either.
   stateReflect.cullMode = mMaterial->isDoubleSided() ? GFXCullNone : GFXCullCW;
}

void ProcessedMaterial::addStateBlockDesc(const RenderPassData& pass, GFXStateBlockDesc& desc)
{
   if (pass.mBlendOp != Material::None)
      setBlendFromOp(desc, pass.mBlendOp);
   if (mMaterial->isDoubleSided())
      desc.setCullMode(GFXCullNone);
   if (mMaterial->mAlphaTest)
      desc.setAlphaTest(true, GFXCmpGreaterEqual, mMaterial->mAlphaRef);

   desc.samplersDefined = true;
   // The second bound keeps the loop inside the pass's fixed arrays, whatever the texture count
   // says.
   for (U32 i = 0; i < pass.mNumTex && i < RenderPassData::MaxTextures; ++i)
   {
      if (pass.mTexType[i] == RenderPassData::Standard)
      {
         // Wrapping lets texture coordinates leave the range 0 to 1, as they do when the texture
         // animation scrolls or steps through a sequence.
         desc.samplers[i].addressModeU = GFXAddressWrap;
         desc.samplers[i].addressModeV = GFXAddressWrap;
         desc.samplers[i].textureColorOp = GFXTOPModulate;
      }
      else if (pass.mTexType[i] == RenderPassData::TexTarget)
      {
         // A texture target sets up its own sampler; without one the sampler keeps its defaults.
         if (MatTextureTarget* target = pass.mTexTarget[i])
            target->setupSamplerState(&desc.samplers[i]);
      }
   }

   // A depth pre-pass has written depth already; OpenGL devices keep writing it.
   if (MaterialManager::get()->getUsingPrePass() && GFX && GFX->getAdapterType() != OpenGL)
   {
      desc.zDefined = true;
      desc.zWriteEnable = false;
   }

   // Merged after the material's own settings, as the last part of the description.
   desc.addDesc(mUserDefined);
}

void ProcessedMaterial::initPassStateBlock(RenderPassData* pass)
{
   GFXStateBlockDesc stateTranslucent, stateGlow, stateReflect;
   initStateBlockTemplates(stateTranslucent, stateGlow, stateReflect);
   GFXStateBlockDesc passDesc;
   // The pass's part does not depend on the draw, so it is worked out once and merged into each
   // combination below.
   addStateBlockDesc(*pass, passDesc);

   // The index is itself the set of flags, the same one getRenderStateIndex computes. Index 6, for
   // example, is translucent plus glow, so it merges those two templates and then the pass's part.
   for (U32 i = 0; i < RenderPassData::StateBlockCount; ++i)
   {
      GFXStateBlockDesc desc;
      if (i & RenderPassData::STATE_REFLECT)
         desc.addDesc(stateReflect);
      if (i & RenderPassData::STATE_TRANSLUCENT)
         desc.addDesc(stateTranslucent);
      if (i & RenderPassData::STATE_GLOW)
         desc.addDesc(stateGlow);
      desc.addDesc(passDesc);
      // Written straight to the finished description, after the merges, so no merged part can
      // override the wireframe fill.
      if (i & RenderPassData::STATE_WIREFRAME)
         desc.fillMode = GFXFillWireframe;
      pass->mRenderStates[i] = GFX->createStateBlock(desc);
   }
}

void ProcessedMaterial::initStateBlocks()
{
   for (RenderPassData* pass : mPasses)
      initPassStateBlock(pass);
}

U32 ProcessedMaterial::getRenderStateIndex(const SceneState* state, const SceneDrawData& sgData)
{
   // A draw faded to visibility 0.5 in a reflection pass with wireframe on gives 1 + 2 + 8 = 11.
   // Without a scene state the draw counts as not reflected.
   U32 index = 0;
   if (state && state->isReflectPass())
      index |= RenderPassData::STATE_REFLECT;
   if (mMaterial->isTranslucent() || sgData.visibility < 1.0f)
      index |= RenderPassData::STATE_TRANSLUCENT;
   if (sgData.binType == SceneDrawData::GlowBin)
      index |= RenderPassData::STATE_GLOW;
   if (sgData.wireframe)
      index |= RenderPassData::STATE_WIREFRAME;
   return index;
}

void ProcessedMaterial::setStateBlock(const SceneState* state, const SceneDrawData& sgData, U32 pass)
{
   RenderPassData* data = getPass(pass);
   // For a pass beyond the last, the device keeps the state block it had.
   if (!data)
      return;
   GFX->setStateBlock(data->mRenderStates[getRenderStateIndex(state, sgData)]);
}
