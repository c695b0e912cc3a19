// Saving the back buffer of the frame just drawn.
#include "gfx/D3D9/screenshotD3D9.h"

#include "gfx/D3D9/d3dx9.h"
#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"

#include <cstring>

// Takes the frame through two temporary textures of the back buffer's size: first a GPU copy into
// a render target, then a transfer into a system-memory texture that the D3DX save function can
// read. A back buffer or texture surface that cannot be had ends the attempt with no file written.
// The request flag is cleared before anything can fail, so a failed capture does not stay pending.
void ScreenShotD3D::captureStandard()
{
   mPending = false;
   IDirect3DDevice9* device = mDevice ? mDevice->getDevice() : nullptr;
   IDirect3DSurface9* backBuffer = nullptr;
   if (!device || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) || !backBuffer)
      return;
   D3DSURFACE_DESC desc = {};
   backBuffer->GetDesc(&desc);

   const char* name = "ScreenShotD3D::captureStandard";
   GFXTexHandle tex[2];
   tex[0].set(desc.Width, desc.Height, GFXFormatR8G8B8X8, &GFXDefaultRenderTargetProfile,
              String::ToString("%s() - tex[0] (line %d)", name, 39), 1, 0);
   tex[1].set(desc.Width, desc.Height, GFXFormatR8G8B8X8, &GFXSystemMemProfile,
              String::ToString("%s() - tex[1] (line %d)", name, 40), 1, 0);
   auto* target = static_cast<GFXD3D9TextureObject*>(tex[0].getPointer());
   auto* copy = static_cast<GFXD3D9TextureObject*>(tex[1].getPointer());

   IDirect3DSurface9* targetSurface = nullptr;
   IDirect3DSurface9* copySurface = nullptr;
   if (target && copy && target->get2DTex() && copy->get2DTex() &&
       SUCCEEDED(target->get2DTex()->GetSurfaceLevel(0, &targetSurface)) &&
       SUCCEEDED(copy->get2DTex()->GetSurfaceLevel(0, &copySurface)))
   {
      // GetRenderTargetData takes no multisampled source and wants both surfaces in the same size
      // and format, so StretchRect first brings the back buffer into the R8G8B8X8 target.
      device->StretchRect(backBuffer, nullptr, targetSurface, nullptr, D3DTEXF_NONE);
      device->GetRenderTargetData(targetSurface, copySurface);
      // The name decides the encoding, as it is written (".JPG" is saved as PNG).
      const D3DXIMAGE_FILEFORMAT format = std::strstr(mFilename.utf8(), ".jpg") ? D3DXIFF_JPG : D3DXIFF_PNG;
      if (auto save = reinterpret_cast<D3DXSaveSurfaceToFileWFunction>(
             D3DXLoader::getFunction(D3DXLoader::SaveSurfaceToFileW)))
         save(mFilename.utf16(), format, copySurface, nullptr, nullptr);
   }
   // The first GetSurfaceLevel can succeed and the second fail, so each reference is tested and
   // released outside the block.
   if (targetSurface)
      targetSurface->Release();
   if (copySurface)
      copySurface->Release();
   backBuffer->Release();
}
