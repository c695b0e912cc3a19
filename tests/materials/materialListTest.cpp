// Material lists: both stream forms against an independent reader and writer, their entries, the
// ownership of their instances and the loading of their textures.
#include "../../fuzz/materialListTarget.h"
#include "console/consoleCapture.h"
#include "core/stream/memStream.h"
#include "materials/baseMatInstance.h"
#include "materials/materialList.h"
#include "nullDeviceDir.h"
#include "support/fuzzReplay.h"
#include "support/runTool.h"
#include "support/stubMatInstance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   const std::string gScript = std::string(SKELMORE_TEST_SOURCE_DIR) + "/materials/materialListBytes.py";

   std::string python(const std::vector<std::string>& args, const std::string& input = std::string())
   {
      std::vector<std::string> argv = {"/usr/bin/python3", gScript};
      argv.insert(argv.end(), args.begin(), args.end());
      const ToolResult result = runTool(argv, input);
      EXPECT_EQ(result.exitCode, 0) << result.output;
      return result.output;
   }

   std::vector<std::string> names(const MaterialList& list)
   {
      std::vector<std::string> out;
      for (const String& name : list.getMaterialNameList())
         out.push_back(name.utf8());
      return out;
   }

   /// Reads bytes into a list that held something before, so that a read is seen to replace it.
   bool readBytes(MaterialList& list, const std::string& bytes)
   {
      list.free();
      list.push_back("stale.png");
      MemStream stream(U32(bytes.size()), const_cast<char*>(bytes.data()), true, false);
      return list.read(stream);
   }

   std::string written(MaterialList& list, bool* ok)
   {
      MemStream stream(64);
      *ok = list.write(stream);
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.getStreamSize());
   }

   /// Counts its own destructions, so that double and missing deletes show.
   class CountedInstance : public StubMatInstance
   {
   public:
      explicit CountedInstance(int* deletions) : mDeletions(deletions) {}
      ~CountedInstance() override { ++*mDeletions; }

   private:
      int* mDeletions;
   };
}

TEST(MaterialListFormat, ListsWrittenByAnotherWriterReadBackAsTheirFileNames)
{
   struct Case
   {
      std::vector<std::string> args;
      bool ok;
      std::vector<std::string> names;
   } cases[] = {
      {{"binary", R"(["art/shapes/brick.png", "c:\\art\\stone.dds", "plain", "mixed/dir\\bark.jpg"])"},
       true,
       {"brick.png", "stone.dds", "plain", "bark.jpg"}},
      {{"binary", "[]"}, true, {}},
      {{"binary", R"(["one.png", "", "three.png"])"}, false, {}}, // an empty name
      {{"binary", R"(["one.png", "two.png"])", "3"}, false, {}},   // the count outruns the names
      {{"binary", R"(["one.png"])", "4294967295"}, false, {}},     // a count no stream could back
      {{"text", R"(["dir/one.png", "two.png", "x\\y\\three.png"])", "lf", "empty"},
       true,
       {"one.png", "two.png", "three.png"}},
      {{"text", R"(["dir/one.png", "two.png"])", "crlf", "empty"}, true, {"one.png", "two.png"}},
      {{"text", R"(["a/first.png", "last.png"])", "crlf", "eos"}, true, {"first.png", "last.png"}},
      {{"text", R"(["only"])", "lf", "eos"}, true, {"only"}},
   };
   for (const Case& c : cases)
   {
      const std::string bytes = python(c.args);
      MaterialList list;
      EXPECT_EQ(readBytes(list, bytes), c.ok) << c.args[1];
      EXPECT_EQ(names(list), c.names) << c.args[1];
      for (U32 i = 0; i < list.size(); ++i)
      {
         EXPECT_EQ(list.getMaterialInst(i), nullptr);
         EXPECT_FALSE(list.getDiffuseTexture(i));
      }
   }
}

