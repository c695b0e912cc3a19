// Fixtures of the file-system tests: a temporary host directory and direct host file access.
#pragma once

#include "core/util/str.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace fstest
{
   using ::TempDir;

   inline void writeHostFile(const std::string& path, const std::string& contents)
   {
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << contents;
   }

   inline std::string readHostFile(const std::string& path)
   {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   inline bool hostExists(const std::string& path)
   {
      struct stat st;
      return lstat(path.c_str(), &st) == 0;
   }

   /// The names in a host directory, sorted.
   inline std::vector<std::string> listHostDir(const std::string& path)
   {
      std::vector<std::string> names;
      std::error_code error;
      for (const auto& entry : std::filesystem::directory_iterator(path, error))
         names.push_back(entry.path().filename().string());
      std::sort(names.begin(), names.end());
      return names;
   }

   /// Sets a host file's modification time to the given number of seconds since 1970.
   inline void setHostModifiedTime(const std::string& path, long seconds)
   {
      struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
      utimensat(AT_FDCWD, path.c_str(), times, 0);
   }

   inline std::string text(const String& s) { return std::string(s.utf8(), s.length()); }

   /// Console lines, one after the other, each ended by a line feed.
   inline std::string joined(const std::vector<std::string>& lines)
   {
      std::string out;
      for (const std::string& line : lines)
         out += line + "\n";
      return out;
   }

   inline std::string pattern(size_t size)
   {
      std::string data(size, 0);
      for (size_t i = 0; i < size; ++i)
         data[i] = char((i * 7 + i / 251) & 0xFF);
      return data;
   }
}
