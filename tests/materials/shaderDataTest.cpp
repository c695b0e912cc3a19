// Shader data declared in script and compiled on the recording back end: the macros its defines make and
// how they reach the compiler, one cached shader per set of extra macros, the pixel version, the files
// each device family takes, failures that cache nothing, recompiling in place on "reload" and, for the
// shaders in use, on a light manager's activation, the sampler constants named by samplerNames, and a
// named target's conditioner called by the macros the target gives.
#include "../gfx/D3D9/d3d9TestDevice.h"
#include "../lighting/testLightManager.h"
#include "console/consoleCapture.h"
#include "console/objects/sim.h"
#include "core/volume.h"
#include "gfx/D3D9/gfxD3D9Shader.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "materials/shaderData.h"
#include "core/memVolume.h"
#include "testTarget.h"
#include "platform/platformVolume.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
   typedef std::vector<std::pair<std::string, std::string>> MacroList;

   MacroList asList(const Vector<GFXShaderMacro>& macros)
   {
      MacroList out;
      for (const GFXShaderMacro& macro : macros)
         out.emplace_back(macro.name.utf8(), macro.value.utf8());
      return out;
   }

   Vector<GFXShaderMacro> macros(const MacroList& list)
   {
      Vector<GFXShaderMacro> out;
      for (const auto& [name, value] : list)
         out.push_back(GFXShaderMacro(name.c_str(), value.c_str()));
      return out;
   }

   /// A shader that compiles nothing and accepts every description.
   class ProbeShader : public GFXShader
   {
   public:
      StrongRefPtr<GFXShaderConstBuffer> allocConstBuffer() override { return nullptr; }
      const Vector<GFXShaderConstDesc>& getShaderConstDesc() const override { return mConsts; }
      GFXShaderConstHandle* getShaderConstHandle(const String&) override { return nullptr; }
      U32 getAlignmentValue(GFXShaderConstType) const override { return 16; }

   protected:
      bool _init() override { return true; }

   private:
      Vector<GFXShaderConstDesc> mConsts;
   };

   /// A Direct3D 9 device on the recording back end that reports another adapter type.
   class AdapterTestDevice : public D3D9TestDevice
   {
   public:
      AdapterTestDevice(IDirect3D9* d3d, GFXAdapterType type) : D3D9TestDevice(d3d), mType(type) {}
      GFXAdapterType getAdapterType() override { return mType; }
      /// Shaders that accept any description, so that tests see what is asked of the device.
      GFXShader* createShader() override { return probeShaders ? new ProbeShader : D3D9TestDevice::createShader(); }

      bool probeShaders = false;

   private:
      GFXAdapterType mType;
   };

   /// A light manager that announces its lighting mode with a global macro, as the real modes do.
   class MacroLightManager : public TestLightManager
   {
   public:
      MacroLightManager() : TestLightManager("Shader Data Test Lighting", "SDTLM") {}
      void activate(SceneGraph* sceneManager) override
      {
         GFXShader::addGlobalMacro("VARNOK_TEST_LIGHTING");
         TestLightManager::activate(sceneManager);
      }
      void deactivate() override
      {
         GFXShader::removeGlobalMacro("VARNOK_TEST_LIGHTING");
         TestLightManager::deactivate();
      }
   };

   class ShaderDataTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         RecordingSession::get().reset();
         D3DXLoader::setLibraryName(nullptr);
         D3DXLoader::bind();
         ASSERT_TRUE(D3DXLoader::isLoaded());
         fs = Platform::FS::createNativeFS(SKELMORE_TEST_SOURCE_DIR "/materials/shaders");
         Varnok::FS::Mount("sdShaders", fs);
      }

      void TearDown() override
      {
         for (const char* name : {"SD", "SD2"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         if (GFX)
            GFXDevice::destroy();
         if (fs->getChangeNotifier())
            fs->getChangeNotifier()->stopNotifier();
         Varnok::FS::Unmount(fs);
         EXPECT_EQ(RecordingSession::get().liveObjects(), 0u) << "every Direct3D object made was released";
         RecordingSession::get().reset();
      }

      /// A device of the recording back end with the given pixel-shader version and adapter type.
      void makeDevice(F32 pixVersion = 3.0f, GFXAdapterType type = Direct3D9)
      {
         AdapterTestDevice* made = D3D9TestDevice::createRecording<AdapterTestDevice>(type);
         ASSERT_NE(made, nullptr);
         made->setPixelShaderVersion(pixVersion);
      }

      /// Declares the shader data SD in script with the tint shaders and the given extra fields.
      ShaderData* declare(const std::string& fields, const char* name = "SD")
      {
         const std::string script = std::string("new ShaderData(") + name +
                                    ") { DXVertexShaderFile = \"sdShaders:/tintV.hlsl\";"
                                    " DXPixelShaderFile = \"sdShaders:/tintP.hlsl\";"
                                    " OGLVertexShaderFile = \"sdShaders:/plainV.hlsl\";"
                                    " OGLPixelShaderFile = \"sdShaders:/plainP.hlsl\"; " +
                                    fields + " };";
         Con::evaluate(script.c_str());
         return dynamic_cast<ShaderData*>(Sim::findObject(name));
      }

      static GFXD3D9Shader* d3d9(GFXShader* shader) { return dynamic_cast<GFXD3D9Shader*>(shader); }

      Varnok::FS::FileSystemRef fs;
   };
}

