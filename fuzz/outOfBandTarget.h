// Fuzz entry point for the net interface's datagram dispatch: a run of datagrams from one sender reaching
// a server that also has a connection of its own pending with that sender (sequence 7), so that every
// out-of-band type has something to act on and a connection made along the way gets the connected packets
// that follow.
//
// The input is a series of datagrams, each a length byte and that many bytes. A connect request long
// enough to hold a cookie gets the right cookie written over it, so that requests reach the class lookup
// and the connection's own request data (OpenPairConnection takes any). Besides not crashing: the pending list holds only live
// connections, and every connection the run made is gone once it is deleted.
#pragma once

#include "connectionPair.h"

#include "core/stream/bitStream.h"
#include "sim/netInterface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

/// The class a fuzzed connect request names: peers may create it and it takes any class set, so that
/// requests get as far as a connection.
class OpenPairConnection : public PairConnection
{
   typedef PairConnection Parent;

public:
   bool readConnectRequest(BitStream* stream, const char** errorString) override
   {
      U32 group = 0;
      U32 crc = 0;
      stream->read(&group);
      stream->read(&crc);
      if (!stream->hasError())
         return true;
      *errorString = "CHR_INVALID";
      return false;
   }
   DECLARE_CONOBJECT(OpenPairConnection);
};

#define IMPLEMENT_OUT_OF_BAND_CLASSES IMPLEMENT_CONOBJECT(OpenPairConnection)

/// The established connections, held so that deleting one leaves the walk safe.
inline std::vector<SimObjectPtr<NetConnection>> heldConnections()
{
   std::vector<SimObjectPtr<NetConnection>> list;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
      list.emplace_back(walk);
   return list;
}

inline int fuzzOutOfBandTarget(const uint8_t* data, size_t size)
{
   // Connections that were there before the run are not the run's to delete.
   std::vector<NetConnection*> before;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
      before.push_back(walk);
   auto isNew = [&before](NetConnection* connection) {
      return std::find(before.begin(), before.end(), connection) == before.end();
   };

   NetInterface net;
   NetAddress sender;
   sender.ip[0] = 127;
   sender.ip[3] = 1;
   sender.port = 40000;

   PairConnection* pending = new PairConnection;
   if (!pending->registerObject())
      return 1;
   pending->setNetAddress(sender);
   net.startConnection(pending);
   pending->setConnectSequence(7);

   // The key is made by a challenge, as the first request of any client makes it.
   uint8_t challenge[5] = {NetInterface::ConnectChallengeRequest, 0, 0, 0, 0};
   net.processPacketReceiveEvent(sender, RawData(reinterpret_cast<S8*>(challenge), 5));

   size_t at = 0;
   while (at < size)
   {
      const size_t length = data[at++];
      if (length > size - at)
         break;
      std::vector<uint8_t> datagram(data + at, data + at + length);
      at += length;
      if (length >= 21 && datagram[0] == NetInterface::ConnectRequest)
      {
         const U32 sequence = U32(datagram[1]) | U32(datagram[2]) << 8 | U32(datagram[3]) << 16 |
                              U32(datagram[4]) << 24;
         U32 cookie[4];
         NetInterface::computeNetMD5(sender, sequence, net.getRandomKey(), cookie);
         for (U32 i = 0; i < 16; ++i)
            datagram[5 + i] = uint8_t(cookie[i / 4] >> (8 * (i % 4)));
      }
      net.processPacketReceiveEvent(sender, RawData(reinterpret_cast<S8*>(datagram.data()), U32(length)));
   }

   int broken = 0;
   for (NetConnection* connection : net.getPendingConnections())
      if (connection->isRemoved())
         broken = 1;
   std::vector<SimObjectPtr<NetConnection>> made = heldConnections();
   for (NetConnection* connection : net.getPendingConnections())
      made.emplace_back(connection);
   for (SimObjectPtr<NetConnection>& connection : made)
      if (connection && isNew(connection))
         connection->deleteObject();
   if (!net.getPendingConnections().empty())
      broken = 1;
   for (SimObjectPtr<NetConnection>& connection : heldConnections())
      if (isNew(connection))
         broken = 1;
   return broken;
}
