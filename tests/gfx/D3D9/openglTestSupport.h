// What the OpenGL back end's tests share: the pixel projection the GUI draws with, a frame read back the
// way the engine reads one (GetRenderTargetData into a system-memory copy, then a lock), and bytes as hex
// for the python references.
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/D3D9/recording/recordingResources.h"

#include <cstdio>
#include <string>
#include <vector>

namespace OpenGLTest
{
   /// Row-vector orthographic projection of pixel coordinates (x right, y down, z kept) to clip space.
   inline D3DMATRIX pixelProjection(F32 width, F32 height)
   {
      D3DMATRIX m = {};
      m.m[0][0] = 2.0f / width;
      m.m[1][1] = -2.0f / height;
      m.m[2][2] = 1.0f;
      m.m[3][0] = -1.0f;
      m.m[3][1] = 1.0f;
      m.m[3][3] = 1.0f;
      return m;
   }

   /// The pixels of a render target row after row, as its memory holds them (B, G, R, A for A8R8G8B8);
   /// empty when it cannot be read.
   inline std::vector<U8> readTarget(IDirect3DDevice9* device, IDirect3DSurface9* target)
   {
      D3DSURFACE_DESC desc;
      if (target->GetDesc(&desc) != D3D_OK)
         return {};
      const U32 rowBytes = desc.Width * RecordingPixels::bytesPer(desc.Format);
      IDirect3DTexture9* copy = nullptr;
      if (device->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr) !=
          D3D_OK)
         return {};
      IDirect3DSurface9* surface = nullptr;
      copy->GetSurfaceLevel(0, &surface);
      std::vector<U8> pixels;
      D3DLOCKED_RECT locked = {};
      if (device->GetRenderTargetData(target, surface) == D3D_OK &&
          surface->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK)
      {
         for (UINT y = 0; y < desc.Height; ++y)
         {
            const U8* row = static_cast<const U8*>(locked.pBits) + size_t(y) * size_t(locked.Pitch);
            pixels.insert(pixels.end(), row, row + rowBytes);
         }
         surface->UnlockRect();
      }
      surface->Release();
      copy->Release();
      return pixels;
   }

   /// The pixels of a render-target texture of the engine's Direct3D 9 device, as readTarget reads them.
   inline std::vector<U8> readTexture(IDirect3DDevice9* device, GFXTextureObject* texture)
   {
      IDirect3DSurface9* surface = nullptr;
      if (texture)
         static_cast<GFXD3D9TextureObject*>(texture)->get2DTex()->GetSurfaceLevel(0, &surface);
      if (!surface)
         return {};
      std::vector<U8> pixels = readTarget(device, surface);
      surface->Release();
      return pixels;
   }

   inline std::string hex(const std::vector<U8>& bytes)
   {
      std::string text;
      char pair[3];
      for (U8 b : bytes)
      {
         std::snprintf(pair, sizeof(pair), "%02x", b);
         text += pair;
      }
      return text;
   }
}
