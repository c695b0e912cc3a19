// The fixed Huffman tree of network strings and the coded string form.
#include "core/stream/stringHuffmanCoder.h"

#include "core/stream/bitStream.h"

// How often each byte value occurs in typical script text; every value also gets one extra count, so
// each has a code. Changing a count changes the wire format.
static const U32 sCharFrequencies[256] = {
   0, 0, 0, 0, 0, 0, 0, 0, 0, 329, 21, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   2809, 68, 0, 27, 0, 58, 3, 62, 4, 7, 0, 0, 15, 65, 554, 3,
   394, 404, 189, 117, 30, 51, 27, 15, 34, 32, 80, 1, 142, 3, 142, 39,
   0, 144, 125, 44, 122, 275, 70, 135, 61, 127, 8, 12, 113, 246, 122, 36,
   185, 1, 149, 309, 335, 12, 11, 14, 54, 151, 0, 0, 2, 0, 0, 211,
   0, 2090, 344, 736, 993, 2872, 701, 605, 646, 1552, 328, 305, 1240, 735, 1533, 1713,
   562, 3, 1775, 1149, 1469, 979, 407, 553, 59, 279, 31, 0, 0, 0, 68, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

StringHuffmanCoder& StringHuffmanCoder::get()
{
   static StringHuffmanCoder coder;
   return coder;
}

StringHuffmanCoder::StringHuffmanCoder()
{
   build();
}

// Repeatedly joins the two lightest entries of a work list into a new node. The scan order and the
// strict comparisons decide ties, and with them the exact codes: keep both as they are.
void StringHuffmanCoder::build()
{
   for (U32 i = 0; i < 256; ++i)
   {
      mLeaves[i].weight = sCharFrequencies[i] + 1;
      mLeaves[i].symbol = U8(i);
      mLeaves[i].code = 0;
      mLeaves[i].numBits = 0;
   }

   S16 work[256];
   for (S32 i = 0; i < 256; ++i)
      work[i] = S16(-(i + 1));
   U32 count = 256;
   U32 nodeCount = 1; // node 0 is kept for the root

   while (count > 1)
   {
      U32 min1 = 0xFFFFFFFEu, min2 = 0xFFFFFFFFu;
      S32 index1 = -1, index2 = -1;
      for (U32 i = 0; i < count; ++i)
      {
         const U32 weight = weightOf(work[i]);
         if (weight < min1)
         {
            min2 = min1;
            index2 = index1;
            min1 = weight;
            index1 = S32(i);
         }
         else if (weight < min2)
         {
            min2 = weight;
            index2 = S32(i);
         }
      }

      Node& node = mNodes[nodeCount];
      node.weight = weightOf(work[index1]) + weightOf(work[index2]);
      node.child[0] = work[index1];
      node.child[1] = work[index2];

      const U32 low = U32(index1 < index2 ? index1 : index2);
      const U32 high = U32(index1 < index2 ? index2 : index1);
      work[low] = S16(nodeCount);
      if (high != count - 1)
         work[high] = work[count - 1];
      --count;
      ++nodeCount;
   }
   mNodes[0] = mNodes[nodeCount - 1];

   assignCodes(0, 0, 0);
}

void StringHuffmanCoder::assignCodes(S16 ref, U32 code, U8 depth)
{
   if (ref < 0)
   {
      Leaf& leaf = mLeaves[-(ref + 1)];
      leaf.code = code;
      leaf.numBits = depth;
      return;
   }
   assignCodes(mNodes[ref].child[0], code, U8(depth + 1));
   assignCodes(mNodes[ref].child[1], code | (1u << depth), U8(depth + 1));
}

void StringHuffmanCoder::writeString(BitStream* stream, const char* text, S32 maxLength)
{
   if (!text)
   {
      stream->writeFlag(false);
      stream->writeInt(0, 8);
      return;
   }

   // The length field has 8 bits.
   U32 length = dStrlen(text);
   const U32 limit = maxLength < 0 ? 0u : U32(maxLength > 255 ? 255 : maxLength);
   if (length > limit)
      length = limit;

   const U8* bytes = reinterpret_cast<const U8*>(text);
   U32 codedBits = 0;
   for (U32 i = 0; i < length; ++i)
      codedBits += mLeaves[bytes[i]].numBits;

   if (codedBits < length * 8)
   {
      stream->writeFlag(true);
      stream->writeInt(S32(length), 8);
      for (U32 i = 0; i < length; ++i)
      {
         const Leaf& leaf = mLeaves[bytes[i]];
         const U8 code[4] = {U8(leaf.code), U8(leaf.code >> 8), U8(leaf.code >> 16), U8(leaf.code >> 24)};
         stream->writeBits(leaf.numBits, code);
      }
   }
   else
   {
      stream->writeFlag(false);
      stream->writeInt(S32(length), 8);
      stream->writeBits(S32(length * 8), bytes);
   }
}

void StringHuffmanCoder::readString(BitStream* stream, char buffer[256])
{
   const bool coded = stream->readFlag();
   const U32 length = U32(stream->readInt(8));

   if (!coded)
   {
      // A failed read leaves the buffer as it was: clear it so the result is defined.
      dMemset(buffer, 0, length);
      stream->readBits(S32(length * 8), buffer);
   }
   else
   {
      for (U32 i = 0; i < length; ++i)
      {
         // The tree is full and at most 15 deep, so the walk ends whatever the bits are.
         S16 ref = 0;
         while (ref >= 0)
            ref = mNodes[ref].child[stream->readFlag() ? 1 : 0];
         buffer[i] = char(mLeaves[-(ref + 1)].symbol);
      }
   }
   buffer[length] = 0;
}
