// Per-format facts of the enumerations.
#include "gfx/gfxEnums.h"

// Looks up a pixel's size with a stateless switch: ten GFXFormatR8G8B8 pixels come to 30 bytes,
// without row padding.
U32 GFXFormatBytesPerPixel(U32 format)
{
   switch (format)
   {
      case GFXFormatA8:
      case GFXFormatL8:
         return 1;
      case GFXFormatR5G6B5:
      case GFXFormatR5G5B5A1:
      case GFXFormatR5G5B5X1:
      case GFXFormatL16:
      case GFXFormatR16F:
      case GFXFormatD16:
         return 2;
      case GFXFormatR8G8B8:
         return 3;
      case GFXFormatR16G16B16A16:
      case GFXFormatR16G16B16A16F:
         return 8;
      case GFXFormatR32G32B32A32F:
         return 16;
      // Also serves the 32-bit formats, such as GFXFormatD24S8; a new format of another size needs
      // its own case.
      default:
         return 4;
   }
}
