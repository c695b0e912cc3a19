// Removing markup tags: every tag the layout acts on goes, so names and chat lines cannot bring styles or
// links of their own; everything else, a "<" that opens no tag included, stays.
#include "../../support/fuzzReplay.h"
#include "../../../fuzz/stripMLTarget.h"
#include "console/console.h"
#include "gui/controls/guiMLTextEditCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(StripMLControlChars, RemovesEveryTagTheLayoutReads)
{
   const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain name", "plain name"},
      {"", ""},
      {"<color:ff0000>red", "red"},
      {"<font:Arial:14>a<tag:3>b<bitmap:x.png>c", "abc"},
      {"<spush><spop><sbreak><just:left><just:right><just:center>x", "x"},
      {"<a:http://a>x</a><lmargin%:5><lmargin:5><rmargin%:5><rmargin:5><clip:5></clip><div:1><tab:4,8>y", "xy"},
      // Tags an older reading let through as text, which a markup control then acted on.
      {"<br>x", "x"},
      {"<shadowcolor:ff0000>x", "x"},
      {"<linkcolor:ff0000>x", "x"},
      {"<linkcolorhl:ff0000>x", "x"},
      {"<shadow:1:2>x", "x"},
      {"<bitmapk:pic.png>x", "x"},
      {"<color:ff0000ff>x", "x"},
      {"<a:gamelink:evil://x>click</a>", "click"},
      {"<COLOR:FF0000>x", "x"},
      // Text the layout shows as text stays.
      {"<nope>x", "<nope>x"},
      {"<color:ff80>x", "<color:ff80>x"},
      {"<font:Arial:65>x", "<font:Arial:65>x"},
      {"<bitmap:C:/x.png>x", "<bitmap:C:/x.png>x"},
      {"a < b", "a < b"},
      {"<", "<"},
      // Control characters go.
      {"a\tb\nc\x01" "d", "abcd"},
      // A tag joined from the text around a removed one goes as well.
      {"<<br>color:ff0000>x", "x"},
      {"<<<br>br>br>x", "x"},
      {"<color:ff\n0000>x", "x"},
   };
   for (const auto& [in, out] : cases)
      EXPECT_EQ(std::string(StripMLControlChars(in.c_str())), out) << in;
}

TEST(StripMLControlChars, KeepsAtMostSixtyThreeCharacters)
{
   const std::string hundred(100, 'n');
   EXPECT_EQ(std::string(StripMLControlChars(hundred.c_str())), std::string(63, 'n'));
   const std::string tagged = "<color:ff0000>" + std::string(40, 'a') + "<br>" + std::string(40, 'b');
   EXPECT_EQ(std::string(StripMLControlChars(tagged.c_str())), std::string(40, 'a') + std::string(23, 'b'));
   EXPECT_EQ(std::string(StripMLControlChars(nullptr)), "");
}

TEST(StripMLControlChars, ConsoleFunction)
{
   EXPECT_EQ(std::string(Con::evaluate("return StripMLControlChars(\"<br>hi<color:112233>!\");")), "hi!");
}

TEST(FuzzReplay, StripMLControlChars)
{
   fuzzReplay::replay("stripml", fuzzStripMLTarget, 3);
}
