/*
 * Edits script files through the persistence manager and compares the results with the exact text
 * expected. A typical test writes a script into a temporary directory, creates live objects
 * stamped with the file and line of their declarations, and gives them the values the script
 * holds. It then changes some of them, marks them dirty and saves. The stamps have to be in place
 * before the save, as they and the names tie an object to its declaration. The fixture mounts the
 * directory as pmtest, so the manager works through the mounted file system while the tests read
 * and write the same files on the host.
 */
#include "console/interpreter/codeBlock.h"
#include "console/consoleTypes.h"
#include "console/persistence/persistenceManager.h"
#include "console/objects/simFieldDictionary.h"
#include "core/replaceFile.h"
#include "console/consoleCapture.h"
#include "platform/platformVolume.h"
#include "console/simTestSupport.h"
#include "core/fsTestSupport.h"
#include "core/fullDiskFileSystem.h"

#include <gtest/gtest.h>

#include <string>

using namespace simtest;

// An object with fields of several console types, as level objects have.
class PersistTestObject : public SimObject
{
   typedef SimObject Parent;

public:
   // These starting values act as the defaults. A save adds no line for a field that still holds
   // one, but it does update a line the file already has, so a test must first set a field to the
   // file's value if that line is to stay unchanged.
   S32 mCount = 0;
   F32 mScale = 1.0f;
   bool mVisible = true;
   StringTableEntry mLabel = StringTable::insert("");
   S32 mSlots[3] = {0, 0, 0};
   String mTexture;

   static void initPersistFields()
   {
      Parent::initPersistFields();
      addGroup("Persist");
      addField("count", TypeS32, Offset(mCount, PersistTestObject));
      addField("scale", TypeF32, Offset(mScale, PersistTestObject));
      addField("visible", TypeBool, Offset(mVisible, PersistTestObject));
      addField("label", TypeString, Offset(mLabel, PersistTestObject));
      // The 3 makes this an array field, addressed with an index from 0 to 2 and written as
      // slots[1].
      addField("slots", TypeS32, Offset(mSlots, PersistTestObject), 3);
      addField("texture", TypeStringFilename, Offset(mTexture, PersistTestObject));
      endGroup("Persist");
   }
   DECLARE_CONOBJECT(PersistTestObject);
};
IMPLEMENT_CONOBJECT(PersistTestObject);

namespace
{
   // An empty fixture counts as missing. The failure is not fatal, so the caller goes on with an
   // empty string.
   std::string fixture(const std::string& name)
   {
      const std::string text =
         fstest::readHostFile(std::string(SKELMORE_TEST_SOURCE_DIR) + "/console/persistence/" + name);
      EXPECT_FALSE(text.empty()) << "missing fixture " << name;
      return text;
   }

   // Every line of a written file ends in CR LF; the text with LF endings.
   std::string withLineFeeds(const std::string& text)
   {
      std::string out;
      for (size_t i = 0; i < text.size(); ++i)
      {
         // Only a CR directly before an LF is dropped; a lone CR is copied and shows up in the
         // comparison. The bounds check covers a CR as the last byte.
         if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
         if (text[i] == '\n')
         {
            // A bare LF fails the test but is still copied, so the text comparison afterwards
            // stays readable.
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a line ends without CR LF at byte " << i;
         }
         out += text[i];
      }
      return out;
   }

   class PersistenceManagerTest : public SimTest
   {
   protected:
      // The base class is set up first because the manager is a simulation object made with its
      // helpers. The directory is mounted before any test body uses a pmtest path.
      void SetUp() override
      {
         SimTest::SetUp();
         disk = Platform::FS::createNativeFS(temp.path().c_str());
         Varnok::FS::Mount("pmtest", disk);
         manager = make<PersistenceManager>();
      }
      // Undone in the reverse order: the mount goes before the base class is torn down.
      void TearDown() override
      {
         Varnok::FS::Unmount(disk);
         SimTest::TearDown();
      }

      // The name as the manager sees it. The two functions below use the host path of the same
      // file instead, bypassing the mount.
      std::string path(const std::string& name) const { return "pmtest:/" + name; }
      void writeFile(const std::string& name, const std::string& text) { fstest::writeHostFile(temp / name, text); }
      std::string readFile(const std::string& name) { return withLineFeeds(fstest::readHostFile(temp / name)); }

      /// A registered object declared at that (one-based) line of the file, in group.
      template <class T>
      T* declared(const char* name, SimGroup* group, const std::string& file, S32 line)
      {
         T* object = makeIn<T>(name, group);
         // Stands in for running the script: the object gets the file and line it would have been
         // declared at. The line is the one on which the declaration closes, not the one with its
         // keyword.
         object->setFilename(path(file).c_str());
         object->setDeclarationLine(line);
         return object;
      }

