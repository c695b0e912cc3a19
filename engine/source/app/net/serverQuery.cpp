// The query engine: sessions, the master request with its candidates, list packets and their re-requests,
// pings and info queries with their retries and filters, progress, and the heartbeats.
#include "app/net/serverQuery.h"

#include "app/net/serverQueryPackets.h"
#include "app/version.h"
#include "console/console.h"
#include "console/objects/simEvents.h"
#include "console/objects/simSet.h"
#include "core/stream/bitStream.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace ServerQuery;

namespace
{
   // One pending ping or info query.
   struct PingEntry
   {
      NetAddress address;
      U32 session = 0;
      U32 key = 0;      ///< only the low 16 bits travel
      U32 sentTime = 0; ///< virtual ms; 0 = not sent yet
      U32 triesLeft = 0;
      bool broadcast = false;
   };

   // One expected packet of a master's server list.
   struct ListPacketStatus
   {
      U8 index = 0;
      U32 key = 0;
      U32 sentTime = 0;
      U32 triesLeft = 0;
   };

   constexpr U32 PingTries = 4;
   constexpr U32 QueryTries = 4;
   constexpr U32 ListPacketTries = 4;
   constexpr U32 MasterTries = 3;
   constexpr U32 ListPacketServiceMs = 30;
   constexpr U8 WholeListIndex = 255;

   struct QueryState
   {
      std::vector<ServerInfo> servers;
      std::vector<PingEntry> pings;
      std::vector<PingEntry> queries;
      std::vector<NetAddress> finished;
      std::vector<ListPacketStatus> listPackets;
      std::vector<MasterServerEntry> candidates;

      MasterServerEntry currentMaster;
      NetAddress listMaster;
      // Until a LAN or master query gives one, no filter applies: a refresh of a single server in a fresh
      // process has no limits to meet, and no master list to wait for.
      QueryFilter filter = {QueryFilter::Lan};

      U32 session = 0;
      U32 keyCounter = 0;
      bool active = false;
      bool gotFirstListPacket = false;

      U32 masterKey = 0;
      U32 masterSentTime = 0;
      U32 masterTriesLeft = 0;

      U32 pingCount = 0;
      U32 queryCount = 0;

      U32 heartbeatSession = 0;
      U32 pingEvent = 0; ///< the queued ping service event, so that one chain runs at a time
   };

   QueryState sQuery;

   // --- time and keys -------------------------------------------------------------------------------------

   U32 now()
   {
      return Platform::getVirtualMilliseconds();
   }

   // A sent time of 0 means "not sent yet", so a send at time 0 is stamped 1.
   U32 stamp()
   {
      return std::max<U32>(now(), 1);
   }

   bool isDue(U32 sentTime, U32 interval)
   {
      return sentTime == 0 || sentTime + interval < now();
   }

   U32 nextKey()
   {
      return ++sQuery.keyCounter;
   }

   U32 packetKey(U32 session, U32 key)
   {
      return (session << 16) | (key & 0xFFFF);
   }

   std::string toText(const NetAddress& address)
   {
      char text[256];
      Net::addressToString(address, text);
      return text;
   }

   void reportStatus(const char* kind, const char* message, const char* value)
   {
      Con::executefGlobal4("onServerQueryStatus", kind, message, value);
   }

   // --- lists ---------------------------------------------------------------------------------------------

   bool sameAddress(const NetAddress& a, const NetAddress& b)
   {
      return Net::compareAddresses(a, b);
   }

   ServerInfo* findServer(const NetAddress& address)
   {
      for (ServerInfo& server : sQuery.servers)
         if (sameAddress(server.address, address))
            return &server;
      return nullptr;
   }

   ServerInfo& findOrAddServer(const NetAddress& address)
   {
      if (ServerInfo* server = findServer(address))
         return *server;
      ServerInfo server;
      server.address = address;
      sQuery.servers.push_back(server);
      return sQuery.servers.back();
   }

   void dropServer(const NetAddress& address)
   {
      auto& servers = sQuery.servers;
      servers.erase(std::remove_if(servers.begin(), servers.end(),
                                   [&](const ServerInfo& s) { return sameAddress(s.address, address); }),
                    servers.end());
   }

   bool isFinished(const NetAddress& address)
   {
      for (const NetAddress& done : sQuery.finished)
         if (sameAddress(done, address))
            return true;
      return false;
   }

