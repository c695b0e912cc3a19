// The built-in console functions called the way scripts call them: by name through the console, with
// text arguments and text results.
#include "console/consoleCapture.h"
#include "console/consoleInternal.h"
#include "console/fakeOpener.h"
#include "platform/platformAlerts.h"
#include "platformWin32/winThreadMessages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
   // Runs one console function as a script would: argv[0] is the function's name and the rest are
   // its arguments, all as text.
   std::string call(std::vector<const char*> argv)
   {
      // The count includes the name, so getSubStr with its three arguments is called with 4. The
      // registered argument limits are counted the same way.
      return Con::executeGlobal(S32(argv.size()), argv.data());
   }

   // One row of a table: a whole call and the text it must give back. The pointers are borrowed,
   // so whatever they point to has to outlive the row; string literals do.
   struct Case
   {
      std::vector<const char*> argv;
      std::string expected;
   };

   // Runs the rows in order. A mismatch is reported without ending the loop, so one run shows
   // every wrong row of a table.
   void expectCases(const std::vector<Case>& cases)
   {
      for (const Case& c : cases)
      {
         // Brackets keep empty arguments and stray spaces visible in a failure: a strpos row with
         // an empty needle prints as [strpos][abc][][3].
         std::string shown;
         for (const char* a : c.argv)
            shown += std::string("[") + a + "]";
         EXPECT_EQ(call(c.argv), c.expected) << shown;
      }
   }

   // Finds the registration record of a global function. The name goes through the string table
   // first because the lookup takes an interned name. Check the result for null before reading
   // from it.
   Namespace::Entry* globalEntry(const char* name)
   {
      return Namespace::global()->lookup(StringTable::insert(name));
   }
}

// Positions are byte offsets from 0, and -1 means not found. strchr and strrchr instead give the
// text from the match onward, or nothing when there is no match.
TEST(ConsoleFunctions, StringComparisonAndSearch)
{
   // A strpos offset moves where the search starts, not where counting starts: "c" in "abcabc"
   // from offset 3 is at 5, not 2. An empty needle matches up to and including the end, so offset
   // 3 in "abc" gives 3 and offset 4 gives -1. The byte C8 is 200, which strcmp ranks above "a"
   // (97), while strasc reads it as signed: 200 - 256 = -56.
   expectCases({
      {{"strcmp", "a", "b"}, "-1"},
      {{"strcmp", "b", "a"}, "1"},
      {{"strcmp", "a", "a"}, "0"},
      {{"strcmp", "a", "\xC8"}, "-1"}, // bytes compare unsigned
      {{"stricmp", "A", "a"}, "0"},
      {{"strlen", ""}, "0"},
      {{"strlen", "hello"}, "5"},
      {{"strstr", "hello", "ll"}, "2"},
      {{"strstr", "hello", "x"}, "-1"},
      {{"strstr", "hello", ""}, "0"},
      {{"strpos", "abcabc", "c", "3"}, "5"},
      {{"strpos", "abcabc", "c", "-1"}, "-1"},
      {{"strpos", "abcabc", "c"}, "2"},
      {{"strpos", "abc", "", "3"}, "3"},
      {{"strpos", "abc", "", "4"}, "-1"},
      {{"strpos", "abc", "abcd"}, "-1"},
      {{"strpos", "abc", "c", "99"}, "-1"},
      {{"strchr", "a/b/c", "/"}, "/b/c"},
      {{"strrchr", "a/b/c", "/"}, "/c"},
      {{"strchr", "abc", "x"}, ""},
      {{"strchr", "abc", ""}, ""},
      {{"strrchrpos", "a/b/c", "/"}, "3"},
      {{"strrchrpos", "abc", "x"}, "-1"},
      {{"strrchrpos", "abc", ""}, "-1"},
      {{"strasc", "A"}, "65"},
      {{"strasc", "\xC8xyz"}, "-56"},
      {{"strasc", ""}, "0"},
      {{"strIsMatchExpr", "*.cs", "main.CS"}, "1"},
      {{"strIsMatchExpr", "*.cs", "main.CS", "true"}, "0"},
      {{"strIsMatchMultipleExpr", "*.gui\t*.cs", "main.cs"}, "1"},
      {{"strIsMatchMultipleExpr", "*.gui\t*.mis", "main.cs"}, "0"},
      {{"startswith", "Hello", "he"}, "1"},
      {{"startswith", "Hello", ""}, "1"},
      {{"startswith", "", "h"}, "0"},
      {{"startswith", "he", "hello"}, "0"},
      {{"endswith", "Hello", "LO"}, "1"},
      {{"endswith", "lo", "hello"}, "0"},
      {{"endswith", "", ""}, "1"},
      {{"isspace", "a b", "1"}, "1"},
      {{"isspace", "a b", "0"}, "0"},
      {{"isspace", "a b", "3"}, "0"},
      {{"isspace", "a b", "-1"}, "0"},
      {{"isalnum", "a-b", "0"}, "1"},
      {{"isalnum", "a-b", "1"}, "0"},
   });
}

