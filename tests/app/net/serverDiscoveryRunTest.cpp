// Server discovery between engine processes on 127.0.0.1: a master (the engine's own master role), two game
// servers sending it heartbeats and a client that queries the master's list, each a launcher run of a
// script, the way a deployment runs them.
#include "core/fsTestSupport.h"
#include "support/loopbackPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
   // The launcher binary is expected beside the engine library: with the library at /build/libx.so
   // the path becomes /build/skelmore.
   std::string launcher()
   {
      return (std::filesystem::path(SKELMORE_LIBRARY_PATH).parent_path() / "skelmore").string();
   }

   // A line is kept when the prefix is found at position 0. The default empty prefix matches every
   // line, and empty text gives an empty vector, so one call can check a whole output.
   std::vector<std::string> linesOf(const std::string& text, const std::string& prefix = "")
   {
      std::vector<std::string> out;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
      return out;
   }

   // The engines run in processes of their own, so this process has no frames to pump and just
   // sleeps 5 ms between checks. The result is false when 30 s pass first.
   bool waitFor(const std::function<bool()>& condition)
   {
      return loopback::pumpUntil([] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }, condition, 30);
   }

   // Lines every script starts with: the console on, loopback only, the game port, and an end when the
   // test leaves the file "quit" in the directory.
   std::string prologue(const std::string& dir, U16 port)
   {
      // The bind address is set before setNetPort, so the port is opened on the loopback
      // interface. A port that cannot be had ends the script. waitForQuit reschedules itself every
      // 50 ms until the file "quit" exists.
      return "enableWinConsole(true);\n"
             "$Pref::Net::BindAddress = \"127.0.0.1\";\n"
             "if (!setNetPort(" + std::to_string(port) + ")) { echo(\"no port\"); quit(); }\n"
             "function waitForQuit() { if (isFile(\"" + dir + "/quit\")) quit(); else schedule(50, 0, waitForQuit); }\n"
             "waitForQuit();\n";
   }
}

