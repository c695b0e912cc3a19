// Which features a stage of a material gets: from its fields, its textures, the vertex format, the
// device's pixel-shader version and the requested set.
#include "materials/processedMaterialFixture.h"

#include "../console/consoleCapture.h"
#include "materials/processedShaderMaterial.h"
#include "sceneGraph/sceneGraph.h"
#include "shaderGen/featureType.h"

using namespace materialtest;

namespace
{
   /// Determines features without building passes.
   class FeatureProbe : public ProcessedShaderMaterial
   {
   public:
      explicit FeatureProbe(Material& material) : ProcessedShaderMaterial(material) {}
      // Does the part of initialisation that determineFeatures depends on. The vertex format is
      // kept by pointer, so the layout has to outlive the probe.
      void prepare(const GFXVertexLayout* vertexFormat)
      {
         setStageData();
         // Counted after the stage data is loaded, since a stage whose only texture failed to load
         // does not count as used.
         mMaxStages = getNumStages();
         mVertexFormat = vertexFormat;
      }
      U32 stages() const { return mMaxStages; }
   };

   // One case of the table: a material's fields, the vertex layout, device and scene settings it
   // is met with, and the exact features expected for stage 0.
   struct Row
   {
      const char* what;
      std::string fields; ///< "@rgb", "@rgba", "@dxt5" stand for the paths of test images
      shadergentest::Layout layout;
      F32 pixVersion;
      std::vector<const char*> expected; ///< stage 0's features, in set order
      bool deferredFog = false;
      std::vector<const MaterialFeatureType*> requested = {}; ///< empty: the default set
   };

   class FeatureDetermination : public ProcessedMaterialTest
   {
   protected:
      // Replaces each marker with the path of a test image. Markers of one kind get the same file
      // name, so a row with two @rgb maps names one image twice.
      std::string expand(std::string fields)
      {
         // The marker @rgba has to come before @rgb, which is its prefix: the other way round,
         // @rgba would become the path of the RGB image followed by a stray letter a.
         const std::pair<const char*, const char*> kinds[] = {
            {"@rgba", "png-rgba"}, {"@rgb", "png-rgb"}, {"@dxt5", "dds-dxt5"}};
         // Each marker is searched for again from the start until none is left, so a path must not
         // contain a marker itself. The fifth character of the kind picks the extension: the d in
         // dds-dxt5 gives dds-dxt5.dds, the r in png-rgb gives png-rgb.png.
         for (const auto& [marker, kind] : kinds)
            for (size_t at; (at = fields.find(marker)) != std::string::npos;)
               fields.replace(at, strlen(marker), image(std::string(kind) + (kind[4] == 'd' ? ".dds" : ".png"), kind));
         return fields;
      }
   };
}

