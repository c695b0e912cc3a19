// The PNG, JPEG, GIF and MNG/JNG codecs against files PIL and ImageMagick write and decode.
#include "console/consoleCapture.h"
#include "core/stream/memStream.h"
#include "gfx/bitmap/loaders/imageFormats.h"
#include "imageTestSupport.h"

#include <cmath>
#include <png.h>
#include <zlib.h>

using namespace imagetest;

namespace
{
   // Checks the codecs against independent decoders in both directions. For reading, a Python
   // script makes a reference file, the codec decodes it, and the pixels are compared as hex with
   // those of PIL, ImageMagick or the script. For writing, the codec's output goes to PIL; PNG
   // must come back exactly, JPEG only closely. Damaged and unsupported input must make the call
   // return false, and several cases also require an emptied bitmap or a console message. The
   // fixture supplies the temporary directory, the table-driven comparison and a synthetic test
   // image.
   class LibraryCodecTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // A skip in SetUp keeps the test body from running, so a machine without the tools
         // reports these tests as skipped, not failed.
         if (!referencesAvailable() || !magickAvailable())
            GTEST_SKIP() << "python3 with PIL and numpy, and ImageMagick, are needed";
      }

      struct Case
      {
         const char* kind;
         const char* mode; // PIL's decode mode
         GFXFormat format;
         // The expected getHasTransparency, which does not follow from the format alone: the grey
         // PNG and the grey JPEG both become A8, yet only the PNG counts as transparent.
         bool transparent;
      };

      /// Reads each kind's file with the extension's reader and compares with PIL's decode.
      void readTable(const char* extension, std::initializer_list<Case> cases)
      {
         for (const Case& c : cases)
         {
            // The same name serves each case, so a new reference file replaces the one before.
            const std::string path = temp / (std::string("ref.") + extension);
            make(c.kind, path);
            const Decoded expected = pilDecode(path, c.mode);
            GBitmap bitmap;
            // This leaves readTable at the first unreadable file and drops the remaining cases,
            // while the EXPECT checks below let the loop go on.
            ASSERT_TRUE(readFile(path, extension, bitmap)) << c.kind;
            EXPECT_EQ(bitmap.getFormat(), c.format) << c.kind;
            EXPECT_EQ(bitmap.getWidth(), expected.width) << c.kind;
            EXPECT_EQ(bitmap.getHeight(), expected.height) << c.kind;
            // Raw bytes are compared, so a case's PIL mode must have the same channel order and
            // sample size as its bitmap format.
            EXPECT_EQ(pixelsHex(bitmap), expected.hex) << c.kind;
            EXPECT_EQ(bitmap.getHasTransparency(), c.transparent) << c.kind;
         }
      }

      // The caller owns the result. The byte at x 3, y 2, channel 1 is 21 + 26 + 50 + 6 = 103. The
      // product term keeps rows and columns from being plain ramps, and larger sums wrap at 256.
      GBitmap* pattern(U32 width, U32 height, GFXFormat format)
      {
         GBitmap* bitmap = new GBitmap(width, height, false, format);
         const U32 bpp = bitmap->getBytesPerPixel();
         for (U32 y = 0; y < height; ++y)
            for (U32 x = 0; x < width; ++x)
               for (U32 c = 0; c < bpp; ++c)
                  bitmap->getAddress(S32(x), S32(y))[c] = U8((x * 7 + y * 13 + c * 50 + (x * y) % 17) & 0xFF);
         return bitmap;
      }

      fstest::TempDir temp;
   };
}

TEST_F(LibraryCodecTest, PngReaderMatchesPil)
{
   // For png-grey16, R5G6B5 serves as a two-byte container: its bytes are compared with 16-bit
   // grey samples, not with packed colours.
   readTable("png", {
                       {"png-grey8", "L", GFXFormatA8, true}, // A8 values below 255 count as alpha
                       {"png-grey16", "I;16B", GFXFormatR5G6B5, false},
                       {"png-rgb", "RGB", GFXFormatR8G8B8, false},
                       {"png-rgba", "RGBA", GFXFormatR8G8B8A8, true},
                       {"png-pal", "RGB", GFXFormatR8G8B8, false},
                       {"png-pal-trns", "RGBA", GFXFormatR8G8B8A8, true},
                       {"png-greyalpha", "RGBA", GFXFormatR8G8B8A8, true},
                       {"png-interlaced", "RGB", GFXFormatR8G8B8, false},
                       // the transparent grey becomes alpha, in four bytes per pixel
                       {"png-grey-trns", "RGBA", GFXFormatR8G8B8A8, true},
                    });
}

