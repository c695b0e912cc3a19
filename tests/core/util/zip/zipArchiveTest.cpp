#include "core/util/zip/zipArchive.h"

#include "../../../console/consoleCapture.h"
#include "core/fullDiskFileSystem.h"
#include "core/replaceFile.h"
#include "zipTestSupport.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

using namespace ziptest;
using Zip::ZipArchive;

namespace
{
   class ZipArchives : public ZipFiles
   {
   protected:
      // A tree of files for the zip tool: text, a 200 KB binary, an empty file, nested directories.
      void makeSourceTree()
      {
         fstest::writeHostFile(host("src/readme.txt"), "hello zip\nsecond line\n");
         fstest::writeHostFile(host("src/data/blob.bin"), fstest::pattern(200 * 1024));
         fstest::writeHostFile(host("src/data/empty.txt"), "");
         fstest::writeHostFile(host("src/folder/OpenAL32.dll"), std::string(5000, 'x') + "tail");
      }
      std::string source(const std::string& name) const { return fstest::readHostFile(host("src/" + name)); }

      // Flips bytes of a host file in place.
      void patch(const std::string& name, size_t offset, const std::string& bytes)
      {
         std::string data = fstest::readHostFile(host(name));
         ASSERT_LE(offset + bytes.size(), data.size());
         data.replace(offset, bytes.size(), bytes);
         fstest::writeHostFile(host(name), data);
      }
      // The offset of the end record in a host file without a comment.
      size_t endRecord(const std::string& name) { return fstest::readHostFile(host(name)).size() - 22; }
   };

   const char* const SourceNames[] = {"readme.txt", "data/blob.bin", "data/empty.txt", "folder/OpenAL32.dll"};

   // Python's zlib CRC-32 of the data, as eight hex digits.
   std::string crcHex(const std::string& data)
   {
      return runTool({Python, "-c", "import sys,zlib;print('%08x' % zlib.crc32(sys.stdin.buffer.read()))"}, data)
         .output.substr(0, 8);
   }
}

TEST_F(ZipArchives, ReadsArchivesMadeByTheZipToolByteForByte)
{
   makeSourceTree();
   struct Case
   {
      const char* name;
      std::vector<std::string> options;
      U16 method; ///< of the compressible entry
   };
   const Case cases[] = {
      {"deflated.zip", {"-r"}, 8},
      {"stored.zip", {"-r", "-0"}, 0},
      {"nodirs.zip", {"-r", "-D"}, 8},
   };
   for (const Case& c : cases)
   {
      std::vector<std::string> args = c.options;
      args.push_back("../" + std::string(c.name));
      args.push_back(".");
      ASSERT_EQ(runZipIn(host("src"), args).exitCode, 0);

      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(vfs(c.name).c_str(), ZipArchive::Read)) << c.name;
      // Directory records are dropped: only the four files are entries.
      EXPECT_EQ(archive.numEntries(), 4u) << c.name;
      for (const char* name : SourceNames)
      {
         EXPECT_EQ(readEntry(archive, name), source(name)) << c.name << " " << name;
         EXPECT_EQ(readEntry(archive, name, 1), source(name)) << c.name << " " << name;
      }
      EXPECT_EQ(archive.findCentralDir("folder/OpenAL32.dll")->mCompressMethod, c.method);
      ZipArchive::ZipEntry* data = archive.findEntry("data");
      ASSERT_NE(data, nullptr);
      EXPECT_TRUE(data->mIsDirectory);
      EXPECT_EQ(data->mChildren.size(), 2u);
      EXPECT_EQ(archive.openFile("data", ZipArchive::Read), nullptr);
      EXPECT_EQ(archive.openFile("nothing.txt", ZipArchive::Read), nullptr);
      archive.closeArchive();
   }
}

TEST_F(ZipArchives, CommentsAndLookupsWithoutCase)
{
   makeSourceTree();
   ASSERT_EQ(runZipIn(host("src"), {"-r", "-z", "../c.zip", "."}, "An archive comment\nwith PK\x05\x06 inside it\n")
                .exitCode,
             0);
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(vfs("c.zip").c_str()));
   // The zip tool stores comment lines with CR LF.
   EXPECT_EQ(fstest::text(archive.getEndOfCentralDir().mZipComment),
             "An archive comment\r\nwith PK\x05\x06 inside it");

   // Backslashes and any letter case find the entry; its stored name stays as it was.
   Zip::CentralDir* cd = archive.findCentralDir("FOLDER\\openal32.DLL");
   ASSERT_NE(cd, nullptr);
   EXPECT_EQ(fstest::text(cd->mFilename), "folder/OpenAL32.dll");
   EXPECT_EQ(readEntry(archive, "Folder/OPENAL32.dll"), source("folder/OpenAL32.dll"));
   EXPECT_EQ(archive.findEntry("folder/"), nullptr);
   EXPECT_EQ(archive.findEntry(""), nullptr);
}

