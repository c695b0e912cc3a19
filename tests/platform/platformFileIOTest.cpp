/*
 * Runs the Platform file and directory calls on a real temporary directory, with present, missing
 * and empty paths. One test follows a file from createPath to fileDelete; the other covers full
 * paths and the current directory, which belongs to the whole process and is therefore set back.
 */
#include "platform/platformFileIO.h"

#include "core/fsTestSupport.h"

#include <gtest/gtest.h>

TEST(PlatformFileIO, QueriesAndChanges)
{
   fstest::TempDir temp;
   const std::string file = temp / "a/b/c.txt";
   EXPECT_TRUE(Platform::createPath(file.c_str()));
   EXPECT_TRUE(Platform::isDirectory((temp / "a/b").c_str()));
   EXPECT_FALSE(Platform::isFile(file.c_str())); // the last part is a file name and is not created
   fstest::writeHostFile(file, "12345");

   EXPECT_TRUE(Platform::isFile(file.c_str()));
   EXPECT_FALSE(Platform::isDirectory(file.c_str()));
   EXPECT_FALSE(Platform::isFile((temp / "a").c_str()));
   EXPECT_FALSE(Platform::isFile(""));
   EXPECT_FALSE(Platform::isDirectory(""));
   EXPECT_EQ(Platform::getFileSize(file.c_str()), 5);
   EXPECT_EQ(Platform::getFileSize((temp / "none").c_str()), -1);
   EXPECT_EQ(Platform::getFileSize(""), -1);

   EXPECT_TRUE(Platform::fileDelete(file.c_str()));
   EXPECT_FALSE(Platform::isFile(file.c_str()));
   // fileDelete removes a directory as well; a/b is empty by now, its one file having just been
   // deleted.
   EXPECT_TRUE(Platform::fileDelete((temp / "a/b").c_str()));
   EXPECT_FALSE(Platform::isDirectory((temp / "a/b").c_str()));
}

TEST(PlatformFileIO, PathsAndDirectories)
{
   EXPECT_TRUE(Platform::isFullPath("/usr"));
   EXPECT_TRUE(Platform::isFullPath("c:/x"));
   EXPECT_FALSE(Platform::isFullPath("art/x"));
   EXPECT_FALSE(Platform::isFullPath(""));

   fstest::TempDir temp;
   const StringTableEntry before = Platform::getCurrentDirectory();
   ASSERT_TRUE(Platform::setCurrentDirectory(temp.path().c_str()));
   // The system reports the working directory with symbolic links resolved, so the expected path
   // is made canonical first.
   EXPECT_STREQ(Platform::getCurrentDirectory(), std::filesystem::canonical(temp.path()).c_str());
   EXPECT_TRUE(Platform::setCurrentDirectory(before));
   EXPECT_FALSE(Platform::setCurrentDirectory((temp / "missing").c_str()));

   const char* tmp = Platform::getTemporaryDirectory();
   EXPECT_TRUE(Platform::isDirectory(tmp));
   EXPECT_NE(tmp[dStrlen(tmp) - 1], '/');
}
