// The engine's own window-and-device tests run through unitTest_runTests with the OpenGL back end on the
// private X server. Each blocks the main thread in its process loop; another thread plays the person at
// the screen: it finds the windows, checks the colours they show, presses a key where the test reacts to
// one, and then asks the loop to stop.
#include "windowTestSupport.h"

#include "core/fsTestSupport.h"
#include "support/launcherScript.h"

#include "console/console.h"
#include "console/consoleCapture.h"
#include "core/util/journal/process.h"
#include "gfx/gfxInit.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

using namespace windowTest;

namespace
{
   /// The windows of this program that are on the screen, once `count` of them are.
   std::vector<unsigned long> findWindows(size_t count)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      std::vector<unsigned long> windows;
      while (std::chrono::steady_clock::now() < deadline)
      {
         const ToolResult found = xtool("xdotool", {"search", "--onlyvisible", "--name", "^Skelmore$"});
         windows.clear();
         std::istringstream ids(found.output);
         for (unsigned long id; ids >> id;)
            windows.push_back(id);
         if (windows.size() >= count)
            break;
         std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      return windows;
   }

   /// The colour at a point of a window (0xRRGGBB), or -1 when it cannot be read.
   long pixelAt(Display* display, unsigned long window, int x, int y)
   {
      XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
      if (!image)
         return -1;
      const long pixel = long(XGetPixel(image, 0, 0) & 0xFFFFFF);
      XDestroyImage(image);
      return pixel;
   }

   /// Waits until a window shows one of the colours; the last colour seen.
   long waitForColour(Display* display, unsigned long window, const std::vector<long>& wanted)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      long seen = -1;
      while (std::chrono::steady_clock::now() < deadline)
      {
         seen = pixelAt(display, window, 200, 200);
         if (std::find(wanted.begin(), wanted.end(), seen) != wanted.end())
            return seen;
         // The window may have been cleared by the server since it was painted: a change of its size
         // makes the test paint again.
         xtool("xdotool", {"windowsize", std::to_string(window), "400", "400"});
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      return seen;
   }

   /// The adapters the tests enumerate live as long as the program; they go with it.
   class AdapterCleanup : public ::testing::Environment
   {
   public:
      void TearDown() override { GFXInit::cleanup(); }
   };
   ::testing::Environment* const sAdapterCleanup = ::testing::AddGlobalTestEnvironment(new AdapterCleanup);

   class GFXSelfTests : public WindowTest
   {
   protected:
      void SetUp() override
      {
         WindowTest::SetUp();
         Con::setVariable("$pref::Video::D3D9Backend", "opengl");
         Process::getProcessSignal().notify(this, &GFXSelfTests::onFrame);
      }

      void TearDown() override
      {
         Process::getProcessSignal().remove(this, &GFXSelfTests::onFrame);
         Con::setVariable("$pref::Video::D3D9Backend", "");
         WindowTest::TearDown();
      }

      /// On the main thread, once a frame: the other thread's wish to stop becomes a shutdown request.
      void onFrame()
      {
         if (mStop.exchange(false))
            Process::requestShutdown();
      }

      std::vector<std::string> run(const char* name)
      {
         const char* args[] = {"unitTest_runTests", name};
         ConsoleCapture capture;
         Con::executeGlobal(2, args);
         return capture.texts();
      }

      std::atomic<bool> mStop{false};
   };

   void expectPassed(const std::vector<std::string>& lines, const char* name)
   {
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[1], std::string("-- Testing: ") + name + " (interactive)");
      EXPECT_EQ(lines.back(), "-- No reported failures");
      for (const std::string& line : lines)
         EXPECT_EQ(line.find("** Failed"), std::string::npos) << line;
   }
}

TEST_F(GFXSelfTests, SimpleGFXClearsItsWindow)
{
   long shown = -1;
   std::thread user(
      [&]
      {
         Display* display = XOpenDisplay(XvfbServer::displayName().c_str());
         const std::vector<unsigned long> windows = findWindows(1);
         if (display && windows.size() == 1)
            shown = waitForColour(display, windows[0], {0x00FFFF});
         if (display)
            XCloseDisplay(display);
         mStop = true;
      });
   const std::vector<std::string> lines = run("WindowManager/SimpleGFX");
   user.join();
   EXPECT_EQ(shown, 0x00FFFF);
   expectPassed(lines, "WindowManager/SimpleGFX");
   EXPECT_EQ(manager()->getFirstWindow(), nullptr);
}

