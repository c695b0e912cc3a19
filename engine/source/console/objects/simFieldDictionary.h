// SimFieldDictionary: an object's dynamic fields, the fields scripts set that its class never declared.
// A small hash table from interned field name to a text value, optionally tagged with a console type.
//
// Most objects have a field or two: up to ListLimit fields are kept in one list, in the order the table
// would give them, and the table of buckets is made only for more. Both forms give the same order.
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
      HashTableSize = 19,
      ListLimit = 8, ///< fields held in the list form; one more makes the table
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
   /// The link that holds slotName's entry (whose target is null when there is none). *head receives the
   /// link where a new entry of the bucket goes: the front of the bucket.
   Entry** findLink(StringTableEntry slotName, U32 bucket, Entry*** head);
   Entry* addEntry(U32 bucket, StringTableEntry slotName, ConsoleBaseType* type, char* value);
   void freeEntry(Entry* entry);
   /// Moves the list form's entries into a table of buckets, keeping their order.
   void makeTable();
   static U32 getHashValue(StringTableEntry slotName);

   /// The list form: every entry in iteration order, bucket by bucket and newest first within a bucket.
   Entry* mList = nullptr;
   /// The table form, once made (then mList is null): HashTableSize chains, newest first.
   Entry** mHashTable = nullptr;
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
