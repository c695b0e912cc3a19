// Connections without a peer: aiConnect's arguments and client group, the script-written move and its
// hand-out to the server tick, and the AI client's own moves against a model (aiClientMove.py), its walk
// through the server tick, arrival, stuck, line of sight and aiAddPlayer's start.
#include "playerFixture.h"
#include "pythonReference.h"

#include "V3D/aiClient.h"
#include "V3D/gameProcess.h"
#include "console/objects/simSet.h"

#include <random>
#include <sstream>

using playerfixture::PlayerTest;

namespace
{
   // Reads numbers until the text ends or something is not a number. A malformed line therefore
   // comes out short, and the caller's size check catches it.
   std::vector<double> numbers(const std::string& line)
   {
      std::istringstream in(line);
      std::vector<double> out;
      for (double v; in >> v;)
         out.push_back(v);
      return out;
   }

   const char* eval(const std::string& text)
   {
      return Con::evaluate(text.c_str());
   }

   // Connections created by script are tracked here and deleted after each test, and the callbacks
   // of AI clients are logged to $aiLog.
   class AIConnectionTest : public PlayerTest
   {
   protected:
      void SetUp() override
      {
         PlayerTest::SetUp();
         eval("$aiLog = \"\";");
         // Each callback appends its name and a space, so one comparison shows both the number and
         // the order of the calls.
         for (const char* name : {"onMove", "onStop", "onStuck", "onUnStuck", "onReachDestination", "onAdd",
                                  "onTargetEnterLOS", "onTargetExitLOS"})
            eval(std::string("function AIClient::") + name + "(%this) { $aiLog = $aiLog @ \"" + name + " \"; }");
      }
      void TearDown() override
      {
         // The pointers become null when their object is deleted, so a connection that a test has
         // already deleted is skipped. This runs before the base teardown, while the fixture's
         // world still exists.
         for (auto& connection : connections)
            if (!connection.isNull())
               connection->deleteObject();
         PlayerTest::TearDown();
      }

      static std::string log() { return Con::getVariable("aiLog"); }

      template <class T>
      T* find(const char* id)
      {
         // The cast gives null for an unknown id and for an object of another class. That is
         // recorded as a failure but does not end the test, so callers still have to assert on the
         // result. A found object is registered for deletion.
         T* object = dynamic_cast<T*>(Sim::findObject(id));
         EXPECT_NE(object, nullptr) << id;
         if (object)
            connections.emplace_back(object);
         return object;
      }

      /// An AI client created by script, controlling a new character at the point.
      AIClient* clientWithPlayer(const Point3F& at)
      {
         AIClient* ai = find<AIClient>(eval("return aiAddPlayer(\"bot\");"));
         if (ai)
            ai->setControlObject(makePlayer(at));
         // Null when the client could not be created; in that case no character is made either.
         return ai;
      }

      // Time goes in steps of 32, one tick each, so a test can look at the state between ticks.
      static void serverTicks(int count)
      {
         for (int i = 0; i < count; i++)
            ServerProcessList::get().advanceTime(32);
      }

      std::vector<SimObjectPtr<NetConnection>> connections;
   };
} // namespace

