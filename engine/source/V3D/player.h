// Player: the character a person or an AI drives — it walks, runs, jumps, swims and climbs through the
// world each tick, changes pose and stance, takes cover, and plays its body, arm, head and recoil
// animations.
#pragma once

#include "V3D/move.h"
#include "V3D/playerData.h"
#include "V3D/shapeBase.h"
#include "sceneGraph/collision/boxConvex.h"
#include "sceneGraph/collision/collision.h"
#include "sfx/sfxSource.h"

class BitStream;
class GameConnection;
class ParticleEmitter;
class Polyhedron;
struct ObjectRenderInst;
struct RayInfo;

class Player : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   /// Ghost-update groups beyond ShapeBase's; the move and impact bits share their values with ShapeBase's
   /// recoil-modifier and time-scale bits, so either sends both sections.
   enum PlayerMasks : U32
   {
      NoWarpMask = 1u << 7, ///< the next move update places the character without warping
      ActionMask = 1u << 27,
      MoveMask = 1u << 28,
      ImpactMask = 1u << 29,
   };

   enum ActionState : U32
   {
      NullState,
      MoveState,
      RecoverState,
   };

   static constexpr F32 TickSec = 0.032f;
   static constexpr F32 Gravity = -20.0f;
   static constexpr U32 MoveRetryCount = 5;
   static constexpr F32 VerticalStepDot = 0.173f;
   static constexpr F32 MinFaceDistance = 0.01f;
   static constexpr F32 ContactTraction = 0.04f; ///< how far below the box the contact search looks
   static constexpr F32 NormalElasticity = 0.01f;
   static constexpr S32 MaxDisplacementNesting = 16;
   static constexpr U32 JumpSkipContactsMax = 8;
   static constexpr S32 NewActionDelay = 4;

   /// Terrain, Interior, Water, Vehicle, PhysicalZone, StaticTS, Turret: what blocks a character's movement.
   static constexpr U32 sMoveMask = TerrainObjectType | InteriorObjectType | WaterObjectType |
                                    VehicleObjectType | PhysicalZoneObjectType | StaticTSObjectType |
                                    TurretObjectType;
   static constexpr U32 sServerContactMask = sMoveMask | TriggerObjectType | ItemObjectType | CorpseObjectType;
   static constexpr U32 sClientContactMask = sMoveMask | TriggerObjectType;
   static constexpr U32 sSurfaceProbeMask = 0x2000D;
   static constexpr U32 sDeathConformMask = 0x400D;

   Player();
   ~Player() override;

   bool onAdd() override;
   void onRemove() override;
   /// Takes a PlayerData: thread setup, and the box from `boundingBox` whatever the pose.
   bool onNewDataBlock(GameBaseData* dataBlock) override;
   PlayerData* getPlayerData() const { return static_cast<PlayerData*>(mDataBlock); }

   void processTick(const Move* move) override;
   void interpolateTick(F32 delta) override;
   void advanceTime(F32 dt) override;
   bool prepRenderImage(SceneState* state, U32 stateKey, U32 startZone, bool modifyBaseZoneState) override;
   /// The collision box in magenta, drawn while "Player::renderCollision" is on.
   void renderCollision(ObjectRenderInst* inst, SceneState* state, BaseMatInstance* overrideMat);

   // --- the network half: ghost updates, control data, the warp toward a correction
   static void consoleInit();
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void writePacketData(GameConnection* connection, BitStream* stream) override;
   void readPacketData(GameConnection* connection, BitStream* stream) override;
   /// With a control object other than the mount, the query passes on to it.
   void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery* query) override;

   // --- the control object: something the character drives (a vehicle it rides, a turret)
   /// Takes a ShapeBase or none (anything else clears it).
   void setControlObject(GameBase* object) override;
   GameBase* getControlObject() override { return mControlObject; }
   ShapeBase* getControlShape() const { return mControlObject; }
   /// Also hands the connection to the control object.
   void setControllingClient(GameConnection* connection) override;

   // --- the paired takedown
   /// What a ray from the eye hits first within the distance, among shape objects; null for nothing.
   SceneObject* getVictim(F32 distance);
   /// Places the victim the distance ahead, turned by the angle (degrees) from the attacker's heading,
   /// and plays the two named actions.
   void doBrutal(const char* offenderSeq, const char* victimSeq, ShapeBase* victim, F32 victimAngle,
                 F32 pairDistance);

   // --- the camera, aiming and what is drawn
   /// The eye turned by the head's yaw and pitch; the render one with the interpolated head.
   void getEyeTransform(MatrixF* mat) override;
   void getRenderEyeTransform(MatrixF* mat) override;
   /// A ridden control object supplies its own; otherwise the datablock's, scaled.
   void getCameraParameters(F32* min, F32* max, Point3F* offset, MatrixF* rot) override;
   void getCameraTransform(F32* pos, MatrixF* mat) override;
   /// The third-person camera's spring toward the character.
   void updateCameraOffset(F32 dt);
   /// Aimed from the eye's pitch unless a script action plays; stopped at a wall before the barrel.
   void getMuzzleTransform(U32 slot, MatrixF* mat) override;
   void getRenderMuzzleTransform(U32 slot, MatrixF* mat) override;
   using ShapeBase::getRenderImageTransform;
   /// First person: slot 0 drawn from the eye and pulled back by the share its barrel is in a wall.
   void getRenderImageTransform(U32 slot, MatrixF* mat, bool noEyeOffset = false) override;
   void onRenderSubmitted() override;

   // --- movement, collision and the contact record
   virtual void updateMove(const Move* move);
   virtual bool updatePos(F32 dt = TickSec);
   /// Moves the character along the displacement through the same collision; refused (and stopped) when
   /// too many are already nested.
   bool displaceObject(const Point3F& displacement);
   /// Gathers what is near the character into its working list, when the cached box no longer covers
   /// this tick's reach.
   void updateWorkingCollisionSet();
   /// No move for a plain character; AI characters supply theirs.
   virtual bool buildAIMove(Move* move) { VARNOK_UNUSED(move); return false; }

   /// The transform from position and yaw (under the mount's while mounted).
   void setPosition(const Point3F& pos, const Point3F& rot);
   void setRenderPosition(const Point3F& pos, const Point3F& rot, F32 dt = -1.0f);
   /// A dying character leans onto the ground beneath it and sinks into a slope; tick calls (dt -1) keep
   /// the new lean, render calls only draw it.
   void conformToGround(const Point3F& pos, const Point3F& rot, F32 dt, MatrixF* mat);
   /// The transform of a position and yaw: upright, or under the mount point while mounted.
   MatrixF placement(const Point3F& pos, const Point3F& rot, bool render);
   /// Keeps the position and the yaw of the matrix's forward axis.
   void setTransform(const MatrixF& mat) override;

   void getMomentum(Point3F* momentum) const { *momentum = mVelocity * getMass(); }
   void setMomentum(const Point3F& momentum) { setVelocity(momentum / getMass()); }
   Point3F getVelocity() const override { return mVelocity; }
   void setVelocity(const VectorF& velocity);
   void applyImpulse(const Point3F& pos, const VectorF& impulse);

   // --- poses, stances and cover
   void applyPose(U32 pose);
   U32 getPose() const { return mPose; }
   bool canStand();
   bool canCrouch();
   bool canProne();
   bool canShotgun();
   bool canSniper();
   bool canMachinegun();
   bool canRevolver();
   void setCover(bool inCover) { mInCover = inCover; setMaskBits(MoveMask); }
   void setCoverPose(bool standing) { mCoverPose = standing; }
   bool getCover() const { return mInCover; }
   bool getCoverPose() const { return mCoverPose; }
   void setCoverHold(S32 hold) { mCoverHold = hold; }
   S32 getCoverHold() const { return mCoverHold; }
   void setCoverFire(S32 fire) { mCoverFire = fire; }
   S32 getCoverFire() const { return mCoverFire; }

   // --- action state
   void setState(ActionState state, S32 recoverTicks = 0);
   void updateState();
   ActionState getState() const { return mState; }
   S32 getRecoverTicks() const { return mRecoverTicks; }

   // --- animation
   virtual void setActionThread(U32 action, bool forward, bool hold = false, bool wait = false,
                                bool fsp = false, bool forceSet = false);
   /// The first entry from 1 on with the name, played forward and sent to clients; false without one.
   bool setActionThreadByName(const char* name, bool hold, bool wait, bool fsp);
   /// "Dead", "Mounted", "Recover" or "Move".
   const char* getStateName();
   virtual void chooseAction();
   virtual void tickAction();

   // --- footsteps, splashes and water sounds: presentation on clients only
   /// Reads and clears the shape's foot triggers: the footprint, dust and sound of a foot set down, or the
   /// datablock's explosion at the eye.
   void updateFootsteps();
   /// The footprint, dust and footstep sound of one foot.
   void stepFoot(bool leftFoot);
   /// The landing sound of the surface under the character, out of water.
   void playImpactSound();
   /// A splash where the character fell into water since the last frame.
   void checkSplash();
   void createSplash(const Point3F& point, F32 speed);
   /// Bubbles after a splash, and splash particles along the water surface.
   void emitSplashParticles(F32 dt);
   /// The moving-bubbles and breathing sounds while fully under water.
   void updateWaterSounds();
   virtual bool setArmThread(U32 action);
   bool setArmThread(const char* name);
   bool playArmThreadOnce(const char* name, F32 timeScale);
   bool transitionArmThreadOnce(const char* name);
   void poseHeadThreads(F32 dt);
   void maskSpineNodes(bool firstPerson);
   /// The action, recoil and arm threads (the script threads are ShapeBase's advanceThreads).
   void advanceThreads(F32 dt);
   void onImageRecoil(U32 slot, S32 recoil) override;
   void updateDeathOffsets();
   bool inDeathAnim() const;
   bool inSittingAnim() const;
   U32 getActionAnim() const { return mActionAnimation.action; }
   U32 getArmAction() const { return mArmAnimation.action; }

   // --- queries others make of the character
   bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override;
   bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override;
   void buildConvex(const Box3F& box, Convex* convex) override;
   /// "legs", "torso" or "head" and the quadrant of a world point.
   void getDamageLocation(const Point3F& in, const char*& out1, const char*& out2);
   bool checkDismountPosition(const MatrixF& oldMat, const MatrixF& newMat);
   void disableCollision() override;
   void enableCollision() override;

   // --- damage
   void updateDamageLevel() override;
   void updateDamageState() override;

   /// The record the contact search fills.
   struct ContactInfo
   {
      bool contacted = false;
      bool run = false;
      bool jump = false;
      SceneObject* contactObject = nullptr;
      VectorF contactNormal = VectorF(1.0f, 1.0f, 1.0f);
      void clear()
      {
         contacted = run = jump = false;
         contactObject = nullptr;
         contactNormal.set(1.0f, 1.0f, 1.0f);
      }
   };
   const ContactInfo& getContactInfo() const { return mContactInfo; }

   /// What the tick records for interpolation and prediction.
   struct StateDelta
   {
      Move move;
      F32 dt = 0.0f;
      Point3F pos = Point3F(0.0f, 0.0f, 0.0f);
      Point3F rot = Point3F(0.0f, 0.0f, 0.0f);
      Point3F head = Point3F(0.0f, 0.0f, 0.0f);
      VectorF posVec = VectorF(0.0f, 0.0f, 0.0f);
      VectorF rotVec = VectorF(0.0f, 0.0f, 0.0f);
      VectorF headVec = VectorF(0.0f, 0.0f, 0.0f);
      S32 warpTicks = 0;
      S32 predictionCount = 0; ///< ticks a ghost may still run its last move
      Point3F warpOffset = Point3F(0.0f, 0.0f, 0.0f);
      Point3F rotOffset = Point3F(0.0f, 0.0f, 0.0f);
   };
   const StateDelta& getStateDelta() const { return mDelta; }

   struct ActionAnimationState
   {
      U32 action = PlayerData::NullAction;
      TSThread* thread = nullptr;
      S32 delayTicks = 0;
      bool forward = true;
      bool firstPerson = false;
      bool waitForEnd = false;
      bool holdAtEnd = false;
      bool animateOnServer = false;
      bool atEnd = false;
   };
   const ActionAnimationState& getActionAnimation() const { return mActionAnimation; }

   struct ArmAnimationState
   {
      U32 action = PlayerData::NullAction;
      TSThread* thread = nullptr;
   };

   DECLARE_CONOBJECT(Player);

