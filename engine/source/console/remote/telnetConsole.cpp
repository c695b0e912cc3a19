// TelnetConsole: the connection states, the byte-by-byte line editor and the relay of console output.
#include "console/remote/telnetConsole.h"

#include "console/console.h"
#include "console/consoleInputSignal.h"
#include "console/remote/loginTimeout.h"
#include "core/util/journal/process.h"
#include "platform/platformTime.h"

TelnetConsole* TelnetConsole::smInstance = nullptr;

namespace
{
   const char* const LineTooLongText = "Line too long: a line holds at most 511 characters; nothing was run.\r\n";

   U32 maxPendingLogins()
   {
      const S32 value = Con::getIntVariable("$Pref::Telnet::MaxPendingLogins", TelnetConsole::DefaultMaxPendingLogins);
      return value > 1 ? U32(value) : 1;
   }
}

void TelnetConsole::create()
{
   if (smInstance)
      return;
   smInstance = new TelnetConsole;
   Con::addConsumer(&TelnetConsole::processConsoleLine);
   Process::notify(smInstance, &TelnetConsole::process, 0.0f);
}

void TelnetConsole::destroy()
{
   if (!smInstance)
      return;
   Process::remove(smInstance, &TelnetConsole::process);
   Con::removeConsumer(&TelnetConsole::processConsoleLine);
   delete smInstance;
   smInstance = nullptr;
}

TelnetConsole::TelnetConsole() = default;

TelnetConsole::~TelnetConsole()
{
   Net::closeSocket(mAcceptSocket);
   while (TelnetClient* client = mClientList)
   {
      mClientList = client->nextClient;
      closeClient(client);
      delete client;
   }
}

U32 TelnetConsole::getClientCount() const
{
   U32 count = 0;
   for (const TelnetClient* walk = mClientList; walk; walk = walk->nextClient)
      count += walk->socket != InvalidSocket ? 1 : 0;
   return count;
}

U32 TelnetConsole::getPendingCount() const
{
   U32 count = 0;
   for (const TelnetClient* walk = mClientList; walk; walk = walk->nextClient)
      count += walk->socket != InvalidSocket && !isLoggedIn(walk) ? 1 : 0;
   return count;
}

bool TelnetConsole::isLoggedIn(const TelnetClient* client)
{
   return client->state == FullAccessConnected || client->state == ReadOnlyConnected;
}

void TelnetConsole::setTelnetParameters(S32 port, const char* consolePass, const char* listenPass, bool remoteEcho)
{
   if (port == mAcceptPort)
      return;

   mRemoteEchoEnabled = remoteEcho;
   if (mAcceptSocket != InvalidSocket)
   {
      Net::closeSocket(mAcceptSocket);
      mAcceptSocket = InvalidSocket;
   }

   mAcceptPort = port;
   if (mAcceptPort != -1 && mAcceptPort != 0)
   {
      mAcceptSocket = Net::openSocket();
      if (mAcceptSocket == InvalidSocket || port < 0 || port > 65535 ||
          Net::bind(mAcceptSocket, U16(port)) != NetResult::Ok || Net::listen(mAcceptSocket, 4) != NetResult::Ok ||
          Net::setBlocking(mAcceptSocket, false) != NetResult::Ok)
      {
         Con::errorf("TelnetConsole::setTelnetParameters - could not listen on port %d.", port);
         Net::closeSocket(mAcceptSocket);
         mAcceptSocket = InvalidSocket;
         // A port that could not be opened is not kept: a later call with the same port tries again
         // instead of being taken for "no change".
         mAcceptPort = -1;
      }
   }

   dStrncpy(mTelnetPassword, consolePass ? consolePass : "", PasswordMaxLength, sizeof(mTelnetPassword));
   dStrncpy(mListenPassword, listenPass ? listenPass : "", PasswordMaxLength, sizeof(mListenPassword));

   if (isListening() && !mTelnetPassword[0])
      Con::warnf("TelnetConsole::setTelnetParameters - no console password is set: nobody can run commands "
                 "remotely.");
}

void TelnetConsole::processConsoleLine(U32 level, const char* consoleLine)
{
   if (smInstance)
      smInstance->sendLine(level, consoleLine);
}

