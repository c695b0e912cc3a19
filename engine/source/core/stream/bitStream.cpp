// BitStream: bits, scaled values, vectors, compressed points, class ids and the shared packet stream.
#include "core/stream/bitStream.h"

#include "console/consoleObject.h"
#include "core/stream/stringHuffmanCoder.h"
#include "core/util/bitVector.h"
#include "math/mConstants.h"
#include "math/mMathFn.h"
#include "math/mQuat.h"
#include "platform/platformNet.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
   // The storage of the shared packet stream and of the packet flag.
   U8 sPacketBuffer[BitStream::MaxPacketDataSize];
   U8 sPacketFlagBuffer[256];

   // Truncation toward zero that saturates instead of overflowing (NaN gives 0).
   S32 truncateToS32(F64 value)
   {
      // NaN is the one value that differs from itself. It has to be caught here because it would
      // fail both range tests below and reach the cast, which is undefined for NaN.
      if (!(value == value))
         return 0;
      if (value >= 2147483647.0)
         return 2147483647;
      if (value <= -2147483648.0)
         return S32(-2147483647 - 1);
      return S32(value);
   }

   // Lowest byte first whatever the byte order of the machine, so that both ends agree on the
   // stream: 0x12345678 becomes 78 56 34 12. fromBytes is the inverse.
   void toBytes(U32 value, U8 bytes[4])
   {
      bytes[0] = U8(value);
      bytes[1] = U8(value >> 8);
      bytes[2] = U8(value >> 16);
      bytes[3] = U8(value >> 24);
   }

   U32 fromBytes(const U8 bytes[4])
   {
      return U32(bytes[0]) | U32(bytes[1]) << 8 | U32(bytes[2]) << 16 | U32(bytes[3]) << 24;
   }

   // The number of bits that value needs (0 for 0).
   U32 bitsNeeded(U32 value)
   {
      // For example 255 needs 8 bits and 256 needs 9.
      return value ? 32 - U32(std::countl_zero(value)) : 0;
   }

   // 2^bitCount - 1 as a float, for the scaled-float forms.
   F32 scaleOf(S32 bitCount)
   {
      // The count is held within 1 to 31 because shifting a 32-bit value by 32 is undefined. Eight
      // bits give 255.
      return F32((1u << U32(bitCount < 1 ? 1 : bitCount > 31 ? 31 : bitCount)) - 1);
   }
}

//-----------------------------------------------------------------------------
// Buffer

void BitStream::setBuffer(void* buffer, S32 size, S32 maxWriteSize)
{
   // Bit counts are 32-bit: a buffer of 512 MB or more is used up to what they can count.
   const U32 bytes = size < 0 ? 0u : U32(size);
   // A negative maxWriteSize makes the write limit equal to the read limit. The shared packet
   // stream passes both, to read only the received size yet write up to the whole buffer.
   const U32 writeBytes = maxWriteSize < 0 ? bytes : U32(maxWriteSize);
   mDataPtr = static_cast<U8*>(buffer);
   mBufSize = bytes;
   mMaxReadBitNum = U32(std::min<U64>(U64(bytes) * 8, 0xFFFFFFF8u));
   mMaxWriteBitNum = U32(std::min<U64>(U64(writeBytes) * 8, 0xFFFFFFF8u));
   mBitNum = 0;
   mError = false;
   clearCompressionPoint();
}

U32 BitStream::getReadByteSize() const
{
   // A position at or past the end gives 0; the plain subtraction would wrap round to a huge
   // count.
   const U32 whole = mMaxReadBitNum / 8;
   const U32 position = getPosition();
   return whole > position ? whole - position : 0;
}

// The position is not compared with the buffer's limits here; a read or write from beyond them
// sets mError when it is tried. Positions from 536870912 up are held at the last whole byte a
// 32-bit bit count can name.
bool BitStream::setPosition(U32 position)
{
   const U64 bit = U64(position) * 8;
   mBitNum = bit > 0xFFFFFFF8ull ? 0xFFFFFFF8u : U32(bit);
   return true;
}

//-----------------------------------------------------------------------------
// Bits

