/*
 * Turns trees of console objects into bytes or script text, brings them back, and compares the
 * result with the original. One half covers the binary record: a class name, an object name, a
 * counted list of field pairs and, for sets, a counted list of nested records, written to memory
 * or to a file and then read whole, cut short or corrupted. The other half covers
 * SimObjectMemento, which keeps an object as script source and runs it again on restore. Both
 * halves share the global table of object names, so a test deletes the originals first when the
 * restored objects must get their own names, and keeps them when a clash is the point.
 */
#include "console/consoleTypes.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simFieldDictionary.h"
#include "console/persistence/simObjectMemento.h"
#include "console/persistence/simObjectStream.h"
#include "console/objects/scriptObject.h"
#include "console/consoleCapture.h"
#include "core/stream/memStream.h"
#include "platform/platformVolume.h"
#include "console/simTestSupport.h"
#include "support/runTool.h"
#include "core/fsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace simtest;

// An object whose script method buildFilterList keeps its internal name out of object streams, with a
// three-element field.
class StreamFilterObject : public SimObject
{
   typedef SimObject Parent;

public:
   // The three defaults differ from zero and from each other, so a test can tell which elements a
   // read has overwritten and which still hold their constructor value.
   S32 mTriple[3] = {1, 2, 3};
   static void initPersistFields()
   {
      Parent::initPersistFields();
      // The array is registered as one field with three elements, not as three fields, which is
      // why a record holds a single "triple" entry for it.
      addField("triple", TypeS32, Offset(mTriple, StreamFilterObject), 3);
   }
   DECLARE_CONOBJECT(StreamFilterObject);
};
IMPLEMENT_CONOBJECT(StreamFilterObject);

// Nothing here calls this directly; it takes effect while writeObject gathers the fields, which
// the test sees as a record without internalName. The limits 2, 2 count the method name and the
// object, so script passes no arguments of its own.
ConsoleMethod(StreamFilterObject, buildFilterList, void, 2, 2, "()")
{
   // Slot 1 is the object's place in the console calling convention, so it is only a placeholder
   // here, and the field name has to sit at index 2.
   const char* args[] = {"addFieldFilter", "", "internalName"};
   Con::execute(object, 3, args);
}

namespace
{
   // Fixed path of the interpreter that runs the reader below. Parsing the file outside the engine
   // means that a mistake made alike by the engine's writer and reader would still show.
   const char* const Python = "/usr/bin/python3";

   // An independent reader of the record format: one line per object, indented by depth, with the
   // fields that have values.
   const char* const kRecordReader = R"(
import struct, sys
data = open(sys.argv[1], 'rb').read()
pos = 0
def text():
    global pos
    n = data[pos]; pos += 1
    t = data[pos:pos + n].decode('latin-1'); pos += n
    return t
def u32():
    global pos
    v = struct.unpack_from('<I', data, pos)[0]; pos += 4
    return v
def record(cls, depth):
    name = text()
    fields = [(text(), text()) for _ in range(u32())]
    print(' ' * depth + '%s(%s) %d: %s' % (cls, name, len(fields), ' '.join('%s=%s' % f for f in fields if f[1])))
    if cls in ('SimSet', 'SimGroup'):
        for _ in range(u32()):
            record(text(), depth + 1)
record(text(), 0)
print('end' if pos == len(data) else 'trailing bytes')
)";

   // Fixture that maps a temporary host directory to the volume name "streamtest". Script
   // functions reach a file as "streamtest:/x.bin" while the host-side checks reach the same file
   // as temp / "x.bin".
   class ObjectStreamTest : public SimTest
   {
   protected:
      void SetUp() override
      {
         SimTest::SetUp();
         disk = Platform::FS::createNativeFS(temp.path().c_str());
         Varnok::FS::Mount("streamtest", disk);
      }
      void TearDown() override
      {
         // Undoes SetUp in reverse, so the volume is gone before the base fixture shuts down and
         // the next test can mount the same name again.
         Varnok::FS::Unmount(disk);
         SimTest::TearDown();
      }

      // Builds a complete record in memory. writeObject leaves out the class name, so it is
      // written first, as restoreObjectStream needs it to know what to create. The caller owns the
      // returned stream; the callers here hold it in a unique_ptr.
      static MemStream* recordOf(SimObject* object)
      {
         MemStream* stream = new MemStream(256);
         stream->writeString(object->getClassName());
         // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
         // not compile in a function that returns a pointer.
         EXPECT_TRUE(object->writeObject(stream));
         // Writing leaves the position at the end; rewinding lets the caller start reading at the
         // class name.
         stream->setPosition(0);
         return stream;
      }

      // Declared before disk, so it is destroyed after it: the file system reference is released
      // before the directory it refers to goes away.
      fstest::TempDir temp;
      Varnok::FS::FileSystemRef disk;
   };
}

