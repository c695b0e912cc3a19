// Font tools: the summary, the glyph strip export and import, and the console functions that fill,
// inspect, save, copy and edit cached fonts.
#include "gfx/gFont.h"

#include "console/console.h"
#include "core/replaceFile.h"
#include "core/resourceManager.h"
#include "core/stream/fileStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

#include <algorithm>

// Reports on fonts, turns their glyphs into an editable strip image and back, and gives scripts
// commands for both. Export lays the glyphs out in index order in slots of a fixed formula, and
// import walks the same records with the same formula, so padding, kerning and the glyph list must
// match between the two. Import then packs the cut pieces into new sheets. The console commands
// find a font by face and size or walk the loaded ones, and the populating commands need a
// platform font behind them.
void GFont::printInfo()
{
   // Counts code units that have a glyph, not glyph records. Units between first and last may be
   // unmapped.
   U32 mapped = 0;
   S32 first = -1;
   S32 last = -1;
   for (U32 i = 0; i < 65536; ++i)
      if (mRemap[i] != -1)
      {
         ++mapped;
         if (first == -1)
            first = S32(i);
         last = S32(i);
      }
   Con::printf("   '%s' %dpt", mFaceName.utf8(), int(mSize));
   Con::printf("      - %d texture sheets, %d mapped characters.", int(mSheets.size()), int(mapped));
   if (mapped)
      Con::printf("      - Codepoints range from 0x%x to 0x%x.", unsigned(first), unsigned(last));
   else
      Con::printf("      - No mapped codepoints.");
   Con::printf("      - Platform font is %s.", mPlatformFont ? "present" : "not present");
}

// Makes two passes over the glyphs: one to size the strip, one to copy the images. Both step by
// the same slot width, so the second ends exactly at the measured width.
bool GFont::exportStrip(const char* fileName, U32 padding, U32 kerning)
{
   S32 width = 0;
   S32 top = 0;
   S32 bottom = 0;
   for (const PlatformFont::CharInfo& g : mGlyphs)
   {
      // A slot is the glyph, padding on both sides and the kerning once: width 8, padding 1 and
      // kerning 2 give 12. Blank glyphs get a slot as well.
      width += S32(g.width + 2 * padding + kerning);
      // Baseline minus originY is the glyph's top row. With baseline 12, originY 10 and height 13,
      // the glyph covers rows 2 to 14, so bottom becomes 15 and, with padding 1, the strip is 17
      // high.
      top = std::min(top, S32(mBaseline) - g.originY);
      bottom = std::max(bottom, S32(mBaseline) - g.originY + S32(g.height));
   }
   const S32 height = bottom - top + S32(2 * padding);
   const GBitmap* sheet0 = getSheetImage(0);
   // The strip takes the format of the first sheet, since pixels are copied from the sheets into
   // it. A font without sheets falls back to A8.
   const GFXFormat format = sheet0 ? sheet0->getFormat() : GFXFormatA8;
   // Also catches a font whose glyphs are all zero wide when padding and kerning are 0. No bitmap
   // is made in that case.
   if (width <= 0 || height <= 0)
   {
      Con::errorf("GFont::exportStrip - font '%s %d' has no glyph to export", mFaceName.utf8(), int(mSize));
      return false;
   }
   GBitmap strip(U32(width), U32(height), false, format);
   // Clears the strip so that the margins and the slots of blank glyphs come out empty.
   dMemset(strip.getWritableBits(), 0, size_t(width) * height * GBitmap::bytesPerPixelOf(format));

   // The kerning and the left padding come before the image in each slot. With padding 1, kerning
   // 2 and widths 8 and 5, the slots start at 0 and 12 and the images at 3 and 15.
   S32 x = S32(padding + kerning);
   for (const PlatformFont::CharInfo& g : mGlyphs)
   {
      const bool hasImage = g.sheetIndex >= 0 && g.width && g.height && U32(g.sheetIndex) < mSheets.size();
      if (hasImage)
         strip.copyRect(mSheets[g.sheetIndex].image,
                        RectI(Point2I(S32(g.sheetX), S32(g.sheetY)), Point2I(S32(g.width), S32(g.height))),
                        Point2I(x, S32(mBaseline + padding) - g.originY));
      x += S32(g.width + 2 * padding + kerning);
   }

   const bool written = Varnok::FS::ReplaceFile(String(fileName), [&strip](Stream& stream) {
      return GBitmap::writeBitmap("png", stream, &strip);
   });
   if (!written)
      Con::errorf("GFont::exportStrip - failed to open '%s' for writing.", fileName);
   return written;
}

