// Combat bots: the perception list and the nearest enemy against brute force over seeded scenes of walls,
// teams and disabled characters; the think and perception timers; chase, flee and strafe through tables
// of distances; the enemy callbacks and the attack cone.
#include "playerFixture.h"
#include "pythonReference.h"

#include "../console/consoleCapture.h"
#include "V3D/aiBot.h"
#include "console/objects/simEvents.h"
#include "math/mRandom.h"

#include <algorithm>
#include <random>
#include <sstream>

using playerfixture::PlayerTest;

namespace
{
   // An axis-aligned box as its two corners. Each coordinate of lo must not exceed that of hi,
   // because the slab test compares a start point against them as lower and upper bound.
   struct Wall
   {
      Point3F lo, hi;
   };

   /// Whether the segment from a to b passes through the box (slab test).
   bool segmentHitsBox(const Point3F& a, const Point3F& b, const Wall& box)
   {
      // t0 to t1 is the stretch of the segment, as fractions of the way from a to b, that lies
      // inside the slabs handled so far. Starting at 0 to 1 limits the line to the segment. From y
      // 0 to y 10 against a box at y 4 to 5, that axis narrows it to 0.4 to 0.5.
      F32 t0 = 0.0f, t1 = 1.0f;
      const F32 from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
      const F32 lo[3] = {box.lo.x, box.lo.y, box.lo.z}, hi[3] = {box.hi.x, box.hi.y, box.hi.z};
      for (int i = 0; i < 3; i++)
      {
         const F32 d = to[i] - from[i];
         // A segment parallel to the slab has no crossing to divide out. It misses if it starts
         // outside; otherwise this axis sets no limit and the others decide.
         if (std::fabs(d) < 1e-9f)
         {
            if (from[i] < lo[i] || from[i] > hi[i])
               return false;
            continue;
         }
         F32 n = (lo[i] - from[i]) / d, f = (hi[i] - from[i]) / d;
         // Going in the negative direction the hi face is crossed first, so the two are swapped to
         // keep n the entry and f the exit.
         if (n > f)
            std::swap(n, f);
         t0 = std::max(t0, n);
         t1 = std::min(t1, f);
         // An empty stretch means the slabs are crossed at different times. Equal ends pass, so a
         // segment that just touches an edge counts as a hit.
         if (t0 > t1)
            return false;
      }
      return true;
   }

   // Bots under test log their script callbacks to $botLog, and each wall is kept twice: in the
   // scene for the engine and in a list for the brute force.
   class AIBotTest : public PlayerTest
   {
   protected:
      void SetUp() override
      {
         PlayerTest::SetUp();
         Con::evaluate("$botLog = \"\";");
         // Each callback appends its name and one space, as in "onNewEnemy ", so a single string
         // comparison checks which calls came, how often and in what order.
         for (const char* name :
              {"onNewEnemy", "onNoEnemy", "onEnemyDeleted", "onReadyToAttack", "onNotReadyToAttack", "onTickTrigger"})
            Con::evaluate(
               (std::string("function PlChar::") + name + "(%db, %bot) { $botLog = $botLog @ \"" + name + " \"; }")
                  .c_str());
         // The trigger callbacks take the object as a third argument and log its id as well, as in
         // "onEnterTrigger:1234 ".
         for (const char* name : {"onEnterTrigger", "onLeaveTrigger"})
            Con::evaluate((std::string("function PlChar::") + name + "(%db, %bot, %obj) { $botLog = $botLog @ \"" +
                           name + ":\" @ %obj @ \" \"; }")
                             .c_str());
      }
      // The C++ side names the global without the dollar sign; it is the same variable that the
      // script functions append to.
      static std::string log() { return Con::getVariable("botLog"); }
      static void clearLog() { Con::setVariable("botLog", ""); }

      // Scene and list must change together, or the bot and the brute force would judge different
      // worlds. The return value is a copy, so later growth of the vector does not affect it.
      Wall addWall(const Point3F& lo, const Point3F& hi)
      {
         makeBox(lo, hi, false);
         walls.push_back({lo, hi});
         return walls.back();
      }

      /// A character that stands where it is put: nothing ticks it.
      Player* standing(const Point3F& at)
      {
         Player* player = makePlayer(at);
         player->setProcessTick(false);
         return player;
      }

