// Script threads: what play, stop, pause, direction and time scale do to the record and the shape's
// thread, the end of a sequence that does not loop, sequences found again by name on a new shape, and the
// thread records of the ghost update (one jump per client, bad records left alone).
#include "gameLink.h"
#include "shapeBaseFixture.h"

#include "sim/netConnection.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"

#include <cmath>
#include <limits>

using shapefixture::Probe;
using shapefixture::Update;

namespace
{
   class ShapeThreads : public shapefixture::ShapeBaseTest
   {
   protected:
      void SetUp() override
      {
         ShapeBaseTest::SetUp();
         Con::evaluate("function ShA::onEndSequence(%db, %obj, %slot) { $endLog = $endLog @ %slot @ \";\"; }");
         Con::setVariable("$endLog", "");
      }
   };

   /// A hand-written update whose only group is one thread record for slot 0.
   Update threadRecord(S32 sequence, S32 state, F32 timescale, F32 position)
   {
      Update out;
      BitStream stream(out.bytes.data(), S32(out.bytes.size()));
      for (int i = 0; i < 3; i++)
         stream.writeFlag(false); // the game object's part
      stream.writeFlag(true);
      for (int i = 0; i < 4; i++)
         stream.writeFlag(false); // team, recoil, time scale, damage
      stream.writeFlag(true);
      stream.writeFlag(true);
      stream.writeInt(sequence, 6);
      stream.writeInt(state, 2);
      stream.write(timescale);
      stream.write(position);
      stream.writeFlag(false);
      for (int i = 0; i < 3; i++)
         stream.writeFlag(false); // slots 1 to 3
      for (int i = 0; i < 4; i++)
         stream.writeFlag(false); // sounds, images, appearance, mount
      out.bits = stream.getCurPos();
      return out;
   }
} // namespace

TEST_F(ShapeThreads, PlayStopPauseDirectionAndTimeScale)
{
   Probe* shape = make();
   struct Step
   {
      std::vector<const char*> argv;
      const char* result;
      S32 state;        ///< the record's state afterwards
      F32 timescale;    ///< the record's time scale
      F32 threadScale;  ///< the shape thread's time scale
      bool marked;      ///< whether the slot's thread bit was set
   };
   const S32 play = ShapeBase::Thread::Play, stop = ShapeBase::Thread::Stop, pause = ShapeBase::Thread::Pause;
   const std::vector<Step> steps = {
      {{"playThread", "0"}, "0", stop, 1, 0, false},
      {{"playThread", "0", "nosuch"}, "0", stop, 1, 0, false},
      {{"playThread", "0", "spin"}, "1", play, 1, 1, true},
      {{"playThread", "0", "spin"}, "1", play, 1, 1, false},
      {{"playThread", "0"}, "0", play, 1, 1, false},
      {{"setThreadTimeScale", "0", "2"}, "1", play, 2, 2, true},
      {{"setThreadTimeScale", "0", "2"}, "1", play, 2, 2, false},
      {{"setThreadDir", "0", "false"}, "1", play, -2, -2, true},
      {{"setThreadDir", "0", "0"}, "1", play, -2, -2, false},
      {{"pauseThread", "0"}, "1", pause, -2, 0, true},
      {{"pauseThread", "0"}, "0", pause, -2, 0, false},
      {{"stopThread", "0"}, "1", stop, -2, 0, true},
      {{"playThread", "0"}, "1", play, -2, -2, true},
      {{"setThreadDir", "0", "true"}, "1", play, 2, 2, true},
      {{"setThreadTimeScale", "9", "2"}, "0", play, 2, 2, false},
      {{"stopThread", "-1"}, "0", play, 2, 2, false},
      {{"setThreadDir", "4", "true"}, "0", play, 2, 2, false},
   };
   for (const Step& s : steps)
   {
      std::string text;
      for (const char* a : s.argv)
         text += std::string(a) + " ";
      SCOPED_TRACE(text);
      shape->clearMaskBits(0xFFFFFFFF);
      EXPECT_EQ(call(shape, s.argv), s.result);
      const ShapeBase::Thread& st = shape->getScriptThread(0);
      EXPECT_EQ(S32(st.state), s.state);
      EXPECT_EQ(st.timescale, s.timescale);
      if (st.thread)
      {
         EXPECT_EQ(st.thread->getTimeScale(), s.threadScale);
      }
      EXPECT_EQ((shape->getDirtyMask() & ShapeBase::ThreadMaskN) != 0, s.marked);
      EXPECT_EQ(shape->getDirtyMask() & (0xEu * ShapeBase::ThreadMaskN), 0u) << "other slots untouched";
   }
   // A sequence index the wire cannot carry.
   EXPECT_FALSE(shape->setThreadSequence(1, 63));
   EXPECT_EQ(shape->getScriptThread(1).sequence, -1);
}

