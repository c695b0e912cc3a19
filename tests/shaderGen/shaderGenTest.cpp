// The shader generator on the Direct3D 9 device of the recording back end: initialisation by adapter
// type and the "shadergen:" mount, generated files against golden copies, every file compiled through
// GFXShader::init, cache names against an outside lookup8, retries after failed compiles, files left by
// an earlier run, and the cache's life with the device.
#include "../console/consoleCapture.h"
#include "../core/fsTestSupport.h"
#include "../gfx/D3D9/d3d9TestDevice.h"
#include "console/console.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "gfx/gfxVertexLayout.h"
#include "shaderGen/HLSL/shaderFeatureHLSL.h"
#include "shaderGen/HLSL/texturingFeaturesHLSL.h"
#include "core/util/hashFunction.h"
#include "sceneGraph/renderInstance/linearEyeDepthConditioner.h"
#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/conditionerFeature.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureType.h"
#include "shaderGen/langElement.h"
#include "shaderGen/shaderComp.h"
#include "shaderGen/shaderDependency.h"
#include "shaderGen/shaderGen.h"
#include "platform/platformFileIO.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
   // The generator takes these settings from the console: an empty path keeps the generated files
   // in memory, a directory keeps them on disk, and "false" for the second compiles existing files
   // without generating. SetUp and TearDown empty both, so that no test inherits the choice of
   // another.
   const char* const PathVariable = "$pref::video::shaderGenPath";
   const char* const GenNewVariable = "ShaderGen::GenNewShaders";

   Var* uniform(const char* name, const char* type, U32 group)
   {
      Var* var = new Var(name, type);
      var->isUniform = true;
      var->constantGroup = group;
      return var;
   }

   /// Transforms the position; includes two libraries.
   class TestPositionFeature : public ShaderFeatureHLSL
   {
   public:
      // The feature hands out the addresses of its own members, which are constructed before this
      // body runs and live as long as the feature does. TestTextureFeature names testCommon.hlsl
      // too, so a vertex shader with both features meets that dependency twice.
      TestPositionFeature()
      {
         addDependency(&mCommon);
         addDependency(&mOther);
      }
      void processVert(Vector<ShaderComponent*>& components, const FeatureData&) override
      {
         // The component at index 1 is the connector from the vertex to the pixel shader. The cast
         // is unchecked, so the feature relies on that order of the vector.
         Var* hpos = static_cast<ShaderConnector*>(components[1])->getElement(ElementKind::Position);
         hpos->setName("hpos");
         hpos->setStructName("OUT");
         Var* modelview = uniform("modelview", "float4x4", 1);
         // The input variable comes from the vertex layout, so this works with a layout that has a
         // position, as the one initPNTT sets up in the fixture.
         output = new GenOp("   @ = mul(@, float4(@.xyz,1));\r\n", hpos, modelview, findInputVar("position"));
      }
      String getName() override { return "Test Position"; }

   private:
      ShaderIncludeDependency mCommon{Varnok::Path("testCommon.hlsl")};
      ShaderIncludeDependency mOther{Varnok::Path("testOther.hlsl")};
   };

   /// Samples a texture through a passed texture coordinate into col; includes the first library again.
   class TestTextureFeature : public ShaderFeatureHLSL
   {
   public:
      TestTextureFeature() { addDependency(&mCommon); }
      void processVert(Vector<ShaderComponent*>& components, const FeatureData&) override
      {
         MultiLine* block = new MultiLine;
         // Adds the statement that copies the coordinate to block. The pixel half below asks for
         // it as "out_texCoord", the name it has between the two shaders.
         passTexCoord("texCoord", "float2", true, false, block, components);
         output = block;
      }
      void processPix(Vector<ShaderComponent*>& components, const FeatureData&) override
      {
         Var* texCoord = getInTexCoord("out_texCoord", "float2", true, components);
         Var* map = new Var("diffuseMap", "sampler2D");
         map->isUniform = map->isSampler = true;
         // As the first sampler to take a unit it gets register 0, which the golden copy test
         // reads back through the constant handle.
         map->registerIndex = Var::takeTextureUnits(1);
         // The inner GenOp is the colour expression, writeColor makes the assignment to col from
         // it, and the outer one adds the indentation and the semicolon. testTint comes from
         // testCommon.hlsl, so the shader fails to compile if the dependency is not printed.
         output = new GenOp("   @;\r\n",
                            writeColor(new GenOp("testTint() * tex2D(@, @)", map, texCoord), Add, nullptr, DefaultTarget));
      }
      String getName() override { return "Test Texture"; }

   private:
      ShaderIncludeDependency mCommon{Varnok::Path("testCommon.hlsl")};
   };

   /// Scales col by a uniform; used with an index to show it in the comments.
   class TestScaleFeature : public ShaderFeatureHLSL
   {
   public:
      void processPix(Vector<ShaderComponent*>&, const FeatureData&) override
      {
         // Mul scales what col already holds, so the result depends on a feature that wrote col
         // earlier, here the texture feature.
         output = new GenOp("   @;\r\n", writeColor(getPassUniform("scale", "float4"), Mul, nullptr, DefaultTarget));
      }
      void addPixelMacros(Vector<GFXShaderMacro>& macros, const FeatureData&) override
      {
         // The macro is not used by the shader text. It lets a test see in getMacros that a
         // feature's macros reach the shader.
         macros.push_back(GFXShaderMacro("TEST_SCALE", "1"));
      }
      String getName() override { return "Test Scale"; }
   };

   /// Writes text that no compiler takes.
   class BrokenFeature : public ShaderFeatureHLSL
   {
   public:
      void processPix(Vector<ShaderComponent*>&, const FeatureData&) override
      {
         // EchoOp passes the text on unchecked, so generation succeeds and both files are written;
         // the failure comes when the pixel shader is compiled.
         output = new EchoOp("   this is not a statement;\r\n");
      }
      String getName() override { return "Broken"; }
   };

   // Constructing and destroying a conditioner is enough to change what autogenConditioners.h
   // holds; the tests that use this class never register it with the FeatureManager.
   class DepthConditioner : public ConditionerFeature
   {
   public:
      DepthConditioner() : ConditionerFeature(GFXFormatR16G16B16A16F) {}
      String getName() override { return "Depth"; }
   };

   // Reports an adapter type for which the fixture registers no initialiser, so the generator has
   // to stay uninitialised on it.
   class OpenGLTypeDevice : public GFXNullDevice
   {
   public:
      GFXAdapterType getAdapterType() override { return OpenGL; }
   };

   // ReadFile allocates the buffer and the caller frees it with dFree. The text is built from the
   // pointer and the size, so no terminating zero is needed. A failed read returns a marker with
   // the path, which then shows in the output of a failed comparison.
   std::string slurp(const std::string& path)
   {
      void* buffer = nullptr;
      U32 size = 0;
      if (!Varnok::FS::ReadFile(Varnok::Path(path.c_str()), buffer, size))
         return std::string("<missing ") + path + ">";
      std::string text(static_cast<const char*>(buffer), size);
      dFree(buffer);
      return text;
   }

   // Works for "shadergen:" paths once the generator has mounted them. The ASSERT leaves this
   // helper and not the calling test, which goes on with the failure recorded.
   void writeMountFile(const char* path, const std::string& text)
   {
      FileStream stream;
      ASSERT_TRUE(stream.open(path, FileStream::Write)) << path;
      stream.writeBytes(U32(text.size()), text.data());
      stream.close();
   }

   /// The cache names an outside lookup8 gives for the keys.
   std::vector<std::string> pythonCacheNames(const std::vector<std::string>& keys)
   {
      // The script gets one quoted Python literal for each line of input. A key may contain line
      // breaks, so these are written as \n: the key a, line break, b goes out as 'a\nb' and stays
      // one line.
      std::string input;
      for (const std::string& key : keys)
      {
         std::string literal = "'";
         for (char c : key)
            literal += c == '\n' ? std::string("\\n") : c == '\'' ? std::string("\\'") : std::string(1, c);
         input += literal + "'\n";
      }
      const ToolResult result =
         runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/shaderGen/lookup8.py"}, input);
      EXPECT_EQ(result.exitCode, 0);
      std::vector<std::string> names;
      size_t start = 0, end;
      // One name is taken for each line break in the output, in the order of the keys, so the
      // vector can be compared directly with the names the generator gives.
      while ((end = result.output.find('\n', start)) != std::string::npos)
      {
         names.push_back(result.output.substr(start, end - start));
         start = end + 1;
      }
      return names;
   }

   // The files are read from the source tree and compared byte for byte, line ends included, so a
   // deliberate change of the printed text needs new golden copies.
   std::string golden(const char* name)
   {
      return fstest::readHostFile(std::string(SKELMORE_TEST_SOURCE_DIR) + "/shaderGen/golden/" + name);
   }

   // testTint is called by the texture feature, so this text must stay valid HLSL. The second
   // library declares nothing; it shows that two different includes are printed and resolved.
   const char* const CommonLibrary = "float4 testTint() { return float4(1, 0.5, 0.25, 1); }\r\n";
   const char* const OtherLibrary = "// nothing but a comment\r\n";

   // SetUp makes a generator that waits for a device. A test then sets the console variables it
   // needs, calls makeDevice and startGenerator in that order, and uses request and keyOf on the
   // shared layout and features. Changing features between two requests is how the tests reach
   // another cache entry.
   class ShaderGenTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // The recording session and the feature registry outlive a single test, so both are
         // emptied first. The count of live objects checked in TearDown then belongs to this test
         // alone.
         RecordingSession::get().reset();
         D3DXLoader::setLibraryName(nullptr);
         D3DXLoader::bind();
         ASSERT_TRUE(D3DXLoader::isLoaded());
         FeatureManager::instance().unregisterAll();
         LangElement::deleteElements();
         Con::setVariable(PathVariable, "");
         Con::setVariable(GenNewVariable, "");
         generator = std::make_unique<ShaderGen>();
         // This only registers the HLSL initialiser for its adapter type. Nothing is mounted until
         // a device announces itself in startGenerator, which leaves the test time to set the path
         // variable.
         ShaderGenHLSL::registerInitializer(*generator);
         layout.initPNTT();
         // These two are the base of most requests: a position for the vertex shader and a colour
         // for the pixel shader. Tests add to them or replace them.
         features.features.addFeature(MFT_VertTransform);
         features.features.addFeature(MFT_DiffuseMap);
      }

      void TearDown() override
      {
         // The generator goes first, so its cached shaders are released while the device still
         // exists. The live object count is read after the device is gone and before the session
         // is reset, since the reset would wipe what is being counted.
         generator.reset();
         FeatureManager::instance().unregisterAll();
         LangElement::deleteElements();
         // A test that destroys the device itself sets the pointer to null, which keeps it from
         // being destroyed a second time here.
         if (device)
            GFXDevice::destroy();
         Con::setVariable(PathVariable, "");
         Con::setVariable(GenNewVariable, "");
         EXPECT_EQ(RecordingSession::get().liveObjects(), 0u) << "every Direct3D object made was released";
         RecordingSession::get().reset();
      }

      /// A Direct3D 9 device on the recording back end, current from now on.
      void makeDevice(F32 pixVersion = 3.0f)
      {
         IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
         ASSERT_NE(d3d, nullptr);
         D3DPRESENT_PARAMETERS params = {};
         params.BackBufferWidth = 64;
         params.BackBufferHeight = 64;
         params.BackBufferFormat = D3DFMT_X8R8G8B8;
         params.BackBufferCount = 1;
         params.Windowed = 1;
         IDirect3DDevice9* d3dDevice = nullptr;
         ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                     &d3dDevice),
                   D3D_OK);
         // The wrapper takes the Direct3D object and then the device made from it.
         // GFXDevice::destroy ends its life, so the fixture keeps a plain pointer.
         device = new D3D9TestDevice(d3d);
         device->attach(d3dDevice);
         // The version decides which pixel shader model the generated files are compiled for; the
         // default shows up in describeSelf as "Pix Version: 3.00".
         device->setPixelShaderVersion(pixVersion);
      }

      /// The device says it is initialised; the generator sets itself up and the test features join.
      void startGenerator()
      {
         // The device must be current by now, since the generator picks its initialiser by the
         // adapter type. The signal also creates the "shadergen:" mount that the two writes below
         // need.
         GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
         FeatureManager& registry = FeatureManager::instance();
         // Registered after the signal, so that these classes take the place of whatever the
         // initialiser put under the same types. MFT_Parallax stays harmless until a test adds it
         // to its features.
         registry.registerFeature(MFT_VertTransform, new TestPositionFeature);
         registry.registerFeature(MFT_DiffuseMap, new TestTextureFeature);
         registry.registerFeature(MFT_DetailMap, new TestScaleFeature);
         registry.registerFeature(MFT_Parallax, new BrokenFeature);
         writeMountFile("shadergen:/testCommon.hlsl", CommonLibrary);
         writeMountFile("shadergen:/testOther.hlsl", OtherLibrary);
      }

      // Gives a null reference when the generator is not initialised or the compile fails, so
      // tests can check the result as a condition.
      GFXShaderRef request(const Vector<GFXShaderMacro>* macros = nullptr)
      {
         return generator->getShader(features, &layout, macros);
      }

      // Uses the same features, layout and macros as request, so it gives the key of the last
      // request as long as none of them changed in between.
      std::string keyOf(const Vector<GFXShaderMacro>* macros = nullptr)
      {
         return ShaderGen::getCacheKey(features, layout, macros).utf8();
      }

      std::unique_ptr<ShaderGen> generator;
      // Not owned; null means there is no device to destroy in TearDown.
      D3D9TestDevice* device = nullptr;
      // Shaders keep the address of this layout, as the getVertexFormat check shows, so it has to
      // outlive the shaders requested with it.
      GFXVertexLayout layout;
      FeatureData features;
   };
}

