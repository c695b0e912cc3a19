// Free cameras between processes: a dedicated server and two headless clients on the loopback, each client
// flying a camera of its own.
#include "gameProcesses.h"
#include "pythonReference.h"

#include <cstdio>
#include <fstream>

using namespace gameRun;

namespace
{
   struct Seen
   {
      double z = 0;
      std::string others;
   };

   std::vector<Seen> seenBy(const std::string& output)
   {
      std::vector<Seen> out;
      for (const std::string& line : keep(output, "client: z="))
      {
         Seen seen;
         char others[256] = {};
         if (sscanf(line.c_str(), "client: z=%lf others=%255[^\n]", &seen.z, others) == 2)
         {
            seen.others = others;
            out.push_back(seen);
         }
      }
      return out;
   }
}

TEST(CameraProcesses, AClientSeesAnotherClientsCameraOnlyWhileTheEditorIsOn)
{
   const U16 port = listenPort();
   GameRun server("cameraServer.cs", {std::to_string(port)});
   ASSERT_TRUE(loopback::pumpUntil([] {}, [&] { return loopback::isBoundUdp(port); }, 30));
   GameRun first("cameraClient.cs", {std::to_string(port)});
   GameRun second("cameraClient.cs", {std::to_string(port)});
   const ToolResult& firstRun = first.wait();
   const ToolResult& secondRun = second.wait();
   const ToolResult& serverRun = server.wait();
   ASSERT_EQ(serverRun.exitCode, 0) << serverRun.output << serverRun.errors;
   EXPECT_EQ(keep(serverRun.output, "server: editor ").size(), 2u) << serverRun.output;

   // The server places the cameras half a unit apart at x 10 and 10.5, in the order the clients arrive.
   for (const ToolResult* run : {&firstRun, &secondRun})
   {
      ASSERT_EQ(run->exitCode, 0) << run->output << run->errors;
      const std::vector<Seen> seen = seenBy(run->output);
      ASSERT_FALSE(seen.empty()) << run->output << "\n--- server\n" << serverRun.output;
      bool sawOther = false;
      for (const Seen& s : seen)
      {
         if (s.z == 100)
         {
            EXPECT_EQ(s.others, "none") << "editor still off\n" << run->output;
         }
         if (s.z == 101 && s.others != "none")
         {
            EXPECT_TRUE(s.others == "[10 0 101]" || s.others == "[10.5 0 101]") << s.others;
            sawOther = true;
         }
      }
      EXPECT_TRUE(sawOther) << run->output << "\n--- server\n" << serverRun.output;
      EXPECT_EQ(seen.back().z, 102) << run->output;
      EXPECT_EQ(seen.back().others, "none") << "editor off again\n" << run->output;
   }
   // Each sees the other one's camera, not its own.
   const auto otherOf = [](const std::string& output) {
      for (const Seen& s : seenBy(output))
         if (s.z == 101 && s.others != "none")
            return s.others;
      return std::string();
   };
   EXPECT_NE(otherOf(firstRun.output), otherOf(secondRun.output));
}

namespace
{
   struct ModeSeen
   {
      std::string mode;
      double x = 0, y = 0, z = 0;
   };

   /// The client's lines with the runs of one mode collapsed to their last line.
   std::vector<ModeSeen> modesSeen(const std::string& output)
   {
      std::vector<ModeSeen> out;
      for (const std::string& line : keep(output, "client: mode="))
      {
         ModeSeen seen;
         char mode[64] = {};
         if (sscanf(line.c_str(), "client: mode=%63s at=%lf %lf %lf", mode, &seen.x, &seen.y, &seen.z) != 4)
            continue;
         seen.mode = mode;
         if (!out.empty() && out.back().mode == seen.mode)
            out.back() = seen;
         else
            out.push_back(seen);
      }
      return out;
   }

   std::vector<double> numbers(const std::string& text)
   {
      std::vector<double> out;
      std::istringstream in(text);
      for (double x; in >> x;)
         out.push_back(x);
      return out;
   }
}

