// The game and peer connections' join over real UDP on 127.0.0.1 against a python peer that crafts the
// requests and accepts: every refusal with its text, what script hears, and the lifecycle lines with the
// virtual clock advanced (never slept).
#include "V3D/gameConnection.h"
#include "V3D/peerConnection.h"
#include "console/consoleCapture.h"
#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "sim/netInterface.h"
#include "support/loopbackPeer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
   const std::string Python = "/usr/bin/python3";
   const std::string PeerScript = std::string(SKELMORE_TEST_SOURCE_DIR) + "/sim/handshakePeer.py";

   /// What a server answered a crafted request: "accept <version>", "reject <reason>" or "none".
   std::string decodeAnswer(const std::string& line)
   {
      std::istringstream in(line);
      std::string word, arrow, hex;
      U32 type = 0, sequence = 0;
      in >> word >> word >> arrow;
      if (!(in >> type >> sequence))
         return "none";
      in >> hex;
      std::vector<U8> bytes(hex.size() / 2 + 4, 0);
      for (size_t i = 0; i + 1 < hex.size(); i += 2)
         bytes[i / 2] = U8(std::stoi(hex.substr(i, 2), nullptr, 16));
      BitStream stream(bytes.data(), S32(bytes.size()));
      if (type == 36)
      {
         U32 version = 0;
         stream.read(&version);
         return "accept " + std::to_string(version);
      }
      char reason[256];
      stream.readString(reason);
      return std::string("reject ") + reason;
   }

   class GameHandshakeTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(Net::init());
         Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
         mPort = loopback::freePort(SOCK_DGRAM);
         ASSERT_TRUE(Net::openUdpPort(mPort));
         mInterface = new NetInterface;
         NetInterface::attachToSocketLayer();
         // Every callback writes itself down.
         Con::evaluate("function record(%text) { $log = $log @ %text @ \"\\n\"; }"
                       "function GameConnection::onConnectRequest(%this, %address, %a0, %a1, %a2, %a3, %a4, %a5,"
                       "   %a6, %a7, %a8, %a9, %a10, %a11, %a12, %a13, %a14, %a15, %a16) {"
                       "   record(\"request \" @ %address @ \" \" @ %a0 @ \" \" @ %a15 @ \"|\" @ %a16);"
                       "   if (%a0 $= \"full\") return \"Full\"; return \"\"; }"
                       "function GameConnection::onConnect(%this, %a0, %a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8,"
                       "   %a9, %a10, %a11, %a12, %a13, %a14, %a15, %a16) {"
                       "   record(\"connect \" @ %a0 @ \" \" @ %a15 @ \"|\" @ %a16); }"
                       "function GameConnection::onDrop(%this, %reason) { record(\"drop \" @ %reason); }"
                       "function GameConnection::onConnectionAccepted(%this) { record(\"accepted\"); }"
                       "function GameConnection::onConnectRequestRejected(%this, %r) { record(\"rejected \" @ %r); }"
                       "function GameConnection::onConnectRequestTimedOut(%this) { record(\"requestTimedOut\"); }"
                       "function GameConnection::onConnectionTimedOut(%this) { record(\"timedOut\"); }"
                       "function PeerConnection::onConnect(%this, %a0) { record(\"peer connect \" @ %a0); }"
                       "function PeerConnection::onDrop(%this, %reason) { record(\"peer drop \" @ %reason); }");
         Con::setVariable("$log", "");
      }
      void TearDown() override
      {
         for (NetConnection* walk = NetConnection::getConnectionList(); walk;)
         {
            NetConnection* next = walk->getNext();
            walk->deleteObject();
            walk = next;
         }
         for (SimObjectPtr<NetConnection> pending : std::vector<SimObjectPtr<NetConnection>>(
                 mInterface->getPendingConnections().begin(), mInterface->getPendingConnections().end()))
            if (pending)
               pending->deleteObject();
         NetInterface::detachFromSocketLayer();
         delete mInterface;
         Net::closeUdpPort();
         for (const char* name : {"Pref::Net::BindAddress", "Pref::Server::Password", "Server::Password", "isDedicated"})
            Con::setVariable(name, "");
         Net::shutdown();
      }

      /// The python peer as a client of this server, sending the steps from localPort; its output lines.
      std::vector<std::string> runClient(U16 localPort, const std::vector<std::string>& steps)
      {
         std::vector<std::string> argv = {Python, PeerScript, "client", std::to_string(mPort), std::to_string(localPort),
                                          "0", std::to_string(AbstractClassRep::getClassCRC(0))};
         argv.insert(argv.end(), steps.begin(), steps.end());
         loopback::Peer peer(argv);
         const ToolResult& result = peer.finish([] { Net::poll(); });
         EXPECT_EQ(result.exitCode, 0) << result.errors;
         return loopback::lines(result.output);
      }

      /// One step of a client: the socket layer polled, the virtual clock moved on, the checks run.
      void clientStep(U32 ms)
      {
         Net::poll();
         Platform::advanceTime(ms);
         Sim::advanceTime(ms);
         mInterface->processConnections();
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }

      /// A client connection of the class to a python server started with the extra arguments; pumped
      /// until done() holds.
      template <class Connection, class Done>
      void connectToPythonServer(const std::vector<std::string>& extra, Done done, U32 stepMs = 20)
      {
         const U16 serverPort = loopback::freePort(SOCK_DGRAM);
         std::vector<std::string> argv = {Python, PeerScript, "server", std::to_string(serverPort), "0", "3"};
         argv.insert(argv.end(), extra.begin(), extra.end());
         loopback::Peer peer(argv);
         ASSERT_TRUE(loopback::pumpUntil([] {}, [serverPort] { return loopback::isBoundUdp(serverPort); }, 20));
         Connection* client = new Connection;
         ASSERT_TRUE(client->registerObject());
         client->setNetAddress(loopback::address(serverPort));
         mInterface->startConnection(client);
         mClient = client;
         EXPECT_TRUE(loopback::pumpUntil([&] { clientStep(stepMs); }, done, 30));
         peer.finish([] { Net::poll(); });
      }

      std::string log() const { return Con::getVariable("$log"); }

      U16 mPort = 0;
      NetInterface* mInterface = nullptr;
      SimObjectPtr<NetConnection> mClient;
   };
}

