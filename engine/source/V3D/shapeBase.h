// ShapeBaseData and ShapeBase: the datablock and the object of every game object that carries a 3D shape
// and can take damage (static shapes, players, items, vehicles, cameras and markers build on them).
#pragma once

#include "V3D/effects/particleEmitter.h"
#include "V3D/gameBase.h"
#include "V3D/shapeBaseImage.h"
#include "lighting/iSceneLight.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/cubeReflector.h"
#include "core/resource.h"
#include "core/util/bitVector.h"
#include "math/mBox.h"
#include "sfx/sfxSource.h"
#include "ts/tsShape.h"

#include <vector>

class DebrisData;
class ExplosionData;
class LightInfo;
class ParticleEmitter;
class SFXProfile;
class ReflectorDesc;
class ShapeBaseImageData;
class TSShapeInstance;
class TSThread;

class ShapeBaseData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   ShapeBaseData();

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   /// Resolves the received ids on clients, loads the shapes and looks up what the object uses in them:
   /// collision and line-of-sight details, nodes, hit boxes and sequences.
   bool preload(bool server, String& errorStr) override;

   /// Whether a shape of this datablock could stand at the transform without touching an interior or a
   /// static shape; false without a loaded shape.
   bool checkDeployPos(const MatrixF& transform) const;
   /// A transform at the position whose z axis is the (normalised) normal.
   static MatrixF getDeployTransform(const Point3F& position, const Point3F& normal);

   static void initPersistFields();
   DECLARE_CONOBJECT(ShapeBaseData);

   static constexpr S32 MaxSlots = 8; ///< entries of each HUD field

   // Shadows
   bool shadowEnable = false;
   S32 shadowSize = 128; ///< edge of the projected shadow's texture, pixels
   F32 shadowMaxVisibleDistance = 80.0f;
   F32 shadowProjectionDistance = 10.0f; ///< how far the shadow reaches, in object heights
   F32 shadowSphereAdjust = 1.0f;        ///< scales the shadow's radius

   // Render and destruction
   const char* shapeFile = "";
   ExplosionData* explosion = nullptr;
   ExplosionData* underwaterExplosion = nullptr;
   DebrisData* debris = nullptr;
   bool renderWhenDestroyed = true;
   const char* debrisShapeName = "";

   // Physics
   F32 mass = 1.0f;
   F32 drag = 0.0f;
   F32 density = 1.0f;

   // Damage and energy
   F32 maxEnergy = 0.0f;
   F32 maxDamage = 1.0f;
   F32 disabledLevel = 1.0f;
   F32 destroyedLevel = 1.0f;
   F32 repairRate = 0.0033f; ///< damage repaired per tick out of the repair reserve
   bool inheritEnergyFromMount = false;
   bool isInvincible = true;

   // Camera
   F32 cameraMaxDist = 0.0f;
   F32 cameraMinDist = 0.2f;
   F32 cameraDefaultFov = 90.0f;
   F32 cameraMinFov = 5.0f;
   F32 cameraMaxFov = 120.0f;
   bool firstPersonOnly = false;
   bool useEyePoint = false;
   bool observeThroughObject = false;

   // HUD hints, kept for the classes built on the shape base
   const char* hudImageNameFriendly[MaxSlots] = {};
   const char* hudImageNameEnemy[MaxSlots] = {};
   bool hudRenderCenter[MaxSlots] = {};
   bool hudRenderModulated[MaxSlots] = {};
   bool hudRenderAlways[MaxSlots] = {};
   bool hudRenderDistance[MaxSlots] = {};
   bool hudRenderName[MaxSlots] = {};

   // Misc and reflection
   bool aiAvoidThis = false;
   bool computeCRC = false;
   String cubeReflectorDesc;

   /// CRC of the shape file: computed by the server's preload, received by clients.
   U32 shapeCRC = 0;
   /// Ids received for the destruction datablocks, resolved by preload; 0 when none was sent.
   U32 explosionId = 0;
   U32 underwaterExplosionId = 0;
   U32 debrisId = 0;

   static constexpr S32 NumMountPoints = 32;
   static constexpr S32 AIRepairNode = 31; ///< the mount point that holds the AI repair node
   static constexpr S32 NumHitBoxes = 17;
   /// Object names of the hit boxes, in the order of HBIndex.
   static const char* const HitBoxNames[NumHitBoxes];

   // Looked up by preload (-1 while absent or before a shape is loaded).
   Resource<TSShape> shape;
   Resource<TSShape> debrisShape; ///< loaded on clients only
   ReflectorDesc* reflectorDesc = nullptr;
   S32 eyeNode = -1;
   S32 cameraNode = -1;
   S32 mountPointNode[NumMountPoints];
   S32 HBIndex[NumHitBoxes];
   S32 debrisDetail = -1;
   S32 damageSequence = -1;
   S32 hulkSequence = -1;
   /// Collision details in detail order, each with its bounds and its line-of-sight detail; the
   /// line-of-sight details that match no collision detail follow.
   Vector<S32> collisionDetails;
   Vector<Box3F> collisionBounds;
   Vector<S32> LOSDetails;

