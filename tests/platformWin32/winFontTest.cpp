/*
 * Checks the fonts that PlatformFont::create gives: how a name with style words becomes a face,
 * which requests give no font, and what getCharInfo reports for drawn, blank and unmapped
 * characters. The glyph tests render the same characters through FreeType at the same scale,
 * reduce its coverage to grey levels and compare pixel by pixel. Pixel arrays belong to the
 * caller, so the tests free those they receive. The character set names are checked here too,
 * through an assert handler that records messages.
 */
#include "platform/platformAssert.h"
#include "platformWin32/winFont.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
   const char* const kFace = "DejaVu Sans";
   // The glyph tests assert that kFace opened exactly this file, because their reference glyphs
   // are rendered from it.
   const char* const kFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

   // The cast is unchecked and relies on create() making a WinFont. A null result stays null, so
   // callers assert the pointer before using it.
   std::unique_ptr<WinFont> openFont(const char* name, U32 size)
   {
      return std::unique_ptr<WinFont>(static_cast<WinFont*>(PlatformFont::create(name, size, 0)));
   }

   class RecordingAssert : public PlatformAssert
   {
   public:
      std::vector<std::string> messages;

   protected:
      bool process(Type kind, const char*, U32, const char* message) override
      {
         // Other kinds of assert are dropped. A null message is stored as empty text, since a
         // std::string cannot be built from null.
         if (kind == Fatal_ISV)
            messages.push_back(message ? message : "");
         return false;
      }
   };
}

TEST(WinFont, StyleWordsAreStrippedFromTheFaceName)
{
   // Style words count in any letter case and either order, and blanks around the name are
   // ignored. The last row has no style word, so both flags stay false.
   struct Case
   {
      const char* name;
      bool bold;
      bool italic;
   } cases[] = {
      {"DejaVu Sans Bold", true, false},
      {"DejaVu Sans italic bold", true, true},
      {"DejaVu Sans BOLD Italic   ", true, true},
      {"  DejaVu Sans Italic\t", false, true},
      {"DejaVu Sans   ", false, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      auto font = openFont(c.name, 16);
      ASSERT_TRUE(font);
      EXPECT_EQ(font->getFaceName(), kFace);
      EXPECT_EQ(font->isBold(), c.bold);
      EXPECT_EQ(font->isItalic(), c.italic);
      EXPECT_EQ(font->getFontHeight(), 16u);
      EXPECT_LT(font->getFontBaseLine(), 16u);
   }
   // The bold request reaches a bold face file.
   auto bold = openFont("DejaVu Sans Bold", 16);
   EXPECT_NE(bold->getFilePath().find("Bold"), std::string::npos) << bold->getFilePath();
}

TEST(WinFont, FacesThatCannotBeOpenedGiveNoFont)
{
   // "Bold" and "Italic Bold" are style words alone, so stripping leaves no face name. The unknown
   // name must give null, not a substitute face.
   for (const char* name : {"", "   ", "Bold", "No Such Face Qzx", "Italic Bold"})
   {
      SCOPED_TRACE(name);
      EXPECT_EQ(PlatformFont::create(name, 16, 0), nullptr);
   }
   EXPECT_EQ(PlatformFont::create(nullptr, 16, 0), nullptr);
   EXPECT_EQ(PlatformFont::create(kFace, 0, 0), nullptr);
}

TEST(WinFont, GreyLevelsAreScaledByFour)
{
   // Level 64 would give 256, which does not fit a byte, so it is held at 255; level 63 still
   // gives 252.
   const U32 levels[][2] = {{0, 0}, {1, 4}, {32, 128}, {63, 252}, {64, 255}};
   for (const auto& l : levels)
      EXPECT_EQ(WinFont::levelToByte(l[0]), l[1]) << l[0];
   EXPECT_EQ(WinFont::coverageToLevel(0), 0u);
   EXPECT_EQ(WinFont::coverageToLevel(255), 64u);
   // (128 * 64 + 127) / 255 is 8319 / 255, which is 32 in integer division.
   EXPECT_EQ(WinFont::coverageToLevel(128), 32u);
   // Every coverage value lands on one of the 65 levels, in order.
   for (U32 v = 1; v < 256; ++v)
      EXPECT_GE(WinFont::coverageToLevel(U8(v)), WinFont::coverageToLevel(U8(v - 1)));
}

TEST(WinFont, GlyphMatchesFreeTypesOwnRenderingQuantised)
{
   auto font = openFont(kFace, 16);
   ASSERT_TRUE(font);
   ASSERT_EQ(font->getFilePath(), kFile);

   FT_Library lib = nullptr;
   ASSERT_EQ(FT_Init_FreeType(&lib), 0);
   FT_Face face = nullptr;
   ASSERT_EQ(FT_New_Face(lib, kFile, 0, &face), 0);
   // Ascent plus descent of the face fills the 16-pixel cell.
   const double extent = face->ascender - face->descender;
   // FreeType takes the em size in 1/64 point, and at 72 dpi a point is a pixel. The descender is
   // negative, so the extent is the full line height. A face with 1000 units per em and an extent
   // of 1250 would get 819/64, about 12.8 pixels per em, making its extent 16 pixels.
   FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(16 * 64.0 * face->units_per_EM / extent)), 72, 72);
   EXPECT_EQ(font->getFontBaseLine(), U32(std::lround(16 * face->ascender / extent)));

   for (UTF16 ch : {UTF16('A'), UTF16('g'), UTF16('@'), UTF16(0x00E9)})
   {
      SCOPED_TRACE(int(ch));
      PlatformFont::CharInfo& info = font->getCharInfo(ch);
      // Takes ownership at once, so the array is freed even when a failed ASSERT leaves the test
      // early.
      std::unique_ptr<U8[]> pixels(info.pixels);
      ASSERT_EQ(FT_Load_Char(face, ch, FT_LOAD_RENDER), 0);
      const FT_Bitmap& bm = face->glyph->bitmap;
      EXPECT_EQ(info.sheetIndex, -1);
      EXPECT_EQ(info.sheetX, 0u);
      EXPECT_EQ(info.sheetY, 0u);
      ASSERT_EQ(info.width, bm.width);
      ASSERT_EQ(info.height, bm.rows);
      EXPECT_EQ(info.originX, face->glyph->bitmap_left);
      EXPECT_EQ(info.originY, face->glyph->bitmap_top);
      // The advance is in 1/64 pixel and is rounded to the nearest whole one: 600 gives 632 >> 6 =
      // 9, and 608 gives 640 >> 6 = 10.
      EXPECT_EQ(info.advance, (face->glyph->advance.x + 32) >> 6);
      ASSERT_NE(pixels, nullptr);
      bool sawInk = false;
      for (U32 y = 0; y < bm.rows; ++y)
         for (U32 x = 0; x < bm.width; ++x)
         {
            // FreeType's rows are pitch bytes apart, which may be more than the width, while the
            // font's own rows are packed at exactly the width.
            const U32 v = bm.buffer[y * bm.pitch + x];
            // Adding 127 rounds to the nearest level: coverage 200 gives 12927 / 255 = 50, so the
            // expected byte is 200.
            const U32 level = (v * 64 + 127) / 255;
            const U32 expected = level * 4 > 255 ? 255 : level * 4;
            ASSERT_EQ(pixels[y * bm.width + x], expected) << x << "," << y;
            sawInk |= expected != 0;
         }
      // Two all-zero bitmaps would also compare equal, so at least one pixel must be non-zero.
      EXPECT_TRUE(sawInk);
   }
   FT_Done_Face(face);
   FT_Done_FreeType(lib);
}

