// Cursor, icon and bitmap files: the directory of a cursor or icon file, the bitmap file header, and the
// pixel rows (with their colour table and mask) that all three share.
#include "windowManager/win32/winDib.h"

#include "math/mMathFn.h"

namespace
{
   // The largest picture a cursor, icon or splash may have: far beyond any real one, small enough that
   // the pixel count cannot overflow.
   constexpr S64 MaxDimension = 16384;

   // Reads little-endian numbers byte by byte, so neither alignment nor the host's byte order
   // matters. Only has() checks the range; the other accessors trust that the caller has done so.
   class Reader
   {
   public:
      Reader(const U8* data, U32 size) : mData(data), mSize(size) {}
      // Subtracting instead of adding offset and count avoids overflow. With 100 bytes, offset 96
      // and count 4 pass, while count 5 fails.
      bool has(U64 offset, U64 count) const { return offset <= mSize && count <= mSize - offset; }
      U8 u8(U32 offset) const { return mData[offset]; }
      U16 u16(U32 offset) const { return U16(mData[offset] | (mData[offset + 1] << 8)); }
      U32 u32(U32 offset) const
      {
         return U32(mData[offset]) | (U32(mData[offset + 1]) << 8) | (U32(mData[offset + 2]) << 16) |
                (U32(mData[offset + 3]) << 24);
      }
      const U8* at(U32 offset) const { return mData + offset; }
      U32 size() const { return mSize; }

   private:
      const U8* mData;
      U32 mSize;
   };

   // Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, which take 16 bytes
   // rather than 15.
   U64 rowBytes(U64 width, U64 bitsPerPixel)
   {
      return ((width * bitsPerPixel + 31) / 32) * 4;
   }

   // The leftmost pixel sits in the highest bits. At 1 bit per pixel, x = 10 is in byte 1, shifted
   // right by 5; at 4 bits, even x takes the upper half of the byte.
   U32 pixelIndex(const U8* row, U32 x, U32 bitsPerPixel)
   {
      switch (bitsPerPixel)
      {
         case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
         case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
         default: return row[x];
      }
   }

   /// Decodes the pixel rows of a bitmap whose information header starts at `header`. pictureHeight
   /// rows of the colour picture follow the header and its colour table; with a mask, a 1-bit mask of
   /// the same height follows them (set bits are transparent).
   bool readPixels(const Reader& reader, U32 header, U32 pixelOffset, bool usePixelOffset, bool withMask,
                   DibImage& image)
   {
      if (!reader.has(header, 40))
         return false;
      const U32 headerSize = reader.u32(header);
      const S32 width = S32(reader.u32(header + 4));
      S32 height = S32(reader.u32(header + 8));
      const U32 planes = reader.u16(header + 12);
      const U32 bits = reader.u16(header + 14);
      const U32 compression = reader.u32(header + 16);
      U32 coloursUsed = reader.u32(header + 32);
      if (headerSize < 40 || !reader.has(header, headerSize) || planes != 1 || compression != 0)
         return false;
      if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
         return false;

      bool topDown = false;
      if (withMask)
      {
         // With a mask, the header counts both pictures, so a 32-pixel-high cursor states 64. An
         // odd or non-positive height cannot be split this way.
         if (height <= 0 || height % 2)
            return false;
         height /= 2;  // the colour picture and the mask
      }
      else if (height < 0)
      {
         // The lowest S32 has no positive counterpart, so negating it would overflow.
         if (height == S32_MIN)
            return false;
         height = -height;
         topDown = true;
      }
      if (width <= 0 || height <= 0 || width > MaxDimension || height > MaxDimension)
         return false;

      U32 paletteCount = 0;
      if (bits <= 8)
      {
         const U32 full = 1u << bits;
         // Zero stands for a full table, and a count above the maximum is cut to it: at 4 bits,
         // both 0 and 20 give 16 entries.
         paletteCount = coloursUsed == 0 || coloursUsed > full ? full : coloursUsed;
      }
      const U64 paletteOffset = U64(header) + headerSize;
      if (!reader.has(paletteOffset, U64(paletteCount) * 4))
         return false;

      const U64 stride = rowBytes(U64(width), bits);
      const U64 maskStride = rowBytes(U64(width), 1);
      const U64 picture = usePixelOffset ? U64(pixelOffset) : paletteOffset + U64(paletteCount) * 4;
      // This check and the mask check below cover all the rows at once, so the loops can read them
      // without further tests. The sums are 64-bit and cannot wrap.
      if (!reader.has(picture, stride * U64(height)))
         return false;
      const U64 mask = picture + stride * U64(height);
      if (withMask && !reader.has(mask, maskStride * U64(height)))
         return false;

      image.width = width;
      image.height = height;
      image.pixels.setSize(U32(width) * U32(height));
      bool anyAlpha = false;
      for (S32 y = 0; y < height; ++y)
      {
         // Rows are normally stored bottom first: with a height of 3, output row 0 comes from
         // stored row 2.
         const S32 sourceRow = topDown ? y : height - 1 - y;
         const U8* row = reader.at(U32(picture + stride * U64(sourceRow)));
         for (S32 x = 0; x < width; ++x)
         {
            U32 argb;
            if (bits <= 8)
            {
               const U32 index = pixelIndex(row, U32(x), bits);
               // The table may be shorter than the pixel bits allow, so an index can point past
               // its end. The whole picture is then refused, and the callers reset the partly
               // filled image.
               if (index >= paletteCount)
                  return false;
               const U8* entry = reader.at(U32(paletteOffset + index * 4));
               // File entries are stored blue, green, red; the result is packed as 0xAARRGGBB,
               // opaque for now.
               argb = 0xFF000000u | (U32(entry[2]) << 16) | (U32(entry[1]) << 8) | entry[0];
            }
            else if (bits == 24)
            {
               const U8* p = row + x * 3;
               argb = 0xFF000000u | (U32(p[2]) << 16) | (U32(p[1]) << 8) | p[0];
            }
            else
            {
               const U8* p = row + x * 4;
               argb = (U32(p[3]) << 24) | (U32(p[2]) << 16) | (U32(p[1]) << 8) | p[0];
               anyAlpha |= p[3] != 0;
            }
            image.pixels[U32(y * width + x)] = argb;
         }
      }

      // Cursor pictures with an alpha channel keep it; other cursor pictures take their transparency from
      // the mask; bitmaps are opaque.
      const bool keepAlpha = withMask && bits == 32 && anyAlpha;
      // Needs a second pass, because only after all pixels have been read is it known whether any
      // alpha byte was set. A 32-bit cursor whose alpha is zero throughout falls back to its mask.
      for (S32 y = 0; y < height; ++y)
      {
         const U8* maskRow = withMask ? reader.at(U32(mask + maskStride * U64(height - 1 - y))) : nullptr;
         for (S32 x = 0; x < width; ++x)
         {
            U32& argb = image.pixels[U32(y * width + x)];
            if (keepAlpha)
               continue;
            const bool transparent = maskRow && ((maskRow[x / 8] >> (7 - x % 8)) & 1);
            argb = transparent ? 0 : (argb | 0xFF000000u);
         }
      }
      return true;
   }
}

