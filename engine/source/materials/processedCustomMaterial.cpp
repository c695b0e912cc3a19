// The custom-shader path of a material: named textures, the shader data's shader and dynamic-field
// constants.
#include "materials/processedCustomMaterial.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/simFieldDictionary.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/sim/cubemapData.h"
#include "gfx/sim/gfxStateBlockData.h"
#include "lighting/lightManager.h"
#include "materials/customMaterialDefinition.h"
#include "materials/matTextureTarget.h"
#include "materials/materialManager.h"
#include "materials/shaderData.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneState.h"

#include <cstdio>

namespace
{
   // The cast gives null both when the material names no shader data and when the object it names
   // is of another type, so callers need only one check.
   ShaderData* shaderDataOf(CustomMaterial* material)
   {
      return dynamic_cast<ShaderData*>(material->getShaderData());
   }

   /// Three or four integers separated by blanks (the console has parsers up to two).
   bool parseInts(const char* text, S32* out, U32 count)
   {
      // Each round reads from where the last one stopped. For "10 20 30" the first scan consumes 2
      // characters and the next two consume 3 each, the leading blank included.
      const char* walk = text;
      for (U32 i = 0; i < count; ++i)
      {
         S32 consumed = 0;
         // The %n conversion stores the characters read but is not counted in the result, so one
         // good integer gives 1. Too few numbers make this fail, with the earlier elements of out
         // already written; text after the last wanted number is ignored.
         if (std::sscanf(walk, "%d%n", &out[i], &consumed) != 1)
            return false;
         walk += consumed;
      }
      return true;
   }

   template <class T>
   bool parseAndSet(MaterialParameters* params, MaterialParameterHandle* handle, const char* text)
   {
      T value{};
      // The constant is set only after a good parse, so bad text leaves it with the value it had.
      if (!parseValueFromString(String(text), &value))
         return false;
      params->set(handle, value);
      return true;
   }

   /// Sets a constant from a field's text by the constant's type; false when the text does not parse.
   bool setFromText(MaterialParameters* params, MaterialParameterHandle* handle, GFXShaderConstType type,
                    const char* text)
   {
      S32 n[4];
      switch (type)
      {
      case GFXSCT_Float:
         return parseAndSet<F32>(params, handle, text);
      case GFXSCT_Float2:
         return parseAndSet<Point2F>(params, handle, text);
      case GFXSCT_Float3:
         return parseAndSet<Point3F>(params, handle, text);
      case GFXSCT_Float4:
         return parseAndSet<Point4F>(params, handle, text);
      case GFXSCT_Float4x4:
      {
         MatrixF matrix(true);
         if (!parseValueFromString(String(text), &matrix))
            return false;
         params->set(handle, matrix, GFXSCT_Float4x4);
         return true;
      }
      case GFXSCT_Int:
         return parseAndSet<S32>(params, handle, text);
      case GFXSCT_Int2:
         return parseAndSet<Point2I>(params, handle, text);
      case GFXSCT_Int3:
         if (!parseInts(text, n, 3))
            return false;
         params->set(handle, Point3I(n[0], n[1], n[2]));
         return true;
      case GFXSCT_Int4:
         if (!parseInts(text, n, 4))
            return false;
         params->set(handle, Point4I(n[0], n[1], n[2], n[3]));
         return true;
      // Returning true here means "nothing to report": allocMaterialParameters logs a parse error
      // for every false.
      default:
         // 2x2 and 3x3 matrices are not set from text; samplers never.
         return true;
      }
   }
}

// The same material is held twice: the base class sees it as a plain material, while
// mCustomMaterial gives access to the custom fields without a cast. It is not owned here and has
// to outlive this object.
ProcessedCustomMaterial::ProcessedCustomMaterial(CustomMaterial& material)
   : ProcessedShaderMaterial(material), mCustomMaterial(&material)
{
}

ProcessedCustomMaterial::~ProcessedCustomMaterial() = default;

