/*
 * Exercises the typed reads and writes that Stream builds on top of the basic byte transfer of its
 * subclasses. Most tests write values into a MemStream, compare the raw bytes or the size, rewind
 * with setPosition and read the values back, which fixes the storage format as well as the round
 * trip. Others start from hand-made bytes to reach truncated or oversized input. SequentialStream
 * runs the same base code where seeking is impossible.
 */
#include "core/color.h"
#include "core/stream/memStream.h"
#include "platform/platformNetAddress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // A readable stream that cannot seek (as a decompressing stream), for readLine's keep-the-byte path.
   class SequentialStream : public Stream
   {
   public:
      explicit SequentialStream(std::string data) : mData(std::move(data)) { setStatus(Ok); }
      // All or nothing: a request that passes the end consumes no bytes, while MemStream delivers
      // the part it has.
      bool readBytes(U32 size, void* buffer) override
      {
         if (mPos + size > mData.size())
         {
            setStatus(EOS);
            return false;
         }
         std::memcpy(buffer, mData.data() + mPos, size);
         mPos += size;
         return true;
      }
      bool writeBytes(U32, const void*) override { return false; }
      // Only reading is reported, which tells the base class that it cannot step back after
      // looking one byte ahead.
      bool hasCapability(U32 bits) const override { return (bits & CapRead) != 0; }
      U32 getPosition() const override { return U32(mPos); }
      bool setPosition(U32) override { return false; }
      U32 getStreamSize() override { return U32(mData.size()); }

   private:
      std::string mData;
      size_t mPos = 0;
   };

   // Copies the content from the start whatever the current position is, so it can be called
   // between writes without disturbing them.
   std::vector<U8> bytesOf(MemStream& stream)
   {
      const U8* data = static_cast<const U8*>(stream.getBuffer());
      return std::vector<U8>(data, data + stream.getStreamSize());
   }

   // Reads a fixed number of lines and does not stop at EOS, so a case can also state what a call
   // after the end returns. Building each string relies on readLine terminating the buffer.
   std::vector<std::string> readLines(Stream& stream, U32 bufferSize, int count)
   {
      std::vector<std::string> lines;
      std::vector<U8> buffer(bufferSize);
      for (int i = 0; i < count; ++i)
      {
         stream.readLine(buffer.data(), bufferSize);
         lines.emplace_back(reinterpret_cast<char*>(buffer.data()));
      }
      return lines;
   }
}

TEST(Stream, TypedValuesAreLittleEndian)
{
   MemStream stream(64);
   EXPECT_TRUE(stream.write(U32(0x11223344)));
   EXPECT_TRUE(stream.write(U16(0xA1B2)));
   EXPECT_TRUE(stream.write(F32(1.0f)));
   EXPECT_TRUE(stream.write(S8(-2)));
   // The lowest byte comes first in each value: 1.0f is 0x3F800000 and is stored as 00 00 80 3F,
   // and -2 is the single byte FE.
   EXPECT_EQ(bytesOf(stream), (std::vector<U8>{0x44, 0x33, 0x22, 0x11, 0xB2, 0xA1, 0x00, 0x00, 0x80, 0x3F, 0xFE}));

   stream.write(F64(-0.5));
   stream.write(true);
   stream.setPosition(0);
   U32 u32;
   U16 u16;
   F32 f32;
   S8 s8;
   F64 f64;
   bool flag = false;
   EXPECT_TRUE(stream.read(&u32) && stream.read(&u16) && stream.read(&f32) && stream.read(&s8));
   EXPECT_TRUE(stream.read(&f64) && stream.read(&flag));
   EXPECT_EQ(u32, 0x11223344u);
   EXPECT_EQ(u16, 0xA1B2);
   EXPECT_EQ(f32, 1.0f);
   EXPECT_EQ(s8, -2);
   EXPECT_EQ(f64, -0.5);
   EXPECT_TRUE(flag);
   EXPECT_FALSE(stream.read(&u32));
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
}