TEST(ServerDiscoveryRun, AClientFindsTwoServersThroughAnEngineMaster)
{
   // Declared ahead of the runs, so it is destroyed after them, since the scripts live in it and
   // poll it for files.
   fstest::TempDir temp;
   const std::string dir = std::filesystem::canonical(temp.path()).string();
   // The ports are only picked here; the scripts bind them later through setNetPort.
   const U16 masterPort = loopback::freePort(SOCK_DGRAM), alphaPort = loopback::freePort(SOCK_DGRAM),
             betaPort = loopback::freePort(SOCK_DGRAM), clientPort = loopback::freePort(SOCK_DGRAM);
   // The leading 2 is the region. It agrees with the client's RegionMask of 2, so the client takes
   // this master as one of its own region.
   const std::string master = "2:IP:127.0.0.1:" + std::to_string(masterPort);

   // The master jumps 120001 ms of simulation time ahead once the test leaves the file "advance"; it says
   // so in the file "advanced".
   fstest::writeHostFile(dir + "/master.cs",
      prologue(dir, masterPort) +
      "function waitForAdvance() {\n"
      "   if (!isFile(\"" + dir + "/advance\")) { schedule(20, 0, waitForAdvance); return; }\n"
      "   $timeAdvance = 120001;\n"
      "   schedule(1, 0, endAdvance);\n"
      "}\n"
      "function endAdvance() {\n"
      "   $timeAdvance = 0;\n"
      "   %file = new FileObject();\n"
      "   %file.openForWrite(\"" + dir + "/advanced\");\n"
      "   %file.writeLine(\"yes\");\n"
      "   %file.close();\n"
      "   %file.delete();\n"
      "}\n"
      "waitForAdvance();\n");

   // startHeartbeat() comes last, after the settings, the extra lines and the info callback, so
   // whoever learns of the server finds it fully set up.
   auto serverScript = [&](U16 port, const std::string& name, const std::string& players, const std::string& extra) {
      return prologue(dir, port) + "$Pref::Master0 = \"" + master + "\";\n" +
             "$Pref::Server::Name = \"" + name + "\";\n"
             "$Server::GameType = \"Deathmatch\";\n"
             "$Server::MissionType = \"DM\";\n"
             "$Server::MissionName = \"Canyon.mis\";\n"
             "$Pref::Server::MaxPlayers = 16;\n"
             "$Server::PlayerCount = " + players + ";\n"
             "$Server::BotCount = 1;\n"
             "$Pref::Server::Info = \"Welcome to " + name + "\";\n" + extra +
             "function onServerInfoQuery() { return \"Round 2 of 5\"; }\n"
             "startHeartbeat();\n";
   };
   // Alpha is dedicated without a password and Beta the reverse, so the expected records below can
   // tell the two status bits apart.
   fstest::writeHostFile(dir + "/alpha.cs", serverScript(alphaPort, "Alpha", "3", "$Server::Dedicated = 1;\n"));
   fstest::writeHostFile(dir + "/beta.cs", serverScript(betaPort, "Beta", "5", "$Pref::Server::Password = \"pw\";\n"));

   // The report is scheduled 10 ms after "done" instead of running inside the status callback.
   // Ping and CPU speed differ between machines, so only the outcome of a comparison is echoed.
   // The script quits by itself and needs no "quit" file.
   fstest::writeHostFile(dir + "/client.cs",
      prologue(dir, clientPort) + "$Pref::Master0 = \"" + master + "\";\n" +
      "$pref::Net::RegionMask = 2;\n"
      "function onServerQueryStatus(%kind, %message, %value) {\n"
      "   echo(\"STATUS \" @ %kind @ \"|\" @ %message @ \"|\" @ %value);\n"
      "   if (%kind $= \"done\") schedule(10, 0, report);\n"
      "}\n"
      "function report() {\n"
      "   for (%i = 0; %i < getServerCount(); %i++) {\n"
      "      setServerInfo(%i);\n"
      "      echo(\"INFO \" @ $ServerInfo::Address @ \"|\" @ $ServerInfo::Name @ \"|\" @ $ServerInfo::GameType @ \"|\" @\n"
      "           $ServerInfo::MissionName @ \"|\" @ $ServerInfo::MissionType @ \"|\" @ $ServerInfo::State @ \"|\" @\n"
      "           $ServerInfo::Info @ \"|\" @ $ServerInfo::PlayerCount @ \"|\" @ $ServerInfo::MaxPlayers @ \"|\" @\n"
      "           $ServerInfo::BotCount @ \"|\" @ $ServerInfo::Version @ \"|\" @ ($ServerInfo::Ping >= 0) @ \"|\" @\n"
      "           ($ServerInfo::CPUSpeed > 0) @ \"|\" @ $ServerInfo::Favorite @ \"|\" @ $ServerInfo::Dedicated @ \"|\" @\n"
      "           $ServerInfo::Password @ \"|\" @ $ServerInfo::Status);\n"
      "   }\n"
      "   echo(\"setServerInfo past the end: \" @ setServerInfo(getServerCount()));\n"
      "   quit();\n"
      "}\n"
      "queryMasterServer(0, \"Any\", \"Any\", 0, 255, 255, 0, 0, 0, 0);\n");

   auto run = [&](const char* script) {
      return std::make_unique<loopback::Peer>(std::vector<std::string>{launcher(), dir + "/" + script}, "", 60);
   };
   // The master must listen before a server starts: the first heartbeat would otherwise be lost,
   // and the next one is two minutes away.
   auto masterRun = run("master.cs");
   ASSERT_TRUE(waitFor([&] { return loopback::isBoundUdp(masterPort); }));
   // One after the other, so that the master hears alpha first.
   auto alphaRun = run("alpha.cs");
   ASSERT_TRUE(waitFor([&] { return loopback::isBoundUdp(alphaPort); }));
   // A bound port only shows that the script got past setNetPort; the heartbeat follows later in
   // the script, hence the extra pause.
   std::this_thread::sleep_for(std::chrono::milliseconds(300));
   auto betaRun = run("beta.cs");
   ASSERT_TRUE(waitFor([&] { return loopback::isBoundUdp(betaPort); }));
   std::this_thread::sleep_for(std::chrono::milliseconds(300)); // its first heartbeat reaches the master

   auto clientRun = run("client.cs");
   const ToolResult client = clientRun->finish([] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
   EXPECT_EQ(client.exitCode, 0) << client.output << client.errors;

   // Pings fill the first half of the progress and info queries the second. With two servers one
   // answered ping gives 0.25, both give 0.5, and each info reply adds another 0.25.
   EXPECT_EQ(linesOf(client.output, "STATUS "),
             (std::vector<std::string>{"STATUS start|Querying master server|0",
                                       "STATUS ping|Pinging servers: 1 left...|0.25",
                                       "STATUS query|Querying servers: 2 left...|0.5",
                                       "STATUS query|Querying servers: 1 left...|0.75",
                                       "STATUS query|Querying servers: 0 left...|1",
                                       "STATUS done|2 servers found.|1"}))
      << client.output;
   // The master sends one packet per listed server, so two servers make two packets.
   EXPECT_EQ(linesOf(client.output, "Received server list packet ").size(), 2u) << client.output;
   // The servers may be listed in either order, so both the found and the expected lines are
   // sorted before they are compared.
   std::vector<std::string> info = linesOf(client.output, "INFO ");
   std::sort(info.begin(), info.end());
   const std::string alpha = "IP:127.0.0.1:" + std::to_string(alphaPort), beta = "IP:127.0.0.1:" + std::to_string(betaPort);
   // The last four fields are favorite, dedicated, password and status. Alpha's dedicated flag is
   // status bit 1, Beta's password is bit 2, both on top of 0x40000000.
   std::vector<std::string> expected = {
      "INFO " + alpha + "|Alpha|Deathmatch|Canyon|DM|Round 2 of 5|Welcome to Alpha|3|16|1|1010|1|1|0|1|0|" +
         std::to_string(0x40000001),
      "INFO " + beta + "|Beta|Deathmatch|Canyon|DM|Round 2 of 5|Welcome to Beta|5|16|1|1010|1|1|0|0|1|" +
         std::to_string(0x40000002),
   };
   std::sort(expected.begin(), expected.end());
   EXPECT_EQ(info, expected) << client.output;
   // Valid indexes end at the count minus one, so the count itself is refused with 0.
   EXPECT_EQ(linesOf(client.output, "setServerInfo past the end: "),
             (std::vector<std::string>{"setServerInfo past the end: 0"}));

   // The list a python client gets now, and after the master's clock has passed both heartbeats' lifetime.
   const std::string peer = std::string(SKELMORE_TEST_SOURCE_DIR) + "/app/net/queryPeer.py";
   auto listing = [&] {
      return runTool({"/usr/bin/python3", peer, "client", std::to_string(masterPort)}, "list 2\n").output;
   };
   EXPECT_EQ(linesOf(listing(), "type=8 ").size(), 2u);
   // The new file makes the master's script jump 120001 ms, one more than the 120000 ms a
   // heartbeat lasts. The test waits for "advanced" so that the next request cannot come before
   // the jump.
   fstest::writeHostFile(dir + "/advance", "");
   ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(dir + "/advanced"); }));
   EXPECT_EQ(linesOf(listing()), (std::vector<std::string>{"none"}));

   // One file ends the master and both servers, as they all poll the same directory; the client
   // has quit already.
   fstest::writeHostFile(dir + "/quit", "");
   const auto idle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
   const ToolResult masterResult = masterRun->finish(idle);
   const ToolResult alphaResult = alphaRun->finish(idle);
   const ToolResult betaResult = betaRun->finish(idle);
   for (const ToolResult* r : {&masterResult, &alphaResult, &betaResult})
      EXPECT_EQ(r->exitCode, 0) << r->output << r->errors;

   // One heartbeat is right for the whole run: only the master's simulation time was moved, so
   // Alpha never reached its next interval.
   EXPECT_EQ(linesOf(alphaResult.output, "Sending heartbeat to master server [IP:127.0.0.1:" +
                                           std::to_string(masterPort) + "]").size(), 1u) << alphaResult.output;
   const std::string& log = masterResult.output;
   // The order is fixed because Alpha was started first and given time to be heard.
   EXPECT_EQ(linesOf(log, "Adding ["), (std::vector<std::string>{"Adding [" + alpha + "] to list", "Adding [" + beta + "] to list"}))
      << log;
   EXPECT_EQ(linesOf(log, "----- Current List ------").size(), 2u) << log;
   // The printed list counts from 0, so " 1." is the second entry. It shows up once, in the list
   // printed after Beta joined.
   EXPECT_EQ(linesOf(log, " 1. [" + beta + "] expires at ").size(), 1u) << log;
   // One request came from the engine client and two from the python listings.
   EXPECT_EQ(linesOf(log, "Received MasterServerListRequest packet from [").size(), 3u) << log;
   EXPECT_EQ(linesOf(log, "[" + alpha + "] has timed out, and has been removed from the list").size(), 1u) << log;
   EXPECT_EQ(linesOf(log, "[" + beta + "] has timed out, and has been removed from the list").size(), 1u) << log;
}
