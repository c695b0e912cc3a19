// Fuzz entry point for a physics shape's network update: any bytes as the update a client's shape reads,
// then one tick of its world.
//
// Besides not crashing: whatever the bytes, the update leaves the body's transform and velocities finite,
// so the broadphase never quantises a box that is not. (What Bullet's step then makes of huge but finite
// pushes is its own matter, and not checked.)
#pragma once

#include "core/stream/bitStream.h"
#include "physics/bullet/physicsBullet.h"
#include "physics/physShape.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

inline int fuzzPhysShapeUpdateTarget(const uint8_t* data, size_t size)
{
   // One world for every input: a world is costly to make, and each input removes its own body again.
   static PhysicsBullet* world = PhysicsBullet::create();
   PhysShapeDesc desc;
   desc.type = PhysShapeDesc::Box;
   desc.mass = 1.0f;
   desc.size.set(1.0f, 2.0f, 3.0f);
   StrongRefPtr<PhysShape> shape = world->createShape(desc);
   BitStream stream(const_cast<uint8_t*>(data), S32(size));
   shape->unpackUpdate(&stream);

   bool finite = true;
   const MatrixF transform = shape->getTransform();
   for (S32 i = 0; i < 16; ++i)
      finite = finite && std::isfinite(transform[i]);
   for (const Point3F& v : {shape->getLinVelocity(), shape->getAngVelocity(), shape->getForce(), shape->getMoment()})
      finite = finite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
   world->simulate();
   return finite ? 0 : 1;
}
