// The engine's unit-test framework: the runner's report, prefix matching, interactive tests, the current
// directory, the indented printer, and the registered tests of the core library run through
// unitTest_runTests (the zip tests on a baseline archive made by the outside zip tool).
#include "console/consoleCapture.h"
#include "core/fsTestSupport.h"
#include "core/volume.h"
#include "platform/platformDebugOutput.h"
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"
#include "platform/platformVolume.h"
#include "support/runTool.h"
#include "util/unitTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// --- tests of our own, for the runner ----------------------------------------------------------------------

CreateUnitTest(SelfTestOneCheck, "UnitTestSelf/Pass")
{
   // One passing check, which gives the report its singular "1 sub-test".
   void run() override { test(true, "cannot fail"); }
};

CreateUnitTest(SelfTestWarning, "UnitTestSelf/WarnOnce")
{
   // A warning is not counted as a sub-test: this test adds one to the tests run and nothing to
   // the sub-tests.
   void run() override { warn("a single warning"); }
};

CreateUnitTest(SelfTestFailures, "UnitTestSelf/FailTwice")
{
   void run() override
   {
      // Two calls of test make two sub-tests. The failures are this one and the direct fail, which
      // is not counted as a sub-test, so the report has two of each.
      test(false, "first failure");
      test(1 + 1 == 2, "not a failure");
      fail("second failure");
      warn("a warning among failures");
   }
};

CreateInteractiveUnitTest(SelfTestInteractive, "UnitTestSelf/Interactive")
{
   // Needs nobody to answer it; the test is interactive only by the way it is declared, which is
   // what the runner goes by when it skips.
   void run() override { test(true, "interactive"); }
};

CreateUnitTest(SelfTestMovesAway, "UnitTestDir/MovesAway")
{
   void run() override
   {
      // Every test starts in the executable's directory, whatever the one before did.
      test(std::string(Platform::getCurrentDirectory()) == Platform::getExecutablePath(),
           "The test did not start in the executable's directory");
      // This test and the next leave different directories behind, so whichever runs second
      // notices if the runner did not go back.
      Platform::setCurrentDirectory("/");
   }
};

CreateUnitTest(SelfTestMovesAwayToo, "UnitTestDir/MovesAwayToo")
{
   void run() override
   {
      test(std::string(Platform::getCurrentDirectory()) == Platform::getExecutablePath(),
           "The test did not start in the executable's directory");
      Platform::setCurrentDirectory("/tmp");
   }
};

namespace
{
   // Runs the console function as a script would and returns what it printed, line by line. The
   // first element of argv is the function's own name; the test pattern and the optional skip flag
   // follow.
   std::vector<std::string> runTests(const std::vector<const char*>& args)
   {
      std::vector<const char*> argv = {"unitTest_runTests"};
      argv.insert(argv.end(), args.begin(), args.end());
      ConsoleCapture capture;
      Con::executeGlobal(S32(argv.size()), argv.data());
      return capture.texts();
   }

   std::string joined(const std::vector<std::string>& lines)
   {
      std::string out;
      for (const std::string& line : lines)
         out += line + "\n";
      return out;
   }

   // Picks the names out of the report. "-- Testing: " is 12 characters long, and what follows it
   // is kept as printed, so a name ends in a space or in " (interactive)".
   std::vector<std::string> testedNames(const std::vector<std::string>& lines)
   {
      std::vector<std::string> names;
      for (const std::string& line : lines)
         if (line.rfind("-- Testing: ", 0) == 0)
            names.push_back(line.substr(12));
      return names;
   }
}

TEST(UnitTestRunner, OneTestWithOneCheckReportsInTheSingular)
{
   EXPECT_EQ(runTests({"UnitTestSelf/Pass"}),
             (std::vector<std::string>{"-- Running UnitTestSelf/Pass tests ", "-- Testing: UnitTestSelf/Pass ",
                                       "-- 1 test run (with 1 sub-test)", "-- No reported failures"}));
}

TEST(UnitTestRunner, FailuresTakePrecedenceOverWarnings)
{
   // The pattern is a prefix compared without regard to case: in lower case it still finds
   // UnitTestSelf/FailTwice.
   const std::vector<std::string> lines = runTests({"unittestself/fail"});
   EXPECT_EQ(lines, (std::vector<std::string>{"-- Running unittestself/fail tests ",
                                              "-- Testing: UnitTestSelf/FailTwice ", "** Failed: first failure",
                                              "** Failed: second failure", "** Warning: a warning among failures",
                                              "-- 1 test run (with 2 sub-tests)", "** 2 reported failures"}));

   // The summary counts warnings only when there are no failures; in the run above, the one
   // warning is missing from the last line.
   EXPECT_EQ(runTests({"UnitTestSelf/Warn"}).back(), "** 1 reported warning");
}

