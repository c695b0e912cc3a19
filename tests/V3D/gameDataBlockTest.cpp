// Datablocks to a client: sixteen events in flight through a lossy wire, the end of a transmission each
// way, what a client does with a datablock it already has (of the same class or another), the local
// client's pass through the network form, and a preload that cannot go on.
#include "gameLink.h"
#include "gameTestSupport.h"

#include "V3D/gameConnectionEvents.h"
#include "console/consoleCapture.h"
#include "console/objects/simDatablock.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

/// A datablock with one value that travels; counts what is done to each one.
class TestSendData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   void packData(BitStream* stream) override
   {
      Parent::packData(stream);
      stream->write(value);
   }
   void unpackData(BitStream* stream) override
   {
      Parent::unpackData(stream);
      stream->read(&value);
      unpacks++;
   }
   bool preload(bool server, String& errorStr) override
   {
      preloads++;
      if (sFailWith)
      {
         errorStr = sFailWith;
         if (sMissingFile)
            NetConnection::reportMissingFile(sMissingFile);
         return false;
      }
      return Parent::preload(server, errorStr);
   }
   static void initPersistFields()
   {
      addField("value", TypeS32, Offset(value, TestSendData));
      Parent::initPersistFields();
   }

   S32 value = 0;
   U32 unpacks = 0;
   U32 preloads = 0;
   /// Every preload fails with this text (null: it succeeds), reporting the file as missing when one is named.
   static const char* sFailWith;
   static const char* sMissingFile;

   DECLARE_CONOBJECT(TestSendData);
};

IMPLEMENT_CO_DATABLOCK_V1(TestSendData);
const char* TestSendData::sFailWith = nullptr;
const char* TestSendData::sMissingFile = nullptr;

namespace
{
   /// What the client's connection is told, in order.
   std::vector<std::string>& clientLog()
   {
      static std::vector<std::string> log;
      return log;
   }

   /// A client link that writes down each end of a transmission it receives.
   class LoggingLink : public GameLink
   {
      typedef GameLink Parent;

   public:
      void handleGhostMessage(S32 message, U32 sequence, U32 ghostCount) override
      {
         if (message == DataBlocksDone)
            clientLog().push_back("done " + std::to_string(sequence));
         GameLink::handleGhostMessage(message, sequence, ghostCount);
      }
      DECLARE_CONOBJECT(LoggingLink);
   };
}

IMPLEMENT_CONOBJECT(LoggingLink);

namespace
{
   /// The server's datablock events that are queued or in packets not yet acknowledged.
   class CountingLink : public GameLink
   {
      typedef GameLink Parent;

   public:
      U32 dataBlockEventsInFlight() const
      {
         U32 count = 0;
         auto isDataBlock = [](const NetEventNote* note) {
            return dynamic_cast<const SimDataBlockEvent*>(note->mEvent) != nullptr;
         };
         for (const NetEventNote* note = mSendEventQueueHead; note; note = note->mNextEvent)
            count += isDataBlock(note);
         for (const PacketNotify* packet = mNotifyQueueHead; packet; packet = packet->nextPacket)
            for (const NetEventNote* note = packet->eventList; note; note = note->mNextEvent)
               count += isDataBlock(note);
         return count;
      }
      DECLARE_CONOBJECT(CountingLink);
   };
}

IMPLEMENT_CONOBJECT(CountingLink);

namespace
{
   class GameDataBlockTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         clientLog().clear();
         Con::evaluate("function onDataBlockObjectReceived(%index, %total) { $received = $received @ %index @ \"/\" @ %total @ \" \"; }"
                       "function GameConnection::onDataBlocksDone(%this, %sequence) { $done = $done @ %sequence @ \" \"; }");
         Con::setVariable("$received", "");
         Con::setVariable("$done", "");
         client = new LoggingLink;
         server = new CountingLink;
         ASSERT_TRUE(client->registerObject());
         ASSERT_TRUE(server->registerObject());
         linkPair(client, server);
      }
      void TearDown() override
      {
         for (SimObjectPtr<GameLink>* connection : {&client, &server})
            if (*connection)
               (*connection)->deleteObject();
         for (SimObjectPtr<TestSendData>& block : blocks)
            if (block)
               block->deleteObject();
      }

      TestSendData* addDataBlock(S32 value)
      {
         auto* block = new TestSendData;
         block->value = value;
         EXPECT_TRUE(block->assignId());
         EXPECT_TRUE(block->registerObject());
         blocks.emplace_back(block);
         return block;
      }

      void exchange(const std::function<bool(size_t)>& drop = {}) { exchangePackets(client, server, drop); }

      U32 inFlight() const { return static_cast<CountingLink*>(server.getObject())->dataBlockEventsInFlight(); }

      SimObjectPtr<GameLink> client;
      SimObjectPtr<GameLink> server;
      std::vector<SimObjectPtr<TestSendData>> blocks;
   };
}

