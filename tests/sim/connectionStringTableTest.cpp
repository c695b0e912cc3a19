// Tagged strings on connections: the table's growth, the 32-slot map and its mapping events, the packing
// of strings and string handles, and expanding a tagged text with its arguments.
#include "netTestSupport.h"

#include "console/consoleCapture.h"
#include "sim/connectionStringTable.h"
#include "sim/netStringTable.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
   std::string tag(U32 id)
   {
      return std::string(1, StringTagPrefixByte) + std::to_string(id);
   }
}

TEST(NetStringTable, OneTextTwiceIsOneIdWithTwoReferences)
{
   NetStringTable table;
   const U32 id = table.addString("twice");
   EXPECT_EQ(table.addString("twice"), id);
   EXPECT_EQ(table.getRefCount(id), 2u);
   table.removeString(id);
   table.removeString(id);
   EXPECT_EQ(table.lookupString(id), nullptr);
   EXPECT_EQ(table.addString("again"), id);
}

TEST(NetStringTable, TakingTheLastFreeEntryDoublesTheTable)
{
   NetStringTable table;
   EXPECT_EQ(table.getTableSize(), 16u);
   for (int i = 1; i <= 14; ++i)
      EXPECT_EQ(table.addString(("s" + std::to_string(i)).c_str()), U32(i));
   EXPECT_EQ(table.getTableSize(), 16u);
   EXPECT_EQ(table.addString("s15"), 15u);
   EXPECT_EQ(table.getTableSize(), 32u);
   EXPECT_EQ(table.addString("s16"), 16u);
}

TEST(NetStringTable, ExpandFillsNumberedPlaceholders)
{
   NetStringTable table;
   const U32 format = table.addString("%1 hit %2");
   const U32 named = table.addString("Alice");
   const std::string namedExpanded = tag(named) + " Alice";
   struct Case
   {
      std::vector<const char*> args;
      std::string text;
   };
   const Case cases[] = {
      {{"Bob"}, "Bob hit "},                       // the missing %2 is dropped
      {{"Bob", "Carol"}, "Bob hit Carol"},
      {{namedExpanded.c_str(), "Bob"}, "Alice hit Bob"}, // a tagged argument gives its text
      {{}, " hit "},
   };
   for (const Case& c : cases)
   {
      char buffer[256];
      table.expandString(format, buffer, sizeof(buffer), S32(c.args.size()), c.args.data());
      EXPECT_EQ(std::string(buffer), tag(format) + " " + c.text);
   }

   char buffer[256];
   const U32 percent = table.addString("100%% and %x and 50%");
   table.expandString(percent, buffer, sizeof(buffer), 0, nullptr);
   EXPECT_EQ(std::string(buffer), tag(percent) + " 100% and x and 50");
   table.expandString(9999, buffer, sizeof(buffer), 0, nullptr);
   EXPECT_EQ(std::string(buffer), tag(9999) + " <NULL>");
   table.expandString(format, buffer, 8, 1, std::vector<const char*>{"Bob"}.data());
   EXPECT_EQ(std::string(buffer), (tag(format) + " Bob hit").substr(0, 7));
}

