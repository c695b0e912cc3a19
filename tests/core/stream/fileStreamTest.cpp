/*
 * Drives a buffered file stream and checks both the bytes it delivers and the accesses that reach
 * the file below it. Streams open paths on two mounts: "disk" is a native file system over a
 * temporary directory, and "rec" is an in-memory one whose files log reads and writes into the
 * fixture's vector. Tests that compare the log clear it just before the operation of interest,
 * since set-up goes through the same files. The expected accesses rest on a stream buffer that
 * covers blocks of 8192 bytes, aligned to multiples of 8192 in the file.
 */
#include "core/memVolume.h"
#include "core/stream/fileStream.h"
#include "platform/platformVolume.h"

#include "../fsTestSupport.h"

#include <gtest/gtest.h>

using namespace Varnok;

namespace
{
   // File nodes that log every read and write that reaches the file (position, size asked for), so that
   // tests can see what the stream's buffer let through.
   struct Access
   {
      // 'r' for a read, 'w' for a write.
      char kind;
      // The file's position before the access, not after it.
      U32 position;
      U32 size;
      // Comparing whole vectors of accesses with EXPECT_EQ needs this operator.
      bool operator==(const Access& o) const { return kind == o.kind && position == o.position && size == o.size; }
   };
   // Lets a failed log comparison print readable entries: a read of 8192 bytes at 0 shows as
   // r@0+8192.
   std::ostream& operator<<(std::ostream& out, const Access& a)
   {
      return out << a.kind << "@" << a.position << "+" << a.size;
   }

   // Forwards to the wrapped file and logs just reads and writes, so seeks, opens and closes leave
   // no entry. The entry is made before the call is forwarded, because the call itself moves the
   // position. It holds the size asked for, even when the file delivers less.
   class RecordingFile : public FS::File
   {
   public:
      // The log is borrowed, so it must outlive the file nodes that write to it.
      RecordingFile(FS::FileRef inner, std::vector<Access>* log) : mInner(inner), mLog(log) {}
      Path getName() const override { return mInner->getName(); }
      Status getStatus() const override { return mInner->getStatus(); }
      bool getAttributes(Attributes* a) override { return mInner->getAttributes(a); }
      U32 getPosition() override { return mInner->getPosition(); }
      U32 setPosition(U32 offset, SeekMode mode) override { return mInner->setPosition(offset, mode); }
      bool open(AccessMode mode) override { return mInner->open(mode); }
      bool close() override { return mInner->close(); }
      U32 read(void* buffer, U32 size) override
      {
         mLog->push_back({'r', mInner->getPosition(), size});
         return mInner->read(buffer, size);
      }
      U32 write(const void* buffer, U32 size) override
      {
         mLog->push_back({'w', mInner->getPosition(), size});
         return mInner->write(buffer, size);
      }

   protected:
      U32 calculateChecksum() override { return mInner->getChecksum(); }

   private:
      FS::FileRef mInner;
      std::vector<Access>* mLog;
   };

   // Both ways to obtain a node, resolve and create, pass through wrap, so existing and newly
   // created files are logged alike. Each call builds a new wrapper, but they share one log, which
   // keeps accesses in order across reopened files and clones.
   class RecordingFileSystem : public Mem::MemFileSystem
   {
   public:
      explicit RecordingFileSystem(std::vector<Access>* log) : MemFileSystem("rec:/"), mLog(log) {}
      FS::FileNodeRef resolve(const Path& path) override { return wrap(MemFileSystem::resolve(path)); }
      FS::FileNodeRef create(const Path& path, FS::FileNode::Mode kind) override
      {
         return wrap(MemFileSystem::create(path, kind));
      }

   private:
      FS::FileNodeRef wrap(FS::FileNodeRef node)
      {
         // A node that is not a file, such as a directory, fails the cast and is returned
         // unwrapped.
         FS::FileRef file = dynamicRefCast<FS::File>(node);
         return file ? FS::FileNodeRef(new RecordingFile(file, mLog)) : node;
      }
      std::vector<Access>* mLog;
   };

