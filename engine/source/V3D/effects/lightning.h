// LightningData and Lightning: a placed box over the level from which the server strikes at random points at
// a set rate, hitting the highest player, vehicle or damageable item below with a set chance. Clients draw
// three bolts for each strike, play its sound at the ground point and hear thunder by their distance.
#pragma once

#include "V3D/effects/lightningBolt.h"
#include "V3D/gameBase.h"
#include "core/color.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxTextureHandle.h"
#include "sim/netEvent.h"

#include <list>

class BaseMatInstance;
class MRandomLCG;
class SFXProfile;
class SceneState;
struct ObjectRenderInst;

class LightningData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   static constexpr S32 MaxThunders = 8;
   static constexpr S32 MaxTextures = 8;

   /// Resolves received sounds on clients; a failure leaves the slot empty with an error.
   bool onAdd() override;
   /// Moves the set thunder sounds to the front and loads the strike textures on clients.
   bool preload(bool server, String& errorStr) override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   static void initPersistFields();
   DECLARE_CONOBJECT(LightningData);

   SFXProfile* strikeSound = nullptr;
   SFXProfile* thunderSounds[MaxThunders] = {};
   const char* strikeTextures[MaxTextures] = {};

   S32 thunderSoundIds[MaxThunders] = {-1, -1, -1, -1, -1, -1, -1, -1};
   S32 strikeSoundId = -1;
   GFXTexHandle strikeTextureHandles[MaxTextures];
   U32 numThunders = 0;
};

/// One strike on a client: three bolts to its ground point, alive for lifetime seconds.
struct LightningStrike
{
   Point3F endPoint;
   F32 lifetime = 1.6f;
   F32 elapsedTime = 0.0f;
   LightningBolt bolts[3];
};

class Lightning : public GameBase
{
   typedef GameBase Parent;

public:
   /// Mask bit of the inspector's apply; the first update carries every bit.
   static constexpr U32 FieldsMask = ExtendedInfoMask;
   static constexpr U32 TargetTypes = PlayerObjectType | VehicleObjectType | DamagableItemObjectType;
   static constexpr U32 GroundTypes = 0x1D; ///< static, terrain, interior and water

   Lightning();

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   void processTick(const Move* move) override;
   void advanceTime(F32 dt) override;
   void interpolateTick(F32) override {}
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;
   void renderObject(ObjectRenderInst* ri, SceneState* state, BaseMatInstance* overrideMat);

   /// Server: one strike now, at a random point of the box.
   void strikeRandomPoint();
   /// Server: sends every client a strike without a target at the middle of the box.
   void warningFlashes();
   /// Client: the strike an event brings (target may be null).
   void processEvent(F32 fractionX, F32 fractionY, SceneObject* target);

   /// Milliseconds between automatic strikes; 0 when the rate strikes never.
   U32 strikeInterval() const;
   /// Server: the highest visible candidate of the search box around the point, or null.
   SceneObject* findTarget(const Point3F& point) const;
   /// Client: where a strike without a target lands for the fractions.
   Point3F groundPoint(F32 fractionX, F32 fractionY) const;

   const std::list<LightningStrike>& getStrikes() const { return mStrikes; }
   const std::list<F32>& getThunders() const { return mThunders; }
   U32 getLastThink() const { return mLastThink; }
   LightningData* getLightningData() const { return mLightningData; }

   /// The generator thunder sounds are chosen with.
   static MRandomLCG& getThunderRandom();
   static void initPersistFields();
   DECLARE_CONOBJECT(Lightning);

   S32 strikesPerMinute = 12;
   F32 strikeWidth = 2.5f;
   F32 strikeRadius = 20.0f;
   ColorF color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF fadeColor = ColorF(0.1f, 0.1f, 1.0f, 1.0f);
   F32 chanceToHitTarget = 0.5f;
   F32 boltStartRadius = 20.0f;
   bool useFog = true;

private:
   void postStrike(F32 fractionX, F32 fractionY, SceneObject* target);
   void scheduleThunder(const LightningStrike& strike);
   void playThunder();

   LightningData* mLightningData = nullptr;
   U32 mLastThink = 0;
   std::list<LightningStrike> mStrikes; ///< newest first
   std::list<F32> mThunders;            ///< pending delays, newest first
   GFXStateBlockRef mStateBlock;
   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};

/// A strike sent from the server to each client: the point as fractions of the box and an optional target.
class LightningStrikeEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   static constexpr U32 GhostRange = 4096;
   static constexpr S32 FractionBits = 10;

   LightningStrikeEvent() = default;
   LightningStrikeEvent(Lightning* lightning, F32 fractionX, F32 fractionY, SceneObject* target);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   Lightning* getLightning() const { return mLightning; }
   SceneObject* getTarget() const { return mTarget; }
   F32 fractionX = 0.5f;
   F32 fractionY = 0.5f;

   DECLARE_CONOBJECT(LightningStrikeEvent);

private:
   SimObjectPtr<SceneObject> mTarget;
   SimObjectPtr<Lightning> mLightning;
};