TEST_F(ZipArchives, EncryptedEntriesNeedTheRightPassword)
{
   makeSourceTree();
   ASSERT_EQ(runZipIn(host("src"), {"-r", "-P", "pinwheel", "../enc.zip", "."}).exitCode, 0);
   ASSERT_EQ(runZipIn(host("src"), {"-r", "-0", "-P", "pinwheel", "../encstored.zip", "."}).exitCode, 0);
   // Read from standard input, the entry's CRC follows its data: the check byte is the time's.
   ASSERT_EQ(runZipIn(host("src"), {"-P", "pinwheel", "../piped.zip", "-"}, source("readme.txt")).exitCode, 0);

   Zip::setPassword("pinwheel");
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(vfs("enc.zip").c_str()));
      for (const char* name : SourceNames)
      {
         EXPECT_TRUE(archive.findCentralDir(name)->mFlags & Zip::Encrypted);
         EXPECT_EQ(readEntry(archive, name), source(name)) << name;
      }
      // Seeking back inside an encrypted entry starts the cipher again.
      Stream* stream = archive.openFile("data/blob.bin");
      ASSERT_NE(stream, nullptr);
      std::string first = readAll(stream, nullptr, 70000).substr(0, 100);
      ASSERT_TRUE(stream->setPosition(0));
      U8 again[100];
      ASSERT_TRUE(stream->readBytes(100, again));
      EXPECT_EQ(std::string(reinterpret_cast<char*>(again), 100), first);
      archive.closeFile(stream);

      // Stored and encrypted, read in small pieces (each piece continues the cipher where it stopped).
      ZipArchive stored;
      ASSERT_TRUE(stored.openArchive(vfs("encstored.zip").c_str()));
      EXPECT_EQ(stored.findCentralDir("data/blob.bin")->mCompressMethod, 0);
      EXPECT_EQ(readEntry(stored, "data/blob.bin", 97), source("data/blob.bin"));

      ZipArchive piped;
      ASSERT_TRUE(piped.openArchive(vfs("piped.zip").c_str()));
      ASSERT_EQ(piped.numEntries(), 1u);
      EXPECT_TRUE(piped[0].mFlags & Zip::HasDataDescriptor);
      EXPECT_EQ(readEntry(piped, "-"), source("readme.txt"));
   }

   // A wrong password fails the open instead of reading garbage. The check byte is only eight bits, so one
   // wrong password in 256 passes it for a given entry (reads check no CRC, so such an entry reads as
   // noise); across all the entries the opens must be refused, and no entry may read back its content.
   Zip::setPassword("pinwheeL");
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(vfs("enc.zip").c_str()));
   U32 refusedAtOpen = 0;
   for (const char* name : SourceNames)
   {
      const std::string result = readEntry(archive, name);
      refusedAtOpen += result == "<null>";
      if (!source(name).empty())
      {
         EXPECT_NE(result, source(name)) << name;
      }
   }
   EXPECT_GE(refusedAtOpen, 1u);
   bool mismatch = false;
   EXPECT_FALSE(archive.extractFile("readme.txt", vfs("out.txt").c_str(), &mismatch));
   ZipArchive piped;
   ASSERT_TRUE(piped.openArchive(vfs("piped.zip").c_str()));
   EXPECT_NE(readEntry(piped, "-"), source("readme.txt"));
}

TEST_F(ZipArchives, WrittenArchivesPassUnzipAndPython)
{
   const std::string big = fstest::pattern(3 * 1024 * 1024); // more than one deflate output buffer
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(vfs("new.zip").c_str(), ZipArchive::Write));
      ASSERT_TRUE(writeEntry(archive, "a.txt", "alpha"));
      ASSERT_TRUE(writeEntry(archive, "dir/sub/b.bin", big));
      ASSERT_TRUE(writeEntry(archive, "empty.txt", ""));
      // Entries of a Write archive cannot be read, not even those just written.
      EXPECT_EQ(archive.openFile("a.txt", ZipArchive::Read), nullptr);
      EXPECT_EQ(archive.numEntries(), 3u);
      archive.closeArchive();
   }
   EXPECT_EQ(unzipTest(host("new.zip")), 0);
   EXPECT_EQ(pythonListing(host("new.zip")), "a.txt 5 " + crcHex("alpha") + " 8 " + sha16("alpha") + "\n" +
                                                "dir/sub/b.bin " + std::to_string(big.size()) + " " + crcHex(big) +
                                                " 8 " + sha16(big) + "\n" + "empty.txt 0 00000000 8 " + sha16("") +
                                                "\ncomment=\ntest=None\n");

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(vfs("new.zip").c_str()));
   EXPECT_EQ(readEntry(archive, "dir/sub/b.bin"), big);
   EXPECT_EQ(archive[0].mVersionMadeBy, 10);
   EXPECT_EQ(archive[0].mExtractVer, 20);
   // A compressed record with both sizes 0 reads as an empty stored entry.
   EXPECT_EQ(archive[2].mCompressMethod, 8); // zlib's empty stream has two bytes
   EXPECT_EQ(readEntry(archive, "empty.txt"), "");
}