TEST(WinFont, BlankCharactersAreMeasuredOnlyOrEmpty)
{
   auto font = openFont(kFace, 16);
   ASSERT_TRUE(font);
   // A space has an advance but nothing to draw.
   PlatformFont::CharInfo space = font->getCharInfo(UTF16(' '));
   // The sheet index tells a mapped blank (0) from an unmapped code unit (-1); both have no
   // pixels.
   EXPECT_EQ(space.sheetIndex, 0);
   EXPECT_GT(space.advance, 0);
   EXPECT_EQ(space.width, 0u);
   EXPECT_EQ(space.height, 0u);
   EXPECT_EQ(space.pixels, nullptr);
   // A private-use code unit that the face does not map has neither.
   PlatformFont::CharInfo none = font->getCharInfo(UTF16(0xE000));
   EXPECT_EQ(none.sheetIndex, -1);
   EXPECT_EQ(none.advance, 0);
   EXPECT_EQ(none.width, 0u);
   EXPECT_EQ(none.pixels, nullptr);
}

TEST(WinFont, Utf8FormsUseTheFirstCharacter)
{
   auto font = openFont(kFace, 16);
   ASSERT_TRUE(font);
   EXPECT_FALSE(font->isValidChar(UTF16(0)));
   EXPECT_TRUE(font->isValidChar(UTF16('x')));
   EXPECT_FALSE(font->isValidChar(""));
   // The text is e-acute in two bytes, then "t", then e-acute again; only the first character may
   // decide the answer.
   EXPECT_TRUE(font->isValidChar("\xC3\xA9t\xC3\xA9"));
   PlatformFont::CharInfo byUnit = font->getCharInfo(UTF16(0x00E9));
   // CharInfo is copied here, but its pixels are still a raw array that the caller must delete,
   // once for each call.
   delete[] byUnit.pixels;
   PlatformFont::CharInfo byText = font->getCharInfo("\xC3\xA9t\xC3\xA9");
   delete[] byText.pixels;
   EXPECT_EQ(byText.width, byUnit.width);
   EXPECT_EQ(byText.advance, byUnit.advance);
}

