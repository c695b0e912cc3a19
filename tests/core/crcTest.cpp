/*
 * Checks calculateCRC against Python's zlib module and against itself when the data comes in
 * pieces. The first test sends inputs as hex lines to a Python process and reads back one decimal
 * value per line, in the same order. Both tests start from all ones, and they invert the result
 * before comparing it with a standard CRC-32, because calculateCRC returns the value uninverted.
 */
#include "core/crc.h"

#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   // Covers no bytes, short text, every byte value and a long pseudo-random run. The seed is
   // fixed, so a failure repeats.
   std::vector<std::string> crcInputs()
   {
      std::vector<std::string> inputs = {"", "a", "123456789", "The quick brown fox jumps over the lazy dog"};
      std::string bytes;
      for (int i = 0; i < 256; ++i)
         bytes.push_back(char(i));
      inputs.push_back(bytes);
      std::string big;
      U32 seed = 12345;
      for (int i = 0; i < 100000; ++i)
      {
         seed = seed * 1103515245u + 12345u;
         big.push_back(char(seed >> 16));
      }
      inputs.push_back(big);
      return inputs;
   }

   std::string toHex(const std::string& bytes)
   {
      std::string hex;
      char two[3];
      // The unsigned type matters: a negative char would widen to something like ffffff80 and
      // overflow the two digits.
      for (unsigned char c : bytes)
      {
         std::snprintf(two, sizeof(two), "%02x", c);
         hex += two;
      }
      return hex;
   }
}

TEST(Crc, MatchesZlibWhenStartedFromAllOnesAndInverted)
{
   ASSERT_TRUE(toolAvailable("/usr/bin/python3"));
   const std::vector<std::string> inputs = crcInputs();
   // The empty input becomes an empty line, so answers stay paired with inputs.
   std::string lines;
   for (const std::string& input : inputs)
      lines += toHex(input) + "\n";
   const ToolResult python = runTool(
      {"/usr/bin/python3", "-c",
       "import sys, zlib\n"
       "for line in sys.stdin:\n"
       "    print(zlib.crc32(bytes.fromhex(line.strip())))\n"},
      lines);
   ASSERT_EQ(python.exitCode, 0);

   std::istringstream expected(python.output);
   for (const std::string& input : inputs)
   {
      unsigned long zlibCrc = 0;
      ASSERT_TRUE(expected >> zlibCrc);
      EXPECT_EQ(~calculateCRC(input.data(), S32(input.size()), 0xFFFFFFFFu), U32(zlibCrc))
         << "input of " << input.size() << " bytes";
   }
}

TEST(Crc, ContinuesARunningValueAcrossPieces)
{
   const std::string text = "The quick brown fox jumps over the lazy dog";
   const U32 whole = calculateCRC(text.data(), S32(text.size()), 0xFFFFFFFFu);
   U32 running = 0xFFFFFFFFu;
   // The 43 characters go in as six pieces of 7 and a last one of 1.
   for (size_t i = 0; i < text.size(); i += 7)
      running = calculateCRC(text.data() + i, S32(std::min<size_t>(7, text.size() - i)), running);
   EXPECT_EQ(running, whole);
   EXPECT_EQ(~calculateCRC("123456789", 9, 0xFFFFFFFFu), 0xCBF43926u);
}