   class FileStreams : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         recording = new RecordingFileSystem(&log);
         disk = Platform::FS::createNativeFS(temp.path().c_str());
         FS::Mount("rec", recording);
         FS::Mount("disk", disk);
      }
      // The recording file system points at this fixture's log, so it must not stay mounted once
      // the fixture is gone.
      void TearDown() override
      {
         FS::Unmount(recording);
         FS::Unmount(disk);
      }

      // Must return void, because the ASSERT macros return from the function they stand in. A
      // failure here therefore ends this helper but not the calling test.
      void makeFile(const char* path, const std::string& contents)
      {
         FileStream stream;
         ASSERT_TRUE(stream.open(path, FileStream::Write));
         ASSERT_TRUE(stream.writeBytes(U32(contents.size()), contents.data()));
         stream.close();
         // Comes after close, which flushes buffered bytes and would otherwise add a write to the
         // log the test is about to compare.
         log.clear();
      }
      // Reads the file back without a FileStream, as a check independent of the class under test.
      // The marker text keeps a failed read apart from an empty file, which gives "".
      std::string contents(const char* path)
      {
         void* buffer = nullptr;
         U32 size = 0;
         if (!FS::ReadFile(Path(path), buffer, size))
            return "<unreadable>";
         // Built with an explicit size, so zero bytes in the file do not cut the string short.
         std::string out(static_cast<char*>(buffer), size);
         dFree(buffer);
         return out;
      }

      // Members are destroyed in reverse order, so the file systems are released before the
      // directory and the log they refer to.
      std::vector<Access> log;
      fstest::TempDir temp;
      FS::FileSystemRef recording;
      FS::FileSystemRef disk;
   };
}

TEST_F(FileStreams, OpeningForWritingCreatesTheDirectories)
{
   for (const char* path : {"disk:/new/dir/file.txt", "rec:/new/dir/file.txt"})
   {
      FileStream stream;
      EXPECT_TRUE(stream.open(path, FileStream::Write)) << path;
      EXPECT_EQ(stream.getStatus(), Stream::Ok);
      EXPECT_TRUE(stream.hasCapability(Stream::CapWrite));
      EXPECT_FALSE(stream.hasCapability(Stream::CapRead));
      stream.close();
      EXPECT_EQ(stream.getStatus(), Stream::Closed);
      EXPECT_TRUE(FS::IsFile(Path(path))) << path;
   }
   // Looks on the host itself, so the file is not merely known to the mounted file system.
   EXPECT_TRUE(fstest::hostExists(temp / "new/dir/file.txt"));
}

TEST_F(FileStreams, MissingFilesDoNotOpenForReading)
{
   FileStream stream;
   EXPECT_FALSE(stream.open("disk:/missing.txt", FileStream::Read));
   EXPECT_EQ(stream.getStatus(), Stream::IOError);
   char byte;
   EXPECT_FALSE(stream.readBytes(1, &byte));
   // A failed open yields null here, so there is no stream to delete.
   EXPECT_EQ(FileStream::createAndOpen("rec:/missing.txt", FileStream::Read), nullptr);
}

TEST_F(FileStreams, ByteReadsRefillTheBufferAtEachBlock)
{
   const std::string data = fstest::pattern(10000);
   makeFile("rec:/ten.bin", data);

   FileStream stream;
   ASSERT_TRUE(stream.open("rec:/ten.bin", FileStream::Read));
   std::string read;
   for (U32 i = 0; i < 10000; ++i)
   {
      U8 byte;
      ASSERT_TRUE(stream.read(&byte)) << i;
      read += char(byte);
   }
   EXPECT_EQ(read, data);
   EXPECT_EQ(stream.getStatus(), Stream::Ok); // the last byte read exactly: not yet the end
   // One fill per 8 KB block, each asking for the rest of its block.
   EXPECT_EQ(log, (std::vector<Access>{{'r', 0, 8192}, {'r', 8192, 8192}}));

   // The position is now 10000, the file's size. The second fill asked for 8192 bytes although
   // just 1808 were left, and that alone did not set EOS; it takes a read past the last byte, and
   // further reads keep failing.
   U8 byte;
   EXPECT_FALSE(stream.read(&byte));
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
   EXPECT_FALSE(stream.read(&byte));
}

