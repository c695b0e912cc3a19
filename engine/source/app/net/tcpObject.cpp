// TCPObject: the socket table, line splitting and the script callbacks.
#include "app/net/tcpObject.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"

#include <cerrno>
#include <cstdlib>

// Turns the socket layer's signals into calls on the object that owns the socket, and the bytes of
// a stream into lines for the script. Objects with a socket sit in a shared table of chained
// buckets where the static receivers look them up, so mSocket and the table must change together:
// unfile() runs while mSocket still holds the old value, file() once it holds the new one.
// Received bytes go from onStreamData through receiveBytes and splitLine to handleLine. A script
// callback may delete the object or change its socket, so code that runs after one must not assume
// either is unchanged.
IMPLEMENT_CONOBJECT(TCPObject);

TCPObject* TCPObject::smTable[256] = {};
U32 TCPObject::smConstructed = 0;

namespace
{
   U32 bucketOf(NetSocket socket)
   {
      // The low eight bits choose the bucket: sockets 5 and 261 both land in bucket 5, and find()
      // tells them apart by comparing mSocket.
      return U32(socket) & 255;
   }

   U32 maxLineLength()
   {
      // Read again for each piece that is held, so a script can change the limit in the middle of
      // a stream. Zero and negative values fall back to the default.
      const S32 limit = Con::getIntVariable("Pref::TCPObject::maxLineLength", TCPObject::DefaultMaxLineLength);
      return limit > 0 ? U32(limit) : U32(TCPObject::DefaultMaxLineLength);
   }
}

TCPObject::TCPObject()
{
   // smConstructed counts the objects alive now. The first one subscribes the static receivers,
   // the last one to go removes them, and a later object subscribes them again.
   if (smConstructed++ == 0)
   {
      Net::connectionAccepted.notify(&TCPObject::onConnectionAccepted, 0.5f);
      Net::streamDataReceived.notify(&TCPObject::onStreamData, 0.5f);
      Net::socketStateChanged.notify(&TCPObject::onStateChanged, 0.5f);
   }
}

TCPObject::~TCPObject()
{
   dropSocket();
   if (--smConstructed == 0)
   {
      Net::connectionAccepted.remove(&TCPObject::onConnectionAccepted);
      Net::streamDataReceived.remove(&TCPObject::onStreamData);
      Net::socketStateChanged.remove(&TCPObject::onStateChanged);
   }
}

bool TCPObject::processArguments(S32 argc, const char** argv)
{
   // Without an argument the object starts with no socket and gets one from connect() or listen().
   // More than one argument is refused.
   if (argc == 0)
      return true;
   if (argc > 1)
      return false;
   // The socket of a connection a listening object accepted.
   mSocket = NetSocket(std::strtol(argv[0], nullptr, 10));
   file();
   return true;
}

bool TCPObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (SimGroup* group = Sim::getTCPGroup())
      group->addObject(this);
   return true;
}

void TCPObject::file()
{
   // The object must not be filed already: if it were the head of its bucket, mNext would point to
   // itself and walks of the chain would never end.
   if (mSocket == InvalidSocket)
      return;
   TCPObject*& head = smTable[bucketOf(mSocket)];
   mNext = head;
   head = this;
}

void TCPObject::unfile()
{
   if (mSocket == InvalidSocket)
      return;
   // The link is the pointer that leads to the object, either the bucket head or a neighbour's
   // mNext, so removing the first object needs no special case.
   for (TCPObject** link = &smTable[bucketOf(mSocket)]; *link; link = &(*link)->mNext)
      if (*link == this)
      {
         *link = mNext;
         break;
      }
   mNext = nullptr;
}

TCPObject* TCPObject::find(NetSocket socket)
{
   if (socket == InvalidSocket)
      return nullptr;
   for (TCPObject* object = smTable[bucketOf(socket)]; object; object = object->mNext)
      if (object->mSocket == socket)
         return object;
   return nullptr;
}

