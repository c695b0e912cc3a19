// Enabled and awake, as rigid and soft shapes keep them on their Bullet collision object. The two are
// independent: a disabled body is not simulated and takes no contacts; an asleep one waits to be woken.
#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace BulletActivation
{
   inline void setEnabled(btCollisionObject* object, bool enabled)
   {
      if (enabled)
      {
         object->forceActivationState(ACTIVE_TAG);
         object->setCollisionFlags(object->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE);
      }
      else
      {
         // Bullet keeps either disable state once it is set, so a body that must never sleep stays so.
         object->setActivationState(DISABLE_SIMULATION);
         object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      }
   }

   inline bool isEnabled(const btCollisionObject* object)
   {
      return object->getActivationState() != DISABLE_SIMULATION;
   }

   inline bool isActive(const btCollisionObject* object)
   {
      return object->getActivationState() != ISLAND_SLEEPING;
   }

   inline void setActive(btCollisionObject* object, bool active)
   {
      object->forceActivationState(active ? ACTIVE_TAG : ISLAND_SLEEPING);
   }
}
