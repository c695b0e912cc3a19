// ConnectArguments: what a game-layer connection's client puts into its connect request after the net
// connection's own part (its game string, the protocol versions it speaks, its join password and up to 16
// connect arguments), and the server's check of a request it receives. The game and the peer connections
// share it, each with its own game string, versions and server password.
//
// Everything read here is outside input: the game string must match to its terminating NUL, the argument
// count is checked before any argument is read, and the password is compared without an early exit and
// never printed.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

class BitStream;
class NetConnection;

class ConnectArguments
{
public:
   /// The most connect arguments a request may carry.
   static constexpr U32 MaxConnectArgs = 16;
   /// Characters of a game string, password or argument that travel.
   static constexpr U32 MaxTextLength = 255;

   /// What tells one connection class's requests from another's.
   struct Protocol
   {
      const char* gameString;
      U32 currentVersion;
      U32 minimumVersion;
   };

   /// Client: a copy of the password (null clears it).
   void setJoinPassword(const char* password);
   /// Client: copies of the first 16 arguments.
   void setConnectArgs(S32 argc, const char* const* argv);

   /// Client: the request after the net connection's part.
   void writeRequest(BitStream* stream, const Protocol& protocol) const;
   /// Server: reads a request. False with the refusal text in *errorString when the game string, the
   /// versions, the password (when serverPassword is not empty) or the argument count is wrong; on
   /// success the arguments are kept.
   bool readRequest(BitStream* stream, const Protocol& protocol, const char* serverPassword,
                    const char** errorString);

   /// Server: "onConnectRequest" on the connection with its address text and the arguments. An empty
   /// answer accepts; anything else refuses with that text, which *errorString then holds (valid until the
   /// next refusal).
   bool askScript(NetConnection* connection, const char** errorString) const;
   /// Server: readRequest, then, when it passes, askScript.
   bool admit(NetConnection* connection, BitStream* stream, const Protocol& protocol, const char* serverPassword,
              const char** errorString);

   /// The accept after the net connection's part: the protocol version agreed.
   static void writeAccept(BitStream* stream, U32 version);
   /// Client: false with "CHR_PROTOCOL" unless the accept names the protocol's current version.
   static bool readAccept(BitStream* stream, const Protocol& protocol, U32* version, const char** errorString);
   /// A disconnect reason as it travels: 255 characters at most.
   static std::string reasonText(const char* reason);
   /// Server: calls the method on the connection with the arguments as its arguments.
   void callWithArgs(NetConnection* connection, const char* method) const;

   const std::vector<std::string>& getArgs() const { return mArgs; }
   bool hasJoinPassword() const { return mHasPassword; }

   /// Whether two texts are equal, taking as long for every pair of the same length.
   static bool equalSecrets(const std::string& a, const std::string& b);

private:
   std::vector<std::string> mArgs;
   std::string mPassword;
   bool mHasPassword = false;
};
