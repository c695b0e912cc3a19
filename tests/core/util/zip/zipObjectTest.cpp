/*
 * Drives zip and stream objects by method name through the console, as scripts do, so what gets
 * checked is the text that a script would see. The fixture has the outside zip tool build a
 * two-entry archive and leaves it closed, and each test opens it in the mode it needs. Opening an
 * entry yields the id of a stream object as text, and later calls look that object up by id.
 * Written archives are closed before unzip or python examines them, so their verdict is on the
 * finished file.
 */
#include "core/util/zip/zipObject.h"
#include "core/stream/fileStreamObject.h"

#include "../../../console/consoleCapture.h"
#include "console/objects/sim.h"
#include "zipTestSupport.h"

using namespace ziptest;

namespace
{
   // Calls the method args[0] of an object with the script arguments that follow.
   std::string call(SimObject* object, std::vector<const char*> args)
   {
      // Script arguments start at index 2, so an empty string fills index 1: {"getFileEntry", "2"}
      // is executed as {"getFileEntry", "", "2"} with a count of 3. The vector must hold at least
      // the method name, or begin() + 1 is invalid. It is a copy, so the caller's list keeps its
      // shape.
      args.insert(args.begin() + 1, "");
      const char* result = Con::execute(object, S32(args.size()), args.data());
      return result ? result : "";
   }

   // Looks the object up anew on each call, so an id whose object was deleted gives the "<no
   // object ...>" text, which fails the comparison instead of following a dangling pointer.
   std::string call(const std::string& id, std::vector<const char*> args)
   {
      SimObject* object = Sim::findObject(id.c_str());
      return object ? call(object, args) : "<no object " + id + ">";
   }

   class ZipObjects : public ZipFiles
   {
   protected:
      void SetUp() override
      {
         ZipFiles::SetUp();
         zip = new ZipObject;
         ASSERT_TRUE(zip->registerObject());
         // 23 bytes: 10 and 11 letters plus two newlines. The size checks below rely on this.
         fstest::writeHostFile(host("src/test.txt"), "first line\nsecond line\n");
         fstest::writeHostFile(host("src/lib/util.cs"), std::string(3000, 'u'));
         // The tool runs inside src, so "../a.zip" lands in the root of the temporary directory,
         // where host() and vfs() both find it. The argument order fixes the entry indexes:
         // test.txt is 0 and lib/util.cs is 1.
         ASSERT_EQ(runZipIn(host("src"), {"../a.zip", "test.txt", "lib/util.cs"}).exitCode, 0);
         path = vfs("a.zip");
      }
      void TearDown() override
      {
         // The object goes before the base class unmounts "zt", the volume its archive was opened
         // through.
         if (zip)
            zip->deleteObject();
         ZipFiles::TearDown();
      }

      ZipObject* zip = nullptr;
      std::string path;
   };
}

TEST_F(ZipObjects, ReadsEntriesThroughStreamObjects)
{
   ASSERT_EQ(call(zip, {"openArchive", path.c_str()}), "1");
   EXPECT_EQ(call(zip, {"getFileEntryCount"}), "2");

   const std::string id = call(zip, {"openFileForRead", "test.txt"});
   // "0" is the answer for a failed open. The test stops here because the calls below need a real
   // id.
   ASSERT_NE(id, "0");
   EXPECT_EQ(call(id, {"getClassName"}), "StreamObject");
   EXPECT_EQ(call(id, {"getStatus"}), "Ok");
   EXPECT_EQ(call(id, {"getStreamSize"}), "23");
   EXPECT_EQ(call(id, {"readLine"}), "first line");
   EXPECT_EQ(call(id, {"readLine"}), "second line");
   // As with files, the end shows once a read runs into it.
   EXPECT_EQ(call(id, {"isEOS"}), "0");
   // An empty result alone could also be an empty line in the entry; isEOS tells the two apart,
   // but only after this read.
   EXPECT_EQ(call(id, {"readLine"}), "");
   EXPECT_EQ(call(id, {"isEOS"}), "1");

   // A closed stream's object is used again for the next entry.
   call(zip, {"closeFile", id.c_str()});
   // The object is still registered, otherwise call() would return its marker text. With no stream
   // attached the status is empty and isEOF answers 1, so a loop that reads until the end stops.
   EXPECT_EQ(call(id, {"getStatus"}), "");
   EXPECT_EQ(call(id, {"isEOF"}), "1");
   EXPECT_EQ(call(zip, {"openFileForRead", "lib/util.cs"}), id);
   EXPECT_EQ(call(id, {"getStreamSize"}), "3000");
   // A second stream open at the same time gets an object of its own.
   const std::string second = call(zip, {"openFileForRead", "test.txt"});
   // The first object is busy with lib/util.cs at this point, so it cannot be reused.
   EXPECT_NE(second, id);
   EXPECT_NE(second, "0");
   EXPECT_EQ(call(zip, {"openFileForRead", "nothing.txt"}), "0");

   // closeArchive deletes the stream objects.
   call(zip, {"closeArchive"});
   EXPECT_EQ(Sim::findObject(id.c_str()), nullptr);
   EXPECT_EQ(Sim::findObject(second.c_str()), nullptr);
}