// Works in stages: cut each slot out of the strip, sort the pieces by height, assign sheet
// positions, then make the sheets and copy the pixels. The glyph records are rewritten on the way,
// with the margins becoming part of each glyph's size.
void GFont::importStrip(const char* fileName, U32 padding, U32 kerning)
{
   mCurX = mCurY = mCurSheet = 0;
   releaseSheets();

   Resource<GBitmap> strip = ResourceManager::get().load(Varnok::Path(fileName));
   if (strip.isNull())
   {
      Con::errorf("GFont::importStrip - could not load file '%s'!", fileName);
      return;
   }

   // Ties a cut image to its record, because sorting breaks the link by position. The bitmap is
   // owned here and deleted once the sheets have been filled.
   struct Piece
   {
      U32 glyph;
      GBitmap* bitmap;
   };
   std::vector<Piece> pieces;
   S32 x = 0;
   for (U32 i = 0; i < mGlyphs.size(); ++i)
   {
      PlatformFont::CharInfo& g = mGlyphs[i];
      // The export gave every glyph its slot, image or not; stepping over the blank ones the same way
      // keeps the pieces lined up with the images.
      if (g.sheetIndex == -1 || !g.width || !g.height)
      {
         x += S32(g.width + 2 * padding + kerning);
         continue;
      }
      // The piece is the whole slot, margins included, so anything painted into them is kept. An 8
      // by 13 glyph with padding 1 and kerning 2 gives a piece of 12 by 15.
      const U32 w = g.width + 2 * padding + kerning;
      const U32 h = g.height + 2 * padding;
      GBitmap* piece = new GBitmap(w, h, false, strip->getFormat());
      dMemset(piece->getWritableBits(), 0, size_t(w) * h * GBitmap::bytesPerPixelOf(strip->getFormat()));
      // Export put the image padding rows below baseline minus originY, so cutting from that row
      // takes in the top padding. Here x is the start of the slot, not of the image.
      piece->copyRect(strip, RectI(Point2I(x, S32(mBaseline) - g.originY), Point2I(S32(w), S32(h))), Point2I(0, 0));
      x += S32(w);
      // The packing and copying below read the size from the record, so it must be the piece's
      // size from here on.
      g.width = w;
      g.height = h;
      // Only the kerning widens the spacing; padding does not. An advance of 9 with kerning 2
      // becomes 11.
      g.advance += S32(kerning);
      pieces.push_back({i, piece});
   }
   // Tallest first, so the pieces sharing a row have similar heights and little space is lost. The
   // stable sort keeps glyph order among equal heights.
   std::stable_sort(pieces.begin(), pieces.end(),
                    [](const Piece& a, const Piece& b) { return a.bitmap->getHeight() > b.bitmap->getHeight(); });

   // The packing cursor: pieces fill a row from left to right, rows go down the sheet, and a full
   // sheet starts the next one.
   U32 px = 0;
   U32 py = 0;
   U32 rowHeight = 0;
   U32 sheet = 0;
   U32 sheetCount = 0;
   for (const Piece& piece : pieces)
   {
      PlatformFont::CharInfo& g = mGlyphs[piece.glyph];
      // A piece that ends exactly at the edge still fits. At px 250 a width of 12 would reach 262,
      // so it opens a new row.
      if (px + g.width > TextureSheetSize)
      {
         py += rowHeight;
         px = 0;
         rowHeight = 0;
      }
      // Must come after the row change, which may have moved py down. At py 240 a height of 20
      // would reach 260, so the piece starts the next sheet.
      if (py + g.height > TextureSheetSize)
      {
         ++sheet;
         px = py = rowHeight = 0;
      }
      rowHeight = std::max(rowHeight, g.height);
      g.sheetIndex = S16(sheet);
      g.sheetX = px;
      g.sheetY = py;
      px += g.width;
      // One past the highest sheet in use. It stays 0 when no glyph had an image, and then no
      // sheet is made.
      sheetCount = sheet + 1;
   }

   std::vector<GBitmap*> sheets;
   const U32 bpp = GBitmap::bytesPerPixelOf(strip->getFormat());
   for (U32 i = 0; i < sheetCount; ++i)
   {
      // The new sheets follow the strip's format, which an image tool may have changed from that
      // of the old sheets.
      GBitmap* bitmap = new GBitmap(TextureSheetSize, TextureSheetSize, false, strip->getFormat());
      dMemset(bitmap->getWritableBits(), 0, TextureSheetSize * TextureSheetSize * bpp);
      sheets.push_back(bitmap);
   }
   for (const Piece& piece : pieces)
   {
      const PlatformFont::CharInfo& g = mGlyphs[piece.glyph];
      // A piece wider or taller than a sheet cannot be placed; it stays in the records but draws blank.
      if (g.width <= TextureSheetSize && g.height <= TextureSheetSize)
         sheets[g.sheetIndex]->copyRect(piece.bitmap, RectI(Point2I(0, 0), Point2I(S32(g.width), S32(g.height))),
                                        Point2I(S32(g.sheetX), S32(g.sheetY)));
      delete piece.bitmap;
   }
   // The font takes over the bitmaps. They are appended in index order to match the sheetIndex
   // values set above, which relies on the old sheets having been released first.
   for (GBitmap* bitmap : sheets)
      appendSheet(bitmap);
}

