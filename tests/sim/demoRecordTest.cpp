// Connection recordings: a client's recording replays into a fresh connection with the same ghost and
// message lines, an empty recording ends at once, the file's framing as an outside reader sees it, and
// start blocks that do not hold together are refused.
#include "netTestSupport.h"

#include "../console/consoleCapture.h"
#include "platform/platformVolume.h"
#include "sim/netObject.h"
#include "sim/netTestObjects.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

namespace
{
   // The interpreter and the script that framing() runs as a separate process, so the file layout
   // is also judged by a reader that is not the C++ playback code.
   const char* const Python = "/usr/bin/python3";
   const std::string FramingScript = std::string(SKELMORE_TEST_SOURCE_DIR) + "/sim/demoFile.py";
}

/// A connection that plays recordings: it counts finished playbacks and shows its wait queue.
class DemoPlayer : public PairConnection
{
   typedef PairConnection Parent;

public:
   // Only counts; the parent's version is not called, so nothing else happens here when a playback
   // ends.
   void onDemoPlaybackComplete() override { completed()++; }
   // Follows the wait queue from its head through mNextEvent, so the result is in queue order; an
   // empty queue gives an empty vector.
   std::vector<S32> waitingSequences() const
   {
      std::vector<S32> out;
      for (NetEventNote* walk = mWaitSeqEvents; walk; walk = walk->mNextEvent)
         out.push_back(walk->mSeqCount);
      return out;
   }
   // A function static rather than a member, because the player deletes itself when playback ends
   // and a member would go with it. The count carries over from test to test, which is why SetUp
   // sets it to zero.
   static U32& completed()
   {
      static U32 count = 0;
      return count;
   }
   DECLARE_CONOBJECT(DemoPlayer);
};

IMPLEMENT_CONOBJECT(DemoPlayer);

namespace
{
   class DemoRecordTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // The last error is static state shared by every connection, so it is cleared here and
         // again in TearDown to keep one test's error out of the next.
         NetConnection::clearLastError();
         // The engine's "demotest:/x" and the host path dir / "x" name the same file. Recording
         // and playback use the first form, framing() and writeBlockFile() the second.
         disk = Platform::FS::createNativeFS(dir.path().c_str());
         Varnok::FS::Mount("demotest", disk);
         makeWirePair(&client, &server);
         server->setGhostFrom(true);
         client->setGhostTo(true);
         DemoPlayer::completed() = 0;
         // Turns the start of the ghost-always exchange into a "started N" line, so clientLines()
         // can compare its place among the other messages.
         Con::evaluate("function onGhostAlwaysStarted(%count) { echo(\"started\" SPC %count); }");
      }
      void TearDown() override
      {
         // These two pointers go null when their object is deleted. A player that finished its
         // playback has already removed itself, so both are tested before deleting.
         if (object)
            object->deleteObject();
         if (player)
            player->deleteObject();
         client->deleteObject();
         server->deleteObject();
         Varnok::FS::Unmount(disk);
         NetConnection::clearLastError();
      }

      /// Steps time; like the server's tick, the objects' changes reach their ghost records first.
      void run(U32 ms)
      {
         // Moves in steps of one millisecond and collapses the dirty list before each, so a change
         // made by setMessage() just before run() can travel from the first step on.
         for (U32 i = 0; i < ms; ++i)
         {
            NetObject::collapseDirtyList();
            runFor(1, {client, server});
         }
      }

      /// The lines the client side prints, with the receiving connection's id taken out.
      static std::vector<std::string> clientLines(const ConsoleCapture& capture)
      {
         // The id differs between the live client and the player that replays it, so "RMSG 1234
         // hello" becomes "RMSG #  hello" and the two lists can be compared as text.
         static const std::regex rmsg("^RMSG [0-9]+  ");
         std::vector<std::string> out;
         for (const std::string& text : capture.texts())
            if (text.rfind("Got message:", 0) == 0 || text.rfind("RMSG ", 0) == 0 || text.rfind("started", 0) == 0)
               out.push_back(std::regex_replace(text, rmsg, "RMSG #  "));
         return out;
      }

      /// Replays a recording into a fresh connection until it ends; the lines it printed.
      std::vector<std::string> replay(const char* file)
      {
         ConsoleCapture capture;
         // Held in the fixture's pointer, which goes null when the player deletes itself. The loop
         // below tests it before each call for that reason; a raw pointer would dangle after the
         // last block.
         player = new DemoPlayer;
         player->registerObject();
         EXPECT_TRUE(player->replayDemoRecord(file));
         U32 blocks = 0;
         while (player && player->processNextBlock())
            blocks++;
         EXPECT_TRUE(player.isNull()); // the connection deleted itself at the end
         // The count was zeroed in SetUp, so this holds for one replay() per test; a second call
         // in the same test would find 2.
         EXPECT_EQ(DemoPlayer::completed(), 1u);
         return clientLines(capture);
      }

      /// The outside reader's view of a recording.
      std::vector<std::string> framing(const std::string& name)
      {
         const ToolResult result = runTool({Python, FramingScript, dir / name});
         EXPECT_EQ(result.exitCode, 0);
         std::vector<std::string> lines;
         std::istringstream in(result.output);
         for (std::string line; std::getline(in, line);)
            lines.push_back(line);
         return lines;
      }

      // Declared before disk because members are destroyed in reverse order: the file system
      // reference is released before the directory under it goes.
      TempDir dir{"demo"};
      Varnok::FS::FileSystemRef disk;
      WireConnection* client = nullptr;
      WireConnection* server = nullptr;
      SimObjectPtr<SimpleNetObject> object;
      SimObjectPtr<DemoPlayer> player;
   };
}

