// Weapons between processes: a dedicated server firing a carrier's image ten times and three headless
// clients, each through a relay that loses 0, 10 or 30 % of the connected packets. Each change of the fire
// count a client hears of is one fire entry there, the clients' states follow the server's, and a state the
// server sets by hand reaches every client.
#include "boxShapes.h"
#include "gameProcesses.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace gameRun;

namespace
{
   std::vector<int> numbers(const std::string& text)
   {
      std::vector<int> out;
      std::istringstream in(text);
      for (int n; in >> n;)
         out.push_back(n);
      return out;
   }

   /// Whether every value of `part` comes in `whole` in the same order.
   bool isSubsequence(const std::vector<int>& part, const std::vector<int>& whole)
   {
      size_t at = 0;
      for (int value : whole)
         if (at < part.size() && part[at] == value)
            at++;
      return at == part.size();
   }
}

TEST(WeaponProcesses, EachFireCountChangeIsOneFireEntryOnEveryClientAndAManualStateReachesThemAll)
{
   const int losses[] = {0, 10, 30};
   constexpr size_t Clients = 3;
   const std::string crate = boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}],
      "nodes": [{"name": "mountPoint", "at": [0, 0.5, 1]}]})");
   const std::string gun = boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}],
      "nodes": [{"name": "muzzlePoint", "at": [0, 1, 0.25]}]})");
   fstest::TempDir serverRoot;
   std::vector<std::unique_ptr<fstest::TempDir>> clientRoots;
   std::vector<const fstest::TempDir*> roots = {&serverRoot};
   for (size_t i = 0; i < Clients; i++)
   {
      clientRoots.push_back(std::make_unique<fstest::TempDir>());
      roots.push_back(clientRoots.back().get());
   }
   for (const fstest::TempDir* root : roots)
   {
      std::filesystem::create_directories(*root / "shapes");
      std::ofstream(*root / "shapes/crate.dts", std::ios::binary) << crate;
      std::ofstream(*root / "shapes/gun.dts", std::ios::binary) << gun;
   }

   const U16 serverPort = listenPort();
   std::vector<U16> relayPorts;
   while (relayPorts.size() < Clients)
   {
      const U16 port = listenPort();
      if (port != serverPort && std::find(relayPorts.begin(), relayPorts.end(), port) == relayPorts.end())
         relayPorts.push_back(port);
   }
   std::vector<std::unique_ptr<loopback::Peer>> relays;
   for (size_t i = 0; i < Clients; i++)
      relays.push_back(std::make_unique<loopback::Peer>(
         std::vector<std::string>{Python, RelayScript, std::to_string(relayPorts[i]), std::to_string(serverPort),
                                  std::to_string(78 + losses[i]), std::to_string(losses[i]), "70", "80",
                                  "--min-delay", "50"},
         std::string(), 90));
   GameRun server("weaponServer.cs", {std::to_string(serverPort), serverRoot.path(), std::to_string(Clients)});
   ASSERT_TRUE(loopback::pumpUntil([] {},
                                   [&]
                                   {
                                      for (U16 port : relayPorts)
                                         if (!loopback::isBoundUdp(port))
                                            return false;
                                      return loopback::isBoundUdp(serverPort);
                                   },
                                   30));
   std::vector<std::unique_ptr<GameRun>> clients;
   for (size_t i = 0; i < Clients; i++)
      clients.push_back(std::make_unique<GameRun>(
         "weaponClient.cs", std::vector<std::string>{std::to_string(relayPorts[i]), clientRoots[i]->path()}));

   std::vector<ToolResult> clientRuns;
   for (auto& client : clients)
      clientRuns.push_back(client->wait());
   const ToolResult& serverRun = server.wait();
   ASSERT_EQ(serverRun.exitCode, 0) << serverRun.output << serverRun.errors;
   for (auto& relay : relays)
      EXPECT_EQ(relay->finish([] {}).exitCode, 0);

   // Ten fires count 1 to 7, wrap to 0 and go on.
   const std::string serverFires = after(serverRun.output, "server: fires ");
   ASSERT_EQ(serverFires, "1 2 3 4 5 6 7 0 1 2") << serverRun.output;
   EXPECT_EQ(after(serverRun.output, "server: state "), "Manual");

   for (size_t i = 0; i < Clients; i++)
   {
      SCOPED_TRACE(std::to_string(losses[i]) + "% loss");
      const ToolResult& run = clientRuns[i];
      ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
      const std::string fires = after(run.output, "client: fires ");
      ASSERT_FALSE(fires.empty()) << run.output << "\n--- server\n" << serverRun.output;
      if (losses[i] == 0)
         EXPECT_EQ(fires, serverFires);
      else
      {
         // Two fires between the updates that get through would read as one change: each entry is a
         // change, in the server's order, and the last is the server's last.
         const std::vector<int> seen = numbers(fires), fired = numbers(serverFires);
         ASSERT_FALSE(seen.empty());
         for (size_t k = 1; k < seen.size(); k++)
            EXPECT_NE(seen[k], seen[k - 1]) << fires;
         EXPECT_TRUE(isSubsequence(seen, fired)) << fires;
         EXPECT_EQ(seen.back(), fired.back()) << fires;
      }
      // The client went through the server's cycle by itself and then to the state set by hand (state
      // names read back as the string table first met them, so case is left out).
      std::string states = after(run.output, "client: states ");
      std::transform(states.begin(), states.end(), states.begin(), [](unsigned char c) { return std::tolower(c); });
      EXPECT_NE(states.find("fire reload"), std::string::npos) << states;
      // (Under loss the last fire may reach a client late enough that the state set by hand cuts its cycle short.)
      const std::string last = " manual";
      EXPECT_TRUE(states.size() >= last.size() && states.substr(states.size() - last.size()) == last) << states;
   }
}
