// Terrain cell materials on the recording back end: the features each layer brings into a pass, the split
// of many layers into passes as the device's samplers and registers allow, what a pass that cannot be
// made leaves behind, the pre-pass variant, the state of each kind of pass, what setupPass binds and sets,
// and the transforms of setTransformAndEye against numpy.
#include "../lighting/basic/testBasicLightManager.h"
#include "../materials/processedMaterialFixture.h"
#include "terrainRenderFixture.h"

#include "console/consoleCapture.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/util/screenSpace.h"
#include "lighting/advanced/advancedLightBufferConditioner.h"
#include "lighting/advanced/deferredShadingFeaturesHLSL.h"
#include "lighting/advanced/gBufferConditionerHLSL.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "terrain/terrFeatureTypes.h"

#include <memory>
#include <sstream>

using namespace terrainTest;
using pcD3D9Test::session;

namespace
{
   /// The layer features of a set, "<type> <index>" each, in the set's order.
   std::string layerFeatures(const FeatureSet& set)
   {
      // Features that belong to no layer are skipped, so an empty result means a pass over the
      // base texture alone. The four characters cut off are the MFT_ in front of each name. Order
      // matters to the callers, which compare the whole string.
      std::string out;
      for (U32 i = 0; i < set.getCount(); ++i)
      {
         S32 index = -1;
         const MaterialFeatureType* type = set.getAt(i, &index);
         for (const MaterialFeatureType* layerType : {&MFT_TerrainDetailMap, &MFT_TerrainNormalMap,
                                                      &MFT_TerrainParallaxMap, &MFT_TerrainSideProject, &MFT_IsDXTnm})
            if (type == layerType)
               out += (out.empty() ? "" : ", ") + std::string(type->getName().utf8() + 4) + " " + std::to_string(index);
      }
      return out;
   }

   U32 countOf(const FeatureSet& set, const MaterialFeatureType& type)
   {
      U32 n = 0;
      for (U32 i = 0; i < set.getCount(); ++i)
         n += set.getAt(i) == &type;
      return n;
   }

   std::vector<double> constant(const TerrainCellMaterial::Pass* pass, const char* name, U32 count)
   {
      // The names are given without the dollar sign that shader constants carry, and it is added
      // here.
      return materialtest::constant(pass->consts, ("$" + std::string(name)).c_str(), count);
   }

   /// A light buffer under "lightinfo", with the conditioner whose method the deferred lighting calls.
   class LightBufferTarget : public MatTextureTarget
   {
   public:
      LightBufferTarget() : mConditioner(GFXFormatR8G8B8A8) {}
      GFXTextureObject* getTargetTexture(U32) override { return texture; }
      RectI getTargetViewport() override { return viewport; }
      void setupSamplerState(GFXSamplerStateDesc*) override {}
      // The conditioner is a member, so the pointer handed out is good only as long as the target
      // lives. A target must be unregistered before it goes out of scope.
      ConditionerFeature* getTargetConditioner() override { return &mConditioner; }

      GFXTexHandle texture;
      RectI viewport = RectI(0, 0, 8, 8);

   private:
      AdvancedLightBufferConditioner mConditioner;
   };

   // The fixture holds one cell material at a time. Tests create materials and a block, choose the
   // lighting, and then call make(), because the features of a pass are fixed when the material is
   // initialised.
   class TerrainCellMaterialTest : public TerrainDeviceTest
   {
   protected:
      TerrainCellMaterialTest()
      {
         // This is set in the constructor, so it is already there when SetUp() of the base class
         // runs.
         makeOwnDevice = [] { return new TerrainTestDevice(Direct3DCreate9(D3D_SDK_VERSION), 0); };
      }

      void SetUp() override
      {
         TerrainDeviceTest::SetUp();
         // A skip or a fatal failure in the base SetUp() only returns from that function. Without
         // this check the code below would go on with a device that may not be there.
         if (IsSkipped() || HasFatalFailure())
            return;
         // What the pre-pass bin registers while it draws.
         FeatureManager::instance().registerFeature(MFT_PrePassConditioner,
                                                    new GBufferConditionerHLSL(GFXFormatR16G16B16A16F));
      }

      void TearDown() override
      {
         // The material goes while the device and the light manager still exist. The scene graph
         // must then let go of the manager before the manager is deleted, or it would keep a
         // dangling pointer.
         cellMaterial.reset();
         // A conditioner left registered would outlive the list conditioners keep.
         FeatureManager::instance().unregisterFeature(MFT_PrePassConditioner);
         gClientSceneGraph->setLightManager(nullptr);
         lighting.reset();
         // The scale is static and outlives a test, and the setupPass test halves it.
         TerrainBlock::smDetailScale = 1.0f;
         TerrainDeviceTest::TearDown();
      }

      /// A client block of a 64-sample file whose layers are the named materials.
      TerrainBlock* blockOver(const std::vector<std::string>& materials, const char* squareSize = "2")
      {
         // The counter gives each call a file name of its own, so two blocks in one test cannot
         // end up sharing a file with different layers.
         static U32 counter = 0;
         std::vector<U32> heights(64 * 64, 64), layers(64 * 64, 0);
         // The samples take the materials in turn, so each of them appears in the file as long as
         // there are no more than 4096. The list must not be empty, since its size is the divisor.
         for (U32 i = 0; i < layers.size(); ++i)
            layers[i] = U32(i % materials.size());
         return clientBlock(writeRaw("layers" + std::to_string(++counter) + ".ter", 64, heights, layers, materials),
                            squareSize);
      }

      /// A material with a detail texture (and what else the fields say).
      void detailLayer(const char* name, std::vector<std::pair<const char*, std::string>> fields = {})
      {
         fields.insert(fields.begin(), {"detailMap", detail});
         layerMaterial(name, fields);
      }