TEST_F(DemoRecordTest, ARecordingFromTheStartReplaysTheSameLines)
{
   object = new SimpleNetObject;
   ASSERT_TRUE(object->registerObject());
   // Recording starts before ghosting is activated, so the start block holds no ghosts and the
   // object has to come back out of the recorded packets.
   ASSERT_TRUE(client->startDemoRecord("demotest:/live.dem"));
   // The baseline for the packet count below: what the server sent before this point is not in the
   // file.
   const U32 sentBefore = server->sent;

   std::vector<std::string> live;
   {
      ConsoleCapture capture;
      server->activateGhosting();
      run(1000);
      object->setMessage("first change");
      run(500);
      server->postNetEvent(new SimpleMessageEvent("hello"));
      run(500);
      object->setMessage("second change");
      run(500);
      live = clientLines(capture);
   }
   client->stopRecording();
   // The object arrives in the packet that starts the ghost-always exchange and is unpacked as it is read.
   ASSERT_EQ(live, (std::vector<std::string>{"Got message: Hello World!", "started 1", "Got message: first change",
                                             "RMSG #  hello", "Got message: second change"}));

   // The framing: every packet the client received is a block of type 0, and send moments are type 1.
   const std::vector<std::string> lines = framing("live.dem");
   // The version and start block lines must be there before lines[0] is read and the loop starts
   // at 2.
   ASSERT_GE(lines.size(), 2u);
   EXPECT_EQ(lines[0], "version 0");
   U32 packets = 0;
   U32 sends = 0;
   for (size_t i = 2; i < lines.size(); ++i)
   {
      if (lines[i].rfind("block 0 ", 0) == 0)
         packets++;
      else if (lines[i] == "block 1 0")
         sends++;
      else
         ADD_FAILURE() << lines[i];
   }
   // The wire drops nothing in this test, so each packet the server sent after the baseline must
   // appear as one received block.
   EXPECT_EQ(packets, server->sent - sentBefore);
   EXPECT_GT(sends, 0u);

   // A count of sent bits cannot be negative, so -1 survives the replay only if no send has
   // written the field.
   NetConnection::smNetBitsSent = -1;
   EXPECT_EQ(replay("demotest:/live.dem"), live);
   EXPECT_EQ(NetConnection::smNetBitsSent, -1); // the playback sent nothing
}

