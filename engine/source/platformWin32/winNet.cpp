// The socket layer on the host's BSD sockets. Failures keep their error in a per-thread slot, as the
// system's socket layer does, so that printing a message in between does not lose it.
#include "platform/platformNet.h"

#include "console/console.h"
#include "core/util/journal/process.h"
#include "platform/platformNetAsync.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

JournaledSignal<void(NetSocket, U32)> Net::socketStateChanged;
JournaledSignal<void(NetSocket, NetSocket, NetAddress)> Net::connectionAccepted;
JournaledSignal<void(NetSocket, RawData)> Net::streamDataReceived;
JournaledSignal<void(NetAddress, RawData)> Net::datagramReceived;

namespace
{
   S32 sStartupCount = 0;
   thread_local S32 sLastSocketError = 0;

   NetSocket sUdpSocket = InvalidSocket;
   U16 sUdpPort = 0;

   std::atomic<Net::NameResolver> sResolver{nullptr};

   // Sends what fits without waiting on a blocked peer (unless flags lack MSG_DONTWAIT and the socket
   // blocks); the count sent, or -1 with the error recorded. A full socket sends 0.
   S32 sendWhatFits(NetSocket socket, const U8* bytes, S32 count, int flags = MSG_DONTWAIT);

   // Bytes accepted for a stream socket that its peer has not taken yet, to go out in order.
   struct SendQueue
   {
      std::vector<U8> bytes;
      size_t head = 0; ///< bytes before this index have been sent

      size_t count() const { return bytes.size() - head; }
      void append(const U8* data, size_t length) { bytes.insert(bytes.end(), data, data + length); }

      // Sends what the peer takes now; false when the stream broke.
      bool flush(NetSocket socket)
      {
         if (count() == 0)
            return true;
         const S32 sent = sendWhatFits(socket, bytes.data() + head, S32(count()));
         if (sent < 0)
            return false;
         head += size_t(sent);
         // Sent bytes are dropped from the front only once they are the larger part, so that a long queue
         // drained a little each frame is not moved every time.
         if (head == bytes.size())
         {
            bytes.clear();
            head = 0;
         }
         else if (head > bytes.size() / 2)
         {
            bytes.erase(bytes.begin(), bytes.begin() + std::ptrdiff_t(head));
            head = 0;
         }
         return true;
      }
   };

   // The queues of the plain sockets that Net::send could not finish at once.
   std::unordered_map<NetSocket, SendQueue>& plainQueues()
   {
      static std::unordered_map<NetSocket, SendQueue> sQueues;
      return sQueues;
   }

   // One stream socket that poll services.
   struct PolledSocket
   {
      enum State : S32
      {
         InvalidState = 0,
         Open,
         Connecting,
         Listening,
         AwaitingLookup,
      };

      NetSocket socket = InvalidSocket;
      S32 state = InvalidState;
      char remoteName[256] = {}; ///< the host still to be looked up
      S32 remotePort = -1;       ///< for AwaitingLookup, network order
      SendQueue unsent;          ///< bytes accepted by sendOnSocket that the peer has not taken yet
   };

   // In the order added; entries appended during a poll are visited in the same poll.
   std::vector<PolledSocket*>& polledSockets()
   {
      static std::vector<PolledSocket*> sList;
      return sList;
   }

   PolledSocket* findPolled(NetSocket socket)
   {
      for (PolledSocket* entry : polledSockets())
         if (entry->socket == socket)
            return entry;
      return nullptr;
   }

   PolledSocket* addPolled(NetSocket socket, S32 state)
   {
      PolledSocket* entry = new PolledSocket;
      entry->socket = socket;
      entry->state = state;
      polledSockets().push_back(entry);
      return entry;
   }

   // Records the outcome of a system call and maps it.
   NetResult checked(int callResult)
   {
      if (callResult >= 0)
      {
         sLastSocketError = 0;
         return NetResult::Ok;
      }
      sLastSocketError = Net::toWinSockError(errno);
      return Net::lastError();
   }

