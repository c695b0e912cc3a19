// The client's query engine against python fake masters and game servers on 127.0.0.1, with the virtual
// clock and the simulation time driven by the test.
#include "app/net/serverQueryFixture.h"

#include "platform/platformString.h"

#include <net/if.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>

using namespace querytest;

namespace
{
   // One call of the script callback onServerQueryStatus, with its arguments kept as the strings
   // the script passed.
   struct Status
   {
      // Virtual milliseconds at the moment of the call.
      U32 time;
      std::string kind, message, value;
   };

   // Shared by the console function that appends and the tests that read. A test that runs a
   // second query clears it first, since an old "done" would end the next wait at once.
   std::vector<Status>& statuses()
   {
      static std::vector<Status> all;
      return all;
   }

   // An empty output gives no lines at all, so a size check on the result counts exactly what a
   // peer printed.
   std::vector<std::string> splitLines(const std::string& text)
   {
      std::vector<std::string> out;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         out.push_back(line);
      return out;
   }

   // The engine's text form of a loopback address, as used in console lines, preferences and
   // script calls.
   std::string address(U16 port)
   {
      return "IP:127.0.0.1:" + std::to_string(port);
   }

   /// Sends one datagram from a socket of its own.
   void sendDatagram(U16 port, const std::string& bytes)
   {
      // The socket is never bound, so the kernel picks a source port for it when the datagram is
      // sent.
      const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in to = {};
      to.sin_family = AF_INET;
      to.sin_port = htons(port);
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
      ::close(fd);
   }

   // A fresh network namespace starts with its loopback interface down.
   void bringLoopbackUp()
   {
      // The socket serves only as a handle for the interface ioctls. The current flags are read
      // first, so that adding IFF_UP keeps the others. It is closed ahead of the assertion, which
      // returns from this function on failure.
      const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      ifreq request = {};
      // The request is zeroed and at most IFNAMSIZ - 1 characters are copied, so the name stays
      // terminated.
      std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
      ::ioctl(fd, SIOCGIFFLAGS, &request);
      request.ifr_flags |= IFF_UP;
      const int result = ::ioctl(fd, SIOCSIFFLAGS, &request);
      ::close(fd);
      ASSERT_EQ(result, 0) << "the loopback interface could not be brought up";
   }

   // Fixture for the query client. A test starts python peers, launches a query from script and
   // steps the clocks with runUntil; the engine's console lines and the status calls are then
   // compared with what the peers printed about the requests they received.
   class QueryClient : public ServerQueryTest
   {
   protected:
      void SetUp() override
      {
         // In the child of a LAN test: before the fixture binds to 127.0.0.1.
         if (std::getenv("SKELMORE_PRIVATE_NETWORK"))
            bringLoopbackUp();
         ServerQueryTest::SetUp();
         // The list outlives a test, so calls logged by an earlier one have to go before this one
         // counts its own.
         statuses().clear();
         // The script callback only passes its three arguments on to queryTestStatus, which stores
         // them with the time.
         Con::evaluate("function onServerQueryStatus(%kind, %message, %value)"
                       "{ queryTestStatus(%kind, %message, %value); }");
         set("pref::Net::RegionMask", "2");
      }
      void TearDown() override
      {
         // Console variables outlast a test. All ten slots are emptied, so the next test starts
         // without master servers.
         for (int i = 0; i < 10; ++i)
            Con::setVariable(("Pref::Master" + std::to_string(i)).c_str(), "");
         // Peers are stopped before the base fixture is torn down, because waiting for their end
         // still pumps engine frames.
         for (auto& peer : mPeers)
            stopPeer(peer);
         ServerQueryTest::TearDown();
      }

      // A python process together with what is needed to end it and to read its output afterwards.
      struct RunningPeer
      {
         std::unique_ptr<loopback::Peer> peer;
         U16 port = 0;
         std::string output;
         // Set once the output has been collected. It keeps a later stop, such as the one in
         // TearDown, from finishing the same process twice.
         bool stopped = false;
      };

      /// Starts queryPeer.py with the arguments; port is where a "quit" datagram ends it.
      RunningPeer& startPeer(const std::vector<std::string>& args, U16 port)
      {
         std::vector<std::string> argv = {"/usr/bin/python3", testFile("queryPeer.py")};
         argv.insert(argv.end(), args.begin(), args.end());
         // Held through a pointer, so the reference returned to the test stays valid when later
         // peers make the vector grow.
         mPeers.push_back(std::make_unique<RunningPeer>());
         mPeers.back()->peer = std::make_unique<loopback::Peer>(argv);
         mPeers.back()->port = port;
         // Give python the time to bind before the engine sends to it. A peer that ends first could not
         // bind (the port was taken after it was picked): say so now rather than wait for its answers.
         RunningPeer& running = *mPeers.back();
         // Ends on whichever comes first: the port is bound, the process has ended, or 10 s have
         // passed.
         loopback::pumpUntil(frame, [&] { return loopback::isBoundUdp(port) || running.peer->done(); }, 10);
         if (running.peer->done())
         {
            // Marked as stopped before finishing, so TearDown leaves this peer alone. ADD_FAILURE
            // does not return, so the caller still gets a usable reference and the failure shows
            // with python's error text.
            running.stopped = true;
            const ToolResult& result = running.peer->finish(frame);
            running.output = result.output;
            ADD_FAILURE() << "the peer on port " << port << " ended at its start: " << result.errors;
         }
         return running;
      }

      /// Ends the peer and returns what it printed.
      static const std::string& stopPeer(std::unique_ptr<RunningPeer>& running)
      {
         // Calling this again is harmless: the second call skips the datagram and returns the
         // stored output. Tests rely on that when they name the output in a failure message.
         if (!running->stopped)
         {
            // A peer may serve several ports, but a "quit" at the one port it was registered with
            // ends the process. Frames keep running while its output is gathered.
            sendDatagram(running->port, "quit");
            running->output = running->peer->finish(frame).output;
            running->stopped = true;
         }
         return running->output;
      }
      // Finds the owning pointer by the address of the record and hands it to the overload above.
      // For a record that is not in the list, the output it already holds is returned.
      const std::string& stopPeer(RunningPeer& running)
      {
         for (auto& p : mPeers)
            if (p.get() == &running)
               return stopPeer(p);
         return running.output;
      }

