// SplashData and Splash: the datablock and the short-lived client effect made where something enters
// water: up to three emitters spraying along the normal, an optional explosion at the spot, and a train of
// expanding rings simulated while the splash lives. The splash belongs to the client's connection to its
// server and is never ghosted.
#pragma once

#include "V3D/gameBase.h"
#include "console/objects/simObject.h"
#include "core/color.h"
#include "gfx/gfxTextureHandle.h"

#include <list>
#include <vector>

class ExplosionData;
class MRandomLCG;
class ParticleEmitter;
class ParticleEmitterData;
class SFXProfile;

class SplashData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   static constexpr S32 NUM_EMITTERS = 3;
   static constexpr S32 NUM_TIME_KEYS = 4;
   static constexpr S32 NUM_TEX = 2;

   SplashData();

   /// Warns about values the rings cannot run with and corrects them.
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   /// Resolves the received emitters (on clients) and explosion, and loads the ring textures on clients.
   bool preload(bool server, String& errorStr) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(SplashData);

   SFXProfile* soundProfile = nullptr;
   Point3F scale = Point3F(1.0f, 1.0f, 1.0f);
   ParticleEmitterData* emitterList[NUM_EMITTERS] = {};
   S32 delayMS = 0;
   S32 delayVariance = 0;
   S32 lifetimeMS = 1000;
   S32 lifetimeVariance = 0;
   F32 width = 4.0f;
   S32 numSegments = 10;
   F32 velocity = 5.0f;
   F32 height = 0.0f;
   F32 acceleration = 0.0f;
   F32 times[NUM_TIME_KEYS] = {0.0f, 1.0f, 1.0f, 1.0f};
   ColorF colors[NUM_TIME_KEYS] = {ColorF(1.0f, 1.0f, 1.0f, 1.0f), ColorF(1.0f, 1.0f, 1.0f, 1.0f),
                                   ColorF(1.0f, 1.0f, 1.0f, 1.0f), ColorF(1.0f, 1.0f, 1.0f, 1.0f)};
   const char* textureName[NUM_TEX] = {"", ""};
   F32 texWrap = 1.0f;
   F32 texFactor = 3.0f;
   F32 ejectionFreq = 5.0f;
   F32 ejectionAngle = 45.0f;
   F32 ringLifetime = 1.0f;
   F32 startRadius = 0.5f;
   ExplosionData* explosion = nullptr;

   /// Ids as received, resolved by preload; 0 for none.
   U32 emitterIDList[NUM_EMITTERS] = {};
   U32 explosionId = 0;
   GFXTexHandle textureHandle[NUM_TEX];
};

DefineConsoleType(TypeSplashDataPtr, SplashData*)

struct SplashRingPoint
{
   Point3F position;
   Point3F velocity;
};

struct SplashRing
{
   std::vector<SplashRingPoint> points;
   ColorF color;
   F32 lifetime = 0.0f;
   F32 elapsedTime = 0.0f;
   F32 v = 0.0f;
};

class Splash : public GameBase
{
   typedef GameBase Parent;

public:
   static constexpr F32 Gravity = -9.8f;

   Splash();

   /// Fails without a connection to a server: splashes exist only on clients.
   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   void processTick(const Move* move) override;
   void advanceTime(F32 dt) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// Where the splash is, the normal its emitters spray along, and its fade; fog starts at 0.
   void setInitialState(const Point3F& point, const Point3F& normal, F32 fade = 1.0f);
   /// The transform and the initial state (fade 1) at once.
   void setPlacement(const MatrixF& transform, const Point3F& point, const Point3F& normal)
   {
      setTransform(transform);
      setInitialState(point, normal, 1.0f);
   }

   SplashData* getSplashData() const { return mSplashData; }
   const std::list<SplashRing>& getRings() const { return mRingList; }
   ParticleEmitter* getEmitter(S32 index) const;
   U32 getCurrentMS() const { return mCurrMS; }
   U32 getEndingMS() const { return mEndingMS; }
   S32 getDelay() const { return mDelayMS; }
   bool isDead() const { return mDead; }
   F32 getRadius() const { return mRadius; }
   F32 getRadialSpeed() const { return mVelocity; }
   F32 getElapsedTime() const { return mElapsedTime; }
   F32 getTimeSinceLastRing() const { return mTimeSinceLastRing; }
   const Point3F& getInitialPosition() const { return mInitialPosition; }
   const Point3F& getInitialNormal() const { return mInitialNormal; }

   /// The generator every draw of the splashes uses, seeded with 0xDEADBEEF at start-up.
   static MRandomLCG& getRandom();

   static void initPersistFields();
   DECLARE_CONOBJECT(Splash);

private:
   void spawnExplosion();
   void updateColor();
   void updateRings(F32 dt);
   void emitRings(F32 dt);
   SplashRing createRing();
   void updateRing(SplashRing& ring, F32 dt);

   SplashData* mSplashData = nullptr;
   SimObjectPtr<ParticleEmitter> mEmitterList[SplashData::NUM_EMITTERS];
   std::list<SplashRing> mRingList;
   U32 mCurrMS = 0;
   U32 mEndingMS = 1000;
   F32 mRadius = 0.0f;
   F32 mVelocity = 0.0f;
   F32 mHeight = 0.0f;
   F32 mTimeSinceLastRing = 0.0f;
   bool mDead = false;
   F32 mElapsedTime = 0.0f;
   Point3F mInitialPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mInitialNormal = Point3F(0.0f, 0.0f, 1.0f);
   F32 mFade = 1.0f;
   F32 mFog = 0.0f;
   S32 mDelayMS = 0;
};
