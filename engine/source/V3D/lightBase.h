// LightBase: the placed light of a level. It owns one light, hands it to the light manager every frame,
// pulses or flickers it through a LightAnimData, draws its flare through a LightFlareData, can ride on
// another object and is ghosted to every client. PointLight and SpotLight give it its shape.
#pragma once

#include "V3D/lightAnimData.h"
#include "V3D/lightFlareData.h"
#include "core/color.h"
#include "core/iTickable.h"
#include "lighting/iSceneLight.h"
#include "sceneGraph/sceneObject.h"

class BaseMatInstance;
class SceneState;
struct ObjectRenderInst;

class LightBase : public SceneObject, public ISceneLight, public ITickable
{
   typedef SceneObject Parent;

public:
   enum MaskBits : U32
   {
      InitialUpdateMask = 1u << 1,
      EnabledMask = 1u << 2,
      TransformMask = 1u << 3,
      UpdateMask = 1u << 4,
      DatablockMask = 1u << 5,
      MountedMask = 1u << 6,
   };

   /// When true every light draws its visualisation ("$Light::renderViz").
   static bool smRenderViz;

   LightBase();
   ~LightBase() override;

   // --- SceneObject
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void setTransform(const MatrixF& mat) override;
   U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* conn, BitStream* stream) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;
   void onMount(SceneObject* object, S32 node) override;
   void onUnmount(SceneObject* object, S32 node) override;
   void unmount() override;
   void onDeleteNotify(SimObject* object) override;

   // --- the light's own operations
   /// Copies the fields into the light; the subclasses give it its shape.
   virtual void conformLights() {}
   /// Draws the editor's picture of the light.
   virtual void renderViz(SceneState* state) {}
   virtual void pauseAnimation();
   /// Plays the given animation, after playAnimation without one.
   virtual void playAnimation(LightAnimData* animData);
   virtual void playAnimation();

   /// Turns the light on or off; marks the enabled bit only on a change.
   void setLightEnabled(bool enabled);
   bool isLightEnabled() const { return mIsEnabled; }
   bool isAnimating() const { return mAnimState.active; }
   LightAnimData* getAnimationData() const { return mAnimationData; }
   LightFlareData* getFlareData() const { return mFlareData; }
   const LightAnimState& getAnimState() const { return mAnimState; }
   LightFlareState& getFlareState() { return mFlareState; }

   // --- ISceneLight
   void submitLights(LightManager* manager, bool staticLightsOnly) override;
   LightInfo* getLight() override { return mLight; }

   // --- ITickable
   void interpolateTick(F32 delta) override {}
   void processTick() override {}
   /// Follows the mount's node every frame.
   void advanceTime(F32 timeDelta) override;

   static void consoleInit();
   static void initPersistFields();
   DECLARE_CONOBJECT(LightBase);

protected:
   /// The update block of a subclass, written before LightBase's data and read back in the same place.
   virtual void packShape(U32 mask, BitStream* stream) {}
   virtual void unpackShape(BitStream* stream) {}
   /// The light's colour, brightness, shadows and priority from the fields.
   void conformCommon();

   void renderObject(ObjectRenderInst* ri, SceneState* state, BaseMatInstance* overrideMat);

   bool mIsEnabled = true;
   ColorF mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   F32 mBrightness = 1.0f;
   bool mCastShadows = false;
   F32 mPriority = 1.0f;
   LightAnimData* mAnimationData = nullptr;
   F32 mAnimationPeriod = 1.0f;
   F32 mAnimationPhase = 1.0f;
   LightFlareData* mFlareData = nullptr;
   F32 mFlareScale = 1.0f;

   LightInfo* mLight = nullptr;
   LightAnimState mAnimState;
   LightFlareState mFlareState;

   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};
