/*
 * Exercises SimObject and ScriptObject mainly through their C++ interface: ids, fields,
 * namespaces, text form, notifications, references and destruction, then saving into script files.
 * SimObjectTest covers what happens in memory, while SimObjectSave adds a mounted file system
 * whose space can be limited. Objects from make are already registered; those created with new are
 * set up first, then registered and added to the root, because ids and namespace names have to be
 * in place when registration reads them. Text output is compared byte for byte, line ends
 * included.
 */
#include "console/consoleTypes.h"
#include "console/objects/scriptObject.h"
#include "console/objects/simFieldDictionary.h"
#include "console/objects/simEvents.h"
#include "console/objects/simObject.h"
#include "console/consoleCapture.h"
#include "core/memVolume.h"
#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "platform/platformVolume.h"
#include "console/simTestSupport.h"
#include "core/fsTestSupport.h"
#include "core/fullDiskFileSystem.h"

#include <gtest/gtest.h>

#include <string>

using namespace simtest;

namespace
{
   // Returns exactly what write produced. The length comes from the stream size, so the buffer
   // needs no terminating zero.
   std::string written(SimObject* object, U32 tabStop, U32 flags = 0)
   {
      // Only a starting size: LongValuesAreKeptWhole sends 10000 characters through here.
      MemStream stream(1024);
      object->write(stream, tabStop, flags);
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
   }

   std::string readAll(const char* path)
   {
      void* data = nullptr;
      U32 size = 0;
      // A marker text instead of "", so that a missing file cannot pass for an empty one.
      if (!Varnok::FS::ReadFile(path, data, size, false))
         return "<missing>";
      std::string text(static_cast<const char*>(data), size);
      // ReadFile allocated the buffer and the caller has to free it, which is possible only after
      // text has copied it.
      dFree(data);
      return text;
   }

   void writeAll(const char* path, const std::string& text)
   {
      FileStream stream;
      // A failed assertion leaves only this helper; the calling test carries on and is reported as
      // failed.
      ASSERT_TRUE(stream.open(path, FileStream::Write));
      // Line ends are written as they stand in text, which lets a test mix "\n" and "\r\n".
      stream.writeBytes(U32(text.size()), text.data());
      stream.close();
   }
}

// An object with a three-element field that counts its static-field notifications.
class SimObjectTestThing : public SimObject
{
   typedef SimObject Parent;

public:
   S32 mSlots[3] = {0, 0, 0};
   S32 mLevel = 0;
   // Number of onStaticModified calls so far, including those for an index outside the field.
   U32 mStaticNotes = 0;

   // Adds to the base class's fields, which would be missing without the call to Parent. The
   // element count given for slots must match the size of mSlots, or a valid index could reach
   // past the array.
   static void initPersistFields()
   {
      Parent::initPersistFields();
      addField("slots", TypeS32, Offset(mSlots, SimObjectTestThing), 3);
      addField("level", TypeS32, Offset(mLevel, SimObjectTestThing));
   }
   void onStaticModified(const char* slotName, const char* newValue) override
   {
      Parent::onStaticModified(slotName, newValue);
      mStaticNotes++;
   }
   DECLARE_CONOBJECT(SimObjectTestThing);
};
// Completes what DECLARE_CONOBJECT declares in the class; both are needed for the console to know
// the class and its fields.
IMPLEMENT_CONOBJECT(SimObjectTestThing);

class SimObjectTest : public SimTest
{
};

