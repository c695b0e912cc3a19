/*
 * Checks how Path splits text into root, directory, file name and extension, and how it puts the
 * parts together again. Most tests walk a table of inputs and expected strings, and print the
 * input on a mismatch so that the failing row can be found. The later tests cover the static
 * helpers that join, compress and relativize text, then appendPath, which combines joining with
 * compression.
 */
#include "core/util/path.h"

#include <gtest/gtest.h>

using Varnok::Path;

TEST(Path, SplitsRootDirectoryFileAndExtension)
{
   // The last dot of the last component starts the extension: "archive.tar.gz" gives "archive.tar"
   // and "gz", while the dot in "a.b/c" belongs to the directory. A name that begins with its only
   // dot is all extension, so its file name is empty. A directory loses its trailing slash unless
   // it is just "/".
   const struct
   {
      const char* text;
      const char* root;
      const char* path;
      const char* file;
      const char* ext;
   } cases[] = {
      {"art/interiors/burg/file.png", "", "art/interiors/burg", "file", "png"},
      {"art\\interiors\\burg\\file.png", "", "art/interiors/burg", "file", "png"},
      {"art/interiors/", "", "art/interiors", "", ""},
      {"file.png", "", "", "file", "png"},
      {"game:/main.cs", "game", "/", "main", "cs"},
      {"/file.png", "", "/", "file", "png"},
      {"game:main.cs", "game", "", "main", "cs"},
      {"a.b/c", "", "a.b", "c", ""},
      {"archive.tar.gz", "", "", "archive.tar", "gz"},
      {"dir/.hidden", "", "dir", "", "hidden"},
      {"", "", "", "", ""},
   };
   for (const auto& c : cases)
   {
      const Path p(c.text);
      EXPECT_STREQ(p.getRoot().utf8(), c.root) << c.text;
      EXPECT_STREQ(p.getPath().utf8(), c.path) << c.text;
      EXPECT_STREQ(p.getFileName().utf8(), c.file) << c.text;
      EXPECT_STREQ(p.getExtension().utf8(), c.ext) << c.text;
   }
}

TEST(Path, FullPathsRejoinTheParts)
{
   // The root comes back with its colon, and getFullPath(false) drops both. A trailing slash is
   // not restored, so "game:/art/shapes/" ends in "shapes"; "c:/" keeps its slash because there it
   // is the whole path.
   const struct
   {
      const char* text;
      const char* full;
      const char* withoutRoot;
   } cases[] = {
      {"game:/main.cs", "game:/main.cs", "/main.cs"},
      {"game:/art/shapes/", "game:/art/shapes", "/art/shapes"},
      {"art\\a.png", "art/a.png", "art/a.png"},
      {"c:/", "c:/", "/"},
      {"noext", "noext", "noext"},
   };
   for (const auto& c : cases)
   {
      const Path p(c.text);
      EXPECT_STREQ(p.getFullPath().utf8(), c.full) << c.text;
      EXPECT_STREQ(p.getFullPath(false).utf8(), c.withoutRoot) << c.text;
   }
}

TEST(Path, ChangedFlagsFollowTheValues)
{
   Path p;
   // A default Path already reports both changes, although it is empty.
   EXPECT_TRUE(p.hasFileNameChanged());
   EXPECT_TRUE(p.hasPathChanged());
   EXPECT_TRUE(p.isEmpty());

   p = Path("a/b.txt");
   // After both full strings have been asked for, the two flags read false; the checks below
   // depend on these calls.
   p.getFullPath();
   p.getFullFileName();
   EXPECT_FALSE(p.hasFileNameChanged());
   EXPECT_FALSE(p.hasPathChanged());
   p.setExtension("txt"); // the same value
   EXPECT_FALSE(p.hasFileNameChanged());
   EXPECT_FALSE(p.hasPathChanged());
   p.setExtension("cs");
   EXPECT_TRUE(p.hasFileNameChanged());
   EXPECT_STREQ(p.getFullPath().utf8(), "a/b.cs");
   p.setRoot("game");
   // The setter turns the backslash into a slash. The path does not start with a slash, so none
   // appears after "game:" in the full path.
   p.setPath("x\\y");
   EXPECT_STREQ(p.getFullPath().utf8(), "game:x/y/b.cs");
}

TEST(Path, KindsAndDirectories)
{
   // A path of "/" makes the Path absolute but contains no named directory, so the count is 0.
   const Path absolute("/file.png");
   EXPECT_TRUE(absolute.isAbsolute());
   EXPECT_FALSE(absolute.isDirectory());
   EXPECT_EQ(absolute.getDirectoryCount(), 0u);

   const Path relative("file.png");
   EXPECT_TRUE(relative.isRelative());
   EXPECT_EQ(relative.getDirectoryCount(), 0u);

   // With only the path set there is no file name, which makes this a directory. The leading slash
   // does not produce an empty first entry, and an index equal to the count gives an empty string.
   Path dirs;
   dirs.setPath("/art/interiors/burg");
   EXPECT_TRUE(dirs.isDirectory());
   EXPECT_EQ(dirs.getDirectoryCount(), 3u);
   EXPECT_STREQ(dirs.getDirectory(0).utf8(), "art");
   EXPECT_STREQ(dirs.getDirectory(1).utf8(), "interiors");
   EXPECT_STREQ(dirs.getDirectory(2).utf8(), "burg");
   EXPECT_TRUE(dirs.getDirectory(3).isEmpty());

   // Separators are unified before the comparison, but case still counts here, unlike in
   // MakeRelativePath.
   EXPECT_EQ(Path("a/b.c"), Path("a\\b.c"));
   EXPECT_NE(Path("a/b.c"), Path("A/b.c"));
}

