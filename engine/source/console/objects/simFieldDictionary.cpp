// Dynamic fields: per-object lists or hash tables of text values, with entries recycled through one shared
// free list.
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
      // A null obj counts no field as declared. With onlyWritten it also drops every entry, so
      // writeFields without an object writes nothing, while printFields without one still prints
      // all fields.
      for (SimFieldDictionaryIterator it(dict); *it; ++it)
      {
         SimFieldDictionary::Entry* entry = *it;
         if (obj && obj->findField(entry->slotName))
            continue;
         if (onlyWritten && (!obj || !obj->writeField(entry->slotName, entry->value)))
            continue;
         out.push_back(entry);
      }
      // Iteration order follows the addresses of the interned names, which can differ from run to
      // run; sorting by text makes the output repeatable.
      out.sort([](const SimFieldDictionary::Entry* a, const SimFieldDictionary::Entry* b) {
         return dStricmp(a->slotName, b->slotName) < 0;
      });
   }
}

// Hashes the address, not the characters, so it relies on equal names sharing one interned
// pointer. For example, address 4096 shifted right by 2 is 1024, and 1024 % 19 gives bucket 17.
U32 SimFieldDictionary::getHashValue(StringTableEntry slotName)
{
   return U32(reinterpret_cast<uintptr_t>(slotName) >> 2) % HashTableSize;
}

SimFieldDictionary::SimFieldDictionary() = default;

// The list form is treated as a single chain and the table form as 19; each entry's successor is
// read before the entry goes back to the pool.
SimFieldDictionary::~SimFieldDictionary()
{
   const U32 chains = mHashTable ? U32(HashTableSize) : 1;
   for (U32 i = 0; i < chains; ++i)
   {
      Entry* walk = mHashTable ? mHashTable[i] : mList;
      while (walk)
      {
         Entry* next = walk->next;
         freeEntry(walk);
         walk = next;
      }
   }
   dFree(mHashTable);
}

// Works on links rather than entries, so callers can insert or remove without special treatment of
// the first entry. In a list whose entries hash to 2, 5, 5, 9, a search in bucket 5 skips the 2,
// sets *head to the link to the first 5 and gives up at the 9. For bucket 7, *head becomes the
// link to the 9, so an insertion there keeps the list sorted by bucket.
SimFieldDictionary::Entry** SimFieldDictionary::findLink(StringTableEntry slotName, U32 bucket, Entry*** head)
{
   Entry** link = mHashTable ? &mHashTable[bucket] : &mList;
   if (!mHashTable)
      while (*link && getHashValue((*link)->slotName) < bucket)
         link = &(*link)->next;
   *head = link;
   for (; *link; link = &(*link)->next)
   {
      if ((*link)->slotName == slotName)
         return link;
      if (!mHashTable && getHashValue((*link)->slotName) != bucket)
         break; // past the bucket's entries in the list
   }
   return nullptr;
}

// Takes ownership of value, which must come from dStrdup or be null. The name must not be present
// yet: the search here only finds the insertion point, and a duplicate would hide the older entry.
SimFieldDictionary::Entry* SimFieldDictionary::addEntry(U32 bucket, StringTableEntry slotName, ConsoleBaseType* type,
                                                        char* value)
{
   Entry** head;
   findLink(slotName, bucket, &head);
   Entry* entry = entryPool().alloc();
   entry->slotName = slotName;
   entry->type = type;
   entry->value = value;
   entry->next = *head;
   *head = entry;
   mNumFields++;
   mVersion++;
   // The count already includes the new entry, so the ninth field triggers the conversion. Entries
   // are relinked, not copied, so the pointer returned below stays valid.
   if (!mHashTable && mNumFields > ListLimit)
      makeTable();
   return entry;
}

// Runs at most once per dictionary: removing fields later never turns the table back into a list.
void SimFieldDictionary::makeTable()
{
   mHashTable = static_cast<Entry**>(dMalloc(sizeof(Entry*) * HashTableSize));
   // Each tail is the link where the bucket's next entry goes, at first the bucket's own head, so
   // appending needs no walk along the chain.
   Entry** tails[HashTableSize];
   for (U32 i = 0; i < HashTableSize; ++i)
   {
      mHashTable[i] = nullptr;
      tails[i] = &mHashTable[i];
   }
   // The list holds each bucket's entries together and in chain order: appending keeps that order.
   for (Entry* walk = mList; walk;)
   {
      Entry* next = walk->next;
      const U32 bucket = getHashValue(walk->slotName);
      walk->next = nullptr;
      *tails[bucket] = walk;
      tails[bucket] = &walk->next;
      walk = next;
   }
   mList = nullptr;
}