      /// Steps the clocks by ms a frame until the condition holds (false when 60 s of real time ran out).
      /// The virtual clock runs at most about twice as fast as the real one, so python peers slowed by a
      /// loaded machine still answer before the engine's retry times pass.
      static bool runUntil(const std::function<bool()>& condition, U32 ms = 2)
      {
         // A frame of 10 ms sleeps 10 / 2 - 1 = 4 ms and one of 20 ms sleeps 9 ms, so real time
         // passes at nearly half the virtual pace or more.
         return loopback::pumpUntil(
            [ms] {
               step(ms);
               // Small steps must skip the sleep. For 2 and 3 the result is 0, and for 0 and 1 the
               // unsigned subtraction would wrap round to a huge wait.
               if (ms > 3)
                  std::this_thread::sleep_for(std::chrono::milliseconds(ms / 2 - 1));
            },
            condition, 60);
      }
      static bool runUntilDone(U32 ms = 2)
      {
         // The empty check guards back(). A "done" left from an earlier query satisfies this at
         // once, so statuses() has to be cleared between two queries.
         return runUntil([] { return !statuses().empty() && statuses().back().kind == "done"; }, ms);
      }

      /// The times of the console lines that begin with the prefix.
      static std::vector<U32> timesOf(const std::string& prefix)
      {
         // The times are on the same clock as Status::time, so a console line and a status call
         // can be subtracted from each other.
         std::vector<U32> found;
         for (const Line& line : lines())
            if (line.text.rfind(prefix, 0) == 0)
               found.push_back(line.time);
         return found;
      }

      // Leaves out the times, so a whole run can be compared exactly, order and number of calls
      // included.
      static std::vector<std::array<std::string, 3>> statusTexts()
      {
         std::vector<std::array<std::string, 3>> out;
         for (const Status& s : statuses())
            out.push_back({s.kind, s.message, s.value});
         return out;
      }

      // The port alone identifies a server, as the peers all share 127.0.0.1. The pointer leads
      // into the engine's own list, so the tests look the server up again after a refresh; null
      // means it is not listed.
      static const ServerQuery::ServerInfo* listed(U16 port)
      {
         for (const ServerQuery::ServerInfo& server : ServerQuery::getServerList())
            if (server.address.port == port)
               return &server;
         return nullptr;
      }

      // The arguments are query flags, game type, mission type, least and most players, most bots,
      // region mask, highest ping, lowest CPU speed and filter flags. For example, "3, FPS, DM, 1,
      // 9, 4, 8, 0, 100, 128" asks for 1 to 9 players, at most 4 bots, region 8 and 100 MHz.
      static void queryMaster(const std::string& arguments)
      {
         Con::evaluate(("queryMasterServer(" + arguments + ");").c_str());
      }

      // Owns the peers of the running test; TearDown ends those that the test has not stopped
      // itself.
      std::vector<std::unique_ptr<RunningPeer>> mPeers;
   };
}

// The argument count is 4 both ways because argv[0] is the function's own name; the three values
// start at argv[1].
ConsoleFunction(queryTestStatus, void, 4, 4, "(kind, message, value) Logs a query status call.")
{
   statuses().push_back({Platform::getVirtualMilliseconds(), argv[1], argv[2], argv[3]});
}

// --- master servers -------------------------------------------------------------------------------------

TEST_F(QueryClient, WithoutMasterServersOnlyTheStartIsReported)
{
   queryMaster("0, \"Any\", \"Any\", 0, 255, 255, 0, 0, 0, 0");
   // One second of virtual time passes, which would show any status that came late. The query
   // stays at its start and never reports "done".
   for (int i = 0; i < 100; ++i)
      step(10);
   EXPECT_EQ(statusTexts(), (std::vector<std::array<std::string, 3>>{{"start", "Querying master server", "0"}}));
   std::vector<std::string> texts;
   for (const Line& line : lines())
      texts.push_back(line.text);
   // Comparing the full list of lines also proves that nothing else was printed.
   EXPECT_EQ(texts, (std::vector<std::string>{"No master servers found", "No master servers found!"}));
}

TEST_F(QueryClient, BadMasterEntriesAreSkippedWithAnError)
{
   set("Pref::Master0", "IP:127.0.0.1:28002");     // no region: "IP" is no number, so region 1 at "127.0.0.1:28002"
   set("Pref::Master1", "0:IP:127.0.0.1:28002");   // region 0
   set("Pref::Master2", "nocolon");
   set("Pref::Master3", "3:IP:bad host name!:1");
   set("Pref::Master9", "7:IP:10.1.2.3:28002");
   // Only slots 0 and 9 survive, in slot order. Slot 9 being read shows that the empty slots 4 to
   // 8 do not end the search.
   const std::vector<ServerQuery::MasterServerEntry> masters = ServerQuery::readMasterServerList();
   ASSERT_EQ(masters.size(), 2u);
   EXPECT_EQ(masters[0].region, 1u);
   EXPECT_EQ(masters[0].address.port, 28002);
   EXPECT_EQ(masters[1].region, 7u);
   EXPECT_EQ(masters[1].address.ip[0], 10);
   // One error for each of slots 1 to 3, quoting the whole entry; empty slots raise none.
   EXPECT_EQ(linesStartingWith("Bad master server address: "),
             (std::vector<std::string>{"Bad master server address: 0:IP:127.0.0.1:28002",
                                       "Bad master server address: nocolon",
                                       "Bad master server address: 3:IP:bad host name!:1"}));
}

