// Switching the client scene graph between the deferred and the forward lighting mode, as a game's options
// screen does, on the Direct3D 9 device with the game's own content loaded: the light shaders of one mode
// are compiled, then the other mode comes on, again and again. Neither mode may print an error doing so,
// and neither may take away a render bin it did not make.
#include "../console/consoleCapture.h"
#include "../shaderGen/deviceShaderGenFixture.h"
#include "gameContent.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/advanced/lightMatInstance.h"
#include "lighting/basic/basicLightManager.h"
#include "materials/shaderData.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/renderInstance/renderPrePassMgr.h"
#include "sceneGraph/sceneGraph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
   /// The content the game runs at start-up that names shaders and materials of the two modes.
   const char* const ContentScripts[] = {"scripts/shaders.cs", "materials/warningMaterial.cs",
                                         "materials/shadowMaterials.cs", "materials/lightMaterials.cs",
                                         "materials/projectedShadowMaterial.cs", "scripts/basicLighting.cs"};

   class LightModeSwitchTest : public shadergentest::DeviceShaderGenTest
   {
   protected:
      void SetUp() override
      {
         DeviceShaderGenTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         game = std::make_unique<GameContent>("modeSwitchGame");
         before = groupNames();
         for (const char* script : ContentScripts)
            ASSERT_TRUE(game->run(script)) << script;
         Con::evaluate("new RenderPassManager(DiffuseRenderPassManager);"
                       "DiffuseRenderPassManager.addManager(new RenderMeshMgr() { renderOrder = 0.5; });");
         diffuse = dynamic_cast<RenderPassManager*>(Sim::findObject("DiffuseRenderPassManager"));
         ASSERT_NE(diffuse, nullptr);
         advanced = std::make_unique<AdvancedLightManager>();
      }

      void TearDown() override
      {
         if (!IsSkipped())
         {
            if (gClientSceneGraph && gClientSceneGraph->getLightManager())
               gClientSceneGraph->getLightManager()->deactivate();
            // What the content scripts and the test made goes, in the reverse order of its making.
            std::vector<std::string> made;
            for (const std::string& name : groupNames())
               if (std::find(before.begin(), before.end(), name) == before.end())
                  made.push_back(name);
            for (auto it = made.rbegin(); it != made.rend(); ++it)
               if (SimObject* object = Sim::findObject(it->c_str()))
                  object->deleteObject();
            game.reset();
         }
         DeviceShaderGenTest::TearDown();
         advanced.reset();
      }

      /// The ids of the root group's objects, as text.
      static std::vector<std::string> groupNames()
      {
         std::vector<std::string> names;
         for (SimObject* object : *Sim::getRootGroup())
            names.push_back(std::to_string(object->getId()));
         return names;
      }

      U32 prePassBins() const
      {
         U32 count = 0;
         for (RenderBinManager* bin : diffuse->getRenderBins())
            count += bin->getRenderInstType().equal(RenderPassManager::RIT_PrePass, String::NoCase);
         return count;
      }

      /// The deferred mode on, with the light shaders of its three light kinds compiled as its light bin
      /// compiles them for the first lights of a frame.
      void deferredMode()
      {
         ASSERT_TRUE(gClientSceneGraph->setLightManager(advanced.get()));
         AdvancedLightBinManager* lightBin = advanced->getLightBinManager();
         ASSERT_NE(lightBin, nullptr);
         for (LightInfo::Type kind : {LightInfo::Point, LightInfo::Spot, LightInfo::Vector})
         {
            AdvancedLightBinManager::LightMaterialInfo* info = lightBin->getLightMaterial(kind, -1);
            ASSERT_TRUE(info && info->matInstance && info->matInstance->isValid()) << "light kind " << kind;
         }
      }

      /// The forward mode on, with the shadow filter of its projected shadows compiled.
      void forwardMode()
      {
         ASSERT_TRUE(gClientSceneGraph->setLightManager(BasicLightManager::getInstance()));
         auto* filter = dynamic_cast<ShaderData*>(Sim::findObject("BL_ShadowFilterShaderData"));
         ASSERT_NE(filter, nullptr);
         ASSERT_NE(filter->getShader(Vector<GFXShaderMacro>()), nullptr);
      }

      RenderPassManager* diffuse = nullptr;
      std::unique_ptr<AdvancedLightManager> advanced;
      std::vector<std::string> before;
      std::unique_ptr<GameContent> game;
   };
}

TEST_F(LightModeSwitchTest, TenSwitchesPrintNoErrorAndTheDeferredModeTakesAwayOnlyTheBinItMade)
{
   ConsoleCapture console;
   const U32 bins = diffuse->getManagerCount();
   for (int round = 0; round < 10; ++round)
   {
      SCOPED_TRACE("round " + std::to_string(round));
      deferredMode();
      ASSERT_EQ(prePassBins(), 1u) << "the deferred mode made its G-buffer bin";
      forwardMode();
      EXPECT_EQ(prePassBins(), 0u) << "and took it away again";
      EXPECT_EQ(diffuse->getManagerCount(), bins);
      Con::evaluate("resetLightManager();");
   }
   EXPECT_EQ(console.errors(), std::vector<std::string>());
}

TEST_F(LightModeSwitchTest, APrePassBinAScriptMadeOutlivesEverySwitchAndReset)
{
   Con::evaluate("DiffuseRenderPassManager.addManager(new RenderPrePassMgr(ScriptedPrePass));");
   SimObjectPtr<RenderPrePassMgr> scripted = dynamic_cast<RenderPrePassMgr*>(Sim::findObject("ScriptedPrePass"));
   ASSERT_FALSE(scripted.isNull());
   ASSERT_EQ(scripted->getRenderPass(), diffuse);
   const U32 bins = diffuse->getManagerCount();

   ConsoleCapture console;
   for (int round = 0; round < 10; ++round)
   {
      SCOPED_TRACE("round " + std::to_string(round));
      deferredMode();
      EXPECT_EQ(advanced->getPrePassRenderBin(), scripted.getObject()) << "the deferred mode draws into it";
      Con::evaluate("resetLightManager();");
      EXPECT_EQ(advanced->getPrePassRenderBin(), scripted.getObject());
      forwardMode();
      Con::evaluate("resetLightManager();");
      ASSERT_FALSE(scripted.isNull());
      EXPECT_EQ(scripted->getRenderPass(), diffuse);
      EXPECT_EQ(prePassBins(), 1u);
      EXPECT_EQ(diffuse->getManagerCount(), bins);
   }
   EXPECT_EQ(console.errors(), std::vector<std::string>());
}