      // A new material replaces the previous one, which is deleted. Pointers to the earlier
      // material, its passes, layers and handles must not be used after another call.
      TerrainCellMaterial* make(TerrainBlock* block, U64 mask, bool prePass = false, bool withoutLayers = false)
      {
         cellMaterial = std::make_unique<TerrainCellMaterial>();
         cellMaterial->init(block, mask, prePass, withoutLayers);
         return cellMaterial.get();
      }

      void useBasicLighting()
      {
         // This has to come before make(), since a material made earlier keeps the features of the
         // former lighting. The fixture owns the manager and the scene graph only points to it.
         lighting = std::make_unique<TestBasicLightManager>();
         ASSERT_TRUE(gClientSceneGraph->setLightManager(lighting.get()));
         ASSERT_EQ(gClientSceneGraph->getLightManager()->getId(), String("BLM"));
      }

      // The two images are written while the fixture is constructed, before SetUp(). The colour
      // (128, 128, 255) of the normal map stands for a normal pointing straight out of the
      // surface.
      std::string detail = solidPng("detail.png", 4, ColorI(128, 128, 128, 255));
      std::string normal = solidPng("normal.png", 4, ColorI(128, 128, 255, 255));
      std::unique_ptr<TerrainCellMaterial> cellMaterial;
      std::unique_ptr<TestBasicLightManager> lighting;
   };
}

TEST_F(TerrainCellMaterialTest, EachLayerBringsTheFeaturesItsMapsAllow)
{
   const std::string packed = dxt5Dds("packed.dds", 8);
   struct Case
   {
      const char* what;
      std::vector<std::pair<const char*, std::string>> fields;
      F32 pixelShaders;
      std::string features;
   };
   // A layer counts only with a detail texture, a detail size and a detail distance, none of them
   // zero. Parallax needs a normal map with it, pixel shader 2.0 or better, and no side
   // projection. The expected strings also fix the order, with parallax ahead of the detail map
   // whose coordinates it shifts.
   const Case cases[] = {
      {"no detail texture", {{"detailMap", ""}}, 3.0f, ""},
      {"a detail size of 0", {{"detailMap", detail}, {"detailSize", "0"}}, 3.0f, ""},
      {"a detail distance of 0", {{"detailMap", detail}, {"detailDistance", "0"}}, 3.0f, ""},
      {"a detail texture", {{"detailMap", detail}}, 3.0f, "TerrainDetailMap 0"},
      {"with a normal map",
       {{"detailMap", detail}, {"normalMap", normal}},
       3.0f,
       "TerrainDetailMap 0, TerrainNormalMap 0"},
      {"with a normal map in DXT5",
       {{"detailMap", detail}, {"normalMap", packed}},
       3.0f,
       "TerrainDetailMap 0, TerrainNormalMap 0, IsDXTnm 0"},
      {"with parallax",
       {{"detailMap", detail}, {"normalMap", normal}, {"parallaxScale", "0.05"}},
       2.0f,
       "TerrainParallaxMap 0, TerrainDetailMap 0, TerrainNormalMap 0"},
      {"with parallax below pixel shader 2.0",
       {{"detailMap", detail}, {"normalMap", normal}, {"parallaxScale", "0.05"}},
       1.4f,
       "TerrainDetailMap 0, TerrainNormalMap 0"},
      {"side-projected",
       {{"detailMap", detail}, {"useSideProjection", "1"}},
       3.0f,
       "TerrainDetailMap 0, TerrainSideProject 0"},
      {"side-projected takes no parallax",
       {{"detailMap", detail}, {"normalMap", normal}, {"parallaxScale", "0.05"}, {"useSideProjection", "1"}},
       3.0f,
       "TerrainDetailMap 0, TerrainNormalMap 0, TerrainSideProject 0"},
      {"a parallax scale without a normal map",
       {{"detailMap", detail}, {"parallaxScale", "0.05"}},
       3.0f,
       "TerrainDetailMap 0"},
   };
   U32 n = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Each case gets a material name of its own, so it cannot find the one an earlier case made.
      const std::string name = "layer" + std::to_string(n++);
      layerMaterial(name.c_str(), c.fields);
      TerrainBlock* block = blockOver({name});
      ASSERT_NE(block, nullptr);
      // The lower shader version applies just while the material is made, as that is when the
      // features are chosen. It is put back before the first assertion can leave the loop.
      device->setPixelShaderVersion(c.pixelShaders);
      TerrainCellMaterial* made = make(block, 1);
      device->setPixelShaderVersion(3.0f);
      ASSERT_EQ(made->getPasses().size(), 1u);
      const TerrainCellMaterial::Pass* pass = made->getPasses()[0];
      EXPECT_EQ(layerFeatures(pass->features), c.features);
      // A material whose layer does not count still has its one pass, which shows the base texture
      // with no layers in it.
      EXPECT_EQ(pass->layers.size(), c.features.empty() ? 0u : 1u);
      EXPECT_TRUE(pass->features.hasFeature(MFT_RTLighting));
      EXPECT_FALSE(pass->features.hasFeature(MFT_TerrainLightMap));
   }
}

