// IdGenerator: hands out small integer ids from a pool and takes them back, keeping the ids dense.
//
// An id freed last is handed out first. A bounded pool that is used up hands out 0 (no id).
#pragma once

#include "core/util/tVector.h"
#include "platform/platform.h"

class IdGenerator
{
public:
   /// Ids poolStart, poolStart + 1, ...; a poolSize of 0 means no bound.
   explicit IdGenerator(U32 poolStart = 1, U32 poolSize = 0)
      : mPoolStart(poolStart), mPoolSize(poolSize), mNextId(poolStart)
   {
   }

   U32 alloc()
   {
      if (!mFreeList.empty())
      {
         const U32 id = mFreeList.last();
         mFreeList.decrement();
         reclaim();
         return id;
      }
      if (mPoolSize && U64(mNextId) >= U64(mPoolStart) + mPoolSize)
         return 0;
      return mNextId++;
   }

   /// Takes an id back. Ids that were never handed out, or are free already, are ignored: an id freed twice
   /// would otherwise be handed out twice.
   void free(U32 id)
   {
      if (id < mPoolStart || id >= mNextId || mFreeList.contains(id))
         return;
      if (id + 1 == mNextId)
      {
         --mNextId;
         reclaim();
      }
      else
         mFreeList.push_back(id);
   }

   void reset()
   {
      mFreeList.clear();
      mNextId = mPoolStart;
   }

   U32 numIdsUsed() const { return mNextId - mPoolStart - mFreeList.size(); }
   U32 getNextId() const { return mNextId; }
   U32 getFreeCount() const { return mFreeList.size(); }

private:
   // Drops ids at the top of the free list that sit right below the next id.
   void reclaim()
   {
      while (!mFreeList.empty() && mFreeList.last() + 1 == mNextId)
      {
         mFreeList.decrement();
         --mNextId;
      }
   }

   U32 mPoolStart;
   U32 mPoolSize;
   U32 mNextId;
   Vector<U32> mFreeList;
};
