// The font cache file: header, glyph records, PNG sheets, packing cursor and the compressed remap range.
// Every value read from a file is checked against the file's own counts before it is used.
#include "gfx/gFont.h"

#include "console/console.h"
#include "core/stream/stream.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/frameAllocator.h"

#include <zlib.h>

namespace
{
   // Saves a font to a stream and rebuilds one from it. The writer fixes the field order and the
   // reader follows it step for step, so a change to one side needs the same change to the other
   // and a new version number. Glyph records refer to sheets by index and the remap table refers
   // to glyphs by index, which is why the reader checks records once the sheets are in and remap
   // entries against the glyph count. The remap table travels as big-endian integers squeezed by
   // zlib, limited to the span of code units in use.
   constexpr U32 CacheFileVersion = 3;
   constexpr U32 NoCodeUnit = 0x7FFFFFFF;
   constexpr U32 RemapScratchSize = 512 * 1024;

   // Works in place: each entry is copied to v before its four bytes are overwritten. Shifts make
   // the result the same on any host, so 300 becomes 00 00 01 2C and -1 becomes four FF bytes. The
   // count is in entries, not bytes.
   void toBigEndian(S32* entries, U32 count)
   {
      U8* bytes = reinterpret_cast<U8*>(entries);
      for (U32 i = 0; i < count; ++i)
      {
         const U32 v = U32(entries[i]);
         bytes[i * 4 + 0] = U8(v >> 24);
         bytes[i * 4 + 1] = U8(v >> 16);
         bytes[i * 4 + 2] = U8(v >> 8);
         bytes[i * 4 + 3] = U8(v);
      }
   }

   void fromBigEndian(S32* entries, U32 count)
   {
      const U8* bytes = reinterpret_cast<const U8*>(entries);
      for (U32 i = 0; i < count; ++i)
         entries[i] = S32(U32(bytes[i * 4]) << 24 | U32(bytes[i * 4 + 1]) << 16 | U32(bytes[i * 4 + 2]) << 8 |
                          U32(bytes[i * 4 + 3]));
   }
}

bool GFont::write(Stream& stream)
{
   // The length is stored in one byte, so a long name is refused here, before anything has reached
   // the stream.
   const U32 nameLength = U32(mFaceName.length());
   if (nameLength > 254)
   {
      Con::errorf("GFont::write - face name '%s' is too long for a font cache file", mFaceName.utf8());
      return false;
   }
   bool ok = true;
   ok &= stream.write(CacheFileVersion);
   ok &= stream.write(U8(nameLength));
   ok &= stream.writeBytes(nameLength, mFaceName.utf8());
   ok &= stream.write(mSize);
   ok &= stream.write(mCharset);
   ok &= stream.write(mHeight);
   ok &= stream.write(mBaseline);
   ok &= stream.write(mAscent);
   ok &= stream.write(mDescent);
   ok &= stream.write(U32(mGlyphs.size()));
   for (const PlatformFont::CharInfo& g : mGlyphs)
   {
      ok &= stream.write(g.sheetIndex);
      ok &= stream.write(g.sheetX);
      ok &= stream.write(g.sheetY);
      ok &= stream.write(g.width);
      ok &= stream.write(g.height);
      ok &= stream.write(g.originX);
      ok &= stream.write(g.originY);
      ok &= stream.write(g.advance);
   }
   ok &= stream.write(U32(mSheets.size()));
   // The font's own images are written, not the textures, so saving needs no device.
   for (const Sheet& sheet : mSheets)
      if (!GBitmap::writeBitmap("png", stream, sheet.image))
         return false;
   ok &= stream.write(mCurX);
   ok &= stream.write(mCurY);
   ok &= stream.write(mCurSheet);

   // With nothing mapped, first stays above last. That pair tells the reader that no compressed
   // block follows.
   U32 first = NoCodeUnit;
   U32 last = 0;
   for (U32 i = 0; i < 65536; ++i)
      if (mRemap[i] != -1)
      {
         if (first == NoCodeUnit)
            first = i;
         last = i;
      }
   ok &= stream.write(first);
   ok &= stream.write(last);
   if (first <= last)
   {
      const U32 count = last - first + 1;
      // The live table is converted in place, so no glyph may be looked up until it is turned
      // back. That happens before the result is tested, so a failed compression leaves the table
      // intact too.
      toBigEndian(mRemap + first, count);
      // A full table is 65536 * 4 = 262144 bytes. The scratch is twice that, which leaves room for
      // data zlib cannot shrink.
      FrameTemp<U8> scratch(RemapScratchSize);
      uLongf compressed = RemapScratchSize;
      const int result = compress2(scratch, &compressed, reinterpret_cast<const Bytef*>(mRemap + first),
                                   uLong(count) * 4, 9);
      fromBigEndian(mRemap + first, count);
      if (result != Z_OK)
      {
         stream.setStatus(Stream::IOError);
         return false;
      }
      ok &= stream.write(U32(compressed));
      ok &= stream.writeBytes(U32(compressed), scratch);
   }
   return ok && (stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS);
}

