// An object's own particle emitter held in a slot: made from its datablock when the object is added, let go
// when the object is removed (it dies once its particles have).
#pragma once

#include "console/objects/simObject.h"

class ParticleEmitter;
class ParticleEmitterData;

namespace EmitterSlot
{
   /// A registered emitter of data goes into slot; nothing without data. When the emitter does not register,
   /// the console warns with warning (its %s names owner) and the slot stays as it was.
   void create(ParticleEmitterData* data, SimObjectPtr<ParticleEmitter>& slot, const char* warning, const char* owner);
   /// The emitter in slot, if any, is deleted once empty; the slot becomes empty.
   void release(SimObjectPtr<ParticleEmitter>& slot);
}
