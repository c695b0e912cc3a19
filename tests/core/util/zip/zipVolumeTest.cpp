/*
 * Mounts zip archives as the volume "pk" and checks what the file system layer shows of them:
 * contents, listings, attributes, refused writes, damaged data and odd names. The archives lie on
 * the "zt" volume of the base fixture, so "pk" sits on top of "zt" and is unmounted first. Tests
 * read whole files through FileStream, use file nodes where partial reads, seeks or status matter,
 * and run one script straight from the mount. Entries are made by the outside zip tool or by
 * python, so the expected results do not depend on the program's own zip writer.
 */
#include "core/util/zip/zipVolume.h"

#include "../../../console/consoleCapture.h"
#include "zipTestSupport.h"

#include <algorithm>
#include <functional>

using namespace ziptest;
using namespace Varnok;

namespace
{
   class ZipVolumes : public ZipFiles
   {
   protected:
      void SetUp() override
      {
         ZipFiles::SetUp();
         fstest::writeHostFile(host("src/x.txt"), "the x file\n");
         fstest::writeHostFile(host("src/scripts/main.cs"), "echo(\"from the zip\");\n");
         fstest::writeHostFile(host("src/scripts/big.dat"), fstest::pattern(100000));
         fstest::writeHostFile(host("src/scripts/stored.dat"), fstest::pattern(30000));
         std::filesystem::create_directories(host("art"));
         // The files are named one by one, so the archive gets no entry for the scripts directory
         // itself. The volume has to derive that directory from the paths of the files in it.
         ASSERT_EQ(runZipIn(host("src"), {"-r", "../art/pack.zip", "x.txt", "scripts/main.cs", "scripts/big.dat"})
                      .exitCode,
                   0);
         // A second run adds to the same archive, with -0 storing the data uncompressed. The tests
         // thus have a deflated and a stored entry to read.
         ASSERT_EQ(runZipIn(host("src"), {"-0", "../art/pack.zip", "scripts/stored.dat"}).exitCode, 0);
      }
      void TearDown() override
      {
         // Null when a test did not mount anything or has already dropped its reference.
         if (zipfs)
            FS::Unmount(zipfs);
         ZipFiles::TearDown();
      }

      // A failed assertion in here returns from this helper only; the calling test carries on.
      void mount(bool fakeRoot = false)
      {
         zipfs = new ZipFileSystem(vfs("art/pack.zip").c_str(), fakeRoot);
         ASSERT_TRUE(FS::Mount("pk", zipfs));
      }

      // A whole file through a FileStream on the mount.
      static std::string readFile(const char* path)
      {
         FileStream stream;
         if (!stream.open(path, FileStream::Read))
            return "<null>";
         // The whole file is asked for in one read, so an error found at the last byte turns the
         // entire result into "<error>". A file of size 0 gives an empty string without any read.
         const U32 size = stream.getStreamSize();
         std::string data(size, 0);
         if (size && !stream.readBytes(size, data.data()))
            return "<error>";
         return data;
      }

      // The names and flags of a directory's listing, sorted.
      static std::vector<std::string> list(const char* path)
      {
         // Each item reads name:flags:size. A directory that does not open gives "<null>", which
         // differs from the empty list of a directory without entries. Sorting frees the tests
         // from the order of the listing.
         std::vector<std::string> out;
         FS::DirectoryRef dir = FS::OpenDirectory(Path(path));
         if (!dir)
            return {"<null>"};
         FS::FileNode::Attributes a;
         while (dir->read(&a))
            out.push_back(fstest::text(a.name) + ":" + std::to_string(a.flags) + ":" + std::to_string(a.size));
         dir->close();
         std::sort(out.begin(), out.end());
         return out;
      }

      // Keeps the mounted file system so that TearDown can unmount it.
      FS::FileSystemRef zipfs;
   };
}