      // The index comes last here so that it can be left out, whereas setDataField takes it before
      // the value.
      static void set(SimObject* object, const char* field, const char* value, const char* index = nullptr)
      {
         object->setDataField(ste(field), index, value);
      }

      // Declared before disk, so it is destroyed after it, and the directory object outlives the
      // file system reference that points into it.
      fstest::TempDir temp;
      Varnok::FS::FileSystemRef disk;
      PersistenceManager* manager = nullptr;
   };
}

TEST_F(PersistenceManagerTest, ChangedValuesAreTheOnlyTokensThatChange)
{
   writeFile("edit.cs", fixture("edit.cs"));
   // The first round of values repeats what the file holds, so that only the second round further
   // down counts as a change.
   PersistTestObject* lamp = declared<PersistTestObject>("Lamp", root, "edit.cs", 13);
   set(lamp, "count", "1");
   set(lamp, "label", "warm \"soft\" light");
   set(lamp, "scale", "1.5");
   // The long value is cut out of the fixture itself, so the object agrees with the file without
   // 3600 characters being repeated here.
   const std::string note = fixture("edit.cs").substr(fixture("edit.cs").find("segment0000"), 3600);
   set(lamp, "notes", note.c_str());

   SimGroup* shelf = declared<SimGroup>("Shelf", root, "edit.cs", 20);
   PersistTestObject* book = declared<PersistTestObject>("Book", shelf, "edit.cs", 16);
   set(book, "count", "3");
   set(book, "label", "red");
   // Vase is not marked dirty; it is here as a sibling whose text must survive the edit to Book.
   PersistTestObject* vase = declared<PersistTestObject>("Vase", shelf, "edit.cs", 19);
   set(vase, "count", "7");
   // Named like the declarations inside comments; the manager must not take those for it. Names keep
   // the spelling they were first interned with in the process, whatever the case: the name is one
   // that nothing else interns, so the file says "Cupboard" whichever tests ran before.
   PersistTestObject* cupboard = make<PersistTestObject>("Cupboard");
   set(cupboard, "count", "5");

   set(lamp, "count", "2");
   set(lamp, "label", "bright \"lit\" light");
   set(book, "count", "4");
   EXPECT_TRUE(manager->setDirty(lamp));
   EXPECT_TRUE(manager->setDirty(book));
   // Cupboard has no file of its own yet, so the path has to be given, and the save adds a new
   // declaration for it.
   EXPECT_TRUE(manager->setDirty(cupboard, path("edit.cs").c_str()));
   EXPECT_EQ(manager->getDirtyObjectCount(), 3u);

   ConsoleCapture capture;
   EXPECT_TRUE(manager->saveDirty());
   // A save without problems prints nothing; the captured text is shown if it does.
   EXPECT_EQ(capture.all().size(), 0u) << capture.text();
   EXPECT_EQ(readFile("edit.cs"), fixture("edit.expected.cs"));
   EXPECT_FALSE(manager->hasDirty());
   // The manager must let go of the file it was working on once the save is over.
   EXPECT_EQ(manager->getCurrentFile(), nullptr);

   // The new declaration's object now belongs to the file, on its closing line.
   EXPECT_STREQ(cupboard->getFilename(), path("edit.cs").c_str());
   EXPECT_EQ(cupboard->getDeclarationLine(), 25);
   // The original name is the one the file now holds, which a later save needs in order to find
   // the declaration after a rename.
   EXPECT_STREQ(cupboard->getOriginalName(), "Cupboard");
}

