// RenderPrePassMgr: the pre-pass bin, its material hook and instance, and the pre-pass processed material.
#include "sceneGraph/renderInstance/renderPrePassMgr.h"

#include "gfx/gfxVertexTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/customMaterialDefinition.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "math/mSceneMatrices.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/linearEyeDepthConditioner.h"
#include "sceneGraph/renderInstance/renderBinDraw.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"
#include "shaderGen/HLSL/lightingFeaturesHLSL.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "terrain/terrCellMaterial.h"

#include <cstring>

// Collects a frame's opaque instances, sorts them by distance and material, and draws them into
// the depth target with pre-pass materials. addElement hangs a hook on each mesh material, and the
// hook builds a material instance whose processed material rewrites the features and render
// states. render later fetches that variant back through the hook. The bin must be attached to a
// render pass before it draws. The variants hold the bin through a pointer that becomes null on
// deletion, because they can outlive it.
IMPLEMENT_CONOBJECT(RenderPrePassMgr);

const char* const RenderPrePassMgr::TargetName = "prepass";
const char* const RenderPrePassMgr::DefaultMaterialName = "AL_DefaultPrePassMaterial";
const char* const RenderPrePassMgr::LinearDepthMacro = "VARNOK_LINEAR_DEPTH";
const char* const RenderPrePassMgr::LightBufferName = "lightinfo";

namespace
{
   bool isType(const RenderInst* inst, const String& type)
   {
      // An instance carries only a hash of its type name, so types compare by hash, ignoring
      // letter case.
      return inst->type == type.getHashCaseInsensitive();
   }

   /// Mesh-record types drawn through their material's pre-pass hook.
   bool isHookedMeshType(const RenderInst* inst)
   {
      // The kind is tested as well as the type, because callers cast the instance to
      // MeshRenderInst on the strength of this answer.
      return inst->kind == RenderInstKind::Mesh &&
             (isType(inst, RenderPassManager::RIT_Mesh) || isType(inst, RenderPassManager::RIT_Decal) ||
              isType(inst, RenderPassManager::RIT_Interior));
   }

   PrePassMatInstanceHook* prePassHook(BaseMatInstance* mat)
   {
      // The cast relies on hooks being looked up by PrePassMatInstanceHook::Type(). Null when
      // there is no material or no such hook yet.
      return mat ? static_cast<PrePassMatInstanceHook*>(mat->getHook(PrePassMatInstanceHook::Type())) : nullptr;
   }

   /// The light buffer when it takes lightmaps during the pre-pass.
   RenderTexTargetBinManager* lightBufferBin()
   {
      MatTextureTarget* target = MatTextureTarget::findTargetByName(RenderPrePassMgr::LightBufferName);
      if (!target || !target->getAdvancedLightmapSupport())
         return nullptr;
      // A target of that name that is not a bin gives null, and the pre-pass then attaches no
      // second colour texture.
      return dynamic_cast<RenderTexTargetBinManager*>(target);
   }

   bool isOpenGL()
   {
      // With no device created yet this is false, so the conditioner is registered.
      return GFXDevice::get() && GFXDevice::get()->getAdapterType() == OpenGL;
   }
}

//-----------------------------------------------------------------------------
// The bin
//-----------------------------------------------------------------------------

RenderPrePassMgr::RenderSignal& RenderPrePassMgr::getRenderSignal()
{
   static RenderSignal* signal = new RenderSignal; // kept for the process: subscribers may outlive statics
   return *signal;
}

RenderPrePassMgr::RenderPrePassMgr() : RenderPrePassMgr(true, GFXFormatR16G16B16A16, RenderPassManager::RIT_PrePass)
{
}

// The enabled flag becomes the target chain length, 1 or 0, and the rest of the class tests that
// length rather than a flag of its own.
RenderPrePassMgr::RenderPrePassMgr(bool enabled, GFXFormat format, const String& typeName)
   : RenderTexTargetBinManager(typeName, 0.01f, 0.01f, format, Point2I(256, 256), enabled ? 1 : 0)
{
   mTargetSizeType = WindowSize;
   if (mTargetChainLength > 0)
   {
      GFXShader::addGlobalMacro(LinearDepthMacro);
      MatTextureTarget::registerTarget(TargetName, this);
      // The destructor withdraws the macro and the target by this flag, so it undoes exactly what
      // was done here whatever the chain length is by then.
      mAnnounced = true;
   }
   // A virtual call from a constructor stops at this class: a subclass's override of
   // _registerFeatures does not run here, nor does its _unregisterFeatures in the destructor.
   _registerFeatures();
}

