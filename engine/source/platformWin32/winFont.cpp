// The platform font over FreeType and fontconfig: a face name and a cell height in, coverage glyphs out.
#include "platformWin32/winFont.h"

#include "core/strings/unicode.h"
#include "platform/platformString.h"

#include "platformWin32/fontLibraries.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
   // One FreeType library serves every font; FreeType objects of one library must not be used from two
   // threads at once, so every call into it takes this lock.
   std::mutex sLibraryMutex;
   FT_Library sLibrary = nullptr;

   // The bound libraries, once library() and FontConfig::get() have found them.
   const FreeTypeLibrary& freeType() { return *FreeTypeLibrary::get(); }
   const FontConfigLibrary& fontConfig() { return *FontConfigLibrary::get(); }

   FT_Library library()
   {
      if (!FreeTypeLibrary::get())
         return nullptr;
      if (!sLibrary && freeType().FT_Init_FreeType(&sLibrary) != 0)
         sLibrary = nullptr;
      return sLibrary;
   }

   // The process's own fontconfig configuration, loaded on first use and released at exit.
   struct FontConfig
   {
      FcConfig* config = nullptr;
      ~FontConfig()
      {
         if (config)
            fontConfig().FcConfigDestroy(config);
      }
      FcConfig* get()
      {
         if (!config && FontConfigLibrary::get())
            config = fontConfig().FcInitLoadConfigAndFonts();
         return config;
      }
   } sFontConfig;

   // The record shared by every font, as the interface promises.
   PlatformFont::CharInfo sCharInfo;

   bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

   void trim(std::string& s)
   {
      size_t b = 0;
      while (b < s.size() && isBlank(s[b]))
         ++b;
      size_t e = s.size();
      while (e > b && isBlank(s[e - 1]))
         --e;
      s = s.substr(b, e - b);
   }

   bool removeSuffix(std::string& s, const char* word)
   {
      const size_t n = dStrlen(word);
      if (s.size() < n || dStrnicmp(s.c_str() + s.size() - n, word, n) != 0)
         return false;
      s.resize(s.size() - n);
      trim(s);
      return true;
   }
}

PlatformFont* PlatformFont::create(const char* faceName, U32 size, U32 charset)
{
   WinFont* font = new WinFont;
   if (!font->open(faceName, size, charset))
   {
      delete font;
      return nullptr;
   }
   return font;
}

WinFont::~WinFont()
{
   if (mFace)
   {
      std::lock_guard<std::mutex> lock(sLibraryMutex);
      freeType().FT_Done_Face(mFace);
   }
}

std::string WinFont::parseFaceName(const char* faceName, bool& bold, bool& italic)
{
   bold = italic = false;
   std::string name = faceName ? faceName : "";
   trim(name);
   for (bool removed = true; removed;)
   {
      removed = false;
      if (removeSuffix(name, "Bold"))
         bold = removed = true;
      if (removeSuffix(name, "Italic"))
         italic = removed = true;
   }
   return name;
}

U32 WinFont::coverageToLevel(U8 coverage) { return (U32(coverage) * 64 + 127) / 255; }

U8 WinFont::levelToByte(U32 level) { return U8(level * 4 > 255 ? 255 : level * 4); }