TEST_F(FeatureDetermination, AStageGetsTheFeaturesItsFieldsTexturesAndVertexFormatAllow)
{
   using shadergentest::Layout;
   // Each row's list is complete, so a feature that appears unasked fails the row just as a
   // missing one does. The materials use no stage above 0, which is therefore also the last stage
   // and the one that may get fog. The order is that of the set, not of the fields: MFT_IsDXTnm,
   // for one, comes after MFT_HDROut.
   const Row rows[] = {
      {"the base texture alone", "diffuseMap[0] = \"@rgb\";", Layout::PNTT, 3.0f,
       {"MFT_VertTransform", "MFT_DiffuseMap", "MFT_RTLighting", "MFT_Visibility", "MFT_Fog", "MFT_HDROut"}},
      {"a normal map without tangents loses it and parallax",
       "diffuseMap[0] = \"@rgb\"; normalMap[0] = \"@rgb\"; parallaxScale[0] = 0.5;", Layout::PNT, 3.0f,
       {"MFT_VertTransform", "MFT_DiffuseMap", "MFT_RTLighting", "MFT_Visibility", "MFT_Fog", "MFT_HDROut"}},
      {"a normal map with tangents and parallax at 2.0",
       "diffuseMap[0] = \"@rgb\"; normalMap[0] = \"@rgb\"; parallaxScale[0] = 0.5;", Layout::PNTT, 2.0f,
       {"MFT_VertTransform", "MFT_Parallax", "MFT_DiffuseMap", "MFT_NormalMap", "MFT_RTLighting", "MFT_Visibility",
        "MFT_Fog", "MFT_HDROut"}},
      {"parallax needs pixel shader 2.0",
       "diffuseMap[0] = \"@rgb\"; normalMap[0] = \"@rgb\"; parallaxScale[0] = 0.5;", Layout::PNTT, 1.4f,
       {"MFT_VertTransform", "MFT_DiffuseMap", "MFT_NormalMap", "MFT_RTLighting", "MFT_Visibility", "MFT_Fog",
        "MFT_HDROut"}},
      {"a DXT5 normal map without pixel specular is DXTnm and takes no parallax",
       "diffuseMap[0] = \"@rgb\"; normalMap[0] = \"@dxt5\"; parallaxScale[0] = 0.5;", Layout::PNTT, 3.0f,
       {"MFT_VertTransform", "MFT_DiffuseMap", "MFT_NormalMap", "MFT_RTLighting", "MFT_Visibility", "MFT_Fog",
        "MFT_HDROut", "MFT_IsDXTnm"}},
      {"a DXT5 normal map is DXTnm before a specular map brings pixel specular",
       "diffuseMap[0] = \"@rgb\"; normalMap[0] = \"@dxt5\"; specularMap[0] = \"@rgb\";", Layout::PNTT, 3.0f,
       {"MFT_VertTransform", "MFT_DiffuseMap", "MFT_SpecularMap", "MFT_NormalMap", "MFT_RTLighting",
        "MFT_PixSpecular", "MFT_Visibility", "MFT_Fog", "MFT_HDROut", "MFT_IsDXTnm"}},
      {"pixel specular set keeps a DXT5 normal map from being DXTnm",
       "diffuseMap[0] = \"@rgb\"; normalMap[0] = \"@dxt5\"; pixelSpecular[0] = true;", Layout::PNTT, 3.0f,
       {"MFT_VertTransform", "MFT_DiffuseMap", "MFT_NormalMap", "MFT_RTLighting", "MFT_PixSpecular",
        "MFT_Visibility", "MFT_Fog", "MFT_HDROut"}},
      {"a specular map with alpha is also a gloss map", "diffuseMap[0] = \"@rgb\"; specularMap[0] = \"@rgba\";",
       Layout::PNTT, 3.0f,
       {"MFT_VertTransform", "MFT_DiffuseMap", "MFT_SpecularMap", "MFT_RTLighting", "MFT_PixSpecular",
        "MFT_Visibility", "MFT_Fog", "MFT_HDROut", "MFT_GlossMap"}},
      {"an emissive stage has no lighting and so no specular map",
       "diffuseMap[0] = \"@rgb\"; specularMap[0] = \"@rgb\"; emissive[0] = true;", Layout::PNTT, 3.0f,
       {"MFT_VertTransform", "MFT_DiffuseMap", "MFT_Visibility", "MFT_Fog", "MFT_HDROut", "MFT_IsEmissive"}},
      {"exposure 2 and 4 add their flags, 3 adds nothing", "diffuseMap[0] = \"@rgb\"; exposure[0] = 3;",
       Layout::PNTT, 3.0f,
       {"MFT_VertTransform", "MFT_DiffuseMap", "MFT_RTLighting", "MFT_Visibility", "MFT_Fog", "MFT_HDROut"}},
      {"exposure 2", "diffuseMap[0] = \"@rgb\"; exposure[0] = 2;", Layout::PNTT, 3.0f,
       {"MFT_VertTransform", "MFT_DiffuseMap", "MFT_RTLighting", "MFT_Visibility", "MFT_Fog", "MFT_HDROut",
        "MFT_IsExposureX2"}},
      {"with deferred fog an opaque material leaves fog out", "diffuseMap[0] = \"@rgb\";", Layout::PNTT, 3.0f,
       {"MFT_VertTransform", "MFT_DiffuseMap", "MFT_RTLighting", "MFT_Visibility", "MFT_HDROut"}, true},
      {"with deferred fog a translucent material keeps it", "diffuseMap[0] = \"@rgb\"; translucent = true;",
       Layout::PNTT, 3.0f,
       {"MFT_VertTransform", "MFT_DiffuseMap", "MFT_RTLighting", "MFT_Visibility", "MFT_Fog", "MFT_HDROut",
        "MFT_IsTranslucent"},
       true},
      {"a colour alone, an overlay without a diffuse map dropped",
       "diffuseColor[0] = \"1 0 0 1\"; overlayMap[0] = \"@rgb\";", Layout::PNTT2, 3.0f,
       {"MFT_VertTransform", "MFT_DiffuseColor", "MFT_RTLighting", "MFT_Visibility", "MFT_Fog", "MFT_HDROut"}},
      {"a lightmap needs a second coordinate set", "diffuseMap[0] = \"@rgb\"; lightMap[0] = \"@rgb\";", Layout::PNTT,
       3.0f, {"MFT_VertTransform", "MFT_DiffuseMap", "MFT_RTLighting", "MFT_Visibility", "MFT_Fog", "MFT_HDROut"}},
      // Flag 1 scrolls the stage: the texture animation it brings is left out by the requested set.
      {"the requested set filters", "diffuseMap[0] = \"@rgb\"; alphaTest = true; animFlags[0] = 1;",
       Layout::PNTT, 3.0f, {"MFT_DiffuseMap", "MFT_AlphaTest"}, false, {&MFT_DiffuseMap, &MFT_AlphaTest}},
   };

   start(3.0f);
   // One layout per row, declared outside the loop, so that each stays at its own address for the
   // whole table and outlives the probe that points to it.
   GFXVertexLayout layouts[std::size(rows)];
   for (U32 i = 0; i < std::size(rows); ++i)
   {
      const Row& row = rows[i];
      // Version and deferred fog are set for each row, so that no row inherits them from the one
      // before: the deferred fog of the translucent row would otherwise take fog from the opaque
      // colour row after it.
      device->setPixelShaderVersion(row.pixVersion);
      gClientSceneGraph->setDeferredFog(row.deferredFog);
      shadergentest::initLayout(layouts[i], row.layout);
      // The row number gives each material a name of its own, as they are all declared within the
      // one test.
      Material* material = declare<Material>("Material", "FeatureRowMat" + std::to_string(i), expand(row.fields));
      ASSERT_NE(material, nullptr) << row.what;

      FeatureSet requested;
      // An empty list stands for the default set and leaves the loop below nothing to add.
      if (row.requested.empty())
         requested = defaultFeatures();
      for (const MaterialFeatureType* type : row.requested)
         requested.addFeature(*type);

      FeatureProbe probe(*material);
      probe.prepare(&layouts[i]);
      FeatureData fd;
      probe.determineFeatures(0, fd, requested);
      // Built in the form that names gives, one feature to a line, so that the comparison also
      // checks the order.
      std::string expected;
      for (const char* name : row.expected)
         expected += std::string(name) + "\n";
      EXPECT_EQ(names(fd.features), expected) << row.what;
   }
}