// --- console functions ---------------------------------------------------------------------------------------

namespace
{
   // Read again on each call, so a changed script variable applies to the next command.
   const char* cacheDirectory() { return Con::getVariable("$GUI::fontCacheDirectory"); }

   // Asks for character set 0, so the commands that name a font do not reach other character sets.
   // The result may be empty, and callers test it before use.
   Resource<GFont> fontOf(const char* face, const char* size)
   {
      return GFont::create(face, U32(dAtoi(size)), cacheDirectory(), 0);
   }

   /// Every font the resource manager holds, in its order.
   std::vector<Resource<GFont>> allFonts()
   {
      // The manager itself keeps the place of the walk, as nextResource takes no position.
      // Finishing the walk here leaves callers free to use the manager, and the list holds a
      // reference to each font meanwhile.
      std::vector<Resource<GFont>> fonts;
      ResourceManager& manager = ResourceManager::get();
      // The walk can end with either a null header or the shared blank one, so both stop it.
      for (ResourceBase r = manager.startResourceList(Resource<GFont>::signature()); r.getHeader() &&
                                                                                       r.getHeader() != ResourceBase::getBlankHeader();
           r = manager.nextResource())
      {
         Resource<GFont> font = r;
         if (font.isValid())
            fonts.push_back(font);
      }
      return fonts;
   }

   // The end is exclusive: 32 to 127 covers units 32 to 126. Callers limit end to 65536, because a
   // larger value of c would wrap in UTF16 and start over at unit 0. The warning text must take
   // exactly one unsigned value.
   void populateRange(GFont* font, U32 start, U32 end, const char* warning)
   {
      for (U32 c = start; c < end; ++c)
      {
         const UTF16 unit = UTF16(c);
         if (font->hasChar(unit))
            font->getCharInfo(unit);
         else
            Con::warnf(warning, unsigned(unit));
      }
   }

   // The font pointer is captured as it is, so the caller must hold its reference until this
   // returns.
   bool writeTo(GFont* font, const String& path)
   {
      return Varnok::FS::ReplaceFile(path, [font](Stream& stream) { return font->write(stream); });
   }

