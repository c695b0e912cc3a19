// The material manager: its texture mapping, the live-instance list, the preference features, the
// "MaterialSet" lookup, the frame clock and the device subscription.
#include "materials/materialManager.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "shaderGen/featureType.h"

namespace
{
   // Not a static object: instances still alive at exit would otherwise leave a destroyed list.
   MaterialManager* gManager = nullptr;
}

MaterialManager* MaterialManager::get()
{
   if (!gManager)
      gManager = new MaterialManager;
   return gManager;
}

void MaterialManager::shutdown()
{
   delete gManager;
   gManager = nullptr;
}

MaterialManager::MaterialManager()
{
   GFXDevice::getDeviceEventSignal().notify(this, &MaterialManager::onDeviceEvent, 0.5f);
}

MaterialManager::~MaterialManager()
{
   GFXDevice::getDeviceEventSignal().remove(this, &MaterialManager::onDeviceEvent);
   delete mWarningInst;
   mWarningInst = nullptr;
}

bool MaterialManager::onDeviceEvent(GFXDeviceEventType event)
{
   switch (event)
   {
   case DeviceInitialized:
      recalcFeaturesFromPrefs();
      break;
   case DeviceDestroyed:
      // The warning instance holds resources of the device that goes.
      delete mWarningInst;
      mWarningInst = nullptr;
      break;
   default:
      break;
   }
   return true;
}

Material* MaterialManager::getMaterialDefinitionByName(const String& name)
{
   Material* material = dynamic_cast<Material*>(Sim::findObject(name.utf8()));
   if (!material)
      Con::errorf("MaterialManager: Unable to find material '%s'", name.utf8());
   return material;
}

void MaterialManager::addMaterialInstance(BaseMatInstance* instance)
{
   mMatInstanceList.push_back(instance);
}

void MaterialManager::removeMaterialInstance(BaseMatInstance* instance)
{
   // Searched from the end: instances made last tend to go first.
   for (U32 i = mMatInstanceList.size(); i-- > 0;)
      if (mMatInstanceList[i] == instance)
      {
         mMatInstanceList.erase(i);
         return;
      }
}

void MaterialManager::recalcFeaturesFromPrefs()
{
   mDefaultFeatures.clear();
   MaterialFeatureType::addDefaultTypes(mDefaultFeatures);

   mExclusionFeatures.clear();
   mExclusionFeatures.setFeature(MFT_NormalMap, Con::getBoolVariable("$pref::Video::disableNormalmapping", false));
   mExclusionFeatures.setFeature(MFT_PixSpecular, Con::getBoolVariable("$pref::Video::disablePixSpecular", false));
   mExclusionFeatures.setFeature(MFT_CubeMap, Con::getBoolVariable("$pref::Video::disableCubemapping", false));
}

String MaterialManager::getMapEntry(const String& textureName) const
{
   const String* entry = mMaterialMap.findValue(String::ToLower(textureName));
   return entry ? *entry : String();
}

void MaterialManager::mapMaterial(const String& textureName, const String& materialName)
{
   const String key = String::ToLower(textureName);
   String* entry = mMaterialMap.findValue(key);
   if (entry)
   {
      if (!textureName.equal("unmapped_mat", String::NoCase))
         Con::warnf("Warning, overwriting material for: %s", textureName.utf8());
      *entry = materialName;
      return;
   }
   mMaterialMap.insertUnique(key, materialName);
}

SimSet* MaterialManager::getMaterialSet()
{
   if (!mMaterialSet)
      mMaterialSet = dynamic_cast<SimSet*>(Sim::findObject("MaterialSet"));
   return mMaterialSet;
}

void MaterialManager::updateTime()
{
   const U32 now = Sim::getCurrentTime();
   if (mLastTime < now)
   {
      mDt = F32(now - mLastTime) / 1000.0f;
      mAccumTime += mDt;
      mLastTime = now;
   }
   else
      mDt = 0.0f;
}

ConsoleFunction(recalcFeaturesFromPrefs, void, 1, 1, "Enables/disable shader features based on pref settings.")
{
   MaterialManager::get()->recalcFeaturesFromPrefs();
}

ConsoleFunction(addMaterialMapping, void, 3, 3,
                "(string texName, string matName)\nSet up a material to texture mapping.")
{
   MaterialManager::get()->mapMaterial(argv[1], argv[2]);
}

ConsoleFunction(getMaterialMapping, const char*, 2, 2,
                "(string texName)\nGets the name of the material mapped to this texture.")
{
   return Con::getReturnBuffer(MaterialManager::get()->getMapEntry(argv[1]).utf8());
}

ConsoleFunction(getMapEntry, const char*, 2, 2,
                "getMapEntry( String ) Returns the material name via the materialList mapTo entry")
{
   return Con::getReturnBuffer(MaterialManager::get()->getMapEntry(argv[1]).utf8());
}
