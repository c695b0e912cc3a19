/*
 * Pins down how MemStream behaves over growing buffers, fixed caller buffers and buffers it
 * allocates at a given size. Writes and reads move one shared position, and the tests check the
 * return value, the status and the position separately because they can disagree: a partial
 * transfer returns false but still moves bytes. A growing stream enlarges its buffer as writes
 * need it, while a fixed one stops at its capacity.
 */
#include "core/stream/memStream.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MemStream, GrowsByWholeIncrements)
{
   MemStream stream(1024);
   EXPECT_EQ(stream.getStatus(), Stream::Ok);
   EXPECT_TRUE(stream.writeBytes(10, "0123456789"));
   EXPECT_EQ(stream.getBufferSize(), 1024u);
   EXPECT_EQ(stream.getStreamSize(), 10u);
   EXPECT_EQ(stream.getPosition(), 10u);
   // A successful write that ends at the stream's end leaves EOS, so the return value, not the
   // status, tells whether it worked.
   EXPECT_EQ(stream.getStatus(), Stream::EOS);

   // An excess that is already a multiple of the increment still gets a whole extra increment; a buffer
   // that must grow at least doubles, and more when one write needs more.
   MemStream small(16);
   char block[200] = {};
   small.writeBytes(16, block);
   EXPECT_EQ(small.getBufferSize(), 32u);
   small.writeBytes(17, block);
   // One byte too many rounds up to 16, giving 48, so doubling to 64 wins.
   EXPECT_EQ(small.getBufferSize(), 64u);
   EXPECT_EQ(small.getStreamSize(), 33u);
   small.writeBytes(200, block);
   // Here 233 bytes are needed: the excess of 169 rounds up to 176, and 64 + 176 = 240 beats
   // doubling to 128.
   EXPECT_EQ(small.getBufferSize(), 240u);
}

TEST(MemStream, ManySmallWritesCopyTheBufferOnlyLogarithmicallyOften)
{
   // Writing a large image back row by row: fixed steps would move the buffer once per 4 KB written.
   MemStream stream(4096);
   const U32 total = 4u << 20;
   U32 growths = 0, last = 0;
   for (U32 written = 0; written < total; written += 4)
   {
      // The multiplier is odd, so each offset gets a different word and data misplaced by a growth
      // shows up.
      const U32 word = written * 2654435761u;
      ASSERT_TRUE(stream.writeBytes(4, &word));
      if (stream.getBufferSize() != last)
      {
         growths++;
         last = stream.getBufferSize();
      }
   }
   EXPECT_EQ(stream.getStreamSize(), total);
   // Doubling from 4096 to 4 MB takes 11 sizes; steps of 4096 would take 1024.
   EXPECT_LE(growths, 16u);
   const U8* bytes = static_cast<const U8*>(stream.getBuffer());
   for (U32 at : {0u, 4096u, total / 2, total - 4})
   {
      U32 word;
      std::memcpy(&word, bytes + at, 4);
      EXPECT_EQ(word, at * 2654435761u) << at;
   }
}

TEST(MemStream, FixedStreamsTakeOnlyWhatFits)
{
   char buffer[8] = {};
   MemStream stream(sizeof(buffer), buffer);
   EXPECT_TRUE(stream.writeBytes(8, "abcdefgh"));
   EXPECT_FALSE(stream.writeBytes(1, "i"));
   EXPECT_EQ(stream.getStreamSize(), 8u);

   stream.setPosition(6);
   // Two of the four bytes fit. They are stored and the position advances, yet the call returns
   // false.
   EXPECT_FALSE(stream.writeBytes(4, "WXYZ"));
   EXPECT_EQ(std::string(buffer, 8), "abcdefWX");
   EXPECT_EQ(stream.getPosition(), 8u);
}

TEST(MemStream, ReadsAreClippedToTheSize)
{
   char data[] = "abcdef";
   MemStream stream(6, data, true, false);
   char out[8] = {};
   EXPECT_TRUE(stream.readBytes(6, out));
   EXPECT_EQ(stream.getStatus(), Stream::Ok); // ending exactly at the end is not EOS
   stream.setPosition(4);
   EXPECT_EQ(stream.getStatus(), Stream::Ok);
   EXPECT_FALSE(stream.readBytes(4, out));
   EXPECT_EQ(std::string(out, 2), "ef");
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
   // Asking for nothing succeeds even at the end.
   EXPECT_TRUE(stream.readBytes(0, out));
}

TEST(MemStream, CapabilitiesAreEnforced)
{
   char data[4] = {};
   MemStream readOnly(4, data, true, false);
   EXPECT_FALSE(readOnly.writeBytes(1, "x"));
   EXPECT_EQ(readOnly.getStatus(), Stream::IllegalCall);
   // One matching bit is enough: a combined question is answered as any of these, not all of
   // these.
   EXPECT_TRUE(readOnly.hasCapability(Stream::CapRead | Stream::CapWrite));
   EXPECT_FALSE(readOnly.hasCapability(Stream::CapWrite));
   EXPECT_TRUE(readOnly.hasCapability(Stream::CapPosition));

   MemStream writeOnly(4, data, false, true);
   char out;
   EXPECT_FALSE(writeOnly.readBytes(1, &out));
   EXPECT_EQ(writeOnly.getStatus(), Stream::IllegalCall);
}

TEST(MemStream, PositionsBeyondTheSizeAreRefused)
{
   MemStream stream(32);
   stream.writeBytes(4, "abcd");
   EXPECT_TRUE(stream.setPosition(2));
   EXPECT_EQ(stream.getStatus(), Stream::Ok);
   EXPECT_FALSE(stream.setPosition(5));
   EXPECT_EQ(stream.getStatus(), Stream::UnknownError);
   // A refused seek leaves the position where it was.
   EXPECT_EQ(stream.getPosition(), 2u);
   EXPECT_TRUE(stream.setPosition(4));
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
}

TEST(MemStream, TakeBufferLeavesAnEmptyStream)
{
   MemStream stream(16);
   stream.writeBytes(3, "xyz");
   char* taken = static_cast<char*>(stream.takeBuffer());
   ASSERT_NE(taken, nullptr);
   EXPECT_EQ(std::string(taken, 3), "xyz");
   // takeBuffer hands the block to the caller, who has to release it with dFree.
   dFree(taken);
   EXPECT_EQ(stream.getStreamSize(), 0u);
   EXPECT_EQ(stream.getPosition(), 0u);
   EXPECT_EQ(stream.getStatus(), Stream::EOS);

   // It can be written again and allocates a new buffer.
   EXPECT_TRUE(stream.writeBytes(2, "ab"));
   EXPECT_EQ(stream.getStreamSize(), 2u);
}

TEST(MemStream, NullBufferIsAllocatedAndOwned)
{
   MemStream stream(12, nullptr);
   ASSERT_NE(stream.getBuffer(), nullptr);
   // The whole allocated block counts as stream content before anything is written.
   EXPECT_EQ(stream.getStreamSize(), 12u);
   EXPECT_TRUE(stream.writeBytes(12, "0123456789ab"));
}
