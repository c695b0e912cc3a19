// BanList: the game server's bans. A ban names a player's unique id and the address the player came from,
// and lasts until a time (seconds since 1970) or for ever; bans match by id alone. The process has one
// list, and scripts save it as a script of calls that restores it.
#pragma once

#include "console/objects/simObject.h"

#include <vector>

class BanList : public SimObject
{
   typedef SimObject Parent;

public:
   struct BanInfo
   {
      S32 uniqueId;
      char transportAddress[128];   ///< "IP:a.b.c.d:*": the port is not kept
      S32 bannedUntil;              ///< 0: never ends
   };

   /// Bans the id until the time (0 for ever); a time already past adds nothing. A known id only gets the
   /// new time.
   void addBanRelative(S32 uniqueId, const char* transportAddress, S32 banLength);
   void addBan(S32 uniqueId, const char* transportAddress, S32 bannedUntil);
   void removeBan(S32 uniqueId);
   /// Drops the bans that have run out, then tells whether the id is banned.
   bool isBanned(S32 uniqueId);
   /// Writes one "BanList::addAbsolute" call a ban to the script file; false when it cannot be written.
   bool exportToFile(const char* name);

   const std::vector<BanInfo>& getBans() const { return mList; }
   void clear() { mList.clear(); }

   /// The process's list.
   static BanList& get();

   DECLARE_CONOBJECT(BanList);

private:
   std::vector<BanInfo> mList;
};
