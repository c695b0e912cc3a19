// The advanced light manager made active on the client scene graph: what its activation installs (the
// shader macro, deferred fog, the shadow manager, the light bin right after a new or reused pre-pass bin,
// the deferred features, the signal) and what its deactivation takes down, and the lights it queues.
#include "advancedLightTestDevice.h"

#include "../testLightManager.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/advanced/advancedLightBinManager.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/advanced/advancedLightingFeatures.h"
#include "lighting/advanced/gBufferConditionerHLSL.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "materials/matTextureTarget.h"
#include "materials/materialManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/renderInstance/renderPrePassMgr.h"
#include "sceneGraph/sceneGraph.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using advancedLightTest::ProbeDevice;

namespace
{
   // The six feature types the deferred pipeline is expected to register; "features 6" in the
   // logged states means that each of them was found.
   const MaterialFeatureType* const DeferredTypes[] = {&MFT_PrePassConditioner, &MFT_RTLighting,      &MFT_NormalMap,
                                                       &MFT_PixSpecular,        &MFT_MinnaertShading, &MFT_SubSurface};

   // True only when the global macro exists and has an empty value. The first macro of that name
   // decides, so one defined with a value gives false, just as a missing one does.
   bool hasMacro(const char* name)
   {
      for (const GFXShaderMacro& macro : GFXShader::getGlobalMacros())
         if (macro.name == String(name))
            return macro.value.isEmpty();
      return false;
   }

   // Adds one for each deferred type that has a feature registered, so the result runs from 0 to
   // 6.
   U32 featuresRegistered()
   {
      U32 count = 0;
      for (const MaterialFeatureType* type : DeferredTypes)
         count += FeatureManager::instance().getByType(*type) != nullptr;
      return count;
   }

   // Looked up by name rather than through the manager, so it finds the bin even when no render
   // pass holds it. Null when nothing has the name or the object is of another class.
   AdvancedLightBinManager* lightBinObject()
   {
      return dynamic_cast<AdvancedLightBinManager*>(Sim::findObject(AdvancedLightBinManager::BinObjectName));
   }

   /// What the activate signal saw each time it fired: the manager's id and direction, and the state of
   /// everything the manager installs at that moment.
   std::vector<std::string>& signalLog()
   {
      // A function-local static, so the plain callback onActivate can reach it. It outlives each
      // test, which is why SetUp clears it.
      static std::vector<std::string> log;
      return log;
   }

   // Begins with a space so that it can be appended to "ADVLM on" or used alone. The feature count
   // and the flag are separate because they can differ: an OpenGL adapter ends with "features 0
   // flag 1".
   std::string pipelineState()
   {
      return std::string(" macro ") + (hasMacro(AdvancedLightManager::LightingMacro) ? "1" : "0") + " shadows " +
             (ShadowMapManager::get()->isActive() ? "1" : "0") + " bin " + (lightBinObject() ? "1" : "0") +
             " features " + std::to_string(featuresRegistered()) + " flag " +
             (AdvancedLightingFeatures::areDeferredFeaturesRegistered() ? "1" : "0");
   }

   // Takes the snapshot while the signal is firing, so an entry shows which steps were done by
   // then. "ADVLM on macro 1 shadows 1 bin 1 ..." proves that the signal came after those were
   // installed.
   void onActivate(const char* id, bool activating)
   {
      signalLog().push_back(std::string(id) + (activating ? " on" : " off") + pipelineState());
   }

   /// A target shown under the visualisation name.
   class VizStub : public MatTextureTarget
   {
   public:
      // The test only registers the stub and looks its name up, so empty answers are enough.
      GFXTextureObject* getTargetTexture(U32) override { return nullptr; }
      RectI getTargetViewport() override { return RectI(); }
      void setupSamplerState(GFXSamplerStateDesc*) override {}
      ConditionerFeature* getTargetConditioner() override { return nullptr; }
   };