TEST_F(ZipArchives, ReadWriteRewritesInTheStatedOrder)
{
   makeSourceTree();
   ASSERT_EQ(runZipIn(host("src"), {"-z", "../rw.zip", "readme.txt", "data/blob.bin", "data/empty.txt",
                                    "folder/OpenAL32.dll"},
                      "kept comment")
                .exitCode,
             0);
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(vfs("rw.zip").c_str(), ZipArchive::ReadWrite));
      ASSERT_TRUE(archive.deleteFile("data/empty.txt"));
      ASSERT_TRUE(writeEntry(archive, "new/second.txt", "second"));
      // Replacing an unchanged entry: it leaves its place and joins the new ones.
      ASSERT_TRUE(writeEntry(archive, "readme.txt", "replaced"));
      // Written entries read back before the archive is closed; writing again replaces them.
      ASSERT_TRUE(writeEntry(archive, "new/first.txt", "v1"));
      EXPECT_EQ(readEntry(archive, "new/first.txt"), "v1");
      ASSERT_TRUE(writeEntry(archive, "new/first.txt", "v2"));
      EXPECT_EQ(readEntry(archive, "NEW/FIRST.TXT"), "v2");
      archive.closeArchive();
   }
   EXPECT_FALSE(fstest::hostExists(host("rw.zip.new")));
   EXPECT_FALSE(fstest::hostExists(host("rw.zip.old")));
   EXPECT_EQ(unzipTest(host("rw.zip")), 0);

   const std::string listing = pythonListing(host("rw.zip"));
   std::vector<std::string> names;
   for (size_t at = 0; at < listing.size();)
   {
      const size_t end = listing.find('\n', at);
      const std::string line = listing.substr(at, end - at);
      names.push_back(line.substr(0, line.find(' ')));
      at = end + 1;
   }
   // Python's order is the central directory's: unchanged entries, then new ones in the order opened.
   const std::vector<std::string> expected = {"data/blob.bin", "folder/OpenAL32.dll", "new/second.txt",
                                              "readme.txt", "new/first.txt", "comment=kept", "test=None"};
   EXPECT_EQ(names, expected) << listing;

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(vfs("rw.zip").c_str()));
   EXPECT_EQ(archive.numEntries(), 5u);
   EXPECT_EQ(readEntry(archive, "readme.txt"), "replaced");
   EXPECT_EQ(readEntry(archive, "data/blob.bin"), source("data/blob.bin"));
   EXPECT_EQ(readEntry(archive, "data/empty.txt"), "<null>");
   // Data in the file: unchanged entries first, then the written ones in the order they were closed.
   EXPECT_LT(archive.findCentralDir("folder/OpenAL32.dll")->mLocalHeadOffset,
             archive.findCentralDir("new/second.txt")->mLocalHeadOffset);
   EXPECT_LT(archive.findCentralDir("readme.txt")->mLocalHeadOffset,
             archive.findCentralDir("new/first.txt")->mLocalHeadOffset);
   EXPECT_EQ(archive.getEndOfCentralDir().mCDOffset + archive.getEndOfCentralDir().mCDSize,
             fstest::readHostFile(host("rw.zip")).size() - 22 - 12);
}

TEST_F(ZipArchives, EntriesWithDataDescriptorsSurviveARewrite)
{
   // Python writing to a stream it cannot seek puts each entry's CRC and sizes after its data.
   static const char* script = R"(
import sys, zipfile
class Unseekable:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): self.f.flush()
with open(sys.argv[1], 'wb') as f:
    with zipfile.ZipFile(Unseekable(f), 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('a.txt', 'hello ' * 100)
        z.writestr('b.txt', 'world ' * 100)
)";
   ASSERT_EQ(runTool({Python, "-c", script, host("dd.zip")}).exitCode, 0);
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(vfs("dd.zip").c_str(), ZipArchive::ReadWrite));
      ASSERT_EQ(archive.numEntries(), 2u);
      EXPECT_TRUE(archive[0].mFlags & Zip::HasDataDescriptor);
      ASSERT_TRUE(writeEntry(archive, "c.txt", "added"));
      archive.closeArchive();
   }
   EXPECT_EQ(unzipTest(host("dd.zip")), 0);
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(vfs("dd.zip").c_str()));
   std::string hello;
   for (int i = 0; i < 100; ++i)
      hello += "hello ";
   EXPECT_EQ(readEntry(archive, "a.txt"), hello);
   EXPECT_EQ(readEntry(archive, "c.txt"), "added");
}

