#include "core/strings/unicode.h"

#include "core/util/hashFunction.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   const char* const Iconv = "/usr/bin/iconv";

   std::u16string fromLE(const std::string& bytes)
   {
      std::u16string units;
      for (size_t i = 0; i + 1 < bytes.size(); i += 2)
         units.push_back(char16_t(U8(bytes[i]) | (U8(bytes[i + 1]) << 8)));
      return units;
   }

   std::string toLE(const std::u16string& units)
   {
      std::string bytes;
      for (char16_t u : units)
      {
         bytes.push_back(char(u & 0xFF));
         bytes.push_back(char(u >> 8));
      }
      return bytes;
   }

   ToolResult iconv(const char* from, const char* to, const std::string& input)
   {
      return runTool({Iconv, "-f", from, "-t", to}, input);
   }

   std::u16string engineUTF16(const std::string& utf8)
   {
      std::vector<UTF16> out(utf8.size() + 1);
      const U32 n = convertUTF8toUTF16N(utf8.data(), U32(utf8.size()), out.data(), U32(out.size()));
      return std::u16string(out.data(), n);
   }

   std::string engineUTF8(const std::u16string& units)
   {
      std::vector<UTF8> out(units.size() * 3 + 1);
      const U32 n = convertUTF16toUTF8(units.c_str(), out.data(), U32(out.size()));
      return std::string(out.data(), n);
   }

   // One piece of a test text: bytes that iconv accepts as they are, or bytes that it must refuse (or
   // convert to something outside the BMP), with what the engine makes of them.
   struct Piece8
   {
      std::string bytes;
      bool valid;               // iconv converts it to BMP units, which the engine must match
      std::u16string engine;    // for the other pieces: the engine's units
      bool aboveBmp = false;    // iconv converts it, to one surrogate pair
   };
}

TEST(Unicode, EveryBmpCharacterConvertsBothWaysLikeIconv)
{
   ASSERT_TRUE(toolAvailable(Iconv));
   std::u16string all;
   for (U32 c = 1; c <= 0xFFFF; ++c)
      if (c < 0xD800 || c > 0xDFFF)
         all.push_back(char16_t(c));

   const ToolResult utf8 = iconv("UTF-16LE", "UTF-8", toLE(all));
   ASSERT_EQ(utf8.exitCode, 0);
   EXPECT_EQ(engineUTF8(all), utf8.output);
   EXPECT_EQ(engineUTF16(utf8.output), all);

   // Through the cached, zero-terminated form too.
   UTF16* converted = convertUTF8toUTF16(utf8.output.c_str());
   EXPECT_EQ(std::u16string(converted), all);
   delete[] converted;
   UTF8* back = convertUTF16toUTF8(all.c_str());
   EXPECT_EQ(std::string(back), utf8.output);
   delete[] back;
}