TEST_F(PersistenceManagerTest, StructuralEditsKeepTheSurroundingText)
{
   writeFile("structure.cs", fixture("structure.cs"));
   PersistTestObject* plain = declared<PersistTestObject>("Plain", root, "structure.cs", 2);
   SimGroup* room = declared<SimGroup>("Room", root, "structure.cs", 15);
   PersistTestObject* chair = declared<PersistTestObject>("Chair", room, "structure.cs", 10);
   set(chair, "count", "1");
   set(chair, "slots", "1", "0");
   set(chair, "slots", "3", "2");
   set(chair, "colour", "red");
   PersistTestObject* table = declared<PersistTestObject>("Table", room, "structure.cs", 11);
   set(table, "count", "2");
   // Declared only so that it can be deleted below. Its declaration must then disappear from the
   // file when the group around it is saved.
   declared<PersistTestObject>("Stool", room, "structure.cs", 14);
   // Without a name, only the file and line can lead to this declaration.
   PersistTestObject* unnamed = declared<PersistTestObject>(nullptr, root, "structure.cs", 19);
   set(unnamed, "count", "8");

   // A field for the blockless declaration; a rename and a value on one line; a member gone, one new.
   set(plain, "label", "new");
   set(chair, "count", "6");
   set(chair, "legs", "4");
   // Removes the line of one array element and leaves the other slots alone.
   manager->addRemoveField(chair, "slots[2]");
   // The file still says Table at this point, so the save has to find the old declaration and
   // rewrite its name.
   table->assignName("Desk");
   set(table, "count", "9");
   Sim::findObject("Stool")->deleteObject();
   // The new object is given no file and is not marked dirty. It is written because its group,
   // Room, is dirty.
   PersistTestObject* lamp = makeIn<PersistTestObject>("Lamp2", room);
   set(lamp, "count", "3");
   unnamed->assignName("Named");
   set(unnamed, "count", "10");

   // The casts give the list a single element type, which a braced list in a range loop needs.
   for (SimObject* object : {static_cast<SimObject*>(plain), static_cast<SimObject*>(room),
                             static_cast<SimObject*>(chair), static_cast<SimObject*>(table),
                             static_cast<SimObject*>(unnamed)})
      EXPECT_TRUE(manager->setDirty(object));

   ConsoleCapture capture;
   EXPECT_TRUE(manager->saveDirty());
   EXPECT_EQ(capture.all().size(), 0u) << capture.text();
   EXPECT_EQ(readFile("structure.cs"), fixture("structure.expected.cs"));
   EXPECT_STREQ(table->getOriginalName(), "Desk");

   // The objects now know their new lines, so a second save in the same session finds them again.
   EXPECT_EQ(lamp->getDeclarationLine(), 19);
   EXPECT_EQ(unnamed->getDeclarationLine(), 24);
   // With the name gone again, the second save depends on the updated line alone.
   unnamed->assignName(nullptr);
   set(unnamed, "count", "11");
   set(lamp, "count", "12");
   manager->setDirty(unnamed);
   manager->setDirty(lamp);
   EXPECT_TRUE(manager->saveDirty());
   // The second result is the first with three replacements, and the numbers are the lengths of
   // the texts searched for. Lamp2's count was written by the manager and so has quotes, while the
   // other count was a bare number in the file and stays bare.
   std::string twice = fixture("structure.expected.cs");
   twice.replace(twice.find("count = \"3\""), 11, "count = \"12\"");
   twice.replace(twice.find("(Named)"), 7, "()");
   twice.replace(twice.find("count = 10"), 10, "count = 11");
   EXPECT_EQ(readFile("structure.cs"), twice);
}

namespace
{
   // One row of the table for SmallEdits: the file before, a change to the object and the file
   // after, given with LF endings. The edit is a plain function pointer, so the lambdas can't
   // capture anything and receive the object and the manager as arguments.
   struct EditCase
   {
      const char* title;
      const char* before;
      void (*edit)(PersistTestObject* object, PersistenceManager* manager);
      const char* after;
      S32 line = 0; ///< the declaration's closing line, for a case that renames the object
   };

   // Only compiles the text, without running it. The bytes are thrown away and any error messages
   // are kept out of the test output.
   bool compiles(const std::string& text)
   {
      CodeBlock block;
      std::vector<U8> bytes;
      ConsoleCapture quiet;
      return block.compileToBytes(StringTable::insert("small.cs", true), text.c_str(), &bytes);
   }

   // Does the same as the fixture's set, which is protected and so out of reach for the lambdas in
   // the table.
   void setField(SimObject* object, const char* field, const char* value)
   {
      object->setDataField(StringTable::insert(field), nullptr, value);
   }

