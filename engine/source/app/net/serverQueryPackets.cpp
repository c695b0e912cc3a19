// Query packet header and string forms, and the dispatcher of received query packets.
#include "app/net/serverQueryPackets.h"

#include "app/net/masterServer.h"
#include "app/net/serverQuery.h"
#include "app/net/serverQueryAnswers.h"
#include "core/stream/bitStream.h"
#include "platform/platformString.h"
#include "sim/netInterface.h"

#include <algorithm>

namespace
{
   // Whole bytes the stream can still read or write from its bit position.
   U32 readableBytes(const BitStream* stream)
   {
      const U32 limit = stream->getMaxReadBitNum();
      return stream->getCurPos() < limit ? (limit - stream->getCurPos()) / 8 : 0;
   }

   U32 writableBytes(const BitStream* stream)
   {
      const U32 limit = stream->getMaxWriteBitNum();
      return stream->getCurPos() < limit ? (limit - stream->getCurPos()) / 8 : 0;
   }
}

void ServerQuery::writePlainString(BitStream* stream, const char* text)
{
   // The length is one byte: a longer text would announce its length modulo 256 and then send every
   // byte, which no reader could parse.
   const U32 length = std::min<U32>(text ? dStrlen(text) : 0, 255);
   stream->write(U8(length));
   stream->writeBytes(length, text);
}

void ServerQuery::readPlainString(BitStream* stream, char buffer[256])
{
   U8 length = 0;
   stream->read(&length);
   dMemset(buffer, 0, 256);
   stream->readBytes(length, buffer);
}

void ServerQuery::writeLongString(BitStream* stream, const char* text)
{
   U32 length = std::min<U32>(text ? dStrlen(text) : 0, 0xFFFF);
   const U32 room = writableBytes(stream);
   length = std::min(length, room > 2 ? room - 2 : 0);
   stream->write(U16(length));
   stream->writeBytes(length, text);
}

void ServerQuery::readLongString(BitStream* stream, char* buffer, U32 bufferSize)
{
   U16 length = 0;
   stream->read(&length);
   const U32 take = std::min({U32(length), readableBytes(stream), bufferSize - 1});
   dMemset(buffer, 0, bufferSize);
   stream->readBytes(take, buffer);
}

void ServerQuery::writeQueryString(BitStream* stream, const char* text, U8 flags)
{
   if (flags & PlainStringFlag)
      writePlainString(stream, text);
   else
      stream->writeString(text);
}

void ServerQuery::readQueryString(BitStream* stream, char buffer[256], U8 flags)
{
   if (flags & PlainStringFlag)
      readPlainString(stream, buffer);
   else
   {
      buffer[0] = 0;
      stream->readString(buffer);
   }
}

BitStream* ServerQuery::beginPacket(U8 type, U8 flags, U32 key)
{
   BitStream* stream = BitStream::getSharedPacketStream();
   stream->write(type);
   stream->write(flags);
   stream->write(key);
   return stream;
}

void ServerQuery::sendRequest(U8 type, U8 flags, U32 key, const NetAddress& address)
{
   beginPacket(type, flags, key);
   BitStream::sendSharedPacketStream(address);
}

bool ServerQuery::allowsConnections()
{
   const NetInterface* net = NetInterface::get();
   return !net || net->doesAllowConnections();
}

void ServerQuery::handleInfoPacket(const NetAddress& address, U8 packetType, BitStream* stream)
{
   // A truncated header reads as zeros: the stream leaves a target it cannot fill unchanged.
   U8 flags = 0;
   U32 key = 0;
   stream->read(&flags);
   stream->read(&key);

   switch (packetType)
   {
   case GameTypesReply:
      readGameTypes(address, flags, key, stream);
      break;
   case ListRequest:
      answerListRequest(address, flags, key);
      break;
   case ListReply:
      readListReply(address, flags, key, stream);
      break;
   case MasterInfoRequest:
      answerMasterInfo(address, flags, key);
      break;
   case PingRequest:
      answerPing(address, flags, key);
      break;
   case PingReply:
      readPingReply(address, flags, key, stream);
      break;
   case InfoRequest:
      answerInfo(address, flags, key);
      break;
   case InfoReply:
      readInfoReply(address, flags, key, stream);
      break;
   case Heartbeat:
      recordHeartbeat(address, flags, key);
      break;
   default:
      // 0, 2 and master info replies: nothing in this engine reads them.
      break;
   }
}