TEST_F(ObjectStreamTest, ATreeOfSetsRoundTripsThroughAFile)
{
   ASSERT_TRUE(toolAvailable(Python));
   SimGroup* tree = make<SimGroup>("StreamTree");
   tree->setDataField(ste("colour"), nullptr, "red");
   SimObject* leaf = makeIn<SimObject>("StreamLeaf", tree);
   leaf->setInternalName("inner");
   leaf->setDataField(ste("heft"), nullptr, "3");
   SimGroup* branch = makeIn<SimGroup>("StreamBranch", tree);
   SimObject* twig = makeIn<SimObject>(nullptr, branch);
   // String lengths are stored in one byte, so 255 is the longest text a record can hold. These
   // 300 characters are saved as the first 255, and both the parsed file and the restored twig are
   // checked against that.
   twig->setDataField(ste("note"), nullptr, std::string(300, 'n').c_str());
   SimSet* bag = makeIn<SimSet>("StreamBag", tree);
   // Lives in the test root and is only a member of the bag, since a SimSet refers to its members
   // without owning them. Its record therefore shows parentGroup=SimTestRoot, although it is
   // nested under StreamBag.
   SimObject* loose = make<SimObject>();
   bag->addObject(loose);

   EXPECT_EQ(callGlobal({"saveObject", "StreamTree", "streamtest:/tree.bin"}), "1");
   // With -c the file path arrives as sys.argv[1]. The reader descends only into SimSet and
   // SimGroup records and prints "end" only if the last record finishes exactly at the end of the
   // file.
   ToolResult parsed = runTool({Python, "-c", kRecordReader, temp / "tree.bin"});
   ASSERT_EQ(parsed.exitCode, 0);
   // The number after each name counts all stored fields, while only those with a value are
   // listed. A plain object has 8, several of them empty; StreamTree has 9 because of the dynamic
   // field colour, and StreamLeaf 9 because of heft.
   EXPECT_EQ(parsed.output,
             "SimGroup(StreamTree) 9: name=StreamTree parentGroup=SimTestRoot canSaveDynamicFields=1 Enabled=1 "
             "colour=red\n"
             " SimObject(StreamLeaf) 9: name=StreamLeaf internalName=inner parentGroup=StreamTree "
             "canSaveDynamicFields=1 Enabled=1 heft=3\n"
             " SimGroup(StreamBranch) 8: name=StreamBranch parentGroup=StreamTree canSaveDynamicFields=1 Enabled=1\n"
             "  SimObject() 9: parentGroup=StreamBranch canSaveDynamicFields=1 Enabled=1 note=" +
                std::string(255, 'n') +
                "\n"
                " SimSet(StreamBag) 8: name=StreamBag parentGroup=StreamTree canSaveDynamicFields=1 Enabled=1\n"
                "  SimObject() 8: parentGroup=SimTestRoot canSaveDynamicFields=1 Enabled=1\n"
                "end\n");

   tree->deleteObject();
   // Deleting the tree does not reach this object, as the bag never owned it.
   loose->deleteObject();
   // loadObject hands back the new object's id as text, or "0" on failure.
   const S32 id = dAtoi(callGlobal({"loadObject", "streamtest:/tree.bin"}).c_str());
   SimGroup* restored = dynamic_cast<SimGroup*>(Sim::findObjectById(SimObjectId(id)));
   ASSERT_NE(restored, nullptr);
   EXPECT_STREQ(restored->getName(), "StreamTree");
   EXPECT_EQ(restored->getGroup(), root);
   EXPECT_STREQ(restored->getDataField(ste("colour"), nullptr), "red");
   ASSERT_EQ(restored->size(), 3u);
   SimObject* newLeaf = restored->at(0);
   EXPECT_STREQ(newLeaf->getName(), "StreamLeaf");
   EXPECT_STREQ(newLeaf->getInternalName(), "inner");
   EXPECT_STREQ(newLeaf->getDataField(ste("heft"), nullptr), "3");
   EXPECT_EQ(newLeaf->getGroup(), restored);
   SimGroup* newBranch = dynamic_cast<SimGroup*>(restored->at(1));
   ASSERT_NE(newBranch, nullptr);
   ASSERT_EQ(newBranch->size(), 1u);
   EXPECT_EQ(std::string(newBranch->at(0)->getDataField(ste("note"), nullptr)), std::string(255, 'n'));
   SimSet* newBag = dynamic_cast<SimSet*>(restored->at(2));
   ASSERT_NE(newBag, nullptr);
   ASSERT_EQ(newBag->size(), 1u);
   EXPECT_TRUE(newBag->at(0)->isProperlyAdded());
   // The set does not own its member, yet the restored object must still have been given some
   // group to live in.
   EXPECT_NE(newBag->at(0)->getGroup(), nullptr);
   // Members are registered before their set.
   EXPECT_LT(newLeaf->getId(), restored->getId());
}

