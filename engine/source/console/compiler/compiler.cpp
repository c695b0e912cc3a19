// The compiler's arena, constant tables, name patch list and the two passes over a statement list.
#include "console/compiler/compiler.h"

#include "console/compiler/ast.h"
#include "console/console.h"
#include "console/compiler/identTable.h"
#include "console/interpreter/opcodes.h"
#include "console/interpreter/scriptNumbers.h"
#include "core/dataChunker.h"

#include <new>

namespace CompilerArena
{
   namespace
   {
      DataChunker& chunker()
      {
         static DataChunker sChunker(DataChunker::ChunkSize);
         return sChunker;
      }
   }

   void* alloc(U32 size)
   {
      // DataChunker serves pieces larger than its chunk size from chunks of their own.
      return chunker().alloc(S32(size));
   }

   char* copyString(const char* chars, U32 length)
   {
      char* copy = static_cast<char*>(alloc(length + 1));
      dMemcpy(copy, chars, length);
      copy[length] = 0;
      return copy;
   }

   char* copyString(const char* text)
   {
      if (!text)
         text = "";
      return copyString(text, U32(dStrlen(text)));
   }

   void reset()
   {
      chunker().freeBlocks(true);
   }
}

// ------------------------------------------------------------------------------------------------------------
// Constant tables

U32 ConstantStringTable::add(const char* text, bool caseSensitive, bool tag)
{
   const U32 hash = hashString(text); // case-insensitive, so equal texts share a bucket either way
   if (!mBuckets.empty())
   {
      for (Entry* e = mBuckets[hash % mBuckets.size()]; e; e = e->hashNext)
      {
         if (e->tag != tag)
            continue;
         if (caseSensitive ? dStrcmp(e->string, text) == 0 : dStricmp(e->string, text) == 0)
            return e->start;
      }
   }

   const U32 length = U32(dStrlen(text));
   Entry* entry = static_cast<Entry*>(CompilerArena::alloc(sizeof(Entry)));
   entry->string = CompilerArena::copyString(text, length);
   entry->start = mTotalLength;
   entry->length = length + 1;
   if (tag && entry->length < 7)
      entry->length = 7; // room for a tag reference written over the text
   entry->tag = tag;
   entry->next = nullptr;
   entry->hashNext = nullptr;
   mTotalLength += entry->length;

   if (mLast)
      mLast->next = entry;
   else
      mFirst = entry;
   mLast = entry;

   ++mCount;
   if (mCount > mBuckets.size() * 2)
   {
      // Rebuild the buckets four times larger, keeping each chain in entry order.
      const U32 bucketCount = mBuckets.empty() ? 64 : mBuckets.size() * 4;
      mBuckets.clear();
      mBuckets.setSize(bucketCount);
      for (U32 i = 0; i < bucketCount; ++i)
         mBuckets[i] = nullptr;
      Vector<Entry*> tails;
      tails.setSize(bucketCount);
      for (U32 i = 0; i < bucketCount; ++i)
         tails[i] = nullptr;
      for (Entry* e = mFirst; e; e = e->next)
      {
         const U32 b = hashString(e->string) % bucketCount;
         e->hashNext = nullptr;
         if (tails[b])
            tails[b]->hashNext = e;
         else
            mBuckets[b] = e;
         tails[b] = e;
      }
   }
   else
   {
      Entry** link = &mBuckets[hash % mBuckets.size()];
      while (*link)
         link = &(*link)->hashNext;
      *link = entry;
   }
   return entry->start;
}

U32 ConstantStringTable::add(S32 value)
{
   char buffer[32];
   dSprintf(buffer, sizeof(buffer), "%d", value);
   return add(buffer);
}

U32 ConstantStringTable::add(F64 value)
{
   char buffer[32];
   ScriptNumbers::formatFloat(buffer, value);
   return add(buffer);
}

U32 ConstantStringTable::find(const char* text) const
{
   if (mBuckets.empty())
      return U32_MAX;
   for (const Entry* e = mBuckets[hashString(text) % mBuckets.size()]; e; e = e->hashNext)
      if (!e->tag && dStrcmp(e->string, text) == 0)
         return e->start;
   return U32_MAX;
}

void ConstantStringTable::reset()
{
   mFirst = mLast = nullptr;
   mTotalLength = 0;
   mCount = 0;
   mBuckets.clear();
}

char* ConstantStringTable::build() const
{
   if (!mTotalLength)
      return nullptr;
   char* table = static_cast<char*>(dMalloc(mTotalLength));
   dMemset(table, 0, mTotalLength);
   for (const Entry* e = mFirst; e; e = e->next)
      dMemcpy(table + e->start, e->string, dStrlen(e->string) + 1);
   return table;
}

U32 ConstantFloatTable::add(F64 value)
{
   for (U32 i = 0; i < mValues.size(); ++i)
      if (mValues[i] == value)
         return i;
   mValues.push_back(value);
   return mValues.size() - 1;
}

F64* ConstantFloatTable::build() const
{
   if (mValues.empty())
      return nullptr;
   F64* values = static_cast<F64*>(dMalloc(sizeof(F64) * mValues.size()));
   dMemcpy(values, mValues.address(), sizeof(F64) * mValues.size());
   return values;
}

void NamePatchList::add(StringTableEntry name, U32 position)
{
   auto found = mIndex.find(name);
   if (found == mIndex.end())
   {
      found = mIndex.emplace(name, mRecords.size()).first;
      mRecords.increment();
      mRecords.last().name = name;
   }
   mRecords[found->second].positions.push_back(position);
}

