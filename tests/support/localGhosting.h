// Ghosting over an in-process connection pair as a game runs it: the server side ghosts to the client side,
// and both clocks run while each side sends when it may.
#pragma once

#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"
#include "platform/platformTime.h"
#include "sim/netConnection.h"
#include "sim/netObject.h"

/// Switches ghosting on from the server side to the client side; the server side joins the client group,
/// as a game's connections do.
inline void startLocalGhosting(NetConnection* client, NetConnection* server)
{
   Sim::getClientGroup()->addObject(server);
   server->setGhostFrom(true);
   client->setGhostTo(true);
   server->activateGhosting();
}

/// Runs both clocks for ms, 1 ms a step: each step hands the dirty objects' bits to their ghosts, then lets
/// each side that still exists send when it may.
inline void runLocalPair(NetConnection* server, NetConnection* client, U32 ms)
{
   const SimObjectPtr<NetConnection> sides[2] = {server, client};
   for (U32 i = 0; i < ms; ++i)
   {
      NetObject::collapseDirtyList();
      Platform::advanceTime(1);
      Sim::advanceTime(1);
      for (const SimObjectPtr<NetConnection>& side : sides)
         if (side)
            side->checkPacketSend(false);
   }
}
