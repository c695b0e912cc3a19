// The loopback peer helper: a peer's last datagram is read before finish returns, and a socket the pump
// never reads does not hold finish up.
#include "support/loopbackPeer.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <string>
#include <vector>

namespace
{
   /// A python peer that sends the text to 127.0.0.1:port in one datagram and ends at once.
   std::vector<std::string> sender(U16 port, const std::string& text)
   {
      return {"/usr/bin/python3", "-c",
              "import socket\n"
              "s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n"
              "s.sendto(b'" + text + "', ('127.0.0.1', " + std::to_string(port) + "))\n"};
   }

   /// Every datagram waiting on the non-blocking socket.
   std::vector<std::string> readAll(int fd)
   {
      std::vector<std::string> got;
      char buffer[512];
      for (ssize_t n; (n = ::recv(fd, buffer, sizeof(buffer), 0)) >= 0;)
         got.emplace_back(buffer, size_t(n));
      return got;
   }
}

TEST(LoopbackPeer, FinishReadsWhatThePeerSentJustBeforeItEnded)
{
   U16 port = 0;
   const int fd = loopback::boundSocket(SOCK_DGRAM, &port);
   ASSERT_GE(fd, 0);
   ::fcntl(fd, F_SETFL, O_NONBLOCK);
   std::vector<std::string> received;
   // A slow frame: the peer's datagram and its end fall in the wait after a pump, almost every time.
   const auto pump = [&] {
      for (const std::string& d : readAll(fd))
         received.push_back(d);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
   };
   loopback::Peer peer(sender(port, "last"));
   EXPECT_EQ(peer.finish(pump).exitCode, 0);
   EXPECT_EQ(received, std::vector<std::string>{"last"});
   ::close(fd);
}

TEST(LoopbackPeer, ASocketThePumpDoesNotReadDoesNotHoldFinishUp)
{
   U16 unreadPort = 0;
   const int unread = loopback::boundSocket(SOCK_DGRAM, &unreadPort);
   ASSERT_GE(unread, 0);
   loopback::Peer filler(sender(unreadPort, "left"));
   filler.finish([] {});
   ASSERT_GT(loopback::unreadOnOwnSockets(), 0u);

   const auto start = std::chrono::steady_clock::now();
   loopback::Peer peer({"/usr/bin/true"});
   peer.finish([] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
   EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
   EXPECT_GT(loopback::unreadOnOwnSockets(), 0u);
   ::close(unread);
}
