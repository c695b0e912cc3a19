// TempDir: a fresh host directory of a test's own, removed with everything in it when the owner goes.
//
// Its path has links resolved, so that it compares equal to paths the engine reports. When the
// directory cannot be made the test fails and path() is empty; fixtures check made() before using it. A
// directory that cannot be removed fails the test as well.
//
// A process that ends by exit() without running the owners' destructors (a death test's child) removes
// the directories it made as it exits; one that ends by _exit() calls removeLiveDirectories first.
#pragma once

#include <string>

class TempDir
{
public:
   /// Makes "<temporary directory>/skelmore-<tag>-XXXXXX".
   explicit TempDir(const char* tag = "test");
   ~TempDir();
   TempDir(const TempDir&) = delete;
   TempDir& operator=(const TempDir&) = delete;

   bool made() const { return !mPath.empty(); }
   const std::string& path() const { return mPath; }
   /// Removes every directory a live TempDir of this process made (not those a forked child inherited).
   static void removeLiveDirectories();
   /// The host path of a name inside the directory.
   std::string operator/(const std::string& relative) const { return mPath + "/" + relative; }

private:
   std::string mPath;
   int mMaker = 0; ///< the process that made the directory
};