TEST_F(DemoRecordTest, ARecordingOfAnEstablishedClientRestoresItsGhosts)
{
   object = new SimpleNetObject;
   ASSERT_TRUE(object->registerObject());
   // The ghost is brought up and changed before recording begins, so no recorded packet creates it
   // and the start block must carry it.
   server->activateGhosting();
   run(1000);
   object->setMessage("first change");
   run(500);
   ASSERT_EQ(client->getGhostsActive(), 1);

   ASSERT_TRUE(client->startDemoRecord("demotest:/late.dem"));
   std::vector<std::string> live;
   {
      ConsoleCapture capture;
      server->postNetEvent(new SimpleMessageEvent("hello"));
      run(500);
      object->setMessage("second change");
      run(500);
      live = clientLines(capture);
   }
   client->stopRecording();
   ASSERT_EQ(live, (std::vector<std::string>{"RMSG #  hello", "Got message: second change"}));

   // The restored ghost prints its state once as it is unpacked; the recorded packets then carry on from
   // the restored sequence numbers.
   live.insert(live.begin(), "Got message: first change");
   // Three lines are expected: the restored "first change", then the two recorded live. There is
   // no "started" line, since the ghost-always exchange was over before the recording began.
   EXPECT_EQ(replay("demotest:/late.dem"), live);
}

TEST_F(DemoRecordTest, ARecordingWithoutPacketsEndsAtTheFirstBlock)
{
   // No time is run between start and stop, so no packet arrives and no send moment passes; the
   // file holds just the version and the start block.
   ASSERT_TRUE(client->startDemoRecord("demotest:/empty.dem"));
   client->stopRecording();
   const std::vector<std::string> lines = framing("empty.dem");
   ASSERT_EQ(lines.size(), 2u);

   player = new DemoPlayer;
   player->registerObject();
   ASSERT_TRUE(player->replayDemoRecord("demotest:/empty.dem"));
   // The first call already finds the end: it returns false, reports completion and deletes the
   // player, all before the checks below.
   EXPECT_FALSE(player->processNextBlock());
   EXPECT_TRUE(player.isNull());
   EXPECT_EQ(DemoPlayer::completed(), 1u);
}

TEST_F(DemoRecordTest, BlocksOutOfRangeAreNotRecorded)
{
   ASSERT_TRUE(client->startDemoRecord("demotest:/sizes.dem"));
   // 4095 bytes is the largest packet that is recorded. The 4096-byte one is still processed but
   // leaves no block, so the 4095 block comes first in the file.
   for (U32 size : {4096u, 4095u})
   {
      std::vector<U8> bytes(size, 0);
      BitStream stream(bytes.data(), S32(size));
      client->processRawPacket(&stream);
   }
   // Refused for its type, not for its empty body: send moments are recorded as blocks of size 0
   // too. Of the five attempts in this test, two reach the file.
   client->recordBlock(16, 0, nullptr);
   client->recordBlock(2, 3, "abc");
   client->stopRecording();
   client->recordBlock(2, 3, "abc"); // after the end: nowhere to go

   const std::vector<std::string> lines = framing("sizes.dem");
   ASSERT_EQ(lines.size(), 4u);
   EXPECT_EQ(lines[2], "block 0 4095");
   EXPECT_EQ(lines[3], "block 2 3");
}

TEST_F(DemoRecordTest, FilesThatCannotBeOpenedAreRefused)
{
   player = new DemoPlayer;
   player->registerObject();
   EXPECT_FALSE(player->replayDemoRecord("demotest:/none.dem"));
   EXPECT_FALSE(player->replayDemoRecord(nullptr));
   // A plain file where the path needs a directory, so the recording cannot be created. The
   // temporary stream closes at the end of the statement, so the file exists before the next line.
   std::ofstream(dir / "blocker") << "x";
   EXPECT_FALSE(client->startDemoRecord("demotest:/blocker/x.dem"));
   EXPECT_FALSE(client->isRecording());
}

//-----------------------------------------------------------------------------
// Start blocks made by hand

namespace
{
   /// The fields of a start block a test sets; the rest are a fresh connection's.
   struct StartBlock
   {
      U32 lastSeqRecvd = 0;
      U32 highestAcked = 0;
      U32 lastSend = 0;
      // Packets sent and not yet acknowledged. It has to agree with the numbers above: the sound
      // block sends up to 12 with 10 acknowledged, which leaves 2.
      U32 inFlight = 0;
      U32 nextRecvSeq = 0;
      std::vector<std::pair<S32, std::string>> events;  ///< class id, message
      // May be listed in any index order, but the messages may not: {4095, 3} goes with the
      // message for 3 first.
      std::vector<std::pair<U32, S32>> ghosts;          ///< index, class id
      std::vector<std::string> ghostMessages;           ///< one per ghost, in index order
      bool cutInHalf = false;
      U32 lengthExtra = 0; ///< added to the length field
   };