   // Many rows first set count to the value already in the file. A fresh object holds 0, and as
   // the first row shows, a field the file mentions is rewritten even to its default, so the line
   // would otherwise change.
   const EditCase kEditCases[] = {
      {"a field the file mentions is updated to the default; a default it lacks is not added",
       "new PersistTestObject(Subject) {\n   count = 5;\n};\n",
       [](PersistTestObject* o, PersistenceManager*) {
          // count has a line, so its 5 becomes 0. scale is at its default of 1 and has no line, so
          // none is added.
          setField(o, "count", "0");
          setField(o, "scale", "1");
       },
       "new PersistTestObject(Subject) {\n   count = 0;\n};\n"},
      {"equal values in another spelling are left alone",
       "new PersistTestObject(Subject) {\n   visible = true;\n   scale = 2.50;\n   count = 0x;\n};\n",
       [](PersistTestObject* o, PersistenceManager*) {
          // The comparison goes by value and not by spelling: 1 equals true and 2.5 equals 2.50.
          // count is left at its starting 0, which 0x in the file has to equal.
          setField(o, "visible", "1");
          setField(o, "scale", "2.5");
       },
       "new PersistTestObject(Subject) {\n   visible = true;\n   scale = 2.50;\n   count = 0x;\n};\n"},
      {"a new field follows the last field, three spaces deeper than the keyword's line",
       "new SimGroup(Holder) {\n     new PersistTestObject(Subject) {\n        count = 1;\n        // a note\n     };\n};\n",
       [](PersistTestObject* o, PersistenceManager*) {
          // The keyword is indented by 5, so the new field gets 8 spaces. It goes right after
          // count, ahead of the note.
          setField(o, "count", "1");
          setField(o, "scale", "2");
       },
       "new SimGroup(Holder) {\n     new PersistTestObject(Subject) {\n        count = 1;\n        scale = \"2\";\n"
       "        // a note\n     };\n};\n"},
      {"two edits on one line both land",
       "new PersistTestObject(Subject) { count = 1; label = \"x\"; }; // same line\n",
       [](PersistTestObject* o, PersistenceManager*) {
          // The edits on a line affect each other's columns. Renamed is as long as Subject, but 22
          // is one character longer than 1, so the label token has moved by one when its turn
          // comes.
          o->assignName("Renamed");
          setField(o, "count", "22");
          setField(o, "label", "yyy");
       },
       "new PersistTestObject(Renamed) { count = 22; label = \"yyy\"; }; // same line\n", 1},
      {"a name that is no identifier is written in quotes",
       "new PersistTestObject(Subject) {\n   count = 1;\n};\n",
       [](PersistTestObject* o, PersistenceManager*) {
          // The space makes the name unusable as a bare word between the parentheses, so it has to
          // be quoted for the file to compile again.
          setField(o, "count", "1");
          o->assignName("Two Words");
       },
       "new PersistTestObject(\"Two Words\") {\n   count = 1;\n};\n", 3},
      {"a field goes before the members of a block, which holds its fields first",
       "new SimGroup(Holder) {\n   new PersistTestObject(Subject) {\n   };\n};\n",
       [](PersistTestObject* o, PersistenceManager* m) {
          // The change is made to the group and not to Subject, so the group has to be marked
          // dirty here; the test loop marks only Subject.
          SimObject* holder = o->getGroup();
          holder->setDataField(StringTable::insert("tag"), nullptr, "t");
          m->setDirty(holder);
       },
       "new SimGroup(Holder) {\n   tag = \"t\";\n   new PersistTestObject(Subject) {\n   };\n};\n"},
      {"a member sharing the block's first line moves onto a line of its own for a new field",
       "new SimGroup(Holder) { new PersistTestObject(Subject) {}; };\n",
       [](PersistTestObject* o, PersistenceManager* m) {
          // The group's block opens and closes on one line. The tag can't go after the member, as
          // that would not compile, so the line is split behind the opening brace.
          SimObject* holder = o->getGroup();
          holder->setDataField(StringTable::insert("tag"), nullptr, "t");
          m->setDirty(holder);
       },
       "new SimGroup(Holder) {\n   tag = \"t\";\n   new PersistTestObject(Subject) {};\n};\n"},
      {"a one-line block gains a field before its own closing line",
       "new PersistTestObject(Subject) { count = 1; };\n// after\n",
       [](PersistTestObject* o, PersistenceManager*) {
          // count stays on the line of the opening brace, and the closing brace moves down to a
          // line of its own after the new field.
          setField(o, "count", "1");
          setField(o, "scale", "3");
       },
       "new PersistTestObject(Subject) { count = 1;\n   scale = \"3\";\n};\n// after\n"},
      {"a field scheduled for removal goes even when the object no longer has it",
       "new PersistTestObject(Subject) {\n   colour = \"red\";\n   count = 1;\n};\n",
       [](PersistTestObject* o, PersistenceManager* m) {
          // The object never had colour, so the removal has to work from the scheduled name and
          // the file's text alone.
          setField(o, "count", "1");
          m->addRemoveField(o, "colour");
       },
       "new PersistTestObject(Subject) {\n   count = 1;\n};\n"},
      {"a removed field takes only its own characters: a comment after it on its line stays",
       "new PersistTestObject(Subject) {\n   colour = \"red\"; // old\n   count = 1; size = 2;   // both\n};\n",
       [](PersistTestObject* o, PersistenceManager* m) {
          // The indentation and the space before the comment both stay, which is why four spaces
          // precede the first comment in the result. size shares its line with count, which must
          // not be disturbed.
          setField(o, "count", "1");
          m->addRemoveField(o, "colour");
          m->addRemoveField(o, "size");
       },
       "new PersistTestObject(Subject) {\n    // old\n   count = 1;    // both\n};\n"},
      {"a bare value replaced by text gets quotes; a number stays bare",
       "new PersistTestObject(Subject) {\n   label = plain;\n   count = 1;\n   size = 4;\n};\n",
       [](PersistTestObject* o, PersistenceManager*) {
          // The label turns into quoted text with its inner quotes escaped. The numbers replace
          // bare numbers and stay bare, sign and decimal point included.
          setField(o, "label", "two \"words\"");
          setField(o, "count", "-7");
          setField(o, "size", "4.5");
       },
       "new PersistTestObject(Subject) {\n   label = \"two \\\"words\\\"\";\n   count = -7;\n   size = 4.5;\n};\n"},
      {"a value that is an expression is not touched",
       "new PersistTestObject(Subject) {\n   count = 1 + 2;\n   scale = 2;\n};\n",
       [](PersistTestObject* o, PersistenceManager*) {
          // The object's 9 differs from the file, but replacing one token of 1 + 2 would break the
          // expression. scale in the same block is still updated.
          setField(o, "count", "9");
          setField(o, "scale", "5");
       },
       "new PersistTestObject(Subject) {\n   count = 1 + 2;\n   scale = 5;\n};\n"},
      {"an assigned declaration and an empty value",
       "%obj = new PersistTestObject(Subject) {\n   label = ;\n};\n",
       [](PersistTestObject* o, PersistenceManager*) { setField(o, "label", "filled"); },
       "%obj = new PersistTestObject(Subject) {\n   label = \"filled\";\n};\n"},
      {"lines ended by lone CRs stay apart",
       "// one\rnew PersistTestObject(Subject) {\r   count = 1;\r};\r",
       [](PersistTestObject* o, PersistenceManager*) { setField(o, "count", "2"); },
       "// one\nnew PersistTestObject(Subject) {\n   count = 2;\n};\n"},
      {"a declaration inside a function body is still a declaration",
       "function make()\n{\n   return new PersistTestObject(Subject) { count = 1; };\n}\n",
       [](PersistTestObject* o, PersistenceManager*) { setField(o, "count", "3"); },
       "function make()\n{\n   return new PersistTestObject(Subject) { count = 3; };\n}\n"},
   };
}

