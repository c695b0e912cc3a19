// The material manager and the instances it makes and tends: creation by material name, the warning
// instance, flushing and rebuilding instances (per material, after a lighting switch, from script) and
// the instance dumps.
#include "console/consoleCapture.h"
#include "console/objects/sim.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/lightManager.h"
#include "recordingMaterial.h"
#include "shaderGen/featureType.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace
{
   class ManagerInstancesTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(MaterialManager::get()->getMaterialInstances().empty())
            << "another test left instances alive";
         MaterialManager::get()->recalcFeaturesFromPrefs();
      }
      void TearDown() override
      {
         for (BaseMatInstance* instance : mInstances)
            delete instance;
         for (const char* name : {"Brick", "Stone", "WarningMaterial", "NotAMaterial"})
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         // The manager's own warning instance goes with the device.
         GFXDevice::getDeviceEventSignal().trigger(DeviceDestroyed);
      }

      RecordingMaterial* material(const char* name)
      {
         auto* material = new RecordingMaterial;
         EXPECT_TRUE(material->registerObjectNamed(name));
         return material;
      }
      RecordingInstance* keep(BaseMatInstance* instance)
      {
         if (instance)
            mInstances.push_back(instance);
         return static_cast<RecordingInstance*>(instance);
      }
      void forget(BaseMatInstance* instance) { std::erase(mInstances, instance); }

      std::vector<BaseMatInstance*> mInstances;
   };

   GFXVertexLayout pntbtt()
   {
      GFXVertexLayout layout;
      layout.initPNTBTT();
      return layout;
   }
}

TEST_F(ManagerInstancesTest, InstancesAreMadeByMaterialNameAndInitialisedOnRequest)
{
   RecordingMaterial* brick = material("Brick");
   Con::evaluate("new SimObject(NotAMaterial);");
   MaterialManager* manager = MaterialManager::get();
   GFXVertexLayout format = pntbtt();
   FeatureSet asked;
   asked.addFeature(MFT_DiffuseMap);
   asked.addFeature(MFT_Fog);

   ConsoleCapture console;
   RecordingInstance* plain = keep(manager->createMatInstance("brick"));
   ASSERT_NE(plain, nullptr);
   EXPECT_EQ(plain->getMaterial(), brick);
   EXPECT_EQ(plain->inits, 0) << "the one-argument form leaves the instance uninitialised";

   RecordingInstance* withFeatures = keep(manager->createMatInstance("Brick", asked, &format));
   ASSERT_NE(withFeatures, nullptr);
   EXPECT_EQ(withFeatures->inits, 1);
   EXPECT_EQ(withFeatures->getRequestedFeatures().getDescription(), asked.getDescription());
   EXPECT_EQ(withFeatures->getVertexFormat(), &format);

   RecordingInstance* withDefaults = keep(manager->createMatInstanceDefault("Brick", &format));
   ASSERT_NE(withDefaults, nullptr);
   EXPECT_EQ(withDefaults->inits, 1);
   EXPECT_EQ(withDefaults->getRequestedFeatures().getDescription(), manager->getDefaultFeatures().getDescription());
   EXPECT_FALSE(manager->getDefaultFeatures().isEmpty());

   // Names of nothing, or of objects that are no material, give nothing, and say nothing.
   EXPECT_EQ(manager->createMatInstance("NoSuchMaterial"), nullptr);
   EXPECT_EQ(manager->createMatInstance("NotAMaterial"), nullptr);
   EXPECT_EQ(manager->createMatInstance("NoSuchMaterial", asked, &format), nullptr);
   EXPECT_EQ(manager->createMatInstanceDefault("NotAMaterial", &format), nullptr);
   EXPECT_TRUE(console.texts().empty()) << console.text();

   EXPECT_EQ(manager->getMaterialInstances().size(), 3u);
}

TEST_F(ManagerInstancesTest, TheWarningInstanceShowsBothSidesAndIsKeptUntilTheDeviceGoes)
{
   MaterialManager* manager = MaterialManager::get();
   EXPECT_EQ(manager->createWarningMatInstance(), nullptr) << "no WarningMaterial yet";
   EXPECT_EQ(manager->getWarningMatInstance(), nullptr);

   RecordingMaterial* warning = material("WarningMaterial");
   RecordingInstance* made = keep(manager->createWarningMatInstance());
   ASSERT_NE(made, nullptr);
   EXPECT_EQ(made->getMaterial(), warning);
   EXPECT_EQ(made->inits, 1);
   EXPECT_EQ(made->getRequestedFeatures().getDescription(), manager->getDefaultFeatures().getDescription());
   ASSERT_NE(made->getVertexFormat(), nullptr);
   EXPECT_STREQ(made->getVertexFormat()->getDescription().utf8(), pntbtt().getDescription().utf8());

   // The user state block defines culling (off) and nothing else.
   ASSERT_TRUE(made->hasUserState);
   const GFXStateBlockDesc& state = made->userState;
   EXPECT_TRUE(state.cullDefined);
   EXPECT_EQ(state.cullMode, GFXCullNone);
   EXPECT_FALSE(state.blendDefined || state.separateAlphaBlendDefined || state.alphaDefined ||
                state.colorWriteDefined || state.zDefined || state.stencilDefined || state.samplersDefined);

   // Each call makes a new one; the cached one is made once, and goes with the device.
   RecordingInstance* second = keep(manager->createWarningMatInstance());
   EXPECT_NE(second, made);
   BaseMatInstance* cached = manager->getWarningMatInstance();
   ASSERT_NE(cached, nullptr);
   EXPECT_EQ(manager->getWarningMatInstance(), cached);
   const int live = RecordingInstance::live();
   GFXDevice::getDeviceEventSignal().trigger(DeviceDestroyed);
   EXPECT_EQ(RecordingInstance::live(), live - 1);
   BaseMatInstance* again = manager->getWarningMatInstance();
   EXPECT_NE(again, nullptr);
   EXPECT_EQ(RecordingInstance::live(), live);
}

