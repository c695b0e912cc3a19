// Test fixture of server discovery: the game's UDP port open on 127.0.0.1 and received through the
// engine's net interface, the console lines kept, and the virtual clock and simulation time advanced by the test.
#pragma once

#include "app/net/demoNetInterface.h"
#include "app/net/masterServer.h"
#include "app/net/serverQuery.h"
#include "app/net/serverQueryPackets.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "support/loopbackPeer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace querytest
{
   /// Every console line since the fixture started, with the virtual time it was printed at.
   struct Line
   {
      U32 time;
      std::string text;
   };
   inline std::vector<Line>& lines()
   {
      static std::vector<Line> all;
      return all;
   }
   inline void keepLine(U32, const char* line)
   {
      lines().push_back({Platform::getVirtualMilliseconds(), line});
   }

   /// The path of a test file beside this one.
   inline std::string testFile(const char* name)
   {
      return std::string(SKELMORE_TEST_SOURCE_DIR) + "/app/net/" + name;
   }

   class ServerQueryTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(Net::init());
         Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
         mPort = loopback::freePort(SOCK_DGRAM);
         ASSERT_TRUE(Net::openUdpPort(mPort));
         // The engine's interface, receiving on the port as it does at start-up.
         mInterface = new DemoNetInterface;
         NetInterface::attachToSocketLayer();
         lines().clear();
         Con::addConsumer(keepLine);
         ServerQuery::reset();
         ServerQuery::clearHeartbeatList();
      }
      void TearDown() override
      {
         Con::removeConsumer(keepLine);
         delete mInterface;
         Net::closeUdpPort();
         Con::setVariable("Pref::Net::BindAddress", "");
         Net::shutdown();
         ServerQuery::reset();
         ServerQuery::clearHeartbeatList();
         for (const char* name : mVariables)
            Con::setVariable(name, "");
      }

      /// Sets a console variable for this test only.
      void set(const char* name, const std::string& value)
      {
         mVariables.push_back(name);
         Con::setVariable(name, value.c_str());
      }

      static void frame() { Net::poll(); }

      /// One frame of the main loop: packets in, then the clocks forward by ms.
      static void step(U32 ms = 1)
      {
         Net::poll();
         Platform::advanceTime(ms);
         Sim::advanceTime(ms);
      }

      /// Runs the peer (python3 and the arguments) while the engine pumps; its standard output.
      static std::string runPeer(const std::vector<std::string>& args, const std::string& input = "")
      {
         std::vector<std::string> argv = {"/usr/bin/python3", testFile("queryPeer.py")};
         argv.insert(argv.end(), args.begin(), args.end());
         loopback::Peer peer(argv, input);
         const ToolResult& result = peer.finish(frame);
         EXPECT_EQ(result.exitCode, 0) << result.errors;
         return result.output;
      }

      /// The console lines that begin with the prefix.
      static std::vector<std::string> linesStartingWith(const std::string& prefix)
      {
         std::vector<std::string> found;
         for (const Line& line : lines())
            if (line.text.rfind(prefix, 0) == 0)
               found.push_back(line.text);
         return found;
      }

      U16 mPort = 0;
      DemoNetInterface* mInterface = nullptr;

   private:
      std::vector<const char*> mVariables;
   };
}
