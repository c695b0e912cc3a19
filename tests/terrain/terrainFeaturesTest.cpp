// The terrain shader features: the shader pairs the generator writes for a table of terrain passes, byte
// for byte against the golden copies in tests/terrain/golden, each compiled through the Direct3D 9 back end
// with the shader libraries they include; what the passes' texts must hold whatever the golden copies say;
// and the textures and texture-coordinate registers each feature reports, in and out of a pre-pass.
#include "../shaderGen/generatedShaderFixture.h"

#include "lighting/advanced/gBufferConditionerHLSL.h"
#include "terrain/hlsl/terrFeatureHLSL.h"
#include "terrain/terrCell.h"
#include "terrain/terrFeatureTypes.h"

#include <gtest/gtest.h>

#include <regex>

using namespace shadergentest;

namespace
{
   // A feature and its layer index; -1 stands for a feature that belongs to the pass as a whole.
   typedef std::pair<const MaterialFeatureType*, S32> Entry;

   // The name is completed with V.hlsl and P.hlsl to find the golden pair.
   struct Pass
   {
      const char* golden;
      std::vector<Entry> features;
   };

   // The part every pass shares. A pre-pass ends in eye-space depth and the conditioner where a
   // lit pass has real-time lighting, so the two never occur together here.
   std::vector<Entry> base(bool prePass)
   {
      std::vector<Entry> out = {{&MFT_VertTransform, -1}, {&MFT_TerrainBaseMap, -1}, {&MFT_TerrainEmpty, -1}};
      if (prePass)
      {
         out.push_back({&MFT_EyeSpaceDepthOut, -1});
         out.push_back({&MFT_PrePassConditioner, -1});
      }
      else
         out.push_back({&MFT_RTLighting, -1});
      return out;
   }

   // Takes the set by value, so the list passed in is extended as a copy and the result can be
   // built inside the table's initializer.
   std::vector<Entry> plus(std::vector<Entry> set, std::initializer_list<Entry> more)
   {
      set.insert(set.end(), more);
      return set;
   }

   // Some tests pick passes by position: 3 is twoDetails, 5 normalsPrePass, 6 parallaxOnSecond, 7
   // sideProjection and 10 additive. A pass inserted before one of these shifts them, so new ones
   // belong at the end. Only addresses of the feature types are stored, so the table does not
   // depend on those objects being constructed already.
   const Pass Passes[] = {
      {"baseOnly", base(false)},
      {"prePass", base(true)},
      {"oneDetail", plus(base(false), {{&MFT_TerrainDetailMap, 0}})},
      {"twoDetails", plus(base(false), {{&MFT_TerrainDetailMap, 0}, {&MFT_TerrainDetailMap, 1}})},
      {"normalsLit", plus(base(false), {{&MFT_TerrainDetailMap, 0}, {&MFT_TerrainNormalMap, 0}})},
      {"normalsPrePass", plus(base(true), {{&MFT_TerrainDetailMap, 0},
                                           {&MFT_TerrainNormalMap, 0},
                                           {&MFT_TerrainDetailMap, 1},
                                           {&MFT_TerrainNormalMap, 1},
                                           {&MFT_IsDXTnm, 1},
                                           {&MFT_TerrainDetailMap, 2}})},
      {"parallaxOnSecond", plus(base(false), {{&MFT_TerrainDetailMap, 0},
                                              {&MFT_TerrainDetailMap, 1},
                                              {&MFT_TerrainNormalMap, 1},
                                              {&MFT_TerrainParallaxMap, 1}})},
      {"sideProjection",
       plus(base(false), {{&MFT_TerrainDetailMap, 0}, {&MFT_TerrainSideProject, 0}, {&MFT_TerrainDetailMap, 1}})},
      {"sideProjectionPrePass",
       plus(base(true), {{&MFT_TerrainDetailMap, 0}, {&MFT_TerrainNormalMap, 0}, {&MFT_TerrainSideProject, 0}})},
      {"basicLighting", plus(base(false), {{&MFT_TerrainDetailMap, 0}, {&MFT_TerrainLightMap, -1}, {&MFT_Fog, -1}})},
      {"additive", plus(base(false), {{&MFT_TerrainDetailMap, 0}, {&MFT_TerrainAdditive, -1}})},
      {"additivePrePass", plus(base(true), {{&MFT_TerrainDetailMap, 0}, {&MFT_TerrainAdditive, -1}})},
   };