TEST_F(AIConnectionTest, AiConnectHandsEveryArgumentToOnConnectAndJoinsTheClients)
{
   // The handler joins its arguments into one string. In script, %a[%i] with %i at 2 names the
   // variable %a2, which lets the loop reach the numbered parameters.
   eval("function AIConnection::onConnect(%c, %a1, %a2, %a3, %a4, %a5, %a6, %a7, %a8, %a9, %a10, %a11, %a12,"
        " %a13, %a14, %a15, %a16, %a17, %a18, %a19) {"
        " $connectId = %c; $connectArgs = %a1;"
        " for (%i = 2; %i <= 19; %i++) $connectArgs = $connectArgs SPC %a[%i]; }"
        "function AIConnection::onDrop(%c, %reason) { $dropped = %c; }");
   // Builds aiConnect("a1","a2", and so on up to "a19"); only the first argument goes without a
   // leading comma.
   std::string call = "return aiConnect(";
   for (int i = 1; i <= 19; i++)
      call += (i > 1 ? ",\"a" : "\"a") + std::to_string(i) + "\"";
   AIConnection* ai = find<AIConnection>(eval(call + ");"));
   ASSERT_NE(ai, nullptr);
   EXPECT_EQ(Con::getIntVariable("connectId"), S32(ai->getId()));
   EXPECT_STREQ(Con::getVariable("connectArgs"), "a1 a2 a3 a4 a5 a6 a7 a8 a9 a10 a11 a12 a13 a14 a15 a16 a17 a18 a19");
   // The connection joins the client group even though it is not an established connection, as the
   // check further down shows.
   EXPECT_EQ(ai->getGroup(), Sim::getClientGroup());
   const std::string id = std::to_string(ai->getId());
   EXPECT_STREQ(eval("return " + id + ".isAIControlled();"), "1");
   EXPECT_STREQ(eval("return " + id + ".getAddress();"), "ai:local");
   // Without a peer it never joins the established connections.
   EXPECT_FALSE(ai->isEstablishedConnection());
   // The id is copied first because the pointer is no longer usable after the delete, which itself
   // calls onDrop.
   const S32 aiId = S32(ai->getId());
   ai->deleteObject();
   EXPECT_EQ(Con::getIntVariable("dropped"), aiId);
}

TEST_F(AIConnectionTest, SetMoveClampsAndWrapsEachField)
{
   AIConnection* ai = find<AIConnection>(eval("return aiConnect(\"x\");"));
   ASSERT_NE(ai, nullptr);
   const std::string id = std::to_string(ai->getId());
   const F32 twoPi = 2.0f * F32(M_PI);
   // Field names ignore case. The axes x, y and z are clamped to -1 to 1. A negative angle gets
   // one full turn added and is then clamped to 0 to two pi: -1 becomes 5.283, while -7 becomes
   // -0.717 and ends at 0. An angle above the range is clamped, not wrapped, so 7 becomes two pi.
   struct Case
   {
      const char* field;
      const char* value;
      F32 stored;
   } cases[] = {
      {"YAW", "-1", twoPi - 1.0f},
      {"x", "5", 1.0f},
      {"y", "-5", -1.0f},
      {"Z", "0.25", 0.25f},
      {"pitch", "-7", 0.0f},
      {"roll", "7", twoPi},
      {"Pitch", "-0.5", twoPi - 0.5f},
   };
   for (const Case& c : cases)
   {
      eval(id + ".setMove(\"" + c.field + "\", " + c.value + ");");
      EXPECT_NEAR(F32(dAtof(eval("return " + id + ".getMove(\"" + c.field + "\");"))), c.stored, 1e-5f)
         << c.field << " " << c.value;
   }
   // An unknown name changes nothing and reads 0.
   const Move before = ai->getMove();
   eval(id + ".setMove(\"speed\", 0.5);");
   EXPECT_STREQ(eval("return " + id + ".getMove(\"speed\");"), "0");
   EXPECT_EQ(ai->getMove().x, before.x);
   EXPECT_EQ(ai->getMove().yaw, before.yaw);

   // The word is accepted as a boolean in capitals too, and is read back as 1.
   eval(id + ".setFreeLook(\"TRUE\");");
   EXPECT_STREQ(eval("return " + id + ".getFreeLook();"), "1");
   eval(id + ".setFreeLook(0);");
   EXPECT_STREQ(eval("return " + id + ".getFreeLook();"), "0");
}

TEST_F(AIConnectionTest, TriggersOutsideZeroToEightAreIgnored)
{
   AIConnection* ai = find<AIConnection>(eval("return aiConnect(\"x\");"));
   ASSERT_NE(ai, nullptr);
   const std::string id = std::to_string(ai->getId());
   // These are the first indexes past either end of the nine triggers. The loop then looks at the
   // whole array, so a write that landed on another trigger would show.
   eval(id + ".setTrigger(9, 1);" + id + ".setTrigger(-1, 1);");
   for (bool on : ai->getMove().trigger)
      EXPECT_FALSE(on);
   // Both ends of the valid range must work, so 8 is an index and not a count.
   eval(id + ".setTrigger(8, true);" + id + ".setTrigger(0, 1);");
   EXPECT_TRUE(ai->getMove().trigger[8]);
   EXPECT_TRUE(ai->getMove().trigger[0]);
   EXPECT_STREQ(eval("return " + id + ".getTrigger(8, 0);"), "1");
   EXPECT_STREQ(eval("return " + id + ".getTrigger(9, 0);"), "0");
   EXPECT_STREQ(eval("return " + id + ".getTrigger(-1, 0);"), "0");
   eval(id + ".setTrigger(8, 0);");
   EXPECT_FALSE(ai->getMove().trigger[8]);
}

