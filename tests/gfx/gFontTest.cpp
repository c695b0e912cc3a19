/*
 * Checks how GFont packs glyphs into sheets, measures and breaks text, and saves and reloads
 * itself. Most tests put a FakeFont with chosen glyph sizes under a GFont through the fixture's
 * fake(), so every expected position and width can be worked out by hand. Glyphs are packed when a
 * character is first loaded or measured, so the order of the calls decides where each one lands.
 * The last tests use real system faces through GFont::create, where the cache file's name and the
 * moment it appears matter as well.
 */
#include "fontFixture.h"
#include "console/consoleCapture.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gFont.h"
#include "gfx/gfxTextureObject.h"
#include "loggingDevice.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace fonttest;

namespace
{
   // Covers the code units from first to first + count - 1, each with an advance equal to its
   // width.
   FakeFont* squares(U32 first, U32 count, U32 width, U32 height = 16)
   {
      FakeFont* font = new FakeFont;
      for (U32 c = first; c < first + count; ++c)
         font->glyphs[UTF16(c)] = {width, height, S32(width)};
      return font;
   }

   bool endsWith(const std::string& s, const std::string& tail)
   {
      // The size test has to come first: for a shorter s the subtraction would wrap around and
      // compare would throw.
      return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
   }

   // Reads through the sheet's texture, so it needs a device and a glyph that has an image; dx and
   // dy count from the glyph's top left corner and may point past its edge.
   U8 sheetByte(GFont* font, const PlatformFont::CharInfo& g, U32 dx = 0, U32 dy = 0)
   {
      GBitmap* bitmap = font->getSheet(U32(g.sheetIndex))->getBitmap();
      return *bitmap->getAddress(S32(g.sheetX + dx), S32(g.sheetY + dy));
   }
}

TEST_F(FontTest, SheetsHoldFifteenRowsOfSixteenPixels)
{
   // 16-pixel squares: 15 to a row (the 16th would end on x = 256) and 15 rows to a sheet.
   GFont* font = fake(squares(0x100, 226, 16));
   // Making a font loads no glyph, so there is no sheet until the loop below asks for characters.
   EXPECT_EQ(font->getNumSheets(), 0u);
   for (U32 c = 0x100; c < 0x100 + 226; ++c)
      ASSERT_TRUE(font->loadCharInfo(UTF16(c)));
   // Glyph 14 starts at 14 * 16 = 224 and ends at 240. Glyph 15 would end at 256, the sheet's
   // width, so it opens the next row at y 16.
   const PlatformFont::CharInfo& rowEnd = font->getCharInfo(0x100 + 14);
   EXPECT_EQ(rowEnd.sheetX, 224u);
   EXPECT_EQ(rowEnd.sheetY, 0u);
   const PlatformFont::CharInfo& nextRow = font->getCharInfo(0x100 + 15);
   EXPECT_EQ(nextRow.sheetX, 0u);
   EXPECT_EQ(nextRow.sheetY, 16u);
   // Glyph 224 is the last of 15 * 15: row 14 and column 14, hence 224 both ways. The 226th glyph
   // finds no room and starts sheet 1.
   const PlatformFont::CharInfo& last = font->getCharInfo(0x100 + 224);
   EXPECT_EQ(last.sheetIndex, 0);
   EXPECT_EQ(last.sheetX, 224u);
   EXPECT_EQ(last.sheetY, 224u);
   const PlatformFont::CharInfo& spill = font->getCharInfo(0x100 + 225);
   EXPECT_EQ(spill.sheetIndex, 1);
   EXPECT_EQ(spill.sheetX, 0u);
   EXPECT_EQ(spill.sheetY, 0u);
   EXPECT_EQ(font->getNumSheets(), 2u);
   // The pixels went into the kept sheet images, and nothing beyond each glyph.
   EXPECT_EQ(sheetByte(font, last, 15, 15), U8(0x100 + 224));
   EXPECT_EQ(sheetByte(font, spill), U8(0x100 + 225));
   // Column 16 is the first one right of the 16-pixel glyph.
   EXPECT_EQ(sheetByte(font, spill, 16, 0), 0);
   EXPECT_EQ(font->getSheet(0)->getFormat(), GFXFormatA8);
}