protected:
   /// Sets up the blend of a ghost toward a corrected position and yaw (a warp, or a changed
   /// interpolation when the correction is small).
   void startWarp(const Point3F& pos, F32 yaw, F32 oldSpeed);
   /// The eye point in object space, scaled.
   Point3F eyePoint() const;
   /// The muzzle as aimed: itself under a script action, else the body turned by the pitch.
   void aimFromEye(const MatrixF& muzzle, MatrixF* mat, const MatrixF& body) const;
   /// The muzzle stopped at a wall and aimed, from the tick or the render transforms.
   void aimedMuzzle(U32 slot, MatrixF* mat, bool render);
   /// The control object's relay of the tick; returns the move the character itself runs.
   const Move* relayToControlObject(const Move* move, Move* own);

   /// The contact search: the object and normal of the highest-facing polygon just under the box.
   void findContact(bool* run, bool* jump, VectorF* contactNormal);
   void findContactWithoutBody(SceneObject** contactObject, VectorF* contactNormal);
   /// The sweep of one tick: the new position, and the collision of record in collision.
   /// The sweep of one tick: the new position; collided and collision (with the speed into its surface
   /// before the slide) tell of the collision of record.
   Point3F sweep(const Point3F& start, F32 time, ContactRecord* collision, F32* impactSpeed, bool* collided);
   bool step(Point3F* pos, F32* maxStep, F32 time);
