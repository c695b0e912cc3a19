// Net connections: rate control, notify records, pings, the in-process pair and the connection list.
#include "sim/netConnection.h"

#include "console/consoleTypes.h"
#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "core/stream/fileStream.h"
#include "core/stringTable.h"
#include "platform/platformServices.h"
#include "platform/platformTime.h"
#include "sim/connectionStringTable.h"
#include "sim/netInterface.h"
#include "sim/netObject.h"

#include <bit>
#include <cstdarg>
#include <cstdio>

// Decides when a connection's packet may leave, builds it, and settles it once its fate is known.
// checkPacketSend applies the rate, queues a PacketNotify and lets writePacket add events and
// ghosts; sendPacket then hands the bytes to the socket or straight to the peer object in this
// process. Received bytes enter through processRawPacket, and handlePacket reads the rate fields
// before readPacket takes the rest. handleNotify pairs each reported fate with the oldest queued
// record. The established list, address hash, error text and client send period are static state
// shared by the connections.
IMPLEMENT_CONOBJECT(NetConnection);

NetConnection* NetConnection::smConnectionList = nullptr;
NetConnection* NetConnection::smAddressHash[NetConnection::AddressHashSize] = {};
NetConnection* NetConnection::smLocalClientConnection = nullptr;
U32 NetConnection::smClientSendPeriod = 32;
S32 NetConnection::smNetBitsSent = 0;
NetConnection::PathHooks NetConnection::smPathHooks;
S32 NetConnection::smNetGhostUpdates = 0;
S32 NetConnection::smPacketRateToServer = 32;
S32 NetConnection::smPacketRateToClient = 10;
S32 NetConnection::smPacketSize = 200;

namespace
{
   char sErrorBuffer[256] = "";

   // The port is left out, so peers that differ only by port share a bucket and sameAddress tells
   // them apart. Bytes 1, 2, 0, 0 make the word 513, which lands in bucket 513 % 127 = 5.
   U32 addressHash(const NetAddress& address)
   {
      const U32 word = U32(address.ip[0]) | U32(address.ip[1]) << 8 | U32(address.ip[2]) << 16 |
                       U32(address.ip[3]) << 24;
      return word % NetConnection::AddressHashSize;
   }

   bool sameAddress(const NetAddress& a, const NetAddress& b)
   {
      return a.type == b.type && a.port == b.port && dMemcmp(a.ip, b.ip, sizeof(a.ip)) == 0;
   }

   /// A packet held back by the simulated latency, sent when it comes due.
   class NetDelayEvent : public SimEvent
   {
   public:
      explicit NetDelayEvent(BitStream* stream)
      {
         // The position is kept in bits and restored in process, so sendPacket derives the same
         // length it would have had without the delay. The bytes are copied because the caller's
         // stream is not kept until the event comes due.
         mBits = stream->getCurPos();
         dMemcpy(mBuffer, stream->getBuffer(), stream->getPosition());
      }
      void process(SimObject* object) override
      {
         NetConnection* connection = dynamic_cast<NetConnection*>(object);
         if (!connection)
            return;
         BitStream stream(mBuffer, sizeof(mBuffer));
         stream.setCurPos(mBits);
         connection->sendPacket(&stream);
      }

   private:
      U8 mBuffer[BitStream::MaxPacketDataSize];
      U32 mBits;
   };
}

// The variables are bound to the statics themselves, so a script can set a rate below its minimum;
// the limits apply when checkMaxRate next runs.
void NetConnection::consoleInit()
{
   Con::addVariable("Stats::netBitsSent", TypeS32, &smNetBitsSent);
   Con::addVariable("Stats::netBitsReceived", TypeS32, &ConnectionProtocol::smNetBitsReceived);
   Con::addVariable("Stats::netGhostUpdates", TypeS32, &smNetGhostUpdates);
   Con::addVariable("pref::Net::PacketRateToServer", TypeS32, &smPacketRateToServer);
   Con::addVariable("pref::Net::PacketRateToClient", TypeS32, &smPacketRateToClient);
   Con::addVariable("pref::Net::PacketSize", TypeS32, &smPacketSize);
}