TEST_F(GameHandshakeTest, CraftedRequestsAreRefusedWithTheirReasonOrAccepted)
{
   std::string sixteen = "a1";
   for (int i = 2; i <= 16; ++i)
      sixteen += ",a" + std::to_string(i);
   const std::string seventeen = sixteen + ",a17";

   struct Case
   {
      const char* name;
      std::string request;  ///< the fields after "game:SEQ:"
      const char* password; ///< $Pref::Server::Password
      const char* answer;
   };
   const Case cases[] = {
      {"the game string with one character more", "GameConnection:Skelmore!", "", "reject CHR_GAME"},
      {"a shorter game string", "GameConnection:Skelmor", "", "reject CHR_GAME"},
      {"versions 11 to 11", "GameConnection:Skelmore:11:11", "", "reject CHR_PROTOCOL_LESS"},
      {"versions 13 to 13", "GameConnection:Skelmore:13:13", "", "reject CHR_PROTOCOL_GREATER"},
      {"versions 11 to 12", "GameConnection:Skelmore:12:11", "", "accept 12"},
      {"a wrong password", "GameConnection:Skelmore:12:12:guess", "sesame", "reject CHR_PASSWORD"},
      {"a password that only starts alike", "GameConnection:Skelmore:12:12:sesam", "sesame", "reject CHR_PASSWORD"},
      {"the password", "GameConnection:Skelmore:12:12:sesame", "sesame", "accept 12"},
      {"any password without one set", "GameConnection:Skelmore:12:12:whatever", "", "accept 12"},
      {"sixteen arguments", "GameConnection:Skelmore:12:12::" + sixteen, "", "accept 12"},
      {"seventeen arguments", "GameConnection:Skelmore:12:12::" + seventeen, "", "reject CR_INVALID_ARGS"},
      {"script says the server is full", "GameConnection:Skelmore:12:12::full", "", "reject Full"},
      {"a peer connection with the game's string", "PeerConnection:Skelmore:12:12", "", "reject CHR_GAME"},
      {"a game connection with the peer's string", "GameConnection:Ashen Harbor:11:11", "", "reject CHR_GAME"},
   };

   const U16 localPort = loopback::freePort(SOCK_DGRAM);
   U32 sequence = 100;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      Con::setVariable("Pref::Server::Password", c.password);
      Con::setVariable("$log", "");
      const std::string seq = std::to_string(++sequence);
      const std::vector<std::string> out = runClient(localPort, {"challenge:" + seq, "game:" + seq + ":" + c.request});
      ASSERT_EQ(out.size(), 2u);
      EXPECT_EQ(decodeAnswer(out[1]), c.answer) << out[1];
   }

   // The sixteen arguments reached both callbacks, after the client's address.
   Con::setVariable("Pref::Server::Password", "");
   Con::setVariable("$log", "");
   runClient(localPort, {"challenge:200", "game:200:GameConnection:Skelmore:12:12::" + sixteen});
   const std::string address = "IP:127.0.0.1:" + std::to_string(localPort);
   EXPECT_EQ(log(), "request " + address + " a1 a16|\nconnect a1 a16|\n");
}

TEST_F(GameHandshakeTest, APeerListenerTakesItsOwnPasswordSettingAndNotTheGames)
{
   Con::setVariable("Pref::Server::Password", "gamepass");
   Con::setVariable("Server::Password", "peerpass");
   const U16 localPort = loopback::freePort(SOCK_DGRAM);
   const std::vector<std::string> out =
      runClient(localPort, {"challenge:1", "game:1:PeerConnection:Ashen Harbor:11:11:gamepass", "challenge:2",
                            "game:2:PeerConnection:Ashen Harbor:11:11:peerpass:x"});
   ASSERT_EQ(out.size(), 4u);
   EXPECT_EQ(decodeAnswer(out[1]), "reject CHR_PASSWORD");
   EXPECT_EQ(decodeAnswer(out[3]), "accept 11");
   EXPECT_EQ(log(), "peer connect x\n");
}