public:
   /// The six planes of a world box, facing out, as clip planes of a polygon list.
   static void addBoxPlanes(const Box3F& box, Vector<PlaneF>& planes);

protected:
   void handleImpact(const ContactRecord& collision, F32 bd);
   void checkMissionArea();
   void setScaledBox();
   /// The pose's box size; (1, 1, 1) for a pose outside the eight.
   Point3F poseBoxSize(U32 pose) const;
   void applyBoxSize(const Point3F& size);
   /// The move's stick on the eight directions.
   void quantiseMoveDirection(const Move* move);
   /// The landing group of the pose, and its first entry.
   U32 landActionFor(U32 pose) const;
   /// The first of the nine entries from first on that match the animation direction; NullAction if none.
   U32 firstMatchingOf(U32 first) const;
   bool matchesAnimDir(U32 action) const;
   bool matchesMovingDir(U32 action, VectorF* dir) const;
   void pickActionAnimation();
   void setupThreads(PlayerData* oldData);

public:
   /// The recoil (states 1, 2) or reload (state 3) sequence name for the pose, stance and cover.
   String recoilName(S32 recoil) const;

   // --- the state the Parts share (read by tests and AI characters)
   StateDelta mDelta;
   Point3F mHead = Point3F(0.0f, 0.0f, 0.0f); ///< pitch (x) and head yaw (z)
   Point3F mRot = Point3F(0.0f, 0.0f, 0.0f);  ///< body yaw in z
   VectorF mVelocity = VectorF(0.0f, 0.0f, 0.0f);
   ActionState mState = MoveState;
   S32 mRecoverTicks = 0;
   S32 mReversePending = 0;
   U32 mPose = PlayerData::StandPose;
   bool mInCover = false;
   bool mCoverPose = false;
   S32 mCoverHold = 0;
   S32 mCoverFire = 0;
   /// The quantised stick: forward and right shares and the angle in degrees.
   S32 mMoveForward = 0;
   S32 mMoveRight = 0;
   S32 mMoveAngle = 0;
   /// The direction (right, forward) the last animation was picked for.
   VectorF mAnimDir = VectorF(0.0f, 0.0f, 0.0f);
   bool mSwimming = false;
   bool mInWater = false;
   bool mFalling = false;
   bool mJetting = false;
   bool mJumping = false;
   S32 mJumpDelay = 0;
   VectorF mJumpSurfaceNormal = VectorF(0.0f, 0.0f, 1.0f);
   U32 mJumpSurfaceLastContact = 0;
   U32 mContactTimer = 0; ///< ticks without a run surface
   ContactInfo mContactInfo;
   F32 mTranquilizer = 0.0f;
   F32 mTPitch = 480.0f;
   F32 mTYaw = 400.0f;
   U32 mImpactSound = 0;
   S32 mMountPending = 0;
   bool mInMissionArea = true;
   F32 mLastDamage = 0.0f; ///< the damage level the state was last derived from
   SimObjectPtr<ShapeBase> mControlObject;
   VectorF mCameraOffset = VectorF(0.0f, 0.0f, 0.0f); ///< the third-person camera's lag
   F32 mWeaponBackFraction = 0.0f; ///< how far the first-person weapon is pulled back (0 to 1)
   bool mRenderedLastFrame = false; ///< a ghost drawn in the last frame keeps predicting its moves

   /// Script settings of the client-side warp and prediction.
   static F32 smMinWarpTicks;
   static S32 smMaxWarpTicks;
   static S32 smMaxPredictionTicks;
   /// The local player's own body and items in first person, and every character's collision box.
   static bool smRenderMyPlayer;
   static bool smRenderMyItems;
   static bool smRenderCollision;

   ActionAnimationState mActionAnimation;
   ArmAnimationState mArmAnimation;
   bool mArmPlayOnce = false;
   U32 mArmSavedAction = PlayerData::NullAction;
   F32 mArmPlayOnceTimeScale = 1.0f;
   TSThread* mHeadThread = nullptr;
   TSThread* mHeadSideThread = nullptr;
   TSThread* mRecoilThread = nullptr;
   S32 mRecoilSequence = -1;
   S32 mRootVariant = 0;

   struct DeathState
   {
      F32 lastPos = 0.0f;
      Point3F posAdd = Point3F(0.0f, 0.0f, 0.0f);
      VectorF rotAdd = VectorF(0.0f, 0.0f, 0.0f);
      VectorF curNormal = VectorF(0.0f, 0.0f, 1.0f);
      F32 curSink = 0.0f;
      void clear()
      {
         lastPos = 0.0f;
         posAdd.set(0.0f, 0.0f, 0.0f);
         rotAdd.set(0.0f, 0.0f, 0.0f);
         curNormal.set(0.0f, 0.0f, 1.0f);
         curSink = 0.0f;
      }
      bool haveVelocity() const { return posAdd.x != 0.0f || posAdd.y != 0.0f; }
   } mDeath;

   /// The character's collision box for others and the working list of what is near it.
   OrthoBoxConvex mConvex;
   Box3F mWorkingQueryBox = Box3F(-1e9f, -1e9f, -1e9f, -1e9f, -1e9f, -1e9f);
   Box3F mScaledBox;
   SceneObject* mPhysicsBody = nullptr; ///< never on this machine: no physics layer
   ParticleEmitter* mSplashEmitter[PlayerData::NumSplashEmitters] = {};
   Point3F mLastWaterPos = Point3F(0.0f, 0.0f, 0.0f);
   /// The position at the end of the last frame.
   Point3F mLastPos = Point3F(0.0f, 0.0f, 0.0f);
   /// Seconds since the last splash: bubbles trail for a while after one.
   F32 mBubbleEmitterTime = 10.0f;
   /// Held safely: the sound system may go before the character.
   SimObjectPtr<SFXSource> mMoveBubbleSound;
   SimObjectPtr<SFXSource> mWaterBreathSound;
   static S32 smDisplacementNesting;
};
