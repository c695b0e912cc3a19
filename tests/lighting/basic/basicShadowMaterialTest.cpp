// The projected-shadow pass's material override with a real material on the recording device: each mesh
// draws with the depth-only instance its material makes for a spot map, made once and kept on the instance.
#include "../../materials/processedMaterialFixture.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/shadowMap/shadowMaterialHook.h"
#include "materials/materialDefinition.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "testBasicLightManager.h"

#include <gtest/gtest.h>

#include <memory>

using namespace materialtest;

namespace
{
   // Holds the vertex format, light manager and material instance a test needs. Both pointers
   // start null and are filled by the test body, so teardown must cope with a test that stopped
   // early.
   class BasicShadowMaterialTest : public ProcessedMaterialTest
   {
   protected:
      void SetUp() override
      {
         ProcessedMaterialTest::SetUp();
         start(3.0f);
         format.initPNT();
      }
      // The material instance goes first and the base fixture last. In between, the manager is
      // deactivated and forgotten by the scene graph before it is destroyed, because the scene
      // graph was given a raw pointer to it.
      void TearDown() override
      {
         instance.reset();
         if (manager)
         {
            manager->deactivate();
            gClientSceneGraph->forgetLightManager(manager.get());
            manager.reset();
         }
         ProcessedMaterialTest::TearDown();
      }

      GFXVertexLayout format;
      std::unique_ptr<TestBasicLightManager> manager;
      std::unique_ptr<BaseMatInstance> instance;
   };
}

TEST_F(BasicShadowMaterialTest, MeshesDrawWithTheDepthOnlyInstanceOfASpotMap)
{
   const std::string diffuse = image("basicShadowDiffuse.png", "png-rgb");
   declare<Material>("Material", "BasicShadowCaster", "diffuseMap[0] = \"" + diffuse + "\";");
   RenderPassManager* pass = declare<RenderPassManager>("RenderPassManager", "BL_ProjectedShadowRPM", "");
   ASSERT_NE(pass, nullptr);
   RenderBinManager* bin = new RenderBinManager("Mesh", 0.5f, 0.5f);
   // The bin joins the pass before the manager is set, so that it is there for the manager to give
   // its override delegate to.
   pass->addManager(bin);

   manager = std::make_unique<TestBasicLightManager>();
   ASSERT_TRUE(gClientSceneGraph->setLightManager(manager.get()));
   instance.reset(MaterialManager::get()->createMatInstance("BasicShadowCaster", defaultFeatures(), &format));
   ASSERT_NE(instance, nullptr);

   // Calling the delegate by hand takes the place of the bin drawing a mesh: it takes the mesh's
   // own instance and returns the one to draw with.
   BaseMatInstance* shadow = bin->getMatOverrideDelegate()(instance.get());
   auto* hook = static_cast<ShadowMaterialHook*>(instance->getHook(ShadowMaterialHook::Type));
   ASSERT_NE(hook, nullptr);
   ASSERT_NE(shadow, nullptr);
   EXPECT_EQ(shadow, hook->getShadowMat(ShadowType_Spot));
   EXPECT_NE(shadow, hook->getShadowMat(ShadowType_CubeMap)) << "the cube map's instance culls the other way";
   EXPECT_EQ(shadow->getMaterial(), instance->getMaterial());
   EXPECT_EQ(bin->getMatOverrideDelegate()(instance.get()), shadow) << "made once, kept on the instance";
}
