// ShapeBaseImageData: its fields, the state records built from the script arrays, state names resolved,
// and the preload that loads the image shape and finds what the records use in it.
#include "V3D/shapeBaseImage.h"

#include "V3D/debris.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/projectile.h"
#include "console/console.h"
#include "core/resourceManager.h"
#include "core/volume.h"
#include "math/mathTypes.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxTypes.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsShapeResource.h"

// Turns the per-state arrays filled in by script into one record per state, and ties those records
// to the image's shape. onAdd copies the arrays into the records and resolves state names to
// indices, leaving sequences and nodes at -1. preload then loads the shape and looks those up, so
// it has to run after onAdd. Records that came from the network are marked by statesLoaded: onAdd
// leaves them as received, and preload checks their indices against the loaded shape before going
// on.
IMPLEMENT_CO_DATABLOCK_V1(ShapeBaseImageData);

namespace
{
   const EnumTable::Enums gLightTypeEnums[] = {
      {ShapeBaseImageData::NoLight, "NoLight"},
      {ShapeBaseImageData::ConstantLight, "ConstantLight"},
      {ShapeBaseImageData::SpotLight, "SpotLight"},
      {ShapeBaseImageData::PulsingLight, "PulsingLight"},
      {ShapeBaseImageData::WeaponFireLight, "WeaponFireLight"},
   };
   // The count is given by hand here and in the tables below, so adding an entry to an array means
   // raising the number with it.
   const EnumTable gLightTypeTable(5, gLightTypeEnums);

   using StateData = ShapeBaseImageData::StateData;
   // The strings are the words scripts write, and they do not always match the enumerators:
   // "Empty" is NotLoaded here, and in the spin table "Stop" is NoSpin and "FullSpeed" is
   // FullSpin. Renaming a string breaks the scripts that use it.
   const EnumTable::Enums gLoadedEnums[] = {
      {StateData::IgnoreLoaded, "Ignore"},
      {StateData::Loaded, "Loaded"},
      {StateData::NotLoaded, "Empty"},
   };
   const EnumTable gLoadedTable(3, gLoadedEnums);
   const EnumTable::Enums gSpinEnums[] = {
      {StateData::IgnoreSpin, "Ignore"}, {StateData::NoSpin, "Stop"},     {StateData::SpinUp, "SpinUp"},
      {StateData::SpinDown, "SpinDown"}, {StateData::FullSpin, "FullSpeed"},
   };
   const EnumTable gSpinTable(5, gSpinEnums);
   const EnumTable::Enums gRecoilEnums[] = {
      {StateData::NoRecoil, "NoRecoil"},
      {StateData::LightRecoil, "LightRecoil"},
      {StateData::MediumRecoil, "MediumRecoil"},
      {StateData::HeavyRecoil, "HeavyRecoil"},
   };
   const EnumTable gRecoilTable(4, gRecoilEnums);

   // Element count given to the per-state fields below; it must equal the length of the member
   // arrays, since the console indexes them by it.
   constexpr S32 N = ShapeBaseImageData::MaxStates;

   // Tells whether a matrix has no effect, by comparing it with the identity that MatrixF(true)
   // builds.
   bool isIdentity(const MatrixF& m)
   {
      return m == MatrixF(true);
   }
} // namespace

