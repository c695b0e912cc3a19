// The Huffman code of network strings: one fixed tree built from a table of byte frequencies of
// typical script text, shared by every BitStream. The code is part of the wire format.
//
// A string goes out as a flag (1: coded), its length in 8 bits, then either each byte's code or the raw
// bytes, whichever is shorter. Main thread only; the tables are built on first use and never change.
#pragma once

#include "platform/platform.h"

class BitStream;

class StringHuffmanCoder
{
public:
   /// The process-wide coder, built on first use.
   static StringHuffmanCoder& get();

   /// Bits of a byte value's code (4 to 15).
   U8 getCodeLength(U8 byte) const { return mLeaves[byte].numBits; }
   /// A byte value's code; bit k is the branch taken at step k + 1 from the root.
   U32 getCode(U8 byte) const { return mLeaves[byte].code; }

   /// At most maxLength (<= 255) bytes of text; null writes the empty string.
   void writeString(BitStream* stream, const char* text, S32 maxLength);
   /// Reads into a 256-byte buffer and terminates it.
   void readString(BitStream* stream, char buffer[256]);

private:
   struct Leaf
   {
      U32 weight;
      U8 numBits;
      U8 symbol;
      U32 code;
   };
   struct Node
   {
      U32 weight;
      S16 child[2]; ///< >= 0 a node index, < 0 the leaf -(c + 1)
   };

   StringHuffmanCoder();
   void build();
   void assignCodes(S16 ref, U32 code, U8 depth);
   U32 weightOf(S16 ref) const { return ref < 0 ? mLeaves[-(ref + 1)].weight : mNodes[ref].weight; }

   Leaf mLeaves[256];
   Node mNodes[256];
};
