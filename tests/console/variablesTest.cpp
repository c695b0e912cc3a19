/*
 * Exercises console variables at two levels: through the Con functions and script functions, which
 * take names as plain text, and through Dictionary and its entries, which take interned names. The
 * global table, the frame stack and the mounts live on from test to test, so the tests use names
 * of their own and pop, unmount or restore state that a later test could trip over. What one path
 * stores is read back by another: as text, as a cached number, in a bound C++ variable or as an
 * exported line. Console messages are checked through a ConsoleCapture created before the calls it
 * watches.
 */
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "consoleCapture.h"
#include "core/fullDiskFileSystem.h"
#include "core/replaceFile.h"
#include "core/volume.h"
#include "platform/platformVolume.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
   // Dictionary calls need the full name with its $ or %, interned here; Con::setVariable and its
   // relatives also accept a global's name without the $.
   StringTableEntry ste(const char* text)
   {
      return StringTable::insert(text);
   }

   // Opened as binary so that the \r\n line ends under test arrive unchanged. A file that cannot
   // be opened reads as an empty string.
   std::string readFile(const std::string& path)
   {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream out;
      out << in.rdbuf();
      return out.str();
   }
}

TEST(ConsoleVariables, TextValuesCacheTheirNumbers)
{
   // Stored without the $ and read with it: both spellings address the same variable. The integer
   // read drops the fraction, 12.5 giving 12.
   Con::setVariable("varTestFoo", "12.5");
   EXPECT_EQ(Con::getIntVariable("$varTestFoo"), 12);
   EXPECT_FLOAT_EQ(Con::getFloatVariable("$varTestFoo"), 12.5f);
   EXPECT_STREQ(Con::getVariable("varTestFoo"), "12.5");

   // Looks at the entry itself, to show that storing the text already filled ival and fval while
   // the type stayed a string.
   Dictionary::Entry* entry = gEvalState.globalVars.lookup(ste("$varTestFoo"));
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(entry->type, Dictionary::Entry::TypeInternalString);
   EXPECT_EQ(entry->ival, 12);
   EXPECT_FLOAT_EQ(entry->fval, 12.5f);

   // Texts of 256 characters or more cache no numbers.
   std::string longText = "7" + std::string(299, '1');
   // The text is 300 digits starting with 7, so parsing it would give something other than 0; the
   // zeros below show that it was not parsed.
   Con::setVariable("varTestLong", longText.c_str());
   entry = gEvalState.globalVars.lookup(ste("$varTestLong"));
   EXPECT_EQ(entry->ival, 0);
   EXPECT_EQ(entry->fval, 0.0f);
   EXPECT_EQ(std::string(Con::getVariable("varTestLong")), longText);

   // Buffers are reused for shorter texts and grow for longer ones.
   Con::setVariable("varTestFoo", "a");
   EXPECT_STREQ(Con::getVariable("varTestFoo"), "a");
   Con::setVariable("varTestFoo", longText.c_str());
   EXPECT_EQ(std::string(Con::getVariable("varTestFoo")), longText);
   // A null value is stored as an empty text.
   Con::setVariable("varTestFoo", nullptr);
   EXPECT_STREQ(Con::getVariable("varTestFoo"), "");
}

TEST(ConsoleVariables, TextsOfEveryLengthAndFromTheirOwnBufferAreStoredWhole)
{
   Dictionary::Entry* entry = gEvalState.globalVars.add(ste("$varTestCopy"));
   // Short and long texts in turn, around the lengths where copying changes its way, numbers included.
   for (size_t length : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 33u, 100u, 255u, 256u, 300u, 3u})
   {
      // The text starts with its own length, so the expected number is known: length 3 gives
      // "3xxx" and the number 3. The digits count too: length 255 makes 258 characters, past the
      // limit for cached numbers, so 0 is expected there, while length 100 makes 103 and gives
      // 100.
      const std::string text = std::to_string(length) + std::string(length, 'x').substr(0, length);
      entry->setStringValue(text.c_str());
      EXPECT_EQ(std::string(entry->getStringValue()), text);
      EXPECT_EQ(entry->ival, text.size() < 256 ? S32(length) : 0);
   }
   // A text taken from the variable's own buffer: the whole text, and a tail of it.
   entry->setStringValue("12 and more");
   // Source and destination are the same memory here, so the store must not free or overwrite the
   // buffer before it has read the text.
   entry->setStringValue(entry->getStringValue());
   EXPECT_STREQ(entry->getStringValue(), "12 and more");
   // Skips "12 ", so the rest moves to the front of the buffer it is read from. The cached 12 must
   // go as well, since the new text starts with no number.
   entry->setStringValue(entry->getStringValue() + 3);
   EXPECT_STREQ(entry->getStringValue(), "and more");
   EXPECT_EQ(entry->ival, 0);
   const std::string longTail = "5" + std::string(40, 'y');
   entry->setStringValue(("ab" + longTail).c_str());
   // The same overlap with 41 characters, only two bytes apart: skipping "ab" leaves the 5 and
   // forty y, and the number becomes 5.
   entry->setStringValue(entry->getStringValue() + 2);
   EXPECT_EQ(std::string(entry->getStringValue()), longTail);
   EXPECT_EQ(entry->ival, 5);
   // The entry pointer must not be used after this.
   gEvalState.globalVars.removeVariable(ste("$varTestCopy"));
}