TEST_F(ZipArchives, EntryStateRules)
{
   makeSourceTree();
   ASSERT_EQ(runZipIn(host("src"), {"-r", "../s.zip", "."}).exitCode, 0);
   ConsoleCapture console;
   Con::setBoolVariable("$Pref::Zip::Verbose", true);

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(vfs("s.zip").c_str(), ZipArchive::ReadWrite));
   Stream* writer = archive.openFile("readme.txt", ZipArchive::Write);
   ASSERT_NE(writer, nullptr);
   // Open for write: no reading it, no second writer.
   EXPECT_EQ(archive.openFile("readme.txt", ZipArchive::Read), nullptr);
   EXPECT_EQ(archive.openFile("readme.txt", ZipArchive::Write), nullptr);
   EXPECT_TRUE(console.contains("ZipArchive::openFile - File readme.txt is already open"));
   EXPECT_EQ(archive.openFile("readme.txt", ZipArchive::ReadWrite), nullptr);
   EXPECT_TRUE(console.contains(
      "ZipArchive::openFile - Files within zips can only be opened as read or write, but not both at the same time."));
   archive.closeFile(writer);

   // A directory cannot be replaced by a file; a path ending in a slash names no file.
   EXPECT_EQ(archive.openFile("data", ZipArchive::Write), nullptr);
   EXPECT_EQ(archive.openFile("data/", ZipArchive::Write), nullptr);
   EXPECT_EQ(archive.findEntry("data")->mChildren.size(), 2u);

   // addFile keeps an existing entry unless asked to replace it.
   fstest::writeHostFile(host("in.txt"), "from disk");
   EXPECT_FALSE(archive.addFile(vfs("in.txt").c_str(), "folder/OpenAL32.dll", false));
   EXPECT_EQ(readEntry(archive, "folder/OpenAL32.dll"), source("folder/OpenAL32.dll"));
   EXPECT_TRUE(archive.addFile(vfs("in.txt").c_str(), "folder/OpenAL32.dll", true));
   EXPECT_EQ(readEntry(archive, "folder/OpenAL32.dll"), "from disk");
   EXPECT_FALSE(archive.addFile(vfs("missing.txt").c_str(), "x.txt"));
   // A deleted entry may be added again without replace.
   EXPECT_TRUE(archive.deleteFile("data/empty.txt"));
   EXPECT_EQ(readEntry(archive, "data/empty.txt"), "<null>");
   EXPECT_TRUE(archive.addFile(vfs("in.txt").c_str(), "data/empty.txt", false));
   EXPECT_FALSE(archive.deleteFile("no/such.txt"));
   archive.closeArchive();

   ZipArchive reader;
   ASSERT_TRUE(reader.openArchive(vfs("s.zip").c_str()));
   EXPECT_FALSE(reader.deleteFile("readme.txt"));
   EXPECT_EQ(readEntry(reader, "data/empty.txt"), "from disk");
   EXPECT_EQ(readEntry(reader, "readme.txt"), "");
}

TEST_F(ZipArchives, ExtractChecksTheCrc)
{
   makeSourceTree();
   ASSERT_EQ(runZipIn(host("src"), {"../x.zip", "readme.txt", "data/blob.bin"}).exitCode, 0);
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(vfs("x.zip").c_str()));
      bool mismatch = true;
      EXPECT_TRUE(archive.extractFile("data/blob.bin", vfs("out/blob.bin").c_str(), &mismatch));
      EXPECT_FALSE(mismatch);
      EXPECT_EQ(fstest::readHostFile(host("out/blob.bin")), source("data/blob.bin"));
      EXPECT_FALSE(archive.extractFile("none.bin", vfs("out/none.bin").c_str(), &mismatch));
      EXPECT_FALSE(fstest::hostExists(host("out/none.bin")));
   }

   // A wrong CRC in the central directory: the mismatch is reported and the file there stays as it was,
   // as does a missing one.
   std::string data = fstest::readHostFile(host("x.zip"));
   const size_t record = data.find(std::string("PK\x01\x02", 4));
   ASSERT_NE(record, std::string::npos);
   const std::string firstName = data.substr(record + 46, U8(data[record + 28]));
   data[record + 16] ^= 0x55;
   fstest::writeHostFile(host("x.zip"), data);
   fstest::writeHostFile(host("out/first"), "the old file");

   ConsoleCapture console;
   Con::setBoolVariable("$Pref::Zip::Verbose", true);
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(vfs("x.zip").c_str()));
   bool mismatch = false;
   EXPECT_FALSE(archive.extractFile(firstName.c_str(), vfs("out/first").c_str(), &mismatch));
   EXPECT_TRUE(mismatch);
   EXPECT_TRUE(console.contains("ZipArchive::extractFile - CRC failure extracting file " + firstName));
   EXPECT_EQ(firstName, "readme.txt");
   EXPECT_EQ(fstest::readHostFile(host("out/first")), "the old file");
   EXPECT_FALSE(archive.extractFile(firstName.c_str(), vfs("out/second").c_str(), &mismatch));
   EXPECT_FALSE(fstest::hostExists(host("out/second")));
   EXPECT_EQ(fstest::listHostDir(host("out")), (std::vector<std::string>{"blob.bin", "first"})); // no sibling left
}

