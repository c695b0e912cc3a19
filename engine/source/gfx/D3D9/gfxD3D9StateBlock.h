// GFXD3D9StateBlock: a state-block description applied to the Direct3D 9 device. Applied after another
// block it sends only the states whose values differ; applied on its own (forced) it sends every state.
#pragma once

#include "gfx/D3D9/d3d9.h"
#include "gfx/gfxStateBlock.h"

class GFXD3D9StateBlock : public GFXStateBlock
{
public:
   /// samplerCount: the samplers the device offers (at most 16).
   GFXD3D9StateBlock(const GFXStateBlockDesc& desc, IDirect3DDevice9* device, U32 samplerCount);

   U32 getHashValue() const override { return mHashValue; }
   const GFXStateBlockDesc& getDesc() const override { return mDesc; }

   /// Sends the states that differ from previous (every state when previous is null).
   void activate(const GFXD3D9StateBlock* previous);

   /// The colour-write mask of the description (red 1, green 2, blue 4, alpha 8).
   DWORD getColorWriteMask() const { return mColorWrites; }

private:
   GFXStateBlockDesc mDesc;
   U32 mHashValue;
   IDirect3DDevice9* mDevice;
   U32 mSamplerCount;
   DWORD mColorWrites;
   DWORD mZBias;
   DWORD mZSlopeBias;
};