   // Prepares a generator that knows the terrain features, then turns a row of the table into its
   // vertex and pixel text.
   class TerrainFeaturesTest : public GeneratedShaderTest
   {
   protected:
      void SetUp() override
      {
         GeneratedShaderTest::SetUp();
         // A fatal failure inside a called function only returns from that function, so it has to
         // be asked for here before going on; the same holds after start().
         if (HasFatalFailure())
            return;
         start(3.0f);
         if (HasFatalFailure())
            return;
         // Features must be registered before the first generate(), which names them only by type.
         // The pre-pass conditioner is added separately, with a 16-bit float target format.
         TerrainFeatureRegistration::registerFeatures();
         FeatureManager::instance().registerFeature(MFT_PrePassConditioner,
                                                    new GBufferConditionerHLSL(GFXFormatR16G16B16A16F));
         // The generated texts include these libraries, so they have to be in place before
         // anything is compiled.
         copyLibrary("lighting.hlsl");
         copyLibrary("terrain/terrain.hlsl");
      }

      /// The pair of a pass, compiled; its two files.
      std::pair<std::string, std::string> generate(const Pass& pass, bool* compiled = nullptr)
      {
         // The member is reused from pass to pass; starting from an empty one keeps the previous
         // pass's features out of this text and out of its cache key.
         features = FeatureData();
         for (const Entry& entry : pass.features)
            features.features.addFeature(*entry.first, entry.second);
         features.materialFeatures = features.features;
         // This call has to come before the files are read. Whether the pair compiled is reported
         // through the optional pointer, so callers interested only in the text can leave it out.
         GFXShaderRef shader = generator->getShader(features, TerrCell::getVertexLayout(), nullptr);
         if (compiled)
            *compiled = shader.isValid();
         // The file name derives from the cache key, so the key must be built from the same
         // features, layout and null argument that getShader() was given.
         const String key = ShaderGen::getCacheKey(features, *TerrCell::getVertexLayout(), nullptr);
         const std::string name = "shadergen:/" + std::string(ShaderGen::getCacheName(key).utf8());
         return {slurp(name + "_V.hlsl"), slurp(name + "_P.hlsl")};
      }

      // Counts matches that do not overlap, since the search resumes behind each one: "aa" is
      // found twice in "aaaa". The piece must not be empty, or the search would never advance.
      static size_t count(const std::string& text, const std::string& piece)
      {
         size_t n = 0;
         for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
            ++n;
         return n;
      }
   };
}

TEST_F(TerrainFeaturesTest, EveryPassEqualsItsGoldenPairAndCompiles)
{
   for (const Pass& pass : Passes)
   {
      SCOPED_TRACE(pass.golden);
      bool compiled = false;
      // The first text is the vertex shader and the second the pixel shader; both are printed if
      // the pair does not compile.
      const auto [vertex, pixel] = generate(pass, &compiled);
      EXPECT_TRUE(compiled) << vertex << pixel;
      EXPECT_EQ(vertex, golden(std::string(pass.golden) + "V.hlsl", vertex, "terrain/golden"));
      EXPECT_EQ(pixel, golden(std::string(pass.golden) + "P.hlsl", pixel, "terrain/golden"));
   }
}

