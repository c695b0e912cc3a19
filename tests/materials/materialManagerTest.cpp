// The material manager from native code: the live-instance list, the features the video preferences give,
// materials by name, the device events it answers and its shutdown.
#include "console/consoleCapture.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "lighting/lightManager.h"
#include "materials/baseMatInstance.h"
#include "materials/customMaterialDefinition.h"
#include "materials/materialManager.h"
#include "shaderGen/featureType.h"
#include "support/stubMatInstance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   /// An instance that enters and leaves the manager's list as every real instance does.
   class ListedInstance : public StubMatInstance
   {
   public:
      ListedInstance() { MaterialManager::get()->addMaterialInstance(this); }
      ~ListedInstance() override { MaterialManager::get()->removeMaterialInstance(this); }
   };

   std::vector<const BaseMatInstance*> liveInstances()
   {
      const Vector<BaseMatInstance*>& list = MaterialManager::get()->getMaterialInstances();
      return std::vector<const BaseMatInstance*>(list.begin(), list.end());
   }

   void setVariable(const char* name, const char* value)
   {
      if (value)
         Con::setVariable(name, value);
      else
         Con::evaluate((std::string("deleteVariables(\"") + name + "\");").c_str());
   }
}

TEST(MaterialManagerTest, LiveInstancesStayInCreationOrderAsOthersLeave)
{
   const std::vector<const BaseMatInstance*> before = liveInstances();
   auto* a = new ListedInstance;
   auto* b = new ListedInstance;
   auto* c = new ListedInstance;
   auto* d = new ListedInstance;

   auto mine = [&] {
      std::vector<const BaseMatInstance*> now = liveInstances();
      now.erase(now.begin(), now.begin() + long(before.size()));
      return now;
   };
   EXPECT_EQ(mine(), (std::vector<const BaseMatInstance*>{a, b, c, d}));
   delete b;
   EXPECT_EQ(mine(), (std::vector<const BaseMatInstance*>{a, c, d}));
   delete a;
   delete d;
   EXPECT_EQ(mine(), (std::vector<const BaseMatInstance*>{c}));

   // Removing an instance the list does not hold changes nothing.
   ListedInstance stranger;
   MaterialManager::get()->removeMaterialInstance(&stranger);
   MaterialManager::get()->removeMaterialInstance(nullptr);
   EXPECT_EQ(mine(), (std::vector<const BaseMatInstance*>{c}));
   MaterialManager::get()->addMaterialInstance(&stranger); // the destructor takes it out again
   delete c;
}

TEST(MaterialManagerTest, ThePreferencesSwitchNormalSpecularAndCubeMappingOff)
{
   struct Case
   {
      const char* normal;
      const char* specular;
      const char* cube;
      std::string excluded;
   } cases[] = {
      {nullptr, nullptr, nullptr, ""},
      {"1", nullptr, nullptr, "MFT_NormalMap,-1\n"},
      {nullptr, "true", nullptr, "MFT_PixSpecular,-1\n"},
      {nullptr, nullptr, "TRUE", "MFT_CubeMap,-1\n"},
      {"0", "false", "x", ""},
   };
   MaterialManager* manager = MaterialManager::get();
   FeatureSet defaults;
   MaterialFeatureType::addDefaultTypes(defaults);
   for (const Case& c : cases)
   {
      setVariable("$pref::Video::disableNormalmapping", c.normal);
      setVariable("$pref::Video::disablePixSpecular", c.specular);
      setVariable("$pref::Video::disableCubemapping", c.cube);
      manager->recalcFeaturesFromPrefs();
      EXPECT_EQ(manager->getExclusionFeatures().getDescription().utf8(), c.excluded) << c.excluded;
      EXPECT_STREQ(manager->getDefaultFeatures().getDescription().utf8(), defaults.getDescription().utf8());
   }

   // All three at once, through the console function.
   setVariable("$pref::Video::disableNormalmapping", "1");
   setVariable("$pref::Video::disablePixSpecular", "1");
   setVariable("$pref::Video::disableCubemapping", "1");
   Con::evaluate("recalcFeaturesFromPrefs();");
   const FeatureSet& excluded = manager->getExclusionFeatures();
   EXPECT_EQ(excluded.getCount(), 3u);
   EXPECT_TRUE(excluded.hasFeature(MFT_NormalMap) && excluded.hasFeature(MFT_PixSpecular) &&
               excluded.hasFeature(MFT_CubeMap));

   // The device's initialisation recomputes them: the preferences changed meanwhile.
   setVariable("$pref::Video::disableNormalmapping", nullptr);
   setVariable("$pref::Video::disablePixSpecular", nullptr);
   GFXDevice::getDeviceEventSignal().trigger(DeviceInitialized);
   EXPECT_STREQ(manager->getExclusionFeatures().getDescription().utf8(), "MFT_CubeMap,-1\n");
   setVariable("$pref::Video::disableCubemapping", nullptr);
   GFXDevice::getDeviceEventSignal().trigger(StartOfFrame);
   EXPECT_STREQ(manager->getExclusionFeatures().getDescription().utf8(), "MFT_CubeMap,-1\n")
      << "other events leave the features alone";
   manager->recalcFeaturesFromPrefs();
}

TEST(MaterialManagerTest, MaterialsAreFoundByNameAndAnythingElseIsAnError)
{
   Con::evaluate("new Material(ByNamePlain); new CustomMaterial(ByNameCustom); new SimObject(ByNameOther);");
   MaterialManager* manager = MaterialManager::get();
   ConsoleCapture console;
   EXPECT_EQ(manager->getMaterialDefinitionByName("ByNamePlain"), Sim::findObject("ByNamePlain"));
   EXPECT_EQ(manager->getMaterialDefinitionByName("bynamecustom"), Sim::findObject("ByNameCustom"));
   EXPECT_TRUE(console.errors().empty());

   EXPECT_EQ(manager->getMaterialDefinitionByName("ByNameOther"), nullptr);
   EXPECT_EQ(manager->getMaterialDefinitionByName("NoSuchMaterial"), nullptr);
   EXPECT_EQ(console.errors(), (std::vector<std::string>{"MaterialManager: Unable to find material 'ByNameOther'",
                                                        "MaterialManager: Unable to find material 'NoSuchMaterial'"}));
   Con::evaluate("ByNamePlain.delete(); ByNameCustom.delete(); ByNameOther.delete();");
}

TEST(MaterialManagerTest, AManagerShutDownHearsNothingMoreAndTheNextOneStartsAfresh)
{
   MaterialManager* old = MaterialManager::get();
   old->mapMaterial("shutdown.png", "Gone");
   old->setUsingPrePass(true);
   MaterialManager::shutdown();

   // Neither signal reaches the deleted manager (the sanitizer would see it).
   GFXDevice::getDeviceEventSignal().trigger(DeviceInitialized);
   GFXDevice::getDeviceEventSignal().trigger(DeviceDestroyed);
   LightManager::activateSignal().trigger("TEST", true);

   MaterialManager* fresh = MaterialManager::get();
   EXPECT_STREQ(fresh->getMapEntry("shutdown.png").utf8(), "");
   EXPECT_FALSE(fresh->getUsingPrePass());
   EXPECT_TRUE(fresh->getMaterialInstances().empty());
   EXPECT_EQ(fresh->getDeltaTime(), 0.0f);
   // A manager made after the device started has its features at once.
   FeatureSet defaults;
   MaterialFeatureType::addDefaultTypes(defaults);
   EXPECT_STREQ(fresh->getDefaultFeatures().getDescription().utf8(), defaults.getDescription().utf8());
}