TEST_F(GameDataBlockTest, FortyDataBlocksThroughALossyWireKeepSixteenInFlightAndEndOnce)
{
   for (S32 i = 0; i < 40; ++i)
      addDataBlock(i);
   server->transmitDataBlocks(1);
   EXPECT_EQ(inFlight(), 16u);

   std::mt19937 random(20);
   std::bernoulli_distribution lost(0.2);
   U32 most = 0;
   for (int round = 0; round < 400 && Con::getVariable("$done")[0] == 0; ++round)
   {
      exchange([&](size_t) { return lost(random); });
      most = std::max(most, inFlight());
   }
   EXPECT_EQ(most, 16u);
   EXPECT_EQ(inFlight(), 0u);
   EXPECT_STREQ(Con::getVariable("$done"), "1 ");

   // Each datablock once, in order, and the end after the last.
   std::string expected;
   for (int i = 0; i < 40; ++i)
      expected += std::to_string(i) + "/40 ";
   EXPECT_EQ(std::string(Con::getVariable("$received")), expected);
   EXPECT_EQ(clientLog(), std::vector<std::string>{"done 1"});
   EXPECT_EQ(server->getDataBlockKey(), S32(blocks.back()->getModifiedKey()));

   // Nothing changed since: the next transmission is its end alone.
   Con::setVariable("$received", "");
   server->transmitDataBlocks(2);
   EXPECT_EQ(inFlight(), 0u);
   for (int round = 0; round < 10; ++round)
      exchange();
   EXPECT_STREQ(Con::getVariable("$received"), "");
   EXPECT_EQ(clientLog(), (std::vector<std::string>{"done 1", "done 2"}));
   EXPECT_STREQ(Con::getVariable("$done"), "1 2 ");

   // One changed: only it travels, in place (the client's copy is the server's object here).
   addDataBlock(99); // moves the modification counter past the last key handed out
   blocks[5]->value = 555;
   blocks[5]->setDataField(StringTable::insert("value"), nullptr, "555");
   server->transmitDataBlocks(3);
   for (int round = 0; round < 10; ++round)
      exchange();
   EXPECT_EQ(std::string(Con::getVariable("$received")), "5/41 40/41 ");
   EXPECT_EQ(blocks[5]->value, 555);
}

TEST_F(GameDataBlockTest, AnEventOfAnOldSequenceLetsNothingMoreGo)
{
   for (S32 i = 0; i < 20; ++i)
      addDataBlock(i);
   server->transmitDataBlocks(1);
   // A new transmission starts before the first is delivered.
   server->transmitDataBlocks(2);
   for (int round = 0; round < 40; ++round)
      exchange();
   // The first sequence's deliveries send nothing more and end nothing; the second ends once.
   EXPECT_STREQ(Con::getVariable("$done"), "2 ");
   EXPECT_EQ(clientLog(), std::vector<std::string>{"done 2"});
}