TEST_F(ObjectStreamTest, FiltersDynamicFieldsAndArrays)
{
   StreamFilterObject* object = make<StreamFilterObject>("Filtered");
   object->setInternalName("hidden");
   object->setDataField(ste("extra"), nullptr, "dynamic");
   // Keeps "extra" out of the record, while internalName is dropped by the script filter instead.
   // The two exclusions are independent, and the name list below checks both at once.
   object->setCanSaveDynamicFields(false);

   std::unique_ptr<MemStream> stream(recordOf(object));
   char text[256];
   stream->readString(text);
   EXPECT_STREQ(text, "StreamFilterObject");
   stream->readString(text);
   EXPECT_STREQ(text, "Filtered");
   U32 count = 0;
   ASSERT_TRUE(stream->read(&count));
   std::vector<std::string> names;
   for (U32 i = 0; i < count; ++i)
   {
      char name[256], value[256];
      stream->readString(name);
      stream->readString(value);
      names.push_back(name);
      if (std::string(name) == "triple")
      {
         EXPECT_STREQ(value, "");
      }
   }
   // The fields are the last thing in the record of an object that is not a set: no member count
   // follows, so reading count pairs must use up the stream.
   EXPECT_EQ(stream->getPosition(), stream->getStreamSize());
   // An unfiltered SimObject stores eight fields of its own. Here internalName is gone and triple
   // is added at the end, which again makes eight. The order is compared too, with base class
   // fields first.
   EXPECT_EQ(names, (std::vector<std::string>{"name", "parentGroup", "canSaveDynamicFields", "superClass", "class",
                                              "className", "Enabled", "triple"}));

   // Reading the array's "" sets its first element from "".
   stream->setPosition(0);
   // readObject starts at the object name, so the class name has to be consumed before the call.
   stream->readString(text);
   // Never registered: readObject only fills in an existing object, whereas restoreObjectStream
   // also creates one and registers it.
   StreamFilterObject reread;
   ASSERT_TRUE(reread.readObject(stream.get()));
   // Only element 0 is written, since the entry carries no index: 1, 2, 3 becomes 0, 2, 3.
   EXPECT_EQ(reread.mTriple[0], 0);
   EXPECT_EQ(reread.mTriple[1], 2);
   EXPECT_STREQ(reread.getName(), "Filtered");
}