private:
   /// Fills what preload looks up in the loaded shape.
   void lookUpShape();
};

/// A game object that owns a shape instance and can be damaged, drained of energy and mounted on.
class ShapeBase : public GameBase, public ISceneLight
{
   typedef GameBase Parent;

public:
   /// The state groups of the ghost update, after GameBase's.
   enum ShapeBaseMasks : U32
   {
      NameMask = 1u << 5,
      DamageMask = 1u << 6,
      MountedMask = 1u << 8,
      CloakMask = 1u << 9,
      ShieldMask = 1u << 10,
      InvincibleMask = 1u << 11,
      SkinMask = 1u << 12,
      MeshHiddenMask = 1u << 13,
      TeamMask = 1u << 14,
      SoundMaskN = 1u << 15,  ///< shifted left by the sound slot
      ThreadMaskN = 1u << 19, ///< shifted left by the script thread slot
      ImageMaskN = 1u << 23,  ///< shifted left by the image slot
      PositionMask = 1u << 27,
      RecoilModMask = 1u << 28,
      AnimTimeScaleMask = 1u << 29,
   };

   static constexpr S32 MaxMountedImages = 4;
   static constexpr S32 MaxScriptThreads = 4;
   static constexpr S32 MaxSoundThreads = 4;
   static constexpr S32 MaxTriggerKeys = 9;

   enum DamageState
   {
      Enabled,
      Disabled,
      Destroyed,
   };

   ShapeBase();
   ~ShapeBase() override;

   bool onAdd() override;
   void onRemove() override;
   /// Takes a ShapeBaseData: builds the shape instance on its shape and starts the object over.
   bool onNewDataBlock(GameBaseData* dataBlock) override;

   /// Null while the shape has no datablock.
   ShapeBaseData* getShapeData() const { return static_cast<ShapeBaseData*>(mDataBlock); }
   TSShapeInstance* getShapeInstance() const { return mShapeInstance; }
   /// The shape of the shape instance; null without one.
   TSShape* getShape() const;

   /// Mass = the datablock's mass (and, once images mount, theirs).
   void updateMass();
   F32 getMass() const override { return mMass; }

   /// While an object controls this one, this one ticks only after it and not on its own.
   void setControllingObject(ShapeBase* object);
   GameBase* getControllingObject() override { return mControllingObject; }

   /// Highest when the camera is this object or rides on it.
   F32 getUpdatePriority(CameraScopeQuery* focusObject, U32 updateMask, S32 updateSkips) override;

   F32 getCameraFov() override { return mCameraFov; }

