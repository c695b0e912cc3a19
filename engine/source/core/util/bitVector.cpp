// BitVector storage and whole-set operations.
#include "core/util/bitVector.h"

// Assignment does the copying, relying on the members' default values so that setSize finds no old
// storage. The whole-set operations work on bytes and must allow for spare bits in the last one.
BitVector::BitVector(const BitVector& other)
{
   *this = other;
}

BitVector& BitVector::operator=(const BitVector& other)
{
   if (this == &other)
      return *this;
   setSize(other.mSize, false);
   if (mSize)
      dMemcpy(mBits, other.mBits, (mSize + 7) / 8);
   return *this;
}

void BitVector::setSize(U32 bits, bool copyBits)
{
   if (bits == 0)
   {
      dFree(mBits);
      mBits = nullptr;
      mByteSize = 0;
      mSize = 0;
      return;
   }
   // Rounds up to bytes, then to words: 33 bits need 5 bytes and get 8. The 64-bit sum keeps sizes
   // near the U32 limit from wrapping.
   const U32 bytes = ((U32((U64(bits) + 7) / 8) + 3) / 4) * 4;
   if (bytes > mByteSize)
   {
      U8* storage = static_cast<U8*>(dMalloc(bytes));
      dMemset(storage, 0, bytes);
      if (copyBits && mBits)
         dMemcpy(storage, mBits, mByteSize);
      dFree(mBits);
      mBits = storage;
      mByteSize = bytes;
   }
   mSize = bits;
}

void BitVector::set()
{
   // Also sets spare bits past mSize, which testAll masks out.
   if (mSize)
      dMemset(mBits, 0xFF, (mSize + 7) / 8);
}

void BitVector::clear()
{
   if (mSize)
      dMemset(mBits, 0, (mSize + 7) / 8);
}

bool BitVector::testAll() const
{
   const U32 whole = mSize / 8;
   for (U32 i = 0; i < whole; ++i)
      if (mBits[i] != 0xFF)
         return false;
   const U32 rest = mSize & 7;
   if (rest)
   {
      // For 10 bits, rest is 2 and the mask is 3.
      const U8 mask = U8((1u << rest) - 1);
      if ((mBits[whole] & mask) != mask)
         return false;
   }
   return true;
}
