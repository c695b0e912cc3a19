/*
 * Checks the font cache format from both ends: what GFont writes must read back unchanged, and a
 * separate Python script must agree with the engine on the same bytes. Fonts are compared as text,
 * since describe() prints a GFont in the layout the script uses for a file. For the refusal tests
 * FileParts builds a small file by hand, so that one detail at a time can be wrong. Streams in
 * memory serve the engine's own round trips, while files in the fixture's directory carry the data
 * to and from the script.
 */
#include "../../fuzz/fontCacheTarget.h"
#include "../../fuzz/fontCacheTarget.h"
#include "console/consoleCapture.h"
#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "fontFixture.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureObject.h"
#include "support/fuzzReplay.h"
#include "support/fuzzReplay.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace fonttest;

namespace
{
   // Run as a separate process: "read" prints a cache file as text and "write" makes one of a
   // named kind.
   const std::string kScript = std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/uftFile.py";

   // A file that cannot be opened gives an empty string, so a missing file shows up as a failed
   // comparison or read.
   std::string slurp(const std::string& path)
   {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   void spit(const std::string& path, const std::string& bytes)
   {
      std::ofstream(path, std::ios::binary) << bytes;
   }

   // Two digits a byte with the high half first, so 200 becomes "c8".
   std::string hex(const U8* bytes, size_t n)
   {
      static const char digits[] = "0123456789abcdef";
      std::string out;
      for (size_t i = 0; i < n; ++i)
      {
         out += digits[bytes[i] >> 4];
         out += digits[bytes[i] & 15];
      }
      return out;
   }

   /// The font as the reference script prints a cache file.
   std::string describe(GFont* font)
   {
      // The comparison with the script's output is exact, so a change to a field's order, a space
      // or a line end here needs the same change in the script.
      std::ostringstream out;
      out << "header 3 " << font->getFaceName().utf8() << "|" << font->getSize() << " " << font->getCharset() << " "
          << font->getHeight() << " " << font->getBaseline() << " " << font->getAscent() << " "
          << font->getDescent() << "\n";
      for (U32 i = 0; i < font->getNumGlyphs(); ++i)
      {
         const PlatformFont::CharInfo& g = font->getGlyph(i);
         out << "glyph " << g.sheetIndex << " " << g.sheetX << " " << g.sheetY << " " << g.width << " " << g.height
             << " " << g.originX << " " << g.originY << " " << g.advance << "\n";
      }
      for (U32 i = 0; i < font->getNumSheets(); ++i)
      {
         const GBitmap* bitmap = font->getSheetImage(i);
         out << "sheet L " << bitmap->getWidth() << " " << bitmap->getHeight() << " "
             << hex(bitmap->getBits(), bitmap->getWidth() * bitmap->getHeight()) << "\n";
      }
      out << "cursor " << font->getCursorX() << " " << font->getCursorY() << " " << font->getCurrentSheet() << "\n";
      // A font that maps no character prints the range as 0x7FFFFFFF to 0, a first above its last,
      // which no mapped character can produce.
      S32 first = -1, last = -1;
      // The counter is wider than UTF16 on purpose: a 16-bit one would wrap from 65535 to 0 and
      // the loop would not end.
      for (U32 c = 0; c < 65536; ++c)
         if (font->getRemap(UTF16(c)) != -1)
         {
            if (first < 0)
               first = S32(c);
            last = S32(c);
         }
      out << "range " << (first < 0 ? 0x7FFFFFFF : first) << " " << (first < 0 ? 0 : last) << "\n";
      for (U32 c = 0; c < 65536; ++c)
         if (font->getRemap(UTF16(c)) != -1)
            out << "remap " << c << " " << font->getRemap(UTF16(c)) << "\n";
      return out.str();
   }

   // One glyph for each way a character can be stored: 'A' has pixels, the space has an advance
   // but no image (sheet index 0), U+200B has neither (sheet index -1), and U+4E00 has the full
   // row height of 16 and its own vertical origin.
   FakeFont* mixedGlyphs()
   {
      FakeFont* platform = new FakeFont;
      platform->glyphs['A'] = {5, 7, 6};
      platform->glyphs[' '] = {0, 0, 4};
      platform->glyphs[0x200B] = {0, 0, 0};
      platform->glyphs[0x4E00] = {14, 16, 16, 13};
      return platform;
   }

   /// A cache file built field by field, so that each one can be damaged on its own.
   struct FileParts
   {
      U32 version = 3;
      S16 sheetIndex = 0;
      U32 sheets = 1;
      bool truncatePng = false;
      U32 first = 0x41, last = 0x41;
      std::vector<S32> remap{0};
      bool writeRemap = true;

      std::string build() const
      {
         // The fields go out in the order the reader takes them, so moving one write shifts
         // everything after it.
         MemStream out(4096);
         out.write(version);
         // The name is stored as a length byte and its characters without a closing 0; the 11 has
         // to match "DejaVu Sans" in both calls.
         out.write(U8(11));
         out.writeBytes(11, "DejaVu Sans");
         for (U32 v : {16u, 0u, 16u, 13u, 13u, 3u})
            out.write(v);
         out.write(U32(1));
         out.write(sheetIndex);
         // The single glyph sits at (3, 2) on its sheet and is 5 wide and 7 high, so it counts as
         // a glyph with an image.
         for (U32 v : {3u, 2u, 5u, 7u})
            out.write(v);
         for (S32 v : {1, 10, 9})
            out.write(v);
         out.write(sheets);
         GBitmap sheet(256, 256, false, GFXFormatA8);
         std::memset(sheet.getWritableBits(), 0, 256 * 256);
         MemStream png(4096);
         GBitmap::writeBitmap("png", png, &sheet);
         // Half of the image's bytes are kept, and the fields behind it are left out below, so the
         // stream ends inside the image instead of running on into the cursor.
         const U32 pngSize = truncatePng ? png.getStreamSize() / 2 : png.getStreamSize();
         for (U32 i = 0; i < sheets; ++i)
            out.writeBytes(pngSize, png.getBuffer());
         if (!truncatePng)
         {
            // The packing cursor: x is 8, the glyph's right edge (3 + 5), in the row at y 0 of
            // sheet 0.
            for (S32 v : {8, 0, 0})
               out.write(v);
            out.write(first);
            out.write(last);
            if (writeRemap)
            {
               // The entries are spelled out high byte first whatever the host's byte order, then
               // compressed as one block: 0 gives four zero bytes, -1 gives four bytes of 0xFF.
               std::string raw;
               for (S32 v : remap)
                  for (int shift : {24, 16, 8, 0})
                     raw += char(U32(v) >> shift);
               // compressBound gives room for the worst case; compress2 then overwrites size with
               // the length it really used, and that length is what goes before the block.
               uLongf size = compressBound(uLong(raw.size()));
               std::vector<Bytef> block(size);
               compress2(block.data(), &size, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), 9);
               out.write(U32(size));
               out.writeBytes(U32(size), block.data());
            }
         }
         return std::string(static_cast<const char*>(out.getBuffer()), out.getStreamSize());
      }
   };

