// LightManager: the registry, light collection and scoring shared by the lighting modes.
#include "lighting/lightManager.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "core/strings/stringFunctions.h"
#include "lighting/iSceneLight.h"
#include "lighting/lightInfo.h"
#include "lighting/sceneLightingInterface.h"
#include "math/mFrustum.h"
#include "platform/profiler.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "V3D/gameFrameworkHooks.h"

#include <algorithm>

// Managers in registration order. Made on first use: managers are constructed during start-up.
static Vector<LightManager*>& registry()
{
   static Vector<LightManager*> managers;
   return managers;
}

LightManager::ActivateSignal& LightManager::activateSignal()
{
   static ActivateSignal signal;
   return signal;
}

LightManager::LightManager(const char* name, const char* id) : mName(name), mId(id)
{
   Vector<LightManager*>& managers = registry();
   for (LightManager*& entry : managers)
      if (entry->mName.equal(mName, String::NoCase))
      {
         // The loop variable is a reference, so this overwrites the registry's own entry: the new
         // manager keeps the old one's place in the order, and the old one is not deleted.
         entry = this;
         return;
      }
   managers.push_back(this);
}

LightManager::~LightManager()
{
   // Destroyed while active: the scene graph must not reach it again (nor deactivate it when it goes).
   if (mSceneManager)
      mSceneManager->forgetLightManager(this);
   registry().remove(this);
   // The default light is the only light the manager owns; the registered ones belong to the
   // objects that submitted them.
   delete mDefaultLight;
   delete mLightingInterfaces;
}

// --- the registry -----------------------------------------------------------------------------------------

LightManager* LightManager::findByName(const char* name)
{
   for (LightManager* manager : registry())
      if (dStricmp(manager->mName.utf8(), name) == 0)
         return manager;
   return nullptr;
}

void LightManager::getLightManagerNames(String* out)
{
   for (LightManager* manager : registry())
   {
      *out += manager->mName;
      *out += '\t';
   }
}

LightInfo* LightManager::createLightInfo()
{
   LightInfo* light = new LightInfo;
   // Only managers registered by now add their extensions; a light made earlier gains nothing from
   // a manager that registers later.
   for (LightManager* manager : registry())
      manager->initLightExtension(light);
   return light;
}

void LightManager::initLightFields()
{
   for (LightManager* manager : registry())
      manager->addLightFields();
}

// --- the mode's life --------------------------------------------------------------------------------------

void LightManager::activate(SceneGraph* sceneManager)
{
   // The state is set before the script call, so that script code already finds the manager active
   // and bound to its scene graph.
   mIsActive = true;
   mSceneManager = sceneManager;
   Con::executefGlobal2("onLightManagerActivate", mName.utf8());
}

void LightManager::deactivate()
{
   // During shutdown the simulation may already be gone, and with it the scripts to call.
   if (Sim::getRootGroup())
      Con::executefGlobal2("onLightManagerDeactivate", mName.utf8());
   // Cleared only after the script call, which therefore still sees an active manager.
   mIsActive = false;
   mSceneManager = nullptr;
   unregisterAllLights();
}

// --- lights of the pass -----------------------------------------------------------------------------------

LightInfo* LightManager::getDefaultLight()
{
   if (mSpecialLight)
      return mSpecialLight;
   if (!mDefaultLight)
      mDefaultLight = createLightInfo();
   return mDefaultLight;
}

LightInfo* LightManager::getSpecialLight(U32 index, bool useDefault)
{
   // Any index but 0 counts as unset. With useDefault it still yields the sun when there is one,
   // because getDefaultLight prefers it to the manager's own light.
   LightInfo* light = index == 0 ? mSpecialLight : nullptr;
   if (!light && useDefault)
      return getDefaultLight();
   return light;
}

void LightManager::setSpecialLight(U32 index, LightInfo* light)
{
   if (index != 0)
      return;
   if (!light)
   {
      // Only the slot is emptied: the former sun stays in mRegisteredLights until it is
      // unregistered or the pass ends.
      mSpecialLight = nullptr;
      return;
   }
   // The sun is a directional light: placed far behind the camera with a range that covers the world,
   // point-light code that reads its position and range still lights everything from its side.
   light->setPosition(mCullPos - light->getDirection() * 10000.0f);
   light->range.set(2000000.0f, 2000000.0f, 2000000.0f);
   mSpecialLight = light;
   // The sun must be in the common list too, because scoreLights gives SunScore only to a light it
   // finds there.
   registerGlobalLight(light, nullptr);
}

void LightManager::registerGlobalLight(LightInfo* light, SimObject* owner)
{
   mRegisteredLights.push_back(light);
}

void LightManager::unregisterGlobalLight(LightInfo* light)
{
   // erase_fast fills the gap with the last entry, so the index stays put after a removal;
   // advancing it would skip that entry unchecked.
   for (U32 i = 0; i < mRegisteredLights.size();)
      if (mRegisteredLights[i] == light)
         mRegisteredLights.erase_fast(i);
      else
         ++i;
   if (mSpecialLight == light)
      mSpecialLight = nullptr;
}

