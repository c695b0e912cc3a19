#include "console/objects/simObject.h"
#include "core/stream/bitStream.h"
#include "core/stream/stringHuffmanCoder.h"
#include "core/util/bitVector.h"
#include "math/mConstants.h"
#include "platform/platformNetAddress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace
{
   // The first bitCount bits of a buffer in wire order ("1" and "0", bit 0 first).
   std::string bitsOf(const U8* buffer, U32 bitCount)
   {
      std::string out;
      for (U32 i = 0; i < bitCount; ++i)
         out += (buffer[i >> 3] >> (i & 7)) & 1 ? '1' : '0';
      return out;
   }

   // A zeroed buffer and a stream over it.
   struct Bits
   {
      explicit Bits(U32 size = 64) : data(size, 0), stream(data.data(), S32(size)) {}
      std::string written() const { return bitsOf(data.data(), stream.getCurPos()); }
      void rewind() { stream.setCurPos(0); }
      std::vector<U8> data;
      BitStream stream;
   };

   class BitStreamNetClassA : public SimObject
   {
      typedef SimObject Parent;

   public:
      DECLARE_CONOBJECT(BitStreamNetClassA);
   };
   IMPLEMENT_CO_NETOBJECT_V1(BitStreamNetClassA);
}

TEST(BitStream, BitsGoLeastSignificantFirstWithoutAlignment)
{
   Bits b;
   const U8 five = 5, all = 0xFF;
   b.stream.writeBits(3, &five);
   b.stream.writeBits(8, &all);
   EXPECT_EQ(b.stream.getCurPos(), 11u);
   EXPECT_EQ(b.data[0], 0xFD);
   EXPECT_EQ(b.data[1], 0x07);
   EXPECT_EQ(b.stream.getPosition(), 2u);

   // Writes set and clear bits: nothing of the old buffer shows through.
   Bits dirty;
   dirty.data.assign(64, 0xFF);
   const U8 zero = 0;
   dirty.stream.writeBits(5, &zero);
   EXPECT_EQ(dirty.data[0], 0xE0);
}

TEST(BitStream, ReadsFillWholeBytesFromTheFollowingBits)
{
   Bits b;
   b.data[0] = 0xAB;
   b.data[1] = 0xCD;
   b.stream.setCurPos(4);
   U8 out[2] = {0x11, 0x11};
   b.stream.readBits(4, out);
   // Bits 4..11 of the stream: the high nibble of 0xAB, then the low nibble of 0xCD.
   EXPECT_EQ(out[0], 0xDA);
   EXPECT_EQ(out[1], 0x11);
   EXPECT_EQ(b.stream.getCurPos(), 8u);

   // Past the end of the buffer the extra bits read as zeros.
   U8 last = 0;
   BitStream tail(b.data.data() + 1, 1);
   tail.setCurPos(4);
   tail.readBits(4, &last);
   EXPECT_EQ(last, 0x0C);
}

TEST(BitStream, IntegersAndTheirWidths)
{
   Bits b;
   b.stream.writeInt(S32(0xDEADBEEF), 32);
   b.stream.writeInt(0xFF, 5); // only the low 5 bits go out
   b.stream.writeSignedInt(-77, 9);
   b.stream.writeSignedInt(77, 9);
   b.stream.writeSignedInt(S32(-2147483647 - 1), 32);
   b.rewind();
   EXPECT_EQ(U32(b.stream.readInt(32)), 0xDEADBEEFu);
   EXPECT_EQ(b.stream.readInt(5), 0x1F);
   EXPECT_EQ(b.stream.readSignedInt(9), -77);
   EXPECT_EQ(b.stream.readSignedInt(9), 77);
   b.stream.readSignedInt(32);
   EXPECT_FALSE(b.stream.hasError());

   // A 5-bit read masks away the stream bits that follow it.
   Bits masked;
   masked.data[0] = 0xFF;
   EXPECT_EQ(masked.stream.readInt(5), 0x1F);
   EXPECT_EQ(masked.stream.getCurPos(), 5u);

   // A sign flag, then the magnitude: -5 in 4 bits is 1, 101.
   Bits sign;
   sign.stream.writeSignedInt(-5, 4);
   EXPECT_EQ(sign.written(), "1101");
}

