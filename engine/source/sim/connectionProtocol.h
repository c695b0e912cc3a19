// ConnectionProtocol: the lowest layer of a connected link. It numbers every packet with a 9-bit
// sequence number, acknowledges what it received with a bit mask, tells its owner for every data packet
// it sent whether it arrived or was lost (once each, in sequence order), and answers pings. It knows
// nothing of what packets carry and never resends: reliability is built above it.
//
// Sequence numbers are kept unwrapped in memory; only their low 9 bits travel. At most 30 data packets
// may be unacknowledged at once (windowFull), which is what lets a 32-slot history and a 31-packet
// acceptance window cover every case. Main thread only.
#pragma once

#include "platform/platformNet.h"
#include "platform/types.h"

class BitStream;
class Stream;

class ConnectionProtocol
{
public:
   enum NetPacketType
   {
      DataPacket = 0,
      PingPacket = 1,
      AckPacket = 2,
      InvalidPacketType = 3,
   };

   /// Data packets that may be in flight without an acknowledgement.
   static constexpr U32 MaxUnackedPackets = 30;
   /// Bytes a demo start block takes.
   static constexpr U32 DemoStartBlockSize = 32 * 4 + 6 * 4 + 1;

   ConnectionProtocol();
   virtual ~ConnectionProtocol() = default;
   ConnectionProtocol(const ConnectionProtocol&) = delete;
   ConnectionProtocol& operator=(const ConnectionProtocol&) = delete;

   /// Writes the header of a packet of the type; a data packet takes the next sequence number.
   void buildSendPacketHeader(BitStream* stream, S32 packetType = DataPacket);
   /// Header-only packets: a ping asks the peer for an acknowledgement.
   void sendPingPacket();
   void sendAckPacket();
   /// True while no further data packet may be sent.
   bool windowFull() const { return mLastSendSeq - mHighestAckedSeq >= MaxUnackedPackets; }

   /// The protocol state as a fixed block of little-endian words and a final byte.
   virtual void writeDemoStartBlock(Stream* stream);
   virtual bool readDemoStartBlock(Stream* stream);
   /// Entry for every packet received on the connection.
   virtual void processRawPacket(BitStream* stream);

   /// Puts the stream's written bytes on the wire.
   virtual NetResult sendPacket(BitStream* stream) = 0;
   /// Called for every accepted packet.
   virtual void keepAlive() = 0;
   /// Called once, when the first own data packet is acknowledged.
   virtual void handleConnectionEstablished() = 0;
   /// Called once per own data packet, in sequence order, when the peer's acknowledgements pass it.
   virtual void handleNotify(bool delivered) = 0;
   /// The payload of a newly received data packet, positioned after the header.
   virtual void handlePacket(BitStream* stream) = 0;

   void setConnectSequence(U32 sequence) { mConnectSequence = sequence; }
   U32 getConnectSequence() const { return mConnectSequence; }
   bool isEstablished() const { return mConnectionEstablished; }
   U32 getLastSeqRecvd() const { return mLastSeqRecvd; }
   U32 getLastSendSeq() const { return mLastSendSeq; }
   U32 getHighestAckedSeq() const { return mHighestAckedSeq; }
   U32 getAckMask() const { return mAckMask; }
   U32 getLastRecvAckAck() const { return mLastRecvAckAck; }

   /// Whether the protocol prints its packet trace (switched by DNetSetLogging).
   static bool smLogging;
   /// Bytes of the last received packet, shown as "Stats::netBitsReceived".
   static S32 smNetBitsReceived;

protected:
   U32 mLastSeqRecvdAtSend[32];
   U32 mLastSeqRecvd = 0;
   U32 mHighestAckedSeq = 0;
   U32 mLastSendSeq = 0;
   U32 mAckMask = 0;
   U32 mConnectSequence = 0;
   U32 mLastRecvAckAck = 0;
   bool mConnectionEstablished = false;
};
