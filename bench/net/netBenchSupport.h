// What the network benchmarks share: loopback UDP ports, a relay that counts what passes it each way, and
// starting a program with its output going to a file.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Lets a benchmark put a byte counter between two programs that talk UDP on one machine. The relay
// takes both its sockets from boundUdp: the client sends to the front one and the server answers
// the back one, so a datagram read on either is counted and sent out by the other. One background
// thread does the forwarding, and the atomic counters can be read while it runs. Output that spawn
// sends to a file can be read back with slurp.
extern char** environ;

namespace netBench
{
   // Passing 0 in port lets the kernel choose one; getsockname then writes the real number back.
   // The caller owns the returned descriptor.
   inline int boundUdp(uint16_t* port)
   {
      const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(*port);
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      socklen_t length = sizeof(address);
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
      *port = ntohs(address.sin_port);
      return fd;
   }

   // Closes the socket again so that another program can bind the number.
   inline uint16_t freeUdpPort()
   {
      uint16_t port = 0;
      ::close(boundUdp(&port));
      return port;
   }

   /// Forwards datagrams between one client and the server, counting the datagrams and their bytes on the
   /// wire (with the IPv4 and UDP headers) each way.
   class CountingRelay
   {
   public:
      CountingRelay(uint16_t serverPort) : mServerPort(serverPort)
      {
         mFront = boundUdp(&mPort);
         uint16_t any = 0;
         mBack = boundUdp(&any);
         // Started last, because run() copies both descriptors into its poll set once, at the
         // start.
         mThread = std::thread([this] { run(); });
      }
      ~CountingRelay()
      {
         // The thread must have ended before its sockets are closed, so the flag and the join come
         // first.
         mStop = true;
         mThread.join();
         ::close(mFront);
         ::close(mBack);
      }
      uint16_t port() const { return mPort; }
      uint64_t serverBytes() const { return mServerBytes; }
      uint64_t serverPackets() const { return mServerPackets; }
      uint64_t clientBytes() const { return mClientBytes; }
      uint64_t clientPackets() const { return mClientPackets; }

   private:
      void run()
      {
         sockaddr_in server = {};
         server.sin_family = AF_INET;
         server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
         server.sin_port = htons(mServerPort);
         sockaddr_in client = {};
         bool haveClient = false;
         char buffer[2048];
         pollfd fds[2] = {{mFront, POLLIN, 0}, {mBack, POLLIN, 0}};
         while (!mStop)
         {
            // The 20 ms timeout brings the loop back to mStop even when no traffic arrives.
            if (::poll(fds, 2, 20) <= 0)
               continue;
            if (fds[0].revents & POLLIN)
            {
               socklen_t length = sizeof(client);
               const ssize_t n = ::recvfrom(mFront, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&client), &length);
               haveClient = true;
               if (n >= 0)
               {
                  // 20 bytes of IPv4 header and 8 of UDP: a 100-byte payload counts as 128.
                  mClientBytes += uint64_t(n) + 28;
                  mClientPackets++;
                  ::sendto(mBack, buffer, size_t(n), 0, reinterpret_cast<sockaddr*>(&server), sizeof(server));
               }
            }
            if (fds[1].revents & POLLIN)
            {
               const ssize_t n = ::recv(mBack, buffer, sizeof(buffer), 0);
               // Until a client has sent something there is no address to answer, so the datagram
               // is dropped uncounted.
               if (n >= 0 && haveClient)
               {
                  mServerBytes += uint64_t(n) + 28; // with the IPv4 and UDP headers
                  mServerPackets++;
                  ::sendto(mFront, buffer, size_t(n), 0, reinterpret_cast<sockaddr*>(&client), sizeof(client));
               }
            }
         }
      }

      uint16_t mServerPort;
      uint16_t mPort = 0;
      int mFront = -1;
      int mBack = -1;
      std::atomic<bool> mStop{false};
      std::atomic<uint64_t> mServerBytes{0};
      std::atomic<uint64_t> mServerPackets{0};
      std::atomic<uint64_t> mClientBytes{0};
      std::atomic<uint64_t> mClientPackets{0};
      std::thread mThread;
   };

   /// Starts a program with its output going to a file; its process id.
   inline pid_t spawn(const std::vector<std::string>& args, const std::string& output)
   {
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      // Runs after the open, so stderr shares stdout's file and write offset.
      posix_spawn_file_actions_adddup2(&actions, 1, 2);
      std::vector<char*> argv;
      for (const std::string& arg : args)
         argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      pid_t pid = -1;
      // argv[0] must be a path, since PATH is not searched. A failed start returns -1.
      if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
         pid = -1;
      posix_spawn_file_actions_destroy(&actions);
      return pid;
   }

   // Gives an empty string when the file can't be opened.
   inline std::string slurp(const std::string& path)
   {
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
   }

}
