// The shared library exports its host interface and nothing else of the engine: every other symbol is
// built hidden. What the standard library's headers declare visible (template instantiations, type
// information) may still appear, and so may the linker's own section-boundary symbols, which it exports
// whenever a library linked in (the X libraries) exports its own.
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

TEST(ExportedSymbols, OnlyTheHostInterfaceIsExported)
{
   const std::string nm = "/usr/bin/nm";
   ASSERT_TRUE(toolAvailable(nm));
   const ToolResult listing = runTool({nm, "-D", "--defined-only", "--demangle", SKELMORE_LIBRARY_PATH});
   ASSERT_EQ(listing.exitCode, 0);

   std::set<std::string> exported;
   std::istringstream lines(listing.output);
   for (std::string line; std::getline(lines, line);)
   {
      // "address type name"; the name may contain blanks once demangled.
      std::istringstream fields(line);
      std::string address, type;
      fields >> address >> type;
      std::string name;
      std::getline(fields >> std::ws, name);
      if (name.rfind("varnok_", 0) == 0)
      {
         exported.insert(name);
         continue;
      }
      if (name == "_end" || name == "_edata" || name == "__bss_start")
         continue;
      std::string bare = name;
      for (const char* prefix : {"typeinfo name for ", "typeinfo for ", "vtable for "})
         if (bare.rfind(prefix, 0) == 0)
            bare = bare.substr(std::string(prefix).size());
      // Only the name counts, not the parameter list; a return type may come first in demangled
      // template functions ("void std::...").
      const std::string head = bare.substr(0, bare.find('('));
      const bool fromStd = head.rfind("std::", 0) == 0 || head.rfind("__gnu_cxx::", 0) == 0 ||
                           head.find(" std::") != std::string::npos;
      EXPECT_TRUE(fromStd) << "exported: " << line;
   }
   EXPECT_TRUE(exported.count("varnok_winmain"));
   EXPECT_TRUE(exported.count("varnok_engineinit"));
   EXPECT_TRUE(exported.count("varnok_enginetick"));
   EXPECT_TRUE(exported.count("varnok_engineshutdown"));
}
