// The shadow manager base and the script's choice of shadow system.
#include "lighting/shadowMap/shadowManager.h"

#include "console/console.h"
#include "sceneGraph/sceneGraph.h"

void ShadowManager::activate()
{
   mSceneManager = gClientSceneGraph;
}

// There is one shadow system; scripts written for engines with several still call this.
ConsoleFunction(setShadowManager, bool, 1, 3, "string sShadowSystemName")
{
   return true;
}
