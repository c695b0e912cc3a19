// Game connections between engine processes over UDP on 127.0.0.1: the join with its refusals and the kick.
#include "gameProcesses.h"

#include <gtest/gtest.h>

using namespace gameRun;

TEST(GameProcesses, AClientIsRefusedForItsPasswordAndByScriptThenJoinsWithSixteenArgumentsAndIsKicked)
{
   const std::string port = std::to_string(loopback::freePort(SOCK_DGRAM));
   EngineProcess server("handshakeServer.cs", {port});
   ASSERT_TRUE(loopback::pumpUntil([] {}, [&] { return loopback::isBoundUdp(U16(std::stoi(port))); }, 30));
   EngineProcess client("handshakeClient.cs", {port});

   const ToolResult& clientRun = client.wait();
   const ToolResult& serverRun = server.wait();
   ASSERT_EQ(clientRun.exitCode, 0) << clientRun.output << clientRun.errors;
   ASSERT_EQ(serverRun.exitCode, 0) << serverRun.output << serverRun.errors;

   std::string sixteen;
   for (int i = 1; i <= 16; ++i)
      sixteen += "|a" + std::to_string(i);
   // The request's arguments after the address, and those of "onConnect": the seventeenth never travels.
   EXPECT_EQ(keep(serverRun.output, "server:"),
             (std::vector<std::string>{"server: onConnectRequest loopback|full||||||||||||||||",
                                       "server: onConnectRequest loopback" + sixteen + "|",
                                       "server: onConnect" + sixteen + "|", "server: onDrop Kicked"}));
   EXPECT_EQ(keep(clientRun.output, "client:"),
             (std::vector<std::string>{"client: onConnectRequestRejected CHR_PASSWORD",
                                       "client: onConnectRequestRejected Full", "client: onConnectionAccepted 1",
                                       "client: onConnectionDropped Kicked"}));
   EXPECT_EQ(keep(clientRun.output, "Connection ").size(), 2u) << clientRun.output;
   EXPECT_EQ(keep(clientRun.output, "Connection with server lost.").size(), 1u);
   EXPECT_EQ(keep(clientRun.output, "Connection established ").size(), 1u);
   // The password is never printed.
   EXPECT_EQ(clientRun.output.find("opensesame"), std::string::npos);
   EXPECT_EQ(serverRun.output.find("opensesame"), std::string::npos);
   EXPECT_EQ(serverRun.output.find("nope"), std::string::npos);
}
