// Fuzz entry point for the server-discovery dispatcher: any bytes as one query datagram from a peer.
//
// The first byte picks the state the datagram meets (bit 0: a master query waits for its list; bit 1: the
// sender is being pinged by a refresh; bit 2: the master answers list requests from anyone, a full list
// of four); the rest is the datagram, type byte first. Besides not crashing: the master's list never
// grows past its cap, and no server is ever listed at 0.0.0.0.
#pragma once

#include "app/net/masterServer.h"
#include "app/net/serverQuery.h"
#include "app/net/serverQueryPackets.h"
#include "console/console.h"
#include "core/stream/bitStream.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

/// Returns 0, or 1 when the state broke the promises above.
inline int fuzzServerQueryTarget(const uint8_t* data, size_t size)
{
   if (size < 2 || size > BitStream::MaxPacketDataSize + 1)
      return 0;
   const uint8_t mode = data[0];
   ++data;
   --size;

   ServerQuery::reset();
   Con::setVariable("Pref::Master::MaxServers", "4");
   Con::setVariable("Pref::Master0", "2:IP:127.0.0.1:1");
   NetAddress sender;
   sender.ip[0] = 127;
   sender.ip[3] = 1;
   sender.port = 28000;
   if (mode & 1)
      ServerQuery::queryMaster(0, "Any", "Any", 0, 255, 255, 0, 0, 0, 0);
   if (mode & 2)
      ServerQuery::querySingle(sender);
   if (mode & 4)
   {
      NetAddress other = sender;
      for (U16 port = 1; port <= 4; ++port)
      {
         other.port = port;
         ServerQuery::recordHeartbeat(other, 0, 0);
      }
   }

   uint8_t buffer[BitStream::MaxPacketDataSize];
   std::memcpy(buffer, data, size);
   BitStream stream(buffer, S32(size));
   U8 type = 0;
   stream.read(&type);
   if (ServerQuery::isInfoPacketType(type))
      ServerQuery::handleInfoPacket(sender, type, &stream);

   int broken = ServerQuery::getHeartbeatList().size() > 4 ? 1 : 0;
   for (const ServerQuery::ServerInfo& server : ServerQuery::getServerList())
      if (server.address.ip[0] == 0 && server.address.ip[1] == 0 && server.address.ip[2] == 0 &&
          server.address.ip[3] == 0)
         broken = 1;

   ServerQuery::cancel();
   ServerQuery::reset();
   ServerQuery::clearHeartbeatList();
   Con::setVariable("Pref::Master0", "");
   Con::setVariable("Pref::Master::MaxServers", "");
   return broken;
}
