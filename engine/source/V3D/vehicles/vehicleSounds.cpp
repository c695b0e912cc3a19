// The vehicles' looping sound sources.
#include "V3D/vehicles/vehicleSounds.h"

#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"

namespace VehicleSounds
{
   SFXSource* makeSource(SFXProfile* profile, const MatrixF& at)
   {
      SFXSystem* system = SFXSystem::getSingleton();
      return profile && system ? system->createSource(profile, &at) : nullptr;
   }

   // Takes the pointer by reference and leaves it null, so a second call does nothing:
   // WheeledVehicle's onRemove and its destructor both run it on the same three sources.
   void deleteSource(SimObjectPtr<SFXSource>& source)
   {
      if (source)
         source->deleteObject();
      source = nullptr;
   }

   void keepPlaying(SFXSource* source)
   {
      if (source && source->getLastStatus() != SFXStatusPlaying)
         source->play();
   }
}
