// DDS files: the header rules, level sizes, files ImageMagick writes read level by level against PIL,
// and the files the engine writes read back by PIL and ImageMagick.
#include "console/console.h"
#include "console/consoleCapture.h"
#include "core/resourceManager.h"
#include "gfx/bitmap/ddsFile.h"
#include "imageTestSupport.h"
#include "platform/platformVolume.h"

#include <squish.h>

using namespace imagetest;

namespace
{
   /// A 128-byte header (then `data` bytes of zeroes) with fields set by the caller.
   struct Header
   {
      // The defaults describe a valid 4 x 4 DXT1 file with one level, so a test changes just the
      // fields it wants to break. Flags 0x1007 are caps, height, width and pixel format. The magic
      // and the four-character code are text stored low byte first, 0x31545844 being 'DXT1'.
      U32 magic = 0x20534444, size = 124, flags = 0x1007, height = 4, width = 4, pitch = 0, depth = 0, mips = 1;
      U32 pfSize = 32, pfFlags = 0x4, fourCC = 0x31545844, bits = 0;
      U32 masks[4] = {};
      U32 caps1 = 0x1000, caps2 = 0;
      U32 data = 8;

      // Writes 32 words of 4 bytes: the magic number and the 124-byte header after it. The order
      // of the calls is the file layout: the pitch is word 5, at byte 20, and the four-character
      // code is word 21, at byte 84, where later tests look for them.
      std::string bytes() const
      {
         std::string out;
         auto put = [&](U32 v) {
            for (int i = 0; i < 4; ++i)
               out += char(v >> (8 * i));
         };
         put(magic);
         put(size);
         put(flags);
         put(height);
         put(width);
         put(pitch);
         put(depth);
         put(mips);
         for (int i = 0; i < 11; ++i)
            put(0);
         put(pfSize);
         put(pfFlags);
         put(fourCC);
         put(bits);
         for (U32 m : masks)
            put(m);
         put(caps1);
         put(caps2);
         put(0);
         put(0);
         put(0);
         out += std::string(data, '\0');
         return out;
      }
   };

   bool readDDS(const std::string& bytes, DDSFile& dds)
   {
      std::vector<U8> copy(bytes.begin(), bytes.end());
      MemStream stream(U32(copy.size()), copy.data(), true, false);
      return dds.read(stream);
   }

   // EXPECT_TRUE is used because the ASSERT macros return without a value and would not compile in
   // a function that returns a string. The length is passed on, so zero bytes do not end the
   // result.
   std::string writeDDS(DDSFile& dds)
   {
      MemStream stream(4096);
      EXPECT_TRUE(dds.write(stream));
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
   }

   /// The RGBA pixels of a level, decoded with libsquish when it is compressed.
   std::string levelRGBA(const DDSFile& dds, U32 level)
   {
      const U32 w = dds.getWidth(level), h = dds.getHeight(level);
      std::vector<U8> rgba(size_t(w) * h * 4);
      const U8* bits = dds.getSurfaceBits(level);
      // The range test needs the DXT formats to be consecutive enumerators.
      if (dds.getFormat() >= GFXFormatDXT1 && dds.getFormat() <= GFXFormatDXT5)
      {
         // DXT2 and DXT4 lay out their blocks as DXT3 and DXT5 do and differ just in premultiplied
         // colour, so they share those decoders. Their colours come back still premultiplied.
         const int flags = dds.getFormat() == GFXFormatDXT1 ? squish::kDxt1
                           : dds.getFormat() <= GFXFormatDXT3 ? squish::kDxt3
                                                               : squish::kDxt5;
         squish::DecompressImage(rgba.data(), int(w), int(h), bits, flags);
      }
      else
         for (size_t p = 0; p < size_t(w) * h; ++p)
         {
            std::memcpy(&rgba[4 * p], bits + p * dds.mBytesPerPixel, 3);
            // Alpha comes from the fourth byte just for R8G8B8A8. R8G8B8X8 has that byte too, but
            // it is no alpha, so its pixels count as opaque like those of R8G8B8.
            rgba[4 * p + 3] = dds.mBytesPerPixel == 4 && dds.getFormat() == GFXFormatR8G8B8A8 ? bits[p * 4 + 3] : 255;
         }
      return hex(rgba.data(), rgba.size());
   }
}

