// The plug-in in a page on a real X server: the browser's plug-in window is an X window whose id reaches
// the real engine through "-window", the X server's size changes of that window reach the engine through
// the plug-in's hook, and the browser's X error handler is its own again once the engine is gone.
#include "enginePage.h"

#include "support/xvfbServer.h"

#include <X11/Xlib.h>

using namespace pluginTest;

namespace
{
   int sHostErrors = 0;
   int hostErrorHandler(Display*, XErrorEvent*)
   {
      ++sHostErrors;
      return 0;
   }

   /// Waits for the window's next event of that type (false after 10 s).
   bool waitForEvent(Display* display, Window window, int type, XEvent& event)
   {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (std::chrono::steady_clock::now() < end)
      {
         if (XCheckTypedWindowEvent(display, window, type, &event))
            return true;
         std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return false;
   }

   void runsInAnXWindow()
   {
      // The browser's own handler of X errors, which the engine replaces while it runs.
      XSetErrorHandler(&hostErrorHandler);
      Display* display = XOpenDisplay(nullptr);
      if (!display)
      {
         ADD_FAILURE() << "no X display";
         EnginePage::finish();
      }
      const Window host = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0);
      XSelectInput(display, host, StructureNotifyMask);
      XMapWindow(display, host);
      XEvent event;
      EXPECT_TRUE(waitForEvent(display, host, MapNotify, event));

      EnginePage page;
      page.window = windowHandle(host);
      if (!page.install("enableWinConsole(true);\necho(\"started with \" @ $Game::argv1 @ \" \" @ $Game::argv2);\n"))
         EnginePage::finish();
      EXPECT_EQ(page.open(), NPERR_NO_ERROR);
      EXPECT_TRUE(hostWindows::alerts().empty());
      const std::string console = page.console();
      EXPECT_NE(console.find("started with -window " + std::to_string(host)), std::string::npos) << console;

      // The X server resizes the window; the browser's window system turns that into a size message.
      XResizeWindow(display, host, 800, 600);
      XSync(display, False);
      ASSERT_TRUE(waitForEvent(display, host, ConfigureNotify, event));
      EXPECT_EQ(event.xconfigure.width, 800);
      hostWindows::resize(page.window, uint32_t(event.xconfigure.width), uint32_t(event.xconfigure.height));
      hostWindows::fireTimer(page.window, 1);
      ASSERT_FALSE(hostWindows::browserReceived().empty());
      EXPECT_EQ(hostWindows::browserReceived().back().lParam, intptr_t((600 << 16) | 800));

      EnginePage::scanForLeaks();
      page.close();
      EXPECT_FALSE(page.engineLoaded());
      // With the engine gone, the browser's handler is back and takes the browser's errors.
      const XErrorHandler current = XSetErrorHandler(&hostErrorHandler);
      EXPECT_EQ(current, &hostErrorHandler);
      XDestroyWindow(display, 0x7FFFFFF);
      XSync(display, False);
      EXPECT_EQ(sHostErrors, 1);
      XDestroyWindow(display, host);
      XCloseDisplay(display);
      EnginePage::finish();
   }
}

TEST(XvfbPage, TheEngineTakesTheBrowsersXWindowAndItsSizes)
{
   SKELMORE_REQUIRE_XVFB();
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // The engine's window manager takes the handle (it says so before the console is shown).
   EXPECT_EXIT(runsInAnXWindow(), ::testing::ExitedWithCode(0), "HWND from command line: [1-9][0-9]*\n");
}
