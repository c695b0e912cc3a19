/*
 * Exercises the mount system and the file operations built on it, mostly by running one scenario
 * against a host directory and a memory file system and expecting the same results from both. The
 * fixture mounts the two as "disk" and "mem" before a test and unmounts them afterwards, so the
 * root of a path decides which implementation a call reaches. Small helpers write and read whole
 * files through the same calls, which lets the tests compare contents as strings. The mount table
 * and the current directory outlive a single test, so what a test mounts beside the fixture's
 * roots is its own to take down.
 */
#include "core/memVolume.h"
#include "core/volume.h"
#include "platform/platformVolume.h"

#include "console/consoleCapture.h"
#include "fsTestSupport.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Varnok;
using fstest::text;

namespace
{
   // Searches promise no order, so results are compared sorted. The order is by byte value, upper
   // case before lower: "DIR:/art/sub" comes ahead of "disk:/art/sub/d.png", and "d.png" ahead of
   // "deeper" because '.' is below 'e'. Expected lists have to be written in that order.
   std::vector<std::string> sorted(const Vector<String>& list)
   {
      std::vector<std::string> out;
      for (const String& s : list)
         out.push_back(text(s));
      std::sort(out.begin(), out.end());
      return out;
   }

   // A failed read comes back as a marker text, so it shows up as a mismatch in the comparison and
   // the test carries on.
   std::string readAll(const Path& path)
   {
      void* buffer = nullptr;
      U32 size = 0;
      if (!FS::ReadFile(path, buffer, size))
         return "<unreadable>";
      // The length is taken from size because this call does not ask for a terminating zero.
      std::string contents(static_cast<char*>(buffer), size);
      // The buffer belongs to the caller once ReadFile succeeds, and it is released with dFree,
      // not delete or free.
      dFree(buffer);
      return contents;
   }

   // Replaces the whole file, since opening for Write empties it. The parent directory has to
   // exist already; a failed open or a short write gives false.
   bool writeAll(const Path& path, const std::string& contents)
   {
      FS::FileRef file = FS::OpenFile(path, FS::File::Write);
      // A reference alone does not prove that the open worked, so the status is checked as well.
      if (!file || file->getStatus() != FS::FileNode::Open)
         return false;
      // An empty string is a valid case: writing 0 bytes has to return 0, which is how the tests
      // make empty files.
      const bool ok = file->write(contents.data(), U32(contents.size())) == contents.size();
      file->close();
      return ok;
   }

   // A temporary host directory mounted as "disk" beside a memory file system mounted as "mem".
   class MountedVolumes : public ::testing::Test
   {
   protected:
      // The current directory is remembered after mounting so that a test may change it freely.
      void SetUp() override
      {
         disk = Platform::FS::createNativeFS(temp.path().c_str());
         mem = new Mem::MemFileSystem("mem:/");
         FS::Mount("disk", disk);
         FS::Mount("mem", mem);
         savedCwd = FS::GetCwd();
      }
      void TearDown() override
      {
         FS::Unmount(disk);
         FS::Unmount(mem);
         // A path without a directory is not accepted as a current directory, so only a real one
         // is put back.
         if (!savedCwd.getPath().isEmpty())
            FS::SetCwd(savedCwd);
      }

      // Declared first and so destroyed last: the host directory outlives the reference to the
      // file system working in it.
      fstest::TempDir temp;
      FS::FileSystemRef disk;
      FS::FileSystemRef mem;
      Path savedCwd;
   };

   struct ReadOnlyMemFileSystem : Mem::MemFileSystem
   {
      // Nothing can be created on such a volume, so it stays empty and its tests work with paths
      // that do not exist.
      explicit ReadOnlyMemFileSystem(const char* volume) : MemFileSystem(volume) { mReadOnly = true; }
   };
}