TEST_F(ShaderDataTest, DefinesSplitIntoNamesAndValues)
{
   const struct
   {
      const char* defines; ///< as the script writes it
      MacroList expected;
   } cases[] = {
      {"TINT=0.5;USE_TINT", {{"TINT", "0.5"}, {"USE_TINT", ""}}},
      {"A=1\\nB=2\\tC", {{"A", "1"}, {"B", "2"}, {"C", ""}}}, // a newline and a tab separate too
      {"A=x=y", {{"A", "x=y"}}}, // only the first "=" splits
      {"A=", {{"A", ""}}},
      {";;A;", {{"A", ""}}},     // empty pieces name nothing
      {"=5;B", {{"B", ""}}},     // nor does a piece without a name
      {"", {}},
   };
   for (const auto& c : cases)
   {
      ShaderData* data = declare(std::string("defines = \"") + c.defines + "\";");
      ASSERT_NE(data, nullptr) << c.defines;
      EXPECT_EQ(asList(data->getShaderMacros()), c.expected) << c.defines;
      data->deleteObject();
   }
}

TEST_F(ShaderDataTest, DefinesAndExtraMacrosReachTheCompilerInOrder)
{
   makeDevice();
   ShaderData* data = declare("defines = \"TINT=0.5;USE_TINT\"; pixVersion = 3.0;");
   ASSERT_NE(data, nullptr);
   ConsoleCapture console;
   GFXShader* shader = data->getShader(macros({{"EXTRA", "7"}}));
   ASSERT_NE(shader, nullptr) << console.text();
   EXPECT_EQ(asList(shader->getMacros()), (MacroList{{"TINT", "0.5"}, {"USE_TINT", ""}, {"EXTRA", "7"}}));
   EXPECT_EQ(std::string(shader->getVertexShaderFile().getFullPath().utf8()), "sdShaders:/tintV.hlsl");

   // Without the bare macro the pixel shader refuses to compile: the empty value is a real definition.
   ShaderData* bare = declare("defines = \"TINT=0.5\"; pixVersion = 3.0;", "SD2");
   ASSERT_NE(bare, nullptr);
   EXPECT_EQ(bare->getShader(), nullptr);
   EXPECT_TRUE(console.mentions("USE_TINT is not defined")) << console.text();
}

TEST_F(ShaderDataTest, TheSameExtraMacrosInAnyLetterCaseGiveOneShader)
{
   makeDevice();
   ShaderData* data = declare("defines = \"TINT=0.5;USE_TINT\"; pixVersion = 3.0;");
   ASSERT_NE(data, nullptr);
   GFXShader* first = data->getShader(macros({{"EXTRA", "On"}, {"SECOND", ""}}));
   ASSERT_NE(first, nullptr);
   const U32 made = RecordingSession::get().liveObjects();
   EXPECT_EQ(data->getShader(macros({{"EXTRA", "On"}, {"SECOND", ""}})), first);
   EXPECT_EQ(data->getShader(macros({{"extra", "ON"}, {"Second", ""}})), first);
   EXPECT_EQ(RecordingSession::get().liveObjects(), made) << "nothing new was compiled";

   // Another set, or the same set in another order, is another key.
   GFXShader* none = data->getShader();
   ASSERT_NE(none, nullptr);
   EXPECT_NE(none, first);
   EXPECT_EQ(data->getShader(Vector<GFXShaderMacro>()), none);
   EXPECT_NE(data->getShader(macros({{"SECOND", ""}, {"EXTRA", "On"}})), first);
   // An empty value and no value write the same key.
   EXPECT_EQ(data->getShader(macros({{"SECOND", ""}, {"EXTRA", "On"}})),
             data->getShader(macros({{"second", ""}, {"extra", "on"}})));
}

