// Splitting texts into lines under both line-end rules.
#include "core/strings/textLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // Passes the length explicitly and rebuilds each line from pointer and length, so a zero byte
   // inside a line survives the round trip.
   std::vector<std::string> split(const std::string& text, LineEnds rule)
   {
      Vector<String> lines;
      TextLines::split(text.data(), U32(text.size()), rule, lines);
      std::vector<std::string> out;
      for (const String& line : lines)
         out.emplace_back(line.utf8(), line.length());
      return out;
   }
}

TEST(TextLines, BothRulesSplitTheSameExceptAtLfCr)
{
   using Lines = std::vector<std::string>;
   struct Case
   {
      std::string text;
      Lines crLf;
      Lines eitherPair;
   };
   // The rules differ only in whether LF CR is one line end or two. "\r\n\n\r" is CRLF, LF, CR
   // under CrLf, giving three empty lines, but CRLF, LFCR under EitherPair, giving two. A line end
   // that closes the text does not open another line, so "a\n" is one line.
   const Case cases[] = {
      {"", {}, {}},
      {"a", {"a"}, {"a"}},
      {"a\n", {"a"}, {"a"}},
      {"a\r\nb", {"a", "b"}, {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}, {"a", "b", "c"}},
      {"a\n\rb", {"a", "", "b"}, {"a", "b"}},
      {"a\n\r", {"a", ""}, {"a"}},
      {"a\r\n\r\nb", {"a", "", "b"}, {"a", "", "b"}},
      {"a\n\nb", {"a", "", "b"}, {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}, {"a", "", "b"}},
      {"\n", {""}, {""}},
      {"\r\n\n\r", {"", "", ""}, {"", ""}},
      {std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}, {std::string("a\0b", 3), "c"}},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(split(c.text, LineEnds::CrLf), c.crLf) << testing::PrintToString(c.text);
      EXPECT_EQ(split(c.text, LineEnds::EitherPair), c.eitherPair) << testing::PrintToString(c.text);
   }
}

TEST(TextLines, LineEndLengthStaysInsideTheText)
{
   // There is no terminator here, so the length argument is the only bound. The result is 0 where
   // no line end starts, and also at position 5, the end itself.
   const char text[] = {'a', '\r', '\n', '\n', '\r'};
   EXPECT_EQ(TextLines::lineEndLength(text, 0, 5, LineEnds::CrLf), 0u);
   EXPECT_EQ(TextLines::lineEndLength(text, 1, 5, LineEnds::CrLf), 2u);
   EXPECT_EQ(TextLines::lineEndLength(text, 1, 2, LineEnds::CrLf), 1u); // the LF lies past the end
   EXPECT_EQ(TextLines::lineEndLength(text, 3, 5, LineEnds::CrLf), 1u);
   EXPECT_EQ(TextLines::lineEndLength(text, 3, 5, LineEnds::EitherPair), 2u);
   EXPECT_EQ(TextLines::lineEndLength(text, 5, 5, LineEnds::EitherPair), 0u);
}
