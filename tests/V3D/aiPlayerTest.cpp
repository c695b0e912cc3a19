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
   // Reading stops at the first token that is not a number, so a short or garbled line gives a
   // short vector. The caller's check for five values then catches it.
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
         // The log is emptied for each test, so a call recorded by one case cannot count in the
         // next. Each handler adds one word and a space, which lets a single string comparison
         // check both the order and the number of calls.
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
         // The move is built from the state before the tick and the same move then drives that
         // tick. Swapping the two calls would run the tick on an unbuilt move.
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
   // The fixed seed makes a failing tick repeatable. All legs draw from this one generator, so an
   // added or removed draw changes every walk after it.
   std::mt19937 random(160);
   std::uniform_real_distribution<F32> spot(-30.0f, 30.0f), chance(0.0f, 1.0f);
   AIPlayer* ai = makePlayer<AIPlayer>(Point3F(0, 0, 0));
   // The engine's state before each tick goes to the model in one batch; the moves are kept to compare.
   std::ostringstream request;
   // Nine significant digits are enough to carry an F32 through text and back unchanged, so the
   // model starts from the same values as the engine.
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
      // A leg ends when the character leaves ModeMove or after 400 ticks. A leg cut off by the cap
      // counts as no arrival, and the next leg sets out from wherever it ended.
      for (int t = 0; t < 400 && ai->getMoveState() == AIPlayer::ModeMove; t++)
      {
         MatrixF eye;
         ai->getEyeTransform(&eye);
         const Point3F e = eye.getPosition();
         const Point3F& aim = ai->mAimLocation;
         const Point3F& dest = ai->getMoveDestination();
         // This has to be written before step() runs: aim and dest are references into the
         // character, and the tick also changes its position and rotation.
         request << e.x << ' ' << e.y << ' ' << e.z << ' ' << ai->mRot.z << ' ' << ai->mHead.x << ' '
                 << (ai->mAimLocationSet ? 1 : 0) << ' ' << aim.x << ' ' << aim.y << ' ' << aim.z << " 1 " << dest.x
                 << ' ' << dest.y << ' ' << dest.z << ' ' << ai->getMoveSpeed() << ' ' << (ai->mMoveSlowdown ? 1 : 0)
                 << " 0.25\n";
         moves.push_back(step(ai));
         stopped.push_back(ai->getMoveState() == AIPlayer::ModeStop);
      }
   }
   const std::vector<std::string> lines = reference::run("aiPlayerMove.py", request.str());
   // Line i of the answer belongs to tick i, so the counts must agree before the two are indexed
   // together.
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
      // Arrivals are counted from the model's answer, so the callback check below compares the
      // engine with the model and not with itself.
      arrivals += want[4] != 0.0;
      // Only the first bad tick is reported. Without the return one wrong rule could print a
      // failure for hundreds of ticks.
      if (::testing::Test::HasFailure())
         return;
   }
   // At least four of the six legs must arrive, otherwise the comparison could pass with hardly a
   // stop in it.
   EXPECT_GE(arrivals, 4);
   // The whole log must be one "reach " per arrival. An extra "stuck ", "enter " or "exit " fails
   // here too.
   EXPECT_EQ(calls(), [&] { std::string s; for (int i = 0; i < arrivals; i++) s += "reach "; return s; }());
}

TEST_F(AIPlayerTest, StuckAtAWallAfterFiftyTicks)
{
   makeBox({-50, -50, -1}, {50, 50, 0});
   makeBox({-50, 2, 0}, {50, 3, 6}); // between the character and its goal
   AIPlayer* ai = makePlayer<AIPlayer>(Point3F(0, 0, 0));
   ai->setMoveDestination(Point3F(0.0f, 20.0f, 0.0f), false);
   ConsoleCapture capture;
   int tick = 0;
   while (ai->getMoveState() == AIPlayer::ModeMove && tick < 200)
   {
      step(ai);
      tick++;
   }
   EXPECT_EQ(calls(), "stuck ");
   EXPECT_NE(capture.text().find("+++++ onMoveStuck"), std::string::npos);
   // The first check at tick 51 finds it still walking up; it is against the wall by the next.
   EXPECT_EQ(tick % 50, 1) << tick;
   // The wall's near face is at y = 2, so the character's position has to stay at least 0.4 short
   // of it.
   EXPECT_LE(ai->getPosition().y, 1.6f);
}