TEST_F(PersistenceManagerTest, SmallEdits)
{
   // The grammar the edits keep: a block holds its fields before its members.
   EXPECT_TRUE(compiles("new SimGroup(X) { a = 1; new SimObject(Y) {}; };"));
   // This is the reason a new field has to be placed ahead of the members.
   EXPECT_FALSE(compiles("new SimGroup(X) { new SimObject(Y) {}; a = 1; };"));

   for (const EditCase& c : kEditCases)
   {
      // Puts the row's title into any failure message, since all rows run through the same lines.
      SCOPED_TRACE(c.title);
      writeFile("small.cs", c.before);
      PersistTestObject* subject = make<PersistTestObject>("Subject");
      subject->setFilename(path("small.cs").c_str());
      // A line of 0 leaves it to the name Subject to find the declaration. The rows that rename
      // the object can't rely on that and give the closing line, 1 or 3.
      subject->setDeclarationLine(c.line);
      if (dStrstr(c.before, "Holder"))
      {
         // Rows that mention Holder need the same nesting in memory as in the file. Adding Subject
         // to the group also makes it what getGroup returns inside the edits.
         SimGroup* holder = make<SimGroup>("Holder");
         holder->setFilename(path("small.cs").c_str());
         holder->addObject(subject);
      }
      c.edit(subject, manager);
      ASSERT_TRUE(manager->setDirty(subject));
      EXPECT_TRUE(manager->saveDirty());
      EXPECT_EQ(readFile("small.cs"), c.after);
      // A file the compiler accepted, it still accepts.
      if (compiles(c.before))
      {
         EXPECT_TRUE(compiles(readFile("small.cs")));
      }
      // Subject goes first: deleting Holder first would delete it as a child and leave this
      // pointer dangling. Both names must be free again for the next row.
      subject->deleteObject();
      if (SimObject* holder = Sim::findObject("Holder"))
         holder->deleteObject();
   }
}

