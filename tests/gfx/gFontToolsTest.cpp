/*
 * Runs the font cache console functions through Con::evaluate() and checks their effect on a live
 * GFont, on the files in the fixture's directory and on the console log. A test holds the font
 * from GFont::create() and expects the script call, which names it by face and size, to act on
 * that same object. ConsoleCapture compares message text exactly in many places, so wording and
 * spacing are part of what is tested. The strip test also decodes the exported image with a Python
 * script.
 */
#include "console/consoleCapture.h"
#include "core/stream/memStream.h"
#include "fontFixture.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureObject.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace fonttest;

namespace
{
   const std::string kScript = std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/uftFile.py";
   const char* const kDashes = "--------------------------------------------------------------------------";

   // Keeps, in logged order, the text of each line whose level is not Normal, so an empty result
   // means the calls logged nothing but ordinary output.
   std::vector<std::string> errorsAndWarnings(const ConsoleCapture& capture)
   {
      std::vector<std::string> out;
      for (const ConsoleCapture::Line& line : capture.all())
         if (line.level != U32(ConsoleLogEntry::Normal))
            out.push_back(line.text);
      return out;
   }

   /// A glyph's image as it stands in its sheet.
   std::vector<U8> imageOf(GFont* font, const PlatformFont::CharInfo& g, U32 x0 = 0, U32 y0 = 0, U32 w = 0, U32 h = 0)
   {
      GBitmap* sheet = font->getSheet(U32(g.sheetIndex))->getBitmap();
      std::vector<U8> out;
      // A zero w or h stands for the glyph's own size. A caller passing an offset must therefore
      // pass a size too: x0 = 3 with w = 0 on a glyph 10 wide would read columns 3 to 12, past its
      // edge.
      for (U32 y = 0; y < (h ? h : g.height); ++y)
         for (U32 x = 0; x < (w ? w : g.width); ++x)
            out.push_back(*sheet->getAddress(S32(g.sheetX + x0 + x), S32(g.sheetY + y0 + y)));
      return out;
   }
}

TEST_F(FontTest, PopulatingARangeLoadsUpToItsEnd)
{
   Resource<GFont> font = GFont::create("DejaVu Sans", 16, nullptr, 0);
   ASSERT_TRUE(font.isValid());
   ConsoleCapture capture;
   // The end is exclusive: 65 to 69 get glyphs and 70 stays unmapped (-1).
   Con::evaluate("populateFontCacheRange(\"DejaVu Sans\", 16, 65, 70);");
   for (UTF16 c = 65; c < 70; ++c)
      EXPECT_NE(font->getRemap(c), -1) << int(c);
   EXPECT_EQ(font->getRemap(70), -1);
   EXPECT_TRUE(errorsAndWarnings(capture).empty());

   Con::evaluate("populateFontCacheRange(\"DejaVu Sans\", 16, 70, 65);");
   EXPECT_EQ(capture.errors(), std::vector<std::string>{"populateFontCacheRange - range start is after end"});
   EXPECT_EQ(font->getRemap(70), -1);

   // Arguments are decimal: "0x41" reads as 0, and code unit 0 cannot be rendered.
   capture.clear();
   // The range becomes 0 up to but not including 2. Code unit 0 is skipped with a message and the
   // loop goes on, so 1 still gets its glyph.
   Con::evaluate("populateFontCacheRange(\"DejaVu Sans\", 16, \"0x41\", 2);");
   EXPECT_EQ(errorsAndWarnings(capture), std::vector<std::string>{"populateFontCacheRange - skipping invalid char 0x0"});
   EXPECT_NE(font->getRemap(1), -1);

   capture.clear();
   Con::evaluate("populateFontCacheString(\"DejaVu Sans\", 16, \"xyz\");");
   EXPECT_NE(font->getRemap('y'), -1);
   Con::evaluate("populateFontCacheRange(\"No Such Face Qzx\", 16, 1, 2);"
                 "populateFontCacheString(\"No Such Face Qzx\", 12, \"a\");");
   EXPECT_EQ(capture.errors(), (std::vector<std::string>{"populateFontCacheRange - could not load font 'No Such Face Qzx 16'",
                                                        "populateFontCacheString - could not load font 'No Such Face Qzx 12'"}));
}