TEST_F(QueryClient, AMasterThatNeverAnswersGetsThreeRequestsThenTheNextOneIsTried)
{
   // The master of the other region is put in the first slot below, so that choosing by slot order
   // instead of by region would fail the test.
   const U16 sameRegion = loopback::freePort(SOCK_DGRAM), otherRegion = loopback::freePort(SOCK_DGRAM);
   RunningPeer& first = startPeer({"master", std::to_string(sameRegion), "--silent"}, sameRegion);
   RunningPeer& second = startPeer({"master", std::to_string(otherRegion), "--silent"}, otherRegion);
   set("Pref::Master0", "1:" + address(otherRegion));
   set("Pref::Master1", "2:" + address(sameRegion));

   queryMaster("0, \"Any\", \"Any\", 0, 255, 255, 0, 0, 0, 0");
   // Steps of 10 ms keep the six waits of about two seconds short, and they set the tolerance used
   // below.
   ASSERT_TRUE(runUntilDone(10));

   EXPECT_EQ(linesStartingWith("Found master server "),
             (std::vector<std::string>{"Found master server " + address(sameRegion) + " in same region."}));
   EXPECT_EQ(linesStartingWith("No master servers found in this region"),
             (std::vector<std::string>{"No master servers found in this region, trying " + address(otherRegion) + "."}));
   // Both masters must be given up in the same way: three requests, then one time-out line.
   for (U16 port : {sameRegion, otherRegion})
   {
      const std::vector<U32> sent = timesOf("Requesting the server list from master server " + address(port));
      ASSERT_EQ(sent.size(), 3u);
      for (size_t i = 1; i < sent.size(); ++i)
      {
         // A request is repeated once more than 2000 ms have passed, which a 10 ms frame notices
         // at 2010 ms at the latest.
         EXPECT_GT(sent[i] - sent[i - 1], 2000u);
         EXPECT_LE(sent[i] - sent[i - 1], 2010u);
      }
      EXPECT_EQ(timesOf("Server list request to " + address(port) + " timed out.").size(), 1u);
   }
   EXPECT_EQ(linesStartingWith("There are no more master servers to try!").size(), 1u);
   // Reported for the second and third request to a master. The first request gets no "Retrying"
   // status, so three requests make two of these.
   const std::array<std::string, 3> retry = {"update", "Retrying the master server...", "0"};
   EXPECT_EQ(statusTexts(), (std::vector<std::array<std::string, 3>>{
                               {"start", "Querying master server", "0"}, retry, retry,
                               {"update", "Switching master servers...", "0"}, retry, retry,
                               {"done", "No master servers found.", "0"}}));

   // Each master saw three whole-list requests.
   for (RunningPeer* peer : {&first, &second})
   {
      // Index 255 stands for the whole list, as opposed to the number of a single packet. The
      // "Any" types and the 0 to 255 player range are sent as they were given.
      const std::vector<std::string> got = splitLines(stopPeer(*peer));
      ASSERT_EQ(got.size(), 3u) << stopPeer(*peer);
      for (const std::string& line : got)
         EXPECT_NE(line.find(" index=255 gametype=Any missiontype=Any min=0 max=255 "), std::string::npos) << line;
   }
}

TEST_F(QueryClient, AMissingListPacketIsRequestedAgainFourTimes)
{
   // No process listens on the port called nobody. It is the list's middle entry, the one whose
   // packet the fake master drops.
   const U16 master = loopback::freePort(SOCK_DGRAM), a = loopback::freePort(SOCK_DGRAM),
             b = loopback::freePort(SOCK_DGRAM), nobody = loopback::freePort(SOCK_DGRAM);
   // One python process serves both ports; the "quit" goes to the first.
   startPeer({"server", std::to_string(a), std::to_string(b)}, a);
   // The fake master counts packets from 0, so --drop 1 withholds the second of three, which the
   // console calls packet #2.
   RunningPeer& fakeMaster = startPeer({"master", std::to_string(master), "--servers",
                                        "127.0.0.1:" + std::to_string(a) + ",127.0.0.1:" + std::to_string(nobody) +
                                           ",127.0.0.1:" + std::to_string(b),
                                        "--drop", "1"},
                                       master);
   set("Pref::Master0", "2:" + address(master));

   // Distinct values in each field, so a mix-up of two fields in the request shows in what the
   // master prints.
   queryMaster("3, \"FPS\", \"DM\", 1, 9, 4, 8, 0, 100, 128");
   ASSERT_TRUE(runUntilDone());

   EXPECT_EQ(linesStartingWith("Received server list packet "),
             (std::vector<std::string>{"Received server list packet 1 of 3 from the master server (1 servers).",
                                       "Received server list packet 3 of 3 from the master server (1 servers)."}));
   // The first wait is measured from the arrival of a list packet, the following ones from the
   // previous re-request.
   const U32 arrived = timesOf("Received server list packet 1 of 3")[0];
   const std::vector<U32> again = timesOf("Rerequesting server list packet #2...");
   ASSERT_EQ(again.size(), 4u);
   U32 last = arrived;
   for (U32 time : again)
   {
      EXPECT_GT(time - last, 1000u);
      EXPECT_LE(time - last, 1040u); // the re-request check runs every 30 ms
      last = time;
   }
   // After the fourth re-request one more full wait passes before the packet is given up, so the
   // gap takes over five seconds of virtual time.
   ASSERT_EQ(timesOf("Server list packet #2 timed out.").size(), 1u);
   EXPECT_GT(timesOf("Server list packet #2 timed out.")[0] - last, 1000u);

   // The pings wait for the list; then both listed servers are found.
   EXPECT_GT(timesOf("Pinging Server ")[0], timesOf("Server list packet #2 timed out.")[0] - 1);
   // The lost packet costs only the server it named; the packets on either side of it still count.
   EXPECT_EQ(statuses().back().message, "2 servers found.");
   EXPECT_NE(listed(a), nullptr);
   EXPECT_NE(listed(b), nullptr);

   // The whole-list request carries the filter; the re-requests an empty one, for packet index 1.
   const std::vector<std::string> got = splitLines(stopPeer(fakeMaster));
   // One request for the whole list and four for the missing packet.
   ASSERT_EQ(got.size(), 5u);
   EXPECT_NE(got[0].find("list flags=3 "), std::string::npos) << got[0];
   EXPECT_NE(got[0].find(" index=255 gametype=FPS missiontype=DM min=1 max=9 region=8 version=1010 filter=128 "
                         "bots=4 cpu=100 ids=0"),
             std::string::npos)
      << got[0];
   for (size_t i = 1; i < got.size(); ++i)
      EXPECT_NE(got[i].find(" index=1 gametype= missiontype= min=0 max=0 region=0 version=0 filter=0 bots=0 cpu=0 "
                            "ids=0"),
                std::string::npos)
         << got[i];
}

