// Index sets: the documented cases, long random runs against a plain array of 2048 flags, and the
// stored form.
#include "shapeTestSupport.h"

#include "core/stream/memStream.h"
#include "math/mMathFn.h"
#include "ts/indexSet.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

using shapetest::setOf;

namespace
{
   // Relies on first() and next() giving Capacity when no member is left. An empty set therefore
   // never enters the loop.
   std::vector<S32> members(const IndexSet& set)
   {
      std::vector<S32> out;
      for (S32 i = set.first(); i < IndexSet::Capacity; set.next(i))
         out.push_back(i);
      return out;
   }

   // The 64 is only a starting size: a set with high members stores up to 2 + 64 words, 264 bytes.
   std::vector<U32> stored(const IndexSet& set)
   {
      MemStream stream(64);
      set.write(stream);
      std::vector<U32> words(stream.getStreamSize() / 4);
      std::memcpy(words.data(), stream.getBuffer(), words.size() * 4);
      return words;
   }

   /// The plain model: one flag per index.
   typedef std::array<bool, 2048> Flags;
}

TEST(IndexSet, DocumentedCases)
{
   // The form is a reserved word, a word count, then the words up to the last one in use. Index 40
   // is bit 8 of word 1, so two words follow, 0 and 0x100. An empty set stores none.
   EXPECT_EQ(stored(setOf({40})), (std::vector<U32>{0, 2, 0, 0x100}));
   EXPECT_EQ(stored(setOf({})), (std::vector<U32>{0, 0}));

   struct Ends
   {
      IndexSet set;
      // An empty set answers 2048 for first and 0 for pastLast, which is one more than the highest
      // member otherwise.
      S32 first, pastLast;
   } ends[] = {{setOf({}), 2048, 0}, {setOf({0}), 0, 1}, {setOf({2047}), 2047, 2048}};
   for (const Ends& e : ends)
   {
      EXPECT_EQ(e.set.first(), e.first);
      EXPECT_EQ(e.set.pastLast(), e.pastLast);
   }

   const IndexSet few = setOf({3, 40, 41});
   // next() looks strictly after pos, so -1 starts a walk at the lowest member, and starting on
   // the last member gives 2048.
   S32 pos = -1;
   few.next(pos);
   EXPECT_EQ(pos, 3);
   pos = 41;
   few.next(pos);
   EXPECT_EQ(pos, 2048);
   pos = 2047;
   setOf({2047}).next(pos);
   EXPECT_EQ(pos, 2048);
   // The bound itself is not counted: below 40 there is only 3, although 40 is a member.
   EXPECT_EQ(few.countBelow(40), 1);
   EXPECT_EQ(few.countBelow(42), 3);

   IndexSet full;
   // Sets are cleared before their first use, so nothing here depends on what a new one holds.
   full.clear();
   full.setBelow(2048);
   // 33 is one full word and one bit of the next, which tests the whole-word part and the masked
   // part together. The 32 below ends exactly on a word.
   full.clearBelow(33);
   EXPECT_EQ(full.first(), 33);
   EXPECT_EQ(full.count(), 2048 - 33);
   IndexSet low;
   low.clear();
   low.setBelow(32);
   EXPECT_EQ(members(low).size(), 32u);
   EXPECT_EQ(low.pastLast(), 32);
   low.clear();
   low.setBelow(33);
   EXPECT_EQ(low.pastLast(), 33);
   EXPECT_FALSE(setOf({5}).anyBelow(5));
   EXPECT_TRUE(setOf({4}).anyBelow(5));

   // Inserting at 5 moves 5 and everything above it up by one: 31 becomes 32, crossing into the
   // next word, and 2047 falls off the end. Removing moves the higher members down, so 32 comes
   // back to 31, even when the removed index was no member.
   struct Shift
   {
      IndexSet before;
      void (*op)(IndexSet&);
      std::vector<S32> after;
   } shifts[] = {
      {setOf({3, 5, 31, 2047}), [](IndexSet& s) { s.insertAt(5, false); }, {3, 6, 32}},
      {setOf({3, 5, 31, 2047}), [](IndexSet& s) { s.insertAt(5, true); }, {3, 5, 6, 32}},
      {setOf({3, 5, 6, 32}), [](IndexSet& s) { s.removeAt(5); }, {3, 5, 31}},
      {setOf({3, 5}), [](IndexSet& s) { s.removeAt(4); }, {3, 4}},
   };
   for (Shift& s : shifts)
   {
      s.op(s.before);
      EXPECT_EQ(members(s.before), s.after);
   }
}