TEST_F(ShaderDataTest, UseDevicePixVersionRaisesTheVersionToTheDevicesOnly)
{
   // The version each request hands the device, seen by shaders that take whatever they are given (the
   // Direct3D 9 shader itself refuses a version above the device's).
   makeDevice(2.0f);
   const struct
   {
      const char* fields;
      F32 expected;
   } cases[] = {
      {"useDevicePixVersion = true; pixVersion = 3.0;", 3.0f},
      {"useDevicePixVersion = true; pixVersion = 1.1;", 2.0f},
      {"useDevicePixVersion = true; pixVersion = 2.0;", 2.0f},
      {"useDevicePixVersion = false; pixVersion = 1.4;", 1.4f},
      {"", 1.0f}, // the default version
   };
   static_cast<AdapterTestDevice*>(GFX)->probeShaders = true;
   for (const auto& c : cases)
   {
      ShaderData* data = declare(std::string("defines = \"TINT=1;USE_TINT\"; ") + c.fields);
      ASSERT_NE(data, nullptr);
      GFXShader* shader = data->getShader();
      ASSERT_NE(shader, nullptr) << c.fields;
      EXPECT_FLOAT_EQ(shader->getPixVersion(), c.expected) << c.fields;
      data->deleteObject();
   }

   // Raised to the device's version, the shader compiles for it.
   static_cast<AdapterTestDevice*>(GFX)->probeShaders = false;
   ConsoleCapture console;
   ShaderData* data = declare("defines = \"TINT=1;USE_TINT\"; useDevicePixVersion = true; pixVersion = 1.1;");
   ASSERT_NE(data, nullptr);
   GFXShader* shader = data->getShader();
   ASSERT_NE(d3d9(shader), nullptr) << console.text();
   EXPECT_STREQ(d3d9(shader)->getPixelTarget().utf8(), "ps_2_0");
}

TEST_F(ShaderDataTest, EachAdapterTypeTakesItsOwnFilesOrNone)
{
   const struct
   {
      GFXAdapterType type;
      const char* vertexFile; ///< null: no shader
   } cases[] = {
      {Direct3D9, "sdShaders:/tintV.hlsl"},
      {Xenon, "sdShaders:/tintV.hlsl"},
      {OpenGL, "sdShaders:/plainV.hlsl"},
      {NullDevice, nullptr},
      {Direct3D8, nullptr},
   };
   for (const auto& c : cases)
   {
      makeDevice(3.0f, c.type);
      ShaderData* data = declare("defines = \"TINT=1;USE_TINT\"; pixVersion = 3.0;");
      ASSERT_NE(data, nullptr);
      GFXShader* shader = data->getShader();
      if (!c.vertexFile)
         EXPECT_EQ(shader, nullptr) << "adapter type " << U32(c.type);
      else
      {
         ASSERT_NE(shader, nullptr) << "adapter type " << U32(c.type);
         EXPECT_STREQ(shader->getVertexShaderFile().getFullPath().utf8(), c.vertexFile);
      }
      data->deleteObject();
      GFXDevice::destroy();
   }
   // Every shader object that was made and refused was deleted again.
   EXPECT_EQ(RecordingSession::get().liveObjects(), 0u);
}

TEST_F(ShaderDataTest, AMissingFileGivesNullAndCachesNothing)
{
   makeDevice();
   ConsoleCapture console;
   ShaderData* data = declare("defines = \"TINT=1;USE_TINT\"; DXPixelShaderFile = \"sdShaders:/noSuchP.hlsl\";"
                              " pixVersion = 3.0;");
   ASSERT_NE(data, nullptr);
   EXPECT_EQ(data->getShader(), nullptr);
   EXPECT_FALSE(console.errors().empty()) << "the device layer names the failure";

   // Nothing was cached: once the field names a file that exists, the same request compiles.
   Con::evaluate("SD.DXPixelShaderFile = \"sdShaders:/tintP.hlsl\";");
   EXPECT_NE(data->getShader(), nullptr);

   // Without a device there is nothing to make the shader on.
   GFXDevice::destroy();
   EXPECT_EQ(data->getShader(macros({{"OTHER", ""}})), nullptr);
}

