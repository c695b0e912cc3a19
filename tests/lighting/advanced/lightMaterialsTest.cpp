// The game's light materials through the bin: each (light kind, shadow type) builds the kind's material
// with the macros of its shadow type, the shadow filter mode and the device's pixel shader version; the
// instance's three lit states narrow the stencil to the surfaces each pass lights.
#include "lightMaterialsFixture.h"

#include "lighting/advanced/lightMatInstance.h"
#include "materials/processedMaterial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lightBinTest;

namespace
{
   // Lists the names in the order the processed material holds its macros. A missing info,
   // instance or processed material gives an empty list, which is also a legitimate expectation
   // (PSSM with filter mode 0), so the caller asserts the info and instance before comparing.
   std::vector<std::string> macroNames(const AdvancedLightBinManager::LightMaterialInfo* info)
   {
      std::vector<std::string> names;
      ProcessedMaterial* processed = info && info->matInstance ? info->matInstance->getProcessedMaterial() : nullptr;
      if (processed)
         for (const GFXShaderMacro& macro : processed->getShaderMacros())
            names.push_back(macro.name.utf8());
      return names;
   }

   // One request to the bin and the macros it must yield. A shadowType of -1 asks for the
   // unshadowed material; those rows use filter modes 2, 0 and 1 to show that the mode adds
   // nothing to "NO_SHADOW".
   struct MacroCase
   {
      LightInfo::Type kind;
      S32 shadowType;
      S32 filterMode;
      // Order counts, since whole vectors are compared: the shadow type's macro first, then
      // "SOFTSHADOW", then "SOFTSHADOW_HIGH_QUALITY".
      std::vector<std::string> expected;
   };

   /// What a device of pixel shader 3.0 gives; 2.0 drops "SOFTSHADOW_HIGH_QUALITY" only.
   const MacroCase MacroCases[] = {
      {LightInfo::Point, -1, 2, {"NO_SHADOW"}},
      {LightInfo::Spot, -1, 0, {"NO_SHADOW"}},
      {LightInfo::Vector, -1, 1, {"NO_SHADOW"}},
      {LightInfo::Spot, ShadowType_Spot, 2, {"SOFTSHADOW", "SOFTSHADOW_HIGH_QUALITY"}},
      {LightInfo::Vector, ShadowType_PSSM, 1, {"SOFTSHADOW"}},
      {LightInfo::Vector, ShadowType_PSSM, 0, {}},
      {LightInfo::Point, ShadowType_Paraboloid, 0, {"SHADOW_PARABOLOID"}},
      {LightInfo::Point, ShadowType_DualParaboloidSinglePass, 1, {"SHADOW_DUALPARABOLOID_SINGLE_PASS", "SOFTSHADOW"}},
      {LightInfo::Point,
       ShadowType_DualParaboloid,
       2,
       {"SHADOW_DUALPARABOLOID", "SOFTSHADOW", "SOFTSHADOW_HIGH_QUALITY"}},
      {LightInfo::Point, ShadowType_CubeMap, 2, {"SHADOW_CUBE", "SOFTSHADOW", "SOFTSHADOW_HIGH_QUALITY"}},
   };

   class LightMaterialMacrosTest : public LightMaterialsTest, public ::testing::WithParamInterface<const char*>
   {
   protected:
      // GoogleTest constructs the fixture before it calls SetUp, so the setting is in place before
      // any of the SetUp chain runs.
      LightMaterialMacrosTest() { deviceSettings = GetParam(); }
   };
}

TEST_P(LightMaterialMacrosTest, TheMacrosFollowTheShadowTypeTheFilterModeAndThePixelShaderVersion)
{
   const bool shaderModel3 = GFX->getPixelShaderVersion() >= 3.0f;
   makeBin();
   for (const MacroCase& c : MacroCases)
   {
      SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.shadowType) + " mode " +
                   std::to_string(c.filterMode));
      // The filter mode is static, so it must be set before getLightMaterial builds the material
      // that reads it.
      AdvancedLightBinManager::smShadowFilterMode = c.filterMode;
      // Makes each case build afresh. The two PSSM rows differ only in filter mode (1, then 0), so
      // a material kept from the first would still carry "SOFTSHADOW" in the second.
      bin->deleteLightMaterials();
      AdvancedLightBinManager::LightMaterialInfo* info = bin->getLightMaterial(c.kind, c.shadowType);
      ASSERT_NE(info, nullptr);
      ASSERT_NE(info->matInstance, nullptr);
      EXPECT_TRUE(info->matInstance->isValid()) << "the game's light shader compiles";
      std::vector<std::string> expected = c.expected;
      // Does nothing where the name is absent. Under 2.0 the spot row with mode 2 shrinks to
      // {"SOFTSHADOW"}, while the rows with mode 0 or 1 stay as written.
      if (!shaderModel3)
         std::erase(expected, std::string("SOFTSHADOW_HIGH_QUALITY"));
      EXPECT_EQ(macroNames(info), expected);
      EXPECT_EQ(info->matInstance->getVertexFormat(), AdvancedLightBinManager::getLightVertexFormat(c.kind));
   }
}