TEST_F(ShaderGenTest, GeneratedFilesMatchTheGoldenCopiesAndCompile)
{
   makeDevice();
   startGenerator();
   // The index 2 goes with the feature into the generated text, so the golden copies depend on it.
   features.features.addFeature(MFT_DetailMap, 2);
   features.features.addFeature(MFT_RenderTarget1_Zero);
   features.features.addFeature(MFT_IsDXTnm);
   // A type without a registered feature leaves nothing of it anywhere.
   FeatureManager::instance().unregisterFeature(MFT_Fog);
   features.features.addFeature(MFT_Fog);

   GFXShaderRef shader = request();
   ASSERT_TRUE(shader);
   const std::string name = ShaderGen::getCacheName(keyOf().c_str()).utf8();
   const std::string vertexFile = "shadergen:/" + name + "_V.hlsl";
   const std::string pixelFile = "shadergen:/" + name + "_P.hlsl";
   EXPECT_EQ(slurp(vertexFile), golden("featuresV.hlsl"));
   EXPECT_EQ(slurp(pixelFile), golden("featuresP.hlsl"));
   EXPECT_STREQ(shader->describeSelf().utf8(),
                ("Files: " + vertexFile + ", " + pixelFile + "   Pix Version: 3.00").c_str());
   EXPECT_EQ(shader->getVertexFormat(), &layout);
   // The feature's macro reached the compile; the sampler kept its register.
   bool scaled = false;
   // TestScaleFeature adds this macro from addPixelMacros; the request itself passed none.
   for (const GFXShaderMacro& macro : shader->getMacros())
      scaled |= macro.name == "TEST_SCALE";
   EXPECT_TRUE(scaled);
   GFXShaderConstHandle* map = shader->getShaderConstHandle("$diffuseMap");
   ASSERT_TRUE(map->isValid());
   EXPECT_EQ(map->getSamplerRegister(), 0);
   EXPECT_TRUE(shader->getShaderConstHandle("$modelview")->isValid());

   // A second request is the cached shader.
   EXPECT_EQ(request().getPointer(), shader.getPointer());
}