TEST_F(SimObjectTest, RegistrationHandsOutIdsAndRefusesATakenOne)
{
   SimObject* first = make<SimObject>();
   SimObject* second = make<SimObject>();
   EXPECT_GE(first->getId(), U32(DynamicObjectIdFirst));
   // Holds only while nothing else registers an object between the two make calls.
   EXPECT_EQ(second->getId(), first->getId() + 1);
   EXPECT_EQ(Sim::findObject(first->getId()), first);

   SimObject* preset = new SimObject;
   // The id has to be set before registration, which then keeps it instead of handing out the next
   // free one.
   preset->setId(50000);
   ASSERT_TRUE(preset->registerObject());
   root->addObject(preset);
   EXPECT_EQ(preset->getId(), 50000u);

   // A second object under the same id would hide the first from every lookup.
   ConsoleCapture capture;
   SimObject* clash = new SimObject;
   clash->setId(50000);
   EXPECT_FALSE(clash->registerObject());
   EXPECT_EQ(Sim::findObjectById(50000), preset);
   // Exactly one message: the refusal is reported once, as an error, and names the id.
   ASSERT_EQ(capture.all().size(), 1u);
   EXPECT_EQ(capture.all()[0].level, U32(ConsoleLogEntry::Error));
   EXPECT_NE(capture.all()[0].text.find("id 50000 is taken"), std::string::npos);
   // Registration failed, so the object belongs to no group and the test must delete it itself.
   delete clash;

   // A forced id is used once.
   Sim::forcedId = {true, 50001};
   SimObject* forced = make<SimObject>();
   EXPECT_EQ(forced->getId(), 50001u);
   // Registration has to clear the flag, or the next object would ask for 50001 again and be
   // refused.
   EXPECT_FALSE(Sim::forcedId.active);
}

TEST_F(SimObjectTest, TheNameFieldRenamesOnlyAnAddedObject)
{
   // Never registered, so the assignment to its name field must have no effect.
   SimObject object;
   object.setDataField(ste("name"), nullptr, "NotYetAdded");
   EXPECT_EQ(object.getName(), nullptr);

   SimObject* added = make<SimObject>("FieldRenameBefore");
   added->setDataField(ste("name"), nullptr, "FieldRenameAfter");
   EXPECT_STREQ(added->getName(), "FieldRenameAfter");
   EXPECT_EQ(Sim::findObject("FieldRenameAfter"), added);
   EXPECT_EQ(Sim::findObject("FieldRenameBefore"), nullptr);
   // The group looks names up separately from Sim::findObject, so it has to follow the rename too.
   EXPECT_EQ(root->findObject("FieldRenameAfter"), added);
}

TEST_F(SimObjectTest, FieldIndexesSelectElementsOrNameDynamicFields)
{
   SimObjectTestThing thing;
   thing.setDataField(ste("slots"), "1", "7");
   EXPECT_EQ(thing.mSlots[1], 7);
   EXPECT_EQ(thing.mStaticNotes, 1u);
   // Out of range: nothing stored, still notified, reads give "".
   thing.setDataField(ste("slots"), "3", "9");
   EXPECT_EQ(thing.mStaticNotes, 2u);
   EXPECT_STREQ(thing.getDataField(ste("slots"), "3"), "");
   // An array read without an index gives "" as well, not element 0, which would read as "0".
   EXPECT_STREQ(thing.getDataField(ste("slots"), nullptr), "");
   EXPECT_STREQ(thing.getDataField(ste("slots"), "1"), "7");

   thing.setDataField(ste("myField"), "2", "x");
   ASSERT_NE(thing.getFieldDictionary(), nullptr);
   // An index on an unknown field becomes part of its name: myField with index 2 is stored as
   // myField2.
   EXPECT_STREQ(thing.getFieldDictionary()->getFieldValue(ste("myField2")), "x");
   EXPECT_STREQ(thing.getDataField(ste("myField"), "2"), "x");
   thing.setDataField(ste("myField"), "2", "");
   // Assigning "" removes a dynamic field instead of keeping it with an empty value.
   EXPECT_EQ(thing.getFieldDictionary()->getNumFields(), 0u);
}

TEST_F(SimObjectTest, LongValuesAreKeptWhole)
{
   SimObject* object = make<SimObject>();
   const std::string value(10000, 'v');
   object->setDataField(ste("internalName"), nullptr, value.c_str());
   EXPECT_EQ(std::string(object->getDataField(ste("internalName"), nullptr)), value);
   object->setDataField(ste("longDynamic"), nullptr, value.c_str());
   EXPECT_EQ(std::string(object->getDataField(ste("longDynamic"), nullptr)), value);
   // The text form must not cut the value either, whether it comes from a class field or a dynamic
   // one.
   EXPECT_NE(written(object, 0).find(value), std::string::npos);
}

