/*
 * Exercises the memory file system through its public interface: file growth and open modes,
 * directory listing, the node tree operations, name mapping, attributes and checksums. Each test
 * gets an empty file system, fills it through create and write, then looks paths up again with
 * resolve to see the stored state. Nodes are reference counted, and several tests hold a reference
 * across a rename or removal to show that it stays usable.
 */
#include "core/memVolume.h"

#include "fsTestSupport.h"

#include <gtest/gtest.h>

using namespace Varnok;
using fstest::text;

namespace
{
   class MemVolume : public ::testing::Test
   {
   protected:
      // Creates the file if needed and replaces its contents. The returned file is closed, and the
      // reference is null when create fails, for example because the parent directory does not
      // exist.
      FS::FileRef makeFile(const char* path, const std::string& contents)
      {
         FS::FileRef file = dynamicRefCast<FS::File>(fs->create(Path(path), FS::FileNode::File));
         if (file && file->open(FS::File::Write))
         {
            file->write(contents.data(), U32(contents.size()));
            file->close();
         }
         return file;
      }
      std::string contents(const char* path)
      {
         FS::FileRef file = dynamicRefCast<FS::File>(fs->resolve(Path(path)));
         if (!file || !file->open(FS::File::Read))
            return "<none>";
         std::string out(size_t(file->getSize()), 0);
         file->read(out.data(), U32(out.size()));
         file->close();
         return out;
      }

      // The test framework builds a new fixture for each test, so no files carry over.
      StrongRefPtr<Mem::MemFileSystem> fs = new Mem::MemFileSystem("mem:/");
   };
}

TEST_F(MemVolume, GrowsFilesPastTheFirstKilobyte)
{
   EXPECT_STREQ(fs->getTypeStr().utf8(), "Mem");
   EXPECT_EQ(fs->getChangeNotifier(), nullptr);
   const std::string data = fstest::pattern(5000);
   FS::FileRef file = dynamicRefCast<FS::File>(fs->create(Path("mem:/big.bin"), FS::FileNode::File));
   ASSERT_TRUE(file && file->open(FS::File::Write));
   // Seven writes of 700 bytes and a last one of 100. The second write covers bytes 700 to 1399
   // and so crosses the first kilobyte in the middle of a call.
   for (size_t at = 0; at < data.size(); at += 700)
      EXPECT_EQ(file->write(data.data() + at, U32(std::min<size_t>(700, data.size() - at))),
                std::min<size_t>(700, data.size() - at));
   file->close();
   EXPECT_EQ(contents("mem:/big.bin"), data);
}

TEST_F(MemVolume, OpenModesAndGaps)
{
   makeFile("mem:/a.txt", "old contents");
   FS::FileRef file = dynamicRefCast<FS::File>(fs->resolve(Path("mem:/a.txt")));
   ASSERT_TRUE(file->open(FS::File::WriteAppend));
   // Appending starts at the end of the twelve bytes already there.
   EXPECT_EQ(file->getPosition(), 12u);
   file->write("+", 1);
   file->close();
   EXPECT_EQ(contents("mem:/a.txt"), "old contents+");

   // Write empties the file; a write past the end leaves zeros, never the old bytes.
   ASSERT_TRUE(file->open(FS::File::Write));
   // The file is empty at this point, yet a position past its end is accepted. The write that
   // follows fills bytes 0 to 3 with zeros.
   EXPECT_EQ(file->setPosition(4, FS::File::Begin), 4u);
   file->write("z", 1);
   file->close();
   // The length must be given, since the literal begins with a zero byte and would otherwise make
   // an empty string.
   EXPECT_EQ(contents("mem:/a.txt"), std::string("\0\0\0\0z", 5));

   EXPECT_EQ(file->getPosition(), 0u); // closed
   // A closed file reads nothing and leaves the buffer alone, so null is acceptable here.
   EXPECT_EQ(file->read(nullptr, 4), 0u);
}

// Files and subdirectories are created in turn, so the expected order can't come from creation
// order alone. Directory paths work with or without the trailing slash.
TEST_F(MemVolume, ListsSubdirectoriesFirst)
{
   fs->create(Path("mem:/d/"), FS::FileNode::Directory);
   makeFile("mem:/d/f1.txt", "1");
   fs->create(Path("mem:/d/s1/"), FS::FileNode::Directory);
   makeFile("mem:/d/f2.txt", "22");
   fs->create(Path("mem:/d/s2"), FS::FileNode::Directory);
   makeFile("mem:/d/f3.txt", "333");

   FS::DirectoryRef dir = dynamicRefCast<FS::Directory>(fs->resolve(Path("mem:/d/")));
   ASSERT_TRUE(dir);
   FS::FileNode::Attributes entry;
   EXPECT_FALSE(dir->read(&entry)); // not open yet
   ASSERT_TRUE(dir->open());
   std::vector<std::string> names;
   // A false result marks the end of the listing.
   while (dir->read(&entry))
      names.push_back(text(entry.name) + ((entry.flags & FS::FileNode::Directory) ? "/" : ""));
   EXPECT_EQ(names, (std::vector<std::string>{"s1/", "s2/", "f1.txt", "f2.txt", "f3.txt"}));

   FS::FileNode::Attributes attributes;
   ASSERT_TRUE(dir->getAttributes(&attributes));
   EXPECT_EQ(attributes.flags, U32(FS::FileNode::Directory));
   // The directory's own attributes carry the full path without the trailing slash, while the
   // entries read above carry bare names.
   EXPECT_EQ(text(attributes.name), "mem:/d");
}