TEST_F(FontTest, FontsWithoutAPlatformFontAreNotPopulated)
{
   Con::evaluate("populateFontCacheString(\"DejaVu Sans\", 16, \"ab\");");
   Con::evaluate("duplicateCachedFont(\"DejaVu Sans\", 16, \"Copy\");");
   const std::string copy = dir() + "/Copy 16 (ansi).uft";
   ASSERT_TRUE(std::ifstream(copy).good());
   // The copy names its old face inside, so loading it directly finds that face's platform font; a copy
   // read without one cannot gain glyphs.
   GFont* font = new GFont;
   {
      std::ifstream in(copy, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The stream is handed a pointer into bytes, so the string is declared first and outlives
      // it.
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      ASSERT_TRUE(font->read(stream));
   }
   EXPECT_EQ(font->getFaceName(), String("DejaVu Sans"));
   EXPECT_NE(font->getRemap('a'), -1);
   EXPECT_FALSE(font->hasPlatformFont());
   // 'q' was not among the characters loaded above, and nothing is there to render it now, so the
   // load has to fail.
   EXPECT_FALSE(font->loadCharInfo('q'));
   delete font;
}

TEST_F(FontTest, StatusAndWritingPrintTheirReports)
{
   GFont* font = fake(new FakeFont, "Report");
   Resource<GFont> real = GFont::create("DejaVu Sans", 16, nullptr, 0);
   ASSERT_TRUE(real.isValid());
   // Measuring a string loads its glyphs as a side effect; this gives the report its two mapped
   // characters, 0x41 ('A') and 0x5a ('Z').
   real->getStrWidth("AZ");
   ConsoleCapture capture;
   Con::evaluate("dumpFontCacheStatus();");
   const std::vector<std::string> lines = capture.texts();
   // Two heading lines plus four lines for each of the two fonts make 10. It is a minimum because
   // other loaded fonts would add lines.
   ASSERT_GE(lines.size(), 10u);
   EXPECT_EQ(lines[0], kDashes);
   EXPECT_EQ(lines[1], "   Font Cache Usage Report");
   const std::string text = capture.text();
   EXPECT_NE(text.find("   'Report' 16pt\n      - 0 texture sheets, 0 mapped characters.\n"
                       "      - No mapped codepoints.\n      - Platform font is present.\n"),
             std::string::npos)
      << text;
   EXPECT_NE(text.find("   'DejaVu Sans' 16pt\n      - 1 texture sheets, 2 mapped characters.\n"
                       "      - Codepoints range from 0x41 to 0x5a.\n      - Platform font is present.\n"),
             std::string::npos)
      << text;

   capture.clear();
   Con::evaluate("writeFontCache();");
   EXPECT_EQ(capture.texts()[0], kDashes);
   EXPECT_EQ(capture.texts()[1], "   Writing font cache to disk");
   EXPECT_TRUE(capture.mentions("      o Writing '")) << capture.text();
   EXPECT_TRUE(capture.mentions("DejaVu Sans 16 (ansi).uft' to disk...")) << capture.text();
   EXPECT_TRUE(std::ifstream(dir() + "/DejaVu Sans 16 (ansi).uft").good());
   EXPECT_TRUE(real->getNeedsSave());
   (void)font;

   capture.clear();
   Con::evaluate("duplicateCachedFont(\"DejaVu Sans\", 16, \"Twin\");");
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"      o Writing duplicate font '" + dir() +
                                                       "/Twin 16 (ansi).uft' to disk..."});
   capture.clear();
   Con::evaluate("duplicateCachedFont(\"No Such Face Qzx\", 16, \"Twin\");");
   EXPECT_EQ(capture.errors(), std::vector<std::string>{" o Couldn't find font : No Such Face Qzx"});
}

TEST_F(FontTest, ACopyNeedsANewFaceName)
{
   Resource<GFont> real = GFont::create("DejaVu Sans", 16, nullptr, 0);
   ASSERT_TRUE(real.isValid());
   real->getStrWidth("AZ");
   // The doubled backslash leaves \t for the script parser to turn into a tab. Cache files are
   // named after the face, so a blank name would give a file such as " 16 (ansi).uft"; the
   // directory check below therefore looks for names that begin with a space or tab.
   for (const char* name : {"", " ", "\\t  "})
   {
      SCOPED_TRACE(name);
      ConsoleCapture capture;
      Con::evaluate((std::string("duplicateCachedFont(\"DejaVu Sans\", 16, \"") + name + "\");").c_str());
      EXPECT_EQ(capture.errors(), std::vector<std::string>{"duplicateCachedFont - the new face name is empty"});
      EXPECT_EQ(capture.texts().size(), 1u) << capture.text();
   }
   // Nothing was written beside the font's own cache.
   for (const auto& entry : std::filesystem::directory_iterator(dir()))
      EXPECT_EQ(std::string(" \t").find(entry.path().filename().string()[0]), std::string::npos) << entry.path();
}