TEST_F(FontTest, SheetTexturesGoWithTheirDeviceAndTheNextDeviceMakesThemFromTheImages)
{
   GFont* font = fake(squares(0x100, 40, 16));
   // Half of the 40 glyphs are packed while the first device lives, the rest after it is gone.
   for (U32 c = 0x100; c < 0x100 + 20; ++c)
      ASSERT_TRUE(font->loadCharInfo(UTF16(c)));
   GFXTexHandle old = font->getSheet(0);
   ASSERT_TRUE(old);
   EXPECT_EQ(old->getOwningDevice(), device);

   GFXDevice::destroy();
   // The one reference left is the local handle; a higher count would mean the font still held the
   // texture.
   EXPECT_EQ(old->getRefCount(), 1) << "the font let go of the old device's sheet";
   old.free();
   // Glyphs packed while there is no device reach the next device's sheet too.
   for (U32 c = 0x100 + 20; c < 0x100 + 40; ++c)
      ASSERT_TRUE(font->loadCharInfo(UTF16(c)));

   device = new LoggingDevice;
   GFXTexHandle sheet = font->getSheet(0);
   ASSERT_TRUE(sheet);
   EXPECT_EQ(sheet->getOwningDevice(), device);
   ASSERT_NE(sheet->getBitmap(), nullptr);
   // The sheet has one byte a pixel, so 256 * 256 bytes are the whole image.
   EXPECT_EQ(std::memcmp(sheet->getBitmap()->getBits(), font->getSheetImage(0)->getBits(), 256 * 256), 0);
   // Glyph 39 was packed without a device. It lies in row 2, column 9, at (144, 32), still on
   // sheet 0.
   EXPECT_EQ(sheetByte(font, font->getCharInfo(0x100 + 39)), U8(0x100 + 39));
}

TEST_F(FontTest, AGlyphEndingOnTheSheetEdgeStartsANewRow)
{
   // After 'a' the cursor is at x 246. A width of 10 would end on 256 and moves to a new row,
   // while 9 ends on 255 and stays.
   struct Case
   {
      U32 second;
      U32 x, y;
   } cases[] = {{10, 0, 16}, {9, 246, 0}};
   int n = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.second);
      FakeFont* platform = new FakeFont;
      platform->glyphs['a'] = {246, 16, 246};
      platform->glyphs['b'] = {c.second, 16, S32(c.second)};
      // The two fonts need different names because the name becomes the file they are registered
      // under.
      GFont* font = fake(platform, n++ ? "EdgeB" : "EdgeA");
      // 'a' has to be loaded first, as the position of 'b' depends on the space it takes.
      font->loadCharInfo('a');
      const PlatformFont::CharInfo& b = font->getCharInfo('b');
      EXPECT_EQ(b.sheetX, c.x);
      EXPECT_EQ(b.sheetY, c.y);
   }
}

TEST_F(FontTest, GlyphsWithoutPixelsNeverMakeASheet)
{
   FakeFont* platform = new FakeFont;
   platform->glyphs[' '] = {0, 0, 5};
   platform->glyphs[0x200B] = {0, 0, 0};
   GFont* font = fake(platform);
   // An index of 0 does not mean that a sheet exists: the sheet count below is still 0. The index
   // tells a glyph with an advance from an empty one, which has -1.
   EXPECT_EQ(font->getCharInfo(' ').sheetIndex, 0);
   EXPECT_EQ(font->getCharInfo(' ').advance, 5);
   EXPECT_EQ(font->getCharInfo(0x200B).sheetIndex, -1);
   EXPECT_EQ(font->getNumSheets(), 0u);
   EXPECT_EQ(font->getNumGlyphs(), 2u);
   // A character the platform font refuses stays unmapped and is asked for again later.
   EXPECT_FALSE(font->loadCharInfo('q'));
   EXPECT_EQ(font->getRemap('q'), -1);
}