TEST_F(ZipArchives, FilesThatAreNotArchives)
{
   fstest::writeHostFile(host("empty.zip"), "");
   fstest::writeHostFile(host("text.zip"), std::string(70000, 'a') + "PK\x05\x06 too early");
   for (const char* name : {"empty.zip", "text.zip", "missing.zip"})
   {
      ZipArchive archive;
      EXPECT_FALSE(archive.openArchive(vfs(name).c_str(), ZipArchive::Read)) << name;
      EXPECT_FALSE(archive.isOpen());
   }
   EXPECT_FALSE(fstest::hostExists(host("missing.zip")));

   // ReadWrite opens them as empty archives and closing writes a real one.
   for (const char* name : {"text.zip", "missing.zip"})
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(vfs(name).c_str(), ZipArchive::ReadWrite)) << name;
      EXPECT_EQ(archive.numEntries(), 0u);
      ASSERT_TRUE(writeEntry(archive, "only.txt", name));
      archive.closeArchive();
      EXPECT_EQ(unzipTest(host(name)), 0) << name;
      ZipArchive again;
      ASSERT_TRUE(again.openArchive(vfs(name).c_str()));
      EXPECT_EQ(readEntry(again, "only.txt"), name);
   }

   // A bad mode is refused.
   ZipArchive archive;
   EXPECT_FALSE(archive.openArchive(vfs("text.zip").c_str(), ZipArchive::AccessMode(3)));
}

TEST_F(ZipArchives, EndRecordIsFoundFromTheEnd)
{
   // A stored entry whose data holds a complete, plausible end record, and a comment that holds
   // another signature: only the real record (the last one whose comment reaches the end) counts.
   fstest::writeHostFile(host("src/fake.bin"),
                         std::string("PK\x05\x06\0\0\0\0\x01\0\x01\0\0\0\0\0\0\0\0\0\0\0", 22) + "rest");
   ASSERT_EQ(runZipIn(host("src"), {"-0", "-z", "../e.zip", "fake.bin"}, std::string("comment PK\x05\x06 x", 14))
                .exitCode,
             0);
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(vfs("e.zip").c_str()));
   EXPECT_EQ(archive.numEntries(), 1u);
   EXPECT_EQ(readEntry(archive, "fake.bin"), source("fake.bin"));

   // Trailing bytes after the end record: no record reaches the end of the file.
   std::string data = fstest::readHostFile(host("e.zip"));
   fstest::writeHostFile(host("tail.zip"), data + "junk");
   ZipArchive tail;
   EXPECT_FALSE(tail.openArchive(vfs("tail.zip").c_str()));
}

TEST_F(ZipArchives, DamagedDirectoriesAreRefused)
{
   makeSourceTree();
   ASSERT_EQ(runZipIn(host("src"), {"-r", "-D", "../d.zip", "."}).exitCode, 0);
   const std::string original = fstest::readHostFile(host("d.zip"));
   const size_t end = original.size() - 22;
   ConsoleCapture console;
   Con::setBoolVariable("$Pref::Zip::Verbose", true);

   // Disk fields that differ, record counts that differ.
   for (size_t field : {4u, 8u})
   {
      std::string data = original;
      data[end + field] = 1;
      fstest::writeHostFile(host("m.zip"), data);
      ZipArchive archive;
      EXPECT_FALSE(archive.openArchive(vfs("m.zip").c_str()));
      EXPECT_TRUE(console.contains("ZipArchive::readCentralDirectory - zt:/m.zip: Zips that span multiple disks are "
                                   "not supported."));
      console.clear();
   }

   // A directory that claims more records than it holds, and one cut short.
   std::string more = original;
   more[end + 8] = more[end + 10] = 9;
   fstest::writeHostFile(host("more.zip"), more);
   {
      ZipArchive archive;
      EXPECT_FALSE(archive.openArchive(vfs("more.zip").c_str()));
      EXPECT_TRUE(console.contains("ZipArchive::readCentralDirectory - zt:/more.zip: Error reading central directory."));
      // Opened for writing it is refused too, so closing could not drop the records it failed to read.
      EXPECT_FALSE(archive.openArchive(vfs("more.zip").c_str(), ZipArchive::ReadWrite));
   }
   EXPECT_EQ(fstest::readHostFile(host("more.zip")), more);

   const U32 cdOffset = U32(U8(original[end + 16])) | U32(U8(original[end + 17])) << 8 |
                        U32(U8(original[end + 18])) << 16 | U32(U8(original[end + 19])) << 24;
   std::string cut = original.substr(0, cdOffset + 30) + original.substr(end);
   fstest::writeHostFile(host("cut.zip"), cut);
   ZipArchive archive;
   EXPECT_FALSE(archive.openArchive(vfs("cut.zip").c_str()));
}

