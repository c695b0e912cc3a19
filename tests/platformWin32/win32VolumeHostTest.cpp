// The native volume against the host: error statuses, checksums and times checked with python, sizes
// beyond 32 bits, and the write probe.
#include "platformWin32/win32Volume.h"

#include "console/consoleCapture.h"
#include "core/fsTestSupport.h"
#include "platform/platformFileIO.h"
#include "platform/platformVolume.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Varnok;

namespace
{
   // Runs a short python program with the path as sys.argv[1] and reads the one number it prints.
   // ASSERT cannot be used in a function that returns a value, so a failed run is noted by EXPECT;
   // stoull then throws if the output holds no number, which fails the test too.
   U64 pythonNumber(const std::string& program, const std::string& path)
   {
      const ToolResult result = runTool({"/usr/bin/python3", "-c", program, path});
      EXPECT_EQ(result.exitCode, 0) << program;
      return std::stoull(result.output);
   }
}

TEST(NativeVolumeHost, HostErrorsBecomeStatuses)
{
   // The tests run as the superuser, so the access errors come from this table rather than the disk.
   const struct
   {
      int error;
      FS::FileNode::Status status;
   } cases[] = {
      {ENOENT, FS::FileNode::NoSuchFile},       {ENOTDIR, FS::FileNode::NoSuchFile},
      {ENAMETOOLONG, FS::FileNode::NoSuchFile}, {EACCES, FS::FileNode::AccessDenied},
      {EPERM, FS::FileNode::AccessDenied},      {EROFS, FS::FileNode::AccessDenied},
      {ETXTBSY, FS::FileNode::SharingViolation}, {EBUSY, FS::FileNode::SharingViolation},
      {ENOSPC, FS::FileNode::FileSystemFull},   {EDQUOT, FS::FileNode::FileSystemFull},
      {EIO, FS::FileNode::UnknownError},        {EINVAL, FS::FileNode::UnknownError},
   };
   for (const auto& c : cases)
      EXPECT_EQ(Win32::statusFromErrno(c.error), c.status) << strerror(c.error);

   // A read-only location gives the access error for real.
   StrongRefPtr<Win32::Win32FileSystem> proc = new Win32::Win32FileSystem("/sys");
   // create only makes the node, so it succeeds even here. The host is asked at open, and its
   // refusal shows in the result of open and in getStatus.
   FS::FileRef file = dynamicRefCast<FS::File>(proc->create(Path("p:/new.txt"), FS::FileNode::File));
   ASSERT_TRUE(file);
   EXPECT_FALSE(file->open(FS::File::Write));
   EXPECT_EQ(file->getStatus(), FS::FileNode::AccessDenied);
}

TEST(NativeVolumeHost, ChecksumsAndTimesAgreeWithPython)
{
   fstest::TempDir dir;
   fstest::writeHostFile(dir / "empty.bin", "");
   fstest::writeHostFile(dir / "big.bin", fstest::pattern(1 << 20));
   StrongRefPtr<Win32::Win32FileSystem> fs = new Win32::Win32FileSystem(String(dir.path().c_str()));

   // The checksum runs from all ones without a final inversion: zlib's value inverted.
   const std::string crc = "import sys, zlib; print(zlib.crc32(open(sys.argv[1], 'rb').read()) ^ 0xFFFFFFFF)";
   for (const char* name : {"empty.bin", "big.bin"})
   {
      FS::FileNodeRef node = fs->resolve(Path(String("v:/") + name));
      ASSERT_TRUE(node) << name;
      EXPECT_EQ(node->getChecksum(), pythonNumber(crc, dir / name)) << name;
   }
   // With no bytes to work in, the start value comes back unchanged: zlib gives 0 for empty data,
   // and 0 ^ 0xFFFFFFFF is 0xFFFFFFFF.
   EXPECT_EQ(fs->resolve(Path("v:/empty.bin"))->getChecksum(), 0xFFFFFFFFu);

   // Host file times (100 ns since 1601) divided by 100, from year 1.
   const std::string time = "import os, sys; s = os.stat(sys.argv[1]); "
                            "print((s.st_mtime_ns // 100 + 116444736000000000) // 100 + 5049120960000000)";
   // The first entry is the access time, the second the modification time. The uneven nanoseconds
   // test the rounding down to units of 10 microseconds: 987654321 ns become 98765 units, and the
   // whole stamp becomes 6337025109098765.
   struct timespec stamp[2] = {{1234567890, 987654321}, {1234567890, 987654321}};
   ASSERT_EQ(utimensat(AT_FDCWD, (dir / "big.bin").c_str(), stamp, 0), 0);
   FS::FileNode::Attributes attributes;
   ASSERT_TRUE(fs->resolve(Path("v:/big.bin"))->getAttributes(&attributes));
   EXPECT_EQ(U64(attributes.mtime.getInternalRepresentation()), pythonNumber(time, dir / "big.bin"));
}

