// Animated (".ifl") materials: their frame lists, read once per shape into frame entries of the material
// list and cumulative frame end times.
#include "ts/tsShape.h"

#include "core/stream/fileStream.h"
#include "materials/baseMatInstance.h"
#include "materials/materialManager.h"
#include "ts/tsMaterialList.h"

#include <cstdlib>
#include <memory>

namespace
{
   constexpr F32 FramesPerSecond = 30.0f;

   /// A list line: a frame file name, then optionally how many 1/30 s frames it lasts.
   bool parseLine(char* line, String& frame, U32& duration)
   {
      for (char* c = line; *c; ++c)
         if (*c == '\t')
            *c = ' ';
      char* name = line;
      while (*name == ' ')
         ++name;
      char* rest = name;
      while (*rest && *rest != ' ')
         ++rest;
      if (rest == name)
         return false;
      const U32 nameLength = U32(rest - name);
      while (*rest == ' ')
         ++rest;
      // 0 or nothing lasts one frame; so does a negative count, which would run the clock backwards.
      const long count = std::strtol(rest, nullptr, 10);
      duration = count < 1 ? 1 : U32(count > long(U32_MAX) ? U32_MAX : count);
      // The material is the file name without its extension.
      U32 cut = 0;
      while (cut < nameLength && name[cut] != '.')
         ++cut;
      frame = String(name, cut);
      return true;
   }
}

void TSShape::readIflMaterials(const String& directory)
{
   if (flags & IflFramesLoaded)
      return;
   if (!materialList)
      materialList = new TSMaterialList;

   for (IflMaterial& ifl : iflMaterials)
   {
      ifl.firstFrame = S32(materialList->size());
      ifl.firstFrameTime = S32(iflFrameEndTimes.size());
      ifl.frameCount = 0;
      const String& iflName = ifl.nameIndex >= 0 && U32(ifl.nameIndex) < names.size() ? names[ifl.nameIndex] : String();
      std::unique_ptr<FileStream> file(
         FileStream::createAndOpen(String::ToString("%s/%s", directory.utf8(), iflName.utf8()), FileStream::Read));
      if (!file)
      {
         // No frames: drawing the placeholder's slot draws the placeholder itself.
         ifl.firstFrame = ifl.materialSlot;
         continue;
      }

      const String mapped = MaterialManager::get()->getMapEntry(iflName);
      BaseMatInstance* instance = mapped.isEmpty() ? nullptr : MaterialManager::get()->createMatInstance(mapped);
      bool instanceTaken = false;
      U64 total = 0; // wide enough that end times never wrap back
      for (;;)
      {
         char line[512];
         file->readLine(reinterpret_cast<U8*>(line), sizeof(line));
         const Stream::Status status = file->getStatus();
         if (status != Stream::Ok && status != Stream::EOS)
            break;
         String frame;
         U32 duration = 0;
         if (parseLine(line, frame, duration))
         {
            materialList->push_back(frame, TSMaterialList::IflFrame);
            if (instance)
            {
               materialList->setMaterialInst(instance, materialList->size() - 1);
               instanceTaken = true;
            }
            total += duration;
            iflFrameEndTimes.push_back(F32(total) / FramesPerSecond);
            ++ifl.frameCount;
         }
         if (status == Stream::EOS)
            break;
      }
      if (!instanceTaken)
         delete instance;
   }
   computeTranslucentStarts();
   flags |= IflFramesLoaded;
}