// Gives the script arrays their defaults before a script or the network touches the datablock. A
// null transition name makes lookupState return -1, so a state the script leaves alone has no
// transitions. The flags that start as true (waiting for the timeout, image change, direction,
// animation scaling) have to be switched off explicitly.
ShapeBaseImageData::ShapeBaseImageData()
{
   for (S32 i = 0; i < MaxStates; i++)
   {
      stateName[i] = nullptr;
      stateTransitionLoaded[i] = nullptr;
      stateTransitionNotLoaded[i] = nullptr;
      stateTransitionAmmo[i] = nullptr;
      stateTransitionNoAmmo[i] = nullptr;
      stateTransitionTarget[i] = nullptr;
      stateTransitionNoTarget[i] = nullptr;
      stateTransitionWet[i] = nullptr;
      stateTransitionNotWet[i] = nullptr;
      stateTransitionTriggerUp[i] = nullptr;
      stateTransitionTriggerDown[i] = nullptr;
      stateTransitionAltTriggerUp[i] = nullptr;
      stateTransitionAltTriggerDown[i] = nullptr;
      stateTransitionTimeout[i] = nullptr;
      stateTimeoutValue[i] = 0.0f;
      stateWaitForTimeout[i] = true;
      stateFire[i] = false;
      stateEjectShell[i] = false;
      stateEnergyDrain[i] = 0.0f;
      stateAllowImageChange[i] = true;
      stateDirection[i] = true;
      stateLoaded[i] = StateData::IgnoreLoaded;
      stateSpin[i] = StateData::IgnoreSpin;
      stateRecoil[i] = StateData::NoRecoil;
      stateSequence[i] = nullptr;
      stateSequenceRandomFlash[i] = false;
      stateScaleAnimation[i] = true;
      stateSound[i] = nullptr;
      stateScript[i] = nullptr;
      stateEmitter[i] = nullptr;
      stateEmitterTime[i] = 0.0f;
      stateEmitterNode[i] = nullptr;
      stateIgnoreLoadedForReady[i] = false;
   }
}

