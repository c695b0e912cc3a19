// The canvas's window on the program's Xvfb, seen from outside with the X tools: its size and minimum,
// the menu call, a resize from outside reaching the script and the layers, the close request's three
// answers; the canvas without a window (only the null device); the instance lock between two engines.
#include "../canvasTestFixture.h"
#include "platformWin32/winInstanceLock.h"
#include "support/launcherScript.h"

#include "../../windowManager/windowTestSupport.h" // X11 last: its macros clash with the engine's key names

#include <filesystem>
#include <unistd.h>

using namespace guitest;

namespace
{
   /// One line of a tool's output that starts with the label, without it; "" when there is none.
   std::string field(const std::string& output, const std::string& label)
   {
      // The label is matched at its first occurrence anywhere in the output, so callers pass its
      // leading blanks and colon too. For "  Width: 720\n" the label is 9 characters long, the
      // newline is at 12, and the 12 - 0 - 9 = 3 characters from 9 on give "720".
      const size_t at = output.find(label);
      if (at == std::string::npos)
         return "";
      const size_t end = output.find('\n', at);
      return output.substr(at + label.size(), end == std::string::npos ? std::string::npos : end - at - label.size());
   }

   class CanvasWindowTest : public CanvasTest
   {
   protected:
      // Asks window() again on each call, so it follows the current canvas. Tests assert that
      // there is a window before they use it.
      std::string xid() { return windowTest::idOf(window()); }
   };
}

TEST_F(CanvasWindowTest, ANewCanvasGetsAWindowOfTheInitialModeAndMakesItsMenus)
{
   // Both the mode and the menu function must exist before makeCanvas(), since the window's size
   // and the menu call are settled while the canvas is made. 720 by 540 is above the minimum
   // checked below, so the two sizes cannot be mistaken for each other.
   Con::setVariable("$pref::Video::mode", "720 540 false 32 60 0");
   eval("function Canvas::onCreateMenu(%this) { echo(\"menus for\" SPC %this.getName()); }");
   // Started before the canvas is made, or the echo of onCreateMenu would be missed.
   ConsoleCapture console;
   ASSERT_NE(makeCanvas(), nullptr);
   ASSERT_NE(window(), nullptr) << console.text();
   EXPECT_TRUE(console.contains("menus for Canvas")) << console.text();

   windowTest::pump();
   const ToolResult info = windowTest::xtool("xwininfo", {"-id", xid()});
   ASSERT_EQ(info.exitCode, 0) << info.output;
   EXPECT_EQ(field(info.output, "  Width: "), "720");
   EXPECT_EQ(field(info.output, "  Height: "), "540");
   const ToolResult hints = windowTest::xtool("xprop", {"-id", xid(), "WM_NORMAL_HINTS"});
   EXPECT_NE(hints.output.find("minimum size: 640 by 480"), std::string::npos) << hints.output;
   EXPECT_EQ(eval("Canvas.getVideoMode();"), "720 540 false 32 60 0");
}

TEST_F(CanvasWindowTest, AResizeFromOutsideReachesTheScriptAndTheLayersAtTheNextFrame)
{
   Con::setVariable("$pref::Video::mode", "640 480 false 32 60 0");
   // Leaves the size in a global that the C++ side can poll, joined by a blank: "800 600".
   eval("function Canvas::onResize(%this, %w, %h) { $Test::resized = %w SPC %h; }");
   ASSERT_NE(makeCanvas("new GuiControl(Content); new GuiControl(Dialog) { position = \"5 5\"; extent = \"20 20\"; };"),
             nullptr);
   ASSERT_NE(window(), nullptr);
   eval("Canvas.setContent(Content); Canvas.pushDialog(Dialog, 1);");
   frame();
   EXPECT_EQ(eval("Content.getExtent();"), "640 480");
   EXPECT_EQ(eval("Dialog.getExtent();"), "640 480") << "every layer covers the window";

   // The tool waits for the window to have its new size, but the engine still has to take in the
   // event. That is why the script's answer is polled for next, and why no frame may run before
   // the check that Content is still 640 by 480.
   windowTest::xtool("xdotool", {"windowsize", "--sync", xid(), "800", "600"});
   ASSERT_TRUE(windowTest::pumpUntil([] { return std::string(Con::getVariable("$Test::resized")) == "800 600"; }));
   EXPECT_EQ(eval("Content.getExtent();"), "640 480") << "layers follow at the next frame";
   frame();
   EXPECT_EQ(eval("Canvas.getExtent();"), "800 600");
   EXPECT_EQ(eval("Content.getExtent();"), "800 600");
   EXPECT_EQ(eval("Dialog.getExtent();"), "800 600");
   EXPECT_EQ(eval("Dialog.getPosition();"), "0 0");
}

