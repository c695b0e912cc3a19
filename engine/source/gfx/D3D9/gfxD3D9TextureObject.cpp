// Locking, copying back and the reset of a Direct3D 9 texture.
#include "gfx/D3D9/gfxD3D9TextureObject.h"

#include "console/console.h"
#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mRect.h"
#include "platform/profiler.h"

// Gives the CPU access to the pixels of a Direct3D 9 texture and carries the texture through a
// device reset. An ordinary texture is locked in place, while a render target is first copied into
// mLockTex and that copy is locked. Both routes fill the one mLockedRect and set mLocked, which
// unlock tests before it undoes the lock, so each lock has to be followed by its unlock. copyToBmp
// is built on that pair. Around a reset, zombify drops the Direct3D objects of textures that are
// not managed and resurrect has the texture manager refresh them.
GFXD3D9TextureObject::GFXD3D9TextureObject(GFXDevice* device, GFXTextureUsage* profile)
   : GFXTextureObject(device, profile)
{
}

GFXD3D9TextureObject::~GFXD3D9TextureObject()
{
   // The manager's free reaches the Direct3D objects of this part of the object: before it goes.
   kill();
   releaseD3DObjects();
}

GFXD3D9Device* GFXD3D9TextureObject::d3d9Device() const
{
   return static_cast<GFXD3D9Device*>(mDevice);
}

void GFXD3D9TextureObject::releaseD3DObjects()
{
   if (mD3DTexture)
      mD3DTexture->Release();
   if (mD3DSurface)
      mD3DSurface->Release();
   mD3DTexture = nullptr;
   mD3DSurface = nullptr;
}

GFXLockedRect* GFXD3D9TextureObject::lock(U32 mipLevel, RectI* inRect)
{
   if (mProfile->isRenderTarget())
   {
      PROFILE_SCOPE(GFXD3D9TextureObject_lockRT);
      IDirect3DTexture9* target = get2DTex();
      if (!target)
         return nullptr;
      // The snapshot texture is kept between locks and made again only when the size of the render
      // target has changed, since GetRenderTargetData needs both surfaces to be equally large.
      if (mLockTex.isNull() || mLockTex->getWidth() != getWidth() || mLockTex->getHeight() != getHeight())
         mLockTex.set(getWidth(), getHeight(), mFormat, &GFXSystemMemProfile,
                      String::ToString("%s() - mLockTex (line %d)", "GFXD3D9TextureObject::lock", 61), 1, 0);
      GFXD3D9TextureObject* copy = static_cast<GFXD3D9TextureObject*>(mLockTex.getPointer());
      if (!copy || !copy->get2DTex())
         return nullptr;

      IDirect3DSurface9* from = nullptr;
      IDirect3DSurface9* to = nullptr;
      // GetSurfaceLevel adds a reference to the surface it returns. The chain stops at the first
      // failure, so either pointer may still be null below; whichever was obtained is released
      // before the result is looked at.
      bool copied = SUCCEEDED(target->GetSurfaceLevel(0, &from)) && SUCCEEDED(copy->get2DTex()->GetSurfaceLevel(0, &to)) &&
                    SUCCEEDED(mDevice ? d3d9Device()->getDevice()->GetRenderTargetData(from, to) : E_FAIL);
      if (from)
         from->Release();
      if (to)
         to->Release();
      if (!copied)
         return nullptr;

      // The snapshot is locked for reading: nothing here carries bytes written into it back to the
      // render target.
      D3DLOCKED_RECT locked = {};
      if (FAILED(copy->get2DTex()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
         return nullptr;
      mLockedRect.pitch = locked.Pitch;
      mLockedRect.bits = static_cast<U8*>(locked.pBits);
      mLocked = true;
      return &mLockedRect;
   }

   IDirect3DTexture9* texture = get2DTex();
   if (!texture)
      return nullptr;
   // RectI holds a corner and an extent, RECT two corners: a point of (16, 8) with an extent of 32
   // by 32 becomes 16, 8, 48, 40.
   RECT rect;
   if (inRect)
      rect = RECT{inRect->point.x, inRect->point.y, inRect->point.x + inRect->extent.x,
                  inRect->point.y + inRect->extent.y};
   D3DLOCKED_RECT locked = {};
   if (FAILED(texture->LockRect(mipLevel, &locked, inRect ? &rect : nullptr, 0)))
      return nullptr;
   mLockedRect.pitch = locked.Pitch;
   mLockedRect.bits = static_cast<U8*>(locked.pBits);
   mLocked = true;
   return &mLockedRect;
}

// For an ordinary texture the level must be the one given to lock. A render target ignores it,
// because its snapshot was locked at level 0. Without a lock in effect the call does nothing.
void GFXD3D9TextureObject::unlock(U32 mipLevel)
{
   if (!mLocked)
      return;
   if (mProfile->isRenderTarget())
   {
      auto* copy = static_cast<GFXD3D9TextureObject*>(mLockTex.getPointer());
      if (copy && copy->get2DTex())
         copy->get2DTex()->UnlockRect(0);
   }
   else if (IDirect3DTexture9* texture = get2DTex())
      texture->UnlockRect(mipLevel);
   mLocked = false;
}

bool GFXD3D9TextureObject::copyToBmp(GBitmap* bmp)
{
   PROFILE_SCOPE(GFXD3D9TextureObject_copyToBmp);
   if (!bmp || mFormat != GFXFormatR8G8B8A8)
      return false;
   // The copy writes whole rows of the texture: a bitmap of another size would be overrun or half filled.
   if (bmp->getWidth() != getWidth() || bmp->getHeight() != getHeight())
   {
      Con::errorf("GFXD3D9TextureObject::copyToBmp - the bitmap is %ux%u, the texture %ux%u", bmp->getWidth(),
                  bmp->getHeight(), getWidth(), getHeight());
      return false;
   }
   U32 destBytes;
   if (bmp->getFormat() == GFXFormatR8G8B8A8)
      destBytes = 4;
   else if (bmp->getFormat() == GFXFormatR8G8B8)
      destBytes = 3;
   else
      return false;

   GFXLockedRect* locked = lock();
   if (!locked)
      return false;
   {
      PROFILE_SCOPE(GFXD3D9TextureObject_copyToBmp_pixCopy);
      for (U32 y = 0; y < getHeight(); ++y)
      {
         // Each row is found through the pitch, as the driver may pad rows: a texture 100 pixels
         // wide needs 400 bytes a row, yet its pitch can be larger.
         const U8* src = locked->bits + size_t(y) * U32(locked->pitch);
         U8* dst = bmp->getAddress(0, S32(y));
         for (U32 x = 0; x < getWidth(); ++x, src += 4, dst += destBytes)
         {
            // The device keeps blue, green, red, alpha.
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            if (destBytes == 4)
               dst[3] = src[3];
         }
      }
   }
   unlock();
   return true;
}

void GFXD3D9TextureObject::zombify()
{
   if (!mIsManaged)
      releaseD3DObjects();
}

void GFXD3D9TextureObject::resurrect()
{
   if (mIsManaged || !mDevice || !mDevice->getTextureManager())
      return;
   mDevice->getTextureManager()->refreshTexture(this);
}
