// The script compiler's shared state: the arena that holds syntax trees, the constant tables, the identifier
// patch list, the line-break count and the two passes (size, then emit) over a statement list.
//
// Compilation is global and not re-entrant: one text is scanned, parsed and turned into code before the next
// one starts. Main thread only.
#pragma once

#include "core/stringTable.h"
#include "core/util/tVector.h"

#include <unordered_map>

struct StmtNode;

/// All nodes, copied strings and table entries of one compilation, freed at once by reset.
namespace CompilerArena
{
   void* alloc(U32 size);
   /// A copy of text (null counts as "") in the arena.
   char* copyString(const char* text);
   /// A copy of the first length bytes of chars, terminated.
   char* copyString(const char* chars, U32 length);
   void reset();
}

/// Constant strings of one table (global, or function bodies): each entry at a byte offset, NUL-terminated.
class ConstantStringTable
{
public:
   struct Entry
   {
      const char* string;
      U32 start;  ///< byte offset in the table
      U32 length; ///< bytes taken, terminator included; at least 7 for a tagged entry
      bool tag;
      Entry* next;     ///< entry order
      Entry* hashNext; ///< same bucket, in entry order
   };

   /// The offset of an equal entry with the same tagged flag (compared with or without case), else of a new
   /// entry appended at the end.
   U32 add(const char* text, bool caseSensitive = true, bool tag = false);
   /// The text of a number as scripts print it, entered case-sensitively.
   U32 add(S32 value);
   U32 add(F64 value);
   /// The offset of the untagged entry that equals text exactly, or U32_MAX.
   U32 find(const char* text) const;

   void reset();
   U32 totalLength() const { return mTotalLength; }
   const Entry* first() const { return mFirst; }
   /// The table as one byte array (dMalloc, the caller frees it): each entry at its offset, padding zeroed.
   /// Null for an empty table.
   char* build() const;

private:
   Entry* mFirst = nullptr;
   Entry* mLast = nullptr;
   U32 mTotalLength = 0;
   U32 mCount = 0;
   Vector<Entry*> mBuckets;
};

/// Constant floats of one table: add returns the index of an equal value or appends it.
class ConstantFloatTable
{
public:
   U32 add(F64 value);
   void reset() { mValues.clear(); }
   U32 count() const { return mValues.size(); }
   const F64* values() const { return mValues.address(); }
   /// The values as an owned array (dMalloc); null when empty.
   F64* build() const;

private:
   Vector<F64> mValues;
};

/// For a compiled file: every distinct name the code uses, with the code positions that hold it.
class NamePatchList
{
public:
   struct Record
   {
      StringTableEntry name;
      Vector<U32> positions; ///< in the order they were recorded
   };

   void add(StringTableEntry name, U32 position);
   void reset();
   /// Records in order of each name's first use.
   const Vector<Record>& records() const { return mRecords; }

private:
   Vector<Record> mRecords;
   std::unordered_map<StringTableEntry, U32> mIndex;
};

namespace Compiler
{
   /// The type an expression is asked to produce.
   enum class ValueType : U32
   {
      None = 0,   ///< the value is discarded
      Int = 1,    ///< integer stack
      Float = 2,  ///< float stack
      String = 3, ///< string stack
   };

   /// The instruction that converts a produced value to the requested type; Opcode::Invalid for a pair that
   /// has none. Equal types need no instruction (callers check that first).
   U32 conversionOpcode(ValueType produced, ValueType requested);

   /// A string constant's or identifier's value as a number at compile time: the text as a float rounded to
   /// 32 bits; when that is 0, "true" (any case) gives 1, "false" 0, and any other text 0 with a warning.
   F64 constantNumber(const char* text, StringTableEntry fileName, S32 line);

   /// How name words are written: File records them in the patch list and writes 0; Memory writes the
   /// name's identifier word (identTable.h).
   enum class NameMode
   {
      File,
      Memory,
   };
   void setNameMode(NameMode mode);
   NameMode getNameMode();

   /// The word to store for a name at a code position (see NameMode). A null name gives 0 and records
   /// nothing.
   U32 nameWordHook(StringTableEntry name, U32 position);
   /// Enters a name into the global string table (case-sensitively) while sizing, so that every name the
   /// code holds has an offset for the patch list.
   void reserveName(StringTableEntry name);

   ConstantStringTable& globalStrings();
   ConstantStringTable& functionStrings();
   /// The table constants go to: the function table while a function body is sized, else the global one.
   ConstantStringTable& currentStrings();
   ConstantFloatTable& globalFloats();
   ConstantFloatTable& functionFloats();
   ConstantFloatTable& currentFloats();
   /// Switches the current tables to the function tables (true) or back to the global ones.
   void useFunctionTables(bool function);
   NamePatchList& patchList();

   /// Current tables := the global ones; every table and the patch list emptied.
   void resetTables();

   /// Line-break pairs: counted while sizing, written while emitting.
   void countLineBreak();
   void recordLineBreak(U32 line, U32 position);

   /// The code of one statement list.
   struct CompiledCode
   {
      U32* code = nullptr;  ///< codeSize words followed by 2 x pairCount pair words (one allocation, dMalloc)
      U32 codeSize = 0;     ///< words, the final Return included
      U32 pairCount = 0;    ///< line-break pairs
      U32 sizedLength = 0;  ///< words counted by the sizing pass (without the final Return)
      U32 emittedLength = 0; ///< words written by the emitting pass (without the final Return)
   };

   /// Sizes the statement list, allocates the code and pairs, emits the code and ends it with Return. The
   /// constant tables hold the result's constants afterwards. False only when the code would not fit in
   /// memory (reported as an error).
   bool compileStatementList(StmtNode* list, CompiledCode* out);
}