   void addFinished(const NetAddress& address)
   {
      if (!isFinished(address))
         sQuery.finished.push_back(address);
   }

   std::vector<PingEntry>::iterator findEntry(std::vector<PingEntry>& list, const NetAddress& address)
   {
      return std::find_if(list.begin(), list.end(),
                          [&](const PingEntry& e) { return sameAddress(e.address, address); });
   }


   // Queues a ping of the address in this session, unless it was already answered, rejected or timed out
   // in it, or is already waiting.
   void addPing(const NetAddress& address)
   {
      if (isFinished(address) || findEntry(sQuery.pings, address) != sQuery.pings.end())
         return;
      PingEntry entry;
      entry.address = address;
      entry.session = sQuery.session;
      entry.triesLeft = PingTries;
      sQuery.pings.push_back(entry);
      ++sQuery.pingCount;
   }

   void addBroadcastPing(const NetAddress& address)
   {
      PingEntry entry;
      entry.address = address;
      entry.session = sQuery.session;
      entry.triesLeft = 1;
      entry.broadcast = true;
      sQuery.pings.push_back(entry);
   }

   void resetQuery()
   {
      sQuery.servers.clear();
      sQuery.listPackets.clear();
      sQuery.finished.clear();
      sQuery.pings.clear();
      sQuery.queries.clear();
      ++sQuery.session;
      sQuery.pingCount = 0;
      sQuery.queryCount = 0;
   }

   bool waitingForMaster()
   {
      return sQuery.filter.kind == QueryFilter::Master && !sQuery.gotFirstListPacket;
   }

   // --- progress ------------------------------------------------------------------------------------------

   void reportQueryProgress()
   {
      if (!sQuery.pings.empty())
         return;
      const U32 pending = U32(sQuery.queries.size());
      char message[64], value[32];
      dSprintf(message, sizeof(message), "Querying servers: %d left...", S32(pending));
      const F64 progress = sQuery.queryCount == 0
                              ? 0.5
                              : F64(S32(sQuery.queryCount) - S32(pending)) / (2.0 * sQuery.queryCount) + 0.5;
      dSprintf(value, sizeof(value), "%g", progress);
      reportStatus("query", message, value);
   }

   void reportPingProgress()
   {
      if (sQuery.pings.empty())
      {
         reportQueryProgress();
         return;
      }
      S32 pending = 0;
      for (const PingEntry& e : sQuery.pings)
         if (!e.broadcast)
            ++pending;
      char message[64], value[32];
      if (pending > 0)
         dSprintf(message, sizeof(message), "Pinging servers: %d left...", pending);
      else
         dStrcpy(message, "Waiting for lan servers...", sizeof(message));
      const F64 progress =
         sQuery.pingCount == 0 ? 0.0 : F64(S32(sQuery.pingCount) - pending) / (2.0 * sQuery.pingCount);
      dSprintf(value, sizeof(value), "%g", progress);
      reportStatus("ping", message, value);
   }

   // --- events --------------------------------------------------------------------------------------------

   void serviceQueries(U32 session, bool repost);
   void serviceMasterRequest(U32 session);
   void serviceListPackets(U32 session);
   void heartbeatTick(U32 session);

   void runPingService(U32 session)
   {
      sQuery.pingEvent = 0;
      serviceQueries(session, true);
   }

   // A step of the query engine posted for a session; the step does nothing once that session is over.
   template <void (*Step)(U32)>
   class SessionEvent : public SimEvent
   {
   public:
      explicit SessionEvent(U32 session) : mSession(session) {}
      void process(SimObject*) override { Step(mSession); }

   private:
      U32 mSession;
   };

   typedef SessionEvent<runPingService> ProcessPingEvent;
   typedef SessionEvent<serviceMasterRequest> ProcessMasterQueryEvent;
   typedef SessionEvent<serviceListPackets> ProcessPacketEvent;
   typedef SessionEvent<heartbeatTick> HeartbeatEvent;

   template <class Event>
   U32 post(U32 session, U32 delay)
   {
      return Sim::postEvent(Sim::getRootGroup(), new Event(session), Sim::getCurrentTime() + delay);
   }

   // --- packets -------------------------------------------------------------------------------------------

