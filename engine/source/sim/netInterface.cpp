// The net interface: datagram dispatch, the challenge handshake, retries and time-outs, the send passes.
#include "sim/netInterface.h"

#include "app/net/md5.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "core/util/journal/journal.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "sim/netConnection.h"
#include "sim/netObject.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>

namespace
{
   // Carries connectionless packets between peers and turns an address into an established
   // connection. A client goes from challenge request to challenge response to connect request to
   // accept or reject, and each step is matched by peer address and connect sequence. The server
   // keeps nothing for a client until its connect request returns a cookie the server can compute
   // again. Clients wait in the pending list until answered, and processConnections repeats their
   // requests or gives up on them. Once a connection is established, packets with an odd first
   // byte go straight to it, and processServer and processClient drive its sending.
   NetInterface* sInterface = nullptr;
   /// The interface whose handler the socket layer's datagrams reach; at most one at a time.
   NetInterface* sAttached = nullptr;

   /// Takes the shared packet stream and writes the type byte and the connect sequence.
   BitStream* beginPacket(U8 type, U32 connectSequence)
   {
      // The stream is shared, so a packet must be completed and sent before another one is begun.
      // Type, then sequence, is the order in which the dispatcher and the handlers read them back.
      BitStream* stream = BitStream::getSharedPacketStream();
      stream->write(type);
      stream->write(connectSequence);
      return stream;
   }

   /// Fills the buffer from the system's random source; false when it gives out.
   bool systemRandomBytes(void* buffer, size_t size)
   {
      U8* at = static_cast<U8*>(buffer);
      while (size)
      {
         // getrandom may return fewer bytes than asked: if 48 are wanted and 20 arrive, the loop
         // advances by 20 and asks for the other 28.
         const ssize_t got = ::getrandom(at, size, 0);
         if (got < 0)
         {
            // A signal interrupted the call before it gave any bytes, so the same request is
            // simply made again.
            if (errno == EINTR)
               continue;
            return false;
         }
         at += got;
         size -= size_t(got);
      }
      return true;
   }

   /// Connections that one pass visits, held so that a hook that deletes any of them cannot leave the
   /// walk on a freed one.
   std::vector<SimObjectPtr<NetConnection>> establishedConnections()
   {
      // The list is a snapshot: a connection added while a pass is running is not visited until
      // the next pass.
      std::vector<SimObjectPtr<NetConnection>> list;
      for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
         list.emplace_back(walk);
      return list;
   }
}

// Interfaces form a chain: the newest becomes the current one and remembers the one it displaced,
// so that its destructor can put that one back.
NetInterface::NetInterface() : mPrevious(sInterface)
{
   sInterface = this;
}

NetInterface::~NetInterface()
{
   // The socket layer must let go of the handler first, or a later datagram would be delivered to
   // a destroyed object.
   if (sAttached == this)
      detachFromSocketLayer();
   if (sInterface == this)
      sInterface = mPrevious;
}

NetInterface* NetInterface::get()
{
   return sInterface;
}

void NetInterface::attachToSocketLayer()
{
   if (!sInterface)
   {
      // The plain interface serves a process that brings no interface of its own.
      static NetInterface plain;
      // The constructor of the static runs only on the first pass through here, so a later call
      // that finds no current interface has to select it by hand.
      if (!sInterface)
         sInterface = &plain;
   }
   // Detaching goes by sAttached and not by sInterface, because the current interface may have
   // changed since the last attach. It also keeps a repeated attach from registering the handler
   // twice.
   detachFromSocketLayer();
   Net::datagramReceived.notify(sInterface, &NetInterface::processPacketReceiveEvent, 0.5f);
   sAttached = sInterface;
}

void NetInterface::detachFromSocketLayer()
{
   if (sAttached)
      Net::datagramReceived.remove(sAttached, &NetInterface::processPacketReceiveEvent);
   sAttached = nullptr;
}

//-----------------------------------------------------------------------------
// Dispatch