TEST_F(QueryClient, ListPacketsCountOnlyFromTheMasterThatWasAsked)
{
   // The master's answer is three packets; one of them comes from another port, with the right key but a
   // server of the sender's choosing. It is ignored, re-requested, and the master's own answer counts.
   const U16 master = loopback::freePort(SOCK_DGRAM), a = loopback::freePort(SOCK_DGRAM),
             b = loopback::freePort(SOCK_DGRAM), c = loopback::freePort(SOCK_DGRAM),
             planted = loopback::freePort(SOCK_DGRAM);
   // The form the python script takes for a list entry, without the engine's "IP:" in front.
   const auto listedAt = [](U16 port) { return "127.0.0.1:" + std::to_string(port); };
   startPeer({"server", std::to_string(a), std::to_string(b), std::to_string(c)}, a);
   // The foreign packet takes the place of the first packet in one round and of the second in the
   // other, so it is refused both before and after a genuine one has arrived.
   for (U32 strangerIndex : {0u, 1u})
   {
      SCOPED_TRACE(strangerIndex);
      // Both logs are emptied for each round: the counts below expect single lines, and the "done"
      // of round one would end the wait of round two.
      lines().clear();
      statuses().clear();
      RunningPeer& fakeMaster =
         startPeer({"master", std::to_string(master), "--servers", listedAt(a) + "," + listedAt(b) + "," + listedAt(c),
                    "--stranger", std::to_string(strangerIndex) + ":" + listedAt(planted), "--answer-rerequests"},
                   master);
      set("Pref::Master0", "2:" + address(master));
      queryMaster("0, \"Any\", \"Any\", 0, 255, 255, 0, 0, 0, 0");
      ASSERT_TRUE(runUntilDone());

      const std::string first = "Received server list packet " + std::to_string(strangerIndex + 1) + " of 3";
      const std::string again = "Rerequesting server list packet #" + std::to_string(strangerIndex + 1) + "...";
      // The foreign packet would have logged the same line, so a count of one shows that only the
      // master's own answer was accepted.
      ASSERT_EQ(timesOf(first).size(), 1u);
      ASSERT_EQ(timesOf(again).size(), 1u);
      // Subtracting 1 turns "later than" into "not earlier than": the answer may be read in the
      // same millisecond as the re-request was logged.
      EXPECT_GT(timesOf(first)[0], timesOf(again)[0] - 1);
      EXPECT_TRUE(linesStartingWith("Pinging Server " + address(planted)).empty());
      EXPECT_EQ(statuses().back().message, "3 servers found.");
      for (U16 port : {a, b, c})
         EXPECT_NE(listed(port), nullptr) << port;
      EXPECT_EQ(listed(planted), nullptr);
      // The next round starts a fake master on the same port, so this one has to release it first.
      stopPeer(fakeMaster);
   }
}

TEST_F(QueryClient, AListPacketClaimingMoreServersThanItHoldsStopsAtItsEnd)
{
   const U16 master = loopback::freePort(SOCK_DGRAM), a = loopback::freePort(SOCK_DGRAM);
   startPeer({"server", std::to_string(a)}, a);
   // The packet claims five servers but carries the address of one.
   startPeer({"master", std::to_string(master), "--servers", "127.0.0.1:" + std::to_string(a), "--claim", "5"},
             master);
   set("Pref::Master0", "2:" + address(master));
   queryMaster("0, \"Any\", \"Any\", 0, 255, 255, 0, 0, 0, 0");
   ASSERT_TRUE(runUntilDone());
   // The line prints the claimed number, while the single ping below shows how many addresses were
   // really read.
   EXPECT_EQ(linesStartingWith("Received server list packet 1 of 1 from the master server (5 servers)."
                               ).size(), 1u);
   EXPECT_EQ(linesStartingWith("Pinging Server "), (std::vector<std::string>{"Pinging Server " + address(a) + " (3)..."}));
   EXPECT_EQ(statuses().back().message, "One server found.");
}

// --- filters --------------------------------------------------------------------------------------------

