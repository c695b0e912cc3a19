// What the game object tests share: a small game object whose state is a few floats each move advances, its
// datablock, a game connection on a wire the test controls (its packets carry the moves up, and the
// acknowledgement with the control object's state down, the way a game connection's do), and a pair of them.
#pragma once

#include "V3D/gameBase.h"
#include "V3D/gameConnection.h"
#include "V3D/gameProcess.h"
#include "V3D/move.h"
#include "V3D/moveManager.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "support/packetOutbox.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

class TestGameData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(TestGameData);
};

/// A datablock of no game object's class.
class TestPlainData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(TestPlainData);
};

/// Moves advance position by x / 2 and heading by yaw; step is the last move's x / 2, plus 1 at the move
/// the object diverges at (so that only that move's state differs). Counts what the lists call.
class TestGameObject : public GameBase
{
   typedef GameBase Parent;

public:
   TestGameObject() = default;
   /// Net flags of the process list's placement (NetOrdered, TickLast), before registration.
   explicit TestGameObject(U32 placementFlags) { mNetFlags |= placementFlags; }

   bool onAdd() override
   {
      if (!Parent::onAdd())
         return false;
      scriptOnAdd();
      return true;
   }
   void onRemove() override
   {
      scriptOnRemove();
      Parent::onRemove();
   }
   bool onNewDataBlock(GameBaseData* dataBlock) override
   {
      newDataBlockCalls++;
      if (refuseDataBlocks || !Parent::onNewDataBlock(dataBlock))
         return false;
      scriptOnNewDataBlock();
      return true;
   }

   void processTick(const Move* move) override
   {
      ticks++;
      if (onTick)
         onTick(this);
      if (!move)
         return;
      processed.push_back(move->id);
      moves.push_back(*move);
      position += move->x * 0.5f;
      heading += move->yaw;
      step = move->x * 0.5f + (move->id == divergeAt ? 1.0f : 0.0f);
   }
   void interpolateTick(F32 delta) override
   {
      interpolations++;
      lastDelta = delta;
   }
   void advanceTime(F32 dt) override
   {
      advances++;
      lastDt = dt;
   }

   /// The heading only when it is not 0, so that the state's length in bits varies.
   void writePacketData(GameConnection*, BitStream* stream) override
   {
      stream->write(position);
      if (stream->writeFlag(heading != 0.0f))
         stream->write(heading);
      stream->write(step);
   }
   void readPacketData(GameConnection*, BitStream* stream) override
   {
      stream->read(&position);
      heading = 0.0f;
      if (stream->readFlag())
         stream->read(&heading);
      stream->read(&step);
   }

   void applyImpulse(const Point3F& at, const Point3F& impulse) override
   {
      impulsePosition = at;
      impulseVector = impulse;
   }
   void applyRadialImpulse(const Point3F& origin, F32 radius, F32 magnitude) override
   {
      impulsePosition = origin;
      impulseVector = Point3F(radius, magnitude, 0.0f);
   }
   void setVelocity(const Point3F& v) override { velocity = v; }
   Point3F getVelocity() const override { return velocity; }
   void addTypeMask(U32 bits) { mTypeMask |= bits; }
   /// Places the world box (the object has no transform of its own in these tests).
   void setWorldBox(const Box3F& box) { mWorldBox = box; }

   F32 position = 0.0f;
   F32 heading = 0.0f;
   F32 step = 0.0f;
   U32 divergeAt = U32(-1);
   bool refuseDataBlocks = false;
   Point3F velocity = Point3F(0.0f, 0.0f, 0.0f);
   Point3F impulsePosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F impulseVector = Point3F(0.0f, 0.0f, 0.0f);

   U32 ticks = 0;
   U32 interpolations = 0;
   U32 advances = 0;
   U32 newDataBlockCalls = 0;
   F32 lastDelta = -1.0f;
   F32 lastDt = -1.0f;
   std::vector<U32> processed;
   std::vector<Move> moves;
   std::function<void(TestGameObject*)> onTick;

   DECLARE_CONOBJECT(TestGameObject);
};

/// A game connection whose packets wait in an outbox until the test delivers or drops them. In place of the
/// game connection's own game data the client's packets carry only its moves, the server's only the
/// acknowledgement and, with a control object, that object's state (whether or not it is ghosted), after
/// which the client replays the moves not yet acknowledged.
class GameWire : public PacketOutbox<GameConnection>
{
   typedef PacketOutbox<GameConnection> Parent;

public:
   void writePacket(BitStream* stream, PacketNotify* note) override
   {
      if (isConnectionToServer())
         mMoveList.writeMovePacket(stream);
      else
      {
         mMoveList.writeAck(stream);
         if (stream->writeFlag(sendControlState && getControlObject()))
            getControlObject()->writePacketData(this, stream);
      }
      NetConnection::writePacket(stream, note);
   }

