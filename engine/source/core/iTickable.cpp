// Fixed-tick processing: ticks run as soon as time enters them, then every tickable is interpolated.
#include "core/iTickable.h"

U32 ITickable::smLastTime = 0;
U32 ITickable::smLastTick = 0;
U32 ITickable::smLastDelta = 0;

// While advanceTime walks the list, a destroyed tickable leaves a null in its place (so the walk stays
// valid); the holes are closed, keeping the order, when the walk ends.
static U32 sWalkDepth = 0;
static bool sHasHoles = false;

Vector<ITickable*>& ITickable::getProcessList()
{
   static Vector<ITickable*> sList;
   return sList;
}

ITickable::ITickable()
{
   getProcessList().push_back(this);
}

ITickable::~ITickable()
{
   Vector<ITickable*>& list = getProcessList();
   if (sWalkDepth == 0)
   {
      list.remove(this);
      return;
   }
   const S32 index = list.find_next(this);
   if (index >= 0)
   {
      list[U32(index)] = nullptr;
      sHasHoles = true;
   }
}

bool ITickable::advanceTime(U32 timeDelta)
{
   Vector<ITickable*>& list = getProcessList();
   const U32 total = smLastTime + timeDelta;
   const U32 target = (total + TickMask) & ~TickMask;
   const U32 ticks = (target - smLastTick) >> TickShift;

   ++sWalkDepth;
   // Each pass visits the tickables that existed when it started, in construction order.
   auto forEach = [&list](bool tickingOnly, auto&& call) {
      for (U32 i = 0, n = list.size(); i < n; ++i)
      {
         ITickable* t = list[i];
         if (t && (!tickingOnly || t->mProcessTick))
            call(t);
      }
   };

   // Put the state back onto the last tick before new ticks are processed.
   if (smLastDelta != 0 && ticks > 0)
      forEach(true, [](ITickable* t) { t->interpolateTick(0.0f); });

   if (ticks > 0 && target != smLastTick)
   {
      do
      {
         forEach(true, [](ITickable* t) { t->processTick(); });
         smLastTick += TickMs;
      } while (smLastTick != target);
   }

   // The fraction of a tick by which the rendered state lies behind the last processed tick.
   smLastDelta = (TickMs - (total & TickMask)) & TickMask;
   const F32 delta = F32(smLastDelta) / F32(TickMs);
   forEach(true, [delta](ITickable* t) { t->interpolateTick(delta); });

   const F32 seconds = F32(timeDelta) / 1000.0f;
   forEach(false, [seconds](ITickable* t) { t->advanceTime(seconds); });

   if (--sWalkDepth == 0 && sHasHoles)
   {
      sHasHoles = false;
      while (list.remove(nullptr))
      {
      }
   }

   smLastTime = total;
   return ticks > 0;
}
