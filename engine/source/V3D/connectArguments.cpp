// Connect arguments: the game-layer part of a connect request, written by the client and checked by the
// server.
#include "V3D/connectArguments.h"

#include "console/console.h"
#include "core/stream/bitStream.h"
#include "platform/platformNet.h"
#include "sim/netConnection.h"

#include <algorithm>

// The flag tells a null password from an empty one, which are both stored, and sent, as empty
// text.
void ConnectArguments::setJoinPassword(const char* password)
{
   mHasPassword = password != nullptr;
   mPassword = password ? std::string(password).substr(0, MaxTextLength) : std::string();
}

void ConnectArguments::setConnectArgs(S32 argc, const char* const* argv)
{
   mArgs.clear();
   // A negative count is made 0 before the conversion; as an unsigned number it would be huge, and
   // the limit would turn it into 16 reads from argv.
   const U32 count = std::min(U32(argc < 0 ? 0 : argc), MaxConnectArgs);
   for (U32 i = 0; i < count; ++i)
      mArgs.emplace_back(std::string(argv[i] ? argv[i] : "").substr(0, MaxTextLength));
}

// readRequest takes the fields in this same order, so the two have to change together. The
// argument count goes ahead of the arguments because the reader checks it first.
void ConnectArguments::writeRequest(BitStream* stream, const Protocol& protocol) const
{
   stream->writeString(protocol.gameString, MaxTextLength);
   stream->write(protocol.currentVersion);
   stream->write(protocol.minimumVersion);
   stream->writeString(mPassword.c_str(), MaxTextLength);
   stream->write(U32(mArgs.size()));
   for (const std::string& arg : mArgs)
      stream->writeString(arg.c_str(), MaxTextLength);
}

bool ConnectArguments::equalSecrets(const std::string& a, const std::string& b)
{
   // Every byte of the longer text is looked at, so the time taken tells nothing of where they differ.
   const size_t length = std::max(a.size(), b.size());
   // The lengths have to count on their own, since a missing byte is compared as 0: sizes 3 and 2
   // give 1 here, and as bits are only ever added below, the result stays unequal.
   U32 difference = U32(a.size() ^ b.size());
   for (size_t i = 0; i < length; ++i)
   {
      const U8 x = i < a.size() ? U8(a[i]) : 0;
      const U8 y = i < b.size() ? U8(b[i]) : 0;
      difference |= U32(x ^ y);
   }
   return difference == 0;
}

// The checks run in the order of the fields, and the first that fails picks the refusal text.
bool ConnectArguments::readRequest(BitStream* stream, const Protocol& protocol, const char* serverPassword,
                                   const char** errorString)
{
   // The buffer holds MaxTextLength characters and the NUL. For a game string "Game" five bytes
   // are compared, so "Game2" fails on its last character.
   char gameString[256] = {};
   stream->readString(gameString);
   // The terminating NUL is part of the comparison: a longer name that starts alike is another game.
   if (dMemcmp(gameString, protocol.gameString, dStrlen(protocol.gameString) + 1) != 0)
   {
      *errorString = "CHR_GAME";
      return false;
   }

   U32 currentVersion = 0;
   U32 minimumVersion = 0;
   stream->read(&currentVersion);
   stream->read(&minimumVersion);
   char password[256] = {};
   stream->readString(password);
   // The two version ranges have to overlap. For a server speaking 10 to 12, a client whose
   // current version is 9 is too old and one whose minimum is 13 too new, while one speaking 11 to
   // 14 passes.
   if (currentVersion < protocol.minimumVersion)
   {
      *errorString = "CHR_PROTOCOL_LESS";
      return false;
   }
   if (minimumVersion > protocol.currentVersion)
   {
      *errorString = "CHR_PROTOCOL_GREATER";
      return false;
   }

   const std::string expected = serverPassword ? serverPassword : "";
   const std::string given = password;
   std::fill(std::begin(password), std::end(password), 0);
   // An empty server password lets everyone past this check, whatever password was sent.
   if (!expected.empty() && !equalSecrets(expected, given))
   {
      *errorString = "CHR_PASSWORD";
      return false;
   }

   U32 count = 0;
   stream->read(&count);
   if (stream->hasError() || count > MaxConnectArgs)
   {
      *errorString = "CR_INVALID_ARGS";
      return false;
   }
   // The arguments gather in a local list, so a request that fails partway leaves those in mArgs
   // as they were.
   std::vector<std::string> args;
   for (U32 i = 0; i < count; ++i)
   {
      char arg[256];
      stream->readString(arg);
      args.emplace_back(arg);
   }
   if (stream->hasError())
   {
      *errorString = "CR_INVALID_ARGS";
      return false;
   }
   mArgs = std::move(args);
   return true;
}

bool ConnectArguments::askScript(NetConnection* connection, const char** errorString) const
{
   char address[256];
   Net::addressToString(connection->getNetAddress(), address);
   // The list holds pointers, not copies, so address and the texts in mArgs have to last through
   // the call. The null slot keeps the script's own arguments starting at index 2.
   std::vector<const char*> argv = {"onConnectRequest", nullptr, address};
   for (const std::string& arg : mArgs)
      argv.push_back(arg.c_str());
   const char* answer = Con::execute(connection, S32(argv.size()), argv.data());
   if (!answer || !answer[0])
      return true;
   // The answer lives in the console's return buffer; the refusal is sent after more script may run.
   static char refusal[256];
   // One buffer serves all connections, so a caller that needs the text for longer has to copy it.
   dStrcpy(refusal, answer, sizeof(refusal));
   *errorString = refusal;
   return false;
}

bool ConnectArguments::admit(NetConnection* connection, BitStream* stream, const Protocol& protocol,
                             const char* serverPassword, const char** errorString)
{
   // The order matters: askScript passes on the arguments that readRequest has just stored, and
   // the script is not asked about a request that failed the checks.
   return readRequest(stream, protocol, serverPassword, errorString) && askScript(connection, errorString);
}

void ConnectArguments::writeAccept(BitStream* stream, U32 version)
{
   stream->write(version);
}

bool ConnectArguments::readAccept(BitStream* stream, const Protocol& protocol, U32* version, const char** errorString)
{
   U32 offered = 0;
   stream->read(&offered);
   // Unlike the request's range check, this wants an exact match: a client at version 12 turns
   // down an offer of 11 even if its minimum is 10. On refusal *version is left alone.
   if (stream->hasError() || offered != protocol.currentVersion)
   {
      *errorString = "CHR_PROTOCOL";
      return false;
   }
   *version = offered;
   return true;
}

std::string ConnectArguments::reasonText(const char* reason)
{
   // Null becomes an empty text, as a std::string cannot be built from a null pointer.
   return std::string(reason ? reason : "").substr(0, MaxTextLength);
}

void ConnectArguments::callWithArgs(NetConnection* connection, const char* method) const
{
   // The same layout as in askScript but without the address, so the first connect argument is at
   // index 2. The script's answer is not used.
   std::vector<const char*> argv = {method, nullptr};
   for (const std::string& arg : mArgs)
      argv.push_back(arg.c_str());
   Con::execute(connection, S32(argv.size()), argv.data());
}
