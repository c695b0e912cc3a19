// Remote command events and the script functions over remote commands and tagged strings.
#include "sim/remoteCommand.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/bitStream.h"
#include "sim/connectionStringTable.h"
#include "sim/netConnection.h"
#include "sim/netStringTable.h"

#include <string>

// Carries a script call from one side of a connection to the other. sendRemoteCommand maps the
// tags, builds the event, measures it and posts it; on arrival unpack fills the strings and
// process expands the tags and calls the script function. Tags change form on the way: a string
// table id at the sender, a connection slot on the wire, and an id of the receiver's own table at
// the end. The script functions at the bottom feed this path and manage the tagged strings.
IMPLEMENT_CO_NETEVENT_V1(RemoteCommandEvent);

// Copies the strings, so the caller's argv may go away afterwards. A tag is rewritten from its
// table id to the slot it has on this connection, which is why sendRemoteCommand validates the
// tags first. If id 57 sits in slot 4, the prefix byte and "57" become the prefix byte and "4".
RemoteCommandEvent::RemoteCommandEvent(S32 argc, const char** argv, NetConnection* connection)
{
   mGuaranteeType = GuaranteedOrdered;
   if (argc > MaxRemoteCommandArgs)
      argc = MaxRemoteCommandArgs;
   mArgc = argc < 0 ? 0 : argc;
   for (S32 i = 0; i < mArgc; ++i)
   {
      if (argv[i][0] == StringTagPrefixByte)
      {
         const U32 id = U32(dAtoi(argv[i] + 1));
         ConnectionStringTable* table = connection ? connection->getStringTable() : nullptr;
         const U32 slot = table ? table->lookupSlot(id) : 0;
         char buffer[16];
         dSprintf(buffer, sizeof(buffer), "%c%d", StringTagPrefixByte, S32(slot));
         mArgv[i] = dStrdup(buffer);
         // The reference keeps the string alive while the event waits. The id is recorded only
         // when a reference was taken, and the destructor releases just the recorded ones, so the
         // two stay balanced.
         if (netStringTable()->lookupString(id))
         {
            mTagv[i] = id;
            netStringTable()->incStringRef(id);
         }
      }
      else
         mArgv[i] = dStrdup(argv[i]);
   }
}

RemoteCommandEvent::~RemoteCommandEvent()
{
   for (S32 i = 0; i < mArgc; ++i)
   {
      dFree(mArgv[i]);
      if (mTagv[i])
         netStringTable()->removeString(mTagv[i]);
   }
}

void RemoteCommandEvent::pack(NetConnection* connection, BitStream* stream)
{
   stream->writeInt(mArgc, CommandArgsBits);
   for (S32 i = 0; i < mArgc; ++i)
      connection->packString(stream, mArgv[i]);
}

void RemoteCommandEvent::unpack(NetConnection* connection, BitStream* stream)
{
   const S32 count = stream->readInt(CommandArgsBits);
   // The count field can name 31 strings; a sender never writes more than the event holds.
   if (count > MaxRemoteCommandArgs)
   {
      NetConnection::setLastError("Invalid packet. (too many remote command arguments)");
      return;
   }
   for (S32 i = 0; i < count; ++i)
   {
      char buffer[1024];
      connection->unpackString(stream, buffer);
      mArgv[i] = dStrdup(buffer);
      // The count grows with each stored string, so the destructor frees exactly what was read.
      mArgc = i + 1;
   }
}

void RemoteCommandEvent::process(NetConnection* connection)
{
   if (mArgc < 1)
      return;
   // Last to first, so that a tag's arguments are already expanded when it is.
   static constexpr U32 ExpandSize = 1024;
   // Owns the expanded texts. The argv entries point into these strings, so they have to last
   // until the script call at the end.
   std::string expanded[MaxRemoteCommandArgs];
   const char* argv[MaxRemoteCommandArgs + 1];
   for (S32 i = mArgc - 1; i >= 0; --i)
   {
      if (mArgv[i][0] == StringTagPrefixByte)
      {
         ConnectionStringTable* table = connection->getStringTable();
         const U32 id = table ? table->lookupRemote(U32(dAtoi(mArgv[i] + 1))) : 0;
         char buffer[ExpandSize];
         // A tag receives the strings after it as its arguments: with three strings, the tag at
         // index 0 gets two, starting at argv[1].
         netStringTable()->expandString(id, buffer, sizeof(buffer), mArgc - 1 - i, argv + i + 1);
         expanded[i] = buffer;
         argv[i] = expanded[i].c_str();
      }
      else
         argv[i] = mArgv[i];
   }

   // The function name is what follows the first space of the expanded command, so "12 Jump" runs
   // serverCmdJump or clientCmdJump. Text without a space is dropped silently.
   const char* space = dStrchr(argv[0], ' ');
   if (!space)
      return;
   const bool toServer = connection->isConnectionToServer();
   const std::string function = std::string(toServer ? "clientCmd" : "serverCmd") + (space + 1);
   // The fullest call uses 21 entries: the function name, the connection id and 19 arguments.
   const char* callArgs[MaxRemoteCommandArgs + 2];
   S32 callArgc = 0;
   callArgs[callArgc++] = function.c_str();
   if (!toServer)
      callArgs[callArgc++] = connection->getIdString();
   for (S32 i = 1; i < mArgc; ++i)
      callArgs[callArgc++] = argv[i];
   Con::executeGlobal(callArgc, callArgs);
}

