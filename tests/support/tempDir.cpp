// Making and removing the temporary directories of tests.
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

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
}

TempDir::~TempDir()
{
   if (mPath.empty())
      return;
   std::error_code error;
   std::filesystem::remove_all(mPath, error);
   if (error)
      ADD_FAILURE() << "cannot remove the temporary directory " << mPath << ": " << error.message();
}