// The entry must already be out of its chain, and the caller must have read its next link, because
// the memory may be reused by any dictionary.
void SimFieldDictionary::freeEntry(Entry* entry)
{
   dFree(entry->value);
   entry->value = nullptr;
   entryPool().free(entry);
}

void SimFieldDictionary::setFieldValue(StringTableEntry slotName, const char* value)
{
   const U32 bucket = getHashValue(slotName);
   Entry** head;
   Entry** link = findLink(slotName, bucket, &head);
   if (!value || !value[0])
   {
      // Removal drops the whole entry, its type included; removing an absent field changes
      // nothing, not even the version.
      if (link)
      {
         Entry* entry = *link;
         mVersion++;
         *link = entry->next;
         freeEntry(entry);
         mNumFields--;
      }
      return;
   }
   if (link)
   {
      Entry* entry = *link;
      // Copied before the old text is freed, since value may point into that very text, as when a
      // field is set to its own getFieldValue result. The type and the version stay as they are.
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
   Entry** head;
   Entry** link = const_cast<SimFieldDictionary*>(this)->findLink(fieldName, getHashValue(fieldName), &head);
   return link ? *link : nullptr;
}

// The bucket depends on the interned pointer, so the text has to be interned before a chain can be
// chosen; only that bucket's entries are then compared.
SimFieldDictionary::Entry* SimFieldDictionary::findDynamicField(const String& fieldName) const
{
   StringTableEntry interned = StringTable::insert(fieldName.utf8());
   const U32 bucket = getHashValue(interned);
   Entry* walk = mHashTable ? mHashTable[bucket] : mList;
   if (!mHashTable)
      while (walk && getHashValue(walk->slotName) < bucket)
         walk = walk->next;
   // A table chain holds one bucket only, but the list runs on into later buckets and must be cut
   // off at the first foreign entry.
   for (; walk && (mHashTable || getHashValue(walk->slotName) == bucket); walk = walk->next)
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
   // Typing an absent field creates an entry with a null value; it counts in getNumFields, and
   // findDynamicField returns it.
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
   // Raised before the check, so assigning null or the dictionary itself also changes the version.
   mVersion++;
   if (!other || other == this)
      return;
   for (SimFieldDictionaryIterator it(other); *it; ++it)
   {
      // The value must be set before the type: for an entry that is only typed, the null value
      // removes this dictionary's field of that name, and the next call then adds it again with
      // the type alone. The other way round, the new type would be lost.
      setFieldValue((*it)->slotName, (*it)->value);
      setFieldType((*it)->slotName, (*it)->type);
   }
}

void SimFieldDictionary::writeFields(SimObject* obj, Stream& stream, U32 tabStop)
{
   Vector<Entry*> fields;
   collectUndeclared(this, obj, true, fields);

   const char* typeStringName = ConsoleBaseType::getType(TypeString) ? ConsoleBaseType::getType(TypeString)->getTypeName() : "";
   for (Entry* entry : fields)
   {
      // The bound is inclusive, so tabStop 0 still indents once.
      for (U32 i = 0; i <= tabStop; ++i)
         stream.writeText("   ");

      String line;
      // The type name is written only when it differs from the string type's, so an untyped field
      // foo holding bar becomes foo = "bar"; with no prefix.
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
   // Steps onto the first entry at once, so a loop can test *it before its first increment.
   operator++();
}

// An mHashIndex of -1 means not started. After the end, further calls keep returning null. The
// iterator keeps a bare pointer to the current entry, so that entry must not be removed during the
// walk.
SimFieldDictionary::Entry* SimFieldDictionaryIterator::operator++()
{
   if (!mDictionary)
      return mEntry;

   if (!mDictionary->mHashTable)
   {
      // The list form is already in iteration order.
      mEntry = mHashIndex < 0 ? mDictionary->mList : mEntry ? mEntry->next : nullptr;
      mHashIndex = 0;
      return mEntry;
   }

   if (mEntry)
      mEntry = mEntry->next;

   // Skips empty buckets. The index is raised before use, so the search starts at bucket 0 and
   // stops after bucket 18.
   while (!mEntry && mHashIndex < S32(SimFieldDictionary::HashTableSize) - 1)
      mEntry = mDictionary->mHashTable[++mHashIndex];

   return mEntry;
}
