// Fuzz entry point for the material list reader: any bytes as a stored list, in either form.
//
// Besides not crashing: a list that reads writes again unless one of its names cannot be stored (empty
// or longer than 255 bytes), and what it writes reads back as the same names.
#pragma once

#include "core/stream/memStream.h"
#include "materials/materialList.h"

#include <cstddef>
#include <cstdint>

inline int fuzzMaterialListTarget(const uint8_t* data, size_t size)
{
   MemStream stream(U32(size), const_cast<uint8_t*>(data), true, false);
   MaterialList list;
   if (!list.read(stream))
      return list.empty() ? 0 : 1;

   bool storable = true;
   for (const String& name : list.getMaterialNameList())
      storable = storable && name.length() > 0 && name.length() <= 255;
   MemStream written(256);
   if (list.write(written) != storable)
      return 1;
   if (!storable)
      return 0;

   written.setPosition(0);
   MaterialList again;
   if (!again.read(written) || again.size() != list.size())
      return 1;
   for (U32 i = 0; i < list.size(); ++i)
      if (again.getMaterialName(i) != list.getMaterialName(i))
         return 1;
   return 0;
}
