// Epoch-based reclamation: every thread that pins announces the epoch it saw in a record of its own; a
// retired object carries the epoch of its retirement and is freed once every announced epoch is later.
#include "platform/threads/deferredReclamation.h"

#include "platform/threads/threadLocalSlot.h"

#include <atomic>

namespace
{
   constexpr U64 NotPinned = 0;
   constexpr U64 NonePinned = ~U64(0);

   struct Record
   {
      std::atomic<U64> pinnedEpoch{NotPinned};
      std::atomic<bool> inUse{true};
      Record* next = nullptr; // fixed once the record is listed; records are never removed
   };

   struct Retired
   {
      void* object;
      DeferredReclamation::Deleter deleter;
      U64 epoch;
      Retired* next;
   };

   // All constant-initialised, so reclamation works from the first static constructor to the last static
   // destructor.
   constinit std::atomic<Record*> sRecords{nullptr};
   constinit std::atomic<U64> sEpoch{1};
   constinit std::atomic<Retired*> sRetired{nullptr};
   constinit std::atomic<U32> sPending{0};

   constinit thread_local Record* tRecord = nullptr;
   constinit thread_local U32 tDepth = 0;
   constinit thread_local bool tExited = false;

   // Gives the thread's record back when the thread ends.
   struct RecordOwner
   {
      ~RecordOwner()
      {
         if (tRecord)
         {
            tRecord->pinnedEpoch.store(NotPinned);
            tRecord->inUse.store(false);
            tRecord = nullptr;
         }
         tExited = true;
      }
   };
   constinit ThreadLocalSlot<RecordOwner> sOwner;

   Record* takeRecord()
   {
      for (Record* r = sRecords.load(); r; r = r->next)
      {
         bool free = false;
         if (!r->inUse.load(std::memory_order_relaxed) && r->inUse.compare_exchange_strong(free, true))
            return r;
      }
      Record* r = new Record;
      Record* head = sRecords.load();
      do
         r->next = head;
      while (!sRecords.compare_exchange_weak(head, r));
      return r;
   }

   Record* myRecord()
   {
      if (!tRecord)
      {
         tRecord = takeRecord();
         // A thread that pins while it ends keeps its record for good; it is unpinned, so it holds
         // nothing back.
         if (!tExited)
            (void)sOwner.get();
      }
      return tRecord;
   }

   U64 oldestPin()
   {
      U64 oldest = NonePinned;
      for (Record* r = sRecords.load(); r; r = r->next)
      {
         const U64 e = r->pinnedEpoch.load();
         if (e != NotPinned && e < oldest)
            oldest = e;
      }
      return oldest;
   }

   void pushChain(Retired* first, Retired* last)
   {
      Retired* head = sRetired.load();
      do
         last->next = head;
      while (!sRetired.compare_exchange_weak(head, first));
   }

   void collect()
   {
      for (;;)
      {
         Retired* list = sRetired.exchange(nullptr);
         if (!list)
            return;
         sEpoch.fetch_add(1);
         const U64 oldest = oldestPin();
         Retired* kept = nullptr;
         Retired* keptLast = nullptr;
         U64 newestKept = 0;
         while (list)
         {
            Retired* entry = list;
            list = list->next;
            if (entry->epoch < oldest)
            {
               entry->deleter(entry->object);
               delete entry;
               sPending.fetch_sub(1);
            }
            else
            {
               entry->next = kept;
               kept = entry;
               if (!keptLast)
                  keptLast = entry;
               if (entry->epoch > newestKept)
                  newestKept = entry->epoch;
            }
         }
         if (!kept)
            return;
         pushChain(kept, keptLast);
         // A thread that unpinned after the scan may have found the list empty and left: look again.
         if (oldestPin() <= newestKept)
            return;
      }
   }
}

void DeferredReclamation::retire(void* object, Deleter deleter)
{
   Retired* entry = new Retired{object, deleter, sEpoch.load(), nullptr};
   sPending.fetch_add(1);
   pushChain(entry, entry);
   collect();
}

U32 DeferredReclamation::getPendingCount()
{
   return sPending.load();
}

void DeferredReclamation::forgetOtherThreadsAfterFork()
{
   for (Record* r = sRecords.load(); r; r = r->next)
   {
      if (r == tRecord)
         continue;
      r->pinnedEpoch.store(NotPinned);
      r->inUse.store(false);
   }
}

DeferredReclamation::Pin::Pin()
{
   if (tDepth++ == 0)
      myRecord()->pinnedEpoch.store(sEpoch.load());
}

DeferredReclamation::Pin::~Pin()
{
   if (--tDepth == 0)
   {
      myRecord()->pinnedEpoch.store(NotPinned);
      if (sRetired.load() != nullptr)
         collect();
   }
}
