// Making and removing the temporary directories of tests.
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace
{
   std::vector<const TempDir*>& liveDirectories()
   {
      static std::vector<const TempDir*> live;
      // A process that ends by exit() (a death test's child among them) takes its directories along;
      // registered after the list is made, so that it runs while the list still exists.
      static const bool removedAtExit = std::atexit([] { TempDir::removeLiveDirectories(); }) == 0;
      (void)removedAtExit;
      return live;
   }
}

TempDir::TempDir(const char* tag)
{
   std::error_code error;
   std::filesystem::path base = std::filesystem::temp_directory_path(error);
   if (error)
      base = "/tmp";
   const std::string pattern = (base / ("skelmore-" + std::string(tag) + "-XXXXXX")).string();
   std::vector<char> buffer(pattern.begin(), pattern.end());
   buffer.push_back(0);
   if (!mkdtemp(buffer.data()))
   {
      ADD_FAILURE() << "cannot make a temporary directory from " << pattern << ": " << std::strerror(errno);
      return;
   }
   const std::filesystem::path resolved = std::filesystem::canonical(buffer.data(), error);
   mPath = error ? std::string(buffer.data()) : resolved.string();
   mMaker = getpid();
   liveDirectories().push_back(this);
}

TempDir::~TempDir()
{
   if (mPath.empty())
      return;
   std::vector<const TempDir*>& live = liveDirectories();
   std::erase(live, this);
   if (mMaker != getpid())
      return; // a forked child's copy: the process that made the directory removes it
   std::error_code error;
   std::filesystem::remove_all(mPath, error);
   if (error)
      ADD_FAILURE() << "cannot remove the temporary directory " << mPath << ": " << error.message();
}

void TempDir::removeLiveDirectories()
{
   for (const TempDir* dir : liveDirectories())
      if (dir->mMaker == getpid())
      {
         std::error_code error;
         std::filesystem::remove_all(dir->mPath, error);
      }
}
