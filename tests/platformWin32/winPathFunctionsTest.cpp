// Host path functions: full and relative forms, listings, file times and copies.
#include "console/console.h"
#include "core/fsTestSupport.h"
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
   // The result is copied into the returned string before the local buffer goes out of scope.
   std::string full(const char* path, const char* base)
   {
      char buffer[1024];
      return Platform::expandToFullPath(path, buffer, sizeof(buffer), base);
   }
}

TEST(PlatformPaths, ExpandToFullPath)
{
   // "~" at the start of a path stands for this variable's value under the base, so "~/main.cs" on
   // "/game" becomes "/game/scripts/main.cs".
   Con::setVariable("defaultGame", "scripts");
   // A leading slash or a drive letter makes a path absolute, and the base is then ignored.
   // Backslashes become slashes, and an empty path gives the base with a slash after it.
   struct Case
   {
      const char* path;
      const char* base;
      const char* expected;
   } cases[] = {
      {"/abs/file.cs", "/base", "/abs/file.cs"},
      {"c:/win/file.cs", "/base", "c:/win/file.cs"},
      {"a\\b\\c.cs", "/base", "/base/a/b/c.cs"},
      {"file.cs", "/base/dir/", "/base/dir/file.cs"},
      {"../../x.cs", "/a/b/c", "/a/x.cs"},  // two ".." in a row climb two levels
      {"./x/./y.cs", "/a", "/a/x/y.cs"},
      {"x/..", "/a", "/a/x/.."},            // a final ".." is kept as text
      {"~/main.cs", "/game", "/game/scripts/main.cs"},
      {"../../../../x", "/a", "/x"},        // the root stops the climb
      {"", "/a", "/a/"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(full(c.path, c.base), c.expected) << c.path << " on " << c.base;

   // The full result would be "/base/longer/name"; a buffer of 8 holds its first 7 characters and
   // the terminator.
   char small[8];
   Platform::expandToFullPath("longer/name", small, sizeof(small), "/base");
   EXPECT_STREQ(small, "/base/l");

   // With no base given, the current directory is used.
   char buffer[1024];
   Platform::expandToFullPath("rel.cs", buffer, sizeof(buffer));
   EXPECT_EQ(std::string(buffer), std::string(Platform::getCurrentDirectory()) + "/rel.cs");
}

TEST(PlatformPaths, MakeRelativePath)
{
   // Paths are compared by whole components: "/a/bc" and "/a/bd" share only "/a", so the answer is
   // "../bc". Each component of the target that is not shared costs one "..", as in "/a/x.cs" to
   // "/a/b/c", which climbs out of c and b. A path with nothing in common comes back unchanged.
   struct Case
   {
      const char* path;
      const char* to;
      const char* expected;
   } cases[] = {
      {"/a/b", "/a/b", "."},
      {"/a/b", "/a/b/", "."},
      {"/a/b/", "/a/b", "./"},
      {"/a/b/c.cs", "/a/b", "c.cs"},
      {"/a/b/sub/c.cs", "/a/b/", "sub/c.cs"},
      {"/a/x.cs", "/a/b/c", "../../x.cs"},
      {"/a/b", "/a/b/c/", ".."},
      {"/a/bc", "/a/bd", "../bc"},
      {"/a/bcd", "/a/b", "../bcd"},
      {"/A/B/c.cs", "/a/b", "c.cs"},           // compared without regard to case
      {"/a/./b/../c.cs", "/a/x/..", "c.cs"},  // both sides normalised first
      {"x:/other/f.cs", "/a/b", "x:/other/f.cs"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(Platform::makeRelativePath(c.path, c.to), c.expected) << c.path << " to " << c.to;
}

TEST(PlatformPaths, ListingsOfDirectoriesAndFiles)
{
   fstest::TempDir dir;
   fstest::writeHostFile(dir / "a/x.txt", "12345");
   fstest::writeHostFile(dir / "a/b/y.txt", "1");
   fstest::writeHostFile(dir / "a/b/c/z.txt", "");
   fstest::writeHostFile(dir / "top.txt", "top");

   Vector<StringTableEntry> dirs;
   // Depth 0 lists the root and the directories directly in it, as full paths.
   ASSERT_TRUE(Platform::dumpDirectories(dir.path().c_str(), dirs, 0, false));
   std::vector<std::string> names(dirs.begin(), dirs.end());
   EXPECT_EQ(names, (std::vector<std::string>{dir.path(), dir.path() + "/a"}));

   dirs.clear();
   // Depth -1 has no limit. The last argument drops the root from the names and leaves out the
   // root itself, and the slash added to the path must not show in the result.
   ASSERT_TRUE(Platform::dumpDirectories((dir.path() + "/").c_str(), dirs, -1, true));
   names.assign(dirs.begin(), dirs.end());
   EXPECT_EQ(names, (std::vector<std::string>{"a", "a/b", "a/b/c"}));

   // A plain file is not a directory to list, so the call fails.
   EXPECT_FALSE(Platform::dumpDirectories((dir / "top.txt").c_str(), dirs, 0, false));

   Vector<Platform::FileInfo> files;
   ASSERT_TRUE(Platform::dumpPath((dir / "a").c_str(), files, -1));
   std::vector<std::string> found;
   for (const Platform::FileInfo& f : files)
      found.push_back(std::string(f.pFullPath) + "|" + f.pFileName + "|" + std::to_string(f.fileSize));
   // The order of the files is not part of the check, so both lists are sorted. The directory
   // lists above need no sorting, as each level holds a single directory and a parent comes before
   // its child.
   std::sort(found.begin(), found.end());
   std::vector<std::string> expected = {dir / "a|x.txt|5", dir / "a/b|y.txt|1", dir / "a/b/c|z.txt|0"};
   std::sort(expected.begin(), expected.end());
   EXPECT_EQ(found, expected);

   files.clear();
   ASSERT_TRUE(Platform::dumpPath((dir / "a").c_str(), files, 0));
   // Only x.txt lies directly in "a"; the files in its subdirectories are left out at depth 0.
   EXPECT_EQ(files.size(), 1u);
   EXPECT_FALSE(Platform::dumpPath((dir / "missing").c_str(), files, -1));
}

TEST(PlatformPaths, FileTimesFollowTheHost)
{
   fstest::TempDir dir;
   fstest::writeHostFile(dir / "f.txt", "x");
   fstest::setHostModifiedTime(dir / "f.txt", 1000000000);

   Platform::FileTime created = 0;
   Platform::FileTime modified = 0;
   ASSERT_TRUE(Platform::getFileTimes((dir / "f.txt").c_str(), &created, &modified));
   // 100-ns ticks since 1601.
   EXPECT_EQ(modified, (1000000000ull + 11644473600ull) * 10000000ull);
   // The test sets only the modified time, so the creation time can be checked no closer than
   // this.
   EXPECT_NE(created, 0u);
   EXPECT_FALSE(Platform::getFileTimes((dir / "none").c_str(), &created, nullptr));

   Platform::LocalTime local;
   Platform::fileToLocalTime(modified, &local);
   const time_t seconds = 1000000000;
   // localtime_r converts the same second, so the check holds in any time zone. The fields follow
   // tm: years count from 1900 and months from 0.
   tm expected;
   localtime_r(&seconds, &expected);
   EXPECT_EQ(local.year, expected.tm_year);
   EXPECT_EQ(local.month, expected.tm_mon);
   EXPECT_EQ(local.monthday, expected.tm_mday);
   EXPECT_EQ(local.hour, expected.tm_hour);
   EXPECT_EQ(local.min, expected.tm_min);
   EXPECT_EQ(local.sec, expected.tm_sec);

   const String text = Platform::formatLocalTime(local);
   EXPECT_NE(dStrchr(text.utf8(), '\t'), nullptr);
}

TEST(PlatformPaths, CopyFile)
{
   fstest::TempDir dir;
   fstest::writeHostFile(dir / "src.txt", fstest::pattern(200000));
   // A mode set explicitly, so that the check on new.txt below can tell whether the copy carries
   // it over.
   chmod((dir / "src.txt").c_str(), 0640);
   fstest::writeHostFile(dir / "old.txt", "old");

   // With the last argument true an existing target is refused and keeps its content; with false
   // it is replaced. A new name works with true as well.
   EXPECT_FALSE(Platform::copyFile((dir / "src.txt").c_str(), (dir / "old.txt").c_str(), true));
   EXPECT_EQ(fstest::readHostFile(dir / "old.txt"), "old");
   EXPECT_TRUE(Platform::copyFile((dir / "src.txt").c_str(), (dir / "old.txt").c_str(), false));
   EXPECT_EQ(fstest::readHostFile(dir / "old.txt"), fstest::pattern(200000));
   EXPECT_TRUE(Platform::copyFile((dir / "src.txt").c_str(), (dir / "new.txt").c_str(), true));
   EXPECT_EQ(fstest::readHostFile(dir / "new.txt"), fstest::pattern(200000));
   struct stat st;
   ASSERT_EQ(stat((dir / "new.txt").c_str(), &st), 0);
   // The mask drops the file type bits and leaves the permissions.
   EXPECT_EQ(st.st_mode & 0777, 0640u);

   EXPECT_FALSE(Platform::copyFile((dir / "missing").c_str(), (dir / "x").c_str(), false));
   // A directory is not accepted as a source.
   EXPECT_FALSE(Platform::copyFile(dir.path().c_str(), (dir / "x").c_str(), false));
   // Nothing is left beside the target.
   std::vector<std::string> entries;
   for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      entries.push_back(e.path().filename().string());
   std::sort(entries.begin(), entries.end());
   // The exact list also shows that the two failed copies did not create "x".
   EXPECT_EQ(entries, (std::vector<std::string>{"new.txt", "old.txt", "src.txt"}));
}