TEST_F(ShaderGenTest, EachPixelShaderVersionCompilesTheSameFeatures)
{
   for (F32 version : {1.4f, 2.0f, 3.0f})
   {
      makeDevice(version);
      // The generator stays initialised when a device goes, so the features and library files are
      // set up in the first round alone and serve the later devices too.
      if (!generator->isInitialized())
         startGenerator();
      EXPECT_TRUE(request()) << version;
      // The cache key is made from features, layout and macros, without the shader version. A
      // shader left in the cache would answer the next round's request and the new version would
      // not be compiled.
      generator->flushShaders();
      GFXDevice::destroy();
      device = nullptr;
   }
}

TEST_F(ShaderGenTest, CacheNamesAreTheLookup8OfTheKey)
{
   makeDevice();
   startGenerator();
   // One list differs from the other in the value of A, and the second also has a macro with an
   // empty value, which the key writes differently.
   Vector<GFXShaderMacro> macrosA, macrosB;
   macrosA.push_back(GFXShaderMacro("A", "1"));
   macrosB.push_back(GFXShaderMacro("A", "2"));
   macrosB.push_back(GFXShaderMacro("FLAG", ""));

   struct Request
   {
      const Vector<GFXShaderMacro>* macros;
      bool detail;
   };
   const Request requests[] = {{nullptr, false}, {&macrosA, false}, {&macrosB, false}, {nullptr, true}};
   std::vector<std::string> keys, names;
   for (const Request& r : requests)
   {
      // Turns the detail feature on or off as the case says, so the fourth request differs from
      // the first by a feature and not by macros.
      features.features.setFeature(MFT_DetailMap, r.detail, 1);
      ASSERT_TRUE(request(r.macros));
      keys.push_back(keyOf(r.macros));
      names.push_back(ShaderGen::getCacheName(keys.back().c_str()).utf8());
   }
   // A macro adds name, equals sign, value and semicolon; an empty value leaves out the equals
   // sign. A=2 and FLAG therefore give "A=2;FLAG;" after the key of the request without macros.
   EXPECT_EQ(keys[2], keys[0] + "A=2;FLAG;");
   // The script computes the hash on its own, so a change to the engine's hash or to the way it is
   // printed shows here, even when names stay consistent among themselves.
   EXPECT_EQ(pythonCacheNames(keys), names);
   for (size_t i = 0; i < names.size(); ++i)
   {
      EXPECT_TRUE(Varnok::FS::IsFile(("shadergen:/" + names[i] + "_V.hlsl").c_str())) << keys[i];
      EXPECT_TRUE(Varnok::FS::IsFile(("shadergen:/" + names[i] + "_P.hlsl").c_str())) << keys[i];
      // Compares with the earlier names only, which covers every pair once: six comparisons for
      // the four requests.
      for (size_t j = 0; j < i; ++j)
         EXPECT_NE(names[i], names[j]);
   }

   // The material's other passes are not part of the key.
   features.features.setFeature(MFT_DetailMap, false, 1);
   // The last case left the detail feature on. With it off the features are those of the first
   // request again, so this comes from the cache.
   GFXShaderRef plain = request();
   features.materialFeatures.addFeature(MFT_CubeMap);
   // The features of this pass print the same text whatever the material has elsewhere. A pass
   // with MFT_CubeMap does depend on it, as the test on changed text shows.
   EXPECT_EQ(request().getPointer(), plain.getPointer());
   // An empty macro list is no macro list.
   Vector<GFXShaderMacro> none;
   EXPECT_EQ(request(&none).getPointer(), plain.getPointer());
}

