// Shape objects between two processes: a dedicated server and a headless client on the loopback, the
// client seeing the damage, team, name, skin, cloak and rider the server gives the shape it controls, and
// the rider following the shape when it moves.
#include "boxShapes.h"
#include "gameProcesses.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace gameRun;

TEST(ShapeProcesses, AClientSeesTheStateOfTheShapeItControlsAndItsRiderFollowing)
{
   fstest::TempDir serverRoot;
   fstest::TempDir clientRoot;
   const std::string crate = boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}],
      "nodes": [{"name": "mount0", "at": [0, 1, 0.5]}], "sequences": [{"name": "spin", "cyclic": true}]})");
   for (const fstest::TempDir* root : {&serverRoot, &clientRoot})
   {
      std::filesystem::create_directories(*root / "shapes");
      std::ofstream(*root / "shapes/crate.dts", std::ios::binary) << crate;
   }

   const U16 port = listenPort();
   GameRun server("shapeServer.cs", {std::to_string(port), serverRoot.path()});
   ASSERT_TRUE(loopback::pumpUntil([] {}, [&] { return loopback::isBoundUdp(port); }, 30));
   GameRun client("shapeClient.cs", {std::to_string(port), clientRoot.path()});
   const ToolResult& clientRun = client.wait();
   const ToolResult& serverRun = server.wait();
   ASSERT_EQ(clientRun.exitCode, 0) << clientRun.output << clientRun.errors;
   ASSERT_EQ(serverRun.exitCode, 0) << serverRun.output << serverRun.errors;

   const std::vector<std::string> seen = keep(clientRun.output, "client: ");
   ASSERT_FALSE(seen.empty()) << clientRun.output << "\n--- server\n" << serverRun.output;
   // At first the shape as made, last what the server set; the damage arrives as a 6-bit fraction, a
   // quarter truncated to 15 of 63 steps.
   EXPECT_EQ(seen.front(), "client: team=0 damage=0 state=Enabled name= skin= cloaked=0 at=0 0 0 rider=none");
   EXPECT_EQ(after(serverRun.output, "server: damage "), "25");
   const std::string rider = after(serverRun.output, "server: rider ");
   EXPECT_EQ(rider, "5 7 7.5");
   char damage[32];
   snprintf(damage, sizeof(damage), "%g", double(F32(15) / F32(63) * 100.0f));
   EXPECT_EQ(seen.back(), "client: team=3 damage=" + std::string(damage) +
                             " state=Disabled name=Crate One skin=red cloaked=1 at=5 6 7 rider=" + rider)
      << clientRun.output;
}

TEST(ShapeProcesses, AClientBlowsUpTheShapeTheServerDestroysIntoPiecesItsConnectionOwns)
{
   fstest::TempDir serverRoot;
   fstest::TempDir clientRoot;
   const std::string crate = boxshapes::write(R"({"details": [{"name": "detail2", "size": 2, "box": [-1, -1, 0, 1, 1, 2]}]})");
   const std::string bits = boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}], "objects": ["lid", "side"]})");
   for (const fstest::TempDir* root : {&serverRoot, &clientRoot})
   {
      std::filesystem::create_directories(*root / "shapes");
      std::ofstream(*root / "shapes/crate.dts", std::ios::binary) << crate;
      std::ofstream(*root / "shapes/bits.dts", std::ios::binary) << bits;
   }

   const U16 port = listenPort();
   GameRun server("blowUpServer.cs", {std::to_string(port), serverRoot.path()});
   ASSERT_TRUE(loopback::pumpUntil([] {}, [&] { return loopback::isBoundUdp(port); }, 30));
   GameRun client("blowUpClient.cs", {std::to_string(port), clientRoot.path()});
   const ToolResult& clientRun = client.wait();
   const ToolResult& serverRun = server.wait();
   ASSERT_EQ(clientRun.exitCode, 0) << clientRun.output << clientRun.errors;
   ASSERT_EQ(serverRun.exitCode, 0) << serverRun.output << serverRun.errors;

   const std::vector<std::string> seen = keep(clientRun.output, "client: ");
   ASSERT_GE(seen.size(), 2u) << clientRun.output << "\n--- server\n" << serverRun.output;
   // One piece per object of the debris shape and the explosion, all held by the connection.
   EXPECT_EQ(seen.front(), "client: pieces=3 explosions=1") << clientRun.output;
   const std::vector<std::string> starts = keep(clientRun.output, "client: piece at ");
   ASSERT_EQ(starts.size(), 3u);
   // A frame after the blow-up: near the centre of the shape's box, moving off within 50 degrees of the
   // damage direction (a few more for the frame's fall), with the default datablock's 3 s nearly whole.
   for (const std::string& start : starts)
   {
      double x = 0, y = 0, z = 0, lifetime = 0;
      ASSERT_EQ(sscanf(start.c_str(), "client: piece at %lf %lf %lf lifetime %lf", &x, &y, &z, &lifetime), 4) << start;
      const double dx = x - 2, dy = y - 3, dz = z - 5;
      const double moved = std::sqrt(dx * dx + dy * dy + dz * dz);
      EXPECT_LT(moved, 0.1) << start;
      EXPECT_GT(moved, 0.0) << start;
      EXPECT_GE(dx / moved, std::cos(55.0 * M_PI / 180.0)) << start;
      EXPECT_GT(lifetime, 2.9);
      EXPECT_LE(lifetime, 3.0);
   }
   EXPECT_EQ(seen.back(), "client: later pieces=0") << "each goes when its lifetime ends";
}
