// A game connection's recording played back: the control object goes through what it went through live,
// a recording made during playback holds the same moves, the "demo" fields come back, and a recording that
// is cut short, missing or broken ends the playback the way every playback ends.
#include "gameLink.h"

#include "console/consoleCapture.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "platform/platformVolume.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
   // Adds to the linked client and server a temporary disk for recordings, a count of finished
   // playbacks, and a player connection that replaces the live pair.
   class GameConnectionDemoTest : public GameLinkTest
   {
   protected:
      void SetUp() override
      {
         // The temporary directory is mounted as a volume, so "conndemo:/live.dem" in a test is
         // the file live.dem in that directory.
         disk = Platform::FS::createNativeFS(dir.path().c_str());
         Varnok::FS::Mount("conndemo", disk);
         // Script is told of the end of a playback through this function. The counter is a global
         // console variable, so it is set back to 0 for each test.
         Con::evaluate("function demoPlaybackComplete() { $completed++; }");
         Con::setVariable("$completed", "0");
         GameLinkTest::SetUp();
      }
      void TearDown() override
      {
         // The connections go before the volume is unmounted, since one that is still playing or
         // recording may have a file open on it.
         if (player)
            player->deleteObject();
         GameLinkTest::TearDown();
         Varnok::FS::Unmount(disk);
      }

      /// Frames with changing input: the client ticks and sends, the server ticks and answers.
      void play(U32 frames)
      {
         for (U32 frame = 0; frame < frames; ++frame)
         {
            // The input runs through -0.5, -0.25, 0, 0.25 and 0.5. The cast to S32 comes before
            // the subtraction because an unsigned 0 - 2 would wrap to a huge number.
            Con::setFloatVariable("mvRightAction", F32(S32(frame % 5) - 2) / 4.0f);
            ClientProcessList::get().advanceTime(32);
            client->send();
            client->flush();
            ServerProcessList::get().advanceTime(32);
            server->send();
            server->flush();
            advance(32);
         }
         // The input is reset so that it does not reach whatever ticks next.
         Con::setVariable("mvRightAction", "0");
      }

      /// The live pair goes; a fresh connection plays the recording.
      bool startPlayback(const char* file)
      {
         // The live pair is deleted first, so the player is the only connection to a server. If
         // playDemo() fails the player deletes itself, and only the returned bool may be used.
         client->deleteObject();
         server->deleteObject();
         player = new GameConnection;
         EXPECT_TRUE(player->registerObject());
         return player->playDemo(file);
      }

      /// Client ticks until the playback ends (or the limit).
      U32 playToTheEnd(U32 limit = 2000)
      {
         U32 ticks = 0;
         // The smart pointer becomes null when the connection deletes itself at the end, which is
         // what stops the loop. If the playback never started, the loop makes no pass and the
         // result is 0.
         while (player && ticks < limit)
         {
            ClientProcessList::get().advanceTime(32);
            Sim::advanceTime(32);
            ticks++;
         }
         // One more step gives events posted at the very end the chance to run before a test reads
         // $completed.
         Sim::advanceTime(32);
         return ticks;
      }

      /// The move blocks of a recording, in file order, as the outside reader frames them.
      std::vector<std::string> moveBlocks(const std::string& name)
      {
         const ToolResult framing = runTool(
            {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/sim/demoFile.py", dir / name, "--moves"});
         EXPECT_EQ(framing.exitCode, 0) << framing.output;
         std::vector<std::string> moves;
         std::istringstream in(framing.output);
         for (std::string line; std::getline(in, line);)
            if (line.rfind("move ", 0) == 0)
               moves.push_back(line);
         return moves;
      }

      void writeFile(const std::string& name, const std::vector<U8>& bytes)
      {
         std::ofstream out(dir / name, std::ios::binary);
         out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      }
      std::vector<U8> readFile(const std::string& name)
      {
         std::ifstream in(dir / name, std::ios::binary);
         return std::vector<U8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }

      TempDir dir{"conndemo"};
      Varnok::FS::FileSystemRef disk;
      SimObjectPtr<GameConnection> player;
   };
}

TEST_F(GameConnectionDemoTest, PlaybackTicksTheControlObjectAsItWentLiveAndARecordingOfItHoldsTheSameMoves)
{
   // Only fields whose name starts with "demo", in any case of letters, travel in the recording:
   // "DEMOlevel" is read back as "demolevel", while "other" comes back empty.
   client->setDataField(StringTable::insert("DEMOlevel"), nullptr, "harbour");
   client->setDataField(StringTable::insert("other"), nullptr, "kept home");
   ASSERT_TRUE(client->startDemoRecord("conndemo:/live.dem"));
   play(60);
   client->stopRecording();
   // The trace is copied because the live connections are deleted before it is compared.
   const std::vector<std::string> live = clientObject->trace;
   ASSERT_GT(live.size(), 50u);

   ASSERT_TRUE(startPlayback("conndemo:/live.dem"));
   EXPECT_TRUE(player->isPlayingBack());
   EXPECT_EQ(GameConnection::getConnectionToServer(), player.getObject());
   EXPECT_STREQ(player->getDataField(StringTable::insert("demolevel"), nullptr), "harbour");
   EXPECT_STREQ(player->getDataField(StringTable::insert("other"), nullptr), "");
   ASSERT_TRUE(player->startDemoRecord("conndemo:/again.dem"));
   SimObjectPtr<TestControlObject> replayed;
   U32 ticks = 0;
   // The player can vanish during any tick, so it is checked again after each one. The control
   // object is picked up once the playback has one. The loop stops as soon as the replayed trace
   // is as long as the live one, while the player still exists to have its second recording
   // stopped.
   while (player && ticks < 500)
   {
      ClientProcessList::get().advanceTime(32);
      if (player && !replayed)
         replayed = dynamic_cast<TestControlObject*>(player->getControlObject());
      if (replayed)
         EXPECT_NE(replayed.getObject(), clientObject.getObject());
      if (player && replayed && replayed->trace.size() >= live.size())
         break;
      ticks++;
   }
   ASSERT_TRUE(replayed);
   EXPECT_EQ(replayed->trace, live);
   ASSERT_TRUE(player);
   // The recording is stopped before its file is read, so that the file is complete.
   player->stopRecording();
   EXPECT_EQ(moveBlocks("again.dem"), moveBlocks("live.dem"));
   EXPECT_GE(moveBlocks("live.dem").size(), 60u);
}

TEST_F(GameConnectionDemoTest, ARecordingThatEndsAfterItsStartCompletesAtTheFirstTick)
{
   ASSERT_TRUE(client->startDemoRecord("conndemo:/empty.dem"));
   client->stopRecording();
   ASSERT_TRUE(startPlayback("conndemo:/empty.dem"));
   // The file holds a start block and nothing after it, so the first tick meets the end.
   EXPECT_EQ(playToTheEnd(), 1u);
   EXPECT_EQ(Con::getIntVariable("$completed"), 1);
}

TEST_F(GameConnectionDemoTest, AMissingRecordingSaysSoAndPlaysNothing)
{
   ConsoleCapture capture;
   player = new GameConnection;
   ASSERT_TRUE(player->registerObject());
   // The name lets script call the method, which tests the console's "0" as well as the message.
   player->assignName("MissingDemoPlayer");
   EXPECT_STREQ(Con::evaluate("return MissingDemoPlayer.playDemo(\"conndemo:/nothing.dem\");"), "0");
   EXPECT_TRUE(player.isNull());
   EXPECT_EQ(capture.errors(), std::vector<std::string>{"Unable to open demo file conndemo:/nothing.dem."});
   Sim::advanceTime(32);
   // A file that cannot be opened never counts as a playback, so the completion function is not
   // called, unlike for the broken files below.
   EXPECT_EQ(Con::getIntVariable("$completed"), 0);
}

TEST_F(GameConnectionDemoTest, ABrokenRecordingEndsThePlaybackLikeTheEnd)
{
   ASSERT_TRUE(client->startDemoRecord("conndemo:/base.dem"));
   client->stopRecording();
   const std::vector<U8> base = readFile("base.dem");
   ASSERT_GT(base.size(), 8u);

   struct Case
   {
      const char* name;
      std::vector<U8> bytes;
      bool starts;
   };
   std::vector<U8> shortMove = base;
   // A block header is 16 bits, the type in the upper 4 and the size in the lower 12, stored low
   // byte first. The start block before it stays whole, so playDemo() succeeds and the failure
   // comes when this block is reached.
   const U16 header = U16(GameConnection::DemoMoveBlock << 12 | 10);
   shortMove.insert(shortMove.end(), {U8(header), U8(header >> 8)});
   shortMove.insert(shortMove.end(), 10, 0);
   std::vector<U8> longMove = base;
   const U16 longHeader = U16(GameConnection::DemoMoveBlock << 12 | 73);
   longMove.insert(longMove.end(), {U8(longHeader), U8(longHeader >> 8)});
   longMove.insert(longMove.end(), 73, 0);
   std::vector<U8> pastTheEnd = base;
   // Bytes 4 to 7 hold the length of the start block, low byte first. Filling the lower two makes
   // it at least 65535, far more than the file has.
   pastTheEnd[4] = 0xFF;
   pastTheEnd[5] = 0xFF;
   std::vector<U8> cut(base.begin(), base.begin() + long(base.size() / 2));
   const Case cases[] = {
      {"a move block of 10 bytes", shortMove, true},
      {"a move block of 73 bytes", longMove, true},
      {"a start block longer than the file", pastTheEnd, false},
      {"a start block cut in half", cut, false},
   };
   client->deleteObject();
   server->deleteObject();
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      Con::setVariable("$completed", "0");
      writeFile("broken.dem", c.bytes);
      player = new GameConnection;
      ASSERT_TRUE(player->registerObject());
      ConsoleCapture capture;
      EXPECT_EQ(player->playDemo("conndemo:/broken.dem"), c.starts);
      // For the rows that do not start, the player is already gone and this only runs the closing
      // step. Both kinds must end alike, with no player and one completion call.
      playToTheEnd(10);
      EXPECT_TRUE(player.isNull());
      EXPECT_EQ(Con::getIntVariable("$completed"), 1);
   }
}