TEST_F(ObjectStreamTest, DamagedStreamsAreRefused)
{
   SimGroup* tree = make<SimGroup>("DamagedTree");
   makeIn<SimObject>("DamagedLeaf", tree)->setDataField(ste("a"), nullptr, "1");
   std::unique_ptr<MemStream> whole(recordOf(tree));
   const U32 size = whole->getStreamSize();
   std::string bytes(static_cast<const char*>(whole->getBuffer()), size);
   // The bytes are already copied. With the originals gone, a name found in the loop below could
   // only come from a failed restore that left something behind.
   tree->deleteObject();

   ConsoleCapture capture;
   // Every cut-short copy fails cleanly and leaves nothing registered.
   for (U32 cut = 0; cut < size; ++cut)
   {
      MemStream stream(cut, bytes.data(), true, false);
      EXPECT_EQ(Sim::restoreObjectStream(&stream), nullptr) << cut;
      EXPECT_EQ(Sim::findObject("DamagedTree"), nullptr);
      EXPECT_EQ(Sim::findObject("DamagedLeaf"), nullptr);
   }

   // Counts far beyond the data end at the data's end.
   std::string huge = bytes;
   // Offset of the root's field count: one length byte and 8 letters for the class, then one
   // length byte and 11 for the name, which gives 21. Bytes 21 to 24 set to 0xFF make the count
   // 4294967295, so the reader must stop when the data runs out rather than rely on the count.
   const size_t countAt = 1 + dStrlen("SimGroup") + 1 + dStrlen("DamagedTree");
   huge[countAt] = huge[countAt + 1] = huge[countAt + 2] = huge[countAt + 3] = char(0xFF);
   MemStream hugeStream(U32(huge.size()), huge.data(), true, false);
   EXPECT_EQ(Sim::restoreObjectStream(&hugeStream), nullptr);

   // Unknown and non-object classes.
   capture.clear();
   // The prefix 0x0b is 11, the length of the name, which makes 12 bytes in all. Nothing follows,
   // so the class must be rejected before anything else of the record is needed.
   const std::string unknown = std::string("\x0b" "NoSuchClass", 12);
   MemStream unknownStream(U32(unknown.size()), const_cast<char*>(unknown.data()), true, false);
   EXPECT_EQ(Sim::restoreObjectStream(&unknownStream), nullptr);
   EXPECT_TRUE(capture.contains("Sim::restoreObjectStream - Could not create object of class \"NoSuchClass\""));
}

TEST_F(ObjectStreamTest, NestingDeeperThanTheLimitIsRefused)
{
   // Sets nested inside one another, each record empty but for its one member.
   auto nested = [](U32 depth) {
      MemStream stream(1024);
      for (U32 i = 0; i < depth; ++i)
      {
         stream.writeString("SimSet");
         stream.writeString("");
         stream.write(U32(0));
         // Each level but the innermost announces one member, which is simply the next record in
         // the stream. For a depth of 2 the counts are 1 and then 0.
         stream.write(U32(i + 1 < depth ? 1 : 0));
      }
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
   };

   // Exactly at the limit, which must still be accepted; together with the refusal below this pins
   // down that the limit itself is a permitted depth.
   std::string fits = nested(Sim::MaxObjectStreamDepth);
   MemStream fitsStream(U32(fits.size()), fits.data(), true, false);
   SimObject* outer = Sim::restoreObjectStream(&fitsStream);
   ASSERT_NE(outer, nullptr);
   outer->deleteObject();

   ConsoleCapture capture;
   // A level takes 16 bytes: 7 for "SimSet", 1 for the empty name and 4 for each count. A mere 1.6
   // MB thus describes 100000 levels, which is why nesting needs a limit of its own besides the
   // checks on length.
   std::string deep = nested(100000);
   MemStream deepStream(U32(deep.size()), deep.data(), true, false);
   EXPECT_EQ(Sim::restoreObjectStream(&deepStream), nullptr);
   EXPECT_TRUE(capture.mentions("Sets nested deeper than 64 levels"));
}

