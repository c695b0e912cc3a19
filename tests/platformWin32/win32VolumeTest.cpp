/*
 * Checks the native volume against a real directory tree: which paths it accepts, how it matches
 * names in another letter case, and what its files, directories and attributes report. The
 * volume's root lies one level below a temporary directory, next to a file that must stay out of
 * reach. The tests prepare the tree with direct host calls and look at it through the volume, or
 * act through the volume and look at the host. A file node from create touches nothing on disk
 * until it is opened, so host errors show in open and then in getStatus.
 */
#include "platformWin32/win32Volume.h"

#include "core/fsTestSupport.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Varnok;
using fstest::text;

namespace
{
   class NativeVolume : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         fstest::writeHostFile(outside / "secret.txt", "secret");
         // The volume object is made before its root directory exists, so the constructor must not
         // depend on finding it.
         fs = new Win32::Win32FileSystem(String(volumeDir.c_str()));
         std::filesystem::create_directories(volumeDir);
      }

      fstest::TempDir outside;
      // Initialized from outside, so it has to be declared after it. Members are destroyed in
      // reverse order, which releases the volume before the temporary directory.
      const std::string volumeDir = outside / "volume";
      StrongRefPtr<Win32::Win32FileSystem> fs;
   };
}

TEST_F(NativeVolume, PathsThatClimbAboveTheRootAreRefused)
{
   EXPECT_STREQ(fs->getTypeStr().utf8(), "Win32");
   // Most of these end one level above the root, where secret.txt lies: "v:/a/../../secret.txt"
   // goes down one and up two, and "." does not count as a level.
   const char* escapes[] = {"v:/../secret.txt", "v:../secret.txt", "v:/a/../../secret.txt", "v:/./../secret.txt",
                            "v:/..."}; // the last names a file called ".."
   for (const char* escape : escapes)
   {
      SCOPED_TRACE(escape);
      const Path path(escape);
      // secret.txt exists on the host, so a null result for its paths comes from the refusal and
      // not from a missing file.
      EXPECT_TRUE(fs->resolve(path).isNull());
      EXPECT_TRUE(fs->create(path, FS::FileNode::File).isNull());
      EXPECT_TRUE(fs->create(path, FS::FileNode::Directory).isNull());
      EXPECT_FALSE(fs->remove(path));
      EXPECT_FALSE(fs->rename(path, Path("v:/stolen.txt")));
      EXPECT_TRUE(fs->mapTo(path).isEmpty());
   }
   // Read directly from the host: none of the create, remove and rename attempts may have touched
   // the file.
   EXPECT_EQ(fstest::readHostFile(outside / "secret.txt"), "secret");

   // ".." that stays inside the volume is fine.
   fstest::writeHostFile(volumeDir + "/b.txt", "b");
   // There is no directory "a" on disk. The path is reduced to "/b.txt" as text first; the host
   // itself would fail on the missing "a".
   EXPECT_TRUE(fs->resolve(Path("v:/a/../b.txt")).isValid());
}

TEST_F(NativeVolume, LookupsFallBackToOtherLetterCase)
{
   fstest::writeHostFile(volumeDir + "/Art/Shapes/Tree.DTS", "tree");
   FS::FileRef file = dynamicRefCast<FS::File>(fs->resolve(Path("v:/art/shapes/tree.dts")));
   ASSERT_TRUE(file);
   ASSERT_TRUE(file->open(FS::File::Read));
   char buffer[8] = {};
   EXPECT_EQ(file->read(buffer, 8), 4u);
   EXPECT_EQ(std::string(buffer, 4), "tree");
   // The mapped path carries the spelling found on disk for each directory and for the file, not
   // the one asked for.
   EXPECT_EQ(text(fs->mapTo(Path("v:/ART/shapes/TREE.dts")).getFullPath()), volumeDir + "/Art/Shapes/Tree.DTS");

   // A new file in an existing directory of another case lands in that directory.
   FS::FileRef created = dynamicRefCast<FS::File>(fs->create(Path("v:/ART/new.txt"), FS::FileNode::File));
   ASSERT_TRUE(created && created->open(FS::File::Write));
   created->write("n", 1);
   created->close();
   // No "ART" exists on the host, so without the match to "Art" the open above would have failed.
   EXPECT_TRUE(fstest::hostExists(volumeDir + "/Art/new.txt"));

   // The exact spelling wins when it exists.
   fstest::writeHostFile(volumeDir + "/art/exact.txt", "exact");
   // "Art" and "art" now stand side by side, so a lookup that took the first match regardless of
   // case could end in the wrong one.
   EXPECT_EQ(text(fs->mapTo(Path("v:/art/exact.txt")).getFullPath()), volumeDir + "/art/exact.txt");
}