void BitStream::writeBits(S32 bitCount, const void* bitPtr)
{
   if (bitCount <= 0)
      return;
   // Added in 64 bits so the sum cannot wrap. A write that does not fit stores nothing and leaves
   // the position where it was.
   if (U64(mBitNum) + U32(bitCount) > mMaxWriteBitNum)
   {
      mError = true;
      return;
   }

   const U8* source = static_cast<const U8*>(bitPtr);
   // Bits go lowest first and each is set or cleared alone, so neighbouring bits in a shared byte
   // survive. Writing the 3 bits of 5 at bit 6 puts 1 and 0 into bits 6 and 7 of the first byte
   // and 1 into bit 0 of the next.
   for (U32 i = 0; i < U32(bitCount); ++i)
   {
      const U32 bit = mBitNum + i;
      U8& target = mDataPtr[bit >> 3];
      if (source[i >> 3] & (1u << (i & 7)))
         target |= U8(1u << (bit & 7));
      else
         target &= U8(~(1u << (bit & 7)));
   }
   mBitNum += U32(bitCount);
}

// A read that does not fit leaves the output untouched, which is why readInt zeroes its bytes
// first. When bitCount is no multiple of 8, the spare high bits of the last output byte may hold
// the stream bits that follow, and the caller has to mask them.
void BitStream::readBits(S32 bitCount, void* bitPtr)
{
   if (bitCount <= 0)
      return;
   if (U64(mBitNum) + U32(bitCount) > mMaxReadBitNum)
   {
      mError = true;
      return;
   }

   U8* out = static_cast<U8*>(bitPtr);
   const U32 byteCount = (U32(bitCount) + 7) >> 3;
   const U32 shift = mBitNum & 7;
   U32 from = mBitNum >> 3;
   for (U32 k = 0; k < byteCount; ++k, ++from)
   {
      // Two neighbouring stream bytes give one unaligned byte; nothing past the buffer is touched.
      const U32 low = from < mBufSize ? mDataPtr[from] : 0u;
      const U32 high = shift && from + 1 < mBufSize ? mDataPtr[from + 1] : 0u;
      // With shift 3, the upper five bits of low become the lower five of the result and the
      // lowest three bits of high fill the top.
      out[k] = U8((low >> shift) | (high << (8 - shift)));
   }
   mBitNum += U32(bitCount);
}

// Returns the flag it wrote, so a caller can write and branch in one expression. When the stream
// is full it returns false whatever the flag.
bool BitStream::writeFlag(bool flag)
{
   if (U64(mBitNum) + 1 > mMaxWriteBitNum)
   {
      mError = true;
      return false;
   }
   U8& target = mDataPtr[mBitNum >> 3];
   if (flag)
      target |= U8(1u << (mBitNum & 7));
   else
      target &= U8(~(1u << (mBitNum & 7)));
   ++mBitNum;
   return flag;
}

bool BitStream::readFlag()
{
   if (U64(mBitNum) + 1 > mMaxReadBitNum)
   {
      mError = true;
      return false;
   }
   const U32 byte = mBitNum >> 3;
   const bool flag = byte < mBufSize && (mDataPtr[byte] & (1u << (mBitNum & 7))) != 0;
   ++mBitNum;
   return flag;
}

// Byte runs go through the bit operations in pieces whose bit counts fit their signed count.
static constexpr U32 MaxBytesPerPiece = 1u << 24;

bool BitStream::readBytes(U32 size, void* buffer)
{
   // The whole run is checked before the first piece, so a run that is too long moves no bytes at
   // all. A full piece is 2^27 bits, which fits the signed count of readBits.
   if (U64(mBitNum) + U64(size) * 8 > mMaxReadBitNum)
   {
      mError = true;
      return false;
   }
   U8* out = static_cast<U8*>(buffer);
   for (U32 done = 0; done < size;)
   {
      const U32 piece = std::min(size - done, MaxBytesPerPiece);
      readBits(S32(piece * 8), out + done);
      done += piece;
   }
   return true;
}

bool BitStream::writeBytes(U32 size, const void* buffer)
{
   if (U64(mBitNum) + U64(size) * 8 > mMaxWriteBitNum)
   {
      mError = true;
      return false;
   }
   const U8* in = static_cast<const U8*>(buffer);
   for (U32 done = 0; done < size;)
   {
      const U32 piece = std::min(size - done, MaxBytesPerPiece);
      writeBits(S32(piece * 8), in + done);
      done += piece;
   }
   return true;
}

//-----------------------------------------------------------------------------
// Integers

void BitStream::writeInt(S32 value, S32 bitCount)
{
   // Only the lowest bitCount bits travel and higher ones are dropped without an error: 300 in 8
   // bits arrives as 44.
   U8 bytes[4];
   toBytes(U32(value), bytes);
   writeBits(bitCount > 32 ? 32 : bitCount, bytes);
}

