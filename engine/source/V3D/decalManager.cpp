// The process-wide decal manager pointer and the decal data's ownership of its material instance.
#include "V3D/decalManager.h"

#include "materials/baseMatInstance.h"

namespace
{
   DecalManager* sManager = nullptr;
}

DecalData::~DecalData()
{
   delete matInst;
}

DecalManager* DecalManager::get()
{
   return sManager;
}

void DecalManager::set(DecalManager* manager)
{
   sManager = manager;
}
