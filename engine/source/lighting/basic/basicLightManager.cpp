// BasicLightManager: activation of the forward lighting mode, its per-shader light constants and the
// per-frame projected-shadow budget.
#include "lighting/basic/basicLightManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "lighting/basic/basicSceneObjectLightingPlugin.h"
#include "lighting/basic/basicSceneObjectPluginFactory.h"
#include "lighting/basic/blInteriorSystem.h"
#include "lighting/basic/blTerrainSystem.h"
#include "lighting/sceneLightingInterface.h"
#include "lighting/shadowMap/shadowMaterialHook.h"
#include "materials/materialManager.h"
#include "platform/platformTimer.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/renderInstance/renderTexTargetBinManager.h"
#include "sceneGraph/sceneGraph.h"
#include "shaderGen/HLSL/bumpHLSL.h"
#include "shaderGen/HLSL/lightingFeaturesHLSL.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureType.h"

#include <algorithm>
#include <limits>

namespace
{
   // Switches forward lighting on and off and does its work in two separate flows. For each draw,
   // setLightInfo finds or creates the constant set of the draw's shader and writes the lights
   // through its handles. Before each scene render, the pre-render signal calls updateShadows,
   // which updates, ranks and renders the object shadows within a time budget. activate connects
   // the signal, the shader macro and the shadow material override; deactivate drops the cached
   // constant sets and disconnects the signal and macro.
   const char* const BasicLightingMacro = "VARNOK_BASIC_LIGHTING";
   const char* const ProjectedShadowPassName = "BL_ProjectedShadowRPM";
}

// These are statics because activate gives the console their addresses; a script that sets the
// filter distance changes the value directly.
S32 BasicLightManager::smActiveShadowPlugins = 0;
S32 BasicLightManager::smShadowsUpdated = 0;
S32 BasicLightManager::smElapsedUpdateMs = 0;
F32 BasicLightManager::smProjectedShadowFilterDistance = 40.0f;

// --- the light constants of one shader --------------------------------------------------------------------

LightConstantSet::~LightConstantSet()
{
   // The shader may outlive this set, and its reload signal must not call into a freed object.
   // mShader is null when init never ran.
   if (mShader)
      mShader->getReloadSignal().remove(this, &LightConstantSet::onShaderReload);
}

void LightConstantSet::init(GFXShader* shader)
{
   // Without this, a second init would leave the set listening twice, or still listening to the
   // earlier shader.
   if (mShader)
      mShader->getReloadSignal().remove(this, &LightConstantSet::onShaderReload);
   mShader = shader;
   mShader->getReloadSignal().notify(this, &LightConstantSet::onShaderReload, 0.5f);
   fetchHandles();
   mInit = true;
}

void LightConstantSet::onShaderReload()
{
   // The handles are replaced in place, so pointers to this set, such as the manager's
   // mLastConstants, stay valid across a reload.
   fetchHandles();
}

void LightConstantSet::fetchHandles()
{
   // mShader is used unchecked, so init must store it before the first fetch.
   mLightPosition = mShader->getShaderConstHandle("$inLightPos");
   mLightDiffuse = mShader->getShaderConstHandle("$inLightColor");
   mLightAmbient = mShader->getShaderConstHandle("$ambient");
   mLightInvRadiusSq = mShader->getShaderConstHandle("$inLightInvRadiusSq");
   mLightSpotDir = mShader->getShaderConstHandle("$inLightSpotDir");
   mLightSpotAngle = mShader->getShaderConstHandle("$inLightSpotAngle");
}

// --- the mode ---------------------------------------------------------------------------------------------

BasicLightManager* BasicLightManager::getInstance()
{
   static BasicLightManager instance;
   return &instance;
}

BasicLightManager::BasicLightManager() : Parent("Basic Lighting", "BLM"), mShadowTimer(PlatformTimer::create())
{
   // Done in the constructor and not in activate, so switching the mode off and on does not
   // register the systems again.
   SceneLightingInterfaces* systems = getSceneLightingInterface();
   systems->registerSystem(blInteriorSystem::get());
   systems->registerSystem(blTerrainSystem::get());
   BasicSceneObjectPluginFactory::init();
   // Made before the instance is complete, the signal outlives the instance's destruction at exit.
   SceneGraph::getPreRenderSignal();
}

BasicLightManager::~BasicLightManager()
{
   // Covers an exit while the mode is still active; after deactivate there is nothing left to
   // remove.
   SceneGraph::getPreRenderSignal().remove(this, &BasicLightManager::updateShadows);
   mLastConstants = nullptr;
   mLastShader = nullptr;
   mConstantLookup.clear();
   delete mShadowTimer;
}

