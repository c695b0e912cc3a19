// Creating Direct3D 9 textures, uploading their pixels and making them again after a reset.
#include "gfx/D3D9/gfxD3D9TextureManager.h"

#include "console/console.h"
#include "core/util/swizzle.h"
#include "gfx/D3D9/d3dx9.h"
#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxStringEnumTranslate.h"
#include "gfx/gfxTextureProfile.h"
#include "math/mMathFn.h"
#include "platform/profiler.h"

#include <algorithm>
#include <cstring>

namespace
{
   // A range test, so it relies on the DXT formats staying next to each other in the enum, from
   // DXT1 to DXT5.
   bool isCompressed(GFXFormat format)
   {
      return format >= GFXFormatDXT1 && format <= GFXFormatDXT5;
   }

   // The cast checks nothing: the type named by the caller must match the function asked for.
   // Callers test the result for null before using it.
   template <class Function>
   Function d3dx(D3DXLoader::Function function)
   {
      return reinterpret_cast<Function>(D3DXLoader::getFunction(function));
   }

   /// Copies one row of a bitmap level into the device's row, through the swizzle its format needs.
   void uploadRow(GFXFormat format, U8* to, const U8* from, U32 bytes)
   {
      // The length is in bytes, not pixels. Three-byte and four-byte colours have their channels
      // reordered on the way; any other format is copied as it is.
      if (format == GFXFormatR8G8B8)
      {
         PROFILE_SCOPE(SWIZZLE_UPLOAD);
         Swizzles::bgr.ToBuffer(to, from, bytes);
      }
      else if (format == GFXFormatR8G8B8A8 || format == GFXFormatR8G8B8X8)
      {
         PROFILE_SCOPE(Swizzle32_Upload);
         Swizzles::bgra.ToBuffer(to, from, bytes);
      }
      else
         std::memcpy(to, from, bytes);
   }
}

// Without a device the capabilities stay zeroed, and innerCreateTexture reads a zero Caps2 as a
// reason not to make a separate render target surface.
GFXD3D9TextureManager::GFXD3D9TextureManager(GFXD3D9Device* device) : mDevice(device)
{
   if (device && device->getDevice())
      device->getDevice()->GetDeviceCaps(&mDeviceCaps);
}

bool GFXD3D9TextureManager::autoMipsAvailable() const
{
   GFXCardProfiler* card = mDevice ? mDevice->getCardProfiler() : nullptr;
   // With no card profiler to ask, automatic mipmaps are taken to be available.
   return card ? card->getCapability("autoMipMapLevel", 1) != 0 : true;
}

// With inTex the same object is refilled and returned, so pointers to it stay valid. On failure
// the result is null in both cases, but only an object made here is deleted; inTex still belongs
// to the caller and is left without its old Direct3D objects.
GFXTextureObject* GFXD3D9TextureManager::allocTexture(U32 height, U32 width, U32 depth, GFXFormat format,
                                                      GFXTextureUsage* profile, U32 numMipLevels, bool forceMips,
                                                      S32 antialiasLevel, GFXTextureObject* inTex)
{
   GFXD3D9TextureObject* texture;
   if (inTex)
   {
      texture = static_cast<GFXD3D9TextureObject*>(inTex);
      // innerCreateTexture stores new pointers without releasing old ones, so the old objects must
      // go first or they would leak.
      texture->releaseD3DObjects();
   }
   else
   {
      texture = new GFXD3D9TextureObject(mDevice, profile);
      texture->registerResourceWithDevice(mDevice);
   }
   if (!innerCreateTexture(texture, height, width, depth, format, profile, numMipLevels, forceMips,
                           antialiasLevel))
   {
      // A texture without its Direct3D object would be locked and bound later as if it had one.
      if (!inTex)
         delete texture;
      return nullptr;
   }
   return texture;
}