RenderPrePassMgr::~RenderPrePassMgr()
{
   if (mAnnounced)
   {
      GFXShader::removeGlobalMacro(LinearDepthMacro);
      MatTextureTarget::unregisterTarget(TargetName, this);
   }
   _unregisterFeatures();
   setDefaultPrePassMaterial(nullptr);
}

void RenderPrePassMgr::_registerFeatures()
{
   // OpenGL devices read the depth through their own path.
   if (isOpenGL())
      return;
   mConditioner = new LinearEyeDepthConditioner(mTargetFormat);
   // The registry owns the conditioner from here on; mConditioner is kept only to recognise it
   // again, and stays null on OpenGL.
   FeatureManager::instance().registerFeature(MFT_PrePassConditioner, mConditioner);
}

void RenderPrePassMgr::_unregisterFeatures()
{
   // Only our own registration: another conditioner may have taken the type since.
   if (mConditioner && FeatureManager::instance().getByType(MFT_PrePassConditioner) == mConditioner)
      FeatureManager::instance().unregisterFeature(MFT_PrePassConditioner);
   // Not deleted here, as the registry owns it.
   mConditioner = nullptr;
}

ConditionerFeature* RenderPrePassMgr::getTargetConditioner()
{
   return dynamic_cast<ConditionerFeature*>(FeatureManager::instance().getByType(MFT_PrePassConditioner));
}

void RenderPrePassMgr::setDefaultPrePassMaterial(PrePassMatInstance* mat)
{
   // Without this test, passing the current material again would delete it and keep a dangling
   // pointer.
   if (mat == mDefaultMat)
      return;
   delete mDefaultMat;
   mDefaultMat = mat;
}

void RenderPrePassMgr::_createDefaultPrePassMaterial()
{
   setDefaultPrePassMaterial(nullptr);
   MaterialManager* manager = MaterialManager::get();
   // The temporary instance serves only to turn the material name into a Material; the lasting
   // instance is built on that Material and the temporary is deleted below.
   BaseMatInstance* temporary = manager->createMatInstance(DefaultMaterialName);
   Material* material = temporary ? temporary->getMaterial() : nullptr;
   if (material)
   {
      PrePassMatInstance* made = new PrePassMatInstance(*material, this);
      made->init(manager->getDefaultFeatures(), getVertexLayoutPNTBT2());
      setDefaultPrePassMaterial(made);
   }
   delete temporary;
}

// Turns a squared distance into an integer key that shrinks as the distance grows; the bits of
// non-negative floats order like integers, so they are copied unchanged. Floats near the maximum
// lie about 2e31 apart, so a distance of 100 gives 0x7F7FFFFF, the same key as 0, and only values
// above roughly 1e31 change it.
U32 RenderPrePassMgr::primaryKeyFor(F32 sortDistSq)
{
   // Nearly every distance rounds back to the largest float, so the material key decides the order.
   const F32 key = F32(3.4028234663852886e38 - F64(sortDistSq));
   U32 bits;
   std::memcpy(&bits, &key, sizeof(bits));
   return bits;
}

S32 RenderPrePassMgr::addElement(RenderInst* inst)
{
   if (!isType(inst, RenderPassManager::RIT_Mesh) && !isType(inst, RenderPassManager::RIT_Decal) &&
       !isType(inst, RenderPassManager::RIT_Object) && !isType(inst, RenderPassManager::RIT_Terrain) &&
       !isType(inst, RenderPassManager::RIT_Interior))
      return NotTaken;

   // Queued before the hook is looked at, so an instance whose hook is created just below goes in
   // with secondary key 0 this time and is grouped by its hook's id from the next add.
   internalAddElement(inst);

   if (isHookedMeshType(inst))
   {
      BaseMatInstance* mat = static_cast<MeshRenderInst*>(inst)->matInst;
      // A variant whose bin has been deleted since would be rebuilt without colour: replaced by our own.
      const PrePassMatInstanceHook* hook = prePassHook(mat);
      // A hook with a null variant is left in place, so a material that cannot be converted is not
      // tried again on every add; render skips its instances.
      const PrePassMatInstance* variant = hook ? hook->getPrePassMatInstance() : nullptr;
      if (mat && (!hook || (variant && !variant->getBin())))
         mat->addHook(new PrePassMatInstanceHook(mat, this));
   }
   return 0;
}

