// A controlled character between a real server and client connection on a wire with delay and loss: the
// client predicts it with its own moves, the server simulates it with the moves it receives, and the
// control data's checksums say when the two parted. Static box instances reach the client as ghosts, and so
// does a character the server walks to a destination, whose ghost follows by its updates and warps.
#include "gameLink.h"
#include "playerFixture.h"

#include "V3D/aiPlayer.h"
#include "V3D/gameProcess.h"

#include <cstring>
#include <random>

namespace
{
   /// The character fixture's datablock and box instances, set up inside the connection fixture.
   struct CharacterFiles : playerfixture::PlayerTest
   {
      using PlayerTest::SetUp;
      using PlayerTest::TearDown;
      using PlayerTest::makeBox;
      using PlayerTest::makePlayer;
      using PlayerTest::made;
      void TestBody() override {}
   };

   /// One direction of the wire: each packet is lost with the given chance or arrives after the delay.
   struct Wire
   {
      struct InFlight
      {
         U32 due;
         std::vector<U8> bytes;
      };
      GameLink* from = nullptr;
      F64 loss = 0.0;
      U32 delayMs = 50;
      std::deque<InFlight> inFlight;
      U32 lost = 0;

      void pump(U32 now, std::mt19937& random)
      {
         std::uniform_real_distribution<F64> chance(0.0, 1.0);
         while (!from->outbox.empty())
         {
            std::vector<U8> bytes = std::move(from->outbox.front());
            from->outbox.pop_front();
            if (chance(random) < loss)
               lost++;
            else
               inFlight.push_back({now + delayMs, std::move(bytes)});
         }
         while (!inFlight.empty() && inFlight.front().due <= now)
         {
            std::vector<U8> bytes = std::move(inFlight.front().bytes);
            inFlight.pop_front();
            from->deliver(std::move(bytes));
         }
      }
   };

   /// The input of a tick of the scripted run: walks, strafes while turning, jumps, crouches, then stops.
   void setInput(S32 tick, S32 inputTicks)
   {
      MoveManager::mForwardAction = 0.0f;
      MoveManager::mRightAction = 0.0f;
      MoveManager::mLeftAction = 0.0f;
      MoveManager::mYaw = 0.0f;
      for (S32& count : MoveManager::mTriggerCount)
         count &= ~1; // released
      if (tick >= inputTicks)
         return;
      const S32 phase = tick % 200;
      if (phase < 60)
         MoveManager::mForwardAction = 1.0f;
      else if (phase < 110)
      {
         MoveManager::mRightAction = 1.0f;
         MoveManager::mYaw = 0.03f;
      }
      else if (phase < 150)
      {
         MoveManager::mForwardAction = 0.7f;
         MoveManager::mTriggerCount[3] |= 1; // crouched
      }
      else
      {
         MoveManager::mLeftAction = 0.5f;
         MoveManager::mForwardAction = -0.4f;
         MoveManager::mYaw = -0.05f;
      }
      if (tick % 45 == 20)
         MoveManager::mTriggerCount[2] |= 1; // jump
   }

   bool sameBits(const Point3F& a, const Point3F& b)
   {
      return std::memcmp(&a, &b, sizeof(a)) == 0;
   }

   class PlayerLoopback : public GameLinkTest
   {
   protected:
      void SetUp() override
      {
         GameLinkTest::SetUp();
         files.SetUp();
         // A floor, two walls and a low step.
         files.makeBox({-60, -60, -1}, {60, 60, 0});
         files.makeBox({-60, 12, 0}, {60, 13, 4});
         files.makeBox({9, -60, 0}, {10, 60, 4});
         files.makeBox({-4, 3, 0}, {-1, 6, 0.3f});
      }
      void TearDown() override
      {
         setInput(0, 0);
         for (S32& count : MoveManager::mTriggerCount)
            count = 0;
         for (SimObject* object : files.made)
            object->deleteObject();
         files.made.clear();
         for (int i = 0; i < 4; ++i)
            exchange();
         files.TearDown();
         GameLinkTest::TearDown();
      }

      CharacterFiles files;
   };