bool GFXD3D9TextureManager::innerCreateTexture(GFXD3D9TextureObject* texture, U32 height, U32 width, U32 depth,
                                               GFXFormat format, GFXTextureUsage* profile, U32 numMipLevels,
                                               bool forceMips, S32 antialiasLevel)
{
   IDirect3DDevice9* device = mDevice ? mDevice->getDevice() : nullptr;
   // The format indexes GFXD3D9TextureFormat below. The unsigned cast turns a negative value into
   // a large one, so one comparison refuses both ends.
   if (!device || U32(format) >= GFXFormat_COUNT)
      return false;
   const bool autoMips = autoMipsAvailable();
   texture->mProfile = profile;
   const D3DFORMAT d3dFormat = GFXD3D9TextureFormat[format];

   // System memory wins over the other flags. Direct3D 9 does not allow render targets, depth
   // targets or dynamic textures in the managed pool, so they go to the default pool, whose
   // contents are lost on a reset; refreshTextureInternal makes them again.
   D3DPOOL pool = D3DPOOL_MANAGED;
   if (profile->isSystemMemory())
      pool = D3DPOOL_SYSTEMMEM;
   else if (profile->isRenderTarget() || profile->isDynamic() || profile->isZTarget())
      pool = D3DPOOL_DEFAULT;
   texture->mIsManaged = pool == D3DPOOL_MANAGED;

   DWORD usage = 0;
   if (profile->isZTarget())
      usage |= D3DUSAGE_DEPTHSTENCIL;
   if (profile->isRenderTarget())
      usage |= D3DUSAGE_RENDERTARGET;
   if (profile->isDynamic())
      usage |= D3DUSAGE_DYNAMIC;
   // The driver builds the mip chain only for 2D textures whose caller left the level count at 0
   // and did not force mips. Direct3D refuses this usage in system memory, hence that test.
   if (autoMips && !forceMips && !profile->isSystemMemory() && numMipLevels == 0 && depth == 0)
      usage |= D3DUSAGE_AUTOGENMIPMAP;

   const char* formatName = GFXStringEnumTranslate::formatName(format);
   // A depth of 0 means a 2D texture; anything else takes the volume path, which returns on its
   // own and records the size and format as requested.
   if (depth != 0)
   {
      IDirect3DVolumeTexture9* volume = nullptr;
      auto create = d3dx<D3DXCreateVolumeTextureFunction>(D3DXLoader::CreateVolumeTexture);
      if (!create || FAILED(create(device, width, height, depth, numMipLevels, usage, d3dFormat, pool, &volume)) ||
          !volume)
      {
         Con::errorf("GFXD3D9TextureManager::_createTexture - failed to create volume texture %ux%ux%u %s", width,
                     height, depth, formatName);
         return false;
      }
      texture->mD3DTexture = volume;
      texture->mIsVolume = true;
      texture->mTextureSize.x = S32(width);
      texture->mTextureSize.y = S32(height);
      texture->mTextureSize.z = S32(depth);
      // A request for 0 levels means a full chain, so the real count has to come from the created
      // texture.
      texture->mMipLevels = volume->GetLevelCount();
      texture->mFormat = format;
      return true;
   }

   texture->mIsVolume = false;
   D3DMULTISAMPLE_TYPE multisample = D3DMULTISAMPLE_NONE;
   DWORD quality = 0;
   // -1 takes over the device's own multisample settings, 0 means none, and a positive level
   // becomes the quality of a non-maskable type, so 2 gives quality 2.
   if (antialiasLevel == -1)
   {
      multisample = mDevice->getMultisampleType();
      quality = mDevice->getMultisampleLevel();
   }
   else if (antialiasLevel > 0)
   {
      multisample = D3DMULTISAMPLE_NONMASKABLE;
      quality = DWORD(antialiasLevel);
   }

   // A depth target is a bare surface with no texture behind it, so its size and format are read
   // from mD3DSurface further down.
   if (profile->isZTarget())
   {
      if (FAILED(device->CreateDepthStencilSurface(width, height, d3dFormat, multisample, quality, 0,
                                                   &texture->mD3DSurface, nullptr)) ||
          !texture->mD3DSurface)
      {
         texture->mD3DSurface = nullptr;
         Con::errorf("GFXD3D9TextureManager::_createTexture - failed to create depth target %ux%u %s", width, height,
                     formatName);
         return false;
      }
   }
   else
   {
      IDirect3DTexture9* made = nullptr;
      HRESULT hr = E_FAIL;
      // A 512x256 texture is tried on the device first; 640x480 goes straight to the D3DX helper.
      // The helper is also the second chance when the device refuses a power-of-two size.
      if (isPow2(width) && isPow2(height))
         hr = device->CreateTexture(width, height, numMipLevels, usage, d3dFormat, pool, &made, nullptr);
      if (FAILED(hr) || !made)
      {
         made = nullptr;
         auto create = d3dx<D3DXCreateTextureFunction>(D3DXLoader::CreateTexture);
         hr = create ? create(device, width, height, numMipLevels, usage, d3dFormat, pool, &made) : E_FAIL;
      }
      if (FAILED(hr) || !made)
      {
         Con::errorf("GFXD3D9TextureManager::_createTexture - failed to create texture %ux%u %s", width, height,
                     formatName);
         return false;
      }
      texture->mD3DTexture = made;

      // An antialiased render target gets a multisampled surface beside its texture, because a
      // Direct3D 9 texture cannot be multisampled itself. Failing to make it is not an error: the
      // pointer is cleared and the texture is used alone.
      if (profile->isRenderTarget() && antialiasLevel != 0 && mDeviceCaps.Caps2 != 0 &&
          FAILED(device->CreateRenderTarget(width, height, d3dFormat, multisample, quality, 0, &texture->mD3DSurface,
                                            nullptr)))
         texture->mD3DSurface = nullptr;
      texture->mMipLevels = made->GetLevelCount();
   }

   // Size and format are read back rather than taken from the request, since the D3DX helper may
   // adjust both to what the device supports.
   D3DSURFACE_DESC desc = {};
   if (IDirect3DTexture9* made = texture->get2DTex())
      made->GetLevelDesc(0, &desc);
   else if (texture->mD3DSurface)
      texture->mD3DSurface->GetDesc(&desc);
   texture->mTextureSize.x = S32(desc.Width);
   texture->mTextureSize.y = S32(desc.Height);
   texture->mTextureSize.z = 0;
   texture->mFormat = GFXD3D9EnumTranslate::toEngineFormat(desc.Format);
   return true;
}

