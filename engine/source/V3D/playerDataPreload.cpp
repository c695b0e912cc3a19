// PlayerData's preload: received ids resolved, delays and radius brought into range, and the action list
// built from the built-in table and the shape's sequences, each entry with its ground direction and speed.
#include "V3D/playerData.h"

#include "V3D/decal/decalData.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/effects/splash.h"
#include "console/console.h"
#include "core/strings/stringFunctions.h"
#include "core/util/str.h"
#include "sfx/sfxProfile.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace
{
   /// A group of the built-in table: eight directions, or a cover group of two or three.
   struct ActionGroup
   {
      const char* base;
      S32 count; ///< 8, or 2 ("_0", "_180") or 3 ("_0", "_180", "_90") for cover groups
   };

   // The order fixes the action numbers: Root takes 0 to 7, Run 40 to 47, Jet 346 to 353.
   // Inserting, removing or resizing a group shifts every later number, including the ranges in
   // isJumpAction, and changes the total that NumTableActions has to equal.
   const ActionGroup Groups[] = {
      {"Root", 8},
      {"Root2", 8},
      {"Root3", 8},
      {"Root4", 8},
      {"Root5", 8},
      {"Run", 8},
      {"Crouch", 8},
      {"CrouchWalk", 8},
      {"ProneRoot", 8},
      {"ProneWalk", 8},
      {"ShotgunRoot", 8},
      {"ShotgunCoverRoot", 2},
      {"ShotgunCoverRootCrouch", 2},
      {"ShotgunCoverRootHold", 2},
      {"ShotgunCoverRootCrouchHold", 3},
      {"ShotgunRun", 8},
      {"ShotgunCoverRun", 2},
      {"ShotgunCoverRunCrouch", 2},
      {"ShotgunFall", 8},
      {"ShotgunJump", 8},
      {"ShotgunStandJump", 8},
      {"ShotgunLand", 8},
      {"SniperRoot", 8},
      {"SniperRun", 8},
      {"SniperFall", 8},
      {"SniperJump", 8},
      {"SniperStandJump", 8},
      {"SniperLand", 8},
      {"MachinegunRoot", 8},
      {"MachinegunRun", 8},
      {"MachinegunFall", 8},
      {"MachinegunJump", 8},
      {"MachinegunStandJump", 8},
      {"MachinegunLand", 8},
      {"RevolverRoot", 8},
      {"RevolverCoverRoot", 2},
      {"RevolverCoverRootCrouch", 2},
      {"RevolverCoverRootHold", 2},
      {"RevolverCoverRootCrouchHold", 3},
      {"RevolverRun", 8},
      {"RevolverCoverRun", 2},
      {"RevolverCoverRunCrouch", 2},
      {"RevolverFall", 8},
      {"RevolverJump", 8},
      {"RevolverStandJump", 8},
      {"RevolverLand", 8},
      {"SwimRoot", 8},
      {"Swim", 8},
      {"Fall", 8},
      {"Jump", 8},
      {"StandJump", 8},
      {"Land", 8},
      {"Jet", 8},
   };

   const char* const Suffixes[8] = {"_0", "_45", "_90", "_135", "_180", "_225", "_270", "_315"};
   // Parallel to Suffixes, with x and y following the signs of cosine and sine: "_135" is {-1, 1}.
   // Diagonals are not unit length.
   const F32 Directions[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
   // Two-entry groups stop after "_180", so "_90" has to stay last.
   const S32 CoverSuffix[3] = {0, 4, 2}; ///< "_0", "_180", "_90"

   struct TableEntry
   {
      const char* name;
      VectorF dir;
   };

   /// The 354 entries, named once in the string table.
   const std::array<TableEntry, PlayerData::NumTableActions>& table()
   {
      // Built on the first call and kept for the rest of the run, so the string table has to exist
      // before anyone asks for an action.
      static const auto entries = [] {
         std::array<TableEntry, PlayerData::NumTableActions> out{};
         S32 n = 0;
         for (const ActionGroup& g : Groups)
            for (S32 i = 0; i < g.count; i++, n++)
            {
               // For ShotgunCoverRootCrouchHold, i = 2 picks suffix 2 and gives
               // "ShotgunCoverRootCrouchHold_90", action 96. In a group of eight, i is the suffix
               // itself.
               const S32 s = g.count == 8 ? i : CoverSuffix[i];
               // The joined string dies at the end of this statement; the string table's copy is
               // what the entry points to.
               out[n].name = StringTable::insert((std::string(g.base) + Suffixes[s]).c_str());
               // Cover entries share one direction whatever their suffix.
               out[n].dir = g.count == 8 ? VectorF(Directions[s][0], Directions[s][1], 0.0f)
                                         : VectorF(1.0f, -1.0f, 0.0f);
            }
         AssertFatal(n == PlayerData::NumTableActions, "the action groups fill the table");
         return out;
      }();
      return entries;
   }

   template <class T>
   void resolve(T*& reference, U32 id, const char* message)
   {
      // A pointer that is already set is kept, and id 0 is no error. The message must take exactly
      // one argument, the id.
      if (!reference && id != 0 && !Sim::findObject(SimObjectId(id), reference))
      {
         reference = nullptr;
         Con::errorf(message, id);
      }
   }
} // namespace

const char* PlayerData::tableActionName(S32 index)
{
   // The index is not checked; callers must stay within 0 to 353.
   return table()[index].name;
}

VectorF PlayerData::tableActionDir(S32 index)
{
   return table()[index].dir;
}

bool PlayerData::isJumpAction(U32 action)
{
   // Each range spans 16 actions, a Jump group and the StandJump group after it: 117 to 124 is
   // ShotgunJump, 125 to 132 ShotgunStandJump.
   const auto in = [action](U32 first, U32 last) { return action >= first && action <= last; };
   return in(117, 132) || in(165, 180) || in(213, 228) || in(274, 289) || in(322, 337);
}

void PlayerData::getGroundInfo(TSShapeInstance* si, TSThread* thread, ActionAnimation* action)
{
   // Compares only the first five letters, ignoring case, so "Death3" counts too. Such entries get
   // no direction or speed.
   if (dStrnicmp(action->name, "death", 5) == 0)
   {
      action->death = true;
      action->speed = 0.0f;
      action->dir.set(0.0f, 0.0f, 0.0f);
      return;
   }
   // Saved because action->dir is overwritten below, and the table's direction is the fallback.
   const VectorF tableDir = action->dir;
   // The motion over the whole sequence, as an advance by its length carries it.
   si->setSequence(thread, action->sequence, 0.0f);
   MatrixF ground;
   si->getGroundDelta(thread, 0.0f, 1.0f, &ground);
   action->dir = ground.getPosition();
   action->speed = action->dir.len();
   // Speed is the distance covered over the whole sequence, not per second: a shift of (3, 4, 0)
   // gives speed 5 and direction (0.6, 0.8, 0). The threshold also keeps the division away from
   // zero.
   if (action->speed >= 0.01f)
      action->dir *= 1.0f / action->speed;
   else if (tableDir.len() > 0.01f)
   {
      // A table sequence without ground motion, such as a standing Root_0, keeps the table's
      // direction with a nominal speed of 1 and is not scaled by velocity.
      action->dir = tableDir;
      action->speed = 1.0f;
      action->velocityScale = false;
   }
   else
      action->speed = 0.0f;
}

void PlayerData::buildActionList()
{
   // A temporary instance used only to measure ground motion; it is deleted once both loops are
   // done.
   TSShapeInstance* si = new TSShapeInstance(shape, false);
   TSThread* thread = si->addThread();
   const TSShape* s = shape;

   bool inTable[NumActionAnims] = {}; // by sequence, whether a table entry took it
   const S32 sequences = S32(s->sequences.size());
   for (S32 i = 0; i < NumTableActions; i++)
   {
      ActionAnimation& a = actionList[i];
      // Resets the entry, so nothing from an earlier preload survives.
      a = ActionAnimation();
      a.name = table()[i].name;
      a.dir = table()[i].dir;
      a.velocityScale = true;
      a.sequence = s->findSequence(a.name);
      if (a.sequence != -1 && thread)
      {
         if (a.sequence < NumActionAnims)
            inTable[a.sequence] = true;
         getGroundInfo(si, thread, &a);
      }
   }
   // Table entries the shape lacks stay in place with sequence -1, which keeps action numbers the
   // same for every shape. That leaves 1024 - 354 = 670 slots for other sequences.
   actionCount = NumTableActions;
   for (S32 seq = 0; seq < sequences; seq++)
   {
      if (seq < NumActionAnims && inTable[seq])
         continue;
      // A shape with more sequences than the list holds keeps the first that fit.
      if (actionCount == NumActionAnims)
      {
         Con::warnf("PlayerData::preload - shape \"%s\" has more sequences than the %d action animations a "
                    "player can hold; the rest are left out",
                    shapeFile, NumActionAnims);
         break;
      }
      ActionAnimation& a = actionList[actionCount++];
      a = ActionAnimation();
      a.name = StringTable::insert(s->getName(s->sequences[seq].nameIndex).utf8());
      a.sequence = seq;
      a.velocityScale = false;
      getGroundInfo(si, thread, &a);
   }
   delete si;

   // Falls back to action 0 if there is no "look" sequence; with several, the last one wins.
   lookAction = 0;
   for (S32 i = 0; i < actionCount; i++)
      if (dStricmp(actionList[i].name, "look") == 0)
         lookAction = i;

   // Must follow the order of the SpineNode enum, which indexes the results.
   const char* const spineNames[NumSpineNodes] = {"Bip01 Pelvis", "Bip01 Spine", "Bip01 Spine1",
                                                  "Bip01 Spine2", "Bip01 Neck",  "Bip01 Head"};
   for (S32 i = 0; i < NumSpineNodes; i++)
      spineNode[i] = s->findNode(spineNames[i]);
   const char* const recoilNames[3] = {"light_recoil", "medium_recoil", "heavy_recoil"};
   for (S32 i = 0; i < 3; i++)
      recoilSequence[i] = s->findSequence(recoilNames[i]);
}

bool PlayerData::preload(bool server, String& errorStr)
{
   if (!Parent::preload(server, errorStr))
      return false;

   // Sounds are looked up on clients only, and a failed lookup leaves the slot silent without an
   // error.
   if (!server)
      for (S32 i = 0; i < MaxSounds; i++)
         if (!sound[i] && soundId[i] != 0 && !Sim::findObject(SimObjectId(soundId[i]), sound[i]))
            sound[i] = nullptr;

   runSurfaceCos = mCos(mDegToRad(runSurfaceAngle));
   jumpSurfaceCos = mCos(mDegToRad(jumpSurfaceAngle));

   // Raises the minimum to the cost, so a permitted jump can be paid for: a drain of 10 with a
   // minimum of 0 makes the minimum 10.
   if (minJumpEnergy < jumpEnergyDrain)
      minJumpEnergy = jumpEnergyDrain;
   if (jetMinJumpEnergy < jetJumpEnergyDrain)
      jetMinJumpEnergy = jetJumpEnergyDrain;

   // Also catches the 128 that unpackData stores for an oversized delay.
   if (recoverDelay > MaxDelay)
   {
      recoverDelay = MaxDelay;
      Con::printf("PlayerData:: Recover delay exceeds range (0-%d)", MaxDelay);
   }
   if (jumpDelay > MaxDelay)
   {
      jumpDelay = MaxDelay;
      Con::printf("PlayerData:: Jump delay exceeds range (0-%d)", MaxDelay);
   }

   if (shape.isValid())
      buildActionList();

   // Keeps the radius between one and two times the wider side of the standing box. With a 1 by 1
   // box, 0 becomes 1, 1.5 stays and 5 becomes 2.
   const F32 m = getMax(boxSize[StandPose].x, boxSize[StandPose].y);
   if (m > pickupRadius)
      pickupRadius = m;
   else if (pickupRadius > 2.0f * m)
      pickupRadius = 2.0f * m;

   // Keeps the maximum strictly above the minimum: 600 and 500 give a maximum of 600.1.
   if (maxJumpSpeed <= minJumpSpeed)
      maxJumpSpeed = minJumpSpeed + 0.1f;

   // Where nothing was received the ids are 0, and these calls do nothing. A bad id is reported,
   // but preload still succeeds.
   resolve(footPuffEmitter, footPuffId, "PlayerData::preload - Invalid packet, bad datablockId(footPuffEmitter): 0x%x");
   resolve(decalData, decalId, "PlayerData::preload Invalid packet, bad datablockId(decalData): 0x%x");
   resolve(dustEmitter, dustId, "PlayerData::preload - Invalid packet, bad datablockId(dustEmitter): 0x%x");
   // The splash is sent like the emitters and resolved with them, so that clients have it too.
   if (!splash && splashId != 0 && !Sim::findObject(SimObjectId(splashId), splash))
      splash = nullptr;
   for (S32 i = 0; i < NumSplashEmitters; i++)
      resolve(splashEmitterList[i], splashEmitterIds[i],
              "PlayerData::onAdd - Invalid packet, bad datablockId(particle emitter): 0x%x");
   return true;
}
