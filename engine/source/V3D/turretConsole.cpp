// Turret's script methods: activation and the per-object limits and speeds.
#include "V3D/turret.h"

#include "console/console.h"

// These script methods pass straight through to the turret, turning string arguments into flags
// and numbers and leaving range checks and network marking to the turret.
ConsoleMethod(Turret, setActive, void, 3, 3, "turret.setActive( %activeFlag );")
{
   // The word "true" matches in any case; other text is read as a number, so "0.5" switches on,
   // while "yes" reads as 0 and switches off.
   object->setActive(dStricmp(argv[2], "true") == 0 || dAtof(argv[2]) != 0.0f);
}

ConsoleMethod(Turret, getActive, bool, 2, 2, "turret.getActive( );")
{
   return object->getActive();
}

ConsoleMethod(Turret, isActivating, bool, 2, 2, "turret.isActivating();")
{
   return object->isActivating();
}

ConsoleMethod(Turret, isActivated, bool, 2, 2, "turret.isActivated();")
{
   return object->isActivated();
}

ConsoleMethod(Turret, isDeactivating, bool, 2, 2, "turret.isDeactivating();")
{
   return object->isDeactivating();
}

ConsoleMethod(Turret, isDeactivated, bool, 2, 2, "turret.isDeactivated();")
{
   return object->isDeactivated();
}

ConsoleMethod(Turret, resetTurretOptions, void, 2, 2, "turret.resetTurretOptions();")
{
   // This drops earlier setTurretOptions values in favour of the datablock's.
   object->resetTurretOptions();
}

ConsoleMethod(Turret, setTurretOptions, void, 9, 9,
              "turret.setTurretOptions(maxYawSpeed,maxPitchSpeed,activateTime,minYaw,maxYaw,minPitch,maxPitch);")
{
   // The first two arguments are the method name and the object, so the seven values begin at
   // index 2.
   object->setTurretOptions(dAtof(argv[2]), dAtof(argv[3]), dAtof(argv[4]), dAtof(argv[5]), dAtof(argv[6]),
                            dAtof(argv[7]), dAtof(argv[8]));
}
