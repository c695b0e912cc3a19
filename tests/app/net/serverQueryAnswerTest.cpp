// The game server's and the master's answers, read back by a python client written from the packet tables.
#include "app/net/serverQueryFixture.h"

#include "platform/platformCPU.h"

#include <sstream>

using namespace querytest;

namespace
{
   std::vector<std::string> splitLines(const std::string& text)
   {
      std::vector<std::string> out;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         out.push_back(line);
      return out;
   }

   class ServerAnswers : public ServerQueryTest
   {
   protected:
      void SetUp() override
      {
         ServerQueryTest::SetUp();
         set("Pref::Server::Name", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
         set("Server::GameType", "Capture the Flag");
         set("Server::MissionType", "CTF");
         set("Server::MissionName", "Canyon");
         set("Pref::Server::MaxPlayers", "16");
         set("Server::PlayerCount", "3");
         set("Server::BotCount", "2");
         set("Pref::Server::Info", "Be nice");
         set("Pref::Server::RegionMask", "4");
         mOldMhz = Platform::SystemInfo.processor.mhz;
         Platform::SystemInfo.processor.mhz = 2400;
      }
      void TearDown() override
      {
         Platform::SystemInfo.processor.mhz = mOldMhz;
         ServerQueryTest::TearDown();
      }

      /// The python client's reply lines for the requests.
      std::vector<std::string> ask(const std::string& requests)
      {
         return splitLines(runPeer({"client", std::to_string(mPort)}, requests));
      }

      U32 mOldMhz = 0;
   };
}

TEST_F(ServerAnswers, PingRepliesInTheStringFormTheFlagsAsk)
{
   const std::vector<std::string> replies = ask("ping 0\nping 2\n");
   ASSERT_EQ(replies.size(), 2u);
   // The key is the request's; the name is cut to 24 characters. The compressed form starts with its
   // coded flag (0 here: the codes of these capitals are longer than the bytes) and its length, 4.
   EXPECT_EQ(replies[0], "type=16 flags=0 key=458753 compressed firstbyte=8 version=VER1 protocol=12 minprotocol=12 "
                         "engine=1010 name=ABCDEFGHIJKLMNOPQRSTUVWX");
   // Plain: a length byte (4), then the characters.
   EXPECT_EQ(replies[1], "type=16 flags=2 key=458754 plain firstbyte=4 version=VER1 protocol=12 minprotocol=12 "
                         "engine=1010 name=ABCDEFGHIJKLMNOPQRSTUVWX");
}

TEST_F(ServerAnswers, NoPingReplyWithTheNoAnswerFlagOrForASinglePlayerGame)
{
   EXPECT_EQ(ask("ping 1\nping 3\n"), (std::vector<std::string>{"none", "none"}));

   set("Server::ServerType", "sInGlEpLaYeR");
   EXPECT_EQ(ask("ping 0\n"), (std::vector<std::string>{"none"}));
   // The single-player check is for pings only.
   const std::vector<std::string> info = ask("info 0\n");
   ASSERT_EQ(info.size(), 1u);
   EXPECT_EQ(info[0].rfind("type=20 ", 0), 0u) << info[0];
}

TEST_F(ServerAnswers, InfoReplyCarriesTheFieldsAfterTheStrings)
{
   set("Pref::Server::Password", "secret");
   Con::evaluate("function onServerInfoQuery() { return \"Round 2 of 5\"; }");
   const std::vector<std::string> replies = ask("info 0\ninfo 2\ninfo 1\n");
   Con::evaluate("function onServerInfoQuery() { return \"\"; }");
   ASSERT_EQ(replies.size(), 3u);
   // Password without dedicated: status 2. The fields after the compressed strings are not byte-aligned,
   // so they only read back right when every width is right; what is left is the padding of the last byte.
   EXPECT_EQ(replies[0], "type=20 flags=0 key=458753 compressed gametype=Capture the Flag missiontype=CTF mission=Canyon "
                         "status=2 players=3 max=16 bots=2 cpu=2400 info=Be nice state=Round 2 of 5 left=7");
   EXPECT_EQ(replies[1], "type=20 flags=2 key=458754 plain gametype=Capture the Flag missiontype=CTF mission=Canyon "
                         "status=2 players=3 max=16 bots=2 cpu=2400 info=Be nice state=Round 2 of 5 left=0");
   EXPECT_EQ(replies[2], "none");

   set("Server::Dedicated", "1");
   set("Pref::Server::Password", "");
   const std::vector<std::string> dedicated = ask("info 2\n");
   ASSERT_EQ(dedicated.size(), 1u);
   EXPECT_NE(dedicated[0].find(" status=1 "), std::string::npos) << dedicated[0];
}

TEST_F(ServerAnswers, APlainStringOfMoreThan255CharactersIsCutTo255)
{
   set("Pref::Server::Info", std::string(300, 'i'));
   const std::vector<std::string> replies = ask("info 2\n");
   ASSERT_EQ(replies.size(), 1u);
   // The state text after it still reads back, so the length byte and the bytes sent agree.
   EXPECT_NE(replies[0].find(" info=" + std::string(255, 'i') + " state= left=0"), std::string::npos) << replies[0];
}

TEST_F(ServerAnswers, MasterInfoGoesToTheListedMastersWithOneIdAPlayer)
{
   set("Server::GuidList", "1001\t2002");
   set("Server::Dedicated", "1");
   // Not a listed master: the player ids are not handed out.
   set("Pref::Master0", "2:IP:10.1.2.3:28002");
   EXPECT_EQ(ask("masterinfo 0\n"), (std::vector<std::string>{"none"}));
   EXPECT_EQ(linesStartingWith("Received info request from a machine [IP:127.0.0.1:").size(), 1u);

   // A listed master's address, whatever its port: 3 players, two ids, then 0.
   set("Pref::Master1", "2:IP:127.0.0.1:1");
   const std::vector<std::string> replies = ask("masterinfo 0\n");
   ASSERT_EQ(replies.size(), 1u);
   EXPECT_EQ(replies[0], "type=12 flags=0 key=458753 gametype=Capture the Flag missiontype=CTF max=16 region=4 "
                         "version=1010 status=1 bots=2 cpu=2400 players=3 ids=1001,2002,0 left=0");
   EXPECT_EQ(linesStartingWith("Received info request from a master server [IP:127.0.0.1:").size(), 1u);

   // The setting answers anyone.
   set("Pref::Master1", "");
   set("Pref::Server::AnswerAnyMasterInfo", "1");
   const std::vector<std::string> any = ask("masterinfo 2\n");
   ASSERT_EQ(any.size(), 1u);
   EXPECT_EQ(any[0].rfind("type=12 flags=2 ", 0), 0u) << any[0];
}

TEST_F(ServerAnswers, AServerRefusingConnectionsAnswersNothing)
{
   set("Pref::Master0", "2:IP:127.0.0.1:1");
   Con::evaluate("allowConnections(false);");
   const std::vector<std::string> replies = ask("ping 0\ninfo 0\nmasterinfo 0\n");
   Con::evaluate("allowConnections(true);");
   EXPECT_EQ(replies, (std::vector<std::string>{"none", "none", "none"}));
   EXPECT_EQ(ask("ping 0\n").size(), 1u);
   EXPECT_NE(ask("ping 0\n")[0], "none");
}

TEST_F(ServerAnswers, TruncatedRequestsReadMissingFieldsAsZero)
{
   // A ping of the type byte alone: flags and key read as 0.
   const std::vector<std::string> replies = ask("raw 0e\nraw 0e02\nraw 00\nraw 0c\nraw 12\n");
   ASSERT_EQ(replies.size(), 5u);
   EXPECT_EQ(replies[0].rfind("type=16 flags=0 key=0 compressed", 0), 0u) << replies[0];
   EXPECT_EQ(replies[1].rfind("type=16 flags=2 key=0 plain", 0), 0u) << replies[1];
   // Types 0 and 12 are ignored; odd types never reach the dispatcher.
   EXPECT_EQ(replies[2], "none");
   EXPECT_EQ(replies[3], "none");
   EXPECT_EQ(replies[4].rfind("type=20 ", 0), 0u) << replies[4];
}

// --- the master role ---------------------------------------------------------------------------------------

TEST_F(ServerQueryTest, MasterListsHeartbeatsUntilTheyExpire)
{
   const U32 start = Sim::getCurrentTime();
   // Two servers (two client sockets), the first heard twice.
   runPeer({"client", std::to_string(mPort)}, "heartbeat\nheartbeat\n");
   Sim::advanceTime(10000);
   runPeer({"client", std::to_string(mPort)}, "heartbeat\n");
   ASSERT_EQ(ServerQuery::getHeartbeatList().size(), 2u);
   EXPECT_EQ(linesStartingWith("Adding [IP:127.0.0.1:").size(), 2u);
   EXPECT_EQ(linesStartingWith("Received Heartbeat from [IP:127.0.0.1:").size(), 3u);
   const std::vector<std::string> listing = linesStartingWith(" 1. [IP:127.0.0.1:");
   ASSERT_EQ(listing.size(), 1u);
   EXPECT_NE(listing[0].find("] expires at " + std::to_string(start + 10000 + 120000) + " "), std::string::npos)
      << listing[0];
   EXPECT_EQ(linesStartingWith(" Time now:  " + std::to_string(start + 10000)).size(), 1u);

   // Two entries: two list replies, indexes 0 and 1, count 2, one server each.
   const std::string replies = runPeer({"client", std::to_string(mPort)}, "list 2\n");
   const std::vector<std::string> got = splitLines(replies);
   ASSERT_EQ(got.size(), 2u) << replies;
   char port[2][16];
   for (int i = 0; i < 2; ++i)
      std::snprintf(port[i], sizeof(port[i]), "%d", ServerQuery::getHeartbeatList()[size_t(i)].address.port);
   EXPECT_EQ(got[0], std::string("type=8 flags=0 key=458753 index=0 count=2 servers=1 127.0.0.1:") + port[0]);
   EXPECT_EQ(got[1], std::string("type=8 flags=0 key=458753 index=1 count=2 servers=1 127.0.0.1:") + port[1]);

   // Past the lifetime of both heartbeats a list request removes them and gets nothing.
   Sim::advanceTime(120001);
   EXPECT_EQ(splitLines(runPeer({"client", std::to_string(mPort)}, "list 1\n")),
             (std::vector<std::string>{"none"}));
   EXPECT_TRUE(ServerQuery::getHeartbeatList().empty());
   EXPECT_EQ(linesStartingWith("[IP:127.0.0.1:").size(), 2u);
   EXPECT_NE(lines().back().text.find("has timed out, and has been removed from the list"), std::string::npos);
}

TEST_F(ServerQueryTest, MasterKeepsAtMostTheSetNumberOfServers)
{
   set("Pref::Master::MaxServers", "1");
   runPeer({"client", std::to_string(mPort)}, "heartbeat\n");
   runPeer({"client", std::to_string(mPort)}, "heartbeat\n");
   EXPECT_EQ(ServerQuery::getHeartbeatList().size(), 1u);
   EXPECT_EQ(linesStartingWith("The server list is full; [IP:127.0.0.1:").size(), 1u);
}

TEST_F(ServerQueryTest, AListReplyNamesAtMost255Servers)
{
   // 300 servers heard: the reply's index and count are single bytes, so it names the first 255.
   NetAddress server;
   server.ip[0] = 10;
   for (U32 i = 0; i < 300; ++i)
   {
      server.port = U16(1000 + i);
      ServerQuery::recordHeartbeat(server, 0, 0);
   }
   ASSERT_EQ(ServerQuery::getHeartbeatList().size(), 300u);
   const std::vector<std::string> got = splitLines(runPeer({"client", std::to_string(mPort)}, "list 300\n"));
   ASSERT_EQ(got.size(), 255u);
   EXPECT_EQ(got.front(), "type=8 flags=0 key=458753 index=0 count=255 servers=1 10.0.0.0:1000");
   EXPECT_EQ(got.back(), "type=8 flags=0 key=458753 index=254 count=255 servers=1 10.0.0.0:1254");
}

TEST_F(ServerQueryTest, AMastersTypeListsReachTheScriptInOrder)
{
   Con::evaluate("function onClearGameTypes() { $Test::types = $Test::types @ \"[clear game]\"; }"
                 "function onAddGameType(%name) { $Test::types = $Test::types @ \"[game \" @ %name @ \"]\"; }"
                 "function onClearMissionTypes() { $Test::types = $Test::types @ \"[clear mission]\"; }"
                 "function onAddMissionType(%name) { $Test::types = $Test::types @ \"[mission \" @ %name @ \"]\"; }");
   set("Test::types", "");
   runPeer({"client", std::to_string(mPort)}, "gametypes CTF,Death_Match DM\ngametypes\n");
   EXPECT_STREQ(Con::getVariable("Test::types"), "[clear game][game CTF][game Death_Match][clear mission][mission DM]"
                                                 "[clear game][clear mission]");
   EXPECT_EQ(linesStartingWith("Received game type list from the master server.").size(), 2u);
}