TEST_F(TerrainFeaturesTest, ThePassesSayWhatTheLayersDo)
{
   {
      SCOPED_TRACE("two detail layers share one sample, one total and one colour, and name the rest per layer");
      const std::string pixel = generate(Passes[3]).second;
      // The lines are matched to the letter, spaces included. A count of exactly 1 rules out both
      // a missing declaration and a second one written by the other layer.
      EXPECT_EQ(count(pixel, "float4 layerSample = round( tex2D( layerTex, IN.texCoord.xy ) * 255.0f );"), 1u);
      EXPECT_EQ(count(pixel, "float blendTotal = 0;"), 1u);
      EXPECT_EQ(count(pixel, "float4 detailColor;"), 1u);
      // What belongs to a layer carries its index in the name, so each of these lines must occur
      // once for 0 and once for 1.
      for (const char* layer : {"0", "1"})
      {
         EXPECT_EQ(count(pixel, std::string("float detailBlend") + layer + " = calcBlend( detailIdStrengthParallax" +
                                   layer + ".x, IN.texCoord.xy, layerSize, layerSample );"),
                   1u);
         EXPECT_EQ(count(pixel, std::string("blendTotal = max( blendTotal, detailBlend") + layer + " );"), 1u);
         EXPECT_EQ(count(pixel, std::string("tex2D( detailMap") + layer + ", IN.detCoord" + layer + ".xy )"), 1u);
      }
      EXPECT_EQ(count(pixel, "#include \"shaders/common/terrain/terrain.hlsl\""), 1u);
   }
   {
      SCOPED_TRACE("a pre-pass reads the terrain coordinates but no colour");
      const std::string pixel = generate(Passes[5]).second;
      EXPECT_NE(pixel.find("IN.texCoord"), std::string::npos);
      // detailMap0 is on the list although the pass has three detail layers: in a pre-pass they
      // contribute their blend and normals, not their colour.
      for (const char* absent : {"baseTexMap", "detailMap0", "detailColor", "baseColor"})
         EXPECT_EQ(pixel.find(absent), std::string::npos) << absent;
   }
   {
      SCOPED_TRACE("parallax on the second layer only: the view vector is made once, by the first layer");
      // Layer 0 has no parallax of its own here, yet the vector must be there for layer 1 to use,
      // and must not be written twice.
      const auto [vertex, pixel] = generate(Passes[6]);
      EXPECT_EQ(count(vertex, "OUT.outNegViewTS = mul( objToTangentSpace, float3( eyePos - IN.position.xyz ) );"), 1u);
      EXPECT_EQ(count(pixel, "parallaxOffset( normalMap1, IN.detCoord1.xy, negViewTS, detailIdStrengthParallax1.z * "
                             "detailBlend1 )"),
                1u);
      EXPECT_EQ(pixel.find("normalMap0"), std::string::npos);
   }
   {
      SCOPED_TRACE("a side-projected layer samples its detail texture on two planes");
      const std::string pixel = generate(Passes[7]).second;
      // The two samples use the yz and xz planes and are mixed by texCoord.z. Layer 1 has no side
      // projection in this pass and keeps its plain xy lookup, as checked next.
      EXPECT_EQ(count(pixel, "lerp( tex2D( detailMap0, IN.detCoord0.yz ), tex2D( detailMap0, IN.detCoord0.xz ), "
                             "IN.texCoord.z )"),
                1u);
      EXPECT_EQ(count(pixel, "tex2D( detailMap1, IN.detCoord1.xy )"), 1u);
   }
   {
      SCOPED_TRACE("an additive pass discards what no layer covers and writes the coverage to alpha");
      const std::string pixel = generate(Passes[10]).second;
      // clip() discards a pixel when its argument is negative, so a total of 0 gives -0.0001 and
      // is dropped, while 0.5 stays and ends up as the alpha.
      const size_t clip = pixel.find("clip( blendTotal - 0.0001 );");
      const size_t alpha = pixel.find("OUT.col.a = blendTotal;");
      // Both positions are checked against npos first, because the order test below means nothing
      // when either line is absent.
      EXPECT_NE(clip, std::string::npos);
      EXPECT_NE(alpha, std::string::npos);
      EXPECT_LT(clip, alpha);
   }
   {
      // A tcEmpty of -1 gives -0.001 and is discarded, whereas 0 gives 0.999 and stays. All passes
      // are generated again for this, lit and pre-pass alike.
      SCOPED_TRACE("every pass clips its empty samples");
      for (const Pass& pass : Passes)
         EXPECT_EQ(count(generate(pass).second, "clip( IN.tcEmpty + 0.999 );"), 1u) << pass.golden;
   }
}