void NetInterface::processPacketReceiveEvent(NetAddress address, RawData data)
{
   // The dispatch below looks at the first byte, so an empty datagram must stop here.
   if (!data.data || data.size == 0)
      return;
   // The bytes belong to the socket layer; the connection reads (and may rewrite) a copy of its own.
   U8 buffer[BitStream::MaxPacketDataSize];
   // A datagram longer than the buffer is cut to its size, and the stream is given the cut length
   // so that reads end where the copied bytes end.
   const U32 size = std::min<U32>(data.size, sizeof(buffer));
   dMemcpy(buffer, data.data, size);
   BitStream stream(buffer, S32(size));

   // The lowest bit of the first byte tells connection traffic from handshake packets: 0x05 goes
   // to a connection, 0x04 to the switch below. A packet type with an odd value would therefore
   // never reach its handler. Nothing has been read yet, so the connection sees the packet from
   // its first bit, and traffic from an unknown address is dropped.
   if (buffer[0] & 1)
   {
      if (NetConnection* connection = NetConnection::lookup(&address))
         connection->processRawPacket(&stream);
      return;
   }

   // Reading the type moves the stream past it, so each handshake handler starts at the connect
   // sequence.
   U8 packetType = 0;
   stream.read(&packetType);
   if (packetType <= LastInfoPacketType)
   {
      handleInfoPacket(&address, packetType, &stream);
      return;
   }
   switch (packetType)
   {
   case ConnectChallengeRequest:
      handleConnectChallengeRequest(&address, &stream);
      break;
   case ConnectChallengeResponse:
      handleConnectChallengeResponse(&address, &stream);
      break;
   case ConnectRequest:
      handleConnectRequest(&address, &stream);
      break;
   case ConnectReject:
      handleConnectReject(&address, &stream);
      break;
   case ConnectAccept:
      handleConnectAccept(&address, &stream);
      break;
   case Disconnect:
      handleDisconnect(&address, &stream);
      break;
   default:
      break;
   }
}

// Info packets are accepted by the dispatcher but have no effect here.
void NetInterface::handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream)
{
   VARNOK_UNUSED(address);
   VARNOK_UNUSED(packetType);
   VARNOK_UNUSED(stream);
}

//-----------------------------------------------------------------------------
// The pending list

void NetInterface::addPendingConnection(NetConnection* connection)
{
   Con::printf("Adding a pending connection");
   mPendingConnections.push_back(connection);
}

void NetInterface::removePendingConnection(NetConnection* connection)
{
   // A connection that isn't pending is left alone, so callers needn't check first. Only the list
   // entry goes; the connection itself is not deleted.
   auto at = std::find(mPendingConnections.begin(), mPendingConnections.end(), connection);
   if (at != mPendingConnections.end())
      mPendingConnections.erase(at);
}

// Address and sequence must both match, so a late answer to an earlier attempt at the same server
// finds nothing. Returns null when there is no match, which callers treat as a packet to ignore.
NetConnection* NetInterface::findPendingConnection(const NetAddress* address, U32 connectSequence) const
{
   for (NetConnection* connection : mPendingConnections)
      if (Net::compareAddresses(*address, connection->getNetAddress()) &&
          connection->getConnectSequence() == connectSequence)
         return connection;
   return nullptr;
}

//-----------------------------------------------------------------------------
// The client's side

void NetInterface::startConnection(NetConnection* connection)
{
   // Connecting again starts the handshake over.
   removePendingConnection(connection);
   addPendingConnection(connection);
   // The clock gives a later attempt a higher sequence, which the server relies on to tell a
   // reconnect from a stale request. If the first attempt has 5000 and the next 9000, a request
   // with 5000 that arrives last is dropped. It has to be set before the send below, which writes
   // it into the packet.
   connection->setConnectSequence(Platform::getVirtualMilliseconds());
   // The state decides which answers are accepted and which request the retry pass repeats.
   connection->setConnectionState(NetConnection::AwaitingChallengeResponse);
   connection->resetConnectSendCount();
   connection->setIsConnectionToServer();
   sendConnectChallengeRequest(connection);
}

