// The wire format of server discovery: the query packet types, their header (type, flags, key) and the
// three string forms, and the receive dispatcher that routes each query packet to the side that handles it.
// Every query packet is one datagram on the game's UDP port. Main thread only.
#pragma once

#include "platform/platformNetAddress.h"
#include "platform/types.h"

class BitStream;

namespace ServerQuery
{
   /// Query packet types; only even values travel as query packets.
   enum PacketType : U8
   {
      GameTypesReply = 4,
      ListRequest = 6,
      ListReply = 8,
      MasterInfoRequest = 10,
      MasterInfoReply = 12,
      PingRequest = 14,
      PingReply = 16,
      InfoRequest = 18,
      InfoReply = 20,
      Heartbeat = 22,
   };

   /// Request flags; replies repeat the request's.
   enum RequestFlags : U8
   {
      NoAnswerFlag = 1,  ///< game servers do not answer ping and info requests that carry it
      PlainStringFlag = 2, ///< ping and info replies write their strings in the plain form
   };

   /// The protocol version a server speaks and the lowest it accepts.
   constexpr U32 ProtocolVersion = 12;
   constexpr U32 MinProtocolVersion = 12;
   /// The version text of a ping reply.
   constexpr const char* VersionText = "VER1";
   /// Characters of a server name a ping reply carries.
   constexpr U32 MaxServerNameLength = 24;

   /// True for the packet types the dispatcher takes: even and at most 22.
   inline bool isInfoPacketType(U8 type) { return (type & 1) == 0 && type <= Heartbeat; }

   /// A U8 length, then that many characters; texts longer than 255 characters are cut to 255.
   void writePlainString(BitStream* stream, const char* text);
   /// Reads a plain string into a 256-byte buffer; a truncated packet leaves what could not be read empty.
   void readPlainString(BitStream* stream, char buffer[256]);
   /// A U16 length, then that many characters, cut to what still fits in the packet.
   void writeLongString(BitStream* stream, const char* text);
   /// Reads a long string into the buffer (terminated), taking at most what the packet still holds.
   void readLongString(BitStream* stream, char* buffer, U32 bufferSize);
   /// The string form a reply chooses by its request flags: plain with PlainStringFlag, else compressed.
   void writeQueryString(BitStream* stream, const char* text, U8 flags);
   void readQueryString(BitStream* stream, char buffer[256], U8 flags);

   /// Starts a packet in the shared packet stream: type, flags and key. Send it with
   /// BitStream::sendSharedPacketStream.
   BitStream* beginPacket(U8 type, U8 flags, U32 key);
   /// A request with an empty body: the header alone, sent to the address.
   void sendRequest(U8 type, U8 flags, U32 key, const NetAddress& address);

   /// The query-packet handler of the net interface: reads the flags and the key after the type byte and
   /// hands the rest of the packet to the handler of the type. Other types are ignored.
   void handleInfoPacket(const NetAddress& address, U8 packetType, BitStream* stream);

   /// Whether this process answers pings, info requests and master info requests: what the net
   /// interface allows for connections.
   bool allowsConnections();
}
