// ShapeBaseImageData: the datablock of a mounted image (a weapon or tool a shape carries in one of its
// four image slots): its shape and where it mounts, its mass, energy use and light, the shell casings it
// throws, its recoil kick, and a state machine of up to 31 states that script writes as per-state arrays.
#pragma once

#include "V3D/gameBase.h"
#include "core/color.h"
#include "core/resource.h"
#include "ts/tsShape.h"

class DebrisData;
class ParticleEmitterData;
class ProjectileData;
class SFXProfile;

class ShapeBaseImageData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   static constexpr S32 MaxStates = 31;

   enum LightType
   {
      NoLight,
      ConstantLight,
      SpotLight,
      PulsingLight,
      WeaponFireLight,
      NumLightTypes
   };

   struct StateData
   {
      enum LoadedState
      {
         IgnoreLoaded,
         Loaded,
         NotLoaded,
         NumLoadedBits = 3
      };
      enum SpinState
      {
         IgnoreSpin,
         NoSpin,
         SpinUp,
         SpinDown,
         FullSpin
      };
      enum RecoilState
      {
         NoRecoil,
         LightRecoil,
         MediumRecoil,
         HeavyRecoil
      };
      /// The transition slots of a record (the network form sends them in an order of its own).
      enum Transition
      {
         OnLoadedFalse,
         OnLoadedTrue,
         OnAmmoFalse,
         OnAmmoTrue,
         OnTargetFalse,
         OnTargetTrue,
         OnTriggerUp,
         OnTriggerDown,
         OnAltTriggerUp,
         OnAltTriggerDown,
         OnWetFalse,
         OnWetTrue,
         OnTimeout,
         NumTransitions
      };

      const char* name = nullptr;
      S32 transition[NumTransitions] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
      bool ignoreLoadedForReady = false;
      bool fire = false;
      bool ejectShell = false;
      bool allowImageChange = true;
      bool scaleAnimation = true;
      bool direction = true;
      bool waitForTimeout = true;
      F32 timeoutValue = 0.0f;
      F32 energyDrain = 0.0f;
      S32 loaded = IgnoreLoaded;
      S32 spin = IgnoreSpin;
      S32 recoil = NoRecoil;
      bool flashSequence = false;
      S32 sequence = -1;
      S32 sequenceVis = -1;
      const char* script = nullptr;
      ParticleEmitterData* emitter = nullptr;
      SFXProfile* sound = nullptr;
      F32 emitterTime = 0.0f;
      S32 emitterNode = -1;
      /// Ids received on clients, resolved by preload.
      U32 emitterId = 0;
      U32 soundId = 0;
   };

   ShapeBaseImageData();

   /// Builds the state records from the script arrays (unless they came from the network) and finds the
   /// fire state.
   bool onAdd() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   /// Loads the shape and resolves what the records name in it; received records are checked against it.
   bool preload(bool server, String& errorStr) override;

   /// The index of the state of that name (any letter case); -1 for no name, 0 (reported) for a name
   /// that matches no state.
   S32 lookupState(const char* name);

   static void initPersistFields();
   DECLARE_CONOBJECT(ShapeBaseImageData);

   // Fields.
   bool emap = false;
   const char* shapeFile = "";
   ProjectileData* projectile = nullptr;
   bool cloakable = true;
   S32 mountPoint = 0;
   MatrixF mountOffset = MatrixF(true);
   MatrixF eyeOffset = MatrixF(true);
   bool correctMuzzleVector = true;
   bool firstPerson = true;
   F32 mass = 0.0f;
   bool usesEnergy = false;
   F32 minEnergy = 2.0f;
   bool accuFire = false;
   S32 lightType = NoLight;
   ColorF lightColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   S32 lightDuration = 1000;
   F32 lightRadius = 10.0f;
   DebrisData* casing = nullptr;
   Point3F shellExitDir = Point3F(0.7071068f, 0.0f, 0.7071068f);
   F32 shellExitVariance = 20.0f;
   F32 shellVelocity = 1.0f;
   F32 recoilPitchFactor = 0.0f;
   F32 recoilPitchRandomize = 0.0f;
   F32 recoilYawFactor = 0.0f;
   F32 recoilYawRandomize = 0.0f;
   bool computeCRC = false;
   S32 maxConcurrentSounds = 0;

   // The per-state arrays script writes.
   const char* stateName[MaxStates];
   const char* stateTransitionLoaded[MaxStates];
   const char* stateTransitionNotLoaded[MaxStates];
   const char* stateTransitionAmmo[MaxStates];
   const char* stateTransitionNoAmmo[MaxStates];
   const char* stateTransitionTarget[MaxStates];
   const char* stateTransitionNoTarget[MaxStates];
   const char* stateTransitionWet[MaxStates];
   const char* stateTransitionNotWet[MaxStates];
   const char* stateTransitionTriggerUp[MaxStates];
   const char* stateTransitionTriggerDown[MaxStates];
   const char* stateTransitionAltTriggerUp[MaxStates];
   const char* stateTransitionAltTriggerDown[MaxStates];
   const char* stateTransitionTimeout[MaxStates];
   F32 stateTimeoutValue[MaxStates];
   bool stateWaitForTimeout[MaxStates];
   bool stateFire[MaxStates];
   bool stateEjectShell[MaxStates];
   F32 stateEnergyDrain[MaxStates];
   bool stateAllowImageChange[MaxStates];
   bool stateDirection[MaxStates];
   S32 stateLoaded[MaxStates];
   S32 stateSpin[MaxStates];
   S32 stateRecoil[MaxStates];
   const char* stateSequence[MaxStates];
   bool stateSequenceRandomFlash[MaxStates];
   bool stateScaleAnimation[MaxStates];
   SFXProfile* stateSound[MaxStates];
   const char* stateScript[MaxStates];
   ParticleEmitterData* stateEmitter[MaxStates];
   F32 stateEmitterTime[MaxStates];
   const char* stateEmitterNode[MaxStates];
   bool stateIgnoreLoadedForReady[MaxStates];

   // Derived.
   Resource<TSShape> shape;
   U32 crc = 0xFFFFFFFFu;
   MatrixF mountTransform = MatrixF(true);
   MatrixF eyeMount = MatrixF(true);
   bool useEyeOffset = false;
   S32 muzzleNode = -1;
   S32 ejectNode = -1;
   S32 retractNode = -1;
   S32 ambientSequence = -1;
   S32 spinSequence = -1;
   bool hasAnimSequences = false;
   bool hasFlashSequences = false;
   S32 fireState = -1;
   U32 projectileId = 0;
   U32 casingId = 0;
   bool statesLoaded = false;
   /// Scales the recoil kick: raised by each fire-state entry, lowered every client tick.
   F32 accuracyMultiplier = 1.0f;

   StateData state[MaxStates];

private:
   /// Received records name sequences, nodes and enumerations the client must have: false when one lies
   /// outside this image's shape or the enumerations.
   bool checkReceivedStates(String& errorStr) const;
};

