// Player's script methods: state, actions and arm threads, the control object, cover, the tranquilizer,
// poses and the dismount test.
#include "V3D/player.h"

#include "console/console.h"
#include "core/strings/stringFunctions.h"

#include <cstdio>

namespace
{
   /// A script boolean: "true" in any case, or a non-zero number.
   bool scriptBool(const char* text)
   {
      // Other words read as the number 0, so "yes" is false while "0.5" is true.
      return dStricmp(text, "true") == 0 || dAtof(text) != 0.0;
   }

   Point3F scriptPoint(const char* text)
   {
      // Numbers missing from the text stay 0: "1 2" gives (1, 2, 0).
      Point3F p(0.0f, 0.0f, 0.0f);
      dSscanf(text, "%g %g %g", &p.x, &p.y, &p.z);
      return p;
   }
}

// Finds the first action of that name, ignoring case, and flags it for the network. Entry 0 is
// never matched. An unknown name returns false and leaves the current action playing.
bool Player::setActionThreadByName(const char* name, bool hold, bool wait, bool fsp)
{
   const PlayerData* data = getPlayerData();
   for (S32 i = 1; i < data->actionCount; i++)
      if (dStricmp(data->actionList[i].name, name) == 0)
      {
         setActionThread(U32(i), true, hold, wait, fsp, false);
         setMaskBits(ActionMask);
         return true;
      }
   return false;
}

// The order decides when several apply: any damage state but Enabled reads as "Dead", and a player
// who is mounted while recovering reads as "Mounted".
const char* Player::getStateName()
{
   if (mDamageState != Enabled)
      return "Dead";
   if (isMounted())
      return "Mounted";
   if (mState == RecoverState)
      return "Recover";
   return "Move";
}

ConsoleMethod(Player, getState, const char*, 2, 2, "Return the current state name.")
{
   return object->getStateName();
}

ConsoleMethod(Player, getDamageLocation, const char*, 3, 3, "(Point3F pos)")
{
   const char* zone = "";
   const char* quadrant = "";
   object->getDamageLocation(scriptPoint(argv[2]), zone, quadrant);
   // The text must outlive this call, so it goes into the console's return buffer; snprintf cuts
   // it at 128 bytes including the end mark.
   char* out = Con::getReturnBuffer(128);
   std::snprintf(out, 128, "%s %s", zone, quadrant);
   return out;
}

ConsoleMethod(Player, setArmThreadPlayOnce, bool, 3, 4, "(string sequenceName, float timeScale = 1)")
{
   return object->playArmThreadOnce(argv[2], argc > 3 ? F32(dAtof(argv[3])) : 1.0f);
}

ConsoleMethod(Player, SetArmThreadTransitionOnce, bool, 3, 3, "(string sequenceName)")
{
   return object->transitionArmThreadOnce(argv[2]);
}

ConsoleMethod(Player, setArmThread, bool, 3, 3, "(string sequenceName)")
{
   return object->setArmThread(argv[2]);
}

ConsoleMethod(Player, setActionThread, bool, 3, 5, "(string sequenceName, bool hold, bool fsp)")
{
   // Left out, hold is false and fsp is true. Script cannot choose wait, which is passed as true.
   const bool hold = argc > 3 && scriptBool(argv[3]);
   const bool fsp = argc > 4 ? scriptBool(argv[4]) : true;
   return object->setActionThreadByName(argv[2], hold, true, fsp);
}

ConsoleMethod(Player, setControlObject, bool, 3, 3, "(ShapeBase obj)")
{
   // A name that is not found, or an object that is not a ShapeBase, becomes null. The current
   // control object is then cleared, just as clearControlObject does, and false is returned.
   auto* shape = dynamic_cast<ShapeBase*>(Sim::findObject(argv[2]));
   object->setControlObject(shape);
   return shape != nullptr;
}

ConsoleMethod(Player, getControlObject, S32, 2, 2, "Get the current control object.")
{
   GameBase* control = object->getControlObject();
   // 0 stands for no control object.
   return control ? S32(control->getId()) : 0;
}

ConsoleMethod(Player, clearControlObject, void, 2, 2, "")
{
   object->setControlObject(nullptr);
}

ConsoleMethod(Player, checkDismountPoint, bool, 4, 4, "(Point3F oldPos, Point3F pos)")
{
   // Both matrices start as identity and get only a position, so the test is made without any
   // rotation.
   MatrixF oldMat(true), newMat(true);
   oldMat.setPosition(scriptPoint(argv[2]));
   newMat.setPosition(scriptPoint(argv[3]));
   return object->checkDismountPosition(oldMat, newMat);
}

ConsoleMethod(Player, IsTranquilized, F32, 2, 2, "Return if tranquilizer is enabled.")
{
   // Returns the stored number itself, as SetTranquilized set it, not a true or false.
   return object->mTranquilizer;
}

ConsoleMethod(Player, SetTranquilized, void, 3, 3, "(F32) Sets tranquilizer.")
{
   object->mTranquilizer = F32(dAtof(argv[2]));
}

ConsoleMethod(Player, SetTPitch, void, 3, 3, "(F32) Sets TPitch.")
{
   object->mTPitch = F32(dAtof(argv[2]));
}

ConsoleMethod(Player, SetTYaw, void, 3, 3, "(F32) Sets TYaw.")
{
   object->mTYaw = F32(dAtof(argv[2]));
}

ConsoleMethod(Player, SetPose, void, 3, 3, "(F32) Sets Pose float.")
{
   const F32 pose = F32(dAtof(argv[2]));
   // The number must equal a pose index exactly. 1 applies pose 1, while 1.5, a negative number or
   // one from NumPoses upwards does nothing.
   for (U32 p = 0; p < PlayerData::NumPoses; p++)
      if (pose == F32(p))
         object->applyPose(p);
}

ConsoleMethod(Player, setCover, void, 3, 3, "(bool cover)")
{
   object->setCover(scriptBool(argv[2]));
}

ConsoleMethod(Player, setCoverPose, void, 3, 3, "(bool cover)")
{
   object->setCoverPose(scriptBool(argv[2]));
}

ConsoleMethod(Player, getCover, bool, 2, 2, "(bool cover)")
{
   return object->getCover();
}

ConsoleMethod(Player, setCoverFire, void, 3, 3, "(Int Pose)")
{
   // Passed on whether or not the player is in cover, unlike setCoverHold. Text that is not a
   // number counts as 0.
   object->setCoverFire(dAtoi(argv[2]));
}

ConsoleMethod(Player, setCoverHold, void, 3, 3, "(Int Pose)")
{
   // Ignored outside cover, so a script must call setCover first; a value sent earlier is dropped,
   // not kept for later.
   if (object->getCover())
      object->setCoverHold(dAtoi(argv[2]));
}

ConsoleMethod(Player, getCoverHold, S32, 2, 2, "(Int HoldPose)")
{
   return object->getCoverHold();
}
