// MD5 (RFC 1321): four rounds of sixteen steps over each 64-byte block, words read little-endian.
#include "app/net/md5.h"

#include "console/console.h"
#include "platform/platform.h"

namespace
{
   // Per-step left rotations of the four rounds.
   constexpr U32 Shift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

   // floor(abs(sin(i + 1)) * 2^32), the additive constants of the 64 steps.
   constexpr U32 Sine[64] = {
      0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
      0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
      0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
      0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
      0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
      0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
      0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
      0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
   };

   inline U32 rotateLeft(U32 value, U32 bits)
   {
      return (value << bits) | (value >> (32 - bits));
   }
}

void MD5::init()
{
   mState[0] = 0x67452301;
   mState[1] = 0xefcdab89;
   mState[2] = 0x98badcfe;
   mState[3] = 0x10325476;
   mBitCount = 0;
   dMemset(mBuffer, 0, sizeof(mBuffer));
}

void MD5::transform(const U8 block[64])
{
   U32 x[16];
   for (U32 i = 0; i < 16; ++i)
      x[i] = U32(block[4 * i]) | (U32(block[4 * i + 1]) << 8) | (U32(block[4 * i + 2]) << 16) |
             (U32(block[4 * i + 3]) << 24);

   U32 a = mState[0], b = mState[1], c = mState[2], d = mState[3];
   for (U32 step = 0; step < 64; ++step)
   {
      const U32 round = step / 16;
      U32 f, word;
      switch (round)
      {
         case 0: f = (b & c) | (~b & d); word = step; break;
         case 1: f = (d & b) | (~d & c); word = (5 * step + 1) & 15; break;
         case 2: f = b ^ c ^ d; word = (3 * step + 5) & 15; break;
         default: f = c ^ (b | ~d); word = (7 * step) & 15; break;
      }
      const U32 rotated = b + rotateLeft(a + f + Sine[step] + x[word], Shift[round][step & 3]);
      a = d;
      d = c;
      c = b;
      b = rotated;
   }
   mState[0] += a;
   mState[1] += b;
   mState[2] += c;
   mState[3] += d;
}

void MD5::update(const U8* bytes, U32 count)
{
   U32 held = U32((mBitCount >> 3) & 63);
   mBitCount += U64(count) << 3;

   U32 used = 0;
   if (held)
   {
      const U32 room = 64 - held;
      if (count < room)
      {
         dMemcpy(mBuffer + held, bytes, count);
         return;
      }
      dMemcpy(mBuffer + held, bytes, room);
      transform(mBuffer);
      used = room;
   }
   for (; used + 64 <= count; used += 64)
      transform(bytes + used);
   if (used < count)
      dMemcpy(mBuffer, bytes + used, count - used);
}

void MD5::final(U8 digest[DigestSize])
{
   // The message length in bits, little-endian, taken before the padding changes the count.
   U8 length[8];
   for (U32 i = 0; i < 8; ++i)
      length[i] = U8(mBitCount >> (8 * i));

   // A 1 bit, then zeros up to 56 bytes past a block boundary, then the length.
   static const U8 Padding[64] = {0x80};
   const U32 held = U32((mBitCount >> 3) & 63);
   update(Padding, held < 56 ? 56 - held : 120 - held);
   update(length, 8);

   for (U32 i = 0; i < 4; ++i)
      for (U32 j = 0; j < 4; ++j)
         digest[4 * i + j] = U8(mState[i] >> (8 * j));

   // Nothing of the message stays behind in the context.
   dMemset(mState, 0, sizeof(mState));
   dMemset(mBuffer, 0, sizeof(mBuffer));
   mBitCount = 0;
}

void MD5::toHex(const U8 digest[DigestSize], char text[2 * DigestSize + 1])
{
   static const char Digits[] = "0123456789ABCDEF";
   for (U32 i = 0; i < DigestSize; ++i)
   {
      text[2 * i] = Digits[digest[i] >> 4];
      text[2 * i + 1] = Digits[digest[i] & 15];
   }
   text[2 * DigestSize] = 0;
}

ConsoleFunction(getStringMD5, const char*, 2, 2, "getStringMD5(string)")
{
   // One buffer for every call: a caller that keeps a result copies it before the next call.
   static char sResult[2 * MD5::DigestSize + 1];
   MD5 md5;
   md5.update(reinterpret_cast<const U8*>(argv[1]), U32(dStrlen(argv[1])));
   U8 digest[MD5::DigestSize];
   md5.final(digest);
   MD5::toHex(digest, sResult);
   return sResult;
}