TEST_F(ManagerInstancesTest, FlushAndReloadReachOnlyTheInstancesOfTheirMaterial)
{
   RecordingMaterial* brick = material("Brick");
   RecordingMaterial* stone = material("Stone");
   RecordingInstance* brickA = keep(brick->createMatInstance());
   RecordingInstance* stoneA = keep(stone->createMatInstance());
   RecordingInstance* brickB = keep(brick->createMatInstance());
   for (RecordingInstance* instance : {brickA, stoneA, brickB})
      instance->addHook(new OwningHook(nullptr));

   Con::evaluate("Brick.reload();");
   EXPECT_EQ(brickA->reInits, 1);
   EXPECT_EQ(brickB->reInits, 1);
   EXPECT_EQ(stoneA->reInits, 0);

   Con::evaluate("Brick.flush();");
   EXPECT_EQ(brickA->deleteAllHooks(), 0u);
   EXPECT_EQ(brickB->deleteAllHooks(), 0u);
   EXPECT_EQ(stoneA->deleteAllHooks(), 1u) << "another material's hooks stay";

   // An editor's change rebuilds the material's instances, but only once the material is registered.
   stone->inspectPostApply();
   EXPECT_EQ(stoneA->reInits, 1);
   RecordingMaterial unregistered;
   RecordingInstance* loose = keep(unregistered.createMatInstance());
   unregistered.inspectPostApply();
   EXPECT_EQ(loose->reInits, 0);
   delete loose;
   forget(loose);
}

TEST_F(ManagerInstancesTest, ReInitMaterialsDropsEveryHookThenRebuildsWhatIsStillAlive)
{
   RecordingMaterial* brick = material("Brick");
   RecordingInstance* first = keep(brick->createMatInstance());
   RecordingInstance* second = keep(brick->createMatInstance());
   // The hooks of the second own instances made before and after it in the list: deleting them takes
   // entries out of the list while it is walked.
   RecordingInstance* ownedEarly = static_cast<RecordingInstance*>(brick->createMatInstance());
   RecordingInstance* third = keep(brick->createMatInstance());
   RecordingInstance* ownedLate = static_cast<RecordingInstance*>(brick->createMatInstance());
   ownedLate->addHook(new OwningHook(nullptr));
   second->addHook(new OwningHook(ownedEarly));
   third->addHook(new OwningHook(ownedLate));
   EXPECT_EQ(MaterialManager::get()->getMaterialInstances().size(), 5u);

   Con::evaluate("reInitMaterials();");
   EXPECT_EQ(MaterialManager::get()->getMaterialInstances().size(), 3u);
   for (RecordingInstance* instance : {first, second, third})
   {
      EXPECT_EQ(instance->reInits, 1);
      EXPECT_EQ(instance->deleteAllHooks(), 0u);
   }

   // A light manager's activation rebuilds everything; its deactivation does not.
   LightManager::activateSignal().trigger("TEST", false);
   EXPECT_EQ(first->reInits, 1);
   LightManager::activateSignal().trigger("TEST", true);
   EXPECT_EQ(first->reInits, 2);
   EXPECT_EQ(third->reInits, 2);
}

TEST_F(ManagerInstancesTest, DumpsListTheLiveInstancesOfAllOrOfOneMaterial)
{
   ConsoleCapture console;
   Con::evaluate("dumpMaterialInstances();");
   EXPECT_TRUE(console.texts().empty()) << "no live instances, no dump";

   RecordingMaterial* brick = material("Brick");
   RecordingMaterial* stone = material("Stone");
   keep(brick->createMatInstance());
   keep(stone->createMatInstance());
   keep(brick->createMatInstance());

   console.clear();
   Con::evaluate("dumpMaterialInstances();");
   EXPECT_EQ(console.texts(), (std::vector<std::string>{
                                 "--------------------- MatInstances 3 ---------------------",
                                 "dump of an instance of Brick",
                                 "dump of an instance of Stone",
                                 "dump of an instance of Brick",
                                 "---------------------- Dump complete ----------------------",
                              }));

   console.clear();
   Con::evaluate("Stone.dumpInstances();");
   EXPECT_EQ(console.texts(), (std::vector<std::string>{
                                 "--------------------- Stone MatInstances ---------------------",
                                 "dump of an instance of Stone",
                                 "---------------------- Dump complete ----------------------",
                              }));
}