   // Each test starts with an inactive advanced manager, an empty feature registry and a
   // registered render pass, then makes the manager active through the client scene graph. The
   // signal log and the script variables record the order of the steps.
   class AdvancedLightActivationTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         device = std::make_unique<ProbeDevice>();
         // The manager asks for R16G16B16A16F first and R16G16B16A16 second. With the second one
         // supported, a light bin in this format shows that the choice went past the first entry
         // of the list.
         device->supported = GFXFormatR16G16B16A16;
         FeatureManager::instance().unregisterAll();
         signalLog().clear();
         LightManager::activateSignal().notify(&onActivate);
         SceneGraph::createGameSceneGraphs();
         // The scene graph puts this pass on its stack whenever it changes managers.
         pass = new RenderPassManager;
         ASSERT_TRUE(pass->registerObjectNamed("DiffuseRenderPassManager"));
         gClientSceneGraph->resetRenderPassStack();
         manager = std::make_unique<AdvancedLightManager>();
         // Pre-pass use and deferred fog both start switched off, so finding them on later can
         // only be the activation's doing.
         MaterialManager::get()->setUsingPrePass(false);
         gClientSceneGraph->setDeferredFog(false);
         // The script records whether the light bin existed when it was called. The bin's name is
         // spelled out here and must stay equal to BinObjectName: isObject gives 0 for an unknown
         // name too, so after a rename the "0" check would pass whatever the order.
         Con::evaluate("function onLightManagerActivate(%name) { $ALActivation::binAtCallback = "
                       "isObject(AL_LightBinMgr); $ALActivation::callbackName = %name; }");
      }

      // The order matters: the graphs go first, while the manager they deactivate, its pass and
      // the device still exist. The device goes last, after everything that may hold its
      // resources.
      void TearDown() override
      {
         // The graphs deactivate the manager they hold.
         SceneGraph::destroyGameSceneGraphs();
         manager.reset();
         // Null when a test has deleted the pass itself.
         if (pass)
            pass->deleteObject();
         LightManager::activateSignal().remove(&onActivate);
         MaterialManager::get()->setUsingPrePass(false);
         FeatureManager::instance().unregisterAll();
         device.reset();
      }

      /// The bins of the pass whose type is "PrePass", and the light bins.
      U32 binsOfType(const String& type)
      {
         U32 count = 0;
         // Letter case is ignored, so a bin of type "prepass" counts as a RIT_PrePass one.
         for (RenderBinManager* bin : pass->getRenderBins())
            count += bin->getRenderInstType().equal(type, String::NoCase);
         return count;
      }

      std::unique_ptr<ProbeDevice> device;
      // Deleted through deleteObject, not by a smart pointer. A test that deletes it early must
      // set this to null, or TearDown deletes it a second time.
      RenderPassManager* pass = nullptr;
      std::unique_ptr<AdvancedLightManager> manager;
   };
}