   const char* lastErrorName()
   {
      return Net::errorName(sLastSocketError);
   }

   bool isNonBlocking(NetSocket socket)
   {
      const int flags = fcntl(socket, F_GETFL);
      return flags >= 0 && (flags & O_NONBLOCK) != 0;
   }

   // A value that passes through the journal beside a call: written while recording, read back (instead
   // of being produced) while playing.
   S32 playRecordedValue()
   {
      S32 value = InvalidSocket;
      Stream* stream = Journal::getStream();
      if (!stream || !stream->read(&value))
         return InvalidSocket;
      return value;
   }
   void recordValue(S32 value)
   {
      if (Journal::isRecording())
         if (Stream* stream = Journal::getStream())
            stream->write(value);
   }

   // The host and port of an address text, without resolving anything: "ipx:" texts and hosts longer
   // than 255 characters are refused.
   bool splitAddress(const char* text, char host[256], U16* port)
   {
      if (!text || dStrnicmp(text, "ipx:", 4) == 0)
         return false;
      if (dStrnicmp(text, "ip:", 3) == 0)
         text += 3;
      if (dStrlen(text) > 255)
         return false;
      dStrcpy(host, text, 256);
      *port = Net::DefaultPort;
      if (char* colon = dStrchr(host, ':'))
      {
         *colon = 0;
         *port = U16(std::strtol(colon + 1, nullptr, 10));
      }
      return true;
   }

   bool isNumericAddress(const char* host, U8 ip[4])
   {
      in_addr address = {};
      if (inet_aton(host, &address) == 0)
         return false;
      dMemcpy(ip, &address.s_addr, 4);
      return true;
   }

   bool systemResolve(const char* hostName, U8 ip[4])
   {
      addrinfo hints = {};
      hints.ai_family = AF_INET;
      hints.ai_socktype = SOCK_STREAM;
      addrinfo* found = nullptr;
      if (getaddrinfo(hostName, nullptr, &hints, &found) != 0 || !found)
         return false;
      bool ok = false;
      for (const addrinfo* at = found; at && !ok; at = at->ai_next)
         if (at->ai_family == AF_INET && at->ai_addr)
         {
            dMemcpy(ip, &reinterpret_cast<const sockaddr_in*>(at->ai_addr)->sin_addr.s_addr, 4);
            ok = true;
         }
      freeaddrinfo(found);
      return ok;
   }

   // Connects a non-blocking socket; Ok when done at once, WouldBlock while under way (the system
   // answers a non-blocking connect with "in progress"), Failed otherwise.
   NetResult connectTo(NetSocket socket, const sockaddr_in& address)
   {
      int result;
      do
         result = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
      while (result < 0 && errno == EINTR);
      if (result == 0)
      {
         sLastSocketError = 0;
         return NetResult::Ok;
      }
      const int error = errno;
      sLastSocketError = Net::toWinSockError(error);
      return (error == EINPROGRESS || error == EAGAIN || error == EWOULDBLOCK) ? NetResult::WouldBlock
                                                                               : NetResult::Failed;
   }

   S32 sendWhatFits(NetSocket socket, const U8* bytes, S32 count, int flags)
   {
      S32 sent = 0;
      while (sent < count)
      {
         const ssize_t n = ::send(socket, bytes + sent, size_t(count - sent), MSG_NOSIGNAL | flags);
         if (n > 0)
         {
            sent += S32(n);
            continue;
         }
         if (n < 0 && errno == EINTR)
            continue;
         if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
         checked(-1);
         return -1;
      }
      sLastSocketError = 0;
      return sent;
   }

