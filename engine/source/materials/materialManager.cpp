// The material manager: its texture mapping, the live-instance list, the preference features, the
// "MaterialSet" lookup, the frame clock and the device subscription.
#include "materials/materialManager.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxVertexLayout.h"
#include "lighting/lightManager.h"
#include "shaderGen/featureType.h"
#include "shaderGen/shaderGen.h"

namespace
{
   // Not a static object: instances still alive at exit would otherwise leave a destroyed list.
   MaterialManager* gManager = nullptr;
}

// The manager is made on the first call. A call after shutdown makes a fresh one, which subscribes
// to the signals again.
MaterialManager* MaterialManager::get()
{
   if (!gManager)
      gManager = new MaterialManager;
   return gManager;
}

void MaterialManager::shutdown()
{
   // The pointer is cleared only after the delete, so a get() made while the destructor runs still
   // returns this manager instead of making a second one.
   delete gManager;
   gManager = nullptr;
}

MaterialManager::MaterialManager()
{
   // A manager first made after the device started must not wait for the next start for its features.
   recalcFeaturesFromPrefs();
   GFXDevice::getDeviceEventSignal().notify(this, &MaterialManager::onDeviceEvent, 0.5f);
   // Last of everything that reacts to a new lighting mode: materials rebuild with all else in place.
   LightManager::activateSignal().notify(this, &MaterialManager::onLMActivate, 9999.0f);
}

MaterialManager::~MaterialManager()
{
   // Both signals were given this object's address, so the subscriptions must end before it does.
   // The warning instance is deleted here in the body, while the instance list still exists for it
   // to leave.
   GFXDevice::getDeviceEventSignal().remove(this, &MaterialManager::onDeviceEvent);
   LightManager::activateSignal().remove(this, &MaterialManager::onLMActivate);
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
      // Null makes the next getWarningMatInstance call build a new instance.
      mWarningInst = nullptr;
      break;
   default:
      break;
   }
   return true;
}

void MaterialManager::onLMActivate(const char*, bool activating)
{
   if (activating)
      reInitMaterials();
}

Material* MaterialManager::getMaterialDefinitionByName(const String& name)
{
   // The cast yields null both for a missing object and for one of another class, so the two cases
   // log the same error.
   Material* material = dynamic_cast<Material*>(Sim::findObject(name.utf8()));
   if (!material)
      Con::errorf("MaterialManager: Unable to find material '%s'", name.utf8());
   return material;
}

void MaterialManager::addMaterialInstance(BaseMatInstance* instance)
{
   mMatInstanceList.push_back(instance);
   // Counts additions and removals alike, which is how forEachLiveInstance notices that the list
   // changed under it.
   ++mInstanceListChanges;
}

void MaterialManager::removeMaterialInstance(BaseMatInstance* instance)
{
   // Searched from the end: instances made last tend to go first.
   for (U32 i = mMatInstanceList.size(); i-- > 0;)
      if (mMatInstanceList[i] == instance)
      {
         mMatInstanceList.erase(i);
         ++mInstanceListChanges;
         return;
      }
}

// Fails silently with null, unlike getMaterialDefinitionByName. The instance comes back
// uninitialised and belongs to the caller, who must call init or use the overload that does.
BaseMatInstance* MaterialManager::createMatInstance(const String& materialName)
{
   BaseMaterialDefinition* material = dynamic_cast<BaseMaterialDefinition*>(Sim::findObject(materialName.utf8()));
   return material ? material->createMatInstance() : nullptr;
}

BaseMatInstance* MaterialManager::createMatInstance(const String& materialName, const FeatureSet& features,
                                                    const GFXVertexLayout* vertexFormat)
{
   BaseMatInstance* instance = createMatInstance(materialName);
   if (instance)
      instance->init(features, vertexFormat);
   return instance;
}

BaseMatInstance* MaterialManager::createMatInstanceDefault(const String& materialName,
                                                           const GFXVertexLayout* vertexFormat)
{
   return createMatInstance(materialName, mDefaultFeatures, vertexFormat);
}