TEST(Unicode, Utf8PiecesAgreeWithIconvAndMalformedOnesBecomeReplacements)
{
   ASSERT_TRUE(toolAvailable(Iconv));
   const std::vector<Piece8> pieces = {
      {"plain ascii ", true, {}},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xEF\xBF\xBD", true, {}},
      {"\xF0\x9F\x98\x80", false, u"\uFFFD", true},  // U+1F600: one replacement for the whole sequence
      {"\xF4\x8F\xBF\xBF", false, u"\uFFFD", true},  // U+10FFFF
      {"\xED\xA0\x80", false, u"\uFFFD"},            // an encoded surrogate: three bytes, one replacement
      {"\xED\xBF\xBF", false, u"\uFFFD"},
      {"\x80", false, u"\uFFFD"},                    // stray continuation byte
      {"\xBF\xBF", false, u"\uFFFD\uFFFD"},
      {"\xFE", false, u"\uFFFD"},
      {"\xFF", false, u"\uFFFD"},
      {"\xC3" "A", false, u"\uFFFDA"},               // a lead byte without its continuation consumes one byte
      {"\xE2\x82" "B", false, u"\uFFFD\uFFFDB"},     // the continuation byte that follows is stray as well
      {"\xF8\x88\x80\x80\x80", false, u"\uFFFD"},    // five-byte form: decoded, above the BMP
      {" tail", true, {}},
   };

   std::string text;
   std::u16string expected;
   for (const Piece8& piece : pieces)
   {
      SCOPED_TRACE(testing::PrintToString(piece.bytes));
      const ToolResult ref = iconv("UTF-8", "UTF-16LE", piece.bytes);
      if (piece.valid)
      {
         ASSERT_EQ(ref.exitCode, 0);
         expected += fromLE(ref.output);
      }
      else if (piece.aboveBmp)
      {
         ASSERT_EQ(ref.exitCode, 0);
         const std::u16string pair = fromLE(ref.output);
         ASSERT_EQ(pair.size(), 2u);
         EXPECT_TRUE(pair[0] >= 0xD800 && pair[0] <= 0xDBFF && pair[1] >= 0xDC00 && pair[1] <= 0xDFFF);
         expected += piece.engine;
      }
      else
      {
         EXPECT_NE(ref.exitCode, 0) << "iconv accepted a sequence the test calls malformed";
         expected += piece.engine;
      }
      EXPECT_EQ(engineUTF16(piece.bytes), piece.engine.empty() ? fromLE(ref.output) : piece.engine);
      text += piece.bytes;
   }
   EXPECT_EQ(engineUTF16(text), expected);
}

TEST(Unicode, Utf16PiecesAgreeWithIconvAndSurrogatesBecomeReplacements)
{
   ASSERT_TRUE(toolAvailable(Iconv));
   struct Piece16
   {
      std::u16string units;
      bool valid;
      bool pair;
   };
   const std::vector<Piece16> pieces = {
      {u"abc \u00E9\u20AC\uFFFD", true, false},
      {u"\U0001F600", false, true},        // a surrogate pair: two units, one replacement
      {std::u16string(1, char16_t(0xDC00)), false, false},  // lone low surrogate
      {std::u16string(1, char16_t(0xD800)) + u"x", false, false}, // lone high surrogate, then a plain unit
      {u" end", true, false},
   };
   std::u16string text;
   std::string expected;
   for (const Piece16& piece : pieces)
   {
      const ToolResult ref = iconv("UTF-16LE", "UTF-8", toLE(piece.units));
      if (piece.valid)
      {
         ASSERT_EQ(ref.exitCode, 0);
         expected += ref.output;
      }
      else if (piece.pair)
      {
         ASSERT_EQ(ref.exitCode, 0);
         EXPECT_EQ(ref.output.size(), 4u); // iconv writes the character above the BMP
         expected += "\xEF\xBF\xBD";
      }
      else
      {
         EXPECT_NE(ref.exitCode, 0);
         expected += "\xEF\xBF\xBD" + engineUTF8(piece.units.substr(1));
      }
      text += piece.units;
   }
   EXPECT_EQ(engineUTF8(text), expected);
}

