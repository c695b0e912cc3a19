// Test helper: peers on 127.0.0.1 for the socket tests. Outside programs (socat, nc, python3) run on a
// thread of their own while the test's thread keeps the engine polling; ports are picked free.
#pragma once

#include "platform/platformNetAddress.h"
#include "platform/types.h"
#include "support/runTool.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

namespace loopback
{
   /// 127.0.0.1:port as the engine names an address.
   inline NetAddress address(U16 port)
   {
      NetAddress address;
      address.ip[0] = 127;
      address.ip[3] = 1;
      address.port = port;
      return address;
   }

   /// A peer's output, line by line.
   inline std::vector<std::string> lines(const std::string& text)
   {
      std::vector<std::string> out;
      std::istringstream in(text);
      for (std::string line; std::getline(in, line);)
         out.push_back(line);
      return out;
   }

   /// A socket of the type bound to a free loopback port, and that port.
   inline int boundSocket(int type, U16* port)
   {
      const int fd = ::socket(AF_INET, type, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      socklen_t length = sizeof(address);
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
      *port = ntohs(address.sin_port);
      return fd;
   }

   /// A loopback port that was free a moment ago (TCP or UDP).
   inline U16 freePort(int type = SOCK_STREAM)
   {
      U16 port = 0;
      ::close(boundSocket(type, &port));
      return port;
   }

   /// True once something listens on the TCP port (read from the kernel's table, so that no probe
   /// connection takes a one-shot listener's only accept).
   inline bool isListening(U16 port)
   {
      std::ifstream table("/proc/net/tcp");
      std::string line;
      std::getline(table, line); // the heading
      while (std::getline(table, line))
      {
         unsigned localPort = 0, state = 0;
         // "  0: 0100007F:1F90 00000000:0000 0A ...": local address and port, remote, state (0A: LISTEN)
         if (std::sscanf(line.c_str(), " %*u: %*x:%x %*x:%*x %x", &localPort, &state) == 2 && localPort == port &&
             state == 0x0A)
            return true;
      }
      return false;
   }

   /// True once a UDP socket is bound to the port on any local address (read from the kernel's table:
   /// a probe that binds the port itself would, for that moment, make the owner's own bind fail).
   inline bool isBoundUdp(U16 port)
   {
      std::ifstream table("/proc/net/udp");
      std::string line;
      std::getline(table, line); // the heading
      while (std::getline(table, line))
      {
         unsigned localPort = 0;
         // "  0: 0100007F:1F90 00000000:0000 07 ...": local address and port first
         if (std::sscanf(line.c_str(), " %*u: %*x:%x", &localPort) == 1 && localPort == port)
            return true;
      }
      return false;
   }

   /// Bytes waiting to be read on this process's own sockets (UDP and TCP, IPv4 and IPv6), from the
   /// kernel's tables: for a listener, the connections waiting to be accepted.
   inline U64 unreadOnOwnSockets()
   {
      std::set<unsigned long> own;
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
      {
         char target[64] = {};
         const ssize_t length = ::readlink(entry.path().c_str(), target, sizeof(target) - 1);
         unsigned long inode = 0;
         if (length > 0 && std::sscanf(target, "socket:[%lu]", &inode) == 1)
            own.insert(inode);
      }
      U64 unread = 0;
      for (const char* name : {"/proc/net/udp", "/proc/net/udp6", "/proc/net/tcp", "/proc/net/tcp6"})
      {
         std::ifstream table(name);
         std::string line;
         std::getline(table, line); // the heading
         while (std::getline(table, line))
         {
            // "  0: 0100007F:1F90 00000000:0000 07 00000000:00000000 00:00000000 00000000  1000 0 12345 ...":
            // slot, local, remote, state, send:receive queues, timer, retransmits, uid, timeout, inode
            unsigned long receive = 0, inode = 0;
            if (std::sscanf(line.c_str(), " %*s %*s %*s %*s %*x:%lx %*s %*s %*s %*s %lu", &receive, &inode) == 2 &&
                receive > 0 && own.count(inode))
               unread += receive;
         }
      }
      return unread;
   }

   /// Pumps after a peer has ended until what it sent has been read: until this process's sockets hold
   /// nothing unread, or a pump no longer takes anything from them (what is left is on a socket the pump
   /// does not read), or the time is up. A peer's last datagram may have arrived after the last pump
   /// that ran while it was alive.
   inline void pumpUntilRead(const std::function<void()>& pump, int timeoutMilliseconds = 2000)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
      pump();
      U64 left = unreadOnOwnSockets();
      while (left > 0 && std::chrono::steady_clock::now() < deadline)
      {
         pump();
         const U64 now = unreadOnOwnSockets();
         if (now >= left)
            return;
         left = now;
      }
   }

   /// Pumps until the condition holds; false when the time ran out first.
   inline bool pumpUntil(const std::function<void()>& pump, const std::function<bool()>& condition,
                         int timeoutSeconds = 30)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
      while (!condition())
      {
         if (std::chrono::steady_clock::now() > deadline)
            return false;
         pump();
         std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      return true;
   }

   /// A program run with the input on its standard input, on a thread of its own; finish pumps the
   /// engine on the test's thread until it has ended.
   class Peer
   {
   public:
      /// At most timeoutSeconds: a peer whose counterpart never comes (a listener nobody connects to)
      /// must not hold the test up.
      Peer(std::vector<std::string> argv, std::string input = std::string(), int timeoutSeconds = 60)
      {
         argv.insert(argv.begin(), {"/usr/bin/timeout", std::to_string(timeoutSeconds)});
         mThread = std::thread([this, argv = std::move(argv), input = std::move(input)]() {
            ToolOptions options;
            options.captureErrors = true;
            mResult = runTool(argv, input, options);
            mDone = true;
         });
      }
      ~Peer()
      {
         if (mThread.joinable())
            mThread.join();
      }
      Peer(const Peer&) = delete;
      Peer& operator=(const Peer&) = delete;

      bool done() const { return mDone; }

      /// Pumps until the program has ended (or the time is up) and what it sent has been read, and
      /// returns its result.
      const ToolResult& finish(const std::function<void()>& pump, int timeoutSeconds = 60)
      {
         pumpUntil(pump, [this] { return mDone.load(); }, timeoutSeconds);
         if (mThread.joinable())
            mThread.join();
         pumpUntilRead(pump);
         return mResult;
      }

   private:
      std::thread mThread;
      std::atomic<bool> mDone{false};
      ToolResult mResult;
   };

   /// A plain client socket connected to 127.0.0.1:port (blocking), or -1.
   inline int connectTo(U16 port)
   {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_port = htons(port);
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
      {
         ::close(fd);
         return -1;
      }
      return fd;
   }

   /// A plain listening socket on 127.0.0.1 (blocking) and its port.
   inline int listenOn(U16* port)
   {
      const int fd = boundSocket(SOCK_STREAM, port);
      ::listen(fd, 8);
      return fd;
   }
}
