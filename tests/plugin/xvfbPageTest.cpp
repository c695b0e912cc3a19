// The plug-in in a page on a real X server: the browser's plug-in window is an X window whose id reaches
// the real engine through "-window", the X server's size changes of that window reach the engine through
// the plug-in's hook, and the browser's X error handler is its own again once the engine is gone. The
// canvas's window is a child of the browser's and takes its sizes (seen from outside with xwininfo); an
// engine that finds no D3DX library beside itself fails its start and leaves the browser running.
#include "enginePage.h"

#include "support/xvfbServer.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <sstream>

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

   /// The browser's plug-in window: a mapped 640 x 480 X window of a connection of the test's own.
   struct HostWindow
   {
      Display* display = nullptr;
      Window window = 0;

      HostWindow()
      {
         display = XOpenDisplay(nullptr);
         if (!display)
         {
            ADD_FAILURE() << "no X display";
            EnginePage::finish();
         }
         window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0);
         XSelectInput(display, window, StructureNotifyMask);
         XMapWindow(display, window);
         XEvent event;
         EXPECT_TRUE(waitForEvent(display, window, MapNotify, event));
      }

      ~HostWindow()
      {
         XDestroyWindow(display, window);
         XCloseDisplay(display);
      }

      /// The X server resizes the window, and the browser's window system sends the size message it makes
      /// of the server's notice.
      void resize(NPNativeWindow handle, unsigned width, unsigned height)
      {
         XResizeWindow(display, window, width, height);
         XSync(display, False);
         XEvent event;
         ASSERT_TRUE(waitForEvent(display, window, ConfigureNotify, event));
         EXPECT_EQ(unsigned(event.xconfigure.width), width);
         hostWindows::resize(handle, uint32_t(event.xconfigure.width), uint32_t(event.xconfigure.height));
      }
   };

   /// What xwininfo tells of a window (ids in hexadecimal, as it prints them).
   struct WindowInfo
   {
      std::string parent;
      std::vector<std::string> children; ///< each child's line: id, name, geometry
      int width = -1, height = -1;
   };

   std::string hexId(unsigned long id)
   {
      std::ostringstream out;
      out << "0x" << std::hex << id;
      return out.str();
   }

   WindowInfo xwininfo(const std::string& id)
   {
      const auto field = [](const std::string& text, const std::string& label) {
         const std::size_t at = text.find(label);
         if (at == std::string::npos)
            return std::string();
         const std::size_t start = at + label.size();
         return text.substr(start, text.find('\n', start) - start);
      };
      WindowInfo info;
      const ToolResult sizes = runTool({XvfbServer::toolPath("xwininfo"), "-id", id});
      const ToolResult family = runTool({XvfbServer::toolPath("xwininfo"), "-children", "-id", id});
      EXPECT_EQ(sizes.exitCode, 0) << id;
      if (const std::string width = field(sizes.output, "Width: "); !width.empty())
         info.width = std::atoi(width.c_str());
      if (const std::string height = field(sizes.output, "Height: "); !height.empty())
         info.height = std::atoi(height.c_str());
      const std::string parent = field(family.output, "Parent window id: ");
      info.parent = parent.substr(0, parent.find(' '));
      // After the count line ("1 child:", "2 children:") one indented line per child.
      std::istringstream lines(family.output);
      bool listing = false;
      for (std::string line; std::getline(lines, line);)
      {
         const std::size_t text = line.find_first_not_of(' ');
         if (listing && text != std::string::npos && line.compare(text, 2, "0x") == 0)
            info.children.push_back(line.substr(text));
         else if (line.find(" child:") != std::string::npos || line.find(" children:") != std::string::npos)
            listing = true;
      }
      return info;
   }

   /// Polls xwininfo until the window has the size (the engine's requests reach the server in their time).
   WindowInfo waitForSize(const std::string& id, int width, int height)
   {
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      WindowInfo info = xwininfo(id);
      while ((info.width != width || info.height != height) && std::chrono::steady_clock::now() < end)
      {
         std::this_thread::sleep_for(std::chrono::milliseconds(10));
         info = xwininfo(id);
      }
      return info;
   }

   const char* const CanvasScript = R"(enableWinConsole(true);
