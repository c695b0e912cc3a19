// GFXTexHandle: a strong reference to a texture, with the ways of making one through the current device's
// texture manager. The description texts callers pass (function, member and line) are not kept.
#pragma once

#include "core/util/refBase.h"
#include "core/util/str.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxTextureObject.h"

class GBitmap;
class GFXTextureUsage;

class GFXTexHandle : public StrongRefPtr<GFXTextureObject>
{
public:
   GFXTexHandle() = default;
   GFXTexHandle(GFXTextureObject* texture) : StrongRefPtr<GFXTextureObject>(texture) {}
   GFXTexHandle(const GFXTexHandle& other) = default;
   GFXTexHandle(const String& path, GFXTextureUsage* profile, const String& desc) { set(path, profile, desc); }
   GFXTexHandle(GBitmap* bmp, GFXTextureUsage* profile, bool deleteBmp, const String& desc)
   {
      set(bmp, profile, deleteBmp, desc);
   }
   GFXTexHandle(U32 width, U32 height, GFXFormat format, GFXTextureUsage* profile, const String& desc,
                U32 numMipLevels = 1, S32 antialiasLevel = 0)
   {
      set(width, height, format, profile, desc, numMipLevels, antialiasLevel);
   }
   GFXTexHandle& operator=(const GFXTexHandle& other) = default;
   GFXTexHandle& operator=(GFXTextureObject* texture)
   {
      StrongRefPtr<GFXTextureObject>::set(texture);
      return *this;
   }

   /// A texture loaded from a file; true when one is held afterwards.
   bool set(const String& path, GFXTextureUsage* profile, const String& desc);
   /// A texture made from a bitmap (deleted afterwards when asked).
   bool set(GBitmap* bmp, GFXTextureUsage* profile, bool deleteBmp, const String& desc);
   /// An anonymous texture or render target.
   bool set(U32 width, U32 height, GFXFormat format, GFXTextureUsage* profile, const String& desc,
            U32 numMipLevels = 1, S32 antialiasLevel = 0);
   void free() { StrongRefPtr<GFXTextureObject>::set(nullptr); }
   /// Uploads the held texture again (refreshTexture).
   void refresh();

   U32 getWidth() const;
   U32 getHeight() const;
   GFXFormat getFormat() const;

   /// The device's default textures: white, transparent black and an up-pointing normal.
   static GFXTexHandle ONE;
   static GFXTexHandle ZERO;
   static GFXTexHandle ZUP;
};
