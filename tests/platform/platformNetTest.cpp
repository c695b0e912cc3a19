/*
 * Runs the Net socket wrappers over real loopback connections, with the system's own socket calls
 * playing the remote peer. The NetLoopback fixture starts the network, opens a listener on a free
 * port and collects console lines; its tests connect a client, accept it through Net and pass
 * data. Bytes that a non-blocking send cannot hand over at once wait in a queue, which sendPending
 * empties and getPendingSendBytes measures. The plain Net tests do without the fixture and check
 * bind addresses, error codes and the descriptor reserve. Console lines and the bind preference
 * are shared state, so tests reset them.
 */
#include "console/console.h"
#include "platform/platformNet.h"
#include "support/descriptorLimit.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <algorithm>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
   // Filled by collect while it is registered as a consumer. Checks on front() and back() count on
   // the list having been cleared at the right moment.
   std::vector<std::string> sLines;
   void collect(U32, const char* line) { sLines.push_back(line); }

   // A listening socket on a free loopback port, through the wrappers.
   class NetLoopback : public ::testing::Test
   {
   protected:
      // The consumer and the preference come before the bind, because bind reads the preference
      // and prints the line that one test expects at the front of the list.
      void SetUp() override
      {
         ASSERT_TRUE(Net::init());
         sLines.clear();
         Con::addConsumer(collect);
         Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
         mListener = Net::openSocket();
         ASSERT_NE(mListener, InvalidSocket);
         ASSERT_EQ(Net::bind(mListener, 0), NetResult::Ok);
         ASSERT_EQ(Net::listen(mListener, 4), NetResult::Ok);
         // Binding to port 0 lets the system choose a free port; getsockname tells which one, in
         // network byte order.
         sockaddr_in bound = {};
         socklen_t length = sizeof(bound);
         ASSERT_EQ(getsockname(mListener, reinterpret_cast<sockaddr*>(&bound), &length), 0);
         mPort = ntohs(bound.sin_port);
      }
      // Runs after a fatal failure in SetUp too, when mListener may still be InvalidSocket;
      // closeSocket answers that with NotASocket.
      void TearDown() override
      {
         Net::closeSocket(mListener);
         Con::setVariable("Pref::Net::BindAddress", "");
         Con::removeConsumer(collect);
         Net::shutdown();
      }

      // A client connected to the listener with the system's own calls.
      int connectClient()
      {
         // The system completes the connection from the listen backlog, so this returns before
         // accept is called and one thread can play both ends. The caller has to close the
         // descriptor.
         const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
         sockaddr_in address = {};
         address.sin_family = AF_INET;
         address.sin_port = htons(mPort);
         address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
         EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
         return fd;
      }

      // Reads everything the client end receives while the server end's queue is sent, until the
      // queue is empty; then closes both ends and gives what arrived.
      static std::vector<U8> drain(int client, NetSocket server)
      {
         std::vector<U8> received;
         // Reading needs a thread of its own: the queue can empty only while the client takes
         // bytes out of the full socket buffers. received belongs to this thread until the join.
         std::thread reader([&] {
            U8 chunk[65536];
            ssize_t n;
            while ((n = ::recv(client, chunk, sizeof(chunk), 0)) > 0)
               received.insert(received.end(), chunk, chunk + n);
         });
         // Each pass hands over what fits now, then gives the reader a millisecond. There is no
         // time limit, so a client that stopped reading would keep the loop going.
         while (Net::getPendingSendBytes(server) > 0)
         {
            EXPECT_EQ(Net::sendPending(server), NetResult::Ok);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
         }
         // The server end must close before the join: the reader's recv returns 0 only after that,
         // and until then the join would wait forever.
         Net::closeSocket(server);
         reader.join();
         ::close(client);
         return received;
      }

      NetSocket mListener = InvalidSocket;
      // In host byte order; connectClient converts it back.
      U16 mPort = 0;
   };
}

