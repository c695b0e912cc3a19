// GFXD3D9CardProfiler: the card profiler of the Direct3D 9 device. It reads the card's capabilities and
// answers format questions from the device it was made for.
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/gfxCardProfiler.h"

class GFXD3D9CardProfiler : public GFXCardProfiler
{
public:
   /// Both interfaces stay owned by the device.
   GFXD3D9CardProfiler(IDirect3D9* d3d, IDirect3DDevice9* device);

   /// "D3D9".
   const String& getRendererString() const override;
   void setupCardCapabilities() override;
   bool queryCardCap(const String& name, U32& value) override { return false; }
   /// Whether adapter 0 takes the format for the profile's use; when it takes it only without automatic
   /// mipmaps, clears inOutAutogenMips and answers true.
   bool queryFormat(GFXFormat format, const GFXTextureUsage* profile, bool& inOutAutogenMips) override;
   /// The card's identity from the platform's video-card record of the device's adapter, then the
   /// common part.
   void init() override;

private:
   IDirect3D9* mD3D;
   IDirect3DDevice9* mDevice;
   D3DCAPS9 mCaps = {};
};
