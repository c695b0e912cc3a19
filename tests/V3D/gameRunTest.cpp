// Game connections between engine processes over UDP on 127.0.0.1: the join with its refusals and the kick, a
// client driving an object through a lossy relay and the recording of that run played back.
#include "gameProcesses.h"
#include "gameRun/testControlObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace gameRun;

// Runs scripts in separate engine processes, waits for them to end and judges them by their exit
// codes, the lines they printed and the files they left. A listening process must have bound its
// port before its peer starts, which pumpUntil waits for. LossRun bundles a relay, a server and a
// client so that several runs can go on side by side, and the helpers after it turn move files and
// id lists into values that can be compared.
TEST(GameProcesses, AClientIsRefusedForItsPasswordAndByScriptThenJoinsWithSixteenArgumentsAndIsKicked)
{
   const std::string port = std::to_string(listenPort());
   GameRun server("handshakeServer.cs", {port});
   ASSERT_TRUE(loopback::pumpUntil([] {}, [&] { return loopback::isBoundUdp(U16(std::stoi(port))); }, 30));
   GameRun client("handshakeClient.cs", {port});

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
   // Three attempts end in two refusals and one acceptance. The password refusal carries an engine
   // code and leaves no onConnectRequest line on the server, while the second refusal reached the
   // script there and carries its text, "Full".
   EXPECT_EQ(keep(clientRun.output, "client:"),
             (std::vector<std::string>{"client: onConnectRequestRejected CHR_PASSWORD",
                                       "client: onConnectRequestRejected Full", "client: onConnectionAccepted 1",
                                       "client: onConnectionDropped Kicked"}));
   // The total of two is made up of the two lines checked next, so neither refusal prints a line
   // that begins this way.
   EXPECT_EQ(keep(clientRun.output, "Connection ").size(), 2u) << clientRun.output;
   EXPECT_EQ(keep(clientRun.output, "Connection with server lost.").size(), 1u);
   EXPECT_EQ(keep(clientRun.output, "Connection established ").size(), 1u);
   // The password is never printed.
   EXPECT_EQ(clientRun.output.find("opensesame"), std::string::npos);
   EXPECT_EQ(serverRun.output.find("opensesame"), std::string::npos);
   EXPECT_EQ(serverRun.output.find("nope"), std::string::npos);
}

namespace
{
   /// One client's run through a relay: the relay, the server and the client, all on threads of their own.
   struct LossRun
   {
      // The relay stands at ports.second and passes packets on to the server at ports.first. The
      // client is told only ports.second, so all its traffic takes the relay's losses, delays and
      // duplicates.
      LossRun(int lossPercent, int duplicatePercent, const std::string& stall, int lagThreshold, bool record)
         : ports(twoPorts())
      {
         std::vector<std::string> relayArgs = {Python,
                                               RelayScript,
                                               std::to_string(ports.second),
                                               std::to_string(ports.first),
                                               std::to_string(17 + lossPercent),
                                               std::to_string(lossPercent),
                                               "50",
                                               "70",
                                               "--min-delay",
                                               "50",
                                               "--duplicate",
                                               std::to_string(duplicatePercent)};
         if (!stall.empty())
            relayArgs.insert(relayArgs.end(), {"--stall", stall});
         relay = std::make_unique<loopback::Peer>(relayArgs, std::string(), 90);
         server = std::make_unique<GameRun>("controlServer.cs",
                                                  std::vector<std::string>{std::to_string(ports.first), dir.path()});
         // Both ends have to be bound before the client starts: its first packet needs the relay,
         // and what the relay passes on needs the server.
         loopback::pumpUntil([] {}, [this] { return loopback::isBoundUdp(ports.first) && loopback::isBoundUdp(ports.second); },
                             30);
         client = std::make_unique<GameRun>(
            "controlClient.cs", std::vector<std::string>{std::to_string(ports.second), dir.path(), record ? "1" : "0",
                                                         std::to_string(lagThreshold)});
      }

      std::pair<U16, U16> ports; ///< the server's, the relay's
      // The server and the client both write here. Members are destroyed in reverse order, so the
      // directory goes after the three process handles declared below it.
      fstest::TempDir dir;
      std::unique_ptr<loopback::Peer> relay;
      std::unique_ptr<GameRun> server;
      std::unique_ptr<GameRun> client;
   };

   std::vector<std::string> fileLines(const std::string& path)
   {
      // A file that cannot be opened gives an empty list and no error, so callers that compare two
      // files must first make sure that one of them has lines.
      std::ifstream in(path);
      std::vector<std::string> out;
      for (std::string line; std::getline(in, line);)
         out.push_back(line);
      return out;
   }

