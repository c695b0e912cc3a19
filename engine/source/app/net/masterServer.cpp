// The master server role: heartbeats in, list replies out.
#include "app/net/masterServer.h"

#include "app/net/serverQueryPackets.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "core/stream/bitStream.h"
#include "platform/platformNet.h"

namespace
{
   // Keeps one entry per server address in a list that both packet handlers share. Heartbeats add
   // an entry or refresh its time; a list request first drops the stale ones and then sends what
   // remains to the asker, one packet per server. Expiry runs only on such a request, so between
   // requests the list may hold entries past their lifetime.
   std::vector<ServerQuery::HeartbeatEntry> sHeartbeats;

   std::string addressText(const NetAddress& address)
   {
      char text[256];
      Net::addressToString(address, text);
      return text;
   }

   U32 maxListedServers()
   {
      const S32 limit = Con::getIntVariable("Pref::Master::MaxServers", S32(ServerQuery::DefaultMaxListedServers));
      // Zero or a negative preference means the default, not an unlimited or empty list.
      return limit > 0 ? U32(limit) : ServerQuery::DefaultMaxListedServers;
   }

   // Drops the entries whose last heartbeat is more than a lifetime ago, telling each.
   void removeExpired(U32 now)
   {
      for (auto it = sHeartbeats.begin(); it != sHeartbeats.end();)
      {
         // The comparison is strict: a server last heard at 5000 is still listed at 125000 and
         // goes at 125001.
         if (it->lastTime + ServerQuery::HeartbeatLifetime < now)
         {
            Con::printf("[%s] has timed out, and has been removed from the list", addressText(it->address).c_str());
            // erase returns the entry that follows, so the iterator advances only in the other
            // branch.
            it = sHeartbeats.erase(it);
         }
         else
            ++it;
      }
   }
}

const std::vector<ServerQuery::HeartbeatEntry>& ServerQuery::getHeartbeatList()
{
   // This is the live list, so iterators into it do not survive the next heartbeat or list
   // request.
   return sHeartbeats;
}

void ServerQuery::clearHeartbeatList()
{
   sHeartbeats.clear();
}

void ServerQuery::recordHeartbeat(const NetAddress& address, U8, U32)
{
   const std::string sender = addressText(address);
   Con::printf("Received Heartbeat from [%s].", sender.c_str());
   const U32 now = Sim::getCurrentTime();

   HeartbeatEntry* known = nullptr;
   // The search comes before the size test, so a listed server can renew its entry even when the
   // list is full.
   for (HeartbeatEntry& entry : sHeartbeats)
      if (Net::compareAddresses(entry.address, address))
         known = &entry;
   if (known)
      known->lastTime = now;
   else if (sHeartbeats.size() >= maxListedServers())
   {
      // Anyone can send heartbeats; a full list takes new servers again once old entries have expired.
      Con::printf("The server list is full; [%s] is not added.", sender.c_str());
      return;
   }
   else
   {
      Con::printf("Adding [%s] to list", sender.c_str());
      HeartbeatEntry entry;
      entry.address = address;
      entry.lastTime = now;
      sHeartbeats.push_back(entry);
   }

   Con::printf("----- Current List ------");
   Con::printf(" Time now:  %u", now);
   for (U32 i = 0; i < sHeartbeats.size(); ++i)
      Con::printf(" %u. [%s] expires at %u ", i, addressText(sHeartbeats[i].address).c_str(),
                  sHeartbeats[i].lastTime + HeartbeatLifetime);
   Con::printf("-------------------------");
}

void ServerQuery::answerListRequest(const NetAddress& address, U8 flags, U32 key)
{
   Con::printf("Received MasterServerListRequest packet from [%s].", addressText(address).c_str());
   removeExpired(Sim::getCurrentTime());

   // The packet index and count are single bytes: the reply names the first servers heard.
   const U32 count = std::min<U32>(U32(sHeartbeats.size()), MaxListReplyPackets);
   for (U32 k = 0; k < count; ++k)
   {
      const NetAddress& server = sHeartbeats[k].address;
      BitStream* stream = beginPacket(ListReply, flags, key);
      // Each packet carries its own index and the total, so with three servers the indices are 0,
      // 1 and 2 of 3. An empty list sends no packet.
      stream->write(U8(k));
      stream->write(U8(count));
      stream->write(U16(1));
      for (U8 octet : server.ip)
         stream->write(octet);
      stream->write(server.port);
      BitStream::sendSharedPacketStream(address);
   }
}