   // An empty name counts as blank too, since the loop then finds nothing to object to.
   bool isBlankName(const char* name)
   {
      for (; *name; ++name)
         if (*name != ' ' && *name != '\t' && *name != '\r' && *name != '\n')
            return false;
      return true;
   }

   const char* const DashedLine = "--------------------------------------------------------------------------";
}

ConsoleFunction(populateFontCacheString, void, 4, 4,
                "(faceName, size, string) - Populate the font cache for the specified font with characters from the "
                "specified string.")
{
   Resource<GFont> font = fontOf(argv[1], argv[2]);
   if (font.isNull())
   {
      Con::errorf("populateFontCacheString - could not load font '%s %d'", argv[1], dAtoi(argv[2]));
      return;
   }
   // New glyphs can only be drawn by the platform font; one read from a cache file alone has a
   // fixed set.
   if (!font->hasPlatformFont())
   {
      Con::errorf("populateFontCacheString - font '%s %d' has no platform font. Cannot generate more characters.",
                  argv[1], dAtoi(argv[2]));
      return;
   }
   // The width is discarded. Measuring needs the record of each character, and that is what loads
   // the missing glyphs.
   font->getStrWidthTight(argv[3]);
}

ConsoleFunction(populateFontCacheRange, void, 5, 5,
                "(faceName, size, rangeStart, rangeEnd) - Populate the font cache for the specified font with Unicode "
                "code points in the specified range. Note we only support BMP-0, so code points range from 0 to 65535.")
{
   Resource<GFont> font = fontOf(argv[1], argv[2]);
   if (font.isNull())
   {
      Con::errorf("populateFontCacheRange - could not load font '%s %d'", argv[1], dAtoi(argv[2]));
      return;
   }
   const U32 start = U32(dAtoi(argv[3]));
   const U32 end = U32(dAtoi(argv[4]));
   // Equal bounds pass this test and simply load nothing.
   if (end < start)
   {
      Con::errorf("populateFontCacheRange - range start is after end");
      return;
   }
   if (!font->hasPlatformFont())
   {
      Con::errorf("populateFontCacheRange - font '%s %d' has no platform font Cannot generate more characters.",
                  argv[1], dAtoi(argv[2]));
      return;
   }
   // An end of 70000 is cut to 65536, which makes 65535 the last unit tried.
   populateRange(font, start, std::min<U32>(end, 65536), "populateFontCacheRange - skipping invalid char 0x%x");
}

ConsoleFunction(dumpFontCacheStatus, void, 1, 1,
                "() - Return a full description of all cached fonts, along with info on the codepoints each contains.")
{
   Con::printf("%s", DashedLine);
   Con::printf("   Font Cache Usage Report");
   for (Resource<GFont>& font : allFonts())
      font->printInfo();
}

ConsoleFunction(writeFontCache, void, 1, 1, "() - force all cached fonts toserialize themselves to the cache.")
{
   Con::printf("%s", DashedLine);
   Con::printf("   Writing font cache to disk");
   for (Resource<GFont>& font : allFonts())
   {
      // The path the font is registered under, so each one is written back to its own cache file.
      // The needs-save flag is not consulted, so unchanged fonts are written as well.
      const String path = font.getPath().getFullPath();
      Con::printf("      o Writing '%s' to disk...", path.utf8());
      if (!writeTo(font, path))
         Con::errorf("      o Could not open '%s' for write", path.utf8());
   }
}

ConsoleFunction(populateAllFontCacheString, void, 2, 2,
                "(string) - Populate the font cache for all fonts with characters from the specified string.")
{
   Con::printf("Populating font cache with string '%s'", argv[1]);
   for (Resource<GFont>& font : allFonts())
   {
      // A font without a platform font is reported and the loop goes on to the next one.
      if (font->hasPlatformFont())
         font->getStrWidthTight(argv[1]);
      else
         Con::errorf("populateAllFontCacheString - font '%s' has no platform font. Cannot generate more characters.",
                     font.getPath().getFullPath().utf8());
   }
}

