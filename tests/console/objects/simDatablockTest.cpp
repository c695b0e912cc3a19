/*
 * Checks how datablocks receive ids and modified keys, how they are written and preloaded, and how
 * script objects and groups report being added and removed. The id and key counters and the
 * datablock group are shared by the whole process, so the fixture empties them around each test;
 * exact numbers such as id 3 and key 1 hold only because of that. declare() names a datablock,
 * gives it an id from the range and then registers it, in that order. The callback test instead
 * records what scripts would be told through logCallback into eventLog().
 */
#include "console/consoleTypes.h"
#include "console/objects/scriptObject.h"
#include "console/objects/simDatablock.h"
#include "console/consoleCapture.h"
#include "core/stream/memStream.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace simtest;

// A datablock with one declared field, whose preload can be told to fail.
class SimDatablockTestData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   S32 mSize = 0;
   // A plain member and not a script field, so it is set from the test and does not appear in the
   // written text.
   bool mRefusePreload = false;
   U32 mPreloads = 0;

   static void initPersistFields()
   {
      Parent::initPersistFields();
      addField("size", TypeS32, Offset(mSize, SimDatablockTestData));
   }
   bool preload(bool server, String& errorStr) override
   {
      VARNOK_UNUSED(server);
      // Counted before the decision, so a refused preload counts as well.
      mPreloads++;
      if (mRefusePreload)
         errorStr = "refused on purpose";
      return !mRefusePreload;
   }
   DECLARE_CONOBJECT(SimDatablockTestData);
};
IMPLEMENT_CO_DATABLOCK_V1(SimDatablockTestData);

namespace
{
   // Returns the bytes object->write() produces. The length comes from the stream, so the text
   // needs no terminating zero.
   std::string written(SimObject* object)
   {
      MemStream stream(1024);
      object->write(stream, 0);
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
   }

   SimDatablockTestData* declare(const char* name)
   {
      SimDatablockTestData* block = new SimDatablockTestData;
      block->assignName(name);
      // The id has to be settled before registration, because registering puts the object under
      // the id it then has.
      EXPECT_TRUE(block->assignId());
      EXPECT_TRUE(block->registerObject());
      return block;
   }
}

class SimDatablockTest : public SimTest
{
protected:
   void SetUp() override
   {
      // Every test starts from an empty datablock group with fresh counters.
      callGlobal({"deleteDataBlocks"});
      SimTest::SetUp();
   }
   void TearDown() override
   {
      // The fixture's own objects go first and the datablocks after them, so later tests find
      // neither.
      SimTest::TearDown();
      callGlobal({"deleteDataBlocks"});
   }
};

TEST_F(SimDatablockTest, IdsAndKeysCountFromTheStartOfTheRange)
{
   SimDatablockTestData* first = declare("FirstData");
   SimDatablockTestData* second = declare("SecondData");
   EXPECT_EQ(first->getId(), 3u);
   EXPECT_EQ(first->getModifiedKey(), 1u);
   EXPECT_EQ(second->getId(), 4u);
   EXPECT_EQ(second->getModifiedKey(), 2u);
   EXPECT_EQ(first->getGroup(), Sim::getDataBlockGroup());
   EXPECT_EQ(Sim::getDataBlockGroup()->size(), 2u);

   // A declared field takes the counter's value, then the counter moves on.
   first->setDataField(ste("size"), nullptr, "5");
   // The numbers fit a counter that registration raises before taking it and a field write takes
   // before raising it. After two datablocks it stands at 2; the write gives first a 2 and leaves
   // 3; registering third raises it to 4.
   EXPECT_EQ(first->getModifiedKey(), 2u);
   SimDatablockTestData* third = declare("ThirdData");
   EXPECT_EQ(third->getModifiedKey(), 4u);

   // A preset id in the range stays.
   SimDatablockTestData* preset = new SimDatablockTestData;
   preset->setId(500);
   EXPECT_TRUE(preset->assignId());
   EXPECT_EQ(preset->getId(), 500u);
   ASSERT_TRUE(preset->registerObject());

   // The command deletes the four datablocks and sets both counters back, so the next one gets id
   // 3 and key 1 again. The old pointers are dead from here on, which is why the check goes by
   // name.
   callGlobal({"deleteDataBlocks"});
   EXPECT_EQ(Sim::getDataBlockGroup()->size(), 0u);
   EXPECT_EQ(Sim::findObject("FirstData"), nullptr);
   SimDatablockTestData* again = declare("AgainData");
   EXPECT_EQ(again->getId(), 3u);
   EXPECT_EQ(again->getModifiedKey(), 1u);
}