S32 BitStream::readInt(S32 bitCount)
{
   if (bitCount > 32)
      bitCount = 32;
   U8 bytes[4] = {0, 0, 0, 0};
   readBits(bitCount, bytes);
   const U32 word = fromBytes(bytes);
   if (bitCount >= 32)
      return S32(word);
   if (bitCount <= 0)
      return 0;
   // Removes the following stream bits that readBits may leave in the last byte. The result is not
   // sign-extended, so below 32 bits it is never negative; readSignedInt handles signs.
   return S32(word & ((1u << U32(bitCount)) - 1));
}

void BitStream::writeSignedInt(S32 value, S32 bitCount)
{
   // Sent as a sign flag and then the magnitude in bitCount - 1 bits, so 8 bits cover -127 to 127.
   // Negating as unsigned keeps the lowest S32 value from overflowing.
   const U32 magnitude = value < 0 ? 0u - U32(value) : U32(value);
   writeFlag(value < 0);
   writeInt(S32(magnitude), bitCount - 1);
}

S32 BitStream::readSignedInt(S32 bitCount)
{
   const bool negative = readFlag();
   const U32 magnitude = U32(readInt(bitCount - 1));
   return negative ? S32(0u - magnitude) : S32(magnitude);
}

void BitStream::writeRangedU32(U32 value, U32 rangeStart, U32 rangeEnd)
{
   // Sends the distance from rangeStart in just enough bits for the whole range: 13 in 10 to 20
   // goes as 3 in 4 bits. Equal bounds take no bits, and the reader then returns rangeStart. The
   // value must lie in the range, and both ends must pass the same bounds.
   writeInt(S32(value - rangeStart), S32(bitsNeeded(rangeEnd - rangeStart)));
}

U32 BitStream::readRangedU32(U32 rangeStart, U32 rangeEnd)
{
   return U32(readInt(S32(bitsNeeded(rangeEnd - rangeStart)))) + rangeStart;
}

//-----------------------------------------------------------------------------
// Scaled floats

void BitStream::writeFloat(F32 f, S32 bitCount)
{
   // Meant for values from 0 to 1, which are not clamped here. The product is truncated, so 0.5 in
   // 8 bits is sent as 127 and read back as about 0.498, while 0 and 1 come back exactly.
   writeInt(truncateToS32(F32(f * scaleOf(bitCount))), bitCount);
}

F32 BitStream::readFloat(S32 bitCount)
{
   return F32(readInt(bitCount)) / scaleOf(bitCount);
}

void BitStream::writeSignedFloat(F32 f, S32 bitCount)
{
   // Maps -1 to 1 onto 0 to 1 before scaling. Zero has no exact code: in 8 bits it is sent as 127
   // and read back as about -0.004.
   writeInt(truncateToS32(F32(F32((f + 1.0f) * 0.5f) * scaleOf(bitCount))), bitCount);
}

F32 BitStream::readSignedFloat(S32 bitCount)
{
   return F32(2.0f * F32(readInt(bitCount))) / scaleOf(bitCount) - 1.0f;
}

//-----------------------------------------------------------------------------
// Vectors and transforms

void BitStream::writeNormalVector(const Point3F& vec, S32 bitCount)
{
   // The direction goes as two angles, each divided by its largest size to fit -1 to 1. phi spans
   // twice the range of theta, so its one extra bit gives both about the same angular step. The
   // length of vec is not sent.
   const F32 phi = F32(mAtan(vec.x, vec.y) / M_PI_F);
   const F32 theta = F32(mAtan(vec.z, mSqrt(vec.x * vec.x + vec.y * vec.y)) / M_HALFPI_F);
   writeSignedFloat(phi, bitCount + 1);
   writeSignedFloat(theta, bitCount);
}

void BitStream::readNormalVector(Point3F* vec, S32 bitCount)
{
   const F32 phi = F32(readSignedFloat(bitCount + 1) * M_PI_F);
   const F32 theta = F32(readSignedFloat(bitCount) * M_HALFPI_F);
   // Rebuilt from the angles alone, so the result has unit length up to rounding.
   vec->x = mSin(phi) * mCos(theta);
   vec->y = mCos(phi) * mCos(theta);
   vec->z = mSin(theta);
}