   /// The server's consumed moves as a fresh object takes them, and whether their ids follow each other.
   std::string replayMoves(const std::vector<std::string>& lines, bool* consecutive)
   {
      std::vector<Move> moves;
      *consecutive = true;
      for (const std::string& line : lines)
      {
         // Each line comes from writeMoves: the id, six quantised fields and a flag. The flag is
         // left unread here; knownAfterUnknown is the one that needs it.
         Move move;
         std::istringstream in(line);
         in >> move.id >> move.px >> move.py >> move.pz >> move.pyaw >> move.ppitch >> move.proll;
         // The file holds only the quantised fields, while processTick works with x, y and yaw.
         // These must be derived from the quantised ones before the move is replayed.
         move.unclamp();
         // Ids 5, 6, 8 clear the result at 8, because 7 was due. The loop goes on, so the replay
         // still takes all the moves, and an empty list counts as consecutive.
         if (!moves.empty() && move.id != moves.back().id + 1)
            *consecutive = false;
         moves.push_back(move);
      }
      return TestControlObject::runMoves(moves);
   }

   /// The id of the first move without a client checksum that comes after one with a checksum; "" for none.
   std::string knownAfterUnknown(const std::vector<std::string>& lines)
   {
      bool known = false;
      for (const std::string& line : lines)
      {
         std::istringstream in(line);
         std::string id, field;
         in >> id;
         // Steps over the six quantised fields between the id and the flag.
         for (int i = 0; i < 6; ++i)
            in >> field;
         int unknown = 0;
         in >> unknown;
         if (unknown && known)
            return id;
         // Stays true from the first move with a checksum on. Flags 1 1 0 0 therefore give "",
         // while 1 0 1 gives the third move's id.
         known = known || !unknown;
      }
      return "";
   }

   /// The longest run of move ids that follow each other.
   size_t longestRun(const std::string& ids)
   {
      std::istringstream in(ids);
      size_t longest = 0, run = 0;
      long previous = -10;
      // The previous id is updated in the loop's last clause, after the body has compared it with
      // the new one.
      for (long id; in >> id; previous = id)
      {
         // For "4 5 6 9 10" the run goes 1, 2, 3, 1, 2 and the result is 3. An empty list gives 0.
         run = id == previous + 1 ? run + 1 : 1;
         longest = std::max(longest, run);
      }
      return longest;
   }
}