bool GFXD3D9TextureManager::loadTexture(GFXTextureObject* inTex, GBitmap* bmp)
{
   auto* texture = static_cast<GFXD3D9TextureObject*>(inTex);
   IDirect3DTexture9* d3dTexture = texture->get2DTex();
   if (!d3dTexture || !bmp)
      return false;

   U32 levels = bmp->getNumMipLevels();
   // When the driver makes the smaller levels, only level 0 is uploaded. Compressed textures are
   // left out of this and get the levels their bitmap brings.
   if (autoMipsAvailable() && !isCompressed(texture->getFormat()))
      levels = 1;
   // Keeps LockRect within the texture: a bitmap with 10 levels going into a texture with 4
   // uploads 4.
   levels = std::min<U32>(levels, d3dTexture->GetLevelCount());

   const GFXFormat format = texture->getFormat();
   const U32 bpp = bmp->getBytesPerPixel();
   for (U32 i = 0; i < levels; ++i)
   {
      D3DLOCKED_RECT locked = {};
      if (FAILED(d3dTexture->LockRect(i, &locked, nullptr, 0)))
         return false;
      // Row by row: the device's rows may be longer than the bitmap's.
      const U32 width = std::max(bmp->getWidth() >> i, 1u), height = std::max(bmp->getHeight() >> i, 1u);
      // The source rows are packed at width * bpp, while the device steps by its pitch. Five
      // pixels of 3 bytes make 15 bytes even if the pitch is 16, and the minimum keeps a copy from
      // running past the device's row.
      const U32 rowBytes = std::min<U32>(width * bpp, U32(locked.Pitch));
      const U8* from = bmp->getBits(i);
      U8* to = static_cast<U8*>(locked.pBits);
      // A level without bits copies nothing but still reaches the unlock below.
      for (U32 y = 0; y < height && from; ++y)
         uploadRow(format, to + size_t(y) * U32(locked.Pitch), from + size_t(y) * width * bpp, rowBytes);
      d3dTexture->UnlockRect(i);
   }
   return true;
}

