/*
 * Checks how WinMain splits a command line, names the running program and drives the engine. The
 * engine tests hand runEngine three plain functions that share sCalls, so each test resets sCalls
 * before the run and reads the counts after it.
 */
#include "platformWin32/winMain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(WinMain, CommandLineSplitsAtWhiteSpaceAndKeepsQuotes)
{
   // Quotes do not group words: a quoted path with a space in it comes out as two words, each
   // keeping its quote mark. Any run of white space is one separator, and a blank line gives no
   // words.
   struct Case
   {
      const char* line;
      std::vector<std::string> words;
   } cases[] = {
      {"", {}},
      {"   \t  ", {}},
      {"  main.cs   -window\t\t42  ", {"main.cs", "-window", "42"}},
      {"\"C:/My Games/main.cs\" -fullscreen", {"\"C:/My", "Games/main.cs\"", "-fullscreen"}},
      {"a\nb\rc\vd\fe", {"a", "b", "c", "d", "e"}},
      {"caf\xC3\xA9 \xC3\xBC", {"caf\xC3\xA9", "\xC3\xBC"}},
   };
   for (const Case& c : cases)
   {
      Vector<String> words;
      WinMain::splitCommandLine(c.line, words);
      std::vector<std::string> got;
      for (const String& w : words)
         got.push_back(w.utf8());
      EXPECT_EQ(got, c.words) << "line [" << c.line << "]";
   }
}

TEST(WinMain, ExecutableNameIsTheRunningProgram)
{
   const String name = WinMain::getExecutableFileName();
   EXPECT_NE(std::string(name.utf8()).find("test_platformWin32"), std::string::npos);
   EXPECT_EQ(name.utf8()[0], '/');
}

namespace
{
   struct Calls
   {
      int inits = 0, ticks = 0, shutdowns = 0;
      int ticksToRun = 0;
      bool initWorks = true;
      std::vector<std::string> args;
   } sCalls;

   bool fakeInit(int argc, const char** argv)
   {
      ++sCalls.inits;
      for (int i = 0; i < argc; ++i)
         sCalls.args.push_back(argv[i]);
      return sCalls.initWorks;
   }
   // Counts the call before comparing, so with ticksToRun at 3 calls one to three return 1 and the
   // fourth returns 0.
   int fakeTick() { return ++sCalls.ticks <= sCalls.ticksToRun ? 1 : 0; }
   bool fakeShutdown()
   {
      ++sCalls.shutdowns;
      return true;
   }
}

TEST(WinMain, EngineRunsUntilATickSaysStopThenShutsDown)
{
   sCalls = Calls();
   sCalls.ticksToRun = 3;
   // The argument count passed below leaves out the closing null.
   const char* argv[] = {"/games/skelmore", "main.cs", nullptr};
   EXPECT_EQ(WinMain::runEngine(2, argv, {fakeInit, fakeTick, fakeShutdown}), 0);
   EXPECT_EQ(sCalls.ticks, 4); // three that keep running, one that stops
   EXPECT_EQ(sCalls.shutdowns, 1);
   EXPECT_EQ(sCalls.args, (std::vector<std::string>{"/games/skelmore", "main.cs"}));
}

TEST(WinMain, FailedStartUpRunsNoTickAndNoShutdown)
{
   sCalls = Calls();
   sCalls.initWorks = false;
   const char* argv[] = {"/games/skelmore", nullptr};
   // A failed start gives exit code 1, against 0 for a normal run.
   EXPECT_EQ(WinMain::runEngine(1, argv, {fakeInit, fakeTick, fakeShutdown}), 1);
   EXPECT_EQ(sCalls.inits, 1);
   EXPECT_EQ(sCalls.ticks, 0);
   EXPECT_EQ(sCalls.shutdowns, 0);
}