TEST_F(PersistenceManagerTest, MalformedDeclarationsAreReportedAndTheRestStillEdited)
{
   // Three declarations are broken in different places and the fourth lacks a semicolon after
   // count. The parser has to recover after each to reach the fourth.
   writeFile("bad.cs", "new PersistTestObject Broken {\n};\nnew PersistTestObject(Half {\n};\n"
                       "new PersistTestObject(Open) count = 1;\n"
                       "new PersistTestObject(Good) {\n   count = 1\n   scale = 2;\n};\n");
   PersistTestObject* good = make<PersistTestObject>("Good");
   good->setFilename(path("bad.cs").c_str());
   setField(good, "scale", "4");
   manager->setDirty(good);

   ConsoleCapture capture;
   // Malformed text is reported on the console but does not make the save fail.
   EXPECT_TRUE(manager->saveDirty());
   EXPECT_TRUE(capture.contains("PersistenceManager::parseObject() - badly formed object          declaration on "
                                "line 0 - was expecting a '(' character"));
   EXPECT_TRUE(capture.contains("PersistenceManager::parseObject() - badly formed object             declaration on "
                                "line 2 - was expecting a ')' character"));
   EXPECT_TRUE(capture.contains("PersistenceManager::parseObject() - badly formed object          declaration on "
                                "line 4 - was expecting a '{' character"));
   EXPECT_TRUE(capture.contains("PersistenceManager::parseObject() - badly formed variable                          "
                                "         assignment on line 7 - was expecting a ';' character"));
   // The broken declarations are kept character for character. count keeps its 1 although the
   // object holds 0, as that assignment could not be parsed; scale after it is still changed.
   EXPECT_EQ(readFile("bad.cs"), "new PersistTestObject Broken {\n};\nnew PersistTestObject(Half {\n};\n"
                                 "new PersistTestObject(Open) count = 1;\n"
                                 "new PersistTestObject(Good) {\n   count = 1\n   scale = 4;\n};\n");
}

TEST_F(PersistenceManagerTest, ObjectsGoIntoNewFilesAndTheirGroups)
{
   SimGroup* group = make<SimGroup>("NewGroup");
   PersistTestObject* member = makeIn<PersistTestObject>("NewMember", group);
   setField(member, "count", "4");
   setField(member, "slots", "");
   member->setDataField(ste("slots"), "1", "6");
   setField(member, "note", "a \"quoted\"\ttab");
   makeIn<SimObject>(nullptr, group);

   // Only the group is marked dirty, and its children are written along with it. The test does not
   // create the directory made, so the save has to.
   EXPECT_TRUE(manager->setDirty(group, path("made/new.cs").c_str()));
   EXPECT_TRUE(manager->saveDirty());
   // In a file of the manager's own making the brace has its own line and an empty line precedes
   // each declaration. Only fields away from their defaults appear, so just one of the three slots
   // is written.
   EXPECT_EQ(readFile("made/new.cs"), "\n"
                                      "new SimGroup(NewGroup)\n"
                                      "{\n"
                                      "\n"
                                      "   new PersistTestObject(NewMember)\n"
                                      "   {\n"
                                      "      count = \"4\";\n"
                                      "      slots[1] = \"6\";\n"
                                      "      note = \"a \\\"quoted\\\"\\ttab\";\n"
                                      "   };\n"
                                      "\n"
                                      "   new SimObject()\n"
                                      "   {\n"
                                      "   };\n"
                                      "};\n");
   EXPECT_STREQ(member->getFilename(), path("made/new.cs").c_str());
   EXPECT_EQ(member->getDeclarationLine(), 10);
   EXPECT_EQ(group->getDeclarationLine(), 15);
}

TEST_F(PersistenceManagerTest, SetDirtyNeedsAFile)
{
   PersistTestObject* named = make<PersistTestObject>("Fileless");
   SimObject* unnamed = make<SimObject>();
   ConsoleCapture capture;
   EXPECT_FALSE(manager->setDirty(named));
   EXPECT_FALSE(manager->setDirty(unnamed));
   EXPECT_FALSE(manager->hasDirty());
   EXPECT_TRUE(capture.contains(
      "PersistenceManager::setDirty() - SimObject Fileless has no file name associated with it - can not save"));
   // An object without a name is identified by its id in the message.
   EXPECT_TRUE(capture.contains(String::ToString("PersistenceManager::setDirty() - SimObject %d has no file name "
                                                 "associated with it - can not save",
                                                 S32(unnamed->getId()))
                                   .utf8()));

   // A given file wins; without one an object already listed keeps its file.
   EXPECT_TRUE(manager->setDirty(named, path("one.cs").c_str()));
   EXPECT_TRUE(manager->setDirty(named));
   // The second call gave no file, and the entry kept the one it had instead of being refused like
   // the first attempts.
   EXPECT_STREQ(manager->getDirtyList()[0].fileName, path("one.cs").c_str());
   EXPECT_TRUE(manager->setDirty(named, path("two.cs").c_str()));
   // A new file for a listed object replaces the old one in its entry and does not add a second
   // entry.
   EXPECT_EQ(manager->getDirtyObjectCount(), 1u);
   EXPECT_STREQ(manager->getDirtyList()[0].fileName, path("two.cs").c_str());

   // An object deleted while dirty is dropped at the next save.
   named->deleteObject();
   EXPECT_TRUE(manager->saveDirty());
   // The only entry was for the deleted object, so nothing may be written for it.
   EXPECT_FALSE(fstest::hostExists(temp / "two.cs"));
}

