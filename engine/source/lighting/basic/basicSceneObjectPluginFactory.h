// BasicSceneObjectPluginFactory: gives the dynamic client objects (players, items, vehicles, corpses) their
// basic lighting plugin while the basic light manager is active. It listens to the light managers'
// activate signal from start-up; on the basic mode's activation it follows objects entering and leaving the
// scene and the decal manager's clears, and makes plugins for the objects already there; on its
// deactivation it stops following them and deletes every plugin.
#pragma once

#include "platform/types.h"

class DecalManager;
class SceneObject;

class BasicSceneObjectPluginFactory
{
public:
   /// The object types that cast projected shadows: Player, Item, Vehicle and Corpse.
   static constexpr U32 ShadowedTypeMask = 0x238000;

   /// Subscribes to the light managers' activate signal (once per process, at order 0.5).
   static void init();

   /// Acts on the activation or deactivation of the manager with the id "BLM" (any letter case) only.
   static void onActivateSignal(const char* id, bool activate);

   /// Gives a client object of the shadowed types a plugin; true when one was made, and true for a server
   /// object of those types (which never gets one); false otherwise. An object that has a plugin keeps it.
   static bool addLightPlugin(SceneObject* object);
   /// Deletes the object's plugin, if any.
   static void removeLightPlugin(SceneObject* object);
   /// addLightPlugin on every object of the shadowed types in the client container.
   static void addPluginsToExistingObjects();
   /// Drops every plugin's shadow (the decals under them are gone).
   static void resetPlugins();
   /// Deletes every plugin.
   static void clearPlugins();

private:
   static void onObjectAdded(SceneObject* object);
   static void onObjectRemoved(SceneObject* object);

   static bool smFollowing;
   /// The decal manager whose clear signal is followed; null when none was there at activation.
   static DecalManager* smDecalManager;
};