void RenderPrePassMgr::internalAddElement(RenderInst* inst)
{
   // Stays 0 for decals, objects, terrain and meshes without a hook. Hook ids start at 1, so 0
   // never collides with a real one.
   U32 secondary = 0;
   if (inst->kind == RenderInstKind::Mesh &&
       (isType(inst, RenderPassManager::RIT_Mesh) || isType(inst, RenderPassManager::RIT_Interior)))
      if (PrePassMatInstanceHook* hook = prePassHook(static_cast<MeshRenderInst*>(inst)->matInst))
         secondary = hook->getSortId();
   mElementList.push_back(MainSortElem{inst, primaryKeyFor(inst->sortDistSq), secondary});
}

// The test always passes and the reference replaces the low two bits, so the surface that last
// passes the depth test decides the mark. A lightmapped wall writes 2; a box without lightmaps
// drawn in front of it then overwrites those pixels with 1. render clears the stencil to 0 first.
GFXStateBlockDesc RenderPrePassMgr::stencilMarkDesc(bool lightmapped)
{
   GFXStateBlockDesc stencil;
   stencil.stencilDefined = true;
   stencil.stencilEnable = true;
   stencil.stencilFunc = GFXCmpAlways;
   stencil.stencilFailOp = GFXStencilOpKeep;
   stencil.stencilZFailOp = GFXStencilOpKeep;
   stencil.stencilPassOp = GFXStencilOpReplace;
   stencil.stencilRef = lightmapped ? 2 : 1;
   stencil.stencilMask = 3;
   stencil.stencilWriteMask = 3;
   return stencil;
}

bool RenderPrePassMgr::_updateTargets()
{
   PROFILE_SCOPE(RenderPrePassMgr_updateTargets);
   bool ok = Parent::_updateTargets();

   // The conditioner packs depth for a given format, so it is told the format whenever the targets
   // are rebuilt.
   if (ConditionerFeature* conditioner = getTargetConditioner())
      conditioner->setBufferFormat(mTargetFormat);

   RenderTexTargetBinManager* lightBuffer = lightBufferBin();
   if (lightBuffer && lightBuffer->isProperlyAdded())
   {
      // Render targets bound together need matching sizes, so the light buffer is resized first
      // and its textures are attached only if that succeeded. After an earlier failure the resize
      // is not attempted.
      ok = ok && lightBuffer->setTargetSize(mTargetSize);
      if (ok)
         for (U32 i = 0; i < mTargetChain.size(); ++i)
            if (mTargetChain[i])
               mTargetChain[i]->attachTexture(GFXTextureTarget::Color1, lightBuffer->getTargetTexture(0, S32(i)));
   }
   return ok;
}

