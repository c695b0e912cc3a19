// What the flying and hover vehicles share on clients: jet animations (an activation sequence played
// forward while a jet fires and backward when it stops, then a looping maintain sequence once it has fully
// opened), particles from nozzle nodes along their Y axes, and their looping sound sources.
#pragma once

#include "console/objects/simObject.h"
#include "platform/types.h"

class MatrixF;
class ParticleEmitter;
class ParticleEmitterData;
class SFXProfile;
class SFXSource;
class ShapeBase;
class TSShapeInstance;
class TSThread;

namespace VehicleJets
{
   /// One jet's animation threads; a null activation thread means the shape has no such jet.
   struct Animation
   {
      TSThread* activate = nullptr;
      TSThread* maintain = nullptr;
      S32 maintainSequence = -1;
      bool maintaining = false;
   };

   /// Threads for the sequences the shape has (-1 for a missing one): the activation waits at 0.
   void setUp(TSShapeInstance* instance, S32 activateSequence, S32 maintainSequence, Animation* animation);
   /// Opens the jet while active and closes it otherwise, switching to the maintain loop once fully open.
   void advance(TSShapeInstance* instance, Animation& animation, bool active, F32 dt);

   /// While active, each of the count nodes (-1 for none) emits from its place on the rendered shape along
   /// its Y axis for seconds, its emitter made on first use; when not, the emitters are let go. Nothing
   /// happens without an emitter datablock.
   void emitFromNodes(ShapeBase& owner, bool active, F32 seconds, ParticleEmitterData* data, const S32* nodes,
                      SimObjectPtr<ParticleEmitter>* emitters, S32 count);

   /// A looping source of the profile at the transform, or null without a profile or a sound system.
   SFXSource* makeSource(SFXProfile* profile, const MatrixF& at);
   void deleteSource(SimObjectPtr<SFXSource>& source);
   /// Starts the source unless it is playing; nothing for null.
   void keepPlaying(SFXSource* source);
}
