// ExplosionData and Explosion: the datablock of one kind of explosion (shape, sound, particle burst,
// trailing emitters, debris, sub-explosions, a fading light, camera shake, size keys) and the client-only
// object that plays it. Game objects on a client make an explosion when their own replicated events
// happen; it is never ghosted and belongs to the client's connection to its server.
#pragma once

#include "V3D/gameBase.h"
#include "console/objects/simObject.h"
#include "core/color.h"
#include "core/resource.h"
#include "lighting/iSceneLight.h"
#include "ts/tsShape.h"

class DebrisData;
class LightInfo;
class MRandomLCG;
class ParticleEmitter;
class ParticleEmitterData;
class SFXProfile;
class TSShapeInstance;
class TSThread;

class ExplosionData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   static constexpr S32 EC_NUM_EMITTERS = 4;
   static constexpr S32 EC_MAX_SUB_EXPLOSIONS = 5;
   static constexpr S32 EC_NUM_TIME_KEYS = 4;

   ExplosionData();

   /// Resolves the received sound and burst emitter, corrects out-of-range values with a warning each,
   /// then resolves the received debris, emitters and sub-explosions.
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   /// Loads the shape and finds its "ambient" sequence; fails when the shape does not load.
   bool preload(bool server, String& errorStr) override;

   /// The keys sent: up to and including the first whose time reaches 1, at most four.
   U32 keyCount() const;

   static void initPersistFields();
   DECLARE_CONOBJECT(ExplosionData);

   const char* explosionShape = "";
   SFXProfile* soundProfile = nullptr;
   bool faceViewer = false;
   ParticleEmitterData* particleEmitter = nullptr;
   S32 particleDensity = 10;
   F32 particleRadius = 1.0f;
   Point3F explosionScale = Point3F(1.0f, 1.0f, 1.0f);
   F32 playSpeed = 1.0f;
   ParticleEmitterData* emitterList[EC_NUM_EMITTERS] = {};

   DebrisData* debris = nullptr;
   F32 debrisThetaMin = 0.0f;
   F32 debrisThetaMax = 90.0f;
   F32 debrisPhiMin = 0.0f;
   F32 debrisPhiMax = 360.0f;
   S32 debrisNum = 1;
   S32 debrisNumVariance = 0;
   F32 debrisVelocity = 2.0f;
   F32 debrisVelocityVariance = 0.0f;

   ExplosionData* explosionList[EC_MAX_SUB_EXPLOSIONS] = {};

   S32 delayMS = 0;
   S32 delayVariance = 0;
   S32 lifetimeMS = 1000;
   S32 lifetimeVariance = 0;
   F32 offset = 0.0f;

   F32 times[EC_NUM_TIME_KEYS] = {0.0f, 1.0f, 1.0f, 1.0f};
   Point3F sizes[EC_NUM_TIME_KEYS] = {Point3F(1.0f, 1.0f, 1.0f), Point3F(1.0f, 1.0f, 1.0f),
                                      Point3F(1.0f, 1.0f, 1.0f), Point3F(1.0f, 1.0f, 1.0f)};

   bool shakeCamera = false;
   Point3F camShakeFreq = Point3F(10.0f, 10.0f, 10.0f);
   Point3F camShakeAmp = Point3F(1.0f, 1.0f, 1.0f);
   F32 camShakeDuration = 1.5f;
   F32 camShakeRadius = 10.0f;
   F32 camShakeFalloff = 10.0f;

   F32 lightStartRadius = 0.0f;
   F32 lightEndRadius = 0.0f;
   ColorF lightStartColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF lightEndColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   F32 lightStartBrightness = 1.0f;
   F32 lightEndBrightness = 1.0f;
   F32 lightNormalOffset = 0.1f;

   /// Loaded by preload; empty without a shape name.
   Resource<TSShape> shape;
   /// The shape's "ambient" sequence; -1 without one.
   S32 explosionAnimation = -1;

   /// Ids as received, resolved by onAdd; 0 for none.
   U32 soundProfileId = 0;
   U32 particleEmitterId = 0;
   U32 debrisId = 0;
   U32 emitterIds[EC_NUM_EMITTERS] = {};
   U32 subExplosionIds[EC_MAX_SUB_EXPLOSIONS] = {};
};

