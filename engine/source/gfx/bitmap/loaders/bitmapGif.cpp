// GIF files through giflib: the first image of a file, placed on its logical screen. Writing is not
// offered.
//
// A screen whose background colour index is not 0 gives RGBA, with the pixels of that index transparent;
// index 0 gives RGB. The image is clipped to the screen and indexes past the colour map take its last
// colour.
#include "gfx/bitmap/loaders/imageFormats.h"

#include "console/console.h"

#include <gif_lib.h>
#include <vector>

namespace
{
   int gifRead(GifFileType* gif, GifByteType* buffer, int count)
   {
      Stream* stream = static_cast<Stream*>(gif->UserData);
      if (count <= 0)
         return 0;
      const U32 before = stream->getPosition();
      if (stream->readBytes(U32(count), buffer))
         return count;
      if (stream->getStatus() == Stream::EOS)
         return int(stream->getPosition() - before);
      return 0;
   }

   bool skipExtension(GifFileType* gif)
   {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
         return false;
      while (block)
         if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return false;
      return true;
   }

   /// Reads the image's index rows (in display order, interlaced or not); false on a damaged image.
   bool readIndexes(GifFileType* gif, U32 width, U32 height, std::vector<GifByteType>& indexes)
   {
      indexes.assign(size_t(width) * height, 0);
      if (!gif->Image.Interlace)
      {
         for (U32 y = 0; y < height; ++y)
            if (DGifGetLine(gif, indexes.data() + size_t(y) * width, int(width)) == GIF_ERROR)
               return false;
         return true;
      }
      static const U32 start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (U32 pass = 0; pass < 4; ++pass)
         for (U32 y = start[pass]; y < height; y += step[pass])
            if (DGifGetLine(gif, indexes.data() + size_t(y) * width, int(width)) == GIF_ERROR)
               return false;
      return true;
   }

   /// The first image; false when the file has none or it is damaged.
   bool readFirstImage(GifFileType* gif, GBitmap* bitmap)
   {
      for (;;)
      {
         GifRecordType type = UNDEFINED_RECORD_TYPE;
         if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return false;
         if (type == TERMINATE_RECORD_TYPE)
            return false;
         if (type == EXTENSION_RECORD_TYPE)
         {
            if (!skipExtension(gif))
               return false;
            continue;
         }
         if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
         if (DGifGetImageDesc(gif) == GIF_ERROR)
            return false;

         const U32 screenWidth = U32(gif->SWidth), screenHeight = U32(gif->SHeight);
         // An empty screen holds no picture at all.
         if (screenWidth == 0 || screenHeight == 0)
            return false;
         const U32 background = U32(gif->SBackGroundColor);
         const bool alpha = background != 0;
         if (!bitmap->allocateBitmap(screenWidth, screenHeight, false, alpha ? GFXFormatR8G8B8A8 : GFXFormatR8G8B8))
            return false;
         bitmap->setHasTransparency(false);

         const U32 width = gif->Image.Width ? U32(gif->Image.Width) : screenWidth;
         const U32 height = gif->Image.Height ? U32(gif->Image.Height) : screenHeight;
         if (U64(width) * height > GBitmap::c_maxByteSize)
            return false;
         std::vector<GifByteType> indexes;
         if (!readIndexes(gif, width, height, indexes))
            return false;

         const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
         if (!map || map->ColorCount <= 0 || !map->Colors)
            return true;
         const U32 left = U32(gif->Image.Left), top = U32(gif->Image.Top);
         const U32 bpp = bitmap->getBytesPerPixel();
         for (U32 y = 0; y < height && top + y < screenHeight; ++y)
         {
            U8* out = bitmap->getAddress(S32(left), S32(top + y));
            for (U32 x = 0; x < width && left + x < screenWidth; ++x, out += bpp)
            {
               const U32 index = indexes[size_t(y) * width + x];
               if (alpha && index == background)
               {
                  out[0] = out[1] = out[2] = out[3] = 0;
                  bitmap->setHasTransparency(true);
                  continue;
               }
               const GifColorType& c = map->Colors[index < U32(map->ColorCount) ? index : U32(map->ColorCount - 1)];
               out[0] = c.Red;
               out[1] = c.Green;
               out[2] = c.Blue;
               if (alpha)
                  out[3] = 255;
            }
         }
         return true;
      }
   }

   bool readGIF(Stream& stream, GBitmap* bitmap)
   {
      int error = 0;
      GifFileType* gif = DGifOpen(&stream, gifRead, &error);
      if (!gif)
         return false;
      const bool ok = readFirstImage(gif, bitmap);
      DGifCloseFile(gif, &error);
      if (!ok)
         bitmap->deleteImage();
      return ok;
   }
}

GBitmap::Registration ImageFormats::gif()
{
   return makeRegistration({"gif"}, readGIF, nullptr, 0);
}