NetConnection::NetConnection()
{
   mLastPingSendTime = Platform::getVirtualMilliseconds();
   // A new connection has no late frame whose unused time it could carry over: counted from 0, the time
   // the process has run would become a burst of packets at its start.
   mLastUpdateTime = mLastPingSendTime;
   // Only preferences that differ from the built-in rate are announced in the first packet.
   checkMaxRate();
}

NetConnection::~NetConnection()
{
   // The pending list, hash and local-client pointer are cleared here as well as in onRemove,
   // since a connection that was never registered does not pass through onRemove.
   if (NetInterface* net = NetInterface::get())
      net->removePendingConnection(this);
   unlinkAddressHash();
   // A connection destroyed without being removed still releases its events and strings.
   mRemoving = true;
   // Inside the destructor, virtual calls stop at this class, so a subclass's packetDropped is not
   // reached from here. onRemove drains the same queue while the object is still whole.
   while (mNotifyQueueHead)
      handleNotify(false);
   eventOnRemove();
   setGhostFrom(false);
   setGhostTo(false);
   delete mStringTable;
   mStringTable = nullptr;
   freeDownloadBuffer();
   closeSentFile();
   stopRecording();
   delete mDemoReadStream;
   mDemoReadStream = nullptr;
   if (smLocalClientConnection == this)
      smLocalClientConnection = nullptr;
}

bool NetConnection::onAdd()
{
   return Parent::onAdd();
}

void NetConnection::onRemove()
{
   mRemoving = true;
   // A connection deleted in the middle of its handshake is no longer waited for.
   if (NetInterface* net = NetInterface::get())
      net->removePendingConnection(this);
   if (mEstablished)
   {
      // No previous neighbour means this connection should be the head, and the head moves only if
      // it really is this one.
      if (mPrevConnection)
         mPrevConnection->mNextConnection = mNextConnection;
      else if (smConnectionList == this)
         smConnectionList = mNextConnection;
      if (mNextConnection)
         mNextConnection->mPrevConnection = mPrevConnection;
      mNextConnection = mPrevConnection = nullptr;
   }
   // The end marker in this list has a null ghost, and deleting null does nothing.
   for (const GhostSave& save : mGhostAlwaysSaveList)
      delete save.ghost;
   mGhostAlwaysSaveList.clear();
   unlinkAddressHash();
   // Packets still in flight are settled as lost before ghost records and events are torn down,
   // because their notify records point at both.
   while (mNotifyQueueHead)
      handleNotify(false);
   if (mGhostArray)
      clearGhostInfo();
   eventOnRemove();
   if (smLocalClientConnection == this)
      smLocalClientConnection = nullptr;
   // The group's removal deletes the ghosts this connection made.
   if (mLocalGhosts)
      for (U32 i = 0; i < MaxGhostCount; ++i)
         mLocalGhosts[i] = nullptr;
   mGhostsActive = 0;
   Parent::onRemove();
}

//-----------------------------------------------------------------------------
// The list and the address hash

void NetConnection::setEstablished()
{
   // A second call must not link the connection again, which would make the list point back at
   // itself.
   if (mEstablished)
      return;
   mEstablished = true;
   mPrevConnection = nullptr;
   // New connections go to the front, so the list runs from the newest to the oldest.
   mNextConnection = smConnectionList;
   if (smConnectionList)
      smConnectionList->mPrevConnection = this;
   smConnectionList = this;
   if (isNetworkConnection())
      linkAddressHash();
}