TEST_F(FeatureDetermination, AnEmptyStageBetweenUsedOnesIsBuiltAndTheLastUsedOneLeftOut)
{
   start(3.0f);
   // Deferred fog would take fog from this opaque material on both stages and hide which one is
   // treated as the last.
   gClientSceneGraph->setDeferredFog(false);
   const std::string rgb = image("stage.png", "png-rgb");
   // The used stages are 0 and 2. Counting them gives 2, and that number serves as the limit of
   // the stage index, so the empty stage 1 falls inside it and stage 2 outside.
   Material* material =
      declare<Material>("Material", "GapMat", "diffuseMap[0] = \"" + rgb + "\"; diffuseMap[2] = \"" + rgb + "\";");
   ASSERT_NE(material, nullptr);
   GFXVertexLayout layout;
   layout.initPNTT();
   FeatureProbe probe(*material);
   probe.prepare(&layout);
   EXPECT_EQ(probe.stages(), 2u); // two stages count, so stages 0 and 1 are built
   FeatureData stage1;
   probe.determineFeatures(1, stage1, defaultFeatures());
   // Stage 1 has nothing of its own: lighting, visibility and fog (it is the last built), no texture.
   EXPECT_FALSE(stage1.features.hasFeature(MFT_DiffuseMap)) << names(stage1.features);
   EXPECT_TRUE(stage1.features.hasFeature(MFT_Fog)) << names(stage1.features);
   FeatureData stage0;
   probe.determineFeatures(0, stage0, defaultFeatures());
   EXPECT_FALSE(stage0.features.hasFeature(MFT_Fog)); // only the last stage fogs
}

TEST_F(FeatureDetermination, StageTexturesWithoutADirectoryAreFoundBesideTheMaterialsScript)
{
   start(3.0f);
   image("beside.png", "png-rgba");
   // Kept so that it can be put back below, because the variable is a console global that outlasts
   // this declaration.
   const String file = Con::getVariable("$Con::File");
   // Only the directory of this path matters: missing.png is then looked for as
   // mattest:/missing.png, as the message checked below shows.
   Con::setVariable("$Con::File", "mattest:/materials.cs");
   Material* material =
      declare<Material>("Material", "BesideMat", "diffuseMap[0] = \"beside.png\"; detailMap[1] = \"missing.png\";");
   // Restored before prepare loads the textures, so the test also shows that the material has
   // taken the path by the time its declaration returns.
   Con::setVariable("$Con::File", file.utf8());
   ASSERT_NE(material, nullptr);
   // Has to exist before prepare, which loads the stage textures and reports the missing one.
   ConsoleCapture console;
   FeatureProbe probe(*material);
   GFXVertexLayout layout;
   layout.initPNTT();
   probe.prepare(&layout);
   EXPECT_NE(probe.getStageData(0).getTex(MFT_DiffuseMap), nullptr);
   EXPECT_EQ(probe.getStageData(1).getTex(MFT_DetailMap), nullptr);
   EXPECT_TRUE(console.mentions("Failed to load detail map mattest:/missing.png for stage 1")) << console.text();
   EXPECT_EQ(probe.stages(), 1u); // the stage whose only texture failed is not in use
}
