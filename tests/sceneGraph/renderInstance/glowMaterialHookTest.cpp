// The glow variant of a material instance, built by the shader generator on the recording device: the
// features of its passes next to the original's (stages that do not glow masked, no fog, no HDR output),
// and the hook's ownership of it.
#include "../../materials/processedMaterialFixture.h"

#include "materials/matInstance.h"
#include "materials/renderPassData.h"
#include "sceneGraph/renderInstance/glowMaterialHook.h"
#include "shaderGen/featureType.h"
#include "support/stubMatInstance.h"

#include <memory>

using namespace materialtest;

namespace
{
   class GlowMaterialHookTest : public ProcessedMaterialTest
   {
   protected:
      void TearDown() override
      {
         instance.reset();
         ProcessedMaterialTest::TearDown();
      }

      /// The feature description of each pass of an instance.
      static std::vector<std::string> passFeatures(BaseMatInstance* mat)
      {
         std::vector<std::string> out;
         for (U32 p = 0; RenderPassData* pass = mat->getPass(p); ++p)
            out.push_back(pass->mFeatureData.features.getDescription().utf8());
         return out;
      }

      static bool has(const std::string& description, const MaterialFeatureType& type)
      {
         return description.find(std::string(type.getName().utf8()) + ",") != std::string::npos;
      }

      std::unique_ptr<BaseMatInstance> instance;
   };
}

TEST_F(GlowMaterialHookTest, TheGlowVariantMasksStagesWithoutGlowAndDropsFogAndHDROutput)
{
   start(3.0f);
   // Translucent, so that its last stage fogs itself whatever the scene's fog mode.
   Material* material = declare<Material>("Material", "GlowHookMat",
                                          "diffuseColor[0] = \"1 0 0 1\"; diffuseColor[1] = \"0 1 0 1\";"
                                          " glow[0] = true; glow[1] = false; translucent = true;");
   ASSERT_NE(material, nullptr);
   GFXVertexLayout layout;
   layout.initPNTT();
   instance.reset(material->createMatInstance());
   ASSERT_TRUE(instance->init(defaultFeatures(), &layout));
   const std::vector<std::string> original = passFeatures(instance.get());
   ASSERT_EQ(original.size(), 2u) << "one pass per stage";
   EXPECT_TRUE(has(original[1], MFT_Fog)) << original[1];
   EXPECT_TRUE(has(original[0], MFT_HDROut)) << original[0];

   GlowMaterialHook hook(instance.get());
   BaseMatInstance* glow = hook.getGlowMatInst();
   ASSERT_NE(glow, nullptr);
   EXPECT_EQ(glow->getMaterial(), material);
   EXPECT_EQ(glow->getVertexFormat(), &layout);
   EXPECT_EQ(glow->getRequestedFeatures().getDescription(), instance->getRequestedFeatures().getDescription());
   const std::vector<std::string> glowing = passFeatures(glow);
   ASSERT_EQ(glowing.size(), 2u);
   for (U32 p = 0; p < 2; ++p)
   {
      SCOPED_TRACE(glowing[p]);
      EXPECT_FALSE(has(glowing[p], MFT_Fog));
      EXPECT_FALSE(has(glowing[p], MFT_HDROut));
      EXPECT_EQ(has(glowing[p], MFT_GlowMask), p == 1) << "only the stage that does not glow is masked";
      // Everything else the stage had is kept.
      FeatureSet expected;
      for (U32 i = 0; i < instance->getPass(p)->mFeatureData.features.getCount(); ++i)
      {
         S32 index;
         const MaterialFeatureType* type = instance->getPass(p)->mFeatureData.features.getAt(i, &index);
         if (type != &MFT_Fog && type != &MFT_HDROut)
            expected.addFeature(*type, index);
      }
      if (p == 1)
         expected.addFeature(MFT_GlowMask);
      EXPECT_EQ(glowing[p], std::string(expected.getDescription().utf8()));
   }
}

TEST_F(GlowMaterialHookTest, AnInstanceWithoutAMaterialHasNoGlowVariant)
{
   StubMatInstance bare(nullptr);
   GlowMaterialHook hook(&bare);
   EXPECT_EQ(hook.getGlowMatInst(), nullptr);
   EXPECT_EQ(&hook.getType(), &GlowMaterialHook::Type());
   // The kind is found by its name, whatever the case.
   EXPECT_EQ(MatInstanceHookType("glow").getIndex(), GlowMaterialHook::Type().getIndex());
}
