// The process's interior lightmap manager.
#include "interior/interiorLMManager.h"

namespace
{
   InteriorLMManager* sManager = nullptr;
}

InteriorLMManager* InteriorLMManager::get()
{
   return sManager;
}

void InteriorLMManager::set(InteriorLMManager* manager)
{
   sManager = manager;
}