// Compares a character driven through its connection with a twin that is fed the same move
// directly; equal paths show that the tick list passes on the script's move unchanged.
TEST_F(AIConnectionTest, TheServerTickTakesTheScriptMoveEveryTick)
{
   makeBox({-50, -50, -1}, {50, 50, 0});
   AIConnection* ai = find<AIConnection>(eval("return aiConnect(\"x\");"));
   ASSERT_NE(ai, nullptr);
   Player* driven = makePlayer(Point3F(-10, 0, 0));
   Player* twin = makePlayer(Point3F(10, 0, 0));
   ai->setControlObject(driven);
   const std::string id = std::to_string(ai->getId());
   // Turning 0.05 per tick adds up to 2 radians over 40 ticks, so the path is a curve and a missed
   // or doubled tick would show in it.
   eval(id + ".setMove(\"y\", 1);" + id + ".setMove(\"yaw\", 0.05);");
   const Move move = ai->getMove();
   // The twin is not in the tick list's hands: it gets the same move by hand after each tick.
   twin->setProcessTick(false);
   for (int i = 0; i < 40; i++)
   {
      serverTicks(1);
      twin->processTick(&move);
   }
   // Two characters that both stood still would also agree, so the driven one must have covered
   // some ground.
   EXPECT_GT((driven->getPosition() - Point3F(-10, 0, 0)).len(), 2.0f);
   // The twin started 20 farther along x, and the same moves must keep that gap.
   EXPECT_NEAR(driven->getPosition().x + 20.0f, twin->getPosition().x, 1e-4f);
   EXPECT_NEAR(driven->getPosition().y, twin->getPosition().y, 1e-4f);
   EXPECT_EQ(driven->mRot.z, twin->mRot.z);
   // The move stays as the script left it.
   EXPECT_EQ(ai->getMove().y, 1.0f);
}