void ShapeBaseImageData::initPersistFields()
{
   addField("emap", TypeBool, Offset(emap, ShapeBaseImageData));
   addField("shapeFile", TypeFilename, Offset(shapeFile, ShapeBaseImageData));
   addField("projectile", TypeProjectileDataPtr, Offset(projectile, ShapeBaseImageData));
   addField("cloakable", TypeBool, Offset(cloakable, ShapeBaseImageData));
   addField("mountPoint", TypeS32, Offset(mountPoint, ShapeBaseImageData));
   // "offset" and "rotation" write to the same matrix, one its position and the other its
   // rotation, so the two can be set in either order without undoing each other. The eye pair
   // below works the same way.
   addField("offset", TypeMatrixPosition, Offset(mountOffset, ShapeBaseImageData));
   addField("rotation", TypeMatrixRotation, Offset(mountOffset, ShapeBaseImageData));
   addField("eyeOffset", TypeMatrixPosition, Offset(eyeOffset, ShapeBaseImageData));
   addField("eyeRotation", TypeMatrixRotation, Offset(eyeOffset, ShapeBaseImageData));
   addField("correctMuzzleVector", TypeBool, Offset(correctMuzzleVector, ShapeBaseImageData));
   addField("firstPerson", TypeBool, Offset(firstPerson, ShapeBaseImageData));
   addField("mass", TypeF32, Offset(mass, ShapeBaseImageData));
   addField("usesEnergy", TypeBool, Offset(usesEnergy, ShapeBaseImageData));
   addField("minEnergy", TypeF32, Offset(minEnergy, ShapeBaseImageData));
   addField("accuFire", TypeBool, Offset(accuFire, ShapeBaseImageData));
   // An enum field needs its table as the last argument: it is what turns a word such as
   // "SpotLight" into the stored value.
   addField("lightType", TypeEnum, Offset(lightType, ShapeBaseImageData), 1, &gLightTypeTable);
   addField("lightColor", TypeColorF, Offset(lightColor, ShapeBaseImageData));
   addField("lightDuration", TypeS32, Offset(lightDuration, ShapeBaseImageData),
            "Duration in SimTime of Pulsing and WeaponFire type lights.");
   addField("lightRadius", TypeF32, Offset(lightRadius, ShapeBaseImageData));
   addField("casing", TypeDebrisDataPtr, Offset(casing, ShapeBaseImageData));
   addField("shellExitDir", TypePoint3F, Offset(shellExitDir, ShapeBaseImageData));
   addField("shellExitVariance", TypeF32, Offset(shellExitVariance, ShapeBaseImageData));
   addField("shellVelocity", TypeF32, Offset(shellVelocity, ShapeBaseImageData));
   addField("recoilPitchFactor", TypeF32, Offset(recoilPitchFactor, ShapeBaseImageData));
   addField("recoilPitchRandomize", TypeF32, Offset(recoilPitchRandomize, ShapeBaseImageData));
   addField("recoilYawFactor", TypeF32, Offset(recoilYawFactor, ShapeBaseImageData));
   addField("recoilYawRandomize", TypeF32, Offset(recoilYawRandomize, ShapeBaseImageData));

   // Fields declared with N are arrays indexed by state: stateName[2], stateFire[2] and
   // stateSound[2] all describe state 2. The script names are not always the member names, as with
   // stateTransitionOnLoaded for stateTransitionLoaded.
   addField("stateName", TypeCaseString, Offset(stateName, ShapeBaseImageData), N);
   addField("stateTransitionOnLoaded", TypeString, Offset(stateTransitionLoaded, ShapeBaseImageData), N);
   addField("stateTransitionOnNotLoaded", TypeString, Offset(stateTransitionNotLoaded, ShapeBaseImageData), N);
   addField("stateTransitionOnAmmo", TypeString, Offset(stateTransitionAmmo, ShapeBaseImageData), N);
   addField("stateTransitionOnNoAmmo", TypeString, Offset(stateTransitionNoAmmo, ShapeBaseImageData), N);
   addField("stateTransitionOnTarget", TypeString, Offset(stateTransitionTarget, ShapeBaseImageData), N);
   addField("stateTransitionOnNoTarget", TypeString, Offset(stateTransitionNoTarget, ShapeBaseImageData), N);
   addField("stateTransitionOnWet", TypeString, Offset(stateTransitionWet, ShapeBaseImageData), N);
   addField("stateTransitionOnNotWet", TypeString, Offset(stateTransitionNotWet, ShapeBaseImageData), N);
   addField("stateTransitionOnTriggerUp", TypeString, Offset(stateTransitionTriggerUp, ShapeBaseImageData), N);
   addField("stateTransitionOnTriggerDown", TypeString, Offset(stateTransitionTriggerDown, ShapeBaseImageData), N);
   addField("stateTransitionOnAltTriggerUp", TypeString, Offset(stateTransitionAltTriggerUp, ShapeBaseImageData), N);
   addField("stateTransitionOnAltTriggerDown", TypeString, Offset(stateTransitionAltTriggerDown, ShapeBaseImageData),
            N);
   addField("stateTransitionOnTimeout", TypeString, Offset(stateTransitionTimeout, ShapeBaseImageData), N);
   addField("stateTimeoutValue", TypeF32, Offset(stateTimeoutValue, ShapeBaseImageData), N);
   addField("stateWaitForTimeout", TypeBool, Offset(stateWaitForTimeout, ShapeBaseImageData), N);
   addField("stateFire", TypeBool, Offset(stateFire, ShapeBaseImageData), N);
   addField("stateEjectShell", TypeBool, Offset(stateEjectShell, ShapeBaseImageData), N);
   addField("stateEnergyDrain", TypeF32, Offset(stateEnergyDrain, ShapeBaseImageData), N);
   addField("stateAllowImageChange", TypeBool, Offset(stateAllowImageChange, ShapeBaseImageData), N);
   addField("stateDirection", TypeBool, Offset(stateDirection, ShapeBaseImageData), N);
   addField("stateLoadedFlag", TypeEnum, Offset(stateLoaded, ShapeBaseImageData), N, &gLoadedTable);
   addField("stateSpinThread", TypeEnum, Offset(stateSpin, ShapeBaseImageData), N, &gSpinTable);
   addField("stateRecoil", TypeEnum, Offset(stateRecoil, ShapeBaseImageData), N, &gRecoilTable);
   addField("stateSequence", TypeString, Offset(stateSequence, ShapeBaseImageData), N);
   addField("stateSequenceRandomFlash", TypeBool, Offset(stateSequenceRandomFlash, ShapeBaseImageData), N);
   addField("stateScaleAnimation", TypeBool, Offset(stateScaleAnimation, ShapeBaseImageData), N);
   addField("stateSound", TypeSFXProfilePtr, Offset(stateSound, ShapeBaseImageData), N);
   addField("stateScript", TypeCaseString, Offset(stateScript, ShapeBaseImageData), N);
   addField("stateEmitter", TypeParticleEmitterDataPtr, Offset(stateEmitter, ShapeBaseImageData), N);
   addField("stateEmitterTime", TypeF32, Offset(stateEmitterTime, ShapeBaseImageData), N);
   addField("stateEmitterNode", TypeString, Offset(stateEmitterNode, ShapeBaseImageData), N);
   addField("stateIgnoreLoadedForReady", TypeBool, Offset(stateIgnoreLoadedForReady, ShapeBaseImageData), N);
   addField("computeCRC", TypeBool, Offset(computeCRC, ShapeBaseImageData));
   addField("maxConcurrentSounds", TypeS32, Offset(maxConcurrentSounds, ShapeBaseImageData));
   Parent::initPersistFields();
}