void NetConnection::linkAddressHash()
{
   if (mInAddressHash)
      return;
   // The bucket comes from mNetAddress, and unlinkAddressHash computes it again. The address must
   // therefore stay unchanged while the connection is hashed, or the removal would search the
   // wrong chain.
   const U32 bucket = addressHash(mNetAddress);
   mNextTableHash = smAddressHash[bucket];
   smAddressHash[bucket] = this;
   mInAddressHash = true;
}

void NetConnection::unlinkAddressHash()
{
   if (!mInAddressHash)
      return;
   // The walk holds the address of the link rather than the node, so removing the bucket's first
   // entry needs no special case.
   for (NetConnection** walk = &smAddressHash[addressHash(mNetAddress)]; *walk; walk = &(*walk)->mNextTableHash)
      if (*walk == this)
      {
         *walk = mNextTableHash;
         break;
      }
   mNextTableHash = nullptr;
   mInAddressHash = false;
}

// Finds only connections that joined the hash through setEstablished, so one still in its
// handshake gives null.
NetConnection* NetConnection::lookup(const NetAddress* address)
{
   for (NetConnection* walk = smAddressHash[addressHash(*address)]; walk; walk = walk->mNextTableHash)
      if (sameAddress(walk->mNetAddress, *address))
         return walk;
   return nullptr;
}

NetConnection* NetConnection::getConnectionToServer()
{
   // With several connections to servers, the most recently established one is returned.
   for (NetConnection* walk = smConnectionList; walk; walk = walk->mNextConnection)
      if (walk->isConnectionToServer())
         return walk;
   return nullptr;
}

//-----------------------------------------------------------------------------
// The packet error text

void NetConnection::setLastError(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   // Longer text is cut to 255 characters plus the terminator, and a later error replaces an
   // earlier one.
   std::vsnprintf(sErrorBuffer, sizeof(sErrorBuffer), fmt, args);
   va_end(args);
}

const char* NetConnection::getLastError()
{
   // Callers get the shared buffer itself, so the text changes with the next setLastError or
   // clearLastError. An empty string means no error.
   return sErrorBuffer;
}

void NetConnection::clearLastError()
{
   sErrorBuffer[0] = 0;
}

//-----------------------------------------------------------------------------
// Rates and sending

void NetConnection::checkMaxRate()
{
   // The minimums are written back to the preferences, so scripts see the raised values. They also
   // keep the divisions below away from zero.
   if (smPacketRateToServer < 8)
      smPacketRateToServer = 8;
   if (smPacketRateToClient < 1)
      smPacketRateToClient = 1;
   if (smPacketSize < 100)
      smPacketSize = 100;

   U32 rateToServer = U32(smPacketRateToServer);
   U32 rateToClient = U32(smPacketRateToClient);
   U32 packetSize = U32(smPacketSize);
   if (isLocalConnection())
   {
      // An in-process pair ignores the preferences: 1024 / 128 gives a packet every 8 ms.
      rateToServer = 128;
      rateToClient = 128;
      packetSize = 1024;
   }
   // The period is static, so the latest call sets it for every connection to a server.
   smClientSendPeriod = 1024 / rateToServer;
   const U32 delay = 1024 / rateToClient;
   // The rate is flagged for sending only when it differs. The default 10 packets a second gives
   // 1024 / 10 = 102 ms, equal to NetRate's initial delay, so nothing is announced for it.
   if (delay != mMaxRate.updateDelay || packetSize != mMaxRate.packetSize)
   {
      mMaxRate.updateDelay = delay;
      mMaxRate.packetSize = packetSize;
      mMaxRate.changed = true;
   }
}