TEST(UnitTestRunner, APatternMatchingNothingRunsNothing)
{
   // With no test run, the report ends at the count and has no line about failures.
   EXPECT_EQ(runTests({"NoSuchTestAnywhere"}),
             (std::vector<std::string>{"-- Running NoSuchTestAnywhere tests ", "-- 0 tests run (with 0 sub-tests)"}));
}

TEST(UnitTestRunner, InteractiveTestsCanBeSkipped)
{
   const std::vector<std::string> all = runTests({"UnitTestSelf/"});
   EXPECT_NE(std::find(all.begin(), all.end(), "-- Testing: UnitTestSelf/Interactive (interactive)"), all.end());
   // The four sub-tests are one from Pass, none from WarnOnce, two from FailTwice and one from
   // Interactive.
   EXPECT_NE(std::find(all.begin(), all.end(), "-- 4 tests run (with 4 sub-tests)"), all.end()) << joined(all);

   for (const char* flag : {"true", "TRUE", "1"})
   {
      const std::vector<std::string> skipped = runTests({"UnitTestSelf/", flag});
      EXPECT_EQ(skipped.front(), "-- Running UnitTestSelf/ tests (skipping interactive tests)");
      const std::vector<std::string> names = testedNames(skipped);
      EXPECT_EQ(std::find(names.begin(), names.end(), "UnitTestSelf/Interactive (interactive)"), names.end());
      // Three tests remain for each spelling of the flag.
      EXPECT_EQ(names.size(), 3u) << flag;
   }
   // "false" gives the same four tests as leaving the flag out.
   EXPECT_EQ(testedNames(runTests({"UnitTestSelf/", "false"})).size(), 4u);
}

TEST(UnitTestRunner, TestsRunInTheExecutablesDirectoryAndTheCallersDirectoryComesBack)
{
   fstest::TempDir temp;
   // A directory that is neither the executable's nor one the two tests move to, so only a real
   // restore passes the check below.
   ASSERT_TRUE(Platform::setCurrentDirectory(temp.path().c_str()));
   const std::vector<std::string> lines = runTests({"UnitTestDir/"});
   // The two tests check their starting directory themselves, so a wrong one shows up as a failure
   // in the report.
   EXPECT_EQ(lines.back(), "-- No reported failures") << joined(lines);
   EXPECT_EQ(std::string(Platform::getCurrentDirectory()), temp.path());
   // Leaves the temporary directory before temp goes out of scope, so later tests do not start in
   // it.
   Platform::setCurrentDirectory(Platform::getExecutablePath());
}

TEST(UnitTestRunner, TheListRunsFromTheLastRegisteredTest)
{
   const std::vector<std::string> names = testedNames(runTests({"UnitTestSelf/"}));
   // Within one file the tests register in the order they are declared, and the runner lists them
   // backwards. Adding or moving a UnitTestSelf test changes this list and the counts above.
   EXPECT_EQ(names, (std::vector<std::string>{"UnitTestSelf/Interactive (interactive)", "UnitTestSelf/FailTwice ",
                                              "UnitTestSelf/WarnOnce ", "UnitTestSelf/Pass "}));
}

namespace
{
   // Collects what captureDebug is handed; it outlives a test, so its user clears it first.
   std::string gDebugText;
   void captureDebug(const char* text) { gDebugText += text; }
}

