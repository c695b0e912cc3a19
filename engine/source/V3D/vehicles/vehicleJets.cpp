// The thrust direction, jet animations and nozzle particles of the flying and hover vehicles.
#include "V3D/vehicles/vehicleJets.h"

#include "V3D/effects/emitterSlot.h"
#include "V3D/move.h"
#include "core/stream/bitStream.h"
#include "V3D/effects/particleEmitter.h"
#include "V3D/shapeBase.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

namespace VehicleJets
{
   namespace
   {
      constexpr U32 DirectionBits = 3;
   }

   ThrustDirection directionOf(const Move& move)
   {
      // Only y decides. A y of 0.2 gives forward and -0.2 backward, while a purely sideways move
      // has y 0 and counts as down.
      return move.y > 0.0f ? ThrustForward : move.y < 0.0f ? ThrustBackward : ThrustDown;
   }

   void writeDirection(BitStream* stream, ThrustDirection direction)
   {
      stream->writeInt(direction, DirectionBits);
   }

   ThrustDirection readDirection(BitStream* stream)
   {
      const S32 direction = stream->readInt(DirectionBits);
      // Values 0 to 2 pass through; 3 to 7 fit in the bits but name no enumerator.
      return direction < NumThrustDirections ? ThrustDirection(direction) : ThrustDown;
   }

   void setUp(TSShapeInstance* instance, S32 activateSequence, S32 maintainSequence, Animation* animation)
   {
      *animation = Animation();
      if (!instance)
         return;
      // Without this sequence the thread stays null and advance returns at once, so a maintain
      // sequence alone is never played.
      if (activateSequence >= 0)
      {
         animation->activate = instance->addThread();
         if (animation->activate)
         {
            instance->setSequence(animation->activate, activateSequence, 0.0f);
            // Time scale 0 holds the thread at its start until advance sets a direction.
            animation->activate->setTimeScale(0.0f);
         }
      }
      animation->maintainSequence = maintainSequence;
   }

   void advance(TSShapeInstance* instance, Animation& animation, bool active, F32 dt)
   {
      TSThread* activate = animation.activate;
      if (!instance || !activate)
         return;
      // Skipped only while the loop runs and the jet still fires. On release, the activation
      // thread, parked at 0 during the loop, jumps back to 1 so that closing starts from fully
      // open.
      if (!(animation.maintaining && active))
      {
         if (animation.maintaining)
         {
            instance->setPos(activate, 1.0f);
            instance->destroyThread(animation.maintain);
            animation.maintain = nullptr;
            animation.maintaining = false;
         }
         activate->setTimeScale(active ? 1.0f : -1.0f);
         instance->advanceTime(dt, activate);
      }
      if (animation.maintainSequence >= 0 && !animation.maintaining && activate->getPos() >= 1.0f)
      {
         instance->setPos(activate, 0.0f);
         activate->setTimeScale(0.0f);
         animation.maintain = instance->addThread();
         if (animation.maintain)
         {
            instance->setSequence(animation.maintain, animation.maintainSequence, 0.0f);
            animation.maintain->setTimeScale(1.0f);
            animation.maintaining = true;
         }
      }
      if (animation.maintaining)
         instance->advanceTime(dt, animation.maintain);
   }

   void emitFromNodes(ShapeBase& owner, bool active, F32 seconds, ParticleEmitterData* data, const S32* nodes,
                      SimObjectPtr<ParticleEmitter>* emitters, S32 count)
   {
      if (!data)
         return;
      TSShapeInstance* instance = owner.getShapeInstance();
      // Truncates to whole milliseconds: 0.0325 seconds gives 32.
      const U32 ms = U32(S32(seconds * 1000.0f));
      for (S32 i = 0; i < count; i++)
      {
         // Comes before the node checks, so a stopped jet lets go of its emitters even if its node
         // is missing.
         if (!active)
         {
            EmitterSlot::release(emitters[i]);
            continue;
         }
         const S32 node = nodes[i];
         if (node < 0 || !instance || node >= S32(instance->nodeTransforms.size()))
            continue;
         if (!emitters[i])
         {
            auto* emitter = new ParticleEmitter;
            emitter->setDataBlock(data);
            // A failed registration leaves the slot empty, so the next call tries again.
            if (!emitter->registerObject())
            {
               delete emitter;
               continue;
            }
            emitters[i] = emitter;
         }
         MatrixF at;
         // Node transforms are relative to the shape; the render transform takes them to where the
         // vehicle is drawn, not where the last tick put it.
         at.mul(owner.getRenderTransform(), instance->nodeTransforms[node]);
         Point3F axis;
         at.getColumn(1, &axis);
         emitters[i]->emitParticles(at.getPosition(), true, axis, owner.getVelocity(), ms);
      }
   }
}
