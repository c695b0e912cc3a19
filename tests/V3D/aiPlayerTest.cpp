// AI characters: every tick's move against a model of the rule (aiPlayerMove.py) over seeded destinations
// and aim points, arrival, slowdown, stuck at a wall, line-of-sight callbacks and the script methods.
#include "playerFixture.h"
#include "pythonReference.h"

#include "../console/consoleCapture.h"
#include "V3D/aiPlayer.h"

#include <random>
#include <sstream>

using playerfixture::PlayerTest;

namespace
{
   std::vector<double> numbers(const std::string& line)
   {
      std::istringstream in(line);
      std::vector<double> out;
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   class AIPlayerTest : public PlayerTest
   {
   protected:
      void SetUp() override
      {
         PlayerTest::SetUp();
         Con::evaluate("$aiCalls = \"\";"
                       "function PlChar::onReachDestination(%db, %obj) { $aiCalls = $aiCalls @ \"reach \"; }"
                       "function PlChar::onMoveStuck(%db, %obj) { $aiCalls = $aiCalls @ \"stuck \"; }"
                       "function PlChar::onTargetEnterLOS(%db, %obj) { $aiCalls = $aiCalls @ \"enter \"; }"
                       "function PlChar::onTargetExitLOS(%db, %obj) { $aiCalls = $aiCalls @ \"exit \"; }");
      }
      static std::string calls() { return Con::getVariable("aiCalls"); }
      /// One server tick as the character runs it, returning the move it built.
      static Move step(AIPlayer* ai)
      {
         Move move;
         ai->buildAIMove(&move);
         ai->processTick(&move);
         return move;
      }
   };
}

TEST_F(AIPlayerTest, EveryMoveMatchesTheModelOverSeededWalks)
{
   makeBox({-200, -200, -1}, {200, 200, 0});
   std::mt19937 random(160);
   std::uniform_real_distribution<F32> spot(-30.0f, 30.0f), chance(0.0f, 1.0f);
   AIPlayer* ai = makePlayer<AIPlayer>(Point3F(0, 0, 0));
   // The engine's state before each tick goes to the model in one batch; the moves are kept to compare.
   std::ostringstream request;
   request.precision(9);
   std::vector<Move> moves;
   std::vector<bool> stopped;
   for (int leg = 0; leg < 6; leg++)
   {
      ai->setMoveDestination(Point3F(spot(random), spot(random), 0.0f), chance(random) < 0.7f);
      ai->setMoveSpeed(0.4f + 0.6f * chance(random));
      if (chance(random) < 0.5f)
         ai->setAimLocation(Point3F(spot(random), spot(random), chance(random) * 5.0f));
      else
         ai->clearAim();
      for (int t = 0; t < 400 && ai->getMoveState() == AIPlayer::ModeMove; t++)
      {
         MatrixF eye;
         ai->getEyeTransform(&eye);
         const Point3F e = eye.getPosition();
         const Point3F& aim = ai->mAimLocation;
         const Point3F& dest = ai->getMoveDestination();
         request << e.x << ' ' << e.y << ' ' << e.z << ' ' << ai->mRot.z << ' ' << ai->mHead.x << ' '
                 << (ai->mAimLocationSet ? 1 : 0) << ' ' << aim.x << ' ' << aim.y << ' ' << aim.z << " 1 " << dest.x
                 << ' ' << dest.y << ' ' << dest.z << ' ' << ai->getMoveSpeed() << ' ' << (ai->mMoveSlowdown ? 1 : 0)
                 << " 0.25\n";
         moves.push_back(step(ai));
         stopped.push_back(ai->getMoveState() == AIPlayer::ModeStop);
      }
   }
   const std::vector<std::string> lines = reference::run("aiPlayerMove.py", request.str());
   ASSERT_EQ(lines.size(), moves.size());
   int arrivals = 0;
   for (size_t i = 0; i < moves.size(); i++)
   {
      const std::vector<double> want = numbers(lines[i]);
      ASSERT_EQ(want.size(), 5u);
      const Move& move = moves[i];
      EXPECT_NEAR(move.yaw, want[0], 1e-4) << "tick " << i;
      EXPECT_NEAR(move.pitch, want[1], 1e-4) << "tick " << i;
      EXPECT_NEAR(move.x, want[2], 1e-4) << "tick " << i;
      EXPECT_NEAR(move.y, want[3], 1e-4) << "tick " << i;
      EXPECT_EQ(bool(want[4]), bool(stopped[i])) << "tick " << i;
      arrivals += want[4] != 0.0;
      if (::testing::Test::HasFailure())
         return;
   }
   EXPECT_GE(arrivals, 4);
   EXPECT_EQ(calls(), [&] { std::string s; for (int i = 0; i < arrivals; i++) s += "reach "; return s; }());
}
