// The colour of an imposter capture made from its two pictures, against numpy: the separation of a picture
// over black and over white into colour and alpha (with the pixel cases that matter and the generator's
// draws), and the filter that colours clear pixels from the opaque ones around them.
#include "gfx/bitmap/gBitmap.h"
#include "support/runTool.h"
#include "util/imposterCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/util/imposterCaptureReference.py";

   std::string hex(const GBitmap& bitmap)
   {
      std::string out;
      const U8* bits = bitmap.getBits();
      const size_t count = size_t(bitmap.getWidth()) * bitmap.getHeight() * bitmap.getBytesPerPixel();
      char pair[3];
      for (size_t i = 0; i < count; ++i)
      {
         std::snprintf(pair, sizeof(pair), "%02x", bits[i]);
         out += pair;
      }
      return out;
   }

   std::string reference(const char* command, U32 size, const std::string& input)
   {
      const ToolResult result = runTool({"/usr/bin/python3", Reference, command, std::to_string(size)}, input);
      EXPECT_EQ(result.exitCode, 0);
      return result.output;
   }

   void setPixel(GBitmap& bitmap, S32 x, S32 y, std::initializer_list<U8> bytes)
   {
      U8* p = bitmap.getAddress(x, y);
      for (U8 b : bytes)
         *p++ = b;
   }

   const U8* pixel(const GBitmap& bitmap, S32 x, S32 y)
   {
      return bitmap.getAddress(x, y);
   }
}

TEST(ImposterSeparation, ColourAndAlphaFromBlackAndWhitePictures)
{
   constexpr U32 Size = 16;
   GBitmap black(Size, Size, false, GFXFormatR8G8B8), white(Size, Size, false, GFXFormatR8G8B8);
   std::mt19937 random(3);
   std::uniform_int_distribution<int> byte(0, 255);
   for (S32 y = 0; y < S32(Size); ++y)
      for (S32 x = 0; x < S32(Size); ++x)
      {
         // Mostly opaque and clear pixels, some in between.
         const int kind = byte(random) % 3;
         const U8 r = U8(byte(random)), g = U8(byte(random)), b = U8(byte(random));
         if (kind == 0)
         {
            setPixel(black, x, y, {r, g, b});
            setPixel(white, x, y, {r, g, b});
         }
         else if (kind == 1)
         {
            setPixel(black, x, y, {0, 0, 0});
            setPixel(white, x, y, {255, 255, 255});
         }
         else
         {
            setPixel(black, x, y, {U8(r / 2), U8(g / 2), U8(b / 2)});
            setPixel(white, x, y, {U8(r / 2 + 127), U8(g / 2 + 127), U8(b / 2 + 127)});
         }
      }
   // Nothing drawn; half of red over both; pictures that disagree (the colour would pass 255).
   setPixel(black, 0, 0, {0, 0, 0});
   setPixel(white, 0, 0, {255, 255, 255});
   setPixel(black, 1, 0, {128, 0, 0});
   setPixel(white, 1, 0, {255, 127, 127});
   setPixel(black, 2, 0, {200, 0, 0});
   setPixel(white, 2, 0, {255, 255, 255});

   GBitmap out(Size, Size, false, GFXFormatR8G8B8A8);
   ImposterCapture::separate(black, white, out);
   EXPECT_EQ(hex(out) + "\n", reference("separate", Size, hex(black) + "\n" + hex(white) + "\n"));

   EXPECT_EQ(std::vector<U8>(pixel(out, 0, 0), pixel(out, 0, 0) + 4), (std::vector<U8>{0, 0, 0, 0}));
   // c = 384: alpha 128, at or above 85 and so drawn by the generator.
   const U8* half = pixel(out, 1, 0);
   EXPECT_EQ(std::vector<U8>(half, half + 3), (std::vector<U8>{254, 0, 0})) << "128 / (384 / 765) in single precision";
   EXPECT_GE(half[3], 85);
   // c = 200: 200 / (200 / 765) = 765 is kept at 255, not its low byte 253; alpha 66 stays.
   EXPECT_EQ(std::vector<U8>(pixel(out, 2, 0), pixel(out, 2, 0) + 4), (std::vector<U8>{255, 0, 0, 66}));

   // Every capture of one size draws the same alphas.
   GBitmap again(Size, Size, false, GFXFormatR8G8B8A8);
   ImposterCapture::separate(black, white, again);
   EXPECT_EQ(hex(again), hex(out));
}

TEST(ImposterSeparation, TheFilterColoursClearPixelsFromTheOpaqueAround)
{
   constexpr U32 Size = 24;
   GBitmap in(Size, Size, false, GFXFormatR8G8B8A8);
   std::mt19937 random(4);
   std::uniform_int_distribution<int> byte(0, 255);
   for (S32 y = 0; y < S32(Size); ++y)
      for (S32 x = 0; x < S32(Size); ++x)
      {
         const bool opaque = x > 6 && x < 16 && y > 4 && y < 14 && byte(random) % 4;
         setPixel(in, x, y, {U8(byte(random)), U8(byte(random)), U8(byte(random)), U8(opaque ? 85 + byte(random) % 171 : byte(random) % 85)});
      }
   // An opaque pixel in the last row and one in the last column, with only clear pixels around them.
   setPixel(in, 2, Size - 1, {250, 250, 250, 255});
   setPixel(in, Size - 1, 20, {250, 250, 250, 255});

   GBitmap out(Size, Size, false, GFXFormatR8G8B8A8);
   ImposterCapture::filter(in, out);
   EXPECT_EQ(hex(out) + "\n", reference("filter", Size, hex(in) + "\n"));
   // Beside them nothing counts: the last row and column never colour their neighbours.
   EXPECT_EQ(std::vector<U8>(pixel(out, 2, Size - 2), pixel(out, 2, Size - 2) + 4), (std::vector<U8>{0, 0, 0, 0}));
   EXPECT_EQ(std::vector<U8>(pixel(out, Size - 2, 20), pixel(out, Size - 2, 20) + 4), (std::vector<U8>{0, 0, 0, 0}));
   // Opaque pixels stay as they are.
   EXPECT_EQ(pixel(out, 2, Size - 1)[0], 250);
}
