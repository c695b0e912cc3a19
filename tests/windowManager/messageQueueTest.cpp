// The window-message queue as a host feeds it through varnok_directmessage: oldest first, with the
// removals that drop queued mouse moves filling each gap with the newest entry; and the engine's own
// window-manager self-tests run through unitTest_runTests on the private server.
#include "inputRecorder.h"
#include "windowTestSupport.h"

#include "app/hostInterface.h"
#include "console/console.h"
#include "console/consoleCapture.h"
#include "windowManager/win32/winDispatch.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>

using namespace windowTest;

namespace
{
   std::vector<U32> queuedIds()
   {
      std::vector<U32> ids;
      U32 message = 0;
      for (U32 i = 0; peekQueuedWindowMessage(i, nullptr, &message); ++i)
         ids.push_back(message);
      return ids;
   }

   class MessageQueue : public WindowTest
   {
   protected:
      void SetUp() override
      {
         WindowTest::SetUp();
         if (IsSkipped())
            return;
         mWindow = makeWindow(300, 200);
         ASSERT_NE(mWindow, nullptr);
         pumpFor(30);
         while (dispatchNextWindowMessage())
         {
         }
      }
      Win32Window* mWindow = nullptr;
   };
}

TEST_F(MessageQueue, DirectMessagesKeepTheirOrderUntilARemovalFillsTheGapWithTheNewest)
{
   SignalRecorder recorder(mWindow);
   const std::intptr_t keyA = 0x1E << 16;  // scan code of A, not a repeat
   ASSERT_EQ(varnok_directmessage(WinMessage::Size, 0, makeWordPair(300, 200)), 1);
   varnok_directmessage(WinMessage::Timer, 0, 0);
   varnok_directmessage(WinMessage::MouseMove, 0, makeWordPair(5, 5));
   varnok_directmessage(WinMessage::KeyDown, 'A', keyA);
   varnok_directmessage(WinMessage::MouseMove, 0, makeWordPair(6, 6));
   varnok_directmessage(WinMessage::KeyUp, 'A', keyA | (std::intptr_t(1) << 30) | (std::intptr_t(1) << 31));
   EXPECT_EQ(queuedIds(), (std::vector<U32>{WinMessage::Size, WinMessage::Timer, WinMessage::MouseMove,
                                            WinMessage::KeyDown, WinMessage::MouseMove, WinMessage::KeyUp}));

   // The size message is the oldest: taking it shifts the rest down; its handler then drops the queued
   // mouse moves, and each gap takes the newest entry, so the key's release now comes before its press.
   ASSERT_TRUE(dispatchNextWindowMessage());
   EXPECT_EQ(queuedIds(), (std::vector<U32>{WinMessage::Timer, WinMessage::KeyUp, WinMessage::KeyDown}));

   while (dispatchNextWindowMessage())
   {
   }
   EXPECT_EQ(recorder.apps, (std::vector<S32>{WindowEvent::Timer}));
   EXPECT_EQ(recorder.keys, (std::vector<KeyRecord>{{0, WindowAction::Break, 33}, {0, WindowAction::Make, 33}}));
   EXPECT_TRUE(recorder.moves.empty());
}

TEST_F(MessageQueue, LockingTheMouseDropsQueuedMovesTheSameWay)
{
   ASSERT_TRUE(focus(mWindow));
   while (dispatchNextWindowMessage())
   {
   }
   varnok_directmessage(WinMessage::MouseMove, 0, makeWordPair(1, 1));
   varnok_directmessage(WinMessage::Timer, 0, 0);
   varnok_directmessage(WinMessage::KeyDown, 'B', 0x30 << 16);
   varnok_directmessage(WinMessage::MouseMove, 0, makeWordPair(2, 2));
   varnok_directmessage(WinMessage::KeyUp, 'B', (0x30 << 16) | (std::intptr_t(1) << 30));
   mWindow->setMouseLocked(true);
   EXPECT_EQ(queuedIds(), (std::vector<U32>{WinMessage::KeyUp, WinMessage::Timer, WinMessage::KeyDown}));
   mWindow->setMouseLocked(false);
   while (dispatchNextWindowMessage())
   {
   }
}

