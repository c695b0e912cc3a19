// StringUnit over one growable result text per thread.
#include "core/strings/stringUnit.h"

#include "platform/platform.h"
#include "platform/threads/threadLocalSlot.h"

#include <string>

namespace
{
   constinit ThreadLocalSlot<std::string> sPublished;

   // Builds a result apart from the published one, since the input may be an earlier result still held
   // there; the text grows as needed, so long word lists are never cut.
   class Result
   {
   public:
      void append(const char* text, dsize_t n) { mText.append(text, n); }
      void append(const char* text) { mText.append(text); }
      const char* get()
      {
         std::string& published = sPublished.get();
         published.swap(mText);
         return published.c_str();
      }

   private:
      std::string mText;
   };

   // Moves past index units; null when the text ends first.
   const char* skipUnits(const char* text, U32 index, const char* set)
   {
      while (index > 0)
      {
         const dsize_t length = dStrcspn(text, set);
         if (!text[length])
            return nullptr;
         text += length + 1;
         --index;
      }
      return text;
   }

   inline const char* orEmpty(const char* text) { return text ? text : ""; }
}

namespace StringUnit
{
   const char* getUnit(const char* text, U32 index, const char* set)
   {
      Result result;
      const char* unit = skipUnits(orEmpty(text), index, orEmpty(set));
      if (unit)
         result.append(unit, dStrcspn(unit, orEmpty(set)));
      return result.get();
   }

   const char* getUnits(const char* text, U32 startIndex, U32 endIndex, const char* set)
   {
      Result result;
      set = orEmpty(set);
      if (endIndex < startIndex)
         return result.get();
      const char* begin = skipUnits(orEmpty(text), startIndex, set);
      if (!begin)
         return result.get();
      const char* end = begin;
      const U32 units = endIndex - startIndex + 1;
      for (U32 i = 0; i < units; ++i)
      {
         end += dStrcspn(end, set);
         if (!*end)
            break;
         if (i + 1 < units)
            ++end; // the separator between two units of the result
      }
      result.append(begin, dsize_t(end - begin));
      return result.get();
   }

   U32 getUnitCount(const char* text, const char* set)
   {
      text = orEmpty(text);
      set = orEmpty(set);
      if (!*text)
         return 0;
      U32 count = 1;
      const char* last = text;
      for (const char* p = text; *p; ++p)
      {
         if (dStrchr(set, *p))
            ++count;
         last = p;
      }
      if (dStrchr(set, *last))
         --count;
      return count;
   }

   const char* setUnit(const char* text, U32 index, const char* replacement, const char* set)
   {
      Result result;
      text = orEmpty(text);
      set = orEmpty(set);
      replacement = orEmpty(replacement);

      const char* p = text;
      U32 skipped = 0;
      while (skipped < index)
      {
         const dsize_t length = dStrcspn(p, set);
         if (!p[length])
            break;
         p += length + 1;
         ++skipped;
      }
      if (skipped < index)
      {
         // Too few units: keep the whole text and add the missing separators.
         result.append(text);
         const char pad = *set ? *set : ' ';
         for (U32 i = skipped; i < index; ++i)
            result.append(&pad, 1);
         result.append(replacement);
         return result.get();
      }
      result.append(text, dsize_t(p - text));
      result.append(replacement);
      result.append(p + dStrcspn(p, set));
      return result.get();
   }

   const char* removeUnit(const char* text, U32 index, const char* set)
   {
      Result result;
      text = orEmpty(text);
      set = orEmpty(set);
      if (getUnitCount(text, set) < index + 1)
      {
         result.append(text);
         return result.get();
      }
      const char* unit = skipUnits(text, index, set);
      const dsize_t length = dStrcspn(unit, set);
      if (unit[length])
      {
         // The unit and the separator after it go.
         result.append(text, dsize_t(unit - text));
         result.append(unit + length + 1);
      }
      else if (unit > text)
         result.append(text, dsize_t(unit - text - 1)); // the last unit: the separator before it goes
      return result.get();
   }
}