   void sendListRequest(const NetAddress& address, U32 key, U8 index, const QueryFilter* filter)
   {
      BitStream* stream = beginPacket(ListRequest, sQuery.filter.queryFlags, packetKey(sQuery.session, key));
      stream->write(index);
      if (filter)
      {
         writePlainString(stream, filter->gameType.c_str());
         writePlainString(stream, filter->missionType.c_str());
         stream->write(filter->minPlayers);
         stream->write(filter->maxPlayers);
         stream->write(filter->regionMask);
         stream->write(U32((filter->filterFlags & QueryFilter::CurrentVersionOnly) ? getVersionNumber() : 0));
         stream->write(filter->filterFlags);
         stream->write(filter->maxBots);
         stream->write(filter->minCPU);
      }
      else
      {
         writePlainString(stream, "");
         writePlainString(stream, "");
         stream->write(U8(0));
         stream->write(U8(0));
         stream->write(U32(0));
         stream->write(U32(0));
         stream->write(U8(0));
         stream->write(U8(0));
         stream->write(U16(0));
      }
      stream->write(U8(0)); // no ids
      BitStream::sendSharedPacketStream(address);
   }

   // --- master servers ------------------------------------------------------------------------------------

   bool chooseMasterServer()
   {
      sQuery.masterKey = 0;
      sQuery.masterSentTime = 0;
      sQuery.masterTriesLeft = MasterTries;
      if (sQuery.candidates.empty())
         return false;

      const U32 count = U32(sQuery.candidates.size());
      const U32 start = Sim::getCurrentTime() % count;
      const U32 region = U32(Con::getIntVariable("pref::Net::RegionMask"));
      for (U32 i = 0; i < count; ++i)
      {
         const MasterServerEntry& candidate = sQuery.candidates[(start + i) % count];
         if (candidate.region == region)
         {
            sQuery.currentMaster = candidate;
            Con::printf("Found master server %s in same region.", toText(candidate.address).c_str());
            return true;
         }
      }
      sQuery.currentMaster = sQuery.candidates[start];
      Con::printf("No master servers found in this region, trying %s.", toText(sQuery.currentMaster.address).c_str());
      return true;
   }

   void serviceMasterRequest(U32 session)
   {
      if (session != sQuery.session || !sQuery.active || sQuery.gotFirstListPacket)
         return;

      if (isDue(sQuery.masterSentTime, MasterRetryMs))
      {
         if (sQuery.masterTriesLeft == 0)
         {
            const std::string timedOut = toText(sQuery.currentMaster.address);
            Con::printf("Server list request to %s timed out.", timedOut.c_str());
            auto& candidates = sQuery.candidates;
            candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                            [](const MasterServerEntry& m) {
                                               return sameAddress(m.address, sQuery.currentMaster.address);
                                            }),
                             candidates.end());
            if (!chooseMasterServer())
            {
               Con::errorf("There are no more master servers to try!");
               reportStatus("done", "No master servers found.", "0");
               return;
            }
            reportStatus("update", "Switching master servers...", "0");
         }

