// MD5: the RFC 1321 message digest, for scripts that hash texts (getStringMD5).
#pragma once

#include "platform/types.h"

class MD5
{
public:
   static constexpr U32 DigestSize = 16;

   MD5() { init(); }

   /// Starts a new digest.
   void init();
   /// Adds count bytes.
   void update(const U8* bytes, U32 count);
   /// Pads, writes the 16-byte digest and clears the context (init starts it again).
   void final(U8 digest[DigestSize]);

   /// The 32 upper-case hexadecimal digits of a digest, high nibble first, and a terminating NUL.
   static void toHex(const U8 digest[DigestSize], char text[2 * DigestSize + 1]);

   /// The four state words every digest starts from.
   static void initialState(U32 state[4]);
   /// One application of the block function: mixes sixteen message words into the state (no padding, no
   /// length); the state's previous words are added back in.
   static void compressBlock(U32 state[4], const U32 words[16]);

private:
   void transform(const U8 block[64]);

   U32 mState[4];
   U64 mBitCount;
   U8 mBuffer[64];
};
