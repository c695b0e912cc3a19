// The direct file and path functions: base directories, stripping, listings with exclusions and packs,
// times and touches, temporary names.
#include "console/console.h"
#include "core/fsTestSupport.h"
#include "platform/platformFile.h"
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"
#include "platform/platformVolume.h"
#include "platformWin32/winEPak.h"
#include "support/launcherScript.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace
{
   /// Sets the main script directory for one test and restores the one before.
   struct MainDirectory
   {
      // The old directory is copied into a string before the body changes the setting, so the
      // destructor does not depend on the pointer it was read from.
      explicit MainDirectory(const std::string& dir) : before(Platform::getMainDotCsDir())
      {
         Platform::setMainDotCsDir(dir.c_str());
      }
      ~MainDirectory() { Platform::setMainDotCsDir(before.c_str()); }
      std::string before;
   };

   // Turns each entry into "path below base:size". With base "/t/game", a file one.txt of 2 bytes
   // in "/t/game/a" becomes "a/one.txt:2", and files directly in the base get no directory part.
   // The set makes the order of the listing irrelevant.
   std::set<std::string> listed(const Vector<Platform::FileInfo>& files, const std::string& base)
   {
      std::set<std::string> out;
      for (const Platform::FileInfo& info : files)
      {
         std::string dir = info.pFullPath;
         dir = dir.size() > base.size() ? dir.substr(base.size() + 1) + "/" : "";
         out.insert(dir + info.pFileName + ":" + std::to_string(info.fileSize));
      }
      return out;
   }
}

TEST(PlatformFileFunctions, RelativePathsCountFromTheRunningScriptsDirectory)
{
   fstest::TempDir scripts;
   MainDirectory main(scripts.path());
   const std::string cwd = Platform::getCurrentDirectory();
   // If both directories were the same, the cases below could not tell which of them was used.
   ASSERT_NE(cwd, scripts.path());
   struct Case
   {
      std::string scriptFile;
      std::string expected;
   } cases[] = {
      {scripts / "run.cs", scripts / "x.cs"},          // a script from under the main directory
      {scripts / "sub/deeper.cs", scripts / "x.cs"},
      {"/elsewhere/run.cs", cwd + "/x.cs"},            // any other script: the current directory
   };
   for (const Case& c : cases)
   {
      // The third argument names the script the code is taken to run from. A script in "sub" still
      // gets the main directory and not its own, while one from elsewhere gets the current
      // directory.
      Con::evaluate("$Test::full = makeFullPath(\"x.cs\");", false, c.scriptFile.c_str());
      EXPECT_STREQ(Con::getVariable("$Test::full"), c.expected.c_str()) << c.scriptFile;
   }
   char buffer[1024];
   // This call comes from no script, so the current directory is the base although a main
   // directory is set.
   EXPECT_EQ(std::string(Platform::expandToFullPath("x.cs", buffer, sizeof(buffer))), cwd + "/x.cs");
}

TEST(PlatformFileFunctions, StripBaseAndExtension)
{
   // The main directory need not exist, because stripping compares text only. Both this and the
   // current directory count as bases; a path under neither loses just its leading slash.
   MainDirectory main("/games/Mine");
   const std::string cwd = Platform::getCurrentDirectory();
   const struct
   {
      std::string path;
      const char* expected;
   } bases[] = {
      {"/games/Mine/art/x.png", "art/x.png"},
      {"/GAMES/mine/art/x.png", "art/x.png"}, // without regard to case
      {"/games/Mine", ""},
      {"/games/Minefield/x.png", "games/Minefield/x.png"}, // a longer name is not under it
      {cwd + "/data/y.txt", "data/y.txt"},
      {"/other/z.txt", "other/z.txt"},
      {"relative/z.txt", "relative/z.txt"},
   };
   for (const auto& c : bases)
      EXPECT_STREQ(Platform::stripBasePath(c.path.c_str()), c.expected) << c.path;

   // An extension is matched without regard to case and only at the end of the path, and one is
   // removed at most: "a.b.ogg" becomes "a.b", while "sound.ogg/boom" stays whole.
   Vector<String> extensions;
   extensions.push_back(".ogg");
   extensions.push_back(".wav");
   const struct
   {
      const char* path;
      const char* expected;
   } stripped[] = {
      {"sound/boom.ogg", "sound/boom"}, {"sound/boom.WAV", "sound/boom"}, {"sound/boom.mp3", "sound/boom.mp3"},
      {"sound.ogg/boom", "sound.ogg/boom"}, {"a.b.ogg", "a.b"}, {"noextension", "noextension"},
   };
   for (const auto& c : stripped)
      EXPECT_STREQ(Platform::stripExtension(c.path, extensions).utf8(), c.expected) << c.path;
}

