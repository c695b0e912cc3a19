// ShapeBuffer: the packed body of a shape file, three streams of 32-bit, 16-bit and 8-bit values that
// are read and written side by side, each value at its natural width.
//
// Reading never goes past a stream's end: a read that would is refused, yields zeros and marks the buffer
// failed, so a reader can go on to its next check and give up there. Counts from the file are checked
// with fits*() before anything is sized by them.
#pragma once

#include "math/mBox.h"
#include "math/mPoint3.h"

#include <bit>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the streams are read in place as little-endian");

class ShapeBuffer
{
public:
   // --- reading
   /// Points the reader at a packed buffer: the 32-bit stream is words [0, start16), the 16-bit stream
   /// words [start16, start8), the 8-bit stream words [start8, wordCount). False when the starts do not
   /// lie in that order inside the buffer.
   bool beginRead(const U8* data, U32 wordCount, U32 start16, U32 start8);

   bool failed() const { return mFailed; }
   /// Marks the buffer failed for a reason a reader found (an index or count that makes no sense).
   void fail() { mFailed = true; }

   U32 read32();
   S32 readS32() { return S32(read32()); }
   F32 readF32() { return std::bit_cast<F32>(read32()); }
   /// Three floats.
   void readPoint(Point3F& p) { read32(&p, 3); }
   /// Six floats: min x, y, z, then max x, y, z.
   void readBox(Box3F& box)
   {
      readPoint(box.minExtents);
      readPoint(box.maxExtents);
   }
   /// count words into dst (count * 4 bytes); refused when fewer remain.
   bool read32(void* dst, U32 count);
   bool skip32(U64 count);
   U16 read16();
   bool read16(void* dst, U32 count);
   bool skip16(U64 count);
   U8 read8();
   bool read8(void* dst, U32 count);
   bool skip8(U64 count);

   U32 remaining32() const { return mEnd32 - mPos32; }
   U32 remaining16() const { return mEnd16 - mPos16; }
   U32 remaining8() const { return mEnd8 - mPos8; }
   /// Whether count items of perItem values each remain in the stream (so that a count from the file may
   /// size an array). A count that does not fit marks the buffer failed.
   bool fits32(U64 count, U32 perItem = 1) { return fits(count * perItem, remaining32()); }
   bool fits16(U64 count, U32 perItem = 1) { return fits(count * perItem, remaining16()); }
   bool fits8(U64 count, U32 perItem = 1) { return fits(count * perItem, remaining8()); }

   /// The 8-bit stream from the read position on, for reading terminated names in place.
   const U8* bytesHere() const { return mData + mPos8; }

   /// Consumes one checkpoint value from each stream; the values are not compared.
   void readCheckpoint();

   // --- writing
   void beginWrite();
   void write32(U32 value) { mOut32.push_back(value); }
   void writeS32(S32 value) { write32(U32(value)); }
   void writeF32(F32 value) { write32(std::bit_cast<U32>(value)); }
   void writePoint(const Point3F& p) { write32(&p, 3); }
   void writeBox(const Box3F& box)
   {
      writePoint(box.minExtents);
      writePoint(box.maxExtents);
   }
   /// count words from src, or zeros when src is null.
   void write32(const void* src, U32 count);
   void write16(const void* src, U32 count);
   void write8(const void* src, U32 count);
   void write8(U8 value) { mOut8.push_back(value); }
   /// Stores the next checkpoint counter in each stream.
   void writeCheckpoint();

   U32 written32() const { return U32(mOut32.size()); }
   /// The whole body in file order with the 16- and 8-bit streams padded to whole words, and their word
   /// offsets.
   std::vector<U32> packWritten(U32* start16, U32* start8) const;

private:
   bool fits(U64 wanted, U32 remaining);

   const U8* mData = nullptr;
   // Stream positions and ends in units of their own width, counted from mData.
   U32 mPos32 = 0, mEnd32 = 0;
   U32 mPos16 = 0, mEnd16 = 0;
   U32 mPos8 = 0, mEnd8 = 0;
   bool mFailed = false;

   std::vector<U32> mOut32;
   std::vector<U16> mOut16;
   std::vector<U8> mOut8;
   U32 mCheckpoint = 0;
};
