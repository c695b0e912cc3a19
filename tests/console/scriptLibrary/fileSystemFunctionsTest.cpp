// The script file functions on a temporary tree: searches, existence tests, CRCs, sizes and times, name
// pieces, path expansion and collapse, copies and the desktop hand-off.
#include "console/consoleCapture.h"
#include "console/fakeOpener.h"
#include "console/runningScript.h"
#include "console/scriptDirFixture.h"
#include "core/fsTestSupport.h"
#include "platform/platformFileIO.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
   const char* const Python = "/usr/bin/python3";

   // Runs a script function by name, with argv[0] being the name. The result is a std::string, so
   // a test can keep it while it makes further calls.
   std::string call(std::vector<const char*> argv)
   {
      return Con::executeGlobal(S32(argv.size()), argv.data());
   }

   // Builds the same small tree for each test: two scripts and a text file in data, one script in
   // each of two nested directories, and a hidden script. The counts and name lists below depend
   // on exactly these files, so a file added here changes them.
   class FileFunctions : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         write("data/a.cs", "echo(\"a\");\n");
         write("data/b.cs", "b");
         write("data/readme.txt", "read me");
         write("data/sub/c.cs", "c");
         write("data/sub/deeper/d.cs", "d");
         // Matches *.cs by its ending, but the searches below must not list it.
         write("data/.hidden.cs", "hidden");
      }

      /// Every name of one search, sorted (directories list their entries in no fixed order).
      static std::vector<std::string> search(const char* first, std::vector<const char*> argv)
      {
         std::vector<std::string> names;
         argv.insert(argv.begin(), first);
         // findNextFile takes no pattern: it continues the search that the first call started,
         // which the engine remembers between calls. No other search may start inside this loop.
         // An empty name marks the end.
         for (std::string name = call(argv); !name.empty(); name = call({"findNextFile"}))
            names.push_back(name);
         std::sort(names.begin(), names.end());
         return names;
      }
   };

   using Names = std::vector<std::string>;
}

TEST_F(FileFunctions, FindFirstAndNextWalkTheTree)
{
   // Without a second argument the search goes down into subdirectories; "false" or "0" keeps it
   // to the named directory.
   EXPECT_EQ(search("findFirstFile", {"data/*.cs"}),
             (Names{"data/a.cs", "data/b.cs", "data/sub/c.cs", "data/sub/deeper/d.cs"}));
   EXPECT_EQ(search("findFirstFile", {"data/*.cs", "false"}), (Names{"data/a.cs", "data/b.cs"}));
   // dir/*/x searches from dir.
   EXPECT_EQ(search("findFirstFile", {"data/*/c.cs"}), (Names{"data/sub/c.cs"}));
   // Backslashes are accepted in the pattern, while the names come back with forward slashes.
   EXPECT_EQ(search("findFirstFile", {"data\\sub\\*.cs", "0"}), (Names{"data/sub/c.cs"}));
   // Expressions are separated by tabs. The directory is taken from the first one and holds for
   // the others too, so "*.txt" finds data/readme.txt.
   EXPECT_EQ(search("findFirstFileMultiExpr", {"data/*.cs\t*.txt", "false"}),
             (Names{"data/a.cs", "data/b.cs", "data/readme.txt"}));

   // The four are a.cs, b.cs, c.cs and d.cs; a fifth would mean that the hidden file was counted.
   EXPECT_EQ(call({"getFileCount", "data/*.cs"}), "4");
   EXPECT_EQ(call({"getFileCount", "data/*.cs", "false"}), "2");
   EXPECT_EQ(call({"getFileCountMultiExpr", "data/*.txt\t*.cs", "false"}), "3");

   // A name with its root stays as the file system gives it.
   const std::string rooted = root() + ":/data/sub/*.cs";
   // Here the results keep the volume prefix, whereas the searches above, given relative patterns,
   // returned names relative to the working directory.
   EXPECT_EQ(search("findFirstFile", {rooted.c_str(), "false"}), (Names{root() + ":/data/sub/c.cs"}));
}