TEST_F(GameHandshakeTest, TheServerSideHearsOfADropAndATimeOut)
{
   const U16 localPort = loopback::freePort(SOCK_DGRAM);
   ConsoleCapture capture;
   // Joined and left: the client's reason reaches "onDrop".
   runClient(localPort, {"challenge:10", "game:10", "disconnect:10"});
   EXPECT_TRUE(loopback::pumpUntil([] { Net::poll(); }, [] { return NetConnection::getConnectionList() == nullptr; }, 10));
   const std::string request = "request IP:127.0.0.1:" + std::to_string(localPort) + "  |\n";
   EXPECT_EQ(log(), request + "connect  |\ndrop bye\n");
   bool disconnected = false;
   for (const std::string& line : capture.texts())
      disconnected = disconnected || (line.rfind("Client ", 0) == 0 && line.find(" disconnected.") != std::string::npos);
   EXPECT_TRUE(disconnected) << capture.text();

   // Joined and fell silent: the server gives up once the pings go unanswered.
   Con::setVariable("$log", "");
   runClient(localPort, {"challenge:11", "game:11"});
   NetConnection* joined = NetConnection::getConnectionList();
   ASSERT_NE(joined, nullptr);
   const std::string line = "Client " + std::to_string(joined->getId()) + " timed out.";
   EXPECT_TRUE(loopback::pumpUntil([this] { clientStep(500); },
                                   [] { return NetConnection::getConnectionList() == nullptr; }, 20));
   EXPECT_TRUE(capture.contains(line)) << capture.text();
   EXPECT_EQ(log(), request + "connect  |\ndrop TimedOut\n");
}

TEST_F(GameHandshakeTest, AClientHearsOfEveryWayItsJoinCanEnd)
{
   struct Case
   {
      const char* name;
      std::vector<std::string> server; ///< the python server's arguments after the time
      const char* log;
      const char* line; ///< a console line the run prints; null for none
   };
   const Case cases[] = {
      {"an accept of another version", {"version=11"}, "rejected CHR_PROTOCOL\n", nullptr},
      {"an accept without a version", {}, "rejected CHR_PROTOCOL\n", nullptr},
      {"a rejection", {"CHR_PASSWORD"}, "rejected CHR_PASSWORD\n", nullptr},
      {"an accept, then silence", {"version=12"}, "accepted\ntimedOut\n", "Connection to server timed out"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      Con::setVariable("$log", "");
      ConsoleCapture capture;
      connectToPythonServer<GameConnection>(c.server, [this] { return mClient.isNull(); }, 100);
      EXPECT_EQ(log(), c.log);
      if (c.line)
         EXPECT_TRUE(capture.contains(c.line)) << capture.text();
      EXPECT_EQ(GameConnection::getConnectionToServer(), nullptr);
   }
}

TEST_F(GameHandshakeTest, AnAcceptedClientIsTheServerConnectionAndSaysSo)
{
   ConsoleCapture capture;
   connectToPythonServer<GameConnection>({"version=12"}, [this] {
      return !mClient.isNull() && mClient->isEstablishedConnection();
   });
   ASSERT_FALSE(mClient.isNull());
   EXPECT_EQ(GameConnection::getConnectionToServer(), mClient.getObject());
   EXPECT_TRUE(capture.contains("Connection established " + std::to_string(mClient->getId()))) << capture.text();
   EXPECT_EQ(log(), "accepted\n");
   EXPECT_EQ(mClient->getProtocolVersion(), 12u);
}

TEST_F(GameHandshakeTest, AServerThatNeverAnswersEndsTheRequest)
{
   const U16 serverPort = loopback::freePort(SOCK_DGRAM);
   loopback::Peer peer({Python, PeerScript, "silent", std::to_string(serverPort), "3"});
   ASSERT_TRUE(loopback::pumpUntil([] {}, [serverPort] { return loopback::isBoundUdp(serverPort); }, 20));
   GameConnection* client = new GameConnection;
   ASSERT_TRUE(client->registerObject());
   client->setNetAddress(loopback::address(serverPort));
   mInterface->startConnection(client);
   SimObjectPtr<NetConnection> held(client);
   EXPECT_TRUE(loopback::pumpUntil([this] { clientStep(200); }, [&] { return held.isNull(); }, 30));
   EXPECT_EQ(log(), "requestTimedOut\n");
   peer.finish([] { Net::poll(); });
}

TEST(PeerConnectionNames, ADedicatedServerDropsTheClientPrefix)
{
   struct Case
   {
      const char* isDedicated;
      const char* name;
   };
   const Case cases[] = {{"1", "onConnectionAccepted"},
                         {"7", "onConnectionAccepted"},
                         {"0", "client_onConnectionAccepted"},
                         {"", "client_onConnectionAccepted"},
                         {"x", "client_onConnectionAccepted"}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.isDedicated);
      Con::setVariable("isDedicated", c.isDedicated);
      EXPECT_EQ(PeerConnection::callbackName("onConnectionAccepted"), c.name);
   }
   Con::setVariable("isDedicated", "");
}