TEST(MountSystem, NormalizeAppliesTheCurrentDirectory)
{
   // A separate instance with nothing mounted: normalizing works on the path text and needs no
   // file system.
   FS::MountSystem system;
   EXPECT_TRUE(system.setCwd(Path("game:/art/")));
   EXPECT_FALSE(system.setCwd(Path("game:file.txt"))); // no directory: unchanged
   // The trailing '/' of the directory is dropped when the path is written out.
   EXPECT_STREQ(system.getCwd().getFullPath().utf8(), "game:/art");

   // A path without a root takes root and directory from the current one. With the current root
   // but no leading '/', it takes the directory: "GAME:shapes/../ui.gui" becomes
   // /art/shapes/../ui.gui and then /art/ui.gui, and the root keeps its spelling although it was
   // matched without regard to case. A different root is left alone, even without a directory.
   const std::pair<const char*, const char*> cases[] = {
      {"shapes/tree.dts", "game:/art/shapes/tree.dts"},
      {"game:/ui/main.gui", "game:/ui/main.gui"},
      {"GAME:shapes/../ui.gui", "GAME:/art/ui.gui"},
      {"other:y.cs", "other:y.cs"},
      {"./a/./b.cs", "game:/art/a/b.cs"},
   };
   for (const auto& [in, out] : cases)
      EXPECT_STREQ(system.normalize(Path(in)).getFullPath().utf8(), out) << in;
}

TEST(MountSystem, FirstMountedWinsUntilUnmounted)
{
   FS::FileSystemRef first = new Mem::MemFileSystem("dup:/");
   FS::FileSystemRef second = new Mem::MemFileSystem("dup:/");
   FS::Mount("dup", first);
   // The spelling differs but the root is the same, so second queues behind first instead of
   // getting a root of its own.
   FS::Mount("Dup", second);
   ASSERT_TRUE(FS::CreateFile(Path("dup:/a.txt")));
   EXPECT_EQ(FS::GetFileSystem(Path("dup:/a.txt")).getPointer(), first.getPointer());
   EXPECT_TRUE(FS::IsFile(Path("dup:/a.txt")));

   EXPECT_TRUE(FS::Unmount(first));
   EXPECT_EQ(FS::GetFileSystem(Path("dup:/a.txt")).getPointer(), second.getPointer());
   // The file was created in first, so it disappears from view together with that mount.
   EXPECT_FALSE(FS::IsFile(Path("dup:/a.txt")));

   // Mounting again puts first at the back: the order is now second, first, which is why
   // unmounting by name returns second.
   FS::Mount("dup", first);
   EXPECT_EQ(FS::Unmount(String("dup")).getPointer(), second.getPointer()); // the first one removed
   EXPECT_TRUE(FS::GetFileSystem(Path("dup:/a.txt")).isNull());             // every mount of the root went
   EXPECT_TRUE(FS::GetFileNode(Path("nowhere:/a.txt")).isNull());
}

TEST_F(MountedVolumes, RootNamesIgnoreCase)
{
   // One file system can be mounted under several roots at once; this one is already there as
   // "disk".
   FS::Mount("Game", disk);
   // Written straight to the host, so the lookup cannot succeed through something the mount system
   // remembered from creating it.
   fstest::writeHostFile(temp / "a.txt", "x");
   EXPECT_TRUE(FS::IsFile(Path("game:/a.txt")));
   FS::Unmount(String("Game"));
}

