// The process lists: fixed 32 ms ticks, the tick order and its dump.
#include "sim/processList.h"

#include "console/console.h"
#include "console/objects/simObject.h"
#include "platform/platformCPU.h"
#include "platform/profiler.h"

#include <unordered_set>
#include <vector>

//-----------------------------------------------------------------------------
// Ring links

void ProcessObject::plUnlink()
{
   mPrev->mNext = mNext;
   mNext->mPrev = mPrev;
   mNext = mPrev = this;
}

void ProcessObject::plLinkAfter(ProcessObject* at)
{
   if (at == this)
      return;
   plUnlink();
   mNext = at->mNext;
   mPrev = at;
   at->mNext->mPrev = this;
   at->mNext = this;
}

void ProcessObject::plLinkBefore(ProcessObject* at)
{
   if (at == this)
      return;
   plUnlink();
   mPrev = at->mPrev;
   mNext = at;
   at->mPrev->mNext = this;
   at->mPrev = this;
}

void ProcessObject::plJoin(ProcessObject* at)
{
   // Splices this ring, from this object to its predecessor, in front of at.
   ProcessObject* last = mPrev;
   ProcessObject* before = at->mPrev;
   before->mNext = this;
   mPrev = before;
   last->mNext = at;
   at->mPrev = last;
}

//-----------------------------------------------------------------------------
// ProcessList

ProcessList::ProcessList() = default;

/// Moves every member of head's ring onto temp's (temp must be a ring of one).
void ProcessList::moveRing(ProcessObject& head, ProcessObject& temp)
{
   ProcessObject* first = head.getProcessNext();
   if (first == &head)
      return;
   temp.plLinkBefore(first); // temp joins the members' ring in head's place...
   head.plUnlink();          // ...and head leaves it empty
}

ProcessList::~ProcessList()
{
   // Objects that outlive the list keep working as rings of one.
   while (mHead.getProcessNext() != &mHead)
      mHead.getProcessNext()->plUnlink();
}

void ProcessList::addObject(ProcessObject* object)
{
   object->plLinkAfter(&mHead);
   mDirty = true;
}

bool ProcessList::advanceTime(U32 timeDelta)
{
   PROFILE_SCOPE(AdvanceTime);
   const U16 savedControl = Platform::getFpuControlWord();
   Platform::setFpuControlDefault();

   if (mDirty)
      orderList();

   const U32 target = mTotalTime + timeDelta;
   const U32 targetTick = target - (target % TickMs);
   const U32 previousTick = mLastTime;
   const bool ticked = targetTick != mLastTime;

   if (ticked)
      mPreTick.trigger();
   while (mLastTime != targetTick)
   {
      onAdvanceObjects();
      mLastTime += TickMs;
   }

   mTotalTime = target;
   mLastDelta = F32((0u - (target + 1)) & (TickMs - 1)) / F32(TickMs);

   if (ticked)
      mPostTick.trigger(targetTick - previousTick);

   Platform::setFpuControlWord(savedControl);
   return ticked;
}

void ProcessList::advanceObjects()
{
   PROFILE_SCOPE(AdvanceObjects);
   // A tick may add or remove objects, itself included: a removed one is not ticked again this tick, an
   // added one ticks from the next.
   forEachObject([this](ProcessObject* object) { onTickObject(object); });
   mTotalTicks++;
}

void ProcessList::orderList()
{
   if (++mCurrentTag == 0)
      mCurrentTag = 1;

   std::vector<ProcessObject*> objects;
   for (ProcessObject* walk = mHead.getProcessNext(); walk != &mHead; walk = walk->getProcessNext())
      objects.push_back(walk);
   for (ProcessObject* object : objects)
      object->plUnlink();
   if (objects.empty())
   {
      mDirty = false;
      return;
   }

   // Key pass: an exchange sort into ascending (unsigned) key order.
   for (size_t i = 0; i < objects.size(); ++i)
   {
      if (!objects[i]->mOrderGUID)
         continue;
      for (size_t j = i + 1; j < objects.size(); ++j)
         if (objects[j]->mOrderGUID < objects[i]->mOrderGUID)
            std::swap(objects[i], objects[j]);
   }

   // Dependency pass: each object goes in after the chain of after-objects it names. Tags mark what is
   // placed, so a cycle ends where it meets itself. Only members of this list are followed: an
   // after-object elsewhere is not pulled into this list.
   const std::unordered_set<ProcessObject*> members(objects.begin(), objects.end());
   for (ProcessObject* object : objects)
   {
      if (object->mProcessTag == mCurrentTag)
         continue;
      object->mProcessTag = mCurrentTag;
      ProcessObject* chainFirst = object;
      for (ProcessObject* after = object->getAfterObject();
           after && after->mProcessTag != mCurrentTag && members.count(after); after = after->getAfterObject())
      {
         after->mProcessTag = mCurrentTag;
         after->plLinkBefore(chainFirst);
         chainFirst = after;
      }
      chainFirst->plJoin(&mHead);
   }
   mDirty = false;
}

void ProcessList::dump()
{
   for (ProcessObject* walk = mHead.getProcessNext(); walk != &mHead; walk = walk->getProcessNext())
   {
      if (SimObject* object = dynamic_cast<SimObject*>(walk))
         Con::printf("id %i, order guid %i, type %s", S32(object->getId()), S32(walk->mOrderGUID),
                     object->getClassName());
      else
         Con::printf("---unknown object type, order guid %i", S32(walk->mOrderGUID));
   }
}
