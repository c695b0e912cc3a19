// The environment of the GUI script tests: a null device, the fixed-metric test font ("Fixed Test" at
// sizes 16 and 24, written by python into a fresh "$GUI::fontCacheDirectory") and the two profiles every
// control needs, "GuiDefaultProfile" and "GuiTooltipProfile", both in that font.
#include "scriptEnvironment.h"

#include "console/console.h"
#include "gfx/Null/gfxNullDevice.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
   GFXNullDevice* sDevice = nullptr;
   std::string sFontDir;

   bool writeFont(const char* size, const char* advance)
   {
      const std::string command = std::string("/usr/bin/python3 '") + SKELMORE_TEST_SOURCE_DIR +
                                  "/support/fixedFont.py' '" + sFontDir + "' 'Fixed Test' " + size + " " + advance +
                                  " 16 > /dev/null";
      return std::system(command.c_str()) == 0;
   }
}

void ScriptEnvironment::setUp()
{
   sDevice = new GFXNullDevice;
   sFontDir = (std::filesystem::temp_directory_path() / "skelmore-guifont-XXXXXX").string();
   if (!mkdtemp(sFontDir.data()) || !writeFont("16", "8") || !writeFont("24", "12"))
      std::printf("the test font could not be written\n");
   Con::setVariable("$GUI::fontCacheDirectory", sFontDir.c_str());
   Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { fontType = \"Fixed Test\"; fontSize = 16; };"
                 "new GuiControlProfile(GuiTooltipProfile) { fontType = \"Fixed Test\"; fontSize = 16; };");
}

void ScriptEnvironment::tearDown()
{
   // Through the device's own teardown, which also lets go of its drawer.
   if (sDevice)
      GFXDevice::destroy();
   sDevice = nullptr;
   std::error_code error;
   std::filesystem::remove_all(sFontDir, error);
}