TEST(DDSFile, HeaderErrorsAreReportedAndRefused)
{
   // Each lambda alters the default header so that one rule fails. The flags case lacks the caps
   // bit 0x1. Pixel flags 0x40 mean RGB and 0x41 RGB with alpha, and 12 and 24 bits match no
   // format of those kinds. A 4 x 4 image has three levels, with sides 4, 2 and 1, so 9 are too
   // many.
   const struct
   {
      const char* what;
      Header header;
      std::vector<std::string> errors; // besides "DDSFile::read - error reading header!"
   } cases[] = {
      {"magic", [] { Header h; h.magic = 0x12345678; return h; }(), {"DDSFile::readHeader - unexpected magic number, wanted 'DDS '!"}},
      {"size", [] { Header h; h.size = 100; return h; }(), {"DDSFile::readHeader - incorrect header size. Expected 124 bytes."}},
      {"flags", [] { Header h; h.flags = 0x20000; return h; }(), {"DDSFile::readHeader - incorrect surface description flags."}},
      {"pitch and linear size", [] { Header h; h.flags = 0x1007 | 0x8 | 0x80000; return h; }(),
       {"DDSFile::readHeader - encountered both DDSD_LINEARSIZE and DDSD_PITCH!"}},
      {"pixel format size", [] { Header h; h.pfSize = 24; return h; }(), {"DDSFile::readHeader - pixel format chunk has unexpected size!"}},
      {"pixel flags", [] { Header h; h.pfFlags = 0x2; return h; }(), {"DDSFile::readHeader - incoherent pixel flags, neither RGB nor FourCC!"}},
      {"RGB bits", [] { Header h; h.pfFlags = 0x40; h.bits = 12; return h; }(), {"DDSFile::readHeader - unable to match non-alpha RGB format!"}},
      {"RGBA bits", [] { Header h; h.pfFlags = 0x41; h.bits = 24; return h; }(), {"DDSFile::readHeader - unable to match alpha RGB format!"}},
      {"fourcc", [] { Header h; h.fourCC = 0x30315844; return h; }(), {"DDSFile::readHeader - unknown fourcc = 'DX10'"}},
      {"mip count", [] { Header h; h.flags |= 0x20000; h.mips = 9; return h; }(), {"DDSFile::readHeader - 9 mip levels are more than a 4 x 4 image has"}},
   };
   for (const auto& c : cases)
   {
      ConsoleCapture capture;
      DDSFile dds;
      EXPECT_FALSE(readDDS(c.header.bytes(), dds)) << c.what;
      std::vector<std::string> expected = c.errors;
      expected.push_back("DDSFile::read - error reading header!");
      // Comparing the whole list also proves that the header check stops at the first failed rule,
      // and that the general message comes last.
      EXPECT_EQ(capture.errors(), expected) << c.what;
   }

   // Only the caps flag is enough; the file then reads.
   Header capsOnly;
   capsOnly.flags = 0x1;
   DDSFile dds;
   EXPECT_TRUE(readDDS(capsOnly.bytes(), dds));
   EXPECT_EQ(dds.getFormat(), GFXFormatDXT1);
   EXPECT_EQ(dds.getMipLevels(), 1u);
}

TEST(DDSFile, HeaderSizesAreBoundedByTheFile)
{
   ConsoleCapture capture;
   Header huge;
   // 2^30 squared is 2^60 pixels, which DXT1 stores in 2^59 bytes, and that is 0 in 32 bits. A
   // size computed in 32 bits would therefore seem to fit in the 8 data bytes.
   huge.width = huge.height = 0x40000000;
   DDSFile a;
   EXPECT_FALSE(readDDS(huge.bytes(), a)) << "a level larger than the file";

   // Levels the file does not hold end the chain.
   Header cut;
   cut.flags |= 0x20000;
   cut.width = cut.height = 8;
   cut.mips = 4;
   // Level 0 of 8 x 8 takes four blocks, 32 bytes, and level 1 one block, 8 bytes. The levels of 2
   // x 2 and 1 x 1 have no data, so two of the four announced levels remain and the read still
   // succeeds.
   cut.data = 32 + 8;
   DDSFile b;
   ASSERT_TRUE(readDDS(cut.bytes(), b));
   EXPECT_EQ(b.getMipLevels(), 2u);
   EXPECT_NE(b.getSurfaceBits(1), nullptr);
   EXPECT_EQ(b.getSurfaceBits(2), nullptr);
   EXPECT_TRUE(capture.contains("DDSFile::SurfaceData::addNextMip - failed to read mip!"));
}

