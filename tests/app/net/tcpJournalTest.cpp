// A TCP conversation recorded into a journal, then played back with the peer gone: the same callbacks
// and the same bytes, and nothing touches the network during the playback.
#include "app/net/netScriptFixture.h"
#include "core/fsTestSupport.h"
#include "core/util/journal/journal.h"
#include "platform/platformVolume.h"

using nettest::callbackLog;

namespace
{
   // Running total kept by countBytes. The test zeroes it before the recording and again before
   // the playback, so the two totals can be compared.
   U32 sBytesReceived = 0;
   void countBytes(NetSocket, RawData data)
   {
      sBytesReceived += data.size;
   }

   // POSIX dup returns the lowest free descriptor, and the close frees it again. Two calls
   // therefore give the same number unless descriptors were opened or closed in between.
   int nextDescriptor()
   {
      const int fd = ::dup(0);
      ::close(fd);
      return fd;
   }
}

class TCPJournalTest : public nettest::NetScriptTest
{
protected:
   void SetUp() override
   {
      NetScriptTest::SetUp();
      fs = Platform::FS::createNativeFS(temp.path().c_str());
      Varnok::FS::Mount("tcpjnl", fs);
      Net::streamDataReceived.notify(countBytes);
   }
   void TearDown() override
   {
      // A failed assertion leaves the test with the journal still running, so it is stopped here,
      // before the file system that holds its file is unmounted.
      Journal::stop();
      Net::streamDataReceived.remove(countBytes);
      Varnok::FS::Unmount(fs);
      NetScriptTest::TearDown();
   }

   // Declared before fs so that it is destroyed after it: members go in reverse order.
   fstest::TempDir temp;
   Varnok::FS::FileSystemRef fs;
};

TEST_F(TCPJournalTest, APlayedBackConversationNeedsNoPeer)
{
   ASSERT_TRUE(toolAvailable("/usr/bin/socat"));
   const U16 port = loopback::freePort();
   std::string input;
   for (int i = 0; i < 40; ++i)
      input += "line " + std::to_string(i) + std::string(100, '-') + "\n";
   // Without a line feed this last piece becomes a line when the connection ends, the 41st after
   // the 40 ended ones.
   input += "no end";
   loopback::Peer peer({"/usr/bin/socat", "-t", "10", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1", "STDIO"},
                       input);
   ASSERT_TRUE(loopback::pumpUntil([] {}, [&] { return loopback::isListening(port); }));

   defineCallbacks("T", "onConnected", "%this.send(\"hi\", \"\\n\");");
   const std::string connect = "new TCPObject(T); T.connect(\"127.0.0.1:" + std::to_string(port) + "\");";

   sBytesReceived = 0;
   Journal::record("tcpjnl:/tcp.jrn");
   ASSERT_TRUE(Journal::isRecording());
   Con::evaluate(connect.c_str());
   const NetSocket recorded = object("T")->getSocket();
   ASSERT_NE(recorded, InvalidSocket);
   ASSERT_TRUE(waitFor("T onDisconnect"));
   Journal::stop();
   EXPECT_EQ(peer.finish(frame).output, "hi\n");
   const std::vector<std::string> live = callbackLog();
   const U32 liveBytes = sBytesReceived;
   // One onConnected, 40 ended lines plus "no end", and one onDisconnect: 43 entries.
   ASSERT_EQ(live.size(), 1u + 41 + 1);
   EXPECT_EQ(liveBytes, U32(input.size()));

   // The peer is gone; the journal stands in for it.
   object("T")->deleteObject();
   callbackLog().clear();
   sBytesReceived = 0;
   Journal::play("tcpjnl:/tcp.jrn");
   ASSERT_TRUE(Journal::isPlaying());
   const int freeBefore = nextDescriptor();
   Con::evaluate(connect.c_str());
   EXPECT_EQ(object("T")->getSocket(), recorded);
   EXPECT_EQ(nextDescriptor(), freeBefore); // no socket was made
   // The bound turns a journal that does not run out into a failed check below instead of a hang.
   for (int frames = 0; Journal::isPlaying() && frames < 10000; ++frames)
   {
      frame();
      Journal::playNext();
   }
   EXPECT_FALSE(Journal::isPlaying());
   EXPECT_EQ(callbackLog(), live);
   EXPECT_EQ(sBytesReceived, liveBytes);
   EXPECT_EQ(Net::getPendingSendBytes(recorded), 0u);
}
