// TelnetConsole: the engine's console over TCP for plain telnet clients. After the console password a
// client receives every printed console line and can type script lines that run as if typed at the local
// console; after the listen password it only receives the lines. Idle until a script gives it a port,
// polled once a frame (process signal, order 0) with non-blocking sockets. Main thread only.
//
// An empty password admits nobody: an empty line would otherwise grant that access to anyone who
// connects. Passwords travel in the clear, as telnet peers send them; they are never printed.
//
// Peers that never log in cannot pile up: at most $Pref::Telnet::MaxPendingLogins clients (default 4)
// wait at the password prompt at once, one that has not logged in within $Pref::Telnet::LoginTimeout
// seconds (default 30; 0 waits for ever) is dropped, and no connection is kept that would leave the
// engine short of descriptors for its own files.
//
// A line longer than the 511 characters a line holds is refused whole with an error line: running the
// part that fitted could do something else than what was typed.
//
// A client that stops reading costs the frame nothing: what it has not taken waits in the socket layer's
// queue, and once that is full (Net::MaxQueuedSendBytes) the client is dropped at the next frame with a
// warning.
#pragma once

#include "platform/platformNet.h"
#include "platform/types.h"

class TelnetConsole
{
public:
   enum
   {
      PasswordMaxLength = 32,
      LineBufferSize = 512, ///< a line keeps at most LineBufferSize - 1 characters
      ReadSize = 256,       ///< bytes received per client and frame
      DefaultMaxPendingLogins = 4,
      DefaultLoginTimeoutSeconds = 30,
   };

   /// A client's place in the login; the third failed password closes the connection.
   enum State
   {
      PasswordTryOne = 0,
      PasswordTryTwo,
      PasswordTryThree,
      DisconnectThisDude,
      FullAccessConnected,
      ReadOnlyConnected,
   };

   /// Makes the one instance (engine start-up): its console consumer and its per-frame poll.
   static void create();
   /// Closes every connection and frees the instance (engine shutdown).
   static void destroy();
   /// The instance, or null before create and after destroy.
   static TelnetConsole* get() { return smInstance; }

   /// Listens on port (0 or -1: not at all) with the two passwords; a call with the current port changes
   /// nothing. Existing connections stay as they are.
   void setTelnetParameters(S32 port, const char* consolePass, const char* listenPass, bool remoteEcho);
   /// Accepts at most one connection, then reads and answers every client and drops those whose time to
   /// log in is up.
   void process();
   /// Takes a connected socket as a new client at the password prompt (what accepting a connection
   /// does), or closes it at once when too many clients wait to log in or descriptors run short.
   void addClient(NetSocket socket, const NetAddress& address);
   /// The console consumer: sends the line to every logged-in client.
   static void processConsoleLine(U32 level, const char* consoleLine);

   bool isListening() const { return mAcceptSocket != InvalidSocket; }
   S32 getPort() const { return mAcceptPort; }
   U32 getClientCount() const;
   /// Clients that have not logged in yet.
   U32 getPendingCount() const;

private:
   struct TelnetClient
   {
      NetSocket socket = InvalidSocket; ///< InvalidSocket once closed; freed at the end of process
      char curLine[LineBufferSize] = {};
      S32 curPos = 0;
      S32 state = PasswordTryOne;
      bool lineTooLong = false;  ///< the line being typed has lost characters: it is refused at its end
      U32 connectedAt = 0;       ///< real milliseconds, for the login time-out
      bool outputLost = false;   ///< output could be neither sent nor queued: dropped at the next process
      TelnetClient* nextClient = nullptr;
   };

   TelnetConsole();
   ~TelnetConsole();
   TelnetConsole(const TelnetConsole&) = delete;
   TelnetConsole& operator=(const TelnetConsole&) = delete;

   void acceptConnection();
   void dropLateLogins();
   /// Sends what waits for each client; drops those whose output was lost.
   void serviceOutput();
   void readClient(TelnetClient* client);
   /// Handles one finished line; false when the client was disconnected.
   bool processLine(TelnetClient* client, char* reply, U32& replyLength);
   /// Counts a wrong password; the third closes the connection (false then).
   bool failedPassword(TelnetClient* client);
   void sendLine(U32 level, const char* consoleLine);
   static bool matchesPassword(const char* line, const char* password);
   static bool isLoggedIn(const TelnetClient* client);
   /// Sends to a client that still takes output; a failure marks its output lost.
   static void sendTo(TelnetClient* client, const void* bytes, U32 length);
   static void sendText(TelnetClient* client, const char* text);
   static void closeClient(TelnetClient* client);

   NetSocket mAcceptSocket = InvalidSocket;
   S32 mAcceptPort = -1;
   bool mRemoteEchoEnabled = false;
   char mTelnetPassword[PasswordMaxLength + 1] = {};
   char mListenPassword[PasswordMaxLength + 1] = {};
   TelnetClient* mClientList = nullptr;

   static TelnetConsole* smInstance;
};