TEST(UnitTestPrinter, IndentsEveryLineAndContinuesAfterABackslash)
{
   gDebugText.clear();
   // The previous capture is kept and put back below. No check that could leave the test early
   // stands between, or later tests would write into gDebugText.
   Platform::DebugOutputCapture previous = Platform::setDebugOutputCapture(captureDebug);
   testing::internal::CaptureStdout();
   UnitTesting::printIndented("first");
   UnitTesting::pushIndent();
   // The line break inside the text starts a new line with an indent of its own.
   UnitTesting::printIndented("two\nlines");
   // The backslash at the end is dropped and holds the line open: this and the next text print as
   // one "partial rest" with a single indent.
   UnitTesting::printIndented("partial \\");
   UnitTesting::printIndented("rest");
   // The text's own line break is printed as well as the one that ends each call, which leaves an
   // empty line without an indent.
   UnitTesting::printIndented("ends in a break\n");
   UnitTesting::popIndent();
   UnitTesting::popIndent(); // the bottom level stays
   // Passed without arguments, so the text has to come out literally instead of being taken as a
   // format.
   UnitTesting::printIndented("%s %d");
   const std::string out = testing::internal::GetCapturedStdout();
   Platform::setDebugOutputCapture(previous);

   // Every level indents by three spaces, the bottom one included.
   EXPECT_EQ(out, "   first\n"
                  "   two\n   lines\n"
                  "   partial rest\n"
                  "   ends in a break\n\n"
                  "   %s %d\n");
   // The debugger's output gets each text unchanged, never read as a format.
   EXPECT_NE(gDebugText.find("partial \\"), std::string::npos);
   EXPECT_NE(gDebugText.find("%s %d"), std::string::npos);
   // The stack is back at its bottom level, whose indent is 3, in spite of the extra pop.
   EXPECT_EQ(UnitTesting::getIndent(), 3u);
}

TEST(UnitTestPrinter, IndentLevelsAreBounded)
{
   // Far more pushes than pops would normally meet. The reported indent stays 3, so it does not
   // add up over the levels.
   for (int i = 0; i < 40; ++i)
      UnitTesting::pushIndent();
   EXPECT_EQ(UnitTesting::getIndent(), 3u);
   // As many pops as pushes bring the stack back to its bottom level for whatever test follows.
   for (int i = 0; i < 40; ++i)
      UnitTesting::popIndent();
   EXPECT_EQ(UnitTesting::getIndent(), 3u);
}

// --- the registered tests of the core library --------------------------------------------------------------

namespace
{
   namespace FS = Varnok::FS;

   /// The host's volume mounted as the engine's start-up mounts it, so host paths reach the file system.
   class CoreUnitTests : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // Read before the mount, so that TearDown can put back the directory the test found.
         savedCwd = FS::GetCwd();
         ASSERT_TRUE(Platform::mountLogicalDrives());
      }
      void TearDown() override
      {
         // The directory is restored first, while the host's volume is still mounted.
         FS::SetCwd(savedCwd);
         FS::Unmount(Platform::FS::HostRootName);
      }

      Varnok::Path savedCwd;
   };

   /// The zip tests' directory beside the executable, with a baseline archive made by the zip tool. Only
   /// one test uses the directory, since tests may run side by side.
   class ZipUnitTests : public CoreUnitTests
   {
   protected:
      void SetUp() override
      {
         // The base mounts the host's volume, without which the tests could not reach the archive
         // by its host path.
         CoreUnitTests::SetUp();
         zipDir = std::string(Platform::getExecutablePath()) + "/unitTests/zip";
         std::filesystem::create_directories(zipDir);
         fstest::writeHostFile(source / "test.txt", std::string(40, 'x') + "\nThe baseline's test file.\n");
         std::string log;
         // 200 nearly equal lines give console.log data that compresses well; the test below
         // damages the middle of it.
         for (int i = 0; i < 200; ++i)
            log += "Loading compiled script scripts/client/part" + std::to_string(i) + ".cs.\n";
         fstest::writeHostFile(source / "console.log", log);
         // A larger file in a folder of its own, so the archive also has an entry with a path.
         fstest::writeHostFile(source / "folder/OpenAL32.dll", fstest::pattern(20000));
         // zip adds to an archive that already exists, so one left by an earlier run, possibly
         // damaged, has to go first.
         std::filesystem::remove(zipDir + "/zipUnitTestBaseline.zip");
         // "sh" fills $0, so the source directory is $1 and the archive $2; as arguments they need
         // no quoting inside the script. Changing into the source first makes the entry names
         // relative to it.
         const ToolResult zip =
            runTool({"/bin/sh", "-c", "cd \"$1\" && exec /usr/bin/zip -q -r \"$2\" test.txt console.log folder", "sh",
                     source.path(), zipDir + "/zipUnitTestBaseline.zip"});
         // A fatal failure in SetUp keeps the test's body from running without a baseline.
         ASSERT_EQ(zip.exitCode, 0);
      }

      fstest::TempDir source;
      std::string zipDir;
   };
}