   // Removes the entry at the index and closes its socket; its lookups go with it.
   void removePolled(size_t index)
   {
      std::vector<PolledSocket*>& list = polledSockets();
      PolledSocket* entry = list[index];
      list.erase(list.begin() + index);
      NetAsync::cancelLookups(entry->socket);
      plainQueues().erase(entry->socket);
      if (entry->socket != InvalidSocket)
         ::close(entry->socket);
      delete entry;
   }

   void report(NetSocket socket, Net::SocketState state)
   {
      Net::socketStateChanged.trigger(socket, U32(state));
   }

   // Reports a final state of a polled socket, then forgets and closes it.
   void reportAndClose(NetSocket socket, Net::SocketState state)
   {
      report(socket, state);
      Net::closeConnection(socket);
   }

   U8 sReceiveBuffer[Net::MaxPacketSize];

   void pollDatagrams()
   {
      while (sUdpSocket != InvalidSocket)
      {
         sockaddr_in from = {};
         socklen_t fromLength = sizeof(from);
         // MSG_TRUNC gives a datagram's whole length, so one that did not fit is told from one that did.
         const ssize_t n = ::recvfrom(sUdpSocket, sReceiveBuffer, sizeof(sReceiveBuffer), MSG_TRUNC,
                                      reinterpret_cast<sockaddr*>(&from), &fromLength);
         if (n < 0)
         {
            if (errno == EINTR)
               continue;
            checked(-1);
            break;
         }
         if (n > ssize_t(sizeof(sReceiveBuffer)) || n == 0 || from.sin_family != AF_INET)
            continue;
         NetAddress sender;
         sender.type = NetAddress::IPAddress;
         dMemcpy(sender.ip, &from.sin_addr.s_addr, 4);
         sender.port = ntohs(from.sin_port);
         if (ntohl(from.sin_addr.s_addr) == INADDR_LOOPBACK && sender.port == sUdpPort)
            continue; // our own broadcast coming back
         Net::datagramReceived.trigger(sender, RawData(reinterpret_cast<S8*>(sReceiveBuffer), U32(n)));
      }
   }

   // Services one entry; false when it was removed.
   void pollEntry(PolledSocket* entry)
   {
      const NetSocket socket = entry->socket;
      switch (entry->state)
      {
         case PolledSocket::Open:
         {
            if (!entry->unsent.flush(socket))
            {
               Con::errorf("Could not write to socket. Error: %s", lastErrorName());
               reportAndClose(socket, Net::Disconnected);
               return;
            }
            S32 count = 0;
            const NetResult result = Net::recv(socket, sReceiveBuffer, sizeof(sReceiveBuffer), &count);
            if (result == NetResult::Ok && count > 0)
               Net::streamDataReceived.trigger(socket, RawData(reinterpret_cast<S8*>(sReceiveBuffer), U32(count)));
            else if (result == NetResult::Ok)
            {
               if (count < 0)
                  Con::errorf("Unexpected error on socket: %s", lastErrorName());
               reportAndClose(socket, Net::Disconnected);
            }
            else if (result == NetResult::Failed)
            {
               Con::errorf("Error reading from socket: %s", lastErrorName());
               reportAndClose(socket, Net::Disconnected);
            }
            return;
         }
         case PolledSocket::Connecting:
         {
            int pending = 0;
            socklen_t length = sizeof(pending);
            if (checked(getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &length)) != NetResult::Ok)
            {
               Con::errorf("Error getting socket options: %s", lastErrorName());
               reportAndClose(socket, Net::ConnectFailed);
               return;
            }
            if (pending == EINPROGRESS)
               return;
            if (pending != 0)
            {
               sLastSocketError = Net::toWinSockError(pending);
               Con::errorf("Error connecting: %s", lastErrorName());
               reportAndClose(socket, Net::ConnectFailed);
               return;
            }
            if (Net::waitWritable(socket, 0))
            {
               entry->state = PolledSocket::Open;
               report(socket, Net::Connected);
            }
            return;
         }
         case PolledSocket::Listening:
         {
            NetAddress peer;
            const NetSocket accepted = Net::accept(socket, &peer);
            if (accepted == InvalidSocket)
               return;
            Net::setBlocking(accepted, false);
            addPolled(accepted, PolledSocket::Connecting);
            Net::connectionAccepted.trigger(socket, accepted, peer);
            return;
         }
         case PolledSocket::AwaitingLookup:
         {
            U8 address[1024];
            S32 length = -1;
            if (!NetAsync::takeResult(socket, address, &length, sizeof(address)))
               return;
            if (length == -1)
            {
               Con::errorf("DNS lookup failed: %s", entry->remoteName);
               reportAndClose(socket, Net::NameFailed);
               return;
            }
            sockaddr_in target = {};
            target.sin_family = AF_INET;
            target.sin_port = in_port_t(entry->remotePort);
            dMemcpy(&target.sin_addr.s_addr, address, 4);
            const NetResult result = connectTo(socket, target);
            if (result == NetResult::WouldBlock)
            {
               entry->state = PolledSocket::Connecting;
               report(socket, Net::NameResolved);
            }
            else if (result == NetResult::Ok)
            {
               entry->state = PolledSocket::Open;
               report(socket, Net::Connected);
            }
            else
            {
               const S32 error = sLastSocketError;
               Con::errorf("Error connecting to %s: %s (%i)", entry->remoteName, Net::errorName(error), error);
               reportAndClose(socket, Net::ConnectFailed);
            }
            return;
         }
         default:
            Con::errorf("Error, InvalidState socket in polled sockets  list");
            return;
      }
   }
}

