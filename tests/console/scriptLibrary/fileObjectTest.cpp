// FileObject: lines read from a whole-file buffer, lines and objects written through a file stream.
#include "console/consoleCapture.h"
#include "console/scriptLibrary/fileObject.h"
#include "console/runningScript.h"
#include "console/scriptDirFixture.h"
#include "console/objects/scriptObject.h"
#include "core/fullDiskFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using FileObjects = ScriptDirObjectTest<FileObject>;

TEST_F(FileObjects, EachLineEndEndsOneLine)
{
   // CR LF after "a" counts as one line end. LF ends "b", and the CR that follows pairs with
   // nothing, so it ends an empty line. "c" has no line end at all and is finished by the end of
   // the buffer.
   write("lines.txt", "a\r\nb\n\rc");
   const std::string name = file("lines.txt");
   ASSERT_EQ(call({"openForRead", name.c_str()}), "1");
   std::vector<std::string> lines;
   while (call({"isEOF"}) == "0")
      lines.push_back(call({"readLine"}));
   // LF CR ends two lines, the second one empty.
   EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "", "c"}));
   // Past the end readLine gives the same empty string as an empty line does, so a reading loop
   // has to ask isEOF instead of testing the text.
   EXPECT_EQ(call({"readLine"}), "");
   EXPECT_EQ(call({"isEOF"}), "1");
}

TEST_F(FileObjects, LoneCarriageReturnsAndATrailingLineEnd)
{
   // The last LF closes "three" and does not open a fifth, empty line: isEOF must be true right
   // after "three" is read.
   write("cr.txt", "one\rtwo\r\n\r\nthree\n");
   const std::string name = file("cr.txt");
   ASSERT_EQ(call({"openForRead", name.c_str()}), "1");
   std::vector<std::string> lines;
   while (call({"isEOF"}) == "0")
      lines.push_back(call({"readLine"}));
   EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "three"}));
}

TEST_F(FileObjects, PeekDoesNotMoveAndStopsAt511Characters)
{
   // 600 characters is longer than what peekLine returns, so the two calls below must differ:
   // peekLine gives the first 511, while readLine gives the whole line, unharmed by the peek
   // before it.
   const std::string longLine(600, 'x');
   write("peek.txt", "first\n" + longLine + "\n");
   const std::string name = file("peek.txt");
   ASSERT_EQ(call({"openForRead", name.c_str()}), "1");
   EXPECT_EQ(call({"peekLine"}), "first");
   EXPECT_EQ(call({"readLine"}), "first");
   EXPECT_EQ(call({"peekLine"}), longLine.substr(0, 511));
   EXPECT_EQ(call({"readLine"}), longLine);
   EXPECT_EQ(call({"peekLine"}), "");
   EXPECT_EQ(call({"isEOF"}), "1");
}

TEST_F(FileObjects, ZeroBytesInsideTheFileDoNotEndTheBuffer)
{
   // The length 5 is passed because the constructor would otherwise stop at the zero byte and the
   // file would hold just "a".
   write("nul.txt", std::string("a\0b\nc", 5));
   const std::string name = file("nul.txt");
   ASSERT_EQ(call({"openForRead", name.c_str()}), "1");
   // The returned text ends at the zero byte, so "b" is not seen, but the read position still
   // moves past the LF. The next line is therefore "c".
   EXPECT_EQ(call({"readLine"}), "a");
   EXPECT_EQ(call({"readLine"}), "c");
   EXPECT_EQ(call({"isEOF"}), "1");
}

TEST_F(FileObjects, NothingOpenOrNothingToRead)
{
   // No open call has been made on this object yet; each method must cope with having neither
   // buffer nor stream.
   EXPECT_EQ(call({"isEOF"}), "1");
   EXPECT_EQ(call({"readLine"}), "");
   EXPECT_EQ(call({"peekLine"}), "");
   call({"writeLine", "goes nowhere"});

   write("empty.txt", "");
   const std::string empty = file("empty.txt");
   const std::string missing = file("missing.txt");
   // An empty file is refused just like a missing one, so "0" from openForRead does not prove that
   // the file is absent.
   EXPECT_EQ(call({"openForRead", empty.c_str()}), "0");
   EXPECT_EQ(call({"openForRead", missing.c_str()}), "0");
   EXPECT_EQ(call({"isEOF"}), "1");
}

TEST_F(FileObjects, WriteAppendAndReadBack)
{
   const std::string name = file("out/written.txt");
   ASSERT_EQ(call({"openForWrite", name.c_str()}), "1");
   call({"writeLine", "first"});
   call({"writeLine", ""});
   call({"writeLine", "third"});
   // Reading methods see nothing while the file is open for writing.
   EXPECT_EQ(call({"readLine"}), "");
   EXPECT_EQ(call({"isEOF"}), "1");
   call({"close"});
   // Each line is ended with CR LF, and the empty string leaves a bare line end. The file is
   // compared after close because the stream holds written text in a buffer until then.
   EXPECT_EQ(read("out/written.txt"), "first\r\n\r\nthird\r\n");

   ASSERT_EQ(call({"openForAppend", name.c_str()}), "1");
   call({"writeLine", "appended"});
   call({"close"});
   EXPECT_EQ(read("out/written.txt"), "first\r\n\r\nthird\r\nappended\r\n");

   ASSERT_EQ(call({"openForRead", name.c_str()}), "1");
   std::vector<std::string> lines;
   while (call({"isEOF"}) == "0")
      lines.push_back(call({"readLine"}));
   EXPECT_EQ(lines, (std::vector<std::string>{"first", "", "third", "appended"}));
   // Writing methods do nothing while the file is open for reading.
   call({"writeLine", "ignored"});
   call({"close"});
   EXPECT_EQ(read("out/written.txt"), "first\r\n\r\nthird\r\nappended\r\n");

   // Opening for write empties an existing file at once, even when nothing is written before
   // close.
   ASSERT_EQ(call({"openForWrite", name.c_str()}), "1");
   call({"close"});
   EXPECT_EQ(read("out/written.txt"), "");
}