TEST(MaterialListFormat, BytesThatAreNoListAreRefused)
{
   struct Case
   {
      std::string bytes;
      bool ok;
      std::vector<std::string> names;
   } cases[] = {
      {"", false, {}},                                           // not even a version byte
      {std::string("\x01\x02\x00", 3), false, {}},               // a count cut short
      {std::string("\x01\x01\x00\x00\x00\x05" "abc", 9), false, {}}, // a name cut short
      {"\n", true, {}},                                          // the text form, empty at once
      {"\r\n\r\nname.png", true, {}},                            // CRs alone make an empty line
   };
   for (const Case& c : cases)
   {
      MaterialList list;
      EXPECT_EQ(readBytes(list, c.bytes), c.ok) << c.bytes.size();
      EXPECT_EQ(names(list), c.names) << c.bytes.size();
   }
}

TEST(MaterialListFormat, ATextNameWithANulByteRefusesTheListNamingItsLine)
{
   // The stored form ends a name at a NUL, so such a name could never read back as itself.
   const struct
   {
      std::string bytes;
      const char* error;
   } cases[] = {
      {std::string("one.png\nab\0cd.png\nthree.png\n", 28), "the name on line 2 holds a NUL byte"},
      {std::string("one.png\r\ntwo.png\r\n\0", 19), "the name on line 3 holds a NUL byte"}, // at the end
      {std::string("\0a.png\n", 7), "the name on line 1 holds a NUL byte"},
   };
   for (const auto& c : cases)
   {
      ConsoleCapture console;
      MaterialList list;
      EXPECT_FALSE(readBytes(list, c.bytes));
      EXPECT_TRUE(list.empty());
      ASSERT_EQ(console.errors().size(), 1u);
      EXPECT_NE(console.errors()[0].find(c.error), std::string::npos) << console.errors()[0];
   }
}

TEST(MaterialListFormat, WrittenListsReadInAnotherReaderAndBackInOurs)
{
   MaterialList list;
   for (const char* name : {"brick.png", "a", "stone with blanks.dds"})
      list.push_back(name);
   list.push_back(std::string(255, 'n').c_str());
   bool ok = false;
   const std::string bytes = written(list, &ok);
   ASSERT_TRUE(ok);
   EXPECT_EQ(bytes.substr(0, 5), std::string("\x01\x04\x00\x00\x00", 5));
   EXPECT_EQ(python({"read"}, bytes),
             R"(["brick.png", "a", "stone with blanks.dds", ")" + std::string(255, 'n') + "\"]\n");

   MaterialList again;
   EXPECT_TRUE(readBytes(again, bytes));
   EXPECT_EQ(names(again), names(list));

   // An empty list is a version and a zero count.
   MaterialList none;
   EXPECT_EQ(written(none, &ok), std::string("\x01\x00\x00\x00\x00", 5));
   EXPECT_TRUE(ok);
}

TEST(MaterialListFormat, ANameTheFormCannotHoldFailsTheWriteBeforeAnyByte)
{
   for (const std::string& bad : {std::string(), std::string(256, 'x')})
   {
      MaterialList list;
      list.push_back("fine.png");
      list.push_back(bad.c_str());
      ConsoleCapture console;
      bool ok = true;
      EXPECT_EQ(written(list, &ok), "");
      EXPECT_FALSE(ok);
      EXPECT_EQ(console.errors().size(), 1u);
   }

   // A stream that cannot take the bytes fails the write.
   MaterialList list;
   list.push_back("fine.png");
   char small[3];
   MemStream full(sizeof(small), small, true, true);
   EXPECT_FALSE(list.write(full));
}

