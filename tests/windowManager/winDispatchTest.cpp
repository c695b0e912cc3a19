/*
 * Checks how quit requests, restart requests and window messages reach the main loop, and how the
 * command line sets a parent window. Two queues feed one pump: thread messages, where a posted
 * quit lands, and window messages, filled by dispatchWindowMessage. Process::processEvents runs
 * that pump and returns false once when a quit came through, so the tests read its result as the
 * outcome. The queues, the pending request and the web deployment flag are process-wide, so the
 * fixture clears them around each test.
 */
#include "app/mainLoop.h"
#include "console/console.h"
#include "core/util/journal/process.h"
#include "platform/platformInit.h"
#include "platform/platformServices.h"
#include "platformWin32/winThreadMessages.h"
#include "windowManager/platformWindowMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   class WindowMessages : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         PlatformWindowManager::get(); // its pump runs from the process signal from now on
         // The order matters: both queues are emptied before processEvents, so that call can only
         // use up a shutdown request already made, and the first processEvents of a test answers
         // for that test alone.
         WinThreadMessages::clear();
         while (dispatchNextWindowMessage())
         {
         }
         Process::processEvents(); // drop any pending request
      }
      // The flag outlives a test, and a later one that expects a quit message would get none if it
      // stayed on.
      void TearDown() override { Platform::setWebDeployment(false); }
   };

   // Reads the queue by index without removing anything, from 0 until the peek fails, so a test
   // can look at the order and still dispatch the messages afterwards.
   std::vector<U32> queuedIds()
   {
      std::vector<U32> ids;
      U32 message = 0;
      for (U32 i = 0; peekQueuedWindowMessage(i, nullptr, &message); ++i)
         ids.push_back(message);
      return ids;
   }

   // Kept at file level because collect is handed over as a plain function and can carry no state
   // of its own.
   std::vector<std::string> sLines;
   void collect(U32, const char* line) { sLines.push_back(line); }
}

TEST_F(WindowMessages, QuitMessageEndsTheFrameOnce)
{
   Platform::postQuitMessage(0);
   EXPECT_FALSE(Process::processEvents()); // the pump turned it into the shutdown request
   EXPECT_TRUE(Process::processEvents());
}

TEST_F(WindowMessages, WebDeploymentPostsNoQuitMessage)
{
   Platform::setWebDeployment(true);
   Platform::postQuitMessage(0);
   EXPECT_EQ(WinThreadMessages::getCount(), 0u);
   EXPECT_TRUE(Process::processEvents());
}

TEST_F(WindowMessages, RestartInstanceRecordsTheRequestAndQuits)
{
   // A tools-only function: called as if from a tools script.
   const Con::ScriptHooks previous = Con::getScriptHooks();
   // Only the tool script check is replaced in this copy; the other hooks stay as they were, and
   // the saved set goes back at the end.
   Con::ScriptHooks tools = previous;
   tools.isCurrentScriptToolScript = [] { return true; };
   Con::setScriptHooks(tools);
   StandardMainLoop::setRestart(false);
   const char* argv[] = {"restartInstance"};
   Con::executeGlobal(1, argv);
   EXPECT_TRUE(StandardMainLoop::requiresRestart());
   EXPECT_FALSE(Process::processEvents());

   StandardMainLoop::setRestart(false);
   Platform::setWebDeployment(true);
   Con::executeGlobal(1, argv);
   EXPECT_TRUE(StandardMainLoop::requiresRestart()); // recorded, but the host decides when to stop
   EXPECT_TRUE(Process::processEvents());
   StandardMainLoop::setRestart(false);
   Con::setScriptHooks(previous);
}