TEST(ConsoleVariables, ANumberStoredKeepsTheTextBufferForTheNextText)
{
   // A variable that takes turns holding texts and numbers (a parameter a function sets to a number)
   // allocates its text buffer once.
   Dictionary::Entry* entry = gEvalState.globalVars.add(ste("$varTestTurns"));
   entry->setStringValue("first");
   // Remembers the address of the text buffer, to be compared after each round of number stores.
   const char* buffer = entry->sval;
   for (int i = 0; i < 3; ++i)
   {
      entry->setIntValue(i);
      // Reading a number as text must not cost the entry its own buffer, so the text is read after
      // both number stores.
      EXPECT_STREQ(entry->getStringValue(), std::to_string(i).c_str());
      entry->setFloatValue(0.5f);
      EXPECT_STREQ(entry->getStringValue(), "0.5");
      entry->setStringValue("again");
      EXPECT_STREQ(entry->getStringValue(), "again");
      // "again" is as long as "first", so it fits the old buffer; a different address would mean
      // that a number store had let the buffer go.
      EXPECT_EQ(entry->sval, buffer);
   }
   gEvalState.globalVars.removeVariable(ste("$varTestTurns"));
}

TEST(ConsoleVariables, TypedGettersUseTheDefaultOnlyForEmptyTexts)
{
   Con::setVariable("varTestEmpty", "");
   // An empty text counts as having no value, so the caller's default comes back, as it does for
   // the variable never set below.
   EXPECT_EQ(Con::getIntVariable("varTestEmpty", 9), 9);
   EXPECT_TRUE(Con::getBoolVariable("varTestEmpty", true));
   EXPECT_FLOAT_EQ(Con::getFloatVariable("varTestNeverSet", 2.5f), 2.5f);

   Con::setBoolVariable("varTestBool", true);
   EXPECT_STREQ(Con::getVariable("varTestBool"), "1");
   Con::setVariable("varTestBool", "TRUE");
   EXPECT_TRUE(Con::getBoolVariable("varTestBool", false));
   Con::setVariable("varTestBool", "0");
   // "0" is a value and not an empty text, so the default true is not used.
   EXPECT_FALSE(Con::getBoolVariable("varTestBool", true));
   Con::setIntVariable("varTestInt", -42);
   EXPECT_STREQ(Con::getVariable("$varTestInt"), "-42");
   Con::setFloatVariable("varTestFloat", 0.25f);
   EXPECT_STREQ(Con::getVariable("varTestFloat"), "0.25");
   Con::setVariable("varTestHuge", "99999999999");
   // 99999999999 does not fit 32 bits; the result stops at the largest S32 instead of wrapping
   // round.
   EXPECT_EQ(Con::getIntVariable("varTestHuge"), S32_MAX);
}

TEST(ConsoleVariables, IntegerAndFloatStoresKeepNumbersUntilTextIsStored)
{
   Dictionary::Entry* entry = gEvalState.globalVars.add(ste("$varTestNumbers"));
   entry->setIntValue(5);
   // The type records which kind of store came last; the other forms are converted from it on
   // reading.
   EXPECT_EQ(entry->type, Dictionary::Entry::TypeInternalInt);
   EXPECT_STREQ(entry->getStringValue(), "5");
   EXPECT_FLOAT_EQ(entry->getFloatValue(), 5.0f);

   entry->setFloatValue(2.75f);
   EXPECT_EQ(entry->type, Dictionary::Entry::TypeInternalFloat);
   EXPECT_STREQ(entry->getStringValue(), "2.75");
   // Conversion to an integer cuts the fraction off: 2.75 gives 2, not 3.
   EXPECT_EQ(entry->getIntValue(), 2);

   entry->setStringValue("x");
   EXPECT_EQ(entry->type, Dictionary::Entry::TypeInternalString);
   // The earlier 2.75 must not show through: "x" holds no number, so the value is 0.
   EXPECT_EQ(entry->getIntValue(), 0);
}