TEST_F(SimObjectTest, ScriptNamesJoinTheNamespaceChain)
{
   ScriptObject* foo = new ScriptObject;
   // Name, class and super class are all set before registerObject, which links the namespaces
   // from them.
   foo->assignName("ChainFoo");
   foo->setDataField(ste("class"), nullptr, "ChainBar");
   foo->setDataField(ste("superClass"), nullptr, "ChainBase");
   ASSERT_TRUE(foo->registerObject());
   root->addObject(foo);

   std::vector<std::string> chain;
   for (Namespace* walk = foo->getNamespace(); walk; walk = walk->getParent())
      chain.push_back(walk->getName() ? walk->getName() : "<global>");
   // Most specific first: the object's own name, its script class, its super class, then the C++
   // classes.
   EXPECT_EQ(chain, (std::vector<std::string>{"ChainFoo", "ChainBar", "ChainBase", "ScriptObject", "SimObject"}));

   // ChainBar already sits under ChainBase: another super class cannot take it.
   ConsoleCapture capture;
   ScriptObject* other = new ScriptObject;
   other->setDataField(ste("class"), nullptr, "ChainBar");
   other->setDataField(ste("superClass"), nullptr, "ChainOther");
   ASSERT_TRUE(other->registerObject());
   root->addObject(other);
   // Registration still succeeds, but the class that could not be linked is dropped, so the chain
   // starts at the super class.
   EXPECT_STREQ(other->getClassNamespace(), "");
   EXPECT_STREQ(other->getNamespace()->getName(), "ChainOther");
   EXPECT_TRUE(capture.contains("Error: cannot change namespace parent linkage of ChainBar from ChainBase to ChainOther."));
}

TEST_F(SimObjectTest, ObjectsSharingAScriptClassKeepTheirChainWhenOneGoes)
{
   ScriptObject* a = new ScriptObject;
   a->setClassNamespace("SharedChainClass");
   ASSERT_TRUE(a->registerObject());
   ScriptObject* b = new ScriptObject;
   b->setClassNamespace("SharedChainClass");
   ASSERT_TRUE(b->registerObject());
   root->addObject(a);
   root->addObject(b);

   a->deleteObject();
   // getId is found by going through SharedChainClass to the namespaces above it. If deleting the
   // first object cut that link, the second would lose its inherited methods.
   EXPECT_TRUE(b->isMethod("getId"));
   EXPECT_EQ(call(b, {"getId"}), std::to_string(b->getId()));
   b->deleteObject();
   // With no object left the class namespace is free to move under another parent.
   EXPECT_EQ(Con::lookupNamespace("SharedChainClass")->getParent(), nullptr);
}

TEST_F(SimObjectTest, TextFormIndentsThreeSpacesPerLevel)
{
   SimObject* object = make<SimObject>();
   // Level 1 puts three spaces before the object and six before its fields. Empty fields are left
   // out, and so is parentGroup although the object has one.
   EXPECT_EQ(written(object, 1), "   new SimObject() {\r\n"
                                  "      canSaveDynamicFields = \"1\";\r\n"
                                  "      Enabled = \"1\";\r\n"
                                  "   };\r\n");

   object->assignName("WrittenThing");
   object->setInternalName("inner");
   object->setDataField(ste("quote"), nullptr, "say \"hi\"\n");
   object->setDataField(ste("WrittenAlpha"), nullptr, "1");
   // Dynamic fields follow the class fields, one step deeper, with quotes and line breaks escaped.
   // quote stands before WrittenAlpha, which a plain byte comparison would turn round, as 'W'
   // sorts before 'q'.
   EXPECT_EQ(written(object, 0), "new SimObject(WrittenThing) {\r\n"
                                 "   internalName = \"inner\";\r\n"
                                 "   canSaveDynamicFields = \"1\";\r\n"
                                 "   Enabled = \"1\";\r\n"
                                 "      quote = \"say \\\"hi\\\"\\n\";\r\n"
                                 "      WrittenAlpha = \"1\";\r\n"
                                 "};\r\n");
   // 18 characters reach just past the brace to the "\r", enough to show empty parentheses in
   // place of the name.
   EXPECT_EQ(written(object, 0, SimObject::NoName).substr(0, 18), "new SimObject() {\r");
   // The object is not selected, so not even its braces are written.
   EXPECT_EQ(written(object, 0, SimObject::SelectedOnly), "");

   object->setCanSaveDynamicFields(false);
   EXPECT_EQ(written(object, 0).find("WrittenAlpha"), std::string::npos);
}

