// The connection protocol: packet headers, acknowledgement masks and delivery notices.
#include "sim/connectionProtocol.h"

#include "console/console.h"
#include "core/stream/bitStream.h"

bool ConnectionProtocol::smLogging = false;
S32 ConnectionProtocol::smNetBitsReceived = 0;

namespace
{
   const char* const packetTypeNames[] = {"DataPacket", "PingPacket", "AckPacket"};

   /// Places a received 9-bit number into the 512-block of the reference, never behind it.
   U32 unwrap(U32 value, U32 reference)
   {
      value |= reference & ~0x1FFu;
      if (value < reference)
         value += 512;
      return value;
   }
}

ConnectionProtocol::ConnectionProtocol()
{
   // The history is written into demo start blocks before every slot has been used.
   for (U32& word : mLastSeqRecvdAtSend)
      word = 0;
}

void ConnectionProtocol::buildSendPacketHeader(BitStream* stream, S32 packetType)
{
   // The ack window never spans more than 32 packets after a received packet; the clamp only matters
   // for a state restored from a demo block.
   U32 ackByteCount = (mLastSeqRecvd - mLastRecvAckAck + 7) >> 3;
   if (ackByteCount > 4)
      ackByteCount = 4;

   if (packetType == DataPacket)
      mLastSendSeq++;

   stream->writeFlag(true); // a game packet, not an out-of-band one
   stream->writeInt(S32(mConnectSequence & 1), 1);
   stream->writeInt(S32(mLastSendSeq & 0x1FF), 9);
   stream->writeInt(S32(mLastSeqRecvd & 0x1FF), 9);
   stream->writeInt(packetType, 2);
   stream->writeInt(S32(ackByteCount), 3);
   if (ackByteCount)
      stream->writeInt(S32(ackByteCount == 4 ? mAckMask : mAckMask & ((1u << (ackByteCount * 8)) - 1)),
                       S32(ackByteCount * 8));

   if (packetType == DataPacket)
      mLastSeqRecvdAtSend[mLastSendSeq & 0x1F] = mLastSeqRecvd;

   if (smLogging)
      Con::printf("build hdr %d %d", S32(mLastSendSeq), packetType);
}

void ConnectionProtocol::sendPingPacket()
{
   U8 buffer[16];
   BitStream stream(buffer, sizeof(buffer));
   buildSendPacketHeader(&stream, PingPacket);
   if (smLogging)
      Con::printf("send ping %d", S32(mLastSendSeq));
   sendPacket(&stream);
}

void ConnectionProtocol::sendAckPacket()
{
   U8 buffer[16];
   BitStream stream(buffer, sizeof(buffer));
   buildSendPacketHeader(&stream, AckPacket);
   if (smLogging)
      Con::printf("send ack %d", S32(mLastSendSeq));
   sendPacket(&stream);
}

void ConnectionProtocol::processRawPacket(BitStream* stream)
{
   smNetBitsReceived = S32(stream->getStreamSize());

   stream->readFlag(); // the game-packet flag
   const U32 connectSeqBit = U32(stream->readInt(1));
   U32 sequence = U32(stream->readInt(9));
   U32 highestAck = U32(stream->readInt(9));
   const U32 packetType = U32(stream->readInt(2));
   const U32 ackByteCount = U32(stream->readInt(3));

   // A packet of an earlier connection attempt, a mask wider than any sender writes, an unknown type,
   // or a header cut short: dropped without a trace.
   if (connectSeqBit != (mConnectSequence & 1) || ackByteCount > 4 || packetType == InvalidPacketType)
      return;
   const U32 ackMask = ackByteCount ? U32(stream->readInt(S32(ackByteCount * 8))) : 0;
   if (stream->hasError())
      return;

   sequence = unwrap(sequence, mLastSeqRecvd);
   if (sequence > mLastSeqRecvd + 31)
      return;
   highestAck = unwrap(highestAck, mHighestAckedSeq);
   if (highestAck > mLastSendSeq)
      return;

   if (smLogging)
   {
      for (U32 missed = mLastSeqRecvd + 1; missed < sequence; ++missed)
         Con::printf("Not recv %d", S32(missed));
      Con::printf("Recv %d %s", S32(sequence), packetTypeNames[packetType]);
   }

   mAckMask <<= sequence - mLastSeqRecvd;
   if (packetType == DataPacket)
      mAckMask |= 1;

   for (U32 own = mHighestAckedSeq + 1; own <= highestAck; ++own)
   {
      const U32 back = highestAck - own;
      const bool delivered = back < 32 && (ackMask & (1u << back)) != 0;
      handleNotify(delivered);
      if (smLogging)
         Con::printf("Ack %d %d", S32(own), delivered ? 1 : 0);
      if (delivered)
      {
         mLastRecvAckAck = mLastSeqRecvdAtSend[own & 0x1F];
         if (!mConnectionEstablished)
         {
            mConnectionEstablished = true;
            handleConnectionEstablished();
         }
      }
   }

   if (sequence - mLastRecvAckAck > 32)
      mLastRecvAckAck = sequence - 32;

   mHighestAckedSeq = highestAck;

   if (packetType == PingPacket)
      sendAckPacket();

   keepAlive();

   if (mLastSeqRecvd != sequence)
   {
      mLastSeqRecvd = sequence;
      if (packetType == DataPacket)
         handlePacket(stream);
   }
}

void ConnectionProtocol::writeDemoStartBlock(Stream* stream)
{
   for (U32 word : mLastSeqRecvdAtSend)
      stream->write(word);
   stream->write(mLastSeqRecvd);
   stream->write(mHighestAckedSeq);
   stream->write(mLastSendSeq);
   stream->write(mAckMask);
   stream->write(mConnectSequence);
   stream->write(mLastRecvAckAck);
   stream->write(U8(mConnectionEstablished ? 1 : 0));
}

bool ConnectionProtocol::readDemoStartBlock(Stream* stream)
{
   for (U32& word : mLastSeqRecvdAtSend)
      stream->read(&word);
   stream->read(&mLastSeqRecvd);
   stream->read(&mHighestAckedSeq);
   stream->read(&mLastSendSeq);
   stream->read(&mAckMask);
   stream->read(&mConnectSequence);
   stream->read(&mLastRecvAckAck);
   U8 established = 0;
   if (stream->read(&established))
      mConnectionEstablished = established != 0;
   return true;
}

ConsoleFunction(DNetSetLogging, void, 2, 2, "(bool enabled)")
{
   ConnectionProtocol::smLogging = stringToBool(argv[1]);
}
