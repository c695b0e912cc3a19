// The client and server process lists: tick counting, changes during a pass, the tick order against a
// model of its rules, the dump, the physics worlds, and control objects with their moves: the move credit,
// checksum mismatches, the client's backlog and its catch-up.
#include "gameTestSupport.h"
#include "pythonReference.h"

#include "../console/consoleCapture.h"
#include "V3D/moveManager.h"
#include "console/console.h"
#include "physics/physicsDummy.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

namespace
{
   // The list is a ring closed by its own head, so an empty list is a head whose next link leads
   // back to itself. Tests on the shared server list check this because an object left behind
   // would tick in later passes and upset their expected orders.
   bool listIsEmpty(ProcessList& list)
   {
      return list.getHead()->getProcessNext() == list.getHead();
   }
}

// Elapsed time accumulates over the steps, and a tick falls due each time the total crosses a
// multiple of 32. The expected delta is (31 - remainder) / 32: a total of 2087 is 65 ticks and 7
// ms, giving 24/32, while an exact multiple such as 1056 gives 31/32.
TEST(GameProcessList, TicksCountTheThirtyTwoMillisecondBoundaries)
{
   struct Step
   {
      U32 ms;
      // Whether this call crossed at least one boundary, which is what advanceTime returns. The
      // last step, of 0 ms, must report false and leave the counts alone.
      bool ticked;
      // Running total since the start, not the ticks of this step: 33 after the third step means
      // 32 ticks were made in that one call.
      U32 ticks;
      F32 lastDelta;
   };
   const Step steps[] = {
      {31, false, 0, 0.0f / 32},   // 31
      {1, true, 1, 31.0f / 32},    // 32
      {1024, true, 33, 31.0f / 32}, // 1056: 32 more
      {1031, true, 65, 24.0f / 32}, // 2087: 32 more, 7 ms into the next
      {0, false, 65, 24.0f / 32},
   };
   // Lists of the test's own rather than the shared ones, so the accumulated time starts at zero
   // and the remainders in the table hold.
   ServerProcessList server;
   ClientProcessList client;
   TestGameObject onServer, onClient, still;
   // With ticking off, the object is neither ticked nor interpolated, yet it still gets its
   // advance once a frame.
   still.setProcessTick(false);
   server.addObject(&onServer);
   client.addObject(&onClient);
   client.addObject(&still);
   U32 frames = 0;
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.ms);
      frames++;
      EXPECT_EQ(server.advanceTime(step.ms), step.ticked);
      EXPECT_EQ(client.advanceTime(step.ms), step.ticked);
      EXPECT_EQ(onServer.ticks, step.ticks);
      EXPECT_EQ(onClient.ticks, step.ticks);
      EXPECT_FLOAT_EQ(server.getLastDelta(), step.lastDelta);
      // The client interpolates ticking objects and advances every object once a frame.
      EXPECT_EQ(onClient.interpolations, frames);
      EXPECT_FLOAT_EQ(onClient.lastDelta, step.lastDelta);
      EXPECT_EQ(onClient.advances, frames);
      EXPECT_FLOAT_EQ(onClient.lastDt, F32(step.ms) / 1000.0f);
      EXPECT_EQ(still.ticks, 0u);
      EXPECT_EQ(still.interpolations, 0u);
      EXPECT_EQ(still.advances, frames);
   }
}

// The first object's tick deletes one that has not ticked yet in this pass and creates another.
// The pass must survive losing an object it had still to visit, and must not tick the newcomer
// until the next call.
TEST(GameProcessList, ChangesDuringAPassWaitForTheNextOne)
{
   ServerProcessList& list = ServerProcessList::get();
   ASSERT_TRUE(listIsEmpty(list));
   SimObjectPtr<TestGameObject> later = makeServerObject();
   SimObjectPtr<TestGameObject> first = makeServerObject(); // plain objects go in front: first ticks first
   SimObjectPtr<TestGameObject> added;
   first->onTick = [&](TestGameObject*) {
      // Only the first tick makes the changes; the second pass would otherwise delete through a
      // null pointer and create another object.
      if (!added)
      {
         later->deleteObject();
         added = makeServerObject();
      }
   };
   // 32 ms is one tick whatever remainder the shared list carries over from earlier tests, so the
   // counts below do not depend on the order the tests run in.
   list.advanceTime(32);
   EXPECT_TRUE(later.isNull());
   ASSERT_FALSE(added.isNull());
   EXPECT_EQ(first->ticks, 1u);
   EXPECT_EQ(added->ticks, 0u);
   list.advanceTime(32);
   EXPECT_EQ(first->ticks, 2u);
   EXPECT_EQ(added->ticks, 1u);
   first->deleteObject();
   added->deleteObject();
   EXPECT_TRUE(listIsEmpty(list));
}