// Covers functions that return a changed copy of their text, with the edge cases of empty text, no
// match and lengths beyond the end.
TEST(ConsoleFunctions, StringEditing)
{
   // strswiz takes characters alternately from the back and the front until it has the requested
   // number: "abcdef" gives f, a, e, b, d, c, and with 3 it stops at "fae". A number above the
   // length yields just the whole text shuffled. In strreplace the first "aa" of "aaa" is used up
   // by its match, which leaves a single "a" and so "ba". getSubStr shortens a length that runs
   // past the end, and a start at or beyond the end gives empty text.
   expectCases({
      {{"ltrim", " \t\nab \n"}, "ab \n"},
      {{"rtrim", " ab \t\n"}, " ab"},
      {{"trim", " \tab\t "}, "ab"},
      {{"trim", "ab\r"}, "ab\r"}, // carriage returns stay
      {{"trim", "   "}, ""},
      {{"stripChars", "a-b_c-d", "-_"}, "abcd"},
      {{"stripChars", "abc", ""}, "abc"},
      {{"stripColorCodes", "\x01red\x02 and\tplain\x0F\n"}, "red and\tplain\n"},
      {{"strlwr", "MiXeD 1"}, "mixed 1"},
      {{"strupr", "MiXeD 1"}, "MIXED 1"},
      {{"strreplace", "aaa", "aa", "b"}, "ba"}, // matches do not overlap
      {{"strreplace", "a.b.c", ".", "::"}, "a::b::c"},
      {{"strreplace", "abc", "", "x"}, "abc"},
      {{"strreplace", "abab", "ab", ""}, ""},
      {{"strreplace", "abc", "abc", "longer text"}, "longer text"},
      {{"getSubStr", "hello", "1", "10"}, "ello"},
      {{"getSubStr", "hello", "1", "2"}, "el"},
      {{"getSubStr", "hello", "5", "2"}, ""},
      {{"getSubStr", "hello", "6", "2"}, ""},
      {{"stripTrailingSpaces", "name _ "}, "name"},
      {{"stripTrailingSpaces", " _ _"}, ""},
      {{"stripTrailingSpaces", "a b"}, "a b"},
      {{"strswiz", "abcdef", "6"}, "faebdc"},
      {{"strswiz", "abcdef", "3"}, "fae"},
      {{"strswiz", "abc", "10"}, "cab"},
      {{"strswiz", "abc", "-1"}, ""},
      {{"strswiz", "", "4"}, ""},
      {{"expandEscape", "a\tb\n\"c\\"}, "a\\tb\\n\\\"c\\\\"},
      {{"collapseEscape", "a\\tb\\n"}, "a\tb\n"},
   });
}

// A negative start or length gives empty text plus a console error, unlike a start past the end,
// which is an ordinary empty result.
TEST(ConsoleFunctions, GetSubStrRejectsNegativeNumbers)
{
   ConsoleCapture capture;
   EXPECT_EQ(call({"getSubStr", "hello", "-1", "2"}), "");
   EXPECT_TRUE(capture.contains("getSubStr(...): error, starting position and desired length must be >= 0: (-1, 2)"));
   // Here the start is valid, so the length alone causes the refusal; the message still shows both
   // numbers.
   EXPECT_EQ(call({"getSubStr", "hello", "1", "-3"}), "");
   EXPECT_TRUE(capture.mentions("(1, -3)"));
}

