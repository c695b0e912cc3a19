// Engine processes talking over UDP on 127.0.0.1: one launcher serves the network test objects, two more
// connect to it as clients, directly or through a python relay that loses and delays packets. Each runs a
// script of tests/sim/netRun from a directory of its own.
#include "support/engineProcess.h"
#include "support/launcherScript.h"
#include "support/loopbackPeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
   const std::string ScriptDir = std::string(SKELMORE_TEST_SOURCE_DIR) + "/sim/netRun/";

   /// The plain launcher on a script of tests/sim/netRun.
   class NetRun : public EngineProcess
   {
   public:
      NetRun(const std::string& script, const std::vector<std::string>& args)
         : EngineProcess(launchertest::launcherPath(), ScriptDir + script, args, 60)
      {
      }
   };

   std::vector<std::string> linesOf(const std::string& text)
   {
      std::vector<std::string> out;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         out.push_back(line);
      return out;
   }

   /// The lines that begin with one of the prefixes, in order.
   std::vector<std::string> keep(const std::vector<std::string>& lines, const std::vector<std::string>& prefixes)
   {
      std::vector<std::string> out;
      for (const std::string& line : lines)
         for (const std::string& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0)
            {
               out.push_back(line);
               break;
            }
      return out;
   }

   size_t indexOf(const std::vector<std::string>& lines, const std::string& line, size_t from = 0)
   {
      return size_t(std::find(lines.begin() + long(from), lines.end(), line) - lines.begin());
   }

   /// The positions of the lines that begin with the prefix.
   std::vector<size_t> positions(const std::vector<std::string>& lines, const std::string& prefix)
   {
      std::vector<size_t> out;
      for (size_t i = 0; i < lines.size(); ++i)
         if (lines[i].rfind(prefix, 0) == 0)
            out.push_back(i);
      return out;
   }
}

TEST(NetProcesses, TwoClientsConnectGetTheGhostsAndLeave)
{
   const std::string port = std::to_string(loopback::freePort(SOCK_DGRAM));
   NetRun server("server.cs", {port, "2"});
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   NetRun first("client.cs", {port});
   NetRun second("client.cs", {port});

   const ToolResult& serverRun = server.wait();
   ASSERT_EQ(serverRun.exitCode, 0) << serverRun.output << serverRun.errors;

   // Each client's own story, in order.
   for (NetRun* client : {&first, &second})
   {
      const ToolResult& run = client->wait();
      ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
      const std::vector<std::string> lines =
         keep(linesOf(run.output), {"Adding", "Sending", "Got", "client:", "RMSG", "Issuing"});
      ASSERT_GE(lines.size(), 10u) << run.output;
      std::smatch id;
      ASSERT_TRUE(std::regex_match(lines[4], id, std::regex("client: connected as (\\d+)"))) << lines[4];
      const std::vector<std::string> startUp(lines.begin(), lines.begin() + 9);
      EXPECT_EQ(startUp, (std::vector<std::string>{
                            "Adding a pending connection", "Sending Connect challenge Request",
                            "Got Connect challenge Response", "Sending Connect Request", lines[4],
                            "Got message: Hello World!", "client: onGhostAlwaysStarted 1",
                            "client: ghost always object received", "client: ghosts 1"}));

      // Then, in the order the packets allow: the message, the new text, the second object and its
      // removal; each exactly once.
      const std::vector<std::string> rest(lines.begin() + 9, lines.end());
      EXPECT_EQ(std::count(rest.begin(), rest.end(), "RMSG " + id[1].str() + "  private note"), 1) << run.output;
      EXPECT_EQ(std::count(rest.begin(), rest.end(), "Got message: Good morning"), 1) << run.output;
      const size_t visitor = indexOf(rest, "Got message: Visitor arrives");
      const size_t two = indexOf(rest, "client: ghosts 2");
      const size_t backToOne = indexOf(rest, "client: ghosts 1", two);
      EXPECT_LT(visitor, two) << run.output;
      EXPECT_LT(two, backToOne) << run.output;
      EXPECT_LT(backToOne, rest.size());
      EXPECT_EQ(rest.back(), "Issuing Disconnect packet.");
   }

   // The server's lines for both clients interleave; the n-th line of each step follows the n-th of the
   // step before it.
   const std::vector<std::string> lines = linesOf(serverRun.output);
   const std::vector<std::string> steps = {"Got Connect challenge Request from IP:127.0.0.1:", "Got Connect Request",
                                           "server: client connected", "Ghost Always objects received.",
                                           "server: visitor removed", "server: onDrop Client left"};
   std::vector<size_t> before;
   for (const std::string& step : steps)
   {
      std::vector<size_t> at = positions(lines, step);
      const size_t expected = step == "server: visitor removed" ? 1 : 2;
      ASSERT_EQ(at.size(), expected) << step << "\n" << serverRun.output;
      for (size_t i = 0; i < at.size() && !before.empty(); ++i)
         EXPECT_LT(before[std::min(i, before.size() - 1)], at[i]) << step << "\n" << serverRun.output;
      before = at;
   }
   const std::vector<size_t> challenges = positions(lines, steps[0]);
   EXPECT_NE(lines[challenges[0]], lines[challenges[1]]); // two ports
}