TEST_F(AdvancedLightActivationTest, ActivationInstallsTheDeferredPipeline)
{
   // The baseline: every part is off, so each 1 in the log below comes from the activation.
   EXPECT_EQ(pipelineState(), " macro 0 shadows 0 bin 0 features 0 flag 0");
   ASSERT_TRUE(gClientSceneGraph->setLightManager(manager.get()));
   ASSERT_EQ(gClientSceneGraph->getRenderPass(), pass);

   // The script hears of it first, before anything is installed; the signal last, after everything.
   EXPECT_STREQ(Con::getVariable("$ALActivation::callbackName"), "Advanced Lighting");
   EXPECT_STREQ(Con::getVariable("$ALActivation::binAtCallback"), "0");
   // Comparing the whole vector also checks that the signal fired exactly once.
   EXPECT_EQ(signalLog(), std::vector<std::string>{"ADVLM on macro 1 shadows 1 bin 1 features 6 flag 1"});

   EXPECT_TRUE(manager->isActive());
   EXPECT_TRUE(gClientSceneGraph->isDeferredFog());
   EXPECT_TRUE(MaterialManager::get()->getUsingPrePass());

   // The light buffer's format: the first of the half-float and 16-bit formats that blends.
   ASSERT_EQ(device->requests.size(), 1u);
   const ProbeDevice::Request& asked = device->requests[0];
   EXPECT_EQ(asked.profile, &GFXDefaultRenderTargetProfile);
   EXPECT_EQ(asked.formats, (std::vector<GFXFormat>{GFXFormatR16G16B16A16F, GFXFormatR16G16B16A16}));
   EXPECT_TRUE(asked.texture);
   EXPECT_TRUE(asked.mustBlend);
   EXPECT_FALSE(asked.mustFilter);

   AdvancedLightBinManager* lightBin = lightBinObject();
   ASSERT_NE(lightBin, nullptr);
   EXPECT_EQ(lightBin->getRenderPass(), pass);
   EXPECT_EQ(lightBin->getLightManager(), manager.get());
   EXPECT_EQ(lightBin->getShadowManager(), ShadowMapManager::get());
   EXPECT_EQ(lightBin->getTargetFormat(), GFXFormatR16G16B16A16);

   // A new pre-pass bin of the same format; the light bin renders right after it.
   RenderPrePassMgr* prePass = manager->getPrePassRenderBin();
   ASSERT_NE(prePass, nullptr);
   EXPECT_EQ(prePass->getRenderPass(), pass);
   EXPECT_TRUE(prePass->isProperlyAdded());
   EXPECT_EQ(prePass->getTargetFormat(), GFXFormatR16G16B16A16);
   EXPECT_EQ(binsOfType(RenderPassManager::RIT_PrePass), 1u);
   EXPECT_FLOAT_EQ(lightBin->getRenderOrder(), prePass->getRenderOrder() + 0.01f);

   // The G-buffer conditioner packs for the pre-pass bin's format.
   auto* conditioner =
      dynamic_cast<GBufferConditionerHLSL*>(FeatureManager::instance().getByType(MFT_PrePassConditioner));
   ASSERT_NE(conditioner, nullptr);
   EXPECT_EQ(conditioner->getBufferFormat(), prePass->getTargetFormat());
}

TEST_F(AdvancedLightActivationTest, AnExistingPrePassBinIsReusedAndActivatingAgainAddsNoBins)
{
   // A pre-pass bin made by script, its type in other letter case.
   auto* scripted = new RenderPrePassMgr(true, GFXFormatR8G8B8A8, "prepass");
   ASSERT_TRUE(scripted->registerObject());
   scripted->setRenderOrder(3.5f);
   pass->addManager(scripted);
   // Counted after the scripted bin was added, so the one extra bin expected below is the light
   // bin.
   const U32 binsBefore = pass->getManagerCount();

   ASSERT_TRUE(gClientSceneGraph->setLightManager(manager.get()));
   EXPECT_EQ(manager->getPrePassRenderBin(), scripted);
   EXPECT_EQ(binsOfType(RenderPassManager::RIT_PrePass), 1u);
   EXPECT_EQ(pass->getManagerCount(), binsBefore + 1) << "only the light bin is added";
   ASSERT_NE(lightBinObject(), nullptr);
   // The scripted order 3.5 plus the 0.01 that puts the light bin right behind its pre-pass bin.
   EXPECT_FLOAT_EQ(lightBinObject()->getRenderOrder(), 3.51f);
   auto* conditioner =
      dynamic_cast<GBufferConditionerHLSL*>(FeatureManager::instance().getByType(MFT_PrePassConditioner));
   ASSERT_NE(conditioner, nullptr);
   // The light buffer's format is R16G16B16A16 on this device, so R8G8B8A8 can only have come from
   // the scripted bin.
   EXPECT_EQ(conditioner->getBufferFormat(), GFXFormatR8G8B8A8) << "the reused bin's format";

   // Activated again without a deactivation between: the same pre-pass, and still one light bin.
   AdvancedLightBinManager* first = lightBinObject();
   // Called directly, so the scene graph has no chance to deactivate the manager first.
   manager->activate(gClientSceneGraph);
   EXPECT_EQ(manager->getPrePassRenderBin(), scripted);
   EXPECT_EQ(binsOfType(RenderPassManager::RIT_PrePass), 1u);
   EXPECT_EQ(binsOfType("LightInfo"), 1u);
   EXPECT_EQ(pass->getManagerCount(), binsBefore + 1);
   EXPECT_NE(lightBinObject(), nullptr);
   EXPECT_NE(lightBinObject(), first) << "the old bin gave way";
}