void NetConnection::checkPacketSend(bool force)
{
   const U32 now = Platform::getVirtualMilliseconds();
   // A client paces itself by its own preference, while a server uses the rate agreed for this
   // connection.
   const U32 delay = isConnectionToServer() ? smClientSendPeriod : mCurRate.updateDelay;

   if (!force)
   {
      // Signed 64-bit arithmetic is used because subtracting the credit can take the right side
      // below zero, which would wrap in U32.
      if (S64(now) < S64(mLastUpdateTime) + S64(delay) - S64(mSendDelayCredit))
         return;
      // Time a late frame did not use is carried over, so late frames do not lower the packet rate.
      S64 credit = S64(mSendDelayCredit) + S64(now) - S64(mLastUpdateTime) - S64(delay);
      // With a delay of 102 ms, a packet sent 120 ms after the last one leaves a credit of 18, so
      // the next may go after 84 ms and the average holds. The cap limits the burst after a long
      // stall: 1000 ms of credit covers nine immediate packets.
      if (credit > MaxSendDelayCredit)
         credit = MaxSendDelayCredit;
      mSendDelayCredit = S32(credit < 0 ? 0 : credit);
      // The moment is recorded before the window check, so it is kept even when no packet leaves.
      // Forced sends are not recorded.
      recordBlock(DemoSendBlock, 0, nullptr);
   }

   if (windowFull())
      return;

   BitStream* stream = BitStream::getSharedPacketStream(mCurRate.packetSize);
   buildSendPacketHeader(stream, DataPacket);
   mLastUpdateTime = now;

   // The record copies the changed flags before they are cleared below; handleNotify needs them to
   // announce the rates again if this packet is lost. Records are queued in sending order, which
   // is what lets a reported fate be matched to the head.
   PacketNotify* note = allocNotify();
   note->rateChanged = mCurRate.changed;
   note->maxRateChanged = mMaxRate.changed;
   note->sendTime = now;
   appendNotify(note);

   // The field order here and in writePacket must match handlePacket and readPacket exactly, as
   // the bits carry no labels.
   if (stream->writeFlag(mCurRate.changed))
   {
      stream->writeInt(S32(mCurRate.updateDelay), 10);
      stream->writeInt(S32(mCurRate.packetSize), 10);
      mCurRate.changed = false;
   }
   if (stream->writeFlag(mMaxRate.changed))
   {
      stream->writeInt(S32(mMaxRate.updateDelay), 10);
      stream->writeInt(S32(mMaxRate.packetSize), 10);
      mMaxRate.changed = false;
   }

   writePacket(stream, note);

   // The packet counts as sent and will be reported lost.
   if (mSimulatedPacketLoss > 0.0f && Platform::getRandom() < mSimulatedPacketLoss)
      return;

   if (mSimulatedLatency)
      Sim::postEvent(this, new NetDelayEvent(stream), Sim::getCurrentTime() + mSimulatedLatency);
   else
      sendPacket(stream);
}

void NetConnection::appendNotify(PacketNotify* note)
{
   note->nextPacket = nullptr;
   if (mNotifyQueueTail)
      mNotifyQueueTail->nextPacket = note;
   else
      mNotifyQueueHead = note;
   mNotifyQueueTail = note;
}

NetResult NetConnection::sendPacket(BitStream* stream)
{
   // A connection playing a recording has no peer.
   if (mDemoReadStream)
      return NetResult::Ok;
   smNetBitsSent = S32(stream->getStreamSize());
   if (isLocalConnection())
   {
      NetConnection* remote = mRemoteConnection;
      const U32 size = stream->getPosition();
      // The stream is narrowed to the bytes written, so the receiver sees the packet's size and
      // not the buffer's. The peer handles the packet inside this call.
      stream->setBuffer(stream->getBuffer(), S32(size));
      remote->processRawPacket(stream);
      return NetResult::Ok;
   }
   // A connection with neither a peer object nor a network address in use drops the packet and
   // still reports success.
   if (!isNetworkConnection())
      return NetResult::Ok;
   return Net::sendto(mNetAddress, stream->getBuffer(), S32(stream->getPosition()));
}

