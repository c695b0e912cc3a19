// The platform's start and stop.
#include "platform/platformInit.h"

#include "console/console.h"
#include "gfx/gfxDevice.h"
#include "platform/platformInput.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winConsole.h"
#include "platformWin32/winRedBook.h"

#include <dlfcn.h>
#include <unistd.h>

// Brings the platform up and down in two separate pairs. init creates the console before it
// decides on input; shutdown closes the lock descriptors held in winState, then destroys input,
// the graphics device and, last, the console. initHostedLibrary records the module's base address
// and makes the 256 by 256 surface that shutdownHostedLibrary frees.
void Platform::init()
{
   Con::printf("Initializing platform...");
   Con::setVariable("$platform", "windows");
   WinConsole::create();
   // shutdown calls Input::destroy in either case, so that call must cope with input never started
   // here.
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

void Platform::initHostedLibrary()
{
   // A module handle is where the module starts in memory; any function of the library finds it.
   Dl_info info;
   if (dladdr(reinterpret_cast<void*>(&Platform::initHostedLibrary), &info) && info.dli_fbase)
      winState.appInstance = info.dli_fbase;
   else
      winState.appInstance = nullptr;
   winState.fontDC = WinGDI::createMemoryContext();
   winState.fontBMP = WinGDI::createBitmap(256, 256);
   WinGDI::selectBitmap(winState.fontDC, winState.fontBMP);
}

void Platform::shutdownHostedLibrary()
{
   WinGDI::deleteBitmap(winState.fontDC, winState.fontBMP);
   winState.fontBMP = nullptr;
   WinGDI::deleteMemoryContext(winState.fontDC);
   winState.fontDC = nullptr;
}