TEST_F(ShaderGenTest, CacheNamesKeepEveryDigitOfBothHalvesOfTheHash)
{
   // Keys whose hash has a high or a low word below 0x10000000: printed without their leading zeros, the
   // two words of one hash could read as those of another.
   std::vector<std::string> keys;
   // About one key in eight qualifies, so four turn up after a few dozen tries. The limit of 10000
   // ends the loop if the hash ever stops giving such values, and the ASSERT below then reports
   // it.
   for (U32 i = 0; keys.size() < 4 && i < 10000; ++i)
   {
      const std::string key = "key " + std::to_string(i);
      const U64 hash = hashBytes64(key.c_str(), U32(key.size()), 0);
      // A word below 0x10000000 has a zero as its first hex digit: 0x0ABCDEF1 printed without
      // padding is the seven digits ABCDEF1.
      if (U32(hash >> 32) < 0x10000000u || U32(hash) < 0x10000000u)
         keys.push_back(key);
   }
   ASSERT_EQ(keys.size(), 4u);
   std::vector<std::string> names;
   for (const std::string& key : keys)
   {
      names.push_back(ShaderGen::getCacheName(key.c_str()).utf8());
      // Two words of eight hex digits each, so a dropped zero makes the name shorter than 16.
      EXPECT_EQ(names.back().size(), 16u) << key;
   }
   EXPECT_EQ(pythonCacheNames(keys), names);
}

