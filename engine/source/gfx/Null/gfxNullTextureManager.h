// The null device's textures: no hardware object, only the kept image a real texture would hold.
#pragma once

#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureObject.h"

/// A texture with no pixels on any hardware; its kept bitmap, an R8G8B8 image of the texture's size without
/// mip levels, is replaced at every allocation.
class GFXNullTextureObject : public GFXTextureObject
{
public:
   GFXNullTextureObject(GFXDevice* device, GFXTextureUsage* profile) : GFXTextureObject(device, profile) {}

   GFXLockedRect* lock(U32 mipLevel = 0, RectI* inRect = nullptr) override { return nullptr; }
   void unlock(U32 mipLevel = 0) override {}
   bool copyToBmp(GBitmap* bmp) override { return false; }
   void zombify() override {}
   void resurrect() override {}
};

class GFXNullTextureManager : public GFXTextureManager
{
protected:
   /// A new texture in the device's resource list (or inTex again), with a fresh kept bitmap of
   /// width x height.
   GFXTextureObject* allocTexture(U32 height, U32 width, U32 depth, GFXFormat format, GFXTextureUsage* profile,
                                  U32 numMipLevels, bool forceMips, S32 antialiasLevel,
                                  GFXTextureObject* inTex) override;
   bool loadTexture(GFXTextureObject* texture, const void* raw) override { return true; }
   bool loadTexture(GFXTextureObject* texture, GBitmap* bmp) override { return true; }
   bool loadTexture(GFXTextureObject* texture, DDSFile* dds) override { return true; }
   bool refreshTextureInternal(GFXTextureObject* texture) override { return true; }
   bool freeTextureInternal(GFXTextureObject* texture, bool zombify) override { return true; }
};
