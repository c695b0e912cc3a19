// ClientProcessList and ServerProcessList: the two lists that tick every game object in 32 ms steps.
//
// The server list ticks the server's objects; a control object consumes its connection's moves there,
// within the connection's move credit. The client list ticks the ghosts: the control object only with the
// client's own moves, all of them in order, every other ghost with no move; between ticks it interpolates
// every ghost and advances its per-frame animation, and after each packet from the server it replays the
// moves the server has not acknowledged yet (clientCatchup).
//
// Placement: ordered objects (NetOrdered) go by their order guid, which the server hands out and the
// client receives with the datablock; tick-last objects (TickLast) come after all others; the rest are
// placed at the front. Main thread only.
#pragma once

#include "sim/processList.h"

class GameConnection;
class GameBase;

class ClientProcessList : public ProcessList
{
   typedef ProcessList Parent;

public:
   /// Steps the client's physics world, then ticks the objects.
   void advanceObjects() override;
   /// Places a game object (anything else is ignored).
   void addObject(ProcessObject* object) override;
   /// Nothing at all while the connection to the server is backlogged; otherwise ticks, interpolates
   /// every object and advances each by the frame time.
   bool advanceTime(U32 timeDelta) override;

   /// Re-simulates the control object through the moves the server has not acknowledged, from the
   /// state the last packet brought.
   void clientCatchup(GameConnection* connection);

   /// Plays a demo's blocks up to the next move; false when the playback failed or ended. The demo
   /// playback installs it; unset, no connection plays a demo.
   typedef bool (*DemoTickHook)(GameConnection* connection);
   static void setDemoTickHook(DemoTickHook hook);

   static ClientProcessList& get();

protected:
   void onAdvanceObjects() override;
   void onTickObject(ProcessObject* object) override;
};

class ServerProcessList : public ProcessList
{
   typedef ProcessList Parent;

public:
   /// Steps the server's physics world, ticks the objects, then gives every game connection one more
   /// move credit.
   void advanceObjects() override;
   /// Places a game object (anything else is ignored); ordered objects get the next order guid.
   void addObject(ProcessObject* object) override;

   static ServerProcessList& get();

protected:
   void onTickObject(ProcessObject* object) override;
   /// Ticks the control object of an AI-controlled connection with the moves the connection hands out.
   static void tickAIMoves(GameConnection* connection, GameBase* object);
};