TEST_F(NativeVolume, DirectoryListings)
{
   fstest::writeHostFile(volumeDir + "/d/one.txt", "12345");
   std::filesystem::create_directories(volumeDir + "/d/sub");
   std::filesystem::create_directories(volumeDir + "/empty");

   FS::DirectoryRef dir = dynamicRefCast<FS::Directory>(fs->resolve(Path("v:/d/")));
   ASSERT_TRUE(dir);
   EXPECT_FALSE(dir->read(nullptr)); // not open yet
   ASSERT_TRUE(dir->open());
   // The host lists entries in no fixed order, so they are collected by name before they are
   // checked.
   std::map<std::string, FS::FileNode::Attributes> entries;
   FS::FileNode::Attributes entry;
   while (dir->read(&entry))
      entries[text(entry.name)] = entry;
   // read returns false both at the end and on failure; the status tells which it was.
   EXPECT_EQ(dir->getStatus(), FS::FileNode::EndOfFile);
   // Just the file and the sub folder: the host's "." and ".." entries are left out.
   ASSERT_EQ(entries.size(), 2u);
   // The mask keeps the two type bits, so other flags such as ReadOnly do not disturb the
   // comparison.
   EXPECT_EQ(entries["one.txt"].flags & (FS::FileNode::File | FS::FileNode::Directory), U32(FS::FileNode::File));
   EXPECT_EQ(entries["one.txt"].size, 5u);
   EXPECT_EQ(entries["sub"].flags & (FS::FileNode::File | FS::FileNode::Directory), U32(FS::FileNode::Directory));
   EXPECT_FALSE(dir->read(&entry)); // stays at the end
   EXPECT_TRUE(dir->close());

   FS::DirectoryRef empty = dynamicRefCast<FS::Directory>(fs->resolve(Path("v:/empty/")));
   ASSERT_TRUE(empty && empty->open());
   EXPECT_FALSE(empty->read(&entry));
   EXPECT_EQ(empty->getStatus(), FS::FileNode::EndOfFile);

   // A directory that went away between resolving and opening.
   std::filesystem::remove(volumeDir + "/empty");
   // The node outlives the directory it names. open asks the host again, so the loss shows as a
   // failed open with a status.
   EXPECT_FALSE(empty->open());
   EXPECT_EQ(empty->getStatus(), FS::FileNode::NoSuchFile);
}

TEST_F(NativeVolume, AttributesComeFromTheHost)
{
   fstest::writeHostFile(volumeDir + "/t.bin", std::string(1234, 'x'));
   fstest::setHostModifiedTime(volumeDir + "/t.bin", 1500000000L);
   FS::FileNodeRef node = fs->resolve(Path("v:/t.bin"));
   ASSERT_TRUE(node);
   FS::FileNode::Attributes attributes;
   ASSERT_TRUE(node->getAttributes(&attributes));
   EXPECT_EQ(attributes.size, 1234u);
   // A resolved node reports its full volume path as the name, whereas an entry read from a
   // directory carries the bare name, such as "one.txt".
   EXPECT_EQ(text(attributes.name), "v:/t.bin");
   // The time counts units of 10 microseconds, 100000 to the second: (1500000000 + 62135683200) *
   // 100000 = 6363568320000000.
   EXPECT_EQ(attributes.mtime.getInternalRepresentation(), (1500000000LL + 62135683200LL) * 100000);
   EXPECT_EQ(attributes.flags & FS::FileNode::File, U32(FS::FileNode::File));
   if (geteuid() != 0) // the superuser may write anything
   {
      chmod((volumeDir + "/t.bin").c_str(), 0444);
      ASSERT_TRUE(node->getAttributes(&attributes));
      EXPECT_TRUE(attributes.flags & FS::FileNode::ReadOnly);
   }

   std::filesystem::remove(volumeDir + "/t.bin");
   // Attributes are read from the host on each call, so the same node notices that its file is
   // gone. getSize can only answer 0, which an empty file would give as well.
   EXPECT_FALSE(node->getAttributes(&attributes));
   EXPECT_EQ(node->getSize(), 0u);
}