// Maps a state name to its index, ignoring case. A null or empty name is an unset transition and
// gives -1 without a message. A name that matches no state is logged and gives 0, so the
// transition leads to the first state: with states "Ready" and "Fire", "fire" gives 1 and "Fier"
// gives 0.
S32 ShapeBaseImageData::lookupState(const char* name)
{
   if (!name || !name[0])
      return -1;
   // Searches the script's name array, not the records, so a state may name one that comes later
   // and whose record is not built yet. If two states share a name, the lower index wins.
   for (S32 i = 0; i < MaxStates; i++)
      if (stateName[i] && !dStricmp(name, stateName[i]))
         return i;
   Con::errorf("ShapeBaseImageData:: Could not resolve state \"%s\" for image \"%s\"", name,
               getName() ? getName() : "");
   return 0;
}

// Builds the state records from the script arrays, unless they were received, and finds the firing
// state. It needs no shape, which is why shape indices are left for preload.
bool ShapeBaseImageData::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // On the receiving side the script arrays still hold the constructor's defaults, so copying
   // them would wipe out the records that unpackData filled in.
   if (!statesLoaded)
      for (S32 i = 0; i < MaxStates; i++)
      {
         StateData& s = state[i];
         s.name = stateName[i];
         s.transition[StateData::OnLoadedFalse] = lookupState(stateTransitionNotLoaded[i]);
         s.transition[StateData::OnLoadedTrue] = lookupState(stateTransitionLoaded[i]);
         s.transition[StateData::OnAmmoFalse] = lookupState(stateTransitionNoAmmo[i]);
         s.transition[StateData::OnAmmoTrue] = lookupState(stateTransitionAmmo[i]);
         s.transition[StateData::OnTargetFalse] = lookupState(stateTransitionNoTarget[i]);
         s.transition[StateData::OnTargetTrue] = lookupState(stateTransitionTarget[i]);
         s.transition[StateData::OnTriggerUp] = lookupState(stateTransitionTriggerUp[i]);
         s.transition[StateData::OnTriggerDown] = lookupState(stateTransitionTriggerDown[i]);
         s.transition[StateData::OnAltTriggerUp] = lookupState(stateTransitionAltTriggerUp[i]);
         s.transition[StateData::OnAltTriggerDown] = lookupState(stateTransitionAltTriggerDown[i]);
         s.transition[StateData::OnWetFalse] = lookupState(stateTransitionNotWet[i]);
         s.transition[StateData::OnWetTrue] = lookupState(stateTransitionWet[i]);
         s.transition[StateData::OnTimeout] = lookupState(stateTransitionTimeout[i]);
         s.waitForTimeout = stateWaitForTimeout[i];
         s.fire = stateFire[i];
         s.ejectShell = stateEjectShell[i];
         s.allowImageChange = stateAllowImageChange[i];
         s.scaleAnimation = stateScaleAnimation[i];
         s.direction = stateDirection[i];
         s.timeoutValue = stateTimeoutValue[i];
         s.energyDrain = stateEnergyDrain[i];
         s.loaded = stateLoaded[i];
         s.spin = stateSpin[i];
         s.recoil = stateRecoil[i];
         s.script = stateScript[i];
         s.emitter = stateEmitter[i];
         s.sound = stateSound[i];
         s.emitterTime = stateEmitterTime[i];
         // -1 means not found or not wanted. The names can only be looked up once preload has the
         // shape.
         s.sequence = -1;
         s.sequenceVis = -1;
         s.emitterNode = -1;
      }
   // Runs for received records too, since fireState itself is not sent. The first state with fire
   // set is taken, and later ones are ignored; -1 remains when no state fires.
   fireState = -1;
   for (S32 i = 0; i < MaxStates; i++)
      if (state[i].fire)
      {
         fireState = i;
         break;
      }
   return true;
}