TEST_F(PersistenceManagerTest, RemovingAnObjectFromItsFileForgetsEveryDirtyObject)
{
   const char* text = "new SimObject(Keep) {\n};\n\n// the one to go\nnew PersistTestObject(Gone) {\n"
                      "   count = 1;\n};   // gone too\n// tail\n";
   writeFile("remove.cs", text);
   PersistTestObject* gone = make<PersistTestObject>("Gone");
   gone->setFilename(path("remove.cs").c_str());
   SimObject* other = make<SimObject>("Other");
   // An unrelated dirty object, listed to show that the removal below empties the whole list and
   // not just the entry for Gone.
   manager->setDirty(other, path("other.cs").c_str());
   manager->addRemoveField(gone, "count");

   // Takes effect on the file at once, without a call to saveDirty.
   manager->removeObjectFromFile(gone);
   // The rest of the closing line goes with the declaration, including its comment, while the
   // comment on the line before it stays.
   EXPECT_EQ(readFile("remove.cs"), "new SimObject(Keep) {\n};\n\n// the one to go\n// tail\n");
   EXPECT_FALSE(manager->hasDirty());

   ConsoleCapture capture;
   // The declaration is already gone, so the same call now only reports that it found nothing.
   manager->removeObjectFromFile(gone);
   EXPECT_TRUE(capture.contains(String::ToString("PersistenceManager::removeObjectFromFile(): Unable to find "
                                                 "PersistTestObject Gone (%d) in %s",
                                                 S32(gone->getId()), path("remove.cs").c_str())
                                   .utf8()));
   // The path given to setDirty was kept in the dirty list and not on the object. With the list
   // cleared and nothing saved, Other has no file.
   manager->removeObjectFromFile(other);
   // The name is shown as interned: another test may have interned it first in another case.
   EXPECT_TRUE(capture.contains(String::ToString("PersistenceManager::removeObjectFromFile(): File was null trying "
                                                 "to save SimObject %s (%d)",
                                                 other->getName(), S32(other->getId()))
                                   .utf8()));
}

TEST_F(PersistenceManagerTest, DeleteObjectsFromFileDeletesOnlyWhatTheFileDeclared)
{
   writeFile("doomed.cs", "new SimObject(DoomedA) {\n};\nnew SimGroup(DoomedB) {\n   new SimObject(DoomedC) {\n   };\n};\n"
                          "new SimObject(Elsewhere) {\n};\n");
   make<SimObject>("DoomedA")->setFilename(path("doomed.cs").c_str());
   SimGroup* group = make<SimGroup>("DoomedB");
   group->setFilename(path("doomed.cs").c_str());
   // DoomedC is both declared in the file and owned by DoomedB, so deleting the group takes it
   // along; the manager must not then delete it a second time.
   makeIn<SimObject>("DoomedC", group)->setFilename(path("doomed.cs").c_str());
   SimObject* elsewhere = make<SimObject>("Elsewhere");
   // The file declares this name too, but the live object says it came from another file, and that
   // has to protect it.
   elsewhere->setFilename(path("another.cs").c_str());

   manager->deleteObjectsFromFile(path("doomed.cs").c_str());
   EXPECT_EQ(Sim::findObject("DoomedA"), nullptr);
   EXPECT_EQ(Sim::findObject("DoomedB"), nullptr);
   EXPECT_EQ(Sim::findObject("DoomedC"), nullptr);
   EXPECT_EQ(Sim::findObject("Elsewhere"), elsewhere);
   EXPECT_EQ(manager->getCurrentFile(), nullptr);
}

