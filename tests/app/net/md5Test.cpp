// getStringMD5 against md5sum over the same bytes, and the digest routines fed in uneven pieces.
#include "app/net/md5.h"
#include "console/console.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace
{
   // The text travels as a C string, so the inputs used with this helper must hold no zero byte.
   std::string stringMD5(const std::string& text)
   {
      const char* argv[] = {"getStringMD5", text.c_str()};
      return Con::executeGlobal(2, argv);
   }

   // md5sum's digest of the bytes, in upper case.
   std::string md5sum(const std::string& bytes)
   {
      // With no file argument md5sum reads standard input; its line starts with the 32 hex digits,
      // followed by a file name column that is cut off.
      const ToolResult result = runTool({"/usr/bin/md5sum"}, bytes);
      EXPECT_EQ(result.exitCode, 0);
      std::string digest = result.output.substr(0, 32);
      for (char& c : digest)
         c = char(std::toupper(static_cast<unsigned char>(c)));
      return digest;
   }

   std::vector<std::string> texts()
   {
      std::vector<std::string> list = {
         "",
         "a",
         "abc",
         "message digest",
         "abcdefghijklmnopqrstuvwxyz",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "caf\xC3\xA9 \xFF\x80", // bytes above 127 are hashed as unsigned
      };
      // Lengths around the padding boundaries: the length field fits after 55 bytes but not after 56.
      for (size_t length : {55, 56, 57, 63, 64, 65, 119, 120, 128})
      {
         std::string text;
         for (size_t i = 0; i < length; ++i)
            text += char('a' + i % 26);
         list.push_back(text);
      }
      // One mebibyte runs through many blocks in a single call. The altered bytes stay between 'A'
      // and '}' (65 + 60 = 125), so none of them is zero.
      std::string large(1 << 20, 'x');
      for (size_t i = 0; i < large.size(); i += 7)
         large[i] = char('A' + i % 61);
      list.push_back(large);
      return list;
   }
}

TEST(MD5Test, StringDigestsMatchMd5sum)
{
   ASSERT_TRUE(toolAvailable("/usr/bin/md5sum"));
   for (const std::string& text : texts())
      EXPECT_EQ(stringMD5(text), md5sum(text)) << "length " << text.size();
   // Fixed digests check the result independently of the tool, and pin the upper-case form.
   EXPECT_EQ(stringMD5(""), "D41D8CD98F00B204E9800998ECF8427E");
   EXPECT_EQ(stringMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(MD5Test, PiecesOfAnyLengthGiveTheWholeDigest)
{
   std::string text;
   // Since 31 is odd, the low byte takes all 256 values within 256 steps, zero included; update
   // gets an explicit length, so zeros are allowed here.
   for (int i = 0; i < 1000; ++i)
      text += char(i * 31 + 7);
   U8 whole[MD5::DigestSize];
   // A new object is ready for update without init, but after final it must be initialised again,
   // as the loop below does.
   MD5 md5;
   md5.update(reinterpret_cast<const U8*>(text.data()), U32(text.size()));
   md5.final(whole);

   // The sizes sit below, on and above the 64-byte block, so partial blocks are carried over
   // between calls. The last piece is cut to what remains: pieces of 63 leave 1000 - 15 * 63 = 55
   // bytes.
   for (U32 piece : {1u, 3u, 63u, 64u, 65u, 200u})
   {
      md5.init();
      for (size_t at = 0; at < text.size(); at += piece)
         md5.update(reinterpret_cast<const U8*>(text.data()) + at, U32(std::min<size_t>(piece, text.size() - at)));
      U8 digest[MD5::DigestSize];
      md5.final(digest);
      EXPECT_EQ(0, memcmp(digest, whole, sizeof(whole))) << "pieces of " << piece;
   }
}

TEST(MD5Test, EveryCallReturnsTheSameBuffer)
{
   const char* first[] = {"getStringMD5", "one"};
   const char* second[] = {"getStringMD5", "two"};
   const char* a = Con::executeGlobal(2, first);
   // The first result has to be copied now, because the pointer will show the second digest after
   // the next call.
   const std::string kept = a;
   const char* b = Con::executeGlobal(2, second);
   EXPECT_EQ(a, b); // the second call overwrote the first result
   EXPECT_NE(kept, std::string(b));
}