TEST_F(ZipVolumes, FilesReadStraightOutOfTheArchive)
{
   mount();
   EXPECT_EQ(zipfs->getTypeStr(), "Zip");
   EXPECT_TRUE(zipfs->isReadOnly());
   EXPECT_EQ(readFile("pk:/x.txt"), "the x file\n");
   EXPECT_EQ(readFile("pk:/scripts/big.dat"), fstest::pattern(100000));
   // Names match without regard to letter case.
   EXPECT_EQ(readFile("pk:/Scripts/STORED.dat"), fstest::pattern(30000));
   EXPECT_EQ(readFile("pk:/missing.txt"), "<null>");

   // The root, with or without its slash; one leading slash or none names the same file.
   FS::FileNodeRef root = zipfs->resolve(Path("pk:/"));
   ASSERT_TRUE(dynamicRefCast<FS::Directory>(root));
   EXPECT_TRUE(dynamicRefCast<FS::Directory>(zipfs->resolve(Path("pk:"))));
   EXPECT_TRUE(dynamicRefCast<FS::File>(zipfs->resolve(Path("scripts/main.cs"))));
   EXPECT_TRUE(dynamicRefCast<FS::File>(zipfs->resolve(Path("/scripts/main.cs"))));
   EXPECT_TRUE(FS::IsDirectory(Path("pk:/scripts")));
   EXPECT_TRUE(FS::IsFile(Path("pk:/scripts/main.cs")));

   // A listing gives flags 33 for a file and 34 for a directory, with size 0. GetFileAttributes
   // below gives 49 and 50, 16 more in both cases, and the real size of the file.
   EXPECT_EQ(list("pk:/"), (std::vector<std::string>{"scripts:34:0", "x.txt:33:0"}));
   EXPECT_EQ(list("pk:/scripts"),
             (std::vector<std::string>{"big.dat:33:0", "main.cs:33:0", "stored.dat:33:0"}));

   FS::FileNode::Attributes a;
   ASSERT_TRUE(FS::GetFileAttributes(Path("pk:/scripts/big.dat"), &a));
   EXPECT_EQ(a.flags, 49u);
   EXPECT_EQ(a.size, 100000u);
   ASSERT_TRUE(FS::GetFileAttributes(Path("pk:/scripts"), &a));
   EXPECT_EQ(a.flags, 50u);

   Vector<String> found;
   FS::FindByPattern(Path("pk:/"), "*.dat", true, found);
   // big.dat and stored.dat, both found below scripts because the search goes into subdirectories.
   EXPECT_EQ(found.size(), 2u);
}

TEST_F(ZipVolumes, ModificationTimesAreTheEntriesDosTimes)
{
   mount();
   // Python reads the time from the archive, not from the source file. DOS times count in steps of
   // two seconds, so a comparison with the file on disk could be off by one.
   const std::string python =
      runTool({Python, "-c",
               "import sys,zipfile;print(*zipfile.ZipFile(sys.argv[1]).getinfo('scripts/main.cs').date_time)",
               host("art/pack.zip")})
         .output;
   FS::FileNode::Attributes a;
   ASSERT_TRUE(FS::GetFileAttributes(Path("pk:/scripts/main.cs"), &a));
   S32 year, month, day, hour, minute, second;
   a.mtime.get(&year, &month, &day, &hour, &minute, &second, nullptr);
   EXPECT_EQ(python, std::to_string(year) + " " + std::to_string(month) + " " + std::to_string(day) + " " +
                        std::to_string(hour) + " " + std::to_string(minute) + " " + std::to_string(second) + "\n");
   // The access time simply repeats the modification time.
   EXPECT_EQ(a.atime, a.mtime);
}