TEST_F(NetLoopback, AcceptedConnectionCarriesBytesBothWays)
{
   EXPECT_EQ(sLines.front(), "Binding server port to 127.0.0.1");
   // Without this the accept below would wait for a client that connects only later in the same
   // thread.
   ASSERT_EQ(Net::setBlocking(mListener, false), NetResult::Ok);
   NetAddress peer;
   EXPECT_EQ(Net::accept(mListener, &peer), InvalidSocket); // nobody is waiting yet
   EXPECT_EQ(Net::lastError(), NetResult::WouldBlock);

   const int client = connectClient();
   const NetSocket server = Net::accept(mListener, &peer);
   ASSERT_NE(server, InvalidSocket);
   EXPECT_EQ(peer.type, NetAddress::IPAddress);
   EXPECT_EQ(peer.ip[0], 127);
   EXPECT_EQ(peer.ip[3], 1);
   sockaddr_in local = {};
   socklen_t length = sizeof(local);
   getsockname(client, reinterpret_cast<sockaddr*>(&local), &length);
   EXPECT_EQ(peer.port, ntohs(local.sin_port));

   // The accepted socket took the listener's non-blocking mode: nothing to read yet.
   U8 buffer[64];
   // A count of -1 with WouldBlock means no data yet, while 0 with Ok, further down, means the
   // peer has closed.
   S32 count = 0;
   EXPECT_EQ(Net::recv(server, buffer, sizeof(buffer), &count), NetResult::WouldBlock);
   EXPECT_EQ(count, -1);

   const char hello[] = "Varnok Telnet Remote Console\r\n";
   ASSERT_EQ(Net::send(server, reinterpret_cast<const U8*>(hello), sizeof(hello) - 1), NetResult::Ok);
   char received[64] = {};
   // TCP may deliver the text in pieces; MSG_WAITALL waits for the full length. The terminating
   // zero is not sent, and the zeroed buffer supplies it for the comparison.
   EXPECT_EQ(::recv(client, received, sizeof(hello) - 1, MSG_WAITALL), ssize_t(sizeof(hello) - 1));
   EXPECT_STREQ(received, hello);

   ASSERT_EQ(::send(client, "echo(1);\n", 9, 0), 9);
   // Back to blocking, so that recv waits for the bytes instead of racing their arrival.
   ASSERT_EQ(Net::setBlocking(server, true), NetResult::Ok);
   EXPECT_EQ(Net::recv(server, buffer, sizeof(buffer), &count), NetResult::Ok);
   EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count), "echo(1);\n");

   // The peer closing reads as Ok with 0 bytes.
   ::close(client);
   EXPECT_EQ(Net::recv(server, buffer, sizeof(buffer), &count), NetResult::Ok);
   EXPECT_EQ(count, 0);
   EXPECT_EQ(Net::closeSocket(server), NetResult::Ok);
}

TEST_F(NetLoopback, LargeSendsReachThePeerWhole)
{
   const int client = connectClient();
   const NetSocket server = Net::accept(mListener, nullptr);
   ASSERT_NE(server, InvalidSocket);
   ASSERT_EQ(Net::setBlocking(server, false), NetResult::Ok);
   // A small system buffer sends most of the payload through the queue. The payload stays 4096
   // bytes below the queue's bound, so the send succeeds even if the system takes nothing at
   // first.
   const int small = 4096;
   setsockopt(server, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));

   // Far more than the socket buffers hold: what does not fit waits in the queue, which later calls
   // drain while the reader takes it.
   std::vector<U8> payload(Net::MaxQueuedSendBytes - 4096);
   // The pattern repeats every 256 bytes, so bytes lost or shifted by any other distance show up
   // in the comparison.
   for (size_t i = 0; i < payload.size(); ++i)
      payload[i] = U8(i * 7);
   EXPECT_EQ(Net::send(server, payload.data(), S32(payload.size())), NetResult::Ok);
   EXPECT_TRUE(drain(client, server) == payload);
}