TEST_F(GameDataBlockTest, ALocalClientsDataBlocksPassThroughTheirNetworkForm)
{
   TestSendData* first = addDataBlock(7);
   TestSendData* second = addDataBlock(8);
   auto* local = new GameConnection;
   ASSERT_TRUE(local->registerObject());
   ASSERT_STREQ(local->connectLocal(), "");
   SimObjectPtr<GameConnection> localClient = local;
   auto* localServer = static_cast<GameConnection*>(local->getRemoteConnection());
   ASSERT_NE(localServer, nullptr);

   localServer->transmitDataBlocks(4);
   EXPECT_EQ(first->unpacks, 1u);
   EXPECT_EQ(second->unpacks, 1u);
   EXPECT_EQ(first->value, 7);
   EXPECT_EQ(first->preloads, 1u);
   EXPECT_STREQ(Con::getVariable("$received"), "0/2 1/2 ");
   // The end goes to the client and its answer back, packet by packet.
   for (int round = 0; round < 8; ++round)
   {
      Platform::advanceTime(64);
      Sim::advanceTime(64);
      localServer->checkPacketSend(true);
      local->checkPacketSend(true);
   }
   EXPECT_STREQ(Con::getVariable("$done"), "4 ");
   local->deleteObject();
   EXPECT_TRUE(localClient.isNull());
}

TEST_F(GameDataBlockTest, ALocalClientsSoundProfileKeepsItsDescription)
{
   Con::evaluate("datablock SFXDescription(LocalHearing) { volume = 0.5; };"
                 "datablock SFXProfile(LocalShot) { filename = \"shot\"; description = LocalHearing; };");
   auto* profile = dynamic_cast<SFXProfile*>(Sim::findObject("LocalShot"));
   auto* description = dynamic_cast<SFXDescription*>(Sim::findObject("LocalHearing"));
   ASSERT_NE(profile, nullptr);
   ASSERT_NE(description, nullptr);
   auto* local = new GameConnection;
   ASSERT_TRUE(local->registerObject());
   ASSERT_STREQ(local->connectLocal(), "");
   auto* localServer = static_cast<GameConnection*>(local->getRemoteConnection());
   ASSERT_NE(localServer, nullptr);

   // The profile takes its own network form in place, which names the description by id only.
   localServer->transmitDataBlocks(5);
   EXPECT_EQ(profile->getDescription(), description);
   local->deleteObject();
   profile->deleteObject();
   description->deleteObject();
}

namespace
{
   /// The bytes of a datablock event as a server packs one: id, class id, index, total, then the data.
   std::vector<U8> dataBlockEvent(NetConnection* connection, U32 id, S32 classId, const std::function<void(BitStream*)>& data)
   {
      std::vector<U8> bytes(256);
      BitStream stream(bytes.data(), S32(bytes.size()));
      stream.writeFlag(true);
      stream.writeInt(S32(id - 3), 10);
      stream.writeInt(classId, S32(AbstractClassRep::getNetClassBitSize(connection->getNetClassGroup(),
                                                                        AbstractClassRep::NetClassTypeDataBlock)));
      stream.writeInt(0, 10);
      stream.writeInt(1, 11);
      data(&stream);
      return bytes;
   }

   S32 dataBlockClassId(const char* name)
   {
      return AbstractClassRep::findClassRep(name)->getClassId(0);
   }
}

TEST_F(GameDataBlockTest, ADataBlockOfAnotherClassTakesTheIdAndTheOldOneLivesOnWithTheConnection)
{
   // The client holds a datablock of another class, which a ghost points at.
   auto* old = new TestGameData;
   ASSERT_TRUE(old->assignId());
   ASSERT_TRUE(old->registerObject());
   const U32 id = old->getId();
   SimObjectPtr<TestGameData> oldAlive = old;
   auto* ghost = new TestGameObject;
   ghost->markAsGhost(0);
   ASSERT_TRUE(ghost->setDataBlock(old));
   ASSERT_TRUE(ghost->registerObject());
   client->addObject(ghost);

   ConsoleCapture capture;
   std::vector<U8> bytes = dataBlockEvent(client, id, dataBlockClassId("TestSendData"), [](BitStream* s) { s->write(S32(31)); });
   BitStream stream(bytes.data(), S32(bytes.size()));
   SimDataBlockEvent event;
   NetConnection::clearLastError();
   event.unpack(client, &stream);
   ASSERT_STREQ(NetConnection::getLastError(), "");
   event.process(client);

   auto* received = dynamic_cast<TestSendData*>(Sim::findObject(SimObjectId(id)));
   ASSERT_NE(received, nullptr);
   EXPECT_EQ(received->value, 31);
   EXPECT_EQ(received->getGroup(), client.getObject());
   // The old one is off the id and out of the datablock group, still what the ghost points at.
   ASSERT_FALSE(oldAlive.isNull());
   EXPECT_NE(old->getId(), id);
   EXPECT_EQ(old->getGroup(), client.getObject());
   EXPECT_EQ(ghost->getDataBlock(), old);
   EXPECT_TRUE(capture.contains("A 'TestGameData' datablock with id: " + std::to_string(id) +
                                " already existed. Clobbering it with new 'TestSendData' datablock from server."))
      << capture.text();
   // Both go with the connection.
   client->deleteObject();
   EXPECT_TRUE(oldAlive.isNull());
   EXPECT_EQ(Sim::findObject(SimObjectId(id)), nullptr);
}

