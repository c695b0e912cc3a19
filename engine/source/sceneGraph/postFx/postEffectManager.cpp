// The post-effect manager: its lists, the points of the frame it runs them at, the back-buffer copy and
// the two frames' matrices.
#include "sceneGraph/postFx/postEffectManager.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/simObject.h"
#include "gfx/gfxTextureProfile.h"
#include "sceneGraph/postFx/postEffect.h"
#include "sceneGraph/postFx/postEffectVis.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include <algorithm>

// Decides when post effects run and keeps what they share within a frame. _addEffect files an
// effect in the list that findList picks, and handlers hooked up in the constructor run those
// lists on render bin events, after a scene render and at the end of the frame. Each run goes
// through processList, which passes one texture handle along the whole list. The start of a frame
// drops the back-buffer copy, and the end of a frame runs its list before it switches the matrix
// pairs.
bool PostEffectManager::smRenderEffects = true;

namespace
{
   // Set by the constructor and cleared by the destructor, so exists() can answer without calling
   // get(), which would construct the manager.
   PostEffectManager* gManager = nullptr;
}

PostEffectManager& PostEffectManager::get()
{
   static PostEffectManager manager;
   return manager;
}

bool PostEffectManager::exists()
{
   return gManager != nullptr;
}

PostEffectManager::PostEffectManager()
{
   gManager = this;
   // Preferences are often set before the first effect makes the manager: binding the variable must not
   // lose what a script already put there.
   const char* preference = Con::getVariable("$pref::enablePostEffects");
   if (preference && *preference)
      smRenderEffects = stringToBool(preference);
   Con::addVariable("pref::enablePostEffects", TypeBool, &smRenderEffects);
   RenderPassManager::getRenderBinSignal().notify(this, &PostEffectManager::onRenderBinEvent, 0.5f);
   SceneGraph::getPostRenderSignal().notify(this, &PostEffectManager::onPostRender, 0.5f);
   GFXDevice::getDeviceEventSignal().notify(this, &PostEffectManager::onDeviceEvent, 0.5f);
}

PostEffectManager::~PostEffectManager()
{
   // These must mirror the three registrations in the constructor: a signal fired later would
   // otherwise call into a destroyed object.
   RenderPassManager::getRenderBinSignal().remove(this, &PostEffectManager::onRenderBinEvent);
   SceneGraph::getPostRenderSignal().remove(this, &PostEffectManager::onPostRender);
   GFXDevice::getDeviceEventSignal().remove(this, &PostEffectManager::onDeviceEvent);
   releaseBackBufferTex();
   gManager = nullptr;
}

// --- the lists ---------------------------------------------------------------------------------------------

void PostEffectManager::sortByPriority(EffectVector& list)
{
   // The sort is stable, so effects of equal priority run in the order they were added. Adding A,
   // B and C with priorities 5, 1 and 5 gives A, C, B.
   std::stable_sort(list.begin(), list.end(),
                    [](const PostEffect* a, const PostEffect* b)
                    { return a->getRenderPriority() > b->getRenderPriority(); });
}

PostEffectManager::EffectVector* PostEffectManager::findList(PFXRenderTime renderTime, const String& binName,
                                                             bool create)
{
   switch (renderTime)
   {
      case PFXBeforeBin:
      case PFXAfterBin:
      {
         auto& map = renderTime == PFXBeforeBin ? mBeforeBinMap : mAfterBinMap;
         EffectVector* list = map.findValue(binName);
         // Without create, an unknown bin name gives null and leaves the map as it was, so the
         // lookups made for each bin event do not fill it with empty lists.
         if (!list && create)
            list = &map.insertUnique(binName, EffectVector()).value();
         return list;
      }
      case PFXAfterDiffuse: return &mAfterDiffuseList;
      case PFXEndOfFrame: return &mEndOfFrameList;
      // PFXTexGenOnDemand ends here; the null makes _addEffect return false and renderEffects do
      // nothing.
      default: return nullptr;
   }
}

bool PostEffectManager::_addEffect(PostEffect* effect)
{
   EffectVector* list = findList(effect->getRenderTime(), effect->getRenderBin(), true);
   if (!list)
      return false;
   list->push_back(effect);
   sortByPriority(*list);
   return true;
}

bool PostEffectManager::_removeEffect(PostEffect* effect)
{
   // Removes one entry and stops. _addEffect does not look for an existing entry, so an effect
   // added twice needs two removals. Erasing keeps the order of the others, so no new sort is
   // needed.
   auto removeFrom = [effect](EffectVector& list)
   {
      for (U32 i = 0; i < list.size(); ++i)
         if (list[i] == effect)
         {
            list.erase(i);
            return true;
         }
      return false;
   };
   if (removeFrom(mEndOfFrameList) || removeFrom(mAfterDiffuseList))
      return true;
   for (auto it = mAfterBinMap.begin(); it != mAfterBinMap.end(); ++it)
      if (removeFrom(it.value()))
         return true;
   for (auto it = mBeforeBinMap.begin(); it != mBeforeBinMap.end(); ++it)
      if (removeFrom(it.value()))
         return true;
   return false;
}

