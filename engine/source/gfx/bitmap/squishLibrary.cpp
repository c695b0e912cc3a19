// Binding libsquish at its first use.
#include "gfx/bitmap/squishLibrary.h"

#include "platform/platformLazyLibrary.h"

const SquishLibrary* SquishLibrary::get()
{
   static const SquishLibrary* squish = [] () -> const SquishLibrary* {
      static LazyLibrary library("libsquish.so.0");
      static SquishLibrary entries;
      // squish::GetStorageRequirements(int, int, int) and the pitchless
      // squish::CompressImage(u8 const*, int, int, void*, int, float*).
      library.bind(entries.getStorageRequirements, "_ZN6squish22GetStorageRequirementsEiii");
      library.bind(entries.compressImage, "_ZN6squish13CompressImageEPKhiiPviPf");
      return library.isUsable() ? &entries : nullptr;
   }();
   return squish;
}
