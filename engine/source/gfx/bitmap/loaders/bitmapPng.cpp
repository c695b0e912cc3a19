// PNG files through libpng: every colour type read into the bitmap's formats, and written with a given
// zlib level or, from level 10 on, with the smallest of 120 trial encodings.
//
// libpng reports errors by long-jumping out of its calls; every setjmp and every jump stays inside this
// file, and a failed read leaves the bitmap empty.
#include "gfx/bitmap/loaders/imageFormats.h"

#include "console/console.h"
#include "core/stream/memStream.h"
#include "math/mMathFn.h"
#include "platform/platformMemory.h"

#include <csetjmp>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace
{
   // Reads a PNG stream into a GBitmap and writes one back, with libpng's input, output, memory
   // and error hooks pointed at engine functions. A read checks the signature, picks a bitmap
   // format and matching libpng transformations from the header, then decodes straight into the
   // bitmap's own rows. A write goes through encode, which makes a fresh libpng struct per
   // attempt, so the level-10 search can run its encodings in turn. The error hooks jump to the
   // setjmp at the top of readImage or encodeRows; their callers own the libpng structs and
   // destroy them on success and failure alike.
   void pngError(png_structp png, png_const_charp message)
   {
      Con::errorf("Error reading PNG file:\n %s", message);
      png_longjmp(png, 1);
   }

   void pngWriteError(png_structp png, png_const_charp message)
   {
      Con::errorf("Error writing PNG file:\n %s", message);
      png_longjmp(png, 1);
   }

   // Warnings are dropped here; a null handler instead would have libpng print them to stderr.
   void pngWarning(png_structp, png_const_charp) {}

   png_voidp pngMalloc(png_structp, png_alloc_size_t size) { return dMalloc(dsize_t(size)); }
   void pngFree(png_structp, png_voidp block) { dFree(block); }

   // The stream is given a 32-bit count, so a longer request is refused rather than cut short.
   // png_error does not return: it ends in pngError, which jumps back to readImage.
   void pngRead(png_structp png, png_bytep data, png_size_t length)
   {
      Stream* stream = static_cast<Stream*>(png_get_io_ptr(png));
      if (length > U32_MAX || !stream->readBytes(U32(length), data))
         png_error(png, "Read Error");
   }

   void pngWrite(png_structp png, png_bytep data, png_size_t length)
   {
      Stream* stream = static_cast<Stream*>(png_get_io_ptr(png));
      if (length > U32_MAX || !stream->writeBytes(U32(length), data))
         png_error(png, "Write Error");
   }

   // Has to exist although it does nothing: given a null flush function, libpng falls back to one
   // that treats the io pointer as a FILE.
   void pngFlush(png_structp) {}

   /// The transformations and the bitmap format for an image; false for layouts the reader cannot hold.
   GFXFormat chooseFormat(png_structp png, png_infop info)
   {
      const int depth = png_get_bit_depth(png, info);
      const int type = png_get_color_type(png, info);
      const bool transparent = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
      // The colour formats returned below hold 8 bits per channel; only plain grey can keep 16.
      if (depth == 16 && type != PNG_COLOR_TYPE_GRAY)
         png_set_strip_16(png);
      if (transparent)
         png_set_expand(png);

      switch (type)
      {
         case PNG_COLOR_TYPE_GRAY:
            // Grey of 1, 2 or 4 bits is widened to a full byte per pixel, as GFXFormatA8 needs.
            png_set_expand(png);
            if (transparent)
            {
               // The transparent grey becomes an alpha channel: grey with alpha, held as RGBA.
               png_set_strip_16(png);
               png_set_gray_to_rgb(png);
               return GFXFormatR8G8B8A8;
            }
            // 16-bit grey keeps its samples, most significant byte first, in a two-byte format.
            return depth == 16 ? GFXFormatR5G6B5 : GFXFormatA8;
         case PNG_COLOR_TYPE_RGB:
         case PNG_COLOR_TYPE_PALETTE:
            png_set_expand(png);
            return transparent ? GFXFormatR8G8B8A8 : GFXFormatR8G8B8;
         case PNG_COLOR_TYPE_GRAY_ALPHA:
            png_set_expand(png);
            // Grey and alpha become four channels: a pixel of (90, 200) is stored as (90, 90, 90,
            // 200).
            png_set_gray_to_rgb(png);
            return GFXFormatR8G8B8A8;
         case PNG_COLOR_TYPE_RGB_ALPHA:
            png_set_expand(png);
            return GFXFormatR8G8B8A8;
         default:
            return GFXFormatR8G8B8;
      }
   }

   // Held by readPNG, outside the function that calls setjmp, so that after a jump the pointers
   // are still readable for cleanup and the row vector is destroyed normally.
   struct ReadState
   {
      png_structp png = nullptr;
      png_infop info = nullptr;
      png_infop endInfo = nullptr;
      std::vector<png_bytep> rows;
   };

   /// The libpng calls of a read; false when libpng reported an error (and jumped back here).
   bool readImage(ReadState& s, Stream& stream, GBitmap* bitmap)
   {
      // Must come before the other libpng calls here, since an error in one of them jumps to this
      // point.
      if (setjmp(png_jmpbuf(s.png)))
         return false;
      png_set_read_fn(s.png, &stream, pngRead);
      // readPNG has already consumed the 8 signature bytes, so libpng must not look for them
      // again.
      png_set_sig_bytes(s.png, 8);
      png_read_info(s.png, s.info);
      bitmap->deleteImage();

      const U32 width = png_get_image_width(s.png, s.info);
      const U32 height = png_get_image_height(s.png, s.info);
      const GFXFormat format = chooseFormat(s.png, s.info);
      // This and the transformations must be set before png_read_update_info, which recomputes the
      // row size from them. Interlaced files decode in several passes over the same rows, so
      // png_read_image gets the whole set of row pointers at once.
      png_set_interlace_handling(s.png);
      png_read_update_info(s.png, s.info);

      const png_size_t rowBytes = png_get_rowbytes(s.png, s.info);
      // Guards the bitmap's memory, since libpng writes rowBytes to each row. Ten RGBA pixels must
      // give 40 bytes; another count means the chosen format and the transformations disagree.
      if (rowBytes != png_size_t(width) * GBitmap::bytesPerPixelOf(format))
         png_error(s.png, "unsupported pixel layout");
      if (!bitmap->allocateBitmap(width, height, false, format))
         png_error(s.png, "image too large");
      s.rows.resize(height);
      for (U32 y = 0; y < height; ++y)
         s.rows[y] = bitmap->getAddress(0, S32(y));
      png_read_image(s.png, s.rows.data());
      png_read_end(s.png, s.endInfo);
      return true;
   }

   bool readPNG(Stream& stream, GBitmap* bitmap)
   {
      U8 signature[8];
      if (!stream.readBytes(sizeof(signature), signature) || png_sig_cmp(signature, 0, sizeof(signature)) != 0)
         return false;

      ReadState s;
      s.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning, nullptr, pngMalloc,
                                       pngFree);
      if (!s.png)
         return false;
      s.info = png_create_info_struct(s.png);
      s.endInfo = png_create_info_struct(s.png);
      const bool ok = s.info && s.endInfo && readImage(s, stream, bitmap);
      png_destroy_read_struct(&s.png, s.info ? &s.info : nullptr, s.endInfo ? &s.endInfo : nullptr);
      if (!ok)
      {
         bitmap->deleteImage();
         return false;
      }
      bitmap->checkForTransparency();
      return true;
   }

   struct Encoding
   {
      int level;
      int strategy;
      int filters;
   };

   bool encodeRows(png_structp png, png_infop info, GBitmap* bitmap, Stream& stream, const Encoding& e)
   {
      if (setjmp(png_jmpbuf(png)))
         return false;
      int colourType, depth = 8;
      switch (bitmap->getFormat())
      {
         case GFXFormatA8:
            colourType = PNG_COLOR_TYPE_GRAY;
            break;
         case GFXFormatR5G6B5:
            colourType = PNG_COLOR_TYPE_GRAY;
            depth = 16;
            break;
         case GFXFormatR8G8B8:
            colourType = PNG_COLOR_TYPE_RGB;
            break;
         case GFXFormatR8G8B8A8:
         case GFXFormatR8G8B8X8:
            colourType = PNG_COLOR_TYPE_RGB_ALPHA;
            break;
         default:
            return false;
      }
      png_set_write_fn(png, &stream, pngWrite, pngFlush);
      png_set_compression_window_bits(png, 15);
      png_set_compression_level(png, e.level);
      png_set_compression_strategy(png, e.strategy);
      png_set_filter(png, PNG_FILTER_TYPE_BASE, e.filters);
      png_set_IHDR(png, info, getMax(bitmap->getWidth(), 1u), getMax(bitmap->getHeight(), 1u), depth, colourType,
                   PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      if (depth == 16)
      {
         png_color_8 bits = {};
         bits.gray = 16;
         png_set_sBIT(png, info, &bits);
      }
      // The header chunks go out here, so the IHDR and sBIT values must already be set.
      png_write_info(png, info);
      // 16-bit grey is held as the reader leaves it, most significant byte first, which is PNG's order:
      // the rows go out as they are, so a file read and written again keeps its samples.
      for (U32 y = 0; y < bitmap->getHeight(); ++y)
         png_write_row(png, bitmap->getAddress(0, S32(y)));
      png_write_end(png, info);
      return true;
   }

   bool encode(GBitmap* bitmap, Stream& stream, const Encoding& e)
   {
      png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, pngWriteError, pngWarning,
                                                  nullptr, pngMalloc, pngFree);
      if (!png)
         return false;
      png_infop info = png_create_info_struct(png);
      const bool ok = info && encodeRows(png, info, bitmap, stream, e);
      png_destroy_write_struct(&png, info ? &info : nullptr);
      return ok;
   }

   const int TrialFilters[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH,
                               PNG_ALL_FILTERS};
   const int TrialStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED};
}