TEST(BitStream, RangedIntegersTakeTheBitsOfTheirRange)
{
   struct Case
   {
      U32 min, max, value, bits;
   };
   const Case cases[] = {
      {0, 3, 2, 2}, {0, 4, 4, 3}, {10, 10, 10, 0}, {100, 355, 300, 8}, {0, 0xFFFFFFFFu, 0xFFFFFFF0u, 32},
      {7, 8, 8, 1},
   };
   for (const Case& c : cases)
   {
      Bits b;
      b.stream.writeRangedU32(c.value, c.min, c.max);
      EXPECT_EQ(b.stream.getCurPos(), c.bits) << c.min << ".." << c.max;
      b.rewind();
      EXPECT_EQ(b.stream.readRangedU32(c.min, c.max), c.value);
      EXPECT_EQ(b.stream.getCurPos(), c.bits);
   }
}

TEST(BitStream, ScaledFloats)
{
   Bits b;
   b.stream.writeSignedFloat(-1.0f, 8);
   b.stream.writeSignedFloat(1.0f, 8);
   b.stream.writeFloat(0.5f, 4); // 0.5 * 15 = 7.5, truncated to 7
   b.stream.writeFloat(1.0f, 10);
   b.stream.writeSignedFloat(0.0f, 9); // 0.5 * 511 = 255.5 -> 255
   b.rewind();
   EXPECT_EQ(b.stream.readInt(8), 0);
   EXPECT_EQ(b.stream.readInt(8), 255);
   EXPECT_EQ(b.stream.readInt(4), 7);
   EXPECT_EQ(b.stream.readInt(10), 1023);
   EXPECT_EQ(b.stream.readInt(9), 255);

   b.rewind();
   EXPECT_FLOAT_EQ(b.stream.readSignedFloat(8), -1.0f);
   EXPECT_FLOAT_EQ(b.stream.readSignedFloat(8), 1.0f);
   EXPECT_FLOAT_EQ(b.stream.readFloat(4), 7.0f / 15.0f);
   EXPECT_FLOAT_EQ(b.stream.readFloat(10), 1.0f);

   // Values a bad caller passes out of range do not overflow the conversion.
   Bits wild;
   wild.stream.writeFloat(NAN, 8);
   wild.stream.writeSignedFloat(1e30f, 8);
   EXPECT_EQ(wild.stream.getCurPos(), 16u);
}

TEST(BitStream, NormalVectorsComeBackCloseToTheUnitVector)
{
   const Point3F vectors[] = {
      {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}, {0.6f, 0.8f, 0}, {0.48f, -0.6f, 0.64f}, {-0.36f, -0.48f, -0.8f},
   };
   for (const Point3F& v : vectors)
   {
      Bits b;
      b.stream.writeNormalVector(v, 8);
      EXPECT_EQ(b.stream.getCurPos(), 17u); // 9 bits of heading, 8 of elevation
      b.rewind();
      Point3F out;
      b.stream.readNormalVector(&out, 8);
      EXPECT_NEAR(out.x, v.x, 0.02f);
      EXPECT_NEAR(out.y, v.y, 0.02f);
      EXPECT_NEAR(out.z, v.z, 0.02f);
      EXPECT_NEAR(out.len(), 1.0f, 1e-5f);
   }
}

TEST(BitStream, AffineTransformsRoundTrip)
{
   for (F32 angle : {0.0f, 0.7f, 2.5f, -3.0f})
   {
      MatrixF m(Point3F(angle, angle * 0.5f, -angle * 0.25f), Point3F(12.5f, -3.25f, 1000.0f));
      Bits b(128);
      b.stream.writeAffineTransform(m);
      EXPECT_EQ(b.stream.getCurPos(), 6u * 32 + 1);
      b.rewind();
      MatrixF out(true);
      b.stream.readAffineTransform(&out);
      for (S32 i = 0; i < 16; ++i)
         EXPECT_NEAR(out[i], m[i], 1e-3f) << "element " << i << " angle " << angle;
   }
}