TEST_F(ZipVolumes, NodesReadToTheEndAndSeekOnlyFromTheStart)
{
   mount();
   for (const char* path : {"pk:/scripts/big.dat", "pk:/scripts/stored.dat"})
   {
      FS::FileRef file = dynamicRefCast<FS::File>(FS::GetFileNode(Path(path)));
      ASSERT_TRUE(file) << path;
      ASSERT_TRUE(file->open(FS::File::Read));
      const U32 size = U32(file->getSize());
      // The extra 100 bytes leave room for a read that asks for more than remains.
      std::vector<char> buffer(size + 100);
      // For big.dat this takes 99990 bytes, which leaves 10 for the next read that asks for 100.
      EXPECT_EQ(file->read(buffer.data(), size - 10), size - 10);
      EXPECT_EQ(file->read(buffer.data(), 100), 10u); // fewer than asked at the end
      // Seeks relative to the current place or to the end are refused with 0.
      EXPECT_EQ(file->setPosition(5, FS::File::Current), 0u);
      EXPECT_EQ(file->setPosition(5, FS::File::End), 0u);
      // Goes backwards from the end. Deflated data cannot be entered in the middle, so this is the
      // harder case for big.dat; the four bytes read next prove that the position is real and not
      // just a number.
      EXPECT_EQ(file->setPosition(1000, FS::File::Begin), 1000u);
      EXPECT_EQ(file->getPosition(), 1000u);
      EXPECT_EQ(file->read(buffer.data(), 4), 4u);
      EXPECT_EQ(std::string(buffer.data(), 4), fstest::pattern(size).substr(1000, 4));
      EXPECT_EQ(file->getStatus(), FS::FileNode::Open);
      EXPECT_TRUE(file->close());
      EXPECT_EQ(file->getStatus(), FS::FileNode::Closed);
      // Reading the file again takes a new node from GetFileNode.
      EXPECT_FALSE(file->open(FS::File::Read)); // a closed node stays closed
   }
}

TEST_F(ZipVolumes, TwoFilesReadInTurn)
{
   mount();
   // Both entry streams share the archive's file; each keeps its own place in it.
   FileStream a, b;
   ASSERT_TRUE(a.open("pk:/scripts/big.dat", FileStream::Read));
   ASSERT_TRUE(b.open("pk:/scripts/stored.dat", FileStream::Read));
   std::string da, db;
   // 777 divides neither size, so both files end on a short piece: big.dat takes 128 full reads
   // and one of 544 bytes, stored.dat 38 full reads and one of 474.
   char buffer[777];
   // 200 rounds are enough for the 129 reads of the longer file. The two alternate for 39 rounds,
   // then big.dat goes on alone.
   for (int i = 0; i < 200; ++i)
   {
      if (a.getPosition() < a.getStreamSize())
      {
         // Asking for no more than what is left means that append does not pick up old bytes from
         // the buffer.
         const U32 n = std::min<U32>(sizeof(buffer), a.getStreamSize() - a.getPosition());
         ASSERT_TRUE(a.readBytes(n, buffer));
         da.append(buffer, n);
      }
      if (b.getPosition() < b.getStreamSize())
      {
         const U32 n = std::min<U32>(sizeof(buffer), b.getStreamSize() - b.getPosition());
         ASSERT_TRUE(b.readBytes(n, buffer));
         db.append(buffer, n);
      }
   }
   EXPECT_EQ(da, fstest::pattern(100000));
   EXPECT_EQ(db, fstest::pattern(30000));
}

TEST_F(ZipVolumes, MountedArchivesAreReadOnly)
{
   mount();
   ConsoleCapture console;
   FS::FileRef file = dynamicRefCast<FS::File>(FS::GetFileNode(Path("pk:/x.txt")));
   ASSERT_TRUE(file);
   EXPECT_FALSE(file->open(FS::File::Write));
   EXPECT_TRUE(console.contains("ZipFileSystem: Write access denied for file pk:/x.txt"));
   // The refused open leaves the node closed, and a write to it takes 0 bytes.
   EXPECT_EQ(file->write("abc", 3), 0u);

   FileStream stream;
   EXPECT_FALSE(stream.open("pk:/x.txt", FileStream::Write));
   EXPECT_FALSE(FS::CreateFile(Path("pk:/new.txt")));
   EXPECT_FALSE(FS::Remove(Path("pk:/x.txt")));
   EXPECT_FALSE(FS::Rename(Path("pk:/x.txt"), Path("pk:/y.txt")));
   // The entry still reads the same after all the refused changes.
   EXPECT_EQ(readFile("pk:/x.txt"), "the x file\n");
}

