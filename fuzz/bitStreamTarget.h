// Fuzz entry point for packet reading: any bytes as a received packet, read through BitStream.
//
// The bytes choose the reads themselves: each step takes a 4-bit operation and its parameters from the
// stream, then performs it. Besides not crashing, the stream must never move past its read limit, and a
// string read must always come back terminated within its 256-byte buffer.
#pragma once

#include "core/stream/bitStream.h"
#include "core/util/bitVector.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

/// Returns 0, or 1 when a read broke one of the stream's promises.
inline int fuzzBitStreamTarget(const uint8_t* data, size_t size)
{
   std::vector<uint8_t> packet(data, data + size);
   BitStream stream(packet.data(), S32(packet.size()), 0);
   const U32 limit = stream.getMaxReadBitNum();

   for (U32 step = 0; step < 4096 && !stream.hasError(); ++step)
   {
      const S32 operation = stream.readInt(4);
      switch (operation)
      {
         case 0: stream.readFlag(); break;
         case 1: stream.readInt(stream.readInt(5) + 1); break;
         case 2: stream.readSignedInt(stream.readInt(5) + 1); break;
         case 3:
         {
            const U32 start = U32(stream.readInt(16));
            stream.readRangedU32(start, start + U32(stream.readInt(16)));
            break;
         }
         case 4: stream.readFloat(stream.readInt(5) % 31 + 1); break;
         case 5: stream.readSignedFloat(stream.readInt(5) % 31 + 1); break;
         case 6:
         {
            Point3F normal;
            stream.readNormalVector(&normal, stream.readInt(4) + 1);
            break;
         }
         case 7:
         {
            MatrixF matrix(true);
            stream.readAffineTransform(&matrix);
            break;
         }
         case 8:
         {
            Point3F point;
            stream.readCompressedPoint(&point, 0.01f);
            break;
         }
         case 9:
         {
            char text[256 + 16];
            std::memset(text, 0x5A, sizeof(text));
            stream.readString(text);
            if (!std::memchr(text, 0, 256))
               return 1;
            break;
         }
         case 10:
         {
            BitVector bits;
            stream.readBitVector(bits);
            break;
         }
         case 11:
         {
            U8 bytes[256];
            stream.readBytes(U32(stream.readInt(8)), bytes);
            break;
         }
         case 12:
         {
            U8 bits[8];
            stream.readBits(stream.readInt(6) + 1, bits);
            break;
         }
         case 13: stream.readClassId(U32(stream.readInt(2)), U32(stream.readInt(2))); break;
         default:
         {
            // Jump back a little, as a reader that re-reads a header does.
            const U32 back = U32(stream.readInt(8));
            stream.setCurPos(stream.getCurPos() > back ? stream.getCurPos() - back : 0);
            break;
         }
      }
      if (stream.getCurPos() > limit)
         return 1;
   }
   return 0;
}
