// The managed socket layer over loopback: the UDP port and its skip rules, polled stream sockets that
// connect, listen and accept, name lookups off the main thread, and bytes a slow peer cannot take yet.
#include "console/consoleCapture.h"
#include "core/fsTestSupport.h"
#include "core/stream/bitStream.h"
#include "core/util/journal/journal.h"
#include "platform/platformNet.h"
#include "platform/platformNetAsync.h"
#include "platform/platformVolume.h"
#include "support/loopbackPeer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace
{
   // One recorded callback. For "state", value is the state; for "accepted", socket is the
   // listener and value the new socket; for "data", value is the size and bytes the content.
   struct Event
   {
      std::string what;
      NetSocket socket;
      S32 value;
      std::string bytes;
   };

   // All socket callbacks share this list, so its order is the order in which the signals fired,
   // across sockets as well. It outlives a test, which is why SetUp clears it.
   std::vector<Event>& events()
   {
      static std::vector<Event> list;
      return list;
   }

   void onState(NetSocket socket, U32 state)
   {
      events().push_back({"state", socket, S32(state), ""});
   }
   void onAccepted(NetSocket listener, NetSocket socket, NetAddress address)
   {
      events().push_back({"accepted", listener, socket, std::to_string(address.ip[0]) + "." + std::to_string(address.ip[3])});
   }
   void onStream(NetSocket socket, RawData data)
   {
      events().push_back({"data", socket, S32(data.size), std::string(reinterpret_cast<const char*>(data.data), data.size)});
   }
   // Datagrams are kept apart from the events, because they come with a sender's address and no
   // socket.
   std::vector<std::pair<NetAddress, std::string>> sDatagrams;
   void onDatagram(NetAddress from, RawData data)
   {
      sDatagrams.push_back({from, std::string(reinterpret_cast<const char*>(data.data), data.size)});
   }

   // Brings the layer up before a test and down after it. The signals outlive the fixture, so
   // every notify in SetUp needs its remove in TearDown, or a handler would stay connected into
   // the next test.
   class NetPolled : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ASSERT_TRUE(Net::init());
         // The system reuses descriptor numbers, so a state left over from an earlier test could
         // pass for one of a new socket.
         events().clear();
         sDatagrams.clear();
         Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
         Net::socketStateChanged.notify(onState);
         Net::connectionAccepted.notify(onAccepted);
         Net::streamDataReceived.notify(onStream);
         Net::datagramReceived.notify(onDatagram);
      }
      void TearDown() override
      {
         Net::socketStateChanged.remove(onState);
         Net::connectionAccepted.remove(onAccepted);
         Net::streamDataReceived.remove(onStream);
         Net::datagramReceived.remove(onDatagram);
         // Done here as well as in the tests, because a failed ASSERT leaves a test before its own
         // last lines run.
         Net::setNameResolver(nullptr);
         Con::setVariable("Pref::Net::BindAddress", "");
         // The handlers are already removed, so nothing signalled during shutdown reaches the
         // lists.
         Net::shutdown();
      }

      // One turn of the layer. The tests hand it to loopback::pumpUntil, which repeats it until a
      // condition holds.
      static void frame() { Net::poll(); }

      /// The states reported for the socket so far, in order.
      static std::vector<S32> statesOf(NetSocket socket)
      {
         std::vector<S32> states;
         for (const Event& e : events())
            if (e.what == "state" && e.socket == socket)
               states.push_back(e.value);
         return states;
      }
      static bool hasState(NetSocket socket, S32 state)
      {
         for (S32 s : statesOf(socket))
            if (s == state)
               return true;
         return false;
      }
      // Joins the pieces in order of arrival, since a stream does not keep the sender's message
      // borders: "hello" may come in one event or in several.
      static std::string received(NetSocket socket)
      {
         std::string bytes;
         for (const Event& e : events())
            if (e.what == "data" && e.socket == socket)
               bytes += e.bytes;
         return bytes;
      }
   };

   int udpSocket(U16* port)
   {
      return loopback::boundSocket(SOCK_DGRAM, port);
   }

   // A failed assertion here leaves only this helper; the calling test goes on.
   void sendDatagram(int fd, U16 port, const std::string& bytes)
   {
      sockaddr_in to = {};
      to.sin_family = AF_INET;
      to.sin_port = htons(port);
      to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ASSERT_EQ(::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)),
                ssize_t(bytes.size()));
   }

   // Sets the first and last byte only and relies on a new NetAddress having zeros between them.
   NetAddress loopbackAddress(U16 port)
   {
      NetAddress address;
      address.ip[0] = 127;
      address.ip[3] = 1;
      address.port = port;
      return address;
   }

   // Waits up to two seconds, so a datagram that never comes gives "<nothing>" instead of a test
   // that hangs in recv. An empty datagram would give an empty string.
   std::string receiveDatagram(int fd)
   {
      pollfd waiting = {fd, POLLIN, 0};
      if (::poll(&waiting, 1, 2000) <= 0)
         return "<nothing>";
      char buffer[2048];
      const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
      return n < 0 ? "<error>" : std::string(buffer, size_t(n));
   }
}