TEST_F(ZipVolumes, FakeRootShowsTheArchiveAsADirectory)
{
   mount(true);
   // The fake root is the archive's path without volume and extension: "zt:/art/pack.zip" gives
   // "art/pack".
   EXPECT_EQ(fstest::text(static_cast<ZipFileSystem*>(zipfs.getPointer())->getFakeRoot()), "art/pack");
   // The root lists one directory whose name contains the slash; there is no separate "art" level.
   // Paths work both with this prefix and without it.
   EXPECT_EQ(list("pk:/"), (std::vector<std::string>{"art/pack:34:0"}));
   EXPECT_EQ(readFile("pk:/art/pack/x.txt"), "the x file\n");
   EXPECT_EQ(readFile("pk:/x.txt"), "the x file\n");
   EXPECT_EQ(readFile("pk:/art/pack/scripts/main.cs"), "echo(\"from the zip\");\n");
   EXPECT_EQ(list("pk:/art/pack"), (std::vector<std::string>{"scripts:34:0", "x.txt:33:0"}));
   EXPECT_TRUE(dynamicRefCast<FS::Directory>(zipfs->resolve(Path("pk:/art/pack/"))));
}

TEST_F(ZipVolumes, FilesThatAreNotArchives)
{
   // Overwrites the good archive from SetUp before anything is mounted.
   fstest::writeHostFile(host("art/pack.zip"), "not an archive at all");
   ConsoleCapture console;
   mount();
   // Mounting succeeds even so, and the root opens as an empty directory; a failure to open it
   // would show as "<null>".
   EXPECT_EQ(list("pk:/"), std::vector<std::string>{});
   EXPECT_TRUE(console.contains("ZipFileSystem: failed to open zip archive zt:/art/pack.zip"));
   EXPECT_EQ(readFile("pk:/x.txt"), "<null>");

   // A zip file that is missing: nothing resolves, not even the root.
   FS::Unmount(zipfs);
   zipfs = new ZipFileSystem(vfs("art/none.zip").c_str());
   FS::Mount("pk", zipfs);
   EXPECT_FALSE(zipfs->resolve(Path("pk:/")));
}

TEST_F(ZipVolumes, OpenFilesOutliveTheMount)
{
   mount();
   FS::FileRef file = dynamicRefCast<FS::File>(FS::GetFileNode(Path("pk:/scripts/big.dat")));
   ASSERT_TRUE(file);
   FS::Unmount(zipfs);
   // Drops the test's last reference before the file is opened, so the node itself must keep alive
   // what it reads from. It also stops TearDown from unmounting a second time.
   zipfs = nullptr;
   ASSERT_TRUE(file->open(FS::File::Read));
   char buffer[16];
   EXPECT_EQ(file->read(buffer, 16), 16u);
   EXPECT_EQ(std::string(buffer, 16), fstest::pattern(16));
}

TEST_F(ZipVolumes, ScriptsRunFromTheMountedArchive)
{
   fstest::writeHostFile(host("src/scripts/run.cs"),
                         "$ZipVolumeTest::ran = \"from the zip\";\n"
                         "function zipVolumeTestDouble(%x) { return %x * 2; }\n");
   // Added before mount(), so the entry is in the archive when the volume opens it.
   ASSERT_EQ(runZipIn(host("src"), {"../art/pack.zip", "scripts/run.cs"}).exitCode, 0);
   mount();
   // Cleared first, so the value checked below can come only from this run of the script.
   Con::setVariable("$ZipVolumeTest::ran", "");
   EXPECT_STREQ(Con::evaluate("return exec(\"pk:/scripts/run.cs\");"), "1");
   EXPECT_STREQ(Con::getVariable("$ZipVolumeTest::ran"), "from the zip");
   EXPECT_STREQ(Con::evaluate("return zipVolumeTestDouble(21);"), "42");
   // exec writes no compiled file next to a script in a read-only archive, and does not need one.
   EXPECT_FALSE(FS::IsFile(Path("pk:/scripts/run.cs.dso")));
}

