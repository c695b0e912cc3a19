// The engine's image-file formats in their registration order.
#include "gfx/bitmap/loaders/imageFormats.h"

Vector<GBitmap::Registration> ImageFormats::standard()
{
   Vector<GBitmap::Registration> formats;
   formats.push_back(bmp());
   formats.push_back(gif());
   formats.push_back(jpeg());
   formats.push_back(mng());
   formats.push_back(png());
   formats.push_back(tga());
   return formats;
}