TEST_F(FileStreams, LargeReadsBypassTheBuffer)
{
   const std::string data = fstest::pattern(10000);
   makeFile("rec:/ten.bin", data);
   std::string out(10000, 0);

   // What decides is whether the read reaches the end of its block. 8191 + 1 = 8192 does, so that
   // single byte is read directly. 100 + 50 = 150 does not, so the buffer is filled with 8192 -
   // 100 = 8092 bytes. Position 9000 lies in the block ending at 16384, hence a fill of 16384 -
   // 9000 = 7384.
   const struct
   {
      U32 position;
      U32 size;
      std::vector<Access> expected;
   } cases[] = {
      {0, 9000, {{'r', 0, 9000}}},       // beyond the block
      {0, 8192, {{'r', 0, 8192}}},       // reaches the block's last byte
      {8191, 1, {{'r', 8191, 1}}},       // the last byte of a block, no buffer in use
      {0, 8191, {{'r', 0, 8192}}},       // fits: fills the block
      {100, 50, {{'r', 100, 8092}}},     // fills from the position to the block's end
      {9000, 1000, {{'r', 9000, 7384}}}, // the file ends inside the fill
   };
   for (const auto& c : cases)
   {
      // A new stream for each case, so no buffer is in use when the read starts.
      FileStream stream;
      ASSERT_TRUE(stream.open("rec:/ten.bin", FileStream::Read));
      ASSERT_TRUE(stream.setPosition(c.position));
      log.clear();
      EXPECT_TRUE(stream.readBytes(c.size, out.data())) << c.position << "+" << c.size;
      EXPECT_EQ(log, c.expected) << c.position << "+" << c.size;
      EXPECT_EQ(out.substr(0, c.size), data.substr(c.position, c.size));
      EXPECT_EQ(stream.getPosition(), c.position + c.size);
   }
}

TEST_F(FileStreams, ShortReadsAtTheEndFail)
{
   makeFile("rec:/small.bin", "0123456789");
   // With 10 bytes in the file, both sizes fall short. The read reports failure but still delivers
   // the 10 bytes that exist, so a false result does not mean an untouched buffer.
   for (U32 size : {20u, 9000u}) // through the buffer, and straight from the file
   {
      FileStream stream;
      ASSERT_TRUE(stream.open("rec:/small.bin", FileStream::Read));
      std::string out(size, 0);
      EXPECT_FALSE(stream.readBytes(size, out.data())) << size;
      EXPECT_EQ(stream.getStatus(), Stream::EOS);
      EXPECT_EQ(out.substr(0, 10), "0123456789");
      EXPECT_FALSE(stream.readBytes(1, out.data()));
   }
}

TEST_F(FileStreams, SeekingInsideTheBuffer)
{
   makeFile("rec:/s.bin", "abcdefghij");
   FileStream stream;
   ASSERT_TRUE(stream.open("rec:/s.bin", FileStream::Read));
   char buffer[16];
   ASSERT_TRUE(stream.readBytes(10, buffer));
   EXPECT_FALSE(stream.readBytes(1, buffer));
   EXPECT_EQ(stream.getStatus(), Stream::EOS);

   // Every buffered byte can be read again after seeking to it, the last one included.
   EXPECT_TRUE(stream.setPosition(9));
   // A successful seek clears the end-of-stream status, which makes the stream readable again.
   EXPECT_EQ(stream.getStatus(), Stream::Ok);
   ASSERT_TRUE(stream.readBytes(1, buffer));
   EXPECT_EQ(buffer[0], 'j');
   EXPECT_TRUE(stream.setPosition(2));
   ASSERT_TRUE(stream.readBytes(3, buffer));
   EXPECT_EQ(std::string(buffer, 3), "cde");
   EXPECT_EQ(stream.getPosition(), 5u);

   // Outside the buffer the file node moves.
   EXPECT_TRUE(stream.setPosition(0));
   // 10 equals the file's size, one past the last byte, and is still a valid position.
   EXPECT_TRUE(stream.setPosition(10));
   EXPECT_EQ(stream.getPosition(), 10u);
}

