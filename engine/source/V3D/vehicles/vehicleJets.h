// What the flying and hover vehicles share: the jets' thrust direction and its 3 bits on the wire, and on
// clients jet animations (an activation sequence played forward while a jet fires and backward when it
// stops, then a looping maintain sequence once it has fully opened), particles from nozzle nodes along
// their Y axes.
#pragma once

#include "V3D/dataBlockNet.h"
#include "console/objects/simObject.h"
#include "platform/types.h"

class BitStream;
class MatrixF;
struct Move;
class ParticleEmitter;
class ParticleEmitterData;
class ShapeBase;
class TSShapeInstance;
class TSThread;

namespace VehicleJets
{
   /// Which jets fire: two nozzles each.
   enum ThrustDirection
   {
      ThrustForward,
      ThrustBackward,
      ThrustDown,
      NumThrustDirections
   };
   /// Forward for a forward move, backward for a backward one, down without either.
   ThrustDirection directionOf(const Move& move);
   void writeDirection(BitStream* stream, ThrustDirection direction);
   /// Three bits can name more directions than there are; an unknown one counts as down.
   ThrustDirection readDirection(BitStream* stream);

   /// Client: each unset datablock of the slots becomes what its received id names, if that is a T.
   template <class T>
   void findReceived(T** slots, const U32* ids, S32 count)
   {
      for (S32 i = 0; i < count; i++)
         if (!slots[i])
            slots[i] = DataBlockNet::findDataBlock<T>(ids[i]);
   }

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
}