bool BasicLightManager::isCompatible() const
{
   GFXDevice* device = GFXDevice::get();
   // The comparison is strict: version 1.0 is refused and 1.1 accepted. A missing device counts as
   // incompatible.
   return device && device->getPixelShaderVersion() > 1.0f;
}

void BasicLightManager::activate(SceneGraph* sceneManager)
{
   Parent::activate(sceneManager);

   GFXDevice* device = GFXDevice::get();
   FeatureManager& registry = FeatureManager::instance();
   if (device && device->getPixelShaderVersion() > 0.0f)
   {
      registry.registerFeature(MFT_LightMap, new LightmapFeatHLSL);
      registry.registerFeature(MFT_ToneMap, new TonemapFeatHLSL);
      registry.registerFeature(MFT_NormalMap, new BumpFeatHLSL);
      registry.registerFeature(MFT_RTLighting, new RTLightingFeatHLSL);
      registry.registerFeature(MFT_PixSpecular, new PixelSpecularHLSL);
   }
   // Forward lighting has no use for the deferred-only shading terms.
   registry.unregisterFeature(MFT_MinnaertShading);
   registry.unregisterFeature(MFT_SubSurface);

   // Reset first, so that a bin found by an earlier activation is not kept when this scene has no
   // render pass or no pre-pass bin. The first matching bin wins.
   mPrePassBin = nullptr;
   if (RenderPassManager* pass = sceneManager ? sceneManager->getRenderPass() : nullptr)
      for (RenderBinManager* bin : pass->getRenderBins())
         if (bin->getRenderInstType() == RenderPassManager::RIT_PrePass)
         {
            mPrePassBin = bin;
            break;
         }
   RenderBinManager* prePass = mPrePassBin;
   // The cast gives null both for a missing bin and for one of another type, and deferred fog is
   // then off.
   const RenderTexTargetBinManager* targetBin = dynamic_cast<const RenderTexTargetBinManager*>(prePass);
   if (MaterialManager* materials = MaterialManager::get())
      materials->setUsingPrePass(prePass != nullptr);
   if (gClientSceneGraph)
      gClientSceneGraph->setDeferredFog(targetBin && targetBin->getTargetChainLength() > 0);
   if (MaterialManager* materials = MaterialManager::get())
      materials->setUsingPrePass(false);

   GFXShader::addGlobalMacro(BasicLightingMacro);
   SceneGraph::getPreRenderSignal().notify(this, &BasicLightManager::updateShadows, 0.5f);
   // Listeners run after the macro is added and the shadow updates are connected, but before the
   // console variables and the shadow override below are set.
   activateSignal().trigger(getId().utf8(), true);

   Con::addVariable("$BasicLightManagerStats::activePlugins", TypeS32, &smActiveShadowPlugins);
   Con::addVariable("$BasicLightManagerStats::shadowsUpdated", TypeS32, &smShadowsUpdated);
   Con::addVariable("$BasicLightManagerStats::elapsedUpdateMs", TypeS32, &smElapsedUpdateMs);
   Con::addVariable("$BasicLightManager::shadowFilterDistance", TypeF32, &smProjectedShadowFilterDistance);

   // The shadow pass is looked up by name and may be absent or empty, in which case no override is
   // installed. Otherwise its first bin asks getShadowMatInstance for the material to draw with.
   RenderPassManager* shadowPass = dynamic_cast<RenderPassManager*>(Sim::findObject(ProjectedShadowPassName));
   if (shadowPass && shadowPass->getManagerCount() > 0)
      shadowPass->getManager(0)->getMatOverrideDelegate() =
         RenderBinManager::MaterialOverrideDelegate(this, &BasicLightManager::getShadowMatInstance);
}

void BasicLightManager::deactivate()
{
   Parent::deactivate();

   // mLastConstants points into the map, so it is cleared before the map frees its sets. Each
   // freed set also stops listening to its shader, and the next lit draw builds a new one.
   mLastConstants = nullptr;
   mLastShader = nullptr;
   mConstantLookup.clear();

   // The pre-pass bin was found in the pass, not made here: it stays for whoever made it.
   mPrePassBin = nullptr;

   GFXShader::removeGlobalMacro(BasicLightingMacro);
   SceneGraph::getPreRenderSignal().remove(this, &BasicLightManager::updateShadows);
   activateSignal().trigger(getId().utf8(), false);
}

BaseMatInstance* BasicLightManager::getShadowMatInstance(BaseMatInstance* matInstance)
{
   ShadowMaterialHook* hook = ShadowMaterialHook::findOrCreate(matInstance);
   // The projected shadows use the hook's spot variant; without a hook the result is null.
   return hook ? hook->getShadowMat(ShadowType_Spot) : nullptr;
}