TEST_F(ShapeThreads, StopReturnsToTheStartAndPauseHoldsThePosition)
{
   Probe* shape = make();
   ASSERT_EQ(call(shape, {"playThread", "0", "spin"}), "1");
   ShapeBase::Thread& st = shape->mScriptThread[0];
   st.position = -1.0f; // as after an update went out
   for (int i = 0; i < 10; i++)
      shape->processTick(nullptr);
   const F32 reached = st.thread->getPos();
   EXPECT_NEAR(reached, 0.32f, 1e-4f);
   ASSERT_EQ(call(shape, {"pauseThread", "0"}), "1");
   shape->processTick(nullptr);
   EXPECT_EQ(st.thread->getPos(), reached);
   ASSERT_EQ(call(shape, {"playThread", "0"}), "1");
   shape->processTick(nullptr);
   EXPECT_NEAR(st.thread->getPos(), reached + 0.032f, 1e-4f);
   ASSERT_EQ(call(shape, {"stopThread", "0"}), "1");
   EXPECT_EQ(st.thread->getPos(), 0.0f);
}

TEST_F(ShapeThreads, ASequenceThatDoesNotLoopStopsAtItsEndAndTellsTheServerOnce)
{
   Probe* shape = make();
   ASSERT_EQ(call(shape, {"playThread", "2", "open"}), "1");
   shape->mScriptThread[2].position = -1.0f;
   for (int i = 0; i < 40; i++)
      shape->processTick(nullptr);
   const ShapeBase::Thread& st = shape->getScriptThread(2);
   EXPECT_STREQ(Con::getVariable("$endLog"), "2;");
   EXPECT_TRUE(st.atEnd);
   EXPECT_EQ(S32(st.state), S32(ShapeBase::Thread::Stop));
   EXPECT_EQ(st.thread->getPos(), 1.0f);
   EXPECT_EQ(st.thread->getTimeScale(), 0.0f);

   // Clients see the end too, but script hears of it only on the server.
   Probe* ghost = make(true);
   ASSERT_TRUE(ghost->setThreadSequence(2, 1));
   for (int i = 0; i < 40; i++)
      ghost->advanceTime(0.032f);
   EXPECT_TRUE(ghost->getScriptThread(2).atEnd);
   EXPECT_STREQ(Con::getVariable("$endLog"), "2;");

   // A cyclic sequence never ends.
   ASSERT_EQ(call(shape, {"playThread", "1", "spin"}), "1");
   for (int i = 0; i < 100; i++)
      shape->processTick(nullptr);
   EXPECT_FALSE(shape->getScriptThread(1).atEnd);
   EXPECT_STREQ(Con::getVariable("$endLog"), "2;");
}

TEST_F(ShapeThreads, ANewShapeFindsEachSequenceAgainByName)
{
   Probe* shape = make();
   ASSERT_EQ(call(shape, {"playThread", "0", "open"}), "1");
   ASSERT_EQ(call(shape, {"playThread", "3", "spin"}), "1");
   ASSERT_TRUE(shape->setDataBlock(datablocks[1]));
   for (const auto& [slot, sequence] : {std::pair{0, 0}, std::pair{3, 1}})
   {
      const ShapeBase::Thread& st = shape->getScriptThread(slot);
      EXPECT_EQ(st.sequence, sequence) << slot;
      ASSERT_NE(st.thread, nullptr) << slot;
      EXPECT_EQ(st.thread->getSequence(), sequence) << slot;
      EXPECT_EQ(S32(st.state), S32(ShapeBase::Thread::Play)) << slot;
   }
   // A shape without "open": that slot is empty, the other plays on.
   ASSERT_TRUE(shape->setDataBlock(datablocks[2]));
   EXPECT_EQ(shape->getScriptThread(0).sequence, -1);
   EXPECT_EQ(shape->getScriptThread(0).thread, nullptr);
   EXPECT_EQ(shape->getScriptThread(3).sequence, 0);
   EXPECT_NE(shape->getScriptThread(3).thread, nullptr);
}