TEST_F(LibraryCodecTest, PngReaderStopsCleanlyOnDamagedFiles)
{
   make("png-rgb", temp / "good.png");
   const std::string good = fileBytes(temp / "good.png");
   std::string badCrc = good;
   // The signature takes 8 bytes, the chunk length 4, its type 4 and the header data 13, so index
   // 29 is the first of the four CRC bytes.
   badCrc[29] ^= 0x55; // inside the header chunk's CRC
   // Cutting 30 bytes removes the 12-byte end chunk and the tail of the chunk before it.
   const struct
   {
      const char* what;
      std::string bytes;
      bool message;
   } cases[] = {
      {"not a PNG", "GIF89a and more", false},
      {"cut in its image data", good.substr(0, good.size() - 30), true},
      {"a damaged header", badCrc, true},
   };
   for (const auto& c : cases)
   {
      ConsoleCapture capture;
      // Starts with pixels of its own, so a null getBits afterwards shows that the failed read
      // released them.
      GBitmap bitmap(2, 2);
      EXPECT_FALSE(readBytes(c.bytes, "png", bitmap)) << c.what;
      if (c.message)
      {
         EXPECT_EQ(bitmap.getBits(), nullptr) << c.what << ": nothing half-read is kept";
      }
      // Compares in both directions: data without a PNG signature must be refused without this
      // message, the other two cases must produce it.
      EXPECT_EQ(capture.mentions("Error reading PNG file:\n "), c.message) << c.what;
   }
}

TEST_F(LibraryCodecTest, PngWriterLevelsPassPngcheckAndDecodeEqual)
{
   const struct
   {
      GFXFormat format;
      const char* mode;
   } formats[] = {{GFXFormatA8, "L"}, {GFXFormatR5G6B5, "I;16B"}, {GFXFormatR8G8B8, "RGB"}, {GFXFormatR8G8B8A8, "RGBA"}};
   for (const auto& f : formats)
   {
      // With 19 pixels a row is 19, 38 or 57 bytes long in the first three formats, none a
      // multiple of four, so stray row padding would shift the pixels and show.
      std::unique_ptr<GBitmap> bitmap(pattern(19, 11, f.format));
      for (S32 level = 0; level <= 9; ++level)
      {
         std::string bytes;
         ASSERT_TRUE(writeBytes(*bitmap, "png", bytes, level)) << f.mode << " level " << level;
         const std::string path = temp / "ours.png";
         writeHost(path, bytes);
         // This tool is optional: without it only this check is left out, and PIL still decodes
         // the file.
         if (toolAvailable("/usr/bin/pngcheck"))
         {
            EXPECT_EQ(runTool({"/usr/bin/pngcheck", "-q", path}).exitCode, 0) << f.mode << " level " << level;
         }
         EXPECT_EQ(pilDecode(path, f.mode).hex, pixelsHex(*bitmap)) << f.mode << " level " << level;
      }
   }
   // A 16-bit grey file read and written again keeps its samples.
   make("png-grey16", temp / "grey16.png");
   GBitmap grey;
   ASSERT_TRUE(readFile(temp / "grey16.png", "png", grey));
   std::string bytes;
   ASSERT_TRUE(writeBytes(grey, "png", bytes));
   writeHost(temp / "again.png", bytes);
   EXPECT_EQ(pilDecode(temp / "again.png", "I;16B").hex, pilDecode(temp / "grey16.png", "I;16B").hex);

   ConsoleCapture capture;
   // DXT1 holds compressed 4 x 4 blocks instead of rows of pixels, and the writer must refuse it.
   GBitmap dxt(4, 4, false, GFXFormatDXT1);
   EXPECT_FALSE(writeBytes(dxt, "png", bytes));
}

