// Interning of names and texts that registration records declare, remembered by their source address.
#pragma once

#include "core/stringTable.h"
#include "core/strings/stringFunctions.h"

#include <cstdint>
#include <vector>

// Registration repeats the same literal texts many times: every class's field declarations run its
// parents' declarations again, and every console function of a class names that class. Results are
// remembered by the address of the text (and the marker suffix) they came from; a remembered result is
// used only while the text at that address still reads exactly as the entry, so a reused buffer is
// interned anew. Text in the engine library's read-only segments (its literals) cannot change, so it is
// not read again. The table never drops or reorders entries, so each remembered answer is the one insert
// would give.
class DeclarationInterns
{
public:
   explicit DeclarationInterns(U32 slotBits = 13) : mSlotBits(slotBits), mSlots(size_t(1) << slotBits)
   {
      findConstantText();
   }

   StringTableEntry intern(const char* text, bool caseSensitive)
   {
      if (!text)
         return StringTable::insert(text, caseSensitive);
      Slot& slot = slotFor(text, caseSensitive ? CaseSensitive : CaseInsensitive);
      if (slot.text == text && slot.suffix == (caseSensitive ? CaseSensitive : CaseInsensitive) &&
          (isConstant(text) || dStrcmp(slot.entry, text) == 0))
         return slot.entry;
      StringTableEntry entry = StringTable::insert(text, caseSensitive);
      if (dStrcmp(entry, text) == 0)
         slot = {text, caseSensitive ? CaseSensitive : CaseInsensitive, entry};
      return entry;
   }

   StringTableEntry internMarker(const char* name, const char* suffix)
   {
      if (!name)
         return buildMarker(name, suffix);
      Slot& slot = slotFor(name, suffix);
      if (slot.text == name && slot.suffix == suffix &&
          ((isConstant(name) && isConstant(suffix)) || isMarkerOf(slot.entry, name, suffix)))
         return slot.entry;
      StringTableEntry entry = buildMarker(name, suffix);
      if (isMarkerOf(entry, name, suffix))
         slot = {name, suffix, entry};
      return entry;
   }

   // Interns name + suffix with every space of name made '_' (marker names of groups and arrays).
   // Past 1,023 bytes the text is cut.
   static StringTableEntry buildMarker(const char* name, const char* suffix)
   {
      char buffer[1024];
      dStrcpyl(buffer, sizeof(buffer), name ? name : "(null)", suffix, nullptr);
      for (char* p = buffer; *p; ++p)
         if (*p == ' ')
            *p = '_';
      return StringTable::insert(buffer);
   }

private:
   struct Slot
   {
      const char* text = nullptr;
      const char* suffix = nullptr; // the marker suffix, or one of the two case tags below
      StringTableEntry entry = nullptr;
   };

   static constexpr const char* CaseInsensitive = "";
   static constexpr const char* CaseSensitive = "\x01";

   static bool isMarkerOf(StringTableEntry entry, const char* name, const char* suffix)
   {
      for (; *name; ++name, ++entry)
         if (*entry != (*name == ' ' ? '_' : *name))
            return false;
      return dStrcmp(entry, suffix) == 0;
   }

   Slot& slotFor(const char* text, const char* suffix)
   {
      const uintptr_t key = reinterpret_cast<uintptr_t>(text) ^ (reinterpret_cast<uintptr_t>(suffix) << 7);
      return mSlots[U32((key * 0x9E3779B97F4A7C15ull) >> (64 - mSlotBits))];
   }

   /// True for text in one of the engine library's read-only segments.
   bool isConstant(const char* text) const
   {
      const uintptr_t at = reinterpret_cast<uintptr_t>(text);
      for (U32 i = 0; i < mConstantCount; ++i)
         if (at >= mConstant[i].begin && at < mConstant[i].end)
            return true;
      return false;
   }

   /// Finds the read-only segments of the library this code is part of.
   void findConstantText();

   struct Range
   {
      uintptr_t begin;
      uintptr_t end;
   };
   static constexpr U32 MaxConstantRanges = 4;

   U32 mSlotBits;
   std::vector<Slot> mSlots;
   Range mConstant[MaxConstantRanges] = {};
   U32 mConstantCount = 0;
};