// Words, fields and records follow the same rules and differ in which characters separate them.
// Indexes start at 0, an index out of range reads as empty text, and the end index of a range is
// included.
TEST(ConsoleFunctions, WordsFieldsAndRecords)
{
   // A separator that ends the text opens no further unit, so "a b c " counts 3 words, yet two
   // separators in a row do enclose an empty one. Setting past the end pads with empty units:
   // index 3 in "a b" needs an empty word 2, hence the two spaces in "a b  x". Removing a unit
   // takes one separator with it, the one before it when the unit is last, so "a b c" without word
   // 2 is "a b" with no trailing space.
   expectCases({
      // words split at space, tab and newline
      {{"getWord", "a b\tc\nd", "2"}, "c"},
      {{"getWord", "a b c", "3"}, ""},
      {{"getWord", "a b c", "-1"}, ""},
      {{"getWord", "", "0"}, ""},
      {{"getWord", "a  b", "1"}, ""}, // two separators enclose an empty word
      {{"getWords", "a b c d", "1"}, "b c d"},
      {{"getWords", "a b c d", "1", "2"}, "b c"},
      {{"getWords", "a b c d", "2", "1"}, ""},
      {{"getWords", "a b c d", "9"}, ""},
      {{"getWordCount", ""}, "0"},
      {{"getWordCount", "a b c"}, "3"},
      {{"getWordCount", "a b c "}, "3"},
      {{"getWordCount", " "}, "1"}, // one separator ending the text: the one empty word before it
      {{"getWordCount", "a\tb\nc"}, "3"},
      {{"setWord", "a b c", "1", "x"}, "a x c"},
      {{"setWord", "a b", "3", "x"}, "a b  x"},
      {{"setWord", "", "0", "x"}, "x"},
      {{"removeWord", "a b c", "1"}, "a c"},
      {{"removeWord", "a b c", "2"}, "a b"},
      {{"removeWord", "a b c", "0"}, "b c"},
      {{"removeWord", "a b c", "5"}, "a b c"},
      // fields split only at tab and newline
      {{"getField", "one two\tthree", "0"}, "one two"},
      {{"getField", "one two\tthree", "1"}, "three"},
      {{"getFieldCount", "one two"}, "1"},
      {{"getFieldCount", "a\tb\nc"}, "3"},
      {{"getFields", "a\tb\tc", "1"}, "b\tc"},
      {{"setField", "a b\tc", "0", "x y"}, "x y\tc"},
      {{"removeField", "a\tb\tc", "1"}, "a\tc"},
      // records split only at newline
      {{"getRecord", "a b\tc\nd", "0"}, "a b\tc"},
      {{"getRecord", "a\nb", "1"}, "b"},
      {{"getRecordCount", "a\tb"}, "1"},
      {{"getRecordCount", "a\nb\n"}, "2"},
      {{"getRecords", "a\nb\nc", "0", "1"}, "a\nb"},
      {{"setRecord", "a\nb", "1", "x"}, "a\nx"},
      {{"removeRecord", "a\nb\nc", "0"}, "b\nc"},
      // first and rest split at the first space only
      {{"firstWord", "a\tb c"}, "a\tb"},
      {{"firstWord", "abc"}, "abc"},
      {{"firstWord", ""}, ""},
      {{"restWords", "a b c"}, "b c"},
      {{"restWords", "abc"}, ""},
      {{"restWords", "a\tb"}, ""},
   });
}

// NextToken stores the first token in the variable named by its second argument and returns the
// remaining text. The name is passed without a dollar sign; with no function running it becomes a
// global.
TEST(ConsoleFunctions, NextTokenSetsAGlobalAtTopLevel)
{
   // A writable array rather than a literal, so that a tokenizer cutting the text in place would
   // show up as a changed array in the comparison below.
   char text[] = "a,b";
   EXPECT_EQ(call({"NextToken", text, "t", ","}), "b");
   EXPECT_STREQ(Con::getVariable("$t"), "a");
   // The caller's text is left as it was.
   EXPECT_STREQ(text, "a,b");

   // Runs of delimiters count as one break: the two leading commas are skipped, "x" is stored, and
   // the three commas after it are dropped before "y" is returned.
   EXPECT_EQ(call({"NextToken", ",,x,,,y", "t", ","}), "y");
   EXPECT_STREQ(Con::getVariable("$t"), "x");
   // The last token is still stored although the returned rest is empty, so a script loop must
   // test the text before the call, not the result after it.
   EXPECT_EQ(call({"NextToken", "last", "t", ","}), "");
   EXPECT_STREQ(Con::getVariable("$t"), "last");
   // Empty input overwrites the variable too; otherwise it would still hold "last" from the call
   // above.
   EXPECT_EQ(call({"NextToken", "", "t", ","}), "");
   EXPECT_STREQ(Con::getVariable("$t"), "");
}

