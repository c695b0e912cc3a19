// Whole runs of the character: a long scenario is the same tick for tick every time, and the datablock's
// fuzz findings stay fixed.
#include "playerFixture.h"

#include "../../fuzz/playerDataTarget.h"
#include "support/fuzzReplay.h"

#include <cstring>
#include <random>

using playerfixture::PlayerTest;

namespace
{
   /// Every float of the character's motion, as bits.
   void record(std::vector<U32>& trace, Player& player)
   {
      const Point3F pos = player.getPosition();
      const VectorF vel = player.getVelocity();
      for (F32 v : {pos.x, pos.y, pos.z, vel.x, vel.y, vel.z, player.mRot.z, player.mHead.x, player.mHead.z})
      {
         U32 bits;
         std::memcpy(&bits, &v, sizeof(bits));
         trace.push_back(bits);
      }
      trace.push_back(player.getPose() | U32(player.getState()) << 8 | U32(player.mJumpDelay) << 16);
   }
} // namespace

TEST_F(PlayerTest, ALongRunRepeatsBitForBit)
{
   std::vector<U32> traces[2];
   for (std::vector<U32>& trace : traces)
   {
      makeBox({-100, -100, -1}, {100, 100, 0});
      makeBox({5, -100, 0}, {100, 100, 0.6f});  // a step
      makeBox({-100, 30, 0}, {100, 31, 6});     // a wall
      makeBox({-31, -100, 0}, {-30, 100, 6});   // another
      Player* player = makePlayer(Point3F(0, 0, 0));
      std::mt19937 random(2000);
      std::uniform_real_distribution<F32> axis(-1.0f, 1.0f), turn(-0.05f, 0.05f), chance(0.0f, 1.0f);
      for (int tick = 0; tick < 2000; tick++)
      {
         Move move;
         move.x = axis(random);
         move.y = axis(random);
         move.yaw = turn(random);
         move.pitch = turn(random);
         move.trigger[2] = chance(random) < 0.05f;
         move.trigger[3] = chance(random) < 0.02f;
         move.trigger[5] = chance(random) < 0.02f;
         move.clamp();
         player->processTick(&move);
         record(trace, *player);
      }
      for (auto it = made.rbegin(); it != made.rend(); ++it)
         (*it)->deleteObject();
      made.clear();
   }
   // The run goes somewhere: a character stuck at its start would repeat itself trivially.
   F32 farthest = 0.0f;
   for (size_t i = 0; i < traces[0].size(); i += 10)
   {
      F32 x, y;
      std::memcpy(&x, &traces[0][i], sizeof(x));
      std::memcpy(&y, &traces[0][i + 1], sizeof(y));
      farthest = getMax(farthest, mSqrt(x * x + y * y));
   }
   EXPECT_GT(farthest, 5.0f);
   ASSERT_EQ(traces[0].size(), traces[1].size());
   for (size_t i = 0; i < traces[0].size(); i++)
      ASSERT_EQ(traces[0][i], traces[1][i]) << "tick " << i / 10 << " value " << i % 10;
}

TEST(PlayerDataFuzz, SavedInputsKeepTheirPromises)
{
   fuzzReplay::replay("playerdata", fuzzPlayerDataTarget, 4);
}
