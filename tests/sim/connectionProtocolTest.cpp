// The connection protocol: header bits against an independent writer, the drop rules, sequence wrap,
// delivery notices under loss, pings and the demo start block.
#include "sim/connectionProtocol.h"

#include "console/consoleCapture.h"
#include "core/stream/bitStream.h"
#include "core/stream/memStream.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   const char* const Python = "/usr/bin/python3";
   const std::string HeaderScript = std::string(SKELMORE_TEST_SOURCE_DIR) + "/sim/packetHeader.py";

   using Bytes = std::vector<U8>;

   // The high nibble comes first and the digits are lower case, so byte 0x4A gives "4a". The
   // header test compares these strings directly with the script's output, so both sides must keep
   // the same format.
   std::string hex(const Bytes& bytes)
   {
      static const char digits[] = "0123456789abcdef";
      std::string out;
      for (U8 byte : bytes)
      {
         out += digits[byte >> 4];
         out += digits[byte & 15];
      }
      return out;
   }

   Bytes unhex(const std::string& text)
   {
      Bytes out;
      // Each step consumes two digits. The bound i + 1 < size ignores an odd digit at the end and
      // gives an empty result for empty text.
      for (size_t i = 0; i + 1 < text.size(); i += 2)
         out.push_back(U8(std::stoi(text.substr(i, 2), nullptr, 16)));
      return out;
   }

   /// One line of output per input line of the outside header writer.
   std::vector<std::string> pythonHeaders(const std::string& input)
   {
      // The whole input goes in one run of the script, so answers are matched to questions by line
      // position alone. A bad exit code is recorded but does not stop here, so callers still have
      // to compare the number of lines.
      ToolResult result = runTool({Python, HeaderScript}, input);
      EXPECT_EQ(result.exitCode, 0);
      std::vector<std::string> lines;
      std::istringstream in(result.output);
      for (std::string line; std::getline(in, line);)
         lines.push_back(line);
      return lines;
   }

   /// A protocol end whose packets go to an outbox and whose callbacks are logged.
   class WireProtocol : public ConnectionProtocol
   {
   public:
      std::deque<Bytes> outbox;
      std::vector<std::string> log;
      std::vector<bool> notices;
      std::vector<U32> payloads; ///< the number each received data packet carried
      U32 established = 0;

      /// Sets the state a header is built from.
      void setState(U32 connectSequence, U32 lastSendSeq, U32 lastSeqRecvd, U32 lastRecvAckAck, U32 ackMask,
                    U32 highestAcked = 0)
      {
         mConnectSequence = connectSequence;
         mLastSendSeq = lastSendSeq;
         mLastSeqRecvd = lastSeqRecvd;
         mLastRecvAckAck = lastRecvAckAck;
         mAckMask = ackMask;
         mHighestAckedSeq = highestAcked;
      }

      // Building a DataPacket header advances the send sequence, while the other types leave it as
      // it was, so calling this twice for data gives two different headers.
      Bytes header(S32 type)
      {
         U8 buffer[16] = {};
         BitStream stream(buffer, sizeof(buffer));
         buildSendPacketHeader(&stream, type);
         return Bytes(buffer, buffer + stream.getPosition());
      }

      /// A data packet carrying a 16-bit number.
      void sendData(U32 number)
      {
         U8 buffer[32] = {};
         BitStream stream(buffer, sizeof(buffer));
         buildSendPacketHeader(&stream, DataPacket);
         // Just 16 bits travel, matching the readInt(16) in handlePacket. A number above 65535
         // therefore arrives modulo 65536.
         stream.writeInt(S32(number), 16);
         sendPacket(&stream);
      }

      void receive(Bytes bytes)
      {
         // The resize has to come before data() is taken, because it may move the storage. The
         // stream is still given the original length, so the padding is not counted as part of the
         // packet.
         bytes.resize(bytes.size() + 4); // room past the end reads as zeros, as in a packet buffer
         BitStream stream(bytes.data(), S32(bytes.size() - 4));
         processRawPacket(&stream);
      }

      // Reached directly from sendData and by the protocol's own pings and acks. It copies the
      // bytes, since the stream's buffer may be a local of the caller, and reports success even
      // for packets a test later drops.
      NetResult sendPacket(BitStream* stream) override
      {
         Bytes bytes(stream->getBuffer(), stream->getBuffer() + stream->getPosition());
         // The two type bits are bits 20 and 21 of the packet, which is bits 4 and 5 of the third
         // byte: 0 is data, 1 a ping, 2 an ack. The log entries use these numbers.
         const U32 type = (bytes.size() > 2 ? (bytes[2] >> 4) & 3 : 0);
         log.push_back("send " + std::to_string(type));
         outbox.push_back(std::move(bytes));
         return NetResult::Ok;
      }
      void keepAlive() override { log.push_back("keepAlive"); }
      void handleConnectionEstablished() override { established++; }
      void handleNotify(bool delivered) override { notices.push_back(delivered); }
      void handlePacket(BitStream* stream) override { payloads.push_back(U32(stream->readInt(16))); }
   };

   /// Whether processing the packet changed anything a caller could see.
   bool accepted(WireProtocol& end, const Bytes& packet)
   {
      // The sequence number alone is not enough: a ping that repeats the last number leaves it
      // unchanged, but still adds its answer to the log. Either change counts as acceptance.
      const U32 before = end.getLastSeqRecvd();
      const size_t logSize = end.log.size();
      end.receive(packet);
      return end.log.size() != logSize || end.getLastSeqRecvd() != before;
   }
}

