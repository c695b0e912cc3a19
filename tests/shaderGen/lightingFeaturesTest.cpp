// The lighting and reflection features as the generator's initialiser registers them: generated files
// against golden copies, each compiled on the Direct3D 9 device of the recording back end with the
// shader libraries; the resource counts and colour targets the processed material reads; the deferred
// variants that fold in the light buffer's colour.
#include "elementTestSupport.h"
#include "generatedShaderFixture.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/Null/gfxNullTextureManager.h"
#include "materials/matTextureTarget.h"
#include "materials/renderPassData.h"
#include "shaderGen/HLSL/lightingFeaturesHLSL.h"
#include "shaderGen/HLSL/shaderCompHLSL.h"
#include "shaderGen/HLSL/shaderGenHLSL.h"
#include "shaderGen/shaderComp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
   using shadergentest::Layout;

   using Types = std::vector<const MaterialFeatureType*>;

   FeatureData dataOf(const Types& pass, const Types& stage = {})
   {
      FeatureData data;
      for (const MaterialFeatureType* type : pass)
      {
         data.features.addFeature(*type);
         data.materialFeatures.addFeature(*type);
      }
      for (const MaterialFeatureType* type : stage)
         data.materialFeatures.addFeature(*type);
      return data;
   }

   /// The specular term the deferred lighting would leave, for the passes whose baked light keeps the
   /// per-pixel lighting out.
   class TestSpecularFeature : public ShaderFeatureHLSL
   {
   public:
      void processPix(Vector<ShaderComponent*>&, const FeatureData&) override
      {
         Var* specular = new Var("specular", "float4");
         output = new GenOp("   @ = @;\r\n", new DecOp(specular), getPassUniform("testSpecular", "float4"));
      }
      String getName() override { return "Test Specular"; }
   };

   /// A row of lighting features: the stage's other passes may add features of their own, and the
   /// lightmapped rows need two texture coordinates beside the tangent frame.
   struct Row
   {
      const char* golden;
      Layout layout;
      F32 pixVersion;
      std::vector<const MaterialFeatureType*> features;
      std::vector<const MaterialFeatureType*> otherPassFeatures = {};
      bool secondTexCoord = false;
   };

   void PrintTo(const Row& row, std::ostream* os)
   {
      *os << row.golden;
   }

   class LightingFeaturesTest : public shadergentest::GeneratedShaderTest
   {
   protected:
      void startLit(F32 pixVersion)
      {
         start(pixVersion);
         shadergentest::copyLibrary("lighting.hlsl");
         // A type no feature of the initialiser takes, ordered between the per-pixel lighting and the
         // lightmap.
         FeatureManager::instance().registerFeature(MFT_SubSurface, new TestSpecularFeature);
      }

      void expectLitRow(const Row& row)
      {
         startLit(row.pixVersion);
         for (const MaterialFeatureType* type : row.features)
            features.materialFeatures.addFeature(*type);
         for (const MaterialFeatureType* type : row.otherPassFeatures)
            features.materialFeatures.addFeature(*type);
         shadergentest::initLayout(layout, row.layout);
         if (row.secondTexCoord)
            layout.addElement("TEXCOORD", GFXDeclType_Float2, 1);
         for (const MaterialFeatureType* type : row.features)
            features.features.addFeature(*type);
         GFXShaderRef shader = generator->getShader(features, &layout, nullptr);
         EXPECT_TRUE(shader) << generated("_V.hlsl") << generated("_P.hlsl");
         const std::string name(row.golden);
         EXPECT_EQ(generated("_V.hlsl"), shadergentest::golden(name + "V.hlsl", generated("_V.hlsl")));
         EXPECT_EQ(generated("_P.hlsl"), shadergentest::golden(name + "P.hlsl", generated("_P.hlsl")));
      }
   };

   class LightingGoldenRows : public LightingFeaturesTest, public ::testing::WithParamInterface<Row>
   {
   };

   const Row Rows[] = {
      {"rtLighting", Layout::PNT, 3.0f, {&MFT_VertTransform, &MFT_RTLighting, &MFT_PixSpecular}},
      // The normal map's wsNormal serves the lighting, which passes only the world position; the normal
      // map's alpha is the gloss of the highlight.
      {"rtLightingNormalMap", Layout::PNTBT, 3.0f,
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_NormalMap, &MFT_RTLighting, &MFT_PixSpecular}},
      {"lightmap", Layout::PNTT2, 2.0f, {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_LightMap}},
      // With a normal map the lightmap only declares lmColor; the highlight is dimmed by it.
      {"lightmapNormalMap", Layout::PNTBT, 3.0f,
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_NormalMap, &MFT_SubSurface, &MFT_LightMap, &MFT_PixSpecular},
       {},
       true},
      {"lightmapMRT", Layout::PNTT2, 3.0f, {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_LightMap, &MFT_LightbufferMRT}},
      {"toneMap", Layout::PNTT2, 3.0f, {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_ToneMap}},
      {"vertLit", Layout::PCT, 3.0f, {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_VertLit}},
      {"vertLitPlain", Layout::PCT, 2.0f, {&MFT_VertTransform, &MFT_VertLit}},
      {"cubeMap", Layout::PNT, 3.0f, {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_CubeMap}},
      // The stage's base texture is drawn by another pass: this one samples it as its gloss map, on the
      // unit before the cube map.
      {"cubeMapGlossPass", Layout::PNT, 3.0f, {&MFT_VertTransform, &MFT_CubeMap}, {&MFT_DiffuseMap}},
      {"cubeMapNormalMap", Layout::PNT4T, 3.0f, {&MFT_VertTransform, &MFT_NormalMap, &MFT_CubeMap}},
   };
}

