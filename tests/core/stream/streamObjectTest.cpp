// Stream objects from script: typed writes read back, the four open modes, line splitting, copies, and
// the answers of an object without a stream.
#include "console/consoleCapture.h"
#include "console/runningScript.h"
#include "console/scriptDirFixture.h"
#include "core/stream/fileStreamObject.h"
#include "core/stream/memStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using FileStreamObjects = ScriptDirObjectTest<FileStreamObject>;

// Values have to be read back in the order and with the kinds of call that wrote them, because the
// file carries no marks saying what comes next.
TEST_F(FileStreamObjects, TypedWritesReadBack)
{
   const std::string name = file("typed.bin");
   ASSERT_EQ(call({"open", name.c_str(), "Write"}), "1");
   EXPECT_EQ(call({"getStatus"}), "Ok");
   call({"writeLine", "a line"});
   call({"writeString", "short string"});
   // The optional last argument caps the length, so five characters, "cut t", are stored.
   call({"writeString", "cut to five", "5"});
   call({"writeLongString", "100", "a longer string"});
   // There is no separate write call for this one: readSTString below reads the same format that
   // writeString produces.
   call({"writeString", "SomeName"});
   EXPECT_EQ(call({"getPosition"}), call({"getStreamSize"}));
   call({"close"});
   EXPECT_EQ(call({"getStatus"}), "");

   // The mode is given in lower case here and in other spellings elsewhere, since case is ignored
   // when it is matched.
   ASSERT_EQ(call({"open", name.c_str(), "read"}), "1");
   EXPECT_EQ(call({"readLine"}), "a line");
   EXPECT_EQ(call({"readString"}), "short string");
   EXPECT_EQ(call({"readString"}), "cut t");
   EXPECT_EQ(call({"readLongString", "100"}), "a longer string");
   EXPECT_EQ(call({"readSTString", "true"}), "SomeName");
   // The last string ended exactly at the end of the file, which is not yet EOS. Only the
   // following read, which finds nothing, sets it.
   EXPECT_EQ(call({"isEOS"}), "0");
   EXPECT_EQ(call({"readString"}), "");
   EXPECT_EQ(call({"isEOS"}), "1");
   EXPECT_EQ(call({"isEOF"}), "1");
   EXPECT_EQ(call({"getStatus"}), "EOS");

   // Seeking back also ends the EOS state. Offset 2 skips "a " of the first line, so the next
   // readLine returns "line".
   EXPECT_EQ(call({"setPosition", "2"}), "1");
   EXPECT_EQ(call({"getPosition"}), "2");
   EXPECT_EQ(call({"readLine"}), "line");
}

TEST_F(FileStreamObjects, LinesEndAtLineFeedsAndCarriageReturnsAreDropped)
{
   // In "b\n\rc" the line feed ends the line and the carriage return falls at the start of the
   // next one, where it is dropped as well.
   write("lines.txt", "a\r\nb\n\rc\n");
   const std::string name = file("lines.txt");
   ASSERT_EQ(call({"open", name.c_str(), "Read"}), "1");
   EXPECT_EQ(call({"readLine"}), "a");
   EXPECT_EQ(call({"readLine"}), "b");
   EXPECT_EQ(call({"readLine"}), "c");
   // An empty answer may be a blank line or the end of the file; isEOS tells the two apart.
   EXPECT_EQ(call({"readLine"}), "");
   EXPECT_EQ(call({"isEOS"}), "1");
}

TEST_F(FileStreamObjects, TheFourOpenModes)
{
   write("modes.txt", "0123456789");
   const std::string name = file("modes.txt");

   // WriteAppend writes after what the file holds.
   ASSERT_EQ(call({"open", name.c_str(), "WriteAppend"}), "1");
   EXPECT_EQ(call({"getPosition"}), "10");
   call({"writeLine", "end"});
   call({"close"});
   EXPECT_EQ(read("modes.txt"), "0123456789end\r\n");

   // ReadWrite keeps the file and starts at its beginning.
   ASSERT_EQ(call({"open", name.c_str(), "READWRITE"}), "1");
   EXPECT_EQ(call({"getPosition"}), "0");
   call({"writeLine", "ab"});
   call({"close"});
   // "ab" plus CR LF is four bytes, so just "0123" is overwritten and the rest of the file stays.
   EXPECT_EQ(read("modes.txt"), "ab\r\n456789end\r\n");

   // Write empties it.
   ASSERT_EQ(call({"open", name.c_str(), "write"}), "1");
   call({"close"});
   EXPECT_EQ(read("modes.txt"), "");

   ConsoleCapture capture;
   EXPECT_EQ(call({"open", name.c_str(), "append"}), "0");
   EXPECT_TRUE(capture.contains("FileStreamObject::open - Mode must be one of Read, Write, ReadWrite or WriteAppend."));
   EXPECT_EQ(call({"open", file("missing.txt").c_str(), "Read"}), "0");
   // Neither failed open left a stream behind, so the status is empty, as after close.
   EXPECT_EQ(call({"getStatus"}), "");
}

