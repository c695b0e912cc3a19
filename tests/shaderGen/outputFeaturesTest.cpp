// The fog, output and special-transform features as the generator's initialiser registers them: the
// files generated for each feature set against golden copies, every one compiled through
// GFXShader::init on the Direct3D 9 device of the recording back end with the shader libraries of
// game/shaders/common; the fog mode by console variable and device version; the HDR output without a
// colour failing to compile; the eye-space depth leaving its colour to the pre-pass conditioner; the
// methods of a conditioner that two features depend on printed once.
#include "elementTestSupport.h"
#include "generatedShaderFixture.h"
#include "gfx/gfxEnums.h"
#include "shaderGen/HLSL/outputFeaturesHLSL.h"
#include "shaderGen/HLSL/shaderGenHLSL.h"
#include "shaderGen/conditionerFeature.h"
#include "shaderGen/shaderComp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace shadergentest;

namespace
{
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

   class OutputFeaturesTest : public GeneratedShaderTest
   {
   protected:
      /// Test features stand in for the transform and the colour, so the rows show only the features
      /// under test.
      void start(F32 pixVersion)
      {
         GeneratedShaderTest::start(pixVersion);
         FeatureManager& registry = FeatureManager::instance();
         registry.registerFeature(MFT_VertTransform, new TestTransformFeature);
         registry.registerFeature(MFT_DiffuseColor, new TestColorFeature);
      }
   };

   class GoldenRows : public OutputFeaturesTest, public ::testing::WithParamInterface<Row>
   {
   };

   const Row Rows[] = {
      {"fogPixel", Layout::PNT, 3.0f, "0", {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_Fog}},
      {"fogVertex", Layout::PNT, 3.0f, "1", {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_Fog}},
      // Below shader model 3 the fog is per vertex whatever the variable says: the same files.
      {"fogVertex", Layout::PNT, 2.0f, "0", {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_Fog}},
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
   start(GetParam().pixVersion);
   expectGoldenRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Features, GoldenRows, ::testing::ValuesIn(Rows), rowName);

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

namespace
{
   class DepthConditioner : public ConditionerFeature
   {
   public:
      DepthConditioner() : ConditionerFeature(GFXFormatR8G8B8A8) {}
      String getName() override { return "Depth"; }
   };

   /// Adds both methods of the conditioner to what a feature depends on.
   template <class Feature>
   class DependentFeature : public Feature
   {
   public:
      explicit DependentFeature(ConditionerFeature& conditioner)
      {
         this->addDependency(conditioner.getMethodDependency(ConditionerFeature::ConditionMethod));
         this->addDependency(conditioner.getMethodDependency(ConditionerFeature::UnconditionMethod));
      }
   };

   size_t occurrences(const std::string& text, const std::string& word)
   {
      size_t count = 0;
      for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
         ++count;
      return count;
   }
}

TEST_F(OutputFeaturesTest, AShaderDependingOnBothConditionerMethodsThroughTwoFeaturesPrintsEachOnce)
{
   start(3.0f);
   DepthConditioner depth;
   FeatureManager& registry = FeatureManager::instance();
   registry.registerFeature(MFT_VertTransform, new DependentFeature<TestTransformFeature>(depth));
   registry.registerFeature(MFT_DiffuseColor, new DependentFeature<TestColorFeature>(depth));

   const Row row{"", Layout::PNT, 3.0f, "0", {&MFT_VertTransform, &MFT_DiffuseColor, &MFT_Fog}};
   EXPECT_TRUE(request(row)) << "the same method defined twice does not compile";
   for (const char* suffix : {"_V.hlsl", "_P.hlsl"})
   {
      const std::string text = generated(suffix);
      for (S32 method : {ConditionerFeature::ConditionMethod, ConditionerFeature::UnconditionMethod})
      {
         const std::string name = depth.getMethodName(method).utf8();
         EXPECT_EQ(occurrences(text, name + "("), 1u) << suffix << " " << name << "\n" << text;
      }
   }
}
