// The light manager's offline relight: its set of lighting systems, starting a relight, and the script's
// "lightScene", which relights with the client scene graph's manager.
#include "console/console.h"
#include "lighting/lightManager.h"
#include "lighting/sceneLighting.h"
#include "lighting/sceneLightingInterface.h"
#include "sceneGraph/sceneGraph.h"

SceneLightingInterfaces* LightManager::getSceneLightingInterface()
{
   if (!mLightingInterfaces)
      mLightingInterfaces = new SceneLightingInterfaces;
   return mLightingInterfaces;
}

bool LightManager::lightScene(const char* completeCallback, const char* mode)
{
   U32 flags = 0;
   if (mode && dStricmp(mode, "forceAlways") == 0)
      flags = SceneLighting::ForceAlways;
   else if (mode && dStricmp(mode, "forceWritable") == 0)
      flags = SceneLighting::ForceWritable;
   // The relight owns itself from here: it is deleted when it ends or is refused.
   SceneLighting* lighting = new SceneLighting(getSceneLightingInterface());
   return lighting->lightScene(completeCallback, flags);
}

ConsoleFunction(lightScene, bool, 1, 3,
                "(script_function completeCallback=NULL, string mode=\"\")Relight the scene.\n\nIf mode is "
                "\"forceAlways\", the lightmaps will be regenerated regardless of whether lighting cache files can "
                "be written to. If mode is \"forceWritable\", then the lightmaps will be regenerated only if the "
                "lighting cache files can be written.")
{
   LightManager* manager = gClientSceneGraph ? gClientSceneGraph->getLightManager() : nullptr;
   if (!manager)
      return false;
   return manager->lightScene(argc > 1 ? argv[1] : "", argc > 2 ? argv[2] : "");
}
