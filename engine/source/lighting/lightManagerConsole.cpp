// The "LightManager" console functions that need no scene graph: the managers' names and the best HDR
// texture format of the device.
#include "console/console.h"
#include "gfx/gfxConsoleEnums.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureProfile.h"
#include "lighting/lightManager.h"

ConsoleFunctionGroupBegin(LightManager, "Functions for working with the light managers.");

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