TEST_F(QueryClient, FiltersDropServersByTheirAnswers)
{
   // One server peer and what the filtered query is expected to say about it.
   struct Case
   {
      // Settings that follow the port on the peer's command line and replace its default answers.
      std::vector<std::string> fields;
      std::string message; ///< "%s" stands for the address; empty: the server stays listed
      bool withoutFilters; ///< listed by a query without limits
   };
   // Each failing case moves one field just past its limit: 0 and 11 players for 1 to 10, 3 bots
   // for 2, 999 MHz for 1000. The entry "fps" passes a filter of "FPS", so the game type is
   // compared without regard to case.
   const std::vector<Case> cases = {
      {{}, "", true},
      {{"gametype=fps"}, "", true},
      {{"version=VER2"}, "Server %s is a different version.", false},
      {{"protocol=11"}, "Protocol for server %s does not meet minimum protocol.", false},
      {{"minprotocol=13"}, "You do not meet the minimum protocol for server %s.", false},
      {{"engine=1009"}, "Server %s filtered out by version number.", true},
      {{"status=0"}, "Server %s filtered out by dedicated flag.", true},
      {{"status=3"}, "Server %s filtered out by no-password flag.", true},
      {{"players=0"}, "Server %s filtered out by player count.", true},
      {{"players=11"}, "Server %s filtered out by player count.", true},
      {{"bots=3"}, "Server %s filtered out by maximum bot count.", true},
      {{"cpu=999"}, "Server %s filtered out by minimum CPU speed.", true},
      {{"gametype=RPG"}, "Server %s filtered out by rules set. (FPS:RPG)", true},
      {{"missiontype=CTF"}, "Server %s filtered out by mission type. (DM:CTF)", true},
   };
   std::vector<U16> ports;
   std::vector<std::string> serverArgs = {"server"};
   std::string list;
   // All cases share one python process. Its arguments read "server, port, fields, port, fields",
   // and the master's list is built in the same order.
   for (const Case& c : cases)
   {
      ports.push_back(loopback::freePort(SOCK_DGRAM));
      serverArgs.push_back(std::to_string(ports.back()));
      serverArgs.insert(serverArgs.end(), c.fields.begin(), c.fields.end());
      list += (list.empty() ? "" : ",") + std::string("127.0.0.1:") + std::to_string(ports.back());
   }
   startPeer(serverArgs, ports[0]);
   const U16 master = loopback::freePort(SOCK_DGRAM);
   startPeer({"master", std::to_string(master), "--servers", list}, master);
   set("Pref::Master0", "2:" + address(master));

   // Game FPS, mission DM, 1 to 10 players, at most 2 bots, at least 1000 MHz, dedicated, no password and
   // this engine's version.
   queryMaster("0, \"FPS\", \"DM\", 1, 10, 2, 0, 0, 1000, 131");
   ASSERT_TRUE(runUntilDone());
   for (size_t i = 0; i < cases.size(); ++i)
   {
      const std::string who = address(ports[i]);
      if (cases[i].message.empty())
      {
         EXPECT_NE(listed(ports[i]), nullptr) << i;
         continue;
      }
      // The messages of the dropped servers all contain "%s", so the find cannot miss here.
      std::string message = cases[i].message;
      message.replace(message.find("%s"), 2, who);
      EXPECT_EQ(linesStartingWith(message).size(), 1u) << message;
      EXPECT_EQ(listed(ports[i]), nullptr) << message;
   }
   // A server of another version text prints a second line that names both versions.
   EXPECT_EQ(linesStartingWith("Wanted version VER1, got version VER2").size(), 1u);
   // Those left are the server with default answers and the one with the lower-case game type.
   EXPECT_EQ(statuses().back().message, "2 servers found.");

   // Without limits only the servers of another protocol or version text stay out.
   statuses().clear();
   queryMaster("0, \"Any\", \"Any\", 0, 255, 255, 0, 0, 0, 0");
   ASSERT_TRUE(runUntilDone());
   for (size_t i = 0; i < cases.size(); ++i)
      EXPECT_EQ(listed(ports[i]) != nullptr, cases[i].withoutFilters) << i;
   // Of the 14 servers three stay out without filters: the other version text and the two protocol
   // mismatches.
   EXPECT_EQ(ServerQuery::getServerList().size(), 11u);
}

TEST_F(QueryClient, ASlowServerIsDroppedByTheMaximumPing)
{
   const U16 master = loopback::freePort(SOCK_DGRAM), a = loopback::freePort(SOCK_DGRAM);
   startPeer({"server", std::to_string(a)}, a);
   startPeer({"master", std::to_string(master), "--servers", "127.0.0.1:" + std::to_string(a)}, master);
   set("Pref::Master0", "2:" + address(master));
   queryMaster("0, \"Any\", \"Any\", 0, 255, 255, 0, 100, 0, 0");
   // The reply comes 300 ms of virtual time after its ping went out: the clock jumps as the ping is sent,
   // so even a reply read in the same poll of the socket is late. Then the clock stands still until the
   // reply has been heard, so a slow peer cannot let the ping's retry time pass and be answered afresh.
   static bool delayed;
   // Reset by assignment, since the initialisation of a static runs only once even if the test is
   // repeated.
   delayed = false;
   const ConsumerCallback delay = [](U32, const char* line) {
      // Only the first ping line moves the clock. The flag is set before the clock is moved, so
      // the jump cannot happen twice.
      if (!delayed && std::strncmp(line, "Pinging Server ", 15) == 0)
      {
         delayed = true;
         Platform::advanceTime(300);
      }
   };
   Con::addConsumer(delay);
   const bool sent = runUntil([] { return delayed; });
   // Removed before the assertion, which would leave the test with the callback still registered.
   Con::removeConsumer(delay);
   ASSERT_TRUE(sent);
   const std::string filtered = "Server " + address(a) + " filtered out by maximum ping.";
   // A step of 0 runs frames without moving the clock, so the measured ping stays near 300 ms,
   // well above the limit of 100.
   ASSERT_TRUE(runUntil([&] { return !linesStartingWith(filtered).empty(); }, 0));
   ASSERT_TRUE(runUntilDone());
   EXPECT_EQ(linesStartingWith(filtered).size(), 1u);
   EXPECT_EQ(statuses().back().message, "No servers found.");
}

// --- replies and refreshes ------------------------------------------------------------------------------

