/*
 * Builds packs with the Python packer from small trees in a temporary directory and checks what
 * EPak makes of them: lookup, reading, merging of several packs, damaged files and seeds. Most
 * tests construct an EPak::Archive on the game directory, which scans for packs at that moment, so
 * packs, file times and seed must be in place first. Others call EPak::install, which makes the
 * archive shared state that the native file system consults before the disk. The fixture writes
 * fresh trees before each test and clears that shared state after it.
 */
#include "platformWin32/winEPak.h"

#include "console/consoleCapture.h"
#include "core/crc.h"
#include "core/fsTestSupport.h"
#include "platformWin32/win32Volume.h"
#include "support/launcherScript.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <set>
#include <sstream>
#include <unistd.h>

using namespace Varnok;
using fstest::text;

namespace
{
   const std::string Packer = SKELMORE_SOURCE_DIR "/tools/packSto.py";
   const std::string PackReader = SKELMORE_TEST_SOURCE_DIR "/platformWin32/stoReader.py";

   // The seed option is passed only for a non-empty seed, so a call without one packs with the
   // packer's own default. The ASSERT leaves only this helper when packing fails; the calling test
   // carries on and fails at its next check.
   void makePack(const std::string& output, const std::string& tree, const std::string& seed = std::string())
   {
      std::vector<std::string> argv = {"/usr/bin/python3", Packer};
      if (!seed.empty())
      {
         argv.push_back("--seed");
         argv.push_back(seed);
      }
      argv.push_back(output);
      argv.push_back(tree);
      ASSERT_EQ(runTool(argv).exitCode, 0) << output;
   }

   // The odd chunk size makes larger files end in a partial read: the 70000 bytes of data/big.bin
   // take 90 full chunks and one of 70 bytes. The loop ends when read() returns false, so a failed
   // read shows up as text that is too short.
   std::string readAll(EPak::Reader& reader)
   {
      std::string out;
      char chunk[777];
      U32 got = 0;
      while (reader.read(chunk, sizeof(chunk), &got))
         out.append(chunk, got);
      return out;
   }

   std::string packedText(const EPak::Archive& archive, const std::string& path)
   {
      std::unique_ptr<EPak::Reader> reader = archive.openFile(path.c_str());
      return reader ? readAll(*reader) : std::string("<none>");
   }

   // The tree of an archive in the python reader's form: "D path" and "F path size crc32".
   void describe(const EPak::Archive& archive, const std::string& dir, std::set<std::string>& lines)
   {
      // An empty `dir` asks for the root, "game:/". Paths are joined without a leading slash, so
      // they match the form the Python reader prints.
      std::unique_ptr<EPak::Iterator> it = archive.openDirectory(("game:/" + dir).c_str());
      ASSERT_TRUE(it) << dir;
      EPak::Record record;
      while (it->next(&record))
      {
         const std::string path = dir.empty() ? record.name : dir + "/" + record.name;
         if (record.flags & FS::FileNode::Directory)
         {
            lines.insert("D " + path);
            describe(archive, path, lines);
            continue;
         }
         const std::string bytes = packedText(archive, "game:/" + path);
         // Starting from all ones and inverting the result gives the usual CRC-32. The line below
         // takes the size from the record and not from the bytes read, so a wrong size field is
         // caught even where the contents agree.
         const U32 crc = calculateCRC(bytes.data(), S32(bytes.size()), 0xFFFFFFFFu) ^ 0xFFFFFFFFu;
         lines.insert("F " + path + " " + std::to_string(record.size) + " " + std::to_string(crc));
      }
   }

