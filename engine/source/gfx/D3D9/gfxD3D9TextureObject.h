// GFXD3D9TextureObject: a texture of the Direct3D 9 device. It holds the Direct3D texture (2D or volume),
// or the surface of a depth target, and for an antialiased render target its multisampled colour surface
// as well. Render targets are locked through a system-memory copy taken at the lock.
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureObject.h"

class GFXD3D9Device;

class GFXD3D9TextureObject : public GFXTextureObject
{
public:
   GFXD3D9TextureObject(GFXDevice* device, GFXTextureUsage* profile);
   ~GFXD3D9TextureObject() override;

   /// A render target gives a snapshot of level 0 (whatever level or rectangle is asked); null when the
   /// snapshot cannot be taken or the level cannot be locked.
   GFXLockedRect* lock(U32 mipLevel = 0, RectI* inRect = nullptr) override;
   void unlock(U32 mipLevel = 0) override;
   /// Only from GFXFormatR8G8B8A8, into an R8G8B8A8 or R8G8B8 bitmap of the texture's own size.
   bool copyToBmp(GBitmap* bmp) override;

   /// Managed textures keep their Direct3D texture through a reset; the others release it.
   void zombify() override;
   /// The texture manager makes the released ones again.
   void resurrect() override;

   /// Releases the Direct3D texture and surface.
   void releaseD3DObjects();

   IDirect3DBaseTexture9* getTex() const { return mD3DTexture; }
   /// The 2D texture, or null for volume textures and depth targets.
   IDirect3DTexture9* get2DTex() const { return mIsVolume ? nullptr : static_cast<IDirect3DTexture9*>(mD3DTexture); }
   IDirect3DVolumeTexture9* get3DTex() const
   {
      return mIsVolume ? static_cast<IDirect3DVolumeTexture9*>(mD3DTexture) : nullptr;
   }
   IDirect3DSurface9* getSurface() const { return mD3DSurface; }
   bool isManaged() const { return mIsManaged; }
   bool isLocked() const { return mLocked; }

   // Set by the texture manager, which owns the creation.
   IDirect3DBaseTexture9* mD3DTexture = nullptr;
   IDirect3DSurface9* mD3DSurface = nullptr;
   bool mIsVolume = false;
   bool mIsManaged = false;

private:
   GFXD3D9Device* d3d9Device() const;
   /// The snapshot of a render target taken by lock.
   GFXTexHandle mLockTex;
   GFXLockedRect mLockedRect;
   bool mLocked = false;
};
