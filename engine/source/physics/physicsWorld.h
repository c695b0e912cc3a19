// PhysicsWorld: one simulated physics world, the server's or the client's. The process lists step each
// world once a tick before they tick their objects. Without a physics layer there is no world and nothing
// is stepped.
#pragma once

#include "platform/types.h"

class PhysicsWorld
{
public:
   virtual ~PhysicsWorld() = default;
   /// Advances the world by one tick of elapsedMs.
   virtual void tickPhysics(U32 elapsedMs) = 0;
};

namespace Physics
{
   /// The server's world (isServer) or the client's; null while there is none.
   PhysicsWorld* getPhysicsWorld(bool isServer);
   /// The physics layer installs its worlds here (null removes one); it keeps owning them.
   void setPhysicsWorld(bool isServer, PhysicsWorld* world);
}
