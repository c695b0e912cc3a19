// Dynamic fields: per-object hash tables of text values, with entries recycled through one shared free
// list.
#include "console/objects/simFieldDictionary.h"

#include "console/consoleTypes.h"
#include "console/dynamicTypes.h"
#include "console/objects/simObject.h"
#include "core/stream/stream.h"
#include "core/util/str.h"

namespace
{
   // Entries of every dictionary come from one chunker and go back to one free list; created on first
   // use and kept for the whole run, so dictionaries destroyed at exit can still return their entries.
   FreeListChunker<SimFieldDictionary::Entry>& entryPool()
   {
      static FreeListChunker<SimFieldDictionary::Entry>* pool = new FreeListChunker<SimFieldDictionary::Entry>;
      return *pool;
   }

   // The entries that are not declared fields of obj's class, sorted by name ignoring case.
   void collectUndeclared(SimFieldDictionary* dict, SimObject* obj, bool onlyWritten,
                          Vector<SimFieldDictionary::Entry*>& out)
   {
      for (SimFieldDictionaryIterator it(dict); *it; ++it)
      {
         SimFieldDictionary::Entry* entry = *it;
         if (obj && obj->findField(entry->slotName))
            continue;
         if (onlyWritten && (!obj || !obj->writeField(entry->slotName, entry->value)))
            continue;
         out.push_back(entry);
      }
      out.sort([](const SimFieldDictionary::Entry* a, const SimFieldDictionary::Entry* b) {
         return dStricmp(a->slotName, b->slotName) < 0;
      });
   }
}

U32 SimFieldDictionary::getHashValue(StringTableEntry slotName)
{
   return U32(reinterpret_cast<uintptr_t>(slotName) >> 2) % HashTableSize;
}

SimFieldDictionary::SimFieldDictionary()
{
   for (U32 i = 0; i < HashTableSize; ++i)
      mHashTable[i] = nullptr;
}

SimFieldDictionary::~SimFieldDictionary()
{
   for (U32 i = 0; i < HashTableSize; ++i)
   {
      Entry* walk = mHashTable[i];
      while (walk)
      {
         Entry* next = walk->next;
         freeEntry(walk);
         walk = next;
      }
      mHashTable[i] = nullptr;
   }
}

SimFieldDictionary::Entry* SimFieldDictionary::addEntry(U32 bucket, StringTableEntry slotName, ConsoleBaseType* type,
                                                        char* value)
{
   Entry* entry = entryPool().alloc();
   entry->slotName = slotName;
   entry->type = type;
   entry->value = value;
   entry->next = mHashTable[bucket];
   mHashTable[bucket] = entry;
   mNumFields++;
   mVersion++;
   return entry;
}

void SimFieldDictionary::freeEntry(Entry* entry)
{
   dFree(entry->value);
   entry->value = nullptr;
   entryPool().free(entry);
}

void SimFieldDictionary::setFieldValue(StringTableEntry slotName, const char* value)
{
   const U32 bucket = getHashValue(slotName);
   Entry** link = &mHashTable[bucket];
   while (*link && (*link)->slotName != slotName)
      link = &(*link)->next;

   if (!value || !value[0])
   {
      if (Entry* entry = *link)
      {
         mVersion++;
         *link = entry->next;
         freeEntry(entry);
         mNumFields--;
      }
      return;
   }

   if (Entry* entry = *link)
   {
      char* copy = dStrdup(value);
      dFree(entry->value);
      entry->value = copy;
      return;
   }
   addEntry(bucket, slotName, nullptr, dStrdup(value));
}

const char* SimFieldDictionary::getFieldValue(StringTableEntry slotName)
{
   Entry* entry = findDynamicField(slotName);
   return entry ? entry->value : nullptr;
}

SimFieldDictionary::Entry* SimFieldDictionary::findDynamicField(StringTableEntry fieldName) const
{
   for (Entry* walk = mHashTable[getHashValue(fieldName)]; walk; walk = walk->next)
      if (walk->slotName == fieldName)
         return walk;
   return nullptr;
}

SimFieldDictionary::Entry* SimFieldDictionary::findDynamicField(const String& fieldName) const
{
   StringTableEntry interned = StringTable::insert(fieldName.utf8());
   for (Entry* walk = mHashTable[getHashValue(interned)]; walk; walk = walk->next)
      if (fieldName.equal(walk->slotName, String::NoCase))
         return walk;
   return nullptr;
}

S32 SimFieldDictionary::getFieldType(StringTableEntry slotName) const
{
   Entry* entry = findDynamicField(slotName);
   return entry && entry->type ? entry->type->getTypeID() : TypeString;
}

void SimFieldDictionary::setFieldType(StringTableEntry slotName, ConsoleBaseType* type)
{
   if (Entry* entry = findDynamicField(slotName))
   {
      entry->type = type;
      return;
   }
   addEntry(getHashValue(slotName), slotName, type, nullptr);
}

void SimFieldDictionary::setFieldType(StringTableEntry slotName, const char* typeString)
{
   setFieldType(slotName, ConsoleBaseType::getTypeByName(typeString));
}

void SimFieldDictionary::setFieldType(StringTableEntry slotName, S32 typeId)
{
   setFieldType(slotName, ConsoleBaseType::getType(typeId));
}

void SimFieldDictionary::assignFrom(SimFieldDictionary* other)
{
   mVersion++;
   if (!other || other == this)
      return;
   for (U32 i = 0; i < HashTableSize; ++i)
   {
      for (Entry* walk = other->mHashTable[i]; walk; walk = walk->next)
      {
         setFieldValue(walk->slotName, walk->value);
         setFieldType(walk->slotName, walk->type);
      }
   }
}

void SimFieldDictionary::writeFields(SimObject* obj, Stream& stream, U32 tabStop)
{
   Vector<Entry*> fields;
   collectUndeclared(this, obj, true, fields);

   const char* typeStringName = ConsoleBaseType::getType(TypeString) ? ConsoleBaseType::getType(TypeString)->getTypeName() : "";
   for (Entry* entry : fields)
   {
      for (U32 i = 0; i <= tabStop; ++i)
         stream.writeText("   ");

      String line;
      if (entry->type && dStrcmp(entry->type->getTypeName(), typeStringName) != 0)
      {
         line += entry->type->getTypeName();
         line += " ";
      }
      line += entry->slotName;
      line += " = \"";
      line += Con::escapedText(entry->value);
      line += "\";\r\n";
      stream.writeText(line.utf8());
   }
}

void SimFieldDictionary::printFields(SimObject* obj)
{
   Vector<Entry*> fields;
   collectUndeclared(this, obj, false, fields);
   for (Entry* entry : fields)
   {
      String line = String::ToString("  %s = \"", entry->slotName);
      line += Con::escapedText(entry->value);
      line += "\"";
      Con::printf("%s", line.utf8());
   }
}

// --- iteration -------------------------------------------------------------------------------------------

SimFieldDictionaryIterator::SimFieldDictionaryIterator(SimFieldDictionary* dictionary) : mDictionary(dictionary)
{
   operator++();
}

SimFieldDictionary::Entry* SimFieldDictionaryIterator::operator++()
{
   if (!mDictionary)
      return mEntry;

   if (mEntry)
      mEntry = mEntry->next;

   while (!mEntry && mHashIndex < S32(SimFieldDictionary::HashTableSize) - 1)
      mEntry = mDictionary->mHashTable[++mHashIndex];

   return mEntry;
}