TEST_F(MountedVolumes, FilesAndDirectoriesThroughBothMounts)
{
   // The two roots are separate trees, so the same names can be used again in the second round.
   for (const char* root : {"disk", "mem"})
   {
      SCOPED_TRACE(root);
      auto at = [root](const char* rest) { return Path(String(root) + ":/" + rest); };

      EXPECT_TRUE(FS::OpenFile(at("missing.txt"), FS::File::Read).isNull());
      // The last part counts as a file name and does not become a directory; only a, b and c are
      // made.
      EXPECT_TRUE(FS::CreatePath(at("a/b/c/file.txt")));
      EXPECT_TRUE(FS::IsDirectory(at("a/b/c/")));
      EXPECT_TRUE(FS::CreatePath(at("a/b/c/file.txt"))); // already there
      // The parent was never created: the memory file system refuses the node, the native one hands it out
      // and its open fails.
      FS::FileRef orphan = FS::CreateFile(at("a/orphan/x.txt"));
      if (std::string(root) == "mem")
         EXPECT_TRUE(orphan.isNull());
      else
      {
         ASSERT_TRUE(orphan);
         EXPECT_FALSE(orphan->open(FS::File::Write));
         EXPECT_EQ(orphan->getStatus(), FS::FileNode::NoSuchFile);
      }

      // Works where the orphan did not, because a/b was made by CreatePath above.
      ASSERT_TRUE(writeAll(at("a/b/one.txt"), "first"));
      EXPECT_TRUE(FS::IsFile(at("a/b/one.txt")));
      EXPECT_FALSE(FS::IsDirectory(at("a/b/one.txt")));
      EXPECT_EQ(readAll(at("a/b/one.txt")), "first");
      EXPECT_EQ(FS::GetFileNode(at("a/b/one.txt"))->getSize(), 5u);

      // The target directory a/b/c exists already, so this is a move between directories as well
      // as a new name.
      EXPECT_TRUE(FS::Rename(at("a/b/one.txt"), at("a/b/c/two.txt")));
      EXPECT_FALSE(FS::IsFile(at("a/b/one.txt")));
      EXPECT_EQ(readAll(at("a/b/c/two.txt")), "first");

      // The source has a trailing '/' and the target has none; both forms name a directory here.
      EXPECT_TRUE(FS::Rename(at("a/b/c/"), at("a/moved")));
      EXPECT_EQ(readAll(at("a/moved/two.txt")), "first"); // the contents move with the directory
      EXPECT_FALSE(FS::IsDirectory(at("a/b/c")));

      EXPECT_FALSE(FS::Remove(at("a/nothing.txt")));
      EXPECT_TRUE(FS::Remove(at("a/moved/two.txt")));
      EXPECT_FALSE(FS::IsFile(at("a/moved/two.txt")));
      // Its only file was removed just before, so this covers the removal of an empty directory.
      EXPECT_TRUE(FS::Remove(at("a/moved")));
      EXPECT_FALSE(FS::IsDirectory(at("a/moved")));
   }
}

TEST_F(MountedVolumes, OpenFileModes)
{
   for (const char* root : {"disk", "mem"})
   {
      SCOPED_TRACE(root);
      const Path path(String(root) + ":/modes.txt");
      // The steps below build on each other: the ten digits become "abc", and that becomes "aXc".
      ASSERT_TRUE(writeAll(path, "0123456789"));

      // Write empties the file.
      FS::FileRef file = FS::OpenFile(path, FS::File::Write);
      ASSERT_TRUE(file);
      // Checked before anything is written, so the size can only be 0 if the open itself emptied
      // the file.
      EXPECT_EQ(file->getSize(), 0u);
      file->write("abc", 3);
      file->close();

      // Read of an existing file; reading past the end reports EndOfFile.
      file = FS::OpenFile(path, FS::File::Read);
      char buffer[8] = {};
      // Eight bytes are asked for and three exist: the read returns what there is and sets the
      // status, so a short count is not an error by itself.
      EXPECT_EQ(file->read(buffer, 8), 3u);
      EXPECT_EQ(file->getStatus(), FS::FileNode::EndOfFile);
      EXPECT_EQ(std::string(buffer, 3), "abc");
      // Moving the position clears EndOfFile, so the file can be read again without reopening it.
      // The return value is the new position: 1 from the start, 3 - 1 = 2 from the end.
      EXPECT_EQ(file->setPosition(1, FS::File::Begin), 1u);
      EXPECT_EQ(file->getStatus(), FS::FileNode::Open);
      EXPECT_EQ(file->setPosition(1, FS::File::End), 2u); // counted back from the end
      file->close();
      EXPECT_EQ(file->getStatus(), FS::FileNode::Closed);

      // ReadWrite keeps the contents.
      file = FS::OpenFile(path, FS::File::ReadWrite);
      // One byte is written at position 1, replacing 'b' alone. An open that emptied the file
      // would have lost 'a' and 'c'.
      file->setPosition(1, FS::File::Begin);
      file->write("X", 1);
      file->close();
      EXPECT_EQ(readAll(path), "aXc");
   }
}

