// A host of the built engine library: it loads libSkelmore.so, binds every export by name and drives the
// engine the way the browser plug-in and the stand-alone program do. The library keeps process-wide state
// and starts once per library load, so every scenario runs in a child process of its own.
#include "app/hostInterface.h"
#include "support/childScenario.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
   // --- the library, bound by name ---------------------------------------------------------------------

   struct SkelmoreLibrary
   {
      decltype(&varnok_engineinit) engineinit = nullptr;
      decltype(&varnok_enginetick) enginetick = nullptr;
      decltype(&varnok_enginesignalshutdown) enginesignalshutdown = nullptr;
      decltype(&varnok_engineshutdown) engineshutdown = nullptr;
      decltype(&varnok_reset) reset = nullptr;
      decltype(&varnok_setwebdeployment) setwebdeployment = nullptr;
      decltype(&varnok_evaluate) evaluate = nullptr;
      decltype(&varnok_getvariable) getvariable = nullptr;
      decltype(&varnok_setvariable) setvariable = nullptr;
      decltype(&varnok_exportstringcallback) exportstringcallback = nullptr;
      decltype(&varnok_addsecurefunction) addsecurefunction = nullptr;
      decltype(&varnok_callsecurefunction) callsecurefunction = nullptr;
      decltype(&varnok_resizewindow) resizewindow = nullptr;
      decltype(&varnok_gethwnd) gethwnd = nullptr;
      decltype(&varnok_directmessage) directmessage = nullptr;
      decltype(&varnok_winmain) winmain = nullptr;

      /// Loads the library and binds the sixteen exports; false (with a test failure) when any is missing.
      bool load()
      {
         void* handle = dlopen(SKELMORE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
         if (!handle)
         {
            ADD_FAILURE() << "dlopen: " << dlerror();
            return false;
         }
         bool complete = true;
         auto bind = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            if (!function)
            {
               ADD_FAILURE() << "missing export " << name;
               complete = false;
            }
         };
         bind(engineinit, "varnok_engineinit");
         bind(enginetick, "varnok_enginetick");
         bind(enginesignalshutdown, "varnok_enginesignalshutdown");
         bind(engineshutdown, "varnok_engineshutdown");
         bind(reset, "varnok_reset");
         bind(setwebdeployment, "varnok_setwebdeployment");
         bind(evaluate, "varnok_evaluate");
         bind(getvariable, "varnok_getvariable");
         bind(setvariable, "varnok_setvariable");
         bind(exportstringcallback, "varnok_exportstringcallback");
         bind(addsecurefunction, "varnok_addsecurefunction");
         bind(callsecurefunction, "varnok_callsecurefunction");
         bind(resizewindow, "varnok_resizewindow");
         bind(gethwnd, "varnok_gethwnd");
         bind(directmessage, "varnok_directmessage");
         bind(winmain, "varnok_winmain");
         return complete;
      }

      std::string call(const char* ns, const char* fn, std::vector<const char*> argv)
      {
         return callsecurefunction(ns, fn, int(argv.size()), argv.data());
      }

      /// Ticks until a tick says stop; the number of ticks that kept running, or -1 after the deadline.
      int tickUntilStopped(std::chrono::milliseconds deadline = std::chrono::seconds(20))
      {
         const auto end = std::chrono::steady_clock::now() + deadline;
         int running = 0;
         while (enginetick())
         {
            ++running;
            if (std::chrono::steady_clock::now() > end)
               return -1;
         }
         return running;
      }
   };

   // --- the scenario's files and console -----------------------------------------------------------------

   /// A temporary directory that the scenario's scripts are written into.
   class ScriptDir : public TempDir
   {
   public:
      ScriptDir() : TempDir("host") {}
      /// Writes the file and gives its host path.
      std::string write(const std::string& name, const std::string& contents) const
      {
         const std::string path = *this / name;
         std::ofstream(path, std::ios::binary) << contents;
         return path;
      }
   };

   /// Sends the process's standard output (where the engine's console window writes) into a file.
   class StdoutCapture
   {
   public:
      explicit StdoutCapture(const std::string& path) : mPath(path)
      {
         std::fflush(stdout);
         mSaved = dup(1);
         const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
         dup2(fd, 1);
         ::close(fd);
      }
      ~StdoutCapture() { restore(); }
      /// Everything written so far; standard output goes back to where it was.
      std::string finish()
      {
         restore();
         std::ifstream in(mPath, std::ios::binary);
         return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }

   private:
      void restore()
      {
         if (mSaved < 0)
            return;
         std::fflush(stdout);
         dup2(mSaved, 1);
         ::close(mSaved);
         mSaved = -1;
      }
      std::string mPath;
      int mSaved = -1;
   };

   bool before(const std::string& text, const std::string& first, const std::string& second)
   {
      const size_t a = text.find(first), b = text.find(second);
      return a != std::string::npos && b != std::string::npos && a < b;
   }

   /// Ends a scenario's child process: exit code 0 when every check held.
   [[noreturn]] void finishScenario()
   {
      finishChildScenario();
   }

   /// Ends a scenario that unloaded the engine (see childScenario.h).
   [[noreturn]] void finishUnloadedScenario()
   {
      finishChildScenario(false);
   }

   // --- host callbacks -----------------------------------------------------------------------------------

   std::string sGreeting;
   const char* hostGreet(void*, int argc, const char** argv)
   {
      sGreeting = "hello " + std::string(argc > 1 ? argv[1] : "?");
      return sGreeting.c_str();
   }

   std::vector<std::string> sBridgeArguments;
   const char* sBridgeAnswer = "42";
   const char* bridgeCallback(void* object, int argc, const char** argv)
   {
      EXPECT_EQ(object, nullptr);
      sBridgeArguments.assign(argv, argv + argc);
      return sBridgeAnswer;
   }

   // --- scenarios ----------------------------------------------------------------------------------------

   const char* const HostScript = R"(enableWinConsole(true);
