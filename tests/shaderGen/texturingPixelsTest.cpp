// The texturing features' arithmetic on real pixels: shader pairs generated for a feature set and
// compiled on the OpenGL back end draw one quad over the whole target with textures and constants set
// through the shader's own handles; every pixel read back must equal what texturingReference.py computes
// from the same statements on the same texels, within one 8-bit step.
#include "../gfx/D3D9/openglTestSupport.h"
#include "generatedShaderFixture.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "math/mMatrix.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using namespace shadergentest;

namespace
{
   constexpr U32 Size = 8;          ///< of the textures, and of the quad in pixels
   constexpr U32 Target = Size + 2; ///< the quad and a frame of one pixel

   struct Vertex
   {
      F32 x, y, z;
      F32 nx, ny, nz;
      F32 u, v;
      F32 u2, v2;
   };

   const D3DVERTEXELEMENT9 sLayout[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                        {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                        {0, 32, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                        D3DDECL_END};

   struct Constant
   {
      const char* name;
      std::vector<F32> value; ///< one to four floats
   };

   struct PixelRow
   {
      const char* name; ///< the statements of the reference script's row
      std::vector<const MaterialFeatureType*> features;
      std::vector<const char*> samplers;
      std::vector<Constant> constants;
   };

   void PrintTo(const PixelRow& row, std::ostream* os)
   {
      *os << row.name;
   }

   /// B, G, R, A bytes of a Size x Size texture, distinct for each seed.
   std::vector<U8> texels(U32 seed)
   {
      std::vector<U8> bytes(Size * Size * 4);
      U32 state = seed * 2654435761u + 12345u;
      for (U8& b : bytes)
      {
         state = state * 1103515245u + 12345u;
         b = U8(state >> 23);
      }
      return bytes;
   }

   std::string hex(const std::vector<U8>& bytes)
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

   std::vector<U8> unhex(const std::string& text)
   {
      std::vector<U8> bytes;
      for (size_t i = 0; i + 1 < text.size(); i += 2)
         bytes.push_back(U8(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
      return bytes;
   }

   class TexturingPixels : public GeneratedShaderTest, public ::testing::WithParamInterface<PixelRow>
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

      /// A texture on the device's sampler, point sampled so each pixel reads exactly one texel.
      void bindTexture(IDirect3DDevice9* d3d, U32 sampler, const std::vector<U8>& bytes)
      {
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

      std::vector<IDirect3DTexture9*> mTextures;
      IDirect3DVertexDeclaration9* mDecl = nullptr;
      IDirect3DVertexBuffer9* mVB = nullptr;
   };

   const PixelRow Rows[] = {
      {"overlay", {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_OverlayMap}, {"diffuseMap", "overlayMap"}, {}},
      {"detail",
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_DetailMap},
       {"diffuseMap", "detailMap"},
       {{"detailScale", {1.0f, 1.0f}}}},
      {"diffuseColor",
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_DiffuseColor},
       {"diffuseMap"},
       {{"diffuseMaterialColor", {0.25f, -0.125f, 0.5f, -0.25f}}}},
      {"colorMultiply",
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_ColorMultiply},
       {"diffuseMap"},
       {{"colorMultiply", {0.9f, 0.1f, 0.4f, 0.6f}}}},
      {"visibility", {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_Visibility}, {"diffuseMap"}, {{"visibility", {0.5f}}}},
      {"alphaTest", {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_AlphaTest}, {"diffuseMap"}, {{"alphaTestValue", {0.5f}}}},
      {"chain",
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_OverlayMap, &MFT_DetailMap, &MFT_DiffuseColor, &MFT_ColorMultiply,
        &MFT_AlphaTest, &MFT_Visibility},
       {"diffuseMap", "overlayMap", "detailMap"},
       {{"detailScale", {1.0f, 1.0f}},
        {"diffuseMaterialColor", {0.1f, 0.2f, -0.3f, 0.4f}},
        {"colorMultiply", {0.2f, 0.7f, 0.5f, 0.3f}},
        {"alphaTestValue", {0.6f}},
        {"visibility", {0.75f}}}},
   };
}