TEST(ConsoleVariables, BoundVariablesConvertThroughTheirConsoleTypes)
{
   // The console keeps the addresses of these variables, so they are static and outlive the
   // bindings even if an assertion ends the test early.
   static S32 boundInt = 3;
   static bool boundBool = false;
   static F32 boundFloat = 0.0f;
   static String boundString;
   ASSERT_TRUE(Con::addVariable("varTestBoundInt", TypeS32, &boundInt));
   Con::addVariable("$varTestBoundBool", TypeBool, &boundBool);
   Con::addVariable("varTestBoundFloat", TypeF32, &boundFloat);
   Con::addVariable("varTestBoundString", TypeRealString, &boundString);

   EXPECT_STREQ(Con::getVariable("varTestBoundInt"), "3");
   // The text goes through the S32 console type, which takes the leading number and leaves the
   // rest: "42abc" stores 42.
   Con::setVariable("varTestBoundInt", "42abc");
   EXPECT_EQ(boundInt, 42);
   // A change made directly in C++ must be seen by the next read, so a bound variable cannot be
   // served from a cached number.
   boundInt = -8;
   EXPECT_EQ(Con::getIntVariable("varTestBoundInt"), -8);

   Con::setVariable("varTestBoundBool", "true");
   EXPECT_TRUE(boundBool);
   EXPECT_STREQ(Con::getVariable("varTestBoundBool"), "1");

   Dictionary::Entry* entry = gEvalState.globalVars.lookup(ste("$varTestBoundFloat"));
   ASSERT_NE(entry, nullptr);
   // Number stores on the entry must reach the bound variable too, converted to its type: the
   // integer 4 arrives as 4.0f.
   entry->setFloatValue(1.5f);
   EXPECT_FLOAT_EQ(boundFloat, 1.5f);
   entry->setIntValue(4);
   EXPECT_FLOAT_EQ(boundFloat, 4.0f);
   EXPECT_FLOAT_EQ(entry->getFloatValue(), 4.0f);
   // A bound entry keeps its console type whatever is stored; switching to an internal type would
   // cut it off from the C++ variable.
   EXPECT_EQ(entry->type, TypeF32);

   Con::setVariable("varTestBoundString", "hello there");
   EXPECT_EQ(boundString, String("hello there"));

   EXPECT_TRUE(Con::removeVariable("varTestBoundInt"));
   // A second removal finds nothing and reports false, as does a name that was never used as a
   // variable.
   EXPECT_FALSE(Con::removeVariable("varTestBoundInt"));
   EXPECT_FALSE(Con::removeVariable("varTestNeverInternedAnywhere123"));
   Con::removeVariable("varTestBoundBool");
   Con::removeVariable("varTestBoundFloat");
   Con::removeVariable("varTestBoundString");
}

TEST(ConsoleVariables, TheConsoleBindsItsOwnVariables)
{
   // These are starting values, so a test that changes one of them has to put it back or this test
   // depends on the order of the run.
   EXPECT_STREQ(Con::getVariable("Con::prompt"), "% ");
   EXPECT_STREQ(Con::getVariable("Con::logBufferEnabled"), "1");
   EXPECT_STREQ(Con::getVariable("Con::printLevel"), "10");
   EXPECT_STREQ(Con::getVariable("pref::Console::alwaysUseDebugOutput"), "1");
   EXPECT_STREQ(Con::getVariable("pref::Console::useTimestamp"), "0");
   EXPECT_STREQ(Con::getVariable("instantGroup"), "");
   Con::setVariable("instantGroup", "MissionGroup");
   EXPECT_STREQ(Con::getVariable("$instantGroup"), "MissionGroup");
   // Put back to the empty value checked above, because the console is shared by the tests.
   Con::setVariable("instantGroup", "");
}

TEST(ConsoleVariables, UndefinedReadsWarnOnlyWhenAsked)
{
   ConsoleCapture capture;
   // With the warning off, an undefined variable reads as an empty text and prints nothing.
   EXPECT_STREQ(Con::getVariable("varTestUndefined"), "");
   EXPECT_TRUE(capture.all().empty());

   Con::setBoolVariable("Con::warnUndefinedVariables", true);
   EXPECT_STREQ(Con::getVariable("varTestUndefined"), "");
   // Switched off before the check, so the setting does not stay on for later tests. The message
   // names the variable with its $, though it was read without one.
   Con::setBoolVariable("Con::warnUndefinedVariables", false);
   EXPECT_TRUE(capture.contains(" *** Accessed undefined variable '$varTestUndefined'"));
}

