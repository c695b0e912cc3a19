// Evaluating and executing scripts: Con::evaluate, exec with compiled files cached beside the scripts (used
// while current, passed over when stale, of another version or damaged), compile, the journal, and console
// calls from other threads.
#include "console/consoleCapture.h"
#include "console/console.h"
#include "console/consoleInternal.h"
#include "console/objects/simEvents.h"
#include "core/fsTestSupport.h"
#include "core/fullDiskFileSystem.h"
#include "core/replaceFile.h"
#include "core/util/journal/journal.h"
#include "core/volume.h"
#include "platform/platformVolume.h"
#include "platform/threads/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// Scripts reach the console through its own entry points, and the captured output is the evidence
// of what ran. The fixture mounts a temporary directory, and the tests give a source file and its
// compiled file different words to print, then set modification times by hand, so the printed word
// tells which of the two was chosen. The journal tests use the same trick with text recorded first
// and files changed afterwards. execTestWhichThread lets a script report the thread it runs on,
// which the last test reads from another thread's call.
ConsoleFunction(execTestWhichThread, const char*, 1, 1, "()")
{
   return ThreadManager::isMainThread() ? "main" : "other";
}

namespace
{
   /// A temporary directory mounted as "execfs:/".
   class ScriptFiles : public ::testing::Test
   {
   protected:
      // The mounted volume and host() lead to the same files: "execfs:/scripts/a.cs" and
      // host("scripts/a.cs") are one file seen two ways.
      fstest::TempDir dir;

      // The console variable outlives a test, so it is set here rather than left to whatever an
      // earlier test put there. Without "0", compiled files would be passed over and the tests
      // that expect them to run would fail.
      void SetUp() override
      {
         Varnok::FS::Mount("execfs", Platform::FS::createNativeFS(dir.path().c_str()));
         Con::setVariable("$Scripts::ignoreDSOs", "0");
      }
      void TearDown() override { Varnok::FS::Unmount("execfs"); }

      std::string host(const std::string& relative) const { return dir / relative; }
      // The time is set after the text, because writing the file gives it the present time.
      void write(const std::string& relative, const std::string& text, long mtime)
      {
         fstest::writeHostFile(host(relative), text);
         fstest::setHostModifiedTime(host(relative), mtime);
      }
      // A console call returns text, so the result is turned into a bool here. Neither optional
      // argument of exec is passed; the journal tests call exec directly to give them.
      static bool exec(const std::string& path) { return stringToBool(Con::executefGlobal2("exec", path.c_str())); }
      // The "1" asks for the compiled file to be written. Without it compile still checks the
      // script but leaves nothing on disk.
      static bool compile(const std::string& path)
      {
         return stringToBool(Con::executefGlobal3("compile", path.c_str(), "1"));
      }
   };

   // Only the order of these two matters. They lie far enough apart that the steps of 100 used
   // below do not carry one past the other.
   constexpr long Older = 1000000000;
   constexpr long Newer = 1100000000;
}

TEST(ConsoleEvaluate, RunsTextAndReturnsItsResult)
{
   EXPECT_STREQ(Con::evaluate("return 2 + 3;"), "5");
   // The format is filled in first, so the text evaluated is: return "n" @ 7;
   EXPECT_STREQ(Con::evaluatef("return \"%s\" @ %d;", "n", 7), "n7");

   ConsoleCapture capture;
   // The second argument asks for the evaluated text to be echoed, which puts it in the console
   // output behind "% ".
   Con::evaluate("$echoed = 1;", true);
   EXPECT_TRUE(capture.contains("% $echoed = 1;"));

   // With a file name, messages name the file.
   capture.clear();
   // The leading newline puts the unknown call on the second line, which is the number the message
   // must give.
   Con::evaluate("\nnoSuchFunctionAnywhere();\necho(1);", false, "scripts/named.cs");
   EXPECT_TRUE(capture.contains("scripts/named.cs (2): Unable to find function noSuchFunctionAnywhere"));
}