TEST_F(WindowMessages, ImmediateMessagesWaitBehindQueuedOnes)
{
   dispatchWindowMessage(false, nullptr, 0x0100, 0, 0);
   dispatchWindowMessage(true, nullptr, 0x0012, 0, 0); // a quit, queued behind it
   EXPECT_EQ(queuedIds(), (std::vector<U32>{0x0100, 0x0012}));
   EXPECT_FALSE(Process::processEvents()); // the pump drains both
   EXPECT_EQ(getQueuedWindowMessageCount(), 0u);

   // The same call as before, but now with an empty queue: the count stays 0, and the quit shows
   // only in the next processEvents.
   dispatchWindowMessage(true, nullptr, 0x0012, 0, 0); // nothing queued: handled at once
   EXPECT_EQ(getQueuedWindowMessageCount(), 0u);
   EXPECT_FALSE(Process::processEvents());
}

TEST_F(WindowMessages, RemovalMovesTheNewestEntryIntoTheGap)
{
   WindowHandle a = reinterpret_cast<WindowHandle>(0x10), b = reinterpret_cast<WindowHandle>(0x20);
   dispatchWindowMessage(false, a, 0x0200, 0, 0); // mouse move
   dispatchWindowMessage(false, b, 0x0100, 0, 0);
   dispatchWindowMessage(false, a, 0x0101, 0, 0);
   dispatchWindowMessage(false, b, 0x0200, 0, 0); // mouse move
   dispatchWindowMessage(false, b, 0x0102, 0, 0);
   // From 200a 100b 101a 200b 102b, the first entry goes and 102b fills its place; then 200b, now
   // last, simply drops off.
   removeWindowMessages(nullptr, 0x0200, 0x0200);
   EXPECT_EQ(queuedIds(), (std::vector<U32>{0x0102, 0x0100, 0x0101}));
   // With both bounds -1 the window alone selects: 102b goes, 101a moves to the front, then 100b
   // goes.
   removeWindowMessages(b, -1, -1);
   EXPECT_EQ(queuedIds(), (std::vector<U32>{0x0101}));
   removeWindowMessages(nullptr, -1, 0x0200); // a bound of -1: no range
   EXPECT_EQ(queuedIds(), (std::vector<U32>{0x0101}));
   EXPECT_TRUE(dispatchNextWindowMessage()); // a message for no engine window fires nothing
   EXPECT_FALSE(dispatchNextWindowMessage());
   EXPECT_TRUE(Process::processEvents());
}

TEST_F(WindowMessages, CommandLineNamesTheParentWindow)
{
   struct Case
   {
      std::vector<const char*> args;
      S32 parent;
      const char* line;
   } cases[] = {
      {{"skelmore", "-window", "1234"}, 1234, "HWND from command line: 1234"},
      {{"skelmore", "main.cs", "-WINDOW", "77"}, 77, "HWND from command line: 77"},
      {{"skelmore", "-window"}, 0, "Command line error: -window requires an argument"},
      {{"skelmore", "-window", "frame"}, 0, "Command line error: -window requires a number, found [frame]"},
      {{"skelmore", "-window", "0"}, 0, "Command line error: -window requires a number, found [0]"},
      {{"skelmore", "-window", "99999999999"}, 0,
       "Command line error: -window requires a number, found [99999999999]"},
   };
   PlatformWindowManager* manager = PlatformWindowManager::get();
   Con::addConsumer(collect);
   for (const Case& c : cases)
   {
      // Without this reset a rejected argument could still show the 77 of an earlier case instead
      // of 0.
      manager->setParentWindow(nullptr);
      sLines.clear();
      manager->processCmdLineArgs(S32(c.args.size()), const_cast<const char**>(c.args.data()));
      EXPECT_EQ(S32(std::intptr_t(manager->getParentWindow())), c.parent) << c.line;
      ASSERT_EQ(sLines.size(), 1u) << c.line;
      EXPECT_EQ(sLines[0], c.line);
   }
   Con::removeConsumer(collect);
   EXPECT_EQ(manager->getFirstWindow(), nullptr);
   EXPECT_EQ(manager->getFocusedWindow(), nullptr);
}