// Only the first surface of the file is uploaded. The loop follows the texture's level count, so
// the file must bring at least that many mips; if one is missing the result is false, with the
// earlier levels already written.
bool GFXD3D9TextureManager::loadTexture(GFXTextureObject* inTex, DDSFile* dds)
{
   PROFILE_SCOPE(GFXD3DTexMan_loadTexture);
   auto* texture = static_cast<GFXD3D9TextureObject*>(inTex);
   IDirect3DTexture9* d3dTexture = texture->get2DTex();
   if (!d3dTexture || !dds || dds->mSurfaces.empty() || !dds->mSurfaces[0])
      return false;

   const Vector<U8*>& mips = dds->mSurfaces[0]->mMips;
   const U32 levels = texture->getMipLevels();
   for (U32 i = 0; i < levels; ++i)
   {
      PROFILE_SCOPE(GFXD3DTexMan_loadSurface);
      if (i >= mips.size() || i >= d3dTexture->GetLevelCount() || !mips[i])
         return false;
      D3DSURFACE_DESC desc = {};
      d3dTexture->GetLevelDesc(i, &desc);
      D3DLOCKED_RECT locked = {};
      if (FAILED(d3dTexture->LockRect(i, &locked, nullptr, 0)))
         return false;
      // Compressed levels are stored in rows of 4x4 blocks, so the height is rounded up to whole
      // blocks: 10 lines make (10 + 3) / 4 = 3 rows, and 2 lines make 1.
      const U32 rows = isCompressed(texture->getFormat()) ? std::max((desc.Height + 3) / 4, 1u) : desc.Height;
      const U64 levelBytes = U64(U32(locked.Pitch)) * rows;
      // Equal pitches allow the whole level to go over in a single copy, and the size test keeps
      // that copy inside the locked memory. The product is 64-bit so that it cannot wrap.
      if (dds->getPitch(i) != U32(locked.Pitch) || dds->getSurfaceSize(i) > levelBytes)
      {
         Con::errorf("GFXD3D9TextureManager - pitch mismatch on DDS load");
         // Each way out after a successful lock has to unlock the level first.
         d3dTexture->UnlockRect(i);
         return false;
      }
      std::memcpy(locked.pBits, mips[i], dds->getSurfaceSize(i));
      d3dTexture->UnlockRect(i);
   }
   return true;
}

// No size comes with raw, so the caller must supply row pitch * height * depth bytes, tightly
// packed.
bool GFXD3D9TextureManager::loadTexture(GFXTextureObject* inTex, const void* raw)
{
   auto* texture = static_cast<GFXD3D9TextureObject*>(inTex);
   IDirect3DVolumeTexture9* volume = texture->get3DTex();
   if (!volume || !raw || texture->getDepth() == 0)
      return false;

   U32 bpp = 1;
   if (texture->getFormat() == GFXFormatR8G8B8)
      bpp = 3;
   else if (texture->getFormat() == GFXFormatR8G8B8A8 || texture->getFormat() == GFXFormatR8G8B8X8)
      bpp = 4;
   // A 32x32x32 volume with 4 bytes per pixel has a row pitch of 128 and a slice pitch of 4096, so
   // 131072 bytes are read.
   const UINT rowPitch = bpp * texture->getWidth();
   const UINT slicePitch = rowPitch * texture->getHeight();
   // The order is left, top, right, bottom, front, back, with the far edges exclusive; this box
   // covers all of level 0.
   const D3DBOX box = {0, 0, texture->getWidth(), texture->getHeight(), 0, texture->getDepth()};
   auto load = d3dx<D3DXLoadVolumeFromMemoryFunction>(D3DXLoader::LoadVolumeFromMemory);
   // A failed upload is reported, not passed off as a loaded texture.
   return load && SUCCEEDED(load(volume, 0, nullptr, nullptr, raw, GFXD3D9TextureFormat[texture->getFormat()],
                                 rowPitch, slicePitch, nullptr, &box, D3DX_FILTER_NONE, 0));
}

bool GFXD3D9TextureManager::refreshTextureInternal(GFXTextureObject* inTex)
{
   auto* texture = static_cast<GFXD3D9TextureObject*>(inTex);
   GFXTextureUsage* profile = texture->getProfile();
   // The same three profile kinds that innerCreateTexture puts in the default pool. The old
   // objects are released before new ones are made in the same texture object, so references to it
   // stay valid.
   if (profile->isRenderTarget() || profile->isDynamic() || profile->isZTarget())
   {
      texture->releaseD3DObjects();
      innerCreateTexture(texture, texture->getHeight(), texture->getWidth(), texture->getDepth(),
                         texture->getFormat(), profile, texture->getMipLevels(), false, texture->mAntialiasLevel);
   }
   // A remade texture has no defined pixels, so a stored bitmap or DDS file is uploaded again.
   // This must follow the creation above, as the upload needs the new texture.
   if (profile->doStoreBitmap())
   {
      if (texture->getBitmap())
         loadTexture(texture, texture->getBitmap());
      if (texture->getDDS())
         loadTexture(texture, texture->getDDS());
   }
   return true;
}

// With zombify a managed texture keeps its objects; without it they are released whatever the
// pool. Default-pool objects have to go in both cases, because a Direct3D 9 reset fails while any
// of them exist.
bool GFXD3D9TextureManager::freeTextureInternal(GFXTextureObject* inTex, bool zombify)
{
   auto* texture = static_cast<GFXD3D9TextureObject*>(inTex);
   // Managed textures survive a reset with their contents.
   if (!(zombify && texture->isManaged()))
      texture->releaseD3DObjects();
   return true;
}