void TCPObject::dropSocket()
{
   // Must come before mSocket is cleared, because the bucket is computed from it. Once unfiled,
   // the object is no longer found by signals for the old socket. A held partial line is thrown
   // away here, whereas handleDisconnect delivers it.
   unfile();
   if (mSocket != InvalidSocket)
      Net::closeConnection(mSocket);
   mSocket = InvalidSocket;
   dFree(mPartial);
   mPartial = nullptr;
   mPartialLength = 0;
}

void TCPObject::connect(const char* address)
{
   dropSocket();
   mSocket = Net::openConnection(address);
   // If no socket could be opened, file() does nothing and the object simply stays without one.
   file();
}

void TCPObject::listen(U16 port)
{
   dropSocket();
   mSocket = Net::openListenSocket(port);
   file();
}

void TCPObject::disconnect()
{
   dropSocket();
}

NetResult TCPObject::send(const U8* bytes, U32 count)
{
   return Net::sendOnSocket(mSocket, bytes, S32(count));
}

char* TCPObject::takePartialLine()
{
   // The members are cleared before the caller delivers the line: a callback that disconnects or
   // deletes the object reaches dropSocket, which would otherwise free the text still in use.
   char* line = mPartial;
   mPartial = nullptr;
   mPartialLength = 0;
   return line;
}

U32 TCPObject::receiveBytes(U8* bytes, U32 count)
{
   return splitLine(bytes, 0, count);
}

U32 TCPObject::splitLine(U8* bytes, U32 start, U32 count)
{
   U32 end = start;
   // A zero byte ends a line just as a newline does.
   while (end < count && bytes[end] != '\n' && bytes[end] != 0)
      ++end;
   const bool terminated = end < count;

   // A complete line with nothing held is delivered from the receive buffer itself, without a copy
   // and without regard to the limit. For "ab\r\n", end is 3, bytes 2 and 3 become zero, the
   // script gets "ab" and 4 is returned.
   if (terminated && !mPartial)
   {
      bytes[end] = 0;
      if (end > start && bytes[end - 1] == '\r')
         bytes[end - 1] = 0;
      handleLine(reinterpret_cast<const char*>(bytes + start));
      return end + 1;
   }

   // The start of a line that continues in later data. It is held only below the limit: a peer that
   // never ends its line gets it back in pieces of the limit's length instead of filling memory.
   const U32 limit = maxLineLength();
   const U32 room = limit > mPartialLength ? limit - mPartialLength : 0; // 0 only when the limit was lowered
   U32 take = end - start;
   // With a limit of 10 and 8 bytes held, room is 2. "abcd" without an end is cut to "ab", ten
   // bytes are delivered and "cd" is left for the next call; "ab\n" just fits and goes out as one
   // whole line.
   const bool full = take > room || (take == room && !terminated);
   if (full)
      take = room;
   char* grown = static_cast<char*>(dRealloc(mPartial, mPartialLength + take + 1));
   dMemcpy(grown + mPartialLength, bytes + start, take);
   mPartial = grown;
   mPartialLength += take;
   mPartial[mPartialLength] = 0;

   if (full)
   {
      Con::warnf("TCPObject::splitLine - a line reached %u bytes without an end; delivering it in pieces",
                 mPartialLength);
      char* line = takePartialLine();
      handleLine(line);
      dFree(line);
      // This can be 0 when the limit was lowered below what is held: the held text is delivered,
      // no new byte is used, and the next call starts with nothing held.
      return start + take;
   }
   if (!terminated)
      return count;

   // The test runs on the joined text because the carriage return may have arrived in earlier
   // data: "ab\r" followed by "\n" still gives "ab".
   if (mPartialLength > 0 && mPartial[mPartialLength - 1] == '\r')
      mPartial[mPartialLength - 1] = 0;
   char* line = takePartialLine();
   // From here on only locals are used, since the callback may have deleted the object.
   handleLine(line);
   dFree(line);
   return end + 1;
}

void TCPObject::handleLine(const char* line)
{
   Con::executef3(this, "onLine", line);
}

void TCPObject::handleNameResolved()
{
   Con::executef2(this, "onDNSResolved");
}

