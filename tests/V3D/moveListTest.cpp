// Move queues: moves over a lossy wire reach the server once and in order, resending stops after four
// sends, packets that skip ahead or repeat moves, the length of the client's queue.
#include "gameTestSupport.h"
#include "pythonReference.h"

#include "V3D/moveManager.h"
#include "console/console.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
   /// The start index and count at the head of a move packet.
   struct PacketHead
   {
      U32 start;
      U32 count;
   };

   PacketHead writePacket(MoveList& list)
   {
      std::vector<U8> buffer(BitStream::MaxPacketDataSize);
      BitStream stream(buffer.data(), S32(buffer.size()));
      list.writeMovePacket(&stream);
      BitStream head(buffer.data(), S32(buffer.size()));
      const U32 start = U32(head.readInt(32));
      return {start, U32(head.readInt(5))};
   }

   Move moveWithX(F32 x)
   {
      Move move;
      move.x = x;
      move.clamp();
      return move;
   }

   /// A server's move list (no connection) fed the reference writer's packets.
   void feed(MoveList& server, const std::string& request)
   {
      const std::vector<std::string> answers = reference::run("moveReference.py", request);
      ASSERT_EQ(answers.size(), 1u);
      std::vector<U8> bytes = reference::unhex(answers[0].substr(7));
      BitStream stream(bytes.data(), S32(bytes.size()));
      server.readMovePacket(&stream);
   }

   /// The reference's text of a still move with a checksum.
   std::string stillMove(U32 checksum)
   {
      return "0 0 0 16 16 16 0 0 0 " + std::to_string(checksum);
   }
}

TEST_F(GamePairTest, LossyWireDeliversEachMoveOnceAndInOrder)
{
   for (U32 seed : {1u, 2u, 3u})
   {
      SCOPED_TRACE(seed);
      std::mt19937 rng(seed);
      std::bernoulli_distribution lose(0.3);
      std::uniform_int_distribution<int> input(-16, 16);
      const size_t before = serverObject->processed.size();
      for (U32 i = 0; i < 150; ++i)
      {
         Con::setFloatVariable("mvRightAction", F32(input(rng)) / 16.0f);
         Con::setFloatVariable("mvYaw", F32(input(rng)) / 64.0f);
         frame([&] { return lose(rng); });
      }
      const std::vector<U32>& ids = serverObject->processed;
      for (size_t i = before + 1; i < ids.size(); ++i)
         ASSERT_LT(ids[i - 1], ids[i]) << "at " << i;
      // Four sends of every move almost never all get lost.
      EXPECT_GT(ids.size() - before, 140u);
   }

   // What the server consumed is what the client collected under those ids.
   std::map<U32, Move> collected;
   for (const Move& move : clientObject->moves)
      collected.emplace(move.id, move);
   for (const Move& move : serverObject->moves)
   {
      ASSERT_TRUE(collected.count(move.id));
      EXPECT_EQ(move.px, collected[move.id].px);
      EXPECT_EQ(move.pyaw, collected[move.id].pyaw);
   }
}

TEST(MoveList, AMoveSentFourTimesGivesWayToNewerOnes)
{
   MoveList client; // nothing ever acknowledges
   client.pushMove(moveWithX(0.5f));
   for (U32 send = 1; send <= 6; ++send)
   {
      SCOPED_TRACE(send);
      const PacketHead head = writePacket(client);
      EXPECT_EQ(head.start, 0u); // the only move keeps going out
      EXPECT_EQ(head.count, 1u);
   }
   client.pushMove(moveWithX(-0.5f));
   const PacketHead head = writePacket(client);
   EXPECT_EQ(head.start, 1u);
   EXPECT_EQ(head.count, 1u);
   for (U32 i = 0; i < 3; ++i)
      writePacket(client);
   EXPECT_EQ(writePacket(client).start, 1u); // the newest stays while it is all there is
}

TEST(MoveList, APacketHoldsAtMostThirtyMoves)
{
   MoveList client;
   for (U32 i = 0; i < 40; ++i)
      client.pushMove(moveWithX(F32(i % 5) / 4.0f));
   PacketHead head = writePacket(client);
   EXPECT_EQ(head.start, 0u);
   EXPECT_EQ(head.count, 30u);
   for (U32 i = 0; i < 3; ++i)
      head = writePacket(client);
   // The first 30 have gone out four times; the last ten follow.
   head = writePacket(client);
   EXPECT_EQ(head.start, 30u);
   EXPECT_EQ(head.count, 10u);
}

