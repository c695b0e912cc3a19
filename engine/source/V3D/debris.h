// DebrisData and Debris: the datablock and the client-only piece that flies off a blown-up shape, an
// ejected shell casing or an explosion, falls, spins, bounces a few times and then explodes, rests,
// snaps upright or simply expires.
#pragma once

#include "V3D/gameBase.h"
#include "core/resource.h"
#include "console/objects/simObject.h"
#include "ts/tsShape.h"

#include <memory>

class DecalData;
class ExplosionData;
class ParticleEmitter;
class ParticleEmitterData;
class ShapePart;
class TSShapeInstance;

class DebrisData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   static constexpr S32 NumEmitters = 2;

   DebrisData();

   /// Resolves the received datablock ids and corrects out-of-range values, with a warning each.
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   /// On a client: loads the shape (and its materials).
   bool preload(bool server, String& errorStr) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(DebrisData);

   // Display
   const char* texture = "";
   const char* shapeFile = "";
   bool render2D = false;

   // Datablocks
   ParticleEmitterData* emitterList[NumEmitters] = {};
   ExplosionData* explosion = nullptr;
   DecalData* decal = nullptr;

   // Physical properties
   F32 elasticity = 0.3f;
   F32 friction = 0.2f;
   S32 numBounces = 0;
   S32 bounceVariance = 0;
   F32 minSpinSpeed = 0.0f;
   F32 maxSpinSpeed = 0.0f;
   F32 gravModifier = 1.0f;
   F32 terminalVelocity = 0.0f;
   F32 velocity = 0.0f;
   F32 velocityVariance = 0.0f;
   F32 lifetime = 3.0f;
   F32 lifetimeVariance = 0.0f;
   bool useRadiusMass = false;
   F32 baseRadius = 1.0f;

   // Behaviour
   bool explodeOnMaxBounce = false;
   bool staticOnMaxBounce = false;
   bool snapOnMaxBounce = false;
   bool fade = true;
   bool ignoreWater = true;

   /// Ids as received, resolved by onAdd; 0 for none.
   S32 emitterIDList[NumEmitters] = {};
   S32 explosionId = 0;
   S32 decalId = 0;

   /// Loaded by a client's preload.
   Resource<TSShape> shape;
};

DefineConsoleType(TypeDebrisDataPtr, DebrisData*)

/// A piece of debris. Made on the client by its creator, never sent; it owns its shape instance, or holds a
/// part of a broken shape that it shares with the other pieces of the same blow-up.
class Debris : public GameBase
{
   typedef GameBase Parent;

public:
   /// What a bounce ray stops at.
   static constexpr U32 BounceMask = 0x100500C;
   static constexpr U32 BounceMaskWithWater = 0x100501C;
   static constexpr F32 Gravity = -9.81f;

   Debris();
   ~Debris() override;

   bool onAdd() override;
   void onRemove() override;
   /// Requires a DebrisData.
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   void processTick(const Move* move) override;
   void advanceTime(F32 dt) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   void setVelocity(const Point3F& velocity) override { mVelocity = velocity; }
   Point3F getVelocity() const override { return mVelocity; }

   /// Places the piece at position moving with velocity.
   void init(const Point3F& position, const Point3F& velocity);
   /// The piece shows this part of a broken shape instead of a shape of its own; the instance the part
   /// comes from is shared by every piece given one of its parts and goes with the last of them.
   void setPart(ShapePart* part, std::shared_ptr<TSShapeInstance> source);

   DebrisData* getDebrisData() const { return mDebrisData; }
   S32 getBouncesLeft() const { return mNumBounces; }
   F32 getLifetime() const { return mLifetime; }
   F32 getElapsedTime() const { return mElapsedTime; }
   F32 getRadius() const { return mRadius; }
   F32 getElasticity() const { return mElasticity; }
   F32 getFriction() const { return mFriction; }
   const F32* getRotAngles() const { return mRotAngles; }
   bool isAtRest() const { return mAtRest; }
   const MatrixF& getInitialTransform() const { return mInitialTrans; }
   ShapePart* getPart() const { return mPart; }
   std::weak_ptr<TSShapeInstance> getPartSource() const { return mPartSource; }
   TSShapeInstance* getShapeInstance() const { return mShapeInstance; }
   ParticleEmitter* getEmitter(S32 index) const;

   static void initPersistFields();
   DECLARE_CONOBJECT(Debris);

private:
   /// Moves the piece towards pos unless a ray to pos plus its radius hits the world first; on a hit the
   /// piece bounces off there and true is returned.
   bool bounce(const Point3F& pos, F32 dt);
   void explode();
   /// Spins, falls and bounces (or moves to the new position); true when the step bounced.
   void step(F32 dt);
   /// The object's owner: the client's connection to its server (the root group without one).
   void joinOwner();

   DebrisData* mDebrisData = nullptr;
   S32 mNumBounces = 0;
   F32 mSize = 2.0f;
   Point3F mLastPos = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mVelocity = Point3F(0.0f, 0.0f, 4.0f);
   F32 mLifetime = 0.0f; ///< the "lifetime" field: seconds left
   F32 mElapsedTime = 0.0f;
   TSShapeInstance* mShapeInstance = nullptr;
   ShapePart* mPart = nullptr;
   std::shared_ptr<TSShapeInstance> mPartSource;
   MatrixF mInitialTrans = MatrixF(true);
   F32 mRotAngles[3] = {};
   F32 mRadius = 0.2f;
   F32 mElasticity = 0.3f;
   F32 mFriction = 0.2f;
   SimObjectPtr<ParticleEmitter> mEmitterList[DebrisData::NumEmitters];
   bool mAtRest = false;
   SceneState* mLastState = nullptr;
   U32 mLastStateKey = 0;
};