TEST_F(QueryClient, AnInfoReplyWithAnotherKeyIsIgnored)
{
   const U16 master = loopback::freePort(SOCK_DGRAM), a = loopback::freePort(SOCK_DGRAM);
   // The peer answers info requests with a key that differs from the request's, while its ping
   // replies are in order.
   startPeer({"server", std::to_string(a), "badkey=1"}, a);
   startPeer({"master", std::to_string(master), "--servers", "127.0.0.1:" + std::to_string(a)}, master);
   set("Pref::Master0", "2:" + address(master));
   queryMaster("0, \"Any\", \"Any\", 0, 255, 255, 0, 0, 0, 0");
   ASSERT_TRUE(runUntilDone(20));
   // A refused reply counts as no reply: the query is sent four times in all and then times out.
   EXPECT_EQ(linesStartingWith("Querying Server " + address(a)).size(), 4u);
   EXPECT_EQ(linesStartingWith("Query to server " + address(a) + " timed out.").size(), 1u);
   // The answered ping is enough to keep the server listed. Its info fields stay unset, so readers
   // must check them before use.
   ASSERT_NE(listed(a), nullptr);
   EXPECT_EQ(listed(a)->status, U32(ServerQuery::ServerInfo::TimedOut));
   EXPECT_FALSE(listed(a)->gameType.has_value());
}

TEST_F(QueryClient, ARefreshUpdatesAListedServerWithoutFilters)
{
   const U16 master = loopback::freePort(SOCK_DGRAM), a = loopback::freePort(SOCK_DGRAM);
   // After its first info reply the server has 9 players (above the filter's 8) and a new info text.
   startPeer({"server", std::to_string(a), "name=Alpha", "later.players=9", "later.info=Two rounds left",
              "later.status=3"},
             a);
   startPeer({"master", std::to_string(master), "--servers", "127.0.0.1:" + std::to_string(a)}, master);
   set("Pref::Master0", "2:" + address(master));
   // The limit of 8 players lets the first answer pass and would refuse the later one with 9.
   queryMaster("0, \"Any\", \"Any\", 0, 8, 255, 0, 0, 0, 0");
   ASSERT_TRUE(runUntilDone());
   ASSERT_NE(listed(a), nullptr);
   EXPECT_EQ(*listed(a)->info, "info");

   // Without this the "done" of the first query would end the wait before the refresh had begun.
   statuses().clear();
   Con::evaluate(("querySingleServer(\"" + address(a) + "\", 0);").c_str());
   ASSERT_TRUE(runUntilDone());
   EXPECT_EQ(statuses().front().message, "Refreshing server...");
   EXPECT_EQ(statuses().back().message, "One server found.");
   ASSERT_NE(listed(a), nullptr);
   // Nine players break the earlier query's limit, yet the server stays and takes the new values,
   // as a refresh does not filter.
   EXPECT_EQ(*listed(a)->info, "Two rounds left");
   EXPECT_EQ(listed(a)->playerCount, 9);

   // Every variable of the record.
   EXPECT_FALSE(Con::evaluate("return setServerInfo(1);")[0] == '1');
   EXPECT_STREQ(Con::evaluate("return setServerInfo(0);"), "1");
   // The status is 0x40000000 plus the 3 sent by the peer, bit 1 for dedicated and bit 2 for a
   // password; those two bits also feed the last two variables.
   const std::vector<std::pair<const char*, std::string>> published = {
      {"ServerInfo::Status", std::to_string(0x40000003)},
      {"ServerInfo::Address", address(a)},
      {"ServerInfo::Name", "Alpha"},
      {"ServerInfo::GameType", "FPS"},
      {"ServerInfo::MissionName", "Arena"},
      {"ServerInfo::MissionType", "DM"},
      {"ServerInfo::State", "state"},
      {"ServerInfo::Info", "Two rounds left"},
      {"ServerInfo::PlayerCount", "9"},
      {"ServerInfo::MaxPlayers", "8"},
      {"ServerInfo::BotCount", "0"},
      {"ServerInfo::Version", "1010"},
      {"ServerInfo::CPUSpeed", "2000"},
      {"ServerInfo::Favorite", "0"},
      {"ServerInfo::Dedicated", "1"},
      {"ServerInfo::Password", "1"},
   };
   for (const auto& [name, value] : published)
      EXPECT_EQ(Con::getVariable(name), value) << name;
   // The ping depends on the run, so it is compared with the record instead of a fixed number.
   EXPECT_EQ(Con::getIntVariable("ServerInfo::Ping"), S32(listed(a)->ping));

   // An index equal to the count changes nothing.
   Con::setVariable("ServerInfo::Name", "untouched");
   EXPECT_STREQ(Con::evaluate("return setServerInfo(getServerCount());"), "0");
   EXPECT_STREQ(Con::getVariable("ServerInfo::Name"), "untouched");
}

TEST_F(QueryClient, ARefreshBeforeAnyQueryAppliesNoFilter)
{
   // No query has run since the process started (the fixture resets the engine to that state): there
   // is no filter, so neither players nor bots keep an unlisted server out.
   const U16 a = loopback::freePort(SOCK_DGRAM);
   // Six players, two bots and a password give a leftover or zeroed filter something to refuse.
   startPeer({"server", std::to_string(a), "players=6", "bots=2", "status=2"}, a);
   Con::evaluate(("querySingleServer(\"" + address(a) + "\", 0);").c_str());
   ASSERT_TRUE(runUntilDone());
   EXPECT_EQ(statuses().back().message, "One server found.");
   ASSERT_NE(listed(a), nullptr);
   EXPECT_EQ(listed(a)->playerCount, 6);
   EXPECT_EQ(listed(a)->botCount, 2);
   // Tested as a bit, because the status also carries the server's password flag.
   EXPECT_TRUE(listed(a)->status & ServerQuery::ServerInfo::Responded);
}

