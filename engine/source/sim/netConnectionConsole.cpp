// The script methods of net connections.
#include "console/console.h"
#include "console/objects/sim.h"
#include "platform/platformNet.h"
#include "sim/netConnection.h"
#include "sim/netInterface.h"
#include "sim/netObject.h"

// Exposes a connection's state and actions to script as thin wrappers: each turns its string
// arguments into native values, calls the connection in object, and converts the result back.
// Script arguments start at argv[2], so a count of 2 means the method takes none and 3 means it
// takes one. Objects cross this boundary as integer ids, with 0 or -1 standing for failure
// depending on the method.
ConsoleMethod(NetConnection, transmitPaths, void, 2, 2, "conn.transmitPaths();")
{
   if (NetConnection::smPathHooks.transmitPaths)
      NetConnection::smPathHooks.transmitPaths(object);
   // Set even when no hook is installed, so the flag alone does not prove that any paths went out.
   object->setPathsSent(true);
}

// Resets only the flag that transmitPaths sets; no path hook is called.
ConsoleMethod(NetConnection, clearPaths, void, 2, 2, "conn.clearPaths();")
{
   object->setPathsSent(false);
}

ConsoleMethod(NetConnection, getAddress, const char*, 2, 2, "Returns the address we're connected to.")
{
   if (object->isLocalConnection())
      return "local";
   // The text must outlive this call, so it goes into the console's return buffer and not a local
   // array.
   char* buffer = Con::getReturnBuffer(256);
   Net::addressToString(object->getNetAddress(), buffer);
   return buffer;
}

ConsoleMethod(NetConnection, setSimulatedNetParams, void, 4, 4, "(float packetLoss, int delay)")
{
   // A negative delay means none, not one of nearly 50 days.
   const S32 delay = dAtoi(argv[3]);
   object->setSimulatedNetParams(dAtof(argv[2]), delay > 0 ? U32(delay) : 0);
}

ConsoleMethod(NetConnection, getPing, S32, 2, 2, "conn.getPing()")
{
   return S32(object->getRoundTripTime());
}

ConsoleMethod(NetConnection, getPacketLoss, S32, 2, 2, "conn.getPacketLoss()")
{
   // Turns a fraction into a whole percentage, cutting the rest: 0.257 gives 25.
   return S32(100 * object->getPacketLoss());
}

ConsoleMethod(NetConnection, checkMaxRate, void, 2, 2, "conn.checkMaxRate()")
{
   object->checkMaxRate();
}

ConsoleMethod(NetConnection, resolveGhostID, S32, 3, 3,
              "( S32 ghostID ) Convert a ghost id from this connection to a real id.")
{
   NetObject* ghost = object->resolveGhost(dAtoi(argv[2]));
   // An index that resolves to no object yields 0.
   return ghost ? S32(ghost->getId()) : 0;
}

ConsoleMethod(NetConnection, resolveObjectFromGhostIndex, S32, 3, 3,
              "( S32 ghostIdx) Convert a ghost index from this connection to a real id.")
{
   NetObject* parent = object->resolveGhostParent(dAtoi(argv[2]));
   return parent ? S32(parent->getId()) : 0;
}

ConsoleMethod(NetConnection, getGhostID, S32, 3, 3,
              "( S32 realID ) Convert a real id to the ghost id for this connection.")
{
   // The cast gives null both for an unknown object and for one that is not a NetObject, so both
   // end in -1.
   NetObject* target = dynamic_cast<NetObject*>(Sim::findObject(argv[2]));
   if (!target)
   {
      Con::printf("NetConnection::serverToGhostID - could not find specified object");
      return -1;
   }
   return object->getGhostIndex(target);
}

ConsoleMethod(NetConnection, connect, void, 3, 3,
              "(string remoteAddress) Connects this NC object to the remote address.")
{
   NetAddress address;
   if (!Net::parseAddress(argv[2], &address))
   {
      Con::errorf("NetConnection::connect: invalid address - %s", argv[2]);
      return;
   }
   // The address must be set before startConnection, which is handed only the connection itself.
   object->setNetAddress(address);
   if (NetInterface* net = NetInterface::get())
      net->startConnection(object);
}

ConsoleMethod(NetConnection, connectLocal, const char*, 2, 2,
              "Connects a connection to the server running in the same process.")
{
   // A failed connect deletes this very object; it stays in memory until the method has returned.
   SimObjectHold hold(object);
   return object->connectLocal();
}

ConsoleMethod(NetConnection, getGhostsActive, S32, 2, 2, "()Returns number of ghosts active.")
{
   return object->getGhostsActive();
}