TEST_F(GameDataBlockTest, AClassIdThatNamesNoDataBlockIsAPacketError)
{
   const S32 classCount =
      S32(AbstractClassRep::getNetClassCount(client->getNetClassGroup(), AbstractClassRep::NetClassTypeDataBlock));
   const S32 bits = S32(AbstractClassRep::getNetClassBitSize(client->getNetClassGroup(), AbstractClassRep::NetClassTypeDataBlock));
   if (classCount >= (1 << bits))
      GTEST_SKIP() << "every class id names a datablock class";
   std::vector<U8> bytes = dataBlockEvent(client, 700, (1 << bits) - 1, [](BitStream*) {});
   BitStream stream(bytes.data(), S32(bytes.size()));
   SimDataBlockEvent event;
   NetConnection::clearLastError();
   event.unpack(client, &stream);
   EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet in SimDataBlockEvent::unpack()");
   event.process(client); // nothing to process
   EXPECT_EQ(Sim::findObject(SimObjectId(700)), nullptr);
   NetConnection::clearLastError();
}

TEST_F(GameDataBlockTest, APreloadThatCannotGoOnFailsTheConnectionWithItsText)
{
   struct Case
   {
      const char* name;
      const char* failWith;
      const char* missingFile;
      const char* error;      ///< the packet error the connection ends with
      bool asksForFiles;
   };
   const Case cases[] = {
      {"no text", "", nullptr, "Invalid packet. (object preload)", false},
      {"a text and no missing file", "TestSendData: broken", nullptr, "TestSendData: broken", false},
      {"a missing file", "TestSendData: no file", "art/missing.dts", "", true},
   };
   U32 id = 900;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      std::vector<U8> bytes = dataBlockEvent(client, ++id, dataBlockClassId("TestSendData"), [](BitStream* s) { s->write(S32(1)); });
      BitStream stream(bytes.data(), S32(bytes.size()));
      SimDataBlockEvent event;
      NetConnection::clearLastError();
      event.unpack(client, &stream);
      // The datablock is preloaded as it is received.
      TestSendData::sFailWith = c.failWith;
      TestSendData::sMissingFile = c.missingFile;
      event.process(client);
      ASSERT_NE(dynamic_cast<TestSendData*>(Sim::findObject(SimObjectId(id))), nullptr);
      EXPECT_STREQ(NetConnection::getLastError(), c.error);
      EXPECT_EQ(client->hasQueuedEvents(), c.asksForFiles);
      if (c.asksForFiles)
      {
         // Nothing new came: the retry fails with the first failure's text.
         client->preloadNextDataBlock(false);
         EXPECT_STREQ(NetConnection::getLastError(), "TestSendData: no file");
      }
      NetConnection::clearLastError();
      TestSendData::sFailWith = nullptr;
      client->preloadNextDataBlock(true);
      EXPECT_FALSE(client->hasWaitingDataBlocks());
      exchange();
   }
}

TEST_F(GameDataBlockTest, ADataBlockDeletedAfterItsEventWasPostedIsSentAsNothing)
{
   for (S32 i = 0; i < 5; ++i)
      addDataBlock(i);
   server->transmitDataBlocks(3);
   blocks[2]->deleteObject();
   for (int round = 0; round < 10; ++round)
      exchange();
   EXPECT_STREQ(Con::getVariable("$received"), "0/5 1/5 3/5 4/5 ");
   EXPECT_STREQ(Con::getVariable("$done"), "3 ");
}