TEST(MoveList, APacketPastTheExpectedIndexIsTakenWhole)
{
   MoveList server;
   feed(server, "packet 5 " + stillMove(11) + " ; " + stillMove(12) + " ; " + stillMove(13) + "\n");
   ASSERT_EQ(server.getQueueLength(), 3u);
   for (U32 i = 0; i < 3; ++i)
   {
      EXPECT_EQ(server.getQueuedMove(i)->id, 5 + i);
      EXPECT_EQ(server.getQueuedMove(i)->checksum, 11 + i);
   }
   EXPECT_EQ(server.getLastMoveAck(), 8u);

   // The acknowledgement counts the skipped moves as consumed.
   std::vector<U8> buffer(8);
   BitStream ack(buffer.data(), S32(buffer.size()));
   server.writeAck(&ack);
   ack.setCurPos(0);
   EXPECT_EQ(U32(ack.readInt(32)), 5u);
}

TEST(MoveList, RepeatedMovesBringTheirNewChecksums)
{
   MoveList server;
   feed(server, "packet 0 " + stillMove(1) + " ; " + stillMove(2) + " ; " + stillMove(3) + "\n");
   // Moves 1 and 2 again with new checksums, and move 3 for the first time.
   feed(server, "packet 1 " + stillMove(20) + " ; " + stillMove(30) + " ; " + stillMove(40) + "\n");
   ASSERT_EQ(server.getQueueLength(), 4u);
   const U32 checksums[] = {1, 20, 30, 40};
   for (U32 i = 0; i < 4; ++i)
   {
      EXPECT_EQ(server.getQueuedMove(i)->id, i);
      EXPECT_EQ(server.getQueuedMove(i)->checksum, checksums[i]);
   }

   // Once moves are consumed, a repeat of them writes nothing and queues nothing.
   Move* moves = nullptr;
   U32 count = 0;
   server.getMoves(&moves, &count);
   server.clearMoves(3);
   feed(server, "packet 0 " + stillMove(7) + " ; " + stillMove(7) + " ; " + stillMove(7) + " ; " + stillMove(7) + "\n");
   ASSERT_EQ(server.getQueueLength(), 1u);
   EXPECT_EQ(server.getQueuedMove(0)->id, 3u);
   EXPECT_EQ(server.getQueuedMove(0)->checksum, 7u);
   EXPECT_EQ(server.getLastMoveAck(), 4u);
}

TEST(MoveList, TheClientQueuesAtMostFortySixMoves)
{
   GameConnection connection;
   connection.setIsConnectionToServer();
   MoveList* list = connection.getMoveList();
   for (U32 i = 0; i < 46; ++i)
   {
      Move move;
      ASSERT_TRUE(list->collectMove(&move)) << i;
      list->pushMove(move);
   }
   Move refused;
   EXPECT_FALSE(list->collectMove(&refused));
   list->clientTick();
   EXPECT_EQ(list->getQueueLength(), 46u);

   // An acknowledgement makes room again.
   acknowledge(*list, 10);
   EXPECT_EQ(list->getQueueLength(), 36u);
   EXPECT_EQ(list->getFirstMoveIndex(), 10u);
   EXPECT_EQ(list->getLastClientMove(), 10u);
   list->clientTick();
   EXPECT_EQ(list->getQueueLength(), 37u);
   EXPECT_EQ(list->getQueuedMove(36)->id, 46u);
}

TEST(MoveList, AnAcknowledgementPastTheQueueEmptiesIt)
{
   GameConnection connection;
   connection.setIsConnectionToServer();
   MoveList* list = connection.getMoveList();
   for (U32 i = 0; i < 3; ++i)
      list->pushMove(NullMove);
   acknowledge(*list, 0xF0000000u);
   EXPECT_EQ(list->getQueueLength(), 0u);
   EXPECT_EQ(list->getFirstMoveIndex(), 0xF0000000u);
   Move* moves = nullptr;
   U32 count = 7;
   EXPECT_EQ(list->getMoves(&moves, &count), 0u);
   EXPECT_FALSE(list->isBacklogged());
}
