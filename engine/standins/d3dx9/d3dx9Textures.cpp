// The helper library's texture functions: creating textures of any size and volume textures, and copying
// pixels into volume levels and between surfaces. They reach the pixels only through the lock calls of the
// interfaces they are handed, row by row with the pitch those calls report.
#include "gfx/D3D9/d3dx9.h"

#include <algorithm>
#include <cstring>

// Creates textures and volume textures through the device, and copies pixels into volume levels
// and between surfaces. The creation calls check their arguments and hand them on; the plain
// texture call tries again with power-of-two sizes after a refusal. Both copying calls validate
// their arguments before taking a lock. In them bytesPerPixel turns the format into a byte step,
// and pixels are moved whole, without conversion. The surface copy also sends both rectangles
// through resolveRect and stretches by picking source pixels.
#define D3DX9_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
   /// Bytes per pixel of the uncompressed formats; 0 for the block-compressed and unknown ones.
   U32 bytesPerPixel(D3DFORMAT format)
   {
      switch (format)
      {
         case D3DFMT_A8:
         case D3DFMT_L8:
            return 1;
         case D3DFMT_R5G6B5:
         case D3DFMT_X1R5G5B5:
         case D3DFMT_A1R5G5B5:
         case D3DFMT_L16:
         case D3DFMT_R16F:
         case D3DFMT_D16:
            return 2;
         case D3DFMT_R8G8B8:
            return 3;
         case D3DFMT_A8R8G8B8:
         case D3DFMT_X8R8G8B8:
         case D3DFMT_A2R10G10B10:
         case D3DFMT_G16R16:
         case D3DFMT_G16R16F:
         case D3DFMT_R32F:
         case D3DFMT_D32:
         case D3DFMT_D24S8:
         case D3DFMT_D24X8:
         case D3DFMT_D24FS8:
            return 4;
         case D3DFMT_A16B16G16R16:
         case D3DFMT_A16B16G16R16F:
            return 8;
         case D3DFMT_A32B32G32R32F:
            return 16;
         // Zero doubles as the refusal signal: both copying functions reject such a format,
         // because their offsets are a pixel index times this value.
         default:
            return 0;
      }
   }

   /// A rectangle that lies inside a surface of the size; the whole surface for null.
   bool resolveRect(const RECT* rect, UINT width, UINT height, RECT* out)
   {
      if (!rect)
      {
         *out = RECT{0, 0, S32(width), S32(height)};
         return true;
      }
      // Empty and inverted rectangles fail as well, so an accepted one spans at least one pixel
      // each way. The sign and order tests come first and make right and bottom positive before
      // the casts to UINT. The far edges are exclusive: right = 64 fits a surface 64 wide.
      if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
          UINT(rect->right) > width || UINT(rect->bottom) > height)
         return false;
      *out = *rect;
      return true;
   }
}

D3DX9_EXPORT HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT levels, DWORD usage,
                                       D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture)
{
   if (!device || !texture || width == 0 || height == 0)
      return D3DERR_INVALIDCALL;
   // The devices of this host take any size; D3DX's rounding is needed only when one refuses it.
   HRESULT hr = device->CreateTexture(width, height, levels, usage, format, pool, texture, nullptr);
   if (SUCCEEDED(hr))
      return hr;
   // Each side grows on its own to the next power of two: 300 by 200 becomes 512 by 256.
   UINT w = 1, h = 1;
   while (w < width)
      w <<= 1;
   while (h < height)
      h <<= 1;
   // With both sides already powers of two a second call would repeat the first, so the first
   // error is returned.
   if (w == width && h == height)
      return hr;
   return device->CreateTexture(w, h, levels, usage, format, pool, texture, nullptr);
}

D3DX9_EXPORT HRESULT D3DXCreateVolumeTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT depth,
                                             UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                             IDirect3DVolumeTexture9** texture)
{
   if (!device || !texture || width == 0 || height == 0 || depth == 0)
      return D3DERR_INVALIDCALL;
   return device->CreateVolumeTexture(width, height, depth, levels, usage, format, pool, texture, nullptr);
}