TEST(Stream, StatusNames)
{
   // The cast in the last case makes a status without a name of its own, which must still give a
   // printable string.
   const std::pair<Stream::Status, const char*> cases[] = {
      {Stream::Ok, "Ok"},         {Stream::IOError, "IOError"}, {Stream::EOS, "EOS"},
      {Stream::IllegalCall, "IllegalCall"}, {Stream::Closed, "Closed"}, {Stream::UnknownError, "UnknownError"},
      {Stream::Status(6), "Invalid"},
   };
   for (const auto& [status, name] : cases)
      EXPECT_STREQ(Stream::getStatusString(status), name);
}

TEST(Stream, ShortStringsKeepAtMost255Bytes)
{
   MemStream stream(1024);
   const std::string longText(300, 'x');
   stream.writeString(longText.c_str());
   // One length byte plus 255 characters; the other 45 are dropped.
   EXPECT_EQ(stream.getStreamSize(), 256u);
   EXPECT_EQ(bytesOf(stream)[0], 255);

   stream.writeString("abc", 2);
   // Null is stored like an empty string, so it still takes a length byte and reads back as "".
   stream.writeString(nullptr);
   stream.setPosition(0);
   // Room for the longest short string, 255 characters, and its terminator.
   char buffer[256];
   stream.readString(buffer);
   EXPECT_EQ(std::string(buffer), std::string(255, 'x'));
   stream.readString(buffer);
   EXPECT_STREQ(buffer, "ab");
   stream.readString(buffer);
   EXPECT_STREQ(buffer, "");

   stream.setPosition(0);
   // Interned strings are compared by pointer: equal text gives the same table entry.
   EXPECT_EQ(stream.readSTString(), StringTable::insert(std::string(255, 'x').c_str()));
}

TEST(Stream, LongStringsRefuseLengthsAboveTheLimit)
{
   MemStream stream(64);
   stream.writeLongString(100, "hello world");
   stream.writeLongString(5, "hello world");
   stream.setPosition(0);

   char buffer[8];
   std::memcpy(buffer, "unread!", 8);
   // The limit counts characters without the terminator, so 7 is the most this 8-byte buffer can
   // take. A refused string leaves the buffer untouched.
   stream.readLongString(7, buffer); // the stored length is 11
   EXPECT_EQ(stream.getStatus(), Stream::IOError);
   EXPECT_STREQ(buffer, "unread!");

   // Skips the first string, a 4-byte length and 11 characters, to reach the second, which was cut
   // to 5 when written.
   stream.setPosition(4 + 11);
   stream.readLongString(7, buffer);
   EXPECT_STREQ(buffer, "hello");
}

TEST(Stream, ReadLineCases)
{
   // The expected lines may end in "", which is what a call returns once the text is used up.
   struct Case
   {
      const char* text;
      U32 bufferSize;
      std::vector<std::string> lines;
   } cases[] = {
      {"abc\r\ndef", 256, {"abc", "def", ""}},
      {"\r\r\nx", 256, {"", "x", ""}},
      {"a\rb\nc", 256, {"ab", "c"}},
      // A line longer than the buffer continues in the next call; nothing is lost.
      {"abcdef\n", 4, {"abc", "def", ""}},
      {"abcdefg\nh", 4, {"abc", "def", "g", "h"}},
      // A line of exactly bufferSize - 1 characters fits, and its LF is consumed.
      {"abc\nd", 4, {"abc", "d"}},
   };
   // Each case runs with and without seeking, and both must split the text identically. They
   // differ in what happens to a byte that was read but belongs to the next line: one stream can
   // move back, the other cannot.
   for (const Case& c : cases)
   {
      // Casting away const is acceptable because the stream is created without write capability.
      MemStream stream(U32(std::strlen(c.text)), const_cast<char*>(c.text), true, false);
      EXPECT_EQ(readLines(stream, c.bufferSize, int(c.lines.size())), c.lines) << c.text;

      SequentialStream sequential(c.text);
      EXPECT_EQ(readLines(sequential, c.bufferSize, int(c.lines.size())), c.lines) << c.text << " (no seeking)";
   }
}