TEST_F(MountedVolumes, WriteAppendPositionDiffersByFileSystem)
{
   // The native file starts at 0 (callers move to the end); the memory file starts at the end.
   for (const auto& [root, expected] : {std::pair{"disk", "zzc"}, std::pair{"mem", "abczz"}})
   {
      const Path path(String(root) + ":/append.txt");
      ASSERT_TRUE(writeAll(path, "abc"));
      FS::FileRef file = FS::OpenFile(path, FS::File::WriteAppend);
      ASSERT_TRUE(file);
      // At position 0 the two bytes cover "ab" and leave "zzc"; at position 3 they follow "abc"
      // and give "abczz". Code that must append on both has to move to the end itself.
      file->write("zz", 2);
      file->close();
      EXPECT_EQ(readAll(path), expected) << root;
   }
}

TEST_F(MountedVolumes, MakeUniquePathCountsUp)
{
   for (const char* root : {"disk", "mem"})
   {
      const String dir = String(root) + ":/shots";
      // Makes the directory shots, which the writes below need.
      FS::CreatePath(Path(dir + "/x"));
      // The plain name is tried first and numbers start at 0. The call only proposes a path, so
      // the file has to be written before the next call moves on to another name.
      EXPECT_EQ(text(FS::MakeUniquePath(dir.utf8(), "shot", "png")), text(dir) + "/shot.png");
      writeAll(Path(dir + "/shot.png"), "1");
      EXPECT_EQ(text(FS::MakeUniquePath(dir.utf8(), "shot", "png")), text(dir) + "/shot0.png");
      writeAll(Path(dir + "/shot0.png"), "1");
      // A trailing '/' on the directory does not lead to a double one in the result.
      EXPECT_EQ(text(FS::MakeUniquePath((dir + "/").utf8(), "shot", "png")), text(dir) + "/shot1.png");
   }
}