TEST(BitStream, CompressedPointsPickTheirSizeClass)
{
   struct Case
   {
      F32 distance;
      U32 sizeClass;
      U32 bits;
   };
   // At scale 0.01: v = distance * 100.
   const Case cases[] = {
      {1.5f, 0, 2 + 3 * 16}, {500.0f, 1, 2 + 3 * 18},
      {2000.0f, 2, 2 + 3 * 20}, {6000.0f, 3, 2 + 3 * 32},
   };
   const Point3F origin(100.0f, -50.0f, 20.0f);
   for (const Case& c : cases)
   {
      Bits b;
      b.stream.setCompressionPoint(origin);
      const Point3F p(origin.x + c.distance * 0.6f, origin.y - c.distance * 0.8f, origin.z);
      b.stream.writeCompressedPoint(p, 0.01f);
      EXPECT_EQ(b.stream.getCurPos(), c.bits) << c.distance;
      b.rewind();
      EXPECT_EQ(U32(b.stream.readInt(2)), c.sizeClass) << c.distance;
      if (c.sizeClass == 3)
      {
         // The absolute point, not the offset.
         F32 x = 0;
         b.stream.readF32(&x);
         EXPECT_EQ(x, p.x);
      }
      b.rewind();
      Point3F out;
      b.stream.readCompressedPoint(&out, 0.01f);
      EXPECT_NEAR(out.x, p.x, 0.011f);
      EXPECT_NEAR(out.y, p.y, 0.011f);
      EXPECT_NEAR(out.z, p.z, 0.011f);
   }

   // The class boundaries are strict: at scale 0.5, v = 32,768 is already class 1.
   for (const auto& [distance, sizeClass] : {std::pair{16383.5f, 0u}, std::pair{16384.0f, 1u},
                                             std::pair{65535.5f, 1u}, std::pair{65536.0f, 2u},
                                             std::pair{262144.0f, 3u}})
   {
      Bits b;
      b.stream.writeCompressedPoint(Point3F(0.0f, 0.0f, distance), 0.5f);
      b.rewind();
      EXPECT_EQ(U32(b.stream.readInt(2)), sizeClass) << distance;
   }

   // The offset is truncated toward zero: 1.239 at scale 0.5 is 2 steps (1.0).
   Bits b;
   b.stream.writeCompressedPoint(Point3F(1.239f, -1.239f, 0.0f), 0.5f);
   b.rewind();
   Point3F out;
   b.stream.readCompressedPoint(&out, 0.5f);
   EXPECT_FLOAT_EQ(out.x, 1.0f);
   EXPECT_FLOAT_EQ(out.y, -1.0f);
}

TEST(BitStream, ClassIdsUseTheRegisteredWidth)
{
   const U32 type = AbstractClassRep::NetClassTypeObject;
   const U32 count = AbstractClassRep::getNetClassCount(0, type);
   const U32 width = AbstractClassRep::getNetClassBitSize(0, type);
   ASSERT_GE(count, 1u);
   const S32 id = BitStreamNetClassA::getStaticClassRep()->getClassId(0);
   ASSERT_GE(id, 0);

   Bits b;
   b.stream.writeClassId(U32(id), type, 0);
   EXPECT_EQ(b.stream.getCurPos(), width);
   // An id at or above the count reads as -1 (the width has room for it when count is not a power of 2,
   // and all ones never names a class).
   b.stream.writeInt(S32((1u << width) - 1), S32(width));
   b.rewind();
   EXPECT_EQ(b.stream.readClassId(type, 0), id);
   EXPECT_EQ(b.stream.readClassId(type, 0), (1u << width) - 1 < count ? S32((1u << width) - 1) : -1);
   EXPECT_EQ(b.stream.readClassId(type, 7), -1);
}

TEST(BitStream, BitVectorsRoundTripAndBoundTheirCount)
{
   for (U32 size : {0u, 5u, 127u, 128u, 300u})
   {
      BitVector v(size);
      for (U32 i = 0; i < size; i += 3)
         v.set(i);
      Bits b;
      b.stream.writeBitVector(v);
      EXPECT_EQ(b.stream.getCurPos(), 1 + (size < 128 ? 7 : 32) + size);
      b.rewind();
      BitVector out;
      ASSERT_TRUE(b.stream.readBitVector(out));
      ASSERT_EQ(out.getSize(), size);
      for (U32 i = 0; i < size; ++i)
         EXPECT_EQ(out.test(i), i % 3 == 0) << i;
   }

   // A packet that claims four billion bits: refused before anything is allocated.
   Bits b;
   b.stream.writeFlag(false);
   b.stream.writeInt(S32(0xFFFFFFF0u), 32);
   b.rewind();
   BitVector out(4);
   EXPECT_FALSE(b.stream.readBitVector(out));
   EXPECT_TRUE(b.stream.hasError());
   EXPECT_EQ(out.getSize(), 4u);
}

