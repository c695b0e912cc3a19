/*
 * Runs a reference script as a child process, feeds it the input, and sorts what it prints into
 * cases by kind.
 */
#include "referenceCases.h"

#include "support/runTool.h"

#include <gtest/gtest.h>

namespace gfxtest
{
   std::map<std::string, std::vector<ReferenceCase>> runReferenceScript(const std::string& script,
                                                                        const std::string& input)
   {
      const ToolResult result =
         runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/" + script}, input);
      // Not an ASSERT, which cannot be used in a function that returns a value; after a failure
      // the output is still parsed and returned.
      EXPECT_EQ(result.exitCode, 0) << script << " failed (is python3-numpy installed?)\n" << result.output;
      return parseReferenceCases(result.output);
   }
}
