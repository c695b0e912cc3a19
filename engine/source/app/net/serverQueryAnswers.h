// The game server's side of server discovery: answers to pings, info requests and a master server's info
// request, built from the server's console variables at the moment each request arrives.
#pragma once

#include "platform/platformNetAddress.h"
#include "platform/types.h"

class BitStream;

namespace ServerQuery
{
   /// A ping reply (version text, protocol versions, engine version, server name) unless connections are
   /// not allowed, the request carries NoAnswerFlag or $Server::ServerType is "SinglePlayer".
   void answerPing(const NetAddress& address, U8 flags, U32 key);
   /// An info reply (types, mission, status byte, counts, processor speed, info and status texts) unless
   /// connections are not allowed or the request carries NoAnswerFlag.
   void answerInfo(const NetAddress& address, U8 flags, U32 key);
   /// The server's entry for a master's list. The player ids go only to the configured master servers,
   /// unless $Pref::Server::AnswerAnyMasterInfo is set.
   void answerMasterInfo(const NetAddress& address, U8 flags, U32 key);
   /// A master's game and mission type names, handed to the script's type callbacks.
   void readGameTypes(const NetAddress& address, U8 flags, U32 key, BitStream* stream);

   /// The status byte servers report: 1 dedicated, plus 2 when a password is set.
   U8 getServerStatusByte();
}