         --sQuery.masterTriesLeft;
         sQuery.masterKey = nextKey();
         sQuery.masterSentTime = stamp();
         sendListRequest(sQuery.currentMaster.address, sQuery.masterKey, WholeListIndex, &sQuery.filter);
         Con::printf("Requesting the server list from master server %s (%d tries left)...",
                     toText(sQuery.currentMaster.address).c_str(), S32(sQuery.masterTriesLeft));
         if (sQuery.masterTriesLeft < 2)
            reportStatus("update", "Retrying the master server...", "0");
      }

      post<ProcessMasterQueryEvent>(session, 1);
   }

   void serviceListPackets(U32 session)
   {
      if (session != sQuery.session || !sQuery.active)
         return;

      auto& packets = sQuery.listPackets;
      for (auto it = packets.begin(); it != packets.end();)
      {
         if (it->sentTime + ListPacketRetryMs >= now())
         {
            ++it;
            continue;
         }
         if (it->triesLeft > 0)
         {
            Con::printf("Rerequesting server list packet #%d...", it->index + 1);
            --it->triesLeft;
            it->key = nextKey();
            it->sentTime = stamp();
            sendListRequest(sQuery.listMaster, it->key, it->index, nullptr);
            ++it;
         }
         else
         {
            Con::printf("Server list packet #%d timed out.", it->index + 1);
            it = packets.erase(it);
         }
      }

      if (packets.empty())
         serviceQueries(session, true);
      else
         post<ProcessPacketEvent>(session, ListPacketServiceMs);
   }

   // --- pings and queries ---------------------------------------------------------------------------------

   void servicePings(bool waiting)
   {
      U32 looked = 0;
      for (size_t i = 0; i < sQuery.pings.size() && looked < MaxPingsInFlight; ++looked)
      {
         PingEntry& entry = sQuery.pings[i];
         if (!isDue(entry.sentTime, PingRetryMs))
         {
            ++i;
            continue;
         }
         if (entry.triesLeft > 0)
         {
            --entry.triesLeft;
            entry.key = nextKey();
            entry.sentTime = stamp();
            if (entry.broadcast)
               Con::printf("LAN server ping: %s...", toText(entry.address).c_str());
            else
               Con::printf("Pinging Server %s (%d)...", toText(entry.address).c_str(), S32(entry.triesLeft));
            sendRequest(PingRequest, 0, packetKey(entry.session, entry.key), entry.address);
            ++i;
            continue;
         }

         const NetAddress address = entry.address;
         if (!entry.broadcast)
            Con::printf("Ping to server %s timed out.", toText(address).c_str());
         if (ServerInfo* server = findServer(address))
            server->status = ServerInfo::TimedOut;
         addFinished(address);
         sQuery.pings.erase(sQuery.pings.begin() + std::ptrdiff_t(i));
         if (!waiting)
            reportPingProgress();
      }
   }

   void serviceInfoQueries()
   {
      U32 looked = 0;
      for (size_t i = 0; i < sQuery.queries.size() && looked < MaxQueriesInFlight; ++looked)
      {
         PingEntry& entry = sQuery.queries[i];
         if (!isDue(entry.sentTime, PingRetryMs))
         {
            ++i;
            continue;
         }
         ServerInfo* server = findServer(entry.address);
         if (!server)
         {
            sQuery.queries.erase(sQuery.queries.begin() + std::ptrdiff_t(i));
            continue;
         }
         if (entry.triesLeft > 0)
         {
            entry.sentTime = stamp();
            entry.key = nextKey();
            --entry.triesLeft;
            Con::printf("Querying Server %s (%d)...", toText(entry.address).c_str(), S32(entry.triesLeft));
            sendRequest(InfoRequest, 0, packetKey(entry.session, entry.key), entry.address);
            server->status |= ServerInfo::Querying;
            ++i;
            continue;
         }
         Con::printf("Query to server %s timed out.", toText(entry.address).c_str());
         server->status = ServerInfo::TimedOut;
         sQuery.queries.erase(sQuery.queries.begin() + std::ptrdiff_t(i));
      }
   }

   void serviceQueries(U32 session, bool repost)
   {
      if (session != sQuery.session)
         return;

      const bool waiting = waitingForMaster() && sQuery.active;
      servicePings(waiting);
      if (sQuery.pings.empty() && !waiting)
         serviceInfoQueries();

      if (sQuery.pings.empty() && sQuery.queries.empty() && !waiting)
      {
         if (sQuery.pingEvent)
         {
            Sim::cancelEvent(sQuery.pingEvent);
            sQuery.pingEvent = 0;
         }
         const size_t count = sQuery.servers.size();
         char message[64];
         if (count == 0)
            dStrcpy(message, "No servers found.", sizeof(message));
         else if (count == 1)
            dStrcpy(message, "One server found.", sizeof(message));
         else
            dSprintf(message, sizeof(message), "%d servers found.", S32(count));
         reportStatus("done", message, "1");
         return;
      }

      if (repost && !sQuery.pingEvent)
         sQuery.pingEvent = post<ProcessPingEvent>(session, 1);
   }

   // --- favorites -----------------------------------------------------------------------------------------

   void addFavorites()
   {
      S32 count = Con::getIntVariable("pref::Client::ServerFavoriteCount");
      if (count < 0)
      {
         Con::setIntVariable("pref::Client::ServerFavoriteCount", 0);
         count = 0;
      }
      for (S32 i = 0; i < count; ++i)
      {
         char name[64];
         dSprintf(name, sizeof(name), "Pref::Client::ServerFavorite%d", i);
         const std::string value = Con::getVariable(name);
         const size_t tab = value.find('\t');
         if (tab == std::string::npos || tab == 0)
            continue;
         const std::string serverName = value.substr(0, std::min<size_t>(tab, MaxServerNameLength));
         const std::string addressText = value.substr(tab + 1, 255);
         NetAddress address;
         if (!Net::parseAddress(addressText.c_str(), &address))
            continue;
         ServerInfo& server = findOrAddServer(address);
         server.name = serverName;
         server.favorite = true;
         addPing(address);
      }
   }

   // --- reply fields --------------------------------------------------------------------------------------

   // The text of the record is replaced when it has none, or when the rule allows and it differs.
   bool storeText(std::optional<std::string>& field, const char* text, bool replace, bool ignoreCase)
   {
      if (field && (!replace || (ignoreCase ? dStricmp(field->c_str(), text) : std::strcmp(field->c_str(), text)) == 0))
         return false;
      field = text;
      return true;
   }

   bool typeFilteredOut(const std::string& wanted, const char* actual)
   {
      return dStricmp(wanted.c_str(), "any") != 0 && dStricmp(wanted.c_str(), actual) != 0;
   }
}