   /// Two source trees packed beside a start-up script, with loose files of their own.
   class PackFiles : public ::testing::Test
   {
   protected:
      // The trees overlap on purpose: common.txt is in both packs and loose on the disk, with a
      // different text in each place, so the text read tells who served it. The directory onlyA is
      // in both packs to test merging.
      void SetUp() override
      {
         fstest::writeHostFile(root / "srcA/common.txt", "from pack A");
         fstest::writeHostFile(root / "srcA/onlyA/inner.txt", "inner A");
         fstest::writeHostFile(root / "srcA/data/big.bin", fstest::pattern(70000));
         fstest::writeHostFile(root / "srcB/common.txt", "from pack B, the newer one");
         fstest::writeHostFile(root / "srcB/onlyB.txt", "only B");
         fstest::writeHostFile(root / "srcB/onlyA/fromB.txt", "merged into A's directory");
         fstest::writeHostFile(root / "srcC/bak.txt", "in a backup");
         fstest::writeHostFile(game + "/run.cs", "");
         fstest::writeHostFile(game + "/loose.txt", "loose");
         fstest::writeHostFile(game + "/common.txt", "the disk's copy");
      }
      // The installed archive and the seed outlive a test, so both are reset here; otherwise a
      // later test in the same process would look into this test's packs or use its seed.
      void TearDown() override
      {
         EPak::shutdown();
         EPak::setSeed("");
      }

      // Has to run before the tree is packed, because the packer records the modification times it
      // finds then.
      void setTimes(const std::string& tree, const std::string& file, long seconds)
      {
         fstest::setHostModifiedTime(root / (tree + "/" + file), seconds);
      }

      // The three names cover the scan's rule for file names: a lower-case and an upper-case
      // extension are both accepted, while "x.sto.bak" merely contains the extension and must be
      // ignored.
      void packBoth()
      {
         makePack(game + "/a.sto", root / "srcA");
         makePack(game + "/B.STO", root / "srcB");
         makePack(game + "/x.sto.bak", root / "srcC");
      }

      // Declared before `game`, whose initializer uses it; members are initialized in order of
      // declaration.
      fstest::TempDir root;
      const std::string game = root / "game";
   };
}

TEST_F(PackFiles, TheNewerEntryWinsWhicheverPackWasFoundFirst)
{
   // "B.STO" sorts before "a.sto", so each order is tried by giving the newer time to either tree.
   struct Case
   {
      long timeA, timeB;
      const char* served;
   } cases[] = {
      {1100000000, 1000000000, "from pack A"},
      {1000000000, 1100000000, "from pack B, the newer one"},
   };
   for (const Case& c : cases)
   {
      setTimes("srcA", "common.txt", c.timeA);
      setTimes("srcB", "common.txt", c.timeB);
      // The packs are built again on each pass, over the files of the pass before, since the new
      // times reach an archive only through packing. The archive is constructed afterwards for the
      // same reason.
      packBoth();
      EPak::Archive archive(game, nullptr);
      ASSERT_TRUE(archive.found());
      EXPECT_EQ(packedText(archive, "game:/common.txt"), c.served);
      EXPECT_EQ(packedText(archive, game + "/common.txt"), c.served);
      U64 fileTime = 0;
      ASSERT_TRUE(archive.getFileTime("game:/common.txt", &fileTime));
      // Windows file times count 100-nanosecond steps from the year 1601, which lies 11644473600
      // seconds before the Unix epoch. The newer time is 1100000000 in both cases, so both expect
      // 12744473600 * 10000000. The older entry's time would fail this even if the right text were
      // served.
      EXPECT_EQ(fileTime, (U64(std::max(c.timeA, c.timeB)) + 11644473600ull) * 10000000ull);
   }
}