S32 Net::toWinSockError(int error)
{
   // The WinSock number of a system error, so that names and numbers read as the engine's users know
   // them; errors without a counterpart keep their own (small) number.
   switch (error)
   {
      case 0: return 0;
      case EINTR: return 10004;
      case EACCES: return 10013;
      case EFAULT: return 10014;
      case EINVAL: return 10022;
      case EMFILE: return 10024;
#if EAGAIN != EWOULDBLOCK
      case EAGAIN:
#endif
      case EWOULDBLOCK: return 10035;
      case EINPROGRESS: return 10036;
      case EALREADY: return 10037;
      case EBADF:
      case ENOTSOCK: return 10038;
      case EDESTADDRREQ: return 10039;
      case EMSGSIZE: return 10040;
      case EPROTOTYPE: return 10041;
      case ENOPROTOOPT: return 10042;
      case EPROTONOSUPPORT: return 10043;
      case EOPNOTSUPP: return 10045;
      case EAFNOSUPPORT: return 10047;
      case EADDRINUSE: return 10048;
      case EADDRNOTAVAIL: return 10049;
      case ENETDOWN: return 10050;
      case ENETUNREACH: return 10051;
      case ENETRESET: return 10052;
      case ECONNABORTED: return 10053;
      case ECONNRESET: return 10054;
      case ENOBUFS: return 10055;
      case EISCONN: return 10056;
      case ENOTCONN: return 10057;
      case EPIPE:
      case ESHUTDOWN: return 10058;
      case ETIMEDOUT: return 10060;
      case ECONNREFUSED: return 10061;
      case EHOSTDOWN: return 10064;
      case EHOSTUNREACH: return 10065;
      default: return error;
   }
}

bool Net::init()
{
   // The host's sockets need no start-up of their own; writes to a closed peer are kept from raising
   // SIGPIPE by sending with MSG_NOSIGNAL.
   ++sStartupCount;
   Process::remove(&Net::poll);
   Process::notify(&Net::poll, 0.35f);
   return true;
}

void Net::shutdown()
{
   Process::remove(&Net::poll);
   // Removed directly: closeConnection does nothing while a journal plays back.
   while (!polledSockets().empty())
      removePolled(0);
   NetAsync::cancelAll();
   closeUdpPort();
   if (sStartupCount > 0)
      --sStartupCount;
}

