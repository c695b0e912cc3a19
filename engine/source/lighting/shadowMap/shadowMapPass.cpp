// The shadow map pass: its render pass and bins, the choice of maps and the budget.
#include "lighting/shadowMap/shadowMapPass.h"

#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDeviceStatistics.h"
#include "lighting/lightInfo.h"
#include "lighting/lightManager.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "lighting/shadowMap/shadowMaterialHook.h"
#include "lighting/shadowMap/shadowRenderPassManager.h"
#include "lighting/shadowMap/shadowStats.h"
#include "platform/platformTimer.h"
#include "platform/profiler.h"
#include "sceneGraph/renderInstance/renderMeshMgr.h"
#include "sceneGraph/renderInstance/renderTerrainMgr.h"
#include "sceneGraph/sceneGraph.h"

#include <algorithm>

// Registers a named render pass whose bins ask getShadowMaterial for depth materials, then uses it
// in render to redraw shadow maps. Each call gathers the lights, filters their maps by screen size
// and age, sorts the rest by priority and updates them until the time budget is spent. The active
// shadow type ties the two halves together: render sets it before each map, and the bins' material
// override reads it while that map draws.
const String ShadowMapPass::PassTypeName("ShadowMap");
// Not the class's own name: an object named after its class would link its class's namespace to itself.
const char* const ShadowMapPass::RenderPassName = "AL_ShadowRenderPassManager";

ShadowMapPass::ShadowMapPass(LightManager* lightManager, ShadowMapManager* shadowManager)
   : mTimer(PlatformTimer::create()), mLightManager(lightManager), mShadowManager(shadowManager)
{
   ShadowRenderPassManager* pass = new ShadowRenderPassManager;
   pass->assignName(RenderPassName);
   pass->registerObject();
   Sim::getRootGroup()->addObject(pass);
   mShadowRPM = pass;

   // Bound to this object, so the bins must not draw once the pass is gone; the destructor deletes
   // the render pass for that reason.
   const RenderBinManager::MaterialOverrideDelegate overrideMaterial(this, &ShadowMapPass::getShadowMaterial);
   RenderBinManager* bins[] = {
      new RenderMeshMgr(RenderPassManager::RIT_Mesh, 0.3f, 0.3f),
      new RenderMeshMgr(RenderPassManager::RIT_Interior, 0.4f, 0.4f),
      new RenderTerrainMgr(RenderPassManager::RIT_Terrain, 0.5f, 0.5f),
   };
   for (RenderBinManager* bin : bins)
   {
      bin->getMatOverrideDelegate() = overrideMaterial;
      pass->addManager(bin);
   }
   ShadowStats::bindVariables();
}

ShadowMapPass::~ShadowMapPass()
{
   // The pointer turns null when the object is deleted elsewhere, which prevents a second delete
   // here.
   if (ShadowRenderPassManager* pass = mShadowRPM)
      pass->deleteObject();
   delete mTimer;
}

ShadowRenderPassManager* ShadowMapPass::getRenderPass() const
{
   return mShadowRPM;
}

void ShadowMapPass::setTimer(PlatformTimer* timer)
{
   // Passing the timer already in use must return early, or it would be deleted and then kept.
   if (!timer || timer == mTimer)
      return;
   delete mTimer;
   mTimer = timer;
}

BaseMatInstance* ShadowMapPass::getShadowMaterial(BaseMatInstance* inMat)
{
   ShadowMaterialHook* hook = ShadowMaterialHook::findOrCreate(inMat);
   return hook ? hook->getShadowMat(mActiveShadowType) : nullptr;
}

void ShadowMapPass::render(SceneGraph* sceneGraph, const SceneState* diffuseState, U32 objectMask)
{
   PROFILE_SCOPE(ShadowMapPass_Render);
   GFXDevice* device = GFX;
   ShadowRenderPassManager* pass = mShadowRPM;
   if (!sceneGraph || !diffuseState || !device || !pass)
      return;

   ShadowStats::activeMaps = 0;
   ShadowStats::updatedMaps = 0;
   GFXDeviceStatistics drawn;
   drawn.start();

   mLights.clear();
   if (mLightManager)
      mLightManager->getAllUnsortedLights(&mLights);
   // Read once so that all maps in this call are aged against the same moment.
   const U32 now = LightShadowMap::getTickCount();

   mUpdateList.clear();
   for (LightInfo* light : mLights)
   {
      if (!light || !light->castShadows || ShadowStats::disableShadows)
         continue;
      ShadowMapParams* params = light->getExtended<ShadowMapParams>();
      LightShadowMap* map = params ? params->getOrCreateShadowMap() : nullptr;
      // Occluded maps drop out before the count, so activeMaps leaves them out.
      if (!map || map->wasOccluded())
         continue;
      ShadowStats::activeMaps += 1;
      // Comes before the screen size and priority are read, by the test below and by the sort.
      map->updatePriority(diffuseState, now);
      if (!map->isViewDependent())
      {
         // Small maps never re-render; others wait longer the smaller they are on screen.
         const F32 coverage = map->getLastScreenSize() / 600.0f;
         if (coverage < 0.25f)
            continue;
         // Unsigned subtraction stays right when the tick counter wraps, and the minimum of 1
         // keeps the product from being zero. A screen size of 300 gives coverage 0.5, so 0.25
         // times the age reaches 2 after 8 ticks; a size of 600 needs only 2.
         const U32 sinceUpdate = std::max<U32>(now - map->getLastUpdate(), 1u);
         if (coverage * coverage * F32(sinceUpdate) < 2.0f)
            continue;
      }
      mUpdateList.push_back(map);
   }
   // Highest priority first; the stable sort keeps maps of equal priority in light order.
   std::stable_sort(mUpdateList.begin(), mUpdateList.end(), [](const LightShadowMap* a, const LightShadowMap* b) {
      return a->getLastPriority() > b->getLastPriority();
   });

   device->enterDebugEvent(ColorI(255, 0, 0, 255), "ShadowMapPass_Render");
   sceneGraph->pushRenderPass(pass);
   // The clock restarts here, so choosing and sorting the maps does not count against the budget.
   mTimer->getElapsedMs();
   mTimer->reset();
   for (LightShadowMap* map : mUpdateList)
   {
      // Must be set before updateShadowMap, whose drawing picks materials by this type.
      mActiveShadowType = map->getShadowType();
      device->enterDebugEvent(ColorI(255, 0, 0, 255), "ShadowMapPass_Render_Shadow");
      if (mShadowManager)
         mShadowManager->setCurrentShadowMap(map);
      map->updateShadowMap(sceneGraph, diffuseState);
      device->leaveDebugEvent();
      ShadowStats::updatedMaps += 1;
      // Tested after the update, so at least one map is rendered however slow it is. Maps left
      // over, view-dependent ones included, wait for a later call.
      if (mTimer->getElapsedMs() > TimeBudgetMs)
         break;
   }
   mUpdateList.clear();

   LightShadowMap::releaseUnusedTextures();

   drawn.end();
   ShadowStats::record(drawn);

   // Clears the last map rendered, so it is not taken for the current light's map afterwards.
   if (mShadowManager)
      mShadowManager->setCurrentShadowMap(nullptr);
   sceneGraph->popRenderPass();
   device->leaveDebugEvent();
}
