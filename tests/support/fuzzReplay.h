// Replaying fuzz findings in the normal test run: every saved corpus file and crash input of a fuzz
// target goes through the same entry function the fuzzer drives, so past findings stay fixed.
#pragma once

#include "console/consoleCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fuzzReplay
{
   /// Every file of fuzz/corpus/<name> and fuzz/crashes/<name>.
   inline std::vector<std::filesystem::path> savedInputs(const char* name)
   {
      std::vector<std::filesystem::path> files;
      for (const char* kind : {"corpus", "crashes"})
      {
         const std::filesystem::path dir = std::filesystem::path(SKELMORE_SOURCE_DIR) / "fuzz" / kind / name;
         std::error_code error;
         for (const auto& entry : std::filesystem::directory_iterator(dir, error))
            if (entry.is_regular_file())
               files.push_back(entry.path());
      }
      return files;
   }

   inline std::vector<uint8_t> contents(const std::filesystem::path& path)
   {
      std::ifstream in(path, std::ios::binary);
      return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   /// Runs every saved input of the target `name` through target (0 = promises kept), with console output
   /// captured; expects at least minimumInputs files.
   template <class Target>
   void replay(const char* name, Target target, size_t minimumInputs = 1)
   {
      const auto files = savedInputs(name);
      EXPECT_GE(files.size(), minimumInputs) << name;
      for (const auto& file : files)
      {
         const std::vector<uint8_t> data = contents(file);
         int broken;
         {
            ConsoleCapture quiet;
            broken = int(target(data.data(), data.size()));
         }
         EXPECT_EQ(broken, 0) << file;
      }
   }
}
