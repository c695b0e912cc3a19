// Bitmaps: the mip layout, the box filters against an outside reference, format conversions, pixel
// access, copying and combining.
#include "gfx/bitmap/bitmapUtils.h"
#include "gfx/bitmap/gBitmap.h"
#include "math/mRect.h"
#include "platform/platformBitmapRoutines.h"
#include "platform/platformCPU.h"
#include "console/consoleCapture.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   std::string hex(const U8* bytes, size_t count)
   {
      static const char digits[] = "0123456789abcdef";
      std::string out;
      for (size_t i = 0; i < count; ++i)
      {
         out += digits[bytes[i] >> 4];
         out += digits[bytes[i] & 15];
      }
      return out;
   }

   std::vector<U8> randomBytes(size_t count, U32 seed)
   {
      // The standard fixes the output of mt19937, so a seed gives the same bytes on every platform
      // and a failure can be repeated. Just the low 8 bits of each number are kept.
      std::mt19937 random(seed);
      std::vector<U8> bytes(count);
      for (U8& b : bytes)
         b = U8(random());
      return bytes;
   }

   void fillRandom(GBitmap& bitmap, U32 seed)
   {
      const size_t count = size_t(bitmap.getWidth()) * bitmap.getHeight() * bitmap.getBytesPerPixel();
      const std::vector<U8> bytes = randomBytes(count, seed);
      std::memcpy(bitmap.getWritableBits(), bytes.data(), count);
   }
}

TEST(GBitmapLayout, MipOffsetsAndLevelCounts)
{
   // Offsets count pixels and are multiplied by the pixel size below, so the same numbers serve
   // formats of 1 to 4 bytes. For 8 x 2 the levels are 8 x 2, 4 x 1, 2 x 1 and 1 x 1, a side that
   // reaches 1 staying there. They start at 0, 16, 16 + 4 = 20 and 20 + 2 = 22.
   struct Case
   {
      U32 width, height;
      GFXFormat format;
      U32 levels;
      std::vector<U32> offsetsInPixels;
   };
   const Case cases[] = {
      {4, 4, GFXFormatR8G8B8, 3, {0, 16, 20}},
      {4, 4, GFXFormatR8G8B8A8, 3, {0, 16, 20}},
      {4, 4, GFXFormatR5G5B5A1, 3, {0, 16, 20}},
      {4, 4, GFXFormatA8, 3, {0, 16, 20}},
      {1, 1, GFXFormatR8G8B8, 2, {0, 1}},
      {8, 2, GFXFormatR8G8B8, 4, {0, 16, 20, 22}},
      {1, 8, GFXFormatR8G8B8A8, 4, {0, 8, 12, 14}},
   };
   for (const Case& c : cases)
   {
      GBitmap bitmap(c.width, c.height, true, c.format);
      ASSERT_EQ(bitmap.getNumMipLevels(), c.levels) << c.width << "x" << c.height;
      const U32 bpp = bitmap.getBytesPerPixel();
      for (U32 i = 0; i < c.levels; ++i)
         EXPECT_EQ(bitmap.getMipLevelOffset(i), c.offsetsInPixels[i] * bpp) << c.width << "x" << c.height << " level " << i;
      // An index one past the last level gives the marker U32(-1), not the end of the block.
      EXPECT_EQ(bitmap.getMipLevelOffset(c.levels), U32(-1));
      // A fresh block is white.
      for (U32 i = 0; i < bitmap.getByteSize(); ++i)
         ASSERT_EQ(bitmap.getBits()[i], 0xFF);
   }
}

