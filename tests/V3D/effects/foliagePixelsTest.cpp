// Real pixels: a placed billboard drawn through the foliage shader on the OpenGL back end covers the pixels
// that the outside projection of the model's quad gives, in the colour of its PIL texture, and nothing else.
#include "foliageTestSupport.h"

#include "../../gfx/D3D9/d3d9TestDevice.h"
#include "../../gfx/D3D9/openglTestSupport.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "materials/shaderData.h"
#include "materials/textureTestDevice.h"
#include "platform/platformVolume.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "support/tempDir.h"

using namespace foliageTest;

namespace
{
   constexpr U32 Width = 48;
   constexpr U32 Height = 48;
   /// World units across half the view.
   constexpr F32 HalfView = 4.0f;
}

class FoliagePixelsTest : public FoliageTest
{
protected:
   void SetUp() override
   {
      D3DXLoader::setLibraryName(nullptr);
      D3DXLoader::bind();
      ASSERT_TRUE(D3DXLoader::isLoaded());
      device = D3D9TestDevice::createOpenGL<TextureTestDevice>(Width, Height);
      if (!device)
         GTEST_SKIP() << "no OpenGL back end here";
      device->setPixelShaderVersion(3.0f);
      shaders = Platform::FS::createNativeFS(SKELMORE_TEST_SOURCE_DIR "/V3D/effects/shaders");
      ASSERT_TRUE(Varnok::FS::Mount("foliagePixelShaders", shaders));
      ASSERT_TRUE(dir.made());
      disk = Platform::FS::createNativeFS(dir.path().c_str());
      ASSERT_TRUE(Varnok::FS::Mount("foliagePixelGame", disk));
      Con::evaluate("new ShaderData(fxFoliageReplicatorShader) {"
                    "DXVertexShaderFile = \"foliagePixelShaders:/foliageV.hlsl\";"
                    "DXPixelShaderFile = \"foliagePixelShaders:/foliageP.hlsl\"; pixVersion = 2.0;"
                    "samplerNames[0] = \"$diffuseMap\"; samplerNames[1] = \"$alphaMap\"; };");
      FoliageTest::SetUp();
   }
   void TearDown() override
   {
      FoliageTest::TearDown();
      Con::evaluate("if (isObject(fxFoliageReplicatorShader)) fxFoliageReplicatorShader.delete();");
      for (Varnok::FS::FileSystemRef* fs : {&shaders, &disk})
         if (*fs)
         {
            if ((*fs)->getChangeNotifier())
               (*fs)->getChangeNotifier()->stopNotifier();
            Varnok::FS::Unmount(*fs);
         }
      if (device)
         GFXDevice::destroy();
   }

   D3D9TestDevice* device = nullptr;
   Varnok::FS::FileSystemRef shaders;
   Varnok::FS::FileSystemRef disk;
   TempDir dir{"foliagePixels"};
};

TEST_F(FoliagePixelsTest, ABillboardLightsItsProjectedPixelsInItsTextureColour)
{
   const std::string png = "import sys\nfrom PIL import Image\n"
                           "Image.new('RGBA', (8, 8), (200, 120, 40, 255)).save(sys.argv[1])\n";
   ASSERT_EQ(runTool({"/usr/bin/python3", "-c", png, dir / "leaf.png"}).exitCode, 0);

   const std::string fields = "FoliageCount=1 OuterRadiusX=10 OuterRadiusY=10 CullResolution=8 FixSizeToMax=1 "
                              "MaxHeight=4.0 RandomFlip=0 Seed=321 FoliageRetries=20";
   const std::vector<std::string> answer = model("place " + fields);
   ASSERT_FALSE(answer.empty());
   ASSERT_EQ(answer[0].rfind("quad ", 0), 0u) << answer[0];
   std::istringstream quad(answer[0].substr(5));
   F32 x = 0, y = 0, z = 0, w = 0, h = 0;
   quad >> x >> y >> z >> w >> h;
   ASSERT_FLOAT_EQ(w, 4.0f);

   ConsoleCapture quiet;
   ClientFoliage* foliage = replicated(server(
      "FoliageFile = \"foliagePixelGame:/leaf.png\"; FoliageCount = 1; OuterRadiusX = 10; OuterRadiusY = 10;"
      "CullResolution = 8; FixSizeToMax = 1; MaxHeight = 4; RandomFlip = 0; Seed = 321;"
      "MinLuminance = 1; MaxLuminance = 1;"));
   ASSERT_EQ(foliage->getPlacedCount(), 1u);
   ASSERT_NE(foliage->getShader(), nullptr);

   // The camera stands 10 units before the billboard looking along +y, 2 units above its base: the
   // billboard faces it squarely. Clip x = (X - x) / 4, clip y = (Z - z - 2) / 4.
   const Point3F eye(x, y - 10.0f, z + 2.0f);
   MatrixF proj(true);
   proj.m[0] = 1.0f / HalfView;
   proj.m[3] = -eye.x / HalfView;
   proj.m[5] = 0.0f;
   proj.m[6] = 1.0f / HalfView;
   proj.m[7] = -eye.z / HalfView;
   proj.m[10] = 0.0f;
   proj.m[11] = 0.5f;
   device->setProjectionMatrix(proj);
   device->setViewMatrix(MatrixF(true));
   device->setWorldMatrix(MatrixF(true));

   SceneGraph graph(true);
   MatrixF camera(true);
   camera.setPosition(eye);
   Frustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1000.0f, camera);
   SceneState state(nullptr, &graph, SceneState::DiffusePass, 0, frustum, RectI(0, 0, Width, Height), true, false);

   IDirect3DDevice9* d3d = device->getDevice();
   ASSERT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
   ASSERT_EQ(d3d->BeginScene(), D3D_OK);
   foliage->renderObject(nullptr, &state, nullptr);
   d3d->EndScene();
   IDirect3DSurface9* back = nullptr;
   ASSERT_EQ(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
   const std::vector<U8> pixels = OpenGLTest::readTarget(d3d, back);
   back->Release();
   ASSERT_EQ(pixels.size(), size_t(Width * Height * 4));

   // The quad in clip space: centre (0, (h / 2 - 2) / 4), size w / 4 (square, as FixSizeToMax makes it).
   std::ostringstream request;
   request << Width << " " << Height << "\n" << std::hexfloat << 0.0 << " 0 " << double((h / 2 - 2.0f) / HalfView)
           << " " << double(w / HalfView) << "\n";
   const std::vector<std::string> coverage = reference::run("effects/particlePixels.py", request.str());
   ASSERT_EQ(coverage.size(), 1u);
   ASSERT_EQ(coverage[0].size(), size_t(Width * Height));

   const U8 lit[3] = {40, 120, 200}; // B, G, R
   U32 covered = 0, wrong = 0;
   std::string first, picture;
   for (U32 p = 0; p < Width * Height; ++p)
   {
      const char want = coverage[0][p];
      const U8* got = &pixels[p * 4];
      picture += got[0] || got[1] || got[2] ? '#' : '.';
      picture += want;
      if (p % Width == Width - 1)
         picture += "\n";
      if (want == '?')
         continue;
      bool ok = true;
      for (U32 c = 0; c < 3; ++c)
         if (std::abs(S32(got[c]) - (want == '1' ? lit[c] : 0)) > 2)
            ok = false;
      covered += want == '1';
      if (!ok && wrong++ == 0)
         first = "pixel " + std::to_string(p % Width) + "," + std::to_string(p / Width) + " want " + want;
   }
   EXPECT_GT(covered, 100u);
   EXPECT_EQ(wrong, 0u) << first << "\n" << picture;
}
