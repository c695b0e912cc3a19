// lookup2 and its 64-bit form: blocks of little-endian words are added into three accumulators and mixed;
// the tail goes in with the length, whose low byte keeps the last accumulator's first byte free.
#include "core/util/hashFunction.h"

namespace
{
   inline void mix(U32& a, U32& b, U32& c)
   {
      a -= b; a -= c; a ^= (c >> 13);
      b -= c; b -= a; b ^= (a << 8);
      c -= a; c -= b; c ^= (b >> 13);
      a -= b; a -= c; a ^= (c >> 12);
      b -= c; b -= a; b ^= (a << 16);
      c -= a; c -= b; c ^= (b >> 5);
      a -= b; a -= c; a ^= (c >> 3);
      b -= c; b -= a; b ^= (a << 10);
      c -= a; c -= b; c ^= (b >> 15);
   }

   inline void mix64(U64& a, U64& b, U64& c)
   {
      a -= b; a -= c; a ^= (c >> 43);
      b -= c; b -= a; b ^= (a << 9);
      c -= a; c -= b; c ^= (b >> 8);
      a -= b; a -= c; a ^= (c >> 38);
      b -= c; b -= a; b ^= (a << 23);
      c -= a; c -= b; c ^= (b >> 5);
      a -= b; a -= c; a ^= (c >> 35);
      b -= c; b -= a; b ^= (a << 49);
      c -= a; c -= b; c ^= (b >> 11);
      a -= b; a -= c; a ^= (c >> 12);
      b -= c; b -= a; b ^= (a << 18);
      c -= a; c -= b; c ^= (b >> 22);
   }

   inline U32 word32(const U8* k)
   {
      return U32(k[0]) | (U32(k[1]) << 8) | (U32(k[2]) << 16) | (U32(k[3]) << 24);
   }

   inline U64 word64(const U8* k)
   {
      return U64(word32(k)) | (U64(word32(k + 4)) << 32);
   }
}

U32 hashBytes(const void* bytes, U32 length, U32 initval)
{
   const U8* k = static_cast<const U8*>(bytes);
   U32 a = 0x9E3779B9u, b = 0x9E3779B9u, c = initval;
   U32 len = length;

   while (len >= 12)
   {
      a += word32(k);
      b += word32(k + 4);
      c += word32(k + 8);
      mix(a, b, c);
      k += 12;
      len -= 12;
   }

   c += length;
   // The tail: bytes 8..10 go to c above its low byte, 4..7 to b, 0..3 to a.
   for (U32 i = 0; i < len; ++i)
   {
      const U32 byte = k[i];
      if (i < 4)
         a += byte << (8 * i);
      else if (i < 8)
         b += byte << (8 * (i - 4));
      else
         c += byte << (8 * (i - 7));
   }
   mix(a, b, c);
   return c;
}

U64 hashBytes64(const void* bytes, U64 length, U64 level)
{
   const U8* k = static_cast<const U8*>(bytes);
   U64 a = 0x9E3779B97F4A7C13ull, b = 0x9E3779B97F4A7C13ull, c = level;
   U64 len = length;

   while (len >= 24)
   {
      a += word64(k);
      b += word64(k + 8);
      c += word64(k + 16);
      mix64(a, b, c);
      k += 24;
      len -= 24;
   }

   c += length;
   // The tail: bytes 16..22 go to c above its low byte, 8..15 to b, 0..7 to a.
   for (U64 i = 0; i < len; ++i)
   {
      const U64 byte = k[i];
      if (i < 8)
         a += byte << (8 * i);
      else if (i < 16)
         b += byte << (8 * (i - 8));
      else
         c += byte << (8 * (i - 15));
   }
   mix64(a, b, c);
   return c;
}