TEST_F(FileFunctions, SearchesWithoutMatchesOrWithBadPatterns)
{
   EXPECT_EQ(call({"findFirstFile", "data/*.none"}), "");
   EXPECT_EQ(call({"findNextFile"}), "");
   EXPECT_EQ(call({"getFileCount", "data/*.none"}), "0");

   // A pattern without wildcards is a search with one result, so the next call must already report
   // the end.
   call({"findFirstFile", "data/a.cs", "false"});
   EXPECT_EQ(call({"findNextFile"}), "");

   // Each bad pattern yields two messages: this specific reason, which for a missing directory
   // shows the expanded path, and a general one that repeats the pattern as it was given.
   struct BadPattern
   {
      const char* pattern;
      std::string message;
   } bad[] = {
      {"", "findFirstFile() requires a search pattern"},
      {"nothere/*.cs", "findFirstFile() invalid initial search directory: '" + root() + ":/nothere'"},
      {"data/", "findFirstFile() requires a search expression: 'data/'"},
   };
   for (const BadPattern& b : bad)
   {
      // Made anew for each pattern, so that a message left from the previous one cannot satisfy
      // the checks.
      ConsoleCapture capture;
      EXPECT_EQ(call({"findFirstFile", b.pattern}), "") << b.pattern;
      EXPECT_TRUE(capture.contains(b.message)) << capture.text();
      EXPECT_TRUE(capture.contains(std::string("findFirstFile() search directory not found: '") + b.pattern + "'"))
         << capture.text();
      EXPECT_EQ(call({"getFileCount", b.pattern}), "0");
   }
}

TEST_F(FileFunctions, ExistenceWriteabilityAndChecksums)
{
   EXPECT_EQ(call({"isFile", "data/a.cs"}), "1");
   EXPECT_EQ(call({"isFile", "data\\sub\\c.cs"}), "1");
   // isFile and IsDirectory exclude each other: a directory is not a file, and the reverse is
   // checked below.
   EXPECT_EQ(call({"isFile", "data"}), "0");
   EXPECT_EQ(call({"isFile", "data/none.cs"}), "0");
   EXPECT_EQ(call({"IsDirectory", "data/sub"}), "1");
   EXPECT_EQ(call({"IsDirectory", "data/a.cs"}), "0");
   // The file does not exist; the question is whether the name could be written, which fails for a
   // volume that is not mounted.
   EXPECT_EQ(call({"isWriteableFileName", "data/new.cs"}), "1");
   EXPECT_EQ(call({"isWriteableFileName", "notmounted:/x.cs"}), "0");

   ASSERT_TRUE(toolAvailable(Python));
   // The engine keeps the running CRC-32 register (started at all ones, not inverted at the end).
   const ToolResult crc = runTool({Python, "-c",
                                   "import sys,zlib; v=zlib.crc32(open(sys.argv[1],'rb').read()) ^ 0xFFFFFFFF; "
                                   "print(v - (1 << 32) if v >= (1 << 31) else v)",
                                   host("data/a.cs")});
   // The newline is added because Python's print ends its output with one.
   EXPECT_EQ(call({"getFileCRC", "data/a.cs"}) + "\n", crc.output);

   ConsoleCapture capture;
   EXPECT_EQ(call({"getFileCRC", "data/none.cs"}), "-1");
   EXPECT_TRUE(capture.contains("getFileCRC() - could not access file: [" + root() + ":/data/none.cs]"))
      << capture.text();
}

TEST_F(FileFunctions, SizesTimesAndDeletion)
{
   EXPECT_EQ(call({"fileSize", "data/readme.txt"}), "7");
   EXPECT_EQ(call({"fileSize", "data/none.txt"}), "-1");
   // A directory has no size here and gives the same -1 as a missing file.
   EXPECT_EQ(call({"fileSize", "data"}), "-1");

   ASSERT_TRUE(toolAvailable(Python));
   const long when = 1700000000;
   // A fixed time is set on the host file so that the expected text can be computed independently
   // of when the test runs.
   fstest::setHostModifiedTime(host("data/readme.txt"), when);
   // Python formats the time with the locale and time zone of the environment, date and time
   // separated by a tab. The engine has to use the same settings for the texts to agree.
   const ToolResult expected = runTool({Python, "-c",
                                        "import locale,sys,time; locale.setlocale(locale.LC_TIME, ''); "
                                        "print(time.strftime('%x\\t%X', time.localtime(int(sys.argv[1]))))",
                                        std::to_string(when)});
   EXPECT_EQ(call({"fileModifiedTime", "data/readme.txt"}) + "\n", expected.output);
   // The test has no means to set the creation time, so it checks just that there is one.
   EXPECT_NE(call({"fileCreatedTime", "data/readme.txt"}), "");
   EXPECT_EQ(call({"fileModifiedTime", "data/none.txt"}), "");

   EXPECT_EQ(call({"fileDelete", "data/b.cs"}), "1");
   EXPECT_FALSE(std::filesystem::exists(host("data/b.cs")));
   // The second delete finds nothing to remove, which counts as a failure and not as success.
   EXPECT_EQ(call({"fileDelete", "data/b.cs"}), "0");
}