TEST_F(ShaderGenTest, WhatChangesTheTextChangesTheCacheName)
{
   makeDevice();
   startGenerator();
   // Puts the game's common library into the mount, so that engine features which include it can
   // be compiled in this test.
   writeMountFile("shadergen:/shaders/common/varnok.hlsl",
                  fstest::readHostFile(std::string(SKELMORE_TEST_SOURCE_DIR) + "/../game/shaders/common/varnok.hlsl"));
   FeatureManager& registry = FeatureManager::instance();
   // Set anew in each round. The lambdas capture it by reference and so act on the conditioner of
   // the round that is running, although the table is built while it is still null.
   ConditionerFeature* depth = nullptr;
   struct Case
   {
      const char* what;
      std::vector<const MaterialFeatureType*> features;
      // The two are a pair: restore has to bring back exactly the state from before change, since
      // the round ends by expecting the first shader from the cache.
      std::function<void()> change, restore;
   };
   const Case cases[] = {
      {"the buffer format of the pass's conditioner",
       {&MFT_VertTransform, &MFT_EyeSpaceDepthOut, &MFT_PrePassConditioner},
       [&] { depth->setBufferFormat(GFXFormatR16F); },
       [&] { depth->setBufferFormat(GFXFormatR8G8B8A8); }},
      {"the feature registered for a type, of the same name",
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_GlowMask},
       [&] { registry.registerFeature(MFT_GlowMask, new NamedFeatureHLSL("Glow Mask")); },
       [&] { registry.registerFeature(MFT_GlowMask, new GlowMaskHLSL); }},
      {"where the fog is computed",
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_Fog},
       [] { Con::setVariable("$useVertexFog", "1"); },
       [] { Con::setVariable("$useVertexFog", "0"); }},
      {"the gloss texture of the material's other pass",
       {&MFT_VertTransform, &MFT_CubeMap},
       [this] { features.materialFeatures.addFeature(MFT_DiffuseMap); },
       [this] { features.materialFeatures.clear(); }},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Starts with the same format that the first case restores, so the request after restore has
      // the key of the first one.
      depth = new LinearEyeDepthConditioner(GFXFormatR8G8B8A8);
      registry.registerFeature(MFT_PrePassConditioner, depth);
      Con::setVariable("$useVertexFog", "0");
      features.features.clear();
      features.materialFeatures.clear();
      for (const MaterialFeatureType* type : c.features)
         features.features.addFeature(*type);

      // The shader and its name are both taken before the change, because keyOf reads the current
      // state and would give the new name afterwards.
      GFXShaderRef before = request();
      const std::string beforeName = ShaderGen::getCacheName(keyOf().c_str()).utf8();
      c.change();
      GFXShaderRef after = request();
      const std::string afterName = ShaderGen::getCacheName(keyOf().c_str()).utf8();
      ASSERT_TRUE(before && after);
      EXPECT_NE(before.getPointer(), after.getPointer()) << "another shader";
      ASSERT_NE(beforeName, afterName);
      // Both files are joined for the comparison because a change may reach just one of them;
      // moving the fog, for instance, need not touch both in the same way.
      EXPECT_NE(slurp("shadergen:/" + beforeName + "_P.hlsl") + slurp("shadergen:/" + beforeName + "_V.hlsl"),
                slurp("shadergen:/" + afterName + "_P.hlsl") + slurp("shadergen:/" + afterName + "_V.hlsl"))
         << "of another text";
      c.restore();
      EXPECT_EQ(request().getPointer(), before.getPointer()) << "the first one is still cached";
      // Takes this round's conditioner out of the registry before the next round makes its own.
      registry.unregisterFeature(MFT_PrePassConditioner);
   }
   Con::setVariable("$useVertexFog", "");
}

