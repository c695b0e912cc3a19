// UnitTesting: the checks, the registration list, the runner with its report, and the indented printer.
#include "util/unitTest.h"

#include "console/console.h"
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"
#include "platform/platformServices.h"

#include <cstdio>
#include <string>

namespace UnitTesting
{
   // --- checks --------------------------------------------------------------------------------------------

   bool UnitTest::test(bool condition, const char* message)
   {
      // Counted before the condition is looked at, so the sub-test total includes failed checks.
      ++mSubCount;
      if (!condition)
         fail(message);
      mLastTestResult = condition;
      // A failed check does not stop the test; run() can use the result to leave early when later
      // checks depend on it.
      return condition;
   }

   void UnitTest::fail(const char* message)
   {
      Con::warnf("** Failed: %s", message);
      ++mFailureCount;
   }

   void UnitTest::warn(const char* message)
   {
      Con::warnf("** Warning: %s", message);
      ++mWarningCount;
   }

   // --- the list ------------------------------------------------------------------------------------------

   TestRegistry* TestRegistry::smFirst = nullptr;

   // The initializer reads the old head before the body replaces it. Registering A and then B
   // gives the list B, A. smFirst starts as a constant null, set before any static record is
   // constructed, so the order in which source files are initialized cannot lose records.
   TestRegistry::TestRegistry(const char* name, bool interactive, const char* className)
      : mNext(smFirst), mName(name), mClassName(className), mInteractive(interactive)
   {
      smFirst = this;
   }

   // --- the runner ----------------------------------------------------------------------------------------

   namespace
   {
      const char* plural(S32 count)
      {
         return count == 1 ? "" : "s";
      }
   }

   void TestRun::test(TestRegistry* registry)
   {
      Con::printf("-- Testing: %s %s", registry->getName(), registry->isInteractive() ? "(interactive)" : "");

      pushIndent();
      // A fresh instance for each run starts with its counters at zero, so adding them to the
      // totals counts nothing twice.
      UnitTest* unitTest = registry->create();
      unitTest->run();
      popIndent();

      // The counts are read once, just before the instance is deleted, so threads started by a
      // test must have finished with it when run() returns.
      mFailureCount += unitTest->getFailureCount();
      mSubCount += unitTest->getSubCount();
      mWarningCount += unitTest->getWarningCount();
      ++mTestsRun;
      delete unitTest;
   }

   bool TestRun::test(const char* pattern, bool skipInteractive)
   {
      // The tests may change the current directory; the caller gets its own back.
      const std::string savedDirectory = Platform::getCurrentDirectory();
      const char* skipping = skipInteractive ? "(skipping interactive tests)" : "";
      if (!pattern || !pattern[0])
         Con::printf("-- Running all unit tests %s", skipping);
      else
         Con::printf("-- Running %s tests %s", pattern, skipping);

      // A length of 0, from a null or empty pattern, turns the name filter off. The pattern
      // "types/v" compares 7 characters and so matches "Types/Vector".
      const size_t patternLength = pattern ? dStrlen(pattern) : 0;
      for (TestRegistry* walk = TestRegistry::getFirst(); walk; walk = walk->getNext())
      {
         if (patternLength && dStrnicmp(walk->getName(), pattern, patternLength) != 0)
            continue;
         if (skipInteractive && walk->isInteractive())
            continue;
         // Set again before each test, so a directory change made by one test does not carry over
         // to the next.
         Platform::setCurrentDirectory(Platform::getExecutablePath());
         test(walk);
      }

      // The totals are members that are not reset here, so a second call on the same TestRun adds
      // to the first.
      Con::printf("-- %d test%s run (with %d sub-test%s)", mTestsRun, plural(mTestsRun), mSubCount,
                  plural(mSubCount));
      if (mTestsRun > 0)
      {
         // Failures hide warnings: with 1 failure and 2 warnings only the failure line is printed.
         if (mFailureCount)
            Con::printf("** %d reported failure%s", mFailureCount, plural(mFailureCount));
         else if (mWarningCount == 0)
            Con::printf("-- No reported failures");
         else
            Con::printf("** %d reported warning%s", mWarningCount, plural(mWarningCount));
      }

      Platform::setCurrentDirectory(savedDirectory.c_str());
      // Warnings do not count against the result, and a run in which no test matched also returns
      // true.
      return mFailureCount == 0;
   }

   // --- the printer ---------------------------------------------------------------------------------------

   namespace
   {
      constexpr U32 MaxIndentLevels = 32;
      constexpr U32 BottomIndent = 3;
      constexpr U32 MaxIndent = 128;

      struct IndentState
      {
         U32 widths[MaxIndentLevels] = {BottomIndent};
         // Number of entries of widths in use, never below 1 because the bottom entry stays.
         U32 depth = 1;
         bool lineStart = true;
      };

      IndentState& indentState()
      {
         static IndentState state;
         return state;
      }
   }

   void pushIndent()
   {
      IndentState& state = indentState();
      // At 32 the array is full, and another entry would be written past its end.
      if (state.depth >= MaxIndentLevels)
         return;
      const U32 width = state.widths[0];
      state.widths[state.depth++] = width < MaxIndent ? width : MaxIndent;
   }

   void popIndent()
   {
      IndentState& state = indentState();
      // Surplus pops are ignored, which keeps the index depth - 1 in getIndent valid.
      if (state.depth > 1)
         --state.depth;
   }

   U32 getIndent()
   {
      const IndentState& state = indentState();
      return state.widths[state.depth - 1];
   }

   void printIndented(const char* text)
   {
      if (!text)
         return;
      // Passed as an argument to "%s" so that percent signs in the text are not taken as format
      // directives.
      Platform::outputDebugString("%s", text);

      IndentState& state = indentState();
      const U32 indent = getIndent();
      size_t length = dStrlen(text);
      // The length test comes first because an empty text has no last character to look at.
      const bool continues = length && text[length - 1] == '\\';
      if (continues)
         --length;

      for (size_t i = 0; i < length; ++i)
      {
         // The indent is written only when a line's first character arrives. At indent 3, the text
         // "a" and "b" separated by a line end gives two lines, each with three leading spaces.
         if (state.lineStart && indent)
            std::fprintf(stdout, "%*s", S32(indent), "");
         state.lineStart = false;
         std::fputc(text[i], stdout);
         if (text[i] == '\n')
            state.lineStart = true;
      }
      if (continues)
         state.lineStart = false;
      else
      {
         std::fputc('\n', stdout);
         state.lineStart = true;
      }
      // Flushed each time so that a text without a line end also appears at once.
      std::fflush(stdout);
   }
}

ConsoleFunction(unitTest_runTests, void, 1, 3,
                "([searchString[, bool skipInteractive]]) - run unit tests, or just the tests that prefix match "
                "against the searchString.")
{
   const char* pattern = argc > 1 ? argv[1] : "";
   const bool skipInteractive = argc > 2 ? stringToBool(argv[2]) : false;
   // A new TestRun for each call starts the totals at zero. The result of the run is not handed to
   // the script; it shows only in the printed summary.
   UnitTesting::TestRun run;
   run.test(pattern, skipInteractive);
}