// Only the mapped span of the remap table is filled, so the font must start with the other entries
// at -1. A false return can leave the name, metrics, glyphs and sheets partly filled.
bool GFont::read(Stream& stream)
{
   U32 version = 0;
   if (!stream.read(&version) || version != CacheFileVersion)
      return false;

   U8 nameLength = 0;
   // The longest length a byte can give, 255, still leaves index 255 for the terminator.
   char name[256];
   if (!stream.read(&nameLength) || !stream.readBytes(nameLength, name))
      return false;
   name[nameLength] = 0;
   mFaceName = name;
   U32 count = 0;
   if (!stream.read(&mSize) || !stream.read(&mCharset) || !stream.read(&mHeight) || !stream.read(&mBaseline) ||
       !stream.read(&mAscent) || !stream.read(&mDescent) || !stream.read(&count))
      return false;
   if (mCharset > 18)
   {
      Con::errorf("GFont::read - invalid character set %u", mCharset);
      return false;
   }
   // Each record takes 30 bytes: a count the rest of the file cannot hold is damage, not a reason to
   // allocate.
   const U32 position = stream.getPosition();
   const U32 size = stream.getStreamSize();
   // The first test keeps the unsigned subtraction from wrapping. With 100 bytes left, at most 3
   // records are accepted.
   if (size < position || count > (size - position) / 30)
   {
      Con::errorf("GFont::read - glyph count %u runs past the end of the file", count);
      return false;
   }
   mGlyphs.assign(count, PlatformFont::CharInfo());
   for (PlatformFont::CharInfo& g : mGlyphs)
   {
      if (!stream.read(&g.sheetIndex) || !stream.read(&g.sheetX) || !stream.read(&g.sheetY) ||
          !stream.read(&g.width) || !stream.read(&g.height) || !stream.read(&g.originX) ||
          !stream.read(&g.originY) || !stream.read(&g.advance))
         return false;
      g.pixels = nullptr;
   }

   U32 sheetCount = 0;
   if (!stream.read(&sheetCount))
      return false;
   for (U32 i = 0; i < sheetCount; ++i)
   {
      // The bitmap belongs to this loop until appendSheet takes it, so a failed read has to delete
      // it here.
      GBitmap* bitmap = new GBitmap;
      if (!GBitmap::readBitmap("png", stream, bitmap))
      {
         delete bitmap;
         return false;
      }
      appendSheet(bitmap);
   }

   // Glyph images must lie inside a sheet the file holds.
   for (const PlatformFont::CharInfo& g : mGlyphs)
   {
      // A glyph without an image, such as a space, still has an advance; its sheet fields are not
      // checked.
      if (g.width == 0 || g.height == 0)
         continue;
      const GBitmap* bitmap = g.sheetIndex >= 0 ? getSheetImage(U32(g.sheetIndex)) : nullptr;
      const U32 w = bitmap ? bitmap->getWidth(0) : TextureSheetSize;
      const U32 h = bitmap ? bitmap->getHeight(0) : TextureSheetSize;
      // Sizes are compared with the room left, because adding large file values could wrap. On a
      // sheet 256 wide, x 250 leaves 6 pixels, so a width of 10 is refused.
      if (g.sheetIndex < 0 || U32(g.sheetIndex) >= sheetCount || g.sheetX > w || g.width > w - g.sheetX ||
          g.sheetY > h || g.height > h - g.sheetY)
      {
         Con::errorf("GFont::read - glyph image outside the font's sheets");
         return false;
      }
   }

   U32 first = 0;
   U32 last = 0;
   if (!stream.read(&mCurX) || !stream.read(&mCurY) || !stream.read(&mCurSheet) || !stream.read(&first) ||
       !stream.read(&last))
      return false;
   // This bound also keeps the inflated entries inside mRemap, whose last index is 0xFFFF.
   if (last > 0xFFFF || (first > 0xFFFF && first != NoCodeUnit))
   {
      Con::errorf("GFont::read - remap range 0x%x to 0x%x is outside 0 to 0xffff", first, last);
      return false;
   }
   if (first <= last)
   {
      U32 compressed = 0;
      if (!stream.read(&compressed))
         return false;
      const U32 here = stream.getPosition();
      if (size < here || compressed > size - here)
      {
         Con::errorf("GFont::read - invalid remap table data!");
         return false;
      }
      FrameTemp<U8> packed(compressed);
      if (!stream.readBytes(compressed, packed))
         return false;
      const U32 entries = last - first + 1;
      // Goes in as the room available and comes back as the bytes produced. Units 0x41 to 0x5A
      // make 26 entries, so exactly 104 bytes are expected.
      uLongf inflated = uLongf(entries) * 4;
      const int result = uncompress(reinterpret_cast<Bytef*>(mRemap + first), &inflated, packed, compressed);
      if (result != Z_OK || inflated != uLongf(entries) * 4)
      {
         // A failed inflate may already have written part of the table, so the whole of it is
         // reset.
         std::fill(std::begin(mRemap), std::end(mRemap), -1);
         Con::errorf("GFont::read - invalid remap table data!");
         return false;
      }
      fromBigEndian(mRemap + first, entries);
      // Entries are used as glyph indexes without a further check in getGlyph. With 95 glyphs,
      // only -1 to 94 pass.
      for (U32 i = first; i <= last; ++i)
         if (mRemap[i] < -1 || (mRemap[i] >= 0 && U32(mRemap[i]) >= count))
         {
            std::fill(std::begin(mRemap), std::end(mRemap), -1);
            Con::errorf("GFont::read - remap entry for 0x%x names glyph %d of %u", i, mRemap[i], count);
            return false;
         }
   }
   if (mCurSheet < -1 || mCurSheet >= S32(sheetCount))
   {
      // A cursor that points at no sheet makes the next glyph start a sheet of its own.
      mCurSheet = -1;
      mCurX = mCurY = -1;
   }
   // The font now matches its file, so there is nothing to write back.
   mNeedsSave = false;
   return stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS;
}