TEST_F(ShaderGenTest, AFailedCompileCachesNothingAndTheNextRequestWritesBothFilesAgain)
{
   makeDevice();
   startGenerator();
   features.features.addFeature(MFT_Parallax);
   // The flag is static and the failures are expected, so logging is off for these two requests
   // and has to be turned on again for the tests that follow.
   GFXShader::logErrors = false;
   EXPECT_FALSE(request());
   const std::string name = ShaderGen::getCacheName(keyOf().c_str()).utf8();
   const std::string vertexFile = "shadergen:/" + name + "_V.hlsl", pixelFile = "shadergen:/" + name + "_P.hlsl";
   // The files are written before the compile and stay after it fails, so the rejected text can be
   // looked at.
   ASSERT_TRUE(Varnok::FS::IsFile(pixelFile.c_str()));
   EXPECT_NE(slurp(pixelFile).find("this is not a statement"), std::string::npos);
   // With both files gone, the second request can bring them back only by generating again. A
   // remembered failure would leave them missing.
   ASSERT_TRUE(Varnok::FS::Remove(vertexFile.c_str()));
   ASSERT_TRUE(Varnok::FS::Remove(pixelFile.c_str()));
   EXPECT_FALSE(request());
   GFXShader::logErrors = true;
   EXPECT_TRUE(Varnok::FS::IsFile(vertexFile.c_str()));
   EXPECT_TRUE(Varnok::FS::IsFile(pixelFile.c_str()));

   // The feature fixed, the same key compiles.
   FeatureManager::instance().registerFeature(MFT_Parallax, new NamedFeatureHLSL("Fixed"));
   EXPECT_TRUE(request());
}

TEST_F(ShaderGenTest, EmptyPathKeepsFilesInMemory)
{
   makeDevice();
   startGenerator();
   ASSERT_TRUE(request());
   // The file need not exist; the path just selects the file system mounted under "shadergen:".
   Varnok::FS::FileSystemRef fs = Varnok::FS::GetFileSystem(Varnok::Path("shadergen:/x.hlsl"));
   ASSERT_TRUE(fs);
   EXPECT_STREQ(fs->getTypeStr().utf8(), "Mem");
}

TEST_F(ShaderGenTest, ADirectoryKeepsTheFilesAndWithoutGenNewShadersTheyAreCompiledAsTheyAre)
{
   fstest::TempDir dir;
   ASSERT_TRUE(dir.made());
   // Stands for an include left by an earlier run. Its conditioners may no longer match, so
   // initialisation has to remove it before any shader includes it.
   fstest::writeHostFile(dir / "autogenConditioners.h", "// stale\r\n");
   // Has to come before startGenerator, where the path is read and the mount is made.
   Con::setVariable(PathVariable, dir.path().c_str());
   makeDevice();
   startGenerator();
   EXPECT_FALSE(Platform::isFile((dir / "autogenConditioners.h").c_str())) << "removed at initialisation";

   ASSERT_TRUE(request());
   const std::string name = ShaderGen::getCacheName(keyOf().c_str()).utf8();
   const std::string pixelPath = dir / (name + "_P.hlsl");
   // The same bytes through the host path and through the mount show that the mount is this
   // directory and not memory.
   EXPECT_EQ(fstest::readHostFile(dir / (name + "_V.hlsl")), slurp("shadergen:/" + name + "_V.hlsl"));

   // A later run that generates nothing compiles what is on disk, even when it was edited.
   const std::string edited = fstest::readHostFile(pixelPath) + "// edited by hand\r\n";
   fstest::writeHostFile(pixelPath, edited);
   // Dropping the generator also drops its cache. Otherwise the request below would return the
   // shader compiled earlier without looking at the files.
   generator.reset();
   FeatureManager::instance().unregisterAll();
   // Set before the new generator starts up, so that it compiles the files it finds and leaves
   // them unwritten.
   Con::setVariable(GenNewVariable, "false");
   generator = std::make_unique<ShaderGen>();
   ShaderGenHLSL::registerInitializer(*generator);
   startGenerator();
   EXPECT_TRUE(request());
   // The added line is a comment, so the file still compiles, and its presence afterwards shows
   // that the request did not generate the text again.
   EXPECT_EQ(fstest::readHostFile(pixelPath), edited);

   // A request whose files were never written finds nothing to compile, and writes nothing.
   features.features.addFeature(MFT_DetailMap, 1);
   GFXShader::logErrors = false;
   EXPECT_FALSE(request());
   GFXShader::logErrors = true;
   EXPECT_FALSE(Platform::isFile((dir / (ShaderGen::getCacheName(keyOf().c_str()).utf8() + std::string("_P.hlsl"))).c_str()));
}

