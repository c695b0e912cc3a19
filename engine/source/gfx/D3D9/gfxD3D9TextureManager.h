// GFXD3D9TextureManager: the Direct3D 9 device's half of the texture manager. It makes the Direct3D
// textures the manager decides on (in the pool and with the usage their profile asks for, through the
// helper library when the device cannot make the size itself), uploads bitmaps, DDS files and volume data
// into them row by row with the pitch the device reports, and makes the default-pool ones again after a
// reset.
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/gfxTextureManager.h"

class GFXD3D9Device;
class GFXD3D9TextureObject;

class GFXD3D9TextureManager : public GFXTextureManager
{
public:
   /// Reads the device's capabilities once.
   GFXD3D9TextureManager(GFXD3D9Device* device);

protected:
   GFXTextureObject* allocTexture(U32 height, U32 width, U32 depth, GFXFormat format, GFXTextureUsage* profile,
                                  U32 numMipLevels, bool forceMips, S32 antialiasLevel,
                                  GFXTextureObject* inTex) override;
   /// Volume textures only: the raw bytes fill level 0.
   bool loadTexture(GFXTextureObject* texture, const void* raw) override;
   bool loadTexture(GFXTextureObject* texture, GBitmap* bmp) override;
   /// Fails, with an error, when a level's pitch differs from the device's.
   bool loadTexture(GFXTextureObject* texture, DDSFile* dds) override;
   bool refreshTextureInternal(GFXTextureObject* texture) override;
   bool freeTextureInternal(GFXTextureObject* texture, bool zombify) override;

private:
   /// Makes the Direct3D objects of a texture; false (with an error) when the device makes none.
   bool innerCreateTexture(GFXD3D9TextureObject* texture, U32 height, U32 width, U32 depth, GFXFormat format,
                           GFXTextureUsage* profile, U32 numMipLevels, bool forceMips, S32 antialiasLevel);
   bool autoMipsAvailable() const;

   GFXD3D9Device* mDevice;
   D3DCAPS9 mDeviceCaps = {};
};
