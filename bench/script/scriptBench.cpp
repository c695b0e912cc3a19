// script_bench: runs one script program the way the engine runs script files and reports how long it took.
//
//    script_bench <program.cs>
//
// Prints every console line of the run, then "elapsed <seconds>" for the exec alone (compiling and running
// the file, without the engine's start-up and the parser's one-time table construction).
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/volume.h"
#include "gfx/frameAllocator.h"
#include "platform/platformVolume.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace
{
   void printLine(U32 level, const char* text)
   {
      VARNOK_UNUSED(level);
      std::printf("%s\n", text);
   }
}

int main(int argc, char** argv)
{
   if (argc != 2)
   {
      std::fprintf(stderr, "usage: %s <program.cs>\n", argv[0]);
      return 2;
   }
   const std::string path = argv[1];
   const size_t slash = path.rfind('/');
   const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash);
   const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);

   FrameAllocator::init();
   Con::init();
   Sim::init();
   Varnok::FS::Mount("bench", Platform::FS::createNativeFS(directory.c_str()));
   Varnok::FS::SetCwd("bench:/");
   // The script parser builds its tables on first use, once per process; that is not part of a program's run.
   Con::evaluate("$scriptBenchWarmUp = 1;");
   Con::addConsumer(printLine);

   const auto start = std::chrono::steady_clock::now();
   const bool ran = stringToBool(Con::executefGlobal2("exec", file.c_str()));
   const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

   Con::removeConsumer(printLine);
   Sim::shutdown();
   Con::shutdown();
   FrameAllocator::destroy();
   if (!ran)
      return 1;
   std::printf("elapsed %.6f\n", seconds);
   return 0;
}
