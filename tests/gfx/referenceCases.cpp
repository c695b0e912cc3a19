#include "referenceCases.h"

#include "support/runTool.h"

#include <gtest/gtest.h>

#include <sstream>

namespace gfxtest
{
   std::map<std::string, std::vector<ReferenceCase>> runReferenceScript(const std::string& script,
                                                                        const std::string& input)
   {
      std::map<std::string, std::vector<ReferenceCase>> cases;
      const ToolResult result =
         runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/" + script}, input);
      EXPECT_EQ(result.exitCode, 0) << script << " failed (is python3-numpy installed?)\n" << result.output;
      std::istringstream lines(result.output);
      std::string line;
      while (std::getline(lines, line))
      {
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
         while (ins >> v)
            c.in.push_back(v);
         while (outs >> v)
            c.out.push_back(v);
         cases[kind].push_back(c);
      }
      return cases;
   }
}