TEST_F(NetPolled, DatagramsArriveExceptTheOnesSkipped)
{
   // The number is chosen up front because the console lines and the packet sent to ourselves both
   // need it.
   const U16 port = loopback::freePort(SOCK_DGRAM);
   ConsoleCapture capture;
   ASSERT_TRUE(Net::openUdpPort(port));
   EXPECT_TRUE(capture.contains("Binding server port to 127.0.0.1"));
   EXPECT_TRUE(capture.contains("UDP initialized on port " + std::to_string(port)));
   EXPECT_EQ(Net::getUdpPort(), port);

   U16 peerPort = 0;
   const int peer = udpSocket(&peerPort);
   sendDatagram(peer, port, "first");
   sendDatagram(peer, port, "");                      // empty: skipped
   sendDatagram(peer, port, std::string(1501, 'x'));  // does not fit: skipped
   sendDatagram(peer, port, std::string(1500, 'y'));  // fits exactly
   // From 127.0.0.1 with our own port: our own packet coming back, skipped.
   const U8 self[] = "self";
   // The send itself succeeds; the skip happens on receipt, where the sender's address and port
   // turn out to be our own.
   EXPECT_EQ(Net::sendto(loopbackAddress(port), self, 4), NetResult::Ok);
   sendDatagram(peer, port, "last");
   // Gives the kernel time to queue everything, because the single frame below has to deliver all
   // of it.
   usleep(20000);
   frame();

   // Six datagrams went out and three were skipped. That "last" is among the rest shows that a
   // skipped one does not end the reading for that frame.
   ASSERT_EQ(sDatagrams.size(), 3u);
   EXPECT_EQ(sDatagrams[0].second, "first");
   EXPECT_EQ(sDatagrams[1].second, std::string(1500, 'y'));
   EXPECT_EQ(sDatagrams[2].second, "last");
   EXPECT_TRUE(Net::compareAddresses(sDatagrams[0].first, loopbackAddress(peerPort)));

   // Outgoing: what the shared packet stream holds, rounded up to whole bytes.
   BitStream* stream = BitStream::getSharedPacketStream();
   // Nine bits need two bytes. 0x1A5 is 1 1010 0101 in binary: the low eight bits go first as A5,
   // and the ninth makes the second byte 01.
   stream->writeInt(0x1A5, 9);
   BitStream::sendSharedPacketStream(loopbackAddress(peerPort));
   EXPECT_EQ(receiveDatagram(peer), std::string("\xA5\x01", 2));
   EXPECT_EQ(Net::sendto(loopbackAddress(peerPort), reinterpret_cast<const U8*>("abc"), 3), NetResult::Ok);
   EXPECT_EQ(receiveDatagram(peer), "abc");

   Net::closeUdpPort();
   EXPECT_EQ(Net::sendto(loopbackAddress(peerPort), self, 4), NetResult::Failed);
   ::close(peer);
}