   struct RunResult
   {
      Player* serverPlayer = nullptr;
      Player* clientPlayer = nullptr;
      std::vector<Move> clientMoves; ///< every move the client collected, by id
      U32 consumed = 0;              ///< moves the server's character ticked with
      U32 mismatchTicks = 0;         ///< server ticks whose last move's checksum differed
      U32 longestMismatch = 0;       ///< the most such ticks in a row
      U32 lost = 0;
      F32 highest = 0.0f;            ///< the server character's highest feet
      bool crouched = false;         ///< the server character crouched at some tick
      F32 walkerGap = 0.0f;          ///< the most the walker's ghost was from the walker
      F32 walkerEndGap = -1.0f;      ///< how far it was at the end (-1: never ghosted)
   };

   /// Runs the scripted input for inputTicks and then idles; the loss applies both ways all along.
   /// The ghost of a server object on the client, or null.
   Player* ghostOf(GameLink* client, GameLink* server, Player* object)
   {
      const S32 index = server->getGhostIndex(object);
      return index >= 0 ? dynamic_cast<Player*>(client->resolveGhost(index)) : nullptr;
   }

   /// Runs the scripted input for inputTicks and then idles; the loss applies both ways all along. The
   /// walker, a character the server moves on its own, reaches the client only as a ghost.
   void runLoopback(GameLink* client, GameLink* server, Player* serverPlayer, Player* walker, F64 loss, U32 seed,
                    S32 inputTicks, S32 idleTicks, RunResult* result)
   {
      std::mt19937 random(seed);
      Wire up{client, loss};
      Wire down{server, loss};
      U32 now = 0;
      U32 streak = 0;
      for (S32 tick = 0; tick < inputTicks + idleTicks; ++tick)
      {
         setInput(tick, inputTicks);
         ClientProcessList::get().advanceTime(32);
         // Drawn every frame, as a view would draw it: the ghost predicts between updates.
         if (Player* ghost = ghostOf(client, server, walker))
            ghost->mRenderedLastFrame = true;
         MoveList* moves = client->getMoveList();
         if (moves->getQueueLength())
         {
            const Move& newest = *moves->getQueuedMove(moves->getQueueLength() - 1);
            if (newest.id == result->clientMoves.size())
               result->clientMoves.push_back(newest);
         }
         advanceClocks(32);
         now += 32;
         client->send();
         up.pump(now, random);

         ServerProcessList::get().advanceTime(32);
         NetObject::collapseDirtyList();
         if (server->getMoveList()->isMismatch())
         {
            result->mismatchTicks++;
            result->longestMismatch = std::max(result->longestMismatch, ++streak);
         }
         else
            streak = 0;
         server->send();
         down.pump(now, random);
         result->highest = std::max(result->highest, serverPlayer->getPosition().z);
         if (Player* ghost = ghostOf(client, server, walker))
         {
            result->walkerEndGap = (ghost->getPosition() - walker->getPosition()).len();
            result->walkerGap = std::max(result->walkerGap, (ghost->getPosition() - walker->getPosition()).len());
         }
         result->crouched |= serverPlayer->getPose() == PlayerData::CrouchPose;
      }
      MoveList* serverMoves = server->getMoveList();
      result->consumed = serverMoves->getLastMoveAck() - serverMoves->getQueueLength();
      result->serverPlayer = serverPlayer;
      result->clientPlayer = dynamic_cast<Player*>(client->getControlObject());
      result->lost = up.lost + down.lost;
   }
}

struct LossCase
{
   F64 loss;
   U32 seed;
   U32 longestMismatch; ///< server ticks in a row a correction may take
   F32 walkerGap;       ///< the most the walker's ghost may trail it
};

class PlayerLoopbackLoss : public PlayerLoopback, public ::testing::WithParamInterface<LossCase>
{
};

