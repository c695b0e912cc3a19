// The material manager's texture mapping, its "MaterialSet" lookup and its frame clock.
#include "materials/materialManager.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"

MaterialManager* MaterialManager::get()
{
   static MaterialManager sManager;
   return &sManager;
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
