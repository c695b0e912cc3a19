// The ban list and its console functions.
#include "app/banList.h"

#include "console/console.h"
#include "core/replaceFile.h"
#include "platform/platformString.h"
#include "platform/platformTime.h"

#include <cstdlib>
#include <cstring>

// Keeps one process-wide list of bans, with entries matched by player id alone; the address is
// stored and exported but decides nothing. Relative bans are turned into end times and go through
// addBan, which keeps one entry per id. Expired entries leave the list when isBanned runs, so that
// query also changes the list. The console functions at the end pass their arguments to the shared
// list, and an exported file restores bans through the same addAbsolute call.
IMPLEMENT_CONOBJECT(BanList);

namespace
{
   BanList gBanList;

   // The current time as bans store it.
   S32 now()
   {
      return S32(Platform::getTime());
   }

   // "IP:10.0.0.3:28000" -> "IP:10.0.0.3:*": bans cover every port of the address.
   void storeAddress(char (&dest)[128], const char* address)
   {
      std::strncpy(dest, address, sizeof(dest) - 1);
      // strncpy writes no terminator when the address fills the buffer.
      dest[sizeof(dest) - 1] = '\0';
      if (dStrnicmp(dest, "ip:", 3) != 0)
         return;
      // The search starts after "IP:", so the colon found is the one before the port.
      char* port = std::strchr(dest + 3, ':');
      // Two characters are written after the colon, so both must fit. An address without a port
      // stays as it is.
      if (port && port - dest + 2 < S32(sizeof(dest)))
      {
         port[1] = '*';
         port[2] = '\0';
      }
   }
}

BanList& BanList::get()
{
   return gBanList;
}

void BanList::addBanRelative(S32 uniqueId, const char* transportAddress, S32 banLength)
{
   // A length of -1 becomes 0, the mark for an endless ban; at time 1000 a length of 60 gives
   // 1060. The sum is unsigned because signed overflow is undefined.
   const S32 until = banLength == -1 ? 0 : S32(U32(now()) + U32(banLength));
   addBan(uniqueId, transportAddress, until);
}

void BanList::addBan(S32 uniqueId, const char* transportAddress, S32 bannedUntil)
{
   if (bannedUntil != 0 && bannedUntil < now())
      return;
   for (BanInfo& ban : mList)
      if (ban.uniqueId == uniqueId)
      {
         // The address stored first stays.
         ban.bannedUntil = bannedUntil;
         return;
      }
   BanInfo ban;
   ban.uniqueId = uniqueId;
   storeAddress(ban.transportAddress, transportAddress);
   ban.bannedUntil = bannedUntil;
   mList.push_back(ban);
}

void BanList::removeBan(S32 uniqueId)
{
   for (auto it = mList.begin(); it != mList.end(); ++it)
      if (it->uniqueId == uniqueId)
      {
         mList.erase(it);
         // erase has invalidated the iterator, and addBan leaves no second entry for the id.
         return;
      }
}

bool BanList::isBanned(S32 uniqueId)
{
   const S32 time = now();
   bool banned = false;
   for (auto it = mList.begin(); it != mList.end();)
   {
      // A ban until 100 still holds at 100 and is dropped at 101.
      if (it->bannedUntil != 0 && it->bannedUntil < time)
      {
         it = mList.erase(it);
         continue;
      }
      // The loop goes on after a match so that later expired bans are dropped too.
      banned = banned || it->uniqueId == uniqueId;
      ++it;
   }
   return banned;
}

bool BanList::exportToFile(const char* name)
{
   char path[1024];
   if (!Con::expandScriptFilename(path, sizeof(path), name))
      return false;
   // The address goes between quotes as a script string, so whatever a client sent as its address reads
   // back as the same text and never as script.
   String text;
   for (const BanInfo& ban : mList)
      text += String::ToString("BanList::addAbsolute(%d, \"%s\", %d);\r\n", ban.uniqueId,
                               Con::escapedText(ban.transportAddress).utf8(), ban.bannedUntil);
   return Varnok::FS::ReplaceFile(String(path), text.utf8(), text.length());
}

ConsoleStaticMethod(BanList, addAbsolute, void, 4, 4,
                    "( int ID, TransportAddress TA, int banTime )Ban a user until a given time.\n\n"
                    "@param   ID       Unique ID of the player.\n"
                    "@param   TA       Address from which the player connected.\n"
                    "@param   banTime  Time at which they will be allowed back in.")
{
   BanList::get().addBan(std::atoi(argv[1]), argv[2], std::atoi(argv[3]));
}

ConsoleStaticMethod(BanList, add, void, 4, 4,
                    "( int ID, TransportAddress TA, int banLength )Ban a user for banLength seconds.\n\n"
                    "@param   ID       Unique ID of the player.\n"
                    "@param   TA       Address from which the player connected.\n"
                    "@param   banTime  Time at which they will be allowed back in.")
{
   // A length of 0 ends the ban with the current second, unlike the 0 of addAbsolute, which means
   // for ever.
   BanList::get().addBanRelative(std::atoi(argv[1]), argv[2], std::atoi(argv[3]));
}

ConsoleStaticMethod(BanList, removeBan, void, 3, 3,
                    "( int ID, TransportAddress TA )Unban someone.\n\n"
                    "@param   ID       Unique ID of the player.\n"
                    "@param   TA       Address from which the player connected.\n")
{
   // The argument count demands an address, but the id alone selects the ban.
   BanList::get().removeBan(std::atoi(argv[1]));
}

ConsoleStaticMethod(BanList, isBanned, bool, 3, 3,
                    "( int ID, TransportAddress TA )Is someone banned?\n\n"
                    "@param   ID       Unique ID of the player.\n"
                    "@param   TA       Address from which the player connected.\n")
{
   return BanList::get().isBanned(std::atoi(argv[1]));
}

ConsoleStaticMethod(BanList, export, void, 2, 2, "(string filename)Dump the banlist to a file.")
{
   if (!BanList::get().exportToFile(argv[1]))
      Con::errorf("BanList::export: unable to write '%s'", argv[1]);
}