   /// The "eye" node's transform in the world; the object's own without one.
   virtual void getEyeTransform(MatrixF* mat);
   /// The same from the render transform.
   virtual void getRenderEyeTransform(MatrixF* mat);
   /// The connection sees from the eye: this object, its mount and what the scene shows from there.
   void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query) override;

   // --- mounting: objects ride on the 32 mount points
   /// Refused, with a console error, when it would mount the object on itself or on something riding on
   /// it; a node outside 0..31 mounts at 0.
   void mountObject(SceneObject* object, S32 node) override;
   void unmountObject(SceneObject* object) override;
   void unmount() override;
   void onMount(SceneObject* mount, S32 node) override;
   void onUnmount(SceneObject* mount, S32 node) override;
   void onDeleteNotify(SimObject* object) override;
   /// The world transform of a mount point's node (its position scaled with the object); the object's
   /// own transform for a point without a node.
   void getMountTransform(S32 mountPoint, MatrixF* mat) override;
   /// The same from the render transform, the node scaled with the object as well.
   void getRenderMountTransform(S32 mountPoint, MatrixF* mat) override;
   /// The mount when it is a ShapeBase.
   ShapeBase* getMountedShape() const { return mMountedShape; }
   /// Where the mount carries this object now, from its transform or its render transform; false when it
   /// rides on nothing.
   bool getCarriedTransform(bool render, MatrixF* mat);

   /// The ghost update: team, image tuning, damage, appearance state, shield, invincibility effect and
   /// the mount, each group behind its flag.
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// The controlling client's energy and recharge rate.
   void writePacketData(GameConnection* connection, BitStream* stream) override;
   void readPacketData(GameConnection* connection, BitStream* stream) override;

   /// One tick: energy recharge, repair, the move's triggers and the screen effects fading.
   void processTick(const Move* move) override;
   /// Once a client frame: the invincibility effect pulses.
   void advanceTime(F32 dt) override;

   // --- damage (scripts decide when damage changes the state)
   /// Ignored while invincible; clamped to [0, maximum damage]; the server tells script "onDamage".
   void setDamageLevel(F32 level);
   void applyDamage(F32 amount);
   /// Adds to the repair reserve, which never exceeds the damage.
   void applyRepair(F32 amount);
   void setRepairRate(F32 rate);
   F32 getRepairRate() const { return mRepairRate; }
   F32 getDamageLevel() const { return mDamage; }
   /// Damage over maximum damage, not clamped.
   F32 getDamageValue() const;
   void setDamageState(DamageState state);
   /// By name, without regard to case; false for a name that is none of the three.
   bool setDamageState(const char* name);
   DamageState getDamageState() const { return mDamageState; }
   const char* getDamageStateName() const;
   static const char* getDamageStateName(DamageState state);
   /// Poses the damage animation for the damage level.
   virtual void updateDamageLevel();
   /// Poses the hulk animation for the damage state.
   virtual void updateDamageState();
   /// Plays the object's destruction on a client; the explosion and debris come with their classes.
   virtual void blowUp();
   /// Sent with the next damage update.
   void setDamageDirection(const Point3F& direction) { mDamageDir = direction; }
   const Point3F& getDamageDirection() const { return mDamageDir; }
   void setMaxDamage(F32 value);
   F32 getMaxDamage() const { return mMaxDamage; }

   // --- energy, also used as a workload
   /// Passed to the mount when the datablock inherits energy from it; ignored outside Enabled.
   virtual void setEnergyLevel(F32 level);
   /// The energy of the object at the end of the chain of mounts energy is inherited from.
   F32 getEnergyLevel();
   /// The energy as a fraction of its maximum, 0 without a maximum.
   F32 getEnergyValue();
   void applyWorkload(F32 amount);
   void setRechargeRate(F32 rate) { mRechargeRate = rate; }
   F32 getRechargeRate() const { return mRechargeRate; }
   void setMaxEnergy(F32 value);
   F32 getMaxEnergy() const { return mMaxEnergy; }

   // --- team, invincibility and image tuning
   /// Negative ids are stored as 0.
   void setTeamId(F32 team);
   F32 getTeamId() const { return mTeamId; }
   void setInvincible(bool on) { mIsInvincible = on; }
   bool isInvincible() const { return mIsInvincible; }
   void setRecoilMod(F32 value);
   F32 getRecoilMod() const { return mRecoilMod; }
   void setAnimTimeScale(F32 value);
   F32 getAnimTimeScale() const { return mAnimTimeScale; }

   // --- screen effects of the controlling client
   /// Clamped to [0, 1].
   virtual void setDamageFlash(F32 value);
   F32 getDamageFlash() const override { return mDamageFlash; }
   /// Clamped to [0, 1.5].
   virtual void setWhiteOut(F32 value);
   F32 getWhiteOut() const override { return mWhiteOut; }
   /// The server marks the effect for its clients; a client starts pulsing.
   virtual void setupInvincibleEffect(F32 time, F32 speed);
   virtual void updateInvincibleEffect(F32 dt);
   virtual F32 getInvincibleEffect() const { return mInvincibleFade; }

   /// Damage flash and white-out lost per tick ($SB::DFDec, $SB::WODec).
   static F32 smDamageFlashDec;
   static F32 smWhiteOutDec;
   /// $pref::environmentMaps: registered for the game's options, read by nothing here.
   static bool smUseEnvironmentMaps;
   static void consoleInit();
   /// A slot argument of a script method: a number from 0 to count - 1.
   static bool scriptSlot(const char* text, U32 count, U32* slot);

   /// A hidden shape is out of the scene and does not tick; both sides run it.
   void setHidden(bool hidden) override;

   /// The server marks it for clients; the cloak level follows at 2 a second once added, at once before.
   void setCloakedState(bool cloaked);
   bool isCloaked() const { return mCloaked; }
   /// 0 visible to 1 fully cloaked.
   F32 getCloakLevel() const { return mCloakLevel; }

   // --- force-hidden meshes: one bit per object of the shape, cleared with each new datablock
   /// Ignored for an index outside the shape's objects.
   void setMeshHidden(S32 index, bool hidden);
   void setAllMeshesHidden(bool hidden);
   bool isMeshHidden(S32 index) const { return index >= 0 && mMeshHidden.test(U32(index)); }
   /// Puts every bit on the shape instance's objects.
   void applyHiddenMeshes();

   /// 1 fully visible, 0 invisible.
   F32 getFadeVal() const { return mFadeVal; }
   /// Fades out (or in) over time seconds after delay seconds (negative times as 0); the server sends the
   /// fade to clients once the delay has passed.
   void startFade(F32 time, F32 delay, bool fadeOut);
   bool isFading() const { return mFading; }

   // --- name tag and skin: net strings set on the server
   /// Empty clears the name; a tagged string ("\x01" and its id) is taken as it is.
   void setShapeName(const char* name);
   void setSkinName(const char* name);
   /// The texts, empty without one.
   const char* getShapeName() const;
   const char* getSkinName() const;
   /// On a client: shows the skin of the skin name where the applied one was.
   void reSkin();
   const String& getAppliedSkinName() const { return mAppliedSkinName; }

   /// Points the material target mapTo at the material toMaterial (fromMaterial, when it exists, is
   /// unmapped); nothing unless toMaterial exists.
   void changeMaterial(const String& mapTo, const String& fromMaterial, const String& toMaterial);

   // --- script threads: up to four animations of the shape driven by script
   struct Thread
   {
      enum State : U32
      {
         Play,
         Stop,
         Pause,
      };
      TSThread* thread = nullptr;
      U32 state = Stop;
      S32 sequence = -1;
      F32 timescale = 1.0f; ///< its sign is the direction
      bool atEnd = false;   ///< a sequence that does not loop reached its end
      F32 position = -1.0f; ///< where the next update jumps to; -1 for no jump
   };
   /// The highest sequence a script thread can play (its index travels in 6 bits).
   static constexpr S32 MaxThreadSequence = 62;

   /// Puts the sequence on the slot; with reset it plays from the start forward at time scale 1.
   bool setThreadSequence(U32 slot, S32 sequence, bool reset = true);
   /// Applies the slot's record to its shape thread.
   void updateThread(Thread& st);
   bool playThread(U32 slot);
   bool stopThread(U32 slot);
   bool pauseThread(U32 slot);
   bool setThreadDir(U32 slot, bool forward);
   bool setThreadTimeScale(U32 slot, F32 timeScale);
   /// Moves every script thread on; a thread reaching the end of a sequence that does not loop stops
   /// there, and the server tells script "onEndSequence".
   void advanceThreads(F32 dt);
   const Thread& getScriptThread(U32 slot) const { return mScriptThread[slot]; }

   // --- sound slots: up to four sounds at the object, started and stopped by the server
   struct Sound
   {
      bool play = false;
      U32 timeout = 0;        ///< server: simulation time (ms) a sound that does not loop is over; 0 none
      SimObjectId profile = 0; ///< the profile's datablock id
      SimObjectPtr<SFXSource> sound; ///< clients only, while playing; cleared if the sound system deletes it
   };
   /// Sounds that do not loop are stopped by the server this long after they start.
   static constexpr U32 SoundTimeoutMs = 500;

   void playAudio(U32 slot, SFXProfile* profile);
   void stopAudio(U32 slot);
   /// Starts or stops the slot's sound for its record: a timeout on the server, a source on a client.
   void updateAudioState(Sound& st);
   /// Server tick: sounds whose timeout passed stop.
   void updateServerAudio();
   /// Client frame: the sources follow the object.
   void updateAudioPos();
   const Sound& getSoundSlot(U32 slot) const { return mSoundThread[slot]; }

   // --- drawing: once per scene pass and key, at the detail of the camera's distance
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;
   /// With the flags that say whether to draw the shape itself and its mounted images.
   bool prepShapeRenderImage(SceneState* state, U32 stateKey, bool renderSelf, bool renderImages);
   /// Draws the shape (slot -1) or a mounted image with the object's lights and fade.
   virtual void prepBatchRender(SceneState* state, S32 mountedImageIndex);
   /// After the object handed itself to the render pass.
   virtual void onRenderSubmitted() {}
   /// The scene traversal key of the last pass that drew the object.
   U32 getLastRenderStamp() const { return mLastRenderStamp; }
   CubeReflector& getCubeReflector() { return mCubeReflector; }

   // --- collision and environment: what moving objects and queries meet of a shape
   /// How long a pair that collided stays quiet before its next collision is reported, ms.
   static constexpr U32 CollisionTimeoutMs = 250;
   /// One remembered collision of the object with another.
   struct CollisionTimeout;
   /// Script hears "onCollision" or "onImpact" (server only).
   virtual void onCollision(SceneObject* object, const VectorF& vec);
   virtual void onImpact(SceneObject* object, const VectorF& vec);
   virtual void onImpact(const VectorF& vec);
   /// Remembers a collision with the object for notifyCollision, unless the pair is still timed out.
   void queueCollision(SceneObject* object, const VectorF& vec);
   /// Tells this object and the other one of each collision queued this tick.
   void notifyCollision();
   using SceneObject::notifyCollision;
   /// Timeout records taken from the heap since the process started (reused ones are not counted).
   static U32 collisionTimeoutsAllocated();

   /// The collision details' polygons; false without a shape instance or collision details.
   bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
   /// The current detail's polygons.
   bool buildRenderedPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
   /// The nearest hit over the line-of-sight details (object space, scale divided out).
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
   bool castRayRendered(const Point3F& start, const Point3F& end, RayInfo* info) override;
   /// One piece per collision detail whose bounds meet the box, each added to the working list once.
   void buildConvex(const Box3F& box, Convex* convex) override;
   void onSceneRemove() override;

   /// Drag, buoyancy, gravity modifier and applied force from the water and physical zones the object is
   /// in; moving classes call it.
   void updateContainer();
   bool pointInWater(const Point3F& point);
   /// The mount's when mounted on a shape.
   SceneObject* getCurrentWaterObject() override;
   F32 getWaterCoverage() const { return mWaterCoverage; }
   F32 getLiquidHeight() const { return mLiquidHeight; }
   const String& getLiquidType() const { return mLiquidType; }
   F32 getBuoyancy() const { return mBuoyancy; }
   F32 getDrag() const { return mDrag; }
   F32 getGravityModifier() const { return mGravityMod; }
   const VectorF& getAppliedForce() const { return mAppliedForce; }
   /// Kicks dust off the ground up to depth below the object when its material shows dust.
   void emitDust(ParticleEmitter* emitter, F32 depth, const Point3F& offset, U32 numMilliseconds,
                 const Point3F& axis = Point3F(0.0f, 0.0f, 0.0f));

   // --- camera
   virtual void getCameraParameters(F32* min, F32* max, Point3F* offset, MatrixF* rot);
   /// pos 0 is the eye; 1 the farthest third-person distance, pulled in before what it would pass through.
   void getCameraTransform(F32* pos, MatrixF* mat) override;
   F32 getDefaultCameraFov() override;
   /// Clamped to the datablock's FOV limits.
   void setCameraFov(F32 fov) override;
   bool isValidCameraFov(F32 fov) override;
   bool usesEyePoint() const override;
   bool isFirstPersonOnly() const override;
   /// Always on the server; on a client while its connection looks through this object from the eye.
   bool isFirstPerson();


   // --- mounted images: weapons and tools in four slots, each running its state machine
   /// The run-time state of one image slot.
   struct MountedImage
   {
      /// One particle emitter a state started, on a node of the image shape.
      struct ImageEmitter
      {
         S32 node = -1;
         F32 time = 0.0f;
         SimObjectPtr<ParticleEmitter> emitter;
      };
      static constexpr S32 MaxImageEmitters = 3;

      MountedImage() = default;
      ~MountedImage();
      MountedImage(const MountedImage&) = delete;
      MountedImage& operator=(const MountedImage&) = delete;

      ShapeBaseImageData* dataBlock = nullptr;
      /// Index of the current state record; -1 while the slot is empty.
      S32 state = -1;
      /// While a change is pending: the image waiting for a state that allows it (null for an unmount).
      ShapeBaseImageData* nextImage = nullptr;
      bool changePending = false;
      U32 skinNameHandle = 0;
      U32 nextSkinNameHandle = 0;
      String appliedSkinName;
      bool loaded = false;
      bool nextLoaded = false;
      F32 delayTime = 0.0f;
      U32 fireCount = 0;
      bool triggerDown = false;
      bool altTriggerDown = false;
      bool ammo = false;
      bool target = false;
      bool wet = false;
      TSShapeInstance* shapeInstance = nullptr;
      TSThread* ambientThread = nullptr;
      TSThread* animThread = nullptr;
      TSThread* flashThread = nullptr;
      TSThread* spinThread = nullptr;
      U32 lightStart = 0;
      LightInfo* lightInfo = nullptr;
      std::vector<SimObjectPtr<SFXSource>> soundSources;
      ImageEmitter emitter[MaxImageEmitters];

      /// Drops what the slot owns: shape instance, sounds, emitters and light.
      void release();
   };

   virtual void setImage(U32 slot, ShapeBaseImageData* imageData, U32 skinNameHandle, bool loaded = true,
                         bool ammo = false, bool triggerDown = false, bool altTriggerDown = false,
                         bool target = false);
   /// Called when a state with recoil is entered; nothing here.
   virtual void onImageRecoil(U32 slot, S32 recoil) {}
   virtual bool mountImage(ShapeBaseImageData* imageData, U32 slot, bool loaded = true, U32 skinNameHandle = 0);
   virtual bool unmountImage(U32 slot);
   void resetImageSlot(U32 slot);
   const MountedImage& getImageSlot(U32 slot) const { return mMountedImageList[slot]; }

   ShapeBaseImageData* getMountedImage(U32 slot) const;
   /// The pending image; null when none is pending (or an unmount is).
   ShapeBaseImageData* getPendingImage(U32 slot) const;
   bool isImageFiring(U32 slot) const;
   bool isImageMounted(const ShapeBaseImageData* imageData) const;
   S32 getMountSlot(const ShapeBaseImageData* imageData) const;
   U32 getImageSkinTag(U32 slot) const;
   /// The current state's name; null for an empty slot.
   const char* getImageState(U32 slot) const;
   bool getImageTriggerState(U32 slot) const;
   bool getImageAltTriggerState(U32 slot) const;
   void setImageTriggerState(U32 slot, bool trigger);
   void setImageAltTriggerState(U32 slot, bool trigger);
   bool getImageAmmoState(U32 slot) const;
   void setImageAmmoState(U32 slot, bool ammo);
   bool getImageLoadedState(U32 slot) const;
   void setImageLoadedState(U32 slot, bool loaded);
   bool getImageWetState(U32 slot) const;
   void setImageWetState(U32 slot, bool wet);
   /// The datablock's fire state, 0 when it has none or the slot is empty.
   U32 getImageFireState(U32 slot) const;
   /// The slot's datablock's script method, with this object and the slot.
   void callImageScript(U32 slot, const char* function);

   // --- the image state machine
   /// Enters a state: its timer, loaded flag, fire count, recoil, sound, sequence, emitter, spin and script.
   void setImageState(U32 slot, U32 newState, bool force = false);
   /// One step: energy drain, then the first transition whose condition holds.
   void updateImageState(U32 slot, F32 dt);
   /// Server: enters the named state (not state 0) and tells every client that has this object.
   bool setManualImageState(U32 slot, const char* stateName);
   /// factor x a random fraction or whole number of randomize x the accuracy multiplier.
   static F32 recoilValue(F32 factor, F32 randomize, F32 accuracyMultiplier);

   // --- image transforms and effects
   virtual void ejectShellCasing(U32 slot);
   virtual void getMuzzleVector(U32 slot, VectorF* vec);
   virtual void getRetractionTransform(U32 slot, MatrixF* mat);
   virtual void getMuzzleTransform(U32 slot, MatrixF* mat);
   virtual void getImageTransform(U32 slot, const char* nodeName, MatrixF* mat);
   virtual void getImageTransform(U32 slot, S32 node, MatrixF* mat);
   virtual void getImageTransform(U32 slot, MatrixF* mat);
   virtual void getRenderRetractionTransform(U32 slot, MatrixF* mat);
   virtual void getRenderMuzzleTransform(U32 slot, MatrixF* mat);
   virtual void getRenderImageTransform(U32 slot, const char* nodeName, MatrixF* mat);
   virtual void getRenderImageTransform(U32 slot, S32 node, MatrixF* mat);
   virtual void getRenderImageTransform(U32 slot, MatrixF* mat, bool noEyeOffset = false);
   virtual void getRenderMuzzleVector(U32 slot, VectorF* vec);
   virtual void getRenderMuzzlePoint(U32 slot, Point3F* pos);
   void getMuzzlePoint(U32 slot, Point3F* pos);
   S32 getImageNodeIndex(U32 slot, const char* nodeName);
   /// The direction from the muzzle to what the controlling camera looks at; false when that lies
   /// within 0.2 of the muzzle.
   bool getCorrectedAim(const MatrixF& muzzle, VectorF* vec);
   void startImageEmitter(MountedImage& image, const ShapeBaseImageData::StateData& state);
   void addSoundSource(MountedImage& image, SFXSource* source);
   void updateImageSounds(MountedImage& image, const MatrixF& transform);
   void updateImageAnimation(U32 slot, F32 dt);
   /// Draws a mounted image at its render transform (without the eye offset in shadow passes).
   virtual void renderMountedImage(U32 slot, SceneState* state);

   /// The lights of the mounted images.
   void submitLights(LightManager* manager, bool staticLightsOnly) override;
   LightInfo* getLight() override { return nullptr; }

   DECLARE_CONOBJECT(ShapeBase);