LightConstantSet* BasicLightManager::getConstantSet(GFXShader* shader) const
{
   // Uses find and not the index operator, so a query never adds an empty entry or changes the
   // cache size.
   auto found = mConstantLookup.find(shader);
   return found == mConstantLookup.end() ? nullptr : found->second.get();
}

void BasicLightManager::setLightInfo(ProcessedMaterial*, const Material*, const SceneDrawData& drawData,
                                     const SceneState*, U32, GFXShaderConstBuffer* shaderConsts)
{
   PROFILE_SCOPE(BasicLightManager_SetLightInfo);
   if (!shaderConsts)
      return;
   GFXShader* shader = shaderConsts->getShader();
   if (!shader)
      return;

   // Consecutive draws with the same shader skip the map lookup. The map is keyed by raw pointer,
   // which works because each initialized set holds a reference to its shader: the address cannot
   // be reused by another shader while the entry exists.
   if (shader != mLastShader.getPointer() || !mLastConstants)
   {
      std::unique_ptr<LightConstantSet>& entry = mConstantLookup[shader];
      if (!entry)
         entry = std::make_unique<LightConstantSet>();
      // The set lives in its own allocation, so this pointer survives growth of the map and ends
      // only when the map is cleared.
      mLastConstants = entry.get();
      mLastShader = shader;
   }
   // Only a newly made set gets here uninitialized; later reloads refresh the handles through the
   // signal.
   if (!mLastConstants->mInit)
      mLastConstants->init(shader);

   const LightConstantSet& set = *mLastConstants;
   update4LightConsts(drawData.lights, set.mLightPosition, set.mLightDiffuse, set.mLightAmbient, set.mLightInvRadiusSq,
                      set.mLightSpotDir, set.mLightSpotAngle, shaderConsts);
}

// --- projected shadows ------------------------------------------------------------------------------------

void BasicLightManager::setShadowTimer(PlatformTimer* timer)
{
   // Passing the current timer again must do nothing, or it would be deleted and then kept. Null
   // is refused because updateShadows uses the timer unchecked.
   if (!timer || timer == mShadowTimer)
      return;
   delete mShadowTimer;
   mShadowTimer = timer;
}

/// A plugin's place in the ranking: its score, with a score that is not a number ranked last.
static F32 shadowRank(const BasicSceneObjectLightingPlugin* plugin)
{
   const F32 score = plugin->getScore();
   // Only NaN differs from itself. Left in, it would break the consistent ordering that
   // stable_sort requires; as minus infinity it ranks below the 0 of a plugin without a shadow.
   return score == score ? score : -std::numeric_limits<F32>::infinity();
}

void BasicLightManager::updateShadows(SceneGraph*, const SceneState* state)
{
   // A nested pass would rank and render the list the outer pass is walking and restart its timer, and
   // a shadow that draws the scene would recurse without end.
   if (mUpdatingShadows)
      return;
   // Nothing returns between here and the reset at the end; an early exit added in between must
   // clear the flag, or shadows would stop updating.
   mUpdatingShadows = true;

   // A reference to the shared list itself, so the sort below reorders it in place and its order
   // carries over to the next frame.
   Vector<BasicSceneObjectLightingPlugin*>& plugins = BasicSceneObjectLightingPlugin::getPluginList();
   // All updates come before the sort, since a plugin makes its shadow on its first update and
   // scores 0 until then.
   for (U32 i = 0; i < plugins.size(); ++i)
      plugins[i]->updateShadow(state);

   // Best score first; equal scores keep the order of the last frame.
   std::stable_sort(plugins.begin(), plugins.end(),
                    [](const BasicSceneObjectLightingPlugin* a, const BasicSceneObjectLightingPlugin* b)
                    { return shadowRank(a) > shadowRank(b); });

   mShadowTimer->getElapsedMs();
   // Restarted here so that the budget measures rendering only, not the updates and the sort.
   mShadowTimer->reset();
   ++SceneGraph::smStateKey;

   U32 rendered = 0;
   U32 elapsed = 0;
   for (U32 i = 0; i < plugins.size(); ++i)
   {
      // Checked before each shadow, so the last one rendered may run over the budget.
      elapsed = mShadowTimer->getElapsedMs();
      // With shadows of 2 ms each the checks read 0, 2, 4 and 6: three are rendered, and the
      // fourth check stops the loop.
      if (elapsed >= ShadowBudgetMs)
         break;
      plugins[i]->renderShadow(state);
      ++rendered;
   }

   smActiveShadowPlugins = S32(plugins.size());
   // Counts the plugins asked to render, including those whose shadow chose not to draw.
   smShadowsUpdated = S32(rendered);
   // The last reading taken inside the loop. When every plugin gets its turn, the time of the
   // final shadow is not in it: two shadows of 2 ms report 2.
   smElapsedUpdateMs = S32(elapsed);
   mUpdatingShadows = false;
}
