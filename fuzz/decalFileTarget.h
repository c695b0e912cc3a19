// Fuzz entry point for the level decal file reader: any bytes read as a decal file, with two datablocks
// it may name ("FuzzBlast" and "FuzzScorch"). Besides not crashing or leaking: every decal kept has a
// datablock and a rectangle index inside the table, and each one is entered in the manager's table under
// its id.
#pragma once

#include "V3D/decal/decalData.h"
#include "V3D/decal/decalDataFile.h"
#include "V3D/decal/decalManager.h"
#include "core/stream/memStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace decalFileFuzz
{
   /// A registered datablock of that name, deleted with the holder.
   class ScopedDatablock
   {
   public:
      explicit ScopedDatablock(const char* name) : mData(new DecalData)
      {
         if (!mData->registerObjectNamed(name))
         {
            delete mData;
            mData = nullptr;
            return;
         }
         mData->lookupName = name;
      }
      ~ScopedDatablock()
      {
         if (mData)
            mData->deleteObject();
      }
      ScopedDatablock(const ScopedDatablock&) = delete;
      ScopedDatablock& operator=(const ScopedDatablock&) = delete;

   private:
      DecalData* mData;
   };
}

inline int fuzzDecalFileTarget(const uint8_t* data, size_t size)
{
   if (size > 64 * 1024)
      return 0;
   const decalFileFuzz::ScopedDatablock blast("FuzzBlast");
   const decalFileFuzz::ScopedDatablock scorch("FuzzScorch");

   std::vector<uint8_t> bytes(data, data + size);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   DecalManager manager;
   DecalManager* previous = DecalManager::get();
   DecalManager::set(&manager);
   int broken = 0;
   {
      DecalDataFile file;
      const bool read = file.read(stream);
      U32 count = 0;
      for (const auto& sphere : file.getSpheres())
         for (const DecalInstance* inst : sphere->items)
         {
            if (!inst->data || inst->textureRectIdx >= U32(DecalData::MaxTextureCoords) || inst->flags != 7)
               broken = 1;
            const Vector<DecalInstance*>& table = manager.getDecalTable();
            if (inst->id < 0 || U32(inst->id) >= table.size() || table[U32(inst->id)] != inst)
               broken = 1;
            count++;
         }
      if (count != manager.getDecalTable().size() || (!read && count != 0))
         broken = 1;
   }
   DecalManager::set(previous);
   return broken;
}
