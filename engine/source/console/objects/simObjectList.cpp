// The members of a set: holes left by removals, closed by the next read.
#include "console/objects/simObjectList.h"

#include "console/objects/simObject.h"

S32 SimObjectList::findSlot(SimObject* object) const
{
   if (!object)
      return -1;
   const U32 count = mSlots.size();
   // The stored slot can be out of date, so it counts only when it lies in the used range and that
   // slot really holds the object; otherwise the search below decides.
   if (mTracksSlots && object->mGroupSlot >= mStart && object->mGroupSlot < count &&
       mSlots[object->mGroupSlot] == object)
      return S32(object->mGroupSlot);
   // From both ends at once: members usually leave oldest or newest first.
   for (U32 front = mStart, back = count; front < back; ++front)
   {
      if (mSlots[front] == object)
         return S32(front);
      if (mSlots[--back] == object)
         return S32(back);
   }
   return -1;
}

S32 SimObjectList::indexOf(SimObject* object) const
{
   // A hole before the member would inflate its position. Unused front slots can remain after this
   // call, since pack does nothing without holes, hence the subtraction of mStart.
   pack();
   const S32 slot = findSlot(object);
   return slot < 0 ? -1 : slot - S32(mStart);
}

SimObjectList::Members SimObjectList::members() const
{
   pack();
   Members copy(size());
   for (U32 i = mStart; i < mSlots.size(); ++i)
      copy.push_back(mSlots[i]);
   return copy;
}

// With mStart at 3 and three members left, the next append first moves them to slots 0 to 2, and
// the new member gets slot 3.
void SimObjectList::push_back(SimObject* object)
{
   // Unused front slots are given back once they outnumber the members.
   if (mStart && mStart >= size())
      closeHoles();
   if (mTracksSlots)
      object->mGroupSlot = mSlots.size();
   mSlots.push_back(object);
}

void SimObjectList::pop_back()
{
   if (!empty())
      removeSlot(mSlots.size() - 1);
}

bool SimObjectList::remove(SimObject* object)
{
   const S32 slot = findSlot(object);
   if (slot < 0)
      return false;
   removeSlot(U32(slot));
   return true;
}

void SimObjectList::removeSlot(U32 slot)
{
   const U32 lastSlot = mSlots.size() - 1;
   if (slot == lastSlot)
   {
      mSlots.pop_back();
      // Holes now at the end go too, so that the last slot is a member again: taking C out of A,
      // hole, C leaves just A and mHoles at 0.
      while (mSlots.size() > mStart && !mSlots.last())
      {
         mSlots.pop_back();
         mHoles--;
      }
   }
   else if (slot == mStart)
   {
      mStart++;
   }
   else
   {
      mSlots[slot] = nullptr;
      mHoles++;
   }
   if (mSlots.size() == mStart)
   {
      mSlots.clear();
      mStart = 0;
   }
}

void SimObjectList::insert(U32 index, SimObject* object)
{
   pack();
   mSlots.insert(mStart + index, object);
   renumber(mStart + index);
}

void SimObjectList::erase(U32 index)
{
   pack();
   mSlots.erase(mStart + index);
   renumber(mStart + index);
}

void SimObjectList::assign(const Members& members)
{
   mSlots = members;
   mStart = 0;
   mHoles = 0;
   renumber(0);
}

void SimObjectList::closeHoles() const
{
   U32 out = 0;
   // out never overtakes in, so members move down in place without overwriting an unread one.
   for (U32 in = mStart; in < mSlots.size(); ++in)
      if (SimObject* object = mSlots[in])
         mSlots[out++] = object;
   mSlots.setSize(out);
   mStart = 0;
   mHoles = 0;
   renumber(0);
}

void SimObjectList::renumber(U32 first) const
{
   if (!mTracksSlots)
      return;
   // Each slot from first on is dereferenced, so holes must be gone before the call.
   for (U32 slot = first; slot < mSlots.size(); ++slot)
      mSlots[slot]->mGroupSlot = slot;
}
