// The main job: the stand-alone program plays game/main.cs's mission. Without a display it plays the fly-by
// and a short walk on a screen of its own and leaves a screenshot whose sky, terrain, water and HUD a python
// check reads; a dedicated server or a client that cannot go on says why on one line of standard error and
// ends with status 1.
#include "launcherRun.h"
#include "support/xvfbServer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <filesystem>
#include <string>
#include <vector>

#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>

#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
   const char* const ShotCheck = SKELMORE_TEST_SOURCE_DIR "/app/outpostShot.py";

   /// The console lines that report a fault in a script or its content: compile errors, missing objects,
   /// unknown commands, the engine's errors and warnings, and meshes drawn without their buffers.
   std::vector<std::string> faultLines(const std::string& output)
   {
      std::vector<std::string> faults;
      std::istringstream in(output);
      for (std::string line; std::getline(in, line);)
         for (const char* sign : {"rror", "arning", "Unable to find", "Unknown command", "failed", "Failed",
                                  "no primitive record"})
            // The stand-in for the video-card query has nothing to ask on this host and says so.
            if (line.rfind("WMIVideoInfo:", 0) != 0 && line.find(sign) != std::string::npos)
            {
               faults.push_back(line);
               break;
            }
      return faults;
   }

   std::string lastLine(const std::string& text)
   {
      std::string last;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         last = line;
      return last;
   }

   /// A UDP port bound on every address of this process until the object ends, so that nothing else
   /// can take it.
   struct HeldPort
   {
      HeldPort()
      {
         fd = ::socket(AF_INET, SOCK_DGRAM, 0);
         sockaddr_in address = {};
         address.sin_family = AF_INET;
         address.sin_addr.s_addr = htonl(INADDR_ANY);
         socklen_t size = sizeof(address);
         if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
             ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            port = ntohs(address.sin_port);
      }
      ~HeldPort() { ::close(fd); }
      int fd = -1;
      int port = 0;
   };

   /// A UDP port nothing holds once the call returns.
   int freePort()
   {
      HeldPort free;
      return free.port;
   }

   /// A program started in the background, its standard output and error going to a file.
   class Spawned
   {
   public:
      Spawned(std::vector<std::string> args, std::string log) : mLog(std::move(log))
      {
         std::vector<char*> argv;
         for (std::string& arg : args)
            argv.push_back(arg.data());
         argv.push_back(nullptr);
         posix_spawn_file_actions_t files;
         posix_spawn_file_actions_init(&files);
         posix_spawn_file_actions_addopen(&files, 1, mLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
         posix_spawn_file_actions_adddup2(&files, 1, 2);
         if (posix_spawn(&mPid, argv[0], &files, nullptr, argv.data(), environ) != 0)
            mPid = -1;
         posix_spawn_file_actions_destroy(&files);
      }
      ~Spawned()
      {
         if (mPid > 0)
            stop();
      }
      bool started() const { return mPid > 0; }
      /// The exit status once it ends (-1 when it was killed or never started).
      int wait()
      {
         int status = 0;
         if (mPid <= 0 || ::waitpid(mPid, &status, 0) != mPid)
            return -1;
         mPid = -1;
         return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      int stop()
      {
         if (mPid > 0)
            ::kill(mPid, SIGTERM);
         return wait();
      }
      std::string output() const
      {
         std::ifstream in(mLog);
         return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }

   private:
      std::string mLog;
      pid_t mPid = -1;
   };

   /// The lines that start with the prefix, the prefix taken away.
   std::vector<std::string> linesAfter(const std::string& text, const std::string& prefix)
   {
      std::vector<std::string> lines;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
      return lines;
   }

   /// "NAME health N%" or "NAME STATE" lines as a map from the name to the rest.
   std::map<std::string, std::string> statesOf(const std::vector<std::string>& lines)
   {
      std::map<std::string, std::string> states;
      for (const std::string& line : lines)
         if (const size_t space = line.find(' '); space != std::string::npos)
            states[line.substr(0, space)] = line.substr(space + 1);
      return states;
   }

   /// The percentage of a "health N%" state, or -1.
   int healthIn(const std::string& state)
   {
      int health = -1;
      return std::sscanf(state.c_str(), "health %d%%", &health) == 1 ? health : -1;
   }
}

class GameRun : public LauncherRun
{
protected:
   /// The launcher on the build's own game/main.cs with the options, on a display of 1280 x 720.
   ToolResult play(const std::vector<std::string>& options, int timeoutSeconds)
   {
      std::vector<std::string> args = {"/usr/bin/timeout", std::to_string(timeoutSeconds), launcher()};
      args.insert(args.end(), options.begin(), options.end());
      ToolOptions run;
      run.workingDirectory = dir();
      run.captureErrors = true;
      return runTool(args, std::string(), run);
   }
};

TEST_F(GameRun, TheNewcomersRunLeavesAScreenshotOfTheSkyTerrainWaterAndHud)
{
   SKELMORE_REQUIRE_XVFB();
   XvfbServer::Screen screen("1280x720x24");
   ASSERT_TRUE(screen.started()) << screen.why();
   ::setenv("DISPLAY", screen.displayName().c_str(), 1);

   const std::string shot = *this / "outpost.png";
   const ToolResult run = play({"-autoplay", shot}, 280);
   ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
   EXPECT_TRUE(linesStartingWith(run.errors, "skelmore:").empty()) << run.errors;
   EXPECT_EQ(faultLines(run.output), std::vector<std::string>()) << run.output;
   // The loading bar's percentages, the join, the fly-by, the walk and the chat, in that order.
   const std::vector<std::string> expected = {"Mission outpost loaded", "Loading 100%", "client: playing",
                                              "autoplay: watching the fly-by", "server: Newcomer takes control",
                                              "chat: Newcomer: Hello from the outpost",
                                              "Screenshot saved to " + shot};
   size_t at = 0;
   for (const std::string& line : expected)
   {
      const size_t found = run.output.find(line + "\n", at);
      ASSERT_NE(found, std::string::npos) << "no '" << line << "' after the lines before it:\n" << run.output;
      at = found + line.size();
   }
   ASSERT_TRUE(std::filesystem::exists(shot));

   const ToolResult checked = runTool({"/usr/bin/python3", ShotCheck, shot, "Newcomer: Hello from the outpost"});
   EXPECT_EQ(checked.exitCode, 0) << checked.output;
   // The check reads the chat line's text: the line shown before it does not pass.
   const ToolResult other = runTool({"/usr/bin/python3", ShotCheck, shot, "Welcome to the outpost, Newcomer."});
   EXPECT_NE(other.output.find("bad chat text"), std::string::npos) << other.output;
}

TEST_F(GameRun, AServerOrClientThatCannotGoOnSaysWhyOnOneLineAndEndsWithStatusOne)
{
   SKELMORE_REQUIRE_XVFB(); // the client opens its window before it joins
   HeldPort held;
   ASSERT_GT(held.port, 0);
   HeldPort silent; // a port where nothing answers: the client's requests go unanswered
   ASSERT_GT(silent.port, 0);
   const std::string heldPort = std::to_string(held.port);
   const std::string silentAddress = "127.0.0.1:" + std::to_string(silent.port);
   const struct
   {
      std::vector<std::string> options;
      std::string error;
      std::vector<std::string> faults; ///< the engine's own console errors on the way
   } cases[] = {
      {{"-dedicated", "-mission", "nowhere"}, "skelmore: no mission named 'nowhere' (looked for game/levels/nowhere.mis)"},
      {{"-dedicated", "-port", heldPort},
       "skelmore: cannot listen on port " + heldPort + " (is another server running there?)",
       {"Unable to initialize UDP - error 5"}},
      {{"-connect", silentAddress}, "skelmore: no answer from " + silentAddress},
      {{"-mission"}, "skelmore: -mission needs a value"},
      {{"-fly"}, "skelmore: unknown argument '-fly'"},
      {{"-lighting", "dim"}, "skelmore: unknown lighting mode 'dim' (basic or advanced)"},
   };
   for (const auto& c : cases)
   {
      const ToolResult run = play(c.options, 120);
      EXPECT_EQ(run.exitCode, 1) << c.error << run.output;
      // Standard error ends with the reason, after what the engine logs there before any script runs.
      EXPECT_EQ(lastLine(run.errors), c.error) << run.errors;
      EXPECT_EQ(linesStartingWith(run.errors, "skelmore:").size(), 1u) << run.errors;
      EXPECT_EQ(faultLines(run.output), c.faults) << run.output;
   }
}

TEST_F(GameRun, ADedicatedServerLoadsTheMissionWithoutAGraphicsDevice)
{
   // The port is taken, so the server ends once the mission is loaded: terrain, building, shapes and
   // materials on a server that has no device.
   HeldPort held;
   ASSERT_GT(held.port, 0);
   const ToolResult run = play({"-dedicated", "-port", std::to_string(held.port)}, 120);
   EXPECT_EQ(run.exitCode, 1) << run.output << run.errors;
   EXPECT_NE(run.output.find("Mission outpost loaded\n"), std::string::npos) << run.output;
   EXPECT_EQ(run.output.find("GFX device"), std::string::npos) << run.output;
   EXPECT_EQ(faultLines(run.output), std::vector<std::string>{"Unable to initialize UDP - error 5"}) << run.output;
}

TEST_F(GameRun, AClientJoinsADedicatedServerOverUdpAndPlays)
{
   SKELMORE_REQUIRE_XVFB();
   XvfbServer::Screen screen("1280x720x24");
   ASSERT_TRUE(screen.started()) << screen.why();
   ::setenv("DISPLAY", screen.displayName().c_str(), 1);
   const int port = freePort();
   ASSERT_GT(port, 0);

   // The server runs until the test stops it; its console goes to a file.
   const std::string portText = std::to_string(port);
   Spawned server({launcher(), "-dedicated", "-port", portText}, *this / "server.txt");
   ASSERT_TRUE(server.started());
   // A client asks again for a while when its first requests go unanswered, so a server still loading
   // the mission is no failure; the client's own time-out bounds the wait.
   const std::string shot = *this / "client.png";
   // The client draws in the other lighting mode than the newcomer's run.
   const ToolResult client =
      play({"-connect", "127.0.0.1:" + portText, "-lighting", "advanced", "-autoplay", shot}, 200);
   server.stop();
   const std::string served = server.output();

   ASSERT_EQ(client.exitCode, 0) << client.output << client.errors << served;
   EXPECT_NE(client.output.find("Lighting: Advanced Lighting\n"), std::string::npos) << client.output;
   EXPECT_NE(client.output.find("client: playing\n"), std::string::npos) << client.output;
   EXPECT_NE(client.output.find("chat: Newcomer: Hello from the outpost\n"), std::string::npos) << client.output;
   EXPECT_NE(client.output.find("Screenshot saved to " + shot + "\n"), std::string::npos) << client.output;
   EXPECT_EQ(faultLines(client.output), std::vector<std::string>()) << client.output;
   EXPECT_NE(served.find("Dedicated server on port " + portText + " playing outpost\n"), std::string::npos) << served;
   EXPECT_NE(served.find("server: Newcomer takes control\n"), std::string::npos) << served;
   EXPECT_EQ(faultLines(served), std::vector<std::string>()) << served;
}

TEST_F(GameRun, AScriptedMatchReplaysItsTraceAndItsClientsSawWhatTheServerLogged)
{
   // A dedicated server plays 60 s of simulated time, three times faster than real time; a hunter fights
   // the sentry bot, which fights back, and a scout runs about, both without a window, each recording its
   // connection.
   const int port = freePort();
   ASSERT_GT(port, 0);
   const std::string address = "127.0.0.1:" + std::to_string(port);
   const std::string speed = "3";
   const std::string bound = "100"; // seconds a process may take before the test gives up on it
   Spawned server({"/usr/bin/timeout", bound, launcher(), "-dedicated", "-port", std::to_string(port), "-match",
                   "60", "-timeScale", speed},
                  *this / "server.txt");
   ASSERT_TRUE(server.started());
   const std::vector<std::string> roles = {"hunter", "scout"};
   std::vector<std::unique_ptr<Spawned>> clients;
   for (const std::string& role : roles)
      clients.push_back(std::make_unique<Spawned>(
         std::vector<std::string>{"/usr/bin/timeout", bound, launcher(), "-connect", address, "-headless", "-match",
                                  role, "-record", *this / (role + ".dem"), "-timeScale", speed},
         *this / (role + ".txt")));
   std::vector<std::string> seen;
   for (auto& client : clients)
   {
      EXPECT_EQ(client->wait(), 0) << client->output();
      seen.push_back(client->output());
   }
   EXPECT_EQ(server.wait(), 0) << server.output();
   const std::string served = server.output();
   EXPECT_EQ(faultLines(served), std::vector<std::string>()) << served;
   EXPECT_NE(served.find("match: over\n"), std::string::npos) << served;

   // The fight: the hunter is hurt, then takes the health kit, which comes back later.
   const size_t taken = served.find("server: Hunter takes HealthKitA\n");
   ASSERT_NE(taken, std::string::npos) << served;
   EXPECT_NE(served.find("server: HealthKitA is back\n", taken), std::string::npos) << served;
   const auto hurtBefore = [&](size_t end)
   {
      for (const std::string& line : linesAfter(served.substr(0, end), "server: health Hunter "))
         if (const int health = healthIn("health " + line); health >= 0 && health < 100)
            return true;
      return false;
   };
   EXPECT_TRUE(hurtBefore(taken)) << served;

   // The server's word on every character and the health kit, against each client's view of them. Health
   // reaches a client in 64 steps, so a client may be off by up to 2 per cent.
   const auto truth = statesOf(linesAfter(served, "match: "));
   for (const char* name : {"Sentry", "Hunter", "Scout", "HealthKitA"})
      ASSERT_TRUE(truth.count(name)) << name << " missing in\n" << served;
   ASSERT_EQ(truth.at("HealthKitA").rfind("health", 0), std::string::npos) << served;
   for (size_t i = 0; i < roles.size(); ++i)
   {
      SCOPED_TRACE(roles[i]);
      EXPECT_EQ(faultLines(seen[i]), std::vector<std::string>()) << seen[i];
      const auto view = statesOf(linesAfter(seen[i], "seen: "));
      EXPECT_EQ(view.size(), 4u) << seen[i];
      for (const auto& [name, state] : view)
      {
         ASSERT_TRUE(truth.count(name)) << name;
         const int health = healthIn(truth.at(name));
         if (health < 0)
            EXPECT_EQ(state, truth.at(name)) << name;
         else
            EXPECT_LE(std::abs(healthIn(state) - health), 2) << name << ": " << state << " against " << truth.at(name);
      }
   }

   // Each recording replays with the trace its client ticked: as many control-object ticks, the same hash.
   std::vector<std::unique_ptr<Spawned>> replays;
   for (const std::string& role : roles)
      replays.push_back(std::make_unique<Spawned>(
         std::vector<std::string>{"/usr/bin/timeout", bound, launcher(), "-headless", "-replay",
                                  *this / (role + ".dem"), "-timeScale", "10"},
         *this / (role + "Replay.txt")));
   for (size_t i = 0; i < roles.size(); ++i)
   {
      SCOPED_TRACE(roles[i]);
      EXPECT_EQ(replays[i]->wait(), 0) << replays[i]->output();
      const std::string replayed = replays[i]->output();
      const auto live = linesAfter(seen[i], "client: trace ");
      ASSERT_EQ(live.size(), 1u) << seen[i];
      EXPECT_EQ(linesAfter(replayed, "replay: trace "), live) << replayed;
      // A trace of a few ticks would prove little: the client played most of the match.
      EXPECT_GT(std::stoi(live[0]), 1000) << live[0];
      EXPECT_EQ(faultLines(replayed), std::vector<std::string>()) << replayed;
   }
}