TEST(DDSFile, PitchAndSurfaceSizes)
{
   // For DXT formats the pitch is the bytes in a row of blocks. DXT1 at 6 x 6 has (6 + 3) / 4 = 2
   // blocks a side: the pitch is 2 * 8 = 16 and the size 16 * 2 = 32. DXT5 at 16 x 8, level 3, is
   // 2 x 1 pixels and still takes one 16-byte block. R8G8B8 at 5 x 3, level 1, is 2 x 1 pixels, 6
   // bytes.
   const struct
   {
      GFXFormat format;
      U32 width, height, level;
      U32 pitch, size;
   } cases[] = {
      // A level whose side is not a multiple of 4 ends in a partial block.
      {GFXFormatDXT1, 6, 6, 0, 16, 32},   {GFXFormatDXT5, 10, 3, 0, 48, 48}, {GFXFormatDXT1, 6, 6, 1, 8, 8},
      {GFXFormatDXT5, 1, 1, 0, 16, 16}, {GFXFormatDXT1, 16, 8, 0, 32, 64},
      {GFXFormatDXT3, 16, 8, 1, 32, 32},  {GFXFormatDXT5, 16, 8, 3, 16, 16}, {GFXFormatDXT2, 8, 8, 0, 32, 64},
      {GFXFormatR8G8B8A8, 5, 3, 0, 20, 60}, {GFXFormatR8G8B8, 5, 3, 1, 6, 6},
   };
   for (const auto& c : cases)
   {
      DDSFile dds;
      dds.mWidth = c.width;
      dds.mHeight = c.height;
      dds.mFormat = c.format;
      const bool compressed = c.format >= GFXFormatDXT1;
      dds.mFlags = compressed ? DDSFile::CompressedData : DDSFile::RGBData;
      dds.mBytesPerPixel = compressed ? 4 : GBitmap::bytesPerPixelOf(c.format);
      EXPECT_EQ(dds.getPitch(c.level), c.pitch) << c.format << " " << c.width << "x" << c.height;
      EXPECT_EQ(dds.getSurfaceSize(c.level), c.size) << c.format << " " << c.width << "x" << c.height;
   }
}

namespace
{
   class DDSReferenceTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         if (!referencesAvailable() || !magickAvailable())
            GTEST_SKIP() << "python3 with PIL and numpy, and ImageMagick, are needed";
      }
      fstest::TempDir temp;
   };
}

TEST_F(DDSReferenceTest, FilesImageMagickWritesReadLevelByLevelAsPilDecodesThem)
{
   const struct
   {
      const char* kind;
      GFXFormat format;
      U32 levels;
   } cases[] = {
      {"dds-dxt1", GFXFormatDXT1, 1},       {"dds-dxt5", GFXFormatDXT5, 1},
      {"dds-rgb", GFXFormatR8G8B8, 1},      {"dds-rgba", GFXFormatR8G8B8A8, 1},
      {"dds-dxt1-mips", GFXFormatDXT1, 4},  {"dds-dxt5-mips", GFXFormatDXT5, 4},
      {"dds-rgb-mips", GFXFormatR8G8B8, 4}, {"dds-rgba-mips", GFXFormatR8G8B8A8, 4},
      // Full chains of sides that are not multiples of 4: 6x6, 3x3, 1x1 and 10x3, 5x1, 2x1, 1x1.
      {"dds-dxt1-chain:6x6", GFXFormatDXT1, 3},  {"dds-dxt5-chain:6x6", GFXFormatDXT5, 3},
      {"dds-dxt1-chain:10x3", GFXFormatDXT1, 4}, {"dds-dxt5-chain:10x3", GFXFormatDXT5, 4},
      {"dds-dxt1-chain:1x1", GFXFormatDXT1, 1},  {"dds-dxt5-chain:1x1", GFXFormatDXT5, 1},
   };
   for (const auto& c : cases)
   {
      const std::string path = temp / "ref.dds";
      make(c.kind, path);
      DDSFile dds;
      ASSERT_TRUE(readDDS(fileBytes(path), dds)) << c.kind;
      EXPECT_EQ(dds.getFormat(), c.format) << c.kind;
      ASSERT_EQ(dds.getMipLevels(), c.levels) << c.kind;
      for (U32 level = 0; level < c.levels; ++level)
         EXPECT_EQ(levelRGBA(dds, level), pilDecode(path, "RGBA:" + std::to_string(level)).hex)
            << c.kind << " level " << level;

      // Written back, the levels are the file's bytes and the linear size is the one ImageMagick wrote.
      const std::string original = fileBytes(path), written = writeDDS(dds);
      // Past the 128-byte header the bytes must match exactly. Of the header just bytes 20 to 23
      // are compared, so other fields may differ from ImageMagick's.
      EXPECT_EQ(written.substr(128), original.substr(128)) << c.kind;
      EXPECT_EQ(written.substr(20, 4), original.substr(20, 4)) << c.kind << ": the pitch or linear size";
   }
}