TEST(Path, JoinCases)
{
   // The seam gets at most one delimiter, whichever side brings it. An empty second part adds no
   // '/' or '.', yet "game" joined by ':' still becomes "game:". An empty first part adds no '/'
   // or ':', but '.' is kept, giving ".ext". After a colon no slash is added.
   const struct
   {
      const char* first;
      char delimiter;
      const char* second;
      const char* joined;
   } cases[] = {
      {"a/", '/', "/b", "a/b"},   {"a", '/', "b", "a/b"},     {"a/", '/', "b", "a/b"},  {"a", '/', "/b", "a/b"},
      {"game:", '/', "b", "game:b"}, {"a", '/', "", "a"},     {"a", '/', "/", "a"},     {"", '/', "b", "b"},
      {"file", '.', "ext", "file.ext"}, {"file", '.', "", "file"}, {"", '.', "ext", ".ext"},
      {"game", ':', "/x", "game:/x"}, {"", ':', "/x", "/x"},  {"game", ':', "", "game:"},
      {"a", '-', "b", "a-b"},
   };
   for (const auto& c : cases)
      EXPECT_STREQ(Path::join(c.first, c.delimiter, c.second).utf8(), c.joined)
         << c.first << " " << c.delimiter << " " << c.second;
}

TEST(Path, CompressCases)
{
   // A ".." removes the nearest real directory before it and stays when there is none. In
   // "a/../../b" the first one cancels "a" and the second remains, giving "../b". Three dots are
   // an ordinary name.
   const std::pair<const char*, const char*> cases[] = {
      {"a//b", "a/b"},       {"./a", "a"},           {"a/.", "a"},         {"a/./b", "a/b"},
      {"a/b/../c", "a/c"},   {"a/b/../", "a/"},      {"a/b/..", "a"},      {"a/..", ""},
      {"/a/../b", "/b"},     {"../../x", "../../x"}, {"/../x", "/../x"},   {"../a/..", ".."},
      {"a/b/../../..", ".."}, {"a\\b\\..\\c", "a/c"}, {"/", "/"},          {"", ""},
      {"./", ""},            {"a/../../b", "../b"},  {"...", "..."},       {"x/.../y", "x/.../y"},
   };
   for (const auto& [text, expected] : cases)
      EXPECT_STREQ(Path::compressPath(text).utf8(), expected) << text;
}

TEST(Path, MakeRelativeCases)
{
   // The shared leading directories are dropped, then each directory left in relativeTo becomes
   // one "..". For "art/interiors/burg/file.png" against "art/shapes/", only "art" is shared, so
   // "shapes" gives one ".." and "interiors/burg/file.png" follows.
   const struct
   {
      const char* makeRelative;
      const char* relativeTo;
      const char* result;
   } cases[] = {
      {"art/interiors/burg/file.png", "art/interiors/", "burg/file.png"},
      {"art/interiors/file.png", "art/interiors/burg/", "../file.png"},
      {"art/file.png", "art/interiors/burg/", "../../file.png"},
      {"file.png", "art/interiors/burg/", "../../../file.png"},
      {"art/interiors/burg/file.png", "art/interiors/burg/", "file.png"},
      {"art/interiors/camp/file.png", "art/interiors/burg/", "../camp/file.png"},
      {"art/interiors/burg/file.png", "art/shapes/", "../interiors/burg/file.png"},
      {"levels/den/file.png", "art/interiors/burg/", "../../../levels/den/file.png"},
      {"art/interiors/burg/file.png", "art/dts/burg/", "../../interiors/burg/file.png"},
      {"ART/Interiors/file.png", "art/interiors/", "file.png"}, // without regard to case
   };
   for (const auto& c : cases)
      EXPECT_STREQ(Path::MakeRelativePath(c.makeRelative, c.relativeTo).getFullPath().utf8(), c.result)
         << c.makeRelative << " to " << c.relativeTo;
}

TEST(Path, AppendPathCompresses)
{
   Path p("game:/art/shapes/");
   // The ".." cancels "shapes" and the root of the receiving path is kept.
   p.appendPath(Path("../ui/"));
   EXPECT_STREQ(p.getFullPath().utf8(), "game:/art/ui");
   EXPECT_STREQ(Path::toNativeSeparators("a/b/c").utf8(), "a\\b\\c");
   EXPECT_STREQ(Path::cleanSeparators("a\\b/c").utf8(), "a/b/c");
}
