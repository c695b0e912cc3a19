// The packed shape-file body: bounded reads of its three streams and the writer's three growing streams.
#include "ts/tsShapeBuffer.h"

#include <cstring>

// Serves one packed block as three independent streams, and builds such a block from three growing
// vectors. beginRead gives each stream a position and an end in units of its own width: starts 10
// and 14 in 20 words give 16-bit positions 20 to 28 and bytes 56 to 80. Every read and skip passes
// through fits, whose failure flag stays set until the next beginRead, so a caller may read on and
// test it later. Writing runs from beginWrite through the write calls to packWritten.
bool ShapeBuffer::beginRead(const U8* data, U32 wordCount, U32 start16, U32 start8)
{
   mData = data;
   mFailed = false;
   if (start16 > start8 || start8 > wordCount)
   {
      mPos32 = mEnd32 = mPos16 = mEnd16 = mPos8 = mEnd8 = 0;
      mFailed = true;
      return false;
   }
   mPos32 = 0;
   mEnd32 = start16;
   mPos16 = start16 * 2;
   mEnd16 = start8 * 2;
   mPos8 = start8 * 4;
   mEnd8 = wordCount * 4;
   return true;
}

// The wanted count is 64 bits wide so that a huge count is compared whole instead of wrapping to a
// small one.
bool ShapeBuffer::fits(U64 wanted, U32 remaining)
{
   if (wanted <= remaining)
      return true;
   mFailed = true;
   return false;
}

U32 ShapeBuffer::read32()
{
   U32 value = 0;
   read32(&value, 1);
   return value;
}

bool ShapeBuffer::read32(void* dst, U32 count)
{
   if (count == 0)
      return true;
   if (!fits32(count))
   {
      // A refused read zeroes the full count, so dst must have room for it even then; the position
      // does not move.
      std::memset(dst, 0, size_t(count) * 4);
      return false;
   }
   std::memcpy(dst, mData + size_t(mPos32) * 4, size_t(count) * 4);
   mPos32 += count;
   return true;
}

bool ShapeBuffer::skip32(U64 count)
{
   if (!fits32(count))
      return false;
   // The narrowing loses nothing, since fits32 has bounded the count by a 32-bit remainder.
   mPos32 += U32(count);
   return true;
}

U16 ShapeBuffer::read16()
{
   U16 value = 0;
   read16(&value, 1);
   return value;
}

bool ShapeBuffer::read16(void* dst, U32 count)
{
   if (count == 0)
      return true;
   if (!fits16(count))
   {
      std::memset(dst, 0, size_t(count) * 2);
      return false;
   }
   std::memcpy(dst, mData + size_t(mPos16) * 2, size_t(count) * 2);
   mPos16 += count;
   return true;
}

bool ShapeBuffer::skip16(U64 count)
{
   if (!fits16(count))
      return false;
   mPos16 += U32(count);
   return true;
}

U8 ShapeBuffer::read8()
{
   U8 value = 0;
   read8(&value, 1);
   return value;
}

bool ShapeBuffer::read8(void* dst, U32 count)
{
   if (count == 0)
      return true;
   if (!fits8(count))
   {
      std::memset(dst, 0, count);
      return false;
   }
   std::memcpy(dst, mData + mPos8, count);
   mPos8 += count;
   return true;
}

bool ShapeBuffer::skip8(U64 count)
{
   if (!fits8(count))
      return false;
   mPos8 += U32(count);
   return true;
}

void ShapeBuffer::readCheckpoint()
{
   read32();
   read16();
   read8();
}

void ShapeBuffer::beginWrite()
{
   mOut32.clear();
   mOut16.clear();
   mOut8.clear();
   mCheckpoint = 0;
}

void ShapeBuffer::write32(const void* src, U32 count)
{
   const size_t at = mOut32.size();
   // Growing with zeros is what makes a null src write count zeros.
   mOut32.resize(at + count, 0);
   if (src && count)
      std::memcpy(mOut32.data() + at, src, size_t(count) * 4);
}

void ShapeBuffer::write16(const void* src, U32 count)
{
   const size_t at = mOut16.size();
   mOut16.resize(at + count, 0);
   if (src && count)
      std::memcpy(mOut16.data() + at, src, size_t(count) * 2);
}

void ShapeBuffer::write8(const void* src, U32 count)
{
   const size_t at = mOut8.size();
   mOut8.resize(at + count, 0);
   if (src && count)
      std::memcpy(mOut8.data() + at, src, count);
}

void ShapeBuffer::writeCheckpoint()
{
   mOut32.push_back(mCheckpoint);
   // The narrower streams keep only the low bits, so checkpoint 256 is stored as 0 among the
   // bytes.
   mOut16.push_back(U16(mCheckpoint));
   mOut8.push_back(U8(mCheckpoint));
   ++mCheckpoint;
}

std::vector<U32> ShapeBuffer::packWritten(U32* start16, U32* start8) const
{
   // Both sizes round up to whole words: three 16-bit values take 2 words, five bytes also take 2.
   // The zero-filled result supplies the padding.
   const U32 words16 = U32((mOut16.size() + 1) / 2);
   const U32 words8 = U32((mOut8.size() + 3) / 4);
   *start16 = U32(mOut32.size());
   *start8 = *start16 + words16;
   std::vector<U32> words(size_t(*start8) + words8, 0);
   if (!mOut32.empty())
      std::memcpy(words.data(), mOut32.data(), mOut32.size() * 4);
   if (!mOut16.empty())
      std::memcpy(words.data() + *start16, mOut16.data(), mOut16.size() * 2);
   if (!mOut8.empty())
      std::memcpy(words.data() + *start8, mOut8.data(), mOut8.size());
   return words;
}