TEST_P(LightingGoldenRows, GeneratedFilesMatchTheGoldenCopiesAndCompile)
{
   expectLitRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Features, LightingGoldenRows, ::testing::ValuesIn(Rows),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.golden); });

TEST_F(LightingFeaturesTest, InitialiserRegistersEachFeatureWithItsNameAndPassBlend)
{
   startLit(3.0f);
   struct Case
   {
      const MaterialFeatureType* type;
      const char* name;
      ShaderFeature::BlendOp blend;
   };
   const Case cases[] = {
      {&MFT_RTLighting, "RT Lighting", ShaderFeature::None},
      {&MFT_PixSpecular, "Pixel Specular", ShaderFeature::Add},
      {&MFT_LightMap, "Lightmap", ShaderFeature::LerpAlpha},
      {&MFT_ToneMap, "Tonemap", ShaderFeature::LerpAlpha},
      {&MFT_VertLit, "Vert Lit", ShaderFeature::None},
      {&MFT_CubeMap, "Reflect Cube", ShaderFeature::Add},
   };
   for (const Case& c : cases)
   {
      ShaderFeature* feature = FeatureManager::instance().getByType(*c.type);
      ASSERT_NE(feature, nullptr) << c.name;
      EXPECT_EQ(feature->getName(), String(c.name));
      EXPECT_EQ(feature->getPassBlendOp(), c.blend) << c.name;
   }
}

