// Text-list sorting: "sort" of 100,000 rows by their second column (natural order, ignoring case) against
// GNU sort -V (version order) over the same keys, as a whole process reading and writing a file. The keys
// are lower-case letters and digit runs without leading zeros, where both orders agree; the "disagree"
// counter says how many places of the two results differ.
#include "gui/controls/guiTextListCtrl.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
   constexpr U32 kRows = 100000;

   std::vector<std::string> makeKeys()
   {
      std::mt19937 random(66);
      std::vector<std::string> keys;
      keys.reserve(kRows);
      for (U32 i = 0; i < kRows; ++i)
      {
         std::string key;
         const U32 pieces = random() % 4 + 2;
         for (U32 p = 0; p < pieces; ++p)
         {
            if (p % 2)
               key += std::to_string(random() % 5000 + 1);
            else
               for (U32 n = random() % 3 + 1; n > 0; --n)
                  key += char('a' + random() % 6);
         }
         keys.push_back(key);
      }
      return keys;
   }

   const std::vector<std::string>& keys()
   {
      static const std::vector<std::string> made = makeKeys();
      return made;
   }

   std::string tempPath(const char* name)
   {
      return "/tmp/skelmore-textlist-" + std::to_string(getpid()) + "-" + name;
   }

   void fill(GuiTextListCtrl& list)
   {
      list.clear();
      for (U32 i = 0; i < kRows; ++i)
         list.addEntry(S32(i), ("r" + std::to_string(i) + "\t" + keys()[i]).c_str());
   }

   /// The keys GNU sort -V gives, one a line.
   std::vector<std::string> gnuSorted()
   {
      const std::string in = tempPath("in"), out = tempPath("out");
      {
         std::ofstream file(in);
         for (const std::string& key : keys())
            file << key << "\n";
      }
      const std::string command = "LC_ALL=C sort -V '" + in + "' > '" + out + "'";
      std::vector<std::string> sorted;
      if (std::system(command.c_str()) == 0)
      {
         std::ifstream file(out);
         for (std::string line; std::getline(file, line);)
            sorted.push_back(line);
      }
      std::remove(in.c_str());
      std::remove(out.c_str());
      return sorted;
   }
}

static void BM_TextList_Sort100k(benchmark::State& state)
{
   GuiTextListCtrl list;
   for (auto _ : state)
   {
      state.PauseTiming();
      fill(list);
      state.ResumeTiming();
      list.sort(1, true);
   }
   // How far the last result is from GNU's on the same keys.
   const std::vector<std::string> gnu = gnuSorted();
   S64 disagree = gnu.size() == kRows ? 0 : S64(kRows);
   for (U32 i = 0; i < kRows && gnu.size() == kRows; ++i)
   {
      const std::string& text = list.getEntry(i).text;
      disagree += text.substr(text.find('\t') + 1) != gnu[i];
   }
   state.counters["disagree"] = double(disagree);
   state.SetItemsProcessed(S64(state.iterations()) * kRows);
   list.clear();
}
BENCHMARK(BM_TextList_Sort100k)->Unit(benchmark::kMillisecond);

static void BM_GnuSortV_100k(benchmark::State& state)
{
   const std::string in = tempPath("gnu-in");
   {
      std::ofstream file(in);
      for (const std::string& key : keys())
         file << key << "\n";
   }
   const std::string command = "LC_ALL=C sort -V '" + in + "' > /dev/null";
   for (auto _ : state)
      if (std::system(command.c_str()) != 0)
      {
         state.SkipWithError("sort -V failed");
         break;
      }
   std::remove(in.c_str());
   state.SetItemsProcessed(S64(state.iterations()) * kRows);
}
BENCHMARK(BM_GnuSortV_100k)->Unit(benchmark::kMillisecond)->UseRealTime();