TEST_F(SimObjectTest, FieldsCopyFromAParentOfTheSameClassOnly)
{
   SimObjectTestThing* parent = make<SimObjectTestThing>("CopyParent");
   parent->setDataField(ste("level"), nullptr, "4");
   parent->setDataField(ste("slots"), "2", "8");
   parent->setDataField(ste("extra"), nullptr, "dyn");

   SimObjectTestThing child;
   // Child and parent are of the same class, so class fields, single array elements and dynamic
   // fields all come across.
   child.assignFieldsFrom(parent);
   EXPECT_EQ(child.mLevel, 4);
   EXPECT_EQ(child.mSlots[2], 8);
   EXPECT_STREQ(child.getDataField(ste("extra"), nullptr), "dyn");
   // The name is only ever assigned to an added object.
   EXPECT_EQ(child.getName(), nullptr);

   SimObject stranger;
   // The classes differ, so only the dynamic field is copied; level is unknown to a plain
   // SimObject and reads as "".
   stranger.assignFieldsFrom(parent);
   EXPECT_STREQ(stranger.getDataField(ste("extra"), nullptr), "dyn");
   EXPECT_STREQ(stranger.getDataField(ste("level"), nullptr), "");
}

TEST_F(SimObjectTest, DeleteNotificationsComeOnceAndCanBeWithdrawn)
{
   struct Watcher : SimObject
   {
      // Holds ids and not pointers, because the objects being reported are about to go away.
      std::vector<SimObjectId> told;
      void onDeleteNotify(SimObject* object) override { told.push_back(object->getId()); }
   };
   Watcher watcher;
   SimObject* watched = make<SimObject>();
   SimObject* ignored = make<SimObject>();
   const SimObjectId watchedId = watched->getId();
   // The object called is the one to be told; the argument is the one being watched.
   watcher.deleteNotify(watched);
   watcher.deleteNotify(ignored);
   watcher.clearNotify(ignored);

   watched->deleteObject();
   ignored->deleteObject();
   // One entry shows both things: watched was reported a single time, and ignored not at all after
   // clearNotify.
   EXPECT_EQ(watcher.told, (std::vector<SimObjectId>{watchedId}));
}

TEST_F(SimObjectTest, ReferencesTurnNullAndAutoDeleteFollowsTheLastOne)
{
   SimObjectPtr<SimObject> pointer = make<SimObject>();
   pointer->deleteObject();
   EXPECT_TRUE(pointer.isNull());

   SimObject* automatic = make<SimObject>();
   const SimObjectId automaticId = automatic->getId();
   automatic->setAutoDelete(true);
   {
      SimObjectPtr<SimObject> one = automatic;
      SimObjectPtr<SimObject> two = automatic;
      one = nullptr;
      // Dropping one of two references must not delete the object, since two still points to it.
      EXPECT_EQ(Sim::findObjectById(automaticId), automatic);
   }
   // The last reference went at the end of the block and took the object with it, so automatic
   // must not be used any more; only the saved id may.
   EXPECT_EQ(Sim::findObjectById(automaticId), nullptr);

   SimObject* kept = make<SimObject>();
   {
      SimObjectPtr<SimObject> only = kept;
   }
   // Auto-delete was never set here, so losing its only reference leaves the object alive.
   EXPECT_EQ(Sim::findObjectById(kept->getId()), kept);
}

TEST_F(SimObjectTest, LockedAndHiddenAreDynamicFields)
{
   SimObject object;
   EXPECT_FALSE(object.isLocked());
   object.setDataField(ste("locked"), nullptr, "1");
   EXPECT_TRUE(object.isLocked());
   object.setLocked(false);
   // Unlocking stores the text "false" and keeps the field, so isLocked has to read the value and
   // not just test for the field.
   EXPECT_STREQ(object.getDataField(ste("locked"), nullptr), "false");
   EXPECT_FALSE(object.isLocked());
   object.setHidden(true);
   EXPECT_STREQ(object.getDataField(ste("hidden"), nullptr), "true");
   EXPECT_TRUE(object.isHidden());
}