TEST_F(ShaderGenTest, AnUnwritableDirectoryFallsBackToMemoryWithAWarning)
{
   fstest::TempDir dir;
   ASSERT_TRUE(dir.made());
   // Below a plain file nothing can be written, whoever runs the test.
   fstest::writeHostFile(dir / "file", "x");
   Con::setVariable(PathVariable, (dir / "file/shaders").c_str());
   makeDevice();
   // The warning comes during initialisation, so the capture must exist before startGenerator.
   ConsoleCapture capture;
   startGenerator();
   EXPECT_TRUE(capture.contains("ShaderGen: Write permission unavailable, switching to virtualized memory storage"));
   ASSERT_TRUE(request());
   Varnok::FS::FileSystemRef fs = Varnok::FS::GetFileSystem(Varnok::Path("shadergen:/x.hlsl"));
   ASSERT_TRUE(fs);
   EXPECT_STREQ(fs->getTypeStr().utf8(), "Mem");
}

TEST_F(ShaderGenTest, InitialisesOnceAndOnlyOnAnAdapterWithAnInitialiser)
{
   int initialised = 0;
   // The callback captures nothing and reaches the counter through this static pointer, which is
   // set to the local of the current run.
   static int* counter;
   counter = &initialised;
   generator->getInitSignal().notify([](GFXAdapterType type) { ++*counter; });

   ConsoleCapture capture;
   for (GFXDevice* other : {static_cast<GFXDevice*>(new GFXNullDevice), static_cast<GFXDevice*>(new OpenGLTypeDevice)})
   {
      GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
      EXPECT_FALSE(generator->isInitialized()) << other->getAdapterType();
      EXPECT_FALSE(Varnok::FS::GetFileSystem(Varnok::Path("shadergen:/x.hlsl")));
      // Asked twice on each of two devices, four requests in all, yet the check after the loop
      // expects a single error: the message is given once and not per request.
      EXPECT_FALSE(generator->getShader(features, &layout, nullptr));
      EXPECT_FALSE(generator->getShader(features, &layout, nullptr));
      delete other;
   }
   EXPECT_EQ(initialised, 0);
   EXPECT_EQ(capture.errors(), std::vector<std::string>{"ShaderGen::getShader - no shader generator serves this device"});

   makeDevice();
   startGenerator();
   EXPECT_TRUE(generator->isInitialized());
   EXPECT_STREQ(generator->getFileExtension().utf8(), "hlsl");
   // A second announcement while the generator is initialised must not run the initialiser again,
   // so the count stays at 1.
   GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
   EXPECT_EQ(initialised, 1);
   // The flag features of the initialiser are there.
   ASSERT_NE(FeatureManager::instance().getByType(MFT_IsDXTnm), nullptr);
   EXPECT_STREQ(FeatureManager::instance().getByType(MFT_IsTranslucentZWrite)->getName().utf8(), "Translucent ZWrite");
   // The mask has one digit for each of four targets with target 0 on the right, so target 1 reads
   // 0010.
   EXPECT_STREQ(FeatureManager::instance().getByType(MFT_RenderTarget1_Zero)->getName().utf8(),
                "Render Target Output = 0.0, output mask 0010");
}

TEST_F(ShaderGenTest, DeviceDestroyFlushesTheCache)
{
   makeDevice();
   startGenerator();
   GFXShaderRef shader = request();
   ASSERT_TRUE(shader);
   EXPECT_EQ(shader->getRefCount(), 2); // the cache's and ours
   // The generator hears of the device's end and empties its cache, which gives up its reference:
   // the count goes from 2 to 1 and the shader lives on through ours.
   GFXDevice::destroy();
   device = nullptr;
   EXPECT_EQ(shader->getRefCount(), 1);
   // Our reference has to go before TearDown counts the live Direct3D objects.
   shader = nullptr;
   // No device, no shader.
   EXPECT_FALSE(request());
}