TEST(FileNamePieces, SplitAtTheLastSeparators)
{
   // The functions work on text alone, so no files are needed. The base loses only the last
   // extension ("c.x.cs" gives "c.x"), and ".cs" is all extension, leaving an empty base. filePath
   // turns backslashes into slashes, and a file directly under "/" gives an empty path, the same
   // as a bare name.
   struct Case
   {
      std::vector<const char*> argv;
      std::string expected;
   } cases[] = {
      {{"fileBase", "a\\b\\c.x.cs"}, "c.x"},
      {{"fileBase", "dir/name"}, "name"},
      {{"fileBase", ".cs"}, ""},
      {{"fileExt", "c.x.cs"}, ".cs"},
      {{"fileExt", "noext"}, ""},
      {{"fileName", "a/b\\c.cs"}, "c.cs"},
      {{"fileName", "c.cs"}, "c.cs"},
      {{"filePath", "name"}, ""},
      {{"filePath", "a/b/c.cs"}, "a/b"},
      {{"filePath", "a\\b\\c.cs"}, "a/b"},
      {{"filePath", "/c.cs"}, ""},
   };
   for (const Case& c : cases)
      EXPECT_EQ(call(c.argv), c.expected) << c.argv[0] << " " << c.argv[1];
}

TEST_F(FileFunctions, FullRelativeAndJoinedPaths)
{
   const std::string cwd = dir();
   EXPECT_EQ(call({"getWorkingDirectory"}), cwd);
   EXPECT_EQ(call({"makeFullPath", "data/a.cs"}), cwd + "/data/a.cs");
   // The second argument replaces the working directory as the base: ".." takes "dir" away and "."
   // disappears, leaving /base/x/y.cs.
   EXPECT_EQ(call({"makeFullPath", "../x/./y.cs", "/base/dir"}), "/base/x/y.cs");
   EXPECT_EQ(call({"makeFullPath", "/abs/path.cs"}), "/abs/path.cs");
   EXPECT_EQ(call({"makeRelativePath", "/a/b/c/d.cs", "/a/b"}), "c/d.cs");
   // The second path is the directory to start from: two steps up from /a/b/c lead to /a, where
   // x.cs lies.
   EXPECT_EQ(call({"makeRelativePath", "/a/x.cs", "/a/b/c"}), "../../x.cs");
   EXPECT_EQ(call({"pathConcat", "/root/game", "scripts", "main.cs"}), "/root/game/scripts/main.cs");
   // The parts are not merely joined; ".." is resolved against the part before it.
   EXPECT_EQ(call({"pathConcat", "/root/game", "../other"}), "/root/other");
   // These two values depend on how the test program was started, so only their form is checked.
   EXPECT_NE(call({"getExecutableName"}), "");
   EXPECT_EQ(call({"getMainDotCsDir"}).substr(0, 1), "/");
   // A wrong call shows how each is called, under its own name.
   ConsoleCapture capture;
   call({"getExecutableName", "extra"});
   call({"getMainDotCsDir", "extra"});
   EXPECT_TRUE(capture.contains("usage: getExecutableName()"));
   EXPECT_TRUE(capture.contains("usage: getMainDotCsDir()"));
}