// Serves both the first send and the retries. The sequence stays the same across them, so an
// answer to any copy is accepted.
void NetInterface::sendConnectChallengeRequest(NetConnection* connection)
{
   Con::printf("Sending Connect challenge Request");
   // The retry pass measures its wait from this time.
   connection->noteConnectSend(Platform::getVirtualMilliseconds());
   beginPacket(ConnectChallengeRequest, connection->getConnectSequence());
   BitStream::sendSharedPacketStream(connection->getNetAddress());
}

// The order of the fields is a contract with handleConnectRequest: sequence, four cookie words,
// class name, then whatever the connection writes for its counterpart's readConnectRequest.
// Retries build the packet anew from the stored cookie.
void NetInterface::sendConnectRequest(NetConnection* connection)
{
   connection->noteConnectSend(Platform::getVirtualMilliseconds());
   BitStream* stream = beginPacket(ConnectRequest, connection->getConnectSequence());
   const U32* cookie = connection->getConnectCookie();
   for (U32 i = 0; i < 4; ++i)
      stream->write(cookie[i]);
   stream->writeString(connection->getClassName());
   connection->writeConnectRequest(stream);
   BitStream::sendSharedPacketStream(connection->getNetAddress());
}

void NetInterface::handleConnectChallengeResponse(const NetAddress* address, BitStream* stream)
{
   Con::printf("Got Connect challenge Response");
   U32 connectSequence = 0;
   stream->read(&connectSequence);
   U32 cookie[4] = {};
   for (U32& word : cookie)
      stream->read(&word);
   if (stream->hasError())
      return;
   NetConnection* connection = findPendingConnection(address, connectSequence);
   // Retried challenge requests can bring several responses. The first moves the state on, so the
   // others stop here and do not trigger another connect request.
   if (!connection || connection->getConnectionState() != NetConnection::AwaitingChallengeResponse)
      return;
   connection->setConnectCookie(cookie);
   connection->setConnectionState(NetConnection::AwaitingConnectResponse);
   // The connect request gets its own full allowance of sends, whatever the challenge stage has
   // used up.
   connection->resetConnectSendCount();
   Con::printf("Sending Connect Request");
   sendConnectRequest(connection);
}

// Finishes the client's handshake. The connection's own reader may refuse the accept, in which
// case the connection is told why and deleted; otherwise it leaves the pending list and becomes
// established.
void NetInterface::handleConnectAccept(const NetAddress* address, BitStream* stream)
{
   U32 connectSequence = 0;
   stream->read(&connectSequence);
   if (stream->hasError())
      return;
   NetConnection* connection = findPendingConnection(address, connectSequence);
   if (!connection || connection->getConnectionState() != NetConnection::AwaitingConnectResponse)
      return;

   // A hook may delete the connection; it stays in memory until this packet is handled.
   SimObjectHold hold(connection);
   const char* errorString = nullptr;
   if (!connection->readConnectAccept(stream, &errorString) || stream->hasError())
   {
      // The reader may fail without giving a reason, or the packet may simply be too short; the
      // hook then gets an empty string rather than null.
      connection->handleStartupError(errorString ? errorString : "");
      removePendingConnection(connection);
      // The hook may already have deleted the connection, and it must not be deleted a second
      // time.
      if (!connection->isRemoved())
         connection->deleteObject();
      return;
   }
   // Once answered, the connection must leave the list, or the retry pass would go on looking at
   // it.
   removePendingConnection(connection);
   connection->setNetworkConnection(true);
   // True marks the client's end; the server passes false. The hook runs before the connection is
   // marked established, so one that deletes the connection here never gets that far.
   connection->onConnectionEstablished(true);
   if (connection->isRemoved())
      return;
   connection->setEstablished();
   // Both ends must hold the same number from here on, since handleDisconnect compares it before
   // closing anything.
   connection->setConnectSequence(connectSequence);
}