TEST_F(DDSReferenceTest, OddSizedLevelsTheEngineCompressesReadInPil)
{
   const struct
   {
      U32 width, height;
   } sizes[] = {{6, 6}, {10, 3}, {1, 1}};
   for (const auto& size : sizes)
   {
      GBitmap bitmap(size.width, size.height, true, GFXFormatR8G8B8A8);
      // Products above 255 wrap, such as 5 * 60 = 300 to 44. Alpha varies by row, so in the larger
      // images the alpha blocks of DXT5 hold more than one value.
      for (U32 y = 0; y < size.height; ++y)
         for (U32 x = 0; x < size.width; ++x)
            bitmap.setColor(x, y, ColorI(U8(x * 25), U8(y * 60), U8(255 - x * 20), U8(40 + y * 70)));
      // The constructor leaves the lower levels white; they must be filtered from level 0 before
      // createFromBitmap takes the levels over.
      bitmap.extrudeMipLevels();
      std::unique_ptr<DDSFile> rgba(DDSFile::createFromBitmap(&bitmap));
      ASSERT_NE(rgba, nullptr);
      for (GFXFormat format : {GFXFormatDXT1, GFXFormatDXT5})
      {
         // compressDXT converts the object in place, so each format starts from a copy of the
         // uncompressed file.
         DDSFile dds(*rgba);
         ASSERT_TRUE(dds.compressDXT(format));
         writeHost(temp / "odd.dds", writeDDS(dds));
         // The compression is lossy, so the levels are not compared with the source colours;
         // instead two decoders, PIL and libsquish, are compared with one another.
         for (U32 level = 0; level < dds.getMipLevels(); ++level)
            EXPECT_EQ(pilDecode(temp / "odd.dds", "RGBA:" + std::to_string(level)).hex, levelRGBA(dds, level))
               << size.width << "x" << size.height << " format " << format << " level " << level;
      }
   }
}