TEST(LightingFeatureResources, CountsFollowTheFeaturesOfThePass)
{
   struct Case
   {
      const char* what;
      std::unique_ptr<ShaderFeature> feature;
      Types pass;
      U32 textures, texCoords;
   };
   Case cases[] = {
      {"lit alone: normal and position", std::make_unique<RTLightingFeatHLSL>(), {&MFT_RTLighting}, 0, 2},
      {"lit with a normal map: position", std::make_unique<RTLightingFeatHLSL>(), {&MFT_NormalMap, &MFT_RTLighting},
       0, 1},
      {"lit under a lightmap", std::make_unique<RTLightingFeatHLSL>(), {&MFT_RTLighting, &MFT_LightMap}, 0, 0},
      {"lit under a tone map", std::make_unique<RTLightingFeatHLSL>(), {&MFT_RTLighting, &MFT_ToneMap}, 0, 0},
      {"lit under vertex light", std::make_unique<RTLightingFeatHLSL>(), {&MFT_NormalMap, &MFT_VertLit}, 0, 0},
      {"reflection over a base texture", std::make_unique<ReflectCubeFeatHLSL>(), {&MFT_DiffuseMap, &MFT_CubeMap},
       1, 1},
      {"reflection over a normal map", std::make_unique<ReflectCubeFeatHLSL>(), {&MFT_NormalMap, &MFT_CubeMap}, 1,
       1},
      {"reflection with its gloss map", std::make_unique<ReflectCubeFeatHLSL>(), {&MFT_CubeMap}, 2, 2},
      {"lightmap", std::make_unique<LightmapFeatHLSL>(), {&MFT_LightMap}, 1, 1},
      {"tone map", std::make_unique<TonemapFeatHLSL>(), {&MFT_ToneMap}, 1, 1},
      {"vertex light", std::make_unique<VertLitHLSL>(), {&MFT_VertLit}, 0, 0},
      {"pixel specular", std::make_unique<PixelSpecularHLSL>(), {&MFT_PixSpecular, &MFT_LightMap}, 0, 0},
   };
   for (Case& c : cases)
   {
      const ShaderFeature::Resources counts = c.feature->getResourceCounts(dataOf(c.pass));
      EXPECT_EQ(counts.numTex, c.textures) << c.what;
      EXPECT_EQ(counts.numTexReg, c.texCoords) << c.what;
   }
}

TEST(LightingFeatureTargets, BakedLightWritesTheLightBufferTargetInItsPass)
{
   std::unique_ptr<ShaderFeature> baked[] = {std::make_unique<LightmapFeatHLSL>(),
                                             std::make_unique<TonemapFeatHLSL>(), std::make_unique<VertLitHLSL>()};
   for (auto& feature : baked)
   {
      EXPECT_EQ(feature->getOutputTargetMask(dataOf({&MFT_DiffuseMap})), U32(ShaderFeature::DefaultTarget))
         << feature->getName().utf8();
      EXPECT_EQ(feature->getOutputTargetMask(dataOf({&MFT_LightbufferMRT})), U32(ShaderFeature::RenderTarget1))
         << feature->getName().utf8();
   }
   std::unique_ptr<ShaderFeature> lit[] = {std::make_unique<RTLightingFeatHLSL>(),
                                           std::make_unique<PixelSpecularHLSL>(),
                                           std::make_unique<ReflectCubeFeatHLSL>()};
   for (auto& feature : lit)
      EXPECT_EQ(feature->getOutputTargetMask(dataOf({&MFT_LightbufferMRT})), U32(ShaderFeature::DefaultTarget))
         << feature->getName().utf8();
}

namespace
{
   /// One half of one feature on its own connector, with the variables the test put in place first.
   class FeatureHalf : public ElementListTest
   {
   protected:
      void SetUp() override
      {
         ElementListTest::SetUp();
         Var::resetTextureUnits();
         layout.initPNTT();
         input.reset(factory.createVertexInputConnector(layout));
         connector.reset(factory.createConnector());
         components.push_back(input.get());
         components.push_back(connector.get());
      }

      /// A local of the pixel shader that an earlier feature would have made.
      static Var* local(const char* name, const char* type) { return new Var(name, type); }

      std::string pixel(ShaderFeature& feature, const FeatureData& data)
      {
         feature.processPix(components, data);
         return feature.getOutput() ? printed(*feature.getOutput()) : std::string("<none>");
      }

      std::string vertex(ShaderFeature& feature, const FeatureData& data)
      {
         feature.processVert(components, data);
         return feature.getOutput() ? printed(*feature.getOutput()) : std::string("<none>");
      }

      GFXVertexLayout layout;
      ShaderGenComponentFactoryHLSL factory;
      std::unique_ptr<ShaderConnector> input, connector;
      Vector<ShaderComponent*> components;
   };
}

