// Free cameras between processes: a dedicated server and two headless clients on the loopback, each client
// flying a camera of its own.
#include "gameProcesses.h"

#include <cstdio>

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