TEST_F(ZipArchives, AesEntriesAndUnknownMethods)
{
   makeSourceTree();
   ASSERT_EQ(runZipIn(host("src"), {"-0", "../m.zip", "readme.txt"}).exitCode, 0);
   std::string data = fstest::readHostFile(host("m.zip"));
   const size_t record = data.find(std::string("PK\x01\x02", 4));
   ConsoleCapture console;

   // Method 99 with the encryption flag: refused with a message printed even when not verbose.
   std::string aes = data;
   aes[record + 8] = 1;
   aes[record + 10] = 99;
   fstest::writeHostFile(host("aes.zip"), aes);
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(vfs("aes.zip").c_str()));
      EXPECT_EQ(archive.openFile("readme.txt"), nullptr);
      EXPECT_TRUE(console.contains("ZipArchive::openFile - zt:/aes.zip: File readme.txt is AES encrypted, but AES is "
                                   "not supported in this version."));
   }

   std::string bzip = data;
   bzip[record + 10] = 12;
   fstest::writeHostFile(host("bz.zip"), bzip);
   Con::setBoolVariable("$Pref::Zip::Verbose", true);
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(vfs("bz.zip").c_str()));
   EXPECT_EQ(archive.openFile("readme.txt"), nullptr);
   EXPECT_TRUE(console.contains("ZipArchive::openFile - zt:/bz.zip: Unsupported compression method (12) for file "
                                "readme.txt"));
}

TEST_F(ZipArchives, CorruptDeflateDataFailsTheRead)
{
   fstest::writeHostFile(host("src/text.txt"), fstest::pattern(100000));
   ASSERT_EQ(runZipIn(host("src"), {"../z.zip", "text.txt"}).exitCode, 0);
   std::string data = fstest::readHostFile(host("z.zip"));
   // Damage the middle of the compressed data.
   for (size_t i = 200; i < 260; ++i)
      data[i] = char(0xFF);
   fstest::writeHostFile(host("z.zip"), data);

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(vfs("z.zip").c_str()));
   EXPECT_NE(readEntry(archive, "text.txt"), fstest::pattern(100000));
   bool mismatch = false;
   EXPECT_FALSE(archive.extractFile("text.txt", vfs("out.txt").c_str(), &mismatch));
}

TEST_F(ZipArchives, RewriteErrorsKeepTheOldArchive)
{
   makeSourceTree();
   ASSERT_EQ(runZipIn(host("src"), {"-r", "-D", "../k.zip", "."}).exitCode, 0);
   // The local header of the first entry is damaged; the central directory still reads.
   patch("k.zip", 0, "XX");
   const std::string before = fstest::readHostFile(host("k.zip"));

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(vfs("k.zip").c_str(), ZipArchive::ReadWrite));
   ASSERT_TRUE(writeEntry(archive, "added.txt", "added"));
   archive.closeArchive();
   EXPECT_EQ(fstest::readHostFile(host("k.zip")), before);
   EXPECT_FALSE(fstest::hostExists(host("k.zip.new")));
}

TEST_F(ZipArchives, TemporaryFilesNeverTouchTheUsersFiles)
{
   // Files of the old temporary names in the current directory stay as they are.
   char cwd[4096];
   ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
   ASSERT_EQ(chdir(temp.path().c_str()), 0);
   for (int i = 0; i < 4; ++i)
      fstest::writeHostFile(host("_ZipTempStream_tempfile" + std::to_string(i)), "precious");
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(vfs("t.zip").c_str(), ZipArchive::Write));
      for (int i = 0; i < 4; ++i)
         ASSERT_TRUE(writeEntry(archive, ("e" + std::to_string(i)).c_str(), "data"));
      archive.closeArchive();
   }
   ASSERT_EQ(chdir(cwd), 0);
   for (int i = 0; i < 4; ++i)
      EXPECT_EQ(fstest::readHostFile(host("_ZipTempStream_tempfile" + std::to_string(i))), "precious");
   EXPECT_EQ(unzipTest(host("t.zip")), 0);

   // A written entry's data waits in the engine's own temporary volume and goes with the archive.
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(vfs("t.zip").c_str(), ZipArchive::Read));
   ASSERT_TRUE(writeEntry(archive, "dropped.txt", "never written"));
   Vector<String> before;
   const S32 found = Varnok::FS::FindByPattern(Varnok::Path("engineTemp:/"), "_ZipTempStream_tempfile*", false, before);
   EXPECT_GE(found, 1);
   archive.closeArchive();
   Vector<String> after;
   Varnok::FS::FindByPattern(Varnok::Path("engineTemp:/"), "_ZipTempStream_tempfile*", false, after);
   EXPECT_EQ(after.size(), before.size() - 1);
   ZipArchive reader;
   ASSERT_TRUE(reader.openArchive(vfs("t.zip").c_str()));
   EXPECT_EQ(reader.findEntry("dropped.txt"), nullptr);
}

