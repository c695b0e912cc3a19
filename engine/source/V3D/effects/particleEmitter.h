// ParticleEmitterData and ParticleEmitter: how an emitter ejects particles, and the client object that
// ejects, moves, colours, sizes, retires and draws them.
//
// Effect owners (nodes, explosions, splashes, shapes) create an emitter on the client, give it its
// datablock, register it and feed it emission calls every frame; they release it with deleteWhenEmpty and
// it deletes itself once its last particle has died. Emitters are never ghosted.
#pragma once

#include "V3D/effects/particle.h"
#include "V3D/gameBase.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/gfxVertexBuffer.h"
#include "math/mMatrix.h"

class SceneState;

class ParticleEmitterData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   enum BlendStyle : S32
   {
      BlendUndefined = 0,
      BlendNormal = 1,
      BlendAdditive = 2,
      BlendSubtractive = 3,
      BlendPremultAlpha = 4,
   };

   /// Quads the 16-bit shared index buffer can reach.
   static constexpr U32 MaxQuads = 65536 / 4;

   ParticleEmitterData();
   ~ParticleEmitterData() override;

   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorStr) override;
   /// Parses `particles` again into the particle list.
   bool reload();
   /// Makes the shared quad index buffer hold at least overrideSize quads (-1: the size the datablock's
   /// lifetimes and period call for). The buffer only grows, so that no emitter of the datablock ever
   /// draws past it.
   void allocPrimBuffer(S32 overrideSize = -1);

   static const ParticleEmitterData& defaults();
   static ParticleEmitterData* findByName(const char* name);
   static ParticleEmitterData* findById(SimObjectId id);

   static void initPersistFields();
   DECLARE_CONOBJECT(ParticleEmitterData);

   S32 ejectionPeriodMS = 100;
   S32 periodVarianceMS = 0;
   F32 ejectionVelocity = 2.0f;
   F32 velocityVariance = 1.0f;
   F32 ejectionOffset = 0.0f;
   F32 thetaMin = 0.0f;
   F32 thetaMax = 90.0f;
   F32 phiReferenceVel = 0.0f;
   F32 phiVariance = 360.0f;
   F32 softnessDistance = 1.0f;
   F32 ambientFactor = 0.0f;
   bool overrideAdvance = true;
   bool orientParticles = false;
   bool orientOnVelocity = true;
   const char* particleString = nullptr;
   S32 lifetimeMS = 0;
   S32 lifetimeVarianceMS = 0;
   bool useEmitterSizes = false;
   bool useEmitterColors = false;
   S32 blendStyle = BlendUndefined;
   bool sortParticles = false;
   bool reverseOrder = false;
   const char* textureName = nullptr;
   bool alignParticles = false;
   Point3F alignDirection = Point3F(0.0f, 1.0f, 0.0f);
   bool highResOnly = true;

   Vector<ParticleData*> particleDataBlocks;
   Vector<SimObjectId> dataBlockIds;
   U32 partListInitSize = 0;
   GFXPrimitiveBufferHandle primBuff;
   GFXTexHandle textureHandle;
};

DefineConsoleType(TypeParticleEmitterDataPtr, ParticleEmitterData*)

class ParticleEmitter : public GameBase
{
   typedef GameBase Parent;

public:
   static constexpr U32 PDC_NUM_KEYS = ParticleData::PDC_NUM_KEYS;
   /// How many particles a pool grows by when it runs out.
   static constexpr S32 PoolGrowth = 16;

   ParticleEmitter();
   ~ParticleEmitter() override;

   bool onAdd() override;
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   /// An emitter whose datablock goes (the connection that brought it is deleted) goes with it: its
   /// particles point into that datablock's particle data.
   void onDeleteNotify(SimObject* object) override;
   void processTick(const Move* move) override;
   void advanceTime(F32 dt) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;

   ParticleEmitterData* getDataBlock() const { return mEmitterData; }

   // --- what owners call
   /// From a moving point: along the line from the last position when asked and known.
   void emitParticles(const Point3F& point, bool useLastPosition, const Point3F& axis, const Point3F& velocity,
                      U32 numMilliseconds);
   /// Along a line over numMilliseconds.
   void emitParticles(const Point3F& start, const Point3F& end, const Point3F& axis, const Point3F& velocity,
                      U32 numMilliseconds);
   /// A burst of count particles in a disc about the centre.
   void emitParticles(const Point3F& center, const Point3F& normal, F32 radius, const Point3F& velocity, S32 count);
   void setSizes(const F32 sizes[PDC_NUM_KEYS]);
   void setColors(const ColorF colors[PDC_NUM_KEYS]);
   /// Releases the emitter: it deletes itself once its last particle has died (at once when it has none).
   void deleteWhenEmpty();
   /// An effect owner's emitter of the datablock, registered; when it does not register the warning names
   /// the owner's datablock and null is returned.
   static ParticleEmitter* createRegistered(ParticleEmitterData* data, const SimObject* owner);