// --- queries ------------------------------------------------------------------------------------------------

void ServerQuery::queryLan(U16 port, U8 minPlayers, U8 maxPlayers, U8 maxBots, U32 regionMask, U32 maxPing,
                           U16 minCPU, U8 filterFlags)
{
   sQuery.active = true;
   resetQuery();
   addFavorites();

   QueryFilter& filter = sQuery.filter;
   filter = QueryFilter();
   filter.kind = QueryFilter::Lan;
   filter.minPlayers = minPlayers;
   filter.maxPlayers = maxPlayers;
   filter.maxBots = maxBots;
   filter.regionMask = regionMask;
   filter.maxPing = maxPing;
   filter.minCPU = minCPU;
   filter.filterFlags = filterFlags;

   char text[64];
   dSprintf(text, sizeof(text), "IP:BROADCAST:%d", S32(port));
   NetAddress broadcast;
   if (Net::parseAddress(text, &broadcast))
      addBroadcastPing(broadcast);

   reportStatus("start", "Querying LAN servers", "0");
   serviceQueries(sQuery.session, true);
}

void ServerQuery::queryMaster(U8 queryFlags, const char* gameType, const char* missionType, U8 minPlayers,
                              U8 maxPlayers, U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU, U8 filterFlags)
{
   sQuery.gotFirstListPacket = false;
   sQuery.active = true;
   resetQuery();
   reportStatus("start", "Querying master server", "0");

   QueryFilter& filter = sQuery.filter;
   filter = QueryFilter();
   filter.kind = QueryFilter::Master;
   filter.gameType = gameType;
   filter.missionType = missionType;
   filter.queryFlags = queryFlags;
   filter.minPlayers = minPlayers;
   filter.maxPlayers = maxPlayers;
   filter.maxBots = maxBots;
   filter.regionMask = regionMask;
   filter.maxPing = maxPing;
   filter.minCPU = minCPU;
   filter.filterFlags = filterFlags;

   sQuery.candidates = readMasterServerList();
   sQuery.masterSentTime = 0;
   sQuery.masterTriesLeft = MasterTries;
   if (chooseMasterServer())
      serviceMasterRequest(sQuery.session);
   else
      Con::errorf("No master servers found!");
}

void ServerQuery::querySingle(const NetAddress& address)
{
   sQuery.active = true;
   if (ServerInfo* server = findServer(address))
      server->status = ServerInfo::Updating;
   auto& finished = sQuery.finished;
   finished.erase(std::remove_if(finished.begin(), finished.end(),
                                 [&](const NetAddress& a) { return sameAddress(a, address); }),
                  finished.end());

   reportStatus("start", "Refreshing server...", "0");
   sQuery.pingCount = 0;
   sQuery.queryCount = 0;
   addPing(address);
   serviceQueries(sQuery.session, true);
}

void ServerQuery::cancel()
{
   if (!sQuery.active)
      return;
   Con::printf("Server query canceled.");
   sQuery.listPackets.clear();
   for (auto* list : {&sQuery.pings, &sQuery.queries})
   {
      for (const PingEntry& entry : *list)
         if (ServerInfo* server = findServer(entry.address))
            if (!(server->status & ServerInfo::Responded))
               server->status = ServerInfo::TimedOut;
      list->clear();
   }
   sQuery.active = false;
}