      /// What the bot should see of the object, from the same eye and box centres, against every wall.
      bool seenByBruteForce(AIBot* bot, Player* object)
      {
         // Both sides must be enabled and on different teams, so a disabled bot sees nothing.
         if (bot->getDamageState() != ShapeBase::Enabled || object->getDamageState() != ShapeBase::Enabled ||
             object->getTeamId() == bot->getTeamId())
            return false;
         // Range is measured between the two positions, not from the eye, and compared squared to
         // save a root: 35 becomes 1225. An object exactly at the limit still counts as seen.
         if ((object->getPosition() - bot->getPosition()).lenSquared() > bot->mSightDistance * bot->mSightDistance)
            return false;
         MatrixF eye;
         bot->getEyeTransform(&eye);
         // The sight line runs from the eye to the centre of the world box, and one wall in
         // between is enough to hide the object.
         for (const Wall& wall : walls)
            if (segmentHitsBox(eye.getPosition(), object->getWorldBox().getCenter(), wall))
               return false;
         return true;
      }

      std::vector<Wall> walls;
   };

   // The order of the objects is kept, so comparing two results checks the order of the perception
   // list as well as its members.
   std::vector<SimObjectId> ids(const std::vector<GameBase*>& objects)
   {
      std::vector<SimObjectId> out;
      for (GameBase* object : objects)
         out.push_back(object->getId());
      return out;
   }
} // namespace

TEST_F(AIBotTest, PerceptionAndTheNearestEnemyMatchBruteForceOverSeededScenes)
{
   for (U32 seed = 1; seed <= 4; seed++)
   {
      // A fixed seed per scene repeats the same scene on each run, so the seed printed with a
      // failure is enough to get back to it.
      std::mt19937 random(seed * 161);
      std::uniform_real_distribution<F32> spot(-40.0f, 40.0f), unit(0.0f, 1.0f);
      // Earlier seeds' walls stay in the scene and in the list.
      if (walls.empty())
         addWall({-100, -100, -1}, {100, 100, 0});
      for (int w = 0; w < 6; w++)
      {
         // A wall is 4 to 20 long, 0.6 thick and 6 high, and runs along x or y. With centre (10,
         // 20), half 5 and alongX it spans (9.7 - 4.7, 19.7, 0) to (15, 20.3, 6).
         const Point3F c(spot(random), spot(random), 0.0f);
         const bool alongX = unit(random) < 0.5f;
         const F32 half = 2.0f + 8.0f * unit(random);
         // The random numbers are drawn before this test, so a skipped wall does not shift the
         // sequence for the walls and characters after it.
         if (c.len() < 4.0f)
            continue; // keep the bot clear
         addWall(c - Point3F(alongX ? half : 0.3f, alongX ? 0.3f : half, 0.0f),
                 c + Point3F(alongX ? half : 0.3f, alongX ? 0.3f : half, 6.0f));
      }
      AIBot* bot = makePlayer<AIBot>(Point3F(0, 0, 0));
      // The bot is taken off the tick list, so its perception counter moves only when the loop
      // below calls processTick by hand.
      bot->setProcessTick(false);
      bot->setTeamId(1.0f);
      // Characters are placed up to 40 away on each axis, about 56 at the corners, so a distance
      // of 35 leaves some of them out of range.
      bot->mSightDistance = 35.0f;
      std::vector<Player*> others;
      for (int i = 0; i < 24; i++)
      {
         Player* other = standing(Point3F(spot(random), spot(random), 0.0f));
         // About a quarter share the bot's team and about one in seven is disabled, so each reason
         // for not being seen turns up.
         other->setTeamId(unit(random) < 0.25f ? 1.0f : 2.0f);
         if (unit(random) < 0.15f)
            other->setDamageState(ShapeBase::Disabled);
         others.push_back(other);
      }

      // A trigger offers every character; only what the bot sees joins, in offer order.
      std::vector<SimObjectId> expected;
      for (Player* other : others)
      {
         bot->notifyPotentialEnter(other);
         if (seenByBruteForce(bot, other))
            expected.push_back(other->getId());
      }
      bot->notifyPotentialEnter(others[0]); // offered twice, listed once
      ASSERT_EQ(ids(bot->getPerceived()), expected) << "seed " << seed;
      // A scene in which almost nothing is seen would let the comparison pass without testing
      // much, hence the minimum of three.
      ASSERT_GE(expected.size(), 3u) << "seed " << seed;

      // A round has exactly five ticks, so it begins right after a check and ends on the next one.
      // Changing the number of ticks would put the rounds out of step with the checks.
      for (int round = 0; round < 6; round++)
      {
         // The characters move; the list follows only at the checks of every fifth tick.
         for (Player* other : others)
            other->setTransform(MatrixF(Point3F(0, 0, 1), Point3F(spot(random), spot(random), 0.0f)));
         const std::vector<SimObjectId> before = ids(bot->getPerceived());
         for (int tick = 1; tick <= 5; tick++)
         {
            bot->processTick(nullptr);
            if (tick < 5)
               ASSERT_EQ(ids(bot->getPerceived()), before) << "seed " << seed << " round " << round;
         }
         std::vector<SimObjectId> kept;
         // The expectation is filtered from the old list, because a check drops what is out of
         // sight but adds nothing: a character that has moved into view stays out until it is
         // offered again. The order of those that stay is unchanged.
         for (SimObjectId id : before)
            if (seenByBruteForce(bot, static_cast<Player*>(Sim::findObject(id))))
               kept.push_back(id);
         ASSERT_EQ(ids(bot->getPerceived()), kept) << "seed " << seed << " round " << round;

         // The nearest perceived box centre in sight of the eye.
         for (Player* other : others)
            bot->notifyPotentialEnter(other);
         MatrixF eye;
         bot->getEyeTransform(&eye);
         // Zero is the id expected when no perceived object has a clear line. The strict
         // comparison below keeps the earlier of two objects at the same distance.
         SimObjectId nearest = 0;
         F32 best = 1e6f;
         for (GameBase* object : bot->getPerceived())
         {
            // The cast holds because the characters offered to this bot were created by
            // standing(), which makes Players.
            auto* player = static_cast<Player*>(object);
            const F32 d = (player->getWorldBox().getCenter() - eye.getPosition()).len();
            bool clear = true;
            // Sight is worked out again from the geometry, so the expected enemy does not rest on
            // the list being right about what is visible.
            for (const Wall& wall : walls)
               clear = clear && !segmentHitsBox(eye.getPosition(), player->getWorldBox().getCenter(), wall);
            if (clear && d < best)
            {
               best = d;
               nearest = object->getId();
            }
         }
         bot->pickEnemy();
         EXPECT_EQ(bot->mEnemyId, nearest) << "seed " << seed << " round " << round;
      }
      // Deleting the characters must by itself empty the perception list and clear the enemy, with
      // no tick in between; the two checks at the end of the seed show it.
      for (Player* other : others)
         other->deleteObject();
      // The fixture's list must not keep pointers to deleted objects. The pointers in others are
      // only compared here, never followed.
      made.erase(std::remove_if(made.begin(), made.end(),
                                [&](SimObject* o)
                                { return std::find(others.begin(), others.end(), o) != others.end(); }),
                 made.end());
      EXPECT_TRUE(bot->getPerceived().empty());
      EXPECT_EQ(bot->mEnemyId, 0u);
   }
}

