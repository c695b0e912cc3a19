// SimObjectList: the members of a set, in list order.
//
// Taking a member out of the middle leaves a hole instead of shifting every later member up; the next read
// of the list closes all holes in one pass. Taking out the first or the last member leaves none. So taking
// out many members costs time linear in their number, in whatever order they leave, while every read sees
// the members packed and in order, exactly as if each removal had shifted the later ones up.
//
// A list that tracks slots (a group's list) keeps each member's slot in the member itself, so that the
// member is found without a search. The slot is only a hint: it is checked before it is used.
#pragma once

#include "core/util/tVector.h"

#include <algorithm>

class SimObject;

class SimObjectList
{
public:
   typedef SimObject** iterator;
   typedef Vector<SimObject*> Members;

   explicit SimObjectList(bool tracksSlots = false) : mTracksSlots(tracksSlots) {}
   SimObjectList(const SimObjectList&) = delete;
   SimObjectList& operator=(const SimObjectList&) = delete;

   // --- reads: the members packed, in order -------------------------------------------------------------

   U32 size() const { return mSlots.size() - mStart - mHoles; }
   bool empty() const { return size() == 0; }
   SimObject* operator[](U32 index) const
   {
      pack();
      return mSlots[mStart + index];
   }
   SimObject* last() const { return mSlots.last(); } ///< never a hole
   iterator begin()
   {
      pack();
      return mSlots.address() + mStart;
   }
   iterator end()
   {
      pack();
      return mSlots.address() + mSlots.size();
   }
   /// The member's position, -1 when it is not a member.
   S32 indexOf(SimObject* object) const;
   bool contains(SimObject* object) const { return findSlot(object) >= 0; }
   /// A copy of the members in order.
   Members members() const;

   // --- changes -------------------------------------------------------------------------------------------

   void push_back(SimObject* object);
   void pop_back();
   /// Takes the object out (later members keep their order); false when it is not a member.
   bool remove(SimObject* object);
   void insert(U32 index, SimObject* object);
   void erase(U32 index);
   /// Replaces the members with these, in this order.
   void assign(const Members& members);
   /// Sorts the members with the comparison less(a, b).
   template <class Less>
   void sort(Less less)
   {
      pack();
      std::sort(mSlots.address() + mStart, mSlots.address() + mSlots.size(), less);
      renumber(mStart);
   }

private:
   /// The slot that holds object, or -1.
   S32 findSlot(SimObject* object) const;
   void removeSlot(U32 slot);
   /// Closes every hole (dropping the unused slots at the front on the way).
   void pack() const
   {
      if (mHoles)
         closeHoles();
   }
   void closeHoles() const;
   /// Stores the slots of the members from slot first on in the members (when tracking).
   void renumber(U32 first) const;

   // [0, mStart) unused; [mStart, size) the members in order, with mHoles null slots among them. The last
   // slot is never a hole.
   mutable Members mSlots;
   mutable U32 mStart = 0;
   mutable U32 mHoles = 0;
   bool mTracksSlots;
};