// The same call made while a function frame is on the stack has to write a local of that frame
// instead of a global.
TEST(ConsoleFunctions, NextTokenSetsALocalInsideAFunction)
{
   ExprEvalState& state = Con::getEvalState();
   // Pushing a frame by hand stands for a running script function, so no script has to be compiled
   // for the test.
   state.pushFrame(StringTable::insert("someFunction"), Namespace::global());
   EXPECT_EQ(call({"NextToken", "one two", "tok", " "}), "two");
   EXPECT_STREQ(Con::getLocalVariable("tok"), "one");
   // The evaluation state is shared by the whole process. A frame left behind would make NextToken
   // calls in later tests write locals.
   state.popFrame();
   EXPECT_STRNE(Con::getVariable("$tok"), "one");
}

// A tagged string is the byte 01, the tag's digits, a space and then the text. Untagged text
// passes through both functions unchanged.
TEST(ConsoleFunctions, TaggedStrings)
{
   // The literals are split after \x01 because a hex escape takes in every hex digit that follows,
   // so "\x0112" would not be the byte 01 followed by "12". With no space after the tag there is
   // no text, so detag gives nothing while getTag still gives "12".
   expectCases({
      {{"detag", "plain text"}, "plain text"},
      {{"detag", "\x01" "12 the text"}, "the text"},
      {{"detag", "\x01" "12"}, ""},
      {{"getTag", "plain"}, "plain"},
      {{"getTag", "\x01" "12 the text"}, "12"},
      {{"getTag", "\x01" "12"}, "12"},
   });
}

// The conversion letter decides how the text argument is read: as an integer for %d, as a
// character code for %c, as a floating-point number for %f. The limit checked at the end includes
// the terminating zero: %0100d would print 100 characters, and 63 of them remain.
TEST(ConsoleFunctions, StrformatFormatsOneValue)
{
   // Text that is no number reads as 0. For %u, -1 wraps to 2^32 - 1 = 4294967295. A doubled
   // percent sign is plain text and may stand before or after the single conversion.
   expectCases({
      {{"strformat", "%d", "42"}, "42"},
      {{"strformat", "[%5d]", "42"}, "[   42]"},
      {{"strformat", "%-4i|", "7"}, "7   |"},
      {{"strformat", "%x", "255"}, "ff"},
      {{"strformat", "%#X", "255"}, "0XFF"},
      {{"strformat", "%o", "8"}, "10"},
      {{"strformat", "%u", "-1"}, "4294967295"},
      {{"strformat", "%c", "65"}, "A"},
      {{"strformat", "%C", "66"}, "B"},
      {{"strformat", "%.2f", "3.14159"}, "3.14"},
      {{"strformat", "%g", "0.1"}, "0.1"},
      {{"strformat", "%e", "1000"}, "1.000000e+03"},
      {{"strformat", "100%% of %d", "5"}, "100% of 5"},
      {{"strformat", "%d%%", "5"}, "5%"},
      {{"strformat", "%d", "abc"}, "0"},
   });
   // The result is cut at 64 bytes.
   EXPECT_EQ(call({"strformat", "%0100d", "1"}).size(), 63u);
}

// Exactly one conversion is accepted, and it must match the one value that is passed. printf
// cannot check its arguments, so a format asking for more, or for another type or size, has to be
// rejected before it gets there.
TEST(ConsoleFunctions, StrformatRefusesFormatsPrintfCouldMisuse)
{
   const char* refused[] = {
      "%d%s",    // a second conversion would read a missing argument
      "%d %d",   //
      "%s",      // reads a pointer
      "%p",      //
      "%n",      // writes through a pointer
      "%d%n",    //
      "%*d",     // the width would be read from an argument
      "%.*f",    //
      "%ld",     // length modifiers read a value of another size
      "%lld",    //
      "%hd",     //
      "%Lf",     //
      "%zu",     //
      "%",       // no conversion
      "abc",     //
      "%%",      //
      "%99999d", // a width only good for making the formatter spin
      "%.500f",  //
   };
   for (const char* format : refused)
   {
      // A fresh capture for each format, so that the message of an earlier one cannot satisfy the
      // check.
      ConsoleCapture capture;
      EXPECT_EQ(call({"strformat", format, "1"}), "") << format;
      EXPECT_TRUE(capture.mentions("strFormat: Invalid format string!")) << format;
   }
}