TEST_F(MountedVolumes, FindByPattern)
{
   for (const char* root : {"disk", "mem"})
   {
      SCOPED_TRACE(root);
      const String base = String(root) + ":/";
      // The names cover an extension in upper case, a hidden file, a hidden directory and two
      // levels of nesting.
      for (const char* name : {"art/a.png", "art/b.PNG", "art/c.jpg", "art/.hidden.png", "art/sub/d.png",
                               "art/sub/deeper/e.png", "art/.git/f.png"})
      {
         FS::CreatePath(Path(base + name));
         ASSERT_TRUE(writeAll(Path(base + name), "x")) << name;
      }
      const std::string r = root;

      Vector<String> found;
      // Matching ignores case, so b.PNG counts, while .hidden.png is left out although it fits the
      // pattern. The return value is the number of matches.
      EXPECT_EQ(FS::FindByPattern(Path(base + "art/"), "*.png", false, found), 2);
      EXPECT_EQ(sorted(found), (std::vector<std::string>{r + ":/art/a.png", r + ":/art/b.PNG"}));

      found.clear();
      // Adds d.png and e.png from below; f.png stays out because the search does not enter .git.
      EXPECT_EQ(FS::FindByPattern(Path(base + "art/"), "*.png", true, found), 4);
      EXPECT_EQ(sorted(found), (std::vector<std::string>{r + ":/art/a.png", r + ":/art/b.PNG",
                                                          r + ":/art/sub/d.png", r + ":/art/sub/deeper/e.png"}));

      // Directories that match are listed with a trailing '/' when searching recursively.
      found.clear();
      FS::FindByPattern(Path(base + "art/"), "s*", true, found);
      EXPECT_EQ(sorted(found), (std::vector<std::string>{r + ":/art/sub/"}));

      found.clear();
      // With the last argument set, tabs separate several patterns. A file is listed once,
      // whichever pattern it fits.
      FS::FindByPattern(Path(base + "art/"), "*.jpg\t*.PNG", false, found, true);
      EXPECT_EQ(sorted(found), (std::vector<std::string>{r + ":/art/a.png", r + ":/art/b.PNG", r + ":/art/c.jpg"}));

      found.clear();
      // On the mount system itself the last argument asks for directories: the searched one is
      // listed with DIR in place of its root, and a subdirectory without a trailing '/'.
      FS::GetMountSystem()->findByPattern(Path(base + "art/sub/"), "*", false, found, true);
      EXPECT_EQ(sorted(found), (std::vector<std::string>{"DIR:/art/sub", r + ":/art/sub/d.png", r + ":/art/sub/deeper"}));

      // A search that cannot start gives -1, which keeps it apart from 0 for no matches.
      EXPECT_EQ(FS::FindByPattern(Path(base + "art/a.png"), "*", false, found), -1); // a file, not a directory
      EXPECT_EQ(FS::FindByPattern(Path(base + "nothing/"), "*", false, found), -1);
   }
}

TEST_F(MountedVolumes, ReadFileWholeAndEmpty)
{
   for (const char* root : {"disk", "mem"})
   {
      const Path empty(String(root) + ":/empty.bin");
      ASSERT_TRUE(writeAll(empty, ""));
      // Both start with values that cannot be right, to show that ReadFile sets them itself. An
      // empty file is a success with a null buffer, so there is nothing to free.
      void* buffer = reinterpret_cast<void*>(1);
      U32 size = 99;
      EXPECT_TRUE(FS::ReadFile(empty, buffer, size));
      EXPECT_EQ(buffer, nullptr);
      EXPECT_EQ(size, 0u);

      const Path full(String(root) + ":/text.txt");
      writeAll(full, "hello");
      // The last argument asks for a terminating zero, which the size of 5 does not count.
      EXPECT_TRUE(FS::ReadFile(full, buffer, size, true));
      EXPECT_EQ(size, 5u);
      EXPECT_STREQ(static_cast<char*>(buffer), "hello");
      dFree(buffer);

      // After dFree the pointer still holds its old value, so null here means that the failing
      // call cleared it.
      EXPECT_FALSE(FS::ReadFile(Path(String(root) + ":/none.txt"), buffer, size));
      EXPECT_EQ(buffer, nullptr);
   }
}