TEST(PlatformFileFunctions, ListingsWithDepthsExclusionsAndPacks)
{
   fstest::TempDir root;
   const std::string base = root / "game";
   fstest::writeHostFile(base + "/top.txt", "1");
   fstest::writeHostFile(base + "/a/one.txt", "22");
   fstest::writeHostFile(base + "/a/b/two.txt", "333");
   fstest::writeHostFile(base + "/skip/hidden.txt", "4");
   fstest::writeHostFile(root / "tree/packed.txt", "55555");
   fstest::writeHostFile(root / "tree/p/deep.txt", "666666");
   fstest::writeHostFile(base + "/packed.txt", "the loose copy");
   ASSERT_EQ(runTool({"/usr/bin/python3", SKELMORE_SOURCE_DIR "/tools/packSto.py", base + "/c.sto", root / "tree"})
                .exitCode,
             0);
   ASSERT_TRUE(EPak::install(base));

   // Depth 0 lists the base directory alone, 1 adds its direct subdirectories, and -1 has no
   // limit. The depth applies to packed files too: p/deep.txt is absent at 0.
   const struct
   {
      S32 depth;
      std::set<std::string> expected;
   } cases[] = {
      {0, {"top.txt:1", "packed.txt:5", "c.sto:" + std::to_string(fstest::readHostFile(base + "/c.sto").size())}},
      {1, {"top.txt:1", "packed.txt:5", "p/deep.txt:6", "a/one.txt:2", "skip/hidden.txt:1", "c.sto:0"}},
      {-1, {"top.txt:1", "packed.txt:5", "p/deep.txt:6", "a/one.txt:2", "a/b/two.txt:3", "skip/hidden.txt:1",
            "c.sto:0"}},
   };
   // The pack's size is known only once it is built, so entries written "c.sto:0" in the table are
   // replaced by the real size in the loop.
   const std::string packSize = std::to_string(fstest::readHostFile(base + "/c.sto").size());
   for (const auto& c : cases)
   {
      Vector<Platform::FileInfo> files;
      ASSERT_TRUE(Platform::dumpPath(base.c_str(), files, c.depth));
      std::set<std::string> expected;
      for (std::string entry : c.expected)
         expected.insert(entry == "c.sto:0" ? "c.sto:" + packSize : entry);
      EXPECT_EQ(listed(files, base), expected) << "depth " << c.depth;
   }

   // A subdirectory lists no packed files; an excluded directory is not entered.
   Vector<Platform::FileInfo> files;
   // dumpPath does not use up the exclusion: this one call still holds for the second listing
   // below, at a depth where skip/hidden.txt would otherwise appear.
   Platform::addExcludedDirectory("skip");
   ASSERT_TRUE(Platform::dumpPath((base + "/a").c_str(), files, -1));
   EXPECT_EQ(listed(files, base), (std::set<std::string>{"a/one.txt:2", "a/b/two.txt:3"}));
   files.clear();
   ASSERT_TRUE(Platform::dumpPath(base.c_str(), files, 1));
   EXPECT_EQ(listed(files, base).count("skip/hidden.txt:1"), 0u);

   // Packed files answer the queries first.
   EXPECT_TRUE(Platform::isFile((base + "/p/deep.txt").c_str()));
   EXPECT_EQ(Platform::getFileSize((base + "/packed.txt").c_str()), 5);
   Platform::FileTime created = 0, modified = 0;
   EXPECT_TRUE(Platform::getFileTimes((base + "/p/deep.txt").c_str(), &created, &modified));
   // Only one time is reported for a packed file, so creation and modification are equal.
   EXPECT_EQ(created, modified);
   // From here on only the disk is consulted.
   EPak::shutdown();

   // Directories: depth 0 is the base and its children; the exclusion list is empty afterwards.
   Vector<StringTableEntry> dirs;
   Platform::addExcludedDirectory("skip");
   // Unlike dumpPath, this call clears the exclusions when it is done, which is why "skip" shows
   // up again in the next listing.
   ASSERT_TRUE(Platform::dumpDirectories(base.c_str(), dirs, 0, false));
   std::set<std::string> names(dirs.begin(), dirs.end());
   EXPECT_EQ(names, (std::set<std::string>{base, base + "/a"}));
   EXPECT_FALSE(Platform::isExcludedDirectory("skip"));
   dirs.clear();
   // With the last argument true, paths are given relative to the base and the base itself is left
   // out.
   ASSERT_TRUE(Platform::dumpDirectories(base.c_str(), dirs, -1, true));
   names = std::set<std::string>(dirs.begin(), dirs.end());
   EXPECT_EQ(names, (std::set<std::string>{"/a", "/a/b", "/skip"}));
   EXPECT_FALSE(Platform::dumpDirectories((base + "/none").c_str(), dirs, 0, false));

   EXPECT_TRUE(Platform::hasSubDirectory(base.c_str()));
   EXPECT_TRUE(Platform::hasSubDirectory((base + "/").c_str()));
   EXPECT_FALSE(Platform::hasSubDirectory((base + "/a/b").c_str()));
   Platform::addExcludedDirectory("b");
   // "b" is the only subdirectory of "a", so excluding it leaves none. The query clears the list
   // as well, and the same question then gives true.
   EXPECT_FALSE(Platform::hasSubDirectory((base + "/a").c_str()));
   EXPECT_TRUE(Platform::hasSubDirectory((base + "/a").c_str())); // the list was cleared
}