void NetInterface::handleConnectReject(const NetAddress* address, BitStream* stream)
{
   U32 connectSequence = 0;
   stream->read(&connectSequence);
   if (stream->hasError())
      return;
   NetConnection* connection = findPendingConnection(address, connectSequence);
   if (!connection)
      return;
   const U32 state = connection->getConnectionState();
   // A rejection counts at either waiting stage, but not for a connection in any other state.
   if (state != NetConnection::AwaitingChallengeResponse && state != NetConnection::AwaitingConnectResponse)
      return;
   removePendingConnection(connection);
   char reason[256];
   stream->readString(reason);
   SimObjectHold hold(connection);
   connection->onConnectionRejected(reason);
   if (!connection->isRemoved())
      connection->deleteObject();
}

//-----------------------------------------------------------------------------
// The server's side

bool NetInterface::makeRandomKey()
{
   // The key is made on first need and then kept, because a cookie handed out earlier can be
   // checked only with the key that produced it.
   if (mRandomKeyMade)
      return true;
   // A played-back run answers with the recorded key, so that its cookies match the recorded packets.
   if (Journal::isPlaying())
   {
      Stream* journal = Journal::getStream();
      // A missing journal or a short read leaves the key unmade, so the request goes unanswered
      // and the next one tries again.
      for (U32& word : mRandomKey)
         if (!journal || !journal->read(&word))
            return false;
   }
   else
   {
      if (!systemRandomBytes(mRandomKey, sizeof(mRandomKey)))
      {
         Con::errorf("NetInterface: the system gave no random bytes for the connect key");
         return false;
      }
      // The words are written in the order in which playback reads them; changing one loop means
      // changing the other.
      if (Journal::isRecording())
         if (Stream* journal = Journal::getStream())
            for (U32 word : mRandomKey)
               journal->write(word);
   }
   // Set only after every word is filled, so a partly filled key is never used.
   mRandomKeyMade = true;
   return true;
}

// Mixes the peer's address, its sequence and the key into four words. The same inputs give the
// same result, which lets the server check a cookie without having stored it. The block has
// sixteen words and four are taken by the address and sequence, so KeyWords may be at most twelve.
void NetInterface::computeNetMD5(const NetAddress& address, U32 connectSequence, const U32 key[KeyWords],
                                 U32 cookie[4])
{
   U32 words[16];
   words[0] = U32(address.type);
   words[1] = U32(address.ip[0]) << 24 | U32(address.ip[1]) << 16 | U32(address.ip[2]) << 8 | U32(address.ip[3]);
   words[2] = address.port;
   words[3] = connectSequence;
   for (U32 i = 0; i < KeyWords; ++i)
      words[4 + i] = key[i];
   // The cookie array doubles as the digest state: it is first set to the starting values, and
   // compressing the block then updates it in place.
   MD5::initialState(cookie);
   MD5::compressBlock(cookie, words);
}

// Answers with a cookie and records nothing about the sender, so a request that is never followed
// up costs no connection object.
void NetInterface::handleConnectChallengeRequest(const NetAddress* address, BitStream* stream)
{
   char addressText[256];
   Net::addressToString(*address, addressText);
   Con::printf("Got Connect challenge Request from %s", addressText);
   if (!mAllowConnections)
      return;
   U32 connectSequence = 0;
   stream->read(&connectSequence);
   // Without a key there is no cookie to give, so the client hears nothing and its retry pass asks
   // again.
   if (stream->hasError() || !makeRandomKey())
      return;

   U32 cookie[4];
   computeCookie(address, connectSequence, cookie);
   BitStream* out = beginPacket(ConnectChallengeResponse, connectSequence);
   for (U32 word : cookie)
      out->write(word);
   BitStream::sendSharedPacketStream(*address);
}