// Follows two characters through the ways out of the list: one moves out of range and goes at the
// next check, the other is deleted and goes at once.
TEST_F(AIBotTest, APerceivedObjectLostOrDeletedLeavesWithItsCallbacks)
{
   addWall({-50, -50, -1}, {50, 50, 0});
   AIBot* bot = makePlayer<AIBot>(Point3F(0, 0, 0));
   bot->setProcessTick(false);
   bot->setTeamId(1.0f);
   Player* near = standing(Point3F(0, 5, 0));
   Player* far = standing(Point3F(0, 9, 0));
   const std::string nearId = std::to_string(near->getId()), farId = std::to_string(far->getId());
   // The farther one is offered first, so the log shows offer order while pickEnemy shows that
   // distance, not order, makes the choice.
   bot->notifyPotentialEnter(far);
   bot->notifyPotentialEnter(near);
   EXPECT_EQ(log(), "onEnterTrigger:" + farId + " onEnterTrigger:" + nearId + " ");
   bot->pickEnemy();
   EXPECT_EQ(bot->mEnemyId, near->getId());
   clearLog();

   // Five ticks hold one check, and a check with something on the list gives one onTickTrigger,
   // whether or not anything changed.
   for (int i = 0; i < 5; i++)
      bot->processTick(nullptr);
   EXPECT_EQ(log(), "onTickTrigger ");
   // Its last transform at a check that saw it.
   EXPECT_NE(std::string(Con::evaluate((std::string("return ") + bot->getIdString() + ".getLastEnemyLoc();").c_str()))
                .find("0 5 0"),
             std::string::npos);

   clearLog();
   far->setTransform(MatrixF(Point3F(0, 0, 1), Point3F(0, 90, 0))); // out of sight distance
   for (int i = 0; i < 5; i++)
      bot->processTick(nullptr);
   // The leave callback comes before the tick callback of the same check, so a script handling
   // onTickTrigger finds the list already updated.
   EXPECT_EQ(log(), "onLeaveTrigger:" + farId + " onTickTrigger ");

   clearLog();
   // The ids were copied to strings earlier because the object cannot be asked once it is gone.
   near->deleteObject();
   made.erase(std::find(made.begin(), made.end(), static_cast<SimObject*>(near)));
   // No tick has run since the deletion, so the three calls come from the delete itself: first the
   // enemy is cleared, then its deletion is reported, then it leaves the list.
   EXPECT_EQ(log(), "onNoEnemy onEnemyDeleted onLeaveTrigger:" + nearId + " ");
   EXPECT_TRUE(bot->getPerceived().empty());
   EXPECT_EQ(bot->getEnemy(), nullptr);
   // Nothing perceived: no check runs and no tick callback comes.
   clearLog();
   // Ten ticks would span two checks if the list had anything in it.
   for (int i = 0; i < 10; i++)
      bot->processTick(nullptr);
   EXPECT_EQ(log(), "");
}