INSTANTIATE_TEST_SUITE_P(PixelShaders, LightMaterialMacrosTest,
                         ::testing::Values("caps.pixelShader = 3.0", "caps.pixelShader = 2.0"));

TEST_F(LightMaterialsTest, EachLightMaterialFindsTheConstantsItsShaderReads)
{
   makeBin();
   AdvancedLightBinManager::LightMaterialInfo* spot = bin->getLightMaterial(LightInfo::Spot, -1);
   AdvancedLightBinManager::LightMaterialInfo* sun = bin->getLightMaterial(LightInfo::Vector, -1);
   ASSERT_TRUE(spot && spot->matInstance && sun && sun->matInstance);
   for (MaterialParameterHandle* handle :
        {spot->lightPosition, spot->lightColor, spot->lightBrightness, spot->lightAttenuation, spot->lightRange,
         spot->lightDirection, spot->lightSpotParams, spot->zNearFarInvNearFar})
   {
      ASSERT_NE(handle, nullptr);
      EXPECT_TRUE(handle->isValid()) << handle->getName().utf8();
   }
   // The sun reads no position, range or cone.
   EXPECT_TRUE(sun->lightDirection->isValid());
   // A constant the shader does not read still has a handle object; the handle reports itself
   // invalid instead of being null.
   EXPECT_FALSE(sun->lightPosition->isValid());
   EXPECT_FALSE(sun->lightSpotParams->isValid());
}

TEST_F(LightMaterialsTest, TheLitStatesNarrowTheStencilAndTheDarkeningPassMultipliesTheBuffer)
{
   makeBin();
   AdvancedLightBinManager::LightMaterialInfo* point = bin->getLightMaterial(LightInfo::Point, -1);
   ASSERT_TRUE(point && point->matInstance);
   LightMatInstance* mat = point->matInstance;

   struct Expected
   {
      U32 index;
      // The mask picks the stencil bits that the not-equal test compares: 3 takes both low bits, 1
      // only the first, 2 only the second. Against a reference of 0, a stencil value of 1 would
      // pass masks 3 and 1 but fail mask 2.
      U32 stencilMask;
      GFXBlend blendSrc, blendDest;
      bool separateAlphaEnable;
   };
   // The material's own blend is additive; the darkening pass multiplies the buffer by the output.
   const Expected expected[] = {
      {LightMatInstance::StaticLightNonLMGeometry, 3, GFXBlendOne, GFXBlendOne, false},
      {LightMatInstance::StaticLightLMGeometry, 1, GFXBlendOne, GFXBlendOne, false},
      {LightMatInstance::DynamicLight, 2, GFXBlendZero, GFXBlendSrcColor, true},
   };
   for (const Expected& e : expected)
   {
      SCOPED_TRACE(e.index);
      GFXStateBlock* block = mat->getLitState(e.index);
      ASSERT_NE(block, nullptr);
      const GFXStateBlockDesc& desc = block->getDesc();
      EXPECT_EQ(desc.stencilMask, e.stencilMask);
      EXPECT_TRUE(desc.stencilEnable);
      EXPECT_EQ(desc.stencilFunc, GFXCmpNotEqual);
      EXPECT_EQ(desc.blendSrc, e.blendSrc);
      EXPECT_EQ(desc.blendDest, e.blendDest);
      EXPECT_TRUE(desc.blendEnable);
      EXPECT_TRUE(desc.separateAlphaBlendDefined);
      EXPECT_EQ(desc.separateAlphaBlendEnable, e.separateAlphaEnable);
      // Zero and SrcColor scale the buffer's colour: 0.8 under an output of 0.5 becomes 0.4. Alpha
      // has its own factors here, so it adds up instead: 0.2 and 0.3 give 0.5.
      if (e.separateAlphaEnable)
      {
         EXPECT_EQ(desc.separateAlphaBlendSrc, GFXBlendOne);
         EXPECT_EQ(desc.separateAlphaBlendDest, GFXBlendOne);
         EXPECT_EQ(desc.separateAlphaBlendOp, GFXBlendOpAdd);
      }
   }
}

TEST_F(LightMaterialsTest, AMissingMaterialLeavesTheInfoWithoutAnInstance)
{
   makeBin();
   // Must come before the first request for the point material, so that the bin's lookup fails.
   // TearDown looks each name up again and skips the one already gone.
   Sim::findObject("AL_PointLightMaterial")->deleteObject();
   AdvancedLightBinManager::LightMaterialInfo* point = bin->getLightMaterial(LightInfo::Point, -1);
   // The info itself is still returned, so callers have to test matInstance as well as the info.
   ASSERT_NE(point, nullptr);
   EXPECT_EQ(point->matInstance, nullptr);
}