protected:
   TSShapeInstance* mShapeInstance = nullptr;
   F32 mMaxDamage = 100.0f;
   F32 mMaxEnergy = 100.0f;
   F32 mEnergy = 0.0f;
   F32 mTeamId = 0.0f;
   bool mIsInvincible = true;
   F32 mRecoilMod = 0.0f;
   F32 mAnimTimeScale = 3.0f;
   F32 mRechargeRate = 0.0f;
   F32 mMass = 1.0f;
   F32 mOneOverMass = 1.0f;
   F32 mDrag = 0.0f;
   F32 mDamage = 0.0f;
   F32 mRepairRate = 0.0f;
   F32 mRepairReserve = 0.0f;
   DamageState mDamageState = Enabled;
   TSThread* mDamageThread = nullptr;
   TSThread* mHulkThread = nullptr;
   Point3F mDamageDir = Point3F(0.0f, 0.0f, 1.0f);
   Point3F mShieldNormal = Point3F(0.0f, 0.0f, 1.0f);
   F32 mFadeVal = 1.0f;
   F32 mCameraFov = 90.0f;
   F32 mDamageFlash = 0.0f;
   F32 mWhiteOut = 0.0f;
   bool mTrigger[MaxTriggerKeys] = {};

   // The invincibility effect: seconds left, length, speed, current step, value, peak, running.
   F32 mInvincibleCount = 0.0f;
   F32 mInvincibleTime = 0.0f;
   F32 mInvincibleSpeed = 0.0f;
   F32 mInvincibleDelta = 0.0f;
   F32 mInvincibleFade = 0.0f;
   F32 mInvincibleMax = 0.1f;
   bool mInvincibleOn = false;

   // Appearance state carried by the ghost update.
   bool mCloaked = false;
   F32 mCloakLevel = 0.0f;
   bool mFading = false;
   bool mFadeOut = true;
   F32 mFadeElapsedTime = 0.0f;
   F32 mFadeTime = 1.0f;
   F32 mFadeDelay = 0.0f;
   /// On clients: the server reported a controlling client.
   bool mIsControlled = false;

   BitVector mMeshHidden;

   U32 mShapeNameHandle = 0; ///< net string ids; 0 for none
   U32 mSkinNameHandle = 0;
   String mAppliedSkinName;

   Thread mScriptThread[MaxScriptThreads];
   Sound mSoundThread[MaxSoundThreads];
   MountedImage mMountedImageList[MaxMountedImages];

   // Collision and environment state.
   CollisionTimeout* mTimeoutList = nullptr;
   Convex mConvexList;
   F32 mBuoyancy = 0.0f;
   String mLiquidType;
   F32 mLiquidHeight = 0.0f;
   F32 mWaterCoverage = 0.0f;
   VectorF mAppliedForce = VectorF(0.0f, 0.0f, 0.0f);
   F32 mGravityMod = 1.0f;

   CubeReflector mCubeReflector;
   SceneState* mLastRenderState = nullptr;
   U32 mLastRenderKey = 0;
   U32 mLastRenderStamp = 0;
   ShapeBase* mControllingObject = nullptr;
   ShapeBase* mMountedShape = nullptr;