TEST_F(AIBotTest, EnemyChangesCallTheScriptAsTheRowsSay)
{
   AIBot* bot = makePlayer<AIBot>(Point3F(0, 0, 0));
   Player* first = standing(Point3F(0, 5, 0));
   Player* second = standing(Point3F(0, 7, 0));
   Player* disabled = standing(Point3F(0, 9, 0));
   disabled->setDamageState(ShapeBase::Disabled);
   const std::string id = bot->getIdString();
   // Empties the log, sets the enemy through the script method and returns the calls that this one
   // change caused.
   auto set = [&](SimObject* target)
   {
      clearLog();
      Con::evaluate(("%b = " + id + "; %b.setEnemy(" + std::to_string(target->getId()) + ");").c_str());
      return log();
   };
   // The rows run in order on one bot, so each starts from the enemy the row before left behind. A
   // rejected target calls onNoEnemy once, and clearing an enemy calls it once too, which is why
   // rejecting a disabled target gives two calls when there was an enemy and one when there was
   // none.
   struct Row
   {
      SimObject* target;
      const char* calls;
      SimObjectId enemy;
   } rows[] = {
      {bot, "", 0},                             // its own object, no enemy before
      {disabled, "onNoEnemy ", 0},              // rejected, no enemy before
      {first, "onNewEnemy ", first->getId()},   //
      {first, "", first->getId()},              // the same again
      {second, "onNewEnemy ", second->getId()}, //
      {disabled, "onNoEnemy onNoEnemy ", 0},    // rejected with an enemy before
      {first, "onNewEnemy ", first->getId()},   //
      {bot, "onNoEnemy ", 0},                   // its own object clears
   };
   for (const Row& row : rows)
   {
      EXPECT_EQ(set(row.target), row.calls) << row.target->getId();
      EXPECT_EQ(bot->mEnemyId, row.enemy);
      EXPECT_EQ(bot->getEnemy() != nullptr, row.enemy != 0);
   }
   // Something that is not a game object changes nothing.
   set(first);
   clearLog();
   // ClientGroup is a group object, so the call leaves the current enemy in place instead of
   // clearing it as the bot's own object does.
   Con::evaluate(("%b = " + id + "; %b.setEnemy(ClientGroup);").c_str());
   EXPECT_EQ(log(), "");
   EXPECT_EQ(bot->mEnemyId, first->getId());
   // Nothing perceived: pickEnemy clears the enemy.
   Con::evaluate(("%b = " + id + "; %b.pickEnemy();").c_str());
   EXPECT_EQ(log(), "onNoEnemy ");
   EXPECT_EQ(bot->mEnemyId, 0u);
}