TEST(Stream, WriteLineEndsWithCrLf)
{
   MemStream stream(64);
   EXPECT_TRUE(stream.writeLine("ab"));
   stream.writeText("");
   stream.writeText(nullptr);
   stream.writeText("c");
   // Neither the empty text nor the null one adds a byte, and writeText, unlike writeLine, adds no
   // line ending.
   EXPECT_EQ(bytesOf(stream), (std::vector<U8>{'a', 'b', '\r', '\n', 'c'}));
}

TEST(Stream, CopyFromCopiesTheRestInChunks)
{
   std::string text;
   for (int i = 0; i < 3000; ++i)
      text += char('a' + i % 26);
   MemStream source(U32(text.size()), text.data(), true, false);
   // Copying starts at the source's current position, so 3000 - 100 = 2900 bytes are expected.
   source.setPosition(100);

   MemStream target(256);
   EXPECT_TRUE(target.copyFrom(&source));
   ASSERT_EQ(target.getStreamSize(), 2900u);
   EXPECT_EQ(std::memcmp(target.getBuffer(), text.data() + 100, 2900), 0);

   // From a stream already at its end nothing is copied.
   MemStream empty(256);
   // Having nothing to copy counts as success.
   EXPECT_TRUE(empty.copyFrom(&source));
   EXPECT_EQ(empty.getStreamSize(), 0u);
}

TEST(Stream, CountedBuffersRoundTrip)
{
   MemStream stream(64);
   char bytes[] = "payload";
   EXPECT_TRUE(stream.writeBuffer(RawData(reinterpret_cast<S8*>(bytes), 7)));
   // An empty buffer is still written as a count of zero, so it can be read back in its turn.
   EXPECT_TRUE(stream.writeBuffer(RawData()));
   stream.setPosition(0);

   RawData data;
   EXPECT_TRUE(stream.readBuffer(data));
   ASSERT_EQ(data.size, 7u);
   // readBuffer allocated the block, and data is now responsible for releasing it.
   EXPECT_TRUE(data.ownMemory);
   EXPECT_EQ(std::memcmp(data.data, "payload", 7), 0);
   // Reading into the same object replaces its earlier block; a count of zero leaves a null
   // pointer.
   EXPECT_TRUE(stream.readBuffer(data));
   EXPECT_EQ(data.size, 0u);
   EXPECT_EQ(data.data, nullptr);
}

TEST(Stream, CountedBufferLargerThanTheStreamIsRefused)
{
   // A count of 4 GB with 3 bytes behind it: refused before anything is allocated.
   const U8 bytes[] = {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
   MemStream stream(sizeof(bytes), const_cast<U8*>(bytes), true, false);
   RawData data;
   EXPECT_FALSE(stream.readBuffer(data));
   // The count is checked against what remains, so the failure is IOError and not EOS.
   EXPECT_EQ(stream.getStatus(), Stream::IOError);
   EXPECT_EQ(data.data, nullptr);

   // Without a known size the block grows only with the bytes that actually arrive.
   SequentialStream sequential(std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes)));
   EXPECT_FALSE(sequential.readBuffer(data));
   EXPECT_EQ(data.data, nullptr);
}

TEST(Stream, NetAddressesUseSixteenBytes)
{
   NetAddress address;
   address.type = 0;
   address.port = 28000;
   const U8 ip[4] = {192, 168, 1, 20};
   std::memcpy(address.ip, ip, 4);

   MemStream stream(64);
   EXPECT_TRUE(stream.writeNetAddress(address));
   ASSERT_EQ(stream.getStreamSize(), 16u);
   const std::vector<U8> bytes = bytesOf(stream);
   // The port is stored low byte first: 28000 is 0x6D60, giving 0x60 and then 0x6D. The four
   // address bytes follow in their usual order.
   EXPECT_EQ(bytes[4], 28000 & 0xFF);
   EXPECT_EQ(bytes[5], 28000 >> 8);
   EXPECT_EQ(bytes[6], 192);
   EXPECT_EQ(bytes[9], 20);

   stream.setPosition(0);
   NetAddress back;
   EXPECT_TRUE(stream.readNetAddress(&back));
   EXPECT_EQ(back.port, 28000);
   EXPECT_EQ(std::memcmp(back.ip, ip, 4), 0);
   // One address used up all 16 bytes, so a second read has nothing left.
   EXPECT_FALSE(stream.readNetAddress(&back));
}