TEST_F(TerrainCellMaterialTest, UnderBasicLightingLayersTakeNoNormalsAndEveryPassTheLightmapAndFog)
{
   for (U32 i = 0; i < 7; ++i)
      detailLayer(("lit" + std::to_string(i)).c_str(), {{"normalMap", normal}, {"parallaxScale", "0.1"}});
   TerrainBlock* block = blockOver({"lit0", "lit1", "lit2", "lit3", "lit4", "lit5", "lit6"});
   ASSERT_NE(block, nullptr);
   useBasicLighting();
   TerrainCellMaterial* made = make(block, 0x7F);
   // At least two passes are needed, or the loop would say nothing about the passes after the
   // first. The sum at the end shows that no layer was lost or drawn twice in the split.
   ASSERT_GE(made->getPasses().size(), 2u);
   U32 layers = 0;
   for (const TerrainCellMaterial::Pass* pass : made->getPasses())
   {
      EXPECT_EQ(countOf(pass->features, MFT_TerrainNormalMap), 0u);
      EXPECT_EQ(countOf(pass->features, MFT_TerrainParallaxMap), 0u);
      EXPECT_TRUE(pass->features.hasFeature(MFT_TerrainLightMap));
      EXPECT_TRUE(pass->features.hasFeature(MFT_Fog));
      layers += pass->layers.size();
   }
   EXPECT_EQ(layers, 7u);
}

// Two numberings meet here. The features, handles and constants count the layers within the pass,
// 0 and 1, while layerIndex keeps the position in the terrain file, 0 and 2, which the shader
// compares with the layer texture.
TEST_F(TerrainCellMaterialTest, ALayerThatDrawsNothingLeavesItsIndexToTheNext)
{
   // A parallax scale without a normal map brings no parallax feature, yet the value still reaches
   // the constant below as 0.5.
   detailLayer("first", {{"detailStrength", "0.25"}, {"parallaxScale", "0.5"}});
   layerMaterial("plain", {});
   detailLayer("third", {{"detailStrength", "0.75"}});
   TerrainBlock* block = blockOver({"first", "plain", "third"});
   ASSERT_NE(block, nullptr);
   // Layer 5 names no material of the file: it shows the base texture, like the plain one.
   TerrainCellMaterial* made = make(block, 0b100111);
   ASSERT_EQ(made->getPasses().size(), 1u);
   TerrainCellMaterial::Pass* pass = made->getPasses()[0];
   EXPECT_EQ(layerFeatures(pass->features), "TerrainDetailMap 0, TerrainDetailMap 1");
   ASSERT_EQ(pass->layers.size(), 2u);
   EXPECT_EQ(pass->layers[0]->layerIndex, 0u);
   EXPECT_EQ(pass->layers[1]->layerIndex, 2u);
   EXPECT_EQ(pass->layers[1]->detailMapHandle->getName(), String("$detailMap1"));

   SceneDrawData data;
   ASSERT_TRUE(made->setupPass(nullptr, data));
   // The constant holds the file's layer index, the strength and the parallax scale. The second
   // layer of the pass therefore starts with 2. The values are exact in binary, which allows
   // comparing without a tolerance.
   EXPECT_EQ(constant(pass, "detailIdStrengthParallax0", 3), (std::vector<double>{0, 0.25, 0.5}));
   EXPECT_EQ(constant(pass, "detailIdStrengthParallax1", 3), (std::vector<double>{2, 0.75, 0}));
   // setupPass() returns true once for each pass and then false, which ends the round.
   EXPECT_FALSE(made->setupPass(nullptr, data));
}

TEST_F(TerrainCellMaterialTest, NoLayersGiveNoPassAndTheBaseOnlyMaterialExactlyOne)
{
   detailLayer("a");
   detailLayer("b");
   TerrainBlock* block = blockOver({"a", "b"});
   ASSERT_NE(block, nullptr);
   SceneDrawData data;

   TerrainCellMaterial* none = make(block, 0);
   EXPECT_TRUE(none->getPasses().empty());
   EXPECT_FALSE(none->setupPass(nullptr, data));

   // The base-only material ignores its mask: with bits 0 and 1 set it has the same single pass
   // without layers as with none.
   for (U64 mask : {U64(0), U64(3)})
   {
      SCOPED_TRACE(mask);
      TerrainCellMaterial* baseOnly = make(block, mask, false, true);
      ASSERT_EQ(baseOnly->getPasses().size(), 1u);
      const TerrainCellMaterial::Pass* pass = baseOnly->getPasses()[0];
      EXPECT_TRUE(pass->layers.empty());
      EXPECT_EQ(layerFeatures(pass->features), "");
      EXPECT_FALSE(pass->features.hasFeature(MFT_TerrainAdditive));
      EXPECT_TRUE(baseOnly->setupPass(nullptr, data));
      // The false at the end of a round also rewinds the material, so the next call starts with
      // the first pass again. A drawing loop has to run until it gets that false.
      EXPECT_FALSE(baseOnly->setupPass(nullptr, data));
      EXPECT_TRUE(baseOnly->setupPass(nullptr, data)) << "and round again";
   }
}

namespace
{
   // One device limit and the layers expected in each pass, in drawing order. The numbers add up
   // to the seven layers the test uses.
   struct SplitCase
   {
      U32 samplers;
      bool prePass;
      std::vector<U32> layersPerPass;
   };

   void PrintTo(const SplitCase& c, std::ostream* os)
   {
      *os << c.samplers << " samplers" << (c.prePass ? ", pre-pass" : "");
   }

   class TerrainPassSplitTest : public TerrainCellMaterialTest, public ::testing::WithParamInterface<SplitCase>
   {
   protected:
      void SetUp() override
      {
         TerrainCellMaterialTest::SetUp();
         // The sampler count is changed once the device exists and before any material is made. If
         // the device is of another type nothing is set, and the first assertion of the test
         // reports it.
         if (auto* typed = dynamic_cast<TerrainTestDevice*>(device))
            typed->samplers = GetParam().samplers;
      }
   };
}