TEST_F(FileStreamObjects, ScriptRelativeNamesAreExpanded)
{
   const std::string scriptName = root() + ":/mod/main.cs";
   // The running script has to be in place while open is called, because "./" is resolved against
   // its directory: mod/main.cs gives mod/data/out.txt.
   RunningScript script(scriptName.c_str());
   ASSERT_EQ(call({"open", "./data/out.txt", "Write"}), "1");
   call({"writeLine", "here"});
   call({"close"});
   EXPECT_EQ(read("mod/data/out.txt"), "here\r\n");
}

TEST_F(FileStreamObjects, CopyFromAnotherStreamObject)
{
   write("source.txt", "copied bytes");
   FileStreamObject* source = new FileStreamObject;
   ASSERT_TRUE(source->registerObject());
   // Script arguments are strings, so the source object is passed by its id and looked up by the
   // method.
   const std::string sourceId = source->getIdString();
   const std::string sourceName = file("source.txt");
   const std::string targetName = file("target.txt");

   ASSERT_EQ(call({"open", targetName.c_str(), "Write"}), "1");
   // A source without an open file copies nothing.
   EXPECT_EQ(call({"copyFrom", sourceId.c_str()}), "0");
   EXPECT_EQ(call({"copyFrom", "NoSuchObjectAnywhere"}), "0");
   ASSERT_EQ(callMethod(source, {"open", sourceName.c_str(), "Read"}), "1");
   EXPECT_EQ(call({"copyFrom", sourceId.c_str()}), "1");
   call({"close"});
   EXPECT_EQ(read("target.txt"), "copied bytes");
   source->deleteObject();
}

TEST_F(FileStreamObjects, WithoutAStreamEveryMethodAnswersEmpty)
{
   EXPECT_EQ(call({"getStatus"}), "");
   // Answering 1 lets a script loop that reads until isEOS stop at once when nothing is open.
   EXPECT_EQ(call({"isEOS"}), "1");
   EXPECT_EQ(call({"isEOF"}), "1");
   EXPECT_EQ(call({"getPosition"}), "0");
   EXPECT_EQ(call({"setPosition", "5"}), "0");
   EXPECT_EQ(call({"getStreamSize"}), "0");
   EXPECT_EQ(call({"readLine"}), "");
   EXPECT_EQ(call({"readString"}), "");
   EXPECT_EQ(call({"readSTString"}), "");
   EXPECT_EQ(call({"readLongString", "10"}), "");
   // The writes have no result to compare; the point is that they can be called without a stream.
   call({"writeLine", "x"});
   call({"writeString", "x"});
   call({"writeLongString", "5", "x"});
}

TEST(StreamObject, ExposesAStreamNativeCodeOwns)
{
   // The stream lives on the stack and is declared first, so it outlasts the object, which is
   // deleted at the end of the test without taking the stream along.
   MemStream memory(64);
   StreamObject* object = new StreamObject(&memory);
   ASSERT_TRUE(object->registerObject());
   callMethod(object, {"writeLongString", "1000", "held in memory"});
   EXPECT_EQ(callMethod(object, {"setPosition", "0"}), "1");
   // A stored length beyond what the caller allows is refused.
   EXPECT_EQ(callMethod(object, {"readLongString", "4"}), "");
   // The stored length is 14 and the caller allows 4, so the text is not returned and the stream
   // records IOError.
   EXPECT_EQ(callMethod(object, {"getStatus"}), "IOError");
   memory.setStatus(Stream::Ok);
   // The refused call had already started on the stored value, so the second attempt goes back to
   // its length field.
   EXPECT_EQ(callMethod(object, {"setPosition", "0"}), "1");
   EXPECT_EQ(callMethod(object, {"readLongString", "1000"}), "held in memory");
   object->deleteObject();
}