void ServerQuery::stop()
{
   if (!sQuery.active)
      return;
   sQuery.listPackets.clear();
   if (sQuery.pings.empty())
   {
      cancel();
      return;
   }
   for (const PingEntry& entry : sQuery.pings)
      addFinished(entry.address);
   sQuery.pings.clear();
}

bool ServerQuery::isActive()
{
   return sQuery.active;
}

std::vector<MasterServerEntry> ServerQuery::readMasterServerList()
{
   std::vector<MasterServerEntry> masters;
   for (S32 i = 0; i < 10; ++i)
   {
      char name[32];
      dSprintf(name, sizeof(name), "Pref::Master%d", i);
      const char* value = Con::getVariable(name);
      if (!value[0])
         continue;
      const char* colon = dStrchr(value, ':');
      MasterServerEntry entry;
      char* end = nullptr;
      const unsigned long region = std::strtoul(value, &end, 10);
      entry.region = end == value ? 1 : U32(region);
      if (!colon || entry.region == 0 || !Net::parseAddress(colon + 1, &entry.address))
      {
         Con::errorf("Bad master server address: %s", value);
         continue;
      }
      masters.push_back(entry);
   }
   if (masters.empty())
      Con::errorf("No master servers found");
   return masters;
}

// --- replies ------------------------------------------------------------------------------------------------

void ServerQuery::readListReply(const NetAddress& address, U8, U32 key, BitStream* stream)
{
   // Only the master that was asked may answer: the key (16 bits of session, 16 of a counter) is easy to
   // guess for anyone who wants the list to name servers of their choosing.
   if (!sameAddress(address, sQuery.gotFirstListPacket ? sQuery.listMaster : sQuery.currentMaster.address))
      return;

   U8 index = 0;
   stream->read(&index);

   U32 expected = sQuery.masterKey;
   auto packet = std::find_if(sQuery.listPackets.begin(), sQuery.listPackets.end(),
                              [&](const ListPacketStatus& p) { return p.index == index; });
   if (sQuery.gotFirstListPacket && packet != sQuery.listPackets.end())
      expected = packet->key;
   if (key != packetKey(sQuery.session, expected))
      return;

   U8 packetCount = 0;
   U16 serverCount = 0;
   stream->read(&packetCount);
   stream->read(&serverCount);
   Con::printf("Received server list packet %d of %d from the master server (%d servers).", index + 1,
               packetCount, serverCount);

   for (U32 i = 0; i < serverCount; ++i)
   {
      U8 ip[4] = {0, 0, 0, 0};
      U16 port = 0;
      stream->readBytes(4, ip);
      stream->read(&port);
      // A count larger than the packet holds would otherwise ping 0.0.0.0 for every missing entry.
      if (stream->hasError())
         break;
      char text[64];
      dSprintf(text, sizeof(text), "IP:%d.%d.%d.%d:%d", ip[0], ip[1], ip[2], ip[3], S32(port));
      NetAddress server;
      if (Net::parseAddress(text, &server))
         addPing(server);
   }

   if (!sQuery.gotFirstListPacket)
   {
      sQuery.gotFirstListPacket = true;
      sQuery.listMaster = sQuery.currentMaster.address;
      for (U32 i = 0; i < packetCount; ++i)
      {
         if (i == index)
            continue;
         ListPacketStatus status;
         status.index = U8(i);
         status.key = sQuery.masterKey;
         status.sentTime = stamp();
         status.triesLeft = ListPacketTries;
         sQuery.listPackets.push_back(status);
      }
      serviceListPackets(sQuery.session);
   }
   else if (packet != sQuery.listPackets.end())
      sQuery.listPackets.erase(packet);
}