TEST_F(MountedVolumes, RedirectShowsADirectoryOfAnotherMount)
{
   fstest::writeHostFile(temp / "sub/inside.txt", "inside");
   fstest::writeHostFile(temp / "outside.txt", "outside");
   ASSERT_TRUE(FS::MountRedirect("r", Path("disk:/sub/")));
   EXPECT_STREQ(FS::GetFileSystem(Path("r:/inside.txt"))->getTypeStr().utf8(), "Redirect");

   EXPECT_EQ(readAll(Path("r:/inside.txt")), "inside");
   // Changes go through to the target: r:/made.txt is disk:/sub/made.txt, which the host then sees
   // as sub/made.txt.
   ASSERT_TRUE(writeAll(Path("r:/made.txt"), "made"));
   EXPECT_EQ(fstest::readHostFile(temp / "sub/made.txt"), "made");
   EXPECT_TRUE(FS::Rename(Path("r:/made.txt"), Path("r:/renamed.txt")));
   EXPECT_TRUE(fstest::hostExists(temp / "sub/renamed.txt"));
   EXPECT_TRUE(FS::Remove(Path("r:/renamed.txt")));
   EXPECT_FALSE(fstest::hostExists(temp / "sub/renamed.txt"));

   Path mapped;
   // The mapping follows both steps, from r:/inside.txt to disk:/sub/inside.txt and on to the host
   // path.
   EXPECT_TRUE(FS::GetFSPath(Path("r:/inside.txt"), mapped));
   EXPECT_EQ(text(mapped.getFullPath()), temp / "sub/inside.txt");

   // Nothing above the redirected directory is reachable through it.
   EXPECT_TRUE(FS::GetFileNode(Path("r:/../outside.txt")).isNull());
   // The climb starts after entering x, so looking for ".." at the front alone would not catch it.
   EXPECT_TRUE(FS::GetFileNode(Path("r:/x/../../outside.txt")).isNull());
   EXPECT_TRUE(FS::CreateFile(Path("r:/../new.txt")).isNull());
   EXPECT_FALSE(FS::Remove(Path("r:/../outside.txt")));
   EXPECT_TRUE(fstest::hostExists(temp / "outside.txt"));

   FS::Unmount(String("r"));
}

TEST_F(MountedVolumes, ReadOnlyFileSystemsRefuseChanges)
{
   FS::FileSystemRef readOnly = new ReadOnlyMemFileSystem("ro:/");
   FS::Mount("ro", readOnly);

   // Capturing has to begin before the refused calls, whose messages are checked below.
   ConsoleCapture console;
   EXPECT_TRUE(FS::CreateFile(Path("ro:/a.txt")).isNull());
   EXPECT_TRUE(FS::CreateDirectory(Path("ro:/d/")).isNull());
   // The file does not exist, yet the message is about the read-only file system: that check comes
   // before the lookup.
   EXPECT_FALSE(FS::Remove(Path("ro:/a.txt")));
   EXPECT_FALSE(FS::Rename(Path("ro:/a.txt"), Path("ro:/b.txt")));
   // Both sides can be written to, so the refusal here comes from their being different file
   // systems. It does not depend on mem:/a.txt existing.
   EXPECT_FALSE(FS::Rename(Path("mem:/a.txt"), Path("disk:/b.txt")));
   const std::string output = fstest::joined(console.texts());

   EXPECT_NE(output.find("MountSystem: Cannot create file ro:/a.txt, filesystem is read-only"), std::string::npos);
   EXPECT_NE(output.find("MountSystem: Cannot create directory ro:/d, filesystem is read-only"), std::string::npos);
   EXPECT_NE(output.find("MountSystem: Cannot remove path ro:/a.txt, filesystem is read-only"), std::string::npos);
   EXPECT_NE(output.find("MountSystem: Cannot rename path ro:/a.txt; source or target filesystem is read-only"),
             std::string::npos);
   EXPECT_NE(output.find("MountSystem: Cannot rename path mem:/a.txt to a different filesystem"), std::string::npos);

   // The answer is that of the file system behind the root; the path need not exist.
   EXPECT_TRUE(FS::IsReadOnly(Path("ro:/anything")));
   EXPECT_FALSE(FS::IsReadOnly(Path("mem:/anything")));
   FS::Unmount(readOnly);
}

TEST_F(MountedVolumes, RelativePathsUseTheCurrentDirectory)
{
   FS::CreatePath(Path("mem:/levels/x"));
   ASSERT_TRUE(FS::SetCwd(Path("mem:/levels/")));
   // Without a root or directory the path lands in mem:/levels, where the next line finds it by
   // its full name.
   ASSERT_TRUE(writeAll(Path("one.mis"), "1"));
   EXPECT_TRUE(FS::IsFile(Path("mem:/levels/one.mis")));
   // Steps up from levels to the root of the volume and down again.
   EXPECT_EQ(readAll(Path("../levels/one.mis")), "1");
}

