// Real pixels: an emitter's billboards drawn by the particle bin on the OpenGL back end over black light
// the pixels an outside projection gives for each quad, in the particles' colour, and nothing else.
#include "keepingBin.h"
#include "particleTestSupport.h"

#include "../../gfx/D3D9/d3d9TestDevice.h"
#include "../../gfx/D3D9/openglTestSupport.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "materials/shaderData.h"
#include "platform/platformVolume.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderParticleMgr.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

using namespace particleTest;

namespace
{
   // The target is 48 x 48 pixels at 4 bytes each, so the readback must hold 9216 bytes. Pixel p
   // lies at column p % Width and row p / Width, and the script's answer uses the same row-by-row
   // order.
   constexpr U32 Width = 48;
   constexpr U32 Height = 48;
}

class ParticlePixelsTest : public ParticleTest
{
protected:
   void SetUp() override
   {
      ParticleTest::SetUp();
      // The HLSL compiler.
      D3DXLoader::setLibraryName(nullptr);
      D3DXLoader::bind();
      ASSERT_TRUE(D3DXLoader::isLoaded());
      device = D3D9TestDevice::createOpenGL(Width, Height);
      // Skipping here leaves both file systems null, and GoogleTest still runs TearDown, so each
      // step there checks what it releases.
      if (!device)
         GTEST_SKIP() << "no OpenGL back end here";
      device->setPixelShaderVersion(3.0f);
      ownShaders = Platform::FS::createNativeFS(SKELMORE_TEST_SOURCE_DIR "/V3D/effects/shaders");
      binShaders = Platform::FS::createNativeFS(SKELMORE_TEST_SOURCE_DIR "/sceneGraph/renderInstance/shaders");
      // The mounts have to exist before the script below, whose shader paths start with these two
      // mount names.
      Varnok::FS::Mount("particleShaders", ownShaders);
      Varnok::FS::Mount("particleBinShaders", binShaders);
      Con::evaluate("new ShaderData(ParticlesShaderData) { DXVertexShaderFile = \"particleShaders:/particlesV.hlsl\";"
                    "DXPixelShaderFile = \"particleShaders:/particlesP.hlsl\"; pixVersion = 2.0; };"
                    "new ShaderData(OffscreenParticleCompositeShaderData) {"
                    "DXVertexShaderFile = \"particleBinShaders:/particleCompositeV.hlsl\";"
                    "DXPixelShaderFile = \"particleBinShaders:/particleCompositeP.hlsl\"; pixVersion = 2.0; };");
      // Names put in this list are deleted by the base class's TearDown, in reverse order.
      declared.push_back("ParticlesShaderData");
      declared.push_back("OffscreenParticleCompositeShaderData");
   }
   void TearDown() override
   {
      // The base class goes first: it deletes the shader objects while their mounts and the device
      // still exist. The device is destroyed last.
      ParticleTest::TearDown();
      for (Varnok::FS::FileSystemRef* fs : {&ownShaders, &binShaders})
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
   Varnok::FS::FileSystemRef ownShaders;
   Varnok::FS::FileSystemRef binShaders;
};

TEST_F(ParticlePixelsTest, SeededBillboardsLightTheirProjectedPixelsOnly)
{
   // Equal values under each key keep size and colour steady whatever a particle's age, so one
   // expected colour serves for all five.
   ASSERT_NE(declare<ParticleData>("ParticleData", "PdPixel",
                                   "lifetimeMS = 100000; sizes[0] = 0.3; sizes[1] = 0.3; sizes[2] = 0.3;"
                                   "colors[0] = \"0.5 0.25 0.75 1\"; colors[1] = \"0.5 0.25 0.75 1\";"
                                   "colors[2] = \"0.5 0.25 0.75 1\";"),
             nullptr);
   ParticleEmitterData* data = declare<ParticleEmitterData>(
      "ParticleEmitterData", "PePixel",
      "particles = \"PdPixel\"; blendStyle = ADDITIVE; ejectionVelocity = 0; velocityVariance = 0;");
   ASSERT_NE(data, nullptr);
   String error;
   ASSERT_TRUE(data->preload(false, error));

   // Seeding again just before the emission makes the positions independent of any random numbers
   // drawn during the declarations and the preload.
   globalRandom.setSeed(1234);
   ParticleEmitter* emitter = makeEmitter(data);
   emitter->emitParticles(Point3F(0, 0, 0), Point3F(0, 1, 0), 0.7f, Point3F(0, 0, 0), 5);
   ASSERT_EQ(emitter->getParticleCount(), 5);

   // The view looks along +y: clip x is world x, clip y is world z, depth 0.5 + y / 10.
   MatrixF proj(true);
   // The bottom row stays 0 0 0 1, so there is no perspective: a particle's size on screen does
   // not depend on y. A particle at x = 0.5, z = 0.5 is centred near column (1 + 0.5) / 2 * 48 =
   // 36 and row (1 - 0.5) / 2 * 48 = 12.
   proj.m[5] = 0.0f;
   proj.m[6] = 1.0f;
   proj.m[9] = 0.1f;
   proj.m[10] = 0.0f;
   proj.m[11] = 0.5f;
   device->setProjectionMatrix(proj);
   device->setViewMatrix(MatrixF(true));
   device->setWorldMatrix(MatrixF(true));

   SceneGraph graph(true);
   // This bin only collects what the emitter submits. The test then draws the one collected
   // instance itself, with a bin of its own.
   auto* keep =
      new effectsTest::KeepingBin<ParticleRenderInst>(RenderPassManager::RIT_Particle, RenderInstKind::Particle);
   effectsTest::ScopedRenderPass pass(graph, keep);
   MatrixF camera(true);
   Frustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 100.0f, camera);
   SceneState state(nullptr, &graph, SceneState::DiffusePass, 0, frustum, RectI(0, 0, Width, Height), true, false);
   emitter->renderObject(&state, ColorF(0, 0, 0, 1));
   ASSERT_EQ(keep->taken.size(), 1u);

