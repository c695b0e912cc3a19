// BitVector: a set of bits in whole 4-byte words of storage; bit i is bit (i mod 8) of byte (i div 8).
//
// Bits outside the set are refused: tests of them are false and writes do nothing.
#pragma once

#include "platform/platform.h"

class BitVector
{
public:
   BitVector() = default;
   explicit BitVector(U32 bits) { setSize(bits, false); }
   BitVector(const BitVector& other);
   BitVector& operator=(const BitVector& other);
   ~BitVector() { dFree(mBits); }

   /// Sets the number of bits. Storage only grows (to whole 4-byte words); copyBits keeps the old bits
   /// when it has to grow. New storage starts cleared. 0 bits frees the storage.
   void setSize(U32 bits, bool copyBits = true);
   U32 getSize() const { return mSize; }
   U32 getByteSize() const { return mByteSize; }
   const U8* getBits() const { return mBits; }
   U8* getBits() { return mBits; }

   void set(U32 bit)
   {
      if (bit < mSize)
         mBits[bit >> 3] |= U8(1u << (bit & 7));
   }
   void set(U32 bit, bool value) { value ? set(bit) : clear(bit); }
   void clear(U32 bit)
   {
      if (bit < mSize)
         mBits[bit >> 3] &= U8(~(1u << (bit & 7)));
   }
   bool test(U32 bit) const { return bit < mSize && (mBits[bit >> 3] & (1u << (bit & 7))) != 0; }

   /// Sets or clears every bit.
   void set();
   void clear();
   /// True when every bit is set (and for an empty set).
   bool testAll() const;

private:
   U8* mBits = nullptr;
   U32 mByteSize = 0;
   U32 mSize = 0;
};
