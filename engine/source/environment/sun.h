// Sun: the plain scene sun. One directional light of a fixed colour and ambient, placed by azimuth and
// elevation, with an optional corona billboard and lens flare; scripts can animate it and every time of
// day change moves it.
#pragma once

#include "V3D/lightFlareData.h"
#include "core/color.h"
#include "core/iTickable.h"
#include "core/util/str.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "lighting/iSceneLight.h"
#include "sceneGraph/sceneObject.h"

class BaseMatInstance;
class LightInfo;
class SceneState;
class TimeOfDay;
struct ObjectRenderInst;

class Sun : public SceneObject, public ISceneLight, public ITickable
{
   typedef SceneObject Parent;

public:
   enum MaskBits : U32
   {
      SunUpdateMask = 1u << 0,
   };

   Sun();
   ~Sun() override;

   // --- SceneObject
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* conn, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* conn, BitStream* stream) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   // --- ISceneLight
   /// Puts the light into the light manager's sun slot.
   void submitLights(LightManager* manager, bool staticLightsOnly) override;
   LightInfo* getLight() override { return mLight; }

   // --- ITickable
   void interpolateTick(F32) override {}
   void processTick() override {}
   /// One step of the animation started by animate.
   void advanceTime(F32 timeDelta) override;

   /// The light's direction, colours and shadows from the fields (clamping the colours in place).
   void updateLighting();
   /// Moves the sun from the start to the end angles over duration seconds.
   void animate(F32 duration, F32 startAzimuth, F32 endAzimuth, F32 startElevation, F32 endElevation);
   void onTimeOfDayChanged(TimeOfDay* timeOfDay, F32 time);
   /// The corona's texture and state block (client).
   void initCorona();
   /// Draws the corona facing the camera, far along the light's direction.
   void renderCorona(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);

   /// The corona's half size: a fixed share of the viewport, whatever the distance it is drawn at.
   F32 coronaHalfSize(F32 distance, F32 viewportWidth) const;

   bool isAnimating() const { return mAnimating; }
   LightFlareState& getFlareState() { return mFlareState; }
   GFXTextureObject* getCoronaTexture() const { return mCoronaTex.getPointer(); }

   static void initPersistFields();
   DECLARE_CONOBJECT(Sun);

   // --- persistent fields
   F32 mSunAzimuth = 0.0f;
   F32 mSunElevation = 35.0f;
   ColorF mLightColor = ColorF(0.7f, 0.7f, 0.7f, 1.0f);
   ColorF mLightAmbient = ColorF(0.3f, 0.3f, 0.3f, 1.0f);
   F32 mBrightness = 1.0f;
   bool mCastShadows = true;
   bool mCoronaEnabled = true;
   String mCoronaTextureName;
   F32 mCoronaScale = 1.0f;
   ColorF mCoronaTint = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   bool mCoronaUseLightColor = true;
   LightFlareData* mFlareData = nullptr;
   F32 mFlareScale = 1.0f;

private:
   LightInfo* mLight = nullptr;
   LightFlareState mFlareState;

   bool mAnimating = false;
   F32 mAnimDuration = 0.0f;
   F32 mAnimElapsed = 0.0f;
   F32 mAnimStartAzimuth = 0.0f;
   F32 mAnimEndAzimuth = 0.0f;
   F32 mAnimStartElevation = 0.0f;
   F32 mAnimEndElevation = 0.0f;

   GFXTexHandle mCoronaTex;
   GFXStateBlockRef mCoronaStateBlock;
};