namespace
{
   /// Seeded scenarios of placements, after-objects and deletions on the server list, played on the
   /// list and written as the model's operations.
   struct OrderScenario
   {
      // Indexed by object number. An entry is null before its object is added and again after its
      // deletion, and the steps in run() rely on that to pass over absent objects.
      std::vector<SimObjectPtr<TestGameObject>> objects;
      std::vector<std::string> kinds;
      // The script for the model, one operation a line, written as each operation is carried out.
      // It must keep the exact order of the calls on the list, or the two would play different
      // scenarios.
      std::string operations;
      std::vector<std::string> ticked; ///< the list's tick orders
      // Names ticked so far in the running pass, separated by spaces; tick() clears it before the
      // pass and stores it afterwards.
      std::string current;

      std::string name(U32 index) const { return "o" + std::to_string(index); }

      void add(U32 index)
      {
         const std::string& kind = kinds[index];
         const U32 flags = kind == "ordered" ? GameBase::NetOrdered : kind == "last" ? GameBase::TickLast : 0u;
         auto* object = new TestGameObject(flags);
         // The callback holds a pointer to this scenario, so the scenario must stay where it is
         // and outlive its objects; the destructor deletes those that remain.
         object->onTick = [this, index](TestGameObject*) { current += (current.empty() ? "" : " ") + name(index); };
         objects[index] = object;
         object->registerObject();
         // The guid is read only after registration and handed to the model, which therefore sorts
         // by the same number as the list instead of having to predict it.
         operations += "add " + name(index) + " " + kind + " " + std::to_string(object->mOrderGUID) + "\n";
      }

      void tick()
      {
         current.clear();
         ServerProcessList::get().advanceTime(32);
         ticked.push_back(current);
         operations += "tick\n";
      }

      void run(U32 seed)
      {
         std::mt19937 rng(seed);
         // Between 6 and 14 objects: seed 8 gives 14, seed 9 gives 6.
         const U32 count = 6 + seed % 9;
         objects.resize(count);
         const char* const choices[] = {"plain", "plain", "ordered", "ordered", "last"};
         for (U32 i = 0; i < count; ++i)
            kinds.push_back(choices[rng() % 5]);

         std::vector<U32> order(count);
         for (U32 i = 0; i < count; ++i)
            order[i] = i;
         // Objects are added from the back of this shuffled order, so their numbers say nothing
         // about when they joined the list.
         std::shuffle(order.begin(), order.end(), rng);
         for (U32 round = 0; round < 4; ++round)
         {
            for (U32 step = 0; step < count; ++step)
            {
               // Rolls 0 to 3 add the next object while one is left and count as links afterwards,
               // 4 to 7 link two objects, 8 deletes from the third round on, and 9 does nothing. A
               // step also does nothing when its object is absent or a link would join an object
               // to itself.
               const U32 roll = rng() % 10;
               const U32 a = rng() % count;
               const U32 b = rng() % count;
               if (!order.empty() && roll < 4)
               {
                  add(order.back());
                  order.pop_back();
               }
               else if (roll < 8 && objects[a] && a != b)
               {
                  // An after-object that is gone (or not added yet) clears the link.
                  objects[a]->processAfter(objects[b]);
                  operations += "after " + name(a) + " " + (objects[b] ? name(b) : "-") + "\n";
               }
               else if (roll == 8 && objects[a] && round > 1)
               {
                  // The index left the order when the object was added, so a deleted object never
                  // comes back under its old name in the operations.
                  objects[a]->deleteObject();
                  operations += "delete " + name(a) + "\n";
               }
            }
            tick();
         }
         // Objects the rolls never reached join now, so each one is ticked at least once. The
         // second tick below follows with no change in between, and checks that the order also
         // holds when the list is left alone.
         while (!order.empty())
         {
            add(order.back());
            order.pop_back();
         }
         tick();
         tick();
      }

      ~OrderScenario()
      {
         for (SimObjectPtr<TestGameObject>& object : objects)
            if (object)
               object->deleteObject();
      }
   };
}

