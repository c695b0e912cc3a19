// Engine windows on a private X server: creation, placement, sizes, closing and embedding, checked from
// outside with the X tools and a connection of the test's own.
#include "windowTestSupport.h"

#include "console/console.h"
#include "console/consoleCapture.h"
#include "windowManager/windowPlacement.h"

#include <X11/Xatom.h>

#include <cstdlib>

using namespace windowTest;

namespace
{
   struct Geometry
   {
      std::string title;
      int width = -1, height = -1;
   };

   /// The text after `label` in xwininfo's output, up to the end of its line ("" when absent).
   std::string fieldAfter(const std::string& output, const std::string& label)
   {
      const std::size_t at = output.find(label);
      if (at == std::string::npos)
         return "";
      const std::size_t start = at + label.size();
      return output.substr(start, output.find('\n', start) - start);
   }

   /// What xwininfo says of a window: its name and client size.
   Geometry describe(const std::string& id)
   {
      const ToolResult info = xtool("xwininfo", {"-id", id});
      Geometry geometry;
      const std::string idLine = fieldAfter(info.output, "xwininfo: Window id: ");
      const std::size_t open = idLine.find('"');
      const std::size_t close = idLine.rfind('"');
      if (open != std::string::npos && close > open)
         geometry.title = idLine.substr(open + 1, close - open - 1);
      const std::string width = fieldAfter(info.output, "Width: ");
      const std::string height = fieldAfter(info.output, "Height: ");
      if (!width.empty())
         geometry.width = std::atoi(width.c_str());
      if (!height.empty())
         geometry.height = std::atoi(height.c_str());
      return geometry;
   }

   struct AppEvents
   {
      std::vector<S32> codes;
      void record(WindowId, S32 code) { codes.push_back(code); }
   };

   struct Resizes
   {
      std::vector<std::pair<S32, S32>> sizes;
      void record(WindowId, S32 width, S32 height) { sizes.emplace_back(width, height); }
   };
}

class Windows : public WindowTest
{
};

TEST_F(Windows, ANewWindowHasTheEngineNameAndTheModeSize)
{
   Win32Window* window = makeWindow(640, 480);
   ASSERT_NE(window, nullptr);
   const Geometry geometry = describe(idOf(window));
   EXPECT_EQ(geometry.title, "Skelmore");
   EXPECT_EQ(geometry.width, 640);
   EXPECT_EQ(geometry.height, 480);
   EXPECT_STREQ(window->getCaption(), "Skelmore");
   EXPECT_EQ(window->getClientExtent(), Point2I(640, 480));
   EXPECT_EQ(window->getVideoMode().width, 640);
   EXPECT_TRUE(window->isVisible());
   EXPECT_FALSE(window->isFocused());  // nobody gave it the focus

   // Centred on the 1024 x 768 screen (no window manager, so no frame and no panels); the top is held
   // to the left edge's value.
   const RectI bounds = window->getBounds();
   EXPECT_EQ(bounds, RectI(192, 144, 640, 480));

   EXPECT_EQ(manager()->getWindowById(window->getWindowId()), window);
   EXPECT_EQ(manager()->getWindowById(window->getWindowId() + 1000), nullptr);
   EXPECT_EQ(manager()->getFirstWindow(), window);
}

TEST_F(Windows, TheCaptionReadsBackInternedAndAnEmptyOneAsNull)
{
   Win32Window* window = makeWindow();
   ASSERT_NE(window, nullptr);
   EXPECT_TRUE(window->setCaption("Moor \xC3\xA9t\xC3\xA9"));
   EXPECT_EQ(describe(idOf(window)).title, "Moor \xC3\xA9t\xC3\xA9");
   const char* caption = window->getCaption();
   EXPECT_STREQ(caption, "Moor \xC3\xA9t\xC3\xA9");
   EXPECT_EQ(caption, window->getCaption());  // the same interned text
   window->setCaption("");
   EXPECT_EQ(window->getCaption(), nullptr);
}

