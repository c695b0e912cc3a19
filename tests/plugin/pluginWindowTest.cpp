// The plug-in window: the hook on the browser's window, size changes passed to the engine, the 1 ms tick
// with its guard against a tick inside a tick, and what detaching undoes.
#include "pluginFixture.h"

#include "window/pluginWindow.h"

#include <dlfcn.h>

using namespace pluginTest;

namespace
{
   const NPNativeWindow Window = windowHandle(0x600011);

   using PluginWindowHook = PluginFixture;

   // A timer message dispatched by the engine inside its own frame.
   void timerInsideTick()
   {
      // Plain and without arguments, so that it can be set as the stub's onTick hook.
      hostWindows::fireTimer(Window, PluginWindow::TickTimerId);
   }
}

TEST_F(PluginWindowHook, AttachHooksTheWindowOnceAndTicksEveryMillisecond)
{
   ASSERT_TRUE(openAttached(Window));
   // The same window again succeeds but must change nothing: the counts below stay at one hook,
   // one timer and one engine start.
   EXPECT_EQ(browser.setWindow(Window), NPERR_NO_ERROR);
   const hostWindows::Window& record = hostWindows::window(Window);
   EXPECT_EQ(record.hooksInstalled, 1);
   EXPECT_EQ(record.timersStarted, 1);
   ASSERT_EQ(record.timers.count(1), 1u);
   EXPECT_EQ(record.timers.at(1).periodMs, 1u);
   EXPECT_TRUE(record.clipChildren);
   EXPECT_NE(record.userData, nullptr);
   EXPECT_EQ(stubLines("varnok_engineinit").size(), 1u);

   // Clears the start-up calls, so the comparison of the whole log shows three ticks and nothing
   // else.
   stubReset();
   for (int i = 0; i < 3; ++i)
      EXPECT_TRUE(hostWindows::fireTimer(Window, 1));
   EXPECT_EQ(stubLines(), std::vector<std::string>(3, "varnok_enginetick"));
}

TEST_F(PluginWindowHook, SizeChangesReachTheEngineAndEveryMessageTheBrowser)
{
   ASSERT_TRUE(openAttached(Window));
   stubReset();
   // Width and height are unsigned 16-bit values: 0x8000 has to arrive as 32768, not as -32768,
   // and 0xFFFF as 65535, not as -1.
   const struct
   {
      uint32_t width, height;
      const char* call;
   } sizes[] = {{800, 600, "varnok_resizewindow 800 600"},
                {0xFFFF, 0xFFFF, "varnok_resizewindow 65535 65535"},
                {0, 0, "varnok_resizewindow 0 0"},
                {1, 0x8000, "varnok_resizewindow 1 32768"}};
   std::vector<std::string> expected;
   for (const auto& s : sizes)
   {
      hostWindows::resize(Window, s.width, s.height);
      expected.push_back(s.call);
   }
   // A message that is no resize: it adds nothing to the expected engine calls but must still
   // reach the browser.
   hostWindows::send(Window, 0x0100, 65, 0);
   EXPECT_EQ(stubLines(), expected);
   // The browser's own procedure saw all five, unchanged.
   ASSERT_EQ(hostWindows::browserReceived().size(), 5u);
   // Both 16-bit halves are full here, so the packed size is 0xFFFFFFFF and must pass without
   // being altered.
   EXPECT_EQ(hostWindows::browserReceived()[1].lParam, intptr_t(0xFFFFFFFF));
   EXPECT_EQ(hostWindows::browserReceived()[4].message, 0x0100u);
}

TEST_F(PluginWindowHook, AFailedStartLeavesTheBrowsersProcedure)
{
   ASSERT_TRUE(install());
   // Set before the window is given, because setWindow() is what starts the engine; newInstance()
   // still succeeds.
   stubControl()->initResult = 0;
   ASSERT_EQ(browser.newInstance(), NPERR_NO_ERROR);
   EXPECT_EQ(browser.setWindow(Window), NPERR_GENERIC_ERROR);
   EXPECT_FALSE(hostWindows::isHookedByPlugin(Window));
   EXPECT_EQ(hostWindows::window(Window).userData, nullptr);
   EXPECT_TRUE(hostWindows::window(Window).timers.empty());

   stubReset();
   // With the hook undone, a resize goes to the browser's procedure alone and makes no engine
   // call.
   hostWindows::resize(Window, 640, 480);
   EXPECT_EQ(stubLog(), std::string());
   EXPECT_EQ(hostWindows::browserReceived().size(), 1u);
}

TEST_F(PluginWindowHook, ATimerMessageInsideATickStartsNoSecondTick)
{
   ASSERT_TRUE(openAttached(Window));
   stubReset();
   // The hook runs inside the engine's tick and fires the timer again. Without the guard, the
   // inner message would start another tick, which would run the hook again, and so on without
   // end.
   stubControl()->onTick = &timerInsideTick;
   EXPECT_TRUE(hostWindows::fireTimer(Window, 1));
   EXPECT_EQ(stubLines(), std::vector<std::string>{"varnok_enginetick"});
   // The guard is down again once the outer tick is over.
   stubControl()->onTick = nullptr;
   EXPECT_TRUE(hostWindows::fireTimer(Window, 1));
   // The log was not cleared in between, so two entries mean one tick for each outer message.
   EXPECT_EQ(stubLines(), std::vector<std::string>(2, "varnok_enginetick"));
}

TEST_F(PluginWindowHook, DetachStopsTheTimerRestoresTheWindowAndUnloads)
{
   ASSERT_TRUE(openAttached(Window));
   stubReset();
   EXPECT_EQ(browser.destroy(), NPERR_NO_ERROR);
   // The order matters: shutdown is signalled first, one more tick runs with the signal set, and
   // then the engine is shut down.
   EXPECT_EQ(stubLines(), (std::vector<std::string>{"varnok_enginesignalshutdown", "varnok_enginetick",
                                                     "varnok_engineshutdown"}));
   EXPECT_FALSE(hostWindows::isHookedByPlugin(Window));
   EXPECT_TRUE(hostWindows::window(Window).timers.empty());
   EXPECT_EQ(hostWindows::window(Window).userData, nullptr);
   EXPECT_FALSE(isLoaded(dir / "libSkelmore.so"));

   stubReset();
   hostWindows::resize(Window, 320, 200);
   // False because the timer no longer exists. Neither the resize nor the timer message may call
   // into the library, which is already unloaded.
   EXPECT_FALSE(hostWindows::fireTimer(Window, 1));
   EXPECT_EQ(stubLog(), std::string());
}

TEST(PluginWindowAlone, DetachWithoutAttachOnlyEndsBeingTheCurrentWindow)
{
   NPP_t instance = {};
   // Construction alone makes this the current window, before any attach.
   PluginWindow window(&instance);
   EXPECT_EQ(PluginWindow::getCurrent(), &window);
   EXPECT_FALSE(window.attach(nullptr));
   NPWindow noHandle = {nullptr, 0, 0, 10, 10};
   EXPECT_FALSE(window.attach(&noHandle));
   // Must work although both attaches failed. It clears the current window but keeps the instance
   // pointer, as the last check shows.
   window.detach();
   EXPECT_EQ(PluginWindow::getCurrent(), nullptr);
   EXPECT_FALSE(window.isAttached());
   EXPECT_EQ(window.getInstance(), &instance);
}