TEST_F(SimDatablockTest, AFullRangeRefusesFurtherDatablocks)
{
   // Both ends are included, which makes 1024 datablocks: ids 3 to 1026, given the first id of 3
   // expected in the test above.
   for (U32 i = DataBlockObjectIdFirst; i <= DataBlockObjectIdLast; ++i)
   {
      SimDatablockTestData* block = new SimDatablockTestData;
      ASSERT_TRUE(block->assignId());
      ASSERT_TRUE(block->registerObject());
   }
   EXPECT_EQ(Sim::getDataBlockGroup()->size(), 1024u);

   ConsoleCapture capture;
   SimDatablockTestData* extra = new SimDatablockTestData;
   EXPECT_FALSE(extra->assignId());
   EXPECT_EQ(extra->getId(), 0u);
   ASSERT_EQ(capture.all().size(), 1u);
   EXPECT_EQ(capture.all()[0].level, U32(ConsoleLogEntry::Error));
   // It never got an id and was not registered, so a plain delete is enough where registered
   // objects use deleteObject().
   delete extra;
   // The message object range stays free.
   EXPECT_EQ(Sim::findObjectById(MessageObjectIdFirst), nullptr);
}

TEST_F(SimDatablockTest, DatablocksOutsideTheRangeAreWrittenAsObjects)
{
   SimDatablockTestData* crate = new SimDatablockTestData;
   crate->assignName("Crate");
   // An id set by hand inside the range is enough to be treated as a datablock, without
   // assignId().
   crate->setId(7);
   ASSERT_TRUE(crate->registerObject());
   crate->mSize = 3;
   EXPECT_EQ(written(crate), "datablock SimDatablockTestData(Crate) {\r\n"
                             "   canSaveDynamicFields = \"1\";\r\n"
                             "   Enabled = \"1\";\r\n"
                             "   size = \"3\";\r\n"
                             "};\r\n");

   SimDatablockTestData* outside = new SimDatablockTestData;
   outside->assignName("OutsideCrate");
   // This id lies beyond the range: registration succeeds, but the object joins no group and is
   // written with "new". No group will delete it, so the test does.
   outside->setId(20000);
   ASSERT_TRUE(outside->registerObject());
   EXPECT_EQ(outside->getGroup(), nullptr);
   // 43 is the length of the expected text, with the line ending counted as two characters and one
   // space after it. Another class or object name needs another number.
   EXPECT_EQ(written(outside).substr(0, 43), "new SimDatablockTestData(OutsideCrate) {\r\n ");
   outside->deleteObject();
}

TEST_F(SimDatablockTest, ClientPreloadWalksEveryDatablockAndReportsFailures)
{
   SimDatablockTestData* good = declare("GoodPreload");
   SimDatablockTestData* bad = declare("BadPreload");
   bad->mRefusePreload = true;
   ConsoleCapture capture;
   callGlobal({"preloadClientDataBlocks"});
   EXPECT_EQ(good->mPreloads, 1u);
   EXPECT_EQ(bad->mPreloads, 1u);
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Failed to preload client datablock, BadPreload: refused on purpose"}));
   // A client preload that fails is only reported; the datablock stays, unlike one whose preload
   // fails while it is being declared.
   EXPECT_EQ(Sim::findObject("BadPreload"), bad);
}

// --- script objects and groups -------------------------------------------------------------------------------

namespace
{
   // Logs the method name, the object's id and the first script argument, if there is one. For a
   // set it adds the child count and whether the first child is still registered; the empty check
   // has to come before first().
   void logCallback(SimObject* object, S32 argc, const char** argv)
   {
      std::string line = std::string(argv[0]) + " " + std::to_string(object->getId()) + " " + (argc > 2 ? argv[2] : "");
      if (SimSet* set = dynamic_cast<SimSet*>(object))
         line += " children " + std::to_string(set->size()) + " first registered " +
                 (set->empty() ? "-" : set->first()->isProperlyAdded() ? "yes" : "no");
      eventLog().push_back(line);
   }
}

TEST_F(SimDatablockTest, ScriptObjectsTellTheirClassNamespaceOfAddAndRemove)
{
   Con::addCommandVoidCallback("ScriptCallbackClass", "onAdd", logCallback, "", 3, 3);
   Con::addCommandVoidCallback("ScriptCallbackClass", "onRemove", logCallback, "", 3, 3);

   ScriptObject* object = new ScriptObject;
   // The namespace must be set before registration, since onAdd is sent during it.
   object->setClassNamespace("ScriptCallbackClass");
   ASSERT_TRUE(object->registerObject());
   const std::string id = std::to_string(object->getId());
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"onAdd " + id + " " + id}));
   object->deleteObject();
   EXPECT_EQ(eventLog().back(), "onRemove " + id + " " + id);

   // A group sees its children still registered when it is told of its removal.
   ScriptGroup* group = new ScriptGroup;
   group->setSuperClassNamespace("ScriptCallbackClass");
   ASSERT_TRUE(group->registerObject());
   root->addObject(group);
   SimObject* child = makeIn<SimObject>(nullptr, group);
   VARNOK_UNUSED(child);
   const std::string groupId = std::to_string(group->getId());
   // Drops the group's own onAdd entry, so the comparison below sees the removal alone. The count
   // of 1 shows that onRemove is sent before the children are taken away.
   eventLog().clear();
   group->deleteObject();
   EXPECT_EQ(eventLog(), (std::vector<std::string>{"onRemove " + groupId + " " + groupId +
                                                   " children 1 first registered yes"}));

   // Without the methods nothing is printed.
   ConsoleCapture capture;
   ScriptObject* plain = make<ScriptObject>();
   plain->deleteObject();
   EXPECT_TRUE(capture.all().empty());
}