$pref::Video::D3D9Backend = "recording";
new GuiControlProfile(GuiDefaultProfile);
new GuiControlProfile(GuiTooltipProfile);
new GuiCanvas(Canvas);
echo("canvas made");
)";

   void theCanvasWindowLivesInTheHostsWindow()
   {
      HostWindow host;
      EnginePage page;
      page.window = windowHandle(host.window);
      if (!page.install(CanvasScript))
         EnginePage::finish();
      // The page draws no text. fontconfig holds what it matched through encoded offsets, which the leak
      // scan in mid-run cannot follow: with a configuration of no fonts it matches nothing.
      const std::string fonts = page.dir / "fonts.conf";
      std::ofstream(fonts) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig/>\n";
      setenv("FONTCONFIG_FILE", fonts.c_str(), 1);
      EXPECT_EQ(page.open(), NPERR_NO_ERROR);
      EXPECT_TRUE(hostWindows::alerts().empty()) << hostWindows::alertTexts().front();
      EXPECT_NE(page.console().find("canvas made"), std::string::npos) << page.console();

      // The engine's window, of the initial video mode, is the one child of the host's window.
      const std::string hostId = hexId(host.window);
      const WindowInfo hostInfo = xwininfo(hostId);
      if (hostInfo.children.size() != 1)
      {
         ADD_FAILURE() << "the host's window has " << hostInfo.children.size() << " child windows";
         EnginePage::finish();
      }
      EXPECT_NE(hostInfo.children[0].find("\"Skelmore\""), std::string::npos) << hostInfo.children[0];
      const std::string engineId = hostInfo.children[0].substr(0, hostInfo.children[0].find(' '));
      WindowInfo engine = waitForSize(engineId, 800, 600);
      EXPECT_EQ(engine.parent, hostId);
      EXPECT_EQ(engine.width, 800);
      EXPECT_EQ(engine.height, 600);

      // The browser's resizes reach the engine window, smaller and larger, and the frames go on.
      for (const auto& [width, height] : {std::pair{1000, 700}, std::pair{640, 480}})
      {
         host.resize(page.window, unsigned(width), unsigned(height));
         engine = waitForSize(engineId, width, height);
         EXPECT_EQ(engine.width, width);
         EXPECT_EQ(engine.height, height);
         EXPECT_EQ(engine.parent, hostId);
         EXPECT_TRUE(hostWindows::fireTimer(page.window, 1));
      }
      EXPECT_EQ(hostWindows::browserReceived().back().lParam, intptr_t((480 << 16) | 640));
      EXPECT_TRUE(hostWindows::alerts().empty());

      EnginePage::scanForLeaks();
      page.close();
      EXPECT_FALSE(page.engineLoaded());
      // The engine took its window with it; the host's stays.
      EXPECT_TRUE(xwininfo(hostId).children.empty());
      EnginePage::finish();
   }

   void noD3DXFailsTheStartOnly()
   {
      HostWindow host;
      EnginePage page;
      page.window = windowHandle(host.window);
      page.engineWithoutItsLibraries = true;
      if (!page.install(CanvasScript))
         EnginePage::finish();
      EXPECT_EQ(page.open(), NPERR_GENERIC_ERROR);
      EXPECT_EQ(hostWindows::alertTexts(),
                std::vector<std::string>{"The plugin could not be initialized (internal initialization error)"});
      if (!hostWindows::alerts().empty())
         EXPECT_EQ(hostWindows::alerts()[0].owner, page.window);
      // The device was made, and its start found no helper library beside the engine.
      const std::string console = page.console();
      const std::size_t made = console.find("Device created");
      EXPECT_NE(made, std::string::npos) << console;
      if (made != std::string::npos)
         EXPECT_NE(console.find("Unsupported DirectX version!", made), std::string::npos) << console;
      // Not started, so not ticked: the timer was never set, and size messages reach no engine.
      EXPECT_FALSE(hostWindows::fireTimer(page.window, 1));
      EXPECT_FALSE(hostWindows::isHookedByPlugin(page.window));
      host.resize(page.window, 1000, 700);
      EXPECT_TRUE(page.engineLoaded());
      page.close();
      page.browser.unload();
      EXPECT_FALSE(page.engineLoaded());
      EnginePage::finish();
   }

   void runsInAnXWindow()
   {
      // The browser's own handler of X errors, which the engine replaces while it runs.
      XSetErrorHandler(&hostErrorHandler);
      HostWindow hostWindow;
      Display* const display = hostWindow.display;
      const Window host = hostWindow.window;
      XEvent event;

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

TEST(XvfbPage, TheEngineWindowIsAChildOfTheHostsAndFollowsItsSize)
{
   SKELMORE_REQUIRE_XVFB();
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(theCanvasWindowLivesInTheHostsWindow(), ::testing::ExitedWithCode(0), "");
}

TEST(XvfbPage, WithoutTheD3DXLibraryTheStartFailsButNotTheBrowser)
{
   SKELMORE_REQUIRE_XVFB();
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   // The engine's own message boxes go to standard error.
   EXPECT_EXIT(noD3DXFailsTheStartOnly(), ::testing::ExitedWithCode(0),
               "DirectX could not be started!(.|\n)*Failed to initialize game, shutting down\\.");
}