void NetConnection::processRawPacket(BitStream* stream)
{
   // Handling a packet may run script that deletes the connection; it is freed after the packet.
   SimObjectHold hold(this);
   // The packet is recorded before it is handled, so it precedes any block that handling it adds.
   if (stream->getStreamSize() < MaxDemoBlockSize)
      recordBlock(DemoPacketBlock, stream->getStreamSize(), stream->getBuffer());
   ConnectionProtocol::processRawPacket(stream);
}

void NetConnection::keepAlive()
{
   mLastPingSendTime = Platform::getVirtualMilliseconds();
   mPingSendCount = 0;
}

bool NetConnection::checkTimeout(U32 time)
{
   if (!isNetworkConnection())
      return false;
   // Silence is measured from the last keepAlive or ping. With 15 retries of 4500 ms, a silent
   // peer is given up after about 16 × 4500 = 72000 ms: fifteen pings, then one last wait.
   if (time <= mLastPingSendTime + PingTimeout)
      return false;
   if (mPingSendCount >= mPingRetryCount)
      return true;
   mLastPingSendTime = time;
   mPingSendCount++;
   sendPingPacket();
   return false;
}

void NetConnection::recordPacketFate(bool delivered)
{
   // The loss is the share of lost packets among the last 32 reported.
   mLossHistory = (mLossHistory << 1) | (delivered ? 0u : 1u);
   if (mLossHistoryCount < 32)
      mLossHistoryCount++;
   // With all 32 bits in use the word is taken whole, because shifting a 32-bit 1 by 32 is
   // undefined. Lost, delivered, lost gives binary 101, so 2 of 3 packets and a loss of about
   // 0.67.
   const U32 window = mLossHistoryCount == 32 ? mLossHistory : mLossHistory & ((1u << mLossHistoryCount) - 1);
   mPacketLoss = F32(std::popcount(window)) / F32(mLossHistoryCount);
}

void NetConnection::handleNotify(bool delivered)
{
   PacketNotify* note = mNotifyQueueHead;
   if (!note)
      return;
   // The record leaves the queue before the callbacks run, so they find the queue consistent and
   // the draining loops always advance.
   mNotifyQueueHead = note->nextPacket;
   if (!mNotifyQueueHead)
      mNotifyQueueTail = nullptr;

   // A lost announcement is flagged again and goes out with the next packet, carrying the rate as
   // it is then.
   if (!delivered)
   {
      if (note->rateChanged)
         mCurRate.changed = true;
      if (note->maxRateChanged)
         mMaxRate.changed = true;
   }
   recordPacketFate(delivered);
   if (delivered)
   {
      const U32 now = Platform::getVirtualMilliseconds();
      // Each new sample weighs half. From 0, two samples of 100 ms give 50 and then 75, so early
      // values read low.
      mRoundTripTime = (mRoundTripTime + F32(now - note->sendTime)) * 0.5f;
      packetReceived(note);
   }
   else
      packetDropped(note);
   delete note;
}

void NetConnection::handlePacket(BitStream* stream)
{
   // The text is process-wide, so an error left by another connection's packet must not be blamed
   // on this one.
   clearLastError();

   if (stream->readFlag())
   {
      // This is the rate the peer has settled on for us. It does not set the changed flag, so it
      // is not echoed back.
      mCurRate.updateDelay = U32(stream->readInt(10));
      mCurRate.packetSize = U32(stream->readInt(10));
   }
   if (stream->readFlag())
   {
      U32 delay = U32(stream->readInt(10));
      U32 size = U32(stream->readInt(10));
      // The peer's wish is held to our own maximum: the longer delay and the smaller size win. A
      // peer asking for 50 ms and 400 bytes against our 102 ms and 200 bytes gets 102 and 200, and
      // the changed flag tells it so.
      if (delay < mMaxRate.updateDelay)
         delay = mMaxRate.updateDelay;
      if (size > mMaxRate.packetSize)
         size = mMaxRate.packetSize;
      if (delay != mCurRate.updateDelay || size != mCurRate.packetSize)
      {
         mCurRate.updateDelay = delay;
         mCurRate.packetSize = size;
         mCurRate.changed = true;
      }
   }
   readPacket(stream);

   if (getLastError()[0])
      connectionError(getLastError());
}