TEST(MaterialList, EntriesHoldTheirInstancesAndDeleteEachOnce)
{
   int deletions = 0;
   {
      MaterialList list;
      EXPECT_EQ(list.push_back("a.png"), 0u);
      EXPECT_EQ(list.push_back("b.png"), 1u);
      EXPECT_EQ(list.push_back("c.png"), 2u);
      auto* shared = new CountedInstance(&deletions);
      list.setMaterialInst(shared, 0);
      list.setMaterialInst(shared, 2);
      EXPECT_EQ(list.getMaterialInst(2), shared);
      EXPECT_EQ(list.getMaterialInst(1), nullptr);
      EXPECT_EQ(list.getMaterialInst(3), nullptr);

      // Replacing one of the shared slots keeps the instance for the other.
      list.setMaterialInst(new CountedInstance(&deletions), 2);
      EXPECT_EQ(deletions, 0);
      // Replacing the last holder deletes it; storing an instance again keeps it.
      list.setMaterialInst(list.getMaterialInst(2), 2);
      list.setMaterialInst(nullptr, 0);
      EXPECT_EQ(deletions, 1);
      // An instance with no entry to go to is not kept.
      list.setMaterialInst(new CountedInstance(&deletions), 7);
      EXPECT_EQ(deletions, 2);

      auto* twice = new CountedInstance(&deletions);
      list.setMaterialInst(twice, 0);
      list.setMaterialInst(twice, 1);
      list.free();
      EXPECT_EQ(deletions, 4) << "the shared one once, the one at 2 once";
      EXPECT_TRUE(list.empty());
      EXPECT_EQ(list.getMaterialInst(0), nullptr);

      list.push_back("d.png");
      list.setMaterialInst(new CountedInstance(&deletions), 0);
      list.setMaterialName(0, "e.png");
      list.setMaterialName(5, "ignored.png");
      EXPECT_EQ(names(list), std::vector<std::string>{"e.png"});
      EXPECT_STREQ(list.getMaterialName(5).utf8(), "");

      // Reading replaces everything, instances included.
      MemStream stream(5, const_cast<char*>("\x01\x00\x00\x00\x00"), true, false);
      EXPECT_TRUE(list.read(stream));
      EXPECT_EQ(deletions, 5);
      list.push_back("f.png");
      list.setMaterialInst(new CountedInstance(&deletions), 0);
   }
   EXPECT_EQ(deletions, 6) << "the destructor frees the rest";
}

class MaterialListTextures : public NullDeviceDirTest
{
protected:
   void SetUp() override
   {
      NullDeviceDirTest::SetUp();
      writeImage("art/a.png", "red");
      writeImage("b.png", "blue");
   }
};

TEST_F(MaterialListTextures, TexturesLoadByNameOrUnderAPathAndOnlyOnce)
{
   MaterialList list;
   list.push_back("a.png");
   list.push_back("");
   list.push_back("missing.png");
   list.load(9, "art"); // outside the list: nothing

   ConsoleCapture quiet;
   EXPECT_FALSE(list.loadTextures("art")) << "missing.png has no texture";
   ASSERT_TRUE(list.getDiffuseTexture(0));
   EXPECT_NE(String(list.getDiffuseTexture(0)->mPath).find("art/a.png"), -1)
      << list.getDiffuseTexture(0)->mPath.utf8();
   EXPECT_FALSE(list.getDiffuseTexture(1)) << "an empty name loads nothing";
   EXPECT_FALSE(list.getDiffuseTexture(2));

   // A loaded entry is kept even when a second load would find another file.
   GFXTexHandle first = list.getDiffuseTexture(0);
   list.setMaterialName(2, "b.png");
   EXPECT_TRUE(list.loadTextures(""));
   EXPECT_EQ(list.getDiffuseTexture(0).getPointer(), first.getPointer());
   ASSERT_TRUE(list.getDiffuseTexture(2));
   EXPECT_NE(list.getDiffuseTexture(2).getPointer(), first.getPointer());
}

TEST(MaterialListFuzzReplay, SavedInputsKeepTheirPromises)
{
   fuzzReplay::replay("materiallist", fuzzMaterialListTarget);
}