   // Uses class group 0, the same group the bit sizes below are asked for. The lookup result is
   // dereferenced unchecked, so the name must be a registered class.
   S32 classIdOf(const char* name)
   {
      return AbstractClassRep::findClassRep(name)->getClassId(0);
   }

   // Builds the start block in memory first, because its length has to stand in front of it in the
   // file. Fields are found by position alone, so their order and widths must match what the
   // playback reads.
   void writeBlockFile(const std::string& path, const StartBlock& block)
   {
      ResizeBitStream s(4096);
      for (int i = 0; i < 32; ++i)
         s.write(U32(0));
      // The received number goes in twice, as the first and the sixth word, so the two places
      // agree whatever a test sets.
      for (U32 word : {block.lastSeqRecvd, block.highestAcked, block.lastSend, 0u, 0u, block.lastSeqRecvd})
         s.write(word);
      s.write(U8(1));
      s.write(F32(0));
      s.write(F32(0));
      for (int slot = 0; slot < 32; ++slot)
         s.writeFlag(false);
      s.write(block.inFlight);
      s.write(block.nextRecvSeq);
      // A true flag leads each event and a false flag ends the list, so no count is stored. No
      // sequence numbers are stored either; playback derives them from nextRecvSeq.
      for (const auto& [classId, message] : block.events)
      {
         s.writeFlag(true);
         s.writeInt(classId, S32(AbstractClassRep::getNetClassBitSize(0, AbstractClassRep::NetClassTypeEvent)));
         s.writeString(message.c_str());
         s.validate();
      }
      s.writeFlag(false);
      s.write(U32(7)); // ghosting sequence
      for (const auto& [index, classId] : block.ghosts)
      {
         s.writeFlag(true);
         // Twelve bits hold 0 to 4095, which makes 4095 the highest index a test can write.
         s.writeInt(S32(index), 12);
         s.writeInt(classId, S32(AbstractClassRep::getNetClassBitSize(0, AbstractClassRep::NetClassTypeObject)));
      }
      s.writeFlag(false);
      // No flags or count here: the reader knows how many to expect from the ghost list just
      // ended.
      for (const std::string& message : block.ghostMessages)
         s.writeString(message.c_str());

      U32 length = s.getPosition();
      // Halves both the length field and the bytes written, so the file agrees with itself and the
      // shortage shows only when the contents run out. lengthExtra changes the field alone, which
      // then promises more bytes than follow.
      if (block.cutInHalf)
         length /= 2;
      std::ofstream out(path, std::ios::binary);
      const U32 version = 0;
      const U32 field = length + block.lengthExtra;
      out.write(reinterpret_cast<const char*>(&version), 4);
      out.write(reinterpret_cast<const char*>(&field), 4);
      out.write(reinterpret_cast<const char*>(s.getBuffer()), length);
   }
}

TEST_F(DemoRecordTest, ASoundStartBlockRestoresGhostsAndNumbersWaitingEvents)
{
   StartBlock block;
   block.lastSeqRecvd = 40;
   block.lastSend = 12;
   block.highestAcked = 10;
   block.inFlight = 2;
   block.nextRecvSeq = 9;
   block.events = {{classIdOf("SimpleMessageEvent"), "one"}, {classIdOf("SimpleMessageEvent"), "two"}};
   // Listed with the higher index first on purpose, to show that the messages are still matched by
   // index.
   block.ghosts = {{4095, classIdOf("SimpleNetObject")}, {3, classIdOf("SimpleNetObject")}};
   block.ghostMessages = {"at three", "at the top"};
   writeBlockFile(dir / "sound.dem", block);

   ConsoleCapture capture;
   player = new DemoPlayer;
   player->registerObject();
   ASSERT_TRUE(player->replayDemoRecord("demotest:/sound.dem"));
   EXPECT_EQ(player->getLastSeqRecvd(), 40u);
   EXPECT_EQ(player->notifyQueueLength(), 2u);
   // The waiting events follow the next expected one, in queue order.
   EXPECT_EQ(player->waitingSequences(), (std::vector<S32>{10, 11}));
   // Restoring the waiting events does not move the expected number: 9 is still missing, and 10
   // and 11 wait behind it.
   EXPECT_EQ(player->nextRecvEventSeq(), 9);
   auto* low = dynamic_cast<SimpleNetObject*>(player->resolveGhost(3));
   auto* top = dynamic_cast<SimpleNetObject*>(player->resolveGhost(4095));
   ASSERT_TRUE(low && top);
   EXPECT_STREQ(low->getMessage(), "at three");
   EXPECT_STREQ(top->getMessage(), "at the top");
   EXPECT_TRUE(low->isGhost());
   EXPECT_EQ(player->getGhostsActive(), 2);
   EXPECT_EQ(player->getGhostingSequence(), 7u);
   EXPECT_EQ(clientLines(capture), (std::vector<std::string>{"Got message: at three", "Got message: at the top"}));
}

