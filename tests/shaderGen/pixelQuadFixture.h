// The fixture of the pixel tests of generated shaders: the generator's device is one of the OpenGL back
// end, a quad drawn with a generated pair covers Size x Size pixels inside a frame of one pixel, and the
// frame read back is compared with what featureReference.py computes from the same statements.
//
// Pixel centres sit on whole coordinates. The quad spans 0.5 to Size + 0.5 of a target one pixel larger
// on each side, so no pixel centre lies on its border, where fill rules may differ; each pixel inside
// meets the centre of its own texel, and the frame around it keeps the clear colour.
#pragma once

#include "../gfx/D3D9/openglTestSupport.h"
#include "generatedShaderFixture.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace shadergentest
{
   constexpr U32 Size = 8;          ///< of the textures, and of the quad in pixels
   constexpr U32 Target = Size + 2; ///< the quad and a frame of one pixel

   /// The colour of every vertex of the quad: distinct channels, none at either end of the range.
   inline const U8 VertexColour[4] = {250, 120, 30, 200}; ///< B, G, R, A

   /// The clear colour of the frame, as B, G, R, A bytes.
   inline const U8 FrameColour[4] = {10, 20, 30, 40};

   /// B, G, R, A bytes of a Size x Size texture, distinct for each seed. No byte is 255, so that a
   /// texel inverted as 1 - t never reaches zero.
   inline std::vector<U8> texels(U32 seed)
   {
      std::vector<U8> bytes(Size * Size * 4);
      U32 state = seed * 2654435761u + 12345u;
      for (U8& b : bytes)
      {
         state = state * 1103515245u + 12345u;
         b = U8((state >> 23) % 255);
      }
      return bytes;
   }

   using OpenGLTest::hex;

   /// The world position of the centre of pixel (x, y) of the quad, which lies in the plane z = 0.5
   /// facing +z with the identity transforms.
   inline Point3F quadPosition(U32 x, U32 y)
   {
      return Point3F(2.0f * F32(x + 1) / Target - 1.0f, 1.0f - 2.0f * F32(y + 1) / Target, 0.5f);
   }

   class PixelQuadTest : public GeneratedShaderTest
   {
   protected:
      void TearDown() override
      {
         for (IDirect3DTexture9* texture : mTextures)
            texture->Release();
         if (mVB)
            mVB->Release();
         if (mDecl)
            mDecl->Release();
         GeneratedShaderTest::TearDown();
      }

      /// The generator on a device of the OpenGL back end at pixel shader version 3.0.
      void startPixels() { startOn(D3D9TestDevice::createOpenGL(Target, Target), 3.0f); }

      /// A Size x Size texture on the device's sampler, point sampled so each pixel reads exactly one texel.
      void bindTexture(U32 sampler, const std::vector<U8>& bytes)
      {
         IDirect3DDevice9* d3d = device->getDevice();
         IDirect3DTexture9* texture = nullptr;
         ASSERT_EQ(d3d->CreateTexture(Size, Size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
         mTextures.push_back(texture);
         D3DLOCKED_RECT locked = {};
         ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
         for (U32 y = 0; y < Size; ++y)
            std::memcpy(static_cast<U8*>(locked.pBits) + y * U32(locked.Pitch), &bytes[y * Size * 4], Size * 4);
         texture->UnlockRect(0);
         d3d->SetTexture(sampler, texture);
         d3d->SetSamplerState(sampler, D3DSAMP_MINFILTER, D3DTEXF_POINT);
         d3d->SetSamplerState(sampler, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
         d3d->SetSamplerState(sampler, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
         d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
         d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
      }

      /// Draws the quad (position, normal +z, tangent +x, binormal +y, both texture coordinates running 0 to 1,
      /// VertexColour) with the shader and its constants on the cleared target, and reads the whole target
      /// back; empty on failure.
      std::vector<U8> drawQuad(GFXShader* shader, GFXShaderConstBuffer* constants)
      {
         struct Vertex
         {
            F32 x, y, z;
            F32 nx, ny, nz;
            F32 u, v;
            F32 u2, v2;
            D3DCOLOR colour;
            F32 tx, ty, tz;
            F32 bx, by, bz;
         };
         static const D3DVERTEXELEMENT9 layout[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                                    {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                                    {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                                    {0, 32, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                                    {0, 40, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                                    {0, 44, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
                                                    {0, 56, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0},
                                                    D3DDECL_END};
         IDirect3DDevice9* d3d = device->getDevice();
         device->setShader(shader);
         device->setShaderConstBufferInternal(constants);
         if (!mDecl && d3d->CreateVertexDeclaration(layout, &mDecl) != D3D_OK)
            return {};
         d3d->SetVertexDeclaration(mDecl);
         d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
         d3d->SetRenderState(D3DRS_ZENABLE, 0);
         d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
         d3d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);

         const F32 left = 2.0f * 0.5f / Target - 1.0f, right = 2.0f * (Size + 0.5f) / Target - 1.0f;
         const D3DCOLOR c = D3DCOLOR_ARGB(VertexColour[3], VertexColour[2], VertexColour[1], VertexColour[0]);
         const Vertex quad[4] = {{left, -left, 0.5f, 0, 0, 1, 0, 0, 0, 0, c, 1, 0, 0, 0, 1, 0},
                                 {right, -left, 0.5f, 0, 0, 1, 1, 0, 1, 0, c, 1, 0, 0, 0, 1, 0},
                                 {left, -right, 0.5f, 0, 0, 1, 0, 1, 0, 1, c, 1, 0, 0, 0, 1, 0},
                                 {right, -right, 0.5f, 0, 0, 1, 1, 1, 1, 1, c, 1, 0, 0, 0, 1, 0}};
         if (!mVB &&
             d3d->CreateVertexBuffer(sizeof(quad), D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &mVB, nullptr) != D3D_OK)
            return {};
         void* data = nullptr;
         if (mVB->Lock(0, 0, &data, D3DLOCK_DISCARD) != D3D_OK)
            return {};
         std::memcpy(data, quad, sizeof(quad));
         mVB->Unlock();
         d3d->SetStreamSource(0, mVB, 0, sizeof(Vertex));
         if (d3d->BeginScene() != D3D_OK)
            return {};
         d3d->Clear(0, nullptr, D3DCLEAR_TARGET,
                    D3DCOLOR_ARGB(FrameColour[3], FrameColour[2], FrameColour[1], FrameColour[0]), 1.0f, 0);
         const bool drawn = d3d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2) == D3D_OK;
         d3d->EndScene();
         IDirect3DSurface9* back = nullptr;
         if (!drawn || d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK)
            return {};
         std::vector<U8> frame = OpenGLTest::readTarget(d3d, back);
         back->Release();
         return frame;
      }

      /// The inner Size x Size pixels featureReference.py computes for the scene; empty on failure.
      static std::vector<U8> reference(const std::string& scene)
      {
         const ToolResult result = runTool(
            {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/shaderGen/featureReference.py"}, scene);
         EXPECT_EQ(result.exitCode, 0) << result.output;
         if (result.output.rfind("frame ", 0) != 0)
            return {};
         std::vector<U8> bytes;
         for (size_t i = 6; i + 1 < result.output.size() && result.output[i] != '\n'; i += 2)
            bytes.push_back(U8(std::strtoul(result.output.substr(i, 2).c_str(), nullptr, 16)));
         return bytes;
      }

      /// Every pixel of the quad within one 8-bit step of the reference, the frame around it untouched.
      void expectFrame(const std::vector<U8>& frame, const std::vector<U8>& expected)
      {
         ASSERT_EQ(frame.size(), size_t(Target * Target * 4));
         ASSERT_EQ(expected.size(), size_t(Size * Size * 4));
         U32 wrong = 0;
         for (U32 y = 0; y < Target; ++y)
            for (U32 x = 0; x < Target; ++x)
            {
               const bool inside = x >= 1 && x <= Size && y >= 1 && y <= Size;
               for (U32 c = 0; c < 4; ++c)
               {
                  const int got = frame[(y * Target + x) * 4 + c];
                  const int want = inside ? expected[((y - 1) * Size + (x - 1)) * 4 + c] : FrameColour[c];
                  if (std::abs(got - want) > 1 && wrong++ < 8)
                     ADD_FAILURE() << "pixel " << x << "," << y << " byte " << c << ": " << got << ", expected "
                                   << want;
               }
            }
         EXPECT_EQ(wrong, 0u) << generated("_P.hlsl");
      }

   private:
      std::vector<IDirect3DTexture9*> mTextures;
      IDirect3DVertexDeclaration9* mDecl = nullptr;
      IDirect3DVertexBuffer9* mVB = nullptr;
   };
}
