// MD5 (RFC 1321): four rounds of sixteen steps over each 64-byte block, words read little-endian.
#include "app/net/md5.h"

#include "console/console.h"
#include "platform/platform.h"

namespace
{
   // Digests a message of any length piece by piece. update gathers bytes into 64-byte blocks and
   // transform turns each full block into sixteen words for compressBlock, which mixes them into
   // the running state. final pads by calling update itself and then writes the state out as
   // bytes. The bit count is the only record of how many bytes wait in the buffer, so it must grow
   // with every byte added.
   inline U32 rotateLeft(U32 value, U32 bits)
   {
      // The shift must be 1 to 31, since shifting a 32-bit value by 32 is undefined; the steps
      // below use 4 to 23.
      return (value << bits) | (value >> (32 - bits));
   }

   // The four rounds' mixing functions.
   inline U32 f(U32 x, U32 y, U32 z) { return z ^ (x & (y ^ z)); }
   // Chooses bit by bit: x where z has a 1, y where it has a 0. The function above does the same
   // with x choosing between y and z.
   inline U32 g(U32 x, U32 y, U32 z) { return y ^ (z & (x ^ y)); }
   inline U32 h(U32 x, U32 y, U32 z) { return x ^ y ^ z; }
   inline U32 i(U32 x, U32 y, U32 z) { return y ^ (x | ~z); }

   // One step: a = b + ((a + mix(b, c, d) + word + constant) <<< shift). The constants are
   // floor(abs(sin(n)) * 2^32) for the steps n = 1 ... 64.
   template <U32 (*Mix)(U32, U32, U32)>
   inline void step(U32& a, U32 b, U32 c, U32 d, U32 word, U32 constant, U32 shift)
   {
      // Only a changes. The calls below therefore pass the four words in rotated order, so each
      // step updates the next one.
      a = b + rotateLeft(a + Mix(b, c, d) + word + constant, shift);
   }
}

void MD5::initialState(U32 state[4])
{
   state[0] = 0x67452301;
   state[1] = 0xefcdab89;
   state[2] = 0x98badcfe;
   state[3] = 0x10325476;
}

void MD5::init()
{
   initialState(mState);
   mBitCount = 0;
   dMemset(mBuffer, 0, sizeof(mBuffer));
}

void MD5::transform(const U8 block[64])
{
   U32 x[16];
   // Building words from single bytes gives the same result on every host byte order and needs no
   // alignment: bytes 80 00 00 00 become 0x00000080. The casts keep the top byte from being
   // shifted into the sign of an int.
   for (U32 n = 0; n < 16; ++n)
      x[n] = U32(block[4 * n]) | (U32(block[4 * n + 1]) << 8) | (U32(block[4 * n + 2]) << 16) |
             (U32(block[4 * n + 3]) << 24);
   compressBlock(mState, x);
}