TEST(WinFont, CharacterSetNames)
{
   // The position in this table is the character set index, so the order matters; "hangeul" and
   // "hangul" have an index each.
   const char* const names[] = {"ansi", "symbol", "shiftjis", "hangeul", "hangul", "gb2312", "chinesebig5",
                                "oem", "johab", "hebrew", "arabic", "greek", "turkish", "vietnamese", "thai",
                                "easteurope", "russian", "mac", "baltic"};
   for (U32 i = 0; i < 19; ++i)
      EXPECT_STREQ(Platform::getCharSetName(i), names[i]);

   // The handler must be in place before the failing lookup. Index 19 is one past the last name
   // and must give an empty string and exactly one message, read before destroy().
   RecordingAssert* handler = new RecordingAssert;
   PlatformAssert::create(handler);
   EXPECT_STREQ(Platform::getCharSetName(19), "");
   ASSERT_EQ(handler->messages.size(), 1u);
   EXPECT_EQ(handler->messages[0], "getCharSetName - unknown charset! Update table in platformString!");
   PlatformAssert::destroy();
}

TEST(WinFont, GlyphsAreCutToTheCharacterCell)
{
   auto font = openFont(kFace, 16);
   ASSERT_TRUE(font);
   ASSERT_EQ(font->getFilePath(), kFile);
   const S32 ascent = S32(font->getFontBaseLine());
   // Ascent and descent split the 16-pixel cell at the baseline, so together they are exactly 16.
   const S32 descent = 16 - ascent;

   FT_Library lib = nullptr;
   ASSERT_EQ(FT_Init_FreeType(&lib), 0);
   FT_Face face = nullptr;
   ASSERT_EQ(FT_New_Face(lib, kFile, 0, &face), 0);
   const double extent = face->ascender - face->descender;
   FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(16 * 64.0 * face->units_per_EM / extent)), 72, 72);

   // The Latin-1 capitals (several of whose accents rise above the ascent line at this size), and a
   // descender and a bracket that reach below the descent line.
   std::vector<UTF16> chars = {UTF16('g'), UTF16('|'), UTF16(0x00C7)};
   for (UTF16 ch = 0x00C0; ch <= 0x00DE; ++ch)
      if (ch != 0x00D7)
         chars.push_back(ch);
   bool sawCut = false;
   for (UTF16 ch : chars)
   {
      SCOPED_TRACE(int(ch));
      PlatformFont::CharInfo& info = font->getCharInfo(ch);
      std::unique_ptr<U8[]> pixels(info.pixels);
      ASSERT_EQ(FT_Load_Char(face, ch, FT_LOAD_RENDER), 0);
      const FT_Bitmap& bm = face->glyph->bitmap;
      const S32 top = face->glyph->bitmap_top;
      // The reference: FreeType's rows whose pixel lies between the ascent and descent lines.
      const S32 first = std::max(0, top - ascent);
      const S32 end = std::min(S32(bm.rows), top + descent);
      sawCut |= first > 0 || end < S32(bm.rows);
      // Also keeps the unsigned conversion of end - first below from wrapping.
      ASSERT_GT(end, first);
      ASSERT_LE(info.height, 16u);
      ASSERT_EQ(info.height, U32(end - first));
      ASSERT_EQ(info.width, bm.width);
      // Rows cut from the top lower the origin by as many: 14 - 1 = 13, the ascent line. The 16
      // kept rows then end at 13 - 16 = -3, the descent line.
      EXPECT_EQ(info.originY, top - first);
      EXPECT_LE(info.originY, ascent);
      EXPECT_GE(info.originY - S32(info.height), -descent);
      EXPECT_EQ(info.originX, face->glyph->bitmap_left);
      EXPECT_EQ(info.advance, (face->glyph->advance.x + 32) >> 6);
      ASSERT_NE(pixels, nullptr);
      for (S32 y = first; y < end; ++y)
         for (U32 x = 0; x < bm.width; ++x)
         {
            const U32 level = (U32(bm.buffer[y * bm.pitch + x]) * 64 + 127) / 255;
            // Row 0 of the font's pixels is row first of FreeType's bitmap, hence the shift.
            ASSERT_EQ(pixels[U32(y - first) * bm.width + x], std::min(level * 4, 255u)) << x << "," << y;
         }
   }
   // The table must reach outside the cell, or it proves nothing about the cut.
   EXPECT_TRUE(sawCut);
   FT_Done_Face(face);
   FT_Done_FreeType(lib);
}
