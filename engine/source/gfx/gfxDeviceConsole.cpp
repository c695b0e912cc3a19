// The device's console functions: shader version, device name, resource and state-block listings. Each
// works on the current device and does nothing without one.
#include "console/console.h"
#include "gfx/gfxDevice.h"

// Bridges script calls to methods of the GFX device, converting the string arguments to numbers
// and flags on the way. The argument limits given with each function count its own name, argv[0],
// so the first real argument is argv[1]. Flagging and listing work together: flag the resources
// that exist, do some work, then list with unflaggedOnly set to leave the flagged ones out.
ConsoleFunction(getPixelShaderVersion, F32, 1, 1, "Get pixel shader version.\n\n")
{
   return GFX ? GFX->getPixelShaderVersion() : 0.0f;
}

ConsoleFunction(setPixelShaderVersion, void, 2, 2, "Set pixel shader version.\n\n")
{
   if (GFX)
      GFX->setPixelShaderVersion(F32(dAtof(argv[1])));
}

ConsoleFunction(getDisplayDeviceInformation, const char*, 1, 1, "Get a string describing the current GFX device")
{
   if (!GFX)
      return "(no device)";
   // The name goes back through the console's return buffer, not as the device's own pointer.
   return Con::getReturnBuffer(GFX->getDeviceName());
}

ConsoleFunction(listGFXResources, void, 1, 2, "(bool unflaggedOnly = false)")
{
   // argc is tested first because argv[1] is present only when the optional argument was given.
   if (GFX)
      GFX->listResources(argc > 1 && stringToBool(argv[1]));
}

ConsoleFunction(flagCurrentGFXResources, void, 1, 1, "")
{
   if (GFX)
      GFX->flagCurrentResources();
}

ConsoleFunction(clearGFXResourceFlags, void, 1, 1, "")
{
   if (GFX)
      GFX->clearResourceFlags();
}

ConsoleFunction(describeGFXResources, void, 3, 4,
                "(string resourceNames, string filePath, bool unflaggedOnly = false)\n If resourceNames is , this "
                "function describes all resources.\n If filePath is , this function writes the resource "
                "descriptions to the console")
{
   // Both strings are required; with argc at 3 the flag is false and flagged resources are
   // described too.
   if (GFX)
      GFX->describeResources(argv[1], argv[2], argc > 3 && stringToBool(argv[3]));
}

ConsoleFunction(describeGFXStateBlocks, void, 2, 2,
                "(string filePath)\n If filePath is , this function writes the resource descriptions to the "
                "console")
{
   if (GFX)
      GFX->describeStateBlocks(argv[1]);
}