const PostEffectManager::EffectVector* PostEffectManager::getBinList(PFXRenderTime renderTime,
                                                                     const String& binName) const
{
   if (renderTime != PFXBeforeBin && renderTime != PFXAfterBin)
      return nullptr;
   // Casting const away changes nothing in the maps, because findList inserts only when create is
   // true.
   return const_cast<PostEffectManager*>(this)->findList(renderTime, binName, false);
}

// --- running them ------------------------------------------------------------------------------------------

void PostEffectManager::processList(const SceneState* state, const EffectVector& list)
{
   // An effect's scripts may disable or delete effects of this list: walk a copy that notices deletions.
   Vector<SimObjectPtr<PostEffect>> effects;
   // Effects added to the list while it runs are not in this copy and wait for the next run.
   for (PostEffect* effect : list)
      effects.push_back(SimObjectPtr<PostEffect>(effect));
   // Starts empty for each run, so the first effect finds no earlier output and nothing carries
   // over from another list.
   GFXTexHandle texture;
   for (SimObjectPtr<PostEffect>& effect : effects)
      if (PostEffect* live = effect.getObject())
         live->process(state, texture, nullptr);
   texture = nullptr;
}

void PostEffectManager::renderEffects(const SceneState* state, PFXRenderTime renderTime, const String& binName)
{
   // A null state passes this test, as there is no scene to ask; a given state must report
   // isInherited().
   if (!smRenderEffects || (state && !state->isInherited()))
      return;
   const EffectVector* list = findList(renderTime, binName, false);
   if (!list || list->empty())
      return;
   processList(state, *list);
}

void PostEffectManager::onRenderBinEvent(RenderBinManager* bin, const SceneState* state, bool beginning)
{
   // Pass types are compared by their order in the enumeration: ShadowPass and those after it run
   // no bin effects.
   if (!state || state->getScenePassType() >= SceneState::ShadowPass)
      return;
   const char* name = bin ? bin->getName() : nullptr;
   // Lists are found by bin name, so a bin without one cannot have effects.
   if (!name || !*name)
      return;
   renderEffects(state, beginning ? PFXBeforeBin : PFXAfterBin, String(name));
}

void PostEffectManager::onPostRender(SceneGraph*, const SceneState* state)
{
   // Unlike renderEffects, this needs a state, and it must be that of a diffuse pass; other passes
   // that raise the signal leave the list alone.
   if (!state || !state->isDiffusePass() || !smRenderEffects || !state->isInherited() || mAfterDiffuseList.empty())
      return;
   processList(state, mAfterDiffuseList);
}

bool PostEffectManager::onDeviceEvent(GFXDeviceEventType event)
{
   switch (event)
   {
      case DeviceDestroyed: releaseBackBufferTex(); break;
      case StartOfFrame:
         PostEffectVis::get().onStartOfFrame();
         releaseBackBufferTex();
         break;
      case EndOfFrame:
         if (smRenderEffects && !mEndOfFrameList.empty())
            processList(nullptr, mEndOfFrameList);
         // Switched after the list has run, so end-of-frame effects still read this frame's
         // matrices as the current ones, and switched even when effects are off. With the switch
         // false a frame writes pair 0; the next frame writes pair 1 and finds the previous
         // matrices in pair 0.
         mFrameStateSwitch = !mFrameStateSwitch;
         break;
      default: break;
   }
   return true;
}

// --- the back-buffer copy ------------------------------------------------------------------------------------

GFXTextureObject* PostEffectManager::getBackBufferTex()
{
   GFXDevice* device = GFX;
   GFXTarget* target = device ? device->getActiveRenderTarget() : nullptr;
   // With no target to copy from, the caller gets the copy already held, which may be null.
   if (!target)
      return mBackBufferCopyTex;
   if (!mBackBufferCopyTex || target != mLastBackBufferTarget)
   {
      const Point2I size = target->getSize();
      // A texture needs at least one texel each way, so a target of 0 by 720 gives a copy of 1 by
      // 720.
      mBackBufferCopyTex.set(U32(size.x > 0 ? size.x : 1), U32(size.y > 0 ? size.y : 1), target->getFormat(),
                             &PostFxTargetProfile, "mBackBufferCopyTex", 1, 0);
      if (mBackBufferCopyTex)
         target->resolveTo(mBackBufferCopyTex);
      mLastBackBufferTarget = target;
   }
   return mBackBufferCopyTex;
}

void PostEffectManager::releaseBackBufferTex()
{
   mBackBufferCopyTex = nullptr;
   mLastBackBufferTarget = nullptr;
}

void PostEffectManager::setFrameMatrices(const MatrixF& worldToCamera, const MatrixF& cameraToScreen)
{
   // Overwrites the pair from two frames ago. Until this call is made in a frame,
   // getFrameMatrices() still returns those older matrices as the current ones.
   FrameMatrices& pair = mFrameState[mFrameStateSwitch];
   pair.worldToCamera = worldToCamera;
   pair.cameraToScreen = cameraToScreen;
}