// Creates the server's end of a connection. The cheap checks come first: a repeated request is
// answered from the existing connection, then the cookie must match, and only then is an old
// connection replaced or a new object constructed.
void NetInterface::handleConnectRequest(const NetAddress* address, BitStream* stream)
{
   if (!mAllowConnections)
      return;
   Con::printf("Got Connect Request");
   U32 connectSequence = 0;
   stream->read(&connectSequence);
   if (stream->hasError())
      return;

   // The accept was lost: the client asks again for the connection it already has.
   NetConnection* existing = NetConnection::lookup(address);
   if (existing && existing->getConnectSequence() == connectSequence)
   {
      sendConnectAccept(existing);
      return;
   }

   U32 cookie[4] = {};
   for (U32& word : cookie)
      stream->read(&word);
   // Without a key no challenge was ever answered, so no cookie can be right.
   if (stream->hasError() || !mRandomKeyMade)
      return;
   U32 expected[4];
   // The cookie is worked out again from the address the packet came from and the sequence it
   // claims, so one issued for another address or another attempt does not match.
   computeCookie(address, connectSequence, expected);
   if (dMemcmp(cookie, expected, sizeof(cookie)) != 0)
      return;

   if (existing)
   {
      // A reconnect replaces the old connection; a stale request from before it is ignored.
      if (connectSequence < existing->getConnectSequence())
         return;
      // The old connection goes only after the cookie has matched, and before the new one takes
      // over the same address.
      existing->deleteObject();
   }

   char className[256];
   stream->readString(className);
   if (stream->hasError())
      return;
   // The peer names the class: only a connection class that peers may create is ever constructed.
   AbstractClassRep* rep = AbstractClassRep::findClassRep(className);
   // The name must belong to a class derived from NetConnection, and this is settled before any
   // object is created.
   if (!rep || !rep->isClass(NetConnection::getStaticClassRep()))
      return;
   ConsoleObject* object = rep->create();
   NetConnection* connection = dynamic_cast<NetConnection*>(object);
   if (!connection || !connection->canRemoteCreate())
   {
      // The object isn't registered yet, so it is deleted directly; after registerObject succeeds,
      // deleteObject is used instead.
      delete object;
      return;
   }
   if (!connection->registerObject())
   {
      delete connection;
      return;
   }
   SimObjectHold hold(connection);
   connection->setNetAddress(*address);
   connection->setNetworkConnection(true);
   // The sequence must be in place before the request is read, because a rejection sends it back
   // and the client finds its pending connection by it.
   connection->setConnectSequence(connectSequence);

   const char* errorString = nullptr;
   if (!connection->readConnectRequest(stream, &errorString) || stream->hasError())
   {
      // If the reader gave no reason, no packet is sent and the client learns of the failure only
      // by running out of retries.
      sendConnectReject(connection, errorString);
      if (!connection->isRemoved())
         connection->deleteObject();
      return;
   }
   connection->onConnectionEstablished(false);
   if (connection->isRemoved())
      return;
   connection->setEstablished();
   connection->setConnectSequence(connectSequence);
   // Sent last, so the client isn't told of a connection that a hook has just deleted. If this
   // packet is lost, the client's repeated request brings another one from the check at the top.
   sendConnectAccept(connection);
}

// Also called again for an established connection whose client repeats its request, so
// writeConnectAccept may run more than once for one connection.
void NetInterface::sendConnectAccept(NetConnection* connection)
{
   BitStream* stream = beginPacket(ConnectAccept, connection->getConnectSequence());
   connection->writeConnectAccept(stream);
   BitStream::sendSharedPacketStream(connection->getNetAddress());
}

void NetInterface::sendConnectReject(NetConnection* connection, const char* reason)
{
   // An empty reason is treated like a missing one: nothing is sent.
   if (!reason || !reason[0])
      return;
   BitStream* stream = beginPacket(ConnectReject, connection->getConnectSequence());
   stream->writeString(reason);
   BitStream::sendSharedPacketStream(connection->getNetAddress());
}

//-----------------------------------------------------------------------------
// Either side

void NetInterface::sendDisconnectPacket(NetConnection* connection, const char* reason)
{
   Con::printf("Issuing Disconnect packet.");
   BitStream* stream = beginPacket(Disconnect, connection->getConnectSequence());
   stream->writeString(reason ? reason : "");
   BitStream::sendSharedPacketStream(connection->getNetAddress());
}