TEST(PlatformFileFunctions, TouchingMovesTheModificationTime)
{
   fstest::TempDir dir;
   const std::string older = dir / "older.txt", newer = dir / "newer.txt";
   fstest::writeHostFile(older, "o");
   fstest::writeHostFile(newer, "n");
   // Both files get the same old time, so the later difference can only come from touching.
   fstest::setHostModifiedTime(older, 1000000000L);
   fstest::setHostModifiedTime(newer, 1000000000L);
   EXPECT_EQ(Platform::compareModifiedTimes(older.c_str(), newer.c_str()), 0);
   ASSERT_TRUE(Platform::touchFile(newer.c_str()));
   EXPECT_EQ(Platform::compareModifiedTimes(older.c_str(), newer.c_str()), -1);
   EXPECT_EQ(Platform::compareModifiedTimes(newer.c_str(), older.c_str()), 1);
   // A missing second file gives -1, the same answer as when the first file is the older one.
   EXPECT_EQ(Platform::compareModifiedTimes(older.c_str(), (dir / "none").c_str()), -1);
   ASSERT_TRUE(Platform::touchPath(Varnok::Path(String(older.c_str()))));
   // Creating the files set the directory's time; touching an existing file afterwards changes
   // only the file, so the directory is the older of the two.
   EXPECT_EQ(Platform::compareModifiedTimes(dir.path().c_str(), older.c_str()), -1);
   EXPECT_FALSE(Platform::touchFile((dir / "none").c_str()));
   EXPECT_FALSE(Platform::touchPath(Varnok::Path(String((dir / "none").c_str()))));

   // Times compare by their high word first, unsigned.
   EXPECT_EQ(Platform::compareFileTimes(0x100000000ull, 0xFFFFFFFFull), 1);
   EXPECT_EQ(Platform::compareFileTimes(0x80000000ull, 0x7FFFFFFFull), 1);
   EXPECT_EQ(Platform::compareFileTimes(5, 5), 0);
}

namespace
{
   // Accepts lower-case digits only, and checks the length first so that the loop stays inside the
   // text.
   bool isHexDigits(const std::string& text, std::size_t at, std::size_t count)
   {
      if (text.size() < at + count)
         return false;
      for (std::size_t i = at; i < at + count; ++i)
         if (!std::isxdigit(static_cast<unsigned char>(text[i])) || std::isupper(static_cast<unsigned char>(text[i])))
            return false;
      return true;
   }

   /// Whether `name` is "<directory>/kelt.%08x.%02x.tmp".
   bool isTemporaryName(const std::string& name, const std::string& directory)
   {
      const std::string prefix = directory + "/kelt.";
      const std::size_t digits = prefix.size();
      // After the prefix come 8 digits, a dot, 2 digits and ".tmp", 15 characters in all. The size
      // is compared first, which keeps the indexing after it in range.
      return name.size() == digits + 8 + 1 + 2 + 4 && name.compare(0, digits, prefix) == 0 &&
             isHexDigits(name, digits, 8) && name[digits + 8] == '.' && isHexDigits(name, digits + 9, 2) &&
             name.compare(digits + 11, 4, ".tmp") == 0;
   }
}

