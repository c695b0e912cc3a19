// What the fuzz targets of spline objects' node texts share: each line of the input set as one assignment
// of the object's node field.
#pragma once

#include "core/stringTable.h"
#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// Sets every line of the input (but those holding a NUL) as the named field of the object; how many it set.
template <class T>
inline U32 setNodeLines(T& object, const char* fieldName, const uint8_t* data, size_t size)
{
   const std::string text(reinterpret_cast<const char*>(data), size);
   U32 lines = 0;
   size_t start = 0;
   while (start <= text.size())
   {
      size_t end = text.find('\n', start);
      if (end == std::string::npos)
         end = text.size();
      const std::string line = text.substr(start, end - start);
      if (line.find('\0') == std::string::npos)
      {
         object.setDataField(StringTable::insert(fieldName), nullptr, line.c_str());
         ++lines;
      }
      start = end + 1;
   }
   return lines;
}