TEST_F(ScriptFiles, CompileWritesACompiledFileThatExecUsesWhileItIsCurrent)
{
   write("scripts/a.cs", "echo(\"version one\");", Older);
   // An ASSERT, since the remaining steps mean nothing without a compiled file.
   ASSERT_TRUE(compile("execfs:/scripts/a.cs"));
   ASSERT_TRUE(fstest::hostExists(host("scripts/a.cs.dso")));
   // The compiled file has just been written and carries the present time. Giving it the script's
   // own time sets up the boundary case: with equal times it still counts as current.
   fstest::setHostModifiedTime(host("scripts/a.cs.dso"), Older);
   // Kept to show later that running a newer source does not rewrite the compiled file.
   const std::string compiledBytes = fstest::readHostFile(host("scripts/a.cs.dso"));

   // The script changed but is not newer: the compiled file runs.
   write("scripts/a.cs", "echo(\"version two\");", Older);
   ConsoleCapture capture;
   EXPECT_TRUE(exec("execfs:/scripts/a.cs"));
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"version one"});

   // The same through the compiled file's own name.
   capture.clear();
   // The source beside it already says "version two", yet naming the compiled file runs what was
   // compiled.
   EXPECT_TRUE(exec("execfs:/scripts/a.cs.dso"));
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"version one"});

   // Newer: the source runs, and the compiled file is left as it was.
   fstest::setHostModifiedTime(host("scripts/a.cs"), Newer);
   capture.clear();
   // The source is now newer than the compiled file's Older, so the choice turns the other way
   // with no change to either file's contents.
   EXPECT_TRUE(exec("execfs:/scripts/a.cs"));
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"version two"});
   EXPECT_EQ(fstest::readHostFile(host("scripts/a.cs.dso")), compiledBytes);

   // Without its script, the compiled file runs alone.
   std::remove(host("scripts/a.cs").c_str());
   capture.clear();
   // The script's name is still the one passed, although only a.cs.dso is left on the disk.
   EXPECT_TRUE(exec("execfs:/scripts/a.cs"));
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"version one"});
}

TEST_F(ScriptFiles, CompileWritesOnlyWhenAsked)
{
   write("scripts/b.cs", "echo(1);", Older);
   // Success here means that the script compiled, not that a file was written.
   EXPECT_TRUE(stringToBool(Con::executefGlobal2("compile", "execfs:/scripts/b.cs")));
   EXPECT_FALSE(fstest::hostExists(host("scripts/b.cs.dso")));

   ConsoleCapture capture;
   // The write flag is given, so the failure comes from the missing script and not from the flag.
   EXPECT_FALSE(stringToBool(Con::executefGlobal3("compile", "execfs:/scripts/missing.cs", "1")));
   EXPECT_TRUE(capture.contains("compile: invalid script file execfs:/scripts/missing.cs."));
}

TEST_F(ScriptFiles, CompileFailsOnASyntaxErrorOrAFailedWriteAndKeepsTheOldCompiledFile)
{
   // The scripts and their old compiled files live on a disk that takes no more bytes once filled.
   Varnok::FS::FileSystemRef disk = new fstest::FullDiskFileSystem("compilefull");
   // This names the same object that gets mounted, so a change to full.budget takes effect on the
   // volume at once.
   fstest::FullDiskFileSystem& full = static_cast<fstest::FullDiskFileSystem&>(*disk);
   Varnok::FS::Mount("compilefull", disk);
   const std::string oldCompiled = "old compiled bytes";
   // The budget applies during the compile call only. A null message means that the output is not
   // checked for that case.
   struct Case
   {
      const char* name;
      const char* text;
      const char* writeFlag;
      U32 budget;
      bool expected;
      const char* message;
   };
   const Case cases[] = {
      {"good.cs", "echo(1);", "1", U32_MAX, true, nullptr},
      {"broken.cs", "echo(1;", "1", U32_MAX, false, nullptr},
      {"brokenNoWrite.cs", "echo(1;", "0", U32_MAX, false, nullptr},
      {"goodNoWrite.cs", "echo(1);", "0", U32_MAX, true, nullptr},
      {"full.cs", "echo(1);", "1", 0, false, "compile: could not write the compiled file compilefull:/full.cs.dso."},
   };
   for (const Case& c : cases)
   {
      // Both files must be in place before the disk is filled, so the limit is lifted before they
      // are written.
      full.budget = U32_MAX;
      const std::string script = std::string("compilefull:/") + c.name;
      ASSERT_TRUE(Varnok::FS::ReplaceFile(String(script.c_str()), c.text, U32(dStrlen(c.text))));
      ASSERT_TRUE(Varnok::FS::ReplaceFile(String((script + ".dso").c_str()), oldCompiled.data(), U32(oldCompiled.size())));
      // With 0, as for full.cs, not one byte of the new compiled file can be stored.
      full.budget = c.budget;
      ConsoleCapture capture;
      EXPECT_EQ(stringToBool(Con::executefGlobal3("compile", script.c_str(), c.writeFlag)), c.expected) << c.name;
      if (c.message) {
         EXPECT_TRUE(capture.contains(c.message)) << c.name;
      }

      full.budget = U32_MAX;
      void* data = nullptr;
      U32 size = 0;
      ASSERT_TRUE(Varnok::FS::ReadFile(Varnok::Path((script + ".dso").c_str()), data, size)) << c.name;
      // Built with an explicit size, since compiled data may contain zero bytes. The copy is made
      // before the buffer that ReadFile handed over is freed.
      const std::string compiled(static_cast<const char*>(data), size);
      dFree(data);
      // Of the five cases only good.cs gives true. For goodNoWrite.cs the compile succeeds, but
      // its flag is '0', so the old bytes stay.
      const bool rewritten = c.expected && c.writeFlag[0] == '1';
      EXPECT_EQ(compiled != oldCompiled, rewritten) << c.name;
   }
   // TearDown unmounts execfs only, so this volume is taken down here.
   Varnok::FS::Unmount(disk);
}

