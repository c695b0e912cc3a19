// Running the game tests' outside references (the python scripts beside them) and moving bytes to and
// from their hexadecimal lines.
#pragma once

#include "support/runTool.h"

#include <gtest/gtest.h>

#include "platform/types.h"

#include <sstream>
#include <string>
#include <vector>

namespace reference
{
   /// The script's answer lines to the request lines; fails the test when it does not run cleanly.
   inline std::vector<std::string> run(const char* script, const std::string& input)
   {
      const ToolResult result =
         runTool({"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/V3D/" + script}, input);
      EXPECT_EQ(result.exitCode, 0) << script;
      std::vector<std::string> lines;
      std::istringstream in(result.output);
      for (std::string line; std::getline(in, line);)
         lines.push_back(line);
      return lines;
   }

   inline std::string hex(const U8* bytes, size_t count)
   {
      static const char digits[] = "0123456789abcdef";
      std::string out;
      for (size_t i = 0; i < count; ++i)
      {
         out += digits[bytes[i] >> 4];
         out += digits[bytes[i] & 15];
      }
      return out;
   }

   inline std::vector<U8> unhex(const std::string& text)
   {
      std::vector<U8> out;
      for (size_t i = 0; i + 1 < text.size(); i += 2)
         out.push_back(U8(std::stoi(text.substr(i, 2), nullptr, 16)));
      return out;
   }
}