TEST_F(PackFiles, FindingPathsAndPacks)
{
   packBoth();
   // Capturing must begin before the archive is constructed, because the constructor prints the
   // packs it finds.
   ConsoleCapture console;
   EPak::Archive archive(game, nullptr);
   EXPECT_TRUE(console.contains("FOUND PAK: a.sto"));
   EXPECT_TRUE(console.contains("FOUND PAK: B.STO"));
   EXPECT_FALSE(console.mentions("x.sto.bak"));

   // find() returns an entry index, with 0 for the root and -1 for nothing found. A result of 0 is
   // therefore a success, and a subdirectory has to give something greater.
   EXPECT_EQ(archive.find("game:/"), 0);
   EXPECT_EQ(archive.find("GAME:/"), 0);
   EXPECT_EQ(archive.find(game.c_str()), 0);
   EXPECT_EQ(archive.find((game + "/").c_str()), 0);
   EXPECT_TRUE(archive.isDirectory("game:/"));

   const S32 inner = archive.find("game:/onlyA");
   ASSERT_GT(inner, 0);
   // A trailing slash, other letter case, a backslash and a "host:" path in front of the base
   // directory all have to lead to the same index, not merely to some entry.
   EXPECT_EQ(archive.find("game:/onlyA/"), inner);
   EXPECT_EQ(archive.find("game:/ONLYA\\"), inner);
   EXPECT_EQ(archive.find(("host:" + game + "/onlya").c_str()), inner);

   // Directories of both packs merge; a file of the upper-case pack is found, the backup's is not.
   EXPECT_TRUE(archive.isFile("game:/onlyA/inner.txt"));
   EXPECT_TRUE(archive.isFile("game:/onlyA/fromB.txt"));
   EXPECT_TRUE(archive.isFile("game:/onlyB.txt"));
   EXPECT_FALSE(archive.isFile("game:/bak.txt"));
   EXPECT_FALSE(archive.isFile("game:/onlyA"));
   EXPECT_FALSE(archive.isDirectory("game:/onlyB.txt"));
   // A size is given for packed files only: a directory and a file that exists just on the disk
   // both give -1, which an empty file's size of 0 cannot be confused with.
   EXPECT_EQ(archive.getFileSize("game:/data/big.bin"), 70000);
   EXPECT_EQ(archive.getFileSize("game:/data"), -1);
   EXPECT_EQ(archive.getFileSize("game:/loose.txt"), -1);

   // A host path must lie under the base directory: one of the same length beside it finds nothing.
   const std::string sibling = root / "gamf";
   // "gamf" is as long as "game", so code that skipped the base by its length without comparing it
   // would find onlyB.txt here. The next check, with "gamex", catches a prefix comparison that
   // forgets the separator after the base.
   EXPECT_EQ(archive.find((sibling + "/onlyB.txt").c_str()), -1);
   EXPECT_EQ(archive.find((game + "x/onlyB.txt").c_str()), -1);
   EXPECT_EQ(archive.find("/onlyB.txt"), -1);
   EXPECT_EQ(archive.find(""), -1);
   EXPECT_EQ(archive.find(nullptr), -1);
}

TEST_F(PackFiles, ReadersStopAtTheEndOfTheirFile)
{
   packBoth();
   EPak::Archive archive(game, nullptr);
   std::unique_ptr<EPak::Reader> reader = archive.openFile("game:/onlyB.txt");
   ASSERT_TRUE(reader);
   char buffer[64];
   U32 got = 0;
   // The file holds the six bytes "only B". Four are read first, then a request for 64 gives the
   // remaining two and still succeeds. Only the read after that returns false, with a count of 0,
   // and this is the end and not a failure.
   ASSERT_TRUE(reader->read(buffer, 4, &got));
   EXPECT_EQ(std::string(buffer, got), "only");
   ASSERT_TRUE(reader->read(buffer, sizeof(buffer), &got));
   EXPECT_EQ(std::string(buffer, got), " B");
   EXPECT_FALSE(reader->read(buffer, sizeof(buffer), &got));
   EXPECT_EQ(got, 0u);
   EXPECT_TRUE(reader->atEnd());
   EXPECT_FALSE(reader->failed());

   // The second argument picks the origin: 0 the start, 1 the current position, 2 the end. Results
   // are clamped to the file: 2, then 2 + 1 = 3, then 3 + 100 is cut to 6, and 6 - 100 becomes 0.
   EXPECT_EQ(reader->setPosition(2, 0), 2u);
   EXPECT_EQ(reader->setPosition(1, 1), 3u);
   EXPECT_EQ(reader->setPosition(100, 1), 6u);
   EXPECT_EQ(reader->setPosition(0, 2), 6u);
   EXPECT_EQ(reader->setPosition(-100, 1), 0u);

   EXPECT_EQ(packedText(archive, "game:/data/big.bin"), fstest::pattern(70000));
   EXPECT_FALSE(archive.openFile("game:/onlyA"));
   EXPECT_FALSE(archive.openFile("game:/missing.txt"));
}

