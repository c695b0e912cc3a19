// The client's half of server discovery: the list of known game servers, filled by a LAN broadcast, a
// master server's list or a single refresh, with each server pinged and then asked for its game
// information; and this server's heartbeats to the master servers. Every step runs from simulation events
// that re-post themselves while work remains and stop once a newer query has started. Progress goes to
// the script function "onServerQueryStatus". Main thread only.
#pragma once

#include "platform/platformNetAddress.h"
#include "platform/types.h"

#include <optional>
#include <string>
#include <vector>

class BitStream;

namespace ServerQuery
{
   /// One known server.
   struct ServerInfo
   {
      /// Bits of status above the server's own status byte (bit 0 dedicated, bit 1 password).
      enum StatusBits : U32
      {
         Dedicated = 1,
         Password = 2,
         Querying = 0x10000000,
         Updating = 0x20000000,
         Responded = 0x40000000,
         TimedOut = 0x80000000,
      };

      U8 playerCount = 0;
      U8 maxPlayers = 0;
      U8 botCount = 0;
      std::optional<std::string> name;
      std::optional<std::string> gameType;
      std::optional<std::string> missionName;
      std::optional<std::string> missionType;
      std::optional<std::string> state;
      std::optional<std::string> info;
      NetAddress address;
      U32 version = 0;
      U32 ping = 0;
      U32 cpuSpeed = 0;
      bool favorite = false;
      U32 status = 0;
   };

   /// The filter of the running query.
   struct QueryFilter
   {
      enum Kind : U32
      {
         Master = 0, ///< filters apply
         Lan = 2,    ///< no filter applies
      };
      enum FilterFlags : U8
      {
         DedicatedOnly = 1,
         NoPasswordOnly = 2,
         CurrentVersionOnly = 0x80,
      };

      U32 kind = Master;
      std::string gameType = "Any";
      std::string missionType = "Any";
      U8 queryFlags = 0;
      U8 minPlayers = 0;
      U8 maxPlayers = 0;
      U8 maxBots = 0;
      U32 regionMask = 0;
      U32 maxPing = 0;
      U16 minCPU = 0;
      U8 filterFlags = 0;
   };

   /// One configured master server.
   struct MasterServerEntry
   {
      NetAddress address;
      U32 region = 0;
   };

   /// How long a ping or info query waits before it is sent again, and how long a master request waits.
   constexpr U32 PingRetryMs = 800;
   constexpr U32 MasterRetryMs = 2000;
   constexpr U32 ListPacketRetryMs = 1000;
   /// Pings and info queries in flight at once.
   constexpr U32 MaxPingsInFlight = 10;
   constexpr U32 MaxQueriesInFlight = 2;
   /// Time between heartbeats.
   constexpr U32 HeartbeatInterval = 120000;

   // --- queries ------------------------------------------------------------------------------------------

   /// A broadcast ping on the port plus the favorites; the limits are kept but no filter applies.
   void queryLan(U16 port, U8 minPlayers, U8 maxPlayers, U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU,
                 U8 filterFlags);
   /// The server list of a configured master, then every listed server, with the filters.
   void queryMaster(U8 queryFlags, const char* gameType, const char* missionType, U8 minPlayers, U8 maxPlayers,
                    U8 maxBots, U32 regionMask, U32 maxPing, U16 minCPU, U8 filterFlags);
   /// Pings and queries one address again; its record, if listed, is only updated.
   void querySingle(const NetAddress& address);
   /// Abandons every pending ping and query; records that had not answered are marked timed out.
   void cancel();
   /// Abandons the pending pings; the info queries already queued still complete.
   void stop();
   bool isActive();

   /// The master servers of "Pref::Master0" to "Pref::Master9" ("region:address"), read anew each call.
   std::vector<MasterServerEntry> readMasterServerList();

   // --- readers of the replies (the dispatcher calls them after the header) --------------------------------

   void readListReply(const NetAddress& address, U8 flags, U32 key, BitStream* stream);
   void readPingReply(const NetAddress& address, U8 flags, U32 key, BitStream* stream);
   void readInfoReply(const NetAddress& address, U8 flags, U32 key, BitStream* stream);

   // --- heartbeats ---------------------------------------------------------------------------------------

   /// Sends heartbeats now and every HeartbeatInterval of simulation time until stopHeartbeat.
   void startHeartbeat();
   void stopHeartbeat();
   /// One heartbeat to every configured master server.
   void sendHeartbeats();

   // --- the list -----------------------------------------------------------------------------------------

   const std::vector<ServerInfo>& getServerList();
   /// Publishes a record as the "ServerInfo::" console variables; false when the index is out of range.
   bool setServerInfo(U32 index);
   /// Forgets every query, record and pending entry (the process's shutdown, and tests).
   void reset();
}
