// Moves in demos: every collected move goes into the recording as a move block, and while the server
// connection plays a recording the client list leaves the ticks' pacing to the demo playback and collects
// no input.
#include "gameTestSupport.h"

#include "platform/platformVolume.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
   class GameDemoTest : public GamePairTest
   {
   protected:
      void SetUp() override
      {
         GamePairTest::SetUp();
         disk = Platform::FS::createNativeFS(dir.path().c_str());
         Varnok::FS::Mount("gamedemo", disk);
      }
      void TearDown() override
      {
         ClientProcessList::setDemoTickHook(nullptr);
         if (player)
            player->deleteObject();
         if (watcher)
            watcher->deleteObject();
         GamePairTest::TearDown();
         Varnok::FS::Unmount(disk);
      }

      /// The move blocks of a recording, in file order; the outside reader checks the framing.
      std::vector<std::vector<U8>> moveBlocks(const std::string& name)
      {
         const ToolResult framing =
            runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/sim/demoFile.py", dir / name});
         EXPECT_EQ(framing.exitCode, 0);
         std::ifstream file(dir / name, std::ios::binary);
         const std::vector<U8> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
         std::vector<std::vector<U8>> blocks;
         std::istringstream lines(framing.output);
         size_t at = 0;
         for (std::string kind; lines >> kind;)
         {
            U32 a = 0, b = 0;
            if (kind == "version")
               lines >> a;
            else if (kind == "start")
            {
               lines >> a;
               at = 8 + a;
            }
            else if (kind == "block")
            {
               lines >> a >> b;
               if (a == GameConnection::DemoMoveBlock)
                  blocks.emplace_back(data.begin() + at + 2, data.begin() + at + 2 + b);
               at += 2 + b;
            }
         }
         return blocks;
      }

      TempDir dir{"gamedemo"};
      Varnok::FS::FileSystemRef disk;
      SimObjectPtr<GameWire> player;
      SimObjectPtr<TestGameObject> watcher;
   };
}

TEST_F(GameDemoTest, EveryCollectedMoveIsRecorded)
{
   ASSERT_TRUE(client->startDemoRecord("gamedemo:/moves.dem"));
   for (U32 i = 0; i < 4; ++i)
   {
      setInput(i + 1);
      frame();
   }
   client->stopRecording();

   const std::vector<std::vector<U8>> blocks = moveBlocks("moves.dem");
   ASSERT_EQ(blocks.size(), 4u);
   ASSERT_GE(clientObject->moves.size(), 4u);
   for (U32 i = 0; i < 4; ++i)
   {
      SCOPED_TRACE(i);
      // The client ticked each move as it was queued: checksum unknown, not sent yet.
      const Move& move = clientObject->moves[i];
      EXPECT_EQ(move.id, i);
      EXPECT_EQ(move.checksum, Move::ChecksumMismatch);
      U8 record[Move::DemoRecordSize];
      move.writeDemoRecord(record);
      EXPECT_EQ(blocks[i], std::vector<U8>(record, record + sizeof(record)));
   }
}

TEST_F(GameDemoTest, PlaybackPacesTheClientsTicks)
{
   ASSERT_TRUE(client->startDemoRecord("gamedemo:/paced.dem"));
   frame();
   client->stopRecording();

   // The playing connection is the client's connection to its server now.
   player = new GameWire;
   ASSERT_TRUE(player->registerObject());
   player->onConnectionEstablished(true);
   ASSERT_TRUE(player->replayDemoRecord("gamedemo:/paced.dem"));
   ASSERT_TRUE(player->isPlayingBack());
   ASSERT_EQ(GameConnection::getConnectionToServer(), player.getObject());

   static U32 calls;
   calls = 0;
   ClientProcessList::setDemoTickHook([](GameConnection*) { return ++calls <= 2; });
   watcher = makeClientObject();
   Con::setVariable("mvRightAction", "1");
   for (U32 i = 0; i < 4; ++i)
      ClientProcessList::get().advanceTime(32);
   EXPECT_EQ(calls, 4u);
   EXPECT_EQ(watcher->ticks, 2u); // a tick whose playback fails ticks nothing
   EXPECT_EQ(player->getMoveList()->getQueueLength(), 0u); // no input is collected while playing
}