TEST(GBitmapLayout, LargeImagesGetAtMostThirteenLevelsAndImpossibleSizesAreRefused)
{
   // 8192 wide would need 14 levels down to 1 x 1; the table holds 13.
   GBitmap wide(8192, 2, true, GFXFormatA8);
   EXPECT_EQ(wide.getNumMipLevels(), 13u);
   EXPECT_EQ(wide.getWidth(12), 2u);
   // Level 0 has 16384 pixels, and levels 1 to 12, one row high, go from 4096 down to 2, 8190
   // together. A8 has one byte per pixel, so the total of 24574 is also the byte size.
   U32 total = 0;
   for (U32 i = 0; i < 13; ++i)
      total += wide.getWidth(i) * wide.getHeight(i);
   EXPECT_EQ(wide.getByteSize(), total);

   // In the second case 0x80000000 * 3 wraps to 0x80000000 in 32 bits, a wrong count that a test
   // for zero would let through. The third needs 1600000000 bytes, which no overflow check
   // catches.
   const struct
   {
      U32 width, height;
      GFXFormat format;
   } refused[] = {
      {65536, 65536, GFXFormatR8G8B8A8}, // the product wraps to 0 in 32 bits
      {0x80000000u, 3, GFXFormatR8G8B8},
      {40000, 40000, GFXFormatA8},       // fits 32 bits but not the largest block
   };
   for (const auto& c : refused)
   {
      ConsoleCapture capture;
      // The bitmap begins as a valid 4 x 4 image, so the checks also show that a refused
      // allocation drops the old block and sizes and leaves an empty bitmap.
      GBitmap bitmap(4, 4);
      EXPECT_FALSE(bitmap.allocateBitmap(c.width, c.height, false, c.format)) << c.width;
      EXPECT_EQ(bitmap.getBits(), nullptr);
      EXPECT_EQ(bitmap.getWidth(), 0u);
      EXPECT_EQ(bitmap.getByteSize(), 0u);
      EXPECT_EQ(capture.errors().size(), 1u);
   }
}

TEST(GBitmapMips, BoxFilteredLevelsEqualTheNumpyReference)
{
   if (!toolAvailable("/usr/bin/python3"))
      GTEST_SKIP() << "python3 missing";
   struct Case
   {
      GFXFormat format;
      const char* name;
      U32 width, height;
      bool clearBorders;
   };
   const Case cases[] = {
      {GFXFormatR8G8B8, "rgb", 8, 8, false},     {GFXFormatR8G8B8, "rgb", 7, 5, false},
      {GFXFormatR8G8B8, "rgb", 1, 8, false},     {GFXFormatR8G8B8, "rgb", 16, 1, false},
      {GFXFormatR8G8B8A8, "rgba", 8, 4, false},  {GFXFormatR8G8B8A8, "rgba", 5, 9, false},
      {GFXFormatR8G8B8X8, "rgba", 1, 4, false},  {GFXFormatR5G5B5A1, "5551", 8, 8, false},
      {GFXFormatR5G5B5A1, "5551", 6, 1, false},  {GFXFormatR5G5B5A1, "5551", 1, 5, false},
      {GFXFormatR8G8B8, "rgb", 8, 8, true},      {GFXFormatR8G8B8A8, "rgba", 16, 8, true},
      {GFXFormatR5G5B5A1, "5551", 12, 12, true},
   };
   // The script gets one line per case with the format name, the sides, the border flag and the
   // pixels in hex, and answers one line per case in the same order. A single run therefore serves
   // the whole table.
   std::ostringstream input;
   std::vector<std::string> actual;
   U32 seed = 1;
   for (const Case& c : cases)
   {
      GBitmap bitmap(c.width, c.height, false, c.format);
      fillRandom(bitmap, seed++);
      input << c.name << ' ' << c.width << ' ' << c.height << ' ' << (c.clearBorders ? 1 : 0) << ' '
            << hex(bitmap.getBits(), c.width * c.height * bitmap.getBytesPerPixel()) << '\n';
      // The bitmaps are made without lower levels, so this call allocates them too. The pixels
      // were written out before it, and the whole block, level 0 included, is compared afterwards.
      bitmap.extrudeMipLevels(c.clearBorders);
      actual.push_back(hex(bitmap.getBits(), bitmap.getByteSize()));
   }
   const ToolResult result =
      runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/bitmap/mipReference.py"}, input.str());
   ASSERT_EQ(result.exitCode, 0) << "is python3-numpy installed?";
   std::istringstream lines(result.output);
   for (size_t i = 0; i < std::size(cases); ++i)
   {
      std::string expected;
      ASSERT_TRUE(std::getline(lines, expected)) << i;
      EXPECT_EQ(actual[i], expected) << cases[i].name << ' ' << cases[i].width << 'x' << cases[i].height
                                     << (cases[i].clearBorders ? " with borders cleared" : "");
   }
}

