// Replays every saved fuzz corpus and crash input of the compiler's fuzz targets through the same entry
// functions the fuzzers drive, so past findings stay fixed.
#include "../../fuzz/dsoTarget.h"
#include "../../fuzz/objectStreamTarget.h"
#include "../../fuzz/persistenceTarget.h"
#include "../../fuzz/scriptTarget.h"
#include "consoleCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
   /// Every file of fuzz/corpus/<name> and fuzz/crashes/<name>.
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

   std::vector<uint8_t> contents(const std::filesystem::path& path)
   {
      std::ifstream in(path, std::ios::binary);
      return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }
}

TEST(FuzzReplay, ScriptCompilerInputs)
{
   const auto files = savedInputs("script");
   EXPECT_FALSE(files.empty());
   for (const auto& file : files)
   {
      const std::vector<uint8_t> data = contents(file);
      int broken;
      {
         ConsoleCapture quiet;
         broken = fuzzScriptTarget(data.data(), data.size());
      }
      EXPECT_EQ(broken, 0) << file;
   }
}

TEST(FuzzReplay, CompiledFileInputs)
{
   const auto files = savedInputs("dso");
   EXPECT_FALSE(files.empty());
   for (const auto& file : files)
   {
      const std::vector<uint8_t> data = contents(file);
      int broken;
      {
         ConsoleCapture quiet;
         broken = fuzzDsoTarget(data.data(), data.size());
      }
      EXPECT_EQ(broken, 0) << file;
   }
}

TEST(FuzzReplay, ObjectStreamInputs)
{
   const auto files = savedInputs("objectstream");
   EXPECT_FALSE(files.empty());
   for (const auto& file : files)
   {
      const std::vector<uint8_t> data = contents(file);
      int broken;
      {
         ConsoleCapture quiet;
         broken = fuzzObjectStreamTarget(data.data(), data.size());
      }
      EXPECT_EQ(broken, 0) << file;
   }
}

TEST(FuzzReplay, PersistenceManagerInputs)
{
   const auto files = savedInputs("persistence");
   EXPECT_FALSE(files.empty());
   for (const auto& file : files)
   {
      const std::vector<uint8_t> data = contents(file);
      int broken;
      {
         ConsoleCapture quiet;
         broken = fuzzPersistenceTarget(data.data(), data.size());
      }
      EXPECT_EQ(broken, 0) << file;
   }
}