// Moves one enemy around a bot at the origin and checks readiness, the callback on a change and
// the measured distance at each place.
TEST_F(AIBotTest, TheAttackConeCountsHeight)
{
   AIBot* bot = makePlayer<AIBot>(Point3F(0, 0, 0));
   bot->setProcessTick(false);
   Player* enemy = standing(Point3F(0, 3, 0));
   Con::evaluate((std::string("%b = ") + bot->getIdString() + "; %b.attackParams(4, 60);").c_str());
   // The script gives the angle in degrees and the bot keeps radians: 60 * pi / 180 = 1.0471976.
   EXPECT_FLOAT_EQ(bot->mAttackAngle, 1.0471976f);
   EXPECT_EQ(bot->mAttackDistance, 4.0f);
   // The angle is taken in space and to each side of straight ahead: 45 degrees aside is inside
   // 60, 68 is not. The row at (0, 1, 2.5) has no sideways angle at all and is only 2.69 away, so
   // it fails purely because of its height.
   struct Row
   {
      Point3F at;
      bool ready;
   } rows[] = {
      {{0, 3, 0}, true},     // straight ahead
      {{0, 1, 2.5f}, false}, // 68 degrees up, inside the distance
      {{0, 3, 1.5f}, true},  // 27 degrees up
      {{2, 2, 0}, true},     // 45 degrees aside
      {{2.5f, 1, 0}, false}, // 68 degrees aside
      {{0, 4.5f, 0}, false}, // too far
      {{0, -3, 0}, false},   // behind
   };
   bot->setEnemy(enemy->getId());
   for (const Row& row : rows)
   {
      clearLog();
      // The state before the move decides what may be logged: a callback is expected on a change
      // alone. The last two rows follow a row that is not ready, so they expect an empty log.
      const bool was = bot->mReadyToAttack;
      enemy->setTransform(MatrixF(Point3F(0, 0, 1), row.at));
      bot->updateEnemy();
      EXPECT_EQ(bot->mReadyToAttack, row.ready) << row.at.x << " " << row.at.y << " " << row.at.z;
      EXPECT_EQ(log(), was == row.ready ? "" : row.ready ? "onReadyToAttack " : "onNotReadyToAttack ");
      // The distance includes height as well: (0, 1, 2.5) gives 2.69, not 1.
      EXPECT_NEAR(bot->mEnemyDistance, row.at.len(), 1e-5f);
   }
}

TEST_F(AIBotTest, ChaseAndFleeFollowTheirDistances)
{
   // One think with the enemy straight ahead on the y axis at the given distance, and the state
   // and move that must follow from it.
   struct Step
   {
      F32 distance;
      AIBot::TacticalState state;
      bool moving;
      F32 destinationY; ///< when moving
   };
   // The steps of a table depend on each other, since the state carries over. Chasing with 2 and 6
   // starts beyond 6 and ends below 2, so at 4 the bot holds or chases depending on what it did
   // before. Fleeing with 1 and 5 starts below 1 and ends beyond 5. A flee destination lies twice
   // the missing distance behind the bot: at 0.5 that is 2 * (5 - 0.5) = 9, so y is -9.
   struct Table
   {
      const char* setup;
      std::vector<Step> steps;
   } tables[] = {
      {"enableChase(1, 2, 6);",
       {{4, AIBot::Holding, false, 0},
        {7, AIBot::Chasing, true, 7},
        {4, AIBot::Chasing, true, 4},
        {1.5f, AIBot::Holding, false, 0},
        {4, AIBot::Holding, false, 0},
        {5.9f, AIBot::Holding, false, 0},
        {6.5f, AIBot::Chasing, true, 6.5f}}},
      {"enableFlee(1, 1, 5);",
       {{3, AIBot::Holding, false, 0},
        {0.5f, AIBot::Fleeing, true, -9.0f},
        {3, AIBot::Fleeing, true, -4.0f}, // 4 farther away
        {4.9f, AIBot::Fleeing, true, -0.2f},
        {6, AIBot::Holding, false, 0},
        {3, AIBot::Holding, false, 0}}},
      {"enableChase(1, 2, 6); enableFlee(1, 1, 5);",
       {{7, AIBot::Chasing, true, 7},
        {0.5f, AIBot::Fleeing, true, -9.0f},
        {5.5f, AIBot::Holding, false, 0},
        {6.5f, AIBot::Chasing, true, 6.5f}}},
   };
   for (const Table& table : tables)
   {
      // Each table gets a fresh bot, so no tactical state leaks in from the table before. It is
      // never ticked and stays at the origin, which makes the destinations plain numbers.
      AIBot* bot = makePlayer<AIBot>(Point3F(0, 0, 0));
      bot->setProcessTick(false);
      Player* enemy = standing(Point3F(0, 4, 0));
      std::string script = std::string("%b = ") + bot->getIdString() + ";";
      // Splits the setup at its semicolons and puts the bot in front of each call. The end + 2
      // steps over the semicolon and the space after it; a setup ending in a semicolon leaves an
      // empty rest and ends the loop.
      for (std::string rest = table.setup; !rest.empty();)
      {
         const size_t end = rest.find(';');
         script += " %b." + rest.substr(0, end + 1);
         rest = end + 1 < rest.size() ? rest.substr(end + 2) : "";
      }
      Con::evaluate(script.c_str());
      bot->setEnemy(enemy->getId());
      for (const Step& step : table.steps)
      {
         enemy->setTransform(MatrixF(Point3F(0, 0, 1), Point3F(0, step.distance, 0)));
         // The distance must be refreshed first, because the tactics work from the stored enemy
         // distance and not from the enemy's new position.
         bot->updateEnemy();
         bot->tacticalMovement();
         EXPECT_EQ(bot->mTacticalState, step.state) << table.setup << " at " << step.distance;
         EXPECT_EQ(bot->getMoveState() == AIPlayer::ModeMove, step.moving) << table.setup << " at " << step.distance;
         if (step.moving)
         {
            EXPECT_NEAR(bot->getMoveDestination().y, step.destinationY, 1e-4f)
               << table.setup << " at " << step.distance;
            EXPECT_NEAR(bot->getMoveDestination().x, 0.0f, 1e-4f);
            EXPECT_TRUE(bot->mMoveSlowdown);
         }
         // Without this stop a move from one step would still be running in the next, and a step
         // that expects no movement would fail.
         bot->stopMove();
      }
   }
}

