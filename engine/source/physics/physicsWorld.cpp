// The two physics worlds the process lists step.
#include "physics/physicsWorld.h"

namespace
{
   PhysicsWorld* sWorlds[2] = {nullptr, nullptr};
}

PhysicsWorld* Physics::getPhysicsWorld(bool isServer)
{
   return sWorlds[isServer ? 1 : 0];
}

void Physics::setPhysicsWorld(bool isServer, PhysicsWorld* world)
{
   sWorlds[isServer ? 1 : 0] = world;
}