TEST(Unicode, SingleCharacterDecodersAndEncoder)
{
   struct Decode
   {
      const char* bytes;
      UTF32 value;
      U32 walked;
   };
   const Decode decodes[] = {
      {"A", 'A', 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xED\xA0\x80", 0xFFFD, 3},
      {"\xF0\x9F\x98\x80", 0xFFFD, 4},
      {"\x80", 0xFFFD, 1},
      {"\xC3\x41", 0xFFFD, 1},
      {"\xC3", 0xFFFD, 1}, // the terminator ends the sequence
      {"\xC0\x80", 0, 2},  // overlong forms are not refused
   };
   for (const Decode& d : decodes)
   {
      U32 walked = 0;
      EXPECT_EQ(U32(oneUTF8toUTF32(d.bytes, &walked)), U32(d.value)) << testing::PrintToString(d.bytes);
      EXPECT_EQ(walked, d.walked) << testing::PrintToString(d.bytes);
   }

   const UTF16 pair[] = {0xD83D, 0xDE00, 0};
   const UTF16 lone[] = {0xDC00, 'a', 0};
   const UTF16 highAtEnd[] = {0xD83D, 0};
   U32 units = 0;
   EXPECT_EQ(U32(oneUTF16toUTF32(pair, &units)), 0xFFFDu);
   EXPECT_EQ(units, 2u);
   EXPECT_EQ(U32(oneUTF16toUTF32(lone, &units)), 0xFFFDu);
   EXPECT_EQ(units, 1u);
   EXPECT_EQ(U32(oneUTF16toUTF32(highAtEnd, &units)), 0xFFFDu);
   EXPECT_EQ(units, 1u);

   struct Encode
   {
      UTF32 value;
      const char* bytes;
   };
   const Encode encodes[] = {
      {'A', "A"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0xD800, "\xEF\xBF\xBD"},
      {0xDFFF, "\xEF\xBF\xBD"}, {0x10000, "\xEF\xBF\xBD"}, {0xFFFF, "\xEF\xBF\xBF"},
   };
   for (const Encode& e : encodes)
   {
      char out[4] = {};
      const U32 n = oneUTF32toUTF8(e.value, out);
      EXPECT_EQ(std::string(out, n), e.bytes) << U32(e.value);
   }
}

TEST(Unicode, BufferFormsTruncateAndAlwaysTerminate)
{
   const UTF16 threeTwoByte[] = {0xE9, 0xE9, 0xE9, 0};
   UTF8 small[4];
   EXPECT_EQ(convertUTF16toUTF8(threeTwoByte, small, 4), 2u);
   EXPECT_STREQ(small, "\xC3\xA9");
   // Conversion stops while fewer than 4 bytes remain, since the next character may take 3.
   UTF8 exact[8];
   EXPECT_EQ(convertUTF16toUTF8(threeTwoByte, exact, 7), 4u);
   EXPECT_EQ(convertUTF16toUTF8(threeTwoByte, exact, 8), 6u);
   EXPECT_EQ(convertUTF16toUTF8(threeTwoByte, exact, 1), 0u);
   EXPECT_EQ(exact[0], 0);

   UTF16 units[8];
   units[0] = 'x';
   EXPECT_EQ(convertUTF8toUTF16("abc", units, 1), 0u);
   EXPECT_EQ(units[0], 0);
   EXPECT_EQ(convertUTF8toUTF16("abcdef", units, 4), 3u);
   EXPECT_EQ(std::u16string(units), u"abc");
   // The cut result is not what the cache remembers: a larger buffer gets the whole text.
   EXPECT_EQ(convertUTF8toUTF16("abcdef", units, 8), 6u);
   EXPECT_EQ(std::u16string(units), u"abcdef");
   EXPECT_EQ(convertUTF8toUTF16("abcdef", units, 8), 6u);
   EXPECT_EQ(convertUTF8toUTF16(nullptr, units, 8), 0u);
   EXPECT_EQ(units[0], 0);
}

TEST(Unicode, CacheKeepsTextsWithTheSameHashApart)
{
   // Two texts whose lookup2 hashes collide.
   const char* a = "t14447";
   const char* b = "t31255";
   ASSERT_EQ(hashBytes(a, 6, 0), hashBytes(b, 6, 0));
   UTF16 out[16];
   convertUTF8toUTF16(a, out, 16);
   EXPECT_EQ(std::u16string(out), u"t14447");
   convertUTF8toUTF16(b, out, 16);
   EXPECT_EQ(std::u16string(out), u"t31255");
   convertUTF8toUTF16(a, out, 16);
   EXPECT_EQ(std::u16string(out), u"t14447");
}

TEST(Unicode, Utf16StringFunctions)
{
   const UTF16 text[] = {'a', 'b', 0xFFFF, 'b', 0};
   const UTF16 other[] = {'a', 'b', 0x0100, 0};
   EXPECT_EQ(dStrlen(text), 4u);
   EXPECT_EQ(dStrlen(static_cast<const UTF16*>(nullptr)), 0u);
   EXPECT_EQ(dStrcmp(text, text), 0);
   EXPECT_EQ(dStrcmp(text, other), 1); // units compare unsigned
   EXPECT_EQ(dStrcmp(other, text), -1);
   EXPECT_EQ(dStrchr(text, 'b'), text + 1);
   EXPECT_EQ(dStrrchr(text, 'b'), text + 3);
   EXPECT_EQ(dStrchr(text, 'z'), nullptr);
   EXPECT_EQ(dStrchr(static_cast<const UTF16*>(nullptr), 'a'), nullptr);

   const char* mixed = "a\xC3\xA9\xE2\x82\xAC" "b";
   EXPECT_EQ(getNthCodepoint(mixed, 0), mixed);
   EXPECT_EQ(getNthCodepoint(mixed, 2), mixed + 3);
   EXPECT_EQ(getNthCodepoint(mixed, 3), mixed + 6);
   EXPECT_EQ(getNthCodepoint(mixed, 9), mixed + 7);
}

TEST(Unicode, ByteOrderMarks)
{
   struct Case
   {
      U8 bytes[4];
      bool utf8;
   };
   const Case cases[] = {
      {{0xEF, 0xBB, 0xBF, 'a'}, true},  {{0xFE, 0xFF, 0, 'a'}, false}, {{0xFF, 0xFE, 0x41, 0}, false},
      {{0xFF, 0xFE, 0, 0}, false},      {{0, 0, 0xFE, 0xFF}, false},   {{'a', 'b', 'c', 'd'}, false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(isValidUTF8BOM(c.bytes), c.utf8);

   const char* out = nullptr;
   const char* withBom = "\xEF\xBB\xBFhello";
   EXPECT_TRUE(chompUTF8BOM(withBom, &out));
   EXPECT_EQ(out, withBom + 3);
   const char* utf16 = "\xFF\xFE\x41";
   EXPECT_FALSE(chompUTF8BOM(utf16, &out));
   EXPECT_EQ(out, utf16);
   const char* shortText = "\xEF";
   EXPECT_FALSE(chompUTF8BOM(shortText, &out));
   EXPECT_EQ(out, shortText);
}

TEST(Unicode, ArbitraryBytesConvertWithinTheirBuffers)
{
   U32 seed = 99;
   auto next = [&seed]() {
      seed = seed * 1664525u + 1013904223u;
      return seed >> 24;
   };
   for (int round = 0; round < 2000; ++round)
   {
      std::string bytes;
      const U32 length = 1 + next() % 24;
      for (U32 i = 0; i < length; ++i)
         bytes.push_back(char(next() | 0x80 * (next() & 1)));
      // Exactly sized buffers, so any write or read past them is caught by the address sanitizer.
      std::vector<UTF16> units(bytes.size() + 1);
      const U32 n = convertUTF8toUTF16N(bytes.data(), U32(bytes.size()), units.data(), U32(units.size()));
      ASSERT_LE(n, bytes.size());
      std::vector<UTF8> back(3 * n + 1);
      const U32 m = convertUTF16toUTF8(units.data(), back.data(), U32(back.size()));
      ASSERT_LE(m, 3 * n);
      // Every unit is a BMP character that is not a surrogate.
      for (U32 i = 0; i < n; ++i)
         ASSERT_FALSE(units[i] >= 0xD800 && units[i] <= 0xDFFF);
   }
}

TEST(Unicode, PrefixLengthNeverSplitsACharacter)
{
   // "a", then e-acute (2 bytes), then the euro sign (3 bytes): boundaries at 0, 1, 3 and 6.
   const char* text = "a\xC3\xA9\xE2\x82\xAC";
   const struct
   {
      U32 limit;
      U32 length;
   } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 6}, {100, 6}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.limit);
      EXPECT_EQ(utf8PrefixLength(text, c.limit), c.length);
   }
   EXPECT_EQ(utf8PrefixLength("", 5), 0u);
}