TEST(ConsoleVariables, TablesGrowByFourMinusOne)
{
   // A table of its own, so that the counts are not disturbed by the global variables.
   Dictionary dict(&gEvalState);
   EXPECT_EQ(dict.getBucketCount(), 15);
   char name[32];
   for (U32 i = 0; i < 30; ++i)
   {
      dSprintf(name, sizeof(name), "$growth%u", i);
      dict.setVariable(ste(name), "x");
   }
   // Thirty entries in 15 buckets, two per bucket, do not make the table grow yet; the next one
   // does, to 15 * 4 - 1 = 59.
   EXPECT_EQ(dict.getBucketCount(), 15);
   dict.setVariable(ste("$growth30"), "x");
   EXPECT_EQ(dict.getBucketCount(), 59);
   EXPECT_EQ(dict.getCount(), 31);
   // Growing moves the entries to other buckets, so each name is looked up again to show that none
   // was lost.
   for (U32 i = 0; i <= 30; ++i)
   {
      dSprintf(name, sizeof(name), "$growth%u", i);
      EXPECT_NE(dict.lookup(ste(name)), nullptr) << name;
   }
   for (U32 i = 31; i < 119; ++i)
   {
      dSprintf(name, sizeof(name), "$growth%u", i);
      dict.setVariable(ste(name), "x");
   }
   // The loop brought the count to 119, one more than two for each of the 59 buckets, so the table
   // grew once more: 59 * 4 - 1 = 235.
   EXPECT_EQ(dict.getBucketCount(), 235);

   dict.reset();
   EXPECT_EQ(dict.getCount(), 0);
   // reset gives up the grown table as well as the entries and goes back to the starting size.
   EXPECT_EQ(dict.getBucketCount(), 15);
   EXPECT_EQ(dict.lookup(ste("$growth1")), nullptr);
}

TEST(ConsoleVariables, DeleteVariablesByPatternIgnoresCase)
{
   Con::setVariable("tmp1", "a");
   Con::setVariable("TMP2", "b");
   Con::setVariable("varTestOther", "c");
   // As in a script call, the first argument is the function's own name. The pattern is matched
   // against full names, so it includes the $.
   const char* argv[] = {"deleteVariables", "$tmp*"};
   Con::executeGlobal(2, argv);
   EXPECT_EQ(gEvalState.globalVars.lookup(ste("$tmp1")), nullptr);
   EXPECT_EQ(gEvalState.globalVars.lookup(ste("$TMP2")), nullptr);
   EXPECT_STREQ(Con::getVariable("varTestOther"), "c");
}

TEST(ConsoleVariables, ExportToTheConsoleWritesOneLinePerVariable)
{
   Con::setVariable("pref::VarTest::A", "x");
   Con::setVariable("pref::VarTest::c", "say \"hi\"\n");
   Dictionary::Entry* number = gEvalState.globalVars.add(ste("$pref::VarTest::B"));
   number->setIntValue(5);
   Dictionary::Entry* real = gEvalState.globalVars.add(ste("$pref::VarTest::D"));
   real->setFloatValue(0.5f);

   ConsoleCapture capture;
   const char* argv[] = {"export", "$pref::VarTest::*"};
   Con::executeGlobal(2, argv);
   // Names are sorted without regard to case, which puts c between B and D. Texts are quoted and
   // escaped, while values stored as numbers are written bare.
   EXPECT_EQ(capture.texts(),
             (std::vector<std::string>{"$pref::VarTest::A = \"x\";", "$pref::VarTest::B = 5;",
                                       "$pref::VarTest::c = \"say \\\"hi\\\"\\n\";", "$pref::VarTest::D = 0.5;"}));

   capture.clear();
   // A null file name sends the export to the console; a pattern that matches nothing prints no
   // line at all.
   gEvalState.globalVars.exportVariables("$pref::VarTest::nothing*", nullptr, false);
   EXPECT_TRUE(capture.all().empty());

   Vector<String> names;
   Vector<String> values;
   // This form fills two parallel lists in the same sorted order. Values are escaped as in a line
   // but come without the surrounding quotes.
   gEvalState.globalVars.exportVariables("$pref::VarTest::*", &names, &values);
   ASSERT_EQ(names.size(), 4u);
   EXPECT_EQ(names[1], String("$pref::VarTest::B"));
   EXPECT_EQ(values[1], String("5"));
   EXPECT_EQ(values[2], String("say \\\"hi\\\"\\n"));
   EXPECT_EQ(values[3], String("0.5"));
}

