// Shape objects between two processes: a dedicated server and a headless client on the loopback, the
// client seeing the damage, team, name, skin, cloak and rider the server gives the shape it controls, and
// the rider following the shape when it moves.
#include "boxShapes.h"
#include "gameProcesses.h"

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
