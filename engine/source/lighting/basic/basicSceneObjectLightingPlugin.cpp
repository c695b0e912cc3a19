// The basic lighting mode's per-object plugin and the process-wide list of plugins.
#include "lighting/basic/basicSceneObjectLightingPlugin.h"

#include "lighting/basic/projectedShadow.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"

Vector<BasicSceneObjectLightingPlugin*>& BasicSceneObjectLightingPlugin::getPluginList()
{
   static Vector<BasicSceneObjectLightingPlugin*> plugins;
   return plugins;
}

BasicSceneObjectLightingPlugin::BasicSceneObjectLightingPlugin(SceneObject* parent) : mParentObject(parent)
{
   getPluginList().push_back(this);
}

BasicSceneObjectLightingPlugin::~BasicSceneObjectLightingPlugin()
{
   delete mShadow;
   getPluginList().remove(this);
   // The object outlives its plugin when the mode is switched off: it must not keep the freed pointer.
   if (mParentObject->getLightingPlugin() == this)
      mParentObject->setLightingPlugin(nullptr);
}

void BasicSceneObjectLightingPlugin::reset()
{
   delete mShadow;
   mShadow = nullptr;
}

ShadowBase* BasicSceneObjectLightingPlugin::createShadow()
{
   return new ProjectedShadow(mParentObject);
}

void BasicSceneObjectLightingPlugin::updateShadow(const SceneState* state)
{
   if (!mShadow)
      mShadow = createShadow();
   mShadow->update(state);
}

void BasicSceneObjectLightingPlugin::renderShadow(const SceneState* state)
{
   if (!mShadow)
      return;
   const F32 distance = (state->getCameraPosition() - mParentObject->getRenderPosition()).len();
   if (mShadow->shouldRender(state))
      mShadow->render(distance, state);
}

F32 BasicSceneObjectLightingPlugin::getScore() const
{
   return mShadow ? mShadow->getScore() : 0.0f;
}