TEST_F(ObjectStreamTest, TheFileFunctionsReportFailures)
{
   EXPECT_EQ(callGlobal({"saveObject", "NoSuchObjectToSave", "streamtest:/x.bin"}), "0");
   // The object is looked up before the file is created, so a bad name leaves no empty file
   // behind.
   EXPECT_FALSE(fstest::hostExists(temp / "x.bin"));
   EXPECT_EQ(callGlobal({"loadObject", "streamtest:/missing.bin"}), "0");

   // A save that cannot complete leaves the old file.
   make<SimObject>("SavedTwice");
   fstest::writeHostFile(temp / "old.bin", "old");
   // A directory already stands where the file should go, so it cannot be written and the save has
   // to fail.
   std::filesystem::create_directories(temp / "dir.bin");
   EXPECT_EQ(callGlobal({"saveObject", "SavedTwice", "streamtest:/dir.bin"}), "0");
   EXPECT_EQ(callGlobal({"saveObject", "SavedTwice", "streamtest:/old.bin"}), "1");
   EXPECT_NE(fstest::readHostFile(temp / "old.bin"), "old");

   // Loading while the saved object still exists creates a second one.
   SimObject* first = Sim::findObject("SavedTwice");
   // Unlike a memento, loading a stream does not look for a free name: both objects end up called
   // SavedTwice, and only their ids tell them apart.
   const S32 id = dAtoi(callGlobal({"loadObject", "streamtest:/old.bin"}).c_str());
   SimObject* second = Sim::findObjectById(SimObjectId(id));
   ASSERT_NE(second, nullptr);
   EXPECT_NE(second, first);
   EXPECT_STREQ(second->getName(), "SavedTwice");
}

TEST(SimObjectMemento, KeepsTheTextFormAndTheName)
{
   SimObjectMemento memento;
   // A memento that has saved nothing has null text, and restore then returns null instead of
   // running anything.
   EXPECT_EQ(memento.getState(), nullptr);
   EXPECT_EQ(memento.restore(), nullptr);

   SimObject object;
   object.assignName("Remembered");
   object.setInternalName("inside");
   memento.save(&object);
   // The name is missing from the text and kept separately, so that restore can choose a free one.
   // The leading "return" makes the script hand back the object it creates.
   EXPECT_STREQ(memento.getState(), "return new SimObject() {\r\n   internalName = \"inside\";\r\n"
                                    "   canSaveDynamicFields = \"1\";\r\n   Enabled = \"1\";\r\n};\r\n");
   EXPECT_EQ(memento.getObjectName(), String("Remembered"));
   EXPECT_FALSE(memento.isDatablock());

   SimDataBlock block;
   block.assignName("RememberedBlock");
   memento.save(&block);
   EXPECT_TRUE(memento.isDatablock());
   // rfind with position 0 can only match at the start, so this is a prefix test. A datablock's
   // text carries its name and has no "return", unlike that of an ordinary object.
   EXPECT_EQ(std::string(memento.getState()).rfind("new SimDataBlock(RememberedBlock) {\r\n", 0), 0u);
   EXPECT_EQ(memento.getObjectName(), String("RememberedBlock"));

   // Saving null empties the memento, so the text of the earlier datablock does not linger.
   memento.save(nullptr);
   EXPECT_EQ(memento.getState(), nullptr);
}

// Restoring runs script that registers objects, so these tests need the running simulation that
// SimTest sets up; the test above only looks at saved text and does without it.
class SimObjectMementoRestore : public SimTest
{
};

TEST_F(SimObjectMementoRestore, ReCreatesTheObjectUnderAFreeName)
{
   SimObject* original = make<SimObject>("MementoBox");
   original->setInternalName("kept");
   original->setDataField(ste("weight"), nullptr, "5");
   SimObjectMemento memento;
   memento.save(original);

   // While the name is taken the copy gets a numbered one.
   SimObject* copy = memento.restore();
   ASSERT_NE(copy, nullptr);
   EXPECT_NE(copy, original);
   EXPECT_STREQ(copy->getName(), "MementoBox0");
   EXPECT_STREQ(copy->getInternalName(), "kept");
   EXPECT_STREQ(copy->getDataField(ste("weight"), nullptr), "5");
   copy->deleteObject();

   // Once the object is gone the memento brings it back under its own name, with a new id.
   const SimObjectId oldId = original->getId();
   original->deleteObject();
   SimObject* back = memento.restore();
   ASSERT_NE(back, nullptr);
   EXPECT_STREQ(back->getName(), "MementoBox");
   EXPECT_NE(back->getId(), oldId);
   back->deleteObject();

   // An unnamed object comes back unnamed, after the unique-name error for its empty name.
   SimObject* unnamed = make<SimObject>();
   memento.save(unnamed);
   ConsoleCapture capture;
   SimObject* unnamedBack = memento.restore();
   ASSERT_NE(unnamedBack, nullptr);
   // The missing name comes back as null, not as an empty string.
   EXPECT_EQ(unnamedBack->getName(), nullptr);
   EXPECT_TRUE(capture.contains("getUniqueName() - passed a null baseName"));
   unnamedBack->deleteObject();
}