TEST_F(NetLoopback, APeerThatStopsReadingNeverHoldsUpTheSender)
{
   const int client = connectClient();
   const NetSocket server = Net::accept(mListener, nullptr);
   ASSERT_NE(server, InvalidSocket);
   ASSERT_EQ(Net::setBlocking(server, false), NetResult::Ok);

   // Pieces of 40000 bytes, each numbered in every byte's position, until the queue is full.
   const S32 pieceSize = 40000;
   // Each byte follows from its offset in the whole stream: piece 1 starts at offset 40000, and
   // 40000 * 7 / 5 is 56000, or 192 as a byte. The pattern repeats every 1280 bytes, which does
   // not divide 40000, so neighbouring pieces differ. At the limit of 1000 pieces the product
   // stays near 280 million, well within U32.
   auto piece = [&](U32 index) {
      std::vector<U8> bytes(pieceSize);
      for (S32 i = 0; i < pieceSize; ++i)
         bytes[size_t(i)] = U8((index * pieceSize + U32(i)) * 7 / 5);
      return bytes;
   };
   U32 accepted = 0;
   NetResult result = NetResult::Ok;
   std::chrono::steady_clock::duration longest{};
   // The count ends the loop should send never refuse a piece.
   while (result == NetResult::Ok && accepted < 1000)
   {
      const std::vector<U8> bytes = piece(accepted);
      const auto start = std::chrono::steady_clock::now();
      result = Net::send(server, bytes.data(), pieceSize);
      longest = std::max(longest, std::chrono::steady_clock::now() - start);
      // Counts pieces taken whole. The final comparison with what arrived also shows that the
      // refused piece left none of its bytes in the queue.
      if (result == NetResult::Ok)
         ++accepted;
   }
   EXPECT_EQ(result, NetResult::Failed);
   EXPECT_LT(longest, std::chrono::milliseconds(100));
   EXPECT_EQ(sLines.back(), "Could not write to socket. Error: WSAENOBUFS");
   // The queue held at most its bound beyond what the system's buffers took.
   EXPECT_LE(Net::getPendingSendBytes(server), Net::MaxQueuedSendBytes);
   // A piece is refused for lack of room, so less than one piece's worth of space may be left.
   EXPECT_GT(Net::getPendingSendBytes(server), Net::MaxQueuedSendBytes - U32(pieceSize));

   // Once the peer reads again, every accepted piece arrives whole and in order, and nothing more.
   const std::vector<U8> received = drain(client, server);
   std::vector<U8> expected;
   for (U32 i = 0; i < accepted; ++i)
   {
      const std::vector<U8> bytes = piece(i);
      expected.insert(expected.end(), bytes.begin(), bytes.end());
   }
   EXPECT_EQ(received.size(), expected.size());
   EXPECT_TRUE(received == expected);
}

TEST_F(NetLoopback, WritingToAClosedPeerFailsWithAMessageInsteadOfASignal)
{
   const int client = connectClient();
   const NetSocket server = Net::accept(mListener, nullptr);
   ASSERT_NE(server, InvalidSocket);
   // Lingering for zero seconds makes close drop the connection with a reset instead of an orderly
   // end.
   linger hard = {1, 0};
   setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
   ::close(client); // a reset: the next writes fail
   sLines.clear();
   const U8 byte = 'x';
   NetResult result = NetResult::Ok;
   // The first write may still succeed before the reset is noticed, hence several tries. By
   // default a write to a broken connection raises SIGPIPE, which would end the test process.
   for (int i = 0; i < 10 && result == NetResult::Ok; ++i)
      result = Net::send(server, &byte, 1);
   EXPECT_EQ(result, NetResult::Failed);
   ASSERT_FALSE(sLines.empty());
   // Just the prefix is compared, since a reset and a broken pipe are different errors.
   EXPECT_EQ(sLines.back().rfind("Could not write to socket. Error: ", 0), 0u) << sLines.back();
   Net::closeSocket(server);
}