TEST_F(MemVolume, CreateResolveRemoveAndRename)
{
   EXPECT_TRUE(fs->create(Path("mem:/none/x.txt"), FS::FileNode::File).isNull()); // no parent
   // A mode that is neither file nor directory creates nothing.
   EXPECT_TRUE(fs->create(Path("mem:/x"), FS::FileNode::Mode(0)).isNull());
   makeFile("mem:/x.txt", "x");
   // An existing node comes back whatever kind is asked for.
   EXPECT_TRUE(dynamicRefCast<FS::File>(fs->create(Path("mem:/x.txt"), FS::FileNode::Directory)).isValid());

   fs->create(Path("mem:/other/"), FS::FileNode::Directory);
   EXPECT_TRUE(fs->rename(Path("mem:/x.txt"), Path("mem:/other/y.txt")));
   EXPECT_TRUE(fs->resolve(Path("mem:/x.txt")).isNull());
   EXPECT_EQ(contents("mem:/other/y.txt"), "x");
   // The earlier rename moved the node, so the old path no longer leads anywhere.
   EXPECT_FALSE(fs->rename(Path("mem:/x.txt"), Path("mem:/z.txt")));          // source gone
   makeFile("mem:/z.txt", "z");
   EXPECT_FALSE(fs->rename(Path("mem:/z.txt"), Path("mem:/other/y.txt")));    // target exists
   EXPECT_FALSE(fs->rename(Path("mem:/z.txt"), Path("mem:/missing/z.txt")));  // no target parent
   // Allowing this would make the directory its own ancestor and cut it off from the root.
   EXPECT_FALSE(fs->rename(Path("mem:/other"), Path("mem:/other/inner")));    // into itself

   // Removal takes a directory together with its contents: y.txt is still inside.
   EXPECT_TRUE(fs->remove(Path("mem:/other")));
   EXPECT_TRUE(fs->resolve(Path("mem:/other/y.txt")).isNull());
   EXPECT_FALSE(fs->remove(Path("mem:/other")));
}

// Removing a node takes it out of the tree, but its data lives on while a reference is held.
// Renaming changes the path that an open file reports.
TEST_F(MemVolume, OpenNodesOutliveRemovalAndRename)
{
   makeFile("mem:/keep.txt", "still here");
   FS::FileRef open = dynamicRefCast<FS::File>(fs->resolve(Path("mem:/keep.txt")));
   ASSERT_TRUE(open->open(FS::File::ReadWrite));

   EXPECT_TRUE(fs->rename(Path("mem:/keep.txt"), Path("mem:/moved.txt")));
   EXPECT_EQ(text(open->getName().getFullPath()), "mem:/moved.txt");

   EXPECT_TRUE(fs->remove(Path("mem:/moved.txt")));
   char buffer[16] = {};
   // The request is for 16 bytes but the file has 10, so the count returned is the short one.
   EXPECT_EQ(open->read(buffer, 16), 10u);
   EXPECT_EQ(std::string(buffer, 10), "still here");
   // The read left the position at the end, so this adds an eleventh byte to a file that has no
   // path any more.
   EXPECT_EQ(open->write("!", 1), 1u);
   EXPECT_TRUE(fs->resolve(Path("mem:/moved.txt")).isNull());

   // A directory removed while one of its files is open.
   fs->create(Path("mem:/dir/"), FS::FileNode::Directory);
   makeFile("mem:/dir/inner.txt", "inner");
   FS::FileRef inner = dynamicRefCast<FS::File>(fs->resolve(Path("mem:/dir/inner.txt")));
   // Both references must be taken before the removal, because resolve can't find the nodes
   // afterwards.
   FS::DirectoryRef dir = dynamicRefCast<FS::Directory>(fs->resolve(Path("mem:/dir/")));
   EXPECT_TRUE(fs->remove(Path("mem:/dir/")));
   ASSERT_TRUE(inner->open(FS::File::Read));
   EXPECT_EQ(inner->read(buffer, 16), 5u);
   ASSERT_TRUE(dir->open());
   FS::FileNode::Attributes entry;
   // The removed directory still lists its child, so removal does not empty it.
   EXPECT_TRUE(dir->read(&entry));
   EXPECT_EQ(text(entry.name), "inner.txt");
}

TEST_F(MemVolume, MapsToAndFromTheVolumeName)
{
   EXPECT_EQ(text(fs->mapTo(Path("mem:/a/b.txt")).getFullPath()), "mem:/a/b.txt");
   // The volume name matches in any letter case and is stripped with its slash. A path on another
   // volume gives an empty path.
   EXPECT_EQ(text(fs->mapFrom(Path("MEM:/a/b.txt")).getFullPath()), "a/b.txt");
   EXPECT_TRUE(fs->mapFrom(Path("other:/a/b.txt")).isEmpty());
}

TEST_F(MemVolume, AttributesAndChecksums)
{
   makeFile("mem:/c.bin", "abc");
   FS::FileNodeRef node = fs->resolve(Path("mem:/c.bin"));
   FS::FileNode::Attributes attributes;
   ASSERT_TRUE(node->getAttributes(&attributes));
   EXPECT_EQ(attributes.flags, U32(FS::FileNode::File));
   EXPECT_EQ(attributes.size, 3u);
   EXPECT_EQ(text(attributes.name), "mem:/c.bin");
   EXPECT_GT(attributes.mtime, Time());
   EXPECT_EQ(node->getChecksum(), ~0x352441C2u); // CRC-32 of "abc", left uninverted
}