TEST(GameProcesses, AClientDrivesAnObjectThroughLossAndItsRecordingPlaysBackTheSame)
{
   struct Level
   {
      int loss;
      int duplicates;
      const char* stall;  ///< a window in which the relay holds every packet
      int lagThreshold;
      bool record;
   };
   // A clean run, a lossy one with a stall long enough to show the lag icon, and a lossier one
   // that is recorded. The recorded run is picked by its index further down, so the order matters.
   const Level levels[] = {{0, 0, "", 0, false}, {10, 5, "8:1500", 600, false}, {30, 5, "", 0, true}};
   std::vector<std::unique_ptr<LossRun>> runs;
   // All the runs are started before any is waited for, so they overlap and the test takes about
   // as long as the slowest.
   for (const Level& level : levels)
      runs.push_back(std::make_unique<LossRun>(level.loss, level.duplicates, level.stall, level.lagThreshold, level.record));

   for (size_t i = 0; i < runs.size(); ++i)
   {
      SCOPED_TRACE(std::to_string(levels[i].loss) + "% loss");
      LossRun& run = *runs[i];
      const ToolResult& clientRun = run.client->wait();
      const ToolResult& serverRun = run.server->wait();
      ASSERT_EQ(clientRun.exitCode, 0) << clientRun.output << clientRun.errors;
      ASSERT_EQ(serverRun.exitCode, 0) << serverRun.output << serverRun.errors;
      // The relay is ended only after both processes are done, since they need it until their last
      // packet.
      const ToolResult& relayRun = run.relay->finish([] {});
      EXPECT_EQ(relayRun.exitCode, 0) << relayRun.errors;

      // Settled, the client's prediction is the server's state, and that is what the moves the server
      // took give a fresh object alone.
      const std::string serverFinal = after(serverRun.output, "server: final ");
      // Without this check two missing "final" lines would compare as equal empty texts.
      ASSERT_FALSE(serverFinal.empty()) << serverRun.output << "\n--- client\n" << clientRun.output;
      EXPECT_EQ(after(clientRun.output, "client: final "), serverFinal);
      bool consecutive = false;
      EXPECT_EQ(replayMoves(fileLines(run.dir / "moves.txt"), &consecutive), serverFinal);
      // "0 0 0" is the state of an object that never moved, for which the comparisons above would
      // hold without proving anything.
      EXPECT_NE(serverFinal, "0 0 0");

      const std::string mismatches = after(serverRun.output, "server: mismatches ");
      // Moves the client made before its control object came know no state: none comes after a move
      // that does (those lost on the way leave gaps).
      const std::string unknowns = after(serverRun.output, "server: unknowns ");
      EXPECT_EQ(knownAfterUnknown(fileLines(run.dir / "moves.txt")), "") << unknowns;
      // Without loss the server gets each move once and in order, so the prediction must never
      // differ and the ids must have no gap. With loss, both may happen for a while.
      if (levels[i].loss == 0)
      {
         EXPECT_EQ(mismatches, "");
         EXPECT_TRUE(consecutive);
      }
      else
         // Each mismatch clears within a few packets: the moves the client sends before it hears of the
         // server's state.
         EXPECT_LE(longestRun(mismatches), 40u) << mismatches;

      // Only the level with a threshold expects the icon, shown once and then hidden once; the
      // others expect no such line.
      const std::vector<std::string> lag =
         levels[i].lagThreshold ? std::vector<std::string>{"client: setLagIcon true", "client: setLagIcon false"}
                                : std::vector<std::string>();
      EXPECT_EQ(keep(clientRun.output, "client: setLagIcon"), lag);
   }

   // The recording of the lossy run: framed as a connection's recording, every move block a 72-byte move.
   LossRun& recorded = *runs[2];
   const std::string demo = recorded.dir / "demo.dem";
   const ToolResult framing =
      runTool({Python, std::string(SKELMORE_TEST_SOURCE_DIR) + "/sim/demoFile.py", demo, "--moves"});
   ASSERT_EQ(framing.exitCode, 0) << framing.output;
   const std::vector<std::string> moves = keep(framing.output, "move ");
   // The tool prints one line for a block and one for the move in it, so equal counts mean that
   // each move block was decoded.
   EXPECT_EQ(keep(framing.output, "block 2 ").size(), moves.size());
   // Keeps the loop below from passing on a recording with few moves or none.
   ASSERT_GT(moves.size(), 500u);
   EXPECT_EQ(keep(framing.output, "version "), std::vector<std::string>{"version 12"});
   // A negative value means that no id has been seen yet, so the recording may begin at any id.
   long previous = -1;
   for (const std::string& line : moves)
   {
      // Skips the five characters of "move ".
      std::istringstream in(line.substr(5));
      long id = 0, px = 0, py = 0, pz = 0;
      // Pitch and roll are read only to reach the two columns after them and are not checked
      // themselves.
      unsigned long pyaw = 0, ppitch = 0, proll = 0, sendCount = 0, checksum = 0;
      in >> id >> px >> py >> pz >> pyaw >> ppitch >> proll >> sendCount >> checksum;
      if (previous >= 0)
      {
         EXPECT_EQ(id, previous + 1) << line;
      }
      previous = id;
      EXPECT_TRUE(px >= 0 && px <= 32 && py >= 0 && py <= 32 && pz >= 0 && pz <= 32) << line;
      EXPECT_LT(pyaw, 65536u) << line;
      EXPECT_EQ(sendCount, 0u) << line;
      EXPECT_EQ(checksum, 0xFFFFFFFFul) << line;
   }

   // Two fresh processes play it back: each control object goes through what the live client's did.
   fstest::TempDir out;
   // Both players read the same recording but write files of their own, so they can run at once.
   // Two runs also show that playback is repeatable.
   GameRun first("demoPlayer.cs", {demo, out / "first.txt"});
   GameRun second("demoPlayer.cs", {demo, out / "second.txt"});
   for (GameRun* player : {&first, &second})
   {
      const ToolResult& run = player->wait();
      ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
      EXPECT_EQ(keep(run.output, "player: initialControlSet"), std::vector<std::string>{"player: initialControlSet"});
      EXPECT_EQ(keep(run.output, "player: demoPlaybackComplete"),
                std::vector<std::string>{"player: demoPlaybackComplete"});
      // The "demo" fields come back with the prefix in lower case and the rest as it was (the console shows
      // the tab between name and value as "^").
      std::vector<std::string> fields = keep(run.output, "player: field ");
      // Sorting makes the check independent of the order in which the fields arrive. Upper case
      // sorts before lower case, so "demoQuay" precedes "demoharbour".
      std::sort(fields.begin(), fields.end());
      EXPECT_EQ(fields, (std::vector<std::string>{"player: field demoQuay^2", "player: field demoharbour^tide"}));
   }
   const std::vector<std::string> live = fileLines(recorded.dir / "trace.txt");
   // Guards the two comparisons below, since missing trace files would all read as equal empty
   // lists.
   ASSERT_GT(live.size(), 500u);
   EXPECT_EQ(fileLines(out / "first.txt"), live);
   EXPECT_EQ(fileLines(out / "second.txt"), live);
}

