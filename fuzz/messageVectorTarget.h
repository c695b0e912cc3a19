// Fuzz entry point for the message vector control's layout of chat lines: the first byte gives the width
// (0 to 255), the second the indent of continued lines (-128 to 127), the rest is the message. The font is
// the "$fuzzMV::font" face at 16 ("Fixed Test" when unset) from "$fuzzMV::fontDirectory" (or the platform).
//
// Besides ending and not reading out of bounds, the physical lines must follow each other inside the text,
// the highlighted words must lie inside it, and each line's text elements must cover exactly its range.
#pragma once

#include "console/console.h"
#include "gfx/gFont.h"
#include "gui/utility/guiMessageVectorCtrl.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// Returns 0, or 1 when the layout broke one of its promises.
inline int fuzzMessageVectorTarget(const uint8_t* data, size_t size)
{
   if (size < 2 || size > (1u << 16))
      return 0;
   const char* face = Con::getVariable("$fuzzMV::font");
   const char* directory = Con::getVariable("$fuzzMV::fontDirectory");
   Resource<GFont> font = GFont::create(face[0] ? face : "Fixed Test", 16, directory[0] ? directory : nullptr);
   if (font.isNull())
      return 0;
   const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
   const char* message = text.c_str(); // up to the first zero byte, as a script string ends
   const S32 length = S32(dStrlen(message));

   StringTableEntry matches[GuiMessageVectorCtrl::MaxAllowedMatches];
   for (U32 i = 0; i < GuiMessageVectorCtrl::MaxAllowedMatches; ++i)
      matches[i] = StringTable::insert(i == 0 ? "http" : i == 1 ? "a" : "");
   const auto specials = GuiMessageVectorCtrl::findSpecials(message, matches, GuiMessageVectorCtrl::MaxAllowedMatches);
   const auto wraps = GuiMessageVectorCtrl::wrapText(font, message, data[0], S32(data[1]) - 128);
   const auto elements = GuiMessageVectorCtrl::buildElements(wraps, specials);

   for (const auto& s : specials)
      if (s.start < 0 || s.end < s.start || s.end >= length)
         return 1;
   if (wraps.empty() || elements.size() != wraps.size())
      return 1;
   S32 next = 0;
   for (size_t w = 0; w < wraps.size(); ++w)
   {
      const auto& wrap = wraps[w];
      if (wrap.start < next || wrap.end < wrap.start - 1 || wrap.end >= length || elements[w].empty())
         return 1;
      next = wrap.end + 1;
      S32 at = wrap.start;
      for (const auto& piece : elements[w])
      {
         if (piece.start != at || piece.end < piece.start - 1 || piece.end > wrap.end)
            return 1;
         if (piece.specialRef >= 0 && (size_t(piece.specialRef) >= specials.size() ||
                                       piece.start < specials[size_t(piece.specialRef)].start ||
                                       piece.end > specials[size_t(piece.specialRef)].end))
            return 1;
         at = piece.end + 1;
      }
      if (at != wrap.end + 1)
         return 1;
   }
   return 0;
}