TEST_F(AdvancedLightActivationTest, DeactivationTakesItAllDown)
{
   const U32 binsBefore = pass->getManagerCount();
   ASSERT_TRUE(gClientSceneGraph->setLightManager(manager.get()));
   // What the level does when this manager comes on: lightmaps drawn into the light buffer.
   lightBinObject()->setAdvancedLightmapSupport(true);
   ASSERT_TRUE(lightBinObject()->getAdvancedLightmapSupport());
   GFXVertexBufferHandleBase sphere;
   GFXPrimitiveBufferHandle none;
   U32 triangles = 0;
   manager->getSphereMesh(sphere, triangles, none);
   // Lets go of the test's own reference, so it does not keep the vertex buffer alive through the
   // deactivation.
   sphere = nullptr;
   // These pointers turn null when their object is deleted, which tells a deleted bin from one
   // merely taken out of the pass.
   SimObjectPtr<RenderPrePassMgr> prePass = manager->getPrePassRenderBin();
   SimObjectPtr<AdvancedLightBinManager> lightBin = lightBinObject();
   VizStub shown;
   ASSERT_TRUE(MatTextureTarget::registerTarget(AdvancedLightManager::ShadowVizTargetName, &shown));
   signalLog().clear();

   TestLightManager other("Deactivation Test Lighting", "DTLM");
   ASSERT_TRUE(gClientSceneGraph->setLightManager(&other));
   EXPECT_FALSE(manager->isActive());
   // Only the first entry is checked, since the other manager's activation may log as well. Its
   // zeros show that the signal comes last on the way down too, after everything is removed.
   EXPECT_EQ(signalLog().front(), "ADVLM off macro 0 shadows 0 bin 0 features 0 flag 0");
   EXPECT_TRUE(lightBin.isNull());
   EXPECT_TRUE(prePass.isNull());
   EXPECT_EQ(manager->getPrePassRenderBin(), nullptr);
   EXPECT_EQ(pass->getManagerCount(), binsBefore) << "both bins left the pass";
   // The stub is still alive here, so its name was dropped by the deactivation and not by the
   // stub's destructor.
   EXPECT_EQ(MatTextureTarget::findTargetByName(AdvancedLightManager::ShadowVizTargetName), nullptr);
   EXPECT_EQ(MatTextureTarget::findTargetByName("lightinfo"), nullptr);

   // A deactivation of an inactive manager finds nothing left to take down.
   signalLog().clear();
   manager->deactivate();
   // The signal fires even when the manager was not active, so listeners must cope with a repeated
   // "off".
   EXPECT_EQ(signalLog(), std::vector<std::string>{"ADVLM off macro 0 shadows 0 bin 0 features 0 flag 0"});
}

TEST_F(AdvancedLightActivationTest, AnAdapterOfTypeZeroGetsNoFeatures)
{
   // Must be set before the activation, which is when the features are registered.
   device->adapterType = OpenGL;
   ASSERT_TRUE(gClientSceneGraph->setLightManager(manager.get()));
   EXPECT_EQ(featuresRegistered(), 0u);
   // The flag tells that the registration step ran, not that it registered a feature: here it is
   // set with a count of 0.
   EXPECT_TRUE(AdvancedLightingFeatures::areDeferredFeaturesRegistered());
   EXPECT_NE(lightBinObject(), nullptr);
}

