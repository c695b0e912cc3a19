// Chat filtering throughput: the bad-word filter's masking against a PCRE2 alternation of the same words
// (caseless, compiled once and JIT-compiled when the library can) replacing over the same chat texts.
#include "app/badWordFilter.h"

// pcre2.h needs this defined before it is included; 8 makes the plain names such as pcre2_compile
// stand for the functions that work on bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <pcre2.h>

#include <string>
#include <vector>

namespace
{
   const char* const kWords[] = {"frob", "zorgle", "blarg", "snerk", "quux", "wibble",
                                 "gronk", "flarp", "dweeb", "bozo", "krunk"};

   // Chat lines of ordinary words with a listed word now and then, about 64 KB in all.
   std::vector<std::string> chatTexts()
   {
      const char* plain[] = {"hello", "there", "nice", "shot", "team", "go", "left", "base", "flag", "gg",
                             "anyone", "want", "to", "play", "again", "map", "lag", "sorry", "ok", "wow"};
      std::vector<std::string> lines;
      size_t total = 0;
      // Nothing here is random, so both benchmarks get identical texts. The size is tested before
      // each line, so the last one may carry the total a little past 65536.
      for (U32 n = 0; total < 65536; ++n)
      {
         std::string line;
         for (U32 w = 0; w < 12; ++w)
         {
            const U32 pick = (n * 31 + w * 17) % 97;
            line += pick < 6 ? kWords[pick % 11] : plain[pick % 20];
            line += w % 5 == 4 ? "! " : " ";
         }
         total += line.size();
         lines.push_back(line);
      }
      return lines;
   }

   S64 characters(const std::vector<std::string>& lines)
   {
      S64 total = 0;
      for (const std::string& line : lines)
         total += S64(line.size());
      return total;
   }
}

static void BM_Chat_BadWordFilter(benchmark::State& state)
{
   BadWordFilter filter;
   for (const char* word : kWords)
      filter.addWord(word);
   const std::vector<std::string> lines = chatTexts();
   std::string copy;
   for (auto _ : state)
      for (const std::string& line : lines)
      {
         // The filter works on the buffer it is handed, so each pass needs the original text
         // again; without this copy later iterations would meet text already masked. The copying
         // is part of the measured time.
         copy = line;
         filter.filter(copy.data(), "knqwrtlzs");
         benchmark::DoNotOptimize(copy.data());
      }
   state.SetBytesProcessed(S64(state.iterations()) * characters(lines));
}
BENCHMARK(BM_Chat_BadWordFilter);

static void BM_Chat_Pcre2Alternation(benchmark::State& state)
{
   std::string pattern = "(?:";
   // The opening "(?:" is three characters long, so the first word gets no bar before it and each
   // later one does: (?:frob|zorgle|...).
   for (const char* word : kWords)
      pattern += std::string(pattern.size() > 3 ? "|" : "") + word;
   pattern += ")";
   int code = 0;
   PCRE2_SIZE offset = 0;
   pcre2_code* compiled = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), pattern.size(),
                                        PCRE2_CASELESS, &code, &offset, nullptr);
   // The result can be ignored: where JIT is not available, pcre2_substitute matches with the
   // interpreter instead.
   pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE);
   pcre2_match_data* data = pcre2_match_data_create_from_pattern(compiled, nullptr);
   const std::vector<std::string> lines = chatTexts();
   std::string out(4096, '\0');
   for (auto _ : state)
      for (const std::string& line : lines)
      {
         // The length goes in as the room in the buffer and comes back as the length written, so
         // it must be set again for each line.
         PCRE2_SIZE length = out.size();
         pcre2_substitute(compiled, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0,
                          PCRE2_SUBSTITUTE_GLOBAL, data, nullptr, reinterpret_cast<PCRE2_SPTR>("*"), 1,
                          reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
         benchmark::DoNotOptimize(out.data());
      }
   state.SetBytesProcessed(S64(state.iterations()) * characters(lines));
   pcre2_match_data_free(data);
   pcre2_code_free(compiled);
}
BENCHMARK(BM_Chat_Pcre2Alternation);