TEST_F(ZipVolumes, AMountedEntryReadToItsEndMustMatchItsCrc)
{
   // Python's own verdict confirms that the damage is in place before the volume is tested against
   // it.
   ASSERT_EQ(writeDamagedZip(host("art/crc.zip")), "good.txt ok\nstored.txt bad\ndeflated.txt bad\nempty.txt bad\n");
   zipfs = new ZipFileSystem(vfs("art/crc.zip").c_str(), false);
   ASSERT_TRUE(FS::Mount("pk", zipfs));
   EXPECT_EQ(readFile("pk:/good.txt"), std::string(5000, 'g'));
   ConsoleCapture console;
   // One flipped byte at offset 1000 spoils the whole read of 5120 bytes, since the CRC can be
   // judged only at the end.
   EXPECT_TRUE(readFile("pk:/stored.txt") == "<error>");
   EXPECT_TRUE(console.contains("ZipArchive::readFile - zt:/art/crc.zip: CRC failure reading file stored.txt"));

   // Read in pieces, the piece that reaches the end fails.
   FS::FileRef file = dynamicRefCast<FS::File>(FS::GetFileNode(Path("pk:/deflated.txt")));
   ASSERT_TRUE(file);
   ASSERT_TRUE(file->open(FS::File::Read));
   std::vector<char> buffer(4000);
   // The entry holds 14 * 400 = 5600 bytes. The first 4000 are delivered as the end is not reached
   // yet; the second read would deliver the other 1600, but it reaches the end, finds the CRC
   // wrong and returns 0.
   EXPECT_EQ(file->read(buffer.data(), 4000), 4000u);
   EXPECT_EQ(file->read(buffer.data(), 4000), 0u);
   EXPECT_EQ(file->getStatus(), FS::FileNode::UnknownError);
}

TEST_F(ZipVolumes, AWalkOfAnArchiveWithDotNamesEnds)
{
   static const char* script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for name in ['', '.', '..', './a.txt', '../b.txt', '/c.txt', 'd//e.txt', 'f/./g.txt', 'sub/ok.txt']:
        z.writestr(zipfile.ZipInfo(name), b'x')
)";
   ASSERT_EQ(runTool({Python, "-c", script, host("art/dots.zip")}).exitCode, 0);
   zipfs = new ZipFileSystem(vfs("art/dots.zip").c_str(), false);
   ASSERT_TRUE(FS::Mount("pk", zipfs));

   // Everything below the root, depth first; a walk that meets itself would go on past any bound.
   std::vector<std::string> seen;
   // A std::function, because the lambda has to call itself by name.
   std::function<void(const std::string&, int)> walk = [&](const std::string& path, int depth) {
      // The deepest good path lies one directory below the root, so a depth above 6 means a loop.
      // The marker then makes the final comparison fail instead of letting the recursion run on.
      if (depth > 6)
      {
         seen.push_back("<too deep>");
         return;
      }
      FS::DirectoryRef dir = FS::OpenDirectory(Path(path.c_str()));
      if (!dir)
         return;
      FS::FileNode::Attributes a;
      while (dir->read(&a))
      {
         // "pk:/" already ends in a slash and gets none added; "pk:/sub" does.
         const std::string child = path + (path.back() == '/' ? "" : "/") + fstest::text(a.name);
         seen.push_back(child);
         if (a.flags & FS::FileNode::Directory)
            walk(child, depth + 1);
      }
      dir->close();
   };
   walk("pk:/", 0);
   std::sort(seen.begin(), seen.end());
   // The other eight names each have an empty, "." or ".." part and are left out entirely: not
   // even "d" or "f" shows up as a directory.
   EXPECT_EQ(seen, (std::vector<std::string>{"pk:/sub", "pk:/sub/ok.txt"}));
}