DefineConsoleType(TypeExplosionDataPtr, ExplosionData*)

class Explosion : public GameBase, public ISceneLight
{
   typedef GameBase Parent;

public:
   /// Sub-explosions nest at most this deep, so that a datablock naming itself or a cycle ends.
   static constexpr U32 MaxNesting = 4;

   Explosion();
   ~Explosion() override;

   /// Fails without a connection to a server: explosions exist only on clients.
   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   void processTick(const Move* move) override;
   void interpolateTick(F32) override {}
   void advanceTime(F32 dt) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   void submitLights(LightManager* manager, bool staticLightsOnly) override;
   LightInfo* getLight() override { return mLight; }

   /// Where it goes off, the normal of the surface it faces and its fade (which scales the burst).
   void setInitialState(const Point3F& point, const Point3F& normal, F32 fade = 1.0f);
   /// The transform and the initial state at once.
   void setPlacement(const MatrixF& transform, const Point3F& point, const Point3F& normal, F32 fade = 1.0f)
   {
      setTransform(transform);
      setInitialState(point, normal, fade);
   }
   /// How many explosions this one was started inside (0 for one a game object made).
   void setNesting(U32 depth) { mNesting = depth; }

   /// The transform the shape is drawn with for a camera at camPos; runs the size keys.
   MatrixF getRenderTransform(const Point3F& camPos);
   /// The size keys at the current time: the scale they give, or the current scale past the last key.
   Point3F scaleAtCurrentTime() const;

   ExplosionData* getExplosionData() const { return mExplosionData; }
   const Point3F& getInitialPosition() const { return mInitialPosition; }
   const Point3F& getInitialNormal() const { return mInitialNormal; }
   F32 getFade() const { return mFade; }
   U32 getCurrentMS() const { return mCurrMS; }
   U32 getEndingMS() const { return mEndingMS; }
   U32 getDelayMS() const { return mDelayMS; }
   bool isActive() const { return mActive; }
   F32 getRandomAngle() const { return mRandomAngle; }
   TSShapeInstance* getShapeInstance() const { return mShapeInstance; }
   TSThread* getAnimThread() const { return mAnimThread; }
   ParticleEmitter* getEmitter(S32 index) const;
   ParticleEmitter* getMainEmitter() const;

   /// The generator every draw of the explosions uses, seeded with 0xDEADBEEF at start-up.
   static MRandomLCG& getRandom();

   static void initPersistFields();
   DECLARE_CONOBJECT(Explosion);

   /// The object that was hit and its type bits, stored by the projectile; the explosion does not read them.
   SceneObject* collideObject = nullptr;
   U32 collideType = 0;

private:
   bool explode();
   void launchDebris(const Point3F& axis);
   void spawnSubExplosions();
   void placeOffset();
   void shakeNearbyCamera();

   ExplosionData* mExplosionData = nullptr;
   TSShapeInstance* mShapeInstance = nullptr;
   TSThread* mAnimThread = nullptr;
   SimObjectPtr<ParticleEmitter> mEmitterList[ExplosionData::EC_NUM_EMITTERS];
   SimObjectPtr<ParticleEmitter> mMainEmitter;
   U32 mCurrMS = 0;
   U32 mEndingMS = 1000;
   U32 mDelayMS = 0;
   F32 mRandomAngle = 0.0f;
   LightInfo* mLight = nullptr;
   Point3F mInitialPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mInitialNormal = Point3F(0.0f, 0.0f, 1.0f);
   F32 mFade = 1.0f;
   bool mActive = false;
   U32 mNesting = 0;
   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};