TEST_F(CanvasWindowTest, ACloseRequestAsksTheCanvasElseTheGlobalFunctionElseEndsTheLoop)
{
   ASSERT_NE(makeCanvas(), nullptr);
   ASSERT_NE(window(), nullptr);
   // A connection of its own, so the request comes from outside the engine's connection to the
   // display. It is opened once and serves all three requests.
   Display* observer = XOpenDisplay(XvfbServer::displayName().c_str());
   ASSERT_NE(observer, nullptr);
   const unsigned long xwindow = static_cast<Win32Window*>(window())->getXWindow();
   // Frames until the loop ends or the script heard the request; whether the loop ended.
   auto requestClose = [&]
   {
      // An answer left over from the request before would end the wait at once and pass for a new
      // one.
      Con::setVariable("$Test::closed", "");
      windowTest::sendDeleteWindow(observer, xwindow);
      // Bounds the wait, so an unanswered request fails the test after three seconds instead of
      // hanging it.
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (std::chrono::steady_clock::now() < end)
      {
         // Asked before the variable is looked at: a false here is the loop ending, which is the
         // answer expected while no script function is defined. The window survives it, as the
         // later requests go to the same xwindow.
         if (!Process::processEvents())
            return true;
         if (Con::getVariable("$Test::closed")[0])
            return false;
         std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      // The false below also means "the script answered", so the failure has to be recorded here;
      // EXPECT_FALSE alone would let a timeout pass.
      ADD_FAILURE() << "nothing answered the close request";
      return false;
   };

   // Each answer in turn, as scripts define more of them (a function cannot be taken back).
   EXPECT_TRUE(requestClose()) << "without an answer the main loop ends";
   eval("function onWindowClose(%canvas) { $Test::closed = \"global\" SPC %canvas.getName(); }");
   EXPECT_FALSE(requestClose());
   EXPECT_EQ(std::string(Con::getVariable("$Test::closed")), "global Canvas");
   // The global function is still defined at this point, so reading "canvas" and not "global
   // Canvas" shows that the canvas's own method is preferred and that only one of the two is
   // called last.
   eval("function Canvas::onWindowClose(%this) { $Test::closed = \"canvas\"; }");
   EXPECT_FALSE(requestClose());
   EXPECT_EQ(std::string(Con::getVariable("$Test::closed")), "canvas");
   EXPECT_TRUE(window()->isVisible()) << "the request alone closes nothing";
   XCloseDisplay(observer);
}

TEST_F(CanvasWindowTest, WithOnlyTheNullDeviceThereIsNoWindowAndTheCanvasStaysUsable)
{
   // Set before makeCanvas(), because the canvas looks for its device while it is being made.
   Con::setVariable("$pref::Video::displayDevice", "NullDevice");
   ASSERT_NE(makeCanvas("new GuiControl(Content); new GuiControl(Dialog);"), nullptr);
   GuiCanvas* c = canvas();
   EXPECT_EQ(c->getPlatformWindow(), nullptr);
   EXPECT_EQ(c->getWindowClientSize(), Point2I(-1, -1));

   // Each row is a call that needs a window and the one error it must report. Some go through the
   // script and some straight to the canvas, so both ways in are covered.
   const struct
   {
      const char* what;
      std::function<void()> call;
      const char* error;
   } cases[] = {
      {"enableKeyboardTranslation", [&] { c->enableKeyboardTranslation(); },
       "GuiCanvas::enableKeyboardTranslation - no window present!"},
      {"disableKeyboardTranslation", [&] { c->disableKeyboardTranslation(); },
       "GuiCanvas::disableKeyboardTranslation - no window present!"},
      {"setNativeAcceleratorsEnabled", [&] { c->setNativeAcceleratorsEnabled(true); },
       "GuiCanvas::setNativeAcceleratorsEnabled - no window present!"},
      {"repaint", [&] { eval("Canvas.repaint();"); }, "GuiCanvas::renderFrame - no window present!"},
      {"swapBuffers", [&] { c->swapBuffers(); }, "GuiCanvas::swapBuffers - no window present!"},
      {"setCursorPos", [&] { eval("Canvas.setCursorPos(\"3 4\");"); }, "GuiCanvas::setCursorPos - no window present!"},
      {"a mouse event", [&] { press(0); }, "GuiCanvas::processMouseEvent - no window present!"},
   };
   for (const auto& k : cases)
   {
      // A fresh capture for each row: comparing the whole list then proves that the call reports
      // exactly one error, with nothing carried over from the row before.
      ConsoleCapture console;
      k.call();
      EXPECT_EQ(console.errors(), std::vector<std::string>{k.error}) << k.what;
   }

   // Everything else works without one, or answers its "none".
   ConsoleCapture console;
   eval("Canvas.setContent(Content); Canvas.pushDialog(Dialog, 2);");
   EXPECT_EQ(eval("Canvas.getContent();"), eval("Content.getId();"));
   // The setCursorPos row above reported its error, yet the position was kept.
   EXPECT_EQ(eval("Canvas.getCursorPos();"), "3 4");
   EXPECT_EQ(eval("Canvas.getVideoMode();"), "");
   EXPECT_EQ(eval("Canvas.getModeCount();"), "0");
   EXPECT_EQ(eval("Canvas.isFullscreen();"), "0");
   EXPECT_EQ(eval("Canvas.isMinimized();"), "0");
   eval("Canvas.setVideoMode(800, 600, false); Canvas.toggleFullscreen(); Canvas.minimizeWindow();"
        "Canvas.setWindowTitle(\"untitled\");");
   // Unlike repaint() in the table, paint() without a window reports nothing.
   c->paint();
   EXPECT_TRUE(console.errors().empty()) << console.text();
   EXPECT_EQ(eval("Dialog.getRoot();"), eval("Canvas.getId();"));
}

TEST_F(CanvasWindowTest, ASecondEngineCannotClaimTheIdentifierThisOneHolds)
{
   // The process id keeps test runs that go on at the same time from claiming each other's
   // identifier.
   const std::string id = "canvas-test-" + std::to_string(getpid());
   EXPECT_EQ(eval("excludeOtherInstance(\"" + id + "\");"), "1");
   // The other engine asks for two identifiers. The first is held here and gives 0; the second is
   // free and gives 1, so the refusal concerns the identifier and not the second engine as such.
   const launchertest::ScriptRun run = launchertest::runScript("echo(excludeOtherInstance(\"" + id +
                                                               "\") SPC excludeOtherInstance(\"" + id + "-other\"));");
   EXPECT_EQ(run.exitCode, 0) << run.output;
   EXPECT_EQ(run.output, "0 1\n");
   for (const std::string& name : {id, id + "-other"})
   {
      // With an error code given, remove() does not throw for a failed removal, so cleaning up
      // cannot fail the test.
      std::error_code ignored;
      std::filesystem::remove(WinInstanceLock::getLockFilePath(name.c_str()).utf8(), ignored);
   }
}

TEST_F(CanvasWindowTest, ACanvasThatCannotRegisterLeavesNoWindowAndNoFrameBehind)
{
   // Without the default profile the canvas cannot register, which is the failure this test needs.
   eval("GuiDefaultProfile.delete();");
   ConsoleCapture console;
   eval("new GuiCanvas(Canvas);");
   EXPECT_EQ(canvas(), nullptr);
   EXPECT_TRUE(console.mentions("GuiDefaultProfile does not exist")) << console.text();
   Vector<PlatformWindow*> windows;
   PlatformWindowManager::get()->getWindows(windows);
   EXPECT_TRUE(windows.empty()) << "its window went with it";
   // True means that the main loop goes on: running it once more shows that no frame still reaches
   // for the canvas that failed.
   EXPECT_TRUE(Process::processEvents()) << "a frame without it";
}