// Checks received records against the shape loaded on this side, and returns false with a message
// at the first one that does not fit. The shape must already be loaded, because its sequence and
// node counts set the limits. Names and transitions are not looked at here.
bool ShapeBaseImageData::checkReceivedStates(String& errorStr) const
{
   // The sizes are cast to signed so that -1 compares as less than 0; in an unsigned comparison it
   // would turn into a huge number.
   const S32 sequences = S32(shape->sequences.size());
   const S32 nodes = S32(shape->nodes.size());
   for (S32 i = 0; i < MaxStates; i++)
   {
      const StateData& s = state[i];
      // -1 is allowed as "none". With 4 sequences the accepted values are -1 to 3.
      const bool sequencesOk = s.sequence >= -1 && s.sequence < sequences && s.sequenceVis >= -1 &&
                               s.sequenceVis < sequences;
      const bool nodeOk = s.emitterNode >= -1 && s.emitterNode < nodes;
      // These values travel in a fixed number of bits, which can hold more than the enums define,
      // so a number past the last enumerator can arrive.
      const bool enumsOk = s.loaded >= StateData::IgnoreLoaded && s.loaded <= StateData::NotLoaded &&
                           s.spin >= StateData::IgnoreSpin && s.spin <= StateData::FullSpin &&
                           s.recoil >= StateData::NoRecoil && s.recoil <= StateData::HeavyRecoil;
      if (!sequencesOk || !nodeOk || !enumsOk)
      {
         errorStr = String::ToString("ShapeBaseImageData: state %d does not fit shape \"%s\"", i, shapeFile);
         return false;
      }
   }
   if (lightType < NoLight || lightType >= NumLightTypes)
   {
      errorStr = String::ToString("ShapeBaseImageData: bad light type %d", lightType);
      return false;
   }
   return true;
}