void NamePatchList::reset()
{
   mRecords.clear();
   mIndex.clear();
}

// ------------------------------------------------------------------------------------------------------------
// Compiler state

namespace Compiler
{
   namespace
   {
      struct State
      {
         ConstantStringTable globalStrings;
         ConstantStringTable functionStrings;
         ConstantFloatTable globalFloats;
         ConstantFloatTable functionFloats;
         bool inFunction = false;
         NamePatchList patchList;
         NameMode nameMode = NameMode::Memory;

         U32 lineBreakCount = 0;  // counted while sizing
         U32* lineBreakPairs = nullptr; // written while emitting
         U32 lineBreakLimit = 0;
         U32 lineBreakIndex = 0;
      };

      State& state()
      {
         static State sState;
         return sState;
      }

      U32 sizeList(StmtNode* list)
      {
         U32 size = 0;
         for (StmtNode* node = list; node; node = node->next)
            size += node->sizeStatement(0);
         return size;
      }
   }

   U32 conversionOpcode(ValueType produced, ValueType requested)
   {
      switch (produced)
      {
         case ValueType::String:
            switch (requested)
            {
               case ValueType::None: return Opcode::StringToNone;
               case ValueType::Int: return Opcode::StringToInt;
               case ValueType::Float: return Opcode::StringToFloat;
               default: break;
            }
            break;
         case ValueType::Float:
            switch (requested)
            {
               case ValueType::None: return Opcode::FloatToNone;
               case ValueType::Int: return Opcode::FloatToInt;
               case ValueType::String: return Opcode::FloatToString;
               default: break;
            }
            break;
         case ValueType::Int:
            switch (requested)
            {
               case ValueType::None: return Opcode::IntToNone;
               case ValueType::Float: return Opcode::IntToFloat;
               case ValueType::String: return Opcode::IntToString;
               default: break;
            }
            break;
         default:
            break;
      }
      return Opcode::Invalid;
   }

   F64 constantNumber(const char* text, StringTableEntry fileName, S32 line)
   {
      const F64 value = ScriptNumbers::textToFloat(text);
      if (value != 0)
         return value;
      if (dStricmp(text, "true") == 0)
         return 1;
      if (dStricmp(text, "false") != 0)
         Con::warnf("%s (%d): string always evaluates to 0.", fileName ? fileName : "<input>", line);
      return 0;
   }

   void setNameMode(NameMode mode)
   {
      state().nameMode = mode;
   }

   NameMode getNameMode()
   {
      return state().nameMode;
   }

   U32 nameWordHook(StringTableEntry name, U32 position)
   {
      if (!name)
         return 0;
      if (state().nameMode == NameMode::File)
      {
         state().patchList.add(name, position);
         return 0;
      }
      return IdentTable::wordFor(name);
   }

   void reserveName(StringTableEntry name)
   {
      if (name)
         state().globalStrings.add(name, true, false);
   }

   ConstantStringTable& globalStrings() { return state().globalStrings; }
   ConstantStringTable& functionStrings() { return state().functionStrings; }
   ConstantStringTable& currentStrings()
   {
      return state().inFunction ? state().functionStrings : state().globalStrings;
   }
   ConstantFloatTable& globalFloats() { return state().globalFloats; }
   ConstantFloatTable& functionFloats() { return state().functionFloats; }
   ConstantFloatTable& currentFloats()
   {
      return state().inFunction ? state().functionFloats : state().globalFloats;
   }
   void useFunctionTables(bool function) { state().inFunction = function; }
   NamePatchList& patchList() { return state().patchList; }

   void resetTables()
   {
      State& s = state();
      s.globalStrings.reset();
      s.functionStrings.reset();
      s.globalFloats.reset();
      s.functionFloats.reset();
      s.inFunction = false;
      s.patchList.reset();
      s.lineBreakCount = 0;
   }

   void countLineBreak()
   {
      ++state().lineBreakCount;
   }

   void recordLineBreak(U32 line, U32 position)
   {
      State& s = state();
      if (s.lineBreakIndex < s.lineBreakLimit)
      {
         s.lineBreakPairs[s.lineBreakIndex * 2] = line;
         s.lineBreakPairs[s.lineBreakIndex * 2 + 1] = position;
      }
      ++s.lineBreakIndex;
   }

   bool compileStatementList(StmtNode* list, CompiledCode* out)
   {
      State& s = state();
      s.lineBreakCount = 0;
      s.inFunction = false;

      const U32 size = sizeList(list);
      const U32 pairCount = s.lineBreakCount;
      const U64 words = U64(size) + 1 + U64(pairCount) * 2;
      if (words > U64(U32_MAX) / sizeof(U32))
      {
         Con::errorf("CodeBlock::compile - the script is too large to compile.");
         return false;
      }
      U32* code = static_cast<U32*>(dMalloc(dsize_t(words) * sizeof(U32)));
      dMemset(code, 0, dsize_t(words) * sizeof(U32));

      s.lineBreakPairs = code + size + 1;
      s.lineBreakLimit = pairCount;
      s.lineBreakIndex = 0;

      U32 ip = 0;
      for (StmtNode* node = list; node; node = node->next)
         ip = node->emitStatement(code, ip, 0, 0);
      code[size] = Opcode::Return;

      s.lineBreakPairs = nullptr;
      s.lineBreakLimit = 0;

      out->code = code;
      out->codeSize = size + 1;
      out->pairCount = pairCount;
      out->sizedLength = size;
      out->emittedLength = ip;
      return true;
   }
}