TEST_P(PlayerLoopbackLoss, ThePredictedCharacterEndsWhereTheServerHasIt)
{
   const LossCase c = GetParam();
   constexpr S32 InputTicks = 625; // 20 s
   constexpr S32 IdleTicks = 90;
   Player* serverPlayer = files.makePlayer(Point3F(0, 0, 0));
   server->setControlObject(serverPlayer);
   // Beyond the wall at x 9, out of the controlled character's way, and short of the wall at y 12.
   auto* walker = files.makePlayer<AIPlayer>(Point3F(30.0f, -30.0f, 0.0f));
   walker->setMoveDestination(Point3F(30.0f, 8.0f, 0.0f), false);
   for (int i = 0; i < 12 && client->getControlObject() == clientObject.getObject(); ++i)
      exchange();
   ASSERT_NE(dynamic_cast<Player*>(client->getControlObject()), nullptr);

   RunResult run;
   runLoopback(client, server, serverPlayer, walker, c.loss, c.seed, InputTicks, IdleTicks, &run);
   ASSERT_NE(run.clientPlayer, nullptr);
   std::printf("loss %.1f: %u packets lost, %u mismatching ticks, longest %u, %u moves; walker's ghost trailed "
               "by up to %g, ended %g away\n",
               c.loss, run.lost, run.mismatchTicks, run.longestMismatch, run.consumed, run.walkerGap,
               run.walkerEndGap);
   EXPECT_EQ(serverPlayer->getVelocity().len(), 0.0f) << "at rest when the idle ends";
   EXPECT_GT(run.highest, 0.4f) << "the character jumped";
   // The walker's ghost trails it by the wire's delay and the warps' blend (about four ticks of its
   // 0.32 m a tick), and ends on the walker's position as the update's centimetres carry it.
   EXPECT_NEAR(walker->getPosition().y, 8.0f, 1.0f) << "the walker arrived";
   EXPECT_LT(run.walkerGap, c.walkerGap);
   EXPECT_GE(run.walkerEndGap, 0.0f) << "the walker was ghosted";
   EXPECT_LT(run.walkerEndGap, 0.011f);
   EXPECT_TRUE(run.crouched);
   EXPECT_GT(run.consumed, U32(InputTicks)) << "the server ticked the character with the moves";
   if (c.loss == 0.0)
   {
      EXPECT_EQ(run.lost, 0u);
      EXPECT_EQ(run.mismatchTicks, 0u) << "prediction parted from the server";
   }
   else
      EXPECT_GT(run.lost, 50u);
   EXPECT_LE(run.longestMismatch, c.longestMismatch) << "a correction took " << run.longestMismatch << " ticks";

   // At rest the prediction and the server agree bit for bit.
   EXPECT_TRUE(sameBits(run.clientPlayer->getPosition(), serverPlayer->getPosition()))
      << run.clientPlayer->getPosition().x << " " << run.clientPlayer->getPosition().y << " vs "
      << serverPlayer->getPosition().x << " " << serverPlayer->getPosition().y;
   EXPECT_EQ(run.clientPlayer->mRot.z, serverPlayer->mRot.z);
   EXPECT_TRUE(sameBits(run.clientPlayer->getVelocity(), serverPlayer->getVelocity()));
   const Point3F served = serverPlayer->getPosition();
   EXPECT_GT(Point2F(served.x, served.y).len(), 2.0f) << "the run went somewhere";
   if (c.loss != 0.0)
      return;

   // Without loss the server's character is where a server-only run of the same moves puts it.
   ASSERT_LE(run.consumed, run.clientMoves.size());
   const F32 servedYaw = serverPlayer->mRot.z;
   std::erase(files.made, static_cast<SimObject*>(serverPlayer));
   serverPlayer->deleteObject();
   Player* alone = files.makePlayer(Point3F(0, 0, 0));
   for (U32 i = 0; i < run.consumed; ++i)
   {
      Move move = run.clientMoves[i];
      alone->processTick(&move);
   }
   EXPECT_TRUE(sameBits(alone->getPosition(), served))
      << alone->getPosition().x << " " << alone->getPosition().y << " vs " << served.x << " " << served.y;
   EXPECT_EQ(alone->mRot.z, servedYaw);
}

// 50 ms each way; the longest corrections allowed are a few packets' round trips.
INSTANTIATE_TEST_SUITE_P(Loss, PlayerLoopbackLoss,
                         ::testing::Values(LossCase{0.0, 1, 0, 1.5f}, LossCase{0.1, 2, 10, 2.5f},
                                           LossCase{0.3, 3, 10, 2.5f}),
                         [](const ::testing::TestParamInfo<LossCase>& info) {
                            return "Percent" + std::to_string(S32(info.param.loss * 100.0 + 0.5));
                         });
