// The transform and texturing features as the generator's initialiser registers them: the shader pairs
// of feature sets against golden copies (each compiled on the Direct3D 9 device of the recording back
// end with the shader libraries of game/shaders/common), the texture and coordinate counts that decide
// how passes split, and the textures each feature binds into a pass.
#include "generatedShaderFixture.h"
#include "gfx/Null/gfxNullTextureManager.h"
#include "materials/renderPassData.h"
#include "shaderGen/HLSL/bumpHLSL.h"
#include "shaderGen/HLSL/texturingFeaturesHLSL.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace shadergentest;

namespace
{
   class TexturingRows : public GeneratedShaderTest, public ::testing::WithParamInterface<Row>
   {
   };

   const Row Rows[] = {
      // The base texture alone: OUT.col from tex2D(diffuseMap, IN.texCoord) on sampler S0.
      {"diffuseMap", Layout::PNT, 3.0f, "0", {&MFT_VertTransform, &MFT_DiffuseMap}},
      // Animated: the input becomes float4 and goes through texMat.
      {"diffuseMapTexAnim", Layout::PNT, 3.0f, "0", {&MFT_VertTransform, &MFT_TexAnim, &MFT_DiffuseMap}},
      // With a cube map the sample goes through "diffuseColor"; the reflection itself is left out here.
      {"diffuseMapCube", Layout::PNT, 3.0f, "0", {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_CubeMap}, {&MFT_CubeMap}},
      // The overlay on the second coordinate set lerps over the base, the detail map adds to it.
      {"overlayDetail", Layout::PNTT2, 3.0f, "0",
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_OverlayMap, &MFT_DetailMap}},
      // Three animated coordinates share one texture matrix.
      {"overlayDetailTexAnim", Layout::PNTT2, 2.0f, "0",
       {&MFT_VertTransform, &MFT_TexAnim, &MFT_DiffuseMap, &MFT_OverlayMap, &MFT_DetailMap}},
      // Parallax and the normal map share one bumpMap on S0; the base texture follows on S1.
      {"parallaxNormalMap", Layout::PNTBT, 3.0f, "0",
       {&MFT_VertTransform, &MFT_Parallax, &MFT_DiffuseMap, &MFT_NormalMap}},
      // The frame's second row from a four-component tangent, and DXT5nm decoding.
      {"parallaxTangentW", Layout::PNT4T, 3.0f, "0",
       {&MFT_VertTransform, &MFT_TexAnim, &MFT_Parallax, &MFT_DiffuseMap, &MFT_NormalMap, &MFT_IsDXTnm}},
      // The normal map alone passes its own coordinates; the binormal comes from the cross product.
      {"normalMap", Layout::PNTT, 2.0f, "0", {&MFT_VertTransform, &MFT_NormalMap}},
      // Below pixel shader 2.0 the coordinates that feed samplers move to the low registers, in both
      // halves: detCoord takes TEXCOORD1 from outNegViewTS.
      {"parallaxDetail14", Layout::PNTBT, 1.4f, "0",
       {&MFT_VertTransform, &MFT_Parallax, &MFT_DiffuseMap, &MFT_DetailMap}},
      // The alpha test: left to the render state on 2.0, clipping with a depth output or on 3.0.
      {"alphaTest20", Layout::PNT, 2.0f, "0", {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_AlphaTest}},
      {"alphaTestDepth20", Layout::PNT, 2.0f, "0",
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_AlphaTest, &MFT_DepthOut}},
      {"alphaTest30", Layout::PNT, 3.0f, "0", {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_AlphaTest}},
      // Visibility without a colour feature starts from opaque white.
      {"visibility", Layout::PNT, 3.0f, "0", {&MFT_VertTransform, &MFT_Visibility}},
      // A material of a colour alone passes nothing between the halves: the pixel half's input is empty.
      {"diffuseColorAlone", Layout::PNT, 3.0f, "0", {&MFT_VertTransform, &MFT_DiffuseColor}},
      // The colour features in their order, with the specular sample for the lighting features.
      {"colors", Layout::PNT, 3.0f, "0",
       {&MFT_VertTransform, &MFT_DiffuseMap, &MFT_DiffuseColor, &MFT_ColorMultiply, &MFT_SpecularMap,
        &MFT_GlowMask, &MFT_Visibility}},
   };
}

TEST_P(TexturingRows, GeneratedFilesMatchTheGoldenCopiesAndCompile)
{
   start(GetParam().pixVersion);
   expectGoldenRow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Features, TexturingRows, ::testing::ValuesIn(Rows), rowName);

namespace
{
   struct FeatureCase
   {
      const char* name;
      ShaderFeature* (*make)();
      ShaderFeature::BlendOp blend;
      std::vector<const MaterialFeatureType*> features; ///< of the feature data
      U32 numTex, numTexReg;
   };

