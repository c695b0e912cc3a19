// ShapeBase's script methods for damage, energy and state. Setters marked for the server do nothing on a
// client, whose values come from the server.
#include "V3D/shapeBase.h"

#include "console/console.h"

// Turns script text into a slot index below count and leaves *slot untouched on failure. With a
// count of 8, "7" passes while "8" and "-1" fail. Text that is not a number reads as 0 and so
// selects slot 0.
bool ShapeBase::scriptSlot(const char* text, U32 count, U32* slot)
{
   const S32 value = dAtoi(text);
   if (value < 0 || U32(value) >= count)
      return false;
   *slot = U32(value);
   return true;
}

// The argument counts include the method name and the object, so the first script argument is
// argv[2] and one argument is declared as 3, 3.
ConsoleMethod(ShapeBase, setMaxDamage, void, 3, 3, "(float maxDamage)")
{
   object->setMaxDamage(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, getMaxDamage, F32, 2, 2, "(returns - maxDamage)")
{
   return object->getMaxDamage();
}

ConsoleMethod(ShapeBase, setMaxEnergy, void, 3, 3, "(float maxEnergy)")
{
   object->setMaxEnergy(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, getMaxEnergy, F32, 2, 2, "(returns - maxEnergy)")
{
   return object->getMaxEnergy();
}

// The level is clamped to the range from 0 to the maximum damage, and the call has no effect while
// the object is invincible.
ConsoleMethod(ShapeBase, setDamageLevel, void, 3, 3, "(float level)")
{
   object->setDamageLevel(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, getDamageLevel, F32, 2, 2, "")
{
   return object->getDamageLevel();
}

// Returns a fraction, not a number out of 100: 30 damage with a maximum of 120 gives 0.25.
ConsoleMethod(ShapeBase, getDamagePercent, F32, 2, 2, "")
{
   return object->getDamageValue();
}

ConsoleMethod(ShapeBase, applyDamage, void, 3, 3, "(float amt)")
{
   object->applyDamage(dAtof(argv[2]));
}

// Adds to a reserve that repairTick works off gradually, so the damage level does not change
// during this call.
ConsoleMethod(ShapeBase, applyRepair, void, 3, 3, "(float amt)")
{
   object->applyRepair(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, applyWorkload, void, 3, 3, "(float amt)")
{
   object->applyWorkload(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, setRepairRate, void, 3, 3, "(float amt)")
{
   object->setRepairRate(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, getRepairRate, F32, 2, 2, "")
{
   return object->getRepairRate();
}

ConsoleMethod(ShapeBase, setRechargeRate, void, 3, 3, "(float rate)")
{
   object->setRechargeRate(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, getRechargeRate, F32, 2, 2, "")
{
   return object->getRechargeRate();
}

// When the datablock inherits energy from its mount, the value goes to the mounted-on ShapeBase.
// Otherwise it is ignored unless the state is Enabled.
ConsoleMethod(ShapeBase, setEnergyLevel, void, 3, 3, "(float level)")
{
   object->setEnergyLevel(dAtof(argv[2]));
}

// May return the energy of an object further up the mount chain instead of this object's own.
ConsoleMethod(ShapeBase, getEnergyLevel, F32, 2, 2, "")
{
   return object->getEnergyLevel();
}

ConsoleMethod(ShapeBase, getEnergyPercent, F32, 2, 2, "")
{
   return object->getEnergyValue();
}

// Accepts Enabled, Disabled or Destroyed in any letter case, and returns false without a change
// for any other name.
ConsoleMethod(ShapeBase, setDamageState, bool, 3, 3, "(string state)")
{
   return object->setDamageState(argv[2]);
}

ConsoleMethod(ShapeBase, getDamageState, const char*, 2, 2, "")
{
   return object->getDamageStateName();
}

ConsoleMethod(ShapeBase, isDestroyed, bool, 2, 2, "")
{
   return object->getDamageState() == ShapeBase::Destroyed;
}

// A destroyed object counts as disabled too, so this and isDestroyed can both be true.
ConsoleMethod(ShapeBase, isDisabled, bool, 2, 2, "True if the state is not Enabled.")
{
   return object->getDamageState() != ShapeBase::Enabled;
}

ConsoleMethod(ShapeBase, isEnabled, bool, 2, 2, "")
{
   return object->getDamageState() == ShapeBase::Enabled;
}

ConsoleMethod(ShapeBase, setInvincible, void, 3, 3, "(bool invincible)")
{
   object->setInvincible(stringToBool(argv[2]));
}

// Declared as a number, so script receives 1 or 0.
ConsoleMethod(ShapeBase, isInvincible, F32, 2, 2, "(returns - invincible)")
{
   return object->isInvincible() ? 1.0f : 0.0f;
}

// Negative teams are stored as 0.
ConsoleMethod(ShapeBase, setTeamId, void, 3, 3, "(float team)")
{
   object->setTeamId(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, getTeamId, F32, 2, 2, "(returns - teamId)")
{
   return object->getTeamId();
}

ConsoleMethod(ShapeBase, setRecoilMod, void, 3, 3, "(float recoilMod)")
{
   object->setRecoilMod(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, getRecoilMod, F32, 2, 2, "(returns - recoilMod)")
{
   return object->getRecoilMod();
}

ConsoleMethod(ShapeBase, setAnimTimeScale, void, 3, 3, "(float timeScale)")
{
   object->setAnimTimeScale(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, getAnimTimeScale, F32, 2, 2, "(returns - timeScale)")
{
   return object->getAnimTimeScale();
}

ConsoleMethod(ShapeBase, setDamageFlash, void, 3, 3, "(float lvl)")
{
   if (object->isServerObject())
      object->setDamageFlash(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, getDamageFlash, F32, 2, 2, "")
{
   return object->getDamageFlash();
}

// The level is limited to 1.5 here, whereas the damage flash stops at 1.
ConsoleMethod(ShapeBase, setWhiteOut, void, 3, 3, "(float flashLevel)")
{
   if (object->isServerObject())
      object->setWhiteOut(dAtof(argv[2]));
}

ConsoleMethod(ShapeBase, getWhiteOut, F32, 2, 2, "")
{
   return object->getWhiteOut();
}

// On the server this stores the values and marks them for sending; on a client object it starts
// the effect directly.
ConsoleMethod(ShapeBase, setInvincibleMode, void, 4, 4, "(float time, float speed)")
{
   object->setupInvincibleEffect(dAtof(argv[2]), dAtof(argv[3]));
}

// The argument is used as a direction and reduced to unit length: "0 3 4" becomes (0, 0.6, 0.8).
// Components that the text does not supply stay 0.
ConsoleMethod(ShapeBase, setDamageVector, void, 3, 3, "(Vector3F origin)")
{
   Point3F direction(0.0f, 0.0f, 0.0f);
   dSscanf(argv[2], "%g %g %g", &direction.x, &direction.y, &direction.z);
   direction.normalize();
   object->setDamageDirection(direction);
}
