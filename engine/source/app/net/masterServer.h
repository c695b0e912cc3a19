// The master server role: the list of game servers heard through their heartbeats, and the list replies
// that hand it to clients. An entry expires 120000 ms of simulation time after its last heartbeat, when a
// list request arrives. Main thread only.
#pragma once

#include "platform/platformNetAddress.h"
#include "platform/types.h"

#include <vector>

namespace ServerQuery
{
   /// One server that sent heartbeats: its address and the simulation time of its last one.
   struct HeartbeatEntry
   {
      NetAddress address;
      U32 lastTime = 0;
   };

   /// How long a heartbeat keeps a server listed.
   constexpr U32 HeartbeatLifetime = 120000;
   /// The list size a master keeps unless $Pref::Master::MaxServers says otherwise; heartbeats from new
   /// addresses beyond it are ignored until entries expire.
   constexpr U32 DefaultMaxListedServers = 1024;
   /// A list reply's packet index and count are single bytes, so one reply lists at most this many.
   constexpr U32 MaxListReplyPackets = 255;

   /// Records a heartbeat from the address and prints the list.
   void recordHeartbeat(const NetAddress& address, U8 flags, U32 key);
   /// Drops expired entries, then sends one list reply a listed server to the requester.
   void answerListRequest(const NetAddress& address, U8 flags, U32 key);

   /// The servers heard, in the order first heard.
   const std::vector<HeartbeatEntry>& getHeartbeatList();
   void clearHeartbeatList();
}
