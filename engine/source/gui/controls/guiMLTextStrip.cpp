// Markup tag removal (StripMLControlChars), read with the same tag scanner as the markup layout.
#include "gui/controls/guiMLTextEditCtrl.h"

#include "console/console.h"
#include "gui/controls/guiMLTextTags.h"

#include <string>

namespace
{
   constexpr U32 kMaxStripped = 63;

   bool isControl(char c)
   {
      return U8(c) < 0x20;
   }

   /// One reading of the text: tags and control characters dropped, everything else kept.
   std::string stripOnce(const std::string& text)
   {
      std::string out;
      const U32 length = U32(text.size());
      U32 i = 0;
      while (i < length)
      {
         if (isControl(text[i]))
         {
            ++i;
            continue;
         }
         if (text[i] == '<')
         {
            const MLTag::Tag tag = MLTag::scan(text.data(), length, i);
            if (tag.kind != MLTag::None)
            {
               i = tag.end;
               continue;
            }
         }
         // The character and the text after it up to the next tag opening or control character.
         do
            out += text[i++];
         while (i < length && text[i] != '<' && !isControl(text[i]));
      }
      return out;
   }
}

const char* StripMLControlChars(const char* text)
{
   // Removing a tag can join the text around it into a new tag ("<<br>color:...>"), so the text is read
   // again until nothing more goes; each reading that changes it makes it shorter.
   std::string stripped = text ? text : "";
   for (;;)
   {
      std::string again = stripOnce(stripped);
      if (again == stripped)
         break;
      stripped = std::move(again);
   }
   char* result = Con::getReturnBuffer(kMaxStripped + 1);
   const size_t kept = stripped.size() < kMaxStripped ? stripped.size() : kMaxStripped;
   dMemcpy(result, stripped.data(), kept);
   result[kept] = 0;
   return result;
}

ConsoleFunction(StripMLControlChars, const char*, 2, 2, "(string val) Strip the markup tags from a string.")
{
   VARNOK_UNUSED(argc);
   return StripMLControlChars(argv[1]);
}
