// IndexSet: a fixed set of the small indices 0..2047 (nodes, objects, IFL materials) that sequences animate
// and shape instances control; a value embedded in its owner, copied whole.
//
// Members are bits: m is bit (m mod 32) of word (m div 32). Callers keep indices in 0..2047 and bounds in
// 0..2048. A default-constructed set is not cleared: owners clear it.
#pragma once

#include "platform/types.h"

class Stream;

class IndexSet
{
public:
   static constexpr S32 WordCount = 64;
   static constexpr S32 Capacity = WordCount * 32;

   void add(S32 m) { mWords[m >> 5] |= 1u << (m & 31); }
   void remove(S32 m) { mWords[m >> 5] &= ~(1u << (m & 31)); }
   bool test(S32 m) const { return (mWords[m >> 5] & (1u << (m & 31))) != 0; }

   void clear();
   /// Removes the members below n; the rest keep their state.
   void clearBelow(S32 n);
   /// Adds the members below n; the rest keep their state.
   void setBelow(S32 n);
   bool anyBelow(S32 n) const;
   /// The number of members below n: for a member, its rank among the members (where its data lies in
   /// arrays holding one block per member in increasing order).
   S32 countBelow(S32 n) const;
   S32 count() const { return countBelow(Capacity); }

   void intersectWith(const IndexSet& other);
   void unionWith(const IndexSet& other);
   void subtract(const IndexSet& other);

   /// The smallest member; Capacity when empty.
   S32 first() const;
   /// The largest member plus one; 0 when empty.
   S32 pastLast() const;
   /// Moves pos to the smallest member above it, or to Capacity when there is none. Walk with
   /// for (S32 i = set.first(); i < bound; set.next(i)).
   void next(S32& pos) const;

   /// Moves every member at or above index up by one (member 2047 is lost); index is then a member exactly
   /// when value is true.
   void insertAt(S32 index, bool value);
   /// index stops being a member and every member above it moves down by one.
   void removeAt(S32 index);

   /// The stored form: a reserved word (0), the count of words up to the last non-zero one, the words.
   void write(Stream& stream) const;
   /// Replaces the set by its stored form. False when the stream runs out or holds more words than a
   /// set has; the set is then empty.
   bool read(Stream& stream);

   bool operator==(const IndexSet& other) const;
   bool operator!=(const IndexSet& other) const { return !(*this == other); }

   U32 getWord(S32 i) const { return mWords[i]; }

private:
   /// One more than the index of the last non-zero word; 0 when empty.
   S32 usedWords() const;

   U32 mWords[WordCount];
};
