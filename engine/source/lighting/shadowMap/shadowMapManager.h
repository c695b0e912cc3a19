// ShadowMapManager: the shadows of the deferred light manager. While active it renders the shadow maps
// before every diffuse view of its scene graph (through its ShadowMapPass), tells the light shaders which
// map belongs to the light being drawn, and owns the tap-rotation texture the soft filters read.
//
// One process-wide manager (get()) serves the light manager; it is made on first use.
#pragma once

#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureHandle.h"
#include "lighting/shadowMap/shadowManager.h"

class LightInfo;
class LightShadowMap;
class SceneState;
class ShadowMapPass;

class ShadowMapManager : public ShadowManager
{
   typedef ShadowManager Parent;

public:
   /// The process-wide manager, made on first use and kept until exit.
   static ShadowMapManager* get();

   ShadowMapManager();
   /// Deactivates first when active.
   ~ShadowMapManager() override;
   ShadowMapManager(const ShadowMapManager&) = delete;
   ShadowMapManager& operator=(const ShadowMapManager&) = delete;

   /// Starts rendering shadows for the client scene graph; an error and no shadows without one.
   void activate() override;
   /// Stops rendering, deletes the pass and gives back every shadow texture.
   void deactivate() override;
   bool isActive() const { return mIsActive; }

   /// Makes the light's map the current one (none for a light without shadow settings or map).
   void setLightShadowMapForLight(LightInfo* light);
   LightShadowMap* getCurrentShadowMap() const { return mCurrentShadowMap; }
   void setCurrentShadowMap(LightShadowMap* map) { mCurrentShadowMap = map; }

   /// The 64 x 64 random rotation texture, filled from the engine's random generator on first request;
   /// null without a device.
   GFXTextureObject* getTapRotationTex();

   /// The pass while active; null otherwise.
   ShadowMapPass* getShadowMapPass() const { return mShadowMapPass; }

private:
   void _onPreRender(SceneGraph* sceneGraph, const SceneState* state);
   bool _onDeviceEvent(GFXDeviceEventType event);

   ShadowMapPass* mShadowMapPass = nullptr;
   LightShadowMap* mCurrentShadowMap = nullptr;
   GFXTexHandle mTapRotationTex;
   bool mIsActive = false;
};
