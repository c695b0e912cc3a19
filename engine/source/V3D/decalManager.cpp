// The process-wide decal manager pointer and the shared vertex layouts of decals and interiors.
#include "V3D/decalManager.h"

#include "gfx/gfxVertexLayout.h"
#include "materials/baseMatInstance.h"

namespace
{
   DecalManager* sManager = nullptr;
}

const GFXVertexLayout* getVertexLayoutPNTBT()
{
   static const GFXVertexLayout layout = [] {
      GFXVertexLayout made;
      made.initPNTBT();
      return made;
   }();
   return &layout;
}

const GFXVertexLayout* getVertexLayoutPNTBT2()
{
   static const GFXVertexLayout layout = [] {
      GFXVertexLayout made;
      made.initPNTBTT();
      return made;
   }();
   return &layout;
}

DecalManager* DecalManager::get()
{
   return sManager;
}

void DecalManager::set(DecalManager* manager)
{
   sManager = manager;
}