TEST_F(ZipArchives, FiveThousandEntries)
{
   const auto start = std::chrono::steady_clock::now();
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(vfs("many.zip").c_str(), ZipArchive::Write));
      char name[32];
      for (U32 i = 0; i < 5000; ++i)
      {
         dSprintf(name, sizeof(name), "file%04x.txt", i);
         ASSERT_TRUE(writeEntry(archive, name, name)) << i;
      }
      archive.closeArchive();
   }
   const auto written = std::chrono::steady_clock::now();

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(vfs("many.zip").c_str()));
   ASSERT_EQ(archive.numEntries(), 5000u);
   for (U32 i = 0; i < 5000; i += 499)
   {
      char name[32];
      dSprintf(name, sizeof(name), "file%04x.txt", i);
      EXPECT_EQ(fstest::text(archive[i].mFilename), name);
      EXPECT_EQ(readEntry(archive, name), name);
   }
   const auto listed = std::chrono::steady_clock::now();
   EXPECT_LT(std::chrono::duration<double>(listed - written).count(), 2.0);
   EXPECT_LT(std::chrono::duration<double>(written - start).count(), 60.0);

   const std::string count =
      runTool({Python, "-c", "import sys,zipfile;z=zipfile.ZipFile(sys.argv[1]);print(len(z.namelist()),z.testzip())",
               host("many.zip")})
         .output;
   EXPECT_EQ(count, "5000 None\n");
}

TEST_F(ZipArchives, ArchivesOnACallersStreamAreNeverWritten)
{
   makeSourceTree();
   ASSERT_EQ(runZipIn(host("src"), {"-r", "../s.zip", "."}).exitCode, 0);
   const std::string before = fstest::readHostFile(host("s.zip"));
   FileStream stream;
   ASSERT_TRUE(stream.open(vfs("s.zip").c_str(), FileStream::ReadWrite));
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(&stream, ZipArchive::ReadWrite));
      EXPECT_TRUE(archive.getFilename().isEmpty());
      ASSERT_TRUE(writeEntry(archive, "new.txt", "x"));
      EXPECT_EQ(readEntry(archive, "readme.txt"), source("readme.txt"));
   }
   stream.close();
   EXPECT_EQ(fstest::readHostFile(host("s.zip")), before);
}

TEST(ZipDosTime, PacksAndUnpacksTheFields)
{
   const Zip::DosTime dos = Zip::toDosTime(2026, 12, 17, 14, 5, 9);
   EXPECT_EQ(dos.time, 14 * 2048 + 5 * 32 + 4);
   EXPECT_EQ(dos.date, 46 * 512 + 12 * 32 + 17);
   S32 year, month, day, hour, minute, second;
   Zip::fromDosTime(dos.time, dos.date).get(&year, &month, &day, &hour, &minute, &second, nullptr);
   EXPECT_EQ((std::vector<S32>{year, month, day, hour, minute, second}), (std::vector<S32>{2026, 12, 17, 14, 5, 8}));

   // The date field cannot hold years before 1980 or after 2107.
   const Zip::DosTime early = Zip::toDosTime(1970, 6, 1, 12, 0, 0);
   EXPECT_EQ(early.date, 1 * 32 + 1);
   EXPECT_EQ(early.time, 0);
   EXPECT_EQ(Zip::toDosTime(2200, 1, 1, 0, 0, 0).date, 127 * 512 + 12 * 32 + 31);
}

TEST_F(ZipArchives, AnEntryReadToItsEndMustMatchItsCrc)
{
   ASSERT_EQ(writeDamagedZip(host("crc.zip")), "good.txt ok\nstored.txt bad\ndeflated.txt bad\nempty.txt bad\n");
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(vfs("crc.zip").c_str()));
   struct Case
   {
      const char* name;
      U32 piece;
      bool damaged;
   };
   const Case cases[] = {
      {"good.txt", 7, false},     {"good.txt", 100000, false}, {"stored.txt", 7, true},
      {"stored.txt", 100000, true}, {"deflated.txt", 333, true}, {"empty.txt", 10, true},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture console;
      const std::string data = readEntry(archive, c.name, c.piece);
      EXPECT_EQ(data == "<error>", c.damaged) << c.name << " " << c.piece;
      EXPECT_EQ(console.contains(std::string("ZipArchive::readFile - zt:/crc.zip: CRC failure reading file ") + c.name),
                c.damaged)
         << c.name;
   }
   EXPECT_EQ(readEntry(archive, "good.txt"), std::string(5000, 'g'));

   // Seeking back and reading on covers the same bytes once: the good entry passes, the damaged one
   // fails at its end all the same.
   for (const char* name : {"good.txt", "stored.txt"})
   {
      Stream* stream = archive.openFile(name, ZipArchive::Read);
      ASSERT_NE(stream, nullptr);
      std::vector<U8> buffer(8000);
      ASSERT_TRUE(stream->readBytes(3000, buffer.data()));
      ASSERT_TRUE(stream->setPosition(1000));
      const bool last = stream->readBytes(8000, buffer.data());
      EXPECT_EQ(last, std::string(name) == "good.txt") << name;
      archive.closeFile(stream);
   }

   // Extracting reports the damage as a CRC mismatch and writes nothing.
   bool mismatch = false;
   EXPECT_FALSE(archive.extractFile("stored.txt", vfs("out/stored.txt").c_str(), &mismatch));
   EXPECT_TRUE(mismatch);
   EXPECT_FALSE(fstest::hostExists(host("out/stored.txt")));
}

