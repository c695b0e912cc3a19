// The network test classes and their script entry points.
#include "sim/netTestObjects.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

// Moves a text over a connection in two ways. An event is built by msg, written by pack, read back
// by unpack on the other side and printed by process. The object keeps its text in a fixed buffer;
// setMessage marks it changed, packUpdate writes it and unpackUpdate prints it on arrival.
IMPLEMENT_CO_NETEVENT_V1(SimpleMessageEvent);
IMPLEMENT_CO_NETOBJECT_V1(SimpleNetObject);

SimpleMessageEvent::SimpleMessageEvent(const char* message)
{
   mGuaranteeType = GuaranteedOrdered;
   if (message)
      mMessage = dStrdup(message);
}

SimpleMessageEvent::~SimpleMessageEvent()
{
   dFree(mMessage);
}

void SimpleMessageEvent::pack(NetConnection* connection, BitStream* stream)
{
   // A null message travels as an empty string, so unpack has a string to read in either case.
   VARNOK_UNUSED(connection);
   stream->writeString(mMessage ? mMessage : "", 255);
}

void SimpleMessageEvent::write(NetConnection* connection, BitStream* stream)
{
   pack(connection, stream);
}

void SimpleMessageEvent::unpack(NetConnection* connection, BitStream* stream)
{
   VARNOK_UNUSED(connection);
   // Room for the 255 characters pack may write, plus the terminator.
   char buffer[256];
   stream->readString(buffer);
   dFree(mMessage);
   mMessage = dStrdup(buffer);
}

void SimpleMessageEvent::process(NetConnection* connection)
{
   VARNOK_UNUSED(connection);
   Con::printf("RMSG %d  %s", S32(mSourceId), mMessage ? mMessage : "");
}

SimpleNetObject::SimpleNetObject()
{
   mNetFlags = Ghostable | ScopeAlways;
   dStrcpy(mMessage, "Hello World!", sizeof(mMessage));
}

void SimpleNetObject::setMessage(const char* message)
{
   setMaskBits(MessageMask);
   dStrcpy(mMessage, message ? message : "", sizeof(mMessage));
}

// The text is the whole state, so the mask is ignored and the full text is written each time.
// Returning 0 reports that no state bits are left to send.
U32 SimpleNetObject::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   VARNOK_UNUSED(connection);
   VARNOK_UNUSED(mask);
   stream->writeString(mMessage, 255);
   return 0;
}

void SimpleNetObject::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   VARNOK_UNUSED(connection);
   stream->readString(mMessage);
   Con::printf("Got message: %s", mMessage);
}

ConsoleFunction(msg, void, 3, 3,
                "(NetConnection id, string message)Send a SimpleNetObject message to the specified connection.")
{
   NetConnection* connection;
   if (Sim::findObject(argv[1], connection))
      connection->postNetEvent(new SimpleMessageEvent(argv[2]));
}

ConsoleMethod(SimpleNetObject, setMessage, void, 3, 3, "(string msg)")
{
   object->setMessage(argv[2]);
}