// --- plain wrappers --------------------------------------------------------------------------------------

NetSocket Net::openSocket()
{
   const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
   checked(fd);
   return fd < 0 ? InvalidSocket : NetSocket(fd);
}

NetResult Net::closeSocket(NetSocket socket)
{
   if (socket == InvalidSocket)
      return NetResult::NotASocket;
   // What the peer never took goes with the socket; a later socket of the same number starts afresh.
   plainQueues().erase(socket);
   return checked(::close(socket));
}

NetResult Net::bind(NetSocket socket, U16 port)
{
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_port = htons(port);
   address.sin_addr.s_addr = htonl(INADDR_ANY);

   const char* bindAddress = Con::getVariable("Pref::Net::BindAddress");
   if (bindAddress[0] == 0)
      Con::printf("Binding server port to default IP");
   else if (inet_aton(bindAddress, &address.sin_addr) != 0)
      Con::printf("Binding server port to %s", bindAddress);
   else
   {
      Con::warnf("inet_addr() failed for %s while binding!", bindAddress);
      address.sin_addr.s_addr = htonl(INADDR_ANY);
   }

   // A port whose last connections still linger (TIME_WAIT) can be bound again at once, as on the
   // system the engine was designed for; two live listeners on one port are still refused.
   int socketType = 0;
   socklen_t typeLength = sizeof(socketType);
   if (getsockopt(socket, SOL_SOCKET, SO_TYPE, &socketType, &typeLength) == 0 && socketType == SOCK_STREAM)
   {
      const int reuse = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse));
   }
   return checked(::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)));
}

NetResult Net::listen(NetSocket socket, S32 backlog)
{
   return checked(::listen(socket, backlog));
}

NetSocket Net::accept(NetSocket acceptSocket, NetAddress* remoteAddress)
{
   sockaddr_in address = {};
   socklen_t length = sizeof(address);
   const int flags = SOCK_CLOEXEC | (isNonBlocking(acceptSocket) ? SOCK_NONBLOCK : 0);
   const int fd = ::accept4(acceptSocket, reinterpret_cast<sockaddr*>(&address), &length, flags);
   checked(fd);
   if (fd < 0)
      return InvalidSocket;
   if (remoteAddress)
   {
      *remoteAddress = NetAddress();
      remoteAddress->type = NetAddress::IPAddress;
      dMemcpy(remoteAddress->ip, &address.sin_addr.s_addr, 4);
      remoteAddress->port = ntohs(address.sin_port);
   }
   return fd;
}

NetResult Net::setBlocking(NetSocket socket, bool blocking)
{
   const int flags = fcntl(socket, F_GETFL);
   if (flags < 0)
      return checked(flags);
   return checked(fcntl(socket, F_SETFL, blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK)));
}

NetResult Net::setBufferSize(NetSocket socket, S32 bufferSize)
{
   const NetResult result = checked(setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bufferSize, sizeof(bufferSize)));
   if (result != NetResult::Ok)
      return result;
   return checked(setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bufferSize, sizeof(bufferSize)));
}

NetResult Net::setBroadcast(NetSocket socket, bool broadcast)
{
   const int flag = broadcast ? 1 : 0;
   return checked(setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &flag, sizeof(flag)));
}