TEST_P(TexturingPixels, EveryPixelEqualsTheStatementsEvaluatedOnTheSameTexels)
{
   const PixelRow& row = GetParam();
   const std::string python = "/usr/bin/python3";
   if (!toolAvailable(python))
      GTEST_SKIP() << "python3 is not installed";
   startOn(D3D9TestDevice::createOpenGL(Target, Target), 3.0f);
   ASSERT_NE(device, nullptr);
   IDirect3DDevice9* d3d = device->getDevice();

   GFXShaderRef shader = request(Row{row.name, Layout::PNTT2, 3.0f, "0", row.features});
   ASSERT_TRUE(shader) << generated("_V.hlsl") << generated("_P.hlsl");
   GFXShaderConstBufferRef constants = shader->allocConstBuffer();
   constants->set(shader->getShaderConstHandle("$modelview"), MatrixF(true));

   std::ostringstream scene;
   scene << "size " << Size << " " << Size << "\nclear 10 20 30 40\nrow " << row.name << "\n";
   U32 seed = 1;
   for (const char* sampler : row.samplers)
   {
      const std::vector<U8> bytes = texels(seed++);
      const S32 unit = shader->getShaderConstHandle(String("$") + sampler)->getSamplerRegister();
      ASSERT_GE(unit, 0) << sampler;
      bindTexture(d3d, U32(unit), bytes);
      scene << "texture " << sampler << " " << hex(bytes) << "\n";
   }
   for (const Constant& c : row.constants)
   {
      GFXShaderConstHandle* handle = shader->getShaderConstHandle(String("$") + c.name);
      ASSERT_TRUE(handle->isValid()) << c.name;
      Point4F value(0, 0, 0, 0);
      for (size_t i = 0; i < c.value.size(); ++i)
         value[i] = c.value[i];
      switch (c.value.size())
      {
         case 1: constants->set(handle, value.x); break;
         case 2: constants->set(handle, Point2F(value.x, value.y)); break;
         default: constants->set(handle, value); break;
      }
      scene << "const " << c.name;
      for (F32 v : c.value)
         scene << " " << v;
      scene << "\n";
   }

   device->setShader(shader);
   device->setShaderConstBufferInternal(constants);
   ASSERT_EQ(d3d->CreateVertexDeclaration(sLayout, &mDecl), D3D_OK);
   d3d->SetVertexDeclaration(mDecl);
   d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
   d3d->SetRenderState(D3DRS_ZENABLE, 0);
   d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
   d3d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);

   // Pixel centres sit on whole coordinates. The quad spans 0.5 to Size + 0.5 of a target one pixel
   // larger on each side, so no pixel centre lies on its border, where fill rules may differ; each
   // pixel inside meets the centre of its own texel, and the frame around it keeps the clear colour.
   const F32 left = 2.0f * 0.5f / Target - 1.0f, right = 2.0f * (Size + 0.5f) / Target - 1.0f;
   const Vertex quad[4] = {{left, -left, 0.5f, 0, 0, 1, 0, 0, 0, 0},
                           {right, -left, 0.5f, 0, 0, 1, 1, 0, 1, 0},
                           {left, -right, 0.5f, 0, 0, 1, 0, 1, 0, 1},
                           {right, -right, 0.5f, 0, 0, 1, 1, 1, 1, 1}};
   ASSERT_EQ(d3d->CreateVertexBuffer(sizeof(quad), D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &mVB, nullptr), D3D_OK);
   void* data = nullptr;
   ASSERT_EQ(mVB->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
   std::memcpy(data, quad, sizeof(quad));
   mVB->Unlock();
   d3d->SetStreamSource(0, mVB, 0, sizeof(Vertex));
   ASSERT_EQ(d3d->BeginScene(), D3D_OK);
   d3d->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(40, 30, 20, 10), 1.0f, 0);
   ASSERT_EQ(d3d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
   d3d->EndScene();
   IDirect3DSurface9* back = nullptr;
   ASSERT_EQ(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
   const std::vector<U8> frame = OpenGLTest::readTarget(d3d, back);
   back->Release();

   const ToolResult reference =
      runTool({python, std::string(SKELMORE_TEST_SOURCE_DIR) + "/shaderGen/texturingReference.py"}, scene.str());
   ASSERT_EQ(reference.exitCode, 0) << reference.output;
   ASSERT_EQ(reference.output.rfind("frame ", 0), 0u) << reference.output;
   std::string text = reference.output.substr(6);
   while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
      text.pop_back();
   const std::vector<U8> expected = unhex(text);
   ASSERT_EQ(frame.size(), size_t(Target * Target * 4));
   ASSERT_EQ(expected.size(), size_t(Size * Size * 4));
   const U8 clear[4] = {10, 20, 30, 40};
   U32 wrong = 0;
   for (U32 y = 0; y < Target; ++y)
      for (U32 x = 0; x < Target; ++x)
      {
         const bool inside = x >= 1 && x <= Size && y >= 1 && y <= Size;
         for (U32 c = 0; c < 4; ++c)
         {
            const int got = frame[(y * Target + x) * 4 + c];
            const int want = inside ? expected[((y - 1) * Size + (x - 1)) * 4 + c] : clear[c];
            if (std::abs(got - want) > 1 && wrong++ < 8)
               ADD_FAILURE() << "pixel " << x << "," << y << " byte " << c << ": " << got << ", expected " << want;
         }
      }
   EXPECT_EQ(wrong, 0u) << generated("_P.hlsl");
}

INSTANTIATE_TEST_SUITE_P(Features, TexturingPixels, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<PixelRow>& info) { return std::string(info.param.name); });