TEST_F(ZipObjects, WrittenEntriesPersistAfterTheRewrite)
{
   ASSERT_EQ(call(zip, {"openArchive", path.c_str(), "ReadWrite"}), "1");
   const std::string id = call(zip, {"openFileForWrite", "saves/game.txt"});
   ASSERT_NE(id, "0");
   call(id, {"writeLine", "level 3"});
   call(id, {"writeLine", "score 1200"});
   call(zip, {"closeFile", id.c_str()});
   // The new entry is counted as soon as its stream is closed, before closeArchive.
   EXPECT_EQ(call(zip, {"getFileEntryCount"}), "3");
   call(zip, {"closeArchive"});

   EXPECT_EQ(unzipTest(host("a.zip")), 0);
   ASSERT_EQ(call(zip, {"openArchive", path.c_str()}), "1");
   const std::string reader = call(zip, {"openFileForRead", "saves/game.txt"});
   EXPECT_EQ(call(reader, {"readLine"}), "level 3");
   EXPECT_EQ(call(reader, {"readLine"}), "score 1200");
   // writeLine ends lines with \r\n, so the size is 9 + 12 = 21, while readLine above returns the
   // lines without their endings. The new entry follows the two old ones at index 2. The 18
   // characters are the name (14), two tabs and "21"; the compressed size and the CRC are cut off.
   EXPECT_EQ(call(zip, {"getFileEntry", "2"}).substr(0, 18), "saves/game.txt\t21\t");
   const std::string unzipped = runTool({Unzip, "-p", host("a.zip"), "saves/game.txt"}).output;
   EXPECT_EQ(unzipped, "level 3\r\nscore 1200\r\n");
}

TEST_F(ZipObjects, ModesFromText)
{
   // Any letter case; any other text, or none, reads.
   ASSERT_EQ(call(zip, {"openArchive", path.c_str(), "READWRITE"}), "1");
   EXPECT_EQ(zip->getArchive()->getMode(), Zip::ZipArchive::ReadWrite);
   // There is no closeArchive between these opens: each one replaces the archive that the object
   // already holds.
   ASSERT_EQ(call(zip, {"openArchive", path.c_str(), "append"}), "1");
   EXPECT_EQ(zip->getArchive()->getMode(), Zip::ZipArchive::Read);
   ASSERT_EQ(call(zip, {"openArchive", vfs("fresh.zip").c_str(), "Write"}), "1");
   EXPECT_EQ(zip->getArchive()->getMode(), Zip::ZipArchive::Write);
   call(zip, {"closeArchive"});
   EXPECT_EQ(pythonListing(host("fresh.zip")), "comment=\ntest=None\n"); // an empty archive
   EXPECT_EQ(call(zip, {"openArchive", vfs("missing.zip").c_str()}), "0");
   // The failed open leaves the object without an archive, not with the last one it had.
   EXPECT_EQ(zip->getArchive(), nullptr);
}

TEST_F(ZipObjects, FileEntriesAreTabSeparated)
{
   ASSERT_EQ(call(zip, {"openArchive", path.c_str()}), "1");
   for (U32 i = 0; i < 2; ++i)
   {
      const Zip::CentralDir& cd = (*zip->getArchive())[i];
      char expected[256];
      // The fields are name, size, compressed size, method and CRC, where 8 is the zip format's
      // number for deflate. The compressed size is taken from the directory because it depends on
      // the tool that packed the entry.
      dSprintf(expected, sizeof(expected), "%s\t%d\t%d\t8\t%08x", i ? "lib/util.cs" : "test.txt",
               i ? 3000 : 23, S32(cd.mCompressedSize), cd.mCRC32);
      const std::string index = std::to_string(i);
      EXPECT_EQ(call(zip, {"getFileEntry", index.c_str()}), expected);
   }
   // The CRC as python's zlib computes it, in lower-case hex.
   const std::string crc =
      runTool({Python, "-c", "import zlib;print('%08x' % zlib.crc32(b'first line\\nsecond line\\n'))"}).output;
   // The CRC is the last field and is padded to 8 digits, so the last 8 characters are the whole
   // of it. The substr on python's output drops its newline.
   EXPECT_EQ(call(zip, {"getFileEntry", "0"}).substr(call(zip, {"getFileEntry", "0"}).size() - 8), crc.substr(0, 8));
   // Index 2 is one past the last entry. It and the negative index give an empty string.
   EXPECT_EQ(call(zip, {"getFileEntry", "2"}), "");
   EXPECT_EQ(call(zip, {"getFileEntry", "-1"}), "");
}

