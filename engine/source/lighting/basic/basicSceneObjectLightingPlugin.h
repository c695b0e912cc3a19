// BasicSceneObjectLightingPlugin: the basic lighting mode's plugin on a dynamic client object (a player,
// item, vehicle or corpse): it owns the object's projected shadow, made on the first update and dropped on
// reset. Every plugin is listed in one process-wide list, which the light manager ranks and renders from
// each frame.
#pragma once

#include "core/util/tVector.h"
#include "lighting/sceneObjectLightingPlugin.h"

class SceneObject;
class SceneState;
class ShadowBase;

class BasicSceneObjectLightingPlugin : public SceneObjectLightingPlugin
{
public:
   /// Joins the plugin list; the object is not owned.
   explicit BasicSceneObjectLightingPlugin(SceneObject* parent);
   /// Deletes the shadow, leaves the list and clears the object's plugin pointer when it names this one.
   ~BasicSceneObjectLightingPlugin() override;
   BasicSceneObjectLightingPlugin(const BasicSceneObjectLightingPlugin&) = delete;
   BasicSceneObjectLightingPlugin& operator=(const BasicSceneObjectLightingPlugin&) = delete;

   /// Every plugin alive, in the order of the last frame's ranking (new ones at the end).
   static Vector<BasicSceneObjectLightingPlugin*>& getPluginList();

   void reset() override;
   U32 packUpdate(SceneObject*, U32, NetConnection*, U32, BitStream*) override { return 0; }
   void unpackUpdate(SceneObject*, NetConnection*, BitStream*) override {}

   /// Makes the shadow when there is none, then updates it for the view of the state.
   virtual void updateShadow(const SceneState* state);
   /// Renders the shadow when it wants to be rendered for this view.
   virtual void renderShadow(const SceneState* state);
   /// The shadow's score; 0 without a shadow.
   F32 getScore() const;

   ShadowBase* getShadow() const { return mShadow; }
   SceneObject* getObject() const { return mParentObject; }

protected:
   /// The shadow the plugin owns from its first update: a projected shadow of the object.
   virtual ShadowBase* createShadow();

private:
   ShadowBase* mShadow = nullptr;
   SceneObject* mParentObject;
};