// Puts the client into 200 random states, takes one move from each and compares it with the
// model's answer. The character is placed by hand each time, so no state depends on the one
// before.
TEST_F(AIConnectionTest, ClientMovesMatchTheModelOverSeededStates)
{
   makeBox({-50, -50, -1}, {50, 50, 0});
   AIClient* ai = clientWithPlayer(Point3F(0, 0, 0));
   ASSERT_NE(ai, nullptr);
   Player* player = static_cast<Player*>(ai->getControlObject());
   std::mt19937 random(162);
   std::uniform_real_distribution<F32> spot(-20.0f, 20.0f), unit(0.0f, 1.0f);
   std::ostringstream request;
   request.precision(9);
   std::vector<Move> moves;
   std::vector<bool> stopped;
   for (int i = 0; i < 200; i++)
   {
      const Point3F at(spot(random), spot(random), 0.0f);
      player->setTransform(MatrixF(Point3F(0.0f, 0.0f, 1.0f), at));
      // This gives up to 7 radians either way, more than the 6.283 of a full turn, so the client
      // has to bring the angle back into range.
      player->mRot.z = (unit(random) - 0.5f) * 14.0f; // beyond a turn both ways
      player->mHead.x = (unit(random) - 0.5f) * 2.0f;
      // Some destinations lie within the tolerance on both axes or on one axis exactly.
      Point3F dest(spot(random), spot(random), 0.0f);
      // About 15 percent of the destinations lie within 0.1 on both axes, inside the tolerance of
      // 0.25, and the next 10 percent share the x coordinate exactly.
      const F32 kind = unit(random);
      if (kind < 0.15f)
         dest.set(at.x + 0.2f * (unit(random) - 0.5f), at.y + 0.2f * (unit(random) - 0.5f), 0.0f);
      else if (kind < 0.25f)
         dest.x = at.x;
      ai->mMoveState = AIClient::ModeMove;
      // Each tenth state has speed zero, which counts as arrival however far the destination is.
      ai->setMoveSpeed(i % 10 == 0 ? 0.0f : unit(random));
      // Aiming at a location by hand stops the aim from following the destination, so the flag is
      // set again for each state. The destination has to come before the aim, or it would
      // overwrite it.
      ai->mAimToDestination = true;
      ai->setMoveDestination(dest);
      if (unit(random) < 0.5f)
         ai->setAimLocation(Point3F(spot(random), spot(random), 3.0f * unit(random)));
      // An aim point straight above or below leaves no horizontal direction to turn to.
      if (unit(random) < 0.05f)
         ai->setAimLocation(Point3F(at.x, at.y, 1.0f));
      MatrixF eye;
      player->getEyeTransform(&eye);
      const Point3F& aim = ai->mAimLocation;
      // The request is written before the move is taken, because taking it can change the move
      // state. It uses the values as the client stored them, after its own clamping.
      request << at.x << ' ' << at.y << ' ' << player->mRot.z << ' ' << player->mHead.x << ' ' << eye.getPosition().z
              << ' ' << aim.x << ' ' << aim.y << ' ' << aim.z << ' ' << ai->mMoveDestination.x << ' '
              << ai->mMoveDestination.y << ' ' << ai->mMoveSpeed << " 0.25\n";
      Move* handed = nullptr;
      U32 count = 0;
      ai->getMoveList(&handed, &count);
      ASSERT_EQ(count, 1u);
      // The move is copied out, since the pointer refers to storage that does not belong to the
      // test.
      moves.push_back(*handed);
      stopped.push_back(ai->mMoveState == AIClient::ModeStop);
   }
   const std::vector<std::string> lines = reference::run("aiClientMove.py", request.str());
   ASSERT_EQ(lines.size(), moves.size());
   int arrivals = 0;
   for (size_t i = 0; i < moves.size(); i++)
   {
      // The model answers with yaw, pitch, x, y and whether the client stopped.
      const std::vector<double> want = numbers(lines[i]);
      ASSERT_EQ(want.size(), 5u);
      EXPECT_NEAR(moves[i].yaw, want[0], 1e-4) << "state " << i;
      EXPECT_NEAR(moves[i].pitch, want[1], 1e-4) << "state " << i;
      EXPECT_NEAR(moves[i].x, want[2], 1e-4) << "state " << i;
      EXPECT_NEAR(moves[i].y, want[3], 1e-4) << "state " << i;
      EXPECT_EQ(bool(want[4]), bool(stopped[i])) << "state " << i;
      arrivals += want[4] != 0.0;
      if (::testing::Test::HasFailure())
         return;
   }
   // The 20 states without speed and about 27 of the other 180 should arrive, some 47 in all. The
   // limits catch a seed or a change that leaves too few arrivals, or hardly any walking.
   EXPECT_GE(arrivals, 30);
   EXPECT_LE(arrivals, 100);
}