TEST_F(ZipObjects, AddExtractDeleteAndNoArchive)
{
   // Without an archive every method answers nothing.
   EXPECT_EQ(call(zip, {"openFileForRead", "test.txt"}), "0");
   EXPECT_EQ(call(zip, {"openFileForWrite", "test.txt"}), "0");
   EXPECT_EQ(call(zip, {"getFileEntryCount"}), "0");
   EXPECT_EQ(call(zip, {"getFileEntry", "0"}), "");
   EXPECT_EQ(call(zip, {"addFile", "a", "b"}), "0");
   EXPECT_EQ(call(zip, {"extractFile", "a", "b"}), "0");
   EXPECT_EQ(call(zip, {"deleteFile", "a"}), "0");

   fstest::writeHostFile(host("disk.txt"), "from disk");
   const std::string disk = vfs("disk.txt");
   const std::string out = vfs("out/test.txt");
   ASSERT_EQ(call(zip, {"openArchive", path.c_str(), "readwrite"}), "1");
   // The last argument says whether an existing entry may be replaced. "false" and "0" both
   // refuse, and the extraction below shows that the old data is still there.
   EXPECT_EQ(call(zip, {"addFile", disk.c_str(), "test.txt", "false"}), "0");
   EXPECT_EQ(call(zip, {"addFile", disk.c_str(), "test.txt", "0"}), "0");
   // The test does not create the out directory, so the extraction has to.
   EXPECT_EQ(call(zip, {"extractFile", "test.txt", out.c_str()}), "1");
   EXPECT_EQ(fstest::readHostFile(host("out/test.txt")), "first line\nsecond line\n");
   EXPECT_EQ(call(zip, {"addFile", disk.c_str(), "test.txt", "TRUE"}), "1");
   EXPECT_EQ(call(zip, {"addFile", disk.c_str(), "more.txt"}), "1");
   EXPECT_EQ(call(zip, {"deleteFile", "lib/util.cs"}), "1");
   call(zip, {"closeArchive"});

   // A second object reads the archive back from disk, so nothing the first one still holds in
   // memory can hide a bad rewrite.
   ZipObject* reader = new ZipObject;
   ASSERT_TRUE(reader->registerObject());
   ASSERT_EQ(call(reader, {"openArchive", path.c_str()}), "1");
   // Two entries plus more.txt minus lib/util.cs makes 2; replacing test.txt must not leave a
   // second entry of that name.
   EXPECT_EQ(call(reader, {"getFileEntryCount"}), "2");
   EXPECT_EQ(readEntry(*reader->getArchive(), "test.txt"), "from disk");
   EXPECT_EQ(readEntry(*reader->getArchive(), "more.txt"), "from disk");
   reader->deleteObject();
}

TEST_F(ZipObjects, CloseFileTakesOnlyItsOwnStreams)
{
   ConsoleCapture console;
   ASSERT_EQ(call(zip, {"openArchive", path.c_str(), "readwrite"}), "1");
   call(zip, {"closeFile", "999999"});
   EXPECT_TRUE(console.contains("ZipObject::closeFile - Invalid stream specified"));
   // Without this the check after the foreign close would be met by the message from the first
   // one.
   console.clear();

   // A stream object of another zip object is not this one's to close.
   ZipObject* other = new ZipObject;
   ASSERT_TRUE(other->registerObject());
   ASSERT_EQ(call(other, {"openArchive", path.c_str()}), "1");
   const std::string foreign = call(other, {"openFileForRead", "test.txt"});
   call(zip, {"closeFile", foreign.c_str()});
   EXPECT_TRUE(console.contains("ZipObject::closeFile - Invalid stream specified"));
   // The refused close must leave the stream usable by its owner.
   EXPECT_EQ(call(foreign, {"readLine"}), "first line");
   other->deleteObject();
   EXPECT_EQ(Sim::findObject(foreign.c_str()), nullptr);
}

TEST_F(ZipObjects, DeletingAStreamObjectClosesItsEntry)
{
   ASSERT_EQ(call(zip, {"openArchive", path.c_str(), "readwrite"}), "1");
   const std::string id = call(zip, {"openFileForWrite", "dropped/then/kept.txt"});
   call(id, {"writeLine", "written before the delete"});
   // Deleted without closeFile: the entry must still be finished, and closeArchive must cope with
   // a stream object that is already gone.
   Sim::findObject(id.c_str())->deleteObject();
   // The freed slot takes the next stream.
   const std::string next = call(zip, {"openFileForRead", "test.txt"});
   EXPECT_NE(next, "0");
   call(zip, {"closeArchive"});
   EXPECT_EQ(unzipTest(host("a.zip")), 0);
   EXPECT_EQ(runTool({Unzip, "-p", host("a.zip"), "dropped/then/kept.txt"}).output, "written before the delete\r\n");
}

