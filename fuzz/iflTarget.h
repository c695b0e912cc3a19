// Fuzz entry point for ".ifl" frame lists: any bytes as the list of a shape's animated material.
//
// Besides not crashing: the material gains one frame entry per frame it reports, each with its end time,
// and the end times never run backwards, however long a frame is said to last.
#pragma once

#include "core/memVolume.h"
#include "core/volume.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShape.h"

#include <cstddef>
#include <cstdint>

/// Returns 0, or 1 when the reader broke one of its promises.
inline int fuzzIflTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 20))
      return 0;
   Varnok::FS::FileSystemRef volume = new Varnok::Mem::MemFileSystem("fuzzifl:/");
   Varnok::FS::Mount("fuzzifl", volume);
   {
      Varnok::FS::FileRef file = Varnok::FS::OpenFile(Varnok::Path("fuzzifl:/frames.ifl"), Varnok::FS::File::Write);
      if (file && size)
         file->write(data, U32(size));
   }

   TSShape shape;
   shape.names.push_back(String("frames.ifl").intern());
   shape.materialList = new TSMaterialList;
   shape.materialList->push_back("", TSMaterialList::IflPlaceholder);
   shape.iflMaterials.push_back(TSShape::IflMaterial{0, 0, 0, 0, 0});
   shape.readIflMaterials("fuzzifl:");
   Varnok::FS::Unmount(volume);

   const TSShape::IflMaterial& ifl = shape.iflMaterials[0];
   if (ifl.firstFrame != 1 || shape.materialList->size() != 1 + U32(ifl.frameCount) ||
       shape.iflFrameEndTimes.size() != U32(ifl.frameCount))
      return 1;
   for (U32 i = 0; i < shape.iflFrameEndTimes.size(); ++i)
   {
      if (shape.materialList->getFlags(1 + i) != TSMaterialList::IflFrame)
         return 1;
      if (i > 0 && shape.iflFrameEndTimes[i] < shape.iflFrameEndTimes[i - 1])
         return 1;
   }
   return 0;
}