namespace
{
   /// A target under "lightinfo": a light buffer that may hold the lightmaps, or any other kind.
   class LightInfoTarget : public MatTextureTarget
   {
   public:
      explicit LightInfoTarget(bool lightBuffer) : mLightBuffer(lightBuffer) {}
      bool getAdvancedLightmapSupport() const override { return mLightBuffer; }
      GFXTextureObject* getTargetTexture(U32) override { return nullptr; }
      RectI getTargetViewport() override { return RectI(0, 0, 8, 8); }
      void setupSamplerState(GFXSamplerStateDesc*) override {}
      ConditionerFeature* getTargetConditioner() override { return nullptr; }

   private:
      bool mLightBuffer;
   };
}

TEST_F(FeatureHalf, BakedLightTakesTheLightBufferAloneOnlyWhenItHoldsTheLightmaps)
{
   struct Case
   {
      const char* what;
      std::unique_ptr<ShaderFeature> feature;
      Types pass;
      std::string added;   ///< the light buffer's colour joins the baked light
      std::string replaced; ///< the light buffer already holds the baked light
   };
   Case cases[] = {
      {"lightmap", std::make_unique<LightmapFeatHLSL>(), {&MFT_RTLighting, &MFT_LightMap},
       "   OUT.col = tex2D(lightMap, IN.texCoord2) + float4(d_lightcolor.rgb, 0.0);\r\n",
       "   OUT.col = float4(d_lightcolor, 1.0);\r\n"},
      {"tone map", std::make_unique<TonemapFeatHLSL>(), {&MFT_RTLighting, &MFT_ToneMap},
       "   float4 toneMapColor = tex2D(toneMap, IN.texCoord2);\r\n"
       "   toneMapColor.rgb += d_lightcolor.rgb;\r\n"
       "   OUT.col = toneMapColor;\r\n",
       "   float4 toneMapColor = tex2D(toneMap, IN.texCoord2);\r\n"
       "   toneMapColor.rgb = d_lightcolor;\r\n"
       "   OUT.col = toneMapColor;\r\n"},
      {"vertex light", std::make_unique<VertLitHLSL>(), {&MFT_RTLighting, &MFT_VertLit},
       "   OUT.col = float4(d_lightcolor.rgb + IN.vertColor.rgb, 1.0);\r\n",
       "   OUT.col = float4(d_lightcolor.rgb, 1.0);\r\n"},
   };
   struct Situation
   {
      const char* what;
      std::unique_ptr<LightInfoTarget> target;
      bool replaces;
   };
   Situation situations[] = {
      {"no target", nullptr, false},
      // A post effect or format token may be registered under the name: it is no light buffer.
      {"another kind of target", std::make_unique<LightInfoTarget>(false), false},
      {"a light buffer holding the lightmaps", std::make_unique<LightInfoTarget>(true), true},
   };
   for (Situation& situation : situations)
   {
      if (situation.target)
         ASSERT_TRUE(MatTextureTarget::registerTarget("LightInfo", situation.target.get()));
      for (Case& c : cases)
      {
         LangElement::deleteElements();
         connector->reset();
         local("d_lightcolor", "float3");
         EXPECT_EQ(pixel(*c.feature, dataOf(c.pass)), situation.replaces ? c.replaced : c.added)
            << c.what << ", " << situation.what;
      }
      // Without the deferred lighting in the pass its colour is not looked for.
      LangElement::deleteElements();
      connector->reset();
      local("d_lightcolor", "float3");
      LightmapFeatHLSL lightmap;
      EXPECT_EQ(pixel(lightmap, dataOf({&MFT_LightMap})), "   OUT.col = tex2D(lightMap, IN.texCoord2);\r\n")
         << situation.what;
      if (situation.target)
         MatTextureTarget::unregisterTarget("lightinfo", situation.target.get());
   }
}

