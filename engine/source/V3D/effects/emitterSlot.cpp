// Making and letting go of an object's own particle emitters.
#include "V3D/effects/emitterSlot.h"

#include "V3D/effects/particleEmitter.h"
#include "console/console.h"

namespace EmitterSlot
{
   void create(ParticleEmitterData* data, SimObjectPtr<ParticleEmitter>& slot, const char* warning, const char* owner)
   {
      if (!data)
         return;
      auto* emitter = new ParticleEmitter;
      // The datablock goes in before registration, and slot is assigned only after it succeeded,
      // so a failed emitter can be deleted with no slot naming it.
      emitter->setDataBlock(data);
      if (!emitter->registerObject())
      {
         Con::warnf(warning, owner);
         delete emitter;
         return;
      }
      slot = emitter;
   }

   void release(SimObjectPtr<ParticleEmitter>& slot)
   {
      if (slot)
         slot->deleteWhenEmpty();
      // The slot is free at once, while the emitter itself lives on until its particles are gone.
      slot = nullptr;
   }
}
