/*
 * Strips colour codes from a table of strings and checks what remains.
 */
#include "console/consoleColorCodes.h"

#include <gtest/gtest.h>

#include <string>

TEST(ConsoleColorCodes, StripKeepsPrintableTextAndLayoutControls)
{
   struct Case
   {
      std::string in, out;
   } cases[] = {
      {"\x01red\x02green\x07" "end", "redgreenend"},
      {"tab\there\nline\r\x08", "tab\there\nline\r\x08"},
      {"\x0B\x0C\x0E\x0F\x10\x11", ""},
      {"caf\xC3\xA9", "caf"}, // bytes of 128 and above read as negative and go too
      {"\x12\x13 ~", "\x12\x13 ~"},
      {"", ""},
   };
   for (const Case& c : cases)
   {
      std::string text = c.in;
      Con::stripColorChars(text.data());
      // Stripping works in place and leaves the size of text unchanged, so the comparison goes
      // through c_str() and stops at the new end.
      EXPECT_EQ(std::string(text.c_str()), c.out);
   }
}