   template <class T>
   ShaderFeature* make()
   {
      return new T;
   }
}

TEST(TexturingFeatures, NamesBlendsAndResourceCounts)
{
   const FeatureCase cases[] = {
      {"Vert Position", make<VertPositionHLSL>, ShaderFeature::Add, {}, 0, 0},
      {"Texture Animation", make<TexAnimHLSL>, ShaderFeature::None, {}, 0, 0},
      {"Base Texture", make<DiffuseMapFeatHLSL>, ShaderFeature::LerpAlpha, {}, 1, 1},
      {"Overlay Texture", make<OverlayTexFeatHLSL>, ShaderFeature::LerpAlpha, {}, 1, 1},
      {"Detail", make<DetailFeatHLSL>, ShaderFeature::Mul, {}, 1, 1},
      {"Diffuse Color", make<DiffuseFeatureHLSL>, ShaderFeature::None, {}, 0, 0},
      {"Color Multiply", make<ColorMultiplyFeatHLSL>, ShaderFeature::None, {}, 0, 0},
      // The specular map passes "texCoord" itself unless a feature that passes it is there.
      {"Specular Map", make<SpecularMapHLSL>, ShaderFeature::Add, {}, 1, 1},
      {"Specular Map", make<SpecularMapHLSL>, ShaderFeature::Add, {&MFT_DiffuseMap}, 1, 0},
      {"Specular Map", make<SpecularMapHLSL>, ShaderFeature::Add, {&MFT_NormalMap}, 1, 0},
      {"Specular Map", make<SpecularMapHLSL>, ShaderFeature::Add, {&MFT_Parallax}, 1, 0},
      {"Specular Map", make<SpecularMapHLSL>, ShaderFeature::Add, {&MFT_DetailMap}, 1, 1},
      {"Alpha Test", make<AlphaTestHLSL>, ShaderFeature::None, {}, 0, 0},
      {"Glow Mask", make<GlowMaskHLSL>, ShaderFeature::None, {}, 0, 0},
      {"Visibility", make<VisibilityFeatHLSL>, ShaderFeature::None, {}, 0, 0},
      // The normal map passes its own coordinates only when no feature that passes them is there, and
      // leaves its texture to parallax.
      {"Bumpmap", make<BumpFeatHLSL>, ShaderFeature::LerpAlpha, {}, 1, 4},
      {"Bumpmap", make<BumpFeatHLSL>, ShaderFeature::LerpAlpha, {&MFT_Parallax}, 0, 3},
      {"Bumpmap", make<BumpFeatHLSL>, ShaderFeature::LerpAlpha, {&MFT_DiffuseMap}, 1, 3},
      {"Bumpmap", make<BumpFeatHLSL>, ShaderFeature::LerpAlpha, {&MFT_OverlayMap}, 1, 3},
      {"Bumpmap", make<BumpFeatHLSL>, ShaderFeature::LerpAlpha, {&MFT_DetailMap}, 1, 3},
      {"Bumpmap", make<BumpFeatHLSL>, ShaderFeature::LerpAlpha, {&MFT_SpecularMap, &MFT_TexAnim}, 1, 4},
      {"Parallax", make<ParallaxFeatHLSL>, ShaderFeature::Add, {}, 1, 1},
      {"Parallax", make<ParallaxFeatHLSL>, ShaderFeature::Add, {&MFT_PrePassConditioner}, 0, 1},
   };
   for (const FeatureCase& c : cases)
   {
      std::unique_ptr<ShaderFeature> feature(c.make());
      FeatureData data;
      for (const MaterialFeatureType* type : c.features)
         data.features.addFeature(*type);
      SCOPED_TRACE(std::string(c.name) + " with " + data.features.getDescription().utf8());
      EXPECT_EQ(std::string(feature->getName().utf8()), c.name);
      EXPECT_EQ(feature->getPassBlendOp(), c.blend);
      const ShaderFeature::Resources resources = feature->getResourceCounts(data);
      EXPECT_EQ(resources.numTex, c.numTex);
      EXPECT_EQ(resources.numTexReg, c.numTexReg);
      EXPECT_EQ(feature->getOutputTargetMask(data), U32(ShaderFeature::DefaultTarget));
   }
}

