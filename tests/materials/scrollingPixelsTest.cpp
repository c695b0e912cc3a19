// A material drawn for real: base and detail maps scrolling with the material clock, without lighting, on
// the PC device over the OpenGL back end. Each frame of the pass loop must equal what
// scrollPixelsReference.py computes from the texture matrix and the texturing statements.
#include "../gfx/D3D9/openglTestSupport.h"
#include "../gfx/D3D9/pcD3D9Fixture.h"
#include "../shaderGen/generatedShaderFixture.h"
#include "../shaderGen/pixelQuadFixture.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/matInstance.h"
#include "materials/materialManager.h"
#include "materials/processedShaderMaterial.h"
#include "math/mSceneMatrices.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/shaderGen.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>

using shadergentest::FrameColour;
using shadergentest::Size;
using shadergentest::Target;

namespace
{
   const std::string Python = "/usr/bin/python3";
   const std::string Script = SKELMORE_TEST_SOURCE_DIR "/materials/scrollPixelsReference.py";

   class ScrollingPixels : public pcD3D9Test::PCD3D9OpenGLDeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9OpenGLDeviceTest::SetUp();
         if (IsSkipped())
            return;
         if (!toolAvailable(Python))
            GTEST_SKIP() << "python3 is not installed";
         ShaderGenHLSL::registerInitializer(ShaderGen::instance());
         Con::setVariable("$pref::video::shaderGenPath", "");
         ASSERT_TRUE(images.made());
         imageFS = Platform::FS::createNativeFS(images.path().c_str());
         Varnok::FS::Mount("scrollpix", imageFS);
         makeDevice(Target, Target);
         ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr);
         ASSERT_TRUE(ShaderGen::instance().isInitialized());
         shadergentest::copyLibrary("varnok.hlsl");
         shadergentest::copyLibrary("foliage.hlsl");
         SceneGraph::createGameSceneGraphs();
         madeGraphs = true;
      }

      void TearDown() override
      {
         instance.reset();
         if (Material* material = dynamic_cast<Material*>(Sim::findObject("ScrollingMaps")))
            material->deleteObject();
         if (madeGraphs)
            SceneGraph::destroyGameSceneGraphs();
         PCD3D9OpenGLDeviceTest::TearDown();
         if (imageFS)
         {
            if (imageFS->getChangeNotifier())
               imageFS->getChangeNotifier()->stopNotifier();
            Varnok::FS::Unmount(imageFS);
         }
      }

      /// Writes a texture with PIL, every byte from low to low + span - 1; the scene line that names it for
      /// the reference.
      std::string texture(const char* name, U32 size, U32 seed, U32 low, U32 span)
      {
         std::vector<U8> bytes = shadergentest::texels(seed);
         bytes.resize(size * size * 4);
         for (U8& b : bytes)
            b = U8(low + b % span);
         const std::string hex = shadergentest::hex(bytes);
         const std::string file = std::string(name) + ".png";
         const ToolResult made = runTool({Python, Script, "png", images / file, std::to_string(size),
                                          std::to_string(size), hex});
         EXPECT_EQ(made.exitCode, 0) << made.output;
         return "texture " + std::string(name) + " " + std::to_string(size) + " " + std::to_string(size) + " " + hex +
                "\n";
      }

      /// One frame: clear, the instance's pass loop over the quad, and the whole target read back.
      std::vector<U8> drawFrame(SceneState* state, const SceneDrawData& data, GFXVertexBufferHandleBase& quad)
      {
         device->setActiveRenderTarget(primary());
         if (!device->beginScene())
            return {};
         device->clear(GFXClearTarget | GFXClearZBuffer, ColorI(FrameColour[2], FrameColour[1], FrameColour[0], FrameColour[3]), 1.0f,
                       0);
         SceneMatrices matrices; // identity: the quad's positions are already in clip space
         GFXPrimitiveBufferHandle noIndices;
         U32 passes = 0;
         while (instance->setupPass(state, data))
         {
            instance->setTransforms(matrices, state);
            instance->setSceneInfo(state, data);
            instance->setBuffers(&quad, &noIndices);
            device->drawPrimitive(GFXTriangleStrip, 0, 2);
            ++passes;
         }
         device->endScene();
         EXPECT_EQ(passes, 1u);
         IDirect3DSurface9* back = nullptr;
         if (device->getDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) != D3D_OK)
            return {};
         std::vector<U8> frame = OpenGLTest::readTarget(device->getDevice(), back);
         back->Release();
         return frame;
      }

      TempDir images{"scrollpix"};
      Varnok::FS::FileSystemRef imageFS;
      std::unique_ptr<MatInstance> instance;
      bool madeGraphs = false;
   };

   std::vector<U8> bytesOf(const std::string& line)
   {
      std::vector<U8> bytes;
      if (line.rfind("frame ", 0) != 0)
         return bytes;
      for (size_t i = 6; i + 1 < line.size(); i += 2)
         bytes.push_back(U8(std::strtoul(line.substr(i, 2).c_str(), nullptr, 16)));
      return bytes;
   }
}