TEST_F(GameConnectionDemoTest, AControlObjectTheRecordingsGhostsLackFailsThePlayback)
{
   ASSERT_TRUE(client->startDemoRecord("conndemo:/control.dem"));
   client->stopRecording();
   std::vector<U8> bytes = readFile("control.dem");
   // The start block ends with the control object's ghost index and state, then the camera's index (none):
   // the control index is made one that no ghost holds.
   const U32 length = U32(bytes[4]) | U32(bytes[5]) << 8 | U32(bytes[6]) << 16 | U32(bytes[7]) << 24;
   ASSERT_LE(8 + length, bytes.size());
   const S32 index = client->getGhostIndex(clientObject);
   ASSERT_GE(index, 0);
   // Find the index where it is written: 32 bits, then 96 bits of state, then 32 bits of all ones.
   BitStream search(bytes.data() + 8, S32(length));
   const U32 totalBits = length * 8;
   bool patched = false;
   // The fields are not aligned to bytes, so every bit position is tried. The 160 bits are the 32
   // + 96 + 32 of the pattern, which keeps the reads inside the block.
   for (U32 at = 0; at + 160 <= totalBits && !patched; ++at)
   {
      search.setCurPos(at);
      U32 word = 0;
      search.read(&word);
      if (word != U32(index))
         continue;
      F32 state[3];
      for (F32& value : state)
         search.read(&value);
      U32 camera = 0;
      search.read(&camera);
      // A small index turns up in many places, so the word alone proves little. The camera's all
      // ones, the control object's x and at most 16 bits left to the end together single out the
      // right spot.
      if (camera == 0xFFFFFFFFu && state[0] == clientObject->x && totalBits - search.getCurPos() <= 16)
      {
         // The reads moved the position on, so it is set back before writing. The stream works
         // directly on the bytes vector, so the change is in what writeFile() saves.
         search.setCurPos(at);
         search.write(U32(4000));
         patched = true;
      }
   }
   ASSERT_TRUE(patched);
   writeFile("control.dem", bytes);

   ConsoleCapture capture;
   // The start block is well formed here, so the refusal comes from looking up the ghost and not
   // from reading the file.
   EXPECT_FALSE(startPlayback("conndemo:/control.dem"));
   EXPECT_TRUE(player.isNull());
   EXPECT_TRUE(capture.mentions("control ghost 4000 is no game object")) << capture.text();
}