TEST_F(ScriptFiles, DamagedOrOldCompiledFilesFallBackToTheSource)
{
   write("scripts/c.cs", "echo(\"from source\");", Newer);
   // The length is given because the text holds zero bytes, at which a plain C string would end.
   // The version is stored low byte first: 0x2e is 46 and 0x2d is 45, as the messages below print
   // them.
   const std::string version46("\x2e\0\0\0", 4);
   const std::string version45("\x2d\0\0\0", 4);
   struct Case
   {
      std::string bytes;
      const char* message;
   };
   // In order: the current version followed by nonsense, the current version with nothing after
   // it, an older version, and a file too short to hold a whole version, which is reported as
   // version 0.
   const Case cases[] = {
      {version46 + "not a compiled script at all", "CodeBlock::read - execfs:/scripts/c.cs is not a valid compiled script"},
      {version46, "CodeBlock::read - execfs:/scripts/c.cs is not a valid compiled script"},
      {version45 + std::string(40, '\0'), "exec: Found an old DSO (execfs:/scripts/c.cs.dso, ver 45 < 46), ignoring."},
      {std::string("\x2e\0", 2), "exec: Found an old DSO (execfs:/scripts/c.cs.dso, ver 0 < 46), ignoring."},
   };
   for (const Case& c : cases)
   {
      // Newer than the script, so it would be used if it were sound.
      write("scripts/c.cs.dso", c.bytes, Newer + 100);
      ConsoleCapture capture;
      // A compiled file that cannot be used does not make exec fail, as long as the source can be
      // run.
      EXPECT_TRUE(exec("execfs:/scripts/c.cs"));
      EXPECT_TRUE(capture.contains("from source")) << c.message;
      EXPECT_TRUE(capture.mentions(c.message)) << capture.text();
   }
}

TEST_F(ScriptFiles, WhenCompiledFilesAreNotUsed)
{
   // A mission file never uses one.
   write("levels/m.mis", "echo(\"mission one\");", Older);
   // Compiling a mission file works and leaves a .dso, so what follows shows that exec ignores a
   // file that is really there.
   ASSERT_TRUE(compile("execfs:/levels/m.mis"));
   ASSERT_TRUE(fstest::hostExists(host("levels/m.mis.dso")));
   // The script is made older than its compiled file. For an ordinary script this would run the
   // compiled "mission one".
   write("levels/m.mis", "echo(\"mission two\");", Older - 100);
   ConsoleCapture capture;
   EXPECT_TRUE(exec("execfs:/levels/m.mis"));
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"mission two"});

   // Nor does anything while $Scripts::ignoreDSOs is set.
   write("scripts/d.cs", "echo(\"d one\");", Older);
   ASSERT_TRUE(compile("execfs:/scripts/d.cs"));
   write("scripts/d.cs", "echo(\"d two\");", Older - 100);
   Con::setVariable("$Scripts::ignoreDSOs", "1");
   capture.clear();
   EXPECT_TRUE(exec("execfs:/scripts/d.cs"));
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"d two"});
   // The same two files now give the other result, which proves that the variable alone kept the
   // compiled file from being used.
   Con::setVariable("$Scripts::ignoreDSOs", "0");
   capture.clear();
   EXPECT_TRUE(exec("execfs:/scripts/d.cs"));
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"d one"});
}