NetResult Net::send(NetSocket socket, const U8* buffer, S32 bufferSize)
{
   // A peer that stops reading must not hold up the caller (the frame loop): what a non-blocking socket
   // cannot take now waits in the socket's queue, behind what waits there already.
   auto queued = plainQueues().find(socket);
   if (queued != plainQueues().end() && !queued->second.flush(socket))
   {
      Con::errorf("Could not write to socket. Error: %s", lastErrorName());
      return lastError();
   }
   S32 sent = 0;
   if (queued == plainQueues().end() || queued->second.count() == 0)
   {
      // Without MSG_DONTWAIT a blocking socket waits for room, as its owner chose.
      sent = sendWhatFits(socket, buffer, bufferSize, 0);
      if (sent < 0)
      {
         Con::errorf("Could not write to socket. Error: %s", lastErrorName());
         return lastError();
      }
   }
   if (sent < bufferSize)
   {
      SendQueue& pending = plainQueues()[socket];
      if (pending.count() + size_t(bufferSize - sent) > MaxQueuedSendBytes)
      {
         sLastSocketError = toWinSockError(ENOBUFS);
         Con::errorf("Could not write to socket. Error: %s", lastErrorName());
         return NetResult::Failed;
      }
      pending.append(buffer + sent, size_t(bufferSize - sent));
   }
   sLastSocketError = 0;
   return NetResult::Ok;
}

NetResult Net::sendPending(NetSocket socket)
{
   auto queued = plainQueues().find(socket);
   if (queued == plainQueues().end())
      return NetResult::Ok;
   if (!queued->second.flush(socket))
   {
      Con::errorf("Could not write to socket. Error: %s", lastErrorName());
      return lastError();
   }
   if (queued->second.count() == 0)
      plainQueues().erase(queued);
   return NetResult::Ok;
}

NetResult Net::recv(NetSocket socket, U8* buffer, S32 bufferSize, S32* bytesRead)
{
   ssize_t n;
   do
      n = ::recv(socket, buffer, size_t(bufferSize > 0 ? bufferSize : 0), 0);
   while (n < 0 && errno == EINTR);
   if (bytesRead)
      *bytesRead = n < 0 ? -1 : S32(n);
   return checked(n < 0 ? -1 : 0);
}

bool Net::waitWritable(NetSocket socket, S32 milliseconds)
{
   pollfd waiting = {socket, POLLOUT, 0};
   return ::poll(&waiting, 1, milliseconds < 0 ? 0 : milliseconds) > 0 && (waiting.revents & POLLOUT) &&
          !(waiting.revents & (POLLERR | POLLNVAL));
}

bool Net::isShortOfDescriptors(NetSocket socket)
{
   rlimit limit = {};
   if (socket == InvalidSocket || getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
      return false;
   const U64 numbers = U64(limit.rlim_cur);

   // New descriptors take the lowest free number below the limit: count the numbers in use there.
   U64 used = 0;
   if (DIR* dir = opendir("/proc/self/fd"))
   {
      const int own = dirfd(dir);
      while (const dirent* entry = readdir(dir))
      {
         char* end = nullptr;
         const unsigned long fd = std::strtoul(entry->d_name, &end, 10);
         if (end != entry->d_name && *end == 0 && int(fd) != own && fd < numbers)
            ++used;
      }
      closedir(dir);
   }
   else
      used = U64(socket) + 1; // every number below a new descriptor is in use
   return used + DescriptorReserve > numbers;
}

NetResult Net::lastError()
{
   if (sLastSocketError == 0)
      return NetResult::Ok;
   return sLastSocketError == 10035 ? NetResult::WouldBlock : NetResult::Failed;
}

S32 Net::getLastErrorNumber()
{
   return sLastSocketError;
}

// --- the UDP port ----------------------------------------------------------------------------------------

bool Net::openUdpPort(U16 port, bool doBind)
{
   closeUdpPort();
   sUdpPort = port;

   const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
   if (fd < 0)
   {
      checked(fd);
      return false;
   }
   sUdpSocket = fd;

   NetResult error = doBind ? bind(fd, port) : NetResult::Ok;
   if (error == NetResult::Ok)
      error = setBufferSize(fd, 32768);
   if (error == NetResult::Ok)
      error = setBroadcast(fd, true);
   if (error == NetResult::Ok)
      error = setBlocking(fd, false);

   if (error == NetResult::Ok)
      Con::printf("UDP initialized on port %d", S32(port));
   else
   {
      ::close(fd);
      sUdpSocket = InvalidSocket;
      Con::printf("Unable to initialize UDP - error %d", S32(error));
   }
   return sUdpSocket != InvalidSocket;
}

void Net::closeUdpPort()
{
   if (sUdpSocket != InvalidSocket)
      ::close(sUdpSocket);
   sUdpSocket = InvalidSocket;
}

U16 Net::getUdpPort()
{
   return sUdpPort;
}

NetResult Net::sendto(const NetAddress& address, const U8* buffer, S32 bufferSize)
{
   if (Journal::isPlaying())
      return NetResult::Ok;
   if (sUdpSocket == InvalidSocket)
   {
      sLastSocketError = toWinSockError(ENOTSOCK);
      return NetResult::Failed;
   }
   sockaddr_in target = {};
   target.sin_family = AF_INET;
   target.sin_port = htons(address.port);
   dMemcpy(&target.sin_addr.s_addr, address.ip, 4);
   return checked(int(::sendto(sUdpSocket, buffer, size_t(bufferSize > 0 ? bufferSize : 0), MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&target), sizeof(target))));
}