TEST_F(FileFunctions, DirectoryListsAreRelativeAndTabSeparated)
{
   EXPECT_EQ(call({"getDirectoryList", "data"}), "sub");
   // The second argument allows one more level of depth, which adds sub/deeper. The names stay
   // relative to the directory that was asked for, not to its parent.
   EXPECT_EQ(call({"getDirectoryList", "data", "1"}), "sub\tsub/deeper");
   EXPECT_EQ(call({"getDirectoryList", "data/sub/deeper"}), "");
   EXPECT_EQ(call({"getDirectoryList", "missing"}), "");
   // A full host path works as well as one relative to the working directory.
   const std::string full = host("data/sub");
   EXPECT_EQ(call({"getDirectoryList", full.c_str()}), "deeper");
}

TEST_F(FileFunctions, ChangeNotificationsStartAndStop)
{
   Varnok::FS::FileSystemRef fs = Varnok::FS::GetFileSystem(Varnok::Path((root() + ":/").c_str()));
   // Checked first because the lines below use the notifier without another test for null.
   ASSERT_TRUE(fs && fs->getChangeNotifier());
   call({"startFileChangeNotifications"});
   EXPECT_TRUE(fs->getChangeNotifier()->isNotifierActive());
   call({"stopFileChangeNotifications"});
   EXPECT_FALSE(fs->getChangeNotifier()->isNotifierActive());
}

TEST(ScriptFilenames, ExpandAgainstTheRunningScript)
{
   // With no script running there is nothing to expand against, so the name comes back as it was
   // given.
   EXPECT_EQ(call({"expandFilename", "~/x"}), "~/x"); // no script runs

   // From here to the end of the scope this name counts as the running script. "~/" becomes its
   // first directory, game, and "./" the directory it lies in, game/scripts/client.
   RunningScript script("game/scripts/client/init.cs");
   EXPECT_EQ(call({"expandFilename", "~/data/x.png"}), "game/data/x.png");
   EXPECT_EQ(call({"expandFilename", "./y.cs"}), "game/scripts/client/y.cs");
   EXPECT_EQ(call({"expandOldFilename", "./y.cs"}), "game/scripts/client/y.cs");
   EXPECT_EQ(call({"expandFilename", "plain/name.cs"}), "plain/name.cs");

   ConsoleCapture capture;
   // Too long for the expansion buffer. The result must be empty and not a shortened path, which
   // could name another file.
   const std::string longName = "~/" + std::string(1100, 'x');
   EXPECT_EQ(call({"expandFilename", longName.c_str()}), "");
   EXPECT_TRUE(capture.contains("Buffer overflow attempting to expand filename: " + longName));
}

TEST(ScriptFilenames, AScriptWithoutADirectoryCannotExpand)
{
   // The name has no directory part, so "~/" has nothing to stand for.
   RunningScript script("init.cs");
   ConsoleCapture capture;
   EXPECT_EQ(call({"expandFilename", "~/x.cs"}), "");
   EXPECT_TRUE(capture.contains("Illegal CodeBlock path detected (no mod directory): init.cs"));
}

TEST_F(FileFunctions, TildeIsTheModDirectoryBelowTheStartUpScriptsDirectory)
{
   // The directory is the start-up script's; "~/" is the first directory below it that holds the running
   // script, written as the script's name writes it.
   const std::string mainDir = Platform::getMainDotCsDir();
   Platform::setMainDotCsDir(dir().c_str());
   struct Case
   {
      std::string script;
      std::string expanded; ///< "" when the script lies in no mod directory
   };
   const std::string hostDir = "host:" + dir();
   // In the first row the start-up directory is taken off the host path, leaving
   // mod/scripts/client, whose first part is "mod". The last two rows fail for different reasons:
   // main.cs lies in the start-up directory itself, and "elsewhere" lies outside it.
   const Case cases[] = {
      {hostDir + "/mod/scripts/client/init.cs", hostDir + "/mod/data/x.png"},
      {dir() + "/mod/init.cs", dir() + "/mod/data/x.png"},
      {root() + ":/mod/scripts/init.cs", root() + ":/mod/data/x.png"},
      {"game/scripts/client/init.cs", "game/data/x.png"},
      {hostDir + "/main.cs", ""},
      {"host:/elsewhere/mod/init.cs", ""},
   };
   for (const Case& c : cases)
   {
      RunningScript script(c.script.c_str());
      ConsoleCapture capture;
      EXPECT_EQ(call({"expandFilename", "~/data/x.png"}), c.expanded) << c.script;
      // An empty result alone would be ambiguous, so the error that names the script is required
      // with it.
      if (c.expanded.empty())
         EXPECT_TRUE(capture.contains("Illegal CodeBlock path detected (no mod directory): " + c.script))
            << c.script;
   }
   const std::string modScript = hostDir + "/mod/scripts/init.cs";
   RunningScript script(modScript.c_str());
   EXPECT_EQ(call({"expandFilename", "./y.cs"}), hostDir + "/mod/scripts/y.cs");
   // The mod name of a volume's path is that of the host file it names.
   EXPECT_EQ(call({"getModNameFromPath", modScript.c_str()}), "mod");
   EXPECT_EQ(call({"getModNameFromPath", (root() + ":/mod/a.cs").c_str()}), "mod");
   EXPECT_EQ(call({"getModNameFromPath", "host:/elsewhere/mod/a.cs"}), "");
   Platform::setMainDotCsDir(mainDir.c_str());
}