ConsoleFunction(populateAllFontCacheRange, void, 3, 3,
                "(rangeStart, rangeEnd) - Populate the font cache for all fonts with Unicode code points in the "
                "specified range. Note we only support BMP-0, so code points range from 0 to 65535.")
{
   const U32 start = U32(dAtoi(argv[1]));
   const U32 end = U32(dAtoi(argv[2]));
   if (end < start)
   {
      Con::errorf("populateAllFontCacheRange - range start is after end!");
      return;
   }
   Con::printf("Populating font cache with range 0x%x to 0x%x", start, end);
   for (Resource<GFont>& font : allFonts())
   {
      // Kept in a variable because both the progress line and the error line print it.
      const String path = font.getPath().getFullPath();
      if (font->hasPlatformFont())
      {
         Con::printf("   o Populating font '%s'", path.utf8());
         populateRange(font, start, std::min<U32>(end, 65536), "populateAllFontCacheRange - skipping invalid char 0x%x");
      }
      else
         Con::errorf("populateAllFontCacheRange - font '%s' has no platform font. Cannot generate more characters.",
                     path.utf8());
   }
}

ConsoleFunction(exportCachedFont, void, 6, 6,
                "(fontName, size, fileName, padding, kerning) - Export specified font to the specified filename as a "
                "PNG. The image can then be processed in Photoshop or another tool and reimported using "
                "importCachedFont. Characters in the font areexported as one long strip.")
{
   Resource<GFont> font = fontOf(argv[1], argv[2]);
   if (font.isNull())
   {
      Con::errorf("exportCachedFont - could not load font '%s %d'", argv[1], dAtoi(argv[2]));
      return;
   }
   // Negative arguments are raised to 0 before the conversion; as U32, -1 would turn into
   // 4294967295.
   font->exportStrip(argv[3], U32(std::max(dAtoi(argv[4]), 0)), U32(std::max(dAtoi(argv[5]), 0)));
}

ConsoleFunction(importCachedFont, void, 6, 6,
                "(fontName, size, fileName, padding, kerning) - Import an image strip from exportCachedFont. Call with "
                "the same parameters you called exportCachedFont.")
{
   Resource<GFont> font = fontOf(argv[1], argv[2]);
   if (font.isNull())
   {
      Con::errorf("importCachedFont - could not load font '%s %d'", argv[1], dAtoi(argv[2]));
      return;
   }
   // Clamped the same way as in exportCachedFont, so equal arguments give equal slots on both
   // sides.
   font->importStrip(argv[3], U32(std::max(dAtoi(argv[4]), 0)), U32(std::max(dAtoi(argv[5]), 0)));
}

ConsoleFunction(duplicateCachedFont, void, 4, 4,
                "(oldFontName, oldFontSize, newFontName) -Copy the specified old font to a new name. The new copy will "
                "not have a platform font backing it, and so will never have characters added to it. But this is "
                "useful for making copies of fonts to add postprocessing effects to via exportCachedFont.")
{
   // A blank face name would make a cache file that no font name can ever reach (" 16 (ansi).uft").
   if (isBlankName(argv[3]))
   {
      Con::errorf("duplicateCachedFont - the new face name is empty");
      return;
   }
   // Uses the old size with the new face name, in the cache directory and with character set 0,
   // which is where a later request for the new name looks.
   const String newFile = GFont::getCacheFileName(argv[3], U32(dAtoi(argv[2])));
   Resource<GFont> font = fontOf(argv[1], argv[2]);
   if (font.isNull())
   {
      Con::errorf(" o Couldn't find font : %s", argv[1]);
      return;
   }
   Con::printf("      o Writing duplicate font '%s' to disk...", newFile.utf8());
   // Only a file is written and no font is registered here. The copy comes into being when the new
   // name is first requested and its cache file is read.
   if (!writeTo(font, newFile))
      Con::errorf("      o Could not open '%s' for write", newFile.utf8());
}