// An empty preference binds to all addresses. "localhost" is not a numeric address: the message
// reports it, yet bind still succeeds and also falls back to all addresses.
TEST(Net, BindAddressPreferenceChoosesTheLocalAddress)
{
   sLines.clear();
   Con::addConsumer(collect);
   struct Case
   {
      const char* preference;
      const char* message;
   } cases[] = {
      {"", "Binding server port to default IP"},
      {"127.0.0.1", "Binding server port to 127.0.0.1"},
      {"localhost", "inet_addr() failed for localhost while binding!"},
   };
   for (const Case& c : cases)
   {
      sLines.clear();
      Con::setVariable("Pref::Net::BindAddress", c.preference);
      const NetSocket socket = Net::openSocket();
      ASSERT_NE(socket, InvalidSocket);
      EXPECT_EQ(Net::bind(socket, 0), NetResult::Ok) << c.preference;
      ASSERT_EQ(sLines.size(), 1u);
      EXPECT_EQ(sLines[0], c.message);
      sockaddr_in bound = {};
      socklen_t length = sizeof(bound);
      getsockname(socket, reinterpret_cast<sockaddr*>(&bound), &length);
      const bool loopback = c.preference[0] == '1';
      EXPECT_EQ(ntohl(bound.sin_addr.s_addr), loopback ? INADDR_LOOPBACK : INADDR_ANY) << c.preference;
      Net::closeSocket(socket);
   }
   Con::setVariable("Pref::Net::BindAddress", "");
   Con::removeConsumer(collect);
}

TEST(Net, FailuresMapToTheirFixedCodes)
{
   EXPECT_EQ(Net::closeSocket(InvalidSocket), NetResult::NotASocket);
   EXPECT_EQ(S32(NetResult::Ok), 0);
   EXPECT_EQ(S32(NetResult::WouldBlock), 3);
   EXPECT_EQ(S32(NetResult::Failed), 5);

   // A port in use by a live listener cannot be bound again.
   const NetSocket first = Net::openSocket();
   ASSERT_EQ(Net::bind(first, 0), NetResult::Ok);
   ASSERT_EQ(Net::listen(first, 4), NetResult::Ok);
   sockaddr_in bound = {};
   socklen_t length = sizeof(bound);
   getsockname(first, reinterpret_cast<sockaddr*>(&bound), &length);
   const NetSocket second = Net::openSocket();
   EXPECT_EQ(Net::bind(second, ntohs(bound.sin_port)), NetResult::Failed);
   // Error numbers follow WinSock whatever the system's own errno is; 10048 is its address-in-use
   // code.
   EXPECT_EQ(Net::getLastErrorNumber(), 10048);
   EXPECT_STREQ(Net::errorName(Net::getLastErrorNumber()), "WSAEADDRINUSE");
   Net::closeSocket(second);
   Net::closeSocket(first);

   S32 count = 0;
   U8 buffer[4];
   EXPECT_EQ(Net::recv(InvalidSocket, buffer, 4, &count), NetResult::Failed);
   EXPECT_EQ(count, -1);
   EXPECT_EQ(Net::sendto(NetAddress(), buffer, 4), NetResult::Failed);
}

// Numbers without an entry give "Unknown", and that includes 10061 as well as 0.
TEST(Net, ErrorNamesFollowTheWinSockNumbers)
{
   struct Case
   {
      S32 number;
      const char* name;
   } cases[] = {{10013, "WSAEACCES"},       {10035, "WSAEWOULDBLOCK"}, {10036, "WSAEINPROGRESS"},
                {10038, "WSAENOTSOCK"},     {10060, "WSAETIMEDOUT"},   {10065, "WSAEHOSTUNREACH"},
                {10093, "WSANOTINITIALISED"}, {10061, "Unknown"},      {0, "Unknown"}};
   for (const Case& c : cases)
      EXPECT_STREQ(Net::errorName(c.number), c.name) << c.number;
}

TEST(Net, SocketsThatLeaveTooFewDescriptorsAreTold)
{
   // Declared outside the inner block, so the sockets are closed after the limit object is gone.
   std::vector<NetSocket> sockets;
   {
      DescriptorLimit limit(Net::DescriptorReserve + 5);
      ASSERT_TRUE(limit.applied()) << limit.reason();
      // Five more fit with the reserve still free; the sixth eats into it.
      for (int i = 0; i < 6; ++i)
      {
         sockets.push_back(Net::openSocket());
         ASSERT_NE(sockets.back(), InvalidSocket);
         // The sixth socket, i == 5, still opens and is valid; it is only reported as cutting into
         // the reserve.
         EXPECT_EQ(Net::isShortOfDescriptors(sockets.back()), i == 5) << i;
      }
   }
   for (NetSocket socket : sockets)
      Net::closeSocket(socket);
   EXPECT_FALSE(Net::isShortOfDescriptors(InvalidSocket));
}