TEST_F(AIPlayerTest, TurnsTheShortWayAndClampsItsSpeed)
{
   AIPlayer* ai = makePlayer<AIPlayer>(Point3F(0, 0, 0));
   MatrixF eye;
   ai->getEyeTransform(&eye);
   // Facing +y, an aim point 270 degrees round (clockwise) is a quarter turn the other way.
   ai->setAimLocation(eye.getPosition() + Point3F(-10.0f, 0.0f, 0.0f));
   // With the yaw at 0 the built yaw equals the full turn to the aim point, atan2(-10, 0), or
   // minus a quarter turn. The move holds a change of yaw, which is why the next case subtracts
   // the 0.25 already turned.
   ai->mRot.z = 0.0f;
   Move move;
   ai->buildAIMove(&move);
   EXPECT_NEAR(move.yaw, -F32(M_PI) / 2.0f, 1e-5f);
   ai->mRot.z = 4.0f * F32(M_PI) + 0.25f; // whole turns drop out
   ai->buildAIMove(&move);
   EXPECT_NEAR(move.yaw, -F32(M_PI) / 2.0f - 0.25f, 1e-4f);

   const std::string id = std::to_string(ai->getId());
   // Values outside 0 to 1 are pulled to the nearer end: 2 is kept as 1 and -1 as 0, while 0.5
   // passes unchanged.
   for (auto [given, kept] : {std::pair{"2", "1"}, std::pair{"-1", "0"}, std::pair{"0.5", "0.5"}})
   {
      Con::evaluate(("%a = " + id + "; %a.setMoveSpeed(" + given + ");").c_str());
      EXPECT_EQ(ai->getMoveSpeed(), F32(dAtof(kept))) << given;
   }
   // Speed 0: moving with zero axes, until the stuck test stops it.
   ai->setMoveDestination(Point3F(30.0f, 30.0f, 0.0f), true);
   ai->setMoveSpeed(0.0f);
   ai->buildAIMove(&move);
   EXPECT_EQ(move.x, 0.0f);
   EXPECT_EQ(move.y, 0.0f);
   EXPECT_EQ(ai->getMoveState(), AIPlayer::ModeMove);
}

TEST_F(AIPlayerTest, ScriptMethodsAndSightCallbacks)
{
   AIPlayer* ai = makePlayer<AIPlayer>(Point3F(0, 0, 0));
   Player* target = makePlayer(Point3F(0, 10, 0));
   const std::string id = std::to_string(ai->getId());
   auto eval = [&](const std::string& body) { return std::string(Con::evaluate(("%a = " + id + "; " + body).c_str())); };

   EXPECT_EQ(eval("return %a.getAimObject();"), "-1");
   // Two numbers are enough for a destination, with z read as 0, and leaving out the second
   // argument turns the slowdown on.
   eval("%a.setMoveDestination(\"4 5\");");
   EXPECT_EQ(eval("return %a.getMoveDestination();"), "4 5 0");
   EXPECT_TRUE(ai->mMoveSlowdown);
   eval("%a.setMoveDestination(\"4 5 6\", false);");
   EXPECT_FALSE(ai->mMoveSlowdown);
   eval("%a.clearAim();");
   Move move;
   ai->buildAIMove(&move);
   EXPECT_EQ(eval("return %a.getAimLocation();"), "4 5 6") << "walking without aim looks at the goal";
   eval("%a.stop();");
   EXPECT_EQ(ai->getMoveState(), AIPlayer::ModeStop);
   eval("%a.changePose(9);");
   EXPECT_EQ(ai->getPose(), U32(PlayerData::StandPose));
   eval("%a.changePose(1);");
   EXPECT_EQ(ai->getPose(), U32(PlayerData::CrouchPose));
   eval("%a.changePose(4);");
   ai->buildAIMove(&move);
   EXPECT_TRUE(move.trigger[5]) << "the shotgun pose holds trigger 5";

   // Sight: once on entering, once on leaving behind a wall, once again after re-arming.
   eval("%a.setAimObject(" + std::to_string(target->getId()) + ", \"0 0 1\");");
   EXPECT_EQ(eval("return %a.getAimObject();"), std::to_string(target->getId()));
   for (int i = 0; i < 3; i++)
      ai->buildAIMove(&move);
   // Three moves give one "enter ", because the callback marks a change of sight and not the state
   // itself.
   EXPECT_EQ(calls(), "enter ");
   TSStatic* wall = makeBox({-50, 4, -5}, {50, 5, 10});
   for (int i = 0; i < 3; i++)
      ai->buildAIMove(&move);
   EXPECT_EQ(calls(), "enter exit ");
   // The wall leaves the fixture's list before it is deleted, so the list never holds a pointer to
   // a deleted object.
   made.erase(std::find(made.begin(), made.end(), wall));
   wall->deleteObject();
   eval("%a.setAimObject(" + std::to_string(target->getId()) + ");");
   ai->buildAIMove(&move);
   ai->buildAIMove(&move);
   EXPECT_EQ(calls(), "enter exit enter ");
   // A name that finds no object clears the aim object; the earlier target is not kept.
   eval("%a.setAimObject(NoSuchThing);");
   EXPECT_EQ(eval("return %a.getAimObject();"), "-1");
}