TEST_F(PackFiles, AnIndependentReaderSeesTheSameEntriesAndBytes)
{
   // Only one pack is made, so that the engine's merged view can equal the listing of that single
   // file.
   makePack(game + "/a.sto", root / "srcA");
   EPak::Archive archive(game, nullptr);
   std::set<std::string> engine;
   describe(archive, "", engine);

   const ToolResult listed = runTool({"/usr/bin/python3", PackReader, game + "/a.sto"});
   ASSERT_EQ(listed.exitCode, 0);
   std::set<std::string> python;
   std::istringstream lines(listed.output);
   for (std::string line; std::getline(lines, line);)
   {
      // The reader prints sha1 digests; the engine side is compared by size and CRC-32 of what it read.
      std::istringstream fields(line);
      // Fields are split at blanks, so no path in srcA may contain one. Directory lines leave size
      // and digest empty.
      std::string kind, path, size, digest;
      fields >> kind >> path >> size >> digest;
      if (kind == "D")
      {
         python.insert("D " + path);
         continue;
      }
      // The bytes come from the source tree, not from the pack. The SHA-1 ties them to what the
      // Python reader unpacked, and the CRC below ties them to what the engine read, so all three
      // must agree.
      const std::string bytes = fstest::readHostFile(root / ("srcA/" + path));
      const ToolResult sha = runTool({"/usr/bin/sha1sum"}, bytes);
      EXPECT_EQ(sha.output.substr(0, 40), digest) << path;
      const U32 crc = calculateCRC(bytes.data(), S32(bytes.size()), 0xFFFFFFFFu) ^ 0xFFFFFFFFu;
      python.insert("F " + path + " " + size + " " + std::to_string(crc));
   }
   EXPECT_EQ(engine, python);
   EXPECT_EQ(engine.size(), 5u); // common.txt, data, data/big.bin, onlyA, onlyA/inner.txt
}

TEST_F(PackFiles, TheNativeVolumeServesPackedFilesFirst)
{
   packBoth();
   // The volume finds packs through the installed archive, so an Archive of the test's own would
   // have no effect on it.
   ASSERT_TRUE(EPak::install(game));
   StrongRefPtr<Win32::Win32FileSystem> fs = new Win32::Win32FileSystem(String(game.c_str()));

   FS::FileRef file = dynamicRefCast<FS::File>(fs->resolve(Path("game:/common.txt")));
   ASSERT_TRUE(file);
   FS::FileNode::Attributes attributes;
   ASSERT_TRUE(file->getAttributes(&attributes));
   EXPECT_EQ(attributes.flags, 0x11u);
   EXPECT_EQ(attributes.mtime.getInternalRepresentation(), 0);
   EXPECT_EQ(attributes.atime.getInternalRepresentation(), 0);
   // 26 is the length of pack B's text. Pack A's would give 11 and the disk's copy 15, so the size
   // alone shows which one was resolved.
   EXPECT_EQ(attributes.size, 26u);

   // Reading past the end gives the rest, then nothing.
   ASSERT_TRUE(file->open(FS::File::Read));
   char buffer[64] = {};
   // The first 10 bytes are "from pack ", which leaves 26 - 10 = 16 for the oversized second read.
   // That short read already sets EndOfFile, and the next one gives 0.
   EXPECT_EQ(file->read(buffer, 10), 10u);
   EXPECT_EQ(file->getPosition(), 10u);
   EXPECT_EQ(file->read(buffer, sizeof(buffer)), 16u);
   EXPECT_EQ(std::string(buffer, 16), "B, the newer one");
   EXPECT_EQ(file->getStatus(), FS::FileNode::EndOfFile);
   EXPECT_EQ(file->read(buffer, sizeof(buffer)), 0u);
   // An offset from End counts backwards: 26 - 3 = 23.
   EXPECT_EQ(file->setPosition(3, FS::File::End), 23u);
   EXPECT_EQ(file->write("x", 1), 0u);
   file->close();

   // Writing goes to the disk's copy; reading still comes from the pack.
   ASSERT_TRUE(file->open(FS::File::Write));
   EXPECT_EQ(file->write("rewritten", 9), 9u);
   file->close();
   EXPECT_EQ(fstest::readHostFile(game + "/common.txt"), "rewritten");
   ASSERT_TRUE(file->open(FS::File::Read));
   EXPECT_EQ(file->read(buffer, 9), 9u);
   EXPECT_EQ(std::string(buffer, 9), "from pack");
   file->close();

   // A packed directory that is not on disk resolves, with the entry's times.
   FS::DirectoryRef dir = dynamicRefCast<FS::Directory>(fs->resolve(Path("game:/onlyA/")));
   ASSERT_TRUE(dir);
   ASSERT_TRUE(dir->getAttributes(&attributes));
   EXPECT_EQ(attributes.flags, U32(FS::FileNode::Directory));
   EXPECT_NE(attributes.mtime.getInternalRepresentation(), 0);

   // The root's listing holds packed and loose entries, each once, and never "." or "..".
   FS::DirectoryRef top = dynamicRefCast<FS::Directory>(fs->resolve(Path("game:/")));
   ASSERT_TRUE(top);
   ASSERT_TRUE(top->open());
   // A multiset keeps duplicates, so common.txt, which is in both packs and on the disk, would
   // appear more than once if the listing were not merged.
   std::multiset<std::string> names;
   while (top->read(&attributes))
      names.insert(text(attributes.name));
   EXPECT_EQ(top->getStatus(), FS::FileNode::EndOfFile);
   const std::multiset<std::string> expected = {"B.STO",    "a.sto", "common.txt", "data",   "loose.txt",
                                                "onlyA",    "onlyB.txt", "run.cs", "x.sto.bak"};
   EXPECT_EQ(names, expected);

   // The checksum of a packed file is that of its bytes.
   FS::FileRef big = dynamicRefCast<FS::File>(fs->resolve(Path("game:/data/big.bin")));
   ASSERT_TRUE(big);
   const std::string bytes = fstest::pattern(70000);
   // The checksum is the CRC without the final inversion, unlike the values compared in
   // describe().
   EXPECT_EQ(big->getChecksum(), calculateCRC(bytes.data(), S32(bytes.size()), 0xFFFFFFFFu));
}