TEST(CameraProcesses, AClientThroughARelayFollowsItsCameraThroughEveryMode)
{
   const auto [serverPort, relayPort] = twoPorts();
   fstest::TempDir dir;
   const std::string dump = dir / "packets.txt";
   // A fixed delay, so that the dump keeps the order the server sent in.
   loopback::Peer relay({Python, RelayScript, std::to_string(relayPort), std::to_string(serverPort), "76", "0", "30",
                         "70", "--min-delay", "30", "--dump", dump},
                        std::string(), 90);
   GameRun server("cameraModesServer.cs", {std::to_string(serverPort)});
   ASSERT_TRUE(loopback::pumpUntil(
      [] {}, [&] { return loopback::isBoundUdp(serverPort) && loopback::isBoundUdp(relayPort); }, 30));
   GameRun client("cameraModesClient.cs", {std::to_string(relayPort)});
   const ToolResult& clientRun = client.wait();
   const ToolResult& serverRun = server.wait();
   ASSERT_EQ(clientRun.exitCode, 0) << clientRun.output << clientRun.errors;
   ASSERT_EQ(serverRun.exitCode, 0) << serverRun.output << serverRun.errors;
   relay.finish([] {});

   // The server's own modes at the end of each stage, then what its client made of them: a track object
   // it does not hold makes it stand still, and an orbit object it does not hold an orbit point.
   std::vector<std::string> serverModes;
   for (const std::string& line : keep(serverRun.output, "server: "))
      if (line.find(" at ") != std::string::npos)
         serverModes.push_back(line.substr(8, line.find(" at ") - 8));
   EXPECT_EQ(serverModes, (std::vector<std::string>{"Fly", "OrbitPoint", "TrackObject", "OrbitObject", "Overhead",
                                                     "FreeRotate", "EditOrbit", "Stationary"}))
      << serverRun.output;

   const std::vector<ModeSeen> seen = modesSeen(clientRun.output);
   std::vector<std::string> modes;
   for (const ModeSeen& s : seen)
      modes.push_back(s.mode);
   ASSERT_EQ(modes, (std::vector<std::string>{"Fly", "OrbitPoint", "Stationary", "OrbitPoint", "Overhead",
                                               "FreeRotate", "EditOrbit", "Stationary", "Fly"}))
      << clientRun.output << "\n--- server\n" << serverRun.output;

   // Orbiting the point (3, 4, 90) unturned, it sits where the server's camera sits, straight back along y.
   const std::vector<double> orbit = numbers(after(serverRun.output, "server: OrbitPoint at "));
   ASSERT_EQ(orbit.size(), 3u);
   EXPECT_EQ(orbit[0], 3);
   EXPECT_EQ(orbit[2], 90);
   const double back = 4 - orbit[1];
   EXPECT_GT(back, 0);
   EXPECT_NEAR(seen[1].x, orbit[0], 1e-4);
   EXPECT_NEAR(seen[1].y, orbit[1], 1e-4);
   EXPECT_NEAR(seen[1].z, orbit[2], 1e-4);
   // Orbiting the object it lacks, it circles that object's box centre at the same distance.
   const std::vector<double> centre = numbers(after(serverRun.output, "server: hidden centre "));
   ASSERT_EQ(centre.size(), 3u);
   EXPECT_NEAR(seen[3].x, centre[0], 1e-4);
   EXPECT_NEAR(seen[3].y, centre[1] - back, 1e-4);
   EXPECT_NEAR(seen[3].z, centre[2], 1e-4);
   EXPECT_EQ(seen.back().x, 7);
   EXPECT_EQ(seen.back().y, 8);
   EXPECT_EQ(seen.back().z, 50);

   // On the wire, read by the outside decoder: the control data of every packet with the camera's full
   // state already names the mode the client takes, and an orbit of an object the client lacks carries that
   // object's box centre as its point (to the 0.01 steps of the compressed point).
   std::ifstream in(dump);
   const std::string packets((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   std::vector<std::string> wireModes;
   std::vector<std::string> orbitPoints;
   for (const std::string& line : reference::run("cameraPackets.py", packets))
   {
      ASSERT_EQ(line.find("cut short"), std::string::npos) << line;
      const size_t at = line.find(" mode=");
      ASSERT_NE(at, std::string::npos) << line;
      const std::string mode = line.substr(at + 6, line.find(' ', at + 6) - at - 6);
      if (wireModes.empty() || wireModes.back() != mode)
      {
         wireModes.push_back(mode);
         if (mode == "OrbitPoint")
            orbitPoints.push_back(line.substr(line.find("orbitPos=") + 9));
      }
   }
   EXPECT_EQ(wireModes, modes);
   ASSERT_EQ(orbitPoints.size(), 2u);
   double ox = 0, oy = 0, oz = 0;
   ASSERT_EQ(sscanf(orbitPoints[0].c_str(), "%lf,%lf,%lf", &ox, &oy, &oz), 3) << orbitPoints[0];
   EXPECT_NEAR(ox, 3, 0.005);
   EXPECT_NEAR(oy, 4, 0.005);
   EXPECT_NEAR(oz, 90, 0.005);
   ASSERT_EQ(sscanf(orbitPoints[1].c_str(), "%lf,%lf,%lf", &ox, &oy, &oz), 3) << orbitPoints[1];
   EXPECT_NEAR(ox, centre[0], 0.005);
   EXPECT_NEAR(oy, centre[1], 0.005);
   EXPECT_NEAR(oz, centre[2], 0.005);
}