TEST(ConnectionProtocol, HeadersMatchAnIndependentBitWriter)
{
   ASSERT_TRUE(toolAvailable(Python));
   struct State
   {
      U32 connectSequence, lastSendSeq, lastSeqRecvd, lastRecvAckAck, ackMask;
      S32 type;
   };
   // The number of mask bytes follows from lastSeqRecvd - lastRecvAckAck, rounded up to whole
   // bytes: 3 - 0 needs one, 40 - 20 = 20 needs three, 600 - 568 = 32 needs four, and 1030 - 1030
   // = 0 needs none.
   const State states[] = {
      {0, 0, 0, 0, 0, ConnectionProtocol::DataPacket},
      {1, 7, 3, 0, 0xB, ConnectionProtocol::DataPacket},        // one mask byte
      {2, 100, 40, 20, 0x12345, ConnectionProtocol::PingPacket}, // three bytes, even connect sequence
      {3, 511, 600, 568, 0xDEADBEEF, ConnectionProtocol::AckPacket}, // four bytes; both numbers wrap
      {5, 1023, 1030, 1030, 0xFFFFFFFF, ConnectionProtocol::DataPacket}, // nothing to acknowledge
      {1, 40, 17, 8, 0x1FF, ConnectionProtocol::AckPacket},        // 9 bits pending: two bytes, high ones cut
   };
   std::string input;
   std::vector<std::string> engine;
   for (const State& s : states)
   {
      WireProtocol end;
      end.setState(s.connectSequence, s.lastSendSeq, s.lastSeqRecvd, s.lastRecvAckAck, s.ackMask);
      engine.push_back(hex(end.header(s.type)));
      // The script does no counting of its own, so it must be given the number after the
      // increment. State 1 with lastSendSeq 7 is written as 8, while a ping at 100 stays 100.
      const U32 written = s.type == ConnectionProtocol::DataPacket ? s.lastSendSeq + 1 : s.lastSendSeq;
      EXPECT_EQ(end.getLastSendSeq(), written);
      input += "state " + std::to_string(s.connectSequence) + " " + std::to_string(written) + " " +
               std::to_string(s.lastSeqRecvd) + " " + std::to_string(s.type) + " " +
               std::to_string(s.lastRecvAckAck) + " " + std::to_string(s.ackMask) + "\n";
   }
   EXPECT_EQ(engine, pythonHeaders(input));
}

TEST(ConnectionProtocol, ReadsOutsideHeadersAndDropsTheMalformed)
{
   ASSERT_TRUE(toolAvailable(Python));
   // The receiver has seen up to 100 and sent up to 50, of which 40 are acknowledged.
   struct Case
   {
      const char* fields; // connectBit sequence highest type ackByteCount mask
      bool accepted;
      const char* why;
   };
   // All the numbers are relative to the state set in the loop: last received 100, last sent 50,
   // highest acknowledged 40. So 131 is the furthest sequence still inside the window, and 50 the
   // highest acknowledgement that can be genuine.
   const Case cases[] = {
      {"1 101 45 0 1 0x1", true, "the next data packet"},
      {"1 101 45 0 4 0xFFFFFFFF", true, "four mask bytes"},
      {"1 101 45 0 5 0", false, "five mask bytes"},
      {"1 101 45 0 6 0", false, "six mask bytes"},
      {"1 101 45 0 7 0", false, "seven mask bytes"},
      {"1 101 45 3 0 0", false, "type 3"},
      {"0 101 45 0 0 0", false, "the other connect-sequence bit"},
      {"1 132 45 0 0 0", false, "32 ahead"},
      {"1 131 45 0 0 0", true, "31 ahead"},
      {"1 101 51 0 0 0", false, "acknowledges a packet never sent"},
      {"1 101 50 0 0 0", true, "acknowledges the last packet sent"},
      {"1 100 40 1 0 0", true, "a repeated number in a ping"},
   };
   std::string input;
   for (const Case& c : cases)
      input += std::string("raw ") + c.fields + "\n";
   const std::vector<std::string> packets = pythonHeaders(input);
   ASSERT_EQ(packets.size(), std::size(cases));

   for (size_t i = 0; i < std::size(cases); ++i)
   {
      SCOPED_TRACE(cases[i].why);
      WireProtocol end;
      end.setState(1, 50, 100, 90, 0, 40);
      EXPECT_EQ(accepted(end, unhex(packets[i])), cases[i].accepted);
      if (!cases[i].accepted)
      {
         // A dropped packet must leave no trace. If the header were applied before all its checks
         // had passed, one of these values would have moved.
         EXPECT_EQ(end.getLastSeqRecvd(), 100u);
         EXPECT_EQ(end.getHighestAckedSeq(), 40u);
         EXPECT_EQ(end.getAckMask(), 0u);
         EXPECT_TRUE(end.notices.empty());
      }
   }
}

