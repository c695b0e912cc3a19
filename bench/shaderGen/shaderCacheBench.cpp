// A cache hit of the shader generator (the key text built from the vertex format, the feature set and
// the macros, its 64-bit hash, the lookup) beside a std::unordered_map lookup of the same key text, on a
// Direct3D 9 device of the recording back end.
#include "console/console.h"
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxVertexLayout.h"
#include "gfx/D3D9/d3d9TestDevice.h" // the tests' recording device
#include "shaderGen/HLSL/shaderFeatureHLSL.h"
#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureType.h"
#include "shaderGen/langElement.h"
#include "shaderGen/shaderComp.h"
#include "shaderGen/shaderGen.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

namespace
{
   // The smallest feature that gives a complete shader: the vertex half writes a position and
   // passes a texture coordinate on, the pixel half turns that coordinate into a colour. Each half
   // leaves its code in output.
   class PositionFeature : public ShaderFeatureHLSL
   {
   public:
      void processVert(Vector<ShaderComponent*>& components, const FeatureData&) override
      {
         // The cast is unchecked: the second component has to be the vertex shader's output
         // connector.
         Var* hpos = static_cast<ShaderConnector*>(components[1])->getElement(ElementKind::Position);
         hpos->setName("hpos");
         hpos->setStructName("OUT");
         MultiLine* block = new MultiLine;
         // Each @ takes the next argument in turn, giving hpos = float4(position.xyz, 1). No
         // matrix is applied.
         block->addStatement(new GenOp("   @ = float4(@.xyz, 1);\r\n", hpos, findInputVar("position")));
         passTexCoord("texCoord", "float2", false, false, block, components);
         output = block;
      }
      void processPix(Vector<ShaderComponent*>& components, const FeatureData&) override
      {
         Var* texCoord = getInTexCoord("out_texCoord", "float2", false, components);
         // The coordinate fills red and green, with blue 0 and alpha 1.
         output = new GenOp("   @;\r\n",
                            writeColor(new GenOp("float4(@, 0, 1)", texCoord), None, nullptr, DefaultTarget));
      }
      String getName() override { return "Position"; }
   };

   void printErrors(U32 level, const char* line)
   {
      if (level == ConsoleLogEntry::Error)
         std::fprintf(stderr, "shaderCacheBench: %s\n", line);
   }

   /// One generator with one compiled shader on a recording device, for the whole program.
   struct Setup
   {
      // The steps depend on each other: the device is attached before the generator is made, and
      // the feature is registered before the shader that uses it is requested.
      Setup()
      {
         Con::addConsumer(&printErrors);
         D3DXLoader::setLibraryName(nullptr);
         D3DXLoader::bind();
         IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
         // Zeroes every field not set below. The 64 x 64 back buffer can be this small because the
         // benchmarks draw nothing.
         D3DPRESENT_PARAMETERS params = {};
         params.BackBufferWidth = params.BackBufferHeight = 64;
         params.BackBufferFormat = D3DFMT_X8R8G8B8;
         params.BackBufferCount = 1;
         params.Windowed = 1;
         IDirect3DDevice9* d3dDevice = nullptr;
         d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &d3dDevice);
         device = new D3D9TestDevice(d3d);
         device->attach(d3dDevice);
         device->setPixelShaderVersion(3.0f);

         generator = std::make_unique<ShaderGen>();
         ShaderGenHLSL::registerInitializer(*generator);
         // Triggered once the generator exists and its initializer is registered, so both are in
         // place when the listeners run.
         GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
         FeatureManager::instance().registerFeature(MFT_VertTransform, new PositionFeature);

         layout.initPNTT();
         for (const MaterialFeatureType* type : {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_NormalMap, &MFT_Fog})
            data.features.addFeature(*type);
         macros.push_back(GFXShaderMacro("VARNOK_BENCH", "1"));
         // This first request generates the shader, so the timed requests with the same data,
         // layout and macros find it in the cache. A failure leaves shader null, which the
         // cache-hit benchmark tests for.
         shader = generator->getShader(data, &layout, &macros);
      }

      ~Setup()
      {
         // The reference goes first, while the generator and the device still exist; the device
         // goes after everything made on it. The console consumer stays until last so that errors
         // during teardown are still printed.
         shader = nullptr;
         generator.reset();
         FeatureManager::instance().unregisterAll();
         LangElement::deleteElements();
         GFXDevice::destroy();
         Con::removeConsumer(&printErrors);
      }

      D3D9TestDevice* device = nullptr;
      std::unique_ptr<ShaderGen> generator;
      GFXVertexLayout layout;
      FeatureData data;
      Vector<GFXShaderMacro> macros;
      GFXShaderRef shader;
   };

   Setup& setup()
   {
      // Built on the first call, from inside a benchmark, when main has already started the
      // console. A namespace-scope object would be constructed before that.
      static Setup s;
      return s;
   }

   void BM_ShaderGenCacheHit(benchmark::State& state)
   {
      Setup& s = setup();
      if (!s.shader)
      {
         state.SkipWithError("the shader did not compile");
         return;
      }
      for (auto _ : state)
         benchmark::DoNotOptimize(s.generator->getShader(s.data, &s.layout, &s.macros).getPointer());
   }
   BENCHMARK(BM_ShaderGenCacheHit);

   void BM_UnorderedMapSameKey(benchmark::State& state)
   {
      Setup& s = setup();
      std::unordered_map<std::string, GFXShader*> cache;
      // The map holds a plain pointer; the reference in Setup keeps the shader alive. The pointer
      // is never dereferenced here, so a null one does no harm to the lookup.
      cache[ShaderGen::getCacheKey(s.data, s.layout, &s.macros).utf8()] = s.shader.getPointer();
      for (auto _ : state)
      {
         // The same work on the caller's side: the key text put together, then looked up.
         const std::string text = ShaderGen::getCacheKey(s.data, s.layout, &s.macros).utf8();
         // The text equals the key stored above, so find cannot return end() and reading second is
         // valid. DoNotOptimize keeps the compiler from dropping the unused result.
         benchmark::DoNotOptimize(cache.find(text)->second);
      }
   }
   BENCHMARK(BM_UnorderedMapSameKey);
}