// Loads the shape and derives from it what the image needs at run time. The steps depend on each
// other: the shape comes first, then the checksum and the check of received records, and only then
// the node and sequence lookups. A bad shape, checksum or record fails the preload with errorStr
// set, whereas a missing projectile, emitter, sound or casing is only logged and left null.
bool ShapeBaseImageData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;

   // unpackData stores only the ids of other datablocks, so the client turns them into pointers
   // here. Id 0 means there was no reference and is not an error.
   if (!server)
   {
      if (!projectile && projectileId != 0 && !Sim::findObject(SimObjectId(projectileId), projectile))
      {
         projectile = nullptr;
         Con::errorf("Error, unable to load projectile for shapebaseimagedata");
      }
      // Goes over the records and not the script arrays, because the ids were received into the
      // records.
      for (StateData& s : state)
      {
         if (!s.emitter && s.emitterId != 0 && !Sim::findObject(SimObjectId(s.emitterId), s.emitter))
         {
            s.emitter = nullptr;
            Con::errorf("Error, unable to load emitter for image datablock");
         }
         if (!s.sound && s.soundId != 0 && !Sim::findObject(SimObjectId(s.soundId), s.sound))
         {
            s.sound = nullptr;
            Con::errorf("Error, unable to load sound profile for image datablock");
         }
      }
   }

   // Lets later code test one flag instead of comparing matrices; an eye offset left at identity
   // counts as not set.
   eyeMount = eyeOffset;
   useEyeOffset = !isIdentity(eyeMount);

   if (!shapeFile || !shapeFile[0])
   {
      errorStr = "Bad Datablock from server";
      return false;
   }
   shape = ResourceManager::get().load(Varnok::Path(shapeFile));
   if (!shape.isValid())
   {
      errorStr = String::ToString("Unable to load shape: %s", shapeFile);
      return false;
   }
   // The server stores its checksum in crc, which packData sends, and the client compares that
   // with the checksum of its own file.
   if (computeCRC)
   {
      Con::printf("Validation required for shape: %s", shapeFile);
      Varnok::FS::FileNodeRef file = Varnok::FS::GetFileNode(shape.getPath());
      const U32 checksum = file ? file->getChecksum() : 0;
      if (server)
         crc = checksum;
      else if (!file || crc != checksum)
      {
         errorStr = String::ToString("Shape \"%s\" does not match version on server.", shapeFile);
         return false;
      }
   }
   // Must come after the load, which supplies the limits, and before the loop below, which relies
   // on the indices.
   if (statesLoaded && !checkReceivedStates(errorStr))
      return false;

   // A node the shape lacks gives -1, which is not a failure; users of these indices have to allow
   // for it.
   ejectNode = shape->findNode("ejectPoint");
   muzzleNode = shape->findNode("muzzlePoint");
   retractNode = shape->findNode("retractionPoint");

   // Without a "mountPoint" node in the shape, the mount offset is used as it is.
   mountTransform = mountOffset;
   const S32 mountNode = shape->findNode("mountPoint");
   if (mountNode != -1)
   {
      MatrixF chain(true);
      // Climbs from the mount node to the root, where parentIndex is -1, gathering the default
      // pose of the nodes on the way.
      for (S32 node = mountNode; node != -1; node = shape->nodes[node].parentIndex)
      {
         MatrixF local;
         shape->defaultRotations[node].toFloatQuat().setMatrix(&local);
         local.setPosition(shape->defaultTranslations[node]);
         chain.mul(local);
      }
      // The inverse cancels the node's own placement, so that the node and not the shape's origin
      // meets the mount. With an identity offset and an unrotated root-level mountPoint at 0 0 1,
      // mountTransform moves the shape by 0 0 -1.
      chain.inverse();
      mountTransform.mul(chain);
   }

   // Both flags are worked out again from the records, so the hasFlashSequences value received
   // from the network is replaced here.
   hasAnimSequences = false;
   hasFlashSequences = false;
   for (S32 i = 0; i < MaxStates; i++)
   {
      StateData& s = state[i];
      // Received records have no name here and keep the index they arrived with; only records
      // built from script are looked up.
      if (stateSequence[i] && stateSequence[i][0])
      {
         s.sequence = shape->findSequence(stateSequence[i]);
         if (stateSequenceRandomFlash[i])
         {
            char visName[128];
            // The flash sequence is found by name: "fire" looks for "fire_vis". At most 100
            // characters of the name are used, so with the suffix and terminator the text needs
            // 105 of the 128 bytes and the suffix is never cut off.
            dSprintf(visName, sizeof(visName), "%.100s_vis", stateSequence[i]);
            s.sequenceVis = shape->findSequence(visName);
         }
      }
      if (s.sequence != -1)
         hasAnimSequences = true;
      if (s.sequenceVis != -1)
      {
         s.flashSequence = true;
         hasFlashSequences = true;
      }
      s.ignoreLoadedForReady = stateIgnoreLoadedForReady[i];
      if (stateEmitterNode[i] && stateEmitterNode[i][0])
         s.emitterNode = shape->findNode(stateEmitterNode[i]);
      // Covers both a state that names no node and one whose node is not in the shape. The result
      // is still -1 if the shape has no muzzlePoint either.
      if (s.emitterNode == -1)
         s.emitterNode = muzzleNode;
   }
   ambientSequence = shape->findSequence("ambient");
   spinSequence = shape->findSequence("spin");

   // A casing set directly by script is kept; the id matters only when there is no pointer yet.
   if (!casing && casingId != 0 && !Sim::findObject(SimObjectId(casingId), casing))
   {
      casing = nullptr;
      Con::errorf("ShapeBaseImageData::preload: Invalid packet, bad datablockId(casing): 0x%x", casingId);
   }

   // An instance made and dropped at once loads the materials ahead of use.
   delete new TSShapeInstance(shape, !server);
   return true;
}