void NetConnection::readPacket(BitStream* stream)
{
   // After a malformed event the position in the bit stream means nothing, so the ghost section is
   // not read.
   eventReadPacket(stream);
   if (!getLastError()[0])
      ghostReadPacket(stream);
}

void NetConnection::writePacket(BitStream* stream, PacketNotify* note)
{
   eventWritePacket(stream, note);
   ghostWritePacket(stream, note);
}

void NetConnection::packetReceived(PacketNotify* note)
{
   eventPacketReceived(note);
   ghostPacketReceived(note);
}

void NetConnection::packetDropped(PacketNotify* note)
{
   eventPacketDropped(note);
   ghostPacketDropped(note);
}

//-----------------------------------------------------------------------------
// The handshake's base part and the in-process pair

void NetConnection::writeConnectRequest(BitStream* stream)
{
   stream->write(mNetClassGroup);
   stream->write(AbstractClassRep::getClassCRC(mNetClassGroup));
}

bool NetConnection::readConnectRequest(BitStream* stream, const char** errorString)
{
   // The starting value and the hasError test keep a truncated request from passing as a match.
   U32 classGroup = U32(-1);
   U32 classCRC = 0;
   stream->read(&classGroup);
   stream->read(&classCRC);
   if (!stream->hasError() && classGroup == mNetClassGroup &&
       classCRC == AbstractClassRep::getClassCRC(mNetClassGroup))
      return true;
   *errorString = "CHR_INVALID";
   return false;
}

const char* NetConnection::connectLocal()
{
   ConsoleObject* created = ConsoleObject::create(getClassName());
   NetConnection* server = dynamic_cast<NetConnection*>(created);
   // The server side is made from this object's own class, which must allow it through
   // canRemoteCreate; the base class refuses. The new object is not registered yet, so it is
   // destroyed with a plain delete, which also accepts null.
   if (!server || !server->canRemoteCreate())
   {
      delete created;
      deleteObject();
      return "Unknown Error";
   }
   if (!server->registerObject())
   {
      delete server;
      deleteObject();
      return "Unknown Error";
   }
   server->setIsLocalClientConnection();
   server->setConnectSequence(0);
   setConnectSequence(0);
   // Both sides are linked before the handshake, so each already counts as a local connection in
   // the calls that follow.
   setRemoteConnectionObject(server);
   server->setRemoteConnectionObject(this);

   U8 buffer[BitStream::MaxPacketDataSize];
   BitStream stream(buffer, sizeof(buffer));
   const char* error = nullptr;
   // One stack buffer stands in for the wire. It is rewound between each write and read, and the
   // accept overwrites the request once the server has read it.
   writeConnectRequest(&stream);
   stream.setPosition(0);
   bool ok = server->readConnectRequest(&stream, &error);
   if (ok)
   {
      stream.setPosition(0);
      server->writeConnectAccept(&stream);
      stream.setPosition(0);
      ok = readConnectAccept(&stream, &error);
   }
   if (!ok)
   {
      // The text may live in either object; it must outlive both.
      const char* text = StringTable::insert(error && error[0] ? error : "Unknown Error", true);
      server->deleteObject();
      deleteObject();
      return text;
   }

   // Both sides hear of the connection, the initiator first, before either joins the established
   // list. The server joins last and so ends up ahead of the client there.
   onConnectionEstablished(true);
   server->onConnectionEstablished(false);
   setEstablished();
   server->setEstablished();
   ConnectionProtocol::setConnectSequence(0);
   server->ConnectionProtocol::setConnectSequence(0);
   smLocalClientConnection = server;
   server->assignName("LocalClientConnection");
   return "";
}