// The manager keeps ownership of this shared instance and deletes it when the device is destroyed,
// so callers must neither delete it nor hold it beyond that. createWarningMatInstance makes a
// separate one for callers that need their own. If creation fails, the next call tries again.
BaseMatInstance* MaterialManager::getWarningMatInstance()
{
   if (!mWarningInst)
      mWarningInst = createWarningMatInstance();
   return mWarningInst;
}

BaseMatInstance* MaterialManager::createWarningMatInstance()
{
   BaseMatInstance* instance = createMatInstance("WarningMaterial");
   if (!instance)
      return nullptr;

   // Whatever falls back to the warning material shows from both sides.
   GFXStateBlockDesc desc;
   desc.setCullMode(GFXCullNone);
   instance->setUserStateBlock(desc);

   // Built once and kept for the life of the process, so the address passed to init stays valid
   // for as long as an instance may use it.
   static const GFXVertexLayout sWarningFormat = [] {
      GFXVertexLayout layout;
      layout.initPNTBTT();
      return layout;
   }();
   instance->init(mDefaultFeatures, &sWarningFormat);
   return instance;
}

// Lets act create or delete instances during the walk by going over a copy of the list. Once the
// change counter has moved, each remaining pointer is looked up in the live list before it is
// used. With A, B and C in the copy, if act(A) deletes C, B is still found and handled, while C is
// skipped without being touched. Instances added meanwhile are not visited. A null target matches
// every instance.
template <class Act>
void MaterialManager::forEachLiveInstance(BaseMaterialDefinition* target, Act act)
{
   const Vector<BaseMatInstance*> snapshot = mMatInstanceList;
   const U32 changes = mInstanceListChanges;
   for (BaseMatInstance* instance : snapshot)
   {
      if (mInstanceListChanges != changes && !mMatInstanceList.contains(instance))
         continue;
      if (!target || static_cast<BaseMaterialDefinition*>(instance->getMaterial()) == target)
         act(instance);
   }
}

// Removes the hooks but not the instances themselves. Hooks can own further instances, so this
// needs the walk that tolerates deletions.
void MaterialManager::flushInstances(BaseMaterialDefinition* target)
{
   forEachLiveInstance(target, [](BaseMatInstance* instance) { instance->deleteAllHooks(); });
}

void MaterialManager::reInitInstances(BaseMaterialDefinition* target)
{
   forEachLiveInstance(target, [](BaseMatInstance* instance) { instance->reInit(); });
}

void MaterialManager::dumpInstances(BaseMaterialDefinition* target)
{
   if (mMatInstanceList.empty())
      return;
   if (target)
      Con::printf("--------------------- %s MatInstances ---------------------",
                  target->getName() ? target->getName() : "");
   else
      Con::printf("--------------------- MatInstances %d ---------------------", S32(mMatInstanceList.size()));
   // Walks the live list rather than a copy, so dumpShaderInfo must not add or remove instances.
   for (BaseMatInstance* instance : mMatInstanceList)
      if (!target || static_cast<BaseMaterialDefinition*>(instance->getMaterial()) == target)
         instance->dumpShaderInfo();
   Con::printf("---------------------- Dump complete ----------------------");
}

// The order matters: generated shaders are flushed and hooks dropped before any instance is
// initialised again, so that nothing is rebuilt on top of the old state. The hook loop ends only
// after a full pass in which deleteAllHooks returns 0 for each instance. For example, if the
// instance at index 1 loses two hooks, i returns to 0 and index 0 is asked again.
void MaterialManager::reInitMaterials()
{
   ShaderGen::instance().flushShaders();

   // Deleting hooks can delete the instances they hold, and with them entries of the list: after every
   // instance that lost hooks the walk starts again from the first.
   for (U32 i = 0; i < mMatInstanceList.size();)
      i = mMatInstanceList[i]->deleteAllHooks() > 0 ? 0 : i + 1;

   reInitInstances(nullptr);
}