TEST(ConsoleVariables, ExportToAFileEndsLinesWithCrLfAndCanAppend)
{
   Con::setVariable("varExport::A", "x");
   Dictionary::Entry* number = gEvalState.globalVars.add(ste("$varExport::B"));
   number->setIntValue(5);
   // A long value is written whole.
   const std::string longValue(3000, 'v');
   Con::setVariable("varExport::C", longValue.c_str());

   TempDir dir("console");
   // Maps the temporary directory to a mount, so the export writes through the engine's file
   // system while hostPath reads the same file directly.
   ASSERT_TRUE(Varnok::FS::Mount("exporttest", Platform::FS::createNativeFS(dir.path().c_str())));
   const std::string hostPath = dir / "prefs.cs";

   // The last argument chooses between appending (true) and replacing the file (false).
   gEvalState.globalVars.exportVariables("$varExport::*", "exporttest:/prefs.cs", false);
   const std::string expected =
      "$varExport::A = \"x\";\r\n$varExport::B = 5;\r\n$varExport::C = \"" + longValue + "\";\r\n";
   EXPECT_EQ(readFile(hostPath), expected);

   gEvalState.globalVars.exportVariables("$varExport::A", "exporttest:/prefs.cs", true);
   EXPECT_EQ(readFile(hostPath), expected + "$varExport::A = \"x\";\r\n");

   // Replacing writes the file anew and leaves no temporary file behind.
   gEvalState.globalVars.exportVariables("$varExport::B", "exporttest:/prefs.cs", false);
   EXPECT_EQ(readFile(hostPath), "$varExport::B = 5;\r\n");
   EXPECT_FALSE(std::filesystem::exists(hostPath + ".tmp"));

   // Appending creates a missing file.
   gEvalState.globalVars.exportVariables("$varExport::B", "exporttest:/new.cs", true);
   EXPECT_EQ(readFile(dir / "new.cs"), "$varExport::B = 5;\r\n");

   // The console function expands the name and appends on request.
   const char* argv[] = {"export", "$varExport::A", "exporttest:/prefs.cs", "true"};
   Con::executeGlobal(4, argv);
   EXPECT_EQ(readFile(hostPath), "$varExport::B = 5;\r\n$varExport::A = \"x\";\r\n");

   ConsoleCapture capture;
   gEvalState.globalVars.exportVariables("$varExport::A", "nosuchmount:/x.cs", false);
   EXPECT_TRUE(capture.contains("Unable to open file 'nosuchmount:/x.cs for writing."));
   // Frees the mount name and ends the use of the directory, which TempDir owns.
   Varnok::FS::Unmount("exporttest");
}

TEST(ConsoleVariables, IsDefinedStoresTheDefaultOnce)
{
   const char* first[] = {"isDefined", "$varTestIsDef", "7"};
   // The answer tells whether the variable existed before the call, so the call that stores the
   // default still returns 0 and the next one 1.
   EXPECT_STREQ(Con::executeGlobal(3, first), "0");
   EXPECT_STREQ(Con::getVariable("varTestIsDef"), "7");
   EXPECT_STREQ(Con::executeGlobal(3, first), "1");

   ConsoleCapture capture;
   const char* empty[] = {"isDefined", ""};
   EXPECT_STREQ(Con::executeGlobal(2, empty), "0");
   EXPECT_TRUE(capture.contains("isDefined() - did you forget to put quotes around the variable name?"));

   const char* local[] = {"isDefined", "%x", "3"};
   // Outside a function there is no frame to hold a local, so the default is dropped with a
   // message.
   EXPECT_STREQ(Con::executeGlobal(3, local), "0");
   EXPECT_TRUE(capture.contains("cisDefined() - no local variable frame."));

   // With a frame pushed, the same call can store its default, and the result follows the pattern
   // of the global above.
   gEvalState.pushFrame(ste("fn"), nullptr);
   EXPECT_STREQ(Con::executeGlobal(3, local), "0");
   EXPECT_STREQ(Con::getLocalVariable("x"), "3");
   EXPECT_STREQ(Con::executeGlobal(3, local), "1");
   gEvalState.popFrame();

   const char* bare[] = {"isDefined", "varTestNoObject", "1"};
   // A name with neither $ nor % is taken as an object's name, which cannot be given a default
   // value.
   EXPECT_STREQ(Con::executeGlobal(3, bare), "0");
   EXPECT_TRUE(capture.contains("cisDefined() - can't assign a value to a variable of the form \"varTestNoObject\""));
   const char* path[] = {"isDefined", "noSuchObject.field"};
   EXPECT_STREQ(Con::executeGlobal(2, path), "0");
}

