// Fuzz entry point for a physics shape's network update: any bytes as the update a client's shape reads,
// then one tick of its world.
//
// Besides not crashing: whatever the bytes, the body's transform and velocities stay finite, so the
// broadphase never quantises a box that is not.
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
   world->simulate();

   bool finite = true;
   const MatrixF transform = shape->getTransform();
   for (S32 i = 0; i < 16; ++i)
      finite = finite && std::isfinite(transform[i]);
   for (const Point3F& v : {shape->getLinVelocity(), shape->getAngVelocity()})
      finite = finite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
   return finite ? 0 : 1;
}
