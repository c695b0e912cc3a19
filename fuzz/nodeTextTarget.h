// What the fuzz targets of spline objects' "Node" field text share: each line of the input is one "Node"
// assignment to a fresh object, which must never hold more nodes than it was given lines.
#pragma once

#include "core/stringTable.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// 0 when a new T given each line of the bytes as a "Node" value holds at most one node a line; 1 otherwise.
template <class T>
inline int fuzzNodeText(const uint8_t* data, size_t size)
{
   T object;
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
         object.setDataField(StringTable::insert("Node"), nullptr, line.c_str());
         ++lines;
      }
      start = end + 1;
   }
   return object.getNodeCount() <= lines ? 0 : 1;
}
