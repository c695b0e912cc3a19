// State blocks applied to the Direct3D 9 device as deltas against the block before.
#include "gfx/D3D9/gfxD3D9StateBlock.h"

#include "gfx/D3D9/gfxD3D9EnumTranslate.h"

#include <algorithm>
#include <cstring>

namespace
{
   // Direct3D 9 takes float states as the raw bits in a DWORD, not as a converted number: 1.0f
   // must arrive as 0x3F800000, not as 1.
   DWORD floatBits(F32 value)
   {
      DWORD bits;
      std::memcpy(&bits, &value, sizeof(bits));
      return bits;
   }

   /// ARGB of a colour given as red, green, blue, alpha bytes.
   DWORD argb(const ColorI& color)
   {
      // Red 255, green 128, blue 0, alpha 255 packs to 0xFFFF8000.
      return D3DCOLOR_ARGB(color.alpha, color.red, color.green, color.blue);
   }

   /// Sends one state when forced or when its value differs from the previous block's.
   class StateSender
   {
   public:
      StateSender(IDirect3DDevice9* device, bool forced) : mDevice(device), mForced(forced) {}

      template <typename T>
      bool changed(const T& mine, const T& theirs) const
      {
         return mForced || !(mine == theirs);
      }

      // The comparison uses mine and theirs, while value is what the device receives. Value is an
      // ordinary argument, so it is worked out even when nothing is sent.
      template <typename T>
      void render(D3DRENDERSTATETYPE state, const T& mine, const T& theirs, DWORD value)
      {
         if (changed(mine, theirs))
            mDevice->SetRenderState(state, value);
      }
      template <typename T>
      void stage(U32 stage, D3DTEXTURESTAGESTATETYPE state, const T& mine, const T& theirs, DWORD value)
      {
         if (changed(mine, theirs))
            mDevice->SetTextureStageState(stage, state, value);
      }
      template <typename T>
      void sampler(U32 sampler, D3DSAMPLERSTATETYPE state, const T& mine, const T& theirs, DWORD value)
      {
         if (changed(mine, theirs))
            mDevice->SetSamplerState(sampler, state, value);
      }

   private:
      IDirect3DDevice9* mDevice;
      bool mForced;
   };

   // Stages the fixed-function texture states cover.
   const U32 sTextureStageCount = 8;

   // N is deduced from the table, so the bound follows its size. An index past the end gives
   // GFXD3D9Unsupported instead of reading beyond the table.
   template <typename E, U32 N>
   DWORD translate(const E (&table)[N], U32 value)
   {
      return value < N ? DWORD(table[value]) : DWORD(GFXD3D9Unsupported);
   }
}

// The description is copied and its hash taken once, so later changes to the caller's desc do not
// reach the block. The sampler count is capped at the description's array size, which keeps the
// sampler loop in activate within bounds.
GFXD3D9StateBlock::GFXD3D9StateBlock(const GFXStateBlockDesc& desc, IDirect3DDevice9* device, U32 samplerCount)
   : mDesc(desc), mHashValue(desc.getHashValue()), mDevice(device),
     mSamplerCount(std::min<U32>(samplerCount, GFXStateBlockDesc::SamplerCount))
{
   // Called here so that it has run before activate looks anything up in the GFXD3D9 tables.
   GFXD3D9EnumTranslate::init();
   // The bits match Direct3D's D3DCOLORWRITEENABLE flags, so the mask goes to the device
   // unchanged; red and alpha alone give 1 | 8 = 9.
   mColorWrites = (desc.colorWriteRed ? 1u : 0u) | (desc.colorWriteGreen ? 2u : 0u) |
                  (desc.colorWriteBlue ? 4u : 0u) | (desc.colorWriteAlpha ? 8u : 0u);
   // Both biases are kept as bits, ready to send. They are therefore compared as integers in
   // activate, where 0.0 and -0.0 count as different.
   mZBias = floatBits(desc.zBias);
   mZSlopeBias = floatBits(desc.zSlopeBias);
}