TEST(ConnectionProtocol, LogsTheNumbersSkippedBetweenPackets)
{
   WireProtocol sender, receiver;
   sender.setState(1, 130, 0, 0, 0);
   receiver.setState(1, 0, 100, 100, 0);
   const Bytes packet = sender.header(ConnectionProtocol::DataPacket); // number 131: 31 ahead
   ConsoleCapture capture;
   // Switches logging through the console function instead of the static, so the parsing of the
   // text "TRUE" is covered too. The flag is shared by all connections and must be off again
   // before other tests run.
   Con::evaluate("DNetSetLogging(\"TRUE\");");
   receiver.receive(packet);
   Con::evaluate("DNetSetLogging(0);");
   EXPECT_FALSE(ConnectionProtocol::smLogging);
   std::vector<std::string> expected;
   // From 100 to 131 the numbers 101 to 130 are missing, which gives 30 lines ahead of the one for
   // the packet itself.
   for (int missed = 101; missed < 131; ++missed)
      expected.push_back("Not recv " + std::to_string(missed));
   expected.push_back("Recv 131 DataPacket");
   EXPECT_EQ(capture.texts(), expected);
   EXPECT_EQ(receiver.getLastSeqRecvd(), 131u);
}

TEST(ConnectionProtocol, LogsHeadersPingsAndAcknowledgements)
{
   WireProtocol a, b;
   ConsoleCapture capture;
   ConnectionProtocol::smLogging = true;
   a.sendData(1);
   b.receive(a.outbox.back());
   b.sendPingPacket();
   a.receive(b.outbox.back());
   ConnectionProtocol::smLogging = false;
   // The second number of "build hdr" is the packet type. The ping carries sequence 0 because b
   // has sent no data. Its header acknowledges a's packet 1, and that is logged before a answers
   // with an ack, which reuses a's number 1.
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"build hdr 1 0", "Recv 1 DataPacket", "build hdr 0 1",
                                                        "send ping 0", "Recv 0 PingPacket", "Ack 1 1",
                                                        "build hdr 1 2", "send ack 1"}));
}

TEST(ConnectionProtocol, UnwrapsAcrossTheBlockOf512)
{
   WireProtocol sender, receiver;
   // Sequence numbers travel in 9 bits. The receiver stands at 510, so a 3 can only mean 512 + 3 =
   // 515, five ahead of it.
   sender.setState(0, 2, 0, 0, 0); // the next data packet travels as 3
   receiver.setState(0, 0, 510, 505, 0x1);
   receiver.receive(sender.header(ConnectionProtocol::DataPacket));
   EXPECT_EQ(receiver.getLastSeqRecvd(), 515u);
   // The old mask moves up by the distance 515 - 510 = 5 and bit 0 marks the new packet, giving
   // 0x21. The clear bits 1 to 4 stand for the missing 514 down to 511.
   EXPECT_EQ(receiver.getAckMask(), (0x1u << 5) | 1);
}