private:
   /// Timeout records of every shape come from one pool and go back to it.
   static CollisionTimeout* allocTimeout();
   static void freeTimeout(CollisionTimeout* record);
   void freeTimeoutList();

   /// A tick's energy recharge and repair.
   void rechargeTick();
   void repairTick();
   /// A mount point's node with its position scaled by the object's scale (and, with scaleNode, the
   /// node itself); false for a point without a node.
   bool scaledMountNode(S32 mountPoint, bool scaleNode, MatrixF* node);
   /// Moves the cloak level towards the cloaked state.
   void updateCloakLevel(F32 dt);
   /// One clear bit per object of the current shape.
   void resetHiddenMeshes();
   /// Finds each script thread's sequence again by name in the new shape.
   void rebindThreads(const TSShape* previousShape, bool hadThread[MaxScriptThreads]);
   /// Server tick and client frame steps of a running fade.
   void advanceServerFade(F32 dt);
   void advanceClientFade(F32 dt);
   /// Whether a thread's jump still has to be written for a connection other than this one.
   bool threadSeekPending(NetConnection* connection, U32 slot) const;
   /// Replaces a net string id, dropping the old one's reference.
   static void replaceHandle(U32& handle, U32 id);
   void writeThreads(NetConnection* connection, U32 mask, BitStream* stream);
   bool readThreads(NetConnection* connection, BitStream* stream);
   void writeSounds(U32 mask, BitStream* stream);
   void readSounds(BitStream* stream);
   void writeImages(NetConnection* connection, U32 mask, BitStream* stream);
   bool readImages(NetConnection* connection, BitStream* stream);
   /// The recoil kick the controlling client's view takes when its image fires.
   void applyRecoilKick(const ShapeBaseImageData& data);
   /// Client tick: the accuracy multipliers of the mounted images drift back towards 1.
   void decayImageAccuracy();
};