TEST(GBitmapMips, AColumnAveragesRowPairsAndFiveFiveFiveOneDropsAlpha)
{
   GBitmap column(1, 8, false, GFXFormatR8G8B8);
   for (U32 y = 0; y < 8; ++y)
      column.setColor(0, y, ColorI(U8(10 * y), U8(10 * y + 1), U8(200 - y), 255));
   column.extrudeMipLevels();
   ASSERT_EQ(column.getNumMipLevels(), 4u);
   const U8* level1 = column.getBits(1);
   // Rows (0, 1), (2, 3), ...: (a + b + 1) / 2.
   for (U32 i = 0; i < 4; ++i)
   {
      // For i = 1, rows 2 and 3 hold red 20 and 30: (20 + 30 + 1) / 2 = 25. Blue is 198 and 197,
      // and the added 1 rounds 197.5 up to 198.
      EXPECT_EQ(level1[3 * i], U8((20 * i + 20 * i + 10 + 1) / 2));
      EXPECT_EQ(level1[3 * i + 2], U8((200 - 2 * i + 200 - 2 * i - 1 + 1) / 2));
   }

   GBitmap white(2, 2, false, GFXFormatR5G5B5A1);
   white.fill(ColorI(31, 31, 31, 255));
   white.extrudeMipLevels();
   ColorI c;
   const U8* p = white.getBits(1);
   // The low byte comes first in memory. Five-bit fields of 31 at shifts 11, 6 and 1 make 0xFFFE.
   // The filter leaves bit 0, the alpha, clear, while level 0 keeps it set.
   EXPECT_EQ(U16(p[0] | p[1] << 8), U16(0xFFFE)) << "white, alpha bit 0";
   white.getColor(0, 0, c);
   EXPECT_EQ(c.alpha, 255);
}

TEST(GBitmapMips, ProcessorRoutinesGiveThePlainRoutinesBytes)
{
   // Detection installed its routines (the test environment ran it).
   EXPECT_EQ(bitmapExtrude5551, &Platform::extrude5551_vector);
   if (Platform::SystemInfo.processor.properties & CPU_PROP_MMX)
   {
      EXPECT_EQ(bitmapExtrudeRGB, &Platform::extrudeRGB_vector);
      EXPECT_EQ(bitmapConvertRGB_to_5551, &Platform::convertRGBTo5551_vector);
   }

   std::mt19937 random(7);
   for (int round = 0; round < 200; ++round)
   {
      // Sides of 1 to 37 and 1 to 29 give odd sizes and single rows and columns, which do not
      // divide evenly into 2 x 2 boxes. Halving a side of 1 would give 0, so the output sides are
      // held at 1 or more.
      const U32 w = 1 + random() % 37, h = 1 + random() % 29;
      const U32 dw = getMax(w >> 1, 1u), dh = getMax(h >> 1, 1u);
      const std::vector<U8> src = randomBytes(size_t(w) * h * 3, U32(round));
      // The 8 extra bytes are guards of 0xAB and are compared too: a routine that writes past its
      // output, say by storing whole vectors, differs from one that does not.
      std::vector<U8> plain(dw * dh * 3 + 8, 0xAB), fast(dw * dh * 3 + 8, 0xAB);
      bitmapExtrudeRGB_c(src.data(), plain.data(), h, w);
      Platform::extrudeRGB_vector(src.data(), fast.data(), h, w);
      ASSERT_EQ(plain, fast) << "RGB " << w << "x" << h;

      const std::vector<U8> src16 = randomBytes(size_t(w) * h * 2, U32(round) + 1000);
      std::vector<U8> plain16(dw * dh * 2 + 8, 0xAB), fast16(dw * dh * 2 + 8, 0xAB);
      bitmapExtrude5551_c(src16.data(), plain16.data(), h, w);
      Platform::extrude5551_vector(src16.data(), fast16.data(), h, w);
      ASSERT_EQ(plain16, fast16) << "5551 " << w << "x" << h;

      // The conversion works in place, 3 bytes down to 2 per pixel, so each routine needs its own
      // copy. For 10 pixels the first 20 of 30 bytes are the result, and the 10 left over may
      // differ.
      std::vector<U8> a = src, b = src;
      bitmapConvertRGB_to_5551_c(a.data(), w * h);
      Platform::convertRGBTo5551_vector(b.data(), w * h);
      ASSERT_TRUE(std::equal(a.begin(), a.begin() + 2 * w * h, b.begin())) << "convert " << w * h;
   }
}