TEST_F(QueryClient, StoppingDuringThePingsLetsTheStartedQueriesFinish)
{
   // Nothing answers on the port called silent, so its ping stays open until the stop.
   const U16 master = loopback::freePort(SOCK_DGRAM), a = loopback::freePort(SOCK_DGRAM),
             silent = loopback::freePort(SOCK_DGRAM);
   startPeer({"server", std::to_string(a)}, a);
   startPeer({"master", std::to_string(master), "--servers",
              "127.0.0.1:" + std::to_string(a) + ",127.0.0.1:" + std::to_string(silent)},
             master);
   set("Pref::Master0", "2:" + address(master));
   queryMaster("0, \"Any\", \"Any\", 0, 255, 255, 0, 0, 0, 0");
   // Server a has answered its ping; the other is still being pinged. (A later status may already have
   // followed within the same frame, so every status so far is looked at.)
   ASSERT_TRUE(runUntil([] {
      return std::any_of(statuses().begin(), statuses().end(),
                         [](const auto& status) { return status.message == "Pinging servers: 1 left..."; });
   }));
   // Stopping drops the pings that are still open but lets info queries for servers that have
   // answered run on to "done".
   Con::evaluate("stopServerQuery();");
   ASSERT_TRUE(runUntilDone());
   // The open ping is dropped without a time-out line.
   EXPECT_TRUE(linesStartingWith("Ping to server " + address(silent)).empty());
   EXPECT_EQ(linesStartingWith("Querying Server " + address(a)).size(), 1u);
   ASSERT_NE(listed(a), nullptr);
   EXPECT_TRUE(listed(a)->status & ServerQuery::ServerInfo::Responded);
   EXPECT_EQ(statuses().back().message, "One server found.");
   // Finishing after a stop leaves the query engine active, unlike a cancel, which the next test
   // shows.
   EXPECT_TRUE(ServerQuery::isActive());
}

TEST_F(QueryClient, CancelMarksTheServersThatHaveNotAnsweredAsTimedOut)
{
   const U16 master = loopback::freePort(SOCK_DGRAM), a = loopback::freePort(SOCK_DGRAM),
             silent = loopback::freePort(SOCK_DGRAM);
   RunningPeer& server = startPeer({"server", std::to_string(a)}, a);
   startPeer({"master", std::to_string(master), "--servers",
              "127.0.0.1:" + std::to_string(a) + ",127.0.0.1:" + std::to_string(silent)},
             master);
   set("Pref::Master0", "2:" + address(master));
   queryMaster("0, \"Any\", \"Any\", 0, 255, 255, 0, 0, 0, 0");
   // Server a has answered its ping and waits for its info query.
   ASSERT_TRUE(runUntil([] { return !statuses().empty() && statuses().back().message == "Pinging servers: 1 left..."; }));
   // Called while the info query is still waiting, so cancelling has to deal with a server that is
   // listed but has no info yet.
   Con::evaluate("cancelServerQuery();");
   EXPECT_EQ(linesStartingWith("Server query canceled.").size(), 1u);
   EXPECT_FALSE(ServerQuery::isActive());
   ASSERT_NE(listed(a), nullptr);
   // Compared as a whole value: no other status bit may remain.
   EXPECT_EQ(listed(a)->status, U32(ServerQuery::ServerInfo::TimedOut));
   // 500 frames of 4 ms are two seconds of virtual time, in which leftover pings or queries would
   // show up.
   for (int i = 0; i < 500; ++i)
      step(4);
   EXPECT_TRUE(linesStartingWith("Querying Server ").empty());
   // The number in brackets counts down from 3, so "(2)" would be the first repeat.
   EXPECT_TRUE(linesStartingWith("Pinging Server " + address(silent) + " (2)").empty());
   // The peer's own record agrees: it received one ping, type 14, and no info request.
   EXPECT_EQ(splitLines(stopPeer(server)), (std::vector<std::string>{std::to_string(a) + " type=14 flags=0"}));
}

// --- heartbeats -----------------------------------------------------------------------------------------

TEST_F(QueryClient, HeartbeatsGoToEveryMasterEvery120Seconds)
{
   const U16 master = loopback::freePort(SOCK_DGRAM);
   RunningPeer& fakeMaster = startPeer({"master", std::to_string(master), "--silent"}, master);
   set("Pref::Master0", "2:" + address(master));
   Con::evaluate("startHeartbeat();");
   // The first heartbeat goes out at once. One millisecond short of the interval there is still
   // just that one, and the next millisecond brings the second.
   Sim::advanceTime(ServerQuery::HeartbeatInterval - 1);
   EXPECT_EQ(linesStartingWith("Sending heartbeat to master server [" + address(master) + "]").size(), 1u);
   Sim::advanceTime(1);
   EXPECT_EQ(linesStartingWith("Sending heartbeat to master server [" + address(master) + "]").size(), 2u);
   Con::evaluate("stopHeartbeat();");
   // Two whole intervals without a heartbeat show that stopping cancels the one already scheduled.
   Sim::advanceTime(2 * ServerQuery::HeartbeatInterval);
   EXPECT_EQ(linesStartingWith("Sending heartbeat to master server [").size(), 2u);
   for (int i = 0; i < 50; ++i)
      step();

   const std::vector<std::string> got = splitLines(stopPeer(fakeMaster));
   ASSERT_EQ(got.size(), 2u);
   for (const std::string& line : got)
   {
      // Starts at 1, so a line that failed to parse could not pass for a key whose low 16 bits are
      // zero.
      unsigned key = 1;
      ASSERT_EQ(std::sscanf(line.c_str(), "type=22 flags=0 key=%u", &key), 1) << line;
      EXPECT_EQ(key & 0xFFFF, 0u) << line;
   }
}

// --- LAN queries, in a network namespace whose only interface is the loopback ----------------------------