TEST(ConnectionStringTable, StringsPackByKind)
{
   WireConnection *client, *server;
   makeWirePair(&client, &server);
   struct Case
   {
      std::string text;
      U32 kind;
      U32 bits; // after the kind
   };
   const Case cases[] = {
      {"", 0, 0},
      {"5", 3, 1 + 1 + 7},
      {"-127", 3, 1 + 1 + 7},
      {"128", 3, 1 + 2 + 15},
      {"-40000", 3, 1 + 2 + 31},
      {"2147483647", 3, 1 + 2 + 31},
      {"-2147483648", 1, 0}, // its magnitude would need 32 bits: sent as text
      {"05", 1, 0},
      {"+5", 1, 0},
      {"5 ", 1, 0},
      {"99999999999", 1, 0},
      {std::string(1, StringTagPrefixByte) + "5", 2, 5},
      {std::string(1, StringTagPrefixByte) + "31", 2, 5},
      {std::string(1, StringTagPrefixByte) + "32", 1, 0}, // not a slot: sent as text
      {"hello world", 1, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      U8 buffer[512] = {};
      BitStream stream(buffer, sizeof(buffer));
      client->packString(&stream, c.text.c_str());
      const U32 written = stream.getCurPos();
      stream.setCurPos(0);
      EXPECT_EQ(U32(stream.readInt(2)), c.kind);
      if (c.kind != 1)
         EXPECT_EQ(written, 2 + c.bits);
      stream.setCurPos(0);
      char text[1024];
      server->unpackString(&stream, text);
      EXPECT_EQ(std::string(text), c.text);
      EXPECT_EQ(stream.getCurPos(), written);
   }
   client->deleteObject();
   server->deleteObject();
}

TEST(ConnectionStringTable, The33rdIdEvictsTheLeastRecentlyUsedSlot)
{
   WireConnection *client, *server;
   makeWirePair(&client, &server);
   ConnectionStringTable* map = client->getStringTable();
   ASSERT_NE(map, nullptr);
   std::vector<U32> ids;
   for (int i = 0; i < 33; ++i)
      ids.push_back(netStringTable()->addString(("slot text " + std::to_string(i)).c_str()));
   for (int i = 0; i < 32; ++i)
      EXPECT_EQ(map->checkString(ids[i]), U32(i));
   map->checkString(ids[0]); // slot 0 is used again: slot 1 is now the least recently used
   bool received = true;
   EXPECT_EQ(map->checkString(ids[32], &received), 1u);
   EXPECT_FALSE(received);
   EXPECT_EQ(map->lookupSlot(ids[1]), 0u); // no longer mapped

   ConsoleCapture capture;
   for (int i = 0; i < 6; ++i) // the 33 mappings take a few packets; the server acknowledges them
   {
      client->checkPacketSend(true);
      server->checkPacketSend(true);
   }
   EXPECT_TRUE(capture.contains("Mapping string: slot text 32 to index: 1"));
   EXPECT_EQ(server->getStringTable()->lookupRemote(1), ids[32]);
   EXPECT_EQ(server->getStringTable()->lookupRemote(0), ids[0]);
   map->checkString(ids[32], &received);
   EXPECT_TRUE(received);

   // A handle goes as its slot once the peer has the mapping, as text before.
   U8 buffer[64] = {};
   BitStream stream(buffer, sizeof(buffer));
   client->packNetStringHandle(&stream, ids[32]);
   EXPECT_EQ(stream.getCurPos(), 2u + 5u);
   stream.setCurPos(0);
   const U32 received32 = server->unpackNetStringHandle(&stream);
   EXPECT_EQ(received32, ids[32]);
   netStringTable()->removeString(received32);

   const U32 fresh = netStringTable()->addString("not yet mapped");
   stream.setCurPos(0);
   client->packNetStringHandle(&stream, fresh);
   stream.setCurPos(0);
   const U32 freshReceived = server->unpackNetStringHandle(&stream);
   EXPECT_EQ(freshReceived, fresh); // one process, one table: the text finds the same id
   netStringTable()->removeString(freshReceived);

   stream.setCurPos(0);
   client->packNetStringHandle(&stream, 0);
   EXPECT_EQ(stream.getCurPos(), 1u);
   stream.setCurPos(0);
   EXPECT_EQ(server->unpackNetStringHandle(&stream), 0u);

   client->deleteObject();
   server->deleteObject();
   // The maps released their references: only the test's own remain.
   for (U32 id : ids)
   {
      EXPECT_EQ(netStringTable()->getRefCount(id), 1u);
      netStringTable()->removeString(id);
   }
   netStringTable()->removeString(fresh);
}
