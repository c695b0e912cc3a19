// The engine's own window-manager tests: desktop and monitor queries, and a window that runs the process
// loop until it is asked to close.
#include "console/console.h"
#include "core/util/journal/process.h"
#include "util/unitTest.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

using namespace UnitTesting;

// Two tests exercise the window manager: the first prints its desktop and monitor rectangles and
// checks their ranges, the second opens an 800 x 600 window without a graphics device and pumps
// events. The second ends when its close-request handler asks for a shutdown, which stops the
// process loop in run.
CreateUnitTest(TestWinMgrQueries, "WindowManager/BasicQueries")
{
   void run() override
   {
      PlatformWindowManager* manager = PlatformWindowManager::get();

      const RectI area = manager->getPrimaryDesktopArea();
      Con::printf("Primary desktop area is (%d,%d) (%d,%d)", area.point.x, area.point.y, area.extent.x, area.extent.y);
      test(area.extent.x > 0 && area.extent.y > 0, "Got some sort of invalid rect from the window manager!");

      Vector<RectI> monitors;
      // The call appends, so the vector has to start empty for its size to be the number of
      // monitors.
      manager->getMonitorRects(monitors);
      test(monitors.size() > 0, "Should get at least one monitor rect back from getMonitorRegions!");
      test(monitors.size() < 64, "Either something's wrong, or you have a lot of monitors...");
      for (U32 i = 0; i < monitors.size(); ++i)
      {
         const RectI& region = monitors[i];
         Con::printf(" Monitor #%d region is (%d,%d) (%d,%d)", S32(i), region.point.x, region.point.y,
                     region.extent.x, region.extent.y);
         test(region.extent.x >= 1 && region.extent.y > 0, "Got an invalid rect for this monitor - no good.");
      }
   }
};

CreateInteractiveUnitTest(TestWinMgrCreate, "WindowManager/CreateAWindow")
{
   void handleMouseEvent(WindowId, U32, S32 x, S32 y, bool relative)
   {
      Con::printf("Mouse at %d, %d %s", x, y, relative ? "(relative)" : "(absolute)");
   }

   void handleAppEvent(WindowId, S32 event)
   {
      // Nothing is deleted here: the window must outlive the loop, and run deletes it afterwards.
      if (event == WindowEvent::CloseRequested)
         Process::requestShutdown();
   }

   void run() override
   {
      GFXDisplayMode mode;
      mode.width = 800;
      mode.height = 600;
      PlatformWindow* window = PlatformWindowManager::get()->createWindow(nullptr, mode);
      test(window != nullptr, "Didn't get a window back from the window manager, no good.");
      // Run may go on after a failed check, so a null window is turned away before its signals are
      // used.
      if (!window)
         return;
      window->mouseMoveSignal.notify(this, &TestWinMgrCreate::handleMouseEvent);
      window->appSignal.notify(this, &TestWinMgrCreate::handleAppEvent);

      while (Process::processEvents())
      {
      }

      // The handlers need no removal first, because the window's destructor clears its signals.
      delete window;
   }
};