TEST_F(MountedVolumes, ChecksumsAreCachedUntilTheFileChanges)
{
   const std::string data = fstest::pattern(3000);
   // CRC-32 running value from all ones, not inverted: the complement of zlib's CRC-32.
   const ToolResult python = runTool({"/usr/bin/python3", "-c",
                                      "import sys, zlib; print(~zlib.crc32(sys.stdin.buffer.read()) & 0xFFFFFFFF)"},
                                     data);
   // The mask in the script is needed because Python integers have no fixed width: ~ gives a
   // negative number until it is cut to 32 bits.
   ASSERT_EQ(python.exitCode, 0);
   const U32 expected = U32(std::stoul(python.output));

   for (const char* root : {"disk", "mem"})
   {
      SCOPED_TRACE(root);
      const Path path(String(root) + ":/sum.bin");
      ASSERT_TRUE(writeAll(path, data));
      EXPECT_EQ(FS::GetFileNode(path)->getChecksum(), expected);
      ASSERT_TRUE(writeAll(path, ""));
      EXPECT_EQ(FS::GetFileNode(path)->getChecksum(), 0xFFFFFFFFu); // the empty input
   }

   // A node keeps its checksum while the file's modification time stays behind the time it was cached.
   const Path path("disk:/cached.bin");
   ASSERT_TRUE(writeAll(path, data));
   // The cached value lives in the node, so this one is kept across the changes below instead of
   // being looked up again.
   FS::FileNodeRef node = FS::GetFileNode(path);
   EXPECT_EQ(node->getChecksum(), expected);
   // From here on the contents no longer fit the cached value, so the answer tells whether the
   // file was read again.
   ASSERT_TRUE(writeAll(path, "changed"));
   fstest::setHostModifiedTime(temp / "cached.bin", 1000000000L); // 2001
   EXPECT_EQ(node->getChecksum(), expected);
   fstest::setHostModifiedTime(temp / "cached.bin", 4102444800L); // 2100
   EXPECT_NE(node->getChecksum(), expected);
}

TEST_F(MountedVolumes, RedirectsThatLeadBackToThemselvesFailInsteadOfRecursing)
{
   // A redirect onto its own root, and two redirects onto each other.
   ASSERT_TRUE(FS::MountRedirect("loop", Path("loop:/a/")));
   // This succeeds although pong is not mounted yet: a redirect's target is looked up when it is
   // used, so a loop cannot be refused at this point.
   ASSERT_TRUE(FS::MountRedirect("ping", Path("pong:/")));
   ASSERT_TRUE(FS::MountRedirect("pong", Path("ping:/")));

   for (const char* name : {"loop:/file.txt", "ping:/file.txt"})
   {
      SCOPED_TRACE(name);
      EXPECT_TRUE(FS::GetFileNode(Path(name)).isNull());
      EXPECT_FALSE(writeAll(Path(name), "x"));
      EXPECT_FALSE(FS::Remove(Path(name)));
      Path mapped;
      // The result is judged by mapped, which has to stay empty when no real file system is
      // reached.
      FS::GetFSPath(Path(name), mapped);
      EXPECT_TRUE(mapped.isEmpty());
   }

   // A chain of a few redirects still reaches its file.
   fstest::writeHostFile(temp / "deep/inside.txt", "inside");
   ASSERT_TRUE(FS::MountRedirect("one", Path("disk:/deep/")));
   ASSERT_TRUE(FS::MountRedirect("two", Path("one:/")));
   ASSERT_TRUE(FS::MountRedirect("three", Path("two:/")));
   // Goes from three to two to one and then to disk:/deep/inside.txt, so stopping loops must not
   // forbid redirects onto redirects.
   EXPECT_EQ(readAll(Path("three:/inside.txt")), "inside");
}