TEST(ScriptFilenames, CollapseWithTheExpandos)
{
   // A path below the "game" expando collapses to "~/", one below any other expando to "^name/",
   // as the checks below show for "tools". The table is global, so both entries are removed before
   // the test ends.
   Con::setScriptPathExpando("game", "c:/proj/game");
   Con::setScriptPathExpando("Tools", "c:/proj/tools", true);
   char buffer[1024];
   ASSERT_TRUE(Con::collapseScriptFilename(buffer, sizeof(buffer), "c:/proj/game/data/x.png"));
   EXPECT_STREQ(buffer, "~/data/x.png");
   // Differs in case from the registered path and still matches; the expando's name comes out in
   // lower case.
   ASSERT_TRUE(Con::collapseScriptFilename(buffer, sizeof(buffer), "C:/Proj/Tools/gui/a.gui"));
   EXPECT_STREQ(buffer, "^tools/gui/a.gui");
   // A path that matches no expando but lies below the current directory loses that prefix.
   const std::string underCwd = std::string(Platform::getCurrentDirectory()) + "/sub/f.cs";
   ASSERT_TRUE(Con::collapseScriptFilename(buffer, sizeof(buffer), underCwd.c_str()));
   EXPECT_STREQ(buffer, "sub/f.cs");
   // No rule applies, so the path is copied as it is and cut to the buffer: size 8 leaves 7
   // characters and the terminator. The call still returns true.
   ASSERT_TRUE(Con::collapseScriptFilename(buffer, 8, "x:/elsewhere/file.cs"));
   EXPECT_STREQ(buffer, "x:/else");

   // Names of expandos are compared whole and without regard to case.
   EXPECT_TRUE(Con::isScriptPathExpando("GAME"));
   EXPECT_TRUE(Con::isScriptPathExpando("tools"));
   EXPECT_FALSE(Con::isScriptPathExpando("gam"));
   Con::removeScriptPathExpando("Game");
   EXPECT_FALSE(Con::isScriptPathExpando("game"));
   ASSERT_TRUE(Con::collapseScriptFilename(buffer, sizeof(buffer), "c:/proj/game/data/x.png"));
   EXPECT_STREQ(buffer, "c:/proj/game/data/x.png");
   Con::removeScriptPathExpando("tools");
}

TEST(ScriptFilenames, ExpandoFunctionsAreForToolsScripts)
{
   {
      // The second argument says whether the script counts as a tools script. In this inner scope
      // it does not, and the call must leave the expando table unchanged.
      RunningScript script("game/main.cs", false);
      ConsoleCapture capture;
      call({"setScriptPathExpando", "game", "/srv/game"});
      EXPECT_FALSE(Con::isScriptPathExpando("game"));
   }
   RunningScript script("tools/main.cs", true);
   call({"setScriptPathExpando", "game", "/srv/game"});
   EXPECT_EQ(call({"isScriptPathExpando", "game"}), "1");
   EXPECT_EQ(call({"collapseFilename", "/srv/game/art/x.dts"}), "~/art/x.dts");
   // Also cleans up, since an expando left behind would change how later tests collapse paths.
   call({"removeScriptPathExpando", "game"});
   EXPECT_EQ(call({"isScriptPathExpando", "game"}), "0");
}

