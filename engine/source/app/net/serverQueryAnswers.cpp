// The game server's answers to pings, info requests and master info requests.
#include "app/net/serverQueryAnswers.h"

#include "app/net/serverQuery.h"
#include "app/net/serverQueryPackets.h"
#include "app/version.h"
#include "console/console.h"
#include "core/stream/bitStream.h"
#include "platform/platformCPU.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"

#include <algorithm>
#include <cstdlib>

namespace
{
   U8 u8Variable(const char* name)
   {
      // The cast keeps the low eight bits: 16 goes out as 16, 300 as 44 and -1 as 255.
      return U8(Con::getIntVariable(name));
   }

   // The variable's text cut to the length.
   std::string cutVariable(const char* name, U32 length)
   {
      // The text is copied first, so the cut changes only this copy and not the console variable.
      std::string text = Con::getVariable(name);
      if (text.size() > length)
         text.resize(length);
      return text;
   }
}

// Only the two low bits are ever set, so the result is 0 to 3; a dedicated server with a password
// reports 3. The higher StatusBits do not fit in this byte.
U8 ServerQuery::getServerStatusByte()
{
   U8 status = 0;
   if (Con::getBoolVariable("Server::Dedicated"))
      status |= ServerInfo::Dedicated;
   // Testing the first character is enough to tell an empty password from a set one, and only that
   // bit goes into the reply.
   if (Con::getVariable("Pref::Server::Password")[0])
      status |= ServerInfo::Password;
   return status;
}

void ServerQuery::answerPing(const NetAddress& address, U8 flags, U32 key)
{
   if (!allowsConnections() || (flags & NoAnswerFlag))
      return;
   if (dStricmp(Con::getVariable("Server::ServerType"), "SinglePlayer") == 0)
      return;

   // The reply repeats the request's flags and key. The flags also select the string form below,
   // so the reader can decode the texts from the header alone. The stream is shared, so no other
   // packet may be begun before this one is sent.
   BitStream* stream = beginPacket(PingReply, flags, key);
   writeQueryString(stream, VersionText, flags);
   stream->write(ProtocolVersion);
   stream->write(MinProtocolVersion);
   stream->write(getVersionNumber());
   writeQueryString(stream, cutVariable("Pref::Server::Name", MaxServerNameLength).c_str(), flags);
   BitStream::sendSharedPacketStream(address);
}

void ServerQuery::answerInfo(const NetAddress& address, U8 flags, U32 key)
{
   if (!allowsConnections() || (flags & NoAnswerFlag))
      return;

   // The script's status text first: running it may print or use the console's buffers, and the packet
   // stream must not be half written meanwhile.
   std::string state;
   // Without the script function the text stays empty and goes out as a zero length. The
   // std::string holds its own copy while more console variables are read below.
   if (Con::isFunction("onServerInfoQuery"))
      state = Con::evaluate("onServerInfoQuery();");

   BitStream* stream = beginPacket(InfoReply, flags, key);
   writeQueryString(stream, Con::getVariable("Server::GameType"), flags);
   writeQueryString(stream, Con::getVariable("Server::MissionType"), flags);
   writeQueryString(stream, Con::getVariable("Server::MissionName"), flags);
   stream->write(getServerStatusByte());
   stream->write(u8Variable("Server::PlayerCount"));
   stream->write(u8Variable("Pref::Server::MaxPlayers"));
   stream->write(u8Variable("Server::BotCount"));
   // The field has 16 bits, so the speed is capped rather than wrapped: 70000 is sent as 65535,
   // not 4464.
   stream->write(U16(std::min<U32>(Platform::SystemInfo.processor.mhz, 0xFFFF)));
   writeQueryString(stream, Con::getVariable("Pref::Server::Info"), flags);
   // This text comes last because writeLongString cuts it to the room left in the packet; the
   // fields before it are already written.
   writeLongString(stream, state.c_str());
   BitStream::sendSharedPacketStream(address);
}

void ServerQuery::answerMasterInfo(const NetAddress& address, U8 flags, U32 key)
{
   if (!allowsConnections())
      return;

   bool fromMaster = false;
   // Only the four IP bytes are compared, so a master matches whatever port it sends from.
   for (const MasterServerEntry& master : readMasterServerList())
      if (dMemcmp(master.address.ip, address.ip, 4) == 0)
         fromMaster = true;
   char addressText[256];
   Net::addressToString(address, addressText);
   Con::printf("Received info request from %s [%s].", fromMaster ? "a master server" : "a machine", addressText);

   // The reply lists the unique ids of the players on the server: that is for the masters this server
   // reports to, not for whoever asks.
   if (!fromMaster && !Con::getBoolVariable("Pref::Server::AnswerAnyMasterInfo"))
      return;

   BitStream* stream = beginPacket(MasterInfoReply, flags, key);
   writePlainString(stream, Con::getVariable("Server::GameType"));
   writePlainString(stream, Con::getVariable("Server::MissionType"));
   stream->write(u8Variable("Pref::Server::MaxPlayers"));
   stream->write(U32(Con::getIntVariable("Pref::Server::RegionMask")));
   stream->write(getVersionNumber());
   stream->write(getServerStatusByte());
   stream->write(u8Variable("Server::BotCount"));
   stream->write(U32(Platform::SystemInfo.processor.mhz));

   // The count is read once, so the byte sent and the number of ids after it agree.
   const U8 playerCount = u8Variable("Server::PlayerCount");
   stream->write(playerCount);
   // One id a player from the tab-separated list; players beyond its end get 0.
   const char* ids = Con::getVariable("Server::GuidList");
   for (U32 i = 0; i < playerCount; ++i)
   {
      U32 id = 0;
      if (*ids)
      {
         // Parsing stops at the tab, so each pass takes one id. With a count of 3 and the list
         // "12", tab, "34", the ids sent are 12, 34 and 0.
         id = U32(std::strtoul(ids, nullptr, 10));
         const char* tab = dStrchr(ids, '\t');
         // After the last id the pointer rests on the terminator, which makes the remaining passes
         // send 0.
         ids = tab ? tab + 1 : ids + dStrlen(ids);
      }
      stream->write(id);
   }
   BitStream::sendSharedPacketStream(address);
}

void ServerQuery::readGameTypes(const NetAddress&, U8, U32, BitStream* stream)
{
   Con::printf("Received game type list from the master server.");
   char name[256];
   const char* callbacks[2][2] = {{"onClearGameTypes", "onAddGameType"},
                                  {"onClearMissionTypes", "onAddMissionType"}};
   for (const auto& callback : callbacks)
   {
      // A failed read leaves the count at 0, so no name is read for that list.
      U8 count = 0;
      stream->read(&count);
      // The clear callback runs even for a count of 0, so an empty list from the master empties
      // the script's list too.
      Con::executefGlobal1(callback[0]);
      for (U32 i = 0; i < count; ++i)
      {
         readPlainString(stream, name);
         if (stream->hasError())
            break; // the packet ended before the names it announced
         Con::executefGlobal2(callback[1], name);
      }
   }
}