TEST_F(LibraryCodecTest, PngLevelTenWritesTheSmallestOfTheTrialEncodings)
{
   std::unique_ptr<GBitmap> bitmap(pattern(64, 40, GFXFormatR8G8B8));
   std::string best;
   const int strategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED};
   const int filters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH, PNG_ALL_FILTERS};
   std::vector<size_t> sizes;
   // The nesting order matters. The final comparison is byte for byte, so when sizes tie, these
   // loops must meet the same encoding first as the writer's own search does.
   for (int level = 0; level <= 9; ++level)
      for (int strategy : strategies)
         for (int filter : filters)
         {
            MemStream trial(4096);
            ASSERT_TRUE(ImageFormats::encodePNG(bitmap.get(), trial, level, strategy, filter));
            const std::string bytes(static_cast<const char*>(trial.getBuffer()), trial.getStreamSize());
            sizes.push_back(bytes.size());
            // Strictly smaller, so the earliest of several equally small encodings is kept.
            if (best.empty() || bytes.size() < best.size())
               best = bytes;
         }
   // 10 levels, 2 strategies and 6 filters give 120 trials.
   ASSERT_EQ(sizes.size(), 120u);
   // If all trials had the same size, the comparison below would not show that the writer picks
   // the smallest.
   EXPECT_LT(*std::min_element(sizes.begin(), sizes.end()), *std::max_element(sizes.begin(), sizes.end()));
   std::string written;
   ASSERT_TRUE(writeBytes(*bitmap, "png", written, 10));
   EXPECT_EQ(written.size(), best.size());
   EXPECT_EQ(written, best) << "the first of the smallest encodings";
}

TEST_F(LibraryCodecTest, PngLevelTenSearchesImagesLargerThanFourMegabytes)
{
   // Noise does not compress: every trial is over 4 MB.
   GBitmap bitmap(1200, 1200, false, GFXFormatR8G8B8);
   // A fixed seed gives the same noise on each run.
   U32 state = 12345;
   for (U32 i = 0; i < bitmap.getByteSize(); ++i)
   {
      state = state * 1103515245u + 12345u;
      // Takes the top byte, since the low bits of such a generator repeat after short periods.
      bitmap.getWritableBits()[i] = U8(state >> 24);
   }
   std::string bytes;
   ASSERT_TRUE(writeBytes(bitmap, "png", bytes, 10));
   // The pixels alone are 1200 x 1200 x 3 = 4,320,000 bytes, a little above the limit of
   // 4,194,304.
   EXPECT_GT(bytes.size(), 4u * 1024 * 1024);
   GBitmap back;
   ASSERT_TRUE(readBytes(bytes, "png", back));
   EXPECT_EQ(std::memcmp(back.getBits(), bitmap.getBits(), bitmap.getByteSize()), 0);
}

TEST_F(LibraryCodecTest, JpegReaderMatchesPilAndRefusesCmyk)
{
   // The match is exact although JPEG is lossy: the loss happens when the file is made, and both
   // decoders start from the same data.
   readTable("jpg", {
                       {"jpeg-grey", "L", GFXFormatA8, false},
                       {"jpeg-rgb", "RGB", GFXFormatR8G8B8, false},
                    });
   make("jpeg-cmyk", temp / "cmyk.jpg");
   ConsoleCapture capture;
   GBitmap bitmap;
   EXPECT_FALSE(readFile(temp / "cmyk.jpg", "jpeg", bitmap));
   EXPECT_EQ(bitmap.getBits(), nullptr);

   GBitmap garbage;
   // The data opens with real start-of-image and APP0 markers. The next two characters, a space
   // and n, then read as a segment length of 0x206E, or 8302 bytes, far more than follow.
   EXPECT_FALSE(readBytes("\xFF\xD8\xFF\xE0 not a real jpeg", "jpg", garbage));
   EXPECT_TRUE(capture.mentions("Error reading JPEG file:\n "));
}