void ServerQuery::readPingReply(const NetAddress& address, U8 flags, U32 key, BitStream* stream)
{
   if (sQuery.pings.empty())
      return;
   auto entry = findEntry(sQuery.pings, address);
   if (entry == sQuery.pings.end())
   {
      // A LAN server answering the broadcast: ping it on its own.
      addPing(address);
      return;
   }
   if (key != packetKey(entry->session, entry->key))
      return;

   ServerInfo* server = findServer(address);
   const bool applyFilter =
      sQuery.filter.kind == QueryFilter::Master && (!server || !(server->status & ServerInfo::Updating));
   const bool waiting = waitingForMaster();
   const std::string addressText = toText(address);

   auto finish = [&] {
      addFinished(address);
      sQuery.pings.erase(entry);
      if (!waiting)
         reportPingProgress();
   };
   auto reject = [&] {
      if (server)
         server->status = ServerInfo::TimedOut;
      finish();
   };
   auto filterOut = [&] {
      dropServer(address);
      finish();
   };

   char text[256];
   readQueryString(stream, text, flags);
   if (std::strcmp(text, VersionText) != 0)
   {
      Con::printf("Server %s is a different version.", addressText.c_str());
      Con::printf("Wanted version %s, got version %s", VersionText, text);
      reject();
      return;
   }

   U32 protocol = 0, minProtocol = 0;
   stream->read(&protocol);
   if (protocol < ProtocolVersion)
   {
      Con::printf("Protocol for server %s does not meet minimum protocol.", addressText.c_str());
      reject();
      return;
   }
   stream->read(&minProtocol);
   if (minProtocol > ProtocolVersion)
   {
      Con::printf("You do not meet the minimum protocol for server %s.", addressText.c_str());
      reject();
      return;
   }

   const U32 time = now();
   const U32 ping = time > entry->sentTime ? time - entry->sentTime : 0;
   if (applyFilter && sQuery.filter.maxPing > 0 && ping > sQuery.filter.maxPing)
   {
      Con::printf("Server %s filtered out by maximum ping.", addressText.c_str());
      filterOut();
      return;
   }

   U32 version = 0;
   stream->read(&version);
   if (applyFilter && (sQuery.filter.filterFlags & QueryFilter::CurrentVersionOnly) && version != getVersionNumber())
   {
      Con::printf("Server %s filtered out by version number.", addressText.c_str());
      filterOut();
      return;
   }

   ServerInfo& record = findOrAddServer(address);
   record.ping = ping;
   record.version = version;
   readQueryString(stream, text, flags);
   if (!record.name)
      record.name = text;
   addFinished(address);

   PingEntry query;
   query.address = address;
   query.session = entry->session;
   query.triesLeft = QueryTries;
   sQuery.queries.push_back(query);
   ++sQuery.queryCount;

   sQuery.pings.erase(entry);
   if (!waiting)
      reportPingProgress();
}

void ServerQuery::readInfoReply(const NetAddress& address, U8 flags, U32 key, BitStream* stream)
{
   if (sQuery.queries.empty())
      return;
   auto entry = findEntry(sQuery.queries, address);
   // The key proves the reply answers this query: without it anyone could fill the list.
   if (entry == sQuery.queries.end() || key != packetKey(entry->session, entry->key))
      return;
   sQuery.queries.erase(entry);
   reportQueryProgress();

   ServerInfo* server = findServer(address);
   if (!server)
      return;

   const bool update = (server->status & ServerInfo::Updating) != 0;
   const bool applyFilter = !update && sQuery.filter.kind == QueryFilter::Master;
   const QueryFilter& filter = sQuery.filter;
   const std::string addressText = toText(address);
   auto drop = [&](const char* message) {
      Con::printf(message, addressText.c_str());
      dropServer(address);
   };

   char text[256];
   readQueryString(stream, text, flags);
   if (storeText(server->gameType, text, true, true) && applyFilter && typeFilteredOut(filter.gameType, text))
   {
      Con::printf("Server %s filtered out by rules set. (%s:%s)", addressText.c_str(), filter.gameType.c_str(), text);
      dropServer(address);
      return;
   }

   readQueryString(stream, text, flags);
   if (storeText(server->missionType, text, true, false) && applyFilter && typeFilteredOut(filter.missionType, text))
   {
      Con::printf("Server %s filtered out by mission type. (%s:%s)", addressText.c_str(),
                  filter.missionType.c_str(), text);
      dropServer(address);
      return;
   }

   readQueryString(stream, text, flags);
   if (char* mis = std::strstr(text, ".mis"))
      *mis = 0;
   storeText(server->missionName, text, true, false);

   U8 status = 0;
   stream->read(&status);
   server->status = status;
   if (applyFilter && (filter.filterFlags & QueryFilter::DedicatedOnly) && !(status & ServerInfo::Dedicated))
      return drop("Server %s filtered out by dedicated flag.");
   if (applyFilter && (filter.filterFlags & QueryFilter::NoPasswordOnly) && (status & ServerInfo::Password))
      return drop("Server %s filtered out by no-password flag.");
   server->status |= ServerInfo::Responded;

   stream->read(&server->playerCount);
   if (applyFilter && (server->playerCount < filter.minPlayers || server->playerCount > filter.maxPlayers))
      return drop("Server %s filtered out by player count.");

   stream->read(&server->maxPlayers);
   stream->read(&server->botCount);
   if (applyFilter && server->botCount > filter.maxBots)
      return drop("Server %s filtered out by maximum bot count.");

   U16 cpu = 0;
   stream->read(&cpu);
   server->cpuSpeed = cpu;
   if (applyFilter && cpu < filter.minCPU)
      return drop("Server %s filtered out by minimum CPU speed.");

   readQueryString(stream, text, flags);
   storeText(server->info, text, update, false);

   char state[BitStream::MaxPacketDataSize + 1];
   readLongString(stream, state, sizeof(state));
   storeText(server->state, state, update, false);
}