   // --- the names the shape objects use for the same operations
   void emitAlong(const Point3F& start, const Point3F& end, const Point3F& axis, const Point3F& velocity,
                  U32 numMilliseconds)
   {
      emitParticles(start, end, axis, velocity, numMilliseconds);
   }
   /// A disc burst that inherits no velocity.
   void emitBurst(const Point3F& point, const Point3F& axis, F32 radius, S32 count)
   {
      emitParticles(point, axis, radius, Point3F(0.0f, 0.0f, 0.0f), count);
   }
   /// Three size keys; the fourth repeats the third.
   void setSizes(F32 first, F32 second, F32 third)
   {
      const F32 keys[PDC_NUM_KEYS] = {first, second, third, third};
      setSizes(keys);
   }
   void setKeyColours(const ColorF colors[PDC_NUM_KEYS]) { setColors(colors); }
   void deleteWhenDone() { deleteWhenEmpty(); }

   // --- what the simulation and the tests read
   /// The live particles, newest first.
   Particle* getFirstParticle() const { return mPartListHead.next; }
   S32 getParticleCount() const { return mActiveParticles; }
   S32 getPoolCapacity() const { return mCurrMaxParticles; }
   U32 getInternalClock() const { return mInternalClock; }
   U32 getNextParticleTime() const { return mNextParticleTime; }
   const Point3F& getLastPosition() const { return mLastPosition; }
   bool hasLastPosition() const { return mHasLastPosition; }
   S32 getLifetime() const { return mLifetimeMS; }
   S32 getElapsedTime() const { return mElapsedTimeMS; }
   bool isDead() const { return mDead; }
   bool isDeleteOnTick() const { return mDeleteOnTick; }
   const MatrixF& getBBoxTransform() const { return mBBObjToWorld; }
   const F32* getEmitterSizes() const { return mSizes; }
   const ColorF* getEmitterColors() const { return mColors; }
   const GFXVertexBufferHandleBase& getVertexBuffer() const { return mVertBuff; }

   // --- drawing
   void renderObject(SceneState* state, const ColorF& ambient);
   /// Builds every live particle's quad in the shared staging array and copies them into the vertex buffer.
   void copyToVB(const Point3F& camPos, const ColorF& ambientColor);
   void setupBillboard(Particle* part, const Point3F* basePts, const MatrixF& camView, const ColorF& ambientColor,
                       GFXVertexPCT* lVerts);
   void setupOriented(Particle* part, const Point3F& camPos, const ColorF& ambientColor, GFXVertexPCT* lVerts);
   void setupAligned(const Particle* part, GFXVertexPCT* lVerts);

   /// The wind every particle feels, scaled by its datablock; the sky sets it.
   static Point3F windVelocity;

   // No console class of its own: emitters are made in code only, and report GameBase's record.

private:
   void addParticle(const Point3F& pos, const Point3F& axis, const Point3F& vel, const Point3F& axisx);
   /// Moves, colours and sizes every live particle over ms milliseconds.
   void update(U32 ms);
   void integrate(Particle* part, F32 t);
   void updateKeyData(Particle* part);
   void updateBBox();
   /// Into the client scene, container and process list once there is something to show.
   void joinScene();
   bool isPastLifetime() const { return mLifetimeMS > 0 && mElapsedTimeMS > mLifetimeMS; }
   void unlinkToFreeList(Particle* prev, Particle* part);
   void freePools();
   /// The quad's texture coordinates from its datablock (and its animation frame).
   static void setupTexCoords(const Particle* part, GFXVertexPCT* lVerts);

   ParticleEmitterData* mEmitterData = nullptr;
   U32 mInternalClock = 0;
   U32 mNextParticleTime = 0;
   Point3F mLastPosition = Point3F(0.0f, 0.0f, 0.0f);
   bool mHasLastPosition = false;
   MatrixF mBBObjToWorld = MatrixF(true);
   bool mDead = false;
   bool mDeleteWhenEmpty = false;
   bool mDeleteOnTick = false;
   S32 mLifetimeMS = 0;
   S32 mElapsedTimeMS = 0;
   F32 mSizes[PDC_NUM_KEYS];
   ColorF mColors[PDC_NUM_KEYS];

   Vector<Particle*> mPartListBlocks;
   Particle* mFreeList = nullptr;
   Particle mPartListHead;
   S32 mCurrMaxParticles = 0;
   S32 mActiveParticles = 0;

   GFXVertexBufferHandleBase mVertBuff;
   S32 mVertBuffSize = 0;
   /// What the render instance points its texture at for this frame.
   GFXTextureObject* mDrawTexture = nullptr;
};