   bool readBytes(GFont& font, const std::string& bytes)
   {
      // The stream works on this private copy, which is declared first and therefore outlives it.
      std::string copy = bytes;
      MemStream in(U32(copy.size()), copy.data(), true, false);
      return font.read(in);
   }
}

TEST_F(FontTest, ACacheFileKeepsEverythingTheFontHeld)
{
   GFont* font = fake(mixedGlyphs());
   // Loading one by one fixes the glyph order, so the text compared below also covers the glyph
   // numbers in the remap lines.
   for (UTF16 c : {u'A', u' ', u'\u200B', u'\u4E00'})
      ASSERT_TRUE(font->loadCharInfo(c));
   MemStream out(4096);
   ASSERT_TRUE(font->write(out));
   std::string bytes(static_cast<const char*>(out.getBuffer()), out.getStreamSize());
   GFont back;
   ASSERT_TRUE(readBytes(back, bytes));
   EXPECT_EQ(describe(&back), describe(font));
   EXPECT_FALSE(back.getNeedsSave());
   EXPECT_FALSE(back.hasPlatformFont());
   // The measured-only and the empty glyph keep the sheet index their platform font gave.
   EXPECT_EQ(back.getGlyph(U32(back.getRemap(' '))).sheetIndex, 0);
   EXPECT_EQ(back.getGlyph(U32(back.getRemap(0x200B))).sheetIndex, -1);
}