echo("start-up: argc " @ $Game::argc @ ", script " @ $Game::argv1 @ ", then " @ $Game::argv2);
function hostSum(%a, %b) { return %a + %b; }
function Game::start(%level, %mode) { return "started " @ %level @ " in " @ %mode; }
function askHost(%who) { return Host::greet(%who); }
function onPreExit() { echo("onPreExit"); }
function onExit() { echo("onExit"); }
)";

   void hostRunsTheEngine()
   {
      ScriptDir dir;
      const std::string script = dir.write("start.cs", HostScript);
      StdoutCapture console(dir.path() + "/console.txt");
      SkelmoreLibrary engine;
      if (!engine.load())
         finishScenario();

      const char* argv[] = {"skelmore-host", script.c_str(), "-extra"};
      ASSERT_TRUE(engine.engineinit(3, argv));
      for (int i = 0; i < 3; ++i)
         EXPECT_EQ(engine.enginetick(), 1);

      // Script text and variables.
      EXPECT_STREQ(engine.evaluate("return hostSum(2, 40);"), "42");
      EXPECT_STREQ(engine.getvariable("$Game::argc"), "3");
      EXPECT_STREQ(engine.getvariable("Game::argv2"), "-extra");
      EXPECT_STREQ(engine.getvariable("$notDefinedAnywhere"), "");
      // What the start-up sets before any script runs.
      const std::pair<const char*, const char*> started[] = {
         {"$platform", "windows"}, {"$defaultGame", "scripts"}, {"$timeScale", "1"}, {"$timeAdvance", "0"},
         {"$frameSkip", "0"}, {"$MROk", "1"}, {"$MRCancel", "2"}, {"$MRRetry", "3"}, {"$MRDontSave", "4"},
         {"$Pref::backgroundSleepTime", "200"}, {"$Pref::timeManagerProcessInterval", "1"},
         {"$MasterServerAddress", ""}};
      for (const auto& [name, value] : started)
         EXPECT_STREQ(engine.getvariable(name), value) << name;
      EXPECT_STREQ(engine.evaluate("return isObject(GlobalActionMap) && ActiveActionMapSet.isMember(GlobalActionMap);"), "1");
      engine.setvariable("$fromHost", "a value from the host");
      EXPECT_STREQ(engine.evaluate("return $fromHost;"), "a value from the host");

      // A host callback that script calls.
      engine.exportstringcallback(hostGreet, "Host", "greet", "Host::greet(who)", 1, 1);
      EXPECT_STREQ(engine.evaluate("return askHost(\"engine\");"), "hello engine");

      // Secure calls: upper-case keys, the empty namespace, refused characters, numeric results.
      engine.addsecurefunction("Game", "start");
      engine.addsecurefunction("", "hostSum");
      engine.addsecurefunction(nullptr, "getVersionNumber");
      engine.addsecurefunction("", "mSqrt");
      engine.addsecurefunction("", "isObject");
      EXPECT_EQ(engine.call("game", "START", {"start", "level1", "coop"}), "started level1 in coop");
      for (const char* refused : {"12:30", "f(", "x)", "a=b", "{", "}"})
         EXPECT_EQ(engine.call("Game", "start", {"start", refused, "coop"}), "") << refused;
      EXPECT_EQ(engine.call("Game", "stop", {"stop"}), "");
      EXPECT_EQ(engine.call(nullptr, "HOSTSUM", {"hostSum", "1", "2"}), "3");
      EXPECT_EQ(engine.call("", "getversionnumber", {"getVersionNumber"}), "1010");
      EXPECT_EQ(engine.call("", "mSqrt", {"mSqrt", "0.25"}), "0.5");
      EXPECT_EQ(engine.call("", "isObject", {"isObject", "RootGroup"}), "1");
      EXPECT_EQ(engine.call("", "isObject", {"isObject", "NoSuchObject"}), "0");

      // The page bridge: engine to host and back.
      engine.exportstringcallback(bridgeCallback, "JS", "bridgeCallback", "", 3, 3);
      EXPECT_STREQ(engine.evaluate("return testJavaScriptBridge(\"one\", \"two\", \"three\");"), "0");
      EXPECT_EQ(sBridgeArguments, (std::vector<std::string>{"bridgeCallback", "one", "two", "three"}));
      EXPECT_STREQ(engine.evaluate("return testJavaScriptBridge(\"one\", \"two\", \"four\");"), "2");
      engine.addsecurefunction("", "testJavaScriptBridge");
      EXPECT_EQ(engine.call("", "testJavaScriptBridge", {"testJavaScriptBridge", "one", "two", "three"}), "0");
      sBridgeAnswer = "7";
      EXPECT_STREQ(engine.evaluate("return testJavaScriptBridge(\"one\", \"two\", \"three\");"), "3");

      // No canvas has made a window.
      EXPECT_FALSE(engine.resizewindow(640, 480));
      EXPECT_EQ(engine.gethwnd(), nullptr);
      EXPECT_EQ(engine.directmessage(0x0100, 65, 0), 0);

      // The script quits a little later; the ticks go on until then.
      engine.evaluate("schedule(100, 0, \"quit\");");
      EXPECT_GT(engine.tickUntilStopped(), 1);
      EXPECT_TRUE(engine.engineshutdown());

      const std::string lines = console.finish();
      EXPECT_NE(lines.find("start-up: argc 3, script " + script + ", then -extra"), std::string::npos) << lines;
      EXPECT_NE(lines.find("Attempt to call insecure script: GAME::STOP"), std::string::npos) << lines;
      for (const char* refused : {"12:30", "f(", "x)", "a=b", "{", "}"})
         EXPECT_NE(lines.find(std::string("Invalid parameter passed to secure script: GAME::START, ") + refused + "\n"),
                   std::string::npos)
            << refused << "\n" << lines;
      EXPECT_TRUE(before(lines, "onPreExit", "onExit")) << lines;
      finishScenario();
   }

   void signalledShutdownStopsTheNextTick()
   {
      ScriptDir dir;
      const std::string script = dir.write("start.cs", "$started = 1;\n");
      SkelmoreLibrary engine;
      if (!engine.load())
         finishScenario();
      const char* argv[] = {"skelmore-host", script.c_str()};
      ASSERT_TRUE(engine.engineinit(2, argv));
      EXPECT_EQ(engine.enginetick(), 1);
      EXPECT_STREQ(engine.getvariable("$started"), "1");
      engine.addsecurefunction("", "getVersionNumber");
      engine.enginesignalshutdown();
      EXPECT_EQ(engine.enginetick(), 0);
      EXPECT_TRUE(engine.engineshutdown());

      // A host that goes on calling after the shutdown finds nothing running.
      EXPECT_EQ(engine.enginetick(), 0);
      EXPECT_STREQ(engine.evaluate("return 1;"), "");
      EXPECT_STREQ(engine.getvariable("$started"), "");
      engine.setvariable("$started", "2");
      engine.addsecurefunction("", "getEngineName");
      EXPECT_EQ(engine.call("", "getVersionNumber", {"getVersionNumber"}), "");
      EXPECT_EQ(engine.exportstringcallback(hostGreet, "Host", "greet", "", 1, 1), 0);
      EXPECT_TRUE(engine.engineshutdown());
      finishScenario();
   }

   void missingStartupScript()
   {
      // The game root is this program's directory, which holds no start-up script.
      SkelmoreLibrary engine;
      if (!engine.load())
         finishScenario();
      const char* argv[] = {"skelmore-host", "/no/such/directory/start.cs"};
      EXPECT_FALSE(engine.engineinit(2, argv));
      finishScenario();
   }

   void standAloneEntryWithoutAScript()
   {
      SkelmoreLibrary engine;
      if (!engine.load())
         finishScenario();
      std::exit(engine.winmain(nullptr, nullptr, "/no/such/directory/start.cs"));
   }

   void standAloneEntryRunsAScriptToItsEnd()
   {
      ScriptDir dir;
      const std::string script = dir.write("run.cs", R"(enableWinConsole(true);
for (%i = 0; %i < $Game::argc; %i++)
   echo("argv" @ %i @ " [" @ $Game::argv[%i] @ "]");
function onExit() { echo("stand-alone run over"); }
quit();
)");
      StdoutCapture console(dir.path() + "/console.txt");
      SkelmoreLibrary engine;
      if (!engine.load())
         finishScenario();
      const std::string commandLine = "  " + script + "   two\twords ";
      EXPECT_EQ(engine.winmain(nullptr, nullptr, commandLine.c_str()), 0);
      const std::string lines = console.finish();
      // argv[0] is the running program; the words follow.
      EXPECT_NE(lines.find("argv0 [/"), std::string::npos) << lines;
      EXPECT_NE(lines.find("argv1 [" + script + "]\nargv2 [two]\nargv3 [words]\n"), std::string::npos) << lines;
      EXPECT_NE(lines.find("stand-alone run over"), std::string::npos) << lines;
      finishScenario();
   }

   void webDeploymentFallsBackToMainCsInTheCurrentDirectory()
   {
      // In a web page the game root is the current directory; an argument that names no file falls back
      // to its main.cs without an error.
      ScriptDir dir;
      dir.write("main.cs", "$ranMainCs = \"yes\";\n");
      ASSERT_EQ(chdir(dir.path().c_str()), 0);
      SkelmoreLibrary engine;
      if (!engine.load())
         finishScenario();
      engine.setwebdeployment();
      const char* argv[] = {"browser-host", "no-such-file.cs", "-window", "1234"};
      ASSERT_TRUE(engine.engineinit(4, argv));
      EXPECT_STREQ(engine.getvariable("$ranMainCs"), "yes");
      EXPECT_EQ(engine.enginetick(), 1);
      // No quit message is posted in a web page: the host decides when the engine stops.
      engine.evaluate("quit();");
      EXPECT_EQ(engine.enginetick(), 1);
      EXPECT_TRUE(engine.engineshutdown());
      ASSERT_EQ(chdir("/"), 0);
      finishScenario();
   }

   void unloadedEngineLoadsAfresh()
   {
      ScriptDir dir;
      const std::string script = dir.write("start.cs", "$starts = $starts + 1;\n");
      for (int round = 0; round < 2; ++round)
      {
         void* library = dlopen(SKELMORE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
         if (!library)
         {
            ADD_FAILURE() << "dlopen: " << dlerror();
            finishUnloadedScenario();
         }
         auto init = reinterpret_cast<decltype(&varnok_engineinit)>(dlsym(library, "varnok_engineinit"));
         auto tick = reinterpret_cast<decltype(&varnok_enginetick)>(dlsym(library, "varnok_enginetick"));
         auto signal = reinterpret_cast<decltype(&varnok_enginesignalshutdown)>(dlsym(library, "varnok_enginesignalshutdown"));
         auto shutdown = reinterpret_cast<decltype(&varnok_engineshutdown)>(dlsym(library, "varnok_engineshutdown"));
         auto getvariable = reinterpret_cast<decltype(&varnok_getvariable)>(dlsym(library, "varnok_getvariable"));
         const char* argv[] = {"skelmore-host", script.c_str()};
         EXPECT_TRUE(init(2, argv)) << round;
         // A fresh engine each time: nothing of the first run is left.
         EXPECT_STREQ(getvariable("$starts"), "1") << round;
         EXPECT_EQ(tick(), 1);
         if (round == 0)
            scanForLeaksNow();
         signal();
         tick();
         EXPECT_TRUE(shutdown());
         EXPECT_EQ(dlclose(library), 0);
         void* still = dlopen(SKELMORE_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD);
         EXPECT_EQ(still, nullptr) << "the engine library stayed loaded after round " << round;
         if (still)
            dlclose(still);
      }
      finishUnloadedScenario();
   }

   double number(const char* text) { return std::strtod(text, nullptr); }

   void frameTiming()
   {
      ScriptDir dir;
      const std::string script = dir.write("start.cs", "$ready = 1;\n");
      SkelmoreLibrary engine;
      if (!engine.load())
         finishScenario();
      const char* argv[] = {"skelmore-host", script.c_str()};
      ASSERT_TRUE(engine.engineinit(2, argv));
      EXPECT_EQ(engine.enginetick(), 1);

      // A hitch: the virtual clock moves on by 1024 ms, the simulation by half of that.
      engine.evaluate("$timeScale = 0.5;");
      const double simBefore = number(engine.evaluate("return getSimTime();"));
      const double clockBefore = number(engine.getvariable("$Sim::Time"));
      std::this_thread::sleep_for(std::chrono::milliseconds(1300));
      EXPECT_EQ(engine.enginetick(), 1);
      EXPECT_EQ(number(engine.evaluate("return getSimTime();")) - simBefore, 512.0);
      EXPECT_NEAR(number(engine.getvariable("$Sim::Time")) - clockBefore, 1.024, 0.0015);

      // A fixed advance, whatever the real time.
      engine.evaluate("$timeScale = 1; $timeAdvance = 16;");
      const double fixedBefore = number(engine.evaluate("return getSimTime();"));
      for (int i = 0; i < 3; ++i)
         EXPECT_EQ(engine.enginetick(), 1);
      EXPECT_EQ(number(engine.evaluate("return getSimTime();")) - fixedBefore, 48.0);
      engine.evaluate("$timeAdvance = 0;");

      // The frame interval preference acts between 1 and 200 ms.
      auto shortestTick = [&](int ticks) {
         double shortest = 1e9;
         for (int i = 0; i < ticks; ++i)
         {
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(engine.enginetick(), 1);
            shortest = std::min(shortest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
         }
         return shortest;
      };
      // Each frame waits out the interval from the end of the one before, so only frames that follow
      // each other directly show all of it.
      engine.evaluate("$Pref::timeManagerProcessInterval = 1000;");
      engine.enginetick();
      const double capped = shortestTick(2);
      EXPECT_GE(capped, 190.0);
      EXPECT_LT(capped, 900.0);
      for (const char* low : {"0", "-5"})
      {
         engine.setvariable("$Pref::timeManagerProcessInterval", low);
         engine.enginetick(); // still waits out the interval of the frame before
         EXPECT_LT(shortestTick(3), 100.0) << low;
      }

      engine.enginesignalshutdown();
      EXPECT_EQ(engine.enginetick(), 0);
      EXPECT_TRUE(engine.engineshutdown());
      finishScenario();
   }

   class LibraryHost : public ::testing::Test
   {
   protected:
      void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
   };
}

TEST_F(LibraryHost, RunsTheEngineThroughItsExports)
{
   EXPECT_EXIT(hostRunsTheEngine(), ::testing::ExitedWithCode(0), "");
}

TEST_F(LibraryHost, SignalledShutdownStopsTheNextTickAndLaterCallsFindNothingRunning)
{
   EXPECT_EXIT(signalledShutdownStopsTheNextTick(), ::testing::ExitedWithCode(0), "");
}

TEST_F(LibraryHost, AMissingStartupScriptFailsTheStart)
{
   // The game root is this program's directory: it must hold no main.cs for this to mean anything.
   ASSERT_FALSE(std::filesystem::exists(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "main.cs"));
   EXPECT_EXIT(missingStartupScript(), ::testing::ExitedWithCode(0),
               "Failed to open \"main\\.cs\"\\.(.|\n)*Failed to initialize game, shutting down\\.");
   EXPECT_EXIT(standAloneEntryWithoutAScript(), ::testing::ExitedWithCode(1), "Failed to open \"main\\.cs\"\\.");
}

TEST_F(LibraryHost, TheStandAloneEntryRunsAScriptToItsEnd)
{
   EXPECT_EXIT(standAloneEntryRunsAScriptToItsEnd(), ::testing::ExitedWithCode(0), "");
}

TEST_F(LibraryHost, WebDeploymentRunsMainCsOfTheCurrentDirectory)
{
   EXPECT_EXIT(webDeploymentFallsBackToMainCsInTheCurrentDirectory(), ::testing::ExitedWithCode(0), "");
}

TEST_F(LibraryHost, AnUnloadedEngineLoadsAndStartsAfresh)
{
   EXPECT_EXIT(unloadedEngineLoadsAfresh(), ::testing::ExitedWithCode(0), "");
}

TEST_F(LibraryHost, FrameTimingFollowsTheTimeVariablesAndPreferences)
{
   EXPECT_EXIT(frameTiming(), ::testing::ExitedWithCode(0), "");
}