bool readCursorFile(const void* data, U32 size, DibImage& image)
{
   image = DibImage();
   if (!data)
      return false;
   const Reader reader(static_cast<const U8*>(data), size);
   if (!reader.has(0, 6) || reader.u16(0) != 0)
      return false;
   const U32 type = reader.u16(2), count = reader.u16(4);
   // The directory is checked in full here, 6 bytes plus 16 per entry, so the loop below can read
   // entries freely.
   if ((type != 1 && type != 2) || count == 0 || !reader.has(6, U64(count) * 16))
      return false;

   // The largest entry (a width or height byte of 0 means 256).
   U32 best = count;
   U32 bestArea = 0;
   for (U32 i = 0; i < count; ++i)
   {
      const U32 entry = 6 + i * 16;
      const U32 width = reader.u8(entry) ? reader.u8(entry) : 256;
      const U32 height = reader.u8(entry + 1) ? reader.u8(entry + 1) : 256;
      // An area is at least 1, so the first entry always replaces the starting value of best.
      // Between equal areas the earlier entry wins. These sizes only choose the entry; the
      // picture's real size comes from its own header.
      if (width * height > bestArea)
      {
         bestArea = width * height;
         best = i;
      }
   }
   const U32 entry = 6 + best * 16;
   const U32 bytes = reader.u32(entry + 8), offset = reader.u32(entry + 12);
   if (!reader.has(offset, bytes))
      return false;
   // The new reader spans only the chosen entry, so offsets start at its header and reads cannot
   // run into neighbouring entries.
   const Reader picture(reader.at(offset), bytes);
   if (!readPixels(picture, 0, 0, false, true, image))
   {
      image = DibImage();
      return false;
   }
   if (type == 2)
   {
      // Kept inside the picture: a hotspot at 40 in a 32-pixel-wide cursor becomes 31. This must
      // follow readPixels(), which sets the width and height.
      image.hotspotX = getMin(S32(reader.u16(entry + 4)), image.width - 1);
      image.hotspotY = getMin(S32(reader.u16(entry + 6)), image.height - 1);
   }
   return true;
}

bool readBitmapFile(const void* data, U32 size, DibImage& image)
{
   image = DibImage();
   if (!data)
      return false;
   const Reader reader(static_cast<const U8*>(data), size);
   if (!reader.has(0, 14) || reader.u8(0) != 'B' || reader.u8(1) != 'M')
      return false;
   const U32 pixelOffset = reader.u32(10);
   // The information header follows the 14-byte file header, and the pixels start where the file
   // header says, which may leave a gap after the colour table.
   if (!readPixels(reader, 14, pixelOffset, true, false, image))
   {
      image = DibImage();
      return false;
   }
   return true;
}