TEST_F(AIConnectionTest, AClientWalksItsPlayerToTheDestinationThroughTheServerTick)
{
   makeBox({-50, -50, -1}, {50, 50, 0});
   AIClient* ai = clientWithPlayer(Point3F(0, 0, 0));
   ASSERT_NE(ai, nullptr);
   const std::string id = std::to_string(ai->getId());
   // The destination is given with height 5 and read back with 0, and the aim follows it because
   // no aim was set by hand.
   eval(id + ".setMoveDestination(\"6 -8 5\");" + id + ".move();");
   EXPECT_STREQ(eval("return " + id + ".getMoveDestination();"), "6.000000 -8.000000 0.000000");
   EXPECT_STREQ(eval("return " + id + ".getAimLocation();"), "6.000000 -8.000000 0.000000");
   int ticks = 0;
   // The limit ends the test with a failure if the client never arrives.
   while (ai->mMoveState != AIClient::ModeStop && ticks < 600)
   {
      serverTicks(1);
      ticks++;
   }
   EXPECT_LT(ticks, 600);
   EXPECT_EQ(log(), "onAdd onMove onReachDestination ");
   const Point3F at = ai->getControlObject()->getPosition();
   // Arrival is judged on each axis by itself, so the character may stop in a corner of the square
   // around the destination.
   EXPECT_LE(mFabs(at.x - 6.0f), 0.25f);
   EXPECT_LE(mFabs(at.y + 8.0f), 0.25f);
   // Having arrived, the client must stay quiet: neither more ticks nor a stop on an already
   // stopped client calls the script again.
   serverTicks(20);
   EXPECT_EQ(log(), "onAdd onMove onReachDestination ");
   eval(id + ".stop();");
   EXPECT_EQ(log(), "onAdd onMove onReachDestination ");
}

TEST_F(AIConnectionTest, AZeroSpeedCountsAsArrival)
{
   makeBox({-50, -50, -1}, {50, 50, 0});
   AIClient* ai = clientWithPlayer(Point3F(0, 0, 0));
   ASSERT_NE(ai, nullptr);
   const std::string id = std::to_string(ai->getId());
   // The speed is clamped to 0 to 1, so -3 becomes 0 and the 7 below becomes 1. With no speed the
   // first tick reports arrival although the destination is 20 away on both axes.
   eval(id + ".setMoveSpeed(-3);" + id + ".setMoveDestination(\"20 20 0\");" + id + ".move();");
   serverTicks(1);
   EXPECT_EQ(log(), "onAdd onMove onReachDestination ");
   EXPECT_EQ(ai->mMoveState, AIClient::ModeStop);
   eval(id + ".setMoveSpeed(7);");
   EXPECT_EQ(ai->mMoveSpeed, 1.0f);
}

TEST_F(AIConnectionTest, AClientWhosePlayerStandsStillIsStuckOnceAndUnstuckWhenItMovesAgain)
{
   makeBox({-50, -50, -1}, {50, 50, 0});
   AIClient* ai = clientWithPlayer(Point3F(0, 0, 0));
   ASSERT_NE(ai, nullptr);
   auto* player = static_cast<Player*>(ai->getControlObject());
   const std::string id = std::to_string(ai->getId());
   serverTicks(10); // settled on the floor
   // A disabled character takes no steering: it stays where it lies while the client walks it.
   player->setDamageState(ShapeBase::Disabled);
   eval(id + ".setMoveDestination(\"0 20 0\");" + id + ".move();");
   // Thirty ticks of standing still must give one onStuck, not one per tick.
   serverTicks(30);
   EXPECT_EQ(log(), "onAdd onMove onStuck ");
   EXPECT_EQ(ai->mMoveState, AIClient::ModeStuck);
   player->setDamageState(ShapeBase::Enabled);
   // The client gets out of the stuck state by itself once the character moves; no second move()
   // is needed.
   serverTicks(3);
   EXPECT_EQ(log(), "onAdd onMove onStuck onUnStuck ");
   EXPECT_EQ(ai->mMoveState, AIClient::ModeMove);
   // Stopping a client that is still walking does call onStop, unlike stopping one that has
   // arrived.
   eval(id + ".stop();");
   EXPECT_EQ(log(), "onAdd onMove onStuck onUnStuck onStop ");
}

TEST_F(AIConnectionTest, TheTargetEntersAndLeavesTheLineOfSightOncePerChange)
{
   makeBox({-50, -50, -1}, {50, 50, 0});
   AIClient* ai = clientWithPlayer(Point3F(0, 0, 0));
   ASSERT_NE(ai, nullptr);
   Player* target = makePlayer(Point3F(0, 10, 0));
   const std::string id = std::to_string(ai->getId());
   eval(id + ".setTargetObject(" + std::to_string(target->getId()) + ");");
   EXPECT_EQ(std::string(eval("return " + id + ".getTargetObject();")), std::to_string(target->getId()));
   // Three ticks with the target in plain view log a single call, so the callback marks the change
   // and not the state.
   serverTicks(3);
   EXPECT_EQ(log(), "onAdd onTargetEnterLOS ");
   // This wall is 6 high and crosses the straight line between the client at y 0 and the target at
   // y 10.
   makeBox({-50, 4, 0}, {50, 5, 6});
   serverTicks(3);
   EXPECT_EQ(log(), "onAdd onTargetEnterLOS onTargetExitLOS ");
   // Something that is not a shape clears the target.
   eval(id + ".setTargetObject(" + id + ");");
   EXPECT_STREQ(eval("return " + id + ".getTargetObject();"), "-1");
   EXPECT_FALSE(ai->mTargetInLOS);
}