TEST_F(FileStreams, WritesAreBufferedUntilFlushed)
{
   FileStream stream;
   ASSERT_TRUE(stream.open("rec:/w.bin", FileStream::Write));
   log.clear();
   const std::string hundred = fstest::pattern(100);
   ASSERT_TRUE(stream.writeBytes(100, hundred.data()));
   EXPECT_TRUE(log.empty());
   // Size and position count the bytes still held in the buffer. The exact log further down also
   // shows that asking for them flushes nothing.
   EXPECT_EQ(stream.getStreamSize(), 100u);
   EXPECT_EQ(stream.getPosition(), 100u);

   // A write that leaves the block fills the buffer to the block's end and flushes it; the rest starts a
   // new buffer in the next block.
   const std::string big = fstest::pattern(9000);
   // The buffer holds 100 bytes, so 8192 - 100 = 8092 of these complete the block. The remaining
   // 9000 - 8092 = 908 wait at position 8192 until close writes them.
   ASSERT_TRUE(stream.writeBytes(9000, big.data()));
   EXPECT_EQ(log, (std::vector<Access>{{'w', 0, 8192}}));
   stream.close();
   EXPECT_EQ(log, (std::vector<Access>{{'w', 0, 8192}, {'w', 8192, 908}}));
   EXPECT_EQ(contents("rec:/w.bin"), hundred + big);

   // Without a buffer in use, a write that reaches the block's last byte goes straight to the file.
   ASSERT_TRUE(stream.open("rec:/w.bin", FileStream::Write));
   log.clear();
   ASSERT_TRUE(stream.writeBytes(9000, big.data()));
   EXPECT_EQ(log, (std::vector<Access>{{'w', 0, 9000}}));
   stream.close();
   // The file held 9100 bytes before, so a match with 9000 also shows that opening for Write
   // truncated it.
   EXPECT_EQ(contents("rec:/w.bin"), big);

   // Writes through the buffer that cross a block boundary.
   ASSERT_TRUE(stream.open("disk:/cross.bin", FileStream::Write));
   // The write at 8000 is the first to cross a boundary: 192 bytes finish the block and 808 go
   // into the next. The one at 16000 splits into 384 and 616.
   const std::string data = fstest::pattern(20000);
   for (size_t at = 0; at < data.size(); at += 1000)
      ASSERT_TRUE(stream.writeBytes(1000, data.data() + at));
   stream.close();
   EXPECT_EQ(fstest::readHostFile(temp / "cross.bin"), data);
}

TEST_F(FileStreams, ReadWriteMixesReadsAndWrites)
{
   for (const char* path : {"disk:/rw.bin", "rec:/rw.bin"})
   {
      SCOPED_TRACE(path);
      makeFile(path, "0123456789");
      FileStream stream;
      ASSERT_TRUE(stream.open(path, FileStream::ReadWrite));
      char buffer[4];
      // The file is shorter than a block, so this read can buffer all of it and leave the file
      // node at 10 while the stream stands at 3. The write that follows must still land on 3 and
      // 4, and the next read must go on at 5.
      ASSERT_TRUE(stream.readBytes(3, buffer));
      EXPECT_EQ(std::string(buffer, 3), "012");
      ASSERT_TRUE(stream.writeBytes(2, "AB"));
      ASSERT_TRUE(stream.readBytes(2, buffer));
      EXPECT_EQ(std::string(buffer, 2), "56");
      ASSERT_TRUE(stream.setPosition(10));
      ASSERT_TRUE(stream.writeBytes(3, "xyz"));
      // Three bytes written at the old end, 10, extend the file to 13, counted before close.
      EXPECT_EQ(stream.getStreamSize(), 13u);
      ASSERT_TRUE(stream.setPosition(3));
      ASSERT_TRUE(stream.readBytes(2, buffer));
      EXPECT_EQ(std::string(buffer, 2), "AB");
      stream.close();
      EXPECT_EQ(contents(path), "012AB56789xyz");
   }
}