TEST_F(PersistenceManagerTest, AFailedSaveLeavesTheOldFile)
{
   fstest::FullDiskFileSystem* full = new fstest::FullDiskFileSystem("pmfull");
   Varnok::FS::Mount("pmfull", full);
   const char* text = "new PersistTestObject(Subject) {\n   count = 1;\n};\n";
   // The original is written while the disk still has room; the budget is cut only afterwards.
   ASSERT_TRUE(Varnok::FS::ReplaceFile("pmfull:/f.cs", text, U32(dStrlen(text))));

   PersistTestObject* subject = make<PersistTestObject>("Subject");
   subject->setFilename("pmfull:/f.cs");
   setField(subject, "count", "2");
   manager->setDirty(subject);
   full->budget = 10;
   ConsoleCapture capture;
   manager->saveDirty();
   // The room is given back before the checks, so that they test what the failed save left behind
   // and not the full disk.
   full->budget = U32_MAX;

   void* data = nullptr;
   U32 size = 0;
   ASSERT_TRUE(Varnok::FS::ReadFile("pmfull:/f.cs", data, size, false));
   EXPECT_EQ(std::string(static_cast<const char*>(data), size), text);
   // ReadFile allocated the buffer and leaves it to the caller to free.
   dFree(data);
   // No half-written side file may stay behind next to the original.
   EXPECT_FALSE(Varnok::FS::IsFile("pmfull:/f.cs.new"));
   EXPECT_TRUE(capture.mentions("PersistenceManager::saveFile() - Unable to write pmfull:/f.cs"));
   // The fixture unmounts only its own disk, so this one has to be unmounted here.
   Varnok::FS::Unmount(full);
}

TEST_F(PersistenceManagerTest, ConsoleMethods)
{
   SimObject* first = make<SimObject>("ListedFirst");
   SimGroup* second = make<SimGroup>();
   const std::string managerId = std::to_string(manager->getId());

   EXPECT_EQ(call(manager, {"hasDirty"}), "0");
   call(manager, {"setDirty", "ListedFirst", path("a.cs").c_str()});
   // The group has no name, so the console method is given its id.
   call(manager, {"setDirty", second->getIdString(), path("b.cs").c_str()});
   EXPECT_EQ(call(manager, {"hasDirty"}), "1");
   EXPECT_EQ(call(manager, {"getDirtyObjectCount"}), "2");
   EXPECT_EQ(call(manager, {"isDirty", "ListedFirst"}), "1");
   EXPECT_EQ(call(manager, {"getDirtyObject", "0"}), std::to_string(first->getId()));

   ConsoleCapture capture;
   // Two objects are listed, so 2 is the first index out of range. The result is 0, the same as
   // for no object.
   EXPECT_EQ(call(manager, {"getDirtyObject", "2"}), "0");
   EXPECT_TRUE(capture.contains("PersistenceManager::getDirtyObject() - Index (2) out of range."));
   EXPECT_EQ(call(manager, {"isDirty", "NoSuchObjectHere"}), "0");
   EXPECT_TRUE(capture.contains("isDirty(): Invalid SimObject: NoSuchObjectHere"));
   // Drops the two error messages, so that the comparison below sees the listing alone.
   capture.clear();
   call(manager, {"listDirty"});
   // A named object shows its name in quotes after the id, an unnamed one the id alone. The
   // group's line ends in a marker, the other in a space, and both endings are part of the
   // comparison.
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                 String::ToString("   %d,\"ListedFirst\": SimObject %s ", S32(first->getId()),
                                                  path("a.cs").c_str())
                                    .utf8(),
                                 String::ToString("   %d: SimGroup %s, (g)", S32(second->getId()), path("b.cs").c_str())
                                    .utf8(),
                              }));

   call(manager, {"removeDirty", "ListedFirst"});
   EXPECT_EQ(call(manager, {"getDirtyObjectCount"}), "1");
   call(manager, {"clearAll"});
   EXPECT_EQ(call(manager, {"hasDirty"}), "0");
}

TEST_F(PersistenceManagerTest, DeclarationsEndingOnOneLineFindTheirOwnObjects)
{
   // Two groups of one declared name and a member, all closing on line 1.
   writeFile("oneline.cs", "new SimGroup(Outer) { tag = \"o\"; new SimGroup(Outer) { tag = \"i\"; "
                           "new SimObject() { a = 1; }; }; };\n");
   SimGroup* outer = declared<SimGroup>("Outer", root, "oneline.cs", 1);
   SimGroup* inner = declared<SimGroup>("Outer", outer, "oneline.cs", 1);
   SimObject* leaf = declared<SimObject>(nullptr, inner, "oneline.cs", 1);
   // Both groups also get the same original name, so neither name nor line tells them apart. Only
   // their nesting can.
   outer->setOriginalName("Outer");
   inner->setOriginalName("Outer");
   set(outer, "tag", "outer");
   set(inner, "tag", "inner");
   set(leaf, "a", "2");
   // Only the outer group is marked, yet all three values must change, since saving a group covers
   // the objects inside it.
   manager->setDirty(outer);
   EXPECT_TRUE(manager->saveDirty());
   EXPECT_EQ(readFile("oneline.cs"), "new SimGroup(Outer) { tag = \"outer\"; new SimGroup(Outer) { tag = \"inner\"; "
                                     "new SimObject() { a = 2; }; }; };\n");
}
