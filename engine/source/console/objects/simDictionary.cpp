// The id and name dictionaries of the simulation.
#include "console/objects/simDictionary.h"

#include "console/console.h"

// --- ids -------------------------------------------------------------------------------------------------

SimIdDictionary::SimIdDictionary()
{
   // The memory arrives uninitialised, and a null head is what marks an empty bucket, so each slot
   // is cleared before use.
   mTable = static_cast<SimObject**>(dMalloc(sizeof(SimObject*) * InitialTableSize));
   for (U32 i = 0; i < InitialTableSize; ++i)
      mTable[i] = nullptr;
}

SimIdDictionary::~SimIdDictionary()
{
   // Frees the bucket array only; the objects chained in it are not owned by the dictionary.
   dFree(mTable);
}

// The object must have its final id by now. The id picks the bucket, so changing it while the
// object is entered would make find and remove search the wrong chain.
void SimIdDictionary::insert(SimObject* object)
{
   std::lock_guard<std::mutex> lock(mMutex);
   // The mask works as a modulo because the table size is a power of two: with 4096 buckets, id
   // 5000 goes to bucket 904.
   SimObject*& head = mTable[object->getId() & mTableMask];
   object->nextIdObject = head;
   head = object;
   // The 4097th object triggers the first doubling. grow() relies on the lock held here and must
   // not take it again.
   if (++mCount > mTableMask + 1)
      grow();
}

// Each chain splits in two; both keep the order of the old one, so that of two objects with the same id the
// newer stays in front.
void SimIdDictionary::grow()
{
   // As a power of two, the old size is also the one id bit that the larger mask adds.
   const U32 oldSize = mTableMask + 1;
   const U32 newSize = oldSize * 2;
   SimObject** newTable = static_cast<SimObject**>(dMalloc(sizeof(SimObject*) * newSize));
   for (U32 i = 0; i < oldSize; ++i)
   {
      // Each entry points to the slot where the next object of that half is to be linked, at first
      // the new bucket head itself. The closing nulls also set the heads of halves that stay
      // empty, so the new table needs no clearing.
      SimObject** tails[2] = {&newTable[i], &newTable[i + oldSize]};
      for (SimObject* walk = mTable[i]; walk; walk = walk->nextIdObject)
      {
         // Ids 904 and 5000 shared bucket 904 of 4096. Since 5000 has the 4096 bit set, it moves
         // to bucket 5000 while 904 stays.
         SimObject**& tail = tails[(walk->getId() & oldSize) ? 1 : 0];
         *tail = walk;
         tail = &walk->nextIdObject;
      }
      *tails[0] = nullptr;
      *tails[1] = nullptr;
   }
   dFree(mTable);
   mTable = newTable;
   mTableMask = newSize - 1;
}

SimObject* SimIdDictionary::find(SimObjectId id)
{
   std::lock_guard<std::mutex> lock(mMutex);
   for (SimObject* walk = mTable[id & mTableMask]; walk; walk = walk->nextIdObject)
      if (walk->getId() == id)
         return walk;
   return nullptr;
}

void SimIdDictionary::remove(SimObject* object)
{
   std::lock_guard<std::mutex> lock(mMutex);
   // Walking the links rather than the objects lets the head and later entries be unlinked alike.
   // The match is by object, so another object with the same id stays entered.
   for (SimObject** link = &mTable[object->getId() & mTableMask]; *link; link = &(*link)->nextIdObject)
   {
      if (*link == object)
      {
         *link = object->nextIdObject;
         object->nextIdObject = nullptr;
         mCount--;
         return;
      }
   }
}

SimObject* SimIdDictionary::first()
{
   std::lock_guard<std::mutex> lock(mMutex);
   for (U32 i = 0; i <= mTableMask; ++i)
      if (mTable[i])
         return mTable[i];
   return nullptr;
}

// --- names -----------------------------------------------------------------------------------------------