TEST_F(FontTest, GlyphsNoRowCanHoldKeepTheirMetricsButNoImage)
{
   FakeFont* platform = new FakeFont;
   // 'w' reaches the sheet's width of 256 and 't' is one pixel higher than the 16-pixel row, so
   // neither can be placed; 'k' is exactly at both limits.
   platform->glyphs['w'] = {256, 4, 260};
   platform->glyphs['t'] = {10, 17, 11};
   platform->glyphs['k'] = {255, 16, 255};
   GFont* font = fake(platform);
   ConsoleCapture capture;
   // Both are copies, so the checks do not depend on where the font keeps its glyphs while more
   // are loaded.
   const PlatformFont::CharInfo wide = font->getCharInfo('w');
   const PlatformFont::CharInfo tall = font->getCharInfo('t');
   EXPECT_EQ(wide.advance, 260);
   EXPECT_EQ(wide.width, 0u);
   EXPECT_EQ(tall.advance, 11);
   EXPECT_EQ(tall.height, 0u);
   EXPECT_EQ(font->getNumSheets(), 0u);
   EXPECT_TRUE(capture.mentions("does not fit"));
   // The widest glyph that fits is placed at the left of a row.
   const PlatformFont::CharInfo& widest = font->getCharInfo('k');
   EXPECT_EQ(widest.width, 255u);
   EXPECT_EQ(sheetByte(font, widest, 254, 15), U8('k'));
   // Glyphs that lost their image still count with their advance: 260 + 11 + 255 = 526.
   EXPECT_EQ(font->measureText(u"wtk", 3), 260u + 11 + 255);
}

TEST_F(FontTest, Measuring)
{
   FakeFont* platform = new FakeFont;
   platform->glyphs['a'] = {6, 8, 7};
   platform->glyphs['b'] = {7, 10, 8};
   platform->glyphs[' '] = {0, 0, 4};
   platform->glyphs['W'] = {11, 12, 12};
   GFont* font = fake(platform);
   // A tab without a glyph of its own stands for three spaces; unknown characters add nothing.
   EXPECT_EQ(font->measureText(u"a\tb", 3), 7u + 3 * 4 + 8);
   EXPECT_EQ(font->measureText(u"a?b", 3), 15u);
   // The count allows four characters, but the 0 in third place ends the text after 7 + 8.
   EXPECT_EQ(font->measureText(u"ab\0a", 4), 15u);
   EXPECT_EQ(font->measureText(u"aba", 2), 15u);
   // The tight measure ends at the last glyph's right edge.
   EXPECT_EQ(font->measureTextTight(u"W", 1), 11u);
   // All glyphs but the last count with their advance and the last with its width: "aW" is 7 + 11
   // and "Wa" is 12 + 6, both 18.
   EXPECT_EQ(font->measureTextTight(u"aW", 2), 7u + 11);
   EXPECT_EQ(font->measureTextTight(u"Wa", 2), 12u + 6);
   EXPECT_EQ(font->getStrWidth("a\tb"), 27u);
   EXPECT_EQ(font->getStrWidth(""), 0u);
   EXPECT_EQ(font->getStrWidth(nullptr), 0u);
   EXPECT_EQ(font->getStrWidthTight(nullptr), 0u);
   EXPECT_EQ(font->getStrWidthTight("aW"), 18u);
   EXPECT_EQ(font->measureText("abab", 2), 15u);
}

TEST_F(FontTest, FindBreak)
{
   FakeFont* platform = new FakeFont;
   for (UTF16 c : {u'a', u'b', u'c', u'd', u' '})
      platform->glyphs[c] = {c == ' ' ? 0u : 8u, c == ' ' ? 0u : 8u, 10};
   // Every glyph advances by 10, the space included, so a width of 40 holds four characters of "ab
   // cd". Breaking on a space steps back from 4 to 3, just behind the space, and the next line
   // would begin with 'c'.
   GFont* font = fake(platform);
   struct Case
   {
      const char16_t* text;
      U32 n, width;
      bool onSpace;
      U32 expected;
   } cases[] = {
      {u"ab cd", 5, 40, true, 3},   // breaks after the space
      {u"ab cd", 5, 40, false, 4},  // as many as fit
      {u"ab cd", 5, 50, true, 5},   // all fit
      {u"abcd", 4, 25, true, 2},    // no space to break at
      {u"ab\tcd", 5, 40, true, 3},  // a tab counts as a space
      {u"ab", 0, 40, true, 0},
      {u"ab\0cd", 5, 100, true, 2}, // a 0 ends the text
      {u"a?b", 3, 20, false, 3},    // undrawable characters take no room but count
   };
   for (const Case& c : cases)
      EXPECT_EQ(font->findBreak(reinterpret_cast<const UTF16*>(c.text), c.n, c.width, c.onSpace), c.expected)
         << std::u16string(c.text).size() << " width " << c.width;
}

