// AIConnection: a client connection without a network peer, played by script: the one move it hands the
// server each tick is written field by field by script methods.
#pragma once

#include "V3D/gameConnection.h"
#include "V3D/move.h"

class AIConnection : public GameConnection
{
   typedef GameConnection Parent;

public:
   AIConnection();

   using GameConnection::getMoveList;
   /// The current move, count 1; the move stays as it is for the next tick.
   void getMoveList(Move** moves, U32* count) override;

   Move& getMove() { return mMove; }
   /// Sets a field by name ("x", "y", "z", "yaw", "pitch", "roll", any case): axes clamped to [-1, 1],
   /// rotations to [-2pi, 2pi] and then taken into [0, 2pi). An unknown name changes nothing.
   void setMoveField(const char* field, F32 value);
   /// The field's value; 0 for an unknown name.
   F32 getMoveField(const char* field) const;
   /// Indices outside 0..8 are ignored (false when read).
   void setMoveTrigger(S32 index, bool set);
   bool getMoveTrigger(S32 index) const;

   /// Makes the connection known to the server's script as a client: it joins the client group, and
   /// "onConnect" hears the given arguments after the connection's id; "onDrop" follows when it goes.
   void joinClients(S32 argc, const char** argv);

   DECLARE_CONOBJECT(AIConnection);

protected:
   Move mMove = NullMove;
};
