// The fog, output and special-transform features as the generator's initialiser registers them: the
// files generated for each feature set against golden copies, every one compiled through
// GFXShader::init on the Direct3D 9 device of the recording back end with the shader libraries of
// game/shaders/common; the fog mode by console variable and device version; the HDR output without a
// colour failing to compile; the eye-space depth leaving its colour to the pre-pass conditioner.
#include "../core/fsTestSupport.h"
#include "elementTestSupport.h"
#include "../gfx/D3D9/d3d9TestDevice.h"
#include "console/console.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxVertexLayout.h"
#include "shaderGen/HLSL/outputFeaturesHLSL.h"
#include "shaderGen/HLSL/shaderGenHLSL.h"
#include "shaderGen/HLSL/shaderGenHLSLInit.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "shaderGen/langElement.h"
#include "shaderGen/shaderComp.h"
#include "shaderGen/shaderGen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
   const char* const VertexFogVariable = "$useVertexFog";

   /// The projected position, so that the features under test have an hpos to work with.
   class TestTransformFeature : public ShaderFeatureHLSL
   {
   public:
      void processVert(Vector<ShaderComponent*>& components, const FeatureData&) override
      {
         Var* hpos = static_cast<ShaderConnector*>(components[1])->getElement(ElementKind::Position);
         hpos->setName("hpos");
         hpos->setStructName("OUT");
         Var* modelview = new Var("modelview", "float4x4");
         modelview->isUniform = true;
         modelview->constantGroup = 1;
         output = new GenOp("   @ = mul(@, float4(@.xyz,1));\r\n", hpos, modelview, findInputVar("position"));
      }
      String getName() override { return "Test Transform"; }
   };

   /// Assigns the colour from a uniform.
   class TestColorFeature : public ShaderFeatureHLSL
   {
   public:
      void processPix(Vector<ShaderComponent*>&, const FeatureData&) override
      {
         output = new GenOp("   @;\r\n", writeColor(getPassUniform("testColor", "float4"), None, nullptr, DefaultTarget));
      }
      String getName() override { return "Test Color"; }
   };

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

   void copyLibrary(const char* name)
   {
      const std::string text = fstest::readHostFile(std::string(SKELMORE_TEST_SOURCE_DIR) + "/../game/shaders/common/" + name);
      ASSERT_FALSE(text.empty()) << name;
      const std::string target = std::string("shadergen:/shaders/common/") + name;
      FileStream stream;
      ASSERT_TRUE(stream.open(target.c_str(), FileStream::Write)) << target;
      stream.writeBytes(U32(text.size()), text.data());
      stream.close();
   }

   std::string golden(const std::string& name)
   {
      return fstest::readHostFile(std::string(SKELMORE_TEST_SOURCE_DIR) + "/shaderGen/golden/" + name);
   }

   enum class Layout
   {
      PNT,
      PNTT,
      PCT,
   };

   struct Row
   {
      const char* golden; ///< the prefix of the two golden files
      Layout layout;
      F32 pixVersion;
      const char* vertexFog;
      std::vector<const MaterialFeatureType*> features;
   };

   class OutputFeaturesTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         RecordingSession::get().reset();
         D3DXLoader::setLibraryName(nullptr);
         D3DXLoader::bind();
         ASSERT_TRUE(D3DXLoader::isLoaded());
         FeatureManager::instance().unregisterAll();
         LangElement::deleteElements();
         Con::setVariable("$pref::video::shaderGenPath", "");
         Con::setVariable(VertexFogVariable, "");
         generator = std::make_unique<ShaderGen>();
         ShaderGenHLSL::registerInitializer(*generator);
      }

      void TearDown() override
      {
         generator.reset();
         FeatureManager::instance().unregisterAll();
         LangElement::deleteElements();
         if (device)
            GFXDevice::destroy();
         Con::setVariable(VertexFogVariable, "");
         EXPECT_EQ(RecordingSession::get().liveObjects(), 0u);
         RecordingSession::get().reset();
      }

      void start(F32 pixVersion)
      {
         device = D3D9TestDevice::createRecording();
         ASSERT_NE(device, nullptr);
         device->setPixelShaderVersion(pixVersion);
         GFXDevice::getDeviceEventSignal().triggerUntilFalse(DeviceInitialized);
         FeatureManager& registry = FeatureManager::instance();
         registry.registerFeature(MFT_VertTransform, new TestTransformFeature);
         registry.registerFeature(MFT_DiffuseColor, new TestColorFeature);
         copyLibrary("varnok.hlsl");
         copyLibrary("foliage.hlsl");
      }

      GFXShaderRef request(const Row& row)
      {
         switch (row.layout)
         {
            case Layout::PNT: layout.initPNT(); break;
            case Layout::PNTT: layout.initPNTT(); break;
            case Layout::PCT: layout.initPCT(); break;
         }
         for (const MaterialFeatureType* type : row.features)
            features.features.addFeature(*type);
         Con::setVariable(VertexFogVariable, row.vertexFog);
         return generator->getShader(features, &layout, nullptr);
      }

      std::string generated(const char* suffix)
      {
         const String key = layout.getDescription() + features.features.getDescription();
         return slurp("shadergen:/" + std::string(ShaderGen::getCacheName(key.utf8()).utf8()) + suffix);
      }

      std::unique_ptr<ShaderGen> generator;
      D3D9TestDevice* device = nullptr;
      GFXVertexLayout layout;
      FeatureData features;
   };

   class GoldenRows : public OutputFeaturesTest, public ::testing::WithParamInterface<Row>
   {
   };

   const Row Rows[] = {
      {"fogPixel", Layout::PNT, 3.0f, "0", {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_Fog}},
      {"fogVertex", Layout::PNT, 3.0f, "1", {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_Fog}},
      // Below shader model 3 the fog is per vertex whatever the variable says: the same files.
      {"fogVertex", Layout::PNT, 2.0f, "0", {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_Fog}},
      // Fog passes something to the pixel shader: a connector without elements does not compile.
      {"hdrOut", Layout::PNT, 3.0f, "0", {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_Fog, &MFT_HDROut}},
      {"depthOut", Layout::PNT, 2.0f, "0", {&MFT_VertTransform, &MFT_DepthOut}},
      {"eyeSpaceDepth", Layout::PNTT, 3.0f, "0", {&MFT_VertTransform, &MFT_EyeSpaceDepthOut}},
      {"paraboloid", Layout::PNT, 3.0f, "0", {&MFT_ParaboloidVertTransform}},
      {"paraboloidSinglePass", Layout::PNT, 3.0f, "0",
       {&MFT_ParaboloidVertTransform, &MFT_IsSinglePassParaboloid}},
      {"foliage", Layout::PCT, 3.0f, "0", {&MFT_VertTransform, &MFT_Foliage, &MFT_DiffuseColor, &MFT_Fog}},
   };
}

