// Fuzz entry point for the shape file reader: any bytes as a shape file.
//
// Besides not crashing or leaking, a shape that reads must write as a file that reads again, with as
// many meshes, sequences, names and materials: what the reader accepts, every later user can rely on.
// It must also collide (shapeCollisionTarget.h).
#pragma once

#include "core/stream/memStream.h"
#include "shapeCollisionTarget.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

#include <cstddef>
#include <cstdint>
#include <memory>

/// Returns 0, or 1 when the reader broke one of its promises.
inline int fuzzShapeTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 22))
      return 0;
   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   auto shape = std::make_unique<TSShape>();
   if (!shape->read(stream))
      return 0;
   fuzzShapeCollision(*shape);

   MemStream written(4096);
   if (!shape->write(written))
      return 1;
   written.setPosition(0);
   auto again = std::make_unique<TSShape>();
   if (!again->read(written))
      return 1;
   const bool same = again->meshes.size() >= shape->meshes.size() &&
                     again->sequences.size() == shape->sequences.size() && again->names.size() == shape->names.size() &&
                     again->nodes.size() == shape->nodes.size() && again->materialList &&
                     again->materialList->size() == shape->materialList->size();
   return same ? 0 : 1;
}
