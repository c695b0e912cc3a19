// Fuzz entry point for sequence-file import: any bytes as a sequence file imported into a small shape.
//
// Besides not crashing or leaking: a refused file leaves the shape's sequences and keyframe arrays as
// they were, and an accepted one leaves a shape that writes as a file that reads again (the shape reader
// checks every sequence's blocks against its arrays).
#pragma once

#include "core/stream/memStream.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace sequencefuzz
{
   /// Three nodes a sequence file can name: root, left_arm (its "left arm") and tail_stub.
   inline std::unique_ptr<TSShape> smallShape()
   {
      auto shape = std::make_unique<TSShape>();
      for (const char* name : {"root", "left_arm", "tail_stub"})
         shape->names.push_back(String(name).intern());
      for (S32 i = 0; i < 3; ++i)
      {
         shape->nodes.push_back(TSShape::Node{i, i - 1, -1, -1, -1});
         shape->defaultRotations.push_back(PackedQuat());
         shape->defaultTranslations.push_back(Point3F(0, 0, 0));
      }
      shape->subshapeNodeStart = {0};
      shape->subshapeNodeCount = {3};
      shape->subshapeObjectStart = {0};
      shape->subshapeObjectCount = {0};
      shape->materialList = new TSMaterialList;
      shape->init();
      return shape;
   }
}

/// Returns 0, or 1 when the import broke one of its promises.
inline int fuzzSequenceTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 22))
      return 0;
   auto shape = sequencefuzz::smallShape();
   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   if (!shape->importSequence(stream, "fuzz.dsq"))
   {
      const bool unchanged = shape->sequences.empty() && shape->animRotations.empty() &&
                             shape->animTranslations.empty() && shape->groundTranslations.empty() &&
                             shape->triggers.empty() && shape->nodes.size() == 3;
      return unchanged ? 0 : 1;
   }
   MemStream written(4096);
   if (!shape->write(written))
      return 1;
   written.setPosition(0);
   TSShape again;
   return again.read(written) && again.sequences.size() == shape->sequences.size() ? 0 : 1;
}