TEST_F(DDSReferenceTest, FilesTheEngineWritesReadBackInPilAndImageMagick)
{
   GBitmap bitmap(16, 8, true, GFXFormatR8G8B8);
   for (U32 y = 0; y < 8; ++y)
      for (U32 x = 0; x < 16; ++x)
         bitmap.setColor(x, y, ColorI(U8(x * 16), U8(y * 30), U8(255 - x * 8), 255));
   bitmap.extrudeMipLevels();

   std::unique_ptr<DDSFile> rgb(DDSFile::createFromBitmap(&bitmap));
   ASSERT_NE(rgb, nullptr);
   // Three-byte pixels are widened to four with the extra byte set to 255, and the first component
   // stays first. The five levels are 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
   EXPECT_EQ(rgb->getFormat(), GFXFormatR8G8B8X8);
   EXPECT_EQ(rgb->mBytesPerPixel, 4u);
   EXPECT_EQ(rgb->getMipLevels(), 5u);
   EXPECT_EQ(rgb->getSurfaceBits(0)[3], 255);
   EXPECT_EQ(rgb->getSurfaceBits(0)[0], bitmap.getBits(0)[0]);
   writeHost(temp / "rgb.dds", writeDDS(*rgb));
   EXPECT_EQ(pilDecode(temp / "rgb.dds", "RGBA").hex, levelRGBA(*rgb, 0));
   EXPECT_EQ(magickDecode(temp / "rgb.dds", "rgba", 16, 8).hex, levelRGBA(*rgb, 0));

   for (GFXFormat format : {GFXFormatDXT1, GFXFormatDXT3, GFXFormatDXT5, GFXFormatDXT2, GFXFormatDXT4})
   {
      DDSFile dds(*rgb);
      ASSERT_TRUE(dds.compressDXT(format)) << format;
      EXPECT_EQ(dds.getFormat(), format);
      const std::string bytes = writeDDS(dds);
      static const char* const names[] = {"DXT1", "DXT2", "DXT3", "DXT4", "DXT5"};
      // The index relies on the enumerator order: DXT3 - DXT1 is 2 and picks "DXT3".
      EXPECT_EQ(bytes.substr(84, 4), names[format - GFXFormatDXT1]) << "the four-character code";
      DDSFile back;
      ASSERT_TRUE(readDDS(bytes, back)) << format;
      EXPECT_EQ(back.getFormat(), format);
      EXPECT_EQ(back.getMipLevels(), 5u);
      if (format == GFXFormatDXT2 || format == GFXFormatDXT4)
         continue; // premultiplied forms: PIL and ImageMagick decode only DXT1, DXT3 and DXT5
      writeHost(temp / "dxt.dds", bytes);
      EXPECT_EQ(pilDecode(temp / "dxt.dds", "RGBA").hex, levelRGBA(dds, 0)) << format;
      // ImageMagick interpolates the block colours with its own rounding.
      const std::string magick = magickDecode(temp / "dxt.dds", "rgba", 16, 8).hex, ours = levelRGBA(dds, 0);
      ASSERT_EQ(magick.size(), ours.size()) << format;
      int worst = 0;
      // Two hex digits make one byte, so the step is 2. "7f" against "81" gives a difference of 2,
      // the largest that passes.
      for (size_t i = 0; i < ours.size(); i += 2)
         worst = std::max(worst, std::abs(std::stoi(magick.substr(i, 2), nullptr, 16) - std::stoi(ours.substr(i, 2), nullptr, 16)));
      EXPECT_LE(worst, 2) << format;
   }

   DDSFile grey;
   grey.mBytesPerPixel = 1;
   EXPECT_FALSE(grey.compressDXT(GFXFormatDXT1));
   DDSFile four(*rgb);
   EXPECT_FALSE(four.compressDXT(GFXFormatR8G8B8A8));
}

TEST(DDSFile, ActiveFilesAreCountedAndResourcesKnowTheirPath)
{
   // The counter is static and other live objects may be in it, so the checks are relative to its
   // starting value. A copy counts as an object of its own, and leaving the block must take both
   // off again.
   const U32 before = DDSFile::smActiveCopies;
   {
      DDSFile a;
      DDSFile b(a);
      EXPECT_EQ(DDSFile::smActiveCopies, before + 2);
      EXPECT_EQ(Con::evaluate("return getActiveDDSFiles();"), std::to_string(before + 2));
   }
   EXPECT_EQ(DDSFile::smActiveCopies, before);

   fstest::TempDir temp;
   Header h;
   writeHost(temp / "tex/stone.dds", h.bytes());
   Varnok::FS::FileSystemRef fs = Platform::FS::createNativeFS(temp.path().c_str());
   Varnok::FS::Mount("ddstest", fs);
   {
      // The inner block ends the resource handles before the file system they came from is
      // unmounted. The source path kept by the file has no extension.
      Resource<DDSFile> dds = ResourceManager::get().load(Varnok::Path("ddstest:/tex/stone.dds"));
      ASSERT_TRUE(dds.isValid());
      EXPECT_STREQ(dds->getSourcePath().utf8(), "ddstest:/tex/stone");
      Resource<DDSFile> missing = ResourceManager::get().load(Varnok::Path("ddstest:/tex/none.dds"));
      EXPECT_FALSE(missing.isValid());
   }
   Varnok::FS::Unmount(fs);
}

TEST(DDSFile, SwizzleRunsOverEveryLevel)
{
   GBitmap bitmap(4, 4, true, GFXFormatR8G8B8A8);
   bitmap.fill(ColorI(1, 2, 3, 4));
   std::unique_ptr<DDSFile> dds(DDSFile::createFromBitmap(&bitmap));
   // The callback gets a level's bytes and their count. fill set level 0 alone, so the lower
   // levels still hold 0xFF: level 0 becomes 1 + 10 = 11, and in the last level 255 + 10 wraps to
   // 9.
   dds->swizzleMips([](U8* p, U32 bytes) {
      for (U32 i = 0; i < bytes; ++i)
         p[i] = U8(p[i] + 10);
   });
   EXPECT_EQ(dds->getSurfaceBits(0)[0], 11);
   EXPECT_EQ(dds->getSurfaceBits(2)[0], 0xFF + 10 - 256) << "the last level (still white) changed too";
}
