// The object dictionaries: id to object for the whole simulation, and name to object for the whole
// simulation and for the named children of each group. Chains run through links inside the objects, so
// entering an object allocates nothing; each dictionary guards its chains with its own mutex. That is a plain
// standard mutex: every method call looks its object up here, and the engine's robust Mutex costs
// several times as much to take (a thread never ends inside these short functions). The id dictionary's
// functions never call one another under the lock, so its mutex need not be recursive, which halves the
// cost of taking it; the name dictionaries' insert looks up duplicates under the lock and keep a recursive one.
#pragma once

#include "console/objects/simObject.h"
#include <mutex>

/// Id to object, bucketed by the low bits of the id; a new object goes to the head of its chain, so that of
/// two objects with one id the newer is found. Starts at 4096 buckets and doubles when the objects
/// outnumber the buckets.
class SimIdDictionary
{
public:
   enum
   {
      InitialTableSize = 4096,
   };

   SimIdDictionary();
   ~SimIdDictionary();
   SimIdDictionary(const SimIdDictionary&) = delete;
   SimIdDictionary& operator=(const SimIdDictionary&) = delete;

   void insert(SimObject* object);
   SimObject* find(SimObjectId id);
   void remove(SimObject* object);
   /// Some registered object (the first of the lowest bucket), or null when the dictionary is empty.
   SimObject* first();
   U32 getCount() const { return mCount; }
   U32 getBucketCount() const { return mTableMask + 1; }

private:
   void grow();

   SimObject** mTable;
   U32 mTableMask = InitialTableSize - 1;
   U32 mCount = 0;
   std::mutex mMutex;
};

/// Name to object, keyed by the interned name pointer. Starts at 29 buckets and grows to 2n + 1 when the
/// entries outnumber the buckets. Duplicate names are allowed; lookups find the newest.
class SimNameDictionaryBase
{
public:
   SimNameDictionaryBase(const SimNameDictionaryBase&) = delete;
   SimNameDictionaryBase& operator=(const SimNameDictionaryBase&) = delete;

   /// Unnamed objects are never entered.
   void insert(SimObject* object);
   /// Nothing when the object is not in the table.
   void remove(SimObject* object);
   SimObject* find(StringTableEntry name);
   U32 getCount() const { return mCount; }
   U32 getBucketCount() const { return mTableSize; }

protected:
   enum
   {
      InitialTableSize = 29,
   };

   SimNameDictionaryBase(SimObject* SimObject::*link, bool allocateNow, bool warnOnDuplicate);
   ~SimNameDictionaryBase();

private:
   void allocate(U32 size);
   void grow();
   static U32 bucketOf(StringTableEntry name, U32 size);

   SimObject* SimObject::*mLink;
   bool mWarnOnDuplicate;
   SimObject** mTable = nullptr;
   U32 mTableSize = 0;
   U32 mCount = 0;
   std::recursive_mutex mMutex;
};

/// The names of one group's children: buckets come with the first named child, and a duplicate name is
/// reported (and entered anyway).
class SimNameDictionary : public SimNameDictionaryBase
{
public:
   SimNameDictionary();
};

/// The global name table of every registered named object; duplicates are entered silently.
class SimManagerNameDictionary : public SimNameDictionaryBase
{
public:
   SimManagerNameDictionary();
};

namespace Sim
{
   /// The dictionaries of the running simulation (null outside Sim::init ... Sim::shutdown).
   SimIdDictionary* getIdDictionary();
   SimManagerNameDictionary* getNameDictionary();
}
