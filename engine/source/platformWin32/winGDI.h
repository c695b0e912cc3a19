// The off-screen drawing surface the font rasteriser draws glyphs into: a memory device context with a
// bitmap selected into it, made by the host interface before the engine starts and deleted after it
// stops. On this host both are plain blocks of memory (the bitmap holds 32-bit pixels).
#pragma once

#include "platform/types.h"

namespace WinGDI
{
   struct Bitmap
   {
      U32 width = 0;
      U32 height = 0;
      U32* pixels = nullptr;
   };

   struct MemoryContext
   {
      Bitmap* selected = nullptr;
   };

   MemoryContext* createMemoryContext();
   /// A cleared bitmap of the size; null for a zero size.
   Bitmap* createBitmap(U32 width, U32 height);
   /// Makes the bitmap the one the context draws into.
   void selectBitmap(MemoryContext* context, Bitmap* bitmap);
   /// Deletes the bitmap; a context that has it selected is left without one.
   void deleteBitmap(MemoryContext* context, Bitmap* bitmap);
   void deleteMemoryContext(MemoryContext* context);
}
