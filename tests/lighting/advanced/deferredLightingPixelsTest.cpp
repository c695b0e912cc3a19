// The deferred colour pass on real pixels: a generated shader pair on the OpenGL back end reads the light
// buffer at its own screen position, through the target's texel parameters, and multiplies the base
// texture by the colour lightinfoUncondition unpacks.
#include "../../shaderGen/pixelQuadFixture.h"
#include "gfx/util/screenSpace.h"
#include "lighting/advanced/advancedLightBufferConditioner.h"
#include "lighting/advanced/advancedLightingFeatures.h"
#include "materials/matTextureTarget.h"
#include "materials/renderPassData.h"
#include "math/mMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace shadergentest;

namespace
{
   class LightBufferTarget : public MatTextureTarget
   {
   public:
      LightBufferTarget() : mConditioner(GFXFormatR8G8B8A8) {}
      GFXTextureObject* getTargetTexture(U32) override { return nullptr; }
      RectI getTargetViewport() override { return RectI(0, 0, Target, Target); }
      void setupSamplerState(GFXSamplerStateDesc*) override {}
      ConditionerFeature* getTargetConditioner() override { return &mConditioner; }

   private:
      AdvancedLightBufferConditioner mConditioner;
   };

   class DeferredLightingPixels : public PixelQuadTest
   {
   protected:
      void TearDown() override
      {
         if (mLightBuffer)
            mLightBuffer->Release();
         AdvancedLightingFeatures::unregisterDeferredFeatures();
         PixelQuadTest::TearDown();
      }

      /// A light buffer larger than the view, point sampled on the sampler.
      void bindLightBuffer(U32 sampler, U32 size, const std::vector<U8>& bytes)
      {
         IDirect3DDevice9* d3d = device->getDevice();
         ASSERT_EQ(d3d->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &mLightBuffer, nullptr), D3D_OK);
         D3DLOCKED_RECT locked = {};
         ASSERT_EQ(mLightBuffer->LockRect(0, &locked, nullptr, 0), D3D_OK);
         for (U32 y = 0; y < size; ++y)
            std::memcpy(static_cast<U8*>(locked.pBits) + y * U32(locked.Pitch), &bytes[y * size * 4], size * 4);
         mLightBuffer->UnlockRect(0);
         d3d->SetTexture(sampler, mLightBuffer);
         d3d->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT);
         d3d->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
         d3d->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
         d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
         d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
      }

   private:
      IDirect3DTexture9* mLightBuffer = nullptr;
   };
}

TEST_F(DeferredLightingPixels, EachPixelTakesTheLightOfItsOwnPlaceInTheView)
{
   startPixels();
   ASSERT_NE(device, nullptr);
   copyLibrary("lighting.hlsl");
   AdvancedLightingFeatures::registerDeferredFeatures(GFXFormatR8G8B8A8);
   LightBufferTarget lightInfo;
   ASSERT_TRUE(MatTextureTarget::registerTarget("lightinfo", &lightInfo));

   // The material binds the base texture into slot 0; the light buffer takes the next.
   ShaderFeature* lighting = FeatureManager::instance().getByType(MFT_RTLighting);
   ASSERT_NE(lighting, nullptr);
   RenderPassData pass;
   pass.mFeatureData.features.addFeature(MFT_DiffuseMap);
   pass.mFeatureData.features.addFeature(MFT_RTLighting);
   lighting->getResourceCounts(pass.mFeatureData);
   U32 texIndex = 1;
   lighting->bindPassTextures(MaterialStageData(), pass.mFeatureData.materialFeatures, pass, texIndex);
   ASSERT_EQ(texIndex, 2u);

   GFXShaderRef shader =
      request(Row{"deferredLighting", Layout::PNT, 3.0f, "0", {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_RTLighting}});
   ASSERT_TRUE(shader) << generated("_P.hlsl");
   GFXShaderConstBufferRef constants = shader->allocConstBuffer();
   constants->set(shader->getShaderConstHandle("$modelview"), MatrixF(true));

   // The view covers Target x Target texels of a buffer of 16, from texel (3, 2) on; the base texture
   // and the buffer get patterns of their own.
   const U32 bufferSize = 16;
   const Point2I origin(3, 2);
   Point4F params;
   screenSpaceTargetParams(Point2I(bufferSize, bufferSize), RectI(origin.x, origin.y, Target, Target), params);
   GFXShaderConstHandle* rtParams = shader->getShaderConstHandle("$rtParams1");
   ASSERT_TRUE(rtParams->isValid()) << "the light buffer follows the base texture";
   constants->set(rtParams, params);

   const std::vector<U8> base = texels(7);
   std::vector<U8> light(bufferSize * bufferSize * 4);
   for (U32 i = 0; i < light.size(); ++i)
      light[i] = U8((i * 37u + (i / 64u) * 11u) % 251u);
   bindTexture(0, base);
   bindLightBuffer(1, bufferSize, light);

   std::vector<U8> expected(Size * Size * 4);
   for (U32 y = 0; y < Size; ++y)
      for (U32 x = 0; x < Size; ++x)
      {
         // Quad pixel (x, y) is pixel (x + 1, y + 1) of the view.
         const U32 texel = ((y + 1 + U32(origin.y)) * bufferSize + (x + 1 + U32(origin.x))) * 4;
         for (U32 c = 0; c < 4; ++c)
         {
            const F32 b = base[(y * Size + x) * 4 + c] / 255.0f;
            const F32 l = c == 3 ? 1.0f : light[texel + c] / 255.0f;
            expected[(y * Size + x) * 4 + c] = U8(std::lround(b * l * 255.0f));
         }
      }
   expectFrame(drawQuad(shader, constants), expected);
   MatTextureTarget::unregisterTarget("lightinfo", &lightInfo);
}