TEST_P(TerrainPassSplitTest, SevenLayersSplitAsHalvingTheirCountAllows)
{
   const SplitCase& c = GetParam();
   ASSERT_EQ(device->getNumSamplers(), c.samplers);
   std::vector<std::string> names;
   for (U32 i = 0; i < 7; ++i)
   {
      names.push_back("split" + std::to_string(i));
      detailLayer(names.back().c_str());
   }
   TerrainBlock* block = blockOver(names);
   ASSERT_NE(block, nullptr);
   TerrainCellMaterial* made = make(block, 0x7F, c.prePass);
   std::vector<U32> split;
   // The counter runs on from pass to pass, so the layers must come out as 0 to 6 without a gap.
   // Later passes blend over earlier ones, and a changed order would change the picture.
   U32 next = 0;
   for (const TerrainCellMaterial::Pass* pass : made->getPasses())
   {
      split.push_back(pass->layers.size());
      EXPECT_EQ(countOf(pass->features, MFT_TerrainDetailMap), pass->layers.size());
      // The first pass lays down the base, and each one after it is marked additive so that it
      // blends with what is there.
      EXPECT_EQ(pass->features.hasFeature(MFT_TerrainAdditive), pass != made->getPasses()[0]);
      for (const TerrainCellMaterial::LayerInfo* layer : pass->layers)
         EXPECT_EQ(layer->layerIndex, next++) << "layers keep their order across passes";
   }
   EXPECT_EQ(split, c.layersPerPass);
}

// A try that does not fit is repeated with half its layers, rounded up. Seven fail, four fit, and
// the three left over fit the next pass, giving {4, 3}. With 4 samplers the halving goes down to a
// single layer each time.
INSTANTIATE_TEST_SUITE_P(Samplers, TerrainPassSplitTest,
                         ::testing::Values(
                            // Nine textures fit 16 samplers, but 7 layers and the lighting take 11 registers.
                            SplitCase{16, false, {4, 3}}, SplitCase{16, true, {7}}, SplitCase{8, false, {4, 3}},
                            SplitCase{4, false, {1, 1, 1, 1, 1, 1, 1}}));

namespace
{
   /// The 16 samplers of pixel shader 3.0 take a pre-pass of seven layers in one shader.
   class TerrainWideDeviceTest : public TerrainCellMaterialTest
   {
   };
}

TEST_F(TerrainWideDeviceTest, APassThatCannotBeMadeWithOneLayerLeavesNoPasses)
{
   std::vector<std::string> names;
   for (U32 i = 0; i < 7; ++i)
   {
      names.push_back("broken" + std::to_string(i));
      detailLayer(names.back().c_str());
   }
   TerrainBlock* block = blockOver(names);
   ASSERT_NE(block, nullptr);
   // Without the library every detail layer includes, no shader with layers compiles.
   ASSERT_TRUE(Varnok::FS::Remove(Varnok::Path("shadergen:/shaders/common/terrain/terrain.hlsl")));
   // Shaders compiled while the library was there would be found again and the failure would not
   // occur, so they are dropped first.
   ShaderGen::instance().flushShaders();
   // Only this test's shaders stay in the generator's folder.
   Vector<String> earlier;
   // The files left by earlier tests are removed because the end of this test reads the folder to
   // learn which tries were made.
   Varnok::FS::FindByPattern(Varnok::Path("shadergen:/"), "*.hlsl", false, earlier);
   for (const String& file : earlier)
      Varnok::FS::Remove(Varnok::Path(file));

   auto compileErrors = [](const ConsoleCapture& console)
   {
      U32 n = 0;
      for (const std::string& line : console.texts())
         n += line.find("Error compiling shader") != std::string::npos;
      return n;
   };
   U32 singleLayerErrors = 0;
   {
      // A material with just one layer has nothing left to halve, so its errors serve as the
      // yardstick. The full attempt must log exactly as many, meaning that the larger tries fail
      // quietly.
      ConsoleCapture console;
      make(block, 1, true);
      singleLayerErrors = compileErrors(console);
   }
   ConsoleCapture console;
   TerrainCellMaterial* made = make(block, 0x7F, true);
   // Failure on the smallest try drops the passes altogether, and setupPass() then returns false
   // at once, so nothing is drawn half finished.
   EXPECT_TRUE(made->getPasses().empty());
   const std::vector<std::string> texts = console.texts();
   EXPECT_EQ(std::count(texts.begin(), texts.end(), "TerrainCellMaterial::init - Failed to create pass!"), 1);
   EXPECT_GT(singleLayerErrors, 0u);
   EXPECT_EQ(compileErrors(console), singleLayerErrors) << "only the try with a single layer reports its errors";
   SceneDrawData data;
   EXPECT_FALSE(made->setupPass(nullptr, data));

   // The tries the generator was asked for, by their layers: all of them, then about half each time.
   Vector<String> files;
   Varnok::FS::FindByPattern(Varnok::Path("shadergen:/"), "*_V.hlsl", false, files);
   std::set<U32> tried;
   for (const String& file : files)
   {
      const std::string text = shadergentest::slurp(file.utf8());
      // A shader without a first detail texture was not one of the tries with layers and is left
      // out.
      if (text.find("Terrain Detail Texture 0") == std::string::npos)
         continue;
      U32 layers = 0;
      // Only the comment lines ahead of the first struct are counted. They name each feature once,
      // whereas the same text further down in the shader body would count a layer twice.
      for (size_t at = text.find("// Terrain Detail Texture "); at != std::string::npos && at < text.find("struct");
           at = text.find("// Terrain Detail Texture ", at + 1))
         ++layers;
      tried.insert(layers);
   }
   // From seven, halving with rounding up gives 4, 2 and 1. The set drops repeats, so the single
   // layer of the yardstick run adds nothing new.
   EXPECT_EQ(tried, (std::set<U32>{1, 2, 4, 7}));
}