// An empty preference binds to any address, and a numeric one to that address. A name is not
// looked up: "localhost" logs a failure and the port is bound to any address, yet setNetPort still
// returns "1".
TEST_F(NetPolled, UdpPortFollowsTheBindPreferenceAndSetNetPort)
{
   struct Case
   {
      const char* preference;
      const char* line;
      bool loopbackOnly;
   } cases[] = {
      {"", "Binding server port to default IP", false},
      {"127.0.0.1", "Binding server port to 127.0.0.1", true},
      {"localhost", "inet_addr() failed for localhost while binding!", false},
   };
   for (const Case& c : cases)
   {
      Con::setVariable("Pref::Net::BindAddress", c.preference);
      const U16 port = loopback::freePort(SOCK_DGRAM);
      ConsoleCapture capture;
      const std::string portText = std::to_string(port);
      // The first argument is the function's own name, so the count passed to executeGlobal is one
      // more than the number of real arguments.
      const char* argv[] = {"setNetPort", portText.c_str()};
      EXPECT_STREQ(Con::executeGlobal(2, argv), "1") << c.preference;
      EXPECT_TRUE(capture.contains(c.line)) << capture.text();

      // Where it is bound shows in the kernel's UDP table: 0100007F is 127.0.0.1, 00000000 any.
      std::ifstream table("/proc/net/udp");
      std::string text((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
      char wanted[32];
      // The table shows the port as four upper-case hex digits after the address, so port 28000 on
      // any address would be 00000000:6D60.
      std::snprintf(wanted, sizeof(wanted), "%s:%04X", c.loopbackOnly ? "0100007F" : "00000000", unsigned(port));
      EXPECT_NE(text.find(wanted), std::string::npos) << c.preference;
   }

   // Without binding the system picks the port at the first send.
   const char* noBind[] = {"setNetPort", "0", "false"};
   ConsoleCapture capture;
   EXPECT_STREQ(Con::executeGlobal(3, noBind), "1");
   EXPECT_FALSE(capture.mentions("Binding"));
   // Out of range for 16 bits and refused here, while an address text with the same port is
   // wrapped.
   const char* bad[] = {"setNetPort", "70000"};
   EXPECT_STREQ(Con::executeGlobal(2, bad), "0");
}

TEST_F(NetPolled, SendtoSendsNothingWhileAJournalPlays)
{
   U16 peerPort = 0;
   const int peer = udpSocket(&peerPort);
   // Opened for real, though unbound, so that the silence checked below comes from the journal and
   // not from a closed port.
   ASSERT_TRUE(Net::openUdpPort(0, false));
   fstest::TempDir temp;
   Varnok::FS::FileSystemRef fs = Platform::FS::createNativeFS(temp.path().c_str());
   Varnok::FS::Mount("netjnl", fs);
   // Playback needs a file to read, so a recording is started and stopped at once to make one.
   Journal::record("netjnl:/empty.jrn");
   Journal::stop();
   Journal::play("netjnl:/empty.jrn");
   ASSERT_TRUE(Journal::isPlaying());
   // The caller gets Ok although nothing leaves, so code that runs during playback does not see a
   // failed send.
   EXPECT_EQ(Net::sendto(loopbackAddress(peerPort), reinterpret_cast<const U8*>("x"), 1), NetResult::Ok);
   Journal::stop();
   Varnok::FS::Unmount(fs);
   pollfd waiting = {peer, POLLIN, 0};
   // Zero means the wait of 100 ms ran out with nothing to read.
   EXPECT_EQ(::poll(&waiting, 1, 100), 0);
   ::close(peer);
}

TEST_F(NetPolled, NumericConnectReportsConnectedThenDataThenDisconnect)
{
   U16 port = 0;
   const int listener = loopback::listenOn(&port);
   const std::string address = "IP:127.0.0.1:" + std::to_string(port);
   const NetSocket socket = Net::openConnection(address.c_str());
   ASSERT_NE(socket, InvalidSocket);
   // The kernel completes the connection from the listener's backlog, so Connected can be reported
   // before the test calls accept.
   ASSERT_TRUE(loopback::pumpUntil(frame, [&] { return hasState(socket, Net::Connected); }));
   EXPECT_EQ(statesOf(socket), std::vector<S32>{Net::Connected}); // no NameResolved for a number

   const int peer = ::accept(listener, nullptr, nullptr);
   ASSERT_GE(peer, 0);
   EXPECT_EQ(Net::sendOnSocket(socket, reinterpret_cast<const U8*>("ping"), 4), NetResult::Ok);
   char buffer[8] = {};
   // MSG_WAITALL waits for all four bytes even if they come in pieces. The rest of the zeroed
   // buffer ends the string for the comparison.
   EXPECT_EQ(::recv(peer, buffer, 4, MSG_WAITALL), 4);
   EXPECT_STREQ(buffer, "ping");

   // The data and the end of the stream may both be waiting when the next frame runs. The layer
   // has to hand on "pong" before it reports Disconnected.
   ASSERT_EQ(::send(peer, "pong", 4, 0), 4);
   ::close(peer);
   ASSERT_TRUE(loopback::pumpUntil(frame, [&] { return hasState(socket, Net::Disconnected); }));
   EXPECT_EQ(received(socket), "pong");
   EXPECT_EQ(statesOf(socket), (std::vector<S32>{Net::Connected, Net::Disconnected}));
   // Gone from the layer: sending on it now fails aloud.
   ConsoleCapture capture;
   // Once Disconnected is reported the layer has dropped the socket, so its number is treated as
   // no socket at all.
   EXPECT_EQ(Net::sendOnSocket(socket, reinterpret_cast<const U8*>("x"), 1), NetResult::Failed);
   EXPECT_TRUE(capture.contains("Could not write to socket. Error: WSAENOTSOCK"));
   ::close(listener);
}

TEST_F(NetPolled, RefusedConnectReportsConnectFailed)
{
   // Nothing listens on a port that is merely free, so the system refuses the connect.
   // openConnection still returns a socket, and the failure comes later as a state.
   const U16 port = loopback::freePort();
   ConsoleCapture capture;
   const NetSocket socket = Net::openConnection(("127.0.0.1:" + std::to_string(port)).c_str());
   ASSERT_NE(socket, InvalidSocket);
   ASSERT_TRUE(loopback::pumpUntil(frame, [&] { return hasState(socket, Net::ConnectFailed); }));
   EXPECT_EQ(statesOf(socket), std::vector<S32>{Net::ConnectFailed});
   EXPECT_TRUE(capture.contains("Error connecting: Unknown")) << capture.text();
}

TEST_F(NetPolled, AddressesThatNameNoPeerCreateNoSocket)
{
   // The system hands out the lowest free descriptor. A socket created and left open by one of the
   // calls below would take this number, and the second dup would get a different one.
   const int before = ::dup(0);
   ::close(before); // the next descriptor number a new socket would take
   for (const char* text : {"ipx:1.2.3.4:80", "broadcast:80", "IP:Broadcast:28000"})
      EXPECT_EQ(Net::openConnection(text), InvalidSocket) << text;
   // With 256 characters after the prefix, this is one over the limit of 255.
   const std::string tooLong = "ip:" + std::string(256, 'a');
   EXPECT_EQ(Net::openConnection(tooLong.c_str()), InvalidSocket);
   const int after = ::dup(0);
   ::close(after);
   EXPECT_EQ(before, after);
}

TEST_F(NetPolled, ListeningSocketSignalsTheAcceptBeforeItsConnected)
{
   const U16 port = loopback::freePort();
   const NetSocket listener = Net::openListenSocket(port);
   ASSERT_NE(listener, InvalidSocket);
   const int client = loopback::connectTo(port);
   ASSERT_GE(client, 0);
   // Stops at the first event of any kind. The accept and the new socket's Connected come from one
   // poll, so both can be checked without pumping again.
   ASSERT_TRUE(loopback::pumpUntil(frame, [&] { return !events().empty(); }));

   ASSERT_GE(events().size(), 2u);
   EXPECT_EQ(events()[0].what, "accepted");
   EXPECT_EQ(events()[0].socket, listener);
   EXPECT_EQ(events()[0].bytes, "127.1");
   // For an accept, value holds the new socket; the listener is in the socket field.
   const NetSocket accepted = events()[0].value;
   EXPECT_EQ(events()[1].what, "state"); // in the same poll
   EXPECT_EQ(events()[1].socket, accepted);
   EXPECT_EQ(events()[1].value, S32(Net::Connected));

   ASSERT_EQ(::send(client, "hello", 5, 0), 5);
   ASSERT_TRUE(loopback::pumpUntil(frame, [&] { return received(accepted) == "hello"; }));
   ::close(client);

   // A port in use by our own listener cannot be taken twice.
   ConsoleCapture capture;
   EXPECT_EQ(Net::openListenSocket(port), InvalidSocket);
   EXPECT_TRUE(capture.contains("Unable to bind port " + std::to_string(port) + ": WSAEADDRINUSE"));
}

TEST_F(NetPolled, HostNamesAreLookedUpWhileFramesRun)
{
   U16 port = 0;
   const int listener = loopback::listenOn(&port);
   const NetSocket socket = Net::openConnection(("localhost:" + std::to_string(port)).c_str());
   ASSERT_NE(socket, InvalidSocket);
   ASSERT_TRUE(loopback::pumpUntil(frame, [&] { return hasState(socket, Net::Connected); }));
   const std::vector<S32> states = statesOf(socket);
   // A loopback connect may finish at once; otherwise the name's resolution comes first.
   EXPECT_TRUE(states == (std::vector<S32>{Net::NameResolved, Net::Connected}) ||
               states == std::vector<S32>{Net::Connected});
   // A request is gone from the count once its result has been handed over, so a finished lookup
   // leaves nothing behind.
   EXPECT_EQ(NetAsync::getRequestCount(), 0u);
   ::close(listener);
}

TEST_F(NetPolled, NamesThatFailReportNameFailedAndTheSocketIsGone)
{
   Net::setNameResolver([](const char*, U8*) { return false; });
   ConsoleCapture capture;
   // The lookup fails only after this call has returned, so the caller gets a valid number first
   // and the failure as a state.
   const NetSocket socket = Net::openConnection("no.such.host:80");
   ASSERT_NE(socket, InvalidSocket);
   ASSERT_TRUE(loopback::pumpUntil(frame, [&] { return hasState(socket, Net::NameFailed); }));
   EXPECT_EQ(statesOf(socket), std::vector<S32>{Net::NameFailed});
   EXPECT_TRUE(capture.contains("DNS lookup failed: no.such.host"));
   // fcntl gives -1 for a descriptor that is not open, which shows that the layer closed the
   // socket itself.
   EXPECT_EQ(fcntl(socket, F_GETFD), -1); // closed
}

namespace
{
   // A resolver that holds each lookup until the test lets it go.
   std::mutex sGateMutex;
   // Waited on with sGateMutex held, the same lock that guards sReleased.
   std::condition_variable sGate;
   // The names let go so far, each followed by a semicolon, so that a shorter name such as "sec"
   // is not found inside "second;".
   std::string sReleased;
   bool gatedResolver(const char* name, U8 address[4])
   {
      std::unique_lock<std::mutex> lock(sGateMutex);
      sGate.wait(lock, [&] { return sReleased.find(std::string(name) + ";") != std::string::npos; });
      address[0] = 127;
      address[1] = address[2] = 0;
      address[3] = 1;
      return std::string(name) != "second";
   }
   // The name is added under the lock, so a resolver cannot miss it between its check and its
   // wait. It also stays in the list, so a release that comes before the lookup has started still
   // counts.
   void release(const char* name)
   {
      std::lock_guard<std::mutex> lock(sGateMutex);
      sReleased += std::string(name) + ";";
      sGate.notify_all();
   }
}

TEST_F(NetPolled, ASocketClosedDuringItsLookupNeverPassesTheResultOn)
{
   U16 port = 0;
   const int listener = loopback::listenOn(&port);
   // The list is static, so names released in an earlier run of this test would open the gate too
   // soon.
   sReleased.clear();
   Net::setNameResolver(gatedResolver);
   const std::string portText = ":" + std::to_string(port);
   const NetSocket first = Net::openConnection(("first" + portText).c_str());
   ASSERT_NE(first, InvalidSocket);
   Net::closeConnection(first);
   // Closing drops the request at once, even though its resolver may still be waiting at the gate.
   EXPECT_EQ(NetAsync::getRequestCount(), 0u);

   // The next socket takes the same number; its own lookup is still held.
   const NetSocket second = Net::openConnection(("second" + portText).c_str());
   // The test depends on this reuse: a result matched by socket number alone would now reach the
   // wrong socket.
   EXPECT_EQ(second, first);
   release("first");
   // About 50 ms of frames, so that the late result of the first lookup has time to come in and be
   // dropped.
   for (int i = 0; i < 50; ++i)
   {
      frame();
      usleep(1000);
   }
   EXPECT_TRUE(statesOf(second).empty()); // the first name resolved, but not for this socket

   // The second socket's own result still gets through, so dropping the first did not cut this
   // number off from its lookup.
   release("second"); // this one fails
   ASSERT_TRUE(loopback::pumpUntil(frame, [&] { return !statesOf(second).empty(); }));
   EXPECT_EQ(statesOf(second), std::vector<S32>{Net::NameFailed});
   ::close(listener);
}

TEST_F(NetPolled, BytesAPeerCannotTakeYetAreSentLaterInOrder)
{
   U16 port = 0;
   const int listener = loopback::listenOn(&port);
   const NetSocket socket = Net::openConnection(("127.0.0.1:" + std::to_string(port)).c_str());
   ASSERT_TRUE(loopback::pumpUntil(frame, [&] { return hasState(socket, Net::Connected); }));
   const int peer = ::accept(listener, nullptr, nullptr);
   const int small = 65536; // fixed sizes: no growing on its own
   // A NetSocket is the system's descriptor, so it can be passed straight to setsockopt.
   setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
   setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));

   // Far more than the buffers hold while the peer reads nothing: the rest waits in the layer.
   std::string sent;
   // 128 pieces of 16384 bytes make 2 MiB, against buffers set to 64 KiB on each side.
   for (int piece = 0; piece < 128; ++piece)
   {
      std::string bytes(16384, char('A' + piece % 26));
      // The letters repeat after 26 pieces, so pieces 0 and 26 are both filled with 'A'. The
      // piece's number in its first byte makes a swap of the two show.
      bytes[0] = char(piece);
      EXPECT_EQ(Net::sendOnSocket(socket, reinterpret_cast<const U8*>(bytes.data()), S32(bytes.size())), NetResult::Ok);
      sent += bytes;
   }
   // Every send above returned Ok, so Ok means taken or queued, not that the bytes have left.
   EXPECT_GT(Net::getPendingSendBytes(socket), 0u);

   std::string got;
   char buffer[65536];
   ASSERT_TRUE(loopback::pumpUntil(frame, [&] {
      ssize_t n;
      // Reads until the socket is empty and then returns without waiting, so that the next frame
      // can send more of the queue into the space just made.
      while ((n = ::recv(peer, buffer, sizeof(buffer), MSG_DONTWAIT)) > 0)
         got.append(buffer, size_t(n));
      return got.size() >= sent.size();
   }));
   // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 2 MiB each.
   EXPECT_TRUE(got == sent);
   EXPECT_EQ(Net::getPendingSendBytes(socket), 0u);
   ::close(peer);
   ::close(listener);
}