TEST_F(FileFunctions, PathCopyOfFilesAndTrees)
{
   RunningScript script("tools/main.cs", true);
   write("copy/target.txt", "old");

   // Without a third argument an existing target is protected: the call returns 0 and the old text
   // stays. "false" permits overwriting, and a target that does not exist needs no permission.
   EXPECT_EQ(call({"pathCopy", "data/readme.txt", "copy/target.txt"}), "0");
   EXPECT_EQ(read("copy/target.txt"), "old");
   EXPECT_EQ(call({"pathCopy", "data/readme.txt", "copy/target.txt", "false"}), "1");
   EXPECT_EQ(read("copy/target.txt"), "read me");
   EXPECT_EQ(call({"pathCopy", "data/readme.txt", "copy/fresh.txt"}), "1");
   EXPECT_EQ(read("copy/fresh.txt"), "read me");

   EXPECT_EQ(call({"pathCopy", "data", "tree"}), "1");
   EXPECT_EQ(read("tree/a.cs"), read("data/a.cs"));
   EXPECT_EQ(read("tree/sub/c.cs"), "c");
   EXPECT_EQ(read("tree/sub/deeper/d.cs"), "d");
   // An existing target directory is only copied into without nooverwrite.
   EXPECT_EQ(call({"pathCopy", "data", "tree"}), "0");
   // The source is changed so that a fresh copy can be told from the one made by the first tree
   // copy.
   write("data/sub/c.cs", "changed");
   EXPECT_EQ(call({"pathCopy", "data", "tree", "false"}), "1");
   EXPECT_EQ(read("tree/sub/c.cs"), "changed");

   EXPECT_EQ(call({"pathCopy", "data/missing", "elsewhere"}), "0");
}

TEST_F(FileFunctions, ToolsOnlyFunctionsAreRefusedToOtherScripts)
{
   RunningScript script("game/main.cs", false);
   ConsoleCapture capture;
   // A refused call returns an empty string, unlike the "0" of a copy that was tried and failed.
   // The host file system is checked too, to show that nothing was done before the refusal.
   EXPECT_EQ(call({"pathCopy", "data/readme.txt", "copy.txt"}), "");
   EXPECT_FALSE(std::filesystem::exists(host("copy.txt")));
   EXPECT_EQ(call({"createPath", "made/here/"}), "");
   EXPECT_FALSE(std::filesystem::exists(host("made")));
}

TEST_F(FileFunctions, CreatePathAndTheCurrentDirectory)
{
   RunningScript script("tools/main.cs", true);
   // Directories are made up to the last slash; the part after it is taken as a file name and is
   // not created.
   EXPECT_EQ(call({"createPath", "made/deeper/file.txt"}), "1");
   EXPECT_TRUE(std::filesystem::is_directory(host("made/deeper")));
   EXPECT_FALSE(std::filesystem::exists(host("made/deeper/file.txt")));

   EXPECT_EQ(call({"getCurrentDirectory"}), dir());
   const std::string sub = host("made");
   EXPECT_EQ(call({"setCurrentDirectory", sub.c_str()}), "1");
   EXPECT_EQ(call({"getCurrentDirectory"}), sub);
   // The current directory belongs to the whole process, so the test returns to the fixture's
   // directory before it ends.
   EXPECT_EQ(call({"setCurrentDirectory", dir().c_str()}), "1");
   EXPECT_EQ(call({"setCurrentDirectory", "/no/such/dir"}), "0");
}

TEST_F(FileFunctions, OpenFileAndFolderHandTheFullPathToTheDesktop)
{
   RunningScript script("tools/main.cs", true);
   {
      // Takes the place of the desktop's opener and records the arguments it receives, so no real
      // program starts. The record is waited for, not read at once.
      FakeOpener opener;
      call({"openFolder", "data/sub"});
      EXPECT_EQ(opener.waitForRecord(), host("data/sub") + "\nargc=1\n");
   }
   {
      FakeOpener opener;
      // The name holds a space and characters that a shell would interpret. argc=1 and the
      // unchanged path show that it arrives as one argument.
      write("odd name; $(x).txt", "x");
      call({"openFile", "odd name; $(x).txt"});
      EXPECT_EQ(opener.waitForRecord(), host("odd name; $(x).txt") + "\nargc=1\n");
   }
}