TEST_F(FileStreams, AppendingMovesToTheEndFirst)
{
   for (const char* path : {"disk:/log.txt", "rec:/log.txt"})
   {
      makeFile(path, "line one\r\n");
      FileStream stream;
      ASSERT_TRUE(stream.open(path, FileStream::WriteAppend));
      // Opening with WriteAppend keeps the contents, but the test seeks to the end itself. The
      // mode does not force writes there: the clone test below uses it to overwrite bytes in the
      // middle.
      ASSERT_TRUE(stream.setPosition(stream.getStreamSize()));
      EXPECT_TRUE(stream.writeLine("line two"));
      stream.close();
      EXPECT_EQ(contents(path), "line one\r\nline two\r\n") << path;
   }
}

TEST_F(FileStreams, ClonesOpenTheSameFileWithoutTruncating)
{
   for (const char* path : {"disk:/c.txt", "rec:/c.txt"})
   {
      SCOPED_TRACE(path);
      makeFile(path, "keep these bytes");
      FileStream writer;
      ASSERT_TRUE(writer.open(path, FileStream::WriteAppend));
      ASSERT_TRUE(writer.setPosition(5));
      ASSERT_TRUE(writer.writeBytes(5, "THESE"));

      Stream* clone = writer.clone();
      ASSERT_NE(clone, nullptr);
      // The clone starts at the writer's position, 5 + 5 = 10, and takes over its mode, so it
      // cannot read.
      EXPECT_EQ(clone->getPosition(), 10u);
      EXPECT_FALSE(clone->hasCapability(Stream::CapRead));
      ASSERT_TRUE(clone->writeBytes(6, " BYTES"));
      // The caller owns the clone. Deleting it without a close must still write out its bytes,
      // which the contents check below relies on.
      delete clone;
      writer.close();
      EXPECT_EQ(contents(path), "keep THESE BYTES");

      FileStream reader;
      ASSERT_TRUE(reader.open(path, FileStream::Read));
      reader.setPosition(5);
      Stream* readClone = reader.clone();
      ASSERT_NE(readClone, nullptr);
      char buffer[5];
      ASSERT_TRUE(readClone->readBytes(5, buffer));
      EXPECT_EQ(std::string(buffer, 5), "THESE");
      delete readClone;
   }
}

TEST_F(FileStreams, LinesAcrossTheBlockBoundary)
{
   std::string data;
   std::vector<std::string> lines;
   // Lines hold 0 to 96 letters and then their number, so each is distinct and fits the 256-byte
   // buffer. Endings alternate between LF and CRLF, and readLine must strip both. Going past 20000
   // bytes crosses the boundaries at 8192 and 16384.
   for (int i = 0; data.size() < 20000; ++i)
   {
      lines.push_back(std::string(size_t(i % 97), char('a' + i % 26)) + std::to_string(i));
      data += lines.back() + (i % 2 ? "\r\n" : "\n");
   }
   makeFile("disk:/lines.txt", data);
   FileStream stream;
   ASSERT_TRUE(stream.open("disk:/lines.txt", FileStream::Read));
   U8 buffer[256];
   for (const std::string& line : lines)
   {
      stream.readLine(buffer, sizeof(buffer));
      ASSERT_EQ(std::string(reinterpret_cast<char*>(buffer)), line);
   }
   // The last line ends with a newline, so reading it never tries to go past the end. The extra
   // readLine finds nothing, gives an empty string and sets EOS.
   EXPECT_EQ(stream.getStatus(), Stream::Ok);
   stream.readLine(buffer, sizeof(buffer));
   EXPECT_EQ(buffer[0], 0);
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
}