TEST_F(FontTest, WrapText)
{
   FakeFont* platform = new FakeFont;
   // The letters are 8 wide but advance by 10, so a line of n characters takes 10 * n.
   for (char c = 'a'; c <= 'z'; ++c)
      platform->glyphs[UTF16(c)] = {8, 8, 10};
   // 'W' is 12 wide and sets the narrowest line that is wrapped at all: a width of 11 gives no
   // lines.
   platform->glyphs['W'] = {12, 8, 10};
   platform->glyphs[' '] = {0, 0, 10};
   GFont* font = fake(platform);
   // Spaces at a wrap point are dropped, but spaces after a newline stay. At width 70 "ab cd e"
   // just fits, so the line goes back to the space and ends as "ab cd". A newline at the start
   // gives an empty line, while repeated newlines behind text and a closing one add none.
   struct Case
   {
      const char* text;
      U32 width;
      std::vector<std::string> lines;
   } cases[] = {
      {"a\n\nb", 100, {"a", "b"}},
      {"abcdefgh", 35, {"abc", "def", "gh"}},
      {"ab cd ef", 45, {"ab", "cd", "ef"}},
      {"ab cd efg", 70, {"ab cd", "efg"}},
      {"ab   cd", 30, {"ab", "cd"}},
      {"ab\n  cd", 100, {"ab", "  cd"}},
      {"abc", 100, {"abc"}},
      {"", 100, {}},
      {"abc", 11, {}},       // narrower than 'W'
      // Without a width limit lines end only at newlines (the tooltip's lines).
      {"ab cd ef gh ij kl no pq rs tu vw xy za bc de fg", U32(-1), {"ab cd ef gh ij kl no pq rs tu vw xy za bc de fg"}},
      {"\nab", U32(-1), {"", "ab"}},
      {"ab\n\n\ncd\n", U32(-1), {"ab", "cd"}},
      {"", U32(-1), {}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      // The leftover 99s show that wrapText clears both vectors; for the empty text nothing else
      // would reveal it.
      std::vector<U32> starts{99}, lengths{99};
      font->wrapText(c.text, c.width, starts, lengths);
      ASSERT_EQ(starts.size(), lengths.size());
      std::vector<std::string> lines;
      // Each line is a start and a length within the original text, so it can be cut out without
      // copying the text first.
      for (size_t i = 0; i < starts.size(); ++i)
         lines.push_back(std::string(c.text + starts[i], lengths[i]));
      EXPECT_EQ(lines, c.lines);
   }
   // A glyph wider than the line still gets a line of its own.
   platform->glyphs['m'] = {8, 8, 30};
   // The long text above skips from "kl" to "no", so the font has not loaded 'm' yet and now picks
   // up the new advance of 30. Adding an 'm' to the cases would leave the old advance of 10 in
   // use.
   std::vector<U32> starts, lengths;
   // The width of 20 passes the minimum set by 'W' but is less than one 'm'. Each line must take
   // at least one character, or the wrap would not move forward.
   font->wrapText("mm", 20, starts, lengths);
   EXPECT_EQ(starts, (std::vector<U32>{0, 1}));
   EXPECT_EQ(lengths, (std::vector<U32>{1, 1}));
}

TEST_F(FontTest, AFontMadeFromTheSystemFaceSavesItselfAndLoadsBack)
{
   // The name is built from the face, the size and the character set, in the cache directory the
   // fixture sets.
   const std::string file = dir() + "/DejaVu Sans 16 (ansi).uft";
   U32 glyphs = 0;
   {
      // Both handles live in this block. The file is missing at its end and present right after
      // it, so letting go of the last handle is what saves the font.
      Resource<GFont> font = GFont::create("DejaVu Sans", 16, nullptr, 0);
      ASSERT_TRUE(font.isValid());
      EXPECT_TRUE(endsWith(font->getCacheFile().getFullPath().utf8(), "/DejaVu Sans 16 (ansi).uft"))
         << font->getCacheFile().getFullPath().utf8();
      EXPECT_EQ(font->getHeight(), 16u);
      EXPECT_EQ(font->getAscent() + font->getDescent(), 16u);
      EXPECT_TRUE(font->getNeedsSave());
      font->getStrWidth("Hello, world");
      glyphs = font->getNumGlyphs();
      // The same face asked again while unsaved is the same font.
      Resource<GFont> again = GFont::create("DejaVu Sans", 16, nullptr, 0);
      EXPECT_EQ(again.getPointer(), font.getPointer());
      EXPECT_FALSE(std::ifstream(file).good());
   }
   ASSERT_TRUE(std::ifstream(file).good());
   Resource<GFont> loaded = GFont::create("DejaVu Sans", 16, nullptr, 0);
   ASSERT_TRUE(loaded.isValid());
   EXPECT_FALSE(loaded->getNeedsSave());
   // Unlike a font read straight from a stream, one that comes from create() has its platform font
   // attached again and can load further characters.
   EXPECT_TRUE(loaded->hasPlatformFont());
   EXPECT_EQ(loaded->getNumGlyphs(), glyphs);
   EXPECT_NE(loaded->getRemap('H'), -1);
   // 'Z' was not in the measured text, and getRemap looks a character up without loading it.
   EXPECT_EQ(loaded->getRemap('Z'), -1);
}

TEST_F(FontTest, FacesThatCannotBeMadeGiveNoFont)
{
   ConsoleCapture capture;
   EXPECT_TRUE(GFont::create("No Such Face Qzx", 16, nullptr, 0).isNull());
   // A missing face is an ordinary result: the handle is null and the console shows no error.
   EXPECT_TRUE(capture.errors().empty());
}

// The stand-in chain runs only where a face is missing, so the test gives a private process a font
// configuration where DejaVu Sans answers to the name Helvetica and Arial does not exist.
TEST_F(FontTest, ArialFallsBackToHelveticaAndIsCachedUnderThatName)
{
   // In this style the child starts the test program anew and runs the test up to the statement,
   // so fontconfig has not yet read another configuration there.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   const std::string conf = host("fonts.conf");
   {
      std::ofstream out(conf);
      out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
             "<dir>/usr/share/fonts/truetype/dejavu</dir>\n<cachedir>" << dir() << "/fccache</cachedir>\n"
             "<match target=\"scan\"><test name=\"family\"><string>DejaVu Sans</string></test>"
             "<edit name=\"family\" mode=\"assign\" binding=\"same\"><string>Helvetica</string></edit></match>\n"
             "</fontconfig>\n";
   }
   // The exit code tells the outcomes apart: 7 is the right face under the right file name, 8 the
   // right face under another name, 9 no font or another face. The variable has to be set before
   // the first font is made, because fontconfig reads it when it starts up.
   EXPECT_EXIT(
      {
         setenv("FONTCONFIG_FILE", conf.c_str(), 1);
         Resource<GFont> font = GFont::create("Arial", 16, dir().c_str(), 0);
         const bool made = font.isValid() && font->getFaceName() == String("Helvetica");
         const std::string path = made ? font->getCacheFile().getFullPath().utf8() : "";
         const bool named = endsWith(path, "/Helvetica 16 (ansi).uft");
         // The child made its fixture's directory afresh and ends without its destructors.
         TempDir::removeLiveDirectories();
         std::_Exit(made ? (named ? 7 : 8) : 9);
      },
      ::testing::ExitedWithCode(7), "");
}