TEST_F(PackFiles, BrokenPacksAreReportedAndSkipped)
{
   // Each case damages one unscrambled field of the good pack "a.sto"; "B.STO" stays usable.
   struct Case
   {
      // The offsets follow the entry's layout: name at 0, path at 130, size at 404, data offset at
      // 408, children at 412, sibling at 420. Numbers are written low byte first. The 130 letters
      // of the unterminated name fill its field exactly up to the path, leaving no terminating
      // zero.
      const char* name;
      U32 entry;  ///< which entry, counted from the first
      U32 offset; ///< which byte of it (or of the trailer, for the count)
      std::vector<U8> bytes;
      bool trailer = false;
   } cases[] = {
      {"count larger than the file", 0, 0, {0xFF, 0xFF, 0x00, 0x00}, true},
      {"no entries", 0, 0, {0, 0, 0, 0}, true},
      {"unterminated name", 1, 0, std::vector<U8>(130, 'n')},
      {"unterminated path", 1, 130, std::vector<U8>(262, 'p')},
      {"name that climbs", 1, 0, {'.', '.', 0}},
      {"path that climbs", 1, 130, {'.', '.', '/', 'x', 0}},
      {"size beyond the data", 0, 404, {0xFF, 0xFF, 0xFF, 0x00}},
      {"negative size", 0, 404, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"offset inside the head", 0, 408, {0x10, 0, 0, 0}},
      {"sibling loops back", 1, 420, {0, 0, 0, 0}},
      {"sibling beyond the entries", 0, 420, {0x40, 0, 0, 0}},
      {"children after the last entry", 4, 412, {1, 0, 0, 0}},
      {"file with children", 0, 412, {1, 0, 0, 0}},
   };

   setTimes("srcA", "common.txt", 1000000000);
   // The good pack is kept outside the game directory so that the scan does not find it; only the
   // damaged copy is written there, as a.sto.
   makePack(root / "good.sto", root / "srcA");
   makePack(game + "/B.STO", root / "srcB");
   const std::string good = fstest::readHostFile(root / "good.sto");
   // Must be the key makePack used, which was called without a seed. With another key the patched
   // bytes would unscramble to something other than the intended values.
   const EPak::Key key = EPak::makeKey(EPak::DefaultSeed);
   const U8* table = reinterpret_cast<const U8*>(good.data());
   const U32 count = 5;
   // The entries stand directly before the four-byte count that ends the file. The expected five
   // are srcA's two directories and three files, so entry 4 is the last.
   const U64 directoryStart = good.size() - 4 - count * EPak::EntrySize;

   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      std::string damaged = good;
      // For "sibling loops back", entry 1 and offset 420 give directoryStart + EntrySize + 420.
      U64 at = c.trailer ? good.size() - 4 : directoryStart + c.entry * EPak::EntrySize + c.offset;
      std::vector<U8> bytes = c.bytes;
      if (c.trailer)
      {
         // The count is stored XORed with the key's sum.
         U32 value = (U32(bytes[0]) | U32(bytes[1]) << 8 | U32(bytes[2]) << 16 | U32(bytes[3]) << 24) ^ U32(key.sum);
         for (int i = 0; i < 4; ++i)
            bytes[i] = U8(value >> (8 * i));
      }
      // The transform is an XOR: applying it again scrambles.
      EPak::unscrambleBytes(table, key, at, bytes.data(), bytes.size());
      damaged.replace(size_t(at), bytes.size(), reinterpret_cast<const char*>(bytes.data()), bytes.size());
      fstest::writeHostFile(game + "/a.sto", damaged);

      ConsoleCapture console;
      EPak::Archive archive(game, nullptr);
      EXPECT_TRUE(console.mentions("a.sto is not a valid pack")) << console.text();
      // One bad entry discards the whole of a.sto, including files whose own entries were not
      // touched, while the other pack still counts as found and is served.
      EXPECT_TRUE(archive.found());
      EXPECT_TRUE(archive.isFile("game:/onlyB.txt"));
      EXPECT_FALSE(archive.isFile("game:/data/big.bin"));
   }

   // The undamaged pack itself passes the same checks.
   fstest::writeHostFile(game + "/a.sto", good);
   EPak::Archive archive(game, nullptr);
   EXPECT_TRUE(archive.isFile("game:/data/big.bin"));
}