TEST_F(FileObjects, AScriptRelativeNameIsTheSameFileForReadingAndWriting)
{
   // The directory is the start-up script's, as in the running game: "~/" is the script's mod directory.
   const std::string mainDir = Platform::getMainDotCsDir();
   Platform::setMainDotCsDir(dir().c_str());
   const std::string scriptName = root() + ":/mod/scripts/init.cs";
   RunningScript script(scriptName.c_str());
   EXPECT_EQ(call({"openForWrite", "~/saved/state.txt"}), "1");
   call({"writeLine", "remembered"});
   call({"close"});
   EXPECT_EQ(read("mod/saved/state.txt"), "remembered\r\n");
   EXPECT_EQ(call({"openForRead", "~/saved/state.txt"}), "1");
   EXPECT_EQ(call({"readLine"}), "remembered");
   // "./" is the script's directory, so this is mod/scripts/../saved, the same file as "~/saved".
   // There is no close in between: opening again starts from the first line.
   EXPECT_EQ(call({"openForRead", "./../saved/state.txt"}), "1");
   EXPECT_EQ(call({"readLine"}), "remembered");
   Platform::setMainDotCsDir(mainDir.c_str());
}

TEST_F(FileObjects, WriteObjectWritesTheTextForm)
{
   ScriptObject* object = new ScriptObject;
   // writeObject is given a name and looks the object up by it, so the object must be registered
   // under that name first.
   ASSERT_TRUE(object->registerObjectNamed("FileObjectTestThing"));
   object->setDataField(StringTable::insert("colour"), nullptr, "blue");

   const std::string name = file("object.cs");
   ASSERT_EQ(call({"openForWrite", name.c_str()}), "1");
   call({"writeObject", "FileObjectTestThing"});
   // The extra argument is put directly before "new", on the same line, which is what the search
   // for the second form below relies on.
   call({"writeObject", "FileObjectTestThing", "%thing = "});
   call({"close"});
   const std::string text = read("object.cs");
   const std::string form = "new ScriptObject(FileObjectTestThing) {\r\n";
   EXPECT_EQ(text.substr(0, 2 + form.size()), "\r\n" + form) << text;
   const size_t second = text.find("%thing = " + form);
   EXPECT_NE(second, std::string::npos) << text;
   EXPECT_NE(text.find("colour = \"blue\";"), std::string::npos) << text;
   object->deleteObject();

   ConsoleCapture capture;
   ASSERT_EQ(call({"openForWrite", name.c_str()}), "1");
   call({"writeObject", "NoSuchObjectAnywhere"});
   call({"close"});
   EXPECT_TRUE(capture.contains("FileObject::writeObject - Invalid Object!"));
   // The file is empty because openForWrite has already cleared the earlier contents and the
   // failed writeObject added nothing.
   EXPECT_EQ(read("object.cs"), "");
}

TEST_F(FileObjects, AFullDiskIsReportedAtTheFirstFailedWriteAndAtClose)
{
   Varnok::FS::FileSystemRef disk = new fstest::FullDiskFileSystem("fileobjectfull");
   // The reference keeps ownership; this typed alias is there to change the budget while the disk
   // is mounted.
   fstest::FullDiskFileSystem& full = static_cast<fstest::FullDiskFileSystem&>(*disk);
   Varnok::FS::Mount("fileobjectfull", disk);
   const std::string line(49, 'x'); // 51 bytes with the line end
   struct Case
   {
      int lines;
      U32 room;
      bool writeLineFails; ///< more than the stream's 8 KB buffer: a write reaches the disk before close
      bool closeFails;
   };
   const Case cases[] = {
      {20, 2000, false, false},
      {20, 500, false, true},
      {400, 500, true, true},
      {400, 50000, false, false},
   };
   for (const Case& c : cases)
   {
      full.budget = c.room;
      ASSERT_TRUE(mFile->openForWrite("fileobjectfull:/out.txt"));
      ConsoleCapture capture;
      for (int i = 0; i < c.lines; ++i)
         mFile->writeLine(line.c_str());
      const std::vector<std::string> texts = capture.texts();
      const auto writeErrors =
         std::count(texts.begin(), texts.end(), "FileObject::writeLine - could not write to fileobjectfull:/out.txt.");
      // With 400 lines many writes follow the failed one, yet one message is expected: the error
      // is reported once per opened file.
      EXPECT_EQ(writeErrors, c.writeLineFails ? 1 : 0) << c.lines << " " << c.room;
      EXPECT_EQ(mFile->close(), !c.closeFails) << c.lines << " " << c.room;
      EXPECT_EQ(capture.contains("FileObject::close - fileobjectfull:/out.txt was not written whole."), c.closeFails)
         << c.lines << " " << c.room;
   }
   // A failure is not carried over to the next file.
   full.budget = U32_MAX;
   ASSERT_TRUE(mFile->openForWrite("fileobjectfull:/next.txt"));
   mFile->writeLine("fine");
   EXPECT_TRUE(mFile->close());
   Varnok::FS::Unmount(disk);
}