void RemoteCommandEvent::sendRemoteCommand(NetConnection* connection, S32 argc, const char** argv)
{
   if (argc < 1 || argv[0][0] != StringTagPrefixByte)
   {
      Con::errorf("Remote Command Error - command must be a tag.");
      return;
   }
   // Stops at one string, so the command itself is kept. Empty strings between filled ones stay,
   // since dropping them would shift the later arguments.
   while (argc > 1 && !argv[argc - 1][0])
      argc--;
   // Every tag is mapped, and its mapping queued, before the event that uses its slot is built.
   for (S32 i = 0; i < argc; ++i)
      connection->validateSendString(argv[i]);
   RemoteCommandEvent* event = new RemoteCommandEvent(argc, argv, connection);
   // Twenty long texts can need more than a packet holds; such a command could never be sent.
   ResizeBitStream measure;
   event->pack(connection, &measure);
   // Deleting the event here also gives back the tag references its constructor took.
   if (measure.getPosition() > MaxCommandBytes)
   {
      Con::errorf("Remote Command Error - command too long to send.");
      delete event;
      return;
   }
   connection->postNetEvent(event);
}

//-----------------------------------------------------------------------------
// Script functions

ConsoleFunctionGroupBegin(Net, "Functions for use with the network; tagged strings and remote commands.");

// The limit counts the script function's own name, which argc - 1 and argv + 1 then strip.
// commandToClient allows one more for the connection.
ConsoleFunction(commandToServer, void, 2, RemoteCommandEvent::MaxRemoteCommandArgs + 1,
                "(string func, ...)Send a command to the server.")
{
   NetConnection* connection = NetConnection::getConnectionToServer();
   if (connection)
      RemoteCommandEvent::sendRemoteCommand(connection, argc - 1, argv + 1);
}

ConsoleFunction(commandToClient, void, 3, RemoteCommandEvent::MaxRemoteCommandArgs + 2,
                "(NetConnection client, string func, ...)")
{
   // An argument that names no object, or an object of another class, gives null here, and the
   // command is not sent.
   NetConnection* connection = dynamic_cast<NetConnection*>(Sim::findObject(argv[1]));
   if (connection)
      RemoteCommandEvent::sendRemoteCommand(connection, argc - 2, argv + 2);
}

ConsoleFunction(commandToPeer, void, 3, RemoteCommandEvent::MaxRemoteCommandArgs + 2,
                "(NetConnection peer, tagstring func, ...)")
{
   NetConnection* connection = dynamic_cast<NetConnection*>(Sim::findObject(argv[1]));
   if (connection)
      RemoteCommandEvent::sendRemoteCommand(connection, argc - 2, argv + 2);
}

ConsoleFunction(removeTaggedString, void, 2, 2, "(int tag)")
{
   // The number follows the tag's first byte; an empty argument names nothing.
   if (!argv[1][0])
      return;
   netStringTable()->removeString(U32(dAtoi(argv[1] + 1)), true);
}

ConsoleFunction(addTaggedString, const char*, 2, 2, "(string str)")
{
   NetStringTable* table = netStringTable();
   const U32 id = table->addString(argv[1]);
   // Taken before the code reference is released, so the string is never left without a reference
   // in between.
   table->incStringRefScript(id);
   table->removeString(id); // the lookup's code reference: the string lives on its script references
   char* tag = Con::getReturnBuffer(10);
   dSprintf(tag, 10, "%c%d", StringTagPrefixByte, S32(id));
   return tag;
}

ConsoleFunction(getTaggedString, const char*, 2, 2, "(int tag)")
{
   // Accepts the number with or without the tag's prefix byte.
   const char* number = argv[1][0] == StringTagPrefixByte ? argv[1] + 1 : argv[1];
   const char* text = netStringTable()->lookupString(U32(dAtoi(number)));
   return text ? text : "";
}

// Replaces %1 to %9 in the tagged format with the arguments after it. A % followed by anything
// else is copied as it is, and an unknown tag gives an empty result.
ConsoleFunction(buildTaggedString, const char*, 2, 11, "(string format, ...)")
{
   const char* number = argv[1][0] == StringTagPrefixByte ? argv[1] + 1 : argv[1];
   const char* format = netStringTable()->lookupString(U32(dAtoi(number)));
   static constexpr U32 BufferSize = 512;
   char* result = Con::getReturnBuffer(BufferSize);
   U32 length = 0;
   for (const char* walk = format ? format : ""; *walk;)
   {
      if (walk[0] == '%' && walk[1] >= '1' && walk[1] <= '9')
      {
         // The arguments start at argv[2], so "%1" gives 1 + 1 = 2 and "%9" gives 10, the last one
         // the function accepts. A number beyond the given arguments ends the result at that
         // point.
         const S32 index = walk[1] - '0' + 1;
         if (index >= argc || !argv[index])
            break;
         const U32 argumentLength = dStrlen(argv[index]);
         // Keeps one byte for the terminator: at length 500 an argument of 11 characters fits,
         // while one of 12 ends the result before it.
         if (length + argumentLength >= BufferSize)
            break;
         dMemcpy(result + length, argv[index], argumentLength);
         length += argumentLength;
         walk += 2;
         continue;
      }
      if (length + 1 >= BufferSize)
         break;
      result[length++] = *walk++;
   }
   result[length] = 0;
   return result;
}

ConsoleFunctionGroupEnd(Net);
