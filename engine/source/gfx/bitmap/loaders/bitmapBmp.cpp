// BMP files: 24-bit and 8-bit palette images read, 24-bit images written, rows padded to 4 bytes.
#include "gfx/bitmap/loaders/imageFormats.h"

#include "console/console.h"
#include "core/stream/stream.h"

#include <cstring>
#include "math/mMathFn.h"

#include <vector>

namespace
{
   // The two headers that open the file, in stored order: type to dataOffset take 14 bytes,
   // headerSize to importantColours 40. Fields are read singly, so padding inside the struct does
   // not matter.
   struct BmpHeader
   {
      U16 type = 0;
      U32 fileSize = 0;
      U16 reserved1 = 0, reserved2 = 0;
      U32 dataOffset = 0;
      U32 headerSize = 0;
      S32 width = 0, height = 0;
      U16 planes = 0, bitCount = 0;
      U32 compression = 0, imageSize = 0;
      S32 xResolution = 0, yResolution = 0;
      U32 coloursUsed = 0, importantColours = 0;
   };

   const U32 FileHeaderSize = 14;
   const U32 InfoHeaderSize = 40;

   /// Bytes of one stored row: whole pixels padded to a multiple of 4.
   U64 rowBytes(U64 width, U32 bytesPerPixel) { return (width * bytesPerPixel + 3) & ~U64(3); }

   // The && chain fixes the read order and stops at the first field that fails; success leaves the
   // stream 54 bytes further on.
   bool readHeader(Stream& s, BmpHeader& h)
   {
      return s.read(&h.type) && s.read(&h.fileSize) && s.read(&h.reserved1) && s.read(&h.reserved2) &&
             s.read(&h.dataOffset) && s.read(&h.headerSize) && s.read(&h.width) && s.read(&h.height) &&
             s.read(&h.planes) && s.read(&h.bitCount) && s.read(&h.compression) && s.read(&h.imageSize) &&
             s.read(&h.xResolution) && s.read(&h.yResolution) && s.read(&h.coloursUsed) &&
             s.read(&h.importantColours);
   }

   /// Skips forward to an absolute position; false when the stream does not reach it.
   bool skipTo(Stream& s, U32 position)
   {
      // A position already passed counts as reached: the stream is never moved backwards, and
      // reading goes on from where it stands.
      if (position <= s.getPosition())
         return true;
      return position <= s.getStreamSize() && s.setPosition(position);
   }

   // Checks size, depth and compression before allocating anything, then turns the stored rows,
   // bottom row first and blue first, into top-down RGB. Palette images are expanded to RGB too.
   bool readMSBmp(Stream& stream, GBitmap* bitmap)
   {
      BmpHeader h;
      if (!readHeader(stream, h))
      {
         Con::errorf("GBitmap::readMSBmp - the file is too short for its headers");
         return false;
      }
      // Newer files carry a longer information header; the palette follows it.
      if (h.headerSize > InfoHeaderSize && !skipTo(stream, FileHeaderSize + h.headerSize))
      {
         Con::errorf("GBitmap::readMSBmp - the file is too short for its headers");
         return false;
      }
      // A negative height, which BMP uses for rows stored from the top, is refused here as well,
      // so the row loop can assume bottom-up order.
      if (h.width <= 0 || h.height <= 0)
      {
         Con::errorf("GBitmap::readMSBmp - unsupported image size %d x %d", h.width, h.height);
         return false;
      }
      if ((h.bitCount != 8 && h.bitCount != 24) || h.compression != 0)
      {
         Con::errorf("GBitmap::readMSBmp - only uncompressed 8-bit and 24-bit images are supported");
         return false;
      }

      const bool paletted = h.bitCount == 8;
      U8 palette[256][4] = {};
      U32 paletteSize = 0;
      if (paletted)
      {
         // A count of 0 stands for the full 256 entries. Larger counts must be refused before the
         // read, as they would overrun the array; 16 colours read 64 bytes.
         paletteSize = h.coloursUsed ? h.coloursUsed : 256;
         if (paletteSize > 256 || !stream.readBytes(paletteSize * 4, palette))
         {
            Con::errorf("GBitmap::readMSBmp - bad palette");
            return false;
         }
      }
      // Offsets that point inside the two headers are ignored, and the rows are then taken from
      // the current position.
      if (h.dataOffset >= FileHeaderSize + InfoHeaderSize)
         skipTo(stream, h.dataOffset);

      const U32 width = U32(h.width), height = U32(h.height);
      // For 5 pixels of 3 bytes, 15 + 3 = 18 is rounded down to a stride of 16. The 64-bit sum
      // cannot wrap for a large width.
      const U64 stride = rowBytes(width, paletted ? 1 : 3);
      // Runs before the row buffer is made, so a size it refuses never reaches that allocation; an
      // accepted width also keeps the stride within U32.
      if (!bitmap->allocateBitmap(width, height, false, GFXFormatR8G8B8))
         return false;

      std::vector<U8> row(stride);
      for (U32 y = 0; y < height; ++y)
      {
         // A short file leaves the rows it lacks as allocated (white).
         if (!stream.readBytes(U32(stride), row.data()))
            break;
         // The first stored row is the bottom one: with a height of 4, y = 0 fills bitmap row 3.
         U8* out = bitmap->getAddress(0, S32(height - 1 - y));
         for (U32 x = 0; x < width; ++x, out += 3)
         {
            if (paletted)
            {
               // An index past the palette takes its last entry.
               const U8* entry = palette[row[x] < paletteSize ? row[x] : paletteSize - 1];
               // Palette entries hold blue, green, red and an unused byte, so the first and third
               // are swapped.
               out[0] = entry[2];
               out[1] = entry[1];
               out[2] = entry[0];
            }
            else
            {
               out[0] = row[3 * x + 2];
               out[1] = row[3 * x + 1];
               out[2] = row[3 * x];
            }
         }
      }
      bitmap->setHasTransparency(false);
      return true;
   }
}

