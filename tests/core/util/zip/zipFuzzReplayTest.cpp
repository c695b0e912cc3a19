// Replays every saved corpus and crash input of the zip fuzz target through the entry function the
// fuzzer drives, so past findings stay fixed.
#include "../../../../fuzz/zipTarget.h"

#include "../../../console/consoleCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
   std::vector<std::filesystem::path> savedInputs(const char* name)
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
}

TEST(FuzzReplay, ZipArchiveInputs)
{
   const auto files = savedInputs("zip");
   EXPECT_GE(files.size(), 7u);
   Con::setBoolVariable("$Pref::Zip::Verbose", true);
   for (const auto& file : files)
   {
      std::ifstream in(file, std::ios::binary);
      const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      int broken;
      {
         ConsoleCapture quiet;
         broken = fuzzZipTarget(data.data(), data.size());
      }
      EXPECT_EQ(broken, 0) << file;
   }
   Con::setBoolVariable("$Pref::Zip::Verbose", false);
   Zip::setPassword("");
}
