// libsquish's DXT compressor, bound when the first texture is compressed: most runs compress nothing,
// and the library brings OpenMP with it. Its entry points are C++ functions, bound by their link names.
#pragma once

#include <squish.h>

struct SquishLibrary
{
   int (*getStorageRequirements)(int width, int height, int flags) = nullptr;
   void (*compressImage)(const squish::u8* rgba, int width, int height, void* blocks, int flags,
                         float* metric) = nullptr;

   /// The bound compressor, loading it on the first call; null (reported once) when it cannot be loaded.
   static const SquishLibrary* get();
};