TEST_F(NetPolled, AQueueBeyondItsLimitFailsAloud)
{
   U16 port = 0;
   const int listener = loopback::listenOn(&port);
   const NetSocket socket = Net::openConnection(("127.0.0.1:" + std::to_string(port)).c_str());
   ASSERT_TRUE(loopback::pumpUntil(frame, [&] { return hasState(socket, Net::Connected); }));
   const int peer = ::accept(listener, nullptr, nullptr);

   // One MiB a time, to a peer that never reads, so the queue grows by nearly every chunk.
   const std::vector<U8> chunk(1 << 20, 'q');
   ConsoleCapture capture;
   NetResult result = NetResult::Ok;
   U32 chunks = 0;
   // The shift turns the limit from bytes into MiB, which is also a number of chunks. Twice that
   // many is enough to pass the limit, and it ends the loop even if no send ever failed.
   while (result == NetResult::Ok && chunks < 2 * (Net::MaxPendingSendBytes >> 20))
   {
      result = Net::sendOnSocket(socket, chunk.data(), S32(chunk.size()));
      ++chunks;
   }
   EXPECT_EQ(result, NetResult::Failed);
   // The chunk that would pass the limit is refused and not queued, so the count stays within it.
   EXPECT_LE(Net::getPendingSendBytes(socket), Net::MaxPendingSendBytes);
   EXPECT_TRUE(capture.contains("Could not write to socket. Error: WSAENOBUFS"));
   ::close(peer);
   ::close(listener);
}