// --- polled stream sockets -------------------------------------------------------------------------------

NetSocket Net::openListenSocket(U16 port)
{
   if (Journal::isPlaying())
      return playRecordedValue();

   NetSocket socket = openSocket();
   if (socket == InvalidSocket)
      Con::errorf("Unable to open listen socket: %s", lastErrorName());
   else if (bind(socket, port) != NetResult::Ok)
   {
      Con::errorf("Unable to bind port %d: %s", S32(port), lastErrorName());
      closeSocket(socket);
      socket = InvalidSocket;
   }
   else if (listen(socket, 4) != NetResult::Ok)
   {
      Con::errorf("Unable to listen on port %d: %s", S32(port), lastErrorName());
      closeSocket(socket);
      socket = InvalidSocket;
   }
   else
   {
      setBlocking(socket, false);
      addPolled(socket, PolledSocket::Listening);
   }
   recordValue(socket);
   return socket;
}

NetSocket Net::openConnection(const char* addressText)
{
   char host[256];
   U16 port = 0;
   if (!splitAddress(addressText, host, &port) || dStricmp(host, "broadcast") == 0)
      return InvalidSocket;
   if (Journal::isPlaying())
      return playRecordedValue();

   NetSocket socket = openSocket();
   if (socket != InvalidSocket)
   {
      setBlocking(socket, false);
      U8 ip[4];
      if (isNumericAddress(host, ip))
      {
         sockaddr_in target = {};
         target.sin_family = AF_INET;
         target.sin_port = htons(port);
         dMemcpy(&target.sin_addr.s_addr, ip, 4);
         if (connectTo(socket, target) == NetResult::Failed)
         {
            const char* shown = dStrnicmp(addressText, "ip:", 3) == 0 ? addressText + 3 : addressText;
            Con::errorf("Error connecting %s: %s", shown, lastErrorName());
            closeSocket(socket);
            socket = InvalidSocket;
         }
         else
            addPolled(socket, PolledSocket::Connecting);
      }
      else
      {
         PolledSocket* entry = addPolled(socket, PolledSocket::AwaitingLookup);
         dStrcpy(entry->remoteName, host, sizeof(entry->remoteName));
         entry->remotePort = S32(htons(port));
         NetAsync::startLookup(host, socket);
      }
   }
   recordValue(socket);
   return socket;
}

void Net::closeConnection(NetSocket socket)
{
   if (Journal::isPlaying())
      return;
   // Only the layer's own sockets: a number that names none of them (a script's guess) must not close a
   // descriptor that belongs to something else, such as an open file.
   std::vector<PolledSocket*>& list = polledSockets();
   for (size_t i = 0; i < list.size(); ++i)
      if (list[i]->socket == socket)
      {
         removePolled(i);
         return;
      }
}