TEST_F(FontTest, FontsWithoutADeviceKeepTheirImagesAndSaveThem)
{
   // The UTF-8 text spells the four characters of mixedGlyphs() in order: 'A', space, U+200B and
   // U+4E00.
   const char* const chars = "A \xE2\x80\x8B\xE4\xB8\x80";
   GFXDevice::destroy();
   device = nullptr;
   fonts.push_back(GFont::makeFont(mixedGlyphs(), Varnok::Path(host("headless.uft").c_str()), "Fake", 16, 0));
   GFont* headless = fonts.back();
   headless->getStrWidth(chars);
   ASSERT_EQ(headless->getNumSheets(), 1u);
   EXPECT_FALSE(headless->getSheet(0));
   ASSERT_NE(headless->getSheetImage(0), nullptr);
   // 'A' is the first glyph packed and measures 5 by 7, so (4, 6) is its bottom right pixel, and
   // the fake font fills its images with the character's low byte.
   EXPECT_EQ(*headless->getSheetImage(0)->getAddress(4, 6), U8('A'));
   const std::string file = host("headless-written.uft");
   {
      // The block deletes the stream before the script opens the file in another process.
      FileStream* stream = FileStream::createAndOpen(file.c_str(), FileStream::Write);
      ASSERT_NE(stream, nullptr);
      ASSERT_TRUE(headless->write(*stream));
      delete stream;
   }
   const ToolResult result = runTool({"/usr/bin/python3", kScript, "read", file});
   ASSERT_EQ(result.exitCode, 0);
   EXPECT_EQ(result.output, describe(headless));

   // Once a device is there the sheet's texture is made from the kept image.
   device = new LoggingDevice;
   GFXTexHandle sheet = headless->getSheet(0);
   ASSERT_TRUE(sheet);
   ASSERT_NE(sheet->getBitmap(), nullptr);
   EXPECT_EQ(std::memcmp(sheet->getBitmap()->getBits(), headless->getSheetImage(0)->getBits(), 256 * 256), 0);

   // A font that had a device all along writes the same file.
   fonts.push_back(GFont::makeFont(mixedGlyphs(), Varnok::Path(host("lit.uft").c_str()), "Fake", 16, 0));
   GFont* lit = fonts.back();
   lit->getStrWidth(chars);
   MemStream out(4096);
   ASSERT_TRUE(lit->write(out));
   // The two fonts were registered under different paths, so equal bytes also show that the path
   // is not part of the file.
   EXPECT_EQ(std::string(static_cast<const char*>(out.getBuffer()), out.getStreamSize()), slurp(file));
}

TEST_F(FontTest, TheReferenceReaderAgreesWithTheEnginesFiles)
{
   Resource<GFont> font = GFont::create("DejaVu Sans", 16, nullptr, 0);
   ASSERT_TRUE(font.isValid());
   // The text adds U+00E9, U+20AC and a tab to plain letters, so the remap has to span a wide and
   // mostly unmapped range.
   font->getStrWidth("Quartz glyphs, jumbled: 0123 \xC3\xA9\xE2\x82\xAC\t");
   const std::string file = host("engine.uft");
   {
      FileStream* stream = FileStream::createAndOpen(file.c_str(), FileStream::Write);
      ASSERT_NE(stream, nullptr);
      ASSERT_TRUE(font->write(*stream));
      delete stream;
   }
   const ToolResult result = runTool({"/usr/bin/python3", kScript, "read", file});
   ASSERT_EQ(result.exitCode, 0);
   EXPECT_EQ(result.output, describe(font));
   EXPECT_NE(result.output.find("remap 8364 "), std::string::npos); // the euro sign went into the range
}

TEST_F(FontTest, FilesTheReferenceWriterMadeAreRead)
{
   struct Case
   {
      const char* kind;
      U32 glyphs;
      S32 remapA;
   } cases[] = {{"empty", 0, -1}, {"A", 1, 0}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.kind);
      const std::string file = host(std::string(c.kind) + ".uft");
      ASSERT_EQ(runTool({"/usr/bin/python3", kScript, "write", file, c.kind}).exitCode, 0);
      GFont font;
      ASSERT_TRUE(readBytes(font, slurp(file)));
      EXPECT_EQ(font.getFaceName(), String("DejaVu Sans"));
      EXPECT_EQ(font.getBaseline(), 13u);
      EXPECT_EQ(font.getNumGlyphs(), c.glyphs);
      EXPECT_EQ(font.getRemap('A'), c.remapA);
      // Counting every mapped code unit, not just 'A', catches a remap that was shifted or that
      // spilled over to other characters.
      U32 mapped = 0;
      for (U32 u = 0; u < 65536; ++u)
         mapped += font.getRemap(UTF16(u)) != -1;
      EXPECT_EQ(mapped, c.glyphs);
      if (c.glyphs)
      {
         const PlatformFont::CharInfo& g = font.getGlyph(0);
         EXPECT_EQ(g.advance, 9);
         // Two pixels of one row pin the image down: 200 at (3, 2) and blank five columns further
         // on at (8, 2).
         EXPECT_EQ(*font.getSheet(0)->getBitmap()->getAddress(3, 2), 200);
         EXPECT_EQ(*font.getSheet(0)->getBitmap()->getAddress(8, 2), 0);
      }
   }
}

