// The off-screen drawing surface.
#include "platformWin32/winGDI.h"

#include "platform/platform.h"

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
   bitmap->pixels = new U32[size_t(width) * height]();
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
      delete[] bitmap->pixels;
   delete bitmap;
}

void WinGDI::deleteMemoryContext(MemoryContext* context)
{
   delete context;
}
