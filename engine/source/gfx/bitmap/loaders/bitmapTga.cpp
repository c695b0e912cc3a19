// TGA files: uncompressed true-colour images read (24 and 32 bits) from either origin; writing is not
// offered.
#include "gfx/bitmap/loaders/imageFormats.h"

#include "console/console.h"
#include "core/stream/stream.h"

#include <cstring>
#include <vector>

namespace
{
   const U8 UncompressedTrueColour = 2;
   const U8 TopOrigin = 0x20; ///< descriptor bit: the first row in the file is the top one

   bool readTGA(Stream& stream, GBitmap* bitmap)
   {
      U8 idLength = 0, colourMapType = 0, imageType = 0, colourMapEntrySize = 0, pixelDepth = 0, descriptor = 0;
      U16 firstEntry = 0, colourMapLength = 0, xOrigin = 0, yOrigin = 0, width = 0, height = 0;
      if (!(stream.read(&idLength) && stream.read(&colourMapType) && stream.read(&imageType) &&
            stream.read(&firstEntry) && stream.read(&colourMapLength) && stream.read(&colourMapEntrySize) &&
            stream.read(&xOrigin) && stream.read(&yOrigin) && stream.read(&width) && stream.read(&height) &&
            stream.read(&pixelDepth) && stream.read(&descriptor)))
      {
         Con::errorf("GBitmap::readTGA - the file is too short for its header");
         return false;
      }
      if (colourMapType != 0 || imageType != UncompressedTrueColour)
      {
         Con::errorf("GBitmap::readTGA - only uncompressed true-colour images are supported");
         return false;
      }
      // The identification field sits between the header and the pixels.
      if (idLength > ImageFormats::remaining(stream) || !stream.setPosition(stream.getPosition() + idLength))
      {
         Con::errorf("GBitmap::readTGA - the file is too short for its header");
         return false;
      }
      // Any depth but 32 is read as 3 bytes per pixel.
      const U32 bpp = pixelDepth == 32 ? 4 : 3;
      const U64 stride = U64(width) * bpp;
      if (width == 0 || height == 0)
      {
         Con::errorf("GBitmap::readTGA - the image is empty");
         return false;
      }
      if (!bitmap->allocateBitmap(width, height, false, bpp == 4 ? GFXFormatR8G8B8A8 : GFXFormatR8G8B8))
         return false;
      // Rows come bottom row first unless the descriptor says the origin is at the top. A short file
      // leaves the rows it lacks as allocated (white).
      const bool topFirst = (descriptor & TopOrigin) != 0;
      std::vector<U8> pixels(stride);
      for (U32 i = 0; i < height; ++i)
      {
         if (!stream.readBytes(U32(stride), pixels.data()))
            break;
         U8* row = bitmap->getAddress(0, S32(topFirst ? i : height - 1 - i));
         std::memcpy(row, pixels.data(), stride);
         for (U32 x = 0; x < width; ++x, row += bpp)
         {
            const U8 blue = row[0];
            row[0] = row[2];
            row[2] = blue;
         }
      }
      bitmap->setHasTransparency(pixelDepth == 32);
      return true;
   }
}

bool GBitmap::writeTGA(GBitmap* bitmap, Stream& stream, U32 compressionLevel)
{
   Con::errorf("GBitmap::writeTGA - doesn't support writing tga files!");
   return false;
}

GBitmap::Registration ImageFormats::tga()
{
   return ImageFormats::makeRegistration({"tga"}, readTGA, GBitmap::writeTGA, 0);
}