bool ProcessedCustomMaterial::hasCubemap(U32)
{
   return mCustomMaterial->getCubemapData() != nullptr;
}

// Turns the texture names of the material into slot codes, textures and shader macros on pass 0.
// The pass must already be in mPasses: without one the call returns before it sets the flag, so a
// later call can still do the work. Once the flag is set, further calls change nothing.
void ProcessedCustomMaterial::setStageData()
{
   if (mHasSetStageData || mPasses.empty())
      return;
   mHasSetStageData = true;
   RenderPassData* pass = mPasses[0];
   // init copies these macros into the shader request, so every target that adds to them has to do
   // so within this method.
   mConditionerMacros.clear();
   mMaxTex = 0;

   struct Named
   {
      const char* name;
      U32 code;
   };
   static const Named named[] = {
      {"$dynamiclight", RenderPassData::DynamicLight}, {"$dynamiclightmask", RenderPassData::DynamicLightMask},
      {"$lightmap", RenderPassData::Lightmap},         {"$dynamicCubemap", RenderPassData::SceneCube},
      {"$backbuff", RenderPassData::BackBuffer},       {"$reflectbuff", RenderPassData::ReflectBuffer},
      {"$miscbuff", RenderPassData::Misc},
   };

   for (U32 i = 0; i < CustomMaterial::MAX_TEX_PER_PASS && i < RenderPassData::MaxTextures; ++i)
   {
      const String& name = mCustomMaterial->mTexFilename[i];
      // An unnamed slot is skipped, not closed up: the slot index is also the sampler index the
      // shader sees, so later textures must keep their places.
      if (name.isEmpty())
         continue;
      bool coded = false;
      for (const Named& entry : named)
         if (name.equal(entry.name, String::NoCase))
         {
            pass->mTexType[i] = entry.code;
            coded = true;
            break;
         }
      if (!coded && name.equal("$cubemap", String::NoCase))
      {
         // Without cubemap data the slot stays uncoded and the error is logged; the name is not
         // then tried as a texture file.
         if (mCustomMaterial->getCubemapData())
         {
            pass->mTexType[i] = RenderPassData::Cube;
            coded = true;
         }
         else
            ConsoleObject::logError(mCustomMaterial, "Could not find CubemapData - %s",
                                    mCustomMaterial->mCubemapName.utf8());
      }
      else if (!coded && name.utf8()[0] == '#')
      {
         // The name after the '#' is looked up among the texture targets. The slot is coded as a
         // target even when the lookup finds none, so it still counts towards mMaxTex.
         MatTextureTarget* target = MatTextureTarget::findTargetByName(String(name.utf8() + 1));
         pass->mTexType[i] = RenderPassData::TexTarget;
         pass->mTexTarget[i] = target;
         if (target)
            target->getTargetShaderMacros(&mConditionerMacros);
         coded = true;
      }
      else if (!coded)
      {
         GFXTexHandle texture = _createTexture(name, &GFXDefaultStaticDiffuseProfile);
         if (texture.isValid())
         {
            pass->mTexSlot[i] = texture;
            // Every texture loaded from a file gets this one code, whatever it shows; it makes
            // setTextureStages bind mTexSlot.
            pass->mTexType[i] = RenderPassData::Specular;
            coded = true;
         }
         else
            ConsoleObject::logError(mCustomMaterial, "Failed to load texture %s", expandTexturePath(name).utf8());
      }
      // The highest filled slot decides the count, not the number of filled slots: with only slots
      // 0 and 3 filled, mMaxTex ends as 4 and the binding loop also passes over slots 1 and 2.
      if (coded)
         mMaxTex = i + 1;
   }
   pass->mNumTex = mMaxTex;

   // The cubemap is created and stored on the pass even when no slot is named "$cubemap".
   // createMap has to come before getCubemap, whose result is checked for failure.
   if (CubemapData* cubemap = mCustomMaterial->getCubemapData())
   {
      cubemap->createMap();
      pass->mCubeMap = cubemap->getCubemap();
      if (!pass->mCubeMap)
         ConsoleObject::logError(mCustomMaterial, "Failed to load cubemap");
   }

   // A material that writes to a named target is compiled with that target's macros too, just like
   // one that reads from it through a '#' name.
   if (!mCustomMaterial->mOutputTarget.isEmpty())
      if (MatTextureTarget* target = MatTextureTarget::findTargetByName(mCustomMaterial->mOutputTarget))
         target->getTargetShaderMacros(&mConditionerMacros);

   // Only the glow flag of stage 0 counts, as there is a single pass.
   mHasGlow = mCustomMaterial->mGlow[0];
   pass->mGlow = mHasGlow;
}

