/*
 * Tests ReplaceFile on a memory volume that can be made to run out of space. The checks read the
 * target back and also look at the sibling path with ".new" added, since a replacement must leave
 * no such file behind, whether it succeeds or fails. Setting the byte budget between calls makes a
 * chosen write fail partway.
 */
#include "core/replaceFile.h"
#include "core/stream/fileStream.h"
#include "core/volume.h"
#include "fullDiskFileSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
   // ReadFile hands over a buffer that is released here with dFree once the bytes are copied. The
   // marker keeps a missing file apart from an empty one.
   std::string contents(const char* path)
   {
      void* data = nullptr;
      U32 size = 0;
      if (!Varnok::FS::ReadFile(path, data, size, false))
         return "<missing>";
      std::string text(static_cast<const char*>(data), size);
      dFree(data);
      return text;
   }

   class ReplaceFileTest : public ::testing::Test
   {
   protected:
      // The budget starts at its maximum, so writes succeed until a test lowers it. The plain
      // pointer gives tests access to the budget while the volume is mounted.
      void SetUp() override
      {
         fs = new fstest::FullDiskFileSystem("replacetest");
         Varnok::FS::Mount("replacetest", fs);
      }
      void TearDown() override { Varnok::FS::Unmount(fs); }
      fstest::FullDiskFileSystem* fs = nullptr;
   };
}

TEST_F(ReplaceFileTest, ReplacesTheWholeFileAndCreatesDirectories)
{
   // Neither directory exists yet, so the call has to create both.
   ASSERT_TRUE(Varnok::FS::ReplaceFile("replacetest:/a/b/new.txt", "first", 5));
   EXPECT_EQ(contents("replacetest:/a/b/new.txt"), "first");
   ASSERT_TRUE(Varnok::FS::ReplaceFile("replacetest:/a/b/new.txt", "2", 1));
   EXPECT_EQ(contents("replacetest:/a/b/new.txt"), "2");
   ASSERT_TRUE(Varnok::FS::ReplaceFile("replacetest:/a/b/new.txt", "", 0));
   EXPECT_EQ(contents("replacetest:/a/b/new.txt"), "");
   EXPECT_FALSE(Varnok::FS::IsFile("replacetest:/a/b/new.txt.new"));
}

TEST_F(ReplaceFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoSibling)
{
   ASSERT_TRUE(Varnok::FS::ReplaceFile("replacetest:/keep.txt", "precious", 8));
   // Three bytes go in before the disk reports full, so the failure comes after writing has begun.
   fs->budget = 3;
   const std::string large(10000, 'x');
   EXPECT_FALSE(Varnok::FS::ReplaceFile("replacetest:/keep.txt", large.data(), U32(large.size())));
   fs->budget = U32_MAX;
   EXPECT_EQ(contents("replacetest:/keep.txt"), "precious");
   EXPECT_FALSE(Varnok::FS::IsFile("replacetest:/keep.txt.new"));
}

TEST_F(ReplaceFileTest, ASiblingNameInUseIsNotTouched)
{
   // Here the sibling name is an ordinary file with its own contents, which must survive the
   // replacement of f.txt.
   ASSERT_TRUE(Varnok::FS::ReplaceFile("replacetest:/f.txt.new", "someone else's", 14));
   ASSERT_TRUE(Varnok::FS::ReplaceFile("replacetest:/f.txt", "mine", 4));
   EXPECT_EQ(contents("replacetest:/f.txt"), "mine");
   EXPECT_EQ(contents("replacetest:/f.txt.new"), "someone else's");
   // The root alone names no file, so there is nothing to replace.
   EXPECT_FALSE(Varnok::FS::ReplaceFile("replacetest:/", "x", 1));
}
