// script_runner: runs one script test. It starts the engine as the test programs do, mounts the scripts
// directory as "game:/" (the current directory) and the host's tree as "host:/", execs one .cs file, lets
// ten seconds of simulation time pass (so that scheduled calls run), and compares every console line the
// run printed with the .out file beside the script, showing a unified diff when they differ.
//
//    script_runner <scripts directory> <area/name.cs>
//
// Each runner links one environment (scriptEnvironment.h): the plain one, or the lighting one with scene
// graphs, a device and light managers.
//
// With SKELMORE_UPDATE_SCRIPT_OUTPUT=1 in the environment it writes the .out file from the run instead.
//
// Scripts that write files get a fresh directory of their own, mounted as "temp:/" with its host path in
// $Test::tempDir; it is removed when the run ends.
#include "scriptEnvironment.h"

#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simEvents.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"
#include "platform/platformVolume.h"
#include "sfx/sfxProvider.h"
#include "sfx/sfxSystem.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   std::vector<std::string> gLines;

   void recordLine(U32 level, const char* text)
   {
      VARNOK_UNUSED(level);
      // A printed text may hold several lines; each is one line of the output.
      std::string line;
      for (const char* p = text; *p; ++p)
      {
         if (*p == '\n')
         {
            gLines.push_back(line);
            line.clear();
         }
         else
            line += *p;
      }
      gLines.push_back(line);
   }

   bool readLines(const std::string& path, std::vector<std::string>* lines)
   {
      std::ifstream in(path, std::ios::binary);
      if (!in)
         return false;
      std::string line;
      while (std::getline(in, line))
      {
         if (!line.empty() && line.back() == '\r')
            line.pop_back();
         lines->push_back(line);
      }
      return true;
   }

   bool writeLines(const std::string& path, const std::vector<std::string>& lines)
   {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      for (const std::string& line : lines)
         out << line << '\n';
      return bool(out);
   }

   /// Prints a unified diff (three lines of context) from expected to actual.
   void printDiff(const std::string& expectedName, const std::vector<std::string>& a,
                  const std::vector<std::string>& b)
   {
      const size_t n = a.size(), m = b.size();
      // Longest common subsequence table, from the ends.
      std::vector<std::vector<unsigned>> lcs(n + 1, std::vector<unsigned>(m + 1, 0));
      for (size_t i = n; i-- > 0;)
         for (size_t j = m; j-- > 0;)
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);

      struct Op
      {
         char kind; // ' ', '-', '+'
         size_t aLine, bLine;
      };
      std::vector<Op> ops;
      size_t i = 0, j = 0;
      while (i < n || j < m)
      {
         if (i < n && j < m && a[i] == b[j])
            ops.push_back({' ', i++, j++});
         else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j]))
            ops.push_back({'+', i, j++});
         else
            ops.push_back({'-', i++, j});
      }

      std::printf("--- %s (expected)\n+++ %s (actual)\n", expectedName.c_str(), expectedName.c_str());
      const size_t context = 3;
      size_t k = 0;
      while (k < ops.size())
      {
         if (ops[k].kind == ' ')
         {
            ++k;
            continue;
         }
         size_t start = k >= context ? k - context : 0;
         size_t end = k;
         // Extend the hunk while changes are at most 2 * context lines apart.
         while (end < ops.size())
         {
            size_t next = end;
            while (next < ops.size() && ops[next].kind == ' ')
               ++next;
            if (next == ops.size() || next - end > 2 * context)
               break;
            end = next + 1;
         }
         const size_t stop = std::min(ops.size(), end + context);
         size_t aCount = 0, bCount = 0;
         for (size_t h = start; h < stop; ++h)
         {
            aCount += ops[h].kind != '+';
            bCount += ops[h].kind != '-';
         }
         std::printf("@@ -%zu,%zu +%zu,%zu @@\n", ops[start].aLine + 1, aCount, ops[start].bLine + 1, bCount);
         for (size_t h = start; h < stop; ++h)
         {
            const std::string& text = ops[h].kind == '+' ? b[ops[h].bLine] : a[ops[h].aLine];
            std::printf("%c%s\n", ops[h].kind, text.c_str());
         }
         k = stop;
      }
   }
}

int main(int argc, char** argv)
{
   if (argc != 3)
   {
      std::fprintf(stderr, "usage: %s <scripts directory> <area/name.cs>\n", argv[0]);
      return 2;
   }
   const std::string root = argv[1];
   const std::string script = argv[2];
   const std::string expectedPath = root + "/" + script.substr(0, script.rfind('.')) + ".out";

   // OpenAL finds no device: the scripts' device lists never depend on the machine's sound hardware.
   setenv("ALSOFT_DRIVERS", "none", 0);
   FrameAllocator::init();
   Con::init();
   Sim::init();
   SFXSystem::init();
   // A provider that surveys its devices on the first ask says its lines now, before the recording.
   SFXProvider::getFirstProvider();
   // The host's own tree is mounted as the engine's start-up mounts it, so full paths reach it.
   Platform::mountLogicalDrives();
   Varnok::FS::Mount("game", Platform::FS::createNativeFS(root.c_str()));
   Varnok::FS::SetCwd("game:/");

   std::string tempDir = (std::filesystem::temp_directory_path() / "skelmore-script-XXXXXX").string();
   if (!mkdtemp(tempDir.data()))
   {
      std::printf("cannot make a temporary directory\n");
      return 1;
   }
   tempDir = std::filesystem::canonical(tempDir).string();
   Varnok::FS::Mount("temp", Platform::FS::createNativeFS(tempDir.c_str()));
   Con::setVariable("Test::tempDir", tempDir.c_str());

   ScriptEnvironment::setUp();
   Con::addConsumer(recordLine);
   const char* result = Con::executefGlobal2("exec", script.c_str());
   const bool executed = stringToBool(result);
   // Ten seconds of simulation time in the main loop's 32 ms steps: scheduled calls run and print.
   for (U32 elapsed = 0; elapsed < 10000; elapsed += 32)
      Sim::advanceTime(32);
   Con::removeConsumer(recordLine);
   ScriptEnvironment::tearDown();

   SFXSystem::destroy();
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   std::error_code removeError;
   std::filesystem::remove_all(tempDir, removeError);

   if (!executed)
   {
      std::printf("exec(\"%s\") failed.\n", script.c_str());
      for (const std::string& line : gLines)
         std::printf("%s\n", line.c_str());
      return 1;
   }

   const char* update = std::getenv("SKELMORE_UPDATE_SCRIPT_OUTPUT");
   if (update && std::string(update) == "1")
   {
      if (!writeLines(expectedPath, gLines))
      {
         std::printf("cannot write %s\n", expectedPath.c_str());
         return 1;
      }
      std::printf("wrote %s (%zu lines)\n", expectedPath.c_str(), gLines.size());
      return 0;
   }

   std::vector<std::string> expected;
   if (!readLines(expectedPath, &expected))
   {
      std::printf("no expected output %s; run with SKELMORE_UPDATE_SCRIPT_OUTPUT=1 to create it from this run:\n",
                  expectedPath.c_str());
      for (const std::string& line : gLines)
         std::printf("%s\n", line.c_str());
      return 1;
   }
   if (expected == gLines)
      return 0;
   printDiff(script.substr(0, script.rfind('.')) + ".out", expected, gLines);
   return 1;
}
