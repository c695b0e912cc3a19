// GameConnection: the connection between a game client and its server. It carries the player's moves to
// the server and names the object the client controls with them.
//
// What is here is what the process lists and the moves use of it: its move list, its control object and
// the client's connection to its server. The handshake, the game data of each packet and the camera object
// build on it.
#pragma once

#include "V3D/moveList.h"
#include "sim/netConnection.h"

class GameBase;

class GameConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   /// The demo block type of one collected move.
   static constexpr U32 DemoMoveBlock = 2;

   GameConnection();
   ~GameConnection() override;

   MoveList* getMoveList() { return &mMoveList; }
   const MoveList* getMoveList() const { return &mMoveList; }

   /// The object this connection drives with its moves; null when none.
   GameBase* getControlObject() const { return mControlObject; }
   /// Hands the object this connection's moves: the old control object loses its controlling client and
   /// the new one gets this connection.
   void setControlObject(GameBase* object);

   /// The client's connection to its server, while it is a game connection; null otherwise.
   static GameConnection* getConnectionToServer();

   bool canRemoteCreate() override { return true; }
   /// The initiating side becomes the client's connection to its server.
   void onConnectionEstablished(bool isInitiator) override;
   /// A malformed packet ends the connection.
   void connectionError(const char* errorString) override;
   void onRemove() override;

   DECLARE_CONOBJECT(GameConnection);

protected:
   SimObjectPtr<GameBase> mControlObject;
   MoveList mMoveList;
};