// Writes a 24-bit file without a palette, bottom row first. The compression level has no effect.
bool GBitmap::writeMSBmp(GBitmap* bitmap, Stream& stream, U32 compressionLevel)
{
   if (!bitmap || bitmap->getFormat() != GFXFormatR8G8B8)
   {
      Con::errorf("GBitmap::writeMSBmp - only support R8G8B8 formats!");
      return false;
   }
   if (!bitmap->getBits())
      return false;
   const U32 width = getMax(bitmap->getWidth(), 1u), height = getMax(bitmap->getHeight(), 1u);
   const U64 stride = rowBytes(width, 3);
   const U64 imageSize = stride * height;
   // The header's size fields have 32 bits, so a larger file could not be described.
   if (imageSize + FileHeaderSize + InfoHeaderSize > U32_MAX)
      return false;

   // Same field order as BmpHeader. An image of 5 x 2 has a stride of 16, an image size of 32 and
   // a file size of 86; pixels start at 54.
   bool ok = stream.write(U16(0x4D42)) && stream.write(U32(FileHeaderSize + InfoHeaderSize + imageSize)) &&
             stream.write(U16(0)) && stream.write(U16(0)) && stream.write(U32(FileHeaderSize + InfoHeaderSize)) &&
             stream.write(U32(InfoHeaderSize)) && stream.write(S32(width)) && stream.write(S32(height)) &&
             stream.write(U16(1)) && stream.write(U16(24)) && stream.write(U32(0)) && stream.write(U32(imageSize)) &&
             stream.write(S32(0)) && stream.write(S32(0)) && stream.write(U32(0)) && stream.write(U32(0));

   // The loop below overwrites just the 3 * width pixel bytes, so the padding keeps these zeros.
   std::vector<U8> row(stride, 0);
   // The test compares before it decrements, so y runs from height - 1 down to 0 without the
   // unsigned counter wrapping into the body.
   for (U32 y = height; ok && y-- > 0;)
   {
      const U8* in = bitmap->getAddress(0, S32(y));
      for (U32 x = 0; x < width; ++x, in += 3)
      {
         row[3 * x] = in[2];
         row[3 * x + 1] = in[1];
         row[3 * x + 2] = in[0];
      }
      ok = stream.writeBytes(U32(stride), row.data());
   }
   // A memory stream reports EOS after a write at its end; only the failed writes count.
   return ok && (stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS);
}

GBitmap::Registration ImageFormats::bmp()
{
   return ImageFormats::makeRegistration({"bmp"}, readMSBmp, GBitmap::writeMSBmp, 0);
}