TEST_F(LibraryCodecTest, JpegWriterOutputDecodesInPilCloseToTheBitmap)
{
   for (GFXFormat format : {GFXFormatR8G8B8, GFXFormatA8})
   {
      std::unique_ptr<GBitmap> bitmap(new GBitmap(32, 24, false, format));
      for (U32 y = 0; y < 24; ++y)
         for (U32 x = 0; x < 32; ++x)
            for (U32 c = 0; c < bitmap->getBytesPerPixel(); ++c)
               bitmap->getAddress(S32(x), S32(y))[c] = U8(x * 4 + y * 2 + c * 30);
      std::string bytes;
      ASSERT_TRUE(writeBytes(*bitmap, "jpg", bytes));
      writeHost(temp / "ours.jpg", bytes);
      const Decoded d = pilDecode(temp / "ours.jpg", format == GFXFormatA8 ? "L" : "RGB");
      // Equal lengths are required before the loop, which uses one index for both strings.
      ASSERT_EQ(d.hex.size(), pixelsHex(*bitmap).size());
      const std::string ours = pixelsHex(*bitmap);
      double squared = 0;
      // Two hex digits make one byte, hence the step of 2 here and the halved size in the mean.
      for (size_t i = 0; i < ours.size(); i += 2)
      {
         const int a = std::stoi(ours.substr(i, 2), nullptr, 16), b = std::stoi(d.hex.substr(i, 2), nullptr, 16);
         squared += double(a - b) * (a - b);
      }
      const double mse = squared / double(ours.size() / 2);
      // Identical images would divide by zero, so they get a fixed 99. The limit of 30 dB matches
      // a mean squared error of about 65, or roughly 8 levels per byte.
      const double psnr = mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
      EXPECT_GT(psnr, 30.0) << "format " << format;
   }

   ConsoleCapture capture;
   std::string bytes;
   // A height of 4097 is refused, while the same number as a width is accepted below.
   GBitmap tall(1, 4097, false, GFXFormatA8);
   EXPECT_FALSE(writeBytes(tall, "jpg", bytes));
   GBitmap wide(4097, 2, false, GFXFormatA8);
   EXPECT_TRUE(writeBytes(wide, "jpeg", bytes));
   GBitmap rgba(2, 2, false, GFXFormatR8G8B8A8);
   EXPECT_FALSE(writeBytes(rgba, "jpg", bytes));
}

TEST_F(LibraryCodecTest, GifReaderFollowsTheBackgroundRuleOnItsScreen)
{
   const struct
   {
      const char* kind;
      GFXFormat format;
      bool transparent;
   } cases[] = {
      {"gif-bg0-trns", GFXFormatR8G8B8, false},    // background 0: RGB, transparent pixels keep their colour
      {"gif-bg5", GFXFormatR8G8B8A8, true},        // background 5: its pixels become 0, 0, 0, 0
      {"gif-local", GFXFormatR8G8B8A8, true},      // the image's own colour map
      {"gif-placed", GFXFormatR8G8B8, false},      // 4 x 3 at (2, 1) on an 8 x 6 screen
      {"gif-interlaced", GFXFormatR8G8B8, false},
      {"gif-outside", GFXFormatR8G8B8, false},     // clipped to its 4 x 4 screen
      {"gif-smallmap", GFXFormatR8G8B8, false},    // indexes past a 4-colour map take its last colour
   };
   for (const auto& c : cases)
   {
      const std::string path = temp / "ref.gif";
      make(c.kind, path);
      // The expected pixels come from the script's gifexpect command, which is given the kind as
      // well as the file, not from pilDecode.
      const ToolResult r = runTool({"/usr/bin/python3", toolScript(), "gifexpect", c.kind, path});
      ASSERT_EQ(r.exitCode, 0) << c.kind;
      const Decoded expected = parseDump(r.output);
      GBitmap bitmap;
      ASSERT_TRUE(readFile(path, "gif", bitmap)) << c.kind;
      EXPECT_EQ(bitmap.getFormat(), c.format) << c.kind;
      EXPECT_EQ(bitmap.getWidth(), expected.width) << c.kind;
      EXPECT_EQ(pixelsHex(bitmap), expected.hex) << c.kind;
      EXPECT_EQ(bitmap.getHasTransparency(), c.transparent) << c.kind;
   }

   make("gif-placed", temp / "cut.gif");
   const std::string bytes = fileBytes(temp / "cut.gif");
   GBitmap cut(2, 2);
   EXPECT_FALSE(readBytes(bytes.substr(0, bytes.size() - 12), "gif", cut)) << "a damaged image is not a success";
   EXPECT_EQ(cut.getBits(), nullptr);
   GBitmap none;
   // Keeps the 13 bytes of signature and screen descriptor and a 256-colour map of 768 bytes, then
   // adds the trailer byte. The result ends properly but holds no image.
   EXPECT_FALSE(readBytes(bytes.substr(0, 13 + 768) + ";", "gif", none)) << "a file without an image";

   ConsoleCapture capture;
   GBitmap out(2, 2);
   std::string written;
   // GIF can be read but has no writer, and the message is the same as for an unknown extension.
   EXPECT_FALSE(writeBytes(out, "gif", written));
   EXPECT_TRUE(capture.contains("[GBitmap::writeBitmap] unable to find registration for extension [gif]"));
}

