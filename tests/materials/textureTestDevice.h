// The Direct3D 9 device of the recording back end with what file textures need (a texture manager and a
// card profiler), cube maps, its texture binds going to the back end so that call logs show them, and the
// sampler count of its pixel-shader version. For material tests and benchmarks.
#pragma once

#include "../gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/gfxD3D9CardProfiler.h"
#include "gfx/D3D9/gfxD3D9TextureManager.h"

class TextureTestDevice : public D3D9TestDevice
{
public:
   explicit TextureTestDevice(IDirect3D9* d3d) : D3D9TestDevice(d3d) {}

   /// Also makes the texture manager and the card profiler.
   void attach(IDirect3DDevice9* d3dDevice)
   {
      D3D9TestDevice::attach(d3dDevice);
      mTextureManager = new GFXD3D9TextureManager(this);
      mCardProfiler = new GFXD3D9CardProfiler(mD3D, mD3DDevice);
      mCardProfiler->init();
   }

   GFXCubemap* createCubemap() override { return GFXD3D9Device::createCubemap(); }

   /// 16 samplers from pixel shader 2.0, 6 from 1.4, 4 above 0, else the two fixed-function stages.
   U32 getNumSamplers() const override
   {
      const F32 version = getPixelShaderVersion();
      return version >= 2.0f ? 16 : version >= 1.4f ? 6 : version > 0.0f ? 4 : 2;
   }

protected:
   void setTextureInternal(U32 stage, GFXTextureObject* texture) override
   {
      GFXD3D9Device::setTextureInternal(stage, texture);
   }
};
