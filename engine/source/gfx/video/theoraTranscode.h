// Conversion of decoded Theora pictures from Y'CbCr to packed 8-bit blue, green, red (and alpha) with the
// integer BT.601 coefficients. Two paths give identical bytes: a generic one for every chroma layout and
// both output widths, and an SSE2 one for 4:2:0 pictures at offset (0, 0) into four-byte pixels.
#pragma once

#include "platform/types.h"

namespace TheoraTranscode
{
   /// One plane of a decoded frame: rows of width bytes, stride bytes apart (may be negative).
   struct Plane
   {
      S32 width = 0;
      S32 height = 0;
      S32 stride = 0;
      const U8* data = nullptr;
   };

   /// Chroma layouts in the decoder's own numbering.
   enum Layout : U32
   {
      Layout444 = 0,
      Layout422 = 1,
      Layout420 = 2,
      LayoutUnknown = 3,
   };

   /// Which conversion is used; "Auto" takes SSE2 where it applies.
   enum Transcoder : U32
   {
      Auto = 0,
      Generic = 1,
      SSE2420RGBA = 2,
   };

   /// A picture to convert: the three planes, the layout, and the displayed region inside the planes.
   struct Picture
   {
      Plane planes[3];
      Layout layout = Layout420;
      U32 x = 0;
      U32 y = 0;
      U32 width = 0;
      U32 height = 0;
   };

   /// Builds the lookup tables (once for the program; later calls return at once).
   void initTables();

   /// One pixel through the tables: bytes blue, green, red, alpha 255.
   void convertPixel(U8 y, U8 u, U8 v, U8 out[4]);

   /// True when the SSE2 path would convert this picture into this format.
   bool usesSSE2(const Picture& picture, U32 outputFormat, Transcoder transcoder);

   /// Converts the picture region into out (height rows, pitch bytes apart) as outputFormat, which must
   /// be GFXFormatR8G8B8 (3 bytes a pixel) or GFXFormatR8G8B8A8 (4 bytes, alpha 255); any other format
   /// is a fatal error. Every row and column of the region is converted, odd sizes included.
   void convert(const Picture& picture, U32 outputFormat, U32 pitch, U8* out, Transcoder transcoder);
}