TEST_F(AIBotTest, StrafeOffsetsLieSidewaysWithinTheirLengths)
{
   AIBot* bot = makePlayer<AIBot>(Point3F(0, 0, 0));
   bot->setProcessTick(false);
   // The bot is turned by 0.7 radians so that its sideways direction differs from the world x
   // axis; an offset built along a world axis would fail the test against forward.
   bot->setTransform(MatrixF(Point3F(0, 0, 0.7f), Point3F(0, 0, 0)));
   Player* enemy = standing(Point3F(0, 3, 0));
   Con::evaluate((std::string("%b = ") + bot->getIdString() + "; %b.enableStrafe(1, 4, 10, 1000);").c_str());
   bot->setEnemy(enemy->getId());
   // The engine's own generator picks the offsets, so it is seeded to make the counts below
   // repeatable.
   setGlobalRandomSeed(161);
   VectorF right, forward;
   // Column 0 of the transform is the bot's right and column 1 its forward direction.
   bot->getTransform().getColumn(0, &right);
   bot->getTransform().getColumn(1, &forward);
   F32 shortest = 100.0f, longest = 0.0f;
   int plus = 0, minus = 0;
   for (int i = 0; i < 300; i++)
   {
      // Dating the last change 1001 back puts it past the interval of 1000, so each pass draws a
      // new offset without moving the simulation clock.
      bot->mLastStrafeTime = Sim::getCurrentTime() - 1001;
      bot->tacticalMovement();
      const Point3F& offset = bot->mStrafeOffset;
      const F32 length = offset.len();
      EXPECT_GE(length, 4.0f);
      EXPECT_LT(length, 10.0f);
      EXPECT_NEAR(mDot(offset, forward), 0.0f, 1e-4f);
      (mDot(offset, right) > 0.0f ? plus : minus)++;
      shortest = std::min(shortest, length);
      longest = std::max(longest, length);
      // Holding, the bot goes to its own position plus the offset.
      EXPECT_EQ(bot->getMoveState(), AIPlayer::ModeMove);
      EXPECT_NEAR((bot->getMoveDestination() - (bot->getPosition() + offset)).len(), 0.0f, 1e-4f);
   }
   // Both sides must come up often and the lengths must come close to both limits, so an offset
   // stuck on one side or at one length fails.
   EXPECT_GT(plus, 100);
   EXPECT_GT(minus, 100);
   EXPECT_LT(shortest, 4.5f);
   EXPECT_GT(longest, 9.5f);
   // Within the interval the offset stays.
   const Point3F kept = bot->mStrafeOffset;
   // With the last change dated now, the interval has not passed and the think must reuse the
   // offset.
   bot->mLastStrafeTime = Sim::getCurrentTime();
   bot->tacticalMovement();
   EXPECT_EQ(bot->mStrafeOffset, kept);
   // Without strafing it is zero at every think.
   Con::evaluate((std::string("%b = ") + bot->getIdString() + "; %b.enableStrafe(0, 4, 10, 1000);").c_str());
   // The old offset is put back by hand, so the zero afterwards can only come from the think.
   bot->mStrafeOffset = kept;
   bot->tacticalMovement();
   EXPECT_EQ(bot->mStrafeOffset, Point3F(0, 0, 0));
}