TEST_F(ScriptFiles, EditorScriptsUseEdsoFiles)
{
   write("tools/x.ed.cs", "echo(\"editor one\");", Older);
   ASSERT_TRUE(compile("execfs:/tools/x.ed.cs"));
   // The ending is added to the whole name, so x.ed.cs becomes x.ed.cs.edso.
   EXPECT_TRUE(fstest::hostExists(host("tools/x.ed.cs.edso")));
   EXPECT_FALSE(fstest::hostExists(host("tools/x.ed.cs.dso")));
   // Older than the compiled file, so the .edso has to be the one that runs.
   write("tools/x.ed.cs", "echo(\"editor two\");", Older - 100);
   ConsoleCapture capture;
   EXPECT_TRUE(exec("execfs:/tools/x.ed.cs"));
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"editor one"});

   // An .edso named directly is the compiled file itself.
   capture.clear();
   EXPECT_TRUE(exec("execfs:/tools/x.ed.cs.edso"));
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"editor one"});
}

TEST_F(ScriptFiles, ExecFailuresAreReported)
{
   ConsoleCapture capture;
   EXPECT_FALSE(exec("execfs:/scripts/absent.cs"));
   EXPECT_TRUE(capture.contains("Missing file: execfs:/scripts/absent.cs!"));

   // An empty script exists, so there is no missing-file message, but exec still returns false.
   write("scripts/empty.cs", "", Older);
   capture.clear();
   EXPECT_FALSE(exec("execfs:/scripts/empty.cs"));
   EXPECT_TRUE(capture.texts().empty());

   // execPrefs of a file that does not exist does nothing and succeeds.
   EXPECT_TRUE(stringToBool(Con::executefGlobal2("execPrefs", "execfs:/prefs/none.cs")));
   write("prefs/p.cs", "$prefLoaded = 42;", Older);
   EXPECT_TRUE(stringToBool(Con::executefGlobal2("execPrefs", "execfs:/prefs/p.cs")));
   // The variable set by the script proves that execPrefs ran it, where the true result alone
   // would not.
   EXPECT_STREQ(Con::getVariable("$prefLoaded"), "42");
}

TEST_F(ScriptFiles, JournalledExecsPlayBackTheRecordedText)
{
   // The nested exec passes no journal argument, yet it is recorded too, as the playback below
   // shows.
   write("scripts/j.cs", "echo(\"journalled run\"); exec(\"execfs:/scripts/nested.cs\");", Older);
   write("scripts/nested.cs", "echo(\"nested run\");", Older);
   const std::string journal = "execfs:/run.jrn";

   Journal::record(journal.c_str());
   ASSERT_TRUE(Journal::isRecording());
   ConsoleCapture capture;
   // The last "1" asks exec to use the journal. The playback call passes the same arguments, so
   // that it reads what this one recorded.
   EXPECT_TRUE(stringToBool(Con::executefGlobal4("exec", "execfs:/scripts/j.cs", "0", "1")));
   // Recording has to end before the same file is opened for playback.
   Journal::stop();
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{"journalled run", "nested run"}));

   // Playback reads the scripts from the journal, not from the files.
   write("scripts/j.cs", "echo(\"changed on disk\");", Older);
   write("scripts/nested.cs", "echo(\"nested changed\");", Older);
   Journal::play(journal.c_str());
   ASSERT_TRUE(Journal::isPlaying());
   capture.clear();
   EXPECT_TRUE(stringToBool(Con::executefGlobal4("exec", "execfs:/scripts/j.cs", "0", "1")));
   Journal::stop();
   // The "journal-read" lines show where each text came from, and the old words show that the
   // changed files were not used.
   EXPECT_EQ(capture.texts(),
             (std::vector<std::string>{"Executing (journal-read) execfs:/scripts/j.cs.", "journalled run",
                                       "Executing (journal-read) execfs:/scripts/nested.cs.", "nested run"}));
}

