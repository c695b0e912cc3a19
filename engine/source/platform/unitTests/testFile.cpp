// Built-in checks of the path services ("File/ListDirectoryAndExclusions"), file times
// ("File/TouchAndTime") and the placeholder "File/ReadAndWrite".
#include "console/console.h"
#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"
#include "platform/platformTime.h"
#include "util/unitTest.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// Exercises directory listing, the exclusion list and file times against the real file system. The
// first check fills the exclusion list, matches names against it, then dumps the working directory
// while the list is still in force. The second moves into a fresh temporary directory, touches one
// file twice with pauses between, and compares the two modification times. Both change state that
// the whole process shares, so each puts it back at its end: the list is cleared, the working
// directory restored.
CreateUnitTest(CheckFileListingAndExclusion, "File/ListDirectoryAndExclusions")
{
   void run() override
   {
      // Starts from an empty list, so that entries added earlier cannot decide the results below.
      Platform::clearExcludedDirectories();
      Platform::addExcludedDirectory(".svn");
      Platform::addExcludedDirectory("CVS");
      test(!Platform::isExcludedDirectory("foo"), "Doesn't match list, shouldn't be excluded.");
      test(Platform::isExcludedDirectory(".svn"), "On list, should be excluded.");
      test(Platform::isExcludedDirectory("CVS"), "On list, should be excluded.");
      // Matching is on the whole name: ".svnCVS" contains both entries but equals neither.
      test(!Platform::isExcludedDirectory(".svnCVS"),
           "Looks like a duck, but it shouldn't be excluded cuz it's distinct from all entries on the exclusion list.");

      const char* directory = Platform::getCurrentDirectory();
      Vector<Platform::FileInfo> files;
      Platform::dumpPath(directory, files, 2);
      Con::printf("Dump of files in '%s', up to 2 levels deep...", directory);
      for (const Platform::FileInfo& file : files)
         Con::printf("    %s (%s) %d bytes", file.pFullPath, file.pFileName, S32(file.fileSize));
      test(files.size() > 0, "Should find at least SOMETHING in the current directory!");
      Platform::clearExcludedDirectories();
   }
};

CreateUnitTest(CheckFileTouchAndTime, "File/TouchAndTime")
{
   void run() override
   {
      // In a directory of its own, so that nothing of the working directory is touched.
      const std::string previous = Platform::getCurrentDirectory();
      std::string pattern = std::string(Platform::getTemporaryDirectory()) + "/touchTest-XXXXXX";
      // mkdtemp overwrites the X's in place and returns a pointer into that same buffer, so
      // pattern must outlive directory.
      const char* directory = mkdtemp(pattern.data());
      // Returning here needs no cleanup, as the working directory has not been changed yet.
      if (!test(directory != nullptr, "Could not make a directory for the test file."))
         return;
      Platform::setCurrentDirectory(directory);
      const std::string path = std::string(directory) + "/testTouch.file";

      if (FILE* file = std::fopen(path.c_str(), "a"))
         std::fclose(file);
      Platform::sleep(2000);
      Platform::touchFile(path.c_str());
      test(Platform::isFile(path.c_str()), "We just touched this file - it should exist.");
      Platform::FileTime create[2] = {}, modify[2] = {};
      test(Platform::getFileTimes(path.c_str(), &create[0], &modify[0]),
           "Failed to get filetimes for a file we just created.");
      // The long pause keeps the two modification times apart even where file times are stored
      // coarsely.
      Platform::sleep(5000);
      test(Platform::isFile(path.c_str()), "We just touched this file - it should exist.");
      Platform::touchFile(path.c_str());
      test(Platform::isFile(path.c_str()), "We just touched this file - it should exist.");
      test(Platform::getFileTimes(path.c_str(), &create[1], &modify[1]),
           "Failed to get filetimes for a file we just created.");
      test(Platform::compareFileTimes(modify[0], modify[1]) < 0,
           "Timestamps are wrong - modify[0] should be before modify[1]!");
      Platform::fileDelete(path.c_str());
      test(!Platform::isFile(path.c_str()), "Somehow failed to delete our test file.");

      // Leaves the temporary directory before it is deleted.
      Platform::setCurrentDirectory(previous.c_str());
      Platform::fileDelete(directory);
   }
};

CreateUnitTest(CheckFileWriteAndRead, "File/ReadAndWrite")
{
   void run() override {}
};
