// The numbering of interned names held by code words: a vector from index to name and a map back.
#include "console/compiler/identTable.h"

#include "core/util/tVector.h"

#include <unordered_map>

namespace IdentTable
{
   const StringTableEntry* gNames = nullptr;
   U32 gNameCount = 0;

   namespace
   {
      struct Table
      {
         Vector<StringTableEntry> names; // index 0 is "no name"
         std::unordered_map<StringTableEntry, U32> words;
      };

      Table& table()
      {
         static Table sTable;
         if (sTable.names.empty())
            sTable.names.push_back(nullptr);
         return sTable;
      }
   }

   U32 wordFor(StringTableEntry name)
   {
      if (!name)
         return 0;
      Table& t = table();
      auto found = t.words.find(name);
      if (found != t.words.end())
         return found->second;
      const U32 word = t.names.size();
      t.names.push_back(name);
      t.words.emplace(name, word);
      gNames = t.names.address();
      gNameCount = t.names.size();
      return word;
   }

   U32 count()
   {
      return table().names.size() - 1;
   }

   void reset()
   {
      Table& t = table();
      t.names.clear();
      t.words.clear();
      gNames = nullptr;
      gNameCount = 0;
   }
}
