// PacketOutbox: a connection on a wire the test controls. Its packets go to its peer at once, or, while it
// holds them, wait in an outbox until the test delivers or drops them, so that a test sees each packet's
// bytes and decides its fate. It wraps any connection class; the concrete test class names itself to the
// console.
#pragma once

#include "core/stream/bitStream.h"
#include "sim/netConnection.h"

#include <deque>
#include <functional>
#include <vector>

template <class Connection>
class PacketOutbox : public Connection
{
public:
   NetResult sendPacket(BitStream* stream) override
   {
      NetConnection::smNetBitsSent = S32(stream->getStreamSize());
      std::vector<U8> bytes(stream->getBuffer(), stream->getBuffer() + stream->getPosition());
      sent++;
      if (holdPackets)
         outbox.push_back(std::move(bytes));
      else
         deliver(std::move(bytes));
      return NetResult::Ok;
   }

   /// A packet now, whatever the rate says; false when the window is full.
   bool send()
   {
      const U32 before = sent;
      this->checkPacketSend(true);
      return sent > before;
   }
   /// Delivers (or, where drop says so for a packet's position, loses) every waiting packet in order.
   void flush(const std::function<bool(size_t)>& drop = {})
   {
      size_t index = 0;
      while (!outbox.empty())
      {
         std::vector<U8> bytes = std::move(outbox.front());
         outbox.pop_front();
         if (!drop || !drop(index))
            deliver(std::move(bytes));
         index++;
      }
   }
   void deliver(std::vector<U8> bytes)
   {
      if (!peer)
         return;
      const S32 size = S32(bytes.size());
      bytes.resize(BitStream::MaxPacketDataSize);
      BitStream stream(bytes.data(), size);
      peer->processRawPacket(&stream);
   }

   SimObjectPtr<NetConnection> peer;
   bool holdPackets = true;
   std::deque<std::vector<U8>> outbox;
   U32 sent = 0;
};
