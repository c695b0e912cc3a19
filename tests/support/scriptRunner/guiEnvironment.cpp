// The environment of the GUI script tests: a private Xvfb for the windows canvases make, the Direct3D 9
// device of the recording back end (made before the script with a hidden window of its own, so that the
// device's start-up report is not part of every script's output), the
// fixed-metric test font ("Fixed Test" at sizes 16 and 24, written by python into a fresh
// "$GUI::fontCacheDirectory") and the two profiles every control needs, "GuiDefaultProfile" and
// "GuiTooltipProfile", both in that font.
#include "scriptEnvironment.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "support/xvfbServer.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
   std::string sFontDir;
   PlatformWindow* sDeviceWindow = nullptr;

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
   std::string problem;
   if (!XvfbServer::start(&problem))
      std::printf("no X server for the canvases' windows: %s\n", problem.c_str());
   Con::setVariable("$pref::Video::displayDevice", "D3D9");
   Con::setVariable("$pref::Video::D3D9Backend", "recording");
   GFXInit::enumerateAdapters();
   if (GFXDevice* device = GFXInit::createDevice(GFXInit::getBestAdapterChoice()))
   {
      GFXDisplayMode mode;
      mode.width = 64;
      mode.height = 64;
      sDeviceWindow = PlatformWindowManager::get()->createWindow(device, mode);
      if (sDeviceWindow)
         sDeviceWindow->hide();
   }
   sFontDir = (std::filesystem::temp_directory_path() / "skelmore-guifont-XXXXXX").string();
   if (!mkdtemp(sFontDir.data()) || !writeFont("16", "8") || !writeFont("24", "12"))
      std::printf("the test font could not be written\n");
   Con::setVariable("$GUI::fontCacheDirectory", sFontDir.c_str());
   Con::evaluate("new GuiControlProfile(GuiDefaultProfile) { fontType = \"Fixed Test\"; fontSize = 16; };"
                 "new GuiControlProfile(GuiTooltipProfile) { fontType = \"Fixed Test\"; fontSize = 16; };");
}

void ScriptEnvironment::tearDown()
{
   // The canvases (and with them their windows and the device's targets) go before the device.
   if (SimGroup* group = Sim::getGuiGroup())
      group->deleteAllObjects();
   delete sDeviceWindow;
   sDeviceWindow = nullptr;
   if (GFXDevice::get())
      GFXDevice::destroy();
   GFXInit::cleanup();
   std::error_code error;
   std::filesystem::remove_all(sFontDir, error);
}
