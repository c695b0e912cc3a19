// ShadowMapPass: once a frame, before the main view draws, re-renders the shadow maps that need it, most
// urgent first, until the frame's shadow time is spent. Small maps and maps rendered a moment ago wait;
// maps that follow the camera (the split maps of directional lights) render every frame. Casters are drawn
// through the pass's own render pass with the depth-only versions of their materials.
#pragma once

#include "console/objects/simObject.h"
#include "core/util/str.h"
#include "core/util/tVector.h"

class BaseMatInstance;
class LightInfo;
class LightManager;
class LightShadowMap;
class PlatformTimer;
class SceneGraph;
class SceneState;
class ShadowMapManager;
class ShadowRenderPassManager;

class ShadowMapPass
{
public:
   /// The pass's type name, "ShadowMap".
   static const String PassTypeName;
   /// The name of the render pass object, "AL_ShadowRenderPassManager".
   static const char* const RenderPassName;
   /// Shadow rendering per frame in milliseconds; checked after each map, so the last one may overrun.
   static constexpr U32 TimeBudgetMs = 8;

   /// Makes and registers the render pass RenderPassName with its mesh, interior and terrain
   /// bins, and binds the shadow console variables.
   ShadowMapPass(LightManager* lightManager, ShadowMapManager* shadowManager);
   /// Deletes the render pass (unless a script did already).
   virtual ~ShadowMapPass();
   ShadowMapPass(const ShadowMapPass&) = delete;
   ShadowMapPass& operator=(const ShadowMapPass&) = delete;

   virtual const String& getPassType() const { return PassTypeName; }

   /// Chooses, orders and renders the maps of the light manager's lights for the diffuse state.
   void render(SceneGraph* sceneGraph, const SceneState* diffuseState, U32 objectMask);

   /// The bins' material override: the instance's shadow version for the map being rendered (made on
   /// first use); null when that kind of map draws nothing.
   BaseMatInstance* getShadowMaterial(BaseMatInstance* inMat);

   /// The ShadowType of the map being rendered.
   S32 getActiveShadowType() const { return mActiveShadowType; }
   /// Null once a script deleted it.
   ShadowRenderPassManager* getRenderPass() const;
   /// Replaces the timer that measures the budget; takes ownership (tests drive a manual one).
   void setTimer(PlatformTimer* timer);

private:
   S32 mActiveShadowType = 0;
   PlatformTimer* mTimer;
   Vector<LightInfo*> mLights;
   Vector<LightShadowMap*> mUpdateList;
   SimObjectPtr<ShadowRenderPassManager> mShadowRPM;
   LightManager* mLightManager;
   ShadowMapManager* mShadowManager;
};