TEST_F(SimObjectTest, DescriptionsAndLogMessagesNameTheObject)
{
   SimObject* object = make<SimObject>("DescribedThing");
   const std::string description = object->describeSelf().utf8();
   // Each part is searched for separately, so their order within the description is not checked.
   EXPECT_NE(description.find("SimObject|c++: SimObject"), std::string::npos);
   EXPECT_NE(description.find("|id: " + std::to_string(object->getId())), std::string::npos);
   EXPECT_NE(description.find("|name: DescribedThing"), std::string::npos);
   EXPECT_NE(description.find("|group: SimTestRoot"), std::string::npos);

   ConsoleCapture capture;
   ConsoleObject::logWarning(object, "odd %d", 5);
   EXPECT_EQ(capture.all()[0].text, "SimObject - DescribedThing(" + std::to_string(object->getId()) + ") - odd 5");
}

TEST_F(SimObjectTest, AnObjectDestroyedWhileRegisteredLeavesNothingBehind)
{
   SimSet* set = make<SimSet>();
   SimObject* object = make<SimObject>("DestroyedDirectly");
   const SimObjectId id = object->getId();
   set->addObject(object);
   // Leaves an event waiting for the object, due 10 after the current time.
   Sim::postEvent(object, new SimObjectDeleteEvent, Sim::getCurrentTime() + 10);

   // Deleted directly instead of through deleteObject, so the destructor itself has to take the
   // object out of the id and name lookups, its group, the set and the event queue.
   delete object;
   EXPECT_EQ(Sim::findObjectById(id), nullptr);
   EXPECT_EQ(Sim::findObject("DestroyedDirectly"), nullptr);
   EXPECT_EQ(root->findObject("DestroyedDirectly"), nullptr);
   EXPECT_EQ(set->size(), 0u);
   // Goes past the time of the event. Had it stayed queued, it would now run on a destroyed
   // object.
   Sim::advanceTime(20);
}

// --- save --------------------------------------------------------------------------------------------------

namespace
{
   // Mounts a fresh file system as "budget" for each test. Setup runs the base class first and
   // teardown runs it last, so the mount exists only while the simulation is up.
   class SimObjectSave : public SimTest
   {
   protected:
      void SetUp() override
      {
         SimTest::SetUp();
         fs = new fstest::FullDiskFileSystem("budget");
         Varnok::FS::Mount("budget", fs);
      }
      void TearDown() override
      {
         Varnok::FS::Unmount(fs);
         SimTest::TearDown();
      }
      // Kept so that a test can change the budget; not to be used once TearDown has unmounted it.
      fstest::FullDiskFileSystem* fs = nullptr;
   };

   // What save writes for an otherwise untouched object: its level 0 text between two marker
   // lines. Tests comparing with it must name their object Saved.
   const std::string kBlock = "//--- OBJECT WRITE BEGIN ---\r\n"
                              "new SimObject(Saved) {\r\n"
                              "   canSaveDynamicFields = \"1\";\r\n"
                              "   Enabled = \"1\";\r\n"
                              "};\r\n"
                              "//--- OBJECT WRITE END ---\r\n";
}

TEST_F(SimObjectSave, ReplacesOnlyTheMarkedBlock)
{
   SimObject* object = make<SimObject>("Saved");
   // Line ends are mixed on purpose: the saved file must have "\r\n" throughout, including the
   // lines outside the block.
   writeAll("budget:/dir/a.cs", "// before\nexec(\"x\");\r\n//--- OBJECT WRITE BEGIN ---\nold\n"
                                "//--- OBJECT WRITE END ---\n// after\n");
   ASSERT_TRUE(object->save("budget:/dir/a.cs"));
   EXPECT_EQ(readAll("budget:/dir/a.cs"), "// before\r\nexec(\"x\");\r\n" + kBlock + "// after\r\n");
   // The temporary and the moved-aside old file are gone.
   EXPECT_FALSE(Varnok::FS::IsFile("budget:/dir/a.cs.new"));
   EXPECT_FALSE(Varnok::FS::IsFile("budget:/dir/a.cs.old"));
   EXPECT_STREQ(Con::getVariable("$DocRoot"), "");
   EXPECT_STREQ(Con::getVariable("$ModRoot"), "");

   // Saving again replaces the block once more.
   ASSERT_TRUE(object->save("budget:/dir/a.cs"));
   // The result equals that of the first save, so the block is neither added a second time nor
   // surrounded by extra blank lines.
   EXPECT_EQ(readAll("budget:/dir/a.cs"), "// before\r\nexec(\"x\");\r\n" + kBlock + "// after\r\n");
}