void RenderPrePassMgr::render(SceneState* state)
{
   PROFILE_SCOPE(RenderPrePassMgr_render);
   // Without a render pass there are no scene matrices; this leaves before the target is bound,
   // and the render signal does not fire.
   if (!mRenderPass)
      return;
   RenderBinDraw::ScopedDebugEvent event("RenderPrePassMgr_Render");
   RenderBinDraw::ScopedDeviceMatrices savedMatrices;

   // Without a target (a disabled bin) the pass still lays down depth and stencil in the active target,
   // with colour writes off in its materials; its colour is left alone rather than cleared to white.
   const bool bound = onPreRender(state, false);
   GFX->clear((bound ? GFXClearTarget : 0) | GFXClearZBuffer | GFXClearStencil, ColorI(255, 255, 255, 255), 1.0f,
              0);

   SceneDrawData data;
   // Built on first use. If the material cannot be found it stays null, the creation is tried
   // again on the next render, and self-drawing objects are skipped.
   if (!mDefaultMat)
      _createDefaultPrePassMaterial();

   SceneMatrices& matrices = mRenderPass->getMatrixSet();
   matrices.restoreSceneViewProjection();
   // Read once before the draws and handed to each terrain cell.
   const MatrixF deviceWorld = GFX->getWorldMatrix();

   if (mDefaultMat)
   {
      // The default material starts from an identity world matrix, set before the signal so that
      // subscribers and object delegates find it ready.
      matrices.setWorld(MatrixF(true));
      mDefaultMat->setTransforms(matrices, state);
   }

   // Fires even when the element list is empty, so subscribers can draw into the target in a frame
   // where the bin has nothing itself.
   getRenderSignal().trigger(state, this, true);

   for (const MainSortElem& elem : mElementList)
   {
      RenderInst* inst = elem.inst;
      if (isHookedMeshType(inst))
      {
         MeshRenderInst* mesh = static_cast<MeshRenderInst*>(inst);
         PrePassMatInstanceHook* hook = prePassHook(mesh->matInst);
         BaseMatInstance* mat = hook ? hook->getPrePassMatInstance() : nullptr;
         if (!mat)
            continue;
         setupSceneDrawData(mesh, data);
         // Marks the draw data as pre-pass for the material's setupPass; the terrain branch does
         // the same after its reset.
         data.binType = SceneDrawData::PrePassBin;
         RenderBinDraw::setMatrices(matrices, mesh);
         // One round per material pass: setupPass returns false when none is left, and the scene
         // info, transforms and buffers are set again for each pass.
         while (mat->setupPass(state, data))
         {
            mat->setSceneInfo(state, data);
            mat->setTransforms(matrices, state);
            mat->setBuffers(mesh->vertexBuffer, mesh->primitiveBuffer);
            RenderBinDraw::drawInstance(mesh);
         }
      }
      else if (inst->kind == RenderInstKind::Terrain && isType(inst, RenderPassManager::RIT_Terrain))
      {
         TerrainRenderInst* cell = static_cast<TerrainRenderInst*>(inst);
         TerrainCellMaterial* cellMat = cell->cellMat ? cell->cellMat->getPrePassMat() : nullptr;
         if (!cellMat)
            continue;
         GFX->setPrimitiveBuffer(cell->primitiveBuffer);
         GFX->setVertexBuffer(cell->vertexBuffer);
         cellMat->setTransformAndEye(cell->objectToWorld ? *cell->objectToWorld : MatrixF(true), deviceWorld,
                                     GFX->getProjectionMatrix(), state ? state->getFarPlane() : 0.0f);
         // The same data object serves the whole list, so what an earlier mesh left in it is
         // cleared before a terrain cell uses it.
         data.reset();
         data.binType = SceneDrawData::PrePassBin;
         data.wireframe = GFXDevice::smWireframe;
         while (cellMat->setupPass(state, data))
            GFX->drawPrimitive(cell->prim);
      }
      else if (inst->kind == RenderInstKind::Object && isType(inst, RenderPassManager::RIT_Object))
      {
         ObjectRenderInst* object = static_cast<ObjectRenderInst*>(inst);
         if (mDefaultMat && object->renderDelegate.isValid())
            object->renderDelegate(object, state, mDefaultMat);
      }
   }

   getRenderSignal().trigger(state, this, false);
   // Pairs with onPreRender, and is skipped when that bound no target.
   if (bound)
      onPostRender();
}

//-----------------------------------------------------------------------------
// The hook and the instance
//-----------------------------------------------------------------------------

const MatInstanceHookType& PrePassMatInstanceHook::Type()
{
   // A function-local static gives one type object for the process, created on first use, so
   // lookups do not depend on the order in which statics are initialised.
   static const MatInstanceHookType type("PrePass");
   return type;
}

PrePassMatInstanceHook::PrePassMatInstanceHook(BaseMatInstance* m, RenderPrePassMgr* bin) : mBin(bin)
{
   static U32 sLastSortId = 0;
   // Taken before the early returns, so even a hook without a variant has its own id.
   mSortId = ++sLastSortId;
   Material* material = m ? m->getMaterial() : nullptr;
   if (!material)
      return;
   if (dynamic_cast<CustomMaterial*>(material))
   {
      // A custom shader has no pre-pass form: the default pre-pass material stands in for it.
      BaseMatInstance* temporary =
         MaterialManager::get()->createMatInstance(RenderPrePassMgr::DefaultMaterialName);
      if (Material* fallback = temporary ? temporary->getMaterial() : nullptr)
      {
         mPrePassMatInst = new PrePassMatInstance(*fallback, bin);
         // The fallback material is built with the custom material's vertex format, because it
         // will draw that material's geometry.
         mPrePassMatInst->init(temporary->getRequestedFeatures(), m->getVertexFormat());
      }
      delete temporary;
      return;
   }
   mPrePassMatInst = new PrePassMatInstance(*material, bin);
   mPrePassMatInst->init(m->getRequestedFeatures(), m->getVertexFormat());
}

PrePassMatInstanceHook::~PrePassMatInstanceHook()
{
   delete mPrePassMatInst;
}

PrePassMatInstance::PrePassMatInstance(Material& material, RenderPrePassMgr* bin) : MatInstance(material), mBin(bin)
{
}

ProcessedMaterial* PrePassMatInstance::createShaderMaterial()
{
   // The point where the pre-pass takes over: the base class builds its passes on this processed
   // material instead of the ordinary one.
   return new ProcessedPrePassMaterial(*mMaterial, mBin);
}

//-----------------------------------------------------------------------------
// The processed material
//-----------------------------------------------------------------------------

