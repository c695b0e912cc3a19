// BitStream: the bit-level stream of the network layer (packets, events, ghost updates, moves).
//
// Values take exactly the bits asked for, with no byte alignment: bit b of the stream is bit (b mod 8),
// counted from the least significant, of byte b / 8, and values go least significant bit first. Every
// width, scale and the string code table below are part of the wire format that peers share.
//
// A call that would pass the read or write limit moves nothing, leaves the position where it was and sets
// the error flag, which stays set until the buffer is set again; later calls that fit still succeed. The
// flag, not the single results, tells whether a whole packet went through.
#pragma once

#include "core/stream/stream.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"

class BitVector;
struct NetAddress;

class BitStream : public Stream
{
public:
   /// maxWriteSize < 0 writes up to size bytes.
   BitStream(void* buffer, S32 size, S32 maxWriteSize = -1) { setBuffer(buffer, size, maxWriteSize); }
   ~BitStream() override = default;

   /// Points the stream at a buffer (not owned): position 0, error cleared, compression point 0.
   void setBuffer(void* buffer, S32 size, S32 maxWriteSize = -1);
   U8* getBuffer() const { return mDataPtr; }
   /// The byte the bit position lies in.
   U8* getBytePtr() const { return mDataPtr + getPosition(); }
   /// Whole bytes left to read.
   U32 getReadByteSize() const;

   U32 getCurPos() const { return mBitNum; }
   void setCurPos(U32 bitPosition) { mBitNum = bitPosition; }
   /// True once a read or write ran past its limit.
   bool hasError() const { return mError; }
   U32 getMaxReadBitNum() const { return mMaxReadBitNum; }
   U32 getMaxWriteBitNum() const { return mMaxWriteBitNum; }

   /// Growable streams make room for the next chunk here; a plain stream does nothing.
   virtual void validate() {}

   // --- Stream
   bool readBytes(U32 size, void* buffer) override;
   bool writeBytes(U32 size, const void* buffer) override;
   bool hasCapability(U32) const override { return true; }
   /// (bit position + 7) / 8.
   U32 getPosition() const override { return U32((U64(mBitNum) + 7) / 8); }
   bool setPosition(U32 position) override;
   U32 getStreamSize() override { return mBufSize; }
   /// Huffman-coded strings (a flag, an 8-bit length, then codes or raw bytes).
   void readString(char buffer[256]) override;
   void writeString(const char* text, S32 maxLength = 255) override;

   // --- bits
   virtual void writeBits(S32 bitCount, const void* bitPtr);
   /// Destination byte k gets stream bits 8k to 8k + 7 from the position on; the bits of the last byte
   /// above bitCount are the stream's following bits (zeros past the end of the buffer).
   virtual void readBits(S32 bitCount, void* bitPtr);
   virtual bool writeFlag(bool flag);
   virtual bool readFlag();

   // --- integers
   void writeInt(S32 value, S32 bitCount);
   S32 readInt(S32 bitCount);
   /// A sign flag, then the magnitude in bitCount - 1 bits.
   void writeSignedInt(S32 value, S32 bitCount);
   S32 readSignedInt(S32 bitCount);
   /// value - min in the bits max - min needs (none when they are equal).
   void writeRangedU32(U32 value, U32 rangeStart, U32 rangeEnd);
   U32 readRangedU32(U32 rangeStart, U32 rangeEnd);

   // --- floats scaled to integers (bitCount 1 to 31; conversions truncate toward zero)
   /// f in [0, 1].
   void writeFloat(F32 f, S32 bitCount);
   F32 readFloat(S32 bitCount);
   /// f in [-1, 1].
   void writeSignedFloat(F32 f, S32 bitCount);
   F32 readSignedFloat(S32 bitCount);

   // --- vectors and transforms
   /// A unit vector as two angles: the heading in bitCount + 1 bits, the elevation in bitCount bits.
   void writeNormalVector(const Point3F& vec, S32 bitCount);
   void readNormalVector(Point3F* vec, S32 bitCount);
   /// The translation and the rotation's x, y, z as floats, then the sign of w as a flag.
   void writeAffineTransform(const MatrixF& matrix);
   void readAffineTransform(MatrixF* matrix);

   // --- positions relative to the compression point
   void setCompressionPoint(const Point3F& p) { mCompressPoint = p; }
   void clearCompressionPoint() { mCompressPoint.set(0.0f, 0.0f, 0.0f); }
   const Point3F& getCompressionPoint() const { return mCompressPoint; }
   /// A 2-bit size class, then either three signed integers of 16, 18 or 20 bits (the offset divided
   /// by scale) or, for far points, the absolute point as three floats.
   void writeCompressedPoint(const Point3F& p, F32 scale);
   void readCompressedPoint(Point3F* p, F32 scale);

   // --- network class ids, in the registered bit width of their group and type
   void writeClassId(U32 classId, U32 classType, U32 classGroup);
   /// The id, or -1 when it is not below the registered class count.
   S32 readClassId(U32 classType, U32 classGroup);

   // --- bit vectors: a flag (fewer than 128 bits), the count in 7 or 32 bits, then the bits
   void writeBitVector(const BitVector& vector);
   /// False (error set, vector untouched) when the count is more than the bits that remain.
   bool readBitVector(BitVector& vector);

   // --- the shared packet stream (main thread only)
   /// The one stream over the fixed 1,500-byte packet buffer: reads up to size bytes (0, or more than
   /// the buffer holds, means 1,500), writes up to 1,500 bytes.
   static BitStream* getSharedPacketStream(U32 size = 0);
   /// Sends the written bytes of the shared packet stream as one datagram.
   static void sendSharedPacketStream(const NetAddress& address);

   static constexpr U32 MaxPacketDataSize = 1500;

protected:
   U8* mDataPtr = nullptr;
   U32 mBitNum = 0;
   U32 mBufSize = 0;
   bool mError = false;
   U32 mMaxReadBitNum = 0;
   U32 mMaxWriteBitNum = 0;
   Point3F mCompressPoint;
};

/// A BitStream over a buffer of its own that grows when validate finds less than the minimum free space.
class ResizeBitStream : public BitStream
{
public:
   /// initialSize 0 means 2 * minSpace.
   explicit ResizeBitStream(U32 minSpace = 1500, U32 initialSize = 0);
   ~ResizeBitStream() override;

   /// With fewer than minSpace bytes free after the position, the buffer grows to the byte position
   /// plus twice minSpace (contents kept) and both limits follow it.
   void validate() override;

private:
   U32 mMinSpace;
};

/// Clears the first byte of the shared 256-byte packet flag buffer; packet code calls it before it
/// writes or reads a packet.
void resetPacketFlag();