TEST_F(SimObjectSave, AppendsToAFileWithoutMarkersAndCreatesAMissingOne)
{
   SimObject* object = make<SimObject>("Saved");
   writeAll("budget:/b.cs", "one\r\ntwo");
   ASSERT_TRUE(object->save("budget:/b.cs"));
   // The last line had no line end; one is added so that the begin marker starts on a line of its
   // own.
   EXPECT_EQ(readAll("budget:/b.cs"), "one\r\ntwo\r\n" + kBlock);

   ASSERT_TRUE(object->save("budget:/new/c.cs"));
   EXPECT_EQ(readAll("budget:/new/c.cs"), kBlock);
}

TEST_F(SimObjectSave, AFailedWriteLeavesTheOldFileAsItWas)
{
   SimObject* object = make<SimObject>("Saved");
   writeAll("budget:/keep.cs", "precious\r\n");
   // Set only after the old file is written, so just the save runs into it. The 10 bytes of old
   // text and the 30 of the begin marker line already make 40, leaving no room for the object.
   fs->budget = 40;
   ConsoleCapture capture;
   EXPECT_FALSE(object->save("budget:/keep.cs"));
   fs->budget = U32_MAX;
   // The old content survives because the new text goes to a separate .new file first, which must
   // be cleaned up after the failure.
   EXPECT_EQ(readAll("budget:/keep.cs"), "precious\r\n");
   EXPECT_FALSE(Varnok::FS::IsFile("budget:/keep.cs.new"));
   EXPECT_TRUE(capture.contains("SimObject::save - cannot write budget:/keep.cs; it is left unchanged."));
}

TEST_F(SimObjectSave, ReplacesAFileOnTheHostDisk)
{
   fstest::TempDir temp;
   Varnok::FS::FileSystemRef disk = Platform::FS::createNativeFS(temp.path().c_str());
   Varnok::FS::Mount("savedisk", disk);
   // Written and read back directly on the host, so the checks do not rely on the mounted file
   // system they are testing.
   fstest::writeHostFile(temp / "scripts/d.cs", "// header\r\n");

   SimObject* object = make<SimObject>("Saved");
   ASSERT_TRUE(object->save("savedisk:/scripts/d.cs"));
   EXPECT_EQ(fstest::readHostFile(temp / "scripts/d.cs"), "// header\r\n" + kBlock);
   ASSERT_TRUE(object->save("savedisk:/scripts/d.cs", true));
   // Selected-only writes an empty block for an unselected object.
   EXPECT_EQ(fstest::readHostFile(temp / "scripts/d.cs"),
             "// header\r\n//--- OBJECT WRITE BEGIN ---\r\n//--- OBJECT WRITE END ---\r\n");
   EXPECT_FALSE(fstest::hostExists(temp / "scripts/d.cs.new"));
   // Unmounted while temp still exists, as the directory goes only at the end of the test.
   Varnok::FS::Unmount(disk);
}

TEST_F(SimObjectTest, LinkingBeforeRegistrationIsUndoneOnce)
{
   ScriptObject* source = make<ScriptObject>();
   source->setClassNamespace("EarlyLinkClass");
   ScriptObject* copy = new ScriptObject;
   source->copyTo(copy);
   // Links the namespaces by hand ahead of registration, which links them as well. The copy must
   // still count as a single user of the class.
   copy->linkNamespaces();
   ASSERT_TRUE(copy->registerObject());
   root->addObject(copy);
   EXPECT_STREQ(copy->getNamespace()->getName(), "EarlyLinkClass");
   copy->deleteObject();
   source->deleteObject();
   // Had the early link been counted a second time, one use would remain after both deletions and
   // the class namespace would keep its parent.
   EXPECT_EQ(Con::lookupNamespace("EarlyLinkClass")->getParent(), nullptr);
}