// --- heartbeats ---------------------------------------------------------------------------------------------

namespace
{
   void heartbeatTick(U32 session)
   {
      if (session != sQuery.heartbeatSession)
         return;
      ServerQuery::sendHeartbeats();
      post<HeartbeatEvent>(session, HeartbeatInterval);
   }
}

void ServerQuery::startHeartbeat()
{
   heartbeatTick(++sQuery.heartbeatSession);
}

void ServerQuery::stopHeartbeat()
{
   ++sQuery.heartbeatSession;
}

void ServerQuery::sendHeartbeats()
{
   for (const MasterServerEntry& master : readMasterServerList())
   {
      Con::printf("Sending heartbeat to master server [%s]", toText(master.address).c_str());
      sendRequest(Heartbeat, 0, sQuery.session << 16, master.address);
   }
}

// --- the list -----------------------------------------------------------------------------------------------

const std::vector<ServerInfo>& ServerQuery::getServerList()
{
   return sQuery.servers;
}

bool ServerQuery::setServerInfo(U32 index)
{
   if (index >= sQuery.servers.size())
      return false;
   const ServerInfo& server = sQuery.servers[index];
   auto text = [](const std::optional<std::string>& value) { return value ? value->c_str() : ""; };
   Con::setIntVariable("ServerInfo::Status", S32(server.status));
   Con::setVariable("ServerInfo::Address", toText(server.address).c_str());
   Con::setVariable("ServerInfo::Name", text(server.name));
   Con::setVariable("ServerInfo::GameType", text(server.gameType));
   Con::setVariable("ServerInfo::MissionName", text(server.missionName));
   Con::setVariable("ServerInfo::MissionType", text(server.missionType));
   Con::setVariable("ServerInfo::State", text(server.state));
   Con::setVariable("ServerInfo::Info", text(server.info));
   Con::setIntVariable("ServerInfo::PlayerCount", server.playerCount);
   Con::setIntVariable("ServerInfo::MaxPlayers", server.maxPlayers);
   Con::setIntVariable("ServerInfo::BotCount", server.botCount);
   Con::setIntVariable("ServerInfo::Version", S32(server.version));
   Con::setIntVariable("ServerInfo::Ping", S32(server.ping));
   Con::setIntVariable("ServerInfo::CPUSpeed", S32(server.cpuSpeed));
   Con::setBoolVariable("ServerInfo::Favorite", server.favorite);
   Con::setBoolVariable("ServerInfo::Dedicated", (server.status & ServerInfo::Dedicated) != 0);
   Con::setBoolVariable("ServerInfo::Password", (server.status & ServerInfo::Password) != 0);
   return true;
}

void ServerQuery::reset()
{
   if (sQuery.pingEvent)
      Sim::cancelEvent(sQuery.pingEvent);
   const U32 session = sQuery.session + 1;
   const U32 heartbeatSession = sQuery.heartbeatSession + 1;
   sQuery = QueryState();
   sQuery.session = session;
   sQuery.heartbeatSession = heartbeatSession;
}
