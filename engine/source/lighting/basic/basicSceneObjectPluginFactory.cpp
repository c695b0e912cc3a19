// The plugin machinery of the basic lighting mode: which objects get a plugin, and when.
#include "lighting/basic/basicSceneObjectPluginFactory.h"

#include "V3D/decal/decalManager.h"
#include "core/strings/stringFunctions.h"
#include "lighting/basic/basicSceneObjectLightingPlugin.h"
#include "lighting/lightManager.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"

// Ties the lifetime of the lighting plugins to the activation of one light manager. init hooks up
// onActivateSignal, which connects or disconnects the scene object and decal callbacks. Objects
// already in the scene and objects added later both go through addLightPlugin, so its rules hold
// for both. smFollowing and smDecalManager remember what was connected, so that a deactivation
// undoes just that. Until init has run, no activation signal arrives here.
bool BasicSceneObjectPluginFactory::smFollowing = false;
DecalManager* BasicSceneObjectPluginFactory::smDecalManager = nullptr;

void BasicSceneObjectPluginFactory::init()
{
   // Survives between calls, so a second init returns early instead of registering the handler
   // twice.
   static bool subscribed = false;
   if (subscribed)
      return;
   LightManager::activateSignal().notify(&BasicSceneObjectPluginFactory::onActivateSignal, 0.5f);
   subscribed = true;
}

void BasicSceneObjectPluginFactory::onActivateSignal(const char* id, bool activate)
{
   // The null test has to come first, since dStricmp reads the string; it gives 0 for equal text,
   // so "blm" passes too.
   if (!id || dStricmp(id, "BLM") != 0)
      return;

   if (activate)
   {
      // A second activation without a deactivation between them must not follow the signals twice.
      if (!smFollowing)
      {
         SceneObject::sceneObjectAddedSignal().notify(&BasicSceneObjectPluginFactory::onObjectAdded, 0.5f);
         SceneObject::sceneObjectRemovedSignal().notify(&BasicSceneObjectPluginFactory::onObjectRemoved, 0.5f);
         smDecalManager = DecalManager::get();
         if (smDecalManager)
            smDecalManager->getClearSignal().notify(&BasicSceneObjectPluginFactory::resetPlugins, 0.5f);
         smFollowing = true;
      }
      // Runs on a repeated activation as well; objects that already have a plugin are refused by
      // addLightPlugin, so they don't get a second one.
      addPluginsToExistingObjects();
      return;
   }

   if (smFollowing)
   {
      SceneObject::sceneObjectAddedSignal().remove(&BasicSceneObjectPluginFactory::onObjectAdded);
      SceneObject::sceneObjectRemovedSignal().remove(&BasicSceneObjectPluginFactory::onObjectRemoved);
      // A manager replaced since the activation may be gone, and its signal with it.
      if (smDecalManager && smDecalManager == DecalManager::get())
         smDecalManager->getClearSignal().remove(&BasicSceneObjectPluginFactory::resetPlugins);
      smDecalManager = nullptr;
      smFollowing = false;
   }
   // Stands outside the smFollowing test, so a deactivation empties the plugin list even when no
   // signals were being followed.
   clearPlugins();
}

bool BasicSceneObjectPluginFactory::addLightPlugin(SceneObject* object)
{
   if (!object || !(object->getTypeMask() & ShadowedTypeMask))
      return false;
   // True here does not mean that a plugin exists: a caller that needs one must ask the object.
   if (!object->isClientObject())
      return true;
   // Replacing a plugin would leave the old one listed with nobody to delete it.
   if (object->getLightingPlugin())
      return false;
   object->setLightingPlugin(new BasicSceneObjectLightingPlugin(object));
   return true;
}

void BasicSceneObjectPluginFactory::removeLightPlugin(SceneObject* object)
{
   if (!object)
      return;
   SceneObjectLightingPlugin* plugin = object->getLightingPlugin();
   // The object lets go of its pointer before the delete, so it never refers to a destroyed
   // plugin. Deleting null does nothing, so an object without a plugin passes through unharmed.
   object->setLightingPlugin(nullptr);
   delete plugin;
}

static void collectObject(SceneObject* object, void* key)
{
   // The key is the address of the local vector in addPluginsToExistingObjects; the cast must
   // match that type exactly.
   static_cast<Vector<SceneObject*>*>(key)->push_back(object);
}

void BasicSceneObjectPluginFactory::addPluginsToExistingObjects()
{
   Vector<SceneObject*> objects;
   gClientContainer.findObjectList(ShadowedTypeMask, collectObject, &objects);
   for (SceneObject* object : objects)
      addLightPlugin(object);
}

void BasicSceneObjectPluginFactory::resetPlugins()
{
   for (BasicSceneObjectLightingPlugin* plugin : BasicSceneObjectLightingPlugin::getPluginList())
      plugin->reset();
}

void BasicSceneObjectPluginFactory::clearPlugins()
{
   Vector<BasicSceneObjectLightingPlugin*>& plugins = BasicSceneObjectLightingPlugin::getPluginList();
   // Takes the front entry afresh each round instead of holding an iterator, so the loop stays
   // valid even if a plugin's destructor changes the list. Each entry leaves the list before its
   // plugin is deleted.
   while (!plugins.empty())
   {
      BasicSceneObjectLightingPlugin* plugin = plugins.front();
      plugins.erase(0u);
      delete plugin;
   }
}

void BasicSceneObjectPluginFactory::onObjectAdded(SceneObject* object)
{
   addLightPlugin(object);
}

void BasicSceneObjectPluginFactory::onObjectRemoved(SceneObject* object)
{
   removeLightPlugin(object);
}