bool WinFont::open(const char* faceName, U32 size, U32 /*charset: the face decides its own coverage*/)
{
   if (!faceName || !faceName[0] || size == 0)
      return false;
   mFaceName = parseFaceName(faceName, mBold, mItalic);
   if (mFaceName.empty())
      return false;

   std::lock_guard<std::mutex> lock(sLibraryMutex);
   FcConfig* config = sFontConfig.get();
   if (!library() || !config)
      return false;

   FcPattern* pattern = fontConfig().FcPatternCreate();
   fontConfig().FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(mFaceName.c_str()));
   fontConfig().FcPatternAddInteger(pattern, FC_WEIGHT, mBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
   fontConfig().FcPatternAddInteger(pattern, FC_SLANT, mItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
   fontConfig().FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
   fontConfig().FcConfigSubstitute(config, pattern, FcMatchPattern);
   fontConfig().FcDefaultSubstitute(pattern);
   FcResult result = FcResultNoMatch;
   FcPattern* match = fontConfig().FcFontMatch(config, pattern, &result);
   fontConfig().FcPatternDestroy(pattern);
   if (!match)
      return false;

   // fontconfig always offers some face; only one of the family asked for counts as that face.
   bool sameFamily = false;
   FcChar8* family = nullptr;
   for (int i = 0; fontConfig().FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
      if (dStricmp(reinterpret_cast<const char*>(family), mFaceName.c_str()) == 0)
         sameFamily = true;
   FcChar8* file = nullptr;
   int index = 0;
   int weight = FC_WEIGHT_REGULAR;
   fontConfig().FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
   fontConfig().FcPatternGetInteger(match, FC_INDEX, 0, &index);
   const bool haveFile = fontConfig().FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
   if (haveFile)
      mFilePath = reinterpret_cast<const char*>(file);
   FcMatrix* matrix = nullptr;
   const bool slanted = fontConfig().FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch;
   FT_Matrix shear = {0x10000, 0, 0, 0x10000};
   if (slanted)
      shear = {FT_Fixed(matrix->xx * 0x10000), FT_Fixed(matrix->xy * 0x10000), FT_Fixed(matrix->yx * 0x10000),
               FT_Fixed(matrix->yy * 0x10000)};
   fontConfig().FcPatternDestroy(match);
   if (!sameFamily || !haveFile)
      return false;
   mEmbolden = mBold && weight < FC_WEIGHT_DEMIBOLD;

   FT_Face face = nullptr;
   if (freeType().FT_New_Face(sLibrary, mFilePath.c_str(), index, &face) != 0)
      return false;
   if (!FT_IS_SCALABLE(face) || freeType().FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
   {
      freeType().FT_Done_Face(face);
      return false;
   }
   // The cell height is ascent plus descent, so the em size is the cell height scaled by the share of the
   // em that the face's ascent and descent cover.
   const S32 ascender = face->ascender;
   const S32 descender = face->descender < 0 ? -face->descender : face->descender;
   const S32 extent = ascender + descender > 0 ? ascender + descender : face->units_per_EM;
   const FT_F26Dot6 em = FT_F26Dot6(std::lround(double(size) * 64.0 * face->units_per_EM / extent));
   if (freeType().FT_Set_Char_Size(face, 0, em > 0 ? em : 1, 72, 72) != 0)
   {
      freeType().FT_Done_Face(face);
      return false;
   }
   if (slanted)
      freeType().FT_Set_Transform(face, &shear, nullptr);
   if (mFace)
      freeType().FT_Done_Face(mFace);
   mFace = face;
   mHeight = size;
   mBaseLine = U32(std::lround(double(size) * ascender / extent));
   if (mBaseLine > size)
      mBaseLine = size;
   return true;
}

bool WinFont::isValidChar(UTF16 ch) const { return ch != 0; }

bool WinFont::isValidChar(const UTF8* text) const
{
   if (!text)
      return false;
   return isValidChar(UTF16(oneUTF8toUTF32(text) & 0xFFFF));
}

PlatformFont::CharInfo& WinFont::getCharInfo(const UTF8* text) const
{
   return getCharInfo(UTF16(text ? oneUTF8toUTF32(text) & 0xFFFF : 0));
}

PlatformFont::CharInfo& WinFont::getCharInfo(UTF16 ch) const
{
   sCharInfo = CharInfo();
   sCharInfo.sheetIndex = -1;
   if (!mFace)
      return sCharInfo;

   std::lock_guard<std::mutex> lock(sLibraryMutex);
   const FT_UInt glyphIndex = freeType().FT_Get_Char_Index(mFace, ch);
   // A code unit the face does not map has neither pixels nor an advance.
   if (glyphIndex == 0 || freeType().FT_Load_Glyph(mFace, glyphIndex, FT_LOAD_DEFAULT) != 0)
      return sCharInfo;
   FT_GlyphSlot slot = mFace->glyph;
   if (mEmbolden && slot->format == FT_GLYPH_FORMAT_OUTLINE)
      freeType().FT_GlyphSlot_Embolden(slot);
   const S32 advance = S32(S16((slot->advance.x + 32) >> 6));

   const bool hasOutline = slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_contours > 0;
   if (!hasOutline || freeType().FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0 || slot->bitmap.width == 0 ||
       slot->bitmap.rows == 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
   {
      // Measured only: the character takes room but draws nothing.
      if (advance != 0)
      {
         sCharInfo.advance = advance;
         sCharInfo.sheetIndex = 0;
      }
      return sCharInfo;
   }

   // The image is cut to the character cell: rows above the ascent line or below the descent line are
   // dropped (tall accents, deep descenders), as a rasteriser drawing into a cell of the font's height
   // would, so every glyph fits a row of the font's sheets. bitmap_top counts pixels above the baseline.
   const FT_Bitmap& bitmap = slot->bitmap;
   const S32 top = slot->bitmap_top;
   const S32 firstRow = std::max(0, top - S32(mBaseLine));
   const S32 endRow = std::min(S32(bitmap.rows), top + S32(mHeight - mBaseLine));
   sCharInfo.advance = advance;
   if (endRow <= firstRow)
   {
      // All of it lies outside the cell: measured only.
      sCharInfo.sheetIndex = advance != 0 ? 0 : -1;
      return sCharInfo;
   }
   sCharInfo.width = bitmap.width;
   sCharInfo.height = U32(endRow - firstRow);
   sCharInfo.originX = slot->bitmap_left;
   sCharInfo.originY = top - firstRow;
   sCharInfo.pixels = new U8[size_t(bitmap.width) * sCharInfo.height];
   for (U32 y = 0; y < sCharInfo.height; ++y)
   {
      const unsigned char* row = bitmap.buffer + ptrdiff_t(firstRow + S32(y)) * bitmap.pitch;
      for (U32 x = 0; x < bitmap.width; ++x)
         sCharInfo.pixels[size_t(y) * bitmap.width + x] = levelToByte(coverageToLevel(row[x]));
   }
   return sCharInfo;
}
