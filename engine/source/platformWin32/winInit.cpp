// The platform's start and stop.
#include "platform/platformInit.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "platform/platformInput.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winConsole.h"
#include "platformWin32/winRedBook.h"

#include <unistd.h>

void Platform::init()
{
   Con::printf("Initializing platform...");
   Con::setVariable("$platform", "windows");
   WinConsole::create();
   if (!WinConsole::isEnabled())
      Input::init();
   WinRedBook::discoverDevices();
   Con::printf("Done");
}

void Platform::shutdown()
{
   for (S32 fd : winState.instanceLocks)
      close(fd);
   winState.instanceLocks.clear();
   Input::destroy();
   GFXDevice::destroy();
   WinConsole::destroy();
}
