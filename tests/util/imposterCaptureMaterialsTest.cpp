// The reduced materials a capture draws with, hung once on each material instance: plain colour and
// texture features for the colour pictures, the same with the normal map and the normals output for the
// normal picture, and none for custom materials.
#include "../shaderGen/deviceShaderGenFixture.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/baseMatInstance.h"
#include "materials/materialManager.h"
#include "shaderGen/featureType.h"
#include "util/imposterCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
   // The tests hand their materials a pointer to `format`, so it has to live as long as the
   // instances do. Members are destroyed in reverse order of declaration, which makes `format` the
   // last to go.
   class CaptureMaterials : public shadergentest::DeviceShaderGenTest
   {
   protected:
      void TearDown() override
      {
         // In a skipped test there are no instances or script materials to clean up, so only the
         // base tear-down runs.
         if (!IsSkipped())
         {
            // The instances go first because each refers to its material object; deleting the
            // objects before them would leave those references dangling.
            plain.reset();
            custom.reset();
            // A name that was never created is simply not found, so a test that stopped at an
            // early assertion is cleaned up the same way.
            for (const char* name : {"CapturePlain", "CaptureCustom"})
               if (SimObject* object = Sim::findObject(name))
                  object->deleteObject();
         }
         DeviceShaderGenTest::TearDown();
      }

      GFXVertexLayout format;
      std::unique_ptr<BaseMatInstance> plain, custom;
   };
}

TEST_F(CaptureMaterials, PlainMaterialsGetTwoReducedOnesCustomOnesNone)
{
   format.addElement("POSITION", GFXDeclType_Float3, 0);
   format.addElement("NORMAL", GFXDeclType_Float3, 0);
   format.addElement("TEXCOORD", GFXDeclType_Float2, 0);
   // CapturePlain sets a colour and no textures, yet the table below expects the map features as
   // well: the reduced feature sets do not depend on which maps the material has.
   Con::evaluate("new Material(CapturePlain) { diffuseColor[0] = \"1 0 0 1\"; };"
                 "new CustomMaterial(CaptureCustom);");
   MaterialManager* manager = MaterialManager::get();
   plain.reset(manager->createMatInstanceDefault("CapturePlain", &format));
   ASSERT_TRUE(plain);

   BaseMatInstance* diffuse = ImposterCaptureMaterialHook::getDiffuseInst(plain.get());
   BaseMatInstance* normals = ImposterCaptureMaterialHook::getNormalsInst(plain.get());
   ASSERT_TRUE(diffuse && normals);
   EXPECT_NE(diffuse, normals);
   EXPECT_EQ(diffuse->getMaterial(), plain->getMaterial());
   // The pointers are compared, so the reduced instance must use the very format object of the
   // instance it was made from.
   EXPECT_EQ(diffuse->getVertexFormat(), &format);
   // One hook an instance: asking again gives the same two.
   EXPECT_EQ(ImposterCaptureMaterialHook::getDiffuseInst(plain.get()), diffuse);
   EXPECT_EQ(ImposterCaptureMaterialHook::getNormalsInst(plain.get()), normals);
   // The two getters above have already hung the hook on the instance, so it can be found by its
   // type here.
   EXPECT_NE(plain->getHook(ImposterCaptureMaterialHook::Type()), nullptr);

   struct Expect
   {
      const MaterialFeatureType* type;
      bool inDiffuse, inNormals;
   };
   // A row gives the feature, then whether the colour and the normals instance request it.
   // MFT_NormalMap with false, true must be missing from the first and present in the second.
   const Expect table[] = {
      {&MFT_VertTransform, true, true}, {&MFT_DiffuseMap, true, true},  {&MFT_OverlayMap, true, true},
      {&MFT_DetailMap, true, true},     {&MFT_DiffuseColor, true, true}, {&MFT_ColorMultiply, true, true},
      {&MFT_AlphaTest, true, true},     {&MFT_IsTranslucent, true, true}, {&MFT_IsDXTnm, false, true},
      {&MFT_NormalMap, false, true},    {&MFT_NormalsOut, false, true},
   };
   for (const Expect& e : table)
   {
      // Names the feature in the failure message, since every row shares the same two checks.
      SCOPED_TRACE(e.type->getName().utf8());
      EXPECT_EQ(diffuse->getRequestedFeatures().hasFeature(*e.type), e.inDiffuse);
      EXPECT_EQ(normals->getRequestedFeatures().hasFeature(*e.type), e.inNormals);
   }
   // Lighting and effects stay out of the pictures.
   EXPECT_FALSE(diffuse->getRequestedFeatures().hasFeature(MFT_Fog));
   EXPECT_FALSE(normals->getRequestedFeatures().hasFeature(MFT_Fog));

   custom.reset(manager->createMatInstance("CaptureCustom"));
   ASSERT_TRUE(custom);
   EXPECT_EQ(ImposterCaptureMaterialHook::getDiffuseInst(custom.get()), nullptr);
   EXPECT_EQ(ImposterCaptureMaterialHook::getNormalsInst(custom.get()), nullptr);
   // A null instance gives a null result, so the getter can be called without a check first.
   EXPECT_EQ(ImposterCaptureMaterialHook::getDiffuseInst(nullptr), nullptr);
}