TEST_F(NetPolled, ClosingANumberTheLayerDoesNotOwnLeavesItOpen)
{
   // A pipe end is an open descriptor that the layer never made. closeConnection has to go by its
   // own list of sockets, or it would close a number that belongs to other code.
   int pipeEnds[2];
   ASSERT_EQ(pipe(pipeEnds), 0);
   Net::closeConnection(pipeEnds[0]);
   EXPECT_NE(fcntl(pipeEnds[0], F_GETFD), -1);
   ::close(pipeEnds[0]);
   ::close(pipeEnds[1]);
}

TEST_F(NetPolled, ShutdownClosesEverySocket)
{
   const NetSocket listener = Net::openListenSocket(loopback::freePort());
   ASSERT_NE(listener, InvalidSocket);
   ASSERT_TRUE(Net::openUdpPort(0, false));
   Net::shutdown();
   EXPECT_EQ(fcntl(listener, F_GETFD), -1);
   // The UDP port is closed by the shutdown too, so the send fails instead of opening a new one.
   EXPECT_EQ(Net::sendto(loopbackAddress(1), reinterpret_cast<const U8*>("x"), 1), NetResult::Failed);
   ASSERT_TRUE(Net::init()); // for TearDown
}

TEST_F(NetPolled, WithEveryItemOnTheMainThreadTheLookupIsDoneAtOnce)
{
   Net::setNameResolver([](const char*, U8*) { return false; });
   // Set only around openConnection and cleared before the first ASSERT, so a failure cannot leave
   // it on for later tests.
   ThreadPool::smForceAllMainThread = true;
   const NetSocket socket = Net::openConnection("no.such.host:80");
   ThreadPool::smForceAllMainThread = false;
   ASSERT_NE(socket, InvalidSocket);
   // A single frame is enough, with no pumping until a condition holds, because the lookup was
   // already over when openConnection returned.
   frame();
   EXPECT_EQ(statesOf(socket), std::vector<S32>{Net::NameFailed});
}