TEST_F(FeatureHalf, ReflectionFadesWithTheDeferredAttenuation)
{
   ReflectCubeFeatHLSL feature;
   local("d_NL_Att", "float");
   // Without a gloss the attenuation alone masks the reflection.
   EXPECT_EQ(pixel(feature, dataOf({&MFT_CubeMap}, {&MFT_RTLighting})),
             "   OUT.col = texCUBE( cubeMap, IN.reflectVec );\r\n");
   LangElement::deleteElements();
   connector->reset();
   local("d_NL_Att", "float");
   local("col", "fragout")->setStructName("OUT");
   EXPECT_EQ(pixel(feature, dataOf({&MFT_CubeMap}, {&MFT_RTLighting})),
             "   OUT.col.rgb = lerp( OUT.col.rgb, (texCUBE( cubeMap, IN.reflectVec )).rgb, "
             "(saturate( d_NL_Att ).xxxx).a );\r\n");
   LangElement::deleteElements();
   connector->reset();
   local("d_NL_Att", "float");
   local("col", "fragout")->setStructName("OUT");
   local("diffuseColor", "float4");
   EXPECT_EQ(pixel(feature, dataOf({&MFT_DiffuseMap, &MFT_CubeMap}, {&MFT_RTLighting})),
             "   OUT.col.rgb = lerp( OUT.col.rgb, (texCUBE( cubeMap, IN.reflectVec )).rgb, "
             "(diffuseColor * saturate( d_NL_Att )).a );\r\n");
}

TEST_F(FeatureHalf, HalvesWithoutTheirInputsWriteNothing)
{
   // No normal in the vertex format: neither lighting nor reflection has anything to work with.
   LangElement::deleteElements();
   input.reset(new ShaderConnectorHLSL);
   components[0] = input.get();
   RTLightingFeatHLSL lighting;
   ReflectCubeFeatHLSL reflection;
   PixelSpecularHLSL specular;
   VertLitHLSL vertLit;
   EXPECT_EQ(vertex(lighting, dataOf({&MFT_RTLighting})), "<none>");
   EXPECT_EQ(vertex(reflection, dataOf({&MFT_CubeMap})), "<none>");
   // No per-pixel lighting before it: no specular term to add.
   EXPECT_EQ(pixel(specular, dataOf({&MFT_PixSpecular})), "<none>");
   // No vertex colour: nothing is passed.
   EXPECT_EQ(vertex(vertLit, dataOf({&MFT_VertLit})), "<none>");
   // Baked light keeps the per-pixel lighting and the vertex light out.
   EXPECT_EQ(pixel(lighting, dataOf({&MFT_RTLighting, &MFT_VertLit})), "<none>");
   EXPECT_EQ(pixel(vertLit, dataOf({&MFT_VertLit, &MFT_ToneMap})), "<none>");
}

namespace
{
   /// A stage with a texture under each type the lighting features look up, and a cube map of its own.
   class LightingPassTextures : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         for (const MaterialFeatureType* type : {&MFT_DiffuseMap, &MFT_NormalMap, &MFT_LightMap, &MFT_ToneMap})
            stage.setTex(*type, new GFXNullTextureObject(nullptr, nullptr));
         pass.reset();
      }

      GFXTextureObject* texture(const MaterialFeatureType& type) { return stage.getTex(type); }

      MaterialStageData stage;
      GFXNullCubemap cubemap;
      RenderPassData pass;
   };

   struct SlotCase
   {
      const char* what;
      ShaderFeature* feature;
      Types stageFeatures;
      Types passFeatures;
      bool stageCubemap;
      /// What the slots from index 2 on hold: a stage texture's type (null for none) and the code.
      std::vector<std::pair<const MaterialFeatureType*, U32>> slots;
   };
}