// The server and the client get separate roots, and the sound is made only in the server's. A copy
// under the client's root can therefore only have come over the connection.
TEST(GameProcesses, APreloadThatLacksAFileDownloadsItAndGoesOn)
{
   fstest::TempDir serverRoot;
   fstest::TempDir clientRoot;
   std::filesystem::create_directories(serverRoot / "sounds");
   // A short sound made by an outside tool.
   const ToolResult wav = runTool({Python, "-c",
                                   "import wave,sys\n"
                                   "w=wave.open(sys.argv[1],'wb');w.setnchannels(1);w.setsampwidth(2);"
                                   "w.setframerate(8000);w.writeframes(bytes(range(256))*8);w.close()",
                                   serverRoot / "sounds/beep.wav"});
   ASSERT_EQ(wav.exitCode, 0) << wav.errors;

   const U16 port = listenPort();
   GameRun server("datablockServer.cs", {std::to_string(port), serverRoot.path()});
   ASSERT_TRUE(loopback::pumpUntil([] {}, [&] { return loopback::isBoundUdp(port); }, 30));
   GameRun client("datablockClient.cs", {std::to_string(port), clientRoot.path()});
   const ToolResult& clientRun = client.wait();
   const ToolResult& serverRun = server.wait();
   ASSERT_EQ(clientRun.exitCode, 0) << clientRun.output << clientRun.errors;
   ASSERT_EQ(serverRun.exitCode, 0) << serverRun.output << serverRun.errors;

   EXPECT_EQ(keep(serverRun.output, "server:"), std::vector<std::string>{"server: onDataBlocksDone 7"});
   EXPECT_EQ(keep(clientRun.output, "client:"),
             (std::vector<std::string>{"client: onConnectionDropped loaded", "client: received 14 of 14",
                                       "client: file 1", "client: profile sounds/beep.wav"}));
   // The whole list is compared, so a second transfer of the file would fail here, as it would on
   // the server's side below.
   EXPECT_EQ(keep(clientRun.output, "Saving file sounds/beep.wav."), std::vector<std::string>{"Saving file sounds/beep.wav."});
   EXPECT_EQ(keep(serverRun.output, "Sending file 'sounds/beep.wav'."), std::vector<std::string>{"Sending file 'sounds/beep.wav'."});
   // The sound's 2048 sample bytes hold each byte value eight times, line ends and zeros included,
   // so both files are opened in binary mode to compare them unchanged.
   std::ifstream sent(serverRoot / "sounds/beep.wav", std::ios::binary);
   std::ifstream got(clientRoot / "sounds/beep.wav", std::ios::binary);
   EXPECT_EQ(std::string(std::istreambuf_iterator<char>(got), {}), std::string(std::istreambuf_iterator<char>(sent), {}));
}

TEST(GameProcesses, PeersLinkExchangeCommandsAndMessagesAndNameTheirCallbacksByDedication)
{
   const U16 port = listenPort();
   GameRun listener("peerListener.cs", {std::to_string(port)});
   ASSERT_TRUE(loopback::pumpUntil([] {}, [&] { return loopback::isBoundUdp(port); }, 30));
   GameRun plain("peerInitiator.cs", {std::to_string(port), "plain", "0"});
   GameRun dedicated("peerInitiator.cs", {std::to_string(port), "dedicated", "1"});

   // The callback's name depends on the initiator's last argument: with "0" it has the "client_"
   // prefix, with "1" it has none.
   struct Expected
   {
      GameRun* process;
      const char* name;
      const char* accepted;
   };
   for (const Expected& e : {Expected{&plain, "plain", "initiator: client_onConnectionAccepted"},
                             Expected{&dedicated, "dedicated", "initiator: onConnectionAccepted"}})
   {
      SCOPED_TRACE(e.name);
      const ToolResult& run = e.process->wait();
      ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
      EXPECT_EQ(keep(run.output, "initiator:"),
                (std::vector<std::string>{e.accepted, std::string("initiator: Hello back to ") + e.name}));
      EXPECT_EQ(keep(run.output, "RMSG ").size(), 1u) << run.output;
      EXPECT_NE(run.output.find(std::string("  note for ") + e.name), std::string::npos) << run.output;
   }
   const ToolResult& listenerRun = listener.wait();
   ASSERT_EQ(listenerRun.exitCode, 0) << listenerRun.output << listenerRun.errors;
   std::vector<std::string> lines = keep(listenerRun.output, "listener:");
   // The two initiators run side by side, so their lines can mix in any order at the listener.
   // Sorting makes the list comparable but gives up checking the order of events.
   std::sort(lines.begin(), lines.end());
   EXPECT_EQ(lines, (std::vector<std::string>{"listener: Hello from dedicated from dedicated",
                                              "listener: Hello from plain from plain", "listener: onConnect dedicated",
                                              "listener: onConnect plain", "listener: onDrop dedicated done dedicated",
                                              "listener: onDrop plain done plain"}));
}