void BitStream::writeAffineTransform(const MatrixF& matrix)
{
   const Point3F position = matrix.getPosition();
   writeF32(position.x);
   writeF32(position.y);
   writeF32(position.z);

   QuatF q(matrix);
   // The reader works out w from the other three parts as the square root of 1 minus their
   // squares, which holds only for a unit quaternion. That leaves just the sign of w to send, as
   // one flag.
   q.normalize();
   writeF32(q.x);
   writeF32(q.y);
   writeF32(q.z);
   writeFlag(q.w < 0.0f);
}

void BitStream::readAffineTransform(MatrixF* matrix)
{
   Point3F position;
   readF32(&position.x);
   readF32(&position.y);
   readF32(&position.z);

   QuatF q;
   readF32(&q.x);
   readF32(&q.y);
   readF32(&q.z);
   F32 sum = q.x * q.x + q.y * q.y + q.z * q.z;
   if (!(sum <= 1.0f))
      sum = 1.0f; // also catches NaN from a bad packet
   q.w = mSqrt(1.0f - sum);
   if (readFlag())
      q.w = -q.w;

   q.setMatrix(matrix);
   matrix->setPosition(position);
}

//-----------------------------------------------------------------------------
// Compressed points

namespace
{
   // Indexed by the type code of a compressed point. One bit of each count is the sign, so 16, 18
   // and 20 bits hold magnitudes below 32768, 131072 and 524288, the limits tested in
   // writeCompressedPoint. Type 3 sends plain floats and does not use its entry.
   const S32 sPointBitCounts[4] = {16, 18, 20, 32};
}

void BitStream::writeCompressedPoint(const Point3F& p, F32 scale)
{
   const Point3F delta(p.x - mCompressPoint.x, p.y - mCompressPoint.y, p.z - mCompressPoint.z);
   const F32 invScale = 1.0f / scale;
   const F32 dist = mSqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
   // The distance in units of scale. No single axis can exceed it, so one test picks a width that
   // suits all three. With scale 0.5, a point 20000 away gives 40000, hence type 1 and 2 + 3 * 18
   // = 56 bits. A NaN distance fails every test and takes type 3.
   const F32 v = dist * invScale;

   U32 type;
   if (v < 32768.0f)
      type = 0;
   else if (v < 131072.0f)
      type = 1;
   else if (v < 524288.0f)
      type = 2;
   else
      type = 3;

   writeInt(S32(type), 2);
   if (type == 3)
   {
      // The point itself goes out here, not its offset, so the reader does not add mCompressPoint
      // for this type.
      writeF32(p.x);
      writeF32(p.y);
      writeF32(p.z);
      return;
   }

   const S32 bits = sPointBitCounts[type];
   writeSignedInt(truncateToS32(F32(delta.x * invScale)), bits);
   writeSignedInt(truncateToS32(F32(delta.y * invScale)), bits);
   writeSignedInt(truncateToS32(F32(delta.z * invScale)), bits);
}

void BitStream::readCompressedPoint(Point3F* p, F32 scale)
{
   const U32 type = U32(readInt(2));
   if (type == 3)
   {
      readF32(&p->x);
      readF32(&p->y);
      readF32(&p->z);
      return;
   }

   const S32 bits = sPointBitCounts[type];
   const S32 x = readSignedInt(bits);
   const S32 y = readSignedInt(bits);
   const S32 z = readSignedInt(bits);
   // Comes out right only when mCompressPoint and scale equal the writer's. Truncation on the
   // writing side leaves an error of up to about one scale unit per axis.
   p->x = mCompressPoint.x + F32(x) * scale;
   p->y = mCompressPoint.y + F32(y) * scale;
   p->z = mCompressPoint.z + F32(z) * scale;
}

//-----------------------------------------------------------------------------
// Class ids

void BitStream::writeClassId(U32 classId, U32 classType, U32 classGroup)
{
   // Checked before either value is used to look up the bit size. The writer marks the stream as
   // failed, while readClassId answers -1 and leaves mError alone.
   if (classType >= AbstractClassRep::NetClassTypesCount || classGroup >= AbstractClassRep::NetClassGroupsCount)
   {
      mError = true;
      return;
   }
   writeInt(S32(classId), S32(AbstractClassRep::getNetClassBitSize(classGroup, classType)));
}

S32 BitStream::readClassId(U32 classType, U32 classGroup)
{
   if (classType >= AbstractClassRep::NetClassTypesCount || classGroup >= AbstractClassRep::NetClassGroupsCount)
      return -1;
   const U32 id = U32(readInt(S32(AbstractClassRep::getNetClassBitSize(classGroup, classType))));
   // The bit field may be able to hold numbers beyond the registered classes, so the id is
   // compared with the count before a caller can use it.
   return id < AbstractClassRep::getNetClassCount(classGroup, classType) ? S32(id) : -1;
}