D3DX9_EXPORT HRESULT D3DXLoadVolumeFromMemory(IDirect3DVolumeTexture9* volume, UINT level, const void* destPalette,
                                              const D3DBOX* destBox, const void* source, D3DFORMAT sourceFormat,
                                              UINT sourceRowPitch, UINT sourceSlicePitch,
                                              const void* sourcePalette, const D3DBOX* sourceBox, DWORD,
                                              D3DCOLOR)
{
   const U32 bpp = bytesPerPixel(sourceFormat);
   // Palettes are refused because the pixels are copied as raw bytes, and the source box is
   // required because it alone gives the size of the copy.
   if (!volume || !source || !sourceBox || destPalette || sourcePalette || bpp == 0)
      return D3DERR_INVALIDCALL;
   // These unsigned differences wrap for an inverted box; the order test that follows rejects such
   // a box before they are used.
   const UINT width = sourceBox->Right - sourceBox->Left, height = sourceBox->Bottom - sourceBox->Top,
              depth = sourceBox->Back - sourceBox->Front;
   // The box must also fit its pitches. With 4 bytes per pixel and Right = 16 a row pitch of at
   // least 64 is needed, and with Bottom = 8 a slice pitch of at least 512. The products are
   // 64-bit so that they can't wrap past the test.
   if (sourceBox->Right <= sourceBox->Left || sourceBox->Bottom <= sourceBox->Top ||
       sourceBox->Back <= sourceBox->Front || U64(sourceBox->Right) * bpp > sourceRowPitch ||
       U64(sourceRowPitch) * sourceBox->Bottom > sourceSlicePitch)
      return D3DERR_INVALIDCALL;
   // Nothing is scaled here, so a destination box must have exactly the source's dimensions.
   if (destBox && (destBox->Right - destBox->Left != width || destBox->Bottom - destBox->Top != height ||
                   destBox->Back - destBox->Front != depth))
      return D3DERR_INVALIDCALL;

   D3DLOCKED_BOX locked = {};
   HRESULT hr = volume->LockBox(level, &locked, destBox, 0);
   if (FAILED(hr))
      return hr;
   const U8* from = static_cast<const U8*>(source);
   U8* to = static_cast<U8*>(locked.pBits);
   // The lock returns the corner of the locked box, so destination offsets start at zero while
   // source offsets add the box origin. For Front 0, Top 1, Left 2, a row pitch of 64 and 4 bytes
   // per pixel, reading starts at byte 72.
   for (UINT z = 0; z < depth; ++z)
      for (UINT y = 0; y < height; ++y)
         std::memcpy(to + size_t(z) * locked.SlicePitch + size_t(y) * locked.RowPitch,
                     from + size_t(z + sourceBox->Front) * sourceSlicePitch +
                        size_t(y + sourceBox->Top) * sourceRowPitch + size_t(sourceBox->Left) * bpp,
                     size_t(width) * bpp);
   return volume->UnlockBox(level);
}

D3DX9_EXPORT HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* dest, const void* destPalette,
                                                const RECT* destRect, IDirect3DSurface9* source,
                                                const void* sourcePalette, const RECT* sourceRect, DWORD,
                                                D3DCOLOR)
{
   // A surface can't be its own source, since the copy holds both locks at once.
   if (!dest || !source || dest == source || destPalette || sourcePalette)
      return D3DERR_INVALIDCALL;
   D3DSURFACE_DESC to = {}, from = {};
   if (FAILED(dest->GetDesc(&to)) || FAILED(source->GetDesc(&from)) || to.Format != from.Format)
      return D3DERR_INVALIDCALL;
   const U32 bpp = bytesPerPixel(from.Format);
   RECT d, s;
   if (bpp == 0 || !resolveRect(destRect, to.Width, to.Height, &d) ||
       !resolveRect(sourceRect, from.Width, from.Height, &s))
      return D3DERR_INVALIDCALL;

   D3DLOCKED_RECT read = {}, write = {};
   HRESULT hr = source->LockRect(&read, &s, D3DLOCK_READONLY);
   if (FAILED(hr))
      return hr;
   hr = dest->LockRect(&write, &d, 0);
   // The source is already locked here and has to be released before leaving.
   if (FAILED(hr))
   {
      source->UnlockRect();
      return hr;
   }
   const U32 dw = U32(d.right - d.left), dh = U32(d.bottom - d.top);
   const U32 sw = U32(s.right - s.left), sh = U32(s.bottom - s.top);
   const U8* src = static_cast<const U8*>(read.pBits);
   U8* dst = static_cast<U8*>(write.pBits);
   for (U32 y = 0; y < dh; ++y)
   {
      // Picks the nearest earlier source row: 4 rows into 2 reads rows 0 and 2, 2 rows into 4
      // reads 0, 0, 1, 1. The 64-bit product keeps large sizes from wrapping.
      const U8* row = src + size_t(U64(y) * sh / dh) * read.Pitch;
      U8* out = dst + size_t(y) * write.Pitch;
      // Equal widths allow one copy for the row; otherwise each pixel's column is picked by the
      // same formula as the rows.
      if (dw == sw)
         std::memcpy(out, row, size_t(dw) * bpp);
      else
         for (U32 x = 0; x < dw; ++x)
            std::memcpy(out + size_t(x) * bpp, row + size_t(U64(x) * sw / dw) * bpp, bpp);
   }
   dest->UnlockRect();
   source->UnlockRect();
   return D3D_OK;
}