TEST_F(AIConnectionTest, AiAddPlayerStartsAnEstablishedClientUnderItsScriptClass)
{
   // BotBrain is only a script namespace; it becomes the client's class through the second
   // argument of aiAddPlayer.
   eval("function AIClient::onConnect(%this, %name) { $aiLog = $aiLog @ \"connect:\" @ %name @ \" \"; }"
        "function BotBrain::onAdd(%this) { $aiLog = $aiLog @ \"brain \"; }"
        "function BotBrain::think(%this) { return \"thinking\"; }");
   AIClient* plain = find<AIClient>(eval("return aiAddPlayer(\"ann\");"));
   ASSERT_NE(plain, nullptr);
   // onConnect gets the name and runs before onAdd.
   EXPECT_EQ(log(), "connect:ann onAdd ");
   EXPECT_EQ(plain->getGroup(), Sim::getClientGroup());
   EXPECT_TRUE(plain->isEstablishedConnection());
   // The client counts as established, yet ghosting and event sending are off, as there is no peer
   // to send to.
   EXPECT_FALSE(plain->doesGhostFrom());
   EXPECT_FALSE(plain->doesGhostTo());
   EXPECT_FALSE(plain->isSendingEvents());
   EXPECT_TRUE(plain->translatesStrings());

   eval("$aiLog = \"\";");
   AIClient* brain = find<AIClient>(eval("return aiAddPlayer(\"bob\", \"BotBrain\");"));
   ASSERT_NE(brain, nullptr);
   // The script class's onAdd runs in place of the one on AIClient, while onConnect is still found
   // there because BotBrain does not define it.
   EXPECT_EQ(log(), "connect:bob brain ");
   const std::string id = std::to_string(brain->getId());
   EXPECT_STREQ(eval("return " + id + ".think();"), "thinking");
   // The class's methods stay reachable below the script class.
   EXPECT_STREQ(eval("return " + id + ".getAddress();"), "ai:local");
}

TEST_F(AIConnectionTest, MoveForwardHeadsAHundredUnitsAlongWorldY)
{
   AIClient* ai = find<AIClient>(eval("return aiAddPlayer(\"c\");"));
   ASSERT_NE(ai, nullptr);
   const std::string id = std::to_string(ai->getId());
   // Without a control object there is no position to start from, and the destination stays at the
   // origin.
   eval(id + ".moveForward();");
   EXPECT_STREQ(eval("return " + id + ".getMoveDestination();"), "0.000000 0.000000 0.000000");
   Player* player = makePlayer(Point3F(3, 4, 5));
   // The character is turned by 1.2 radians, so the plain step of 100 in y shows that its heading
   // plays no part.
   player->setTransform(MatrixF(Point3F(0, 0, 1.2f), Point3F(3, 4, 5)));
   ai->setControlObject(player);
   eval(id + ".moveForward();");
   // The character's height is kept in the destination, 5 here, while the aim that follows it gets
   // height 0.
   EXPECT_STREQ(eval("return " + id + ".getMoveDestination();"), "3.000000 104.000000 5.000000");
   EXPECT_STREQ(eval("return " + id + ".getAimLocation();"), "3.000000 104.000000 0.000000");
   // An aim set by hand is no longer moved along with the destination.
   eval(id + ".setAimLocation(\"1 2 3\");" + id + ".moveForward();");
   EXPECT_STREQ(eval("return " + id + ".getAimLocation();"), "1.000000 2.000000 3.000000");
}
