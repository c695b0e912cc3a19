// ProjectileData and Projectile: the datablock of a fired projectile and the networked object that flies
// it. A projectile is a point moving each 32 ms tick in a line or a ballistic arc; it casts the segment
// it covers, bounces while unarmed, and once armed explodes on what it hits (testing players for
// armor-piercing on the way). The server runs the script callbacks; clients draw its shape, trails,
// splashes, sound, light and explosion.
#pragma once

#include "V3D/gameBase.h"
#include "V3D/lightDescription.h"
#include "core/resource.h"
#include "lighting/iSceneLight.h"
#include "ts/tsShape.h"

class DecalData;
class ExplosionData;
class ParticleEmitter;
class ParticleEmitterData;
class SFXProfile;
class SFXSource;
class ShapeBase;
class SplashData;
class TSShapeInstance;
class TSThread;

class ProjectileData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   ProjectileData();

   /// Resolves the references received as ids.
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   /// Loads the shape and finds its "activate" and "maintain" sequences.
   bool preload(bool server, String& errorStr) override;

   /// Times are kept in ticks of this many milliseconds.
   static constexpr S32 TickMs = 32;
   static constexpr S32 MaxTicks = 4095;
   /// Milliseconds to ticks (down) or ticks to milliseconds; out of 0..4095 ticks is reported and clamped.
   static S32 scaleValue(S32 value, bool down = true);

   static void initPersistFields();
   DECLARE_CONOBJECT(ProjectileData);

   const char* projectileShapeName = "";
   Point3F scale = Point3F(1.0f, 1.0f, 1.0f);
   ParticleEmitterData* particleEmitter = nullptr;
   ParticleEmitterData* particleWaterEmitter = nullptr;
   SFXProfile* sound = nullptr;
   ExplosionData* explosion = nullptr;
   ExplosionData* waterExplosion = nullptr;
   ExplosionData* playerExplosion = nullptr;
   SplashData* splash = nullptr;
   DecalData* decal = nullptr;
   LightDescription* lightDesc = nullptr;
   bool isBallistic = false;
   F32 velInheritFactor = 1.0f;
   F32 muzzleVelocity = 50.0f;
   F32 impactForce = 0.0f;
   S32 lifetime = 20000 / TickMs;
   S32 armingDelay = 0;
   S32 fadeDelay = 20000 / TickMs;
   F32 bounceElasticity = 0.999f;
   F32 bounceFriction = 0.3f;
   F32 gravityMod = 1.0f;
   F32 pierceWidthOffset = 0.0003f;

   /// Ids received for the references, in field order; 0 for none.
   enum Reference
   {
      RefParticleEmitter,
      RefParticleWaterEmitter,
      RefExplosion,
      RefWaterExplosion,
      RefPlayerExplosion,
      RefSplash,
      RefDecal,
      RefSound,
      RefLightDesc,
      NumReferences
   };
   U32 referenceId[NumReferences] = {};

   Resource<TSShape> shape;
   S32 activateSeq = -1;
   S32 maintainSeq = -1;
   /// Sent and received; nothing sets it.
   bool faceViewer = false;

private:
   static bool setTicks(ConsoleObject* object, const char* data, S32 ProjectileData::*field);
   static const char* getTicks(ConsoleObject* object, S32 ProjectileData::*field);
};

DefineConsoleType(TypeProjectileDataPtr, ProjectileData*)

class Projectile : public GameBase, public ISceneLight
{
   typedef GameBase Parent;

public:
   enum ProjectileMasks : U32
   {
      InitialStateMask = 1u << 1, ///< the initial-update bit: position, velocity, tick and shooter
      BounceMask = 1u << 5,
      ExplosionMask = 1u << 6,
   };
   /// What the flight cast hits.
   static constexpr U32 CollisionMask = 0x2802800d;
   static constexpr F32 TickSec = 0.032f;
   static constexpr F32 Gravity = 9.81f;
   /// Ticks for which the shooter cannot be hit.
   static constexpr U32 SourceIdTimeoutTicks = 7;
   /// How long after it exploded the server deletes it, ms.
   static constexpr U32 DeleteWaitTime = 200;

   Projectile();
   ~Projectile() override;

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   void processTick(const Move* move) override;
   void interpolateTick(F32 delta) override;
   void advanceTime(F32 dt) override;
   F32 getUpdatePriority(CameraScopeQuery* focusObject, U32 updateMask, S32 updateSkips) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;
   Point3F getVelocity() const override { return mCurrVelocity; }

   void submitLights(LightManager* manager, bool staticLighting) override;
   LightInfo* getLight() override { return mLight; }

   virtual void onPierce(const Point3F& exitPoint, const Point3F& velocity);
   virtual void onCollision(const Point3F& hitPosition, const Point3F& hitNormal, SceneObject* hitObject,
                            S32 hitElement);
   virtual void explode(const Point3F& position, const Point3F& normal, U32 collideType);
   /// Not part of the flight: only warns.
   virtual Point3F calculateImpact();

   ProjectileData* getProjectileData() const { return mDataBlock ? static_cast<ProjectileData*>(mDataBlock) : nullptr; }
   const Point3F& getCurrentPosition() const { return mCurrPosition; }
   U32 getCurrTick() const { return mCurrTick; }
   bool hasExploded() const { return mHasExploded; }
   F32 getFadeValue() const { return mFadeValue; }
   S32 getExplosionType() const { return mExplosionType; }
   ShapeBase* getSourceObject() const;
   S32 getSourceObjectId() const { return mSourceObjectId; }
   const MatrixF& getProjectileRenderTransform() const { return getRenderTransform(); }
   ParticleEmitter* getEmitter(S32 which) const;
   SFXSource* getSound() const { return mSound; }

   static void initPersistFields();
   DECLARE_CONOBJECT(Projectile);

protected:
   /// Clients: trails along the segment, split at a water surface (where a splash goes off).
   void emitParticles(const Point3F& from, const Point3F& to, const Point3F& velocity, U32 ms);
   /// Whether the point is in water (a water object covers the box up from it).
   bool pointInWater(const Point3F& point);
   void updateSound();

   Point3F mInitialPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mInitialVelocity = Point3F(0.0f, 0.0f, 1.0f);
   S32 mSourceObjectId = -1;
   S32 mSourceObjectSlot = -1;
   bool mIsArmorPiercing = false;

   U32 mCurrTick = 0;
   SimObjectPtr<ShapeBase> mSourceObject;
   Point3F mCurrPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mCurrVelocity = Point3F(0.0f, 0.0f, 1.0f);
   Point3F mLastPos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mCurrDeltaBase = Point3F(0.0f, 0.0f, 0.0f);
   F32 mFadeValue = 1.0f;
   bool mHasExploded = false;
   Point3F mExplosionPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mExplosionNormal = Point3F(0.0f, 0.0f, 1.0f);
   U32 mCollideHitType = 0;
   Point3F mPierceStart = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mPierceVelocity = Point3F(0.0f, 0.0f, 0.0f);
   S32 mExplosionType = -1;

   // Clients.
   TSShapeInstance* mProjectileShape = nullptr;
   TSThread* mActivateThread = nullptr;
   TSThread* mMaintainThread = nullptr;
   SimObjectPtr<ParticleEmitter> mParticleEmitter;
   SimObjectPtr<ParticleEmitter> mParticleWaterEmitter;
   SFXSource* mSound = nullptr;
   LightInfo* mLight = nullptr;
   LightState mLightState;
   SceneState* mLastRenderState = nullptr;
   U32 mLastRenderKey = 0;
};
