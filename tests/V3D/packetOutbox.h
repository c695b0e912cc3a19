// PacketOutbox: a connection whose packets wait in an outbox until the test delivers or drops them, so that
// a test sees each packet's bytes and decides its fate. It wraps any connection class; the concrete test
// class names itself to the console.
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
      outbox.emplace_back(stream->getBuffer(), stream->getBuffer() + stream->getPosition());
      return NetResult::Ok;
   }

   /// A packet now, whatever the rate says; false when the window is full.
   bool send()
   {
      const size_t before = outbox.size();
      this->checkPacketSend(true);
      return outbox.size() > before;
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
   std::deque<std::vector<U8>> outbox;
};