namespace
{
   /// A stage with its own texture under each texturing type, and the features of the registry.
   class PassTextures : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         for (const MaterialFeatureType* type : {&MFT_DiffuseMap, &MFT_OverlayMap, &MFT_DetailMap, &MFT_SpecularMap,
                                                 &MFT_NormalMap})
         {
            GFXTextureObject* texture = new GFXNullTextureObject(nullptr, nullptr);
            textures.push_back(texture);
            stage.setTex(*type, texture);
         }
         pass.reset();
      }

      GFXTextureObject* texture(const MaterialFeatureType& type) { return stage.getTex(type); }

      /// Each feature of the stage binds in turn, as the passes are built.
      U32 bind(const std::vector<ShaderFeature*>& order, const FeatureSet& stageFeatures)
      {
         U32 texIndex = 0;
         for (ShaderFeature* feature : order)
            feature->bindPassTextures(stage, stageFeatures, pass, texIndex);
         return texIndex;
      }

      MaterialStageData stage;
      RenderPassData pass;
      std::vector<GFXTextureObject*> textures; ///< owned by the stage's references
      ParallaxFeatHLSL parallax;
      DiffuseMapFeatHLSL diffuse;
      OverlayTexFeatHLSL overlay;
      DetailFeatHLSL detail;
      SpecularMapHLSL specular;
      BumpFeatHLSL bump;
      VisibilityFeatHLSL visibility;
   };
}

TEST_F(PassTextures, EachFeatureBindsItsStageTextureWithItsTypeCode)
{
   FeatureSet stageFeatures;
   for (const MaterialFeatureType* type : {&MFT_DiffuseMap, &MFT_OverlayMap, &MFT_DetailMap, &MFT_SpecularMap,
                                           &MFT_NormalMap, &MFT_Visibility})
      stageFeatures.addFeature(*type);
   pass.mTexType[0] = 99; // a code the base texture leaves as it finds it
   EXPECT_EQ(bind({&diffuse, &overlay, &detail, &specular, &bump, &visibility}, stageFeatures), 5u);

   struct Slot
   {
      const MaterialFeatureType* type;
      U32 code;
   } slots[] = {{&MFT_DiffuseMap, 99}, {&MFT_OverlayMap, 0}, {&MFT_DetailMap, 0}, {&MFT_SpecularMap, 1},
                {&MFT_NormalMap, 3}};
   for (U32 i = 0; i < 5; ++i)
   {
      EXPECT_EQ(pass.mTexSlot[i].getPointer(), texture(*slots[i].type)) << i;
      EXPECT_EQ(pass.mTexType[i], slots[i].code) << i;
   }
   EXPECT_EQ(pass.mTexSlot[5].getPointer(), nullptr);

   // The pass holds references of its own: the textures outlive the stage's.
   GFXTextureObject* normalMap = texture(MFT_NormalMap);
   stage.clear();
   EXPECT_EQ(normalMap->getRefCount(), 1);
   pass.reset();
   EXPECT_EQ(pass.mTexType[4], 0u);
}

TEST_F(PassTextures, WithParallaxTheNormalMapIsBoundOnceByParallax)
{
   FeatureSet stageFeatures;
   for (const MaterialFeatureType* type : {&MFT_Parallax, &MFT_DiffuseMap, &MFT_NormalMap})
      stageFeatures.addFeature(*type);
   // Registry order: parallax (group 3) before the base texture and the normal map, as the samplers.
   EXPECT_EQ(bind({&parallax, &diffuse, &bump}, stageFeatures), 2u);
   EXPECT_EQ(pass.mTexSlot[0].getPointer(), texture(MFT_NormalMap));
   EXPECT_EQ(pass.mTexType[0], 3u);
   EXPECT_EQ(pass.mTexSlot[1].getPointer(), texture(MFT_DiffuseMap));
   EXPECT_EQ(pass.mTexSlot[2].getPointer(), nullptr);
}

TEST_F(PassTextures, AMissingTextureBindsNothingAndAFullPassTakesNoMore)
{
   MaterialStageData empty;
   U32 texIndex = 2;
   diffuse.bindPassTextures(empty, FeatureSet(), pass, texIndex);
   EXPECT_EQ(texIndex, 2u);
   EXPECT_EQ(pass.mTexSlot[2].getPointer(), nullptr);

   texIndex = RenderPassData::MaxTextures - 1;
   specular.bindPassTextures(stage, FeatureSet(), pass, texIndex);
   EXPECT_EQ(texIndex, RenderPassData::MaxTextures);
   EXPECT_EQ(pass.mTexType[RenderPassData::MaxTextures - 1], 1u);
   // Past the last slot nothing is written and the index stays.
   detail.bindPassTextures(stage, FeatureSet(), pass, texIndex);
   EXPECT_EQ(texIndex, RenderPassData::MaxTextures);
}

TEST(TexturingFeatures, TheVertexTransformImpliesItselfWithoutAnIndex)
{
   VertPositionHLSL feature;
   FeatureSet requested, implied;
   requested.addFeature(MFT_VertTransform, 1);
   feature.addImpliedFeatures(nullptr, nullptr, 0, MFT_VertTransform, requested, &implied);
   EXPECT_TRUE(implied.hasFeature(MFT_VertTransform, -1));
   EXPECT_EQ(implied.getCount(), 1u);
}