TEST(Stream, StringsUseOneOrThreeLengthBytes)
{
   // A length up to 254 fits in one byte. 255 in that byte announces two more holding the real
   // length, so a string of 255 already needs three, and 65535 is the longest possible.
   const struct
   {
      U32 length;
      U32 written; ///< bytes the stream holds afterwards
   } cases[] = {{0, 1}, {254, 1 + 254}, {255, 3 + 255}, {65535, 3 + 65535}};
   for (const auto& c : cases)
   {
      MemStream stream(1024);
      const std::string text(c.length, 'q');
      EXPECT_TRUE(stream.write(String(text.data(), c.length)));
      EXPECT_EQ(stream.getStreamSize(), c.written) << c.length;
      stream.setPosition(0);
      // Starts with other text so that the zero-length case proves the old value was replaced.
      String back("not read");
      EXPECT_TRUE(stream.read(back));
      EXPECT_EQ(back.length(), c.length);
      EXPECT_EQ(std::string(back.utf8()), text);
   }
}

TEST(Stream, StringsTooLongForTheLengthFieldAreRefused)
{
   MemStream stream(1024);
   const std::string text(65536, 'z');
   EXPECT_FALSE(stream.write(String(text.data(), U32(text.size()))));
   EXPECT_EQ(stream.getStatus(), Stream::IOError);
   // The length is checked before anything is written, so a refused string leaves no partial data
   // behind.
   EXPECT_EQ(stream.getStreamSize(), 0u);
}

TEST(Stream, TruncatedStringReadFails)
{
   const U8 bytes[] = {255, 0x10, 0x00, 'a', 'b'}; // claims 16 bytes, holds 2
   MemStream stream(sizeof(bytes), const_cast<U8*>(bytes), true, false);
   String out("old");
   EXPECT_FALSE(stream.read(out));
   // A failed read empties the string and keeps neither the old text nor the two bytes that were
   // there.
   EXPECT_TRUE(out.isEmpty());
}

TEST(Stream, ColoursAreFourBytes)
{
   MemStream stream(64);
   EXPECT_TRUE(stream.writeColorI(ColorI(1, 2, 3, 4)));
   EXPECT_TRUE(stream.writeColorF(ColorF(1.0f, 0.5f, 0.0f, 0.2f)));
   // Float channels are scaled by 255 and rounded: 0.5 gives 127.5, stored as 128, and 0.2 gives
   // 51.
   EXPECT_EQ(bytesOf(stream), (std::vector<U8>{1, 2, 3, 4, 255, 128, 0, 51}));

   stream.setPosition(0);
   ColorI i;
   EXPECT_TRUE(stream.readColorI(i));
   EXPECT_EQ(i, ColorI(1, 2, 3, 4));
   ColorF f;
   EXPECT_TRUE(stream.readColorF(f));
   EXPECT_FLOAT_EQ(f.red, 1.0f);
   // The factor is about 1/255, so 0.5 comes back as roughly 0.502; a float colour does not
   // survive the trip exactly.
   EXPECT_FLOAT_EQ(f.green, 128 * 0.003921569f);
   EXPECT_FLOAT_EQ(f.alpha, 51 * 0.003921569f);
}

TEST(Stream, ColoursFailUnlessAllFourBytesMove)
{
   // Three bytes left: the read fails although three of its four byte reads succeed.
   const U8 bytes[] = {9, 8, 7};
   MemStream source(sizeof(bytes), const_cast<U8*>(bytes), true, false);
   ColorI color;
   EXPECT_FALSE(source.readColorI(color));
   // Rewinding gives the second read the same three bytes; otherwise it would fail for starting at
   // the end.
   source.setPosition(0);
   ColorF colorF;
   EXPECT_FALSE(source.readColorF(colorF));

   U8 room[3];
   MemStream target(sizeof(room), room);
   EXPECT_FALSE(target.writeColorI(ColorI(1, 2, 3, 4)));
   // Again back to the start, so that this write too fails on its fourth byte and not on its
   // first.
   target.setPosition(0);
   EXPECT_FALSE(target.writeColorF(ColorF(1, 1, 1, 1)));
}