TEST(WindowPlacement, CentringFollowsTheWorkAreaRules)
{
   struct Case
   {
      Point2I work, monitor;
      S32 left, top, right, bottom;  // the window rectangle, frame included
      WindowPlacement expected;
   } cases[] = {
      // Plain centring; halves round toward zero.
      {{1024, 768}, {1024, 768}, 0, 0, 640, 480, {192, 144, 640, 480}},
      {{1025, 769}, {1025, 769}, 0, 0, 641, 481, {192, 144, 641, 481}},
      // The frame's offsets move the window by their amount.
      {{1024, 768}, {1024, 768}, -4, -24, 644, 484, {184, 106, 648, 508}},
      // The top never lies below the left edge's value.
      {{1000, 1000}, {1000, 1000}, 0, 0, 900, 100, {50, 50, 900, 100}},
      // Too wide: the left stops at 0; no shrink while the window overhangs the monitor by more than 4.
      {{1024, 768}, {1024, 768}, 0, 0, 1200, 600, {0, 0, 1200, 600}},
      // Overhanging the work area by up to the monitor size plus 4: shrunk to the work area's edge.
      {{1024, 740}, {1024, 768}, 0, 0, 1028, 772, {0, 0, 1024, 740}},
      {{1024, 740}, {1024, 768}, 0, 0, 1029, 773, {0, 0, 1029, 773}},
      {{1000, 700}, {1024, 768}, 0, 0, 1010, 300, {0, 0, 1000, 300}},
      // A top above the screen is held at 0; overhanging the monitor by more than 4, nothing shrinks.
      {{200, 100}, {200, 100}, -10, -30, 150, 80, {10, 0, 160, 110}},
      {{200, 100}, {200, 100}, -10, -30, 150, 72, {10, 0, 160, 100}},
   };
   for (const Case& c : cases)
   {
      const WindowPlacement placement = centerInWorkArea(c.work, c.monitor, c.left, c.top, c.right, c.bottom);
      EXPECT_EQ(placement.left, c.expected.left) << c.right << "x" << c.bottom;
      EXPECT_EQ(placement.top, c.expected.top) << c.right << "x" << c.bottom;
      EXPECT_EQ(placement.width, c.expected.width) << c.right << "x" << c.bottom;
      EXPECT_EQ(placement.height, c.expected.height) << c.right << "x" << c.bottom;
   }
}

TEST_F(Windows, SettingTheCurrentClientExtentSendsNothingToTheServer)
{
   Win32Window* window = makeWindow(400, 300);
   ASSERT_NE(window, nullptr);
   Display* display = X11::getDisplay();
   XSync(display, False);
   // A query of the size costs what it costs; setting the same size must cost no more than that.
   const unsigned long beforeQuery = NextRequest(display);
   window->getClientExtent();
   const unsigned long queryCost = NextRequest(display) - beforeQuery;
   const unsigned long before = NextRequest(display);
   EXPECT_TRUE(window->setClientExtent(Point2I(400, 300)));
   EXPECT_EQ(NextRequest(display) - before, queryCost);

   Resizes resizes;
   window->resizeSignal.notify(&resizes, &Resizes::record);
   EXPECT_TRUE(window->setClientExtent(Point2I(420, 310)));
   EXPECT_TRUE(pumpUntil([&] { return !resizes.sizes.empty(); }));
   EXPECT_EQ(resizes.sizes.back(), std::make_pair(S32(420), S32(310)));
   EXPECT_EQ(describe(idOf(window)).width, 420);
   window->resizeSignal.remove(&resizes, &Resizes::record);
}

TEST_F(Windows, AResizeFromOutsideGivesTheNewClientSize)
{
   Win32Window* window = makeWindow(400, 300);
   ASSERT_NE(window, nullptr);
   Resizes resizes;
   window->resizeSignal.notify(&resizes, &Resizes::record);
   pumpFor(50);
   resizes.sizes.clear();

   xtool("xdotool", {"windowsize", "--sync", idOf(window), "512", "384"});
   EXPECT_TRUE(pumpUntil([&] { return !resizes.sizes.empty(); }));
   ASSERT_EQ(resizes.sizes.size(), 1u);
   EXPECT_EQ(resizes.sizes[0], std::make_pair(S32(512), S32(384)));
   // The window procedure keeps the current mode's size with the window's.
   EXPECT_EQ(window->getVideoMode().width, 512);
   EXPECT_EQ(window->getVideoMode().height, 384);
   window->resizeSignal.remove(&resizes, &Resizes::record);
}

TEST_F(Windows, ASizeMessageOfAMinimisedWindowNeverReachesTheDispatcher)
{
   Win32Window* window = makeWindow(400, 300);
   ASSERT_NE(window, nullptr);
   pumpFor(30);
   Resizes resizes;
   window->resizeSignal.notify(&resizes, &Resizes::record);
   const U32 queued = getQueuedWindowMessageCount();
   EXPECT_EQ(Win32Window::WindowProc(window->getPlatformData(), WinMessage::Size, WinSizeKind::Minimized,
                                     makeWordPair(10, 10)),
             0);
   EXPECT_EQ(getQueuedWindowMessageCount(), queued);
   EXPECT_TRUE(resizes.sizes.empty());
   window->resizeSignal.remove(&resizes, &Resizes::record);
}