TEST_P(GoldenRows, GeneratedFilesMatchTheGoldenCopiesAndCompile)
{
   const Row& row = GetParam();
   start(row.pixVersion);
   GFXShaderRef shader = request(row);
   ASSERT_TRUE(shader) << generated("_V.hlsl") << generated("_P.hlsl");
   EXPECT_EQ(generated("_V.hlsl"), golden(std::string(row.golden) + "V.hlsl"));
   EXPECT_EQ(generated("_P.hlsl"), golden(std::string(row.golden) + "P.hlsl"));
}

INSTANTIATE_TEST_SUITE_P(Features, GoldenRows, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& info)
                         { return std::string(info.param.golden) + "_" + std::to_string(info.index); });

TEST_F(OutputFeaturesTest, HdrOutputWithoutAColourFailsToCompileAndCachesNothing)
{
   start(3.0f);
   const Row row{"", Layout::PNT, 3.0f, "0", {&MFT_VertTransform, &MFT_HDROut}};
   GFXShader::logErrors = false;
   EXPECT_FALSE(request(row));
   EXPECT_NE(generated("_P.hlsl").find("   hdrEncode(  );\r\n"), std::string::npos) << generated("_P.hlsl");
   // Nothing was cached: the same key asked again compiles again and fails again.
   EXPECT_FALSE(generator->getShader(features, &layout, nullptr));
   GFXShader::logErrors = true;
}

TEST_F(OutputFeaturesTest, EyeSpaceDepthLeavesTheColourToThePrePassConditioner)
{
   EyeSpaceDepthOutHLSL feature;
   auto pixelText = [&](bool conditioned)
   {
      LangElement::deleteElements();
      ShaderGenComponentFactoryHLSL factory;
      std::unique_ptr<ShaderConnector> input(factory.createVertexInputConnector(layout));
      std::unique_ptr<ShaderConnector> connector(factory.createConnector());
      Vector<ShaderComponent*> components;
      components.push_back(input.get());
      components.push_back(connector.get());
      FeatureData data;
      data.features.addFeature(MFT_EyeSpaceDepthOut);
      if (conditioned)
         data.features.addFeature(MFT_PrePassConditioner);
      feature.processPix(components, data);
      return printed(*feature.getOutput());
   };
   const std::string plain = pixelText(false);
   const std::string conditioned = pixelText(true);
   // Both compute the depth; only the unconditioned one writes it out.
   EXPECT_NE(conditioned.find("   float eyeSpaceDepth = dot(vEye, (IN.wsEyeVec.xyz / IN.wsEyeVec.w));\r\n"),
             std::string::npos)
      << conditioned;
   EXPECT_EQ(conditioned.find("OUT.col"), std::string::npos) << conditioned;
   EXPECT_EQ(plain.substr(0, conditioned.size()), conditioned);
   EXPECT_EQ(plain.substr(conditioned.size()), "   OUT.col = float4(eyeSpaceDepth.rrr,1);\r\n");
}

TEST_F(OutputFeaturesTest, FoliageImpliesItselfWithoutAnIndex)
{
   FoliageFeatureHLSL feature;
   FeatureSet requested, implied;
   requested.addFeature(MFT_Foliage, 2);
   feature.addImpliedFeatures(nullptr, nullptr, 0, MFT_Foliage, requested, &implied);
   EXPECT_TRUE(implied.hasFeature(MFT_Foliage, -1));
   EXPECT_EQ(implied.getCount(), 1u);
}