TEST(BitStream, LimitsSetTheErrorAndMoveNothing)
{
   U8 buffer[4] = {0, 0, 0, 0};
   BitStream s(buffer, 4, 2); // reads up to 32 bits, writes up to 16
   s.writeInt(0x3FFF, 14);
   const U8 ones = 0xFF;
   s.writeBits(3, &ones);
   EXPECT_TRUE(s.hasError());
   EXPECT_EQ(s.getCurPos(), 14u);
   EXPECT_EQ(buffer[1], 0x3F);
   EXPECT_TRUE(s.writeFlag(true)); // one more bit still fits
   EXPECT_EQ(s.getCurPos(), 15u);

   // Byte writes and reads that overrun report it.
   U8 bytes[4] = {1, 2, 3, 4};
   BitStream t(buffer, 4);
   EXPECT_TRUE(t.writeBytes(3, bytes));
   EXPECT_FALSE(t.hasError());
   EXPECT_FALSE(t.writeBytes(2, bytes));
   EXPECT_TRUE(t.hasError());
   EXPECT_EQ(t.getCurPos(), 24u);
   U32 word = 0;
   t.setCurPos(16);
   EXPECT_FALSE(t.read(&word));
   EXPECT_EQ(t.getCurPos(), 16u);

   // A flag read with no bit left is false and sets the error; setBuffer clears it.
   BitStream empty(buffer, 0);
   EXPECT_FALSE(empty.readFlag());
   EXPECT_TRUE(empty.hasError());
   empty.setBuffer(buffer, 4);
   EXPECT_FALSE(empty.hasError());
   EXPECT_EQ(empty.getReadByteSize(), 4u);
}

TEST(BitStream, PositionsAndSizes)
{
   U8 buffer[10] = {};
   BitStream s(buffer, 10);
   EXPECT_EQ(s.getStreamSize(), 10u);
   s.writeInt(1, 9);
   EXPECT_EQ(s.getPosition(), 2u);
   EXPECT_EQ(s.getReadByteSize(), 8u);
   EXPECT_TRUE(s.setPosition(3));
   EXPECT_EQ(s.getCurPos(), 24u);
   EXPECT_TRUE(s.hasCapability(Stream::CapRead | Stream::CapWrite));
   EXPECT_EQ(s.clone(), nullptr);
   EXPECT_EQ(s.getStatus(), Stream::Closed); // the bit operations never touch the status

   // Typed stream values land unaligned at the bit position.
   s.setCurPos(3);
   s.writeU16(0xABCD);
   s.setCurPos(3);
   U16 value = 0;
   EXPECT_TRUE(s.readU16(&value));
   EXPECT_EQ(value, 0xABCD);
}

TEST(BitStream, HuffmanCodeLengths)
{
   const StringHuffmanCoder& coder = StringHuffmanCoder::get();
   U32 lengthCount[16] = {};
   F64 kraft = 0;
   std::string fourBit;
   for (U32 c = 0; c < 256; ++c)
   {
      const U8 length = coder.getCodeLength(U8(c));
      ASSERT_GE(length, 4u);
      ASSERT_LE(length, 15u);
      lengthCount[length]++;
      kraft += std::ldexp(1.0, -S32(length));
      if (length == 4)
         fourBit += char(c);
   }
   EXPECT_EQ(fourBit, " aeinort");
   EXPECT_EQ(lengthCount[15], 172u);
   EXPECT_EQ(coder.getCodeLength(0), 15u);
   EXPECT_EQ(coder.getCodeLength(255), 15u);
   EXPECT_EQ(coder.getCodeLength('z'), 10u);
   EXPECT_DOUBLE_EQ(kraft, 1.0);

   auto wire = [&](char c) {
      const U32 code = coder.getCode(U8(c));
      U8 bytes[4] = {U8(code), U8(code >> 8), U8(code >> 16), U8(code >> 24)};
      return bitsOf(bytes, coder.getCodeLength(U8(c)));
   };
   EXPECT_EQ(wire(' '), "1110");
   EXPECT_EQ(wire('a'), "1001");
   EXPECT_EQ(wire('b'), "1101110");
   EXPECT_EQ(wire('c'), "00011");
}

TEST(BitStream, StringsInTheirCodedAndRawForms)
{
   struct Case
   {
      const char* text;
      const char* bits; // null: only the bit count is checked
      U32 bitCount;
   };
   const Case cases[] = {
      {"", "000000000", 9},
      {"abc", "1110000001001110111000011", 25},
      {"zzz", nullptr, 33}, // 10-bit codes: raw bytes are shorter
   };
   for (const Case& c : cases)
   {
      Bits b;
      b.stream.writeString(c.text);
      EXPECT_EQ(b.stream.getCurPos(), c.bitCount) << c.text;
      if (c.bits)
      {
         EXPECT_EQ(b.written(), c.bits);
      }
      b.rewind();
      char out[256];
      b.stream.readString(out);
      EXPECT_STREQ(out, c.text);
      EXPECT_EQ(b.stream.getCurPos(), c.bitCount);
   }

   Bits zzz;
   zzz.stream.writeString("zzz");
   EXPECT_EQ(zzz.written().substr(0, 9), "011000000");
   EXPECT_EQ(zzz.data[1] >> 1 | (zzz.data[2] & 1) << 7, 'z');

   // A null text is the empty string.
   Bits null;
   null.stream.writeString(nullptr);
   EXPECT_EQ(null.written(), "000000000");
}