TEST_F(ShaderDataTest, ReloadAndALightManagerActivationRecompileTheShadersInUseInPlace)
{
   makeDevice();
   ShaderData* a = declare("defines = \"TINT=1;USE_TINT\"; pixVersion = 3.0;");
   ShaderData* b = declare("defines = \"TINT=0;USE_TINT\"; pixVersion = 2.0;", "SD2");
   ASSERT_TRUE(a && b);
   // Held by their users, as materials and post effects hold theirs.
   const GFXShaderRef shaders[] = {a->getShader(), a->getShader(macros({{"EXTRA", ""}})), b->getShader()};
   for (GFXShader* shader : shaders)
   {
      ASSERT_NE(d3d9(shader), nullptr);
      EXPECT_EQ(shader->getReloadKey(), 0u);
   }
   // Held by nothing but the cache, as the light shaders of a mode that was just switched off.
   WeakRefPtr<GFXShader> unused = b->getShader(macros({{"UNUSED", ""}}));
   ASSERT_FALSE(unused.isNull());
   auto sawMacro = [](GFXShader* shader) {
      for (const GFXShaderMacro& macro : d3d9(shader)->getCompileMacros())
         if (macro.name == "VARNOK_TEST_LIGHTING")
            return true;
      return false;
   };
   EXPECT_FALSE(sawMacro(shaders[0]));

   {
      MacroLightManager manager;
      manager.activate(nullptr);
      for (GFXShader* shader : shaders)
      {
         EXPECT_EQ(shader->getReloadKey(), 1u);
         EXPECT_TRUE(sawMacro(shader)) << "compiled again with the new global macro";
      }
      EXPECT_EQ(a->getShader(), shaders[0]) << "the same object stays cached";
      EXPECT_TRUE(unused.isNull()) << "dropped, not compiled";
      GFXShader* again = b->getShader(macros({{"UNUSED", ""}}));
      ASSERT_NE(d3d9(again), nullptr);
      EXPECT_TRUE(sawMacro(again)) << "compiled afresh when asked for";

      // Deactivating is no reason to compile.
      manager.deactivate();
      for (GFXShader* shader : shaders)
         EXPECT_EQ(shader->getReloadKey(), 1u);
   }

   // The script's "reload" recompiles only that object's shaders, held or not.
   WeakRefPtr<GFXShader> cachedOnly = b->getShader(macros({{"UNUSED", ""}}));
   Con::evaluate("SD2.reload();");
   EXPECT_EQ(shaders[0]->getReloadKey(), 1u);
   EXPECT_EQ(shaders[2]->getReloadKey(), 2u);
   ASSERT_FALSE(cachedOnly.isNull());
   EXPECT_EQ(cachedOnly->getReloadKey(), 1u);
   EXPECT_FALSE(sawMacro(shaders[2])) << "the macro left with the light manager";
   EXPECT_EQ(b->getShader(), shaders[2]);
}

TEST_F(ShaderDataTest, RegisteredShaderDataIsListedUntilDeleted)
{
   const U32 before = ShaderData::getAllShaderData().size();
   ShaderData* a = declare("");
   ShaderData* b = declare("", "SD2");
   ASSERT_TRUE(a && b);
   const Vector<ShaderData*>& list = ShaderData::getAllShaderData();
   ASSERT_EQ(list.size(), before + 2);
   EXPECT_EQ(list[before], a);
   EXPECT_EQ(list[before + 1], b);
   a->deleteObject();
   ASSERT_EQ(list.size(), before + 1);
   EXPECT_EQ(list[before], b);
}

TEST_F(ShaderDataTest, ADestroyedDeviceTakesTheCachedShadersWithIt)
{
   makeDevice();
   ShaderData* data = declare("defines = \"TINT=1;USE_TINT\"; pixVersion = 3.0;");
   ASSERT_NE(data, nullptr);
   ASSERT_NE(data->getShader(), nullptr);
   GFXDevice::destroy();
   EXPECT_EQ(RecordingSession::get().liveObjects(), 0u) << "the cache held nothing of the old device";

   makeDevice();
   GFXShader* again = data->getShader();
   ASSERT_NE(again, nullptr);
   EXPECT_EQ(again->getReloadKey(), 0u) << "a new shader of the new device";
}

namespace
{
   /// A constant buffer over a real shader that records the integers set through it.
   class RecordingConstBuffer : public GFXShaderConstBuffer
   {
   public:
      explicit RecordingConstBuffer(GFXShader* shader) : mShader(shader) {}
      GFXShader* getShader() override { return mShader; }
      String describeSelf() const override { return "recording constants"; }