TEST(StreamObjects, NeedAStreamToRegister)
{
   ConsoleCapture console;
   StreamObject* bare = new StreamObject;
   EXPECT_FALSE(bare->registerObject());
   EXPECT_TRUE(console.contains("StreamObject::onAdd - StreamObject can not be instantiated from script."));
   // Registration failed, so the object is freed with plain delete and not with deleteObject.
   delete bare;

   console.clear();
   const std::string made = Con::evaluate("return new StreamObject();");
   // A failed "new" may come back as an empty string or as "0"; both count as no object.
   EXPECT_TRUE(made.empty() || made == "0") << made;
   EXPECT_TRUE(console.contains("StreamObject::onAdd - StreamObject can not be instantiated from script."));
}

TEST_F(ZipFiles, FileStreamObjectsOpenFilesFromScript)
{
   fstest::writeHostFile(host("f.txt"), "one\ntwo\n");
   FileStreamObject* file = new FileStreamObject;
   ASSERT_TRUE(file->registerObject());
   EXPECT_EQ(call(file, {"getStatus"}), "");
   const std::string name = vfs("f.txt");
   EXPECT_EQ(call(file, {"open", name.c_str(), "READ"}), "1");
   EXPECT_EQ(call(file, {"readLine"}), "one");

   ConsoleCapture console;
   // Unknown mode text is refused here, whereas openArchive takes it as Read. The stream opened
   // before stays open at its place, as the copy below shows.
   EXPECT_EQ(call(file, {"open", name.c_str(), "append"}), "0");
   EXPECT_TRUE(console.contains("FileStreamObject::open - Mode must be one of Read, Write, ReadWrite or WriteAppend."));

   // copyFrom needs a stream on both sides.
   FileStreamObject* empty = new FileStreamObject;
   ASSERT_TRUE(empty->registerObject());
   const std::string emptyId = empty->getIdString();
   EXPECT_EQ(call(file, {"copyFrom", emptyId.c_str()}), "0");

   const std::string copy = vfs("copy.txt");
   EXPECT_EQ(call(empty, {"open", copy.c_str(), "Write"}), "1");
   const std::string fileId = file->getIdString();
   EXPECT_EQ(call(empty, {"copyFrom", fileId.c_str()}), "1");
   call(empty, {"writeString", "tail"});
   call(empty, {"close"});
   // copyFrom starts at the source's current position: "one" was already read, so just "two\n"
   // arrives. writeString then puts a length byte, 4, in front of "tail".
   EXPECT_EQ(fstest::readHostFile(host("copy.txt")), std::string("two\n") + char(4) + "tail");
   // A maxLength larger than the stream cannot make the buffer larger than what is left.
   EXPECT_EQ(call(file, {"open", name.c_str(), "read"}), "1");
   EXPECT_EQ(call(file, {"readLongString", "2000000000"}), "");
   file->deleteObject();
   empty->deleteObject();
}

TEST_F(ZipFiles, ScriptsWriteIntoArchivesThroughZipObjects)
{
   const std::string archive = vfs("scripted.zip");
   // A console variable carries the path, so the script text needs no quoting of it.
   Con::setVariable("$ZipObjectTest::archive", archive.c_str());
   const char* script = R"(
      %zip = new ZipObject();
      if (!%zip.openArchive($ZipObjectTest::archive, "Write"))
         return "open failed";
      %out = %zip.openFileForWrite("notes/today.txt");
      %out.writeLine("written by a script");
      %zip.closeFile(%out);
      %zip.closeArchive();

      %zip.openArchive($ZipObjectTest::archive);
      %in = %zip.openFileForRead("notes/today.txt");
      %line = %in.readLine();
      %entry = %zip.getFileEntryCount() @ "|" @ %zip.getFileEntry(0);
      %zip.delete();
      return %line @ "|" @ %entry;
   )";
   // The 41 characters are the line (19), "|1|" (3), the name (15) and "\t21\t" (4). The size is
   // 21 because writeLine adds \r\n to the 19 letters.
   EXPECT_EQ(std::string(Con::evaluate(script)).substr(0, 41), "written by a script|1|notes/today.txt\t21\t");
   EXPECT_EQ(unzipTest(host("scripted.zip")), 0);
   EXPECT_EQ(runTool({Unzip, "-p", host("scripted.zip"), "notes/today.txt"}).output, "written by a script\r\n");
}