TEST_F(SimObjectMementoRestore, ADatablockIsRedefinedInPlace)
{
   Con::evaluate("datablock SimDataBlock(MementoData) { speed = 3; };");
   SimDataBlock* block = dynamic_cast<SimDataBlock*>(Sim::findObject("MementoData"));
   ASSERT_NE(block, nullptr);
   SimObjectMemento memento;
   memento.save(block);
   EXPECT_TRUE(memento.isDatablock());

   block->setDataField(ste("speed"), nullptr, "9");
   SimObject* restored = memento.restore();
   // The same object is updated rather than replaced, so pointers to the datablock stay valid, and
   // speed goes from 9 back to the saved 3.
   EXPECT_EQ(restored, block);
   EXPECT_STREQ(block->getDataField(ste("speed"), nullptr), "3");
   // The name was taken while the unique name was chosen, so the datablock ends up numbered.
   EXPECT_STREQ(block->getName(), "MementoData0");
   block->deleteObject();
}

TEST_F(ObjectStreamTest, ASetOrGroupCutShortDeletesTheMembersItHadRestored)
{
   // The members before the last are restored and registered before the last turns out to be cut short:
   // they must go the way registered objects go, told of their removal and unlinked from their namespaces.
   // A group owns its members; a set's members, and those of a set inside a group, belong to RootGroup, but
   // a failed restore must not leave them there either.
   Con::evaluate("function StreamCutClass::onRemove(%this) { echo(\"removed \" @ %this.getName()); }");
   const char* const names[] = {"CutTree", "CutFirst", "CutInner", "CutInInner", "CutSecond"};
   for (const char* kind : {"SimGroup", "SimSet"})
   {
      // Creates an object by class name, registers it and puts it in the test root, then in the
      // given set. A group takes the object over from the root, while a plain set leaves it there.
      // The class field is set before registration so that it is already in place when the object
      // registers.
      auto add = [&](const char* className, const char* name, SimSet* set) {
         SimObject* object = static_cast<SimObject*>(ConsoleObject::create(className));
         object->assignName(name);
         if (std::string(name) == "CutFirst")
            object->setDataField(ste("class"), nullptr, "StreamCutClass");
         EXPECT_TRUE(object->registerObject());
         root->addObject(object);
         if (set)
            set->addObject(object);
         return object;
      };
      SimSet* tree = static_cast<SimSet*>(add(kind, "CutTree", nullptr));
      add("ScriptObject", "CutFirst", tree);
      SimSet* inner = static_cast<SimSet*>(add("SimSet", "CutInner", tree));
      add("SimObject", "CutInInner", inner);
      add("SimObject", "CutSecond", tree);
      std::unique_ptr<MemStream> whole(recordOf(tree));
      std::string bytes(static_cast<const char*>(whole->getBuffer()), whole->getStreamSize());
      // Looks each name up afresh, because deleting a group also deletes the members it owns. With
      // SimGroup, CutFirst is already gone after CutTree, but CutInInner, held only by a set,
      // still needs its own deletion.
      for (const char* name : names)
         if (SimObject* object = Sim::findObject(name))
            object->deleteObject();
      // The root must be empty here, or the same check after the failed restore would prove
      // nothing.
      ASSERT_EQ(root->size(), 0u) << kind;

      ConsoleCapture capture;
      // The last field of the last member, CutSecond, is Enabled with the value "1". Dropping 3
      // bytes removes the value, its length byte and the final letter of the field name, so
      // everything before CutSecond restores completely first.
      MemStream stream(U32(bytes.size() - 3), bytes.data(), true, false);
      EXPECT_EQ(Sim::restoreObjectStream(&stream), nullptr) << kind;
      EXPECT_TRUE(capture.contains("removed CutFirst")) << kind << ": " << capture.text();
      for (const char* name : names)
         EXPECT_EQ(Sim::findObject(name), nullptr) << kind << ": " << name;
      EXPECT_EQ(root->size(), 0u) << kind;

      // The name's namespace is free again for an object of another class.
      capture.clear();
      // If CutFirst were still linked to StreamCutClass, creating a plain SimObject of that name
      // would report a linkage conflict.
      Con::evaluate("new SimObject(CutFirst); CutFirst.delete();");
      EXPECT_FALSE(capture.mentions("cannot change namespace parent linkage")) << kind << ": " << capture.text();
   }
}

