// The script methods of net objects: scoping to one client, scope always, and the in-process links.
#include "console/console.h"
#include "console/objects/sim.h"
#include "sim/netConnection.h"
#include "sim/netObject.h"

// These methods let scripts steer scoping and read the in-process links. Scoping calls look up the
// connection by the script's argument and log an error when it is not found. Forcing scope is a
// flag on the ghost record, so scopeToClient first calls objectInScope and then flags the record
// if there is one; a connection that is not scoping is left alone without a message.
ConsoleMethod(NetObject, scopeToClient, void, 3, 3,
              "(NetConnection %client)Cause the NetObject to be forced as scoped on the specified NetConnection.")
{
   NetConnection* connection;
   if (!Sim::findObject(argv[2], connection))
   {
      Con::errorf("NetObject::scopeToClient: Couldn't find connection %s", argv[2]);
      return;
   }
   if (!connection->isScoping())
      return;
   connection->objectInScope(object);
   if (GhostInfo* info = connection->findGhostInfo(object))
      info->flags |= GhostInfo::ScopeLocalAlways;
}

ConsoleMethod(NetObject, clearScopeToClient, void, 3, 3,
              "clearScopeToClient(%client)Undo the effects of a scopeToClient() call.")
{
   NetConnection* connection;
   if (!Sim::findObject(argv[2], connection))
   {
      Con::errorf("NetObject::clearScopeToClient: Couldn't find connection %s", argv[2]);
      return;
   }
   // Only the forcing flag goes; the record stays, and without a record nothing happens.
   if (GhostInfo* info = connection->findGhostInfo(object))
      info->flags &= ~U32(GhostInfo::ScopeLocalAlways);
}

ConsoleMethod(NetObject, setScopeAlways, void, 2, 2, "Always scope this object on all connections.")
{
   object->setScopeAlways();
}

// Gives -1 for an object that was never marked as a ghost.
ConsoleMethod(NetObject, getGhostID, S32, 2, 2, "")
{
   return object->getNetIndex();
}

ConsoleMethod(NetObject, getClientObject, S32, 2, 2,
              "Short-Circuit-Netorking: this is only valid for a local-client / singleplayer situation.")
{
   // Zero tells the script that no ghost is linked.
   NetObject* client = object->getClientObject();
   return client ? S32(client->getId()) : 0;
}

ConsoleMethod(NetObject, getServerObject, S32, 2, 2,
              "Short-Circuit-Netorking: this is only valid for a local-client / singleplayer situation.")
{
   NetObject* server = object->getServerObject();
   return server ? S32(server->getId()) : 0;
}