TEST(PlatformFileFunctions, TemporaryNamesAndUserDirectories)
{
   for (int i = 0; i < 20; ++i)
   {
      const std::string name = Con::evaluate("return getTemporaryFileName();");
      EXPECT_TRUE(isTemporaryName(name, Platform::getTemporaryDirectory())) << name;
      // Asking for a name must not create the file.
      EXPECT_FALSE(fstest::hostExists(name)) << name;
   }
   EXPECT_STREQ(Con::evaluate("return getTemporaryDirectory();"), Platform::getTemporaryDirectory());

   fstest::TempDir home;
   const char* savedHome = getenv("HOME");
   // Copied at once, since the pointer from getenv need not stay valid when the variable is set
   // below.
   const std::string restoreHome = savedHome ? savedHome : "";
   setenv("HOME", home.path().c_str(), 1);
   // XDG_DATA_HOME would take precedence over the default below HOME that is tested here.
   unsetenv("XDG_DATA_HOME");
   EXPECT_EQ(std::string(Platform::getUserDataDirectory()), home / ".local/share");
   // The temporary home started without this directory, so the query before must have created it.
   EXPECT_TRUE(Platform::isDirectory((home / ".local/share").c_str()));
   EXPECT_EQ(std::string(Platform::getUserHomeDirectory()), home.path());
   // The answer depends on the disk: the home directory itself until "Documents" exists, and that
   // folder from then on.
   std::filesystem::create_directories(home / "Documents");
   EXPECT_EQ(std::string(Con::evaluate("return getUserHomeDirectory();")), home / "Documents");
   unsetenv("HOME");
   EXPECT_STREQ(Platform::getUserHomeDirectory(), "");
   setenv("HOME", restoreHome.c_str(), 1);
}

TEST(PlatformFileFunctions, TheRandomPartOfTemporaryNamesDiffersBetweenRuns)
{
   // The tick count part differs between runs anyway: the random parts alone must not repeat.
   std::set<std::string> sequences;
   for (int run = 0; run < 3; ++run)
   {
      // Each run is a process of its own, because a generator seeded alike at start-up would
      // repeat itself only across processes. The script cuts out the two digits before ".tmp", six
      // characters from the end.
      const launchertest::ScriptRun result =
         launchertest::runScript("for (%i = 0; %i < 6; %i++) { %name = getTemporaryFileName(); "
                                 "echo(getSubStr(%name, strlen(%name) - 6, 2)); }");
      ASSERT_EQ(result.exitCode, 0) << result.output;
      sequences.insert(result.output);
   }
   EXPECT_EQ(sequences.size(), 3u) << *sequences.begin();
   for (const std::string& sequence : sequences)
      EXPECT_EQ(sequence.size(), 6u * 3u) << sequence; // six hex pairs, a line each
}

TEST(PlatformFileFunctions, ThePlainFile)
{
   fstest::TempDir dir;
   File file;
   EXPECT_EQ(file.getStatus(), File::Closed);
   EXPECT_EQ(file.getCapabilities(), 0u);
   const struct
   {
      // The order of the table matters: Write comes first and creates plain.txt, which Read at the
      // end needs. Each open() also takes place on a file still open from the row before.
      // Capabilities are bits, 1 for reading and 2 for writing, so ReadWrite gives 3.
      File::AccessMode mode;
      U32 capabilities;
   } modes[] = {{File::Write, 2}, {File::ReadWrite, 3}, {File::WriteAppend, 2}, {File::Read, 1}};
   for (const auto& m : modes)
   {
      EXPECT_EQ(file.open((dir / "plain.txt").c_str(), m.mode), File::Ok);
      EXPECT_EQ(file.getCapabilities(), m.capabilities);
   }
   EXPECT_EQ(file.close(), File::Closed);
   // Closing a file that is already closed gives the same result and no error.
   EXPECT_EQ(file.close(), File::Closed);
   // The directory "none" does not exist, so opening fails, and the status keeps the error
   // afterwards.
   EXPECT_EQ(file.open((dir / "none/x.txt").c_str(), File::Read), File::IOError);
   EXPECT_EQ(file.getStatus(), File::IOError);
}