TEST(BitStream, StringsRoundTripAndKeepToTheirLength)
{
   std::string everyByte;
   for (U32 c = 1; c < 256; ++c)
      everyByte += char(c);
   const std::string texts[] = {
      "the quick brown fox jumps over the lazy dog",
      "MissionGroup/PlayerDropPoints 0 1 2",
      "\xff\xfe\x01\x02",
      everyByte,
      std::string(300, 'e'),
   };
   for (const std::string& text : texts)
   {
      Bits b(512);
      b.stream.writeString(text.c_str());
      const U32 written = b.stream.getCurPos();
      EXPECT_LE(written, 9u + 255 * 8);
      b.rewind();
      char out[256];
      b.stream.readString(out);
      EXPECT_EQ(std::string(out), text.substr(0, 255));
      EXPECT_EQ(b.stream.getCurPos(), written);
      EXPECT_FALSE(b.stream.hasError());
   }

   // maxLength cuts the text; a maxLength above what the 8-bit length holds is cut to 255.
   Bits cut(512);
   cut.stream.writeString("abcdef", 3);
   cut.stream.writeString(std::string(400, 'a').c_str(), 1000);
   cut.rewind();
   char out[256];
   cut.stream.readString(out);
   EXPECT_STREQ(out, "abc");
   cut.stream.readString(out);
   EXPECT_EQ(std::string(out), std::string(255, 'a'));
}

TEST(BitStream, TruncatedStringsEndWithTheErrorSet)
{
   // A coded length of 200 characters with only a few bits behind it.
   Bits source;
   source.stream.writeFlag(true);
   source.stream.writeInt(200, 8);
   source.stream.writeInt(0x5A5A, 16);
   BitStream s(source.data.data(), 4);
   char out[256];
   s.readString(out);
   EXPECT_TRUE(s.hasError());
   EXPECT_EQ(out[200], 0);

   // Raw: a length of 255 over three bytes leaves a cleared buffer.
   Bits raw;
   raw.stream.writeFlag(false);
   raw.stream.writeInt(255, 8);
   BitStream r(raw.data.data(), 3);
   r.readString(out);
   EXPECT_TRUE(r.hasError());
   EXPECT_EQ(out[0], 0);
}

TEST(BitStream, SharedPacketStreamKeepsToItsBuffer)
{
   BitStream* s = BitStream::getSharedPacketStream();
   EXPECT_EQ(s->getStreamSize(), 1500u);
   EXPECT_EQ(s->getMaxReadBitNum(), 12000u);
   EXPECT_EQ(s->getMaxWriteBitNum(), 12000u);

   s = BitStream::getSharedPacketStream(100);
   EXPECT_EQ(s->getMaxReadBitNum(), 800u);
   EXPECT_EQ(s->getMaxWriteBitNum(), 12000u);

   // A size beyond the fixed buffer would let reads run past it.
   s = BitStream::getSharedPacketStream(5000);
   EXPECT_EQ(s->getMaxReadBitNum(), 12000u);
   U8 scratch[1501];
   EXPECT_FALSE(s->readBytes(1501, scratch));

   s->setCompressionPoint(Point3F(1, 2, 3));
   s->writeInt(1, 9);
   EXPECT_EQ(s->getPosition(), 2u); // what a send carries: (bits + 7) / 8 bytes
   BitStream::sendSharedPacketStream(NetAddress());
   s = BitStream::getSharedPacketStream();
   EXPECT_EQ(s->getCurPos(), 0u);
   EXPECT_FALSE(s->hasError());
   EXPECT_TRUE(s->getCompressionPoint().isZero());
   resetPacketFlag();
}

TEST(BitStream, ResizeStreamGrowsOnValidate)
{
   ResizeBitStream s(100);
   EXPECT_EQ(s.getStreamSize(), 200u);
   EXPECT_EQ(s.getMaxWriteBitNum(), 1600u);
   for (U32 i = 0; i < 150; ++i)
      s.writeInt(S32(i), 8);
   s.validate();
   EXPECT_EQ(s.getStreamSize(), 350u);
   EXPECT_EQ(s.getMaxReadBitNum(), 2800u);
   EXPECT_EQ(s.getMaxWriteBitNum(), 2800u);
   s.validate(); // enough room now
   EXPECT_EQ(s.getStreamSize(), 350u);

   s.setCurPos(0);
   for (U32 i = 0; i < 150; ++i)
      ASSERT_EQ(s.readInt(8), S32(i));

   ResizeBitStream sized(10, 64);
   EXPECT_EQ(sized.getStreamSize(), 64u);
}
