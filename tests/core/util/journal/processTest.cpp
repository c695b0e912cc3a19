/*
 * Runs the process-wide signals of Process through a frame loop, init, shutdown and command line
 * handling. The handlers append to one shared log, so a single string shows which of them ran and
 * in what order. Because the signals outlive a test, each test unsubscribes what it added.
 */
#include "core/util/journal/process.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
   struct Countdown
   {
      int counter = 30;
      void tick()
      {
         // The test uses the value before the decrement: ticks 1 to 30 see 30 down to 1, and tick
         // 31 sees 0.
         if (counter-- == 0)
            Process::requestShutdown();
      }
   };

   std::string sLog;
   bool initA() { sLog += "a"; return true; }
   bool initFails() { sLog += "x"; return false; }
   bool initB() { sLog += "b"; return true; }
   void commandLine(S32 argc, const char** argv)
   {
      for (S32 i = 0; i < argc; ++i)
         sLog += argv[i];
   }
}

TEST(Process, RequestedShutdownEndsTheNextFrame)
{
   Countdown countdown;
   Process::notify(&countdown, &Countdown::tick);
   int frames = 0;
   while (Process::processEvents())
      ++frames;
   Process::remove(&countdown, &Countdown::tick);
   EXPECT_EQ(frames, 30);
   EXPECT_TRUE(Process::processEvents()); // the request was cleared
}

TEST(Process, InitAndShutdownStopAtTheFirstFailure)
{
   sLog.clear();
   Process::notifyInit(initB, 0.6f);
   Process::notifyInit(initA, 0.1f);
   EXPECT_TRUE(Process::init());
   Process::notifyInit(initFails, 0.5f);
   EXPECT_FALSE(Process::init());
   // The first init gives "ab" by order key; the second runs a, then x fails at 0.5, so b at 0.6
   // is not reached.
   EXPECT_EQ(sLog, "abax");
   Process::getInitSignal().removeAll();

   Process::notifyShutdown(initA);
   EXPECT_TRUE(Process::shutdown());
   Process::getShutdownSignal().removeAll();

   sLog.clear();
   const char* argv[] = {"game", "-x"};
   Process::notifyCommandLine(commandLine);
   Process::handleCommandLine(2, argv);
   Process::getCommandLineSignal().removeAll();
   EXPECT_EQ(sLog, "game-x");
}
