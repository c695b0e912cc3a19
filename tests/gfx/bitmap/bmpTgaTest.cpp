// The BMP and TGA codecs against files PIL and ImageMagick write and read.
#include "console/consoleCapture.h"
#include "imageTestSupport.h"

#include <cstring>

using namespace imagetest;

namespace
{
   // Holds the tests that need files made or decoded by outside tools. GTEST_SKIP in SetUp keeps
   // the test body from running when they are missing. The directory is made anew for each test,
   // so fixed names such as ref.bmp cannot clash between tests, though the rounds of a loop
   // overwrite them.
   class OwnCodecTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         if (!referencesAvailable())
            GTEST_SKIP() << "python3 with PIL and numpy is needed";
      }
      fstest::TempDir temp;
   };
}

TEST_F(OwnCodecTest, BmpReaderMatchesPil)
{
   // 24-bit rows of 3, 6, 9, 12 and 15 bytes: all but 12 are padded in the file.
   const char* kinds[] = {"bmp24:1", "bmp24:2", "bmp24:3", "bmp24:4", "bmp24:5", "bmp8"};
   for (const char* kind : kinds)
   {
      const std::string path = temp / "ref.bmp";
      make(kind, path);
      // The palette file bmp8 is compared as RGB too, because the reader expands palette indices
      // to R8G8B8.
      const Decoded expected = pilDecode(path, "RGB");
      GBitmap bitmap;
      ASSERT_TRUE(readFile(path, "bmp", bitmap)) << kind;
      EXPECT_EQ(bitmap.getFormat(), GFXFormatR8G8B8);
      EXPECT_EQ(bitmap.getWidth(), expected.width) << kind;
      EXPECT_EQ(bitmap.getHeight(), expected.height) << kind;
      EXPECT_EQ(pixelsHex(bitmap), expected.hex) << kind;
      EXPECT_FALSE(bitmap.getHasTransparency());
   }
}

TEST_F(OwnCodecTest, BmpWriterOutputIsReadByPilAndByTheReader)
{
   for (U32 width = 1; width <= 5; ++width)
   {
      GBitmap bitmap(width, 3, false, GFXFormatR8G8B8);
      // Rows in memory have no padding, so three rows take width * 9 bytes, 45 at width 5. The
      // values wrap at 256 and, as 37 is odd, none repeats within those bytes, so swapped rows or
      // channels show.
      for (U32 i = 0; i < width * 3 * 3; ++i)
         bitmap.getWritableBits()[i] = U8(i * 37 + width);
      std::string bytes;
      ASSERT_TRUE(writeBytes(bitmap, "bmp", bytes));
      // Rows in the file are rounded up to 4 bytes: width 2 gives (6 + 3) & ~3 = 8, so 54 header
      // bytes and 3 rows make 78. Width 4 already has 12 and gains none.
      const U32 stride = (width * 3 + 3) & ~3u;
      EXPECT_EQ(bytes.size(), 54u + stride * 3);
      const std::string path = temp / "ours.bmp";
      writeHost(path, bytes);
      const Decoded pil = pilDecode(path, "RGB");
      EXPECT_EQ(pil.width, width);
      EXPECT_EQ(pil.hex, pixelsHex(bitmap)) << "width " << width;
      GBitmap back;
      ASSERT_TRUE(readBytes(bytes, "bmp", back));
      EXPECT_EQ(pixelsHex(back), pixelsHex(bitmap));
   }

   ConsoleCapture capture;
   GBitmap rgba(2, 2, false, GFXFormatR8G8B8A8);
   std::string bytes;
   EXPECT_FALSE(writeBytes(rgba, "bmp", bytes));
   EXPECT_TRUE(capture.contains("GBitmap::writeMSBmp - only support R8G8B8 formats!"));
}

TEST_F(OwnCodecTest, BmpReaderRefusesWhatItCannotRead)
{
   const std::string good = [&] {
      make("bmp24:4", temp / "g.bmp");
      return fileBytes(temp / "g.bmp");
   }();
   // Returns a copy of the good file with one little-endian field replaced, so a case has a single
   // fault. The height -3 becomes 0xFFFFFFFD and is stored as FD FF FF FF at offset 22.
   auto patched = [&](size_t offset, U32 value, size_t width) {
      std::string b = good;
      for (size_t i = 0; i < width; ++i)
         b[offset + i] = char(value >> (8 * i));
      return b;
   };
   const struct
   {
      const char* what;
      std::string bytes;
   } cases[] = {
      {"a short header", good.substr(0, 30)},
      {"32 bits per pixel", patched(28, 32, 2)},
      {"RLE compression", patched(30, 1, 4)},
      {"a zero width", patched(18, 0, 4)},
      {"a negative height", patched(22, U32(-3), 4)},
      {"a huge image", patched(18, 0x7FFFFFFF, 4)},
   };
   for (const auto& c : cases)
   {
      // A fresh capture per case keeps an earlier case's error from satisfying the check below.
      ConsoleCapture capture;
      GBitmap bitmap;
      EXPECT_FALSE(readBytes(c.bytes, "bmp", bitmap)) << c.what;
      EXPECT_FALSE(capture.errors().empty()) << c.what;
   }

   // A file cut short keeps its missing rows white.
   GBitmap cut;
   // The cut leaves the 54 header bytes and one row of 4 pixels, 12 bytes. BMP rows run from the
   // bottom up, so that row is the bottom one: row 2, whose 24 hex digits start at 48, has data
   // while row 0 stays white.
   ASSERT_TRUE(readBytes(good.substr(0, 54 + 12), "bmp", cut));
   EXPECT_EQ(cut.getAddress(0, 0)[0], 0xFF);
   EXPECT_NE(pixelsHex(cut).substr(2 * 24, 24), std::string(24, 'f')) << "the bottom row was read";
}