// Written out step by step: this is the hot loop of every digest.
void MD5::compressBlock(U32 state[4], const U32 x[16])
{
   // The steps work on copies, because the old state is still needed for the additions at the end.
   U32 a = state[0], b = state[1], c = state[2], d = state[3];

   // Round one takes the message words in order, 0 to 15.
   step<f>(a, b, c, d, x[0], 0xd76aa478, 7);   step<f>(d, a, b, c, x[1], 0xe8c7b756, 12);
   step<f>(c, d, a, b, x[2], 0x242070db, 17);  step<f>(b, c, d, a, x[3], 0xc1bdceee, 22);
   step<f>(a, b, c, d, x[4], 0xf57c0faf, 7);   step<f>(d, a, b, c, x[5], 0x4787c62a, 12);
   step<f>(c, d, a, b, x[6], 0xa8304613, 17);  step<f>(b, c, d, a, x[7], 0xfd469501, 22);
   step<f>(a, b, c, d, x[8], 0x698098d8, 7);   step<f>(d, a, b, c, x[9], 0x8b44f7af, 12);
   step<f>(c, d, a, b, x[10], 0xffff5bb1, 17); step<f>(b, c, d, a, x[11], 0x895cd7be, 22);
   step<f>(a, b, c, d, x[12], 0x6b901122, 7);  step<f>(d, a, b, c, x[13], 0xfd987193, 12);
   step<f>(c, d, a, b, x[14], 0xa679438e, 17); step<f>(b, c, d, a, x[15], 0x49b40821, 22);

   // Round two starts at word 1 and moves on by 5 modulo 16: 1, 6, 11, 0 and so on.
   step<g>(a, b, c, d, x[1], 0xf61e2562, 5);   step<g>(d, a, b, c, x[6], 0xc040b340, 9);
   step<g>(c, d, a, b, x[11], 0x265e5a51, 14); step<g>(b, c, d, a, x[0], 0xe9b6c7aa, 20);
   step<g>(a, b, c, d, x[5], 0xd62f105d, 5);   step<g>(d, a, b, c, x[10], 0x02441453, 9);
   step<g>(c, d, a, b, x[15], 0xd8a1e681, 14); step<g>(b, c, d, a, x[4], 0xe7d3fbc8, 20);
   step<g>(a, b, c, d, x[9], 0x21e1cde6, 5);   step<g>(d, a, b, c, x[14], 0xc33707d6, 9);
   step<g>(c, d, a, b, x[3], 0xf4d50d87, 14);  step<g>(b, c, d, a, x[8], 0x455a14ed, 20);
   step<g>(a, b, c, d, x[13], 0xa9e3e905, 5);  step<g>(d, a, b, c, x[2], 0xfcefa3f8, 9);
   step<g>(c, d, a, b, x[7], 0x676f02d9, 14);  step<g>(b, c, d, a, x[12], 0x8d2a4c8a, 20);

   // Round three starts at word 5 and moves on by 3 modulo 16: 5, 8, 11, 14, 1.
   step<h>(a, b, c, d, x[5], 0xfffa3942, 4);   step<h>(d, a, b, c, x[8], 0x8771f681, 11);
   step<h>(c, d, a, b, x[11], 0x6d9d6122, 16); step<h>(b, c, d, a, x[14], 0xfde5380c, 23);
   step<h>(a, b, c, d, x[1], 0xa4beea44, 4);   step<h>(d, a, b, c, x[4], 0x4bdecfa9, 11);
   step<h>(c, d, a, b, x[7], 0xf6bb4b60, 16);  step<h>(b, c, d, a, x[10], 0xbebfbc70, 23);
   step<h>(a, b, c, d, x[13], 0x289b7ec6, 4);  step<h>(d, a, b, c, x[0], 0xeaa127fa, 11);
   step<h>(c, d, a, b, x[3], 0xd4ef3085, 16);  step<h>(b, c, d, a, x[6], 0x04881d05, 23);
   step<h>(a, b, c, d, x[9], 0xd9d4d039, 4);   step<h>(d, a, b, c, x[12], 0xe6db99e5, 11);
   step<h>(c, d, a, b, x[15], 0x1fa27cf8, 16); step<h>(b, c, d, a, x[2], 0xc4ac5665, 23);

   // Round four starts at word 0 and moves on by 7 modulo 16: 0, 7, 14, 5.
   step<i>(a, b, c, d, x[0], 0xf4292244, 6);   step<i>(d, a, b, c, x[7], 0x432aff97, 10);
   step<i>(c, d, a, b, x[14], 0xab9423a7, 15); step<i>(b, c, d, a, x[5], 0xfc93a039, 21);
   step<i>(a, b, c, d, x[12], 0x655b59c3, 6);  step<i>(d, a, b, c, x[3], 0x8f0ccc92, 10);
   step<i>(c, d, a, b, x[10], 0xffeff47d, 15); step<i>(b, c, d, a, x[1], 0x85845dd1, 21);
   step<i>(a, b, c, d, x[8], 0x6fa87e4f, 6);   step<i>(d, a, b, c, x[15], 0xfe2ce6e0, 10);
   step<i>(c, d, a, b, x[6], 0xa3014314, 15);  step<i>(b, c, d, a, x[13], 0x4e0811a1, 21);
   step<i>(a, b, c, d, x[4], 0xf7537e82, 6);   step<i>(d, a, b, c, x[11], 0xbd3af235, 10);
   step<i>(c, d, a, b, x[2], 0x2ad7d2bb, 15);  step<i>(b, c, d, a, x[9], 0xeb86d391, 21);

   // Without adding the previous state back in, the steps could be run in reverse from the result.
   // The sums wrap modulo 2^32, as the algorithm requires.
   state[0] += a;
   state[1] += b;
   state[2] += c;
   state[3] += d;
}

void MD5::update(const U8* bytes, U32 count)
{
   // Bytes already waiting in mBuffer, 0 to 63, read before the count is raised.
   U32 held = U32((mBitCount >> 3) & 63);
   // Widened before the shift, as count << 3 in 32 bits would lose the top bits from 2^29 bytes
   // on.
   mBitCount += U64(count) << 3;

   U32 used = 0;
   if (held)
   {
      const U32 room = 64 - held;
      // When count equals room the block is full and is compressed at once, so the buffer never
      // stays full between calls.
      if (count < room)
      {
         dMemcpy(mBuffer + held, bytes, count);
         return;
      }
      dMemcpy(mBuffer + held, bytes, room);
      transform(mBuffer);
      used = room;
   }
   // Whole blocks are read straight from the caller's bytes. With 60 held and 100 added, 4
   // complete the buffer, 64 go through here and the last 32 are kept.
   for (; used + 64 <= count; used += 64)
      transform(bytes + used);
   // The buffer is empty by now, so the rest goes to its start, where the next call expects it.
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
   // The 8 length bytes must end a block. With 3 bytes held, 53 of padding reach 56; with 60 held
   // there is no room left, so 60 more reach 120, which is 56 in the next block. The most ever
   // taken is 64, at 56 held, the size of the array.
   update(Padding, held < 56 ? 56 - held : 120 - held);
   // These 8 bytes complete the block, so update compresses it and mState holds the final words.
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
   // The text's bytes are hashed without the terminating NUL.
   md5.update(reinterpret_cast<const U8*>(argv[1]), U32(dStrlen(argv[1])));
   U8 digest[MD5::DigestSize];
   md5.final(digest);
   MD5::toHex(digest, sResult);
   return sResult;
}