TEST_F(AIBotTest, ThinkingChasesOnTheServerTickUntilTheBotIsDisabled)
{
   addWall({-50, -50, -1}, {50, 50, 0});
   AIBot* bot = makePlayer<AIBot>(Point3F(0, 0, 0));
   bot->setProcessTick(false);
   Player* enemy = standing(Point3F(0, 12, 0));
   Con::evaluate((std::string("%b = ") + bot->getIdString() + "; %b.enableChase(1, 2, 6);").c_str());
   bot->setEnemy(enemy->getId());
   // Thinks come only once the think interval has passed.
   bot->mLastThinkTime = Sim::getCurrentTime();
   bot->processTick(nullptr);
   EXPECT_EQ(bot->getMoveState(), AIPlayer::ModeStop);
   // This takes the clock past the think interval. The enemy at 12 is beyond the far chase
   // distance of 6, so the first think starts a chase to its position.
   Sim::advanceTime(101);
   bot->processTick(nullptr);
   EXPECT_EQ(bot->getMoveState(), AIPlayer::ModeMove);
   EXPECT_EQ(bot->getMoveDestination(), enemy->getPosition());
   const Point3F start = bot->getPosition();
   for (int i = 0; i < 20; i++)
      bot->processTick(nullptr);
   EXPECT_GT(bot->getPosition().y, start.y + 0.5f);

   // A disabled bot builds null moves and thinks no more.
   bot->setDamageState(ShapeBase::Disabled);
   Move move;
   // A nonzero field beforehand shows that buildAIMove clears the move and does not just leave it
   // alone.
   move.x = 1.0f;
   EXPECT_TRUE(bot->buildAIMove(&move));
   EXPECT_EQ(move.x, 0.0f);
   EXPECT_EQ(move.y, 0.0f);
   EXPECT_EQ(move.yaw, 0.0f);
   // Stopped first, so a think that still ran would show up as a new move towards the enemy.
   bot->stopMove();
   Sim::advanceTime(500);
   bot->processTick(nullptr);
   EXPECT_EQ(bot->getMoveState(), AIPlayer::ModeStop);
   EXPECT_STREQ(Con::evaluate((std::string("return ") + bot->getIdString() + ".isDead();").c_str()), "1");
   // An impulse does not push it.
   const VectorF velocity = bot->getVelocity();
   bot->applyImpulse(bot->getPosition(), Point3F(500, 0, 0));
   EXPECT_EQ(bot->getVelocity(), velocity);
}

TEST_F(AIBotTest, TheAIObjectTypeMaskIsAScriptGlobal)
{
   // 33554432 is 0x2000000, the same single bit that the bot's type mask is tested for below.
   EXPECT_EQ(Con::getIntVariable("$TypeMasks::AIObjectType"), 33554432);
   AIBot* bot = makePlayer<AIBot>(Point3F(0, 0, 0));
   EXPECT_TRUE(bot->getTypeMask() & 0x2000000);
   EXPECT_TRUE(bot->getNetFlags() & NetObject::ScopeAlways);
}