void TelnetConsole::sendLine(U32, const char* consoleLine)
{
   // The line goes out with its terminating zero, then a line end: that is what peers expect.
   for (TelnetClient* client = mClientList; client; client = client->nextClient)
      if (client->socket != InvalidSocket && isLoggedIn(client))
      {
         sendTo(client, consoleLine, U32(dStrlen(consoleLine) + 1));
         sendTo(client, "\r\n", 2);
      }
}

void TelnetConsole::sendTo(TelnetClient* client, const void* bytes, U32 length)
{
   if (client->socket == InvalidSocket || client->outputLost)
      return;
   // Dropping the client here could happen inside a console line, where its own line would go unseen:
   // the next process drops it.
   if (Net::send(client->socket, static_cast<const U8*>(bytes), S32(length)) != NetResult::Ok)
      client->outputLost = true;
}

void TelnetConsole::sendText(TelnetClient* client, const char* text)
{
   sendTo(client, text, U32(dStrlen(text)));
}

void TelnetConsole::serviceOutput()
{
   for (TelnetClient* client = mClientList; client; client = client->nextClient)
   {
      if (client->socket == InvalidSocket)
         continue;
      if (!client->outputLost && Net::sendPending(client->socket) != NetResult::Ok)
         client->outputLost = true;
      if (client->outputLost)
      {
         closeClient(client);
         Con::warnf("TelnetConsole - a client was dropped: its output could not be delivered.");
      }
   }
}

void TelnetConsole::closeClient(TelnetClient* client)
{
   if (client->socket != InvalidSocket)
      Net::closeSocket(client->socket);
   client->socket = InvalidSocket;
}

bool TelnetConsole::matchesPassword(const char* line, const char* password)
{
   return password[0] && dStrncmp(line, password, PasswordMaxLength) == 0;
}

void TelnetConsole::process()
{
   if (mAcceptSocket != InvalidSocket)
      acceptConnection();
   serviceOutput();
   dropLateLogins();

   for (TelnetClient* client = mClientList; client; client = client->nextClient)
      if (client->socket != InvalidSocket)
         readClient(client);

   for (TelnetClient** link = &mClientList; *link;)
   {
      TelnetClient* client = *link;
      if (client->socket == InvalidSocket)
      {
         *link = client->nextClient;
         delete client;
      }
      else
         link = &client->nextClient;
   }
}

void TelnetConsole::acceptConnection()
{
   NetAddress address;
   const NetSocket socket = Net::accept(mAcceptSocket, &address);
   if (socket != InvalidSocket)
      addClient(socket, address);
}

void TelnetConsole::addClient(NetSocket socket, const NetAddress& address)
{
   if (socket == InvalidSocket)
      return;
   Con::printf("Telnet connection from %i.%i.%i.%i", address.ip[0], address.ip[1], address.ip[2], address.ip[3]);
   Net::setBlocking(socket, false);

   const bool crowded = getPendingCount() >= maxPendingLogins();
   if (crowded || Net::isShortOfDescriptors(socket))
   {
      Con::warnf("TelnetConsole - connection refused: %s.",
                 crowded ? "too many clients are waiting to log in" : "too few file descriptors are left");
      const char* const refusal = "Too many connections... try again later.\r\n";
      Net::send(socket, reinterpret_cast<const U8*>(refusal), S32(dStrlen(refusal)));
      Net::closeSocket(socket);
      return;
   }

   TelnetClient* client = new TelnetClient;
   client->socket = socket;
   client->connectedAt = Platform::getRealMilliseconds();

   // The greeting goes out with its terminating zero.
   char greeting[1024];
   dSprintf(greeting, sizeof(greeting), "Varnok Telnet Remote Console\r\n\r\n%s", "Enter Password:");
   sendTo(client, greeting, U32(dStrlen(greeting) + 1));

   client->nextClient = mClientList;
   mClientList = client;
}

void TelnetConsole::dropLateLogins()
{
   const U32 timeout = Con::loginTimeoutMs("$Pref::Telnet::LoginTimeout", TelnetConsole::DefaultLoginTimeoutSeconds);
   if (!timeout)
      return;
   const U32 now = Platform::getRealMilliseconds();
   for (TelnetClient* client = mClientList; client; client = client->nextClient)
      if (client->socket != InvalidSocket && !isLoggedIn(client) && now - client->connectedAt >= timeout)
      {
         sendText(client, "\r\nToo slow... cya.\r\n");
         closeClient(client);
      }
}