TEST_F(NativeVolume, OnlyFilesAndDirectoriesResolve)
{
   ASSERT_EQ(mkfifo((volumeDir + "/pipe").c_str(), 0666), 0);
   EXPECT_TRUE(fs->resolve(Path("v:/pipe")).isNull());

   // A node made for that name does not block opening the pipe and refuses it.
   FS::FileRef node = dynamicRefCast<FS::File>(fs->create(Path("v:/pipe"), FS::FileNode::File));
   ASSERT_TRUE(node);
   // A plain open of a pipe waits until the other end is opened, and nobody does so here; a
   // blocking open would hang the test.
   EXPECT_FALSE(node->open(FS::File::Read));
   EXPECT_FALSE(node->open(FS::File::Write));

   // A directory is no file either.
   std::filesystem::create_directories(volumeDir + "/dir");
   // create does not look at what is on disk under the name, so it returns a file node for a
   // directory; the open finds the mismatch.
   FS::FileRef dirAsFile = dynamicRefCast<FS::File>(fs->create(Path("v:/dir"), FS::FileNode::File));
   EXPECT_FALSE(dirAsFile->open(FS::File::Read));
   EXPECT_EQ(dirAsFile->getStatus(), FS::FileNode::AccessDenied);
   EXPECT_FALSE(dirAsFile->open(FS::File::Write));
   EXPECT_EQ(dirAsFile->getStatus(), FS::FileNode::AccessDenied);
}

TEST_F(NativeVolume, FileOperationsReportTheirStatus)
{
   FS::FileRef file = dynamicRefCast<FS::File>(fs->create(Path("v:/f.txt"), FS::FileNode::File));
   ASSERT_TRUE(file);
   EXPECT_EQ(file->getStatus(), FS::FileNode::Closed);
   EXPECT_FALSE(fstest::hostExists(volumeDir + "/f.txt")); // nothing happens on disk before the open
   char byte;
   // On a file that is not open, read, write and getPosition all answer 0.
   EXPECT_EQ(file->read(&byte, 1), 0u);
   EXPECT_EQ(file->write("x", 1), 0u);
   EXPECT_EQ(file->getPosition(), 0u);

   ASSERT_TRUE(file->open(FS::File::Write));
   EXPECT_EQ(file->write("ab", 2), 2u);
   EXPECT_EQ(file->write("c", 0), 0u);
   EXPECT_EQ(file->getPosition(), 2u);
   // End counts back from the size, 2 - 5 = -3. The returned 0 is also a valid position, so a
   // caller has to look at the status to see the failure.
   EXPECT_EQ(file->setPosition(5, FS::File::End), 0u); // before the start
   EXPECT_EQ(file->getStatus(), FS::FileNode::UnknownError);
   // The failed move did not close the file: the next good one works and sets the status back to
   // Open.
   EXPECT_EQ(file->setPosition(1, FS::File::Begin), 1u);
   EXPECT_EQ(file->getStatus(), FS::FileNode::Open);
   EXPECT_TRUE(file->close());

   FS::FileRef missing = dynamicRefCast<FS::File>(fs->create(Path("v:/no/such/dir/f.txt"), FS::FileNode::File));
   // Opening for writing does not create missing parent directories.
   EXPECT_FALSE(missing->open(FS::File::ReadWrite));
   EXPECT_EQ(missing->getStatus(), FS::FileNode::NoSuchFile);
}

TEST_F(NativeVolume, MapFromStripsTheRoot)
{
   // The mapping works on the text of the path; no such file was written.
   EXPECT_EQ(text(fs->mapFrom(Path(String((volumeDir + "/a/b.txt").c_str()))).getFullPath()), "/a/b.txt");
   std::string upper = volumeDir;
   for (char& c : upper)
      c = char(toupper(c));
   // The root is compared without regard to letter case, while the part after it is kept as given.
   EXPECT_EQ(text(fs->mapFrom(Path(String((upper + "/a/b.txt").c_str()))).getFullPath()), "/a/b.txt");
   EXPECT_TRUE(fs->mapFrom(Path("/elsewhere/a.txt")).isEmpty());
}

TEST_F(NativeVolume, RemoveAndRenameOnTheHost)
{
   fstest::writeHostFile(volumeDir + "/full/x.txt", "x");
   EXPECT_FALSE(fs->remove(Path("v:/full"))); // not empty
   // The rename moves the file to another directory, which leaves "full" empty so that it can now
   // be removed.
   EXPECT_TRUE(fs->rename(Path("v:/full/x.txt"), Path("v:/y.txt")));
   EXPECT_TRUE(fs->remove(Path("v:/full")));
   EXPECT_FALSE(fs->remove(Path("v:/full")));
   EXPECT_EQ(fstest::readHostFile(volumeDir + "/y.txt"), "x");
   // Unlike a file, a directory is made on the host at once, which is why the same call fails the
   // second time.
   EXPECT_TRUE(fs->create(Path("v:/made/"), FS::FileNode::Directory).isValid());
   EXPECT_TRUE(fs->create(Path("v:/made/"), FS::FileNode::Directory).isNull()); // exists already
   // A mode that asks for neither a file nor a directory gives no node.
   EXPECT_TRUE(fs->create(Path("v:/x"), FS::FileNode::Mode(0)).isNull());
}