TEST_F(SimObjectMementoRestore, ATreeWithNestedSetsComesBackWhole)
{
   SimGroup* tree = make<SimGroup>("MementoTree");
   tree->setDataField(ste("colour"), nullptr, "green");
   SimObject* leaf = makeIn<SimObject>("MementoLeaf", tree);
   leaf->setDataField(ste("weight"), nullptr, "4");
   SimGroup* branch = makeIn<SimGroup>("MementoBranch", tree);
   makeIn<SimObject>("MementoTwig", branch)->setInternalName("twig");
   SimSet* bag = makeIn<SimSet>("MementoBag", tree);
   // Made outside the tree, so the bag only refers to it. Deleting the tree leaves it alive, and
   // it has to be deleted by name below or its name would be taken during the restore.
   bag->addObject(makeIn<SimObject>("MementoInBag", nullptr));

   SimObjectMemento memento;
   memento.save(tree);
   tree->deleteObject();
   Sim::findObject("MementoInBag")->deleteObject();

   // Undoing the deletion brings back the tree with every member under its own name.
   ConsoleCapture capture;
   SimGroup* back = dynamic_cast<SimGroup*>(memento.restore());
   ASSERT_NE(back, nullptr);
   // A clean restore prints nothing, so a warning about a name clash or a failed lookup shows up
   // here.
   EXPECT_EQ(capture.all().size(), 0u) << capture.text();
   EXPECT_STREQ(back->getName(), "MementoTree");
   EXPECT_STREQ(back->getDataField(ste("colour"), nullptr), "green");
   ASSERT_EQ(back->size(), 3u);
   EXPECT_EQ(back->at(0), Sim::findObject("MementoTree/MementoLeaf"));
   EXPECT_STREQ(back->at(0)->getDataField(ste("weight"), nullptr), "4");
   SimObject* twig = Sim::findObject("MementoTree/MementoBranch/MementoTwig");
   ASSERT_NE(twig, nullptr);
   EXPECT_STREQ(twig->getInternalName(), "twig");
   SimSet* newBag = dynamic_cast<SimSet*>(back->at(2));
   ASSERT_NE(newBag, nullptr);
   ASSERT_EQ(newBag->size(), 1u);
   EXPECT_STREQ(newBag->at(0)->getName(), "MementoInBag");

   // A copy made while the tree exists takes a free name; members whose names are taken come back unnamed
   // rather than not at all.
   capture.clear();
   SimGroup* copy = dynamic_cast<SimGroup*>(memento.restore());
   ASSERT_NE(copy, nullptr);
   EXPECT_STREQ(copy->getName(), "MementoTree0");
   // Compares the totals through all levels, so a nested member lost over its taken name would be
   // noticed, not just one missing at the top.
   EXPECT_EQ(copy->getFullCount(), back->getFullCount());
   EXPECT_EQ(copy->at(0)->getName(), nullptr);
   EXPECT_STREQ(copy->at(0)->getDataField(ste("weight"), nullptr), "4");
   // The plain name still leads to the first tree's leaf; the copy has not taken it over.
   EXPECT_EQ(Sim::findObject("MementoLeaf"), back->at(0));
   // The restore must leave this global console setting as it was, as it would otherwise influence
   // script run later.
   EXPECT_STREQ(Con::getVariable("$Con::redefineBehavior"), "");
   copy->deleteObject();
   // Deleting the tree would not remove this one, since its set does not own it.
   Sim::findObject("MementoInBag")->deleteObject();
   back->deleteObject();
}