// Records the engine's tactical decisions over random walks of the enemy, then has the Python
// model decide the same inputs in one run and compares the two line by line.
TEST_F(AIBotTest, TacticsOverSeededDistancesMatchTheModel)
{
   std::mt19937 random(1610);
   std::uniform_real_distribution<F32> unit(0.0f, 1.0f);
   std::ostringstream request;
   // Nine significant digits bring a 32-bit float through text unchanged, so the model decides on
   // the same values at the thresholds.
   request.precision(9);
   // The action is 0 when the think left the move alone, 1 when it set a destination and 2 when it
   // stopped the bot.
   struct Seen
   {
      int state, action;
      Point3F destination;
   };
   std::vector<Seen> seen;
   const Point3F sentinel(99, 99, 99);
   for (int run = 0; run < 16; run++)
   {
      AIBot* bot = makePlayer<AIBot>(Point3F(0, 0, 0));
      bot->setProcessTick(false);
      Player* enemy = standing(Point3F(0, 4, 0));
      // Run 0 of each four has chase alone, run 1 flee alone, runs 2 and 3 have both. Strafing
      // follows a cycle of three, so it meets each of these combinations.
      bot->mChaseEnabled = run % 4 != 1;
      bot->mFleeEnabled = run % 4 != 0;
      bot->mStrafeEnabled = run % 3 == 2;
      bot->mChaseNear = 1.5f + unit(random);
      // The far distance is at least 1 above the near one, which keeps a band between them where
      // the earlier state decides.
      bot->mChaseFar = bot->mChaseNear + 1.0f + 4.0f * unit(random);
      bot->mFleeNear = 0.5f + unit(random);
      bot->mFleeFar = bot->mFleeNear + 1.0f + 4.0f * unit(random);
      bot->setEnemy(enemy->getId());
      // Tells the model to forget its state, as the new bot starts without any.
      request << "reset\n";
      F32 distance = 4.0f;
      for (int step = 0; step < 80; step++)
      {
         // A random walk of at most 1.5 per step enters the band between near and far from either
         // side, which independent distances would do less evenly.
         distance = mClampF(distance + (unit(random) - 0.5f) * 3.0f, 0.2f, 10.0f);
         enemy->setTransform(MatrixF(Point3F(0, 0, 1), Point3F(0, distance, 0)));
         bot->updateEnemy();
         // The bot starts each think already moving to a point that the enemy's path, at most 10
         // away on the y axis, does not reach. An unchanged destination therefore means that the
         // think did not touch the move.
         bot->mMoveState = AIPlayer::ModeMove;
         bot->mMoveDestination = sentinel;
         bot->mLastStrafeTime = Sim::getCurrentTime() - 2000; // a new offset at every think
         bot->tacticalMovement();
         // The offset the engine drew is passed on as input, so the model does not have to
         // reproduce the engine's random numbers.
         const Point3F& o = bot->mStrafeOffset;
         request << (bot->mChaseEnabled ? 1 : 0) << ' ' << (bot->mFleeEnabled ? 1 : 0) << ' '
                 << (bot->mStrafeEnabled ? 1 : 0) << ' ' << bot->mChaseNear << ' ' << bot->mChaseFar << ' '
                 << bot->mFleeNear << ' ' << bot->mFleeFar << ' ' << bot->mEnemyDistance << ' ' << o.x << ' ' << o.y
                 << ' ' << o.z << '\n';
         const bool moving = bot->getMoveState() == AIPlayer::ModeMove;
         const int action = !moving ? 2 : bot->getMoveDestination() == sentinel ? 0 : 1;
         seen.push_back({int(bot->mTacticalState), action, bot->getMoveDestination()});
      }
   }
   // The sizes match only if the model answers each step with one line and a reset with none: 16
   // runs of 80 steps make 1280 lines.
   const std::vector<std::string> lines = reference::run("aiBotTactics.py", request.str());
   ASSERT_EQ(lines.size(), seen.size());
   int counts[3] = {0, 0, 0};
   for (size_t i = 0; i < seen.size(); i++)
   {
      std::istringstream in(lines[i]);
      int state = -1, action = -1;
      Point3F want;
      in >> state >> action >> want.x >> want.y >> want.z;
      EXPECT_EQ(seen[i].state, state) << "think " << i;
      EXPECT_EQ(seen[i].action, action) << "think " << i;
      if (action == 1)
         EXPECT_NEAR((seen[i].destination - want).len(), 0.0f, 1e-4f) << "think " << i;
      counts[action]++;
      // State carries from step to step, so one mismatch would drag many more behind it; the first
      // is enough.
      if (::testing::Test::HasFailure())
         return;
   }
   // Every kind of step was taken.
   EXPECT_GT(counts[0], 10);
   EXPECT_GT(counts[1], 10);
   EXPECT_GE(counts[2], 5);
}
