// Binding libsquish at its first use.
#include "gfx/bitmap/squishLibrary.h"

#include "platform/platformLazyLibrary.h"

const SquishLibrary* SquishLibrary::get()
{
   return LazyLibrary::bindTable<SquishLibrary>("libsquish.so.0", [](LazyLibrary& library, SquishLibrary& squish) {
      // squish::GetStorageRequirements(int, int, int) and the pitchless
      // squish::CompressImage(u8 const*, int, int, void*, int, float*).
      library.bind(squish.getStorageRequirements, "_ZN6squish22GetStorageRequirementsEiii");
      library.bind(squish.compressImage, "_ZN6squish13CompressImageEPKhiiPviPf");
   });
}
