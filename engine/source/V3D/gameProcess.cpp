// The client and server process lists: placement, the ticks of control objects with their moves, the
// client's interpolation and catch-up, and the process-wide lists the main loop advances.
#include "V3D/gameProcess.h"

#include "V3D/fx/cameraFXMgr.h"
#include "V3D/gameBase.h"
#include "V3D/gameConnection.h"
#include "console/console.h"
#include "console/objects/simSet.h"
#include "physics/physics.h"
#include "platform/profiler.h"

#include <algorithm>
#include <vector>

namespace
{
   ClientProcessList::DemoTickHook sDemoTickHook = nullptr;
   /// The server's order guids: 16 bits, never 0.
   U16 sNextOrderGUID = 0;

   U32 nextOrderGUID()
   {
      if (++sNextOrderGUID == 0)
         ++sNextOrderGUID;
      return sNextOrderGUID;
   }

   /// Where a game object goes: ordered and tick-last objects at the end, the rest in front.
   void placeObject(ProcessList& list, GameBase* object, bool server)
   {
      ProcessObject* head = list.getHead();
      if (object->getNetFlags() & GameBase::NetOrdered)
      {
         if (server)
            object->mOrderGUID = nextOrderGUID();
         object->plLinkBefore(head);
         list.setDirty();
      }
      else if (!(object->getNetFlags() & GameBase::TickLast))
         object->plLinkAfter(head);
      else
      {
         object->mOrderGUID = GameBase::TickLastOrderGUID;
         object->plLinkBefore(head);
      }
   }

   /// The moves a tick hands a control object, copied: a tick may change the queue.
   struct MoveBatch
   {
      Move moves[MoveList::MaxMoveCredit];
      U32 count = 0;

      void take(MoveList& list)
      {
         Move* queued = nullptr;
         U32 queuedCount = 0;
         list.getMoves(&queued, &queuedCount);
         count = std::min(queuedCount, U32(MoveList::MaxMoveCredit));
         std::copy(queued, queued + count, moves);
      }
   };

   /// The connection whose control object this is, when it has one.
   GameConnection* controllingConnection(GameBase* object)
   {
      GameConnection* connection = object->getControllingClient();
      return connection && connection->getControlObject() == object ? connection : nullptr;
   }
}

ProcessList& ProcessList::getServerProcessList()
{
   return ServerProcessList::get();
}

ProcessList& ProcessList::getClientProcessList()
{
   return ClientProcessList::get();
}

//-----------------------------------------------------------------------------
// Client

ClientProcessList& ClientProcessList::get()
{
   static ClientProcessList list;
   return list;
}

void ClientProcessList::setDemoTickHook(DemoTickHook hook)
{
   sDemoTickHook = hook;
}

void ClientProcessList::addObject(ProcessObject* object)
{
   if (GameBase* game = dynamic_cast<GameBase*>(object))
      placeObject(*this, game, false);
}

bool ClientProcessList::advanceTime(U32 timeDelta)
{
   PROFILE_SCOPE(AdvanceClientTime);
   // Every move is ticked and the server acknowledges none: ticking on would run the control object
   // ahead of what the client can ever send, so everything waits.
   // A recording's acknowledgements come with its ticks, so a playback never waits for them.
   if (GameConnection* connection = GameConnection::getConnectionToServer())
      if (connection->getMoveList()->isBacklogged() && !connection->isPlayingBack())
         return false;

   const bool ticked = Parent::advanceTime(timeDelta);

   const F32 delta = mLastDelta;
   forEachObject([delta](ProcessObject* object) {
      GameBase* game = dynamic_cast<GameBase*>(object);
      if (game && game->isTicking())
         game->interpolateTick(delta);
   });

   const F32 dt = F32(timeDelta) / 1000.0f;
   getCameraFXManager().advanceTime(dt);
   forEachObject([dt](ProcessObject* object) {
      if (GameBase* game = dynamic_cast<GameBase*>(object))
         game->advanceTime(dt);
   });
   return ticked;
}

void ClientProcessList::onAdvanceObjects()
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   if (connection && connection->isPlayingBack() && sDemoTickHook)
   {
      SimObjectPtr<GameConnection> alive = connection;
      if (!sDemoTickHook(connection))
         return;
      connection = alive;
   }
   if (connection)
      connection->getMoveList()->clientTick();
   SimObjectPtr<GameConnection> traced = connection;
   advanceObjects();
   if (!traced.isNull())
      traced->traceControlObject();
}

void ClientProcessList::advanceObjects()
{
   if (Physics* world = Physics::getPhysicsWorld(false))
      world->simulate();
   Parent::advanceObjects();
}