// Previous must be the block whose states the device holds now. A state that is equal in both
// blocks is skipped, so with a wrong previous the device would keep a stale value. Pass null when
// the device's state is unknown, for instance after a reset, which puts the states back to their
// defaults.
void GFXD3D9StateBlock::activate(const GFXD3D9StateBlock* previous)
{
   if (!mDevice)
      return;
   // Forced application compares against itself, so every comparison reports a change.
   StateSender send(mDevice, previous == nullptr);
   // The reference needs an object even when there is no previous block. In that case the forced
   // flag, not the comparison, makes each state go out.
   const GFXD3D9StateBlock& old = previous ? *previous : *this;
   const GFXStateBlockDesc& a = mDesc;
   const GFXStateBlockDesc& b = old.mDesc;

   // In the calls below, a is this block and b the earlier one; the last argument is the value for
   // the device. Enums go through a translate table, while flags, masks and reference values are
   // passed as they are.
   send.render(D3DRS_ALPHABLENDENABLE, a.blendEnable, b.blendEnable, a.blendEnable);
   send.render(D3DRS_SRCBLEND, a.blendSrc, b.blendSrc, translate(GFXD3D9Blend, a.blendSrc));
   send.render(D3DRS_DESTBLEND, a.blendDest, b.blendDest, translate(GFXD3D9Blend, a.blendDest));
   send.render(D3DRS_BLENDOP, a.blendOp, b.blendOp, translate(GFXD3D9BlendOp, a.blendOp));
   send.render(D3DRS_SEPARATEALPHABLENDENABLE, a.separateAlphaBlendEnable, b.separateAlphaBlendEnable,
               a.separateAlphaBlendEnable);
   send.render(D3DRS_SRCBLENDALPHA, a.separateAlphaBlendSrc, b.separateAlphaBlendSrc,
               translate(GFXD3D9Blend, a.separateAlphaBlendSrc));
   send.render(D3DRS_DESTBLENDALPHA, a.separateAlphaBlendDest, b.separateAlphaBlendDest,
               translate(GFXD3D9Blend, a.separateAlphaBlendDest));
   send.render(D3DRS_BLENDOPALPHA, a.separateAlphaBlendOp, b.separateAlphaBlendOp,
               translate(GFXD3D9BlendOp, a.separateAlphaBlendOp));
   send.render(D3DRS_ALPHATESTENABLE, a.alphaTestEnable, b.alphaTestEnable, a.alphaTestEnable);
   send.render(D3DRS_ALPHAFUNC, a.alphaTestFunc, b.alphaTestFunc, translate(GFXD3D9CmpFunc, a.alphaTestFunc));
   send.render(D3DRS_ALPHAREF, a.alphaTestRef, b.alphaTestRef, DWORD(a.alphaTestRef));
   // Compared as a whole mask: a change in one channel sends all four again, as the device has a
   // single state for them.
   send.render(D3DRS_COLORWRITEENABLE, mColorWrites, old.mColorWrites, mColorWrites);
   send.render(D3DRS_CULLMODE, a.cullMode, b.cullMode, translate(GFXD3D9CullMode, a.cullMode));
   send.render(D3DRS_ZENABLE, a.zEnable, b.zEnable, a.zEnable);
   send.render(D3DRS_ZWRITEENABLE, a.zWriteEnable, b.zWriteEnable, a.zWriteEnable);
   send.render(D3DRS_ZFUNC, a.zFunc, b.zFunc, translate(GFXD3D9CmpFunc, a.zFunc));
   // Already float bits from the constructor, so no conversion is needed here.
   send.render(D3DRS_DEPTHBIAS, mZBias, old.mZBias, mZBias);
   send.render(D3DRS_SLOPESCALEDEPTHBIAS, mZSlopeBias, old.mZSlopeBias, mZSlopeBias);
   send.render(D3DRS_STENCILENABLE, a.stencilEnable, b.stencilEnable, a.stencilEnable);
   send.render(D3DRS_STENCILFAIL, a.stencilFailOp, b.stencilFailOp, translate(GFXD3D9StencilOp, a.stencilFailOp));
   send.render(D3DRS_STENCILZFAIL, a.stencilZFailOp, b.stencilZFailOp,
               translate(GFXD3D9StencilOp, a.stencilZFailOp));
   send.render(D3DRS_STENCILPASS, a.stencilPassOp, b.stencilPassOp, translate(GFXD3D9StencilOp, a.stencilPassOp));
   send.render(D3DRS_STENCILFUNC, a.stencilFunc, b.stencilFunc, translate(GFXD3D9CmpFunc, a.stencilFunc));
   send.render(D3DRS_STENCILREF, a.stencilRef, b.stencilRef, DWORD(a.stencilRef));
   send.render(D3DRS_STENCILMASK, a.stencilMask, b.stencilMask, a.stencilMask);
   send.render(D3DRS_STENCILWRITEMASK, a.stencilWriteMask, b.stencilWriteMask, a.stencilWriteMask);
   send.render(D3DRS_FILLMODE, a.fillMode, b.fillMode, translate(GFXD3D9FillMode, a.fillMode));
   send.render(D3DRS_LIGHTING, a.ffLighting, b.ffLighting, a.ffLighting);
   send.render(D3DRS_COLORVERTEX, a.vertexColorEnable, b.vertexColorEnable, a.vertexColorEnable);
   // Both colours are packed first, so one DWORD comparison covers the four channels.
   const DWORD factor = argb(a.textureFactor), oldFactor = argb(b.textureFactor);
   send.render(D3DRS_TEXTUREFACTOR, factor, oldFactor, factor);

   // Runs over all eight stages whatever mSamplerCount is; only the sampler loop further down
   // depends on that count.
   for (U32 i = 0; i < sTextureStageCount; ++i)
   {
      const GFXSamplerStateDesc& s = a.samplers[i];
      const GFXSamplerStateDesc& t = b.samplers[i];
      send.stage(i, D3DTSS_COLOROP, s.textureColorOp, t.textureColorOp, translate(GFXD3D9TextureOp, s.textureColorOp));
      // Stage arguments, transform flags and the result argument are sent untranslated, so the
      // description must hold values Direct3D understands. Only the two operations go through a
      // table.
      send.stage(i, D3DTSS_COLORARG1, s.colorArg1, t.colorArg1, s.colorArg1);
      send.stage(i, D3DTSS_COLORARG2, s.colorArg2, t.colorArg2, s.colorArg2);
      // Direct3D calls the third operand ARG0, so colorArg3 goes there, and alphaArg3 likewise
      // below. Three-operand operations such as multiply-add and lerp use it.
      send.stage(i, D3DTSS_COLORARG0, s.colorArg3, t.colorArg3, s.colorArg3);
      send.stage(i, D3DTSS_ALPHAOP, s.alphaOp, t.alphaOp, translate(GFXD3D9TextureOp, s.alphaOp));
      send.stage(i, D3DTSS_ALPHAARG1, s.alphaArg1, t.alphaArg1, s.alphaArg1);
      send.stage(i, D3DTSS_ALPHAARG2, s.alphaArg2, t.alphaArg2, s.alphaArg2);
      send.stage(i, D3DTSS_ALPHAARG0, s.alphaArg3, t.alphaArg3, s.alphaArg3);
      send.stage(i, D3DTSS_TEXTURETRANSFORMFLAGS, s.textureTransform, t.textureTransform, s.textureTransform);
      send.stage(i, D3DTSS_RESULTARG, s.resultArg, t.resultArg, s.resultArg);
   }

   // The limit is this block's own count; samplers beyond it are left as they are, even in a
   // forced application.
   for (U32 i = 0; i < mSamplerCount; ++i)
   {
      const GFXSamplerStateDesc& s = a.samplers[i];
      const GFXSamplerStateDesc& t = b.samplers[i];
      send.sampler(i, D3DSAMP_MINFILTER, s.minFilter, t.minFilter, translate(GFXD3D9TextureFilter, s.minFilter));
      send.sampler(i, D3DSAMP_MAGFILTER, s.magFilter, t.magFilter, translate(GFXD3D9TextureFilter, s.magFilter));
      send.sampler(i, D3DSAMP_MIPFILTER, s.mipFilter, t.mipFilter, translate(GFXD3D9TextureFilter, s.mipFilter));
      // Compared as stored but sent as float bits, unlike the depth biases, which are compared as
      // bits.
      send.sampler(i, D3DSAMP_MIPMAPLODBIAS, s.mipLODBias, t.mipLODBias, floatBits(s.mipLODBias));
      send.sampler(i, D3DSAMP_MAXANISOTROPY, s.maxAnisotropy, t.maxAnisotropy, s.maxAnisotropy);
      send.sampler(i, D3DSAMP_ADDRESSU, s.addressModeU, t.addressModeU,
                   translate(GFXD3D9TextureAddress, s.addressModeU));
      send.sampler(i, D3DSAMP_ADDRESSV, s.addressModeV, t.addressModeV,
                   translate(GFXD3D9TextureAddress, s.addressModeV));
      send.sampler(i, D3DSAMP_ADDRESSW, s.addressModeW, t.addressModeW,
                   translate(GFXD3D9TextureAddress, s.addressModeW));
   }
}