   void readPacket(BitStream* stream) override
   {
      if (isConnectionToServer())
      {
         mMoveList.readAck(stream);
         if (stream->readFlag() && getControlObject())
         {
            getControlObject()->readPacketData(this, stream);
            mMoveList.resetClientMoves();
         }
      }
      else
         mMoveList.readMovePacket(stream);
      NetConnection::readPacket(stream);
      if (isConnectionToServer())
         ClientProcessList::get().clientCatchup(this);
   }

   /// Ghosting on without the start-up the game connection's own work does.
   void startGhosting()
   {
      mScoping = true;
      mGhosting = true;
   }

   /// Delivers (or, where drop says so, loses) every waiting packet in order.
   void flush(const std::function<bool()>& drop = {})
   {
      Parent::flush([&drop](size_t) { return drop && drop(); });
   }

   bool sendControlState = true;

   DECLARE_CONOBJECT(GameWire);
};

/// A scope object that puts the objects a test lists in scope.
class TestScope : public NetObject
{
   typedef NetObject Parent;

public:
   void onCameraScopeQuery(NetConnection* connection, CameraScopeQuery*) override
   {
      for (NetObject* object : visible)
         connection->objectInScope(object);
   }
   std::vector<NetObject*> visible;
   DECLARE_CONOBJECT(TestScope);
};

/// A client and a server game connection joined by wires, both established; the client is the process's
/// connection to its server and the server is in the client group.
inline void makeGamePair(SimObjectPtr<GameWire>& client, SimObjectPtr<GameWire>& server)
{
   client = new GameWire;
   server = new GameWire;
   client->registerObject();
   server->registerObject();
   client->peer = server;
   server->peer = client;
   client->onConnectionEstablished(true);
   server->onConnectionEstablished(false);
   client->setEstablished();
   server->setEstablished();
   // A packet of 30 moves needs more room than the default rate gives (and the rate fields hold 10 bits).
   client->setCurrentRate(32, 1000);
   server->setCurrentRate(32, 1000);
}

/// What a client's move list does with a server's acknowledgement that every move below index was consumed.
inline void acknowledge(MoveList& list, U32 index)
{
   std::vector<U8> buffer(8);
   BitStream stream(buffer.data(), S32(buffer.size()));
   stream.writeInt(S32(index), 32);
   stream.setCurPos(0);
   list.readAck(&stream);
}

/// A registered client-side object (a ghost without a connection).
inline TestGameObject* makeClientObject(U32 placementFlags = 0)
{
   auto* object = new TestGameObject(placementFlags);
   object->markAsGhost(0);
   object->registerObject();
   return object;
}

inline TestGameObject* makeServerObject(U32 placementFlags = 0)
{
   auto* object = new TestGameObject(placementFlags);
   object->registerObject();
   return object;
}

/// A game pair whose connections each control their side's copy of one object, driven frame by frame.
class GamePairTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      MoveManager::init();
      makeGamePair(client, server);
      serverObject = makeServerObject();
      clientObject = makeClientObject();
      server->setControlObject(serverObject);
      client->setControlObject(clientObject);
   }
   void TearDown() override
   {
      Con::setVariable("mvRightAction", "0");
      Con::setVariable("mvYaw", "0");
      for (SimObjectPtr<TestGameObject>* object : {&clientObject, &serverObject})
         if (*object)
            (*object)->deleteObject();
      for (SimObjectPtr<GameWire>* connection : {&client, &server})
         if (*connection)
            (*connection)->deleteObject();
   }

   /// Input for the next move: each frame's differs.
   void setInput(U32 frame)
   {
      Con::setFloatVariable("mvRightAction", F32(S32(frame % 7) - 3) / 4.0f);
      Con::setFloatVariable("mvYaw", F32(frame % 5) / 8.0f);
   }

   /// One frame of 32 ms on both sides: the client collects and ticks a move and sends, the server ticks
   /// and answers; drop decides for each packet whether the wire loses it.
   void frame(const std::function<bool()>& drop = {})
   {
      ClientProcessList::get().advanceTime(32);
      client->send();
      client->flush(drop);
      ServerProcessList::get().advanceTime(32);
      server->send();
      server->flush(drop);
   }

   SimObjectPtr<GameWire> client;
   SimObjectPtr<GameWire> server;
   SimObjectPtr<TestGameObject> serverObject;
   SimObjectPtr<TestGameObject> clientObject;
};