void ClientProcessList::onTickObject(ProcessObject* pobject)
{
   GameBase* object = dynamic_cast<GameBase*>(pobject);
   if (!object)
      return;
   SimObjectHold hold(object);

   if (GameConnection* connection = controllingConnection(object))
   {
      // The control object ticks only with the client's own moves, one a tick; without one it waits.
      MoveList* list = connection->getMoveList();
      Move* pending = nullptr;
      U32 count = 0;
      list->getMoves(&pending, &count);
      if (!count)
         return;
      Move move = pending[0];
      if (object->isTicking())
         object->processTick(&move);
      if (hold.deleted())
         return;
      if (object->getControllingClient())
      {
         const U32 checksum = object->getPacketDataChecksum(connection) & Move::ChecksumMask;
         list->getMoves(&pending, &count);
         if (count && pending[0].id == move.id)
            pending[0].checksum = checksum;
      }
      list->clearMoves(1);
      return;
   }
   if (object->isTicking())
      object->processTick(nullptr);
}

void ClientProcessList::clientCatchup(GameConnection* connection)
{
   PROFILE_SCOPE(ClientCatchup);
   GameBase* object = connection->getControlObject();
   if (!object)
      return;
   SimObjectHold hold(object);

   // Copied: a tick may change the queue.
   Move* pending = nullptr;
   U32 count = 0;
   connection->getMoveList()->getMoves(&pending, &count);
   std::vector<Move> moves(pending, pending + count);

   mPreTick.trigger();
   if (object->isTicking())
      for (const Move& move : moves)
      {
         if (hold.deleted())
            break;
         object->processTick(&move);
      }
   connection->getMoveList()->clearMoves(U32(moves.size()));
}

//-----------------------------------------------------------------------------
// Server

ServerProcessList& ServerProcessList::get()
{
   static ServerProcessList list;
   return list;
}

void ServerProcessList::addObject(ProcessObject* object)
{
   if (GameBase* game = dynamic_cast<GameBase*>(object))
      placeObject(*this, game, true);
}

void ServerProcessList::advanceObjects()
{
   if (Physics* world = Physics::getPhysicsWorld(true))
      world->simulate();
   Parent::advanceObjects();

   if (SimGroup* clients = Sim::getClientGroup())
      for (SimObject* member : *clients)
         if (GameConnection* connection = dynamic_cast<GameConnection*>(member))
            connection->getMoveList()->addCredit(1);
}

void ServerProcessList::tickAIMoves(GameConnection* connection, GameBase* object)
{
   // A connection without a peer has no credit, acknowledgements or checksums: it hands out the moves
   // of this tick, and they are ticked as they are.
   SimObjectPtr<GameConnection> alive = connection;
   SimObjectHold hold(object);
   // Held while its moves are copied: building them runs script, which may delete it.
   SimObjectHold holdConnection(connection);
   Move* handed = nullptr;
   U32 count = 0;
   connection->getMoveList(&handed, &count);
   std::vector<Move> moves(handed, handed + count);
   for (const Move& move : moves)
   {
      if (alive.isNull() || hold.deleted() || connection->getControlObject() != object)
         break;
      if (object->isTicking())
         object->processTick(&move);
   }
}

void ServerProcessList::onTickObject(ProcessObject* pobject)
{
   GameBase* object = dynamic_cast<GameBase*>(pobject);
   if (!object)
      return;
   SimObjectHold hold(object);

   GameConnection* connection = controllingConnection(object);
   if (connection && connection->isAIControlled())
   {
      tickAIMoves(connection, object);
      return;
   }
   if (connection)
   {
      SimObjectPtr<GameConnection> alive = connection;
      MoveList* list = connection->getMoveList();
      MoveBatch batch;
      batch.take(*list);

      U32 handled = 0;
      for (; handled < batch.count; ++handled)
      {
         if (alive.isNull() || hold.deleted() || connection->getControlObject() != object)
            break;
         Move& move = batch.moves[handled];
         if (object->isTicking())
            object->processTick(&move);
         if (alive.isNull() || hold.deleted() || connection->getControlObject() != object)
         {
            handled++;
            break;
         }
         // The client sent the checksum of its own state after the move: a different one here means the
         // two simulations parted at this move.
         const U32 checksum = object->getPacketDataChecksum(connection) & Move::ChecksumMask;
         if (checksum != move.checksum)
            if (Move* queued = list->getQueuedMove(handled))
               if (queued->id == move.id)
                  queued->checksum = Move::ChecksumMismatch;
      }
      if (!alive.isNull())
         list->clearMoves(handled);
      return;
   }
   if (object->isTicking())
      object->processTick(nullptr);
}

//-----------------------------------------------------------------------------
// Console

ConsoleFunction(dumpProcessList, void, 1, 1, "dumpProcessList();")
{
   Con::printf("client process list:");
   ClientProcessList::get().dump();
   Con::printf("server process list:");
   ServerProcessList::get().dump();
}