TEST_F(AdvancedLightActivationTest, OnlyPointAndSpotLightsAreQueued)
{
   std::unique_ptr<LightInfo> before(LightManager::createLightInfo());
   // A point light would be queued by an active manager, so its type cannot be what keeps it out
   // here.
   before->type = LightInfo::Point;
   manager->registerGlobalLight(before.get(), nullptr); // inactive: no bin to queue in
   // Drops this light again, so that it is not among the five counted below.
   manager->unregisterAllLights();

   ASSERT_TRUE(gClientSceneGraph->setLightManager(manager.get()));
   AdvancedLightBinManager* lightBin = lightBinObject();
   ASSERT_NE(lightBin, nullptr);
   std::vector<std::unique_ptr<LightInfo>> lights;
   // The spot light goes in before the point light, yet the bin is expected to hold the point
   // light first: its order is not that of registration.
   for (LightInfo::Type type : {LightInfo::Spot, LightInfo::Point, LightInfo::Vector, LightInfo::Ambient})
   {
      lights.emplace_back(LightManager::createLightInfo());
      lights.back()->type = type;
      manager->registerGlobalLight(lights.back().get(), nullptr);
   }
   std::unique_ptr<LightInfo> sun(LightManager::createLightInfo());
   // Setting a special light registers it as well: four lights from the loop and this one make
   // five, while the bin stays at two.
   manager->setSpecialLight(0, sun.get());
   EXPECT_EQ(manager->getRegisteredLights().size(), 5u) << "every light is registered";
   ASSERT_EQ(lightBin->getLightBin().size(), 2u);
   EXPECT_EQ(lightBin->getLightBin()[0].lightInfo, lights[1].get()) << "the point light in front";
   EXPECT_EQ(lightBin->getLightBin()[1].lightInfo, lights[0].get());
   EXPECT_FALSE(lightBin->getLightBin()[0].vertBuffer.isNull()) << "with the manager's sphere";

   // The lights belong to this test's unique_ptrs, so both the manager's list and the bin must let
   // go of them before they are destroyed at its end.
   manager->unregisterAllLights();
   EXPECT_TRUE(lightBin->getLightBin().empty());
   EXPECT_TRUE(manager->getRegisteredLights().empty());
}

TEST_F(AdvancedLightActivationTest, DestroyedWhileActiveItLeavesNothingBehind)
{
   ASSERT_TRUE(gClientSceneGraph->setLightManager(manager.get()));
   SimObjectPtr<AdvancedLightBinManager> lightBin = lightBinObject();
   ASSERT_FALSE(lightBin.isNull());
   // The scene graph still holds the manager here, so its destructor has to do the deactivation
   // and detach it from the graph.
   manager.reset();
   EXPECT_EQ(gClientSceneGraph->getLightManager(), nullptr);
   EXPECT_TRUE(lightBin.isNull());
   EXPECT_EQ(pipelineState(), " macro 0 shadows 0 bin 0 features 0 flag 0");
   EXPECT_EQ(LightManager::findByName("Advanced Lighting"), nullptr);
}

TEST_F(AdvancedLightActivationTest, WithoutARenderPassNoDeferredBinsAreInstalled)
{
   pass->deleteObject();
   // Keeps TearDown from deleting the pass again.
   pass = nullptr;
   ASSERT_TRUE(gClientSceneGraph->setLightManager(manager.get()));
   EXPECT_EQ(gClientSceneGraph->getRenderPass(), nullptr);
   EXPECT_EQ(manager->getPrePassRenderBin(), nullptr);
   EXPECT_FALSE(MaterialManager::get()->getUsingPrePass()) << "no pre-pass writes the depth";
   // Unlike the OpenGL case, the flag stays off too: with no pre-pass bin, the registration step
   // is not reached.
   EXPECT_FALSE(AdvancedLightingFeatures::areDeferredFeaturesRegistered());
   ASSERT_NE(lightBinObject(), nullptr);
   EXPECT_EQ(lightBinObject()->getRenderPass(), nullptr);
   // The macro, the shadow manager and the light bin do not depend on a render pass; the features
   // do.
   EXPECT_EQ(signalLog(), std::vector<std::string>{"ADVLM on macro 1 shadows 1 bin 1 features 0 flag 0"});
}