TEST_F(TerrainCellMaterialTest, ThePrePassVariantFollowsEveryInit)
{
   detailLayer("a", {{"normalMap", normal}});
   detailLayer("b");
   detailLayer("c");
   TerrainBlock* block = blockOver({"a", "b", "c"});
   ASSERT_NE(block, nullptr);
   TerrainCellMaterial* made = make(block, 0b011);
   // The variant is made when it is first asked for. From then on the material owns it and
   // initialises it again along with itself.
   EXPECT_FALSE(made->hasPrePassVariant());
   TerrainCellMaterial* variant = made->getPrePassVariant();
   ASSERT_NE(variant, nullptr);
   EXPECT_EQ(made->getPrePassMat(), variant);
   // The check reads through the variant pointer taken once above, so its second use also proves
   // that the object was updated in place.
   auto check = [&](U64 mask, const std::string& features)
   {
      EXPECT_EQ(variant->getLayerMask(), mask);
      ASSERT_EQ(variant->getPasses().size(), 1u);
      const FeatureSet& set = variant->getPasses()[0]->features;
      EXPECT_TRUE(set.hasFeature(MFT_PrePassConditioner));
      EXPECT_TRUE(set.hasFeature(MFT_EyeSpaceDepthOut));
      EXPECT_FALSE(set.hasFeature(MFT_RTLighting));
      EXPECT_EQ(layerFeatures(set), features);
   };
   check(0b011, "TerrainDetailMap 0, TerrainNormalMap 0, TerrainDetailMap 1");
   // The new mask drops layer a, the only one with a normal map, and takes b and c. The feature
   // numbers start at 0 again, while layerIndex of the first becomes 1.
   made->init(block, 0b110, false, false);
   EXPECT_EQ(made->getPrePassVariant(), variant) << "the same variant, initialised again";
   check(0b110, "TerrainDetailMap 0, TerrainDetailMap 1");
   ASSERT_EQ(variant->getPasses()[0]->layers.size(), 2u);
   EXPECT_EQ(variant->getPasses()[0]->layers[0]->layerIndex, 1u);

   // This call deletes the former material together with its variant, so neither made nor variant
   // may be touched from here on.
   TerrainCellMaterial* baseOnly = make(block, 0, false, true);
   TerrainCellMaterial* baseVariant = baseOnly->getPrePassVariant();
   ASSERT_EQ(baseVariant->getPasses().size(), 1u);
   EXPECT_TRUE(baseVariant->getPasses()[0]->layers.empty());
}