TEST(NetProcesses, GhostsAndMessagesComeThroughALossyRelayOnceAndInOrder)
{
   const U16 serverPort = loopback::freePort(SOCK_DGRAM);
   U16 relayPort = loopback::freePort(SOCK_DGRAM);
   while (relayPort == serverPort)
      relayPort = loopback::freePort(SOCK_DGRAM);
   const std::string relayScript = std::string(SKELMORE_TEST_SOURCE_DIR) + "/sim/lossyRelay.py";
   loopback::Peer relay({"/usr/bin/python3", relayScript, std::to_string(relayPort), std::to_string(serverPort), "7",
                         "30", "80", "40"});
   NetRun server("lossyServer.cs", {std::to_string(serverPort), "2"});
   std::this_thread::sleep_for(std::chrono::milliseconds(500));
   NetRun first("lossyClient.cs", {std::to_string(relayPort)});
   NetRun second("lossyClient.cs", {std::to_string(relayPort)});

   const ToolResult& serverRun = server.wait();
   EXPECT_EQ(serverRun.exitCode, 0) << serverRun.output << serverRun.errors;

   // The last version of each object: the last round whose number leaves that remainder.
   const std::vector<std::string> finals = {"thing0 v30", "thing1 v26", "thing2 v27", "thing3 v28", "thing4 v29"};
   std::vector<std::string> messages;
   for (int i = 1; i <= 30; ++i)
      messages.push_back("m" + std::to_string(i));
   messages.push_back("done");

   for (NetRun* client : {&first, &second})
   {
      const ToolResult& run = client->wait();
      ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
      const std::vector<std::string> lines = linesOf(run.output);

      std::vector<std::string> received;
      for (const std::string& line : keep(lines, {"RMSG "}))
         received.push_back(line.substr(line.rfind(' ') + 1));
      EXPECT_EQ(received, messages);

      // Each object's versions only ever go up, and end at the server's last one.
      std::vector<int> last(5, -1);
      for (const std::string& line : keep(lines, {"Got message: thing"}))
      {
         const int thing = line[18] - '0';
         const int version = std::stoi(line.substr(line.find(" v") + 2));
         ASSERT_TRUE(thing >= 0 && thing < 5) << line;
         EXPECT_GT(version, last[thing]) << line;
         last[thing] = version;
      }
      for (int thing = 0; thing < 5; ++thing)
         EXPECT_EQ("thing" + std::to_string(thing) + " v" + std::to_string(last[thing]), finals[thing]);
      EXPECT_EQ(keep(lines, {"client: ghosts"}), std::vector<std::string>{"client: ghosts 5"});
   }

   const ToolResult& relayRun = relay.finish([] {});
   unsigned forwarded = 0, dropped = 0;
   ASSERT_EQ(std::sscanf(relayRun.output.c_str(), "forwarded %u dropped %u", &forwarded, &dropped), 2)
      << relayRun.output << relayRun.errors;
   EXPECT_GT(dropped * 100, (forwarded + dropped) * 20) << relayRun.output;
   EXPECT_LT(dropped * 100, (forwarded + dropped) * 40) << relayRun.output;
}