   IDirect3DDevice9* d3d = device->getDevice();
   // Black matters twice: additive blending over it yields the particle's own colour, and pixels
   // outside the quads are expected to stay 0.
   ASSERT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
   ASSERT_EQ(d3d->BeginScene(), D3D_OK);
   RenderParticleMgr bin;
   // A copy, because drawing changes the instance: its offscreenState is checked afterwards.
   ParticleRenderInst inst = keep->taken[0];
   ConsoleCapture drawing;
   bin.renderInstance(&inst, &state);
   EXPECT_EQ(drawing.text(), "");
   EXPECT_EQ(inst.offscreenState, ParticleRenderInst::Finished);
   d3d->EndScene();
   IDirect3DSurface9* back = nullptr;
   ASSERT_EQ(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
   const std::vector<U8> pixels = OpenGLTest::readTarget(d3d, back);
   // GetBackBuffer adds a reference to the surface, which has to be given back before the device
   // is destroyed.
   back->Release();
   ASSERT_EQ(pixels.size(), size_t(Width * Height * 4));

   std::ostringstream request;
   request << Width << " " << Height << "\n";
   // Positions are read from the live particles, so the test need not predict them. Hexadecimal
   // floats carry them to the script without rounding.
   for (const Particle* p = emitter->getFirstParticle(); p; p = p->next)
      request << std::hexfloat << double(p->pos.x) << " " << double(p->pos.y) << " " << double(p->pos.z) << " "
              << double(p->size) << "\n";
   const std::vector<std::string> answer = reference::run("effects/particlePixels.py", request.str());
   ASSERT_EQ(answer.size(), 1u);
   ASSERT_EQ(answer[0].size(), size_t(Width * Height));

   // Adding 0.5 before the cast rounds to nearest: the bytes are 191, 64 and 128.
   const U8 lit[3] = {U8(0.75f * 255.0f + 0.5f), U8(0.25f * 255.0f + 0.5f), U8(0.5f * 255.0f + 0.5f)}; // B, G, R
   U32 covered = 0, wrong = 0;
   std::string first;
   for (U32 p = 0; p < Width * Height; ++p)
   {
      const char want = answer[0][p];
      // Pixels the script marks '?' are not compared; '1' must show the particle colour and the
      // rest must be black.
      if (want == '?')
         continue;
      const U8* got = &pixels[p * 4];
      bool ok = true;
      for (U32 c = 0; c < 3; ++c)
      {
         const S32 expected = want == '1' ? lit[c] : 0;
         if (std::abs(S32(got[c]) - expected) > 1)
            ok = false;
      }
      covered += want == '1';
      // The count rises only for a wrong pixel, and the text is kept for the first one alone.
      if (!ok && wrong++ == 0)
         first = "pixel " + std::to_string(p % Width) + "," + std::to_string(p / Width) + " want " + want;
   }
   // Without this, an answer with no '1' in it would pass on an empty frame.
   EXPECT_GT(covered, 20u);
   std::string picture;
   for (U32 p = 0; p < Width * Height; ++p)
   {
      const U8* got = &pixels[p * 4];
      // Two characters a pixel: what was drawn, then what the script wanted. '#' means red above
      // 100, which the full colour's 128 reaches; '+' is a fainter or differently coloured pixel.
      picture += got[0] || got[1] || got[2] ? (got[2] > 100 ? '#' : '+') : '.';
      picture += answer[0][p];
      if (p % Width == Width - 1)
         picture += "\n";
   }
   EXPECT_EQ(wrong, 0u) << first << "\n" << picture;
}