// Results are kept to their low 32 bits: 65536 * 65536 is 2^32, which leaves 0. Division drops the
// fraction toward zero, so -7 / 2 is -3.
TEST(ConsoleFunctions, Math32WrapsAndNeverTraps)
{
   // The lowest value divided by -1 would be 2147483648, one more than fits; x86 processors raise
   // a fault for that division, so it needs its own path, which wraps back to -2147483648.
   // Clamping happens while the text is read, before the arithmetic.
   expectCases({
      {{"mAddS32", "2147483647", "1"}, "-2147483648"},
      {{"mAddS32", "5", "-7"}, "-2"},
      {{"mSubS32", "-2147483648", "1"}, "2147483647"},
      {{"mMulS32", "65536", "65536"}, "0"},
      {{"mMulS32", "-3", "7"}, "-21"},
      {{"mDivS32", "7", "2"}, "3"},
      {{"mDivS32", "-7", "2"}, "-3"},
      {{"mDivS32", "-2147483648", "-1"}, "-2147483648"},
      {{"mAddS32", "99999999999", "0"}, "2147483647"}, // out-of-range input stops at the limit
   });

   // Dividing by zero gives 0 as an ordinary result, so the console message is what tells a script
   // of the error.
   ConsoleCapture capture;
   EXPECT_EQ(call({"mDivS32", "5", "0"}), "0");
   EXPECT_TRUE(capture.mentions("division by zero"));
}

// Counts the set bits of the two's complement form, so -1 has all 32 and -2147483648 only the top
// one. 4096 and 16777216 are 2^12 and 2^24, single bits in different bytes.
TEST(ConsoleFunctions, CountBits)
{
   expectCases({
      {{"countBits", "-1"}, "32"},
      {{"countBits", "255"}, "8"},
      {{"countBits", "0"}, "0"},
      {{"countBits", "4096"}, "1"},
      {{"countBits", "16777216"}, "1"},
      {{"countBits", "-2147483648"}, "1"},
      {{"countBits", "99999999999"}, "31"}, // clamped to 2147483647
   });
}

// Each push saves the current value and then replaces it, with empty text when no group is given.
// The pops undo this in reverse order, and a pop with nothing left to restore clears the variable.
TEST(ConsoleFunctions, InstantGroupStack)
{
   Con::setVariable("instantGroup", "first");
   call({"pushInstantGroup", "second"});
   EXPECT_STREQ(Con::getVariable("instantGroup"), "second");
   call({"pushInstantGroup"});
   EXPECT_STREQ(Con::getVariable("instantGroup"), "");
   call({"popInstantGroup"});
   EXPECT_STREQ(Con::getVariable("instantGroup"), "second");
   call({"popInstantGroup"});
   EXPECT_STREQ(Con::getVariable("instantGroup"), "first");
   call({"popInstantGroup"});
   EXPECT_STREQ(Con::getVariable("instantGroup"), "");
}

// Covers functions that ask about the script environment itself. A method is looked up under its
// namespace, and a namespace nobody has registered answers 0.
TEST(ConsoleFunctions, MetaScripting)
{
   EXPECT_EQ(call({"isFunction", "strlen"}), "1");
   EXPECT_EQ(call({"isFunction", "noSuchFunctionAnywhere"}), "0");
   EXPECT_EQ(call({"isMethod", "SimObject", "getId"}), "1");
   EXPECT_EQ(call({"isMethod", "SimObject", "noSuchMethod"}), "0");
   EXPECT_EQ(call({"isMethod", "BrandNewNamespaceForTest", "getId"}), "0");
   EXPECT_EQ(call({"getPrefsPath"}), "");
   EXPECT_EQ(call({"getPrefsPath", "prefs/client.cs"}), "prefs/client.cs");

   // Capturing starts only here, so the exact list compared at the end holds just the two trace
   // lines.
   ConsoleCapture capture;
   call({"trace", "1"});
   EXPECT_TRUE(Con::getEvalState().traceOn);
   // Both "1" and "false" are understood as booleans. Tracing is shared state, so it has to be off
   // again before other tests run.
   call({"trace", "false"});
   EXPECT_FALSE(Con::getEvalState().traceOn);
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"Console trace is on.", "Console trace is off."}));
}

