// Index sets: whole-set operations, member walks, shifting, and the stored form.
#include "ts/indexSet.h"

#include "core/stream/stream.h"

#include <bit>
#include <cstring>

namespace
{
   /// Bits 0 .. n-1 of a word, for 0 <= n < 32.
   U32 lowBits(S32 n)
   {
      // n = 5 gives 0x1F and n = 0 gives 0. Shifting a 32-bit value by 32 is undefined, so callers
      // pass a remainder modulo 32.
      return (1u << n) - 1u;
   }

   /// The word above which insertAt and removeAt need not look: the word after the last member's.
   S32 topWord(S32 pastLast)
   {
      // The extra word is there for insertAt, which can carry bit 31 into it. With 40 as the last
      // member, pastLast is 41 and the result 2; the cap keeps it at most 63.
      return pastLast / 32 + 1 >= IndexSet::WordCount ? IndexSet::WordCount - 1 : pastLast / 32 + 1;
   }
}

void IndexSet::clear()
{
   std::memset(mWords, 0, sizeof(mWords));
}

void IndexSet::clearBelow(S32 n)
{
   // Whole words first, then the part of the last one: n = 70 clears words 0 and 1 and bits 0 to 5
   // of word 2.
   for (S32 i = 0; i < n / 32; ++i)
      mWords[i] = 0;
   // Without this test a bound of 2048 would touch word 64, which is past the array. The other
   // functions taking a bound do the same.
   if (n % 32)
      mWords[n / 32] &= ~lowBits(n % 32);
}

void IndexSet::setBelow(S32 n)
{
   for (S32 i = 0; i < n / 32; ++i)
      mWords[i] = ~0u;
   if (n % 32)
      mWords[n / 32] |= lowBits(n % 32);
}

bool IndexSet::anyBelow(S32 n) const
{
   for (S32 i = 0; i < n / 32; ++i)
      if (mWords[i])
         return true;
   return n % 32 && (mWords[n / 32] & lowBits(n % 32));
}

S32 IndexSet::countBelow(S32 n) const
{
   S32 count = 0;
   for (S32 i = 0; i < n / 32; ++i)
      count += std::popcount(mWords[i]);
   if (n % 32)
      count += std::popcount(mWords[n / 32] & lowBits(n % 32));
   return count;
}

void IndexSet::intersectWith(const IndexSet& other)
{
   for (S32 i = 0; i < WordCount; ++i)
      mWords[i] &= other.mWords[i];
}

void IndexSet::unionWith(const IndexSet& other)
{
   for (S32 i = 0; i < WordCount; ++i)
      mWords[i] |= other.mWords[i];
}

void IndexSet::subtract(const IndexSet& other)
{
   for (S32 i = 0; i < WordCount; ++i)
      mWords[i] &= ~other.mWords[i];
}

S32 IndexSet::first() const
{
   for (S32 i = 0; i < WordCount; ++i)
      if (mWords[i])
         return 32 * i + std::countr_zero(mWords[i]);
   return Capacity;
}

S32 IndexSet::pastLast() const
{
   // With 67 as the largest member, word 2 is 8 and has 28 leading zeros, so the result is 64 + 32
   // - 28 = 68.
   for (S32 i = WordCount - 1; i >= 0; --i)
      if (mWords[i])
         return 32 * i + 32 - std::countl_zero(mWords[i]);
   return 0;
}

void IndexSet::next(S32& pos) const
{
   // Stepping on from 2047 would index word 64.
   if (pos >= Capacity - 1)
   {
      pos = Capacity;
      return;
   }
   ++pos;
   S32 word = pos / 32;
   // Masks off the members below the new pos in its own word; later words are taken whole. With
   // members 3 and 40, pos 3 becomes 4, word 0 masks to 0, and word 1 has bit 8 set, giving 40.
   U32 above = mWords[word] & ~lowBits(pos % 32);
   while (!above)
   {
      if (++word == WordCount)
      {
         pos = Capacity;
         return;
      }
      above = mWords[word];
   }
   pos = 32 * word + std::countr_zero(above);
}

void IndexSet::insertAt(S32 index, bool value)
{
   const S32 w = index / 32;
   const S32 k = index % 32;
   // Runs from the top down so that each word takes bit 31 of its lower neighbour before that
   // neighbour is shifted; word w itself is changed last for the same reason.
   for (S32 i = topWord(pastLast()); i > w; --i)
      mWords[i] = mWords[i] << 1 | mWords[i - 1] >> 31;
   const U32 old = mWords[w];
   const U32 bit = 1u << k;
   // Bits below k stay, bits from k up move by one, and bit k is set from value. Members 0, 1, 3
   // with index 1 and value false become 0, 2, 4.
   mWords[w] = (old & lowBits(k)) | ((old << 1) & ~lowBits(k) & ~bit) | (value ? bit : 0u);
}

void IndexSet::removeAt(S32 index)
{
   const S32 w = index / 32;
   const S32 k = index % 32;
   const U32 old = mWords[w];
   mWords[w] = (old & lowBits(k)) | ((old >> 1) & ~lowBits(k));
   const S32 top = topWord(pastLast());
   // Runs upward: bit 0 of each word moves into bit 31 of the word below, which that word's own
   // shift has just left empty.
   for (S32 i = w + 1; i <= top; ++i)
   {
      if (mWords[i] & 1u)
         mWords[i - 1] |= 1u << 31;
      mWords[i] >>= 1;
   }
}

S32 IndexSet::usedWords() const
{
   for (S32 i = WordCount - 1; i >= 0; --i)
      if (mWords[i])
         return i + 1;
   return 0;
}

void IndexSet::write(Stream& stream) const
{
   const S32 used = usedWords();
   stream.write(U32(0));
   stream.write(U32(used));
   // Words past the last non-zero one are left out, so a set holding only 40 stores 0, 2, 0,
   // 0x100, and an empty one just two zeros.
   for (S32 i = 0; i < used; ++i)
      stream.write(mWords[i]);
}

bool IndexSet::read(Stream& stream)
{
   // The stored form omits trailing zero words, so anything not read must already be zero. The
   // bound on used is checked before the loop writes into the array.
   clear();
   U32 reserved = 0;
   U32 used = 0;
   if (!stream.read(&reserved) || !stream.read(&used) || used > U32(WordCount))
      return false;
   for (U32 i = 0; i < used; ++i)
      if (!stream.read(&mWords[i]))
      {
         clear();
         return false;
      }
   return true;
}

bool IndexSet::operator==(const IndexSet& other) const
{
   return std::memcmp(mWords, other.mWords, sizeof(mWords)) == 0;
}