TEST_F(ZipUnitTests, RunByPrefixAndPass)
{
   // Lower case on purpose: the prefix finds the Zip/ tests without regard to case.
   const std::vector<std::string> lines = runTests({"zip"});
   EXPECT_EQ(testedNames(lines), (std::vector<std::string>{"Zip/Write ", "Zip/Read ", "Zip/Misc "}));
   EXPECT_EQ(lines.back(), "-- No reported failures") << joined(lines);

   EXPECT_EQ(testedNames(runTests({"Zip/R"})), (std::vector<std::string>{"Zip/Read "}));

   // What the tests left behind is readable by python's zipfile.
   const ToolResult check = runTool({"/usr/bin/python3", "-c",
                                     "import sys, zipfile\n"
                                     "for name in sys.argv[1:]:\n"
                                     "    z = zipfile.ZipFile(name)\n"
                                     "    print(len(z.namelist()), z.testzip())\n",
                                     zipDir + "/zipUnitTestWorking.zip", zipDir + "/WriteTons.zip"});
   // testzip gives None when every entry reads back with the right checksum; the numbers are the
   // entries in each archive, 3 and 5000.
   EXPECT_EQ(check.output, "3 None\n5000 None\n");

   // The directory is fixed, so the damaged baseline is checked here rather than in a test of its own
   // that could run beside this one.
   // One byte inside the data of console.log is changed.
   const std::string baseline = zipDir + "/zipUnitTestBaseline.zip";
   // The offset skips the 30 fixed bytes of the entry's header, the 11 of its name and its extra
   // field, then goes half the compressed size further, well away from the headers. Xor with a
   // non-zero value is sure to change the byte.
   const ToolResult damage = runTool({"/usr/bin/python3", "-c",
                                      "import sys, zipfile\n"
                                      "z = zipfile.ZipFile(sys.argv[1])\n"
                                      "i = z.getinfo('console.log')\n"
                                      "data = bytearray(open(sys.argv[1], 'rb').read())\n"
                                      "start = i.header_offset + 30 + len(i.filename) + len(i.extra)\n"
                                      "data[start + i.compress_size // 2] ^= 0x55\n"
                                      "open(sys.argv[1], 'wb').write(data)\n",
                                      baseline});
   ASSERT_EQ(damage.exitCode, 0);
   const std::vector<std::string> damaged = runTests({"Zip/Read"});
   // A changed byte can either break the decompression or only give wrong data, which the checksum
   // then catches, so either message will do.
   const bool reported =
      std::find(damaged.begin(), damaged.end(), "** Failed: testReadFile - File failed CRC check") != damaged.end() ||
      std::find(damaged.begin(), damaged.end(), "** Failed: testReadFile - Couldn't read from stream") != damaged.end();
   EXPECT_TRUE(reported) << joined(damaged);
   EXPECT_EQ(damaged.back().rfind("** ", 0), 0u) << joined(damaged);
   // Without the plural s, so that one failure and several both match.
   EXPECT_NE(damaged.back().find("reported failure"), std::string::npos);
}

TEST_F(CoreUnitTests, EveryCoreLibraryTestPasses)
{
   for (const char* prefix : {"Util/", "Core/", "Journal/", "Utils/", "Types/", "Console/", "Component"})
   {
      const std::vector<std::string> lines = runTests({prefix});
      EXPECT_EQ(lines.back(), "-- No reported failures") << joined(lines);
      // Catches a group whose tests are no longer registered under this prefix.
      EXPECT_FALSE(testedNames(lines).empty()) << prefix;
   }

   const std::vector<std::string> components = runTests({"Component"});
   EXPECT_EQ(testedNames(components).size(), 3u);
   // The numbers are fixed: a test or check added to the Component group changes them and has to
   // be counted here.
   EXPECT_NE(std::find(components.begin(), components.end(), "-- 3 tests run (with 18 sub-tests)"), components.end())
      << joined(components);

   // Processors other than this one's have their own multiplies; those are reported as untested.
   const std::vector<std::string> math = runTests({"Math/"});
   EXPECT_EQ(testedNames(math), (std::vector<std::string>{"Math/Matrix/Multiply "}));
   EXPECT_NE(std::find(math.begin(), math.end(),
                       "** Warning: Could not test Altivec matrix multiplication because CPU does not support Altivec."),
             math.end());
   // The last line cannot be compared as for the other groups, since the expected warning takes
   // the place of "-- No reported failures". The lines that start with "** Failed" are counted
   // instead.
   EXPECT_EQ(std::count_if(math.begin(), math.end(), [](const std::string& l) { return l.rfind("** Failed", 0) == 0; }),
             0)
      << joined(math);
}