void TCPObject::handleNameFailed()
{
   Con::executef2(this, "onDNSFailed");
}

void TCPObject::handleConnected()
{
   Con::executef2(this, "onConnected");
}

void TCPObject::handleConnectFailed()
{
   Con::executef2(this, "onConnectFailed");
}

void TCPObject::handleConnectRequest(const NetAddress& address, NetSocket socket)
{
   char addressText[256];
   Net::addressToString(address, addressText);
   char socketText[16];
   dSprintf(socketText, sizeof(socketText), "%d", S32(socket));
   Con::executef4(this, "onConnectRequest", addressText, socketText);
}

void TCPObject::handleDisconnect()
{
   // Delivering the unfinished last line runs script that may delete this object, in which case
   // "onDisconnect" must not be called on it.
   SimObjectPtr<SimObject> alive(this);
   if (mPartial)
   {
      char* line = takePartialLine();
      handleLine(line);
      dFree(line);
      if (alive.isNull())
         return;
   }
   Con::executef2(this, "onDisconnect");
}

void TCPObject::onConnectionAccepted(NetSocket listener, NetSocket socket, NetAddress address)
{
   if (TCPObject* object = find(listener))
      object->handleConnectRequest(address, socket);
}

void TCPObject::onStreamData(NetSocket socket, RawData data)
{
   TCPObject* object = find(socket);
   if (!object)
   {
      Con::printf("Got bad connected receive event.");
      return;
   }
   // A callback may delete the object or give it another socket: then the rest is not its data.
   SimObjectPtr<SimObject> alive(object);
   U8* bytes = reinterpret_cast<U8*>(data.data);
   U32 remaining = data.size;
   bool stalled = false; // a call may only hand over what was held; a second one in a row is a fault
   while (remaining > 0)
   {
      const U32 consumed = object->receiveBytes(bytes, remaining);
      // The null test comes first because a deleted object's mSocket cannot be read. receiveBytes
      // is virtual, so its result is checked too: a count above remaining would wrap the unsigned
      // subtraction below.
      if (alive.isNull() || object->mSocket != socket || consumed > remaining || (consumed == 0 && stalled))
         break;
      stalled = consumed == 0;
      bytes += consumed;
      remaining -= consumed;
   }
}

void TCPObject::onStateChanged(NetSocket socket, U32 state)
{
   TCPObject* object = find(socket);
   if (!object)
      return;
   // For these the socket layer has closed the socket already.
   if (state == Net::NameFailed || state == Net::ConnectFailed || state == Net::Disconnected)
   {
      // Done before the callback, so a script can call connect() from within it: dropSocket then
      // finds no socket to close, and the new one is filed normally. The partial line is kept for
      // handleDisconnect.
      object->unfile();
      object->mSocket = InvalidSocket;
   }
   switch (state)
   {
      case Net::NameResolved: object->handleNameResolved(); break;
      case Net::NameFailed: object->handleNameFailed(); break;
      case Net::Connected: object->handleConnected(); break;
      case Net::ConnectFailed: object->handleConnectFailed(); break;
      case Net::Disconnected: object->handleDisconnect(); break;
      default: break;
   }
}

ConsoleMethod(TCPObject, send, void, 3, 0, "(...)Parameters are transmitted as strings, one at a time.")
{
   // Script arguments start at index 2. Each goes out without a terminator or separator, so "a"
   // and "b" arrive as "ab" and a script that wants lines must send its own newline.
   for (S32 i = 2; i < argc; ++i)
      object->send(reinterpret_cast<const U8*>(argv[i]), U32(dStrlen(argv[i])));
}

ConsoleMethod(TCPObject, listen, void, 3, 3, "(int port)Start listening on the specified ports for connections.")
{
   object->listen(U16(std::strtol(argv[2], nullptr, 10)));
}

ConsoleMethod(TCPObject, connect, void, 3, 3, "(string addr)Connect to the given address.")
{
   object->connect(argv[2]);
}

ConsoleMethod(TCPObject, disconnect, void, 2, 2, "Disconnect from whatever we're connected to, if anything.")
{
   object->disconnect();
}
