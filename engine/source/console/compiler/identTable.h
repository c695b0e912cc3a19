// IdentTable: the process-wide numbering of interned names that 32-bit code words hold.
//
// Byte code stores a name in one 32-bit word. On this host a name's address does not fit, so the word holds
// the name's index here instead: 0 is "no name", and every interned name gets the next free index the first
// time it is asked for. Indices stay valid until reset (at shutdown, together with the string table).
// Main thread only.
#pragma once

#include "core/stringTable.h"

namespace IdentTable
{
   /// The word for a name (0 for null); numbers the name on first use.
   U32 wordFor(StringTableEntry name);
   /// The names by word (index 0 is null) and their count, for nameOf; valid until the next name is numbered.
   extern const StringTableEntry* gNames;
   extern U32 gNameCount;

   /// The name a word stands for; null for 0 and for words that no name was given.
   inline StringTableEntry nameOf(U32 word)
   {
      return word < gNameCount ? gNames[word] : nullptr;
   }
   /// Number of names numbered so far.
   U32 count();
   /// Forgets every number (code holding name words must be gone by then).
   void reset();
}
