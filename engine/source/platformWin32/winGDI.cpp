// The off-screen drawing surface.
#include "platformWin32/winGDI.h"

#include "platform/platform.h"

#include <cstdlib>

WinGDI::MemoryContext* WinGDI::createMemoryContext()
{
   return new MemoryContext;
}

WinGDI::Bitmap* WinGDI::createBitmap(U32 width, U32 height)
{
   if (!width || !height)
      return nullptr;
   Bitmap* bitmap = new Bitmap;
   bitmap->width = width;
   bitmap->height = height;
   // Cleared by the allocator: fresh pages come cleared from the system, so a bitmap nothing draws into
   // costs no page of memory.
   bitmap->pixels = static_cast<U32*>(std::calloc(size_t(width) * height, sizeof(U32)));
   return bitmap;
}

void WinGDI::selectBitmap(MemoryContext* context, Bitmap* bitmap)
{
   if (context)
      context->selected = bitmap;
}

void WinGDI::deleteBitmap(MemoryContext* context, Bitmap* bitmap)
{
   if (context && context->selected == bitmap)
      context->selected = nullptr;
   if (bitmap)
      std::free(bitmap->pixels);
   delete bitmap;
}

void WinGDI::deleteMemoryContext(MemoryContext* context)
{
   delete context;
}
