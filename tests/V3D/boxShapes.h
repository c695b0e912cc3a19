// Game-object tests' shapes: shapes of boxes written by the shape-file tests' outside writer.
#pragma once

#include "support/runTool.h"

#include <gtest/gtest.h>

#include <string>

namespace boxshapes
{
   /// The bytes of the shape file that tests/ts/shapeFiles.py box-shape writes for the JSON description;
   /// fails the test when the writer does not run cleanly.
   inline std::string write(const std::string& description)
   {
      const ToolResult result = runTool(
         {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/ts/shapeFiles.py", "box-shape", description});
      EXPECT_EQ(result.exitCode, 0) << description;
      return result.output;
   }
}