TEST_F(OwnCodecTest, TgaReaderMatchesPilAndRefusesMappedAndRleFiles)
{
   const struct
   {
      const char* kind;
      const char* mode;
      GFXFormat format;
   } cases[] = {
      {"tga24", "RGB", GFXFormatR8G8B8},
      {"tga32", "RGBA", GFXFormatR8G8B8A8},
      {"tga24id", "RGB", GFXFormatR8G8B8}, // the identification field is skipped
   };
   for (const auto& c : cases)
   {
      const std::string path = temp / "ref.tga";
      make(c.kind, path);
      const Decoded expected = pilDecode(path, c.mode);
      GBitmap bitmap;
      ASSERT_TRUE(readFile(path, "tga", bitmap)) << c.kind;
      EXPECT_EQ(bitmap.getFormat(), c.format);
      EXPECT_EQ(bitmap.getWidth(), expected.width);
      EXPECT_EQ(pixelsHex(bitmap), expected.hex) << c.kind;
      // Transparency follows the format here: a 32-bit file reports it, a 24-bit file does not.
      EXPECT_EQ(bitmap.getHasTransparency(), c.format == GFXFormatR8G8B8A8);
   }
   for (const char* kind : {"tga24rle", "tga8map"})
   {
      make(kind, temp / "bad.tga");
      ConsoleCapture capture;
      GBitmap bitmap;
      EXPECT_FALSE(readFile(temp / "bad.tga", "tga", bitmap)) << kind;
      EXPECT_TRUE(capture.contains("GBitmap::readTGA - only uncompressed true-colour images are supported"));
   }

   ConsoleCapture capture;
   GBitmap bitmap(2, 2);
   std::string bytes;
   EXPECT_FALSE(writeBytes(bitmap, "tga", bytes));
   EXPECT_TRUE(capture.contains("GBitmap::writeTGA - doesn't support writing tga files!"));
}

TEST_F(OwnCodecTest, TgaFilesOfEitherOriginLoadAsPilAndImageMagickShowThem)
{
   if (!magickAvailable())
      GTEST_SKIP() << "ImageMagick is needed";
   // ImageMagick marks the origin in the descriptor; PIL and ImageMagick's -auto-orient place the rows by
   // it.
   for (const char* kind : {"tga24-top", "tga24-bottom", "tga32-top", "tga32-bottom"})
   {
      const std::string path = temp / "ref.tga";
      make(kind, path);
      GBitmap bitmap;
      ASSERT_TRUE(readFile(path, "tga", bitmap)) << kind;
      const bool alpha = bitmap.getBytesPerPixel() == 4;
      const Decoded pil = pilDecode(path, alpha ? "RGBA" : "RGB");
      EXPECT_EQ(bitmap.getHeight(), pil.height);
      EXPECT_EQ(pixelsHex(bitmap), pil.hex) << kind;
      const ToolResult magick =
         runTool({"/usr/bin/convert", path, "-auto-orient", "-depth", "8", alpha ? "rgba:-" : "rgb:-"});
      ASSERT_EQ(magick.exitCode, 0);
      // The raw output has no header, so comparing the full hex text checks the size as well as
      // the pixels.
      EXPECT_EQ(pixelsHex(bitmap), hex(reinterpret_cast<const U8*>(magick.output.data()), magick.output.size()))
         << kind;
   }
}

TEST(TgaReader, SixteenBitFilesAreReadAsThreeBytesPerPixel)
{
   // A 2 x 2 image of depth 16 with 12 pixel bytes: each row takes 6 bytes as two RGB pixels (blue and red
   // exchanged), the last file row first.
   std::string file(18, '\0');
   // Type 2 is uncompressed true colour; bytes 12 and 14 are the low bytes of width and height.
   // The zero descriptor in byte 17 puts the origin at the bottom left.
   file[2] = 2;
   file[12] = 2;
   file[14] = 2;
   file[16] = 16;
   for (int i = 0; i < 12; ++i)
      file += char(i + 1);
   GBitmap bitmap;
   ASSERT_TRUE(readBytes(file, "tga", bitmap));
   EXPECT_EQ(bitmap.getFormat(), GFXFormatR8G8B8);
   // Bytes 1 to 6 form the bottom row 030201 060504, and bytes 7 to 12 the top row, which comes
   // first in memory as 090807 0c0b0a.
   EXPECT_EQ(pixelsHex(bitmap), "0908070c0b0a" "030201060504");
   EXPECT_FALSE(bitmap.getHasTransparency());
}
