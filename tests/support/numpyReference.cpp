// Runs a numpy reference script with the system's Python and keeps its cases by kind.
#include "support/numpyReference.h"

#include "support/runTool.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

// Turns the text printed by a reference script into cases grouped by kind, and runs each script at
// most once per process. A lookup goes through referenceCases, which on the first request for a
// script has loadAll run it and parse its output, then serves later requests from a static map. A
// failed run is kept as well, so later lookups report the same error without starting Python
// again.
std::map<std::string, std::vector<ReferenceCase>> parseReferenceCases(const std::string& text)
{
   std::map<std::string, std::vector<ReferenceCase>> cases;
   std::istringstream lines(text);
   std::string line;
   while (std::getline(lines, line))
   {
      // Without a first bar, bar1 + 1 wraps to 0 and the second search is still valid; the check
      // below then skips the line.
      const size_t bar1 = line.find('|');
      const size_t bar2 = line.find('|', bar1 + 1);
      if (bar1 == std::string::npos || bar2 == std::string::npos)
         continue;
      std::istringstream kindText(line.substr(0, bar1));
      std::string kind;
      kindText >> kind;
      ReferenceCase c;
      std::istringstream ins(line.substr(bar1 + 1, bar2 - bar1 - 1));
      std::istringstream outs(line.substr(bar2 + 1));
      double v;
      // Reading stops at the first token that is not a number. "mul | 1 2 | 3" gives in {1, 2} and
      // out {3}.
      while (ins >> v)
         c.in.push_back(v);
      while (outs >> v)
         c.out.push_back(v);
      cases[kind].push_back(c);
   }
   return cases;
}

namespace
{
   std::map<std::string, std::vector<ReferenceCase>> loadAll(const std::string& script, std::string& error)
   {
      ToolOptions options;
      options.captureErrors = true;
      const ToolResult result =
         runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/" + script}, "", options);
      if (result.exitCode != 0)
      {
         error = script + " failed (is python3-numpy installed?):\n" + result.output + result.errors;
         return {};
      }
      return parseReferenceCases(result.output);
   }
}

const std::vector<ReferenceCase>& referenceCases(const std::string& kind, const std::string& script)
{
   struct Loaded
   {
      std::string error;
      std::map<std::string, std::vector<ReferenceCase>> cases;
   };
   // Map entries stay in place when others are inserted, so returned references remain valid while
   // further scripts load.
   static std::map<std::string, Loaded> scripts;
   static const std::vector<ReferenceCase> none;
   auto found = scripts.find(script);
   if (found == scripts.end())
   {
      Loaded loaded;
      loaded.cases = loadAll(script, loaded.error);
      found = scripts.emplace(script, std::move(loaded)).first;
   }
   const std::string& error = found->second.error;
   const auto& all = found->second.cases;
   // These expectations record a failure but do not stop the caller, which gets an empty list for
   // an unknown kind.
   EXPECT_TRUE(error.empty()) << error;
   const auto it = all.find(kind);
   EXPECT_TRUE(it != all.end() && !it->second.empty()) << "no reference cases of kind " << kind;
   return it == all.end() ? none : it->second;
}

MatrixF matrixFrom(const std::vector<double>& values, size_t first)
{
   // With too few values the loop ends early and the other elements keep what the constructor
   // left: 20 values with first 16 set only m[0] to m[3].
   MatrixF m(false);
   for (size_t i = 0; i < 16 && first + i < values.size(); ++i)
      m.m[i] = (F32)values[first + i];
   return m;
}