SimNameDictionaryBase::SimNameDictionaryBase(SimObject* SimObject::*link, bool allocateNow, bool warnOnDuplicate)
   : mLink(link), mWarnOnDuplicate(warnOnDuplicate)
{
   if (allocateNow)
      allocate(InitialTableSize);
}

SimNameDictionaryBase::~SimNameDictionaryBase()
{
   dFree(mTable);
}

U32 SimNameDictionaryBase::bucketOf(StringTableEntry name, U32 size)
{
   // Hashes the address, not the text. For example, address 4096 gives 1024 after the shift and
   // bucket 9 of 29.
   return U32((reinterpret_cast<uintptr_t>(name) >> 2) % size);
}

void SimNameDictionaryBase::allocate(U32 size)
{
   mTable = static_cast<SimObject**>(dMalloc(sizeof(SimObject*) * size));
   for (U32 i = 0; i < size; ++i)
      mTable[i] = nullptr;
   mTableSize = size;
}

void SimNameDictionaryBase::grow()
{
   // The sizes run 29, 59, 119 and so on. Because they are not powers of two, entries can move to
   // any bucket and are each hashed again.
   const U32 newSize = mTableSize * 2 + 1;
   SimObject** newTable = static_cast<SimObject**>(dMalloc(sizeof(SimObject*) * newSize));
   for (U32 i = 0; i < newSize; ++i)
      newTable[i] = nullptr;

   for (U32 i = 0; i < mTableSize; ++i)
   {
      SimObject* walk = mTable[i];
      while (walk)
      {
         // Saved first, because relinking the object overwrites its link into the old chain.
         SimObject* next = walk->*mLink;
         SimObject*& head = newTable[bucketOf(walk->getName(), newSize)];
         walk->*mLink = head;
         head = walk;
         walk = next;
      }
   }
   dFree(mTable);
   mTable = newTable;
   mTableSize = newSize;
}

void SimNameDictionaryBase::insert(SimObject* object)
{
   if (!object->getName())
      return;

   std::lock_guard<std::recursive_mutex> lock(mMutex);
   if (!mTable)
      allocate(InitialTableSize);

   // The duplicate check must come before linking, or it would find the object itself.
   if (mWarnOnDuplicate && find(object->getName()))
      Con::warnf("Warning! You have a duplicate datablock name of %s. This can cause problems. You should rename "
                 "one of them.",
                 object->getName());

   SimObject*& head = mTable[bucketOf(object->getName(), mTableSize)];
   object->*mLink = head;
   head = object;
   mCount++;
   // The 30th entry in 29 buckets makes the table grow to 59.
   if (mCount > mTableSize)
      grow();
}

void SimNameDictionaryBase::remove(SimObject* object)
{
   if (!object->getName() || !mTable)
      return;

   std::lock_guard<std::recursive_mutex> lock(mMutex);
   // The bucket comes from the current name, so an object has to be removed before its name
   // changes.
   for (SimObject** link = &mTable[bucketOf(object->getName(), mTableSize)]; *link; link = &((*link)->*mLink))
   {
      if (*link == object)
      {
         *link = object->*mLink;
         object->*mLink = SimObject::notLinked();
         mCount--;
         return;
      }
   }
}

SimObject* SimNameDictionaryBase::find(StringTableEntry name)
{
   if (!name)
      return nullptr;

   std::lock_guard<std::recursive_mutex> lock(mMutex);
   if (!mTable)
      return nullptr;
   // Comparing pointers is enough for interned names; the same text at another address is not
   // found.
   for (SimObject* walk = mTable[bucketOf(name, mTableSize)]; walk; walk = walk->*mLink)
      if (walk->getName() == name)
         return walk;
   return nullptr;
}

SimNameDictionary::SimNameDictionary() : SimNameDictionaryBase(&SimObject::nextNameObject, false, true) {}

// Uses a different link member from SimNameDictionary, so one object can be in its group's chain
// and the global chain at once.
SimManagerNameDictionary::SimManagerNameDictionary()
   : SimNameDictionaryBase(&SimObject::nextManagerNameObject, true, false)
{
}