TEST_F(ScriptFiles, AJournalThatClaimsMoreScriptThanItHoldsIsRefused)
{
   // Header (no entries), then what exec records: the name, "read", and a size far beyond the file.
   std::string journal("\0\0\0\0", 4);
   const std::string name = "execfs:/scripts/big.cs";
   // A name is stored as one length byte and then its characters, here 22 of them.
   journal += char(name.size()) + name;
   journal += '\x01';
   // Low byte first this is 0x7ffffff0, or 2147483632, while only the 8 bytes of "echo(1);"
   // follow.
   journal += std::string("\xf0\xff\xff\x7f", 4);
   journal += "echo(1);";
   write("big.jrn", journal, Older);

   Journal::play("execfs:/big.jrn");
   // The journal opens normally, since its header is sound. The false size is met only when exec
   // reads its entry.
   ASSERT_TRUE(Journal::isPlaying());
   ConsoleCapture capture;
   EXPECT_FALSE(stringToBool(Con::executefGlobal4("exec", name.c_str(), "0", "1")));
   Journal::stop();
   EXPECT_TRUE(capture.contains("Journal script read (failed) for execfs:/scripts/big.cs"));
}

TEST(ConsoleExecFunctions, ModNamesAndCompiledFileDirectories)
{
   EXPECT_STREQ(Con::executefGlobal2("getModNameFromPath", "scripts/client/init.cs"), "scripts");
   EXPECT_STREQ(Con::executefGlobal2("getModNameFromPath", "init.cs"), "");
   EXPECT_STREQ(Con::executefGlobal2("getModNameFromPath", ""), "");
   // A full path names a mod only inside the main script directory.
   const std::string mainDir = Platform::getMainDotCsDir();
   EXPECT_STREQ(Con::executefGlobal2("getModNameFromPath", (mainDir + "/mods/a/b.cs").c_str()), "mods");
   EXPECT_STREQ(Con::executefGlobal2("getModNameFromPath", (mainDir + "/b.cs").c_str()), "");
   // The main directory's name continues here without a slash, so it matches as text but is a
   // different directory. Comparing prefixes alone would wrongly give "mods".
   EXPECT_STREQ(Con::executefGlobal2("getModNameFromPath", (mainDir + "Elsewhere/mods/b.cs").c_str()), "");
   EXPECT_STREQ(Con::executefGlobal2("getModNameFromPath", "/elsewhere/mods/b.cs"), "");
   EXPECT_STREQ(Con::executefGlobal2("getDSOPath", "scripts/client/init.cs"), "scripts/client");
   // With no directory in the path, the volume name and its colon are what remains.
   EXPECT_STREQ(Con::executefGlobal2("getDSOPath", "game:init.cs"), "game:");
   EXPECT_STREQ(Con::executefGlobal2("getDSOPath", "init.cs"), "");
   // call() forwards its arguments.
   Con::evaluate("function joinThree(%a, %b, %c) { return %a @ %b @ %c; }");
   // Only two values are passed, so %c is empty and the result is "xy".
   EXPECT_STREQ(Con::executefGlobal4("call", "joinThree", "x", "y"), "xy");
}

TEST(ConsoleThreads, ACallFromAnotherThreadRunsOnTheMainThread)
{
   Con::evaluate("function threadTarget(%a, %b) { return %a @ \"+\" @ %b @ \" on \" @ execTestWhichThread(); }");
   // Written by the worker before it sets done, and read here only after join, so it needs no lock
   // of its own.
   std::string result;
   std::atomic<bool> done{false};
   std::thread worker([&] {
      // The first entry is the function's name, so the count of 3 covers two arguments.
      const char* argv[] = {"threadTarget", "x", "y"};
      result = Con::executeGlobal(3, argv);
      done = true;
   });
   // The main thread's event processing runs the call; the worker waits for it.
   for (int i = 0; i < 10000 && !done; ++i)
   {
      // Without these steps the worker's call would stay queued. The sleep gives the worker time
      // to post the call and to take its result.
      Sim::advanceTime(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   }
   worker.join();
   EXPECT_EQ(result, "x+y on main");
}