TEST_F(FontTest, AnExportedStripImportsBackWithItsPadding)
{
   // These must agree with the literal 2, 1 passed to the export and import calls.
   const U32 padding = 2, kerning = 1;
   Resource<GFont> font = GFont::create("DejaVu Sans", 16, nullptr, 0);
   ASSERT_TRUE(font.isValid());
   font->getStrWidth("Ag q|W");
   // A glyph as it was before the export. The import replaces glyph data and images, so both are
   // copied here instead of being looked up afterwards.
   struct Before
   {
      PlatformFont::CharInfo info;
      std::vector<U8> pixels;
      S32 stripX;
   };
   std::vector<Before> before;
   // A cell is kerning + padding, the image, then padding, so an image starts 3 pixels into its
   // cell and a cell is width + 5 wide. Widths 10 and 6 put the images at x = 3 and 18 and leave x
   // at 29.
   S32 x = S32(padding + kerning);
   for (U32 i = 0; i < font->getNumGlyphs(); ++i)
   {
      const PlatformFont::CharInfo& g = font->getGlyph(i);
      before.push_back({g, g.width && g.height ? imageOf(font, g) : std::vector<U8>(), x});
      x += S32(g.width + 2 * padding + kerning);
   }
   const std::string strip = host("strip.png");
   Con::evaluate(("exportCachedFont(\"DejaVu Sans\", 16, \"" + strip + "\", 2, 1);").c_str());

   // PIL reads the strip: every glyph stands at its place on the baseline.
   const ToolResult decoded = runTool({"/usr/bin/python3", kScript, "strip", strip});
   ASSERT_EQ(decoded.exitCode, 0);
   std::istringstream fields(decoded.output);
   std::string tag, mode, pixelsHex;
   U32 width = 0, height = 0;
   fields >> tag >> mode >> width >> height >> pixelsHex;
   EXPECT_EQ(mode, "L");
   // x still includes the first image's offset of 3; in the example 29 - 3 = 26, the sum of the
   // cells 15 and 11.
   EXPECT_EQ(width, U32(x - S32(padding + kerning)));
   ASSERT_EQ(pixelsHex.size(), size_t(width) * height * 2);
   auto stripAt = [&](S32 px, S32 py) { return U8(std::stoi(pixelsHex.substr((size_t(py) * width + px) * 2, 2), nullptr, 16)); };
   // originY counts from the baseline up to the glyph's top row. With baseline 15, padding 2 and
   // originY 12, that row is 15 + 2 - 12 = 5 in the strip.
   for (const Before& b : before)
      for (U32 y = 0; y < b.info.height; ++y)
         for (U32 dx = 0; dx < b.info.width; ++dx)
            ASSERT_EQ(stripAt(b.stripX + S32(dx), S32(font->getBaseline() + padding) - b.info.originY + S32(y)),
                      b.pixels[y * b.info.width + dx]);

   Con::evaluate(("importCachedFont(\"DejaVu Sans\", 16, \"" + strip + "\", 2, 1);").c_str());
   for (U32 i = 0; i < font->getNumGlyphs(); ++i)
   {
      const PlatformFont::CharInfo& g = font->getGlyph(i);
      const Before& b = before[i];
      SCOPED_TRACE(i);
      // A glyph without pixels has nothing to read back, so it keeps its size and advance.
      if (!b.info.width || !b.info.height)
      {
         EXPECT_EQ(g.width, b.info.width);
         EXPECT_EQ(g.advance, b.info.advance);
         continue;
      }
      // The import takes the whole cell as the new glyph: 10 by 12 comes back as 15 by 16, with
      // the old image unchanged inside it at (3, 2). The advance grows by the kerning alone.
      EXPECT_EQ(g.width, b.info.width + 2 * padding + kerning);
      EXPECT_EQ(g.height, b.info.height + 2 * padding);
      EXPECT_EQ(g.advance, b.info.advance + S32(kerning));
      EXPECT_EQ(g.originX, b.info.originX);
      EXPECT_EQ(imageOf(font, g, padding + kerning, padding, b.info.width, b.info.height), b.pixels);
   }

   ConsoleCapture capture;
   Con::evaluate(("importCachedFont(\"DejaVu Sans\", 16, \"" + host("missing.png") + "\", 2, 1);").c_str());
   EXPECT_TRUE(capture.mentions("GFont::importStrip - could not load file '")) << capture.text();
}