void TelnetConsole::readClient(TelnetClient* client)
{
   U8 received[ReadSize];
   S32 count = 0;
   const NetResult result = Net::recv(client->socket, received, ReadSize, &count);
   if (result == NetResult::WouldBlock)
      return;
   if (result != NetResult::Ok || count <= 0)
   {
      closeClient(client);
      return;
   }

   // Every byte adds at most three to the reply (backspace, space, backspace).
   char reply[ReadSize * 3 + 2];
   U32 replyLength = 0;
   for (S32 i = 0; i < count; ++i)
   {
      const char c = char(received[i]);
      if (c == '\r')
         continue;
      if (c == '\n')
      {
         reply[replyLength++] = '\r';
         reply[replyLength++] = '\n';
         client->curLine[client->curPos] = 0;
         client->curPos = 0;
         if (!processLine(client, reply, replyLength))
            return;
         client->lineTooLong = false;
      }
      else if (c == '\b')
      {
         if (client->curPos > 0)
         {
            --client->curPos;
            if (client->state == FullAccessConnected)
            {
               reply[replyLength++] = '\b';
               reply[replyLength++] = ' ';
               reply[replyLength++] = '\b';
            }
         }
      }
      else if (client->curPos < LineBufferSize - 1)
      {
         client->curLine[client->curPos++] = c;
         if (client->state == FullAccessConnected)
            reply[replyLength++] = c;
      }
      else
         client->lineTooLong = true; // dropped without echo; the whole line is refused at its end
   }

   if (replyLength && mRemoteEchoEnabled)
      sendTo(client, reply, replyLength);
}

bool TelnetConsole::processLine(TelnetClient* client, char* reply, U32& replyLength)
{
   auto sendReply = [&]() {
      sendTo(client, reply, replyLength);
      replyLength = 0;
   };

   // Nothing of a line that did not fit runs; at the password prompt it is a wrong password.
   if (client->lineTooLong)
   {
      sendReply();
      sendText(client, LineTooLongText);
      switch (client->state)
      {
         case FullAccessConnected:
            sendText(client, Con::getVariable("Con::Prompt"));
            return true;
         case ReadOnlyConnected:
            return true;
         default:
            return failedPassword(client);
      }
   }

   switch (client->state)
   {
      case FullAccessConnected:
      {
         sendReply();
         RawData line(reinterpret_cast<S8*>(client->curLine), dStrlen(client->curLine) + 1);
         Con::consoleInputSignal.trigger(line);
         sendText(client, Con::getVariable("Con::Prompt"));
         return client->socket != InvalidSocket;
      }
      case ReadOnlyConnected:
         sendReply();
         return true;
      default:
         break;
   }

   const bool console = matchesPassword(client->curLine, mTelnetPassword);
   const bool listen = !console && matchesPassword(client->curLine, mListenPassword);
   // The typed password is not kept in memory longer than needed.
   dMemset(client->curLine, 0, sizeof(client->curLine));
   if (!console && !listen)
      return failedPassword(client);

   sendReply();
   sendText(client, console ? Con::getVariable("Con::Prompt") : "Connected.\r\n");
   client->state = console ? FullAccessConnected : ReadOnlyConnected;
   return true;
}

bool TelnetConsole::failedPassword(TelnetClient* client)
{
   // The line end of the reply stays pending: the next packet's reply (or an echo) carries it.
   dMemset(client->curLine, 0, sizeof(client->curLine));
   if (++client->state == DisconnectThisDude)
   {
      sendText(client, "Too many tries... cya.");
      closeClient(client);
      return false;
   }
   sendText(client, "Nope... try agian.\r\nEnter Password:");
   return true;
}

ConsoleFunction(telnetSetParameters, void, 4, 5,
                "(int port, string consolePass, string listenPass)Initialize and open the telnet console.\n"
                "@param port Port to listen on for console connections (0 will shut down listening).\n"
                "@param consolePass Password for read/write access to console.\n"
                "@param listenPass Password for read access to console.\n"
                "@param remoteEcho [optional] Enable echoing back to the client, off by default.")
{
   if (TelnetConsole* telnet = TelnetConsole::get())
      telnet->setTelnetParameters(dAtoi(argv[1]), argv[2], argv[3], argc > 4 ? stringToBool(argv[4]) : false);
}