NetResult Net::sendOnSocket(NetSocket socket, const U8* buffer, S32 bufferSize)
{
   if (Journal::isPlaying())
      return NetResult(playRecordedValue());

   NetResult result = NetResult::Ok;
   PolledSocket* entry = socket == InvalidSocket ? nullptr : findPolled(socket);
   if (!entry)
   {
      sLastSocketError = toWinSockError(ENOTSOCK);
      result = socket == InvalidSocket ? NetResult::NotASocket : NetResult::Failed;
   }
   else if (bufferSize > 0)
   {
      // Bytes go out in the order given: while some wait, new ones wait behind them.
      S32 sent = 0;
      if (entry->unsent.count() == 0)
         sent = sendWhatFits(socket, buffer, bufferSize);
      if (sent < 0)
         result = lastError();
      else if (sent < bufferSize)
      {
         if (entry->unsent.count() + size_t(bufferSize - sent) > MaxPendingSendBytes)
         {
            sLastSocketError = toWinSockError(ENOBUFS);
            result = NetResult::Failed;
         }
         else
            entry->unsent.append(buffer + sent, size_t(bufferSize - sent));
      }
   }
   if (result != NetResult::Ok)
      Con::errorf("Could not write to socket. Error: %s", lastErrorName());
   recordValue(S32(result));
   return result;
}

U32 Net::getPendingSendBytes(NetSocket socket)
{
   if (const PolledSocket* entry = findPolled(socket))
      return U32(entry->unsent.count());
   const auto queued = plainQueues().find(socket);
   return queued == plainQueues().end() ? 0 : U32(queued->second.count());
}

void Net::poll()
{
   pollDatagrams();

   // Handlers may open and close sockets while the list is walked: an entry still at its index after
   // its turn moves the walk on; otherwise the entry now at that index comes next.
   std::vector<PolledSocket*>& list = polledSockets();
   for (size_t i = 0; i < list.size();)
   {
      PolledSocket* entry = list[i];
      pollEntry(entry);
      if (i < list.size() && list[i] == entry)
         ++i;
   }
}

// --- addresses -------------------------------------------------------------------------------------------

bool Net::parseAddress(const char* addressText, NetAddress* address)
{
   char host[256];
   U16 port = 0;
   if (!address || !splitAddress(addressText, host, &port))
      return false;
   U8 ip[4];
   if (dStricmp(host, "broadcast") == 0)
      ip[0] = ip[1] = ip[2] = ip[3] = 255;
   else if (!isNumericAddress(host, ip) && !resolveName(host, ip))
      return false;
   *address = NetAddress();
   address->type = NetAddress::IPAddress;
   dMemcpy(address->ip, ip, 4);
   address->port = port;
   return true;
}

void Net::addressToString(const NetAddress& address, char text[256])
{
   if (address.type != NetAddress::IPAddress)
      text[0] = 0;
   else if (address.ip[0] == 255 && address.ip[1] == 255 && address.ip[2] == 255 && address.ip[3] == 255)
      dSprintf(text, 256, "IP:Broadcast:%d", S32(address.port));
   else
      dSprintf(text, 256, "IP:%d.%d.%d.%d:%d", address.ip[0], address.ip[1], address.ip[2], address.ip[3],
               S32(address.port));
}

bool Net::compareAddresses(const NetAddress& a, const NetAddress& b)
{
   if (a.type != b.type || dMemcmp(a.ip, b.ip, 4) != 0 || a.port != b.port)
      return false;
   return a.type == NetAddress::IPAddress || dMemcmp(a.node, b.node, sizeof(a.node)) == 0;
}

void Net::setNameResolver(NameResolver resolver)
{
   sResolver.store(resolver);
}

bool Net::resolveName(const char* hostName, U8 address[4])
{
   const NameResolver resolver = sResolver.load();
   return resolver ? resolver(hostName, address) : systemResolve(hostName, address);
}
