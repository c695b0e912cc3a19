/*
 * Checks that a ResizeFilterStream shows a window of another stream as a stream of its own. Each
 * test attaches a filter to the 100-byte read-only MemStream in Source, chooses a window by offset
 * and length, and then reads or seeks inside it. The filter counts positions from the start of its
 * window and must leave the source's own position as it found it.
 */
#include "core/stream/filterStream.h"
#include "core/stream/memStream.h"

#include <gtest/gtest.h>

namespace
{
   // bytes[i] holds i, so a value read through a filter is also the source offset it came from.
   struct Source
   {
      char bytes[100];
      MemStream stream;
      Source() : stream(sizeof(bytes), bytes, true, false)
      {
         for (int i = 0; i < 100; ++i)
            bytes[i] = char(i);
      }
   };
}

TEST(ResizeFilterStream, ReadsAreClippedToTheWindow)
{
   Source source;
   ResizeFilterStream filter;
   EXPECT_EQ(filter.getStatus(), Stream::Closed);
   EXPECT_TRUE(filter.attachStream(&source.stream));
   EXPECT_EQ(filter.getStreamSize(), 100u);
   EXPECT_TRUE(filter.setStreamOffset(90, 10));

   char out[20] = {};
   // A clipped read that delivers something still succeeds; getLastBytesRead tells how much. Only
   // the next read, which gets nothing, fails.
   EXPECT_TRUE(filter.readBytes(20, out));
   EXPECT_EQ(filter.getLastBytesRead(), 10u);
   EXPECT_EQ(out[0], 90);
   EXPECT_EQ(out[9], 99);
   EXPECT_FALSE(filter.readBytes(1, out));
   EXPECT_EQ(filter.getStatus(), Stream::EOS);
   EXPECT_EQ(filter.getLastBytesRead(), 0u);
}

TEST(ResizeFilterStream, FiltersShareOneSource)
{
   Source source;
   ResizeFilterStream a, b;
   a.attachStream(&source.stream);
   b.attachStream(&source.stream);
   a.setStreamOffset(10, 20);
   b.setStreamOffset(50, 20);
   source.stream.setPosition(77);

   char x = 0, y = 0;
   for (int i = 0; i < 3; ++i)
   {
      EXPECT_TRUE(a.readBytes(1, &x));
      EXPECT_TRUE(b.readBytes(1, &y));
   }
   EXPECT_EQ(x, 12);
   EXPECT_EQ(y, 52);
   EXPECT_EQ(source.stream.getPosition(), 77u); // restored after every read
   EXPECT_EQ(a.getPosition(), 3u);
}

TEST(ResizeFilterStream, WindowsOutsideTheSourceAreRefused)
{
   Source source;
   ResizeFilterStream filter;
   EXPECT_FALSE(filter.setStreamOffset(0, 10)); // no source yet
   filter.attachStream(&source.stream);
   // An offset at the very end is refused even for an empty window.
   EXPECT_FALSE(filter.setStreamOffset(100, 0));
   EXPECT_FALSE(filter.setStreamOffset(95, 6));
   EXPECT_TRUE(filter.setStreamOffset(95, 5));
   EXPECT_TRUE(filter.setStreamOffset(20, 0));
   EXPECT_EQ(filter.getStatus(), Stream::EOS);

   filter.setStreamOffset(20, 10);
   EXPECT_TRUE(filter.setPosition(9));
   EXPECT_FALSE(filter.setPosition(10));
   // The refused seek still moved the filter to its end.
   EXPECT_EQ(filter.getPosition(), 10u);
   EXPECT_FALSE(filter.writeBytes(1, "x"));

   filter.detachStream();
   EXPECT_EQ(filter.getStatus(), Stream::Closed);
   char out;
   EXPECT_FALSE(filter.readBytes(1, &out));
}
