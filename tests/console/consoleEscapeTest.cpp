// The text of script strings: values escaped for writing between quotes, and read back.
#include "console/console.h"
#include "core/util/str.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ConsoleEscape, EscapedTextTable)
{
   struct Case
   {
      const char* value;
      const char* text;
   };
   const Case cases[] = {
      {"", ""},
      {"plain words 123", "plain words 123"},
      {"tab\there", "tab\\there"},
      {"a\nb\rc", "a\\nb\\rc"},
      {"say \"hi\" 'x'", "say \\\"hi\\\" \\'x\\'"},
      {"back\\slash", "back\\\\slash"},
      {"\x01x\x0ey", "\\c0x\\c9y"},
      {"\x0f", "\\cr"},
      {"\x08\x1f", "\\x08\\x1F"},
      {"caf\xc3\xa9", "caf\xc3\xa9"}, // bytes above 127 pass as they are
   };
   for (const Case& c : cases)
      EXPECT_STREQ(Con::escapedText(c.value).utf8(), c.text) << testing::PrintToString(std::string(c.value));
   EXPECT_STREQ(Con::escapedText(nullptr).utf8(), "");
}

TEST(ConsoleEscape, EveryByteReadsBackFromItsEscapedText)
{
   // One text holding every byte but zero; \x01 goes last, since collapsing puts a marker-avoiding
   // byte in front of a leading colour code.
   std::string value;
   for (int c = 2; c < 256; ++c)
      value += char(c);
   value += '\x01';
   const String text = Con::escapedText(value.c_str());
   EXPECT_EQ(std::string(text.utf8()).find_first_of("\r\n"), std::string::npos);
   std::vector<char> buffer(text.utf8(), text.utf8() + text.length() + 1);
   ASSERT_TRUE(Con::collapseEscape(buffer.data()));
   EXPECT_EQ(std::string(buffer.data()), value);
}
