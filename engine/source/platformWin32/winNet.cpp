// The socket layer on the host's BSD sockets. Failures keep their error in a per-thread slot, as the
// system's socket layer does, so that printing a message in between does not lose it.
#include "platform/platformNet.h"

#include "console/console.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
   S32 sStartupCount = 0;
   thread_local S32 sLastSocketError = 0;

   // The WinSock number of a system error, so that names and numbers read as the engine's users know
   // them; errors without a counterpart keep their own (small) number.
   S32 toWinSockError(int error)
   {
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

   // Records the outcome of a system call and maps it.
   NetResult checked(int callResult)
   {
      if (callResult >= 0)
      {
         sLastSocketError = 0;
         return NetResult::Ok;
      }
      sLastSocketError = toWinSockError(errno);
      return Net::lastError();
   }

   bool isNonBlocking(NetSocket socket)
   {
      const int flags = fcntl(socket, F_GETFL);
      return flags >= 0 && (flags & O_NONBLOCK) != 0;
   }

   // How long a send that the peer stops draining part-way may wait for room before it gives up.
   constexpr int SendStallMs = 1000;
}

bool Net::init()
{
   // The host's sockets need no start-up of their own; writes to a closed peer are kept from raising
   // SIGPIPE by sending with MSG_NOSIGNAL.
   ++sStartupCount;
   return true;
}

void Net::shutdown()
{
   if (sStartupCount > 0)
      --sStartupCount;
}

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

NetResult Net::send(NetSocket socket, const U8* buffer, S32 bufferSize)
{
   // A short write would lose the rest of the bytes: keep sending, waiting a little for room when the
   // peer is slow. If part went out and the rest cannot, the stream is broken, so that is a failure.
   S32 sent = 0;
   while (sent < bufferSize)
   {
      const ssize_t n = ::send(socket, buffer + sent, size_t(bufferSize - sent), MSG_NOSIGNAL);
      if (n >= 0)
      {
         sent += S32(n);
         continue;
      }
      if (errno == EINTR)
         continue;
      NetResult result = checked(-1);
      if (result == NetResult::WouldBlock && sent > 0)
      {
         pollfd waiting = {socket, POLLOUT, 0};
         if (::poll(&waiting, 1, SendStallMs) > 0 && (waiting.revents & POLLOUT))
            continue;
         result = NetResult::Failed;
      }
      Con::errorf("Could not write to socket. Error: %s", errorName(sLastSocketError));
      return result;
   }
   sLastSocketError = 0;
   return NetResult::Ok;
}

NetResult Net::recv(NetSocket socket, U8* buffer, S32 bufferSize, S32* bytesRead)
{
   const ssize_t n = ::recv(socket, buffer, size_t(bufferSize > 0 ? bufferSize : 0), 0);
   if (bytesRead)
      *bytesRead = n < 0 ? -1 : S32(n);
   return checked(n < 0 ? -1 : 0);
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

bool Net::openUdpPort(U16, bool)
{
   return false;
}

void Net::closeUdpPort()
{
}

NetResult Net::sendto(const NetAddress&, const U8*, S32)
{
   // There is no UDP socket to send on.
   sLastSocketError = toWinSockError(ENOTSOCK);
   return NetResult::Failed;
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
