// Fuzz entry point for removing markup tags from text that chat and names bring: any bytes as a text.
//
// Besides not crashing or reading past the text, the result must be at most 63 characters, hold no
// control character and hold no tag that the layout would read.
#pragma once

#include "gui/controls/guiMLTextEditCtrl.h"
#include "gui/controls/guiMLTextTags.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

/// Returns 0, or 1 when the result broke one of its promises.
inline int fuzzStripMLTarget(const uint8_t* data, size_t size)
{
   const std::string text(reinterpret_cast<const char*>(data), size);
   const std::string stripped = StripMLControlChars(text.c_str());
   if (stripped.size() > 63)
      return 1;
   for (char c : stripped)
   {
      if (static_cast<unsigned char>(c) < 0x20)
         return 1;
   }
   for (size_t i = 0; i < stripped.size(); ++i)
   {
      if (MLTag::scan(stripped.data(), U32(stripped.size()), U32(i)).kind != MLTag::None)
         return 1;
   }
   return 0;
}