// Rebuilds both sets from nothing, so a preference switched back off drops its exclusion. A
// preference that was never set reads as false and excludes nothing. Existing instances are not
// rebuilt here; reInitMaterials does that.
void MaterialManager::recalcFeaturesFromPrefs()
{
   mDefaultFeatures.clear();
   MaterialFeatureType::addDefaultTypes(mDefaultFeatures);

   mExclusionFeatures.clear();
   mExclusionFeatures.setFeature(MFT_NormalMap, Con::getBoolVariable("$pref::Video::disableNormalmapping", false));
   mExclusionFeatures.setFeature(MFT_PixSpecular, Con::getBoolVariable("$pref::Video::disablePixSpecular", false));
   mExclusionFeatures.setFeature(MFT_CubeMap, Con::getBoolVariable("$pref::Video::disableCubemapping", false));
}

// Lower-cases the name just as mapMaterial does for its keys, so lookups ignore letter case. An
// empty result means unmapped, which MaterialList::mapMaterials relies on to try its "polyMat_"
// name next.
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
      // Several materials may carry this placeholder name after remapMaterial, so replacing its
      // entry is expected and gives no warning.
      if (!textureName.equal("unmapped_mat", String::NoCase))
         Con::warnf("Warning, overwriting material for: %s", textureName.utf8());
      *entry = materialName;
      return;
   }
   mMaterialMap.insertUnique(key, materialName);
}

// Moves a texture name from one material to another. The new material is looked up first, so when
// it is missing nothing changes; a missing old material is accepted. Remapping "brick" from
// OldBrick to NewBrick sets OldBrick's mMapTo to "unmapped_mat" and NewBrick's to "brick", then
// points the table entry "brick" at NewBrick.
Material* MaterialManager::remapMaterial(const String& mapTo, const String& fromMaterial, const String& toMaterial)
{
   Material* to = nullptr;
   if (!Sim::findObject(toMaterial.utf8(), to))
      return nullptr;
   Material* from = nullptr;
   if (Sim::findObject(fromMaterial.utf8(), from))
      from->mMapTo = "unmapped_mat";
   to->mMapTo = mapTo;
   mapMaterial(mapTo, toMaterial);
   return to;
}

SimSet* MaterialManager::getMaterialSet()
{
   // Only a successful lookup is remembered; until the set exists, each call searches again.
   if (!mMaterialSet)
      mMaterialSet = dynamic_cast<SimSet*>(Sim::findObject("MaterialSet"));
   return mMaterialSet;
}

// Turns simulation milliseconds into seconds: going from 1000 to 1016 gives an mDt of 0.016 and
// adds as much to mAccumTime. A second call at the same simulation time sets mDt to zero and adds
// nothing, so mDt is valid only until the next call.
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

ConsoleFunction(reInitMaterials, void, 1, 1,
                "Flushes all the procedural shaders and re-initializes all the active materials instances.")
{
   MaterialManager::get()->reInitMaterials();
}

ConsoleFunction(dumpMaterialInstances, void, 1, 1,
                "Dumps a formatted list of currently allocated material instances to the console.")
{
   MaterialManager::get()->dumpInstances(nullptr);
}

ConsoleFunction(recalcFeaturesFromPrefs, void, 1, 1, "Enables/disable shader features based on pref settings.")
{
   MaterialManager::get()->recalcFeaturesFromPrefs();
}

ConsoleFunction(addMaterialMapping, void, 3, 3,
                "(string texName, string matName)\nSet up a material to texture mapping.")
{
   // argv[0] is the function's own name, which is why the argument count is 3 for two parameters.
   MaterialManager::get()->mapMaterial(argv[1], argv[2]);
}

ConsoleFunction(getMaterialMapping, const char*, 2, 2,
                "(string texName)\nGets the name of the material mapped to this texture.")
{
   // The String returned by getMapEntry dies at the end of the statement, so its text is passed on
   // through a console return buffer.
   return Con::getReturnBuffer(MaterialManager::get()->getMapEntry(argv[1]).utf8());
}

ConsoleFunction(getMapEntry, const char*, 2, 2,
                "getMapEntry( String ) Returns the material name via the materialList mapTo entry")
{
   // The same lookup as getMaterialMapping, under a second script name.
   return Con::getReturnBuffer(MaterialManager::get()->getMapEntry(argv[1]).utf8());
}
