// The set of lighting systems a light manager owns.
#include "lighting/sceneLightingInterface.h"

// Adding a system only marks the set dirty; the masks keep their old values until updateInterfaces
// next runs.
void SceneLightingInterfaces::registerSystem(SceneLightingInterface* system)
{
   if (!system)
      return;
   mAvailableSystemInterfaces.push_back(system);
   mDirty = true;
}

void SceneLightingInterfaces::updateInterfaces()
{
   if (!mDirty)
      return;
   mAvailableObjectTypes = 0;
   mAvailableSecondTypes = 0;
   mAvailableThirdTypes = 0;
   for (SceneLightingInterface* system : mAvailableSystemInterfaces)
   {
      // Runs again for systems initialised earlier whenever one is added, so init must tolerate
      // repeats.
      system->init();
      mAvailableObjectTypes |= system->getObjectTypeMask();
      mAvailableSecondTypes |= system->getSecondTypeMask();
      mAvailableThirdTypes |= system->getThirdTypeMask();
   }
   mDirty = false;
}
