// Texture handles: making textures through the current device's texture manager.
#include "gfx/gfxTextureHandle.h"

#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureManager.h"

// Makes textures for a handle by asking the current device's texture manager, and takes a strong
// reference to the result. With no device or no texture made, the handle ends up empty and set
// returns false.
GFXTexHandle GFXTexHandle::ONE;
GFXTexHandle GFXTexHandle::ZERO;
GFXTexHandle GFXTexHandle::ZUP;

namespace
{
   GFXTextureManager* currentManager()
   {
      return GFXDevice::get() ? GFXDevice::get()->getTextureManager() : nullptr;
   }
}

bool GFXTexHandle::set(const String& path, GFXTextureUsage* profile, const String& desc)
{
   free();
   if (GFXTextureManager* manager = currentManager())
      StrongRefPtr<GFXTextureObject>::set(manager->createTexture(Varnok::Path(path), profile));
   return isValid();
}

bool GFXTexHandle::set(GBitmap* bmp, GFXTextureUsage* profile, bool deleteBmp, const String& desc)
{
   free();
   // Ownership of bmp passes on when deleteBmp is set, so without a manager it must be deleted
   // here or it would leak.
   if (GFXTextureManager* manager = currentManager())
      StrongRefPtr<GFXTextureObject>::set(manager->createTexture(bmp, String(), profile, deleteBmp));
   else if (deleteBmp)
      delete bmp;
   return isValid();
}

bool GFXTexHandle::set(U32 width, U32 height, GFXFormat format, GFXTextureUsage* profile, const String& desc,
                       U32 numMipLevels, S32 antialiasLevel)
{
   // Letting go first can bring a pooled texture's count back to 1, so that the manager may hand
   // the same one out again below.
   free();
   if (GFXTextureManager* manager = currentManager())
      StrongRefPtr<GFXTextureObject>::set(
         manager->createTexture(width, height, format, profile, numMipLevels, antialiasLevel));
   return isValid();
}

void GFXTexHandle::refresh()
{
   if (GFXTextureManager* manager = currentManager())
      if (getPointer())
         manager->refreshTexture(getPointer());
}

U32 GFXTexHandle::getWidth() const
{
   return getPointer() ? getPointer()->getWidth() : 0;
}

U32 GFXTexHandle::getHeight() const
{
   return getPointer() ? getPointer()->getHeight() : 0;
}

GFXFormat GFXTexHandle::getFormat() const
{
   // An empty handle has no format, so a fixed one is returned; test isValid first where the
   // difference matters.
   return getPointer() ? getPointer()->getFormat() : GFXFormatR8G8B8;
}
