// Generated baked-light shaders drawn on the OpenGL back end: a quad with the base texture on the first
// texture coordinate and the lightmap or tone map on the mirrored second one; every pixel read back
// equals what lightingPixels.py computes from the same statements on the same texels, within one 8-bit
// step.
#include "generatedShaderFixture.h"
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/gfxD3D9Shader.h"
#include "gfx/D3D9/opengl/glD3D9.h"
#include "gfx/D3D9/openglTestSupport.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   // The quad covers Width x Height pixels one pixel inside the target, so that no pixel centre lies on
   // the edge of the clip volume.
   constexpr UINT Width = 8;
   constexpr UINT Height = 8;
   constexpr UINT TargetWidth = Width + 2;
   constexpr UINT TargetHeight = Height + 2;

   /// A 2 x 2 texture: B, G, R, A bytes of its four texels, rows top first.
   struct Texels
   {
      const char* sampler;
      U32 unit;
      U8 bgra[16];
   };

   struct Vertex
   {
      F32 position[3];
      F32 normal[3];
      F32 uv[2];
      F32 uv2[2];
   };

   std::string hex(const U8* bytes, size_t count)
   {
      std::string text;
      char two[3];
      for (size_t i = 0; i < count; ++i)
      {
         std::snprintf(two, sizeof(two), "%02x", bytes[i]);
         text += two;
      }
      return text;
   }

   /// Pixel coordinates of the target (x right, y down) to clip space, as the engine holds a matrix.
   MatrixF pixelToClip()
   {
      MatrixF m(true);
      m.m[0] = 2.0f / F32(TargetWidth);
      m.m[3] = -1.0f;
      m.m[5] = -2.0f / F32(TargetHeight);
      m.m[7] = 1.0f;
      return m;
   }

   class LightingPixelsTest : public shadergentest::GeneratedShaderTest
   {
   protected:
      /// The generator's device is one of the OpenGL back end instead of the recording one.
      void SetUp() override
      {
         GeneratedShaderTest::SetUp();
         IDirect3D9* d3d = createOpenGLD3D9(D3D_SDK_VERSION);
         ASSERT_NE(d3d, nullptr);
         D3DPRESENT_PARAMETERS params = {};
         params.BackBufferWidth = TargetWidth;
         params.BackBufferHeight = TargetHeight;
         params.BackBufferFormat = D3DFMT_A8R8G8B8;
         params.Windowed = 1;
         ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &gl),
                   D3D_OK);
         device = new D3D9TestDevice(d3d);
         device->attach(gl);
         device->setPixelShaderVersion(3.0f);
         GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
         shadergentest::copyLibrary("varnok.hlsl");
         shadergentest::copyLibrary("lighting.hlsl");
      }

      void TearDown() override
      {
         for (IDirect3DTexture9* texture : textures)
            texture->Release();
         GeneratedShaderTest::TearDown();
      }

      IDirect3DTexture9* makeTexture(const Texels& texels)
      {
         IDirect3DTexture9* texture = nullptr;
         EXPECT_EQ(gl->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
         if (!texture)
            return nullptr;
         D3DLOCKED_RECT locked = {};
         EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
         for (U32 row = 0; row < 2; ++row)
            std::memcpy(static_cast<U8*>(locked.pBits) + row * locked.Pitch, texels.bgra + row * 8, 8);
         texture->UnlockRect(0);
         textures.push_back(texture);
         return texture;
      }

      /// Draws the quad with the generated shaders of the features and reads the frame back.
      std::vector<U8> draw(const std::vector<const MaterialFeatureType*>& types, const std::vector<Texels>& texels)
      {
         shadergentest::initLayout(layout, shadergentest::Layout::PNTT2);
         for (const MaterialFeatureType* type : types)
            features.features.addFeature(*type);
         GFXShaderRef shader = generator->getShader(features, &layout, nullptr);
         EXPECT_TRUE(shader);
         if (!shader)
            return {};
         GFXShaderConstBufferRef constants = shader->allocConstBuffer();
         GFXShaderConstHandle* modelview = shader->getShaderConstHandle("$modelview");
         EXPECT_TRUE(modelview->isValid());
         constants->set(modelview, pixelToClip());

         // Corners half a pixel outside the covered pixels, so pixel centres sample the middles of the
         // texels.
         const F32 l = 0.5f, t = 0.5f, r = F32(Width) + 0.5f, b = F32(Height) + 0.5f;
         const Vertex quad[4] = {{{l, t, 0}, {0, 0, 1}, {0, 0}, {1, 0}},
                                 {{r, t, 0}, {0, 0, 1}, {1, 0}, {0, 0}},
                                 {{l, b, 0}, {0, 0, 1}, {0, 1}, {1, 1}},
                                 {{r, b, 0}, {0, 0, 1}, {1, 1}, {0, 1}}};
         const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                               {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                               {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                               {0, 32, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                               D3DDECL_END};
         IDirect3DVertexDeclaration9* decl = nullptr;
         EXPECT_EQ(gl->CreateVertexDeclaration(elements, &decl), D3D_OK);
         IDirect3DVertexBuffer9* vb = nullptr;
         EXPECT_EQ(gl->CreateVertexBuffer(sizeof(quad), 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
         void* vertices = nullptr;
         EXPECT_EQ(vb->Lock(0, 0, &vertices, 0), D3D_OK);
         std::memcpy(vertices, quad, sizeof(quad));
         vb->Unlock();

         device->setShader(shader);
         device->setShaderConstBufferInternal(constants);
         for (const Texels& t : texels)
            gl->SetTexture(t.unit, makeTexture(t));
         EXPECT_EQ(gl->BeginScene(), D3D_OK);
         gl->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(0, 0, 0, 0), 1.0f, 0);
         gl->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
         gl->SetVertexDeclaration(decl);
         gl->SetStreamSource(0, vb, 0, sizeof(Vertex));
         EXPECT_EQ(gl->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
         gl->EndScene();
         IDirect3DSurface9* back = nullptr;
         gl->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
         const std::vector<U8> frame = OpenGLTest::readTarget(gl, back);
         back->Release();
         std::vector<U8> pixels;
         if (frame.size() == size_t(TargetWidth) * TargetHeight * 4)
            for (UINT y = 1; y <= Height; ++y)
               pixels.insert(pixels.end(), frame.begin() + (y * TargetWidth + 1) * 4,
                             frame.begin() + (y * TargetWidth + 1 + Width) * 4);
         for (const Texels& t : texels)
            gl->SetTexture(t.unit, nullptr);
         device->disableShaders();
         gl->SetStreamSource(0, nullptr, 0, 0);
         vb->Release();
         decl->Release();
         return pixels;
      }

      static std::vector<U8> reference(const char* row, const std::vector<Texels>& texels)
      {
         std::ostringstream scene;
         scene << "size " << Width << " " << Height << "\n";
         for (const Texels& t : texels)
            scene << "texture " << t.sampler << " 2 2 " << hex(t.bgra, sizeof(t.bgra)) << "\n";
         scene << "row " << row << "\n";
         const ToolResult result = runTool(
            {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/shaderGen/lightingPixels.py"}, scene.str());
         EXPECT_EQ(result.exitCode, 0) << "lightingPixels.py failed";
         std::vector<U8> frame;
         const std::string prefix = "frame ";
         if (result.output.compare(0, prefix.size(), prefix) != 0)
            return frame;
         for (size_t i = prefix.size(); i + 1 < result.output.size() && result.output[i] != '\n'; i += 2)
            frame.push_back(U8(std::stoul(result.output.substr(i, 2), nullptr, 16)));
         return frame;
      }

      static void expectWithinOneStep(const std::vector<U8>& actual, const std::vector<U8>& expected)
      {
         ASSERT_EQ(actual.size(), size_t(Width) * Height * 4);
         ASSERT_EQ(expected.size(), actual.size());
         U32 wrong = 0;
         for (size_t i = 0; i < actual.size(); ++i)
            if (std::abs(int(actual[i]) - int(expected[i])) > 1 && ++wrong <= 8)
               ADD_FAILURE() << "pixel " << (i / 4) % Width << ", " << (i / 4) / Width << " channel " << "bgra"[i % 4]
                             << ": " << int(actual[i]) << ", expected " << int(expected[i]);
         EXPECT_EQ(wrong, 0u);

      }

      IDirect3DDevice9* gl = nullptr;
      std::vector<IDirect3DTexture9*> textures;
   };

   // Four distinct texels each, so a swapped coordinate set or sampler shows.
   const Texels Base{"diffuseMap", 0, {200, 100, 50, 255, 10, 240, 120, 128, 90, 30, 250, 64, 160, 160, 20, 220}};
   const Texels Light{"lightMap", 1, {255, 128, 64, 255, 40, 200, 255, 100, 128, 128, 128, 255, 0, 90, 180, 30}};
   const Texels Tone{"toneMap", 1, {30, 120, 200, 100, 240, 10, 90, 170, 128, 64, 32, 250, 60, 180, 220, 5}};
}

TEST_F(LightingPixelsTest, LightmapMultipliesTheBaseTexture)
{
   const std::vector<Texels> texels = {Base, Light};
   expectWithinOneStep(draw({&MFT_VertTransform, &MFT_DiffuseMap, &MFT_LightMap}, texels),
                       reference("lightmap", texels));
}

TEST_F(LightingPixelsTest, ToneMapBlendsExponentiallyOverTheBaseTexture)
{
   const std::vector<Texels> texels = {Base, Tone};
   expectWithinOneStep(draw({&MFT_VertTransform, &MFT_DiffuseMap, &MFT_ToneMap}, texels),
                       reference("toneMap", texels));
}