TEST_F(ShaderGenTest, AHandWrittenShaderCallsBothConditionerMethodsThroughTheInclude)
{
   makeDevice();
   startGenerator();
   // Its construction alone makes its methods part of the include; no registration with the
   // FeatureManager is needed.
   DepthConditioner depth;
   const std::string condition = depth.getMethodName(ConditionerFeature::ConditionMethod).utf8();
   const std::string uncondition = depth.getMethodName(ConditionerFeature::UnconditionMethod).utf8();
   writeMountFile("shadergen:/condUserV.hlsl", "float4 main(float4 pos : POSITION) : POSITION { return pos; }\r\n");
   // The colour goes through Condition and then Uncondition, so the compile succeeds only if the
   // include declares both and their types fit each other.
   writeMountFile("shadergen:/condUserP.hlsl",
                  "#include \"shadergen:/autogenConditioners.h\"\r\n"
                  "float4 main(float4 col : COLOR0) : COLOR0\r\n"
                  "{\r\n"
                  "   return " + uncondition + "(" + condition + "(col));\r\n"
                  "}\r\n");
   EXPECT_FALSE(Varnok::FS::IsFile("shadergen:/autogenConditioners.h")) << "written only when a shader needs it";

   GFXShaderRef shader(device->createShader());
   // The compile inside init is what causes the include to be written, just before the pixel
   // shader needs it.
   ASSERT_TRUE(shader->init(Varnok::Path("shadergen:/condUserV.hlsl"), Varnok::Path("shadergen:/condUserP.hlsl"),
                            3.0f, Vector<GFXShaderMacro>()));
   const std::string include = slurp("shadergen:/autogenConditioners.h");
   EXPECT_NE(include.find("inline float4 " + condition + "(in float4 unconditionedOutput)"), std::string::npos);
   EXPECT_NE(include.find("inline float4 " + uncondition + "(in float4 conditionedInput)"), std::string::npos);
   EXPECT_LT(include.find(condition + "("), include.find(uncondition + "(")) << "Condition before Uncondition";
   EXPECT_TRUE(LangElement::getElementList().empty()) << "the printed elements are gone";
}

TEST_F(ShaderGenTest, TheIncludeIsRewrittenBeforeACompileOnlyAfterTheConditionersChanged)
{
   makeDevice();
   startGenerator();
   const char* const include = "shadergen:/autogenConditioners.h";
   // This shader does not include the conditioner file, so a rewrite seen below comes from
   // compiling as such and not from the include being opened.
   writeMountFile("shadergen:/plainV.hlsl", "float4 main(float4 pos : POSITION) : POSITION { return pos; }\r\n");
   auto compile = [this]() {
      GFXShaderRef shader(device->createShader());
      // The empty pixel path makes this a vertex shader alone, which is enough to set off the
      // check of the include.
      EXPECT_TRUE(shader->init(Varnok::Path("shadergen:/plainV.hlsl"), Varnok::Path(""), 3.0f,
                               Vector<GFXShaderMacro>()));
   };
   // Held by pointer so that it can be destroyed in the middle of the test.
   auto depth = std::make_unique<DepthConditioner>();
   const std::string name = depth->getMethodName(ConditionerFeature::ConditionMethod).utf8();
   compile();
   ASSERT_NE(slurp(include).find(name), std::string::npos);

   // Nothing changed: the next compile leaves the file as it is.
   writeMountFile(include, "// left alone\r\n");
   // The marker text replaced the real content, so its survival proves that this compile did not
   // write the file.
   compile();
   EXPECT_EQ(slurp(include), "// left alone\r\n");

   // A conditioner added after shaders were compiled is in the file before the next compile.
   struct Normals : ConditionerFeature
   {
      Normals() : ConditionerFeature(GFXFormatR8G8B8A8) {}
      String getName() override { return "Normals"; }
   };
   auto normals = std::make_unique<Normals>();
   EXPECT_EQ(slurp(include), "// left alone\r\n") << "lazily: not before a compile";
   // The new conditioner marked the include as out of date; the rewrite replaces the marker and
   // must list the older conditioner as well as the new one.
   compile();
   std::string text = slurp(include);
   EXPECT_NE(text.find(name), std::string::npos);
   EXPECT_NE(text.find(normals->getMethodName(ConditionerFeature::UnconditionMethod).utf8()), std::string::npos);

   // Removing one rewrites it without that conditioner.
   depth.reset();
   compile();
   text = slurp(include);
   EXPECT_EQ(text.find(name), std::string::npos);
   EXPECT_NE(text.find("'Normals' Condition"), std::string::npos);
}
