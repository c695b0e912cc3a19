// Remote commands: script calls across a connection. A tagged command name and up to 19 arguments
// travel in one ordered event; the receiver runs "serverCmd<name>" (with the connection's id first) or,
// on a connection to a server, "clientCmd<name>", after expanding tagged arguments.
#pragma once

#include "sim/netEvent.h"

class RemoteCommandEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   static constexpr S32 MaxRemoteCommandArgs = 20;
   static constexpr S32 CommandArgsBits = 5;
   /// The most a command may take packed, so that it fits a packet after the headers.
   static constexpr U32 MaxCommandBytes = 1024;

   /// The strings as sent on the connection: tags become 0x01 and their slot there.
   RemoteCommandEvent(S32 argc = 0, const char** argv = nullptr, NetConnection* connection = nullptr);
   ~RemoteCommandEvent() override;

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   /// Sends the command (argv[0], a tag) and its arguments; trailing empty arguments are dropped.
   static void sendRemoteCommand(NetConnection* connection, S32 argc, const char** argv);

   DECLARE_CONOBJECT(RemoteCommandEvent);

private:
   S32 mArgc = 0;
   char* mArgv[MaxRemoteCommandArgs + 1] = {};
   U32 mTagv[MaxRemoteCommandArgs + 1] = {}; ///< the id each tag was built from; a reference is held
};