TEST_F(LightingPassTextures, EachFeatureFillsItsSlotsWithTheirTypeCodes)
{
   LightmapFeatHLSL lightmap;
   TonemapFeatHLSL toneMap;
   ReflectCubeFeatHLSL reflect;
   RTLightingFeatHLSL lighting;
   const SlotCase cases[] = {
      {"lightmap of the stage", &lightmap, {&MFT_LightMap}, {&MFT_LightMap}, false, {{&MFT_LightMap, 0}}},
      {"tone map", &toneMap, {&MFT_ToneMap}, {&MFT_ToneMap}, false, {{&MFT_ToneMap, 8}}},
      {"stage cube map over a base texture", &reflect, {&MFT_DiffuseMap, &MFT_CubeMap},
       {&MFT_DiffuseMap, &MFT_CubeMap}, true, {{nullptr, 5}}},
      {"scene cube map", &reflect, {&MFT_CubeMap}, {&MFT_NormalMap, &MFT_CubeMap}, false, {{nullptr, 6}}},
      // The base texture is drawn by another pass: this one binds it again as the gloss map.
      {"gloss from the base texture", &reflect, {&MFT_DiffuseMap, &MFT_NormalMap, &MFT_CubeMap}, {&MFT_CubeMap},
       true, {{&MFT_DiffuseMap, 0}, {nullptr, 5}}},
      {"gloss from the normal map", &reflect, {&MFT_NormalMap, &MFT_CubeMap}, {&MFT_CubeMap}, false,
       {{&MFT_NormalMap, 0}, {nullptr, 6}}},
      // A texture the stage holds but whose feature it does not use is no gloss.
      {"no gloss feature in the stage", &reflect, {&MFT_CubeMap}, {&MFT_CubeMap}, false, {{nullptr, 6}}},
      {"no cube map at all", &reflect, {&MFT_DiffuseMap}, {&MFT_DiffuseMap}, false, {}},
      {"per-pixel lighting samples nothing", &lighting, {&MFT_RTLighting}, {&MFT_RTLighting}, false, {}},
   };
   for (const SlotCase& c : cases)
   {
      pass.reset();
      for (const MaterialFeatureType* type : c.passFeatures)
         pass.mFeatureData.features.addFeature(*type);
      FeatureSet stageFeatures;
      for (const MaterialFeatureType* type : c.stageFeatures)
         stageFeatures.addFeature(*type);
      stage.setCubemap(c.stageCubemap ? &cubemap : nullptr);
      // Two slots are taken by earlier features; a code left there shows no feature rewrites them.
      pass.mTexType[1] = 99;
      U32 texIndex = 2;
      c.feature->bindPassTextures(stage, stageFeatures, pass, texIndex);
      EXPECT_EQ(texIndex, 2 + c.slots.size()) << c.what;
      EXPECT_EQ(pass.mTexType[1], 99u) << c.what;
      for (size_t i = 0; i < c.slots.size(); ++i)
      {
         const U32 slot = U32(2 + i);
         EXPECT_EQ(pass.mTexSlot[slot].getPointer(), c.slots[i].first ? texture(*c.slots[i].first) : nullptr)
            << c.what << ", slot " << slot;
         EXPECT_EQ(pass.mTexType[slot], c.slots[i].second) << c.what << ", slot " << slot;
      }
      EXPECT_EQ(pass.mCubeMap, c.stageCubemap && !c.slots.empty() ? &cubemap : nullptr) << c.what;
   }
}

TEST_F(LightingPassTextures, WithoutAStageLightmapTheSlotBindsTheObjectsOwn)
{
   LightmapFeatHLSL lightmap;
   TonemapFeatHLSL toneMap;
   MaterialStageData empty;
   U32 texIndex = 3;
   lightmap.bindPassTextures(empty, FeatureSet(), pass, texIndex);
   EXPECT_EQ(texIndex, 4u);
   EXPECT_EQ(pass.mTexSlot[3].getPointer(), nullptr);
   EXPECT_EQ(pass.mTexType[3], 7u);
   // A tone map has no such stand-in: nothing is bound and the index stays.
   toneMap.bindPassTextures(empty, FeatureSet(), pass, texIndex);
   EXPECT_EQ(texIndex, 4u);
   EXPECT_EQ(pass.mTexType[4], 0u);
   // A full pass takes no more, whichever way the lightmap comes.
   texIndex = RenderPassData::MaxTextures;
   lightmap.bindPassTextures(empty, FeatureSet(), pass, texIndex);
   lightmap.bindPassTextures(stage, FeatureSet(), pass, texIndex);
   EXPECT_EQ(texIndex, RenderPassData::MaxTextures);
}