void NetInterface::handleDisconnect(const NetAddress* address, BitStream* stream)
{
   NetConnection* connection = NetConnection::lookup(address);
   if (!connection)
      return;
   U32 connectSequence = 0;
   stream->read(&connectSequence);
   char reason[256];
   stream->readString(reason);
   // The sequence must be that of the present connection; otherwise a delayed disconnect from an
   // earlier connection at the same address would close its replacement.
   if (stream->hasError() || connectSequence != connection->getConnectSequence())
      return;
   SimObjectHold hold(connection);
   connection->onDisconnect(reason);
   if (!connection->isRemoved())
      connection->deleteObject();
}

//-----------------------------------------------------------------------------
// The per-tick passes

void NetInterface::processServer()
{
   NetObject::collapseDirtyList();
   // Visits only connections whose other end is a client, while processClient takes those that
   // lead to a server, so a process that holds both kinds serves each in one pass. An entry turns
   // null if an earlier send in the loop deleted its connection.
   for (SimObjectPtr<NetConnection>& connection : establishedConnections())
      if (connection && !connection->isConnectionToServer() &&
          (connection->isLocalConnection() || connection->isNetworkConnection()))
         connection->checkPacketSend(false);
}

void NetInterface::processClient()
{
   NetObject::collapseDirtyList();
   for (SimObjectPtr<NetConnection>& connection : establishedConnections())
      if (connection && connection->isConnectionToServer() &&
          (connection->isLocalConnection() || connection->isNetworkConnection()))
         connection->checkPacketSend(false);
}

void NetInterface::processConnections()
{
   const U32 now = Platform::getVirtualMilliseconds();
   // Limits how often the pass runs. With an interval of 1000 and a last pass at 5000, a call at
   // 6000 still returns and one at 6001 goes on.
   if (now <= mLastTimeoutCheckTime + TimeoutCheckInterval)
      return;

   // A hook may delete any connection, so the pass walks a held copy of the list.
   std::vector<SimObjectPtr<NetConnection>> pending(mPendingConnections.begin(), mPendingConnections.end());
   for (SimObjectPtr<NetConnection>& connection : pending)
   {
      if (!connection)
         continue;
      const U32 state = connection->getConnectionState();
      if (state != NetConnection::AwaitingChallengeResponse && state != NetConnection::AwaitingConnectResponse)
         continue;
      // Too little time has passed since the last send, so the answer may still be on its way.
      if (connection->getConnectLastSendTime() + ConnectRetryTime >= now)
         continue;
      // While sends remain, the request of the current stage is repeated; after that the attempt
      // is given up below.
      if (connection->getConnectSendCount() < ConnectSendLimit)
      {
         if (state == NetConnection::AwaitingChallengeResponse)
            sendConnectChallengeRequest(connection);
         else
            sendConnectRequest(connection);
         continue;
      }
      // Taken off the list before the hook runs, so that the list doesn't keep a pointer to a
      // connection about to be deleted.
      removePendingConnection(connection);
      connection->onConnectTimedOut();
      // The held pointer is null by now if the hook deleted the connection itself.
      if (connection)
         connection->deleteObject();
   }
   mLastTimeoutCheckTime = now;

   // The list is taken only now, after the pending pass, so it leaves out connections that the
   // hooks above deleted.
   for (SimObjectPtr<NetConnection>& connection : establishedConnections())
   {
      if (!connection || !connection->checkTimeout(now))
         continue;
      connection->onTimedOut();
      if (connection)
         connection->deleteObject();
   }
}

//-----------------------------------------------------------------------------
// Script

ConsoleFunctionGroupBegin(NetInterface, "Global control functions for the netInterfaces.");

// The counts include the function's own name, so exactly one argument is required, and it arrives
// as argv[1]. Without a current interface the call has no effect.
ConsoleFunction(allowConnections, void, 2, 2, "allowConnections(bool);")
{
   if (NetInterface* net = NetInterface::get())
      net->setAllowsConnections(stringToBool(argv[1]));
}

ConsoleFunctionGroupEnd(NetInterface);