TEST(NativeVolumeHost, SizesBeyondThirtyTwoBitsAreClampedNotWrapped)
{
   fstest::TempDir dir;
   const std::string path = dir / "sparse.bin";
   const U64 size = 5ull << 30; // 5 GiB, sparse: no blocks are written
   const int handle = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
   ASSERT_GE(handle, 0);
   // The result is kept until the handle is closed, so the handle is not leaked when the test is
   // skipped below.
   const bool sized = ftruncate(handle, off_t(size)) == 0;
   close(handle);
   if (!sized)
      GTEST_SKIP() << "the temporary file system holds no 5 GiB file";

   StrongRefPtr<Win32::Win32FileSystem> fs = new Win32::Win32FileSystem(String(dir.path().c_str()));
   FS::FileRef file = dynamicRefCast<FS::File>(fs->resolve(Path("v:/sparse.bin")));
   ASSERT_TRUE(file);
   EXPECT_EQ(file->getSize(), size);
   ASSERT_TRUE(file->open(FS::File::Read));
   // The capture has to exist before the calls that are expected to print warnings.
   ConsoleCapture console;
   // End counts back from the end of the file, so the real position is 5368709120 - 16 =
   // 5368709104. That does not fit 32 bits and is reported as U32_MAX; wrapping would have given
   // 1073741808, which looks like a valid position.
   EXPECT_EQ(file->setPosition(16, FS::File::End), U32_MAX);
   // U32_MAX is a clamped position here and not an error, so the status has to stay Open.
   EXPECT_EQ(file->getStatus(), FS::FileNode::Open);
   EXPECT_EQ(file->getPosition(), U32_MAX);
   char bytes[32];
   EXPECT_EQ(file->read(bytes, sizeof(bytes)), 16u); // the real position was kept: 16 bytes remain
   EXPECT_TRUE(console.mentions("beyond 4 GiB"));
   file->close();

   // This size is a signed 32-bit number, so 5 GiB is clamped to 2147483647. The low 32 bits alone
   // would read as 1073741824, a believable but wrong size.
   EXPECT_EQ(Platform::getFileSize(path.c_str()), S32_MAX);
   EXPECT_TRUE(console.mentions("larger than 2 GiB"));
}

TEST(NativeVolumeHost, WriteAccessIsProbed)
{
   fstest::TempDir dir;
   EXPECT_TRUE(Platform::verifyWriteAccess((dir.path() + "/").c_str()));
   // A path without a final '/' names a file, and the answer is about the directory that would
   // hold it; shader.hlsl itself does not exist.
   EXPECT_TRUE(Platform::verifyWriteAccess((dir / "shader.hlsl").c_str()));
   EXPECT_EQ(fstest::listHostDir(dir.path()), std::vector<std::string>()); // the probe is gone
   EXPECT_FALSE(Platform::verifyWriteAccess((dir / "missing/").c_str()));
   // The host refuses new files here even to the superuser, so the result does not depend on who
   // runs the tests.
   EXPECT_FALSE(Platform::verifyWriteAccess("/sys/"));
}