TEST_F(ScrollingPixels, BaseAndDetailMapsScrollWithTheMaterialClock)
{
   // A detail map of half the base's size tiles twice at the default detail scale, so that both maps
   // meet one texel a pixel. The scroll moves both by whole texels (one a second across, two down), so no
   // sample comes near a texel edge, where filtering could change it.
   std::string scene = "size " + std::to_string(Size) + "\nclear";
   for (U8 c : FrameColour)
      scene += " " + std::to_string(c);
   // The detail stays near mid-grey, so that its signed sum with the base rarely leaves the range.
   scene += "\n" + texture("diffuseMap", Size, 1, 50, 150) + texture("detailMap", Size / 2, 2, 104, 48);
   Con::evaluate((std::string("new Material(ScrollingMaps) { diffuseMap[0] = \"scrollpix:/diffuseMap.png\";"
                              " detailMap[0] = \"scrollpix:/detailMap.png\"; animFlags[0] = ") +
                  std::to_string(Material::Scroll) +
                  "; scrollDir[0] = \"0.5 -1\"; scrollSpeed[0] = 0.25; doubleSided = true; };")
                    .c_str());
   Material* material = dynamic_cast<Material*>(Sim::findObject("ScrollingMaps"));
   ASSERT_NE(material, nullptr);
   std::ostringstream settings;
   settings << "scroll " << material->mScrollSpeed[0] << " " << material->mScrollDir[0].x << " "
            << material->mScrollDir[0].y << "\ndetailScale " << material->mDetailScale[0].x << " "
            << material->mDetailScale[0].y << "\nvisibility 1\n";
   scene += settings.str();

   // The clock starts its own frame before the material exists, so the first draw sees one whole second.
   MaterialManager* manager = MaterialManager::get();
   manager->updateTime();

   FeatureSet requested; // no lighting, fog or output encoding: only what the statements cover
   for (const MaterialFeatureType* type : {&MFT_VertTransform, &MFT_TexAnim, &MFT_DiffuseMap, &MFT_DetailMap,
                                           &MFT_Visibility})
      requested.addFeature(*type);
   GFXVertexLayout layout;
   layout.initPNT();
   instance.reset(static_cast<MatInstance*>(material->createMatInstance()));
   ASSERT_TRUE(instance->init(requested, &layout));
   ASSERT_NE(dynamic_cast<ProcessedShaderMaterial*>(instance->getProcessedMaterial()), nullptr);
   EXPECT_TRUE(instance->getFeatures().hasFeature(MFT_TexAnim));
   EXPECT_TRUE(instance->getFeatures().hasFeature(MFT_DetailMap));

   struct Vertex
   {
      F32 x, y, z, nx, ny, nz, u, v;
   };
   const F32 left = 2.0f * 0.5f / Target - 1.0f, right = 2.0f * (Size + 0.5f) / Target - 1.0f;
   GFXVertexBufferHandleBase quad;
   quad.set(device, 4, &layout, sizeof(Vertex), GFXBufferTypeStatic);
   auto* vertices = static_cast<Vertex*>(quad->lock(0, 4));
   ASSERT_NE(vertices, nullptr);
   vertices[0] = {left, -left, 0.5f, 0, 0, 1, 0, 0};
   vertices[1] = {right, -left, 0.5f, 0, 0, 1, 1, 0};
   vertices[2] = {left, -right, 0.5f, 0, 0, 1, 0, 1};
   vertices[3] = {right, -right, 0.5f, 0, 0, 1, 1, 1};
   quad->unlock();

   MatrixF camera(true);
   Frustum frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 100.0f, camera);
   SceneState state(nullptr, gClientSceneGraph, 0, 0, frustum, RectI(0, 0, Target, Target), true, false);
   SceneDrawData data; // fully visible: a faded object would blend with what is below it

   std::vector<std::vector<U8>> frames;
   for (U32 ms : {1000u, 2000u})
   {
      Sim::advanceTime(ms);
      manager->updateTime();
      frames.push_back(drawFrame(&state, data, quad));
      scene += "frame " + std::to_string(ms / 1000.0) + "\n";
   }

   const ToolResult reference = runTool({Python, Script, "frames"}, scene);
   ASSERT_EQ(reference.exitCode, 0) << reference.output;
   std::istringstream lines(reference.output);
   for (size_t f = 0; f < frames.size(); ++f)
   {
      SCOPED_TRACE("frame " + std::to_string(f + 1));
      std::string line;
      ASSERT_TRUE(std::getline(lines, line));
      const std::vector<U8> expected = bytesOf(line);
      ASSERT_EQ(expected.size(), size_t(Target * Target * 4));
      ASSERT_EQ(frames[f].size(), expected.size());
      U32 wrong = 0;
      for (size_t i = 0; i < expected.size(); ++i)
         if (std::abs(int(frames[f][i]) - int(expected[i])) > 1 && wrong++ < 8)
            ADD_FAILURE() << "pixel " << (i / 4) % Target << "," << (i / 4) / Target << " byte " << i % 4 << ": "
                          << int(frames[f][i]) << ", expected " << int(expected[i]);
      EXPECT_EQ(wrong, 0u);
   }
   EXPECT_NE(frames[0], frames[1]) << "the maps moved between the frames";
}
