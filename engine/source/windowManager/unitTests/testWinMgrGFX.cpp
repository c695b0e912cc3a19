// The engine's own tests of windows that a graphics device draws: one window, four windows on one device,
// and a window that switches between windowed and full screen on a key. Each runs the process loop until
// the program is asked to quit.
#include "console/console.h"
#include "core/util/journal/process.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxInit.h"
#include "gfx/gfxTarget.h"
#include "platform/platformTime.h"
#include "util/unitTest.h"
#include "windowManager/platformWindow.h"
#include "windowManager/platformWindowMgr.h"

using namespace UnitTesting;

namespace
{
   /// Device 0 of the Direct3D 9 adapters, or null.
   GFXDevice* createDeviceZero()
   {
      GFXInit::enumerateAdapters();
      GFXAdapter* adapter = GFXInit::getAdapterOfType(Direct3D9);
      return adapter ? GFXInit::createDevice(adapter) : nullptr;
   }

   GFXDisplayMode windowMode(U32 width, U32 height, bool fullScreen = false)
   {
      GFXDisplayMode mode;
      mode.width = width;
      mode.height = height;
      mode.fullScreen = fullScreen;
      return mode;
   }

   /// Device 0, checked as every test here checks it.
   GFXDevice* openDevice(UnitTest& check)
   {
      GFXDevice* device = createDeviceZero();
      check.test(device != nullptr, "Unable to create d3d9 device #0.");
      return device;
   }

   /// A 400 x 400 window on the device, checked likewise.
   PlatformWindow* openWindow(UnitTest& check, GFXDevice* device)
   {
      PlatformWindow* window = PlatformWindowManager::get()->createWindow(device, windowMode(400, 400));
      check.test(window != nullptr, "Didn't get a window back from the window manager, no good.");
      return window;
   }

   /// The process loop, until the program is asked to stop.
   void runProcessLoop()
   {
      while (Process::processEvents())
      {
      }
   }

   /// Makes the window's target current, clears it (colour, depth 1, stencil 0) and shows it.
   void paint(GFXDevice* device, PlatformWindow* window, ColorI colour)
   {
      GFXWindowTarget* target = window ? window->getGFXTarget() : nullptr;
      if (!target)
         return;
      device->beginScene();
      device->setActiveRenderTarget(target);
      device->clear(GFXClearTarget | GFXClearZBuffer | GFXClearStencil, colour, 1.0f, 0);
      device->endScene();
      target->present();
   }

   /// The colour of a window of the multi-window test: red and blue from its id.
   ColorI windowColour(WindowId id)
   {
      const S32 a = S32(id);
      return ColorI(U8((100 * a) & 255), 255, U8((-50 * a - 1) & 255), 255);
   }
}

CreateInteractiveUnitTest(TestWinMgrGFXInit, "WindowManager/SimpleGFX")
{
   GFXDevice* mDevice = nullptr;
   PlatformWindow* mWindow = nullptr;

   void handleDrawEvent(WindowId)
   {
      // 0xFF00FFFF read as the device reads a colour: opaque, no red, full green and blue.
      paint(mDevice, mWindow, ColorI(0x00, 0xFF, 0xFF, 0xFF));
   }

   void handleDisplayChange(WindowId id, S32, S32)
   {
      handleDrawEvent(id);
   }

   void run() override
   {
      mDevice = openDevice(*this);
      if (!mDevice)
         return;
      mWindow = openWindow(*this, mDevice);
      if (mWindow)
      {
         mWindow->displaySignal.notify(this, &TestWinMgrGFXInit::handleDrawEvent);
         mWindow->resizeSignal.notify(this, &TestWinMgrGFXInit::handleDisplayChange);
         handleDrawEvent(mWindow->getWindowId());

         runProcessLoop();

         mWindow->displaySignal.remove(this, &TestWinMgrGFXInit::handleDrawEvent);
         mWindow->resizeSignal.remove(this, &TestWinMgrGFXInit::handleDisplayChange);
      }
      // The window's target draws through the device: the window goes first.
      delete mWindow;
      delete mDevice;
   }
};

CreateInteractiveUnitTest(TestWinMgrGFXInitMultiWindow, "WindowManager/GFXMultiWindow")
{
   enum
   {
      NumWindows = 4
   };
   GFXDevice* mDevice = nullptr;
   PlatformWindow* mWindows[NumWindows] = {};

   void drawAll()
   {
      for (PlatformWindow* window : mWindows)
         if (window)
            paint(mDevice, window, windowColour(window->getWindowId()));
   }

   void handleDrawEvent(WindowId)
   {
      drawAll();
   }
   void handleDisplayChange(WindowId, S32, S32)
   {
      drawAll();
   }

   void run() override
   {
      mDevice = openDevice(*this);
      if (!mDevice)
         return;
      for (PlatformWindow*& window : mWindows)
      {
         window = openWindow(*this, mDevice);
         if (!window)
            continue;
         window->displaySignal.notify(this, &TestWinMgrGFXInitMultiWindow::handleDrawEvent);
         window->resizeSignal.notify(this, &TestWinMgrGFXInitMultiWindow::handleDisplayChange);
      }
      drawAll();

      runProcessLoop();

      for (PlatformWindow* window : mWindows)
         if (window)
         {
            window->displaySignal.remove(this, &TestWinMgrGFXInitMultiWindow::handleDrawEvent);
            window->resizeSignal.remove(this, &TestWinMgrGFXInitMultiWindow::handleDisplayChange);
         }
      for (PlatformWindow* window : mWindows)
         delete window;
      delete mDevice;
   }
};

CreateInteractiveUnitTest(TestJournaledMultiWindowGFX, "WindowManager/GFXJournaledMultiWindow"){void run() override{}};

CreateInteractiveUnitTest(GFXTestFullscreenToggle, "GFX/TestFullscreenToggle")
{
   GFXDevice* mDevice = nullptr;
   PlatformWindow* mWindow = nullptr;
   U32 mFrame = 0;

   void handleDrawEvent(WindowId)
   {
      ++mFrame;
      paint(mDevice, mWindow, ColorI(U8(mFrame), U8(mFrame * 3), U8(mFrame * 7), 255));
   }

   void handleIdle()
   {
      handleDrawEvent(mWindow->getWindowId());
      Platform::sleep(10);
   }

   void handleKey(WindowId, U32, U32 action, U16)
   {
      if (action != WindowAction::Make)
         return;
      const bool toFullScreen = !mWindow->getVideoMode().fullScreen;
      mWindow->setVideoMode(toFullScreen ? windowMode(800, 600, true) : windowMode(400, 400));
   }

   void run() override
   {
      mDevice = openDevice(*this);
      if (!mDevice)
         return;
      mWindow = openWindow(*this, mDevice);
      if (mWindow)
      {
         mWindow->displaySignal.notify(this, &GFXTestFullscreenToggle::handleDrawEvent);
         mWindow->idleSignal.notify(this, &GFXTestFullscreenToggle::handleIdle);
         mWindow->keySignal.notify(this, &GFXTestFullscreenToggle::handleKey);

         runProcessLoop();

         mWindow->displaySignal.remove(this, &GFXTestFullscreenToggle::handleDrawEvent);
         mWindow->idleSignal.remove(this, &GFXTestFullscreenToggle::handleIdle);
         mWindow->keySignal.remove(this, &GFXTestFullscreenToggle::handleKey);
      }
      // The window's target draws through the device: the window goes first.
      delete mWindow;
      delete mDevice;
   }
};