TEST_F(PackFiles, TheSeedIsASettingAndIsNeverPrinted)
{
   const std::string seed = "a seed of our own";
   makePack(game + "/a.sto", root / "srcA", seed);
   {
      ConsoleCapture console;
      // No seed is set yet, so the pack's own seed does not match and the only pack present is
      // rejected.
      EPak::Archive archive(game, nullptr);
      EXPECT_FALSE(archive.found());
   }
   // The seed must be set before install(), which opens the packs.
   EPak::setSeed(seed.c_str());
   ConsoleCapture console;
   ASSERT_TRUE(EPak::install(game));
   EXPECT_EQ(packedText(*EPak::get(), "game:/onlyA/inner.txt"), "inner A");
   const ToolResult listed = runTool({"/usr/bin/python3", PackReader, game + "/a.sto", seed});
   // The 7 is the length of "inner A", so the Python reader unpacks the entry with the same seed.
   EXPECT_NE(listed.output.find("F onlyA/inner.txt 7 "), std::string::npos);
   EXPECT_FALSE(console.mentions(seed));
}

TEST_F(PackFiles, TheStartUpServesPacksBesideTheScript)
{
   fstest::writeHostFile(root / "content/lib/hello.cs", "echo(\"packed script ran\");");
   fstest::writeHostFile(root / "content/notes.txt", "packed notes");
   makePack(game + "/content.sto", root / "content");
   fstest::writeHostFile(game + "/notes.txt", "loose notes");
   // lib/hello.cs exists only in the pack, so its output proves that exec reaches packed scripts.
   // notes.txt exists in both places with different texts, which shows which copy is preferred.
   fstest::writeHostFile(game + "/main.cs",
                         "enableWinConsole(true);\n"
                         "exec(\"./lib/hello.cs\");\n"
                         "%f = new FileObject();\n"
                         "if (%f.openForRead(\"./notes.txt\")) echo(%f.readLine());\n"
                         "%f.delete();\n"
                         "quit();\n");
   // The launcher is a separate process, so this test needs no install() of its own. If it hangs,
   // timeout ends it after 30 seconds with a non-zero exit code, which the next check reports.
   const ToolResult run = runTool({"/usr/bin/timeout", "30", launchertest::launcherPath(), game + "/main.cs"});
   EXPECT_EQ(run.exitCode, 0);
   EXPECT_NE(run.output.find("packed script ran"), std::string::npos) << run.output;
   EXPECT_NE(run.output.find("packed notes"), std::string::npos) << run.output;
   EXPECT_EQ(run.output.find("loose notes"), std::string::npos) << run.output;
}
