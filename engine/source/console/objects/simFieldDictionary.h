// SimFieldDictionary: an object's dynamic fields, the fields scripts set that its class never declared.
// A small hash table from interned field name to a text value, optionally tagged with a console type.
#pragma once

#include "core/stringTable.h"
#include "platform/platform.h"

class ConsoleBaseType;
class SimObject;
class Stream;
class String;

class SimFieldDictionary
{
   friend class SimFieldDictionaryIterator;

public:
   struct Entry
   {
      StringTableEntry slotName;
      char* value;
      Entry* next;
      ConsoleBaseType* type;
   };

   enum
   {
      HashTableSize = 19
   };

   SimFieldDictionary();
   ~SimFieldDictionary();
   SimFieldDictionary(const SimFieldDictionary&) = delete;
   SimFieldDictionary& operator=(const SimFieldDictionary&) = delete;

   /// Sets or replaces a field; an empty value removes it.
   void setFieldValue(StringTableEntry slotName, const char* value);
   /// The value, or null when the field is absent (or only typed).
   const char* getFieldValue(StringTableEntry slotName);
   Entry* findDynamicField(StringTableEntry fieldName) const;
   /// Finds a field by name ignoring case, comparing the names themselves.
   Entry* findDynamicField(const String& fieldName) const;

   /// The id of the field's console type; TypeString's when it has none or is absent.
   S32 getFieldType(StringTableEntry slotName) const;
   void setFieldType(StringTableEntry slotName, ConsoleBaseType* type);
   /// By type name (a name that matches no type gives no type).
   void setFieldType(StringTableEntry slotName, const char* typeString);
   /// By type id (-1 gives no type).
   void setFieldType(StringTableEntry slotName, S32 typeId);

   /// Copies every field (value and type) of other into this dictionary; fields other lacks stay.
   void assignFrom(SimFieldDictionary* other);

   /// Writes the fields that are not declared fields of obj's class and that obj wants written, sorted
   /// by name ignoring case, one per line at tabStop + 1 indentations, lines ending in CR LF.
   void writeFields(SimObject* obj, Stream& stream, U32 tabStop);
   /// Prints every field that is not a declared field, sorted by name ignoring case.
   void printFields(SimObject* obj);

   U32 getNumFields() const { return mNumFields; }
   /// Changes whenever a field is added or removed or the dictionary is assigned.
   U32 getVersion() const { return mVersion; }

private:
   Entry* addEntry(U32 bucket, StringTableEntry slotName, ConsoleBaseType* type, char* value);
   void freeEntry(Entry* entry);
   static U32 getHashValue(StringTableEntry slotName);

   Entry* mHashTable[HashTableSize];
   U32 mNumFields = 0;
   U32 mVersion = 0;
};

/// Walks a dictionary's fields in bucket order (newest first within a bucket).
class SimFieldDictionaryIterator
{
public:
   explicit SimFieldDictionaryIterator(SimFieldDictionary* dictionary);
   SimFieldDictionary::Entry* operator++();
   SimFieldDictionary::Entry* operator*() const { return mEntry; }

private:
   SimFieldDictionary* mDictionary;
   S32 mHashIndex = -1;
   SimFieldDictionary::Entry* mEntry = nullptr;
};
