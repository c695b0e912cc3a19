// The Direct3D 9 card profiler.
#include "gfx/D3D9/gfxD3D9CardProfiler.h"

#include "gfx/D3D9/gfxD3D9EnumTranslate.h"
#include "gfx/gfxTextureProfile.h"
#include "platform/platformAssert.h"
#include "platformWin32/winVideoInfo.h"

#include <algorithm>

// Keeps both pointers without adding a reference, so the profiler must not be used after the
// device is gone. mCaps stays all zero until init() reads it, so setupCardCapabilities() has real
// figures only after that.
GFXD3D9CardProfiler::GFXD3D9CardProfiler(IDirect3D9* d3d, IDirect3DDevice9* device) : mD3D(d3d), mDevice(device)
{
}

const String& GFXD3D9CardProfiler::getRendererString() const
{
   static const String sRenderer("D3D9");
   return sRenderer;
}

void GFXD3D9CardProfiler::init()
{
   AssertISV(mDevice, "GFXD3D9CardProfiler::init() - No D3D9 Device found!");
   if (!mDevice)
      return;
   // The caps are read first because their AdapterOrdinal decides below which source describes the
   // card.
   mDevice->GetDeviceCaps(&mCaps);

   // The video-card table holds one record, for adapter 0. On another adapter the device's own adapter
   // identity stands in for it, so the profile scripts chosen match the card that draws.
   WMIVideoInfo info;
   // If the record cannot be read, adapter 0 also falls through to the Direct3D identity below.
   if (mCaps.AdapterOrdinal == 0 && info.profileAdapters() && info.getAdapterCount() > 0)
   {
      const PlatformVideoInfo::PVIAdapter& record = info.getAdapter(0);
      mCardDescription = record.name;
      mChipSet = record.chipSet;
      mVersionString = record.driverVersion;
      // A negative size counts as 0; cast directly, -1 would become 4294967295.
      mVideoMemory = U32(std::max(record.vram, 0));
   }
   else if (mD3D)
   {
      D3DADAPTER_IDENTIFIER9 identifier = {};
      if (SUCCEEDED(mD3D->GetAdapterIdentifier(mCaps.AdapterOrdinal, 0, &identifier)))
      {
         identifier.Description[sizeof(identifier.Description) - 1] = 0;
         mCardDescription = identifier.Description;
         mVersionString = String::ToString("%u.%u.%u.%u", identifier.DriverVersionHighPart >> 16,
                                           identifier.DriverVersionHighPart & 0xFFFF,
                                           identifier.DriverVersionLowPart >> 16,
                                           identifier.DriverVersionLowPart & 0xFFFF);
      }
   }
   GFXCardProfiler::init();
}

void GFXD3D9CardProfiler::setupCardCapabilities()
{
   setCapability("autoMipMapLevel", (mCaps.Caps2 & D3DCAPS2_CANAUTOGENMIPMAP) ? 1 : 0);
   setCapability("maxTextureWidth", mCaps.MaxTextureWidth);
   setCapability("maxTextureHeight", mCaps.MaxTextureHeight);
   // The largest square that fits both limits: 4096 by 2048 gives 2048.
   setCapability("maxTextureSize", std::min(mCaps.MaxTextureWidth, mCaps.MaxTextureHeight));

   const bool lerp = (mCaps.TextureOpCaps & D3DTEXOPCAPS_OF(D3DTOP_LERP)) && mCaps.MaxTextureBlendStages > 1;
   setCapability("lerpDetailBlend", lerp ? 1 : 0);
   // Needs the subtract operation, a temporary register as a stage argument and at least four
   // blend stages.
   const bool fourStage = (mCaps.TextureOpCaps & D3DTEXOPCAPS_OF(D3DTOP_SUBTRACT)) &&
                          (mCaps.PrimitiveMiscCaps & D3DPMISCCAPS_TSSARGTEMP) && mCaps.MaxTextureBlendStages > 3;
   setCapability("fourStageDetailBlend", fourStage ? 1 : 0);
}

bool GFXD3D9CardProfiler::queryFormat(GFXFormat format, const GFXTextureUsage* profile, bool& inOutAutogenMips)
{
   GFXD3D9EnumTranslate::init();
   // The range test has to come first, since the format then indexes the table.
   if (U32(format) >= GFXFormat_COUNT || U32(GFXD3D9TextureFormat[format]) == GFXD3D9Unsupported || !mD3D)
      return false;
   const D3DFORMAT d3dFormat = GFXD3D9TextureFormat[format];

   const bool renderTarget = profile && profile->isRenderTarget();
   const bool depthTarget = profile && profile->isZTarget();
   DWORD usage = renderTarget ? DWORD(D3DUSAGE_RENDERTARGET) : depthTarget ? DWORD(D3DUSAGE_DEPTHSTENCIL) : DWORD(0);
   if (inOutAutogenMips)
      usage |= D3DUSAGE_AUTOGENMIPMAP;
   // A profile that is both render target and depth target is tested as a render target, here as
   // in the usage above; only a pure depth target is tested as a plain surface.
   const D3DRESOURCETYPE type = depthTarget && !renderTarget ? D3DRTYPE_SURFACE : D3DRTYPE_TEXTURE;

   D3DDISPLAYMODE display = {};
   mD3D->GetAdapterDisplayMode(0, &display);
   if (SUCCEEDED(mD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display.Format, usage, type, d3dFormat)))
      return true;
   if (!inOutAutogenMips)
      return false;
   // Reached only when automatic mipmaps were asked for and refused: the same usage is tried
   // without that bit, and the caller learns of the change through the cleared flag.
   if (SUCCEEDED(mD3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, display.Format, usage & ~D3DUSAGE_AUTOGENMIPMAP,
                                         D3DRTYPE_TEXTURE, d3dFormat)))
   {
      inOutAutogenMips = false;
      return true;
   }
   return false;
}