TEST_F(LibraryCodecTest, MngAndJngReadersMatchImageMagick)
{
   const struct
   {
      const char* kind;
      const char* extension;
      const char* raw;
      GFXFormat format;
   } cases[] = {
      {"mng-rgb", "mng", "rgb", GFXFormatR8G8B8},
      {"mng-rgba", "mng", "rgba", GFXFormatR8G8B8A8},
      {"jng-rgb", "jng", "rgb", GFXFormatR8G8B8},
      {"jng-rgba", "jng", "rgba", GFXFormatR8G8B8A8},
   };
   for (const auto& c : cases)
   {
      const std::string path = temp / (std::string("ref.") + c.extension);
      make(c.kind, path);
      GBitmap bitmap;
      ASSERT_TRUE(readFile(path, c.extension, bitmap)) << c.kind;
      EXPECT_EQ(bitmap.getFormat(), c.format) << c.kind;
      // Raw output carries no size, and magickDecode just copies the one passed in, so the
      // comparison rests on the pixel bytes and their count.
      const Decoded expected = magickDecode(path, c.raw, bitmap.getWidth(), bitmap.getHeight());
      EXPECT_EQ(pixelsHex(bitmap), expected.hex) << c.kind;
   }

   // Grey images keep their grey level in one byte per pixel.
   make("jng-grey", temp / "grey.jng");
   GBitmap grey;
   ASSERT_TRUE(readFile(temp / "grey.jng", "jng", grey));
   EXPECT_EQ(grey.getFormat(), GFXFormatA8);
   // The size is passed as 0 because only the hex text is used.
   EXPECT_EQ(pixelsHex(grey), magickDecode(temp / "grey.jng", "gray", 0, 0).hex);

   ConsoleCapture capture;
   make("jng-greyalpha", temp / "greyalpha.jng");
   // Grey with alpha is refused, unlike plain grey. The bitmap starts with pixels, so the null
   // check shows that they were dropped.
   GBitmap greyAlpha(2, 2);
   EXPECT_FALSE(readFile(temp / "greyalpha.jng", "jng", greyAlpha));
   EXPECT_TRUE(capture.contains("Unknown color format in bitmap MNG Loading"));
   EXPECT_EQ(greyAlpha.getBits(), nullptr);

   GBitmap broken;
   // The first eight bytes are a correct MNG signature, so the failure has to come from what
   // follows it.
   EXPECT_FALSE(readBytes("\x8aMNG\r\n\x1a\n not really", "mng", broken));
   EXPECT_EQ(broken.getBits(), nullptr);
   GBitmap out(2, 2);
   std::string written;
   EXPECT_FALSE(writeBytes(out, "mng", written));
   EXPECT_TRUE(capture.contains("[GBitmap::writeBitmap] unable to find registration for extension [mng]"));
}