      void set(GFXShaderConstHandle* handle, S32 value) override
      {
         ints.emplace_back(handle->getName().utf8(), value);
      }
      // Nothing else is expected of the buffer here.
      void set(GFXShaderConstHandle*, F32) override { ++others; }
      void set(GFXShaderConstHandle*, const Point2F&) override { ++others; }
      void set(GFXShaderConstHandle*, const Point3F&) override { ++others; }
      void set(GFXShaderConstHandle*, const Point4F&) override { ++others; }
      void set(GFXShaderConstHandle*, const PlaneF&) override { ++others; }
      void set(GFXShaderConstHandle*, const ColorF&) override { ++others; }
      void set(GFXShaderConstHandle*, const Point2I&) override { ++others; }
      void set(GFXShaderConstHandle*, const Point3I&) override { ++others; }
      void set(GFXShaderConstHandle*, const Point4I&) override { ++others; }
      void set(GFXShaderConstHandle*, const AlignedArray<F32>&) override { ++others; }
      void set(GFXShaderConstHandle*, const AlignedArray<Point2F>&) override { ++others; }
      void set(GFXShaderConstHandle*, const AlignedArray<Point3F>&) override { ++others; }
      void set(GFXShaderConstHandle*, const AlignedArray<Point4F>&) override { ++others; }
      void set(GFXShaderConstHandle*, const AlignedArray<S32>&) override { ++others; }
      void set(GFXShaderConstHandle*, const AlignedArray<Point2I>&) override { ++others; }
      void set(GFXShaderConstHandle*, const AlignedArray<Point3I>&) override { ++others; }
      void set(GFXShaderConstHandle*, const AlignedArray<Point4I>&) override { ++others; }
      void set(GFXShaderConstHandle*, const MatrixF&, GFXShaderConstType) override { ++others; }
      void setMatrixArray(GFXShaderConstHandle*, const MatrixF*, U32, GFXShaderConstType) override { ++others; }

      std::vector<std::pair<std::string, S32>> ints;
      U32 others = 0;

   private:
      GFXShaderRef mShader;
   };
}

TEST_F(ShaderDataTest, MapSamplerNamesSetsEachSamplerConstantToItsIndex)
{
   makeDevice(3.0f, OpenGL);
   // Slots 0 and 1 name nothing the shader has; the shader's two samplers sit at 2 and 5.
   ShaderData* data = declare("pixVersion = 3.0; samplerNames[0] = \"$noSuchSampler\";"
                              " samplerNames[2] = \"$bumpMap\"; samplerNames[5] = \"$diffuseMap\";");
   ASSERT_NE(data, nullptr);
   GFXShader* shader = data->getShader();
   ASSERT_NE(shader, nullptr);
   EXPECT_STREQ(data->getSamplerName(2).utf8(), "$bumpMap");
   EXPECT_TRUE(data->getSamplerName(ShaderData::NumTextures).isEmpty());

   StrongRefPtr<RecordingConstBuffer> buffer = new RecordingConstBuffer(shader);
   data->mapSamplerNames(buffer);
   EXPECT_EQ(buffer->ints, (std::vector<std::pair<std::string, S32>>{{"$bumpMap", 2}, {"$diffuseMap", 5}}));
   EXPECT_EQ(buffer->others, 0u);

   data->mapSamplerNames(nullptr); // nothing to set
}

TEST_F(ShaderDataTest, AHandWrittenShaderCallsATargetsConditionerByItsMacros)
{
   makeDevice();
   // The conditioners' include is written into the generator's mount; a memory one serves when the
   // generator has none mounted.
   Varnok::FS::FileSystemRef generated;
   if (Varnok::FS::GetFileSystem(Varnok::Path("shadergen:/")).isNull())
   {
      generated = new Varnok::Mem::MemFileSystem("shadergen:/");
      ASSERT_TRUE(Varnok::FS::Mount("shadergen", generated));
   }
   {
      mattest::TestConditioner depth("Depth");
      mattest::TestTarget target(&depth);
      ASSERT_TRUE(MatTextureTarget::registerTarget("PrePass", &target));
      Vector<GFXShaderMacro> targetMacros;
      target.getTargetShaderMacros(&targetMacros);

      ShaderData* data = declare("DXPixelShaderFile = \"sdShaders:/prepassP.hlsl\"; pixVersion = 3.0;");
      ASSERT_NE(data, nullptr);
      ConsoleCapture console;
      EXPECT_EQ(data->getShader(), nullptr) << "without the target's macros the functions have no names";
      GFXShader* shader = data->getShader(targetMacros);
      EXPECT_NE(shader, nullptr) << console.text();
      data->deleteObject();
   }
   if (generated)
      Varnok::FS::Unmount(generated);
}