TEST_F(TerrainFeaturesTest, FeaturesReportTheirTexturesAndRegistersByLayerAndPass)
{
   // One feature under test together with whatever else in the pass changes its answer.
   struct Case
   {
      const char* what;
      const MaterialFeatureType* type;
      S32 index;
      bool prePass;
      std::vector<Entry> others; ///< the rest of the pass
      U32 textures, registers;
   };
   // Counts depend on the neighbours. Parallax on any layer raises the first detail layer from 1
   // register to 5, while the parallax layer itself adds a texture but no register. A normal map
   // in a pre-pass takes 3 registers unless the layer directly before it has one: layer 2 pays
   // again when only layer 0 is normal-mapped. With parallax in the pass it takes none.
   const Case cases[] = {
      {"empty", &MFT_TerrainEmpty, -1, false, {}, 0, 1},
      {"base", &MFT_TerrainBaseMap, -1, false, {}, 1, 1},
      {"base in a pre-pass", &MFT_TerrainBaseMap, -1, true, {}, 0, 1},
      {"first detail: layer and detail textures", &MFT_TerrainDetailMap, 0, false, {}, 2, 1},
      {"second detail: its detail texture", &MFT_TerrainDetailMap, 1, false, {}, 1, 1},
      {"first detail in a pre-pass: the layer texture", &MFT_TerrainDetailMap, 0, true, {}, 1, 1},
      {"second detail in a pre-pass", &MFT_TerrainDetailMap, 1, true, {}, 0, 1},
      {"first detail with parallax elsewhere", &MFT_TerrainDetailMap, 0, false, {{&MFT_TerrainParallaxMap, 1}}, 2, 5},
      {"second detail with its own parallax", &MFT_TerrainDetailMap, 1, false, {{&MFT_TerrainParallaxMap, 1}}, 2, 1},
      {"normal outside a pre-pass", &MFT_TerrainNormalMap, 0, false, {}, 0, 0},
      {"first normal in a pre-pass", &MFT_TerrainNormalMap, 0, true, {}, 1, 3},
      {"normal after a normal-mapped layer", &MFT_TerrainNormalMap, 1, true, {{&MFT_TerrainNormalMap, 0}}, 1, 0},
      {"normal after a layer without one", &MFT_TerrainNormalMap, 2, true, {{&MFT_TerrainNormalMap, 0}}, 1, 3},
      {"normal with parallax anywhere", &MFT_TerrainNormalMap, 0, true, {{&MFT_TerrainParallaxMap, 1}}, 1, 0},
      {"lightmap", &MFT_TerrainLightMap, -1, false, {}, 1, 0},
      {"additive", &MFT_TerrainAdditive, -1, false, {}, 0, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      FeatureData data;
      data.features.addFeature(*c.type, c.index);
      for (const Entry& other : c.others)
         data.features.addFeature(*other.first, other.second);
      // The conditioner's presence alone is what makes the set count as a pre-pass here; no depth
      // feature is added.
      if (c.prePass)
         data.features.addFeature(MFT_PrePassConditioner);
      ShaderFeature* feature = FeatureManager::instance().getByType(*c.type);
      ASSERT_NE(feature, nullptr);
      // Lookup is by type only, so the feature has to be told its layer before it is asked. It is
      // set for every case, as several cases use the same type with different indices.
      feature->setProcessIndex(c.index);
      const ShaderFeature::Resources resources = feature->getResourceCounts(data);
      EXPECT_EQ(resources.numTex, c.textures);
      EXPECT_EQ(resources.numTexReg, c.registers);
   }
}

TEST_F(TerrainFeaturesTest, TheTypesAndTheirFeaturesAreRegisteredInTheirOrder)
{
   // Group and order place a feature among the others when a shader is put together; the name is
   // the one its implementation reports.
   struct Case
   {
      const MaterialFeatureType* type;
      S32 group;
      F32 order;
      const char* name;
   };
   // The rows must stay in the order the types are created, because the loop expects rising ids.
   // Within group 4 parallax (101) precedes detail (102), and that precedes normals (103).
   const Case cases[] = {
      {&MFT_TerrainEmpty, 2, 1.0f, "Terrain Empty"},
      {&MFT_TerrainBaseMap, 4, 100.0f, "Terrain Base Texture"},
      {&MFT_TerrainParallaxMap, 4, 101.0f, "Terrain Parallax Texture"},
      {&MFT_TerrainDetailMap, 4, 102.0f, "Terrain Detail Texture"},
      {&MFT_TerrainNormalMap, 4, 103.0f, "Terrain Normal Texture"},
      {&MFT_TerrainLightMap, 4, 104.0f, "Terrain Lightmap Texture"},
      {&MFT_TerrainSideProject, 4, 105.0f, "Terrain Side Projection"},
      {&MFT_TerrainAdditive, 8, 999.0f, "Terrain Additive"},
   };
   // Carried from row to row, so each id is compared with the one before it.
   U32 previousId = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(c.type->getGroup(), c.group);
      EXPECT_EQ(c.type->getOrder(), c.order);
      EXPECT_TRUE(c.type->isInDefaultSet());
      EXPECT_GT(c.type->getId(), previousId) << "made in this order, after the material types";
      previousId = c.type->getId();
      ShaderFeature* feature = FeatureManager::instance().getByType(*c.type);
      ASSERT_NE(feature, nullptr);
      EXPECT_EQ(std::string(feature->getName().utf8()), c.name);
   }
   // Together with the rising ids above, this places all eight terrain types after MFT_Foliage.
   EXPECT_GT(MFT_TerrainEmpty.getId(), MFT_Foliage.getId());
}