// The base class fills in the general state first and the material's own state block data is
// merged in after it. Without such data the base state stands alone.
void ProcessedCustomMaterial::addStateBlockDesc(const RenderPassData& pass, GFXStateBlockDesc& desc)
{
   ProcessedMaterial::addStateBlockDesc(pass, desc);
   if (GFXStateBlockData* data = dynamic_cast<GFXStateBlockData*>(mCustomMaterial->mStateBlockData))
      desc.addDesc(data->getState());
}

void ProcessedCustomMaterial::initPassStateBlocks()
{
   if (!mPasses.empty())
      initPassStateBlock(mPasses[0]);
}

// Builds the one pass in a fixed order: the pass, its stage data, its state blocks, the shader,
// then the constants. The requested features and the delegate are ignored, because the
// hand-written shader decides what is drawn.
bool ProcessedCustomMaterial::init(const FeatureSet&, const GFXVertexLayout* vertexFormat,
                                   const BaseMatInstance::MatFeaturesDelegate&)
{
   ShaderData* shaderData = shaderDataOf(mCustomMaterial);
   if (!shaderData)
      return true; // nothing to draw with, and nothing wrong

   mVertexFormat = vertexFormat;
   ShaderRenderPassData* pass = new ShaderRenderPassData;
   // The pass goes into the list before setStageData and initPassStateBlocks run, since both do
   // nothing on an empty list.
   mPasses.push_back(pass);
   setStageData();
   initPassStateBlocks();

   // The macros of the texture targets come first and the user macros follow; setStageData has
   // gathered the former by now.
   Vector<GFXShaderMacro> macros = mConditionerMacros;
   for (const GFXShaderMacro& macro : mUserMacros)
      macros.push_back(macro);
   pass->shader = shaderData->getShader(macros);
   if (!pass->shader)
   {
      // The pass leaves the list before it is deleted, so mPasses never holds a dangling pointer
      // after a failed shader.
      mPasses.pop_back();
      delete pass;
      return false;
   }
   pass->shaderHandles.init(pass->shader, shaderData);

   initMaterialParameters();
   // This calls the override below, so the default parameters already carry the values of the
   // dynamic fields. The cast relies on the base allocation returning a ShaderMaterialParameters.
   mDefaultParameters = static_cast<ShaderMaterialParameters*>(allocMaterialParameters());
   setMaterialParameters(mDefaultParameters, 0);
   return true;
}

// Takes a fresh set from the base class and fills it from the material's dynamic fields. The field
// texts are parsed anew on each call, so a set shows the fields as they were when it was
// allocated.
MaterialParameters* ProcessedCustomMaterial::allocMaterialParameters()
{
   MaterialParameters* params = ProcessedShaderMaterial::allocMaterialParameters();
   SimFieldDictionary* fields = mCustomMaterial->getFieldDictionary();
   if (!fields)
      return params;
   for (const GFXShaderConstDesc& desc : params->getShaderConstDesc())
   {
      // The first character of a constant's name is dropped to get the field name, so "$waveSpeed"
      // reads the field "waveSpeed"; a name of one character would leave nothing to look up. The
      // type test relies on the enum order and skips whatever is declared after GFXSCT_Int4.
      if (desc.name.length() < 2 || desc.constType > GFXSCT_Int4)
         continue;
      SimFieldDictionary::Entry* field = fields->findDynamicField(String(desc.name.utf8() + 1));
      if (!field || !field->value)
         continue;
      MaterialParameterHandle* handle = getMaterialParameterHandle(desc.name);
      // A parse error is logged and the loop goes on, so one bad field does not keep the others
      // from being set.
      if (!setFromText(params, handle, desc.constType, field->value))
         Con::errorf("Error setting %s, parse error: %s", handle->getName().utf8(), field->value);
   }
   return params;
}