TEST_F(ShapeThreads, ThreadRecordsReachTheClientWithTheirJumpOnce)
{
   Probe* shape = make();
   Probe* ghost = make(true);
   ASSERT_EQ(call(shape, {"playThread", "1", "open"}), "1");
   ASSERT_EQ(call(shape, {"setThreadTimeScale", "1", "0.5"}), "1");
   const std::string first = send(shape, 0xFFFFFFFF, ghost);
   EXPECT_TRUE(has(first, "threads=1")) << first;
   EXPECT_TRUE(has(first, "thread1=1,0,0.5,0,0")) << first;
   EXPECT_EQ(first.find("thread0="), std::string::npos) << "a slot without a sequence is left out";
   const ShapeBase::Thread& st = ghost->getScriptThread(1);
   EXPECT_EQ(st.sequence, 1);
   EXPECT_EQ(S32(st.state), S32(ShapeBase::Thread::Play));
   ASSERT_NE(st.thread, nullptr);
   EXPECT_EQ(st.thread->getTimeScale(), 0.5f);

   // The position went out once: later records carry -1 and the client does not jump.
   for (int i = 0; i < 5; i++)
      ghost->advanceTime(0.032f);
   const F32 played = st.thread->getPos();
   ASSERT_GT(played, 0.0f);
   ASSERT_EQ(call(shape, {"setThreadTimeScale", "1", "0.25"}), "1");
   const std::string later = send(shape, ShapeBase::ThreadMaskN << 1, ghost);
   EXPECT_TRUE(has(later, "thread1=1,0,0.25,-1,0")) << later;
   EXPECT_EQ(st.thread->getPos(), played);
   EXPECT_EQ(st.thread->getTimeScale(), 0.25f);

   // Not the first update: a slot's bit without a sequence writes an empty group.
   const std::string empty = decoded(pack(shape, ShapeBase::ThreadMaskN << 2));
   EXPECT_TRUE(has(empty, "threads=1")) << empty;
   EXPECT_EQ(empty.find("thread2="), std::string::npos) << empty;
}

TEST_F(ShapeThreads, TwoClientsPackedInOneTickBothJump)
{
   Probe* shape = make();
   GameConnection second;
   GhostInfo records[2];
   records[0].connection = &connection;
   records[1].connection = &second;
   records[0].nextObjectRef = &records[1];
   shape->mFirstObjectRef = &records[0];

   ASSERT_EQ(call(shape, {"playThread", "0", "spin"}), "1");
   // Still on the dirty list: every connection has it to write.
   EXPECT_TRUE(has(decoded(pack(shape, ShapeBase::ThreadMaskN, nullptr, false)), "thread0=0,0,1,0,0"));
   EXPECT_EQ(shape->getScriptThread(0).position, 0.0f);

   // Handed to both connections; each writes it in turn, as a connection clears its own bits after.
   shape->clearMaskBits(0xFFFFFFFF);
   records[0].updateMask = records[1].updateMask = ShapeBase::ThreadMaskN;
   EXPECT_TRUE(has(decoded(pack(shape, records[0].updateMask, &connection, false)), "thread0=0,0,1,0,0"));
   records[0].updateMask = 0;
   EXPECT_EQ(shape->getScriptThread(0).position, 0.0f) << "the second client has not had it";
   EXPECT_TRUE(has(decoded(pack(shape, records[1].updateMask, &second, false)), "thread0=0,0,1,0,0"));
   records[1].updateMask = 0;
   EXPECT_EQ(shape->getScriptThread(0).position, -1.0f);

   ASSERT_EQ(call(shape, {"setThreadTimeScale", "0", "3"}), "1");
   shape->clearMaskBits(0xFFFFFFFF);
   records[0].updateMask = records[1].updateMask = ShapeBase::ThreadMaskN;
   EXPECT_TRUE(has(decoded(pack(shape, records[0].updateMask, &connection, false)), "thread0=0,0,3,-1,0"));
   EXPECT_TRUE(has(decoded(pack(shape, records[1].updateMask, &second, false)), "thread0=0,0,3,-1,0"));
   shape->mFirstObjectRef = nullptr;
}