namespace
{
   // Runs the named test again in a child process inside a fresh network namespace; true in that child.
   bool inPrivateNetwork(const char* testName)
   {
      // The variable is set only for the child, which goes on to run the test body. The parent
      // gets false, returns from its test and reports the child's result as its own.
      if (std::getenv("SKELMORE_PRIVATE_NETWORK"))
         return true;
      const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
      // A trial run with /bin/true tells a machine that allows no namespaces from a test that
      // fails inside one.
      if (runTool({"/usr/bin/unshare", "-rn", "/bin/true"}).exitCode != 0)
      {
         ADD_FAILURE() << "no network namespace could be made (unshare -rn)";
         return false;
      }
      ToolOptions options;
      options.captureErrors = true;
      // The -n option makes the network namespace and -r maps the user to root in it, which is
      // needed to bring the loopback interface up. The filter limits the child to this one test.
      const ToolResult child = runTool({"/usr/bin/env", "SKELMORE_PRIVATE_NETWORK=1", "/usr/bin/unshare", "-rn",
                                        self, std::string("--gtest_filter=QueryClient.") + testName},
                                       "", options);
      EXPECT_EQ(child.exitCode, 0) << child.output << child.errors;
      // A filter that matches no test could also exit with 0, so the output must confirm that one
      // test ran and passed.
      EXPECT_NE(child.output.find("[  PASSED  ] 1 test"), std::string::npos) << child.output;
      return false;
   }
}

TEST_F(QueryClient, ALanQueryWithoutServersEndsAfterOneWait)
{
   // The name must equal the test's own, as it becomes the child's filter.
   if (!inPrivateNetwork("ALanQueryWithoutServersEndsAfterOneWait"))
      return;
   const U16 port = loopback::freePort(SOCK_DGRAM);
   set("pref::Client::ServerFavoriteCount", "-3");
   Con::evaluate(("queryLanServers(" + std::to_string(port) + ", 0, \"\", \"\", 0, 0, 0, 0, 0, 0, 0);").c_str());
   // A negative favorite count is written back as 0.
   EXPECT_STREQ(Con::getVariable("pref::Client::ServerFavoriteCount"), "0");
   // Steps of 1 ms, so the length of the wait can be checked to within 2 ms below.
   ASSERT_TRUE(runUntilDone(1));
   const std::vector<U32> pinged = timesOf("LAN server ping: IP:Broadcast:" + std::to_string(port) + "...");
   ASSERT_EQ(pinged.size(), 1u);
   EXPECT_TRUE(linesStartingWith("Ping to server ").empty());
   // From the broadcast ping to "done": exactly one retry period, with no second broadcast.
   const U32 waited = statuses().back().time - pinged[0];
   EXPECT_GT(waited, ServerQuery::PingRetryMs);
   EXPECT_LE(waited, ServerQuery::PingRetryMs + 2);
   // No "ping" status appears, and with no server to query the progress goes from 0.5 straight to
   // the end.
   EXPECT_EQ(statusTexts(), (std::vector<std::array<std::string, 3>>{{"start", "Querying LAN servers", "0"},
                                                                     {"query", "Querying servers: 0 left...", "0.5"},
                                                                     {"done", "No servers found.", "1"}}));
}

TEST_F(QueryClient, ALanServerIsPingedOnItsOwnThenQueriedWithoutFilters)
{
   if (!inPrivateNetwork("ALanServerIsPingedOnItsOwnThenQueriedWithoutFilters"))
      return;
   // A full server with a password, answering every ping twice; and a favorite, which is pinged by its
   // address and keeps the name it is saved under.
   const U16 port = loopback::freePort(SOCK_DGRAM), favorite = loopback::freePort(SOCK_DGRAM);
   RunningPeer& server = startPeer({"server", std::to_string(port), "players=8", "max=8", "status=2", "answers=2",
                                    "bind=0.0.0.0", "name=Lan Party", std::to_string(favorite)},
                                   port);
   set("pref::Client::ServerFavoriteCount", "3");
   set("Pref::Client::ServerFavorite0", "My Favourite Server Name Is Long\t" + address(favorite));
   set("Pref::Client::ServerFavorite1", "No tab " + address(favorite));
   set("Pref::Client::ServerFavorite2", "\tIP:127.0.0.1:1");
   // The limits of 1 to 4 players would refuse this server with its 8, so finding it listed shows
   // that they are not applied.
   Con::evaluate(("queryLanServers(" + std::to_string(port) + ", 0, \"\", \"\", 1, 4, 0, 0, 1, 9999, 3);").c_str());
   ASSERT_TRUE(runUntilDone());
   // The server answers each ping twice, yet the second answer to the broadcast starts no further
   // ping.
   EXPECT_EQ(linesStartingWith("Pinging Server " + address(port)),
             (std::vector<std::string>{"Pinging Server " + address(port) + " (3)..."}));
   // The doubled answer to its own ping does not start a second info query either.
   EXPECT_EQ(linesStartingWith("Querying Server " + address(port)),
             (std::vector<std::string>{"Querying Server " + address(port) + " (3)..."}));
   // The entry without a tab and the one with an empty name add nothing to the list.
   ASSERT_EQ(ServerQuery::getServerList().size(), 2u);
   ASSERT_NE(listed(port), nullptr);
   EXPECT_EQ(*listed(port)->name, "Lan Party");
   EXPECT_EQ(listed(port)->playerCount, 8);
   EXPECT_FALSE(listed(port)->favorite);
   ASSERT_NE(listed(favorite), nullptr);
   // The saved name is cut to 24 characters, which drops " Is Long", and the name the server sends
   // does not replace it.
   EXPECT_EQ(*listed(favorite)->name, "My Favourite Server Name");
   EXPECT_TRUE(listed(favorite)->favorite);
   EXPECT_EQ(statuses().back().message, "2 servers found.");
   // The broadcast ping, the server's own ping, the info request.
   std::vector<std::string> heard;
   // The process logs both of its ports, so the favorite's lines are left out by their port
   // number.
   for (const std::string& line : splitLines(stopPeer(server)))
      if (line.rfind(std::to_string(port) + " ", 0) == 0)
         heard.push_back(line);
   EXPECT_EQ(heard, (std::vector<std::string>{std::to_string(port) + " type=14 flags=0",
                                              std::to_string(port) + " type=14 flags=0",
                                              std::to_string(port) + " type=18 flags=0"}));
}