// The time depends on when the test runs, so the layout and the ranges are checked instead of a
// fixed text.
TEST(ConsoleFunctions, LocalTimeAndPlatformFlags)
{
   const std::string now = call({"getLocalTime"});
   // The time parts start at -1 because 0 is a valid hour, minute and second. %n stores how many
   // characters were read and does not add to the count of 6 that sscanf returns.
   int month = 0, day = 0, year = 0, hour = -1, minute = -1, second = -1, used = 0;
   ASSERT_EQ(std::sscanf(now.c_str(), "%d %d %d %d %d %d%n", &month, &day, &year, &hour, &minute, &second, &used), 6)
      << now;
   // All of the text must have been read, so nothing may follow the seconds.
   EXPECT_EQ(size_t(used), now.size()) << now;
   EXPECT_TRUE(month >= 1 && month <= 12 && day >= 1 && day <= 31 && year >= 2000) << now;
   // A second of 60 is allowed for leap seconds.
   EXPECT_TRUE(hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second <= 60) << now;
   // Hour, minute and second always have two digits.
   EXPECT_EQ(now.substr(now.size() - 9, 1), " ") << now;
   // "hh mm ss" is 8 characters long, so the space before the hour sits 9 from the end and the one
   // before the seconds 3 from the end.
   EXPECT_EQ(now[now.size() - 3], ' ') << now;
   EXPECT_EQ(call({"getWebDeployment"}), "0");
   EXPECT_EQ(call({"displaySplashWindow"}), "0");
}

// quit only posts a message for the main loop and returns, which is why the test can go on and
// inspect the queue.
TEST(ConsoleFunctions, QuitPostsTheQuitMessage)
{
   // The queue outlives single tests; a message left in it would be taken in place of the one
   // posted here.
   WinThreadMessages::clear();
   call({"quit"});
   ThreadMessage message;
   ASSERT_TRUE(WinThreadMessages::take(message));
   EXPECT_EQ(message.message, U32(WinMessage::Quit));
   EXPECT_EQ(message.wParam, 0u);
}

// The call ends its process, so it runs in a child process and the parent checks the exit code.
// The empty pattern accepts whatever the child prints.
TEST(ConsoleFunctionsDeathTest, QuitWithErrorMessageEndsTheProcessAtOnce)
{
   // This style starts the test program anew for the child instead of continuing from a bare fork,
   // which would be unreliable with other threads running.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(call({"quitWithErrorMessage", "the disk is on fire"}), ::testing::ExitedWithCode(255), "");
}

// Argument limits count the function's name, so quit, which takes none, has 1 and 1. A maximum of
// 0 means no upper limit, as for echo. Usage texts must match to the letter.
TEST(ConsoleFunctions, UsageTextsAndArgumentCounts)
{
   struct Registration
   {
      const char* name;
      S32 minArgs;
      S32 maxArgs;
      const char* usage;
   } registrations[] = {
      {"strformat", 3, 3,
       "(string format, value)Formats the given given value as a string, given the printf-style format string."},
      {"strpos", 3, 4, "(string hay, string needle, int offset=0) Find needle in hay, starting offset bytes in."},
      {"stripColorCodes", 2, 2, "(stringtoStrip) - remove VarnokML color codes from the string."},
      {"strIsMatchExpr", 3, 4,
       "(string pattern, string str, [bool case=false])\nReturn true if the string matches the pattern."},
      {"getWords", 3, 4, "(string text, int index, int endIndex=INF)"},
      {"NextToken", 4, 4, "nextToken(str,token,delim)"},
      {"echo", 2, 0, "echo(text [, ... ])"},
      {"quit", 1, 1, "quit()\nPerforms a clean shutdown of the engine."},
      {"gotoWebPage", 2, 2, "( address ) - Open a URL in the user's favorite web browser."},
      {"getLocalTime", 1, 1,
       "Return the current local time as: month day year hour min sec.\n\nLocal time is platform defined."},
      {"mDivS32", 3, 3, "Divide 2 large numbers"},
      {"pushInstantGroup", 1, 2,
       "([group]) Pushes the current $instantGroup on a stack and sets it to the given value (or clears it)."},
      {"countBits", 2, 2, "count the number of bits in the specified 32 bit integer"},
      {"cls", 1, 1, "Clear the screen."},
      {"setClipboard", 2, 2, "(string text)Set the system clipboard."},
   };
   for (const Registration& r : registrations)
   {
      Namespace::Entry* entry = globalEntry(r.name);
      // A missing function ends the test here, since the lines below read through the pointer.
      ASSERT_NE(entry, nullptr) << r.name;
      EXPECT_EQ(entry->mMinArgs, r.minArgs) << r.name;
      EXPECT_EQ(entry->mMaxArgs, r.maxArgs) << r.name;
      EXPECT_STREQ(entry->mUsage, r.usage) << r.name;
   }
}

