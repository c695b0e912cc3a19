// Replays every saved fuzz corpus and crash input of the compiler's fuzz targets.
#include "../../fuzz/dsoTarget.h"
#include "../../fuzz/objectStreamTarget.h"
#include "../../fuzz/persistenceTarget.h"
#include "../../fuzz/scriptTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, ScriptCompilerInputs)
{
   fuzzReplay::replay("script", fuzzScriptTarget);
}

TEST(FuzzReplay, CompiledFileInputs)
{
   fuzzReplay::replay("dso", fuzzDsoTarget);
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