TEST(GBitmapFormats, SetFormatConvertsEveryLevelOrRefuses)
{
   struct Case
   {
      GFXFormat from, to;
      std::vector<U8> pixel; // one pixel of `from`
      std::vector<U8> expected;
   };
   // In the second case the components lose their low 3 bits: 255, 128 and 8 become 31, 16 and 1.
   // Shifted by 11, 6 and 1, with alpha bit 0 set, they make 0xFC03, stored as 03 FC. R8G8B8 gains
   // a fourth byte of 255, while A8 keeps its byte as alpha over black. Between R8G8B8A8 and
   // R8G8B8X8 the bytes do not change.
   const Case cases[] = {
      {GFXFormatA8, GFXFormatR8G8B8A8, {0x7F}, {0, 0, 0, 0x7F}},
      {GFXFormatR8G8B8, GFXFormatR5G5B5A1, {255, 128, 8}, {U8((31 << 11 | 16 << 6 | 1 << 1 | 1) & 0xFF), U8((31 << 11 | 16 << 6 | 1 << 1 | 1) >> 8)}},
      {GFXFormatR8G8B8, GFXFormatR8G8B8A8, {1, 2, 3}, {1, 2, 3, 255}},
      {GFXFormatR8G8B8, GFXFormatR8G8B8X8, {1, 2, 3}, {1, 2, 3, 255}},
      {GFXFormatR8G8B8A8, GFXFormatR8G8B8, {1, 2, 3, 4}, {1, 2, 3}},
      {GFXFormatR8G8B8X8, GFXFormatR8G8B8, {1, 2, 3, 4}, {1, 2, 3}},
      {GFXFormatR8G8B8A8, GFXFormatR8G8B8X8, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {GFXFormatR8G8B8X8, GFXFormatR8G8B8A8, {1, 2, 3, 4}, {1, 2, 3, 4}},
   };
   for (const Case& c : cases)
   {
      GBitmap bitmap(4, 2, true, c.from);
      const U32 bpp = bitmap.getBytesPerPixel();
      // Levels of 4 x 2, 2 x 1 and 1 x 1 give 8 + 2 + 1 = 11 pixels. Filling them all lets the
      // checks see whether the lower levels were converted.
      U32 pixels = 0;
      for (U32 i = 0; i < bitmap.getNumMipLevels(); ++i)
         pixels += bitmap.getWidth(i) * bitmap.getHeight(i);
      for (U32 i = 0; i < pixels; ++i)
         std::memcpy(bitmap.getWritableBits() + i * bpp, c.pixel.data(), bpp);
      ASSERT_TRUE(bitmap.setFormat(c.to)) << c.from << " -> " << c.to;
      EXPECT_EQ(bitmap.getFormat(), c.to);
      const U32 newBpp = bitmap.getBytesPerPixel();
      ASSERT_EQ(newBpp, c.expected.size());
      for (U32 level = 0; level < bitmap.getNumMipLevels(); ++level)
      {
         EXPECT_EQ(bitmap.getMipLevelOffset(level), level == 0 ? 0u : level == 1 ? 8 * newBpp : 10 * newBpp);
         // The last pixel of a level is looked at because a conversion that ended early would miss
         // it.
         const U8* p = bitmap.getAddress(S32(bitmap.getWidth(level) - 1), S32(bitmap.getHeight(level) - 1), level);
         EXPECT_EQ(std::vector<U8>(p, p + newBpp), c.expected) << c.from << " -> " << c.to << " level " << level;
      }
   }

   const GFXFormat refused[][2] = {{GFXFormatR8G8B8A8, GFXFormatL8}, {GFXFormatL8, GFXFormatR8G8B8},
                                   {GFXFormatR5G5B5A1, GFXFormatR8G8B8}, {GFXFormatA8, GFXFormatR8G8B8}};
   for (const auto& r : refused)
   {
      GBitmap bitmap(2, 2, false, r[0]);
      bitmap.fill(ColorI(1, 2, 3, 4));
      const std::vector<U8> before(bitmap.getBits(), bitmap.getBits() + bitmap.getByteSize());
      EXPECT_FALSE(bitmap.setFormat(r[1])) << r[0] << " -> " << r[1];
      EXPECT_EQ(bitmap.getFormat(), r[0]);
      EXPECT_EQ(std::vector<U8>(bitmap.getBits(), bitmap.getBits() + bitmap.getByteSize()), before);
   }
   GBitmap same(2, 2, false, GFXFormatL8);
   EXPECT_TRUE(same.setFormat(GFXFormatL8));
}

TEST(GBitmapPixels, ColoursPerFormat)
{
   struct Case
   {
      GFXFormat format;
      ColorI written;
      std::vector<U8> bytes;
      bool readable;
      ColorI read;
   };
   // setColor stores components unscaled at their bit positions: (31, 63, 1) in R5G6B5 is 31 << 11
   // | 63 << 5 | 1 = 0xFFE1, stored as E1 FF. A8 and L8 store the alpha argument and read it back
   // in all four components. In R5G5B5A1 an alpha of 1 sets the bit and reads as 255. R8G8B8X8
   // stores the fourth byte but reads 255.
   const Case cases[] = {
      {GFXFormatA8, ColorI(1, 2, 3, 200), {200}, true, ColorI(200, 200, 200, 200)},
      {GFXFormatL8, ColorI(1, 2, 3, 90), {90}, true, ColorI(90, 90, 90, 90)},
      {GFXFormatR5G6B5, ColorI(31, 63, 1, 0), {0xE1, 0xFF}, false, ColorI()},
      {GFXFormatR5G5B5A1, ColorI(31, 2, 3, 1), {U8((2 << 6 | 3 << 1 | 1) & 0xFF), U8((31 << 11 | 2 << 6) >> 8)}, true, ColorI(31, 2, 3, 255)},
      {GFXFormatR5G5B5A1, ColorI(1, 0, 0, 0), {0x00, 0x08}, true, ColorI(1, 0, 0, 0)},
      {GFXFormatR8G8B8, ColorI(10, 20, 30, 40), {10, 20, 30}, true, ColorI(10, 20, 30, 255)},
      {GFXFormatR8G8B8X8, ColorI(10, 20, 30, 40), {10, 20, 30, 40}, true, ColorI(10, 20, 30, 255)},
      {GFXFormatR8G8B8A8, ColorI(10, 20, 30, 40), {10, 20, 30, 40}, true, ColorI(10, 20, 30, 40)},
   };
   for (const Case& c : cases)
   {
      GBitmap bitmap(3, 2, false, c.format);
      ASSERT_TRUE(bitmap.setColor(2, 1, c.written)) << c.format;
      const U8* p = bitmap.getAddress(2, 1);
      EXPECT_EQ(std::vector<U8>(p, p + bitmap.getBytesPerPixel()), c.bytes) << c.format;
      ColorI got;
      EXPECT_EQ(bitmap.getColor(2, 1, got), c.readable) << c.format;
      if (c.readable)
      {
         EXPECT_EQ(got, c.read) << c.format;
      }
      EXPECT_FALSE(bitmap.getColor(3, 0, got));
      EXPECT_FALSE(bitmap.setColor(0, 2, c.written));
   }
   GBitmap dxt(4, 4, false, GFXFormatDXT1);
   ColorI got;
   EXPECT_FALSE(dxt.setColor(0, 0, ColorI(1, 2, 3, 4)));
   EXPECT_FALSE(dxt.getColor(0, 0, got));
}

TEST(GBitmapPixels, FillSampleAndTransparency)
{
   GBitmap bitmap(3, 3, true, GFXFormatR8G8B8A8);
   bitmap.fill(ColorI(10, 20, 30, 254));
   EXPECT_TRUE(bitmap.getHasTransparency());
   ColorI c;
   bitmap.getColor(2, 2, c);
   EXPECT_EQ(c, ColorI(10, 20, 30, 254));
   EXPECT_EQ(bitmap.getBits(1)[0], 0xFF) << "fill touches level 0 only";
   EXPECT_TRUE(bitmap.checkForTransparency());
   // The middle pixel is now the one with red 255, so sampling the middle must hit it, while
   // coordinates outside 0 to 1 must land on an edge pixel, whose red is 10.
   bitmap.setColor(1, 1, ColorI(255, 0, 0, 255));
   const ColorF s = bitmap.sampleTexel(0.5f, 0.5f);
   EXPECT_FLOAT_EQ(s.red, 1.0f);
   EXPECT_FLOAT_EQ(s.green, 0.0f);
   const ColorF clamped = bitmap.sampleTexel(-3.0f, 7.0f);
   EXPECT_FLOAT_EQ(clamped.red, 10 / 255.0f);

   GBitmap grey(2, 2, false, GFXFormatA8);
   // A fresh A8 block holds 0xFF, which would scale to 1.0, so the 0.5 is not the stored byte.
   EXPECT_FLOAT_EQ(grey.sampleTexel(0.0f, 0.0f).red, 0.5f);
   grey.fillWhite();
   EXPECT_FALSE(grey.checkForTransparency());
   GBitmap rgb(2, 2, false, GFXFormatR8G8B8);
   rgb.fill(ColorI(0, 0, 0, 0));
   EXPECT_FALSE(rgb.checkForTransparency()) << "a format without alpha has none";
}

TEST(GBitmapPixels, CopyRectCopiesOnlyRectanglesInsideBothBitmaps)
{
   GBitmap source(4, 4, false, GFXFormatR8G8B8);
   // Each pixel holds its own position in red and green, so a copied pixel tells where it came
   // from.
   for (U32 y = 0; y < 4; ++y)
      for (U32 x = 0; x < 4; ++x)
         source.setColor(x, y, ColorI(U8(x), U8(y), 7, 255));
   struct Case
   {
      RectI rect;
      Point2I at;
      bool copies;
   };
   // A rectangle that crosses an edge is not clipped but refused whole: columns 3 and 4 of a
   // source 4 wide, or 2 columns placed at column 3. Empty and negative extents copy nothing.
   const Case cases[] = {
      {RectI(1, 1, 2, 2), Point2I(0, 0), true},  {RectI(0, 0, 4, 4), Point2I(0, 0), true},
      {RectI(3, 3, 2, 1), Point2I(0, 0), false}, {RectI(-1, 0, 2, 2), Point2I(0, 0), false},
      {RectI(0, 0, 2, 2), Point2I(3, 0), false}, {RectI(0, 0, 2, 2), Point2I(0, -1), false},
      {RectI(0, 0, 2, 0), Point2I(0, 0), false}, {RectI(0, 0, -2, 2), Point2I(0, 0), false},
   };
   for (const Case& c : cases)
   {
      GBitmap target(4, 4, false, GFXFormatR8G8B8);
      target.fill(ColorI(99, 99, 99, 255));
      target.copyRect(&source, c.rect, c.at);
      ColorI got;
      target.getColor(U32(getMax(c.at.x, 0)), U32(getMax(c.at.y, 0)), got);
      if (c.copies)
      {
         EXPECT_EQ(got, ColorI(U8(c.rect.point.x), U8(c.rect.point.y), 7, 255));
         target.getColor(U32(c.at.x + c.rect.extent.x - 1), U32(c.at.y + c.rect.extent.y - 1), got);
         EXPECT_EQ(got, ColorI(U8(c.rect.point.x + c.rect.extent.x - 1), U8(c.rect.point.y + c.rect.extent.y - 1), 7, 255));
      }
      else
         EXPECT_EQ(got, ColorI(99, 99, 99, 255)) << c.rect.point.x << "," << c.rect.point.y;
   }
   GBitmap other(4, 4, false, GFXFormatR8G8B8A8);
   other.fill(ColorI(5, 5, 5, 5));
   other.copyRect(&source, RectI(0, 0, 1, 1), Point2I(0, 0));
   EXPECT_EQ(other.getBits()[0], 5) << "formats differ";
}

TEST(GBitmapCombine, AddAndSubtractOverTheLargerSizeAndFormat)
{
   GBitmap a(4, 4, false, GFXFormatR8G8B8);
   GBitmap b(2, 2, false, GFXFormatR8G8B8A8);
   for (U32 y = 0; y < 4; ++y)
      for (U32 x = 0; x < 4; ++x)
         a.setColor(x, y, ColorI(U8(100 + x), U8(10 * y), 250, 255));
   for (U32 y = 0; y < 2; ++y)
      for (U32 x = 0; x < 2; ++x)
         b.setColor(x, y, ColorI(10, U8(200 + x), 10, U8(40 + y)));

   for (GFXTextureOp op : {GFXTOPAdd, GFXTOPSubtract})
   {
      // The result starts smaller, with mip levels and another format, so combine has to make it
      // anew with the larger sides, the four-byte format and one level.
      GBitmap result(1, 1, true, GFXFormatA8);
      ASSERT_TRUE(result.combine(&a, &b, op));
      ASSERT_EQ(result.getFormat(), GFXFormatR8G8B8A8);
      ASSERT_EQ(result.getWidth(), 4u);
      ASSERT_EQ(result.getHeight(), 4u);
      EXPECT_EQ(result.getNumMipLevels(), 1u);
      for (U32 y = 0; y < 4; ++y)
         for (U32 x = 0; x < 4; ++x)
         {
            const U8* p = result.getAddress(S32(x), S32(y));
            const bool inB = x < 2 && y < 2;
            // The three-byte source counts as 0 for alpha, not 255, and b counts as 0 outside its
            // 2 x 2 area. Sums and differences wrap at 256: blue 250 + 10 gives 4, and green 0 -
            // 200 gives 56.
            const U8 av[4] = {U8(100 + x), U8(10 * y), 250, 0};
            const U8 bv[4] = {10, U8(200 + x), 10, U8(40 + y)};
            for (U32 c = 0; c < 4; ++c)
            {
               const U8 bb = inB ? bv[c] : 0;
               const U8 want = op == GFXTOPAdd ? U8(av[c] + bb) : U8(av[c] - bb);
               EXPECT_EQ(p[c], want) << "op " << op << " at " << x << "," << y << " byte " << c;
            }
         }
   }

   // Combining into one of its own sources reads the source as it was.
   GBitmap self(a);
   // The target is also a source, so its pixels must survive until they are read. Pixel (3, 3)
   // lies outside b and keeps red 100 + 3.
   ASSERT_TRUE(self.combine(&self, &b, GFXTOPAdd));
   EXPECT_EQ(self.getAddress(3, 3)[0], 103);

   ConsoleCapture capture;
   GBitmap out;
   GBitmap grey(2, 2, false, GFXFormatA8);
   // These calls have one bad argument apiece, so the list below holds one message for each, in
   // call order.
   EXPECT_FALSE(out.combine(&a, &b, GFXTOPModulate));
   EXPECT_FALSE(out.combine(&grey, &b, GFXTOPAdd));
   EXPECT_FALSE(out.combine(&a, &grey, GFXTOPAdd));
   EXPECT_EQ(capture.errors(), (std::vector<std::string>{"GBitmap::combine - Invalid op type",
                                                          "GBitmap::combine - invalid format for bitmapA",
                                                          "GBitmap::combine - invalid format for bitmapB"}));
}

TEST(GBitmapPixels, CopyChannelMovesOneByteOfEveryPixel)
{
   GBitmap source(2, 2, true, GFXFormatR8G8B8A8);
   // Two levels of 4 and 1 pixels take 20 bytes, so 5 pixels are checked and the lower level is
   // included. Pixel 4 holds 40 to 43, and its channel 3 gives 43.
   const U32 pixels = source.getByteSize() / 4;
   for (U32 i = 0; i < pixels; ++i)
      for (U32 c = 0; c < 4; ++c)
         source.getWritableBits()[4 * i + c] = U8(10 * i + c);
   GBitmap alpha(2, 2, true, GFXFormatA8);
   source.copyChannel(3, &alpha);
   for (U32 i = 0; i < pixels; ++i)
      EXPECT_EQ(alpha.getBits()[i], U8(10 * i + 3));
}