//-----------------------------------------------------------------------------
// Bit vectors

void BitStream::writeBitVector(const BitVector& vector)
{
   const U32 size = vector.getSize();
   // The flag selects the width of the size: vectors under 128 bits spend 8 bits on it, longer
   // ones 33.
   if (writeFlag(size < 128))
      writeInt(S32(size), 7);
   else
      writeInt(S32(size), 32);
   if (size)
      writeBits(S32(size), vector.getBits());
}

bool BitStream::readBitVector(BitVector& vector)
{
   const U32 size = readFlag() ? U32(readInt(7)) : U32(readInt(32));
   // mError stays set from earlier operations too, so after any failure on this stream the vector
   // is left as it was.
   if (mError)
      return false;
   // The count comes from the packet: it can be no more than the bits that are left.
   if (U64(mBitNum) + size > mMaxReadBitNum)
   {
      mError = true;
      return false;
   }
   vector.setSize(size, true);
   if (size)
      readBits(S32(size), vector.getBits());
   return true;
}

//-----------------------------------------------------------------------------
// Strings

void BitStream::writeString(const char* text, S32 maxLength)
{
   StringHuffmanCoder::get().writeString(this, text, maxLength);
}

void BitStream::readString(char buffer[256])
{
   StringHuffmanCoder::get().readString(this, buffer);
}

//-----------------------------------------------------------------------------
// The shared packet stream

namespace
{
   BitStream& sharedPacketStream()
   {
      static BitStream stream(sPacketBuffer, BitStream::MaxPacketDataSize);
      return stream;
   }
}

BitStream* BitStream::getSharedPacketStream(U32 size)
{
   // A larger size would let reads run past the fixed buffer.
   if (size == 0 || size > MaxPacketDataSize)
      size = MaxPacketDataSize;
   // There is one stream and one buffer for all callers. Each call rewinds it and clears its
   // error, so a packet has to be finished and sent before the next call.
   BitStream& stream = sharedPacketStream();
   stream.setBuffer(sPacketBuffer, S32(size), S32(MaxPacketDataSize));
   return &stream;
}

void BitStream::sendSharedPacketStream(const NetAddress& address)
{
   const BitStream& stream = sharedPacketStream();
   Net::sendto(address, sPacketBuffer, S32(stream.getPosition()));
}

void resetPacketFlag()
{
   sPacketFlagBuffer[0] = 0;
}

//-----------------------------------------------------------------------------
// ResizeBitStream

ResizeBitStream::ResizeBitStream(U32 minSpace, U32 initialSize) : BitStream(nullptr, 0), mMinSpace(minSpace)
{
   // The default leaves room for two stretches of minSpace. One byte is still allocated when the
   // size comes out as 0.
   if (initialSize == 0)
      initialSize = minSpace * 2;
   U8* buffer = static_cast<U8*>(dMalloc(initialSize ? initialSize : 1));
   dMemset(buffer, 0, initialSize ? initialSize : 1);
   setBuffer(buffer, S32(initialSize), S32(initialSize));
}

ResizeBitStream::~ResizeBitStream()
{
   // mDataPtr is owned here and may have been moved by validate, so the current pointer is the one
   // to free.
   dFree(mDataPtr);
}

// Call this before a batch of writes, since the write methods fail at the limit and do not grow
// the buffer. It ensures mMinSpace bytes after the position and keeps the position and contents;
// growing may move the buffer, so pointers into it go stale.
void ResizeBitStream::validate()
{
   const U32 position = getPosition();
   if (U64(position) + mMinSpace <= mBufSize)
      return;

   // With mMinSpace 1500, a buffer of 3000 and position 1600, 3100 bytes are wanted and the buffer
   // grows to 4600. Doubling the space saves a reallocation on every call.
   const U32 newSize = position + 2 * mMinSpace;
   U8* buffer = static_cast<U8*>(dRealloc(mDataPtr, newSize));
   if (newSize > mBufSize)
      dMemset(buffer + mBufSize, 0, newSize - mBufSize);
   mDataPtr = buffer;
   mBufSize = newSize;
   mMaxReadBitNum = U32(std::min<U64>(U64(newSize) * 8, 0xFFFFFFF8u));
   mMaxWriteBitNum = mMaxReadBitNum;
}