TEST(ConnectionProtocol, EveryPacketIsReportedOnceInOrderUnderLoss)
{
   WireProtocol a, b;
   // The fixed seed makes a failing loss pattern repeatable.
   std::mt19937 random(20261219);
   std::bernoulli_distribution lose(0.3);
   std::vector<bool> aLost; // by A's sequence number - 1

   // Delivers one side's outbox to the other, dropping by the loss pattern while it is on.
   auto deliver = [&](WireProtocol& from, WireProtocol& to, bool lossy, bool record) {
      while (!from.outbox.empty())
      {
         // Taking the packet out first is enough for the loop to end: answers triggered by receive
         // go into the other side's outbox and wait for the next deliver call.
         Bytes packet = std::move(from.outbox.front());
         from.outbox.pop_front();
         const bool dropped = lossy && lose(random);
         // Pings and acks use up no sequence number, so recording them would shift the index away
         // from the sequence number.
         if (record && ((packet[2] >> 4) & 3) == 0)
            aLost.push_back(dropped);
         if (!dropped)
            to.receive(packet);
      }
   };
   U32 number = 0;
   for (int round = 0; round < 1400; ++round)
   {
      const bool lossy = round < 1300; // the last rounds let every acknowledgement through
      // A full window takes no more data until something is acknowledged. The ping asks for an
      // ack, which carries the receiver's mask and opens the window again even if earlier replies
      // were lost.
      if (a.windowFull())
         a.sendPingPacket();
      else
         a.sendData(number++);
      deliver(a, b, lossy, true);
      if (b.windowFull())
         b.sendPingPacket();
      else
         b.sendData(0);
      deliver(b, a, lossy, false);
   }
   ASSERT_GT(a.getLastSendSeq(), 1024u); // wrapped twice
   EXPECT_EQ(a.getHighestAckedSeq(), a.getLastSendSeq());
   // The sizes must agree before the loop below indexes both lists. One notice per data packet
   // also rules out a packet reported twice or left unreported.
   ASSERT_EQ(a.notices.size(), aLost.size());
   // Guards against an empty proof: without many real losses, the comparison of notices would
   // hardly test the failure path.
   EXPECT_GT(std::count(aLost.begin(), aLost.end(), true), 200);
   for (size_t i = 0; i < aLost.size(); ++i)
      ASSERT_EQ(a.notices[i], !aLost[i]) << "packet " << i + 1;
   EXPECT_EQ(a.established, 1u);

   // What B processed is exactly what arrived, in order and never twice.
   std::vector<U32> arrived;
   // Payload numbers start at 0 and sequence numbers at 1, so index i is both the payload and the
   // sequence minus one. The mask matches the 16 bits sent.
   for (size_t i = 0; i < aLost.size(); ++i)
      if (!aLost[i])
         arrived.push_back(U32(i) & 0xFFFF);
   EXPECT_EQ(b.payloads, arrived);
}

TEST(ConnectionProtocol, APingIsAnsweredBeforeKeepAlive)
{
   WireProtocol a, b;
   a.sendPingPacket();
   b.receive(a.outbox.front());
   EXPECT_EQ(b.log, (std::vector<std::string>{"send 2", "keepAlive"}));
   ASSERT_EQ(b.outbox.size(), 1u);
   a.receive(b.outbox.front());
   EXPECT_EQ(a.log.back(), "keepAlive");
   EXPECT_TRUE(a.notices.empty()); // pings and acks are not reported
}

TEST(ConnectionProtocol, ARepeatedDataPacketIsAcknowledgedButNotProcessedTwice)
{
   WireProtocol a, b;
   a.sendData(7);
   const Bytes packet = a.outbox.front();
   b.receive(packet);
   b.receive(packet);
   EXPECT_EQ(b.payloads, (std::vector<U32>{7}));
   // The repeat is at distance 0 from the last number, so the mask does not shift. Counting it as
   // a new packet would have given 0x3.
   EXPECT_EQ(b.getAckMask(), 1u);
}

TEST(ConnectionProtocol, DemoStartBlockRoundTripsAndStartsZeroed)
{
   WireProtocol fresh;
   MemStream empty(1024);
   fresh.writeDemoStartBlock(&empty);
   // Fatal on a mismatch, because the loop below reads exactly this many bytes from the buffer.
   ASSERT_EQ(empty.getPosition(), ConnectionProtocol::DemoStartBlockSize);
   const U8* bytes = static_cast<const U8*>(empty.getBuffer());
   for (U32 i = 0; i < ConnectionProtocol::DemoStartBlockSize; ++i)
      ASSERT_EQ(bytes[i], 0) << "byte " << i;

   WireProtocol a, b;
   // Traffic in both directions makes the sequence and acknowledgement state non-zero, so that a
   // field lost in the round trip shows up. The outboxes are not emptied here, hence back() for
   // the newest packet.
   for (U32 i = 0; i < 40; ++i)
   {
      a.sendData(i);
      b.receive(a.outbox.back());
      b.sendData(i);
      a.receive(b.outbox.back());
   }
   MemStream block(1024);
   a.writeDemoStartBlock(&block);
   // Writing left the position at the end of the block, so it has to be rewound before the read.
   block.setPosition(0);
   WireProtocol copy;
   EXPECT_TRUE(copy.readDemoStartBlock(&block));
   MemStream again(1024);
   copy.writeDemoStartBlock(&again);
   // Comparing a second write byte by byte covers state that has no getter. The two checks after
   // it confirm that the values are also live in the copy, with 40 data packets counted as sent.
   EXPECT_EQ(0, memcmp(block.getBuffer(), again.getBuffer(), ConnectionProtocol::DemoStartBlockSize));
   EXPECT_TRUE(copy.isEstablished());
   EXPECT_EQ(copy.getLastSendSeq(), 40u);
}
