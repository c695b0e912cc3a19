// The interior benchmarks' buildings: corridors of rooms as resource-file bytes, written by the interior
// tests' outside writer (SKELMORE_BENCH_INTERIOR_WRITER names it); empty when it does not run.
#pragma once

#include <cstdio>
#include <string>

inline std::string corridorBuilding(unsigned rooms)
{
   const std::string command =
      std::string("/usr/bin/python3 ") + SKELMORE_BENCH_INTERIOR_WRITER + " corridor " + std::to_string(rooms);
   std::string bytes;
   if (FILE* pipe = popen(command.c_str(), "r"))
   {
      char buffer[65536];
      size_t got;
      while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
         bytes.append(buffer, got);
      pclose(pipe);
   }
   return bytes;
}