TEST_F(ZipArchives, EntriesWhoseNamesHaveEmptyDotOrDotDotPartsAreSkipped)
{
   static const char* script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for name in ['', '.', '..', 'a//b.txt', './c.txt', '../d.txt', 'e/./f.txt', '/g.txt', 'h/..', 'ok.txt']:
        z.writestr(zipfile.ZipInfo(name), name.encode())
)";
   ASSERT_EQ(runTool({Python, "-c", script, host("names.zip")}).exitCode, 0);
   const std::vector<std::string> skipped = {"", ".", "..", "a//b.txt", "./c.txt", "../d.txt", "e/./f.txt",
                                             "/g.txt", "h/.."};
   {
      ConsoleCapture console;
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(vfs("names.zip").c_str(), ZipArchive::ReadWrite));
      for (const std::string& name : skipped)
         EXPECT_TRUE(console.contains("ZipArchive::readCentralDirectory - zt:/names.zip: skipped the entry \"" + name +
                                      "\": a part of its name is empty, \".\" or \"..\"."))
            << name;
      EXPECT_EQ(archive.getRoot()->mChildren.size(), 1u);
      EXPECT_EQ(readEntry(archive, "ok.txt"), "ok.txt");
      EXPECT_EQ(readEntry(archive, "c.txt"), "<null>");
      EXPECT_EQ(archive.numEntries(), 10u);
      // Names like these are refused for new entries too.
      EXPECT_EQ(archive.openFile("x/../y.txt", ZipArchive::Write), nullptr);
      ASSERT_TRUE(writeEntry(archive, "new.txt", "new"));
      archive.closeArchive();
   }
   // Written back, nothing is lost.
   const std::string listing = "\n" + pythonListing(host("names.zip"));
   for (const std::string& name : skipped)
      EXPECT_NE(listing.find("\n" + name + " " + std::to_string(name.size()) + " "), std::string::npos) << listing;
   EXPECT_NE(listing.find("new.txt 3 "), std::string::npos) << listing;
}

TEST_F(ZipArchives, AFullDiskNeverReplacesAFileWithPartOfAnEntryAndFailedSavesAreReported)
{
   makeSourceTree();
   ASSERT_EQ(runZipIn(host("src"), {"../x.zip", "data/blob.bin", "readme.txt"}).exitCode, 0);
   Varnok::FS::FileSystemRef disk = new fstest::FullDiskFileSystem("zipfull");
   fstest::FullDiskFileSystem& full = static_cast<fstest::FullDiskFileSystem&>(*disk);
   Varnok::FS::Mount("zipfull", disk);
   auto contents = [&](const char* path) {
      full.budget = U32_MAX;
      void* data = nullptr;
      U32 size = 0;
      if (!Varnok::FS::ReadFile(Varnok::Path(path), data, size))
         return std::string("<missing>");
      std::string text(static_cast<const char*>(data), size);
      dFree(data);
      return text;
   };
   ASSERT_TRUE(Varnok::FS::ReplaceFile(String("zipfull:/blob.bin"), "old", 3));

   // Extracting the 200 KB entry onto a disk with room for 4 KB: the old file stays, nothing beside it.
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(vfs("x.zip").c_str()));
      full.budget = 4096;
      EXPECT_FALSE(archive.extractFile("data/blob.bin", "zipfull:/blob.bin"));
      EXPECT_EQ(contents("zipfull:/blob.bin"), "old");
      EXPECT_EQ(contents("zipfull:/blob.bin.new"), "<missing>");
      full.budget = U32_MAX;
      EXPECT_TRUE(archive.extractFile("data/blob.bin", "zipfull:/blob.bin"));
      EXPECT_EQ(contents("zipfull:/blob.bin"), source("data/blob.bin"));
   }

   // An archive on the full disk that cannot be saved says so without the verbose setting.
   const std::string archiveBytes = fstest::readHostFile(host("x.zip"));
   ASSERT_TRUE(Varnok::FS::ReplaceFile(String("zipfull:/a.zip"), archiveBytes.data(), U32(archiveBytes.size())));
   struct Case
   {
      ZipArchive::AccessMode mode;
      const char* message;
      bool kept;
   };
   const Case cases[] = {
      {ZipArchive::ReadWrite, "ZipArchive::closeArchive - zipfull:/a.zip: the archive could not be written; the old "
                              "file is kept.",
       true},
      {ZipArchive::Write, "ZipArchive::closeArchive - zipfull:/a.zip: the archive could not be written whole.", false},
   };
   for (const Case& c : cases)
   {
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive("zipfull:/a.zip", c.mode));
      EXPECT_TRUE(archive.addFile(vfs("src/data/blob.bin").c_str(), "added.bin"));
      full.budget = 1000;
      ConsoleCapture console;
      archive.closeArchive();
      EXPECT_TRUE(console.contains(c.message)) << console.text();
      EXPECT_EQ(contents("zipfull:/a.zip") == archiveBytes, c.kept);
   }
   Varnok::FS::Unmount(disk);
}