TEST_F(Windows, TheDeleteRequestAsksToCloseAndTheScriptsQuitEndsTheLoop)
{
   Win32Window* window = makeWindow();
   ASSERT_NE(window, nullptr);
   AppEvents events;
   window->appSignal.notify(&events, &AppEvents::record);
   // What a game script does with the close request: it quits.
   Con::evaluate("function onTestWindowClose() { quit(); }");
   struct CloseToQuit
   {
      void handle(WindowId, S32 code)
      {
         if (code == WindowEvent::CloseRequested)
            Con::executefGlobal1("onTestWindowClose");
      }
   } closer;
   window->appSignal.notify(&closer, &CloseToQuit::handle);

   sendDeleteWindow(mObserver, window->getXWindow());
   const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
   int frames = 0;
   while (Process::processEvents() && std::chrono::steady_clock::now() < end)
   {
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
   }
   EXPECT_LT(std::chrono::steady_clock::now(), end) << "the loop did not end";
   EXPECT_EQ(std::count(events.codes.begin(), events.codes.end(), WindowEvent::CloseRequested), 1);
   EXPECT_TRUE(window->isVisible());  // the request alone closes nothing
   window->appSignal.remove(&events, &AppEvents::record);
   window->appSignal.remove(&closer, &CloseToQuit::handle);
}

TEST_F(Windows, DashWindowEmbedsTheEngineWindowInTheHostsWindow)
{
   const Window parent =
      XCreateSimpleWindow(mObserver, DefaultRootWindow(mObserver), 10, 10, 900, 700, 0, 0, 0x202020);
   XMapWindow(mObserver, parent);
   XSync(mObserver, False);

   const std::string id = std::to_string(parent);
   const char* argv[] = {"skelmore", "-window", id.c_str()};
   {
      ConsoleCapture capture;
      manager()->processCmdLineArgs(3, argv);
      EXPECT_TRUE(capture.contains("HWND from command line: " + id)) << capture.text();
   }
   Win32Window* window = makeWindow(320, 200);
   ASSERT_NE(window, nullptr);

   Window root = 0, actualParent = 0, *children = nullptr;
   unsigned count = 0;
   ASSERT_TRUE(XQueryTree(mObserver, window->getXWindow(), &root, &actualParent, &children, &count));
   if (children)
      XFree(children);
   EXPECT_EQ(actualParent, parent);
   // A child is placed at its parent's corner with the mode's size, not centred.
   EXPECT_EQ(window->getClientExtent(), Point2I(320, 200));
   EXPECT_EQ(window->getBounds(), RectI(10, 10, 320, 200));
   EXPECT_TRUE(window->isVisible());

   delete window;
   forget(window);
   manager()->setParentWindow(nullptr);
   XDestroyWindow(mObserver, parent);
   XSync(mObserver, False);
}

TEST_F(Windows, AParentThatDoesNotExistMakesNoWindow)
{
   const char* argv[] = {"skelmore", "-window", "123456"};
   manager()->processCmdLineArgs(3, argv);
   ConsoleCapture capture;
   EXPECT_EQ(makeWindow(), nullptr);
   EXPECT_TRUE(capture.contains("Win32WindowManager::createWindow - Could not create window!")) << capture.text();
   EXPECT_EQ(manager()->getFirstWindow(), nullptr);
   manager()->setParentWindow(nullptr);
}

TEST_F(Windows, DesktopQueriesDescribeTheServersScreen)
{
   EXPECT_EQ(manager()->getPrimaryDesktopArea(), RectI(0, 0, 1024, 768));
   EXPECT_EQ(manager()->getDesktopResolution(), Point2I(1024, 768));
   EXPECT_EQ(manager()->getDesktopBitDepth(), 32);
   Vector<RectI> monitors;
   manager()->getMonitorRects(monitors);
   ASSERT_EQ(monitors.size(), 1u);
   EXPECT_EQ(monitors[0], RectI(0, 0, 1024, 768));
}

TEST_F(Windows, AChangeOfFullScreenLowersAndRaisesTheCurtainOnlyThen)
{
   Win32Window* window = makeWindow(400, 300);
   ASSERT_NE(window, nullptr);
   GFXDisplayMode mode = window->getVideoMode();
   {
      ConsoleCapture capture;
      mode.width = 500;
      window->setVideoMode(mode);
      EXPECT_FALSE(capture.mentions("invoking curtain")) << capture.text();
   }
   EXPECT_EQ(window->getClientExtent(), Point2I(500, 300));

   ConsoleCapture capture;
   mode.fullScreen = true;
   window->setVideoMode(mode);
   EXPECT_TRUE(capture.contains("Win32Window::setVideoMode - invoking curtain"));
   EXPECT_FALSE(manager()->hasCurtain());  // raised again once the switch is done
   // No window manager acts on the state, so the window covers the monitor itself.
   EXPECT_EQ(window->getClientExtent(), Point2I(1024, 768));

   mode.fullScreen = false;
   mode.width = 400;
   window->setVideoMode(mode);
   EXPECT_EQ(window->getClientExtent(), Point2I(400, 300));
}
