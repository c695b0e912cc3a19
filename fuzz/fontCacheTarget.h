// Fuzz entry point for the font cache reader: any bytes as a ".uft" file, read by a font on the current
// device.
//
// Besides not crashing, an accepted file must name only glyphs it holds and sheets it holds, and
// writing the font back and reading that again must give the same glyphs and remap table.
#pragma once

#include "core/stream/memStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gFont.h"
#include "gfx/gfxTextureObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

/// Returns 0, or 1 when an accepted file broke one of its promises.
inline int fuzzFontCacheTarget(const uint8_t* data, size_t size)
{
   if (size > (1u << 20))
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   GFont font;
   if (!font.read(stream))
      return 0;
   for (U32 c = 0; c < 65536; ++c)
   {
      const S32 index = font.getRemap(UTF16(c));
      if (index < -1 || (index >= 0 && U32(index) >= font.getNumGlyphs()))
         return 1;
   }
   for (U32 i = 0; i < font.getNumGlyphs(); ++i)
   {
      const PlatformFont::CharInfo& g = font.getGlyph(i);
      if (!g.width || !g.height)
         continue;
      if (g.sheetIndex < 0 || U32(g.sheetIndex) >= font.getNumSheets())
         return 1;
      GFXTexHandle sheet = font.getSheet(U32(g.sheetIndex));
      const GBitmap* bitmap = sheet ? sheet->getBitmap() : nullptr;
      if (bitmap && (g.sheetX + g.width > bitmap->getWidth() || g.sheetY + g.height > bitmap->getHeight()))
         return 1;
   }
   // Measuring every mapped character reads every record the table names.
   std::vector<UTF16> text;
   for (U32 c = 1; c < 65536; ++c)
      if (font.getRemap(UTF16(c)) != -1)
         text.push_back(UTF16(c));
   font.measureTextTight(text.data(), U32(text.size()));

   MemStream out(4096);
   bool sheetsKept = true;
   for (U32 i = 0; i < font.getNumSheets(); ++i)
      sheetsKept = sheetsKept && font.getSheet(i) && font.getSheet(i)->getBitmap();
   if (!font.write(out))
      return sheetsKept && font.getFaceName().length() < 255 ? 1 : 0;
   MemStream in(out.getStreamSize(), out.getBuffer(), true, false);
   GFont back;
   if (!back.read(in) || back.getNumGlyphs() != font.getNumGlyphs() || back.getNumSheets() != font.getNumSheets())
      return 1;
   for (U32 c = 0; c < 65536; ++c)
      if (back.getRemap(UTF16(c)) != font.getRemap(UTF16(c)))
         return 1;
   return 0;
}