ProcessedPrePassMaterial::ProcessedPrePassMaterial(Material& material, RenderPrePassMgr* bin)
   : ProcessedShaderMaterial(material), mBin(bin)
{
}

// A translucent surface counts only when the light buffer is the second target, while one that
// writes depth counts either way. A set with just a diffuse and a normal map gives false, and so
// stencil mark 1.
bool ProcessedPrePassMaterial::isLightmappedSet(const FeatureSet& features, bool lightBufferMRT)
{
   return features.hasFeature(MFT_ToneMap) || features.hasFeature(MFT_LightMap) || features.hasFeature(MFT_VertLit) ||
          (lightBufferMRT && features.hasFeature(MFT_IsTranslucent)) || features.hasFeature(MFT_IsTranslucentZWrite);
}

// Builds a new set: depth output and conditioner first, then the source features the pre-pass
// still needs. For example, alpha test and normal map become depth output, conditioner, alpha
// test, diffuse map and normal map. With lightBufferMRT one lighting choice is added, in the order
// tone map, light map, vertex lighting.
FeatureSet ProcessedPrePassMaterial::rewriteFeatures(const FeatureSet& features, bool lightBufferMRT)
{
   FeatureSet out;
   out.addFeature(MFT_EyeSpaceDepthOut);
   out.addFeature(MFT_PrePassConditioner);
   for (U32 i = 0; i < features.getCount(); ++i)
   {
      S32 index = -1;
      const MaterialFeatureType* type = features.getAt(i, &index);
      if (type == &MFT_AlphaTest || type == &MFT_IsTranslucentZWrite)
      {
         out.addFeature(*type, index);
         // Both features take their alpha from the diffuse texture, so the diffuse map comes along
         // with them.
         out.addFeature(MFT_DiffuseMap);
      }
      else if (type == &MFT_IsDXTnm || type == &MFT_TexAnim || type == &MFT_NormalMap || type == &MFT_Parallax)
         out.addFeature(*type, index);
      else if (type->getGroup() >= 0 && type->getGroup() <= 2)
         out.addFeature(*type, index);
   }

   if (lightBufferMRT)
   {
      if (features.hasFeature(MFT_ToneMap))
      {
         out.addFeature(MFT_ToneMap);
         out.addFeature(MFT_LightbufferMRT);
      }
      else if (features.hasFeature(MFT_LightMap))
      {
         out.addFeature(MFT_LightMap);
         out.addFeature(MFT_LightbufferMRT);
      }
      else if (features.hasFeature(MFT_VertLit))
      {
         // Tests the source set, not the output, because the loop may have left the diffuse map
         // out.
         if (features.hasFeature(MFT_DiffuseMap))
            out.addFeature(MFT_VertLitTone);
         out.addFeature(MFT_VertLit);
         out.addFeature(MFT_LightbufferMRT);
      }
      else
         out.addFeature(MFT_RenderTarget1_Zero);
   }
   return out;
}

void ProcessedPrePassMaterial::determineFeatures(U32 stageNum, FeatureData& fd, const FeatureSet& requested)
{
   Parent::determineFeatures(stageNum, fd, requested);

   const bool mrt = LightingFeatures::lightBufferHoldsLightmaps();
   // Must come before rewriteFeatures, which can drop the lighting features this looks at. A
   // light-mapped stage is marked 2 even when no light buffer is attached.
   mIsLightmapped = isLightmappedSet(fd.features, mrt);

   mUserDefined.addDesc(RenderPrePassMgr::stencilMarkDesc(mIsLightmapped));

   fd.features = rewriteFeatures(fd.features, mrt);
}

void ProcessedPrePassMaterial::setUserStateBlock(const GFXStateBlockDesc& desc)
{
   // Changes are made on a copy, and the parent receives the result in one call at the end.
   GFXStateBlockDesc prePass = desc;
   // Without a target (a disabled bin, or one deleted since) nothing may reach the colour buffer that is
   // bound instead.
   if (!mBin || mBin->getTargetChainLength() == 0)
   {
      prePass.colorWriteDefined = true;
      prePass.setColorWrites(false, false, false, false);
   }
   prePass.setAlphaTest(false);
   const bool translucent = mMaterial && mMaterial->isTranslucent();
   if (translucent)
   {
      prePass.setBlend(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      prePass.setColorWrites(true, true, false, false);
   }
   // Translucent surfaces are tested against depth but do not write it, so they do not hide what
   // is drawn behind them later.
   prePass.setZReadWrite(true, !translucent);
   Parent::setUserStateBlock(prePass);
}