TEST(ConsoleVariables, GetVariableConsoleFunction)
{
   Con::setVariable("varTestViaScript", "abc");
   const char* argv[] = {"getVariable", "varTestViaScript"};
   EXPECT_STREQ(Con::executeGlobal(2, argv), "abc");
}

TEST(ConsoleVariables, LocalFramesHoldTheirOwnVariables)
{
   // Without a frame, reading a local quietly gives an empty text, while writing one prints a
   // single line.
   EXPECT_STREQ(Con::getLocalVariable("x"), "");
   {
      ConsoleCapture capture;
      Con::setLocalVariable("x", "1");
      EXPECT_EQ(capture.all().size(), 1u);
   }

   gEvalState.pushFrame(ste("outer"), nullptr);
   Con::setLocalVariable("x", "outer");
   EXPECT_STREQ(Con::getLocalVariable("%x"), "outer");

   gEvalState.pushFrame(ste("inner"), nullptr);
   // A new frame does not see its caller's locals, so x is empty here although the outer frame has
   // one.
   EXPECT_STREQ(Con::getLocalVariable("x"), "");
   Con::setLocalVariable("x", "inner");

   // A frame that refers to the outer frame sees and changes its variables.
   gEvalState.pushFrameRef(0);
   EXPECT_STREQ(Con::getLocalVariable("x"), "outer");
   Con::setLocalVariable("y", "shared");
   // Pops the reference alone: y, set through it, is still found in the outer frame further down.
   gEvalState.popFrame();

   EXPECT_STREQ(Con::getLocalVariable("x"), "inner");
   gEvalState.popFrame();
   EXPECT_STREQ(Con::getLocalVariable("x"), "outer");
   EXPECT_STREQ(Con::getLocalVariable("y"), "shared");
   gEvalState.popFrame();
   EXPECT_EQ(gEvalState.getStackDepth(), 0u);

   // Locals never reach the globals.
   EXPECT_EQ(gEvalState.globalVars.lookup(ste("%x")), nullptr);
}

TEST(ConsoleVariables, ReusedFramesKeepOnlyParametersThatAreAllTheyHold)
{
   // A function frame that held just its recorded parameters still holds them for a frame that may keep
   // them; any other frame starts empty.
   auto bindTwo = []() {
      // Works on whichever frame is current, so a frame has to be pushed first. The entries are
      // recorded in order, which makes kept[1] the one for %b.
      Dictionary& frame = gEvalState.getCurrentFrame();
      Dictionary::Entry* entries[2] = {frame.add(ste("%a")), frame.add(ste("%b"))};
      entries[0]->setStringValue("1");
      entries[1]->setStringValue("2");
      frame.keepParameters(entries, 2);
   };
   // The third argument says that this frame may keep the parameters of an earlier one; it has to
   // be given again on the next push.
   gEvalState.pushFrame(ste("f"), nullptr, true);
   bindTwo();
   gEvalState.popFrame();
   gEvalState.pushFrame(ste("f"), nullptr, true);
   Dictionary& kept = gEvalState.getCurrentFrame();
   // The values are still there although nothing was bound after this push.
   ASSERT_TRUE(kept.keptValid);
   EXPECT_EQ(kept.getCount(), 2);
   EXPECT_STREQ(kept.kept[1]->getStringValue(), "2");
   gEvalState.popFrame();
   gEvalState.pushFrame(ste("g"), nullptr);
   // Pushed without the permission to keep, the reused frame starts without variables, whatever
   // the last one left.
   EXPECT_FALSE(gEvalState.getCurrentFrame().keptValid);
   EXPECT_EQ(gEvalState.getCurrentFrame().getCount(), 0);
   gEvalState.popFrame();

   // Another variable, or a parameter removed (even when one of the same count replaces it), empties it.
   for (int change = 0; change < 2; ++change)
   {
      gEvalState.pushFrame(ste("f"), nullptr, true);
      bindTwo();
      Dictionary& frame = gEvalState.getCurrentFrame();
      // The first round ends with three variables. The second removes %a and adds %c, which makes
      // two again, so comparing the count with the recorded one would not be enough to notice the
      // change.
      if (change == 0)
         frame.add(ste("%c"));
      else
      {
         frame.removeVariable(ste("%a"));
         frame.add(ste("%c"));
      }
      gEvalState.popFrame();
      gEvalState.pushFrame(ste("f"), nullptr, true);
      EXPECT_FALSE(gEvalState.getCurrentFrame().keptValid) << change;
      EXPECT_EQ(gEvalState.getCurrentFrame().getCount(), 0) << change;
      gEvalState.popFrame();
   }
}