TEST_F(TerrainCellMaterialTest, EachKindOfPassBlendsWritesAndSamplesAsItMust)
{
   for (U32 i = 0; i < 7; ++i)
      detailLayer(("state" + std::to_string(i)).c_str(), {{"normalMap", normal}});
   TerrainBlock* block = blockOver({"state0", "state1", "state2", "state3", "state4", "state5", "state6"});
   ASSERT_NE(block, nullptr);
   struct Case
   {
      const char* what;
      bool usingPrePass, prePass, openGL;
      bool depthWrite;
   };
   // Depth is written unless a pre-pass has already laid it down. On an OpenGL adapter it is
   // written again all the same, and the pre-pass itself has to write it.
   const Case cases[] = {
      {"no pre-pass in use", false, false, false, true},
      {"after the pre-pass", true, false, false, false},
      {"after the pre-pass on an OpenGL adapter", true, false, true, true},
      {"the pre-pass itself", true, true, false, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // The flag is global and is read while the states are made, so it is set ahead of make() in
      // each case.
      MaterialManager::get()->setUsingPrePass(c.usingPrePass);
      // A device that says it is an OpenGL adapter only for the making of the states.
      struct AdapterSwitch
      {
         // The former answer is remembered and put back by the destructor, so the device says
         // OpenGL only within the inner block. The checks that follow run on the device as it was.
         explicit AdapterSwitch(GFXDevice* d, bool on) : typed(dynamic_cast<TerrainTestDevice*>(d)), was(false)
         {
            if (typed)
            {
               was = typed->reportOpenGL;
               typed->reportOpenGL = on;
            }
         }
         ~AdapterSwitch()
         {
            if (typed)
               typed->reportOpenGL = was;
         }
         TerrainTestDevice* typed;
         bool was;
      };
      TerrainCellMaterial* made = nullptr;
      {
         AdapterSwitch adapter(device, c.openGL);
         ASSERT_NE(adapter.typed, nullptr);
         made = make(block, 0x7F, c.prePass);
      }
      ASSERT_EQ(made->getPasses().size(), 2u) << "seven layers take two passes of 8 samplers";
      for (const TerrainCellMaterial::Pass* pass : made->getPasses())
      {
         const bool first = pass == made->getPasses()[0];
         const GFXStateBlockDesc& desc = pass->stateBlock->getDesc();
         SCOPED_TRACE(first ? "first pass" : "additive pass");
         // The first pass overwrites the target, so its blend state is left undefined. The later
         // ones blend by their alpha over what the earlier passes drew.
         EXPECT_EQ(desc.blendDefined, !first);
         if (!first)
         {
            EXPECT_TRUE(desc.blendEnable);
            EXPECT_EQ(desc.blendSrc, GFXBlendSrcAlpha);
            EXPECT_EQ(desc.blendDest, GFXBlendInvSrcAlpha);
            EXPECT_EQ(desc.blendOp, GFXBlendOpAdd);
         }
         // An additive pre-pass leaves blue and alpha alone, so what the first pass wrote to those
         // two channels stays unblended.
         const bool onlyRedGreen = !first && c.prePass;
         EXPECT_EQ(desc.colorWriteDefined, onlyRedGreen);
         EXPECT_TRUE(desc.colorWriteRed);
         EXPECT_TRUE(desc.colorWriteGreen);
         EXPECT_EQ(desc.colorWriteBlue, !onlyRedGreen);
         EXPECT_EQ(desc.colorWriteAlpha, !onlyRedGreen);
         EXPECT_TRUE(desc.zDefined && desc.zEnable);
         EXPECT_EQ(desc.zWriteEnable, c.depthWrite);
         EXPECT_EQ(desc.stencilDefined && desc.stencilEnable, c.prePass) << "the pre-pass marks its stencil";
         EXPECT_EQ(desc.fillMode, GFXFillSolid);
         EXPECT_EQ(pass->wireframeStateBlock->getDesc().fillMode, GFXFillWireframe);
         // A reflection mirrors the scene, which turns the winding of the triangles round, so the
         // opposite side has to be culled.
         EXPECT_EQ(pass->reflectStateBlock->getDesc().cullMode, GFXCullCW);
         EXPECT_TRUE(pass->reflectStateBlock->getDesc().cullDefined);

         ASSERT_TRUE(desc.samplersDefined);
         // A handle may be null or unused by the compiled shader. The lambda then gives null, so
         // that no register is read from it to index the samplers.
         auto sampler = [&](GFXShaderConstHandle* handle) -> const GFXSamplerStateDesc*
         { return handle && handle->isValid() ? &desc.samplers[handle->getSamplerRegister()] : nullptr; };
         if (const GFXSamplerStateDesc* s = sampler(pass->handles[TerrainCellMaterial::BaseTexMap]))
         {
            EXPECT_EQ(s->addressModeU, GFXAddressWrap);
            EXPECT_EQ(s->minFilter, GFXTextureFilterLinear);
         }
         else
            EXPECT_TRUE(c.prePass) << "only the pre-pass has no base texture";
         const GFXSamplerStateDesc* layer = sampler(pass->handles[TerrainCellMaterial::LayerTex]);
         ASSERT_NE(layer, nullptr);
         // This texture holds layer numbers, not colours. Filtering between layer 1 and layer 3
         // would give 2, a layer that is not there, so it is sampled by point and not blended.
         EXPECT_EQ(layer->addressModeU, GFXAddressClamp);
         EXPECT_EQ(layer->magFilter, GFXTextureFilterPoint);
         EXPECT_EQ(layer->minFilter, GFXTextureFilterPoint);
         U32 layerSamplers = 0;
         for (const TerrainCellMaterial::LayerInfo* info : pass->layers)
            for (GFXShaderConstHandle* handle : {info->detailMapHandle, info->normalMapHandle})
               if (const GFXSamplerStateDesc* s = sampler(handle))
               {
                  ++layerSamplers;
                  EXPECT_EQ(s->addressModeU, GFXAddressWrap);
                  EXPECT_EQ(s->magFilter, GFXTextureFilterLinear);
                  EXPECT_EQ(s->minFilter, GFXTextureFilterAnisotropic);
                  EXPECT_EQ(s->mipFilter, GFXTextureFilterLinear);
                  EXPECT_EQ(s->maxAnisotropy, 4u);
               }
         // Outside the pre-pass each layer samples its detail texture; in it, its normal map.
         EXPECT_EQ(layerSamplers, pass->layers.size());
      }
   }
}

TEST_F(TerrainCellMaterialTest, SetupPassBindsTheTexturesPicksTheStateAndSetsTheConstants)
{
   // The two layers differ in each value that enters the constants, so a mix-up of their slots
   // would be noticed.
   detailLayer("near", {{"detailSize", "4"}, {"detailDistance", "30"}, {"detailStrength", "0.5"}});
   detailLayer("far", {{"detailSize", "8"}, {"detailDistance", "80"}, {"parallaxScale", "0.25"}});
   TerrainBlock* block = blockOver({"near", "far"}, "2");
   ASSERT_NE(block, nullptr);
   // The scale is set ahead of the first setupPass() and multiplies the detail distances, not the
   // repeats.
   TerrainBlock::smDetailScale = 0.5f;
   TerrainCellMaterial* made = make(block, 0b11);
   ASSERT_EQ(made->getPasses().size(), 1u);
   TerrainCellMaterial::Pass* pass = made->getPasses()[0];

   SceneDrawData data;
   data.fogDensity = 0.25f;
   data.fogDensityOffset = 3.0f;
   data.fogHeightFalloff = 0.125f;
   data.fogColor = ColorF(0.5f, 0.25f, 0.75f, 1.0f);
   SceneState diffuse(nullptr, gClientSceneGraph, SceneState::DiffusePass, 1, Frustum(), RectI(0, 0, 64, 64), true,
                      false);
   SceneState reflection(nullptr, gClientSceneGraph, SceneState::ReflectPass, 1, Frustum(), RectI(0, 0, 64, 64), true,
                         false);
   struct Case
   {
      const char* what;
      const SceneState* state;
      bool wireframe;
      DWORD fill, cull;
   };
   const Case cases[] = {
      {"a diffuse pass", &diffuse, false, D3DFILL_SOLID, D3DCULL_CCW},
      {"a reflection", &reflection, false, D3DFILL_SOLID, D3DCULL_CW},
      {"wireframe", &diffuse, true, D3DFILL_WIREFRAME, D3DCULL_CCW},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      data.wireframe = c.wireframe;
      ASSERT_TRUE(made->setupPass(c.state, data));
      // The device collects state changes and passes them on here. Without this call the recording
      // back end would still hold the states of the case before.
      device->updateStates();
      DWORD fill = 0, cull = 0;
      recorded()->GetRenderState(D3DRS_FILLMODE, &fill);
      recorded()->GetRenderState(D3DRS_CULLMODE, &cull);
      EXPECT_EQ(fill, c.fill);
      EXPECT_EQ(cull, c.cull);
      // Besides checking that there is one pass, this call rewinds the material. Without it the
      // next case would get the false that ends this round.
      EXPECT_FALSE(made->setupPass(c.state, data));
   }

   // The register of a handle's sampler is also the number of the texture stage, so the recorded
   // device can be asked what is bound there.
   auto boundAt = [&](GFXShaderConstHandle* handle) -> IDirect3DBaseTexture9*
   { return recorded()->getTexture(DWORD(handle->getSamplerRegister())); };
   auto d3dOf = [](GFXTextureObject* texture) -> IDirect3DBaseTexture9*
   { return texture ? static_cast<GFXD3D9TextureObject*>(texture)->get2DTex() : nullptr; };
   ASSERT_NE(block->getBaseTexture(), nullptr);
   EXPECT_EQ(boundAt(pass->handles[TerrainCellMaterial::BaseTexMap]), d3dOf(block->getBaseTexture()));
   EXPECT_EQ(boundAt(pass->handles[TerrainCellMaterial::LayerTex]), d3dOf(block->getLayerIndexTexture()));
   for (const TerrainCellMaterial::LayerInfo* layer : pass->layers)
   {
      ASSERT_NE(layer->detailTexture.getPointer(), nullptr);
      EXPECT_EQ(boundAt(layer->detailMapHandle), d3dOf(layer->detailTexture));
   }

   EXPECT_EQ(constant(pass, "layerSize", 1), (std::vector<double>{64}));
   // The terrain is 64 samples at 2 units, 128 units across.
   EXPECT_EQ(constant(pass, "oneOverTerrainSize", 1), (std::vector<double>{1.0f / 128.0f}));
   EXPECT_EQ(constant(pass, "squareSize", 1), (std::vector<double>{2}));
   // The repeats across the 128-unit terrain, and the fade scaled by $TerrainBlock::detailScale.
   EXPECT_EQ(constant(pass, "detailScaleAndFade0", 4), (std::vector<double>{32, -32, 15, 1.0f / 15.0f}));
   EXPECT_EQ(constant(pass, "detailScaleAndFade1", 4), (std::vector<double>{16, -16, 40, 1.0f / 40.0f}));
   EXPECT_EQ(constant(pass, "detailIdStrengthParallax1", 3), (std::vector<double>{1, 1, 0.25}));

   // Values a material takes after its pass was made: no repeat size repeats once, no distance never fades.
   TerrainMaterial* nearMaterial = pass->layers[0]->material;
   // The constants are worked out from the material on each setupPass(), so an edit shows without
   // making the passes again. A size or distance of zero, which would have kept the layer out at
   // creation, must now not lead to a division by zero.
   nearMaterial->setDataField(StringTable::insert("detailSize"), nullptr, "0");
   nearMaterial->setDataField(StringTable::insert("detailDistance"), nullptr, "0");
   ASSERT_TRUE(made->setupPass(&diffuse, data));
   EXPECT_EQ(constant(pass, "detailScaleAndFade0", 4), (std::vector<double>{1, -1, 0, 0}));
   EXPECT_FALSE(made->setupPass(&diffuse, data));

   // The basic-lighting pass's lightmap and fog.
   useBasicLighting();
   // The lighting has changed, so a new material is made. It replaces the old one, and pass and
   // nearMaterial's layer are gone, which is why litPass is used from here on.
   TerrainCellMaterial* lit = make(block, 0b11);
   ASSERT_EQ(lit->getPasses().size(), 1u);
   TerrainCellMaterial::Pass* litPass = lit->getPasses()[0];
   ASSERT_TRUE(lit->setupPass(&diffuse, data));
   device->updateStates();
   ASSERT_NE(block->getLightMapTex().getPointer(), nullptr);
   EXPECT_EQ(boundAt(litPass->handles[TerrainCellMaterial::LightMapTex]), d3dOf(block->getLightMapTex()));
   EXPECT_EQ(constant(litPass, "fogData", 3), (std::vector<double>{0.25, 3, 0.125}));
   EXPECT_EQ(constant(litPass, "fogColor", 4), (std::vector<double>{0.5, 0.25, 0.75, 1}));
}

TEST_F(TerrainCellMaterialTest, TheLightBufferIsBoundOnlyWhenThereIsOne)
{
   // The deferred lighting's feature reads the light buffer through "$lightInfoBuffer" and "$rtParams0".
   FeatureManager::instance().registerFeature(MFT_RTLighting, new DeferredRTLightingFeatHLSL);
   LightBufferTarget target;
   target.texture.set(64, 32, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "light buffer", 1, 0);
   target.viewport = RectI(8, 4, 32, 16);
   detailLayer("a");
   TerrainBlock* block = blockOver({"a"});
   ASSERT_NE(block, nullptr);
   // The target is registered while the material is made, so that the shader is built to read a
   // light buffer. It is taken away again to show that drawing looks the buffer up anew on each
   // pass.
   ASSERT_TRUE(MatTextureTarget::registerTarget("lightinfo", &target));
   TerrainCellMaterial* made = make(block, 1);
   // The buffer goes before the first draw.
   MatTextureTarget::unregisterTarget("lightinfo", &target);
   ASSERT_EQ(made->getPasses().size(), 1u);
   TerrainCellMaterial::Pass* pass = made->getPasses()[0];
   ASSERT_TRUE(pass->valid(TerrainCellMaterial::LightInfoBuffer));
   ASSERT_TRUE(pass->valid(TerrainCellMaterial::RtParams0));
   const S32 unit = pass->handles[TerrainCellMaterial::LightInfoBuffer]->getSamplerRegister();
   SceneDrawData data;

   ASSERT_TRUE(made->setupPass(nullptr, data));
   device->updateStates();
   EXPECT_EQ(recorded()->getTexture(DWORD(unit)), nullptr) << "nothing is bound without a light buffer";
   // The recording back end reads constants that were never written as NaN, which tells an unset
   // value from a zero.
   for (double v : constant(pass, "rtParams0", 4))
      EXPECT_TRUE(std::isnan(v)) << "the parameters stay unset";
   EXPECT_FALSE(made->setupPass(nullptr, data));

   // The same material picks the buffer up as soon as it is registered again, without another
   // init.
   ASSERT_TRUE(MatTextureTarget::registerTarget("lightinfo", &target));
   ASSERT_TRUE(made->setupPass(nullptr, data));
   device->updateStates();
   EXPECT_EQ(recorded()->getTexture(DWORD(unit)),
             static_cast<GFXD3D9TextureObject*>(target.texture.getPointer())->get2DTex());
   Point4F params;
   screenSpaceTargetParams(Point2I(64, 32), target.viewport, params);
   EXPECT_EQ(constant(pass, "rtParams0", 4), (std::vector<double>{params.x, params.y, params.z, params.w}));
   // The viewport is 32 of the 64 texels wide, hence 0.5. Comparing one component with a plain
   // number keeps the check from resting on the helper function alone.
   EXPECT_EQ(params.z, 0.5f);
   made->setupPass(nullptr, data);
   // The material is deleted first and the target then unregistered, both before the target on the
   // stack is destroyed.
   cellMaterial.reset();
   MatTextureTarget::unregisterTarget("lightinfo", &target);
   FeatureManager::instance().registerFeature(MFT_RTLighting, new RTLightingFeatHLSL);
}

TEST_F(TerrainCellMaterialTest, TheTransformsEqualNumpys)
{
   detailLayer("a", {{"normalMap", normal}});
   TerrainBlock* block = blockOver({"a"});
   ASSERT_NE(block, nullptr);
   // A pre-pass with normals uses the most transforms.
   TerrainCellMaterial* made = make(block, 1, true);
   ASSERT_EQ(made->getPasses().size(), 1u);
   const TerrainCellMaterial::Pass* pass = made->getPasses()[0];

   // Model and camera are turned about three axes and moved, so a transposed matrix or a product
   // in the wrong order cannot pass by symmetry.
   MatrixF model(Point3F(0.3f, -0.2f, 1.1f));
   model.setPosition(Point3F(100, -40, 12));
   MatrixF camera(Point3F(0.7f, 0.1f, -2.0f));
   camera.setPosition(Point3F(-30, 55, 80));
   MatrixF view = camera;
   // The view matrix is the inverse of the camera's placement. The script inverts it again to get
   // the eye back from what setTransformAndEye() was really given.
   view.inverse();
   MatrixF projection;
   Frustum(false, -0.6f, 0.6f, 0.45f, -0.45f, 0.5f, 900.0f, MatrixF(true)).getProjectionMatrix(projection);
   made->setTransformAndEye(model, view, projection, 900.0f);

   std::ostringstream script;
   // Nine significant digits are enough to give back any F32 exactly, so numpy starts from the
   // same matrices.
   script.precision(9);
   auto matrix = [&](const char* name, const MatrixF& m)
   {
      script << name << " = np.array([";
      for (U32 i = 0; i < 16; ++i)
         script << (i ? ", " : "") << m[i];
      script << "], np.float64).reshape(4, 4)\n";
   };
   matrix("M", model);
   matrix("V", view);
   matrix("P", projection);
   // The products are read from right to left: model, then view, then projection. The constants
   // are held column by column, hence the transposition before flattening. vEye is the camera's
   // second column, its forward axis, divided by the far distance of 900.
   script << "far = 900.0\n"
             "camera = np.linalg.inv(V)\n"
             "eye = camera[:3, 3]\n"
             "toObj = np.linalg.inv(M)\n"
             "out = {\n"
             "  'modelview': (P @ V @ M).T.ravel(),\n"
             "  'worldViewOnly': (V @ M).T.ravel(),\n"
             "  'viewToObj': np.linalg.inv(V @ M).T.ravel(),\n"
             "  'objTrans': M.T.ravel(),\n"
             "  'eyePosWorld': eye,\n"
             "  'eyePos': (toObj @ np.append(eye, 1.0))[:3],\n"
             "  'vEye': camera[:3, 1] / far,\n"
             "}\n"
             "for name in sorted(out):\n"
             "    print(name, ' '.join(repr(float(v)) for v in out[name]))\n";
   const ToolResult result = runTool({Python, "-c", "import numpy as np\n" + script.str()}, "");
   ASSERT_EQ(result.exitCode, 0) << result.output;
   std::istringstream lines(result.output);
   std::string name;
   U32 checked = 0;
   while (lines >> name)
   {
      const U32 count = name == "eyePosWorld" || name == "eyePos" || name == "vEye" ? 3 : 16;
      std::vector<double> want(count);
      for (double& v : want)
         lines >> v;
      // The length is asserted before the loop indexes the values, so a constant of the wrong size
      // stops the test there. The tolerance then grows with the expected value, but does not fall
      // below 1e-4.
      const std::vector<double> got = constant(pass, name.c_str(), count);
      ASSERT_EQ(got.size(), count) << name;
      for (U32 i = 0; i < count; ++i)
         EXPECT_NEAR(got[i], want[i], 1e-4 * std::max(1.0, std::fabs(want[i]))) << name << " " << i;
      ++checked;
   }
   // The loop ends quietly when there is no more output, so the count makes sure that all seven
   // constants were compared.
   EXPECT_EQ(checked, 7u) << result.output;
}