TEST_F(MessageQueue, WithoutAWindowTheHostsMessageIsRefused)
{
   delete mWindow;
   forget(mWindow);
   mWindow = nullptr;
   EXPECT_EQ(manager()->getFirstWindow(), nullptr);
   EXPECT_EQ(varnok_directmessage(WinMessage::Timer, 0, 0), 0);
   EXPECT_EQ(getQueuedWindowMessageCount(), 0u);
}

// --- the engine's own window-manager tests ----------------------------------------------------------------

class WindowSelfTests : public WindowTest
{
protected:
   std::vector<std::string> run(std::vector<const char*> args)
   {
      args.insert(args.begin(), "unitTest_runTests");
      ConsoleCapture capture;
      Con::executeGlobal(S32(args.size()), args.data());
      return capture.texts();
   }
};

TEST_F(WindowSelfTests, BasicQueriesDescribeTheServersScreen)
{
   const std::vector<std::string> lines = run({"WindowManager/BasicQueries"});
   EXPECT_EQ(lines, (std::vector<std::string>{
                       "-- Running WindowManager/BasicQueries tests ",
                       "-- Testing: WindowManager/BasicQueries ",
                       "Primary desktop area is (0,0) (1024,768)",
                       " Monitor #0 region is (0,0) (1024,768)",
                       "-- 1 test run (with 4 sub-tests)",
                       "-- No reported failures",
                    }));
}

TEST_F(WindowSelfTests, SkippingInteractiveTestsLeavesOnlyTheQueries)
{
   const std::vector<std::string> lines = run({"windowmanager/", "true"});
   ASSERT_FALSE(lines.empty());
   EXPECT_EQ(lines.front(), "-- Running windowmanager/ tests (skipping interactive tests)");
   EXPECT_NE(std::find(lines.begin(), lines.end(), "-- Testing: WindowManager/BasicQueries "), lines.end());
   for (const std::string& line : lines)
      EXPECT_EQ(line.find("CreateAWindow"), std::string::npos) << line;
   EXPECT_NE(std::find(lines.begin(), lines.end(), "-- 1 test run (with 4 sub-tests)"), lines.end());
}

TEST_F(WindowSelfTests, CreateAWindowRunsUntilItsWindowIsAskedToClose)
{
   // The test's window blocks the main thread in its loop: another thread, as the user, moves the mouse
   // over it and then closes it the way a window manager's close button would.
   std::atomic<bool> closed{false};
   std::thread user([&] {
      Display* display = XOpenDisplay(XvfbServer::displayName().c_str());
      if (!display)
         return;
      const ToolResult found = xtool("xdotool", {"search", "--sync", "--onlyvisible", "--name", "^Skelmore$"});
      const unsigned long window = std::strtoul(found.output.c_str(), nullptr, 10);
      if (window)
      {
         xtool("xdotool", {"mousemove", "--window", std::to_string(window), "--sync", "40", "30"});
         std::this_thread::sleep_for(std::chrono::milliseconds(200));
         sendDeleteWindow(display, window);
         closed = true;
      }
      XCloseDisplay(display);
   });
   const std::vector<std::string> lines = run({"WindowManager/CreateAWindow"});
   user.join();
   EXPECT_TRUE(closed);
   ASSERT_GE(lines.size(), 2u);
   EXPECT_EQ(lines[1], "-- Testing: WindowManager/CreateAWindow (interactive)");
   EXPECT_NE(std::find(lines.begin(), lines.end(), "Mouse at 40, 30 (absolute)"), lines.end());
   EXPECT_EQ(lines.back(), "-- No reported failures");
   EXPECT_NE(std::find(lines.begin(), lines.end(), "-- 1 test run (with 1 sub-test)"), lines.end());
   EXPECT_EQ(manager()->getFirstWindow(), nullptr);  // the test deleted its window
}