static void collectLightObject(SceneObject* object, void* key)
{
   // The key is the address of the vector that registerGlobalLights passes to findObjectList.
   static_cast<Vector<SceneObject*>*>(key)->push_back(object);
}

void LightManager::registerGlobalLights(const Frustum* frustum, bool staticLightsOnly)
{
   PROFILE_SCOPE(LightManager_RegisterGlobalLights);

   // A manager that is not bound to the client scene graph collects from the server's objects.
   Container& container = mSceneManager == gClientSceneGraph ? gClientContainer : gServerContainer;
   Vector<SceneObject*> objects;
   if (!staticLightsOnly && frustum)
   {
      container.collectObjectsInFrustum(*frustum, LightObjectType, &objects);
      // Must be set before the lights are submitted below, since setSpecialLight places the sun
      // relative to it.
      mCullPos = frustum->getPosition();
      // The player's own object lights the view even when it stands outside it (third person, or a
      // light it carries behind the camera).
      SceneObject* control = GameFramework::getControlObject();
      // Without the test for duplicates, a control object inside the frustum would submit its
      // lights twice and they would be listed twice.
      if (control && !objects.contains(control))
         objects.push_back(control);
   }
   else
      container.findObjectList(LightObjectType, collectLightObject, &objects);

   // The control object was added without a check of its type, so the cast also filters out one
   // that emits no light.
   for (SceneObject* object : objects)
      if (ISceneLight* emitter = dynamic_cast<ISceneLight*>(object))
         emitter->submitLights(this, staticLightsOnly);
}

void LightManager::unregisterAllLights()
{
   // All three hold pointers to lights the manager does not own, so none may outlast the pass. The
   // default light is owned and stays for the next one.
   mSpecialLight = nullptr;
   mRegisteredLights.clear();
   mBestLights.clear();
}

void LightManager::getAllUnsortedLights(Vector<LightInfo*>* list) const
{
   list->merge(mRegisteredLights);
}

// --- lights of one object ---------------------------------------------------------------------------------

void LightManager::setupLightsForSphere(LightReceiver* receiver, const SphereF& sphere, U32 maxLights)
{
   // Scoring leaves the list sorted best first, so the cut drops the weakest lights.
   scoreLights(sphere);
   if (mBestLights.size() > maxLights)
      mBestLights.setSize(maxLights);
}

void LightManager::setupLights(LightReceiver* receiver, const Point3F& position, const Point3F& ignored, F32 radius,
                               U32 maxLights)
{
   setupLightsForSphere(receiver, SphereF(position, radius < 0.0f ? 0.0f : radius), maxLights);
}

void LightManager::scoreLights(const SphereF& sphere)
{
   PROFILE_SCOPE(LightManager_ScoreLights);

   // The list is rebuilt for each sphere, so a caller must fetch its lights with getBestLights
   // before the next object is set up.
   mBestLights.clear();
   getAllUnsortedLights(&mBestLights);
   const LightInfo* sun = getSpecialLight(0, true);

   for (LightInfo* light : mBestLights)
   {
      if (light->type == LightInfo::Point || light->type == LightInfo::Spot)
      {
         const ColorF& color = light->color;
         // The weights add up to 1, so white at full intensity has luminance 1; green counts most
         // and blue least.
         const F32 luminance = 0.2125f * color.red + 0.7154f * color.green + 0.0721f * color.blue;
         const F32 strength = luminance * light->brightness;
         const F32 distanceSq = (sphere.center - light->getPosition()).lenSquared();
         const F32 reach = light->range.x + sphere.radius;
         // Positive only while the light's range and the sphere overlap. With range 10, radius 2
         // and distance 5 it is 144 - 25 = 119, an attenuation of 0.000119; from distance 12 on,
         // the light scores 0.
         const F32 overlap = reach * reach - distanceSq;
         // Attenuation reaches 1 once the reach exceeds the distance by a margin of 1000000 (squared).
         const F32 attenuation = overlap <= 0.0f ? 0.0f : std::min(overlap / 1000000.0f, 1.0f);
         // The score is stored in the light itself and holds only for the last sphere scored. A
         // black light or a priority of 0 gives 0, which getBestLights does not hand out.
         light->score = light->priority * strength * attenuation;
      }
      else
         light->score = light == sun ? SunScore : 0.0f;
   }

   // Lights with equal scores come out in no particular order, as std::sort does not keep their
   // sequence.
   std::sort(mBestLights.begin(), mBestLights.end(),
             [](const LightInfo* a, const LightInfo* b) { return a->score > b->score; });
}

void LightManager::getBestLights(LightInfo** outLights, U32 maxLights)
{
   PROFILE_SCOPE(LightManager_GetBestLights);

   const U32 count = std::min({maxLights, 4u, mBestLights.size()});
   for (U32 i = 0; i < count; ++i)
   {
      // The list is sorted, so the first score that is not positive ends the search; written as a
      // negation, the test also stops at NaN. As update4LightConsts reads up to the first null
      // slot, an array meant for it must be nulled beforehand.
      if (!(mBestLights[i]->score > 0.0f))
         break;
      outLights[i] = mBestLights[i];
   }
}