TEST(IndexSet, RandomOperationsMatchAPlainArrayOfFlags)
{
   // The seed is fixed, so a failure comes back at the same run and step, which the first
   // assertion prints.
   std::mt19937 random(20240531);
   for (int run = 0; run < 40; ++run)
   {
      IndexSet set, other;
      set.clear();
      other.clear();
      Flags model{}, otherModel{};
      for (int step = 0; step < 400; ++step)
      {
         const S32 index = S32(random() % 2048);
         // The bound runs from 0 to 2048 inclusive, so empty and full ranges both occur, while an
         // index stops at 2047.
         const S32 bound = S32(random() % 2049);
         switch (random() % 11)
         {
            case 0:
               set.add(index);
               model[index] = true;
               break;
            case 1:
               set.remove(index);
               model[index] = false;
               break;
            case 2:
               set.clearBelow(bound);
               std::fill(model.begin(), model.begin() + bound, false);
               break;
            case 3:
               set.setBelow(bound);
               std::fill(model.begin(), model.begin() + bound, true);
               break;
            case 4:
            {
               const bool value = random() % 2;
               set.insertAt(index, value);
               // Goes from the top down, so each flag is copied before it is overwritten. The
               // removal below goes upwards for the same reason.
               for (S32 i = 2047; i > index; --i)
                  model[i] = model[i - 1];
               model[index] = value;
               break;
            }
            case 5:
               set.removeAt(index);
               for (S32 i = index; i < 2047; ++i)
                  model[i] = model[i + 1];
               model[2047] = false;
               break;
            case 6:
               // The second set gains members here and loses them in case 9. Its own model follows
               // both changes, so the intersection and subtraction have a known operand.
               other.add(index);
               otherModel[index] = true;
               set.unionWith(other);
               for (S32 i = 0; i < 2048; ++i)
                  model[i] = model[i] || otherModel[i];
               break;
            case 7:
               set.intersectWith(other);
               for (S32 i = 0; i < 2048; ++i)
                  model[i] = model[i] && otherModel[i];
               break;
            case 8:
               set.subtract(other);
               for (S32 i = 0; i < 2048; ++i)
                  model[i] = model[i] && !otherModel[i];
               break;
            case 9:
               other.remove(index);
               otherModel[index] = false;
               break;
            default:
            {
               // Whole ranges at word edges, where the shifts carry bits across words.
               const S32 edge = 32 * S32(random() % 64);
               // An edge of 32 sets 30 to 33, two bits on either side of the boundary. At edge 0
               // the range is cut to 0 and 1.
               for (S32 i = getMax(edge - 2, 0); i < getMin(edge + 2, 2048); ++i)
               {
                  set.add(i);
                  model[i] = true;
               }
               break;
            }
         }

         // The answers are worked out afresh from the flags after every step. The starting values
         // are those an empty set must give.
         S32 count = 0, first = 2048, pastLast = 0;
         for (S32 i = 0; i < 2048; ++i)
            if (model[i])
            {
               ++count;
               first = getMin(first, i);
               pastLast = i + 1;
            }
         ASSERT_EQ(set.count(), count) << run << " " << step;
         ASSERT_EQ(set.first(), first);
         ASSERT_EQ(set.pastLast(), pastLast);
         ASSERT_EQ(set.test(index), model[index]);
         S32 below = 0;
         for (S32 i = 0; i < bound; ++i)
            below += model[i];
         ASSERT_EQ(set.countBelow(bound), below);
         ASSERT_EQ(set.anyBelow(bound), below > 0);
         S32 pos = index;
         set.next(pos);
         // A plain scan for the next set flag after index. It stops at 2048, the value next()
         // gives when there is none.
         S32 expected = index + 1;
         while (expected < 2048 && !model[expected])
            ++expected;
         ASSERT_EQ(pos, expected);
      }
      // Every member walked in order, and the stored form reads back as the same set.
      std::vector<S32> walked = members(set);
      std::vector<S32> expected;
      for (S32 i = 0; i < 2048; ++i)
         if (model[i])
            expected.push_back(i);
      ASSERT_EQ(walked, expected);
      MemStream stream(64);
      set.write(stream);
      // Writing leaves the stream at its end, so it is wound back before the read.
      stream.setPosition(0);
      IndexSet again;
      ASSERT_TRUE(again.read(stream));
      ASSERT_TRUE(again == set);
   }
}

TEST(IndexSet, StoredFormsThatAreNoSetFailTheRead)
{
   struct Case
   {
      // The words as they lie in the stream: reserved, count, then the set's words. In the first
      // case the third set word is 0x80000000, bit 31, which gives member 2 * 32 + 31 = 95.
      std::vector<U32> words;
      bool ok;
      std::vector<S32> members;
   } cases[] = {
      {{7, 3, 1, 0, 0x80000000}, true, {0, 95}}, // the reserved word is ignored; words past the count clear
      {{0, 64}, false, {}},                      // the count promises words that are not there
      {{0, 65}, false, {}},                      // more words than a set has
      {{0, 0xFFFFFFFF}, false, {}},
      {{0}, false, {}},
   };
   for (const Case& c : cases)
   {
      std::vector<U32> words = c.words;
      // The count of 65 is backed by 65 words of ones, so this read has to fail because the count
      // is too large and not because the stream runs out.
      if (c.words.size() == 2 && c.words[1] == 65)
         words.resize(2 + 65, ~0u);
      MemStream stream(U32(words.size() * 4), words.data(), true, false);
      // The set starts with members of its own. A good read must replace them, and a failed one
      // must leave the set empty, not as it was.
      IndexSet set = setOf({1, 2000});
      EXPECT_EQ(set.read(stream), c.ok) << c.words.size();
      EXPECT_EQ(members(set), c.members);
   }
}