TEST_F(FileStreams, CapabilitiesFollowTheMode)
{
   makeFile("disk:/caps.txt", "abc");
   FileStream stream;
   ASSERT_TRUE(stream.open("disk:/caps.txt", FileStream::Read));
   EXPECT_FALSE(stream.writeBytes(1, "x"));
   EXPECT_EQ(stream.getStatus(), Stream::IllegalCall);
   // Opened again without a close in between, and after an illegal call: open must succeed from
   // that state as well.
   ASSERT_TRUE(stream.open("disk:/caps.txt", FileStream::ReadWrite));
   EXPECT_TRUE(stream.hasCapability(Stream::CapRead) && stream.hasCapability(Stream::CapWrite) &&
               stream.hasCapability(Stream::CapPosition));
   ASSERT_TRUE(stream.open("disk:/caps.txt", FileStream::Write));
   char byte;
   EXPECT_FALSE(stream.readBytes(1, &byte));
   EXPECT_EQ(stream.getStatus(), Stream::IllegalCall);
   stream.close();
   EXPECT_EQ(contents("disk:/caps.txt"), ""); // Write truncated it
}

// Random reads, writes and seeks across block boundaries, checked against a plain byte string.
TEST_F(FileStreams, RandomOperationsMatchAModel)
{
   for (const char* path : {"disk:/random.bin", "rec:/random.bin"})
   {
      SCOPED_TRACE(path);
      std::string model = fstest::pattern(30000);
      makeFile(path, model);
      FileStream stream;
      ASSERT_TRUE(stream.open(path, FileStream::ReadWrite));

      // A fixed seed, set anew for each path, gives both file systems the same operations and
      // makes a reported step repeatable.
      U32 state = 12345;
      auto next = [&state](U32 bound) {
         state = state * 1103515245u + 12345u;
         // Drops the low 8 bits, which repeat with short periods in a generator whose modulus is a
         // power of two. The result is 0 to bound - 1, so bound must not be 0; the model starts at
         // 30000 bytes and never shrinks.
         return (state >> 8) % bound;
      };
      // 8191, 8192 and 8193 lie on either side of the block size, where the choice between buffer
      // and direct access changes.
      const U32 sizes[] = {1, 7, 100, 4000, 8191, 8192, 8193, 12000};
      U32 position = 0;
      for (int step = 0; step < 3000; ++step)
      {
         const U32 op = next(10);
         const U32 size = sizes[next(8)];
         if (op < 4)
         {
            std::string out(size, 0);
            const bool ok = stream.readBytes(size, out.data());
            // With 30000 bytes, a read of 4000 at 29000 does not fit: it must fail, deliver 1000
            // bytes and leave the position at 30000.
            const bool fits = position + size <= model.size();
            ASSERT_EQ(ok, fits) << "step " << step;
            const U32 delivered = fits ? size : U32(model.size() - position);
            ASSERT_EQ(out.substr(0, delivered), model.substr(position, delivered)) << "step " << step;
            position += delivered;
            if (!ok)
            {
               // After the end has been reached, the next operation is a seek.
               position = next(U32(model.size()) + 1);
               ASSERT_TRUE(stream.setPosition(position));
            }
         }
         else if (op < 7)
         {
            // The pattern is step bytes longer than needed and step % 13 is at most step, so the
            // substring always has the full size. The shifting start varies the data between
            // writes of equal size.
            const std::string data = fstest::pattern(size + step).substr(step % 13, size);
            ASSERT_TRUE(stream.writeBytes(size, data.data())) << "step " << step;
            if (position + size > model.size())
               model.resize(position + size);
            // After the resize the replaced range lies wholly inside the model, so the replacement
            // leaves its length unchanged.
            model.replace(position, size, data);
            position += size;
         }
         else
         {
            // The + 1 makes the end of the file a possible target, from which a write extends it
            // and a read delivers nothing.
            position = next(U32(model.size()) + 1);
            ASSERT_TRUE(stream.setPosition(position)) << "step " << step;
         }
         ASSERT_EQ(stream.getPosition(), position) << "step " << step;
         ASSERT_EQ(stream.getStreamSize(), model.size()) << "step " << step;
      }
      stream.close();
      // Compared as a bool, so a mismatch does not print both strings, which hold 30000 bytes or
      // more.
      EXPECT_TRUE(contents(path) == model);
   }
}