TEST(ConsoleVariables, ObjectFieldPathsWithoutAnObjectAddressNothing)
{
   // A dot in a name without $ makes it a path to an object's field; with no such object the value
   // is dropped and no global is created.
   Con::setVariable("noSuchObject.prop", "3");
   EXPECT_STREQ(Con::getVariable("noSuchObject.prop"), "");
   EXPECT_EQ(gEvalState.globalVars.lookup(ste("$noSuchObject.prop")), nullptr);
   // A "$" name with a dot is a plain global.
   Con::setVariable("$pref::Dotted.Name", "ok");
   EXPECT_STREQ(Con::getVariable("$pref::Dotted.Name"), "ok");
}

TEST(ConsoleVariables, ObjectFieldPathsReachTheObjectsFields)
{
   SimObject* object = new SimObject;
   // The rest of the test finds the object by this name, so it stops here if registering fails.
   ASSERT_TRUE(object->registerObjectNamed("varPathObj"));
   object->setDataField(ste("prop"), nullptr, "1");

   // The field is set, and so is the global of the same name.
   Con::setVariable("varPathObj.prop", "3");
   EXPECT_STREQ(object->getDataField(ste("prop"), nullptr), "3");
   EXPECT_STREQ(Con::getVariable("$varPathObj.prop"), "3");
   EXPECT_STREQ(Con::getVariable("varPathObj.prop"), "3");
   // Without a field part the path addresses nothing.
   Con::setVariable("varPathObj.", "4");
   // Nothing follows the dot, so not even the global of that name is created, unlike for the full
   // path above.
   EXPECT_EQ(gEvalState.globalVars.lookup(ste("$varPathObj.")), nullptr);

   // isDefined stores the default into a field that has no value, once.
   const char* ask[] = {"isDefined", "varPathObj.fresh", "7"};
   EXPECT_STREQ(Con::executeGlobal(3, ask), "0");
   EXPECT_STREQ(object->getDataField(ste("fresh"), nullptr), "7");
   EXPECT_STREQ(Con::executeGlobal(3, ask), "1");
   // Deletes the object and frees its name; the pointer is invalid from here on.
   object->deleteObject();
}

TEST(ConsoleVariables, TabCompletionOfGlobals)
{
   Con::setVariable("zzVarTabOne", "1");
   Con::setVariable("zzVarTabTwo", "2");
   char line[4096] = "echo($zzVarTab";
   // 14 is the length of the line, so the cursor stands behind the last character typed. The
   // returned position goes into the next call, which then moves on from One to Two instead of
   // starting over.
   U32 cursor = Con::tabComplete(line, 14, sizeof(line), true);
   EXPECT_STREQ(line, "echo($zzVarTabOne");
   Con::tabComplete(line, cursor, sizeof(line), true);
   EXPECT_STREQ(line, "echo($zzVarTabTwo");
}

TEST(ConsoleVariables, FormattedDataIsTheCanonicalText)
{
   // The text is converted to the type and back, so different spellings of one value come out
   // alike: "12abc" as 12, "1.50" as 1.5.
   EXPECT_STREQ(Con::getFormattedData(TypeS32, "12abc"), "12");
   EXPECT_STREQ(Con::getFormattedData(TypeBool, "TRUE"), "1");
   EXPECT_STREQ(Con::getFormattedData(TypeF32, "1.50"), "1.5");
   const std::string longText(5000, 'q');
   EXPECT_EQ(std::string(Con::getFormattedData(TypeRealString, longText.c_str())), longText);
   // A text that names a variable gives the variable's value.
   Con::setVariable("varTestFormatted", "99");
   EXPECT_STREQ(Con::getFormattedData(TypeS32, "varTestFormatted"), "99");
   // -1 is no console type, so the text comes back unchanged.
   EXPECT_STREQ(Con::getFormattedData(-1, "as is"), "as is");
}

