// PlayerData: the character's datablock — speeds and forces per pose, jump and jet rules, boxes, effects and
// the action animation list that preload builds from the shape.
#pragma once

#include "V3D/shapeBase.h"

class DecalData;
class ExplosionData;
class ParticleEmitterData;
class SFXProfile;
class SplashData;

class PlayerData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   PlayerData();

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   /// Resolves received ids, clamps the delays and radius, and builds the action list from the shape;
   /// false only when the shape datablock's preload fails.
   bool preload(bool server, String& errorStr) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(PlayerData);

   enum Pose : U32
   {
      StandPose,
      CrouchPose,
      PronePose,
      SwimPose,
      ShotgunPose,
      SniperPose,
      MachinegunPose,
      RevolverPose,
      NumPoses,
   };

   enum Sound
   {
      FootSoft,
      FootHard,
      FootMetal,
      FootSnow,
      FootShallow,
      FootWading,
      FootUnderwater,
      FootBubbles,
      MovingBubbles,
      WaterBreath,
      ImpactSoft,
      ImpactHard,
      ImpactMetal,
      ImpactSnow,
      ImpactWaterEasy,
      ImpactWaterMedium,
      ImpactWaterHard,
      ExitWater,
      MaxSounds,
   };

   /// One entry of the action animation list.
   struct ActionAnimation
   {
      const char* name = "";
      S32 sequence = -1; ///< -1 when the shape lacks it
      VectorF dir = VectorF(0.0f, 0.0f, 0.0f);
      F32 speed = 0.0f;
      bool velocityScale = false;
      bool death = false;
   };

   static constexpr S32 NumTableActions = 354; ///< the built-in entries, always first in the list
   static constexpr S32 NumActionAnims = 1024; ///< capacity of the list
   static constexpr U32 NullAction = 1023;
   static constexpr S32 MaxDelay = 127; ///< recoverDelay and jumpDelay travel in 7 bits

   /// The built-in table's name and direction of an index below NumTableActions.
   static const char* tableActionName(S32 index);
   static VectorF tableActionDir(S32 index);
   /// Entries of the jump and stand-jump groups (the animation code shortens their transitions).
   static bool isJumpAction(U32 action);

   bool renderFirstPerson = true;
   F32 pickupRadius = 0.0f;
   F32 minLookAngle = -1.4f;
   F32 maxLookAngle = 1.4f;
   F32 maxFreelookAngle = 3.0f;
   F32 maxTimeScale = 1.5f;
   F32 maxStepHeight = 1.0f;
   F32 runForce = 360.0f;
   F32 runEnergyDrain = 0.0f;
   F32 minRunEnergy = 0.0f;
   F32 maxForwardSpeed = 10.0f;
   F32 maxBackwardSpeed = 10.0f;
   F32 maxSideSpeed = 10.0f;
   F32 runSurfaceAngle = 80.0f;
   F32 minImpactSpeed = 25.0f;
   S32 recoverDelay = 30;
   F32 recoverRunForceScale = 1.0f;
   F32 jumpForce = 75.0f;
   F32 jumpEnergyDrain = 0.0f;
   F32 minJumpEnergy = 0.0f;
   F32 minJumpSpeed = 500.0f;
   F32 maxJumpSpeed = 1000.0f;
   F32 jumpSurfaceAngle = 78.0f;
   S32 jumpDelay = 30;

   /// A pose's force and speed limits (the swim group serves whenever the character swims).
   struct SpeedGroup
   {
      F32 force;
      F32 forward;
      F32 backward;
      F32 side;
   };
   SpeedGroup swim = {495.0f, 6.0f, 6.0f, 6.0f};
   SpeedGroup crouch = {405.0f, 4.0f, 4.0f, 4.0f};
   SpeedGroup prone = {405.0f, 2.0f, 2.0f, 1.0f};
   SpeedGroup shotgun = {360.0f, 10.0f, 10.0f, 10.0f};
   SpeedGroup sniper = {360.0f, 10.0f, 10.0f, 10.0f};
   SpeedGroup machinegun = {360.0f, 10.0f, 10.0f, 10.0f};
   SpeedGroup revo = {360.0f, 10.0f, 10.0f, 10.0f};

   F32 jetJumpForce = 0.0f;
   F32 jetJumpEnergyDrain = 0.0f;
   F32 jetMinJumpEnergy = 0.0f;
   F32 jetMinJumpSpeed = 20.0f;
   F32 jetMaxJumpSpeed = 100.0f;
   F32 jetJumpSurfaceAngle = 78.0f;

   /// By pose number: stand, crouch, prone, swim, shotgun, sniper, machine gun, revolver.
   Point3F boxSize[NumPoses] = {{1, 1, 2.3f}, {1, 1, 2}, {1, 2.3f, 1}, {1, 2.3f, 1},
                                {1, 1, 2.3f}, {1, 1, 2.3f}, {1, 1, 2.3f}, {1, 1, 2.3f}};

   F32 boxHeadPercentage = 0.85f;
   F32 boxTorsoPercentage = 0.55f;
   S32 boxHeadLeftPercentage = 0;
   S32 boxHeadRightPercentage = 1;
   S32 boxHeadBackPercentage = 0;
   S32 boxHeadFrontPercentage = 1;

   F32 horizMaxSpeed = 80.0f;
   F32 horizResistSpeed = 38.0f;
   F32 horizResistFactor = 1.0f;
   F32 upMaxSpeed = 80.0f;
   F32 upResistSpeed = 38.0f;
   F32 upResistFactor = 1.0f;

   DecalData* decalData = nullptr;
   F32 decalOffset = 0.0f;
   ParticleEmitterData* footPuffEmitter = nullptr;
   S32 footPuffNumParts = 15;
   F32 footPuffRadius = 0.25f;
   ParticleEmitterData* dustEmitter = nullptr;

   SFXProfile* sound[MaxSounds] = {};
   F32 mediumSplashSoundVelocity = 2.0f;
   F32 hardSplashSoundVelocity = 3.0f;
   F32 exitSplashSoundVelocity = 2.0f;

   SplashData* splash = nullptr;
   F32 splashVelocity = 1.0f;
   F32 splashAngle = 45.0f;
   F32 splashFreqMod = 300.0f;
   F32 splashVelEpsilon = 0.25f;
   F32 bubbleEmitTime = 0.4f;
   static constexpr S32 NumSplashEmitters = 3;
   ParticleEmitterData* splashEmitterList[NumSplashEmitters] = {};
   F32 footSplashHeight = 0.1f;

   F32 groundImpactMinSpeed = 10.0f;
   VectorF groundImpactShakeFreq = VectorF(10.0f, 10.0f, 10.0f);
   VectorF groundImpactShakeAmp = VectorF(20.0f, 20.0f, 20.0f);
   F32 groundImpactShakeDuration = 1.0f;
   F32 groundImpactShakeFalloff = 10.0f;

   F32 cameraLag = 0.0f;
   F32 cameraDecay = 0.0f;
   F32 cameraOffset = 0.0f;
   ExplosionData* playerExplosion = nullptr;
   F32 airControl = 0.0f;
   bool jumpTowardsNormal = true;
   const char* physicsPlayerType = "";

   // Derived by preload.
   F32 runSurfaceCos = 0.0f;
   F32 jumpSurfaceCos = 0.0f;
   ActionAnimation actionList[NumActionAnims];
   S32 actionCount = 0;
   S32 lookAction = 0;
   enum SpineNode
   {
      Pelvis,
      Spine,
      Spine1,
      Spine2,
      Neck,
      Head,
      NumSpineNodes,
   };
   S32 spineNode[NumSpineNodes] = {-1, -1, -1, -1, -1, -1};
   S32 recoilSequence[3] = {-1, -1, -1}; ///< light, medium, heavy

   /// Ids received over the network, kept until preload resolves them; 0 for none.
   U32 soundId[MaxSounds] = {};
   U32 footPuffId = 0;
   U32 decalId = 0;
   U32 dustId = 0;
   U32 splashId = 0;
   U32 splashEmitterIds[NumSplashEmitters] = {};

private:
   /// Fills the action list from the shape and looks up the spine nodes and recoil sequences.
   void buildActionList();
   /// The entry's direction and speed from the ground motion of its sequence.
   void getGroundInfo(TSShapeInstance* si, TSThread* thread, ActionAnimation* action);
};
