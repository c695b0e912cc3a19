// The id and name dictionaries of the simulation.
#include "console/objects/simDictionary.h"

#include "console/console.h"

// --- ids -------------------------------------------------------------------------------------------------

SimIdDictionary::SimIdDictionary()
{
   for (U32 i = 0; i < TableSize; ++i)
      mTable[i] = nullptr;
}

void SimIdDictionary::insert(SimObject* object)
{
   MutexHandle lock(mMutex);
   SimObject*& head = mTable[object->getId() & TableMask];
   object->nextIdObject = head;
   head = object;
}

SimObject* SimIdDictionary::find(SimObjectId id)
{
   MutexHandle lock(mMutex);
   for (SimObject* walk = mTable[id & TableMask]; walk; walk = walk->nextIdObject)
      if (walk->getId() == id)
         return walk;
   return nullptr;
}

void SimIdDictionary::remove(SimObject* object)
{
   MutexHandle lock(mMutex);
   for (SimObject** link = &mTable[object->getId() & TableMask]; *link; link = &(*link)->nextIdObject)
   {
      if (*link == object)
      {
         *link = object->nextIdObject;
         object->nextIdObject = nullptr;
         return;
      }
   }
}

SimObject* SimIdDictionary::first()
{
   MutexHandle lock(mMutex);
   for (U32 i = 0; i < TableSize; ++i)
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
   const U32 newSize = mTableSize * 2 + 1;
   SimObject** newTable = static_cast<SimObject**>(dMalloc(sizeof(SimObject*) * newSize));
   for (U32 i = 0; i < newSize; ++i)
      newTable[i] = nullptr;

   for (U32 i = 0; i < mTableSize; ++i)
   {
      SimObject* walk = mTable[i];
      while (walk)
      {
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

   MutexHandle lock(mMutex);
   if (!mTable)
      allocate(InitialTableSize);

   if (mWarnOnDuplicate && find(object->getName()))
      Con::warnf("Warning! You have a duplicate datablock name of %s. This can cause problems. You should rename "
                 "one of them.",
                 object->getName());

   SimObject*& head = mTable[bucketOf(object->getName(), mTableSize)];
   object->*mLink = head;
   head = object;
   mCount++;
   if (mCount > mTableSize)
      grow();
}

void SimNameDictionaryBase::remove(SimObject* object)
{
   if (!object->getName() || !mTable)
      return;

   MutexHandle lock(mMutex);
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

   MutexHandle lock(mMutex);
   if (!mTable)
      return nullptr;
   for (SimObject* walk = mTable[bucketOf(name, mTableSize)]; walk; walk = walk->*mLink)
      if (walk->getName() == name)
         return walk;
   return nullptr;
}

SimNameDictionary::SimNameDictionary() : SimNameDictionaryBase(&SimObject::nextNameObject, false, true) {}

SimManagerNameDictionary::SimManagerNameDictionary()
   : SimNameDictionaryBase(&SimObject::nextManagerNameObject, true, false)
{
}