TEST_F(ShapeThreads, RecordsNoServerSendsAreLeftAlone)
{
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   struct Case
   {
      const char* what;
      S32 sequence, state;
      F32 timescale, position;
      bool applied;
   };
   for (const Case& c : {Case{"good", 1, 0, 1, 0, true}, Case{"sequence past the shape's", 2, 0, 1, 0, false},
                         Case{"state 3", 1, 3, 1, 0, false}, Case{"time scale NaN", 1, 0, nan, 0, false},
                         Case{"position 2", 1, 0, 1, 2, false}, Case{"no jump", 0, 2, -1, -1, true}})
   {
      SCOPED_TRACE(c.what);
      Probe* ghost = make(true);
      Update update = threadRecord(c.sequence, c.state, c.timescale, c.position);
      EXPECT_TRUE(has(decoded(update), "bits=" + std::to_string(update.bits))) << decoded(update);
      apply(update, ghost);
      EXPECT_STREQ(NetConnection::getLastError(), "");
      const ShapeBase::Thread& st = ghost->getScriptThread(0);
      EXPECT_EQ(st.sequence, c.applied ? c.sequence : -1);
      EXPECT_EQ(st.thread != nullptr, c.applied);
   }
}

TEST_F(ShapeThreads, TwoConnectionsWritingOneTicksChangeBothMakeTheJump)
{
   MoveManager::init();
   Probe* shape = make();
   ASSERT_EQ(call(shape, {"playThread", "0", "spin"}), "1");
   GameLink* clients[2];
   GameLink* servers[2];
   for (int i = 0; i < 2; i++)
   {
      clients[i] = new GameLink;
      servers[i] = new GameLink;
      ASSERT_TRUE(clients[i]->registerObject());
      ASSERT_TRUE(servers[i]->registerObject());
      linkPair(clients[i], servers[i]);
      // Each client controls a shape of its own riding on the one they share, which its scope takes in.
      Probe* rider = make();
      shape->mountObject(rider, i);
      servers[i]->setControlObject(rider);
      servers[i]->activateGhosting();
   }
   ShapeBase* ghosts[2] = {};
   for (int round = 0; round < 12 && !(ghosts[0] && ghosts[1]); round++)
      for (int i = 0; i < 2; i++)
      {
         exchangePackets(clients[i], servers[i]);
         ghosts[i] = dynamic_cast<ShapeBase*>(clients[i]->resolveGhost(servers[i]->getGhostIndex(shape)));
      }
   ASSERT_TRUE(ghosts[0] && ghosts[1]);
   for (ShapeBase* ghost : ghosts)
   {
      ASSERT_NE(ghost->getScriptThread(0).thread, nullptr);
      for (int frame = 0; frame < 4; frame++)
         ghost->advanceTime(0.1f);
      EXPECT_NEAR(ghost->getScriptThread(0).thread->getPos(), 0.4f, 1e-4f);
   }

   // Started again from the top: both connections write the change in the same tick.
   ASSERT_EQ(call(shape, {"stopThread", "0"}), "1");
   ASSERT_EQ(call(shape, {"playThread", "0", "spin"}), "1");
   advanceClocks(32);
   NetObject::collapseDirtyList(); // as the network interface does before it sends
   for (GameLink* server : servers)
   {
      ASSERT_TRUE(server->send());
      server->flush();
   }
   for (ShapeBase* ghost : ghosts)
   {
      EXPECT_EQ(ghost->getScriptThread(0).thread->getPos(), 0.0f);
      EXPECT_EQ(S32(ghost->getScriptThread(0).state), S32(ShapeBase::Thread::Play));
   }
   EXPECT_EQ(shape->getScriptThread(0).position, -1.0f) << "both have it: no later update jumps";

   for (int i = 0; i < 2; i++)
   {
      clients[i]->deleteObject();
      servers[i]->deleteObject();
   }
}

TEST_F(ShapeThreads, AnEndCallbackThatChangesTheShapeIsSafe)
{
   // The new shape lacks the sequence that ended: the slot empties while the threads are being advanced.
   Con::evaluate("function ShB::onEndSequence(%db, %obj, %slot) { %obj.setDataBlock(ShC); }");
   Probe* shape = make(false, 1);
   ASSERT_EQ(call(shape, {"playThread", "0", "open"}), "1");
   shape->mScriptThread[0].position = -1.0f;
   for (int i = 0; i < 40; i++)
      shape->processTick(nullptr);
   EXPECT_EQ(shape->getDataBlock(), datablocks[2]);
   EXPECT_EQ(shape->getScriptThread(0).sequence, -1);
   EXPECT_EQ(shape->getScriptThread(0).thread, nullptr);
}