bool ProcessedCustomMaterial::setupPass(const SceneState* state, const SceneDrawData& sgData, U32 pass)
{
   PROFILE_SCOPE(ProcessedCustomMaterial_SetupPass);
   ShaderRenderPassData* rpd = getShaderPass(pass);
   if (!rpd)
      return false;

   setStateBlock(state, sgData, pass);
   // A pass without a shader must unbind the one left by an earlier draw.
   if (rpd->shader)
      GFX->setShader(rpd->shader);
   else
      GFX->disableShaders();
   setTextureStages(state, sgData, pass);

   GFXShaderConstBuffer* buffer = getShaderConstBuffer(pass);
   GFX->setShaderConstBuffer(buffer);
   setTextureTransforms(pass);
   setShaderConstants(state, sgData, pass);

   // Without a scene state there is no light manager, and the light constants are left unset by
   // this step.
   if (LightManager* lm = state ? state->getLightManager() : nullptr)
      lm->setLightInfo(this, nullptr, sgData, state, pass, buffer);

   // The time comes from the frame clock, so all draws between two updateTime calls get the same
   // value. The handle is tested first because a shader need not declare the constant.
   if (buffer && rpd->shaderHandles.mAccumTimeSC && rpd->shaderHandles.mAccumTimeSC->isValid())
      buffer->set(rpd->shaderHandles.mAccumTimeSC, MaterialManager::get()->getTotalTime());
   return true;
}

void ProcessedCustomMaterial::setTextureStages(const SceneState* state, const SceneDrawData& sgData, U32 pass)
{
   ShaderRenderPassData* rpd = getShaderPass(pass);
   if (!rpd)
      return;
   GFXShaderConstBuffer* buffer = getShaderConstBuffer(pass);
   ShaderConstHandles* handles = &rpd->shaderHandles;
   LightManager* lm = state ? state->getLightManager() : nullptr;

   for (U32 i = 0; i < mMaxTex && i < RenderPassData::MaxTextures; ++i)
   {
      const U32 type = rpd->mTexType[i];
      // The light manager gets the first chance at each slot. When it takes one, the sampler
      // constant below is skipped too, which is why it is handed the buffer and the handles.
      if (lm && lm->setTextureStage(sgData, type, i, buffer, handles))
         continue;
      // The sampler constant of slot i receives i itself, so the texture name in slot 2 feeds the
      // sampler that reads register 2.
      if (buffer && handles->mTexHandlesSC[i] && handles->mTexHandlesSC[i]->isValid())
         buffer->set(handles->mTexHandlesSC[i], S32(i));
      if (bindSharedTexture(i, type, rpd, sgData, buffer, handles))
         continue;
      switch (type)
      {
      // These codes, the two bare numbers included, all bind the texture stored on the pass. The
      // cases after them take their texture from the draw data instead, so it can differ from one
      // draw to the next.
      case RenderPassData::Specular:
      case 2:
      case RenderPassData::NormalMap:
      case 9:
         GFX->setTexture(i, rpd->mTexSlot[i]);
         break;
      case RenderPassData::ReflectBuffer:
         GFX->setTexture(i, sgData.reflectTex);
         break;
      case RenderPassData::Misc:
         GFX->setTexture(i, sgData.miscTex);
         break;
      default:
         break; // the dynamic light codes are the light manager's
      }
   }
}
