// ProcessList: turns variable frame times into fixed 32 ms simulation ticks and runs the objects it holds
// once per tick, in an order where every object comes after the object it names as its after-object. The
// process has two, the server's and the client's, which the main loop advances every time tick; they are
// the game framework's ServerProcessList and ClientProcessList (V3D/gameProcess.h).
//
// Objects live on a circular doubly linked ring through the list's sentinel; a lone object is a ring of
// itself. Main thread only.
#pragma once

#include "core/util/tSignal.h"
#include "platform/types.h"

class ProcessObject
{
public:
   ProcessObject() { mNext = mPrev = this; }
   virtual ~ProcessObject() { plUnlink(); }
   ProcessObject(const ProcessObject&) = delete;
   ProcessObject& operator=(const ProcessObject&) = delete;

   /// The object that must be processed before this one; none in the base.
   virtual ProcessObject* getAfterObject() { return nullptr; }

   /// Leaves whatever ring it is on and becomes a ring of one.
   void plUnlink();
   /// Moves the object (alone) into another ring, right after or right before the given member.
   void plLinkAfter(ProcessObject* at);
   void plLinkBefore(ProcessObject* at);
   /// Moves this object's whole ring in front of `at` (at's ring and this one become one).
   void plJoin(ProcessObject* at);

   ProcessObject* getProcessNext() const { return mNext; }
   ProcessObject* getProcessPrev() const { return mPrev; }

   U32 mProcessTag = 0; ///< the ordering pass that last placed the object
   U32 mOrderGUID = 0;  ///< objects with lower keys run first

private:
   ProcessObject* mNext;
   ProcessObject* mPrev;
};

class ProcessList
{
public:
   static constexpr U32 TickMs = 32;

   ProcessList();
   virtual ~ProcessList();
   ProcessList(const ProcessList&) = delete;
   ProcessList& operator=(const ProcessList&) = delete;

   /// Links the object at the front of the list and marks the order for rebuilding.
   virtual void addObject(ProcessObject* object);
   /// One tick of every object.
   virtual void advanceObjects();

   /// Advances the list by timeDelta ms, running one tick per 32 ms boundary passed; true when one ran.
   virtual bool advanceTime(U32 timeDelta);
   /// Sorts by order key, then places every object after its after-object.
   void orderList();
   /// Prints one line per object.
   void dump();

   void setDirty() { mDirty = true; }
   bool isDirty() const { return mDirty; }
   U32 getTotalTicks() const { return mTotalTicks; }
   U32 getLastTime() const { return mLastTime; }
   U32 getTotalTime() const { return mTotalTime; }
   F32 getLastDelta() const { return mLastDelta; }
   ProcessObject* getHead() { return &mHead; }

   /// Called once before the ticks of a step and once after them (with the ms ticked).
   Signal<void()>& preTickSignal() { return mPreTick; }
   Signal<void(U32)>& postTickSignal() { return mPostTick; }

   static ProcessList& getServerProcessList();
   static ProcessList& getClientProcessList();

protected:
   /// Called once per tick; the base advances every object.
   virtual void onAdvanceObjects() { advanceObjects(); }
   /// One object's tick; nothing in the base.
   virtual void onTickObject(ProcessObject* object) { VARNOK_UNUSED(object); }
   /// Calls visit on every object in list order. The list is walked from a ring of its own, so a visit
   /// may add or remove objects (itself included): a removed one is not reached, an added one waits for
   /// the next walk.
   template <class Visit>
   void forEachObject(Visit visit);
   static void moveRing(ProcessObject& head, ProcessObject& temp);

   ProcessObject mHead;
   U32 mCurrentTag = 0;
   bool mDirty = false;
   U32 mTotalTicks = 0;
   U32 mLastTime = 0;
   U32 mTotalTime = 0;
   F32 mLastDelta = 0.0f;
   Signal<void()> mPreTick;
   Signal<void(U32)> mPostTick;
};

template <class Visit>
void ProcessList::forEachObject(Visit visit)
{
   ProcessObject pending;
   moveRing(mHead, pending);
   while (pending.getProcessNext() != &pending)
   {
      ProcessObject* object = pending.getProcessNext();
      object->plLinkBefore(&mHead);
      visit(object);
   }
}