TEST_F(GFXSelfTests, GFXMultiWindowGivesEachWindowItsColour)
{
   std::vector<long> shown;
   std::vector<long> expected;
   std::thread user(
      [&]
      {
         Display* display = XOpenDisplay(XvfbServer::displayName().c_str());
         const std::vector<unsigned long> windows = findWindows(4);
         // Each window's colour follows from its id a: red 100a, green 255, blue -50a - 1 (each AND 255).
         std::vector<long> colours;
         for (long a = 1; a <= 8; ++a)
            colours.push_back((((100 * a) & 255) << 16) | 0xFF00 | ((-50 * a - 1) & 255));
         // The windows open on top of each other: side by side, each shows its own colour.
         for (size_t i = 0; i < windows.size(); ++i)
            xtool("xdotool", {"windowmove", std::to_string(windows[i]), std::to_string((i % 2) * 420),
                              std::to_string((i / 2) * 360)});
         if (display)
            for (unsigned long window : windows)
               shown.push_back(waitForColour(display, window, colours));
         if (display)
            XCloseDisplay(display);
         mStop = true;
      });
   const std::vector<std::string> lines = run("WindowManager/GFXMultiWindow");
   user.join();
   ASSERT_EQ(shown.size(), 4u);
   std::sort(shown.begin(), shown.end());
   EXPECT_EQ(std::unique(shown.begin(), shown.end()), shown.end()) << "two windows show one colour";
   for (long colour : shown)
      EXPECT_EQ(colour & 0x00FF00, 0x00FF00);
   expectPassed(lines, "WindowManager/GFXMultiWindow");
}

TEST_F(GFXSelfTests, GFXJournaledMultiWindowDoesNothing)
{
   const std::vector<std::string> lines = run("WindowManager/GFXJournaledMultiWindow");
   expectPassed(lines, "WindowManager/GFXJournaledMultiWindow");
}

TEST_F(GFXSelfTests, FullscreenToggleRepaintsAndSwitchesOnAKey)
{
   long first = -1, later = -1;
   bool grew = false;
   std::thread user(
      [&]
      {
         Display* display = XOpenDisplay(XvfbServer::displayName().c_str());
         const std::vector<unsigned long> windows = findWindows(1);
         if (display && windows.size() == 1)
         {
            // The idle handler repaints with a colour that changes each frame (black before the first one,
            // which a loaded machine may take a while to show).
            const auto painted = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            first = pixelAt(display, windows[0], 100, 100);
            while (first == 0 && std::chrono::steady_clock::now() < painted)
            {
               std::this_thread::sleep_for(std::chrono::milliseconds(20));
               first = pixelAt(display, windows[0], 100, 100);
            }
            const auto repainted = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            later = first;
            while (later == first && std::chrono::steady_clock::now() < repainted)
            {
               std::this_thread::sleep_for(std::chrono::milliseconds(20));
               later = pixelAt(display, windows[0], 100, 100);
            }
            // A key pressed at the keyboard (XTEST) while the window has the focus; pressed again only when the
            // focus had not arrived in time and nothing happened.
            for (int attempt = 0; attempt < 5 && !grew; ++attempt)
            {
               xtool("xdotool", {"windowfocus", "--sync", std::to_string(windows[0])});
               xtool("xdotool", {"key", "space"});
               const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
               while (!grew && std::chrono::steady_clock::now() < deadline)
               {
                  XWindowAttributes attributes = {};
                  XGetWindowAttributes(display, Window(windows[0]), &attributes);
                  // Full screen covers the monitor when no window manager is there to do it.
                  grew = attributes.width > 400 && attributes.height > 400;
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
               }
            }
         }
         if (display)
            XCloseDisplay(display);
         mStop = true;
      });
   const std::vector<std::string> lines = run("GFX/TestFullscreenToggle");
   user.join();
   EXPECT_NE(first, later) << "the window was not repainted while idle";
   EXPECT_TRUE(grew) << "the key did not switch the window to full screen";
   expectPassed(lines, "GFX/TestFullscreenToggle");
}

TEST(ScriptDrawing, AScriptOpensAWindowDrawsAndSavesAScreenshot)
{
   // The launcher as a user runs it, on the private X server: a screenshot asked for before any device
   // exists is refused; one asked for while the toggle test's window repaints is written as a PNG of that
   // window's frame, whose colour follows the test's frame counter (red n, green 3n, blue 7n).
   SKELMORE_REQUIRE_XVFB();
   fstest::TempDir shots;
   const std::string shot = shots / "shot.png";
   const launchertest::ScriptRun run = launchertest::runScript("screenShot(\"" + shot +
                                                                  "\", \"PNG\");\n"
                                                                  "schedule(400, 0, \"screenShot\", \"" +
                                                                  shot +
                                                                  "\", \"PNG\");\n"
                                                                  "schedule(1500, 0, \"quit\");\n"
                                                                  "unitTest_runTests(\"GFX/TestFullscreenToggle\");\n",
                                                               60);
   EXPECT_EQ(run.exitCode, 0) << run.output;
   EXPECT_NE(run.output.find("Screenshot module not initialized by device"), std::string::npos) << run.output;
   EXPECT_NE(run.output.find("-- No reported failures"), std::string::npos) << run.output;
   const ToolResult check = runTool(
      {"/usr/bin/python3", "-c",
       "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\ncolours = set(im.convert('RGB').getdata())\n"
       "print(im.format, im.size[0], im.size[1], len(colours))\n"
       "r, g, b = colours.pop()\nprint('formula' if (g, b) == (3 * r % 256, 7 * r % 256) else 'other')\n",
       shot});
   EXPECT_EQ(check.exitCode, 0) << "no PNG was written";
   EXPECT_EQ(check.output, "PNG 400 400 1\nformula\n");
}