// --- gotoWebPage: the address reaches the desktop's opener as one argument, never through a shell ----------

TEST(GotoWebPage, TheAddressIsOneArgumentEvenWithShellCharacters)
{
   FakeOpener opener;
   // A file that would appear if a shell ran any of the three touch commands hidden in the
   // address, after the semicolon, in $( ) or in backquotes.
   const std::string marker = opener.dir() + "/injected";
   const std::string address = "http://example.com/a b;touch " + marker + " $(touch " + marker + ")`touch " +
                               marker + "`";
   call({"gotoWebPage", address.c_str()});
   // argc=1 shows that the space did not split the address. Waiting for the record first means the
   // opener has run before the marker is looked for.
   EXPECT_EQ(opener.waitForRecord(), address + "\nargc=1\n");
   EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(GotoWebPage, BareNamesBecomeWebOrFileAddresses)
{
   {
      FakeOpener opener;
      call({"gotoWebPage", "www.example.com/page"});
      EXPECT_EQ(opener.waitForRecord(), "http://www.example.com/page\nargc=1\n");
   }
   {
      FakeOpener opener;
      const std::string cwd = std::filesystem::current_path().string();
      const std::string name = "skelmore-gotowebpage-test.html";
      // The temporary stream closes at the end of this statement, so the page is on disk before
      // the call looks for it.
      std::ofstream(cwd + "/" + name) << "<html></html>";
      call({"gotoWebPage", name.c_str()});
      EXPECT_EQ(opener.waitForRecord(), "file://" + cwd + "/" + name + "\nargc=1\n");
      std::filesystem::remove(cwd + "/" + name);
   }
}

// Without DISPLAY the call must report the problem and start no program.
TEST(GotoWebPage, WithoutADesktopNothingIsStarted)
{
   FakeOpener opener;
   unsetenv("DISPLAY");
   ConsoleCapture capture;
   call({"gotoWebPage", "http://example.com/"});
   EXPECT_TRUE(capture.mentions("there is no desktop session"));
   // The opener runs in a process of its own, so a wrongly started one needs a moment before it
   // can leave a trace.
   std::this_thread::sleep_for(std::chrono::milliseconds(100));
   EXPECT_FALSE(opener.ran());
}

TEST(GotoWebPage, WithoutTheOpenerNothingIsStarted)
{
   FakeOpener opener;
   // With PATH naming only a directory that does not exist, the search for xdg-open finds nothing.
   setenv("PATH", "/nonexistent-skelmore-dir", 1);
   ConsoleCapture capture;
   call({"gotoWebPage", "http://example.com/"});
   EXPECT_TRUE(capture.mentions("xdg-open is not installed"));
}

// The address contains "://" and so could pass as complete, but its leading dashes would make
// xdg-open take it for an option.
TEST(GotoWebPage, AnAddressThatLooksLikeAnOptionIsRefused)
{
   FakeOpener opener;
   ConsoleCapture capture;
   call({"gotoWebPage", "--manual://x"});
   EXPECT_TRUE(capture.mentions("it would be read as an option"));
   std::this_thread::sleep_for(std::chrono::milliseconds(100));
   EXPECT_FALSE(opener.ran());
}
