// Fuzz entry point for the connected-packet reader: any bytes as a data packet arriving at the server side
// of an in-process pair (the header, the rate fields, the event section and the events it holds, and the
// ghost section: both sides hold a ghost table).
//
// The first byte chooses the form: with bit 0 clear, the rest follows a header the client builds, so the
// bytes start at the rate fields; with it set, the rest is the whole packet, header included. Besides not
// crashing: a packet either leaves the connection without an error or drops it, and the client survives.
#pragma once

#include "connectionPair.h"

#include "core/stream/bitStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline int fuzzConnectionPacketTarget(const uint8_t* data, size_t size)
{
   if (size < 1 || size > BitStream::MaxPacketDataSize)
      return 0;
   PairConnection* client = nullptr;
   PairConnection* server = nullptr;
   if (!makeLocalPair(&client, &server))
      return 1;
   client->setGhostTo(true);
   server->setGhostTo(true);
   SimObjectPtr<PairConnection> serverAlive = server;
   SimObjectPtr<PairConnection> clientAlive = client;

   std::vector<uint8_t> packet(BitStream::MaxPacketDataSize + 8);
   BitStream writer(packet.data(), S32(BitStream::MaxPacketDataSize));
   if (!(data[0] & 1))
      client->buildSendPacketHeader(&writer, ConnectionProtocol::DataPacket);
   writer.writeBits(S32((size - 1) * 8), data + 1);
   const S32 length = S32(writer.getPosition());

   BitStream reader(packet.data(), length);
   server->processRawPacket(&reader);

   int broken = 0;
   if (!serverAlive.isNull() && server->errorCount)
      broken = 1; // an error that did not drop the connection
   if (clientAlive.isNull())
      broken = 1;
   if (!serverAlive.isNull())
      server->deleteObject();
   if (!clientAlive.isNull())
      client->deleteObject();
   return broken;
}