bool ImageFormats::encodePNG(GBitmap* bitmap, Stream& stream, int level, int strategy, int filters)
{
   return bitmap && bitmap->getBits() && encode(bitmap, stream, Encoding{level, strategy, filters});
}

namespace
{
   bool writePNG(GBitmap* bitmap, Stream& stream, U32 compressionLevel)
   {
      if (!bitmap || !bitmap->getBits())
         return false;
      if (compressionLevel < 10)
         return encode(bitmap, stream, Encoding{int(compressionLevel), Z_DEFAULT_STRATEGY, PNG_ALL_FILTERS});

      // The trial buffer grows with the output, so images of any size are searched in full.
      const U64 raw = U64(bitmap->getWidth()) * bitmap->getHeight() * bitmap->getBytesPerPixel();
      // Starts at a quarter of the raw size, held between 64 KiB and 64 MiB: a 1024 by 1024 RGBA
      // image has 4 MiB of pixels and starts at 1 MiB.
      MemStream trial(U32(getMin<U64>(getMax<U64>(raw / 4, 64 * 1024), 64u << 20)));
      bool found = false;
      Encoding best{};
      U32 bestSize = 0;
      for (int level = 0; level <= 9; ++level)
         for (int strategy : TrialStrategies)
            for (int filters : TrialFilters)
            {
               trial.setPosition(0);
               const Encoding e{level, strategy, filters};
               if (!encode(bitmap, trial, e))
                  return false;
               // Each trial overwrites the last from position 0, so the position after writing is
               // this trial's size even when a longer one left bytes behind it.
               const U32 size = trial.getPosition();
               // The strict comparison keeps the earliest of equal sizes, which is the one with
               // the lowest level.
               if (!found || size < bestSize)
               {
                  found = true;
                  best = e;
                  bestSize = size;
               }
            }
      // The search kept the winning settings, not the bytes, so the image is encoded once more
      // into the real stream.
      return encode(bitmap, stream, best);
   }
}

GBitmap::Registration ImageFormats::png()
{
   return makeRegistration({"png"}, readPNG, writePNG, 6);
}
