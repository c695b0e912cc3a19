// Engine shaders on the OpenGL back end, end to end: HLSL compiled through the helper library, an engine
// matrix and colours set by handle, uploaded by the constant buffer, and read back as pixels. The matrix
// goes in as the engine holds it (column vectors, translation in the last column), so a wrong transpose
// would move the quad or lose it.
#include "../../console/consoleCapture.h"
#include "../../core/fsTestSupport.h"
#include "d3d9TestDevice.h"
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/gfxD3D9Shader.h"
#include "gfx/D3D9/opengl/glD3D9.h"
#include "gfx/D3D9/openglTestSupport.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "core/volume.h"
#include "platform/platformVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
   constexpr UINT Width = 32;
   constexpr UINT Height = 32;

   std::string fixture(const char* name)
   {
      return fstest::readHostFile(std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/D3D9/shaders/" + name);
   }

   /// Pixel coordinates (x right, y down) to clip space, moved right by shiftX pixels first, as the engine
   /// writes a matrix: rows of m, translation in m[3], m[7], m[11].
   MatrixF pixelToClip(F32 shiftX)
   {
      MatrixF m(true);
      m.m[0] = 2.0f / F32(Width);
      m.m[3] = 2.0f * shiftX / F32(Width) - 1.0f;
      m.m[5] = -2.0f / F32(Height);
      m.m[7] = 1.0f;
      return m;
   }

   U8 channel(F32 value)
   {
      return U8(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f));
   }
}

TEST(OpenGLShaderConstantsTest, ConstantsSetByHandleChangeThePixels)
{
   fstest::TempDir temp;
   fstest::writeHostFile(temp / "quadV.hlsl", fixture("quadV.hlsl"));
   fstest::writeHostFile(temp / "quadP.hlsl", fixture("quadP.hlsl"));
   Varnok::FS::FileSystemRef fs = Platform::FS::createNativeFS(temp.path().c_str());
   Varnok::FS::Mount("quad", fs);
   D3DXLoader::setLibraryName(nullptr);
   D3DXLoader::bind();
   ASSERT_TRUE(D3DXLoader::isLoaded());

   IDirect3D9* d3d = createOpenGLD3D9(D3D_SDK_VERSION);
   ASSERT_NE(d3d, nullptr);
   D3DPRESENT_PARAMETERS params = {};
   params.BackBufferWidth = Width;
   params.BackBufferHeight = Height;
   params.BackBufferFormat = D3DFMT_A8R8G8B8;
   params.Windowed = 1;
   IDirect3DDevice9* gl = nullptr;
   ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &gl), D3D_OK);
   D3D9TestDevice* device = new D3D9TestDevice(d3d);
   device->attach(gl);
   device->setPixelShaderVersion(3.0f);

   {
      GFXShaderRef shader(device->createShader());
      ConsoleCapture capture;
      ASSERT_TRUE(shader->init(Varnok::Path("quad:/quadV.hlsl"), Varnok::Path("quad:/quadP.hlsl"), 3.0f,
                               Vector<GFXShaderMacro>()))
         << capture.text();
      GFXShaderConstBufferRef constants = shader->allocConstBuffer();
      ASSERT_FALSE(constants.isNull());
      GFXShaderConstHandle* modelview = shader->getShaderConstHandle("$modelview");
      GFXShaderConstHandle* tint = shader->getShaderConstHandle("$tint");
      GFXShaderConstHandle* scale = shader->getShaderConstHandle("$scale");
      ASSERT_TRUE(modelview->isValid() && tint->isValid() && scale->isValid());

      // The left half of the frame: a quad 16 pixels wide.
      const D3DVERTEXELEMENT9 layout[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END};
      IDirect3DVertexDeclaration9* decl = nullptr;
      ASSERT_EQ(gl->CreateVertexDeclaration(layout, &decl), D3D_OK);
      const F32 quad[4][3] = {{0, 0, 0}, {16, 0, 0}, {0, 32, 0}, {16, 32, 0}};
      IDirect3DVertexBuffer9* vb = nullptr;
      ASSERT_EQ(gl->CreateVertexBuffer(sizeof(quad), 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
      void* data = nullptr;
      ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
      std::memcpy(data, quad, sizeof(quad));
      vb->Unlock();

      auto draw = [&]() {
         device->setShader(shader);
         device->setShaderConstBufferInternal(constants);
         EXPECT_EQ(gl->BeginScene(), D3D_OK);
         gl->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_ARGB(255, 0, 0, 0), 1.0f, 0);
         gl->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
         gl->SetVertexDeclaration(decl);
         gl->SetStreamSource(0, vb, 0, sizeof(quad[0]));
         EXPECT_EQ(gl->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
         gl->EndScene();
         IDirect3DSurface9* back = nullptr;
         gl->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
         std::vector<U8> pixels = OpenGLTest::readTarget(gl, back);
         back->Release();
         pixels.resize(Width * Height * 4);
         return pixels;
      };
      /// B, G, R of the pixel at the middle of the left or right half.
      auto at = [&](const std::vector<U8>& pixels, bool right) {
         const U8* p = &pixels[(16 * Width + (right ? 24 : 8)) * 4];
         return std::vector<int>{p[2], p[1], p[0]};
      };

      const struct
      {
         const char* what;
         F32 shiftX;
         ColorF tint, scale;
      } steps[] = {
         {"left half, tinted", 0.0f, ColorF(1.0f, 0.5f, 0.25f, 1.0f), ColorF(1, 1, 1, 1)},
         {"a new tint", 0.0f, ColorF(0.0f, 1.0f, 1.0f, 1.0f), ColorF(1, 1, 1, 1)},
         {"scaled in the pixel stage", 0.0f, ColorF(0.0f, 1.0f, 1.0f, 1.0f), ColorF(1, 0.5f, 0.25f, 1)},
         {"moved right by the matrix's translation", 16.0f, ColorF(1.0f, 1.0f, 1.0f, 1.0f), ColorF(1, 1, 1, 1)},
      };
      for (const auto& step : steps)
      {
         constants->set(modelview, pixelToClip(step.shiftX));
         constants->set(tint, step.tint);
         constants->set(scale, step.scale);
         const std::vector<U8> pixels = draw();
         const std::vector<int> lit = {channel(step.tint.red * step.scale.red),
                                       channel(step.tint.green * step.scale.green),
                                       channel(step.tint.blue * step.scale.blue)};
         const std::vector<int> black = {0, 0, 0};
         const bool right = step.shiftX > 0;
         const std::vector<int> inside = at(pixels, right), outside = at(pixels, !right);
         for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(inside[c], lit[c], 1) << step.what << ", channel " << c;
         EXPECT_EQ(outside, black) << step.what;
      }

      device->disableShaders();
      vb->Release();
      decl->Release();
   }
   delete device;
   if (fs->getChangeNotifier())
      fs->getChangeNotifier()->stopNotifier();
   Varnok::FS::Unmount(fs);
}
