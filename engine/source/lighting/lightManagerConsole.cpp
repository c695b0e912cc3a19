// The "LightManager" console functions: the managers' names, the client scene graph's active manager
// (choosing, restarting and naming it) and the best HDR texture format of the device. "lightScene" lives
// with the relight.
#include "console/console.h"
#include "gfx/gfxConsoleEnums.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightManager.h"
#include "sceneGraph/sceneGraph.h"

ConsoleFunctionGroupBegin(LightManager, "Functions for working with the light managers.");

ConsoleFunction(setLightManager, bool, 1, 3,
                "setLightManager( string lmName )\nFinds and activates the named light manager.")
{
   if (!gClientSceneGraph)
      return false;
   return gClientSceneGraph->setLightManagerByName(argc > 1 ? argv[1] : "");
}

ConsoleFunction(resetLightManager, void, 1, 1, "Deactivates and then activates the currently active light manager.")
{
   LightManager* manager = gClientSceneGraph ? gClientSceneGraph->getLightManager() : nullptr;
   if (!manager)
      return;
   manager->deactivate();
   manager->activate(gClientSceneGraph);
}

ConsoleFunction(getActiveLightManager, const char*, 1, 1, "Returns the active light manager name.")
{
   LightManager* manager = gClientSceneGraph ? gClientSceneGraph->getLightManager() : nullptr;
   return manager ? Con::getReturnBuffer(manager->getName().utf8()) : "";
}

ConsoleFunction(getLightManagerNames, const char*, 1, 1, "Returns a tab seperated list of light manager names.")
{
   String names;
   LightManager::getLightManagerNames(&names);
   return Con::getReturnBuffer(names.utf8());
}

ConsoleFunction(getBestHDRFormat, const char*, 1, 1, "Returns the best texture GFXFormat for storage of HDR data.")
{
   // Without a device nothing can be asked: the answer is the one a device gives when it supports none.
   GFXFormat format = GFXFormatR8G8B8A8;
   if (GFXDevice* device = GFXDevice::get())
   {
      Vector<GFXFormat> formats;
      formats.push_back(GFXFormatR10G10B10A2);
      formats.push_back(GFXFormatR16G16B16A16F);
      formats.push_back(GFXFormatR16G16B16A16);
      format = device->selectSupportedFormat(&GFXDefaultRenderTargetProfile, formats, true, true, true);
   }
   for (S32 i = 0; i < GFXFormatTable.count; ++i)
      if (GFXFormatTable.entries[i].value == S32(format))
         return GFXFormatTable.entries[i].label;
   return "";
}

ConsoleFunctionGroupEnd(LightManager);