TEST(GameProcessList, TickOrderFollowsTheModelOfItsRules)
{
   ASSERT_TRUE(listIsEmpty(ServerProcessList::get()));
   for (U32 seed = 1; seed <= 24; ++seed)
   {
      SCOPED_TRACE(seed);
      OrderScenario scenario;
      scenario.run(seed);
      // The model answers with one line per tick, six for each seed: four rounds and the two
      // closing ticks. On failure the operations are printed, which is enough to replay the
      // scenario through the model.
      EXPECT_EQ(reference::run("tickOrder.py", scenario.operations), scenario.ticked) << scenario.operations;
   }
   EXPECT_TRUE(listIsEmpty(ServerProcessList::get()));
}

TEST(GameProcessList, PlacementAndAfterObjectsOrderTheTicks)
{
   struct Case
   {
      const char* what;
      std::vector<U32> flags; ///< in the order of adding; objects are named a, b, c ...
      // The first of a pair ticks after the second. Two plain objects tick as "ba" by themselves,
      // and the pair b, a turns that into "ab".
      std::vector<std::pair<char, char>> after;
      const char* order;
   };
   const U32 O = GameBase::NetOrdered, L = GameBase::TickLast;
   const Case cases[] = {
      {"plain objects in front, newest first", {0, 0, 0}, {}, "cba"},
      {"ordered objects by their guids", {O, O, O}, {}, "abc"},
      {"tick-last after ordered and plain", {L, O, 0, O}, {}, "cbda"},
      {"after an object added later", {0, 0}, {{'b', 'a'}}, "ab"},
      {"after an object added earlier", {0, 0}, {{'a', 'b'}}, "ba"},
      {"a chain pulls its objects along", {O, O, O, 0}, {{'a', 'b'}, {'b', 'c'}}, "dcba"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      std::string order;
      std::vector<SimObjectPtr<TestGameObject>> objects;
      for (size_t i = 0; i < c.flags.size(); ++i)
      {
         objects.push_back(makeServerObject(c.flags[i]));
         objects.back()->onTick = [&order, i](TestGameObject*) { order += char('a' + i); };
      }
      for (const auto& [waiter, first] : c.after)
         objects[waiter - 'a']->processAfter(objects[first - 'a']);
      ServerProcessList::get().advanceTime(32);
      EXPECT_EQ(order, c.order);
      for (SimObjectPtr<TestGameObject>& object : objects)
         object->deleteObject();
   }
}

// The second call drops the link made by the first, so the two never wait for each other. Newest
// first would tick b before a; the order "ab" shows that the surviving link is the one obeyed.
TEST(GameProcessList, ProcessAfterBothWaysKeepsTheLastCall)
{
   SimObjectPtr<TestGameObject> a = makeServerObject();
   SimObjectPtr<TestGameObject> b = makeServerObject();
   std::string order;
   a->onTick = [&](TestGameObject*) { order += 'a'; };
   b->onTick = [&](TestGameObject*) { order += 'b'; };
   a->processAfter(b);
   b->processAfter(a);
   EXPECT_EQ(a->getProcessAfter(), nullptr);
   EXPECT_EQ(b->getProcessAfter(), a.getObject());
   ServerProcessList::get().advanceTime(32);
   EXPECT_EQ(order, "ab");
   b->clearProcessAfter();
   EXPECT_EQ(b->getProcessAfter(), nullptr);
   a->deleteObject();
   b->deleteObject();
}

TEST(GameProcessList, DumpListsBothLists)
{
   SimObjectPtr<TestGameObject> onClient = makeClientObject();
   SimObjectPtr<TestGameObject> ordered = makeServerObject(GameBase::NetOrdered);
   SimObjectPtr<TestGameObject> last = makeServerObject(GameBase::TickLast);
   ServerProcessList::get().advanceTime(32);
   ConsoleCapture capture;
   Con::evaluate("dumpProcessList();");
   EXPECT_EQ(capture.texts(),
             (std::vector<std::string>{
                "client process list:",
                "id " + std::to_string(onClient->getId()) + ", order guid 0, type TestGameObject",
                "server process list:",
                "id " + std::to_string(ordered->getId()) + ", order guid " + std::to_string(ordered->mOrderGUID) +
                   ", type TestGameObject",
                "id " + std::to_string(last->getId()) + ", order guid -1, type TestGameObject"}));
   // Without this the ordered object could pass with guid 0, the number printed for the plain one.
   EXPECT_NE(ordered->mOrderGUID, 0u);
   onClient->deleteObject();
   ordered->deleteObject();
   last->deleteObject();
}

TEST(GameProcessList, EachTickStepsTheMatchingPhysicsWorld)
{
   struct CountingWorld : public PhysicsDummy
   {
      // The count lives in the test and the world only points to it, so it can still be read after
      // resetWorlds().
      explicit CountingWorld(U32* count) : steps(count) {}
      void simulate() override { ++*steps; }
      U32* steps;
   };
   U32 serverSteps = 0, clientSteps = 0;
   Physics::setPhysicsWorld(true, new CountingWorld(&serverSteps));
   Physics::setPhysicsWorld(false, new CountingWorld(&clientSteps));
   // 64 ms makes two server ticks and 32 ms one client tick. The unequal numbers would expose a
   // list that stepped the other side's world.
   ServerProcessList::get().advanceTime(64);
   ClientProcessList::get().advanceTime(32);
   Physics::resetWorlds();
   EXPECT_EQ(serverSteps, 2u);
   EXPECT_EQ(clientSteps, 1u);
}

//-----------------------------------------------------------------------------
// Control objects

namespace
{
   class ControlTest : public GamePairTest
   {
   protected:
      /// n moves in one packet from a client list the test keeps apart, straight into the server's list.
      void receiveMoves(U32 n)
      {
         for (U32 i = 0; i < n; ++i)
         {
            Move move;
            move.x = 0.5f;
            move.clamp();
            sender.pushMove(move);
         }
         std::vector<U8> buffer(BitStream::MaxPacketDataSize);
         BitStream out(buffer.data(), S32(buffer.size()));
         sender.writeMovePacket(&out);
         // The reader gets only the bytes that were written, not the whole buffer.
         BitStream in(buffer.data(), S32(out.getPosition()));
         server->getMoveList()->readMovePacket(&in);
         // The sender's moves count as acknowledged once they are read.
         acknowledge(sender, sender.getFirstMoveIndex() + sender.getQueueLength());
      }

      MoveList sender;
   };
}

// A move costs one credit and each tick gives one back, up to 30. From 30, five moves leave 30 - 5
// + 1 = 26. Moves beyond the credit are not kept for a later tick.
TEST_F(ControlTest, TheMoveCreditLimitsWhatATickConsumes)
{
   MoveList* list = server->getMoveList();
   ServerProcessList& ticks = ServerProcessList::get();

   receiveMoves(5);
   ticks.advanceTime(32);
   EXPECT_EQ(serverObject->processed.size(), 5u); // credit 30: all of them in one tick
   EXPECT_EQ(list->getMoveCredit(), 26);

   // Four ticks with an empty queue bring the credit from 26 back to its limit, so the next batch
   // can spend all of it.
   while (list->getMoveCredit() < 30)
      ticks.advanceTime(32);
   receiveMoves(30);
   ticks.advanceTime(32);
   EXPECT_EQ(serverObject->processed.size(), 35u);
   EXPECT_EQ(list->getMoveCredit(), 1); // all 30 spent, one back at the end of the tick

   ticks.advanceTime(32);
   ASSERT_EQ(list->getMoveCredit(), 2);
   receiveMoves(5);
   ticks.advanceTime(32);
   EXPECT_EQ(serverObject->processed.size(), 37u); // two, and the other three are dropped
   EXPECT_EQ(list->getQueueLength(), 0u);
   // Dropped moves count as acknowledged too: 5 + 30 + 5 were received although only 37 were
   // processed. The client will therefore not send the lost three again.
   EXPECT_EQ(list->getLastMoveAck(), 40u);

   // One credit a tick, up to 30.
   for (S32 expected = 2; expected <= 32; ++expected)
   {
      ticks.advanceTime(32);
      EXPECT_EQ(list->getMoveCredit(), std::min(expected, 30));
   }
}

TEST_F(ControlTest, WithoutAControlObjectTheQueueIsLost)
{
   server->setControlObject(nullptr);
   EXPECT_EQ(serverObject->getControllingClient(), nullptr);
   receiveMoves(5);
   EXPECT_EQ(server->getMoveList()->getQueueLength(), 5u);
   ServerProcessList::get().advanceTime(32);
   EXPECT_EQ(server->getMoveList()->getQueueLength(), 0u);
   EXPECT_TRUE(serverObject->processed.empty());
   EXPECT_EQ(serverObject->ticks, 1u); // it still ticks, with no move
}

// Each frame runs one move through both sides, client first, so the server always has exactly one
// to compare. The flag is read before the server sends; its packet then brings the client back in
// step, so frame 7 already agrees. The mismatch costs no move: all 12 are processed.
TEST_F(ControlTest, TheMoveWhereTheSimulationsPartIsMarked)
{
   const U32 diverging = 6;
   serverObject->divergeAt = diverging;
   std::vector<bool> mismatched;
   for (U32 frame = 0; frame < 12; ++frame)
   {
      setInput(frame);
      ClientProcessList::get().advanceTime(32);
      client->send();
      client->flush();
      ServerProcessList::get().advanceTime(32);
      mismatched.push_back(server->getMoveList()->isMismatch());
      server->send();
      server->flush();
   }
   std::vector<bool> expected(12, false);
   expected[diverging] = true;
   EXPECT_EQ(mismatched, expected);
   EXPECT_EQ(serverObject->processed.size(), 12u);
}

TEST_F(ControlTest, ABackloggedClientWaitsForAnAcknowledgement)
{
   // The server answers nothing: every move waits for acknowledgement.
   for (U32 frame = 0; frame < 30; ++frame)
   {
      setInput(frame);
      EXPECT_TRUE(ClientProcessList::get().advanceTime(32));
      client->send();
      client->flush();
      ServerProcessList::get().advanceTime(32);
   }
   EXPECT_EQ(clientObject->ticks, 30u);
   ASSERT_TRUE(client->getMoveList()->isBacklogged());

   // A backlogged frame is skipped entirely, not just its tick, so interpolation and advance must
   // stand still as well.
   const U32 interpolations = clientObject->interpolations;
   const U32 advances = clientObject->advances;
   for (U32 frame = 0; frame < 3; ++frame)
      EXPECT_FALSE(ClientProcessList::get().advanceTime(32));
   EXPECT_EQ(clientObject->ticks, 30u);
   EXPECT_EQ(clientObject->interpolations, interpolations);
   EXPECT_EQ(clientObject->advances, advances);
   EXPECT_EQ(client->getMoveList()->getQueueLength(), 30u);

   server->send();
   server->flush();
   EXPECT_FALSE(client->getMoveList()->isBacklogged());
   // One tick, not four: the time that passed during the three refused frames is not made up.
   EXPECT_TRUE(ClientProcessList::get().advanceTime(32));
   EXPECT_EQ(clientObject->ticks, 31u);
   EXPECT_EQ(clientObject->advances, advances + 1);
}

TEST_F(ControlTest, CatchUpReplaysTheUnacknowledgedMovesFromTheServersState)
{
   for (U32 frame = 0; frame < 10; ++frame)
   {
      setInput(frame);
      ClientProcessList::get().advanceTime(32);
      client->send();
      client->flush();
      ServerProcessList::get().advanceTime(32);
      server->send(); // held: the client hears nothing yet
   }
   ASSERT_EQ(server->outbox.size(), 10u);
   ASSERT_EQ(client->getMoveList()->getQueueLength(), 10u);
   std::vector<Move> moves;
   // Copied before the delivery, since the acknowledgement in that packet removes the first five
   // from the queue.
   for (U32 i = 0; i < 10; ++i)
      moves.push_back(*client->getMoveList()->getQueuedMove(i));

   // The client's prediction went wrong; the server's packet after its fifth move puts it right.
   clientObject->position += 100.0f;
   clientObject->heading -= 3.0f;
   const U32 ticksBefore = clientObject->ticks;
   // Packet i was written after move i + 1, so index 4 carries the state after five moves. It is
   // copied out because the outbox is cleared before it is delivered.
   std::vector<U8> fifth = server->outbox[4];
   server->outbox.clear();
   server->deliver(fifth);

   EXPECT_EQ(client->getMoveList()->getFirstMoveIndex(), 5u);
   EXPECT_EQ(client->getMoveList()->getQueueLength(), 5u);
   EXPECT_EQ(client->getMoveList()->getLastClientMove(), 10u);
   EXPECT_EQ(clientObject->ticks, ticksBefore + 5); // moves 5 to 9 again

   // A fresh object run through all ten moves gives the state both sides must reach. The client
   // gets there by another way, from the server's state after five moves plus its own replay of
   // the other five, so a move skipped or applied twice would show.
   TestGameObject replay;
   for (const Move& move : moves)
      replay.processTick(&move);
   EXPECT_EQ(clientObject->position, replay.position);
   EXPECT_EQ(clientObject->heading, replay.heading);
   EXPECT_EQ(clientObject->step, replay.step);
   EXPECT_EQ(serverObject->position, replay.position);
}