TEST(ConsoleVariables, AppendingToAFullDiskWritesWholeLinesOrNothing)
{
   Varnok::FS::FileSystemRef disk = new fstest::FullDiskFileSystem("exportfull");
   // The same object under its own class, needed to set the budget that limits writing.
   fstest::FullDiskFileSystem& full = static_cast<fstest::FullDiskFileSystem&>(*disk);
   Varnok::FS::Mount("exportfull", disk);
   const std::string before = "$kept = \"yes\";\r\n";
   ASSERT_TRUE(Varnok::FS::ReplaceFile(String("exportfull:/prefs.cs"), before.data(), U32(before.size())));
   Con::setVariable("varExportFull::A", std::string(300, 'a').c_str());
   Con::setVariable("varExportFull::B", "b");
   const std::string lines = "$varExportFull::A = \"" + std::string(300, 'a') + "\";\r\n$varExportFull::B = \"b\";\r\n";

   // Lifts the budget before reading, so a step that needs a limit must set it again afterwards.
   // The data that ReadFile hands over is copied into the string and then freed here.
   auto contents = [&]() {
      full.budget = U32_MAX;
      void* data = nullptr;
      U32 size = 0;
      EXPECT_TRUE(Varnok::FS::ReadFile(Varnok::Path("exportfull:/prefs.cs"), data, size));
      std::string text(static_cast<const char*>(data), size);
      dFree(data);
      return text;
   };

   // Room for part of the lines: the file stays as it was, with an error line.
   {
      // The old content is 16 bytes and the new lines are 351, so the limit is 16 + 175 = 191
      // bytes, which ends inside the long value of A. The budget covers the old content as well as
      // what is added.
      full.budget = U32(before.size() + lines.size() / 2);
      ConsoleCapture capture;
      gEvalState.globalVars.exportVariables("$varExportFull::*", "exportfull:/prefs.cs", true);
      EXPECT_TRUE(capture.contains("Unable to open file 'exportfull:/prefs.cs for writing."));
      EXPECT_EQ(contents(), before);
   }
   // Room for them all: they follow what was there.
   full.budget = U32(before.size() + lines.size());
   gEvalState.globalVars.exportVariables("$varExportFull::*", "exportfull:/prefs.cs", true);
   EXPECT_EQ(contents(), before + lines);
   Varnok::FS::Unmount(disk);
}

TEST(ConsoleVariables, ANumberTextWrittenLaterReadsAsTheTextWrittenAtOnce)
{
   // A variable given the text of a number whose text is written only when read behaves in every way like
   // one given that text: its text, its numbers, its export line and its exported value.
   const S32 numbers[] = {0, 7, -1, -42, 2147483647, -2147483647 - 1};
   // The list includes both ends of the S32 range, where writing out the digits is easiest to get
   // wrong; the smallest is given as a subtraction because its digits alone do not fit an int.
   for (S32 number : numbers)
   {
      SCOPED_TRACE(number);
      const std::string text = std::to_string(number);
      Dictionary::Entry* now = gEvalState.globalVars.add(ste("$varTestLater::A"));
      Dictionary::Entry* later = gEvalState.globalVars.add(ste("$varTestLater::B"));
      // now gets its text at once, later just the number. The numbers are compared first, before
      // anything has asked later for its text.
      now->setNumberText(text.c_str(), number);
      later->setNumberTextLater(number);
      EXPECT_EQ(later->getIntValue(), now->getIntValue());
      EXPECT_EQ(later->getFloatValue(), now->getFloatValue());

      Vector<String> names;
      Vector<String> values;
      gEvalState.globalVars.exportVariables("$varTestLater::*", &names, &values);
      ASSERT_EQ(values.size(), 2u);
      EXPECT_EQ(values[0], String(text.c_str()));
      EXPECT_EQ(values[1], String(text.c_str()));

      ConsoleCapture capture;
      const char* argv[] = {"export", "$varTestLater::B"};
      Con::executeGlobal(2, argv);
      // Set again after the exports, so that the text read below starts once more from a number
      // not yet written out. The exported line has quotes: the value counts as text, unlike one
      // stored with setIntValue.
      later->setNumberTextLater(number);
      EXPECT_EQ(capture.texts(), (std::vector<std::string>{"$varTestLater::B = \"" + text + "\";"}));

      EXPECT_STREQ(later->getStringValue(), text.c_str());
      // Once written, the text stays where it is until the variable changes.
      EXPECT_EQ(later->getStringValue(), later->getStringValue());
      // A new text must replace both the number and the text written from it.
      later->setStringValue("after");
      EXPECT_STREQ(later->getStringValue(), "after");
   }
   gEvalState.globalVars.removeVariable(ste("$varTestLater::A"));
   gEvalState.globalVars.removeVariable(ste("$varTestLater::B"));
}