TEST_F(DemoRecordTest, UnsoundStartBlocksAreRefused)
{
   const S32 objectBits = S32(AbstractClassRep::getNetClassBitSize(0, AbstractClassRep::NetClassTypeObject));
   const U32 objectCount = AbstractClassRep::getNetClassCount(0, AbstractClassRep::NetClassTypeObject);
   // The first id past the known classes, if the field can hold it. With 5 classes in 3 bits that
   // is 5; with 8 classes in 3 bits each pattern names a class, and -1 selects the fallback below.
   const S32 noObjectClass = objectCount < (1u << objectBits) ? S32(objectCount) : -1;
   const S32 simple = classIdOf("SimpleNetObject");
   const S32 message = classIdOf("SimpleMessageEvent");

   struct Case
   {
      const char* what;
      std::function<void(StartBlock&)> spoil;
   } cases[] = {
      {"more packets in flight than were sent", [](StartBlock& b) { b.lastSend = 3, b.highestAcked = 1, b.inFlight = 3; }},
      {"acknowledged beyond what was sent", [](StartBlock& b) { b.lastSend = 1, b.highestAcked = 5; }},
      {"a window wider than a sender keeps", [](StartBlock& b) { b.lastSend = 40, b.inFlight = 31; }},
      {"a ghost class that does not exist",
       [&](StartBlock& b) {
          b.ghosts = {{1, noObjectClass < 0 ? 0 : noObjectClass}};
          b.ghostMessages = {"x"};
          if (noObjectClass < 0)
             b.cutInHalf = true; // every id names a class: refuse by another way
       }},
      {"one ghost index twice",
       [&](StartBlock& b) {
          // Both messages are supplied, so the repeated index is the one thing wrong with the
          // block.
          b.ghosts = {{1, simple}, {1, simple}};
          b.ghostMessages = {"x", "y"};
       }},
      {"an event the client would never receive",
       [](StartBlock& b) { b.events = {{classIdOf("FileDownloadRequestEvent"), ""}}; }},
      {"more waiting events than may be outstanding",
       [&](StartBlock& b) { b.events.assign(127, {message, "m"}); }},
      {"a block cut short",
       [&](StartBlock& b) {
          b.ghosts = {{1, simple}};
          b.ghostMessages = {std::string(200, 'g')};
          b.cutInHalf = true;
       }},
      {"a length beyond the file", [](StartBlock& b) { b.lengthExtra = 1; }},
      {"a next sequence near the wrap", [](StartBlock& b) { b.nextRecvSeq = 0x7FFFFFF0u; }},
   };
   for (const Case& c : cases)
   {
      // Each case starts from a block with one ghost at index 2 and then spoils it, so the cases
      // that leave the ghosts alone are refused with a restorable ghost present.
      StartBlock block;
      block.ghosts = {{2, simple}};
      block.ghostMessages = {"kept"};
      c.spoil(block);
      writeBlockFile(dir / "bad.dem", block);
      // A refused playback leaves the player alive, unlike a finished one, so it can be questioned
      // below and has to be deleted by hand.
      SimObjectPtr<DemoPlayer> bad = new DemoPlayer;
      bad->registerObject();
      EXPECT_FALSE(bad->replayDemoRecord("demotest:/bad.dem")) << c.what;
      EXPECT_FALSE(bad->isPlayingBack()) << c.what;
      EXPECT_EQ(bad->resolveGhost(1), nullptr) << c.what; // nothing half-made is left in the table
      bad->deleteObject();
   }
}
