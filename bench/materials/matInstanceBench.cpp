// Material instances on the recording Direct3D 9 device: initialising 1,000 instances of a material whose
// shader is already cached, and one frame of 10,000 pass loops, beside a plain loop that issues the same
// device calls from state worked out beforehand.
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/matInstance.h"
#include "materials/materialDefinition.h"
#include "materials/processedShaderMaterial.h"
#include "materials/textureTestDevice.h" // the tests' recording device
#include "math/mSceneMatrices.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/featureType.h"
#include "shaderGen/shaderGen.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
   // Instances made per iteration, and below it the pass loops per iteration; both also scale the
   // item counts, so the rates read as instances and loops per second.
   const U32 Instances = 1000;
   const U32 Loops = 10000;

   // Passes on errors alone, and to stderr, so that the results on stdout stay free of console
   // text.
   void printErrors(U32 level, const char* line)
   {
      if (level == ConsoleLogEntry::Error)
         std::fprintf(stderr, "matInstanceBench: %s\n", line);
   }

   /// The device, the generator and one material with a base texture, for the whole program.
   struct Setup
   {
      // The order matters: the console consumer comes first so that errors in the later steps are
      // seen, and the device exists and has been announced before the material, texture and shader
      // that use it are made.
      Setup()
      {
         Con::addConsumer(&printErrors);
         D3DXLoader::setLibraryName(nullptr);
         D3DXLoader::bind();
         ShaderGenHLSL::registerInitializer(ShaderGen::instance());
         device = D3D9TestDevice::createRecording<TextureTestDevice>();
         // Set before the initialised event and before the first instance generates its shader.
         device->setPixelShaderVersion(3.0f);
         GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);

         Con::evaluate("new Material(BenchMaterial) { alphaTest = true; };");
         material = dynamic_cast<Material*>(Sim::findObject("BenchMaterial"));
         texture.set(8, 8, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, "bench", 1);
         material->setStageTexture(0, MFT_DiffuseMap.getName(), texture);
         layout.initPNTT();
         // Features whose code includes no shader library, so nothing but the generated files is needed.
         for (const MaterialFeatureType* type : {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_AlphaTest, &MFT_Visibility})
            features.addFeature(*type);
         // The first instance compiles the shader; every later one finds it in the cache.
         warm.reset(static_cast<MatInstance*>(material->createMatInstance()));
         // The benchmarks check this result before their loops and skip with an error when it is
         // false.
         valid = warm->init(features, &layout);
      }

      // Lets go of the instance, the texture and the material while the device still exists, then
      // destroys the device. The consumer is removed last, so errors during the teardown are still
      // printed.
      ~Setup()
      {
         warm.reset();
         texture.free();
         if (material)
            material->deleteObject();
         GFXDevice::destroy();
         Con::removeConsumer(&printErrors);
      }

      // Not deleted through this pointer: the destructor ends the device with GFXDevice::destroy.
      TextureTestDevice* device = nullptr;
      Material* material = nullptr;
      GFXTexHandle texture;
      GFXVertexLayout layout;
      FeatureSet features;
      // Kept for the life of the program: the pass-loop benchmarks draw with it, and the plain one
      // borrows pointers from its first pass.
      std::unique_ptr<MatInstance> warm;
      bool valid = false;
   };

   // Builds the setup on the first call, so the cost falls before a timed loop and is paid once;
   // the later benchmarks share the same objects.
   Setup& setup()
   {
      static Setup s;
      return s;
   }

   void BM_MatInstanceInitWarmCache(benchmark::State& state)
   {
      Setup& s = setup();
      if (!s.valid)
      {
         state.SkipWithError("the material did not initialise");
         return;
      }
      // The slots are empty at the start of an iteration, so the timed reset below stores a new
      // instance without destroying an old one.
      std::vector<std::unique_ptr<BaseMatInstance>> instances(Instances);
      for (auto _ : state)
      {
         for (auto& inst : instances)
         {
            inst.reset(s.material->createMatInstance());
            inst->init(s.features, &s.layout);
         }
         // Releasing the instances and discarding the recorded device calls stay out of the
         // timing; taking the calls each time also keeps them from piling up over the iterations.
         state.PauseTiming();
         for (auto& inst : instances)
            inst.reset();
         RecordingSession::get().takeCalls();
         state.ResumeTiming();
      }
      state.SetItemsProcessed(state.iterations() * Instances);
   }
   BENCHMARK(BM_MatInstanceInitWarmCache)->Unit(benchmark::kMillisecond);

   // Drives the warm instance as a renderer would: setupPass opens a pass, the setters fill it in
   // and updateStates ends it. The inner loop stops when setupPass returns false, so that last
   // call is part of the measured cost.
   void BM_PassLoopsThroughTheInstance(benchmark::State& state)
   {
      Setup& s = setup();
      if (!s.valid)
      {
         state.SkipWithError("the material did not initialise");
         return;
      }
      SceneMatrices matrices;
      SceneDrawData data;
      data.objTrans = MatrixF(true);
      // Left empty, to match the null vertex and primitive buffers of the plain loop.
      GFXVertexBufferHandleBase vb;
      GFXPrimitiveBufferHandle pb;
      for (auto _ : state)
      {
         for (U32 i = 0; i < Loops; ++i)
            while (s.warm->setupPass(nullptr, data))
            {
               s.warm->setTransforms(matrices, nullptr);
               s.warm->setSceneInfo(nullptr, data);
               s.warm->setTextureStages(nullptr, data);
               s.warm->setBuffers(&vb, &pb);
               GFX->updateStates();
            }
         state.PauseTiming();
         RecordingSession::get().takeCalls();
         state.ResumeTiming();
      }
      state.SetItemsProcessed(state.iterations() * Loops);
   }
   BENCHMARK(BM_PassLoopsThroughTheInstance)->Unit(benchmark::kMillisecond);

   /// The same device calls, from state the loop does not work out: the pass's block, shader, buffer,
   /// the constants it sets and its texture.
   void BM_PassLoopsPlain(benchmark::State& state)
   {
      Setup& s = setup();
      if (!s.valid)
      {
         state.SkipWithError("the material did not initialise");
         return;
      }
      // What follows up to the timed loop is looked up once. The pointers are borrowed from the
      // warm instance, which outlives the benchmark, and cover pass 0.
      auto* processed = static_cast<ProcessedShaderMaterial*>(s.warm->getProcessedMaterial());
      ShaderRenderPassData* pass = static_cast<ShaderRenderPassData*>(processed->getPass(0));
      GFXStateBlock* block = pass->mRenderStates[0];
      GFXShader* shader = pass->shader;
      GFXShaderConstBuffer* buffer = processed->getShaderConstBuffer(0);
      const ShaderConstHandles& h = pass->shaderHandles;
      SceneMatrices matrices;
      const MatrixF identity(true);
      // Scales the material's reference from 0..255 to 0..1; a reference of 128 would give about
      // 0.502.
      const F32 alphaTest = F32(s.material->mAlphaRef) / 255.0f;
      GFXTextureObject* texture = pass->mTexSlot[0];
      for (auto _ : state)
      {
         for (U32 i = 0; i < Loops; ++i)
         {
            GFX->setStateBlock(block);
            GFX->setShader(shader);
            GFX->setShaderConstBuffer(buffer);
            // The constants go into the buffer before updateStates closes the loop. The values are
            // fixed beforehand, except the world-view-projection matrix, which is asked for in
            // every loop.
            buffer->set(h.mAlphaTestValueSC, alphaTest);
            buffer->set(h.mVisibilitySC, 1.0f);
            buffer->set(h.mModelViewProjSC, matrices.getWorldViewProjection());
            buffer->set(h.mObjTransSC, identity);
            GFX->setTexture(0, texture);
            GFX->setVertexBuffer(nullptr);
            GFX->setPrimitiveBuffer(nullptr);
            GFX->updateStates();
         }
         state.PauseTiming();
         RecordingSession::get().takeCalls();
         state.ResumeTiming();
      }
      state.SetItemsProcessed(state.iterations() * Loops);
   }
   BENCHMARK(BM_PassLoopsPlain)->Unit(benchmark::kMillisecond);
}