TEST_F(FontTest, DamagedCacheFilesAreRefused)
{
   struct Case
   {
      const char* what;
      FileParts parts;
      const char* message; // an error the read must print, or null
   };
   std::vector<Case> cases;
   // Each case starts from a fresh default FileParts, which reads without error, and changes just
   // what its name tells.
   auto add = [&](const char* what, auto change, const char* message) {
      FileParts parts;
      change(parts);
      cases.push_back({what, parts, message});
   };
   add("version 2", [](FileParts& p) { p.version = 2; }, nullptr);
   add("truncated sheet", [](FileParts& p) { p.truncatePng = true; }, nullptr);
   // The range 0x41 to 0x41 calls for one entry and the block holds two; the next case is the
   // reverse, a range of two with one entry.
   add("remap of another size", [](FileParts& p) { p.remap = {0, -1}; }, "GFont::read - invalid remap table data!");
   add("remap too short", [](FileParts& p) { p.first = 0x40; }, "GFont::read - invalid remap table data!");
   // With one sheet in the file the highest valid index is 0.
   add("sheet index past the sheets", [](FileParts& p) { p.sheetIndex = 1; }, nullptr);
   add("negative sheet index with an image", [](FileParts& p) { p.sheetIndex = -3; }, nullptr);
   add("remap entry past the glyphs", [](FileParts& p) { p.remap = {1}; }, nullptr);
   // First and last move together, so the range still holds one entry and matches the remap; only
   // the bound is broken.
   add("first above 65535", [](FileParts& p) { p.first = p.last = 0x10000; }, nullptr);
   add("last above 65535", [](FileParts& p) { p.last = 0x10000; }, nullptr);
   // In 32 bits last - first + 1 wraps to 0 here, so a size computed that way would look harmless.
   add("huge range", [](FileParts& p) { p.first = 0; p.last = 0xFFFFFFFF; }, nullptr);
   add("missing remap block", [](FileParts& p) { p.writeRemap = false; }, nullptr);

   {
      // The control case: if build() itself produced an unreadable file, every refusal below would
      // pass for the wrong reason.
      GFont good;
      ASSERT_TRUE(readBytes(good, FileParts().build())) << "the undamaged file must read";
   }
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      ConsoleCapture capture;
      GFont font;
      EXPECT_FALSE(readBytes(font, c.parts.build()));
      if (c.message)
      {
         EXPECT_TRUE(capture.contains(c.message)) << capture.text();
      }
   }
   // Through the loader the file is reported and no font is made.
   FileParts bad;
   bad.version = 2;
   const std::string file = host("bad 16 (ansi).uft");
   spit(file, bad.build());
   ConsoleCapture capture;
   EXPECT_EQ(GFont::load(Varnok::Path(file.c_str())), nullptr);
   EXPECT_TRUE(capture.mentions("GFont::load - error reading '")) << capture.text();
}

TEST_F(FontTest, LongFaceNamesAreNotWritten)
{
   const std::string name(255, 'x');
   GFont* font = fake(mixedGlyphs(), name.c_str());
   MemStream out(4096);
   ConsoleCapture capture;
   EXPECT_FALSE(font->write(out));
   // The stream stays empty, so the name is checked before the first field is written and no
   // half-made file is left behind.
   EXPECT_EQ(out.getStreamSize(), 0u);
   EXPECT_FALSE(capture.errors().empty());
}

TEST_F(FontTest, SavedFuzzInputsOfTheCacheReader)
{
   fuzzReplay::replay("fontcache", fuzzFontCacheTarget, 3);
}
