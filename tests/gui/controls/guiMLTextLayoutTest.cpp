// The rich text layout read back from the control: tags through a table of tagged texts, and line
// breaking, justification, floats, margins, clipping and baselines through a table computed from the
// fixed metrics (8 pixels a character at 16, 12 at "Fixed Wide" 24, the bitmap 40 x 20).
#include "mlTextTestFixture.h"
#include "../../support/fuzzReplay.h"
#include "../../../fuzz/mlTextLayoutTarget.h"

#include <gtest/gtest.h>

using namespace guitest;

namespace
{
   // One row of the line-fitting table: a tagged text laid out at a given width, with the exact
   // strings that describe() and bitmaps() must then return.
   struct LayoutCase
   {
      // May hold "{P}" where the path of the test bitmap goes; withBitmap() fills it in before the
      // layout.
      const char* text;
      S32 width;
      // Each line reads "top height:" and then its runs as 'text'@x,y/width, colour and font size.
      // A "~" after a run marks it as clipped.
      const char* lines;
      // Each bitmap is x,y/width x height, the last one placed coming first; empty when none was
      // placed.
      const char* bitmaps;
   };

   // Puts path in place of each "{P}" and returns the changed copy; a text without the marker
   // comes back as it was.
   std::string withBitmap(std::string text, const std::string& path)
   {
      // The search starts again from the beginning after each replacement, so the path must not
      // contain "{P}" itself or the loop would not end.
      for (size_t at; (at = text.find("{P}")) != std::string::npos;)
         text.replace(at, 3, path);
      return text;
   }

   // The colour describe() prints for a run whose text no colour tag has touched.
   const char* kPlain = "#0a141eff";
}

// A tag that is unknown or malformed stays in the text and is measured like it: "<color:ff80>a" is
// 13 characters, so 104 pixels. An accepted tag leaves no characters behind and shows only in the
// position, colour, size or link of the runs after it.
TEST_F(MLTextTest, TagsAreReadOrLaidOutAsText)
{
   const std::string d = kPlain;
   // These rows use the fixture's default width of 200, so "ab" (16 pixels) lands at 184 when
   // right-justified and at 92 when centred. With stops at 40 and 100, the third tab finds no stop
   // left and "d" follows "c" directly at 108.
   const std::vector<std::pair<std::string, std::string>> cases = {
      {"abc", "0 16: 'abc'@0,0/24 " + d + " 16\n"},
      {"<br>x", "0 16:\n16 16: 'x'@0,16/8 " + d + " 16\n"},
      {"<BR>x", "0 16:\n16 16: 'x'@0,16/8 " + d + " 16\n"},
      {"<color:ff8000>a<color:FF8000ff>b", "0 16: 'a'@0,0/8 #ff8000ff 16 'b'@8,0/8 #ff8000ff 16\n"},
      {"<color:ff800080>a", "0 16: 'a'@0,0/8 #ff800080 16\n"},
      {"<color:ff80>a", "0 16: '<color:ff80>a'@0,0/104 " + d + " 16\n"},
      {"<font:Fixed Wide:24>a", "0 24: 'a'@0,0/12 " + d + " 24\n"},
      {"<font:Fixed Wide:64>a", "0 24: 'a'@0,0/12 " + d + " 64\n"},
      {"<font:Fixed Wide:0>a", "0 16: '<font:Fixed Wide:0>a'@0,0/160 " + d + " 16\n"},
      {"<font:Fixed Wide:65>a", "0 16: '<font:Fixed Wide:65>a'@0,0/168 " + d + " 16\n"},
      {"<font:Fixed Wide:-3>a", "0 16: '<font:Fixed Wide:-3>a'@0,0/168 " + d + " 16\n"},
      // A face that cannot be made: the tag is consumed and the style kept.
      {"<font:No Such Face Here:20>a", "0 16: 'a'@0,0/8 " + d + " 16\n"},
      {"<bitmap:C:/x.png>a", "0 16: '<bitmap:C:/x.png>a'@0,0/144 " + d + " 16\n"},
      {"<bitmapx:a>b", "0 16: '<bitmapx:a>b'@0,0/96 " + d + " 16\n"},
      {"<a:http://x.y>go</a>!", "0 16: 'go'@0,0/16 " + d + " 16 ->http://x.y '!'@16,0/8 " + d + " 16\n"},
      {"<a:GameLink:1>go</a>", "0 16: 'go'@0,0/16 " + d + " 16 ->GameLink:1!\n"},
      {"<a:>go", "0 16: '<a:>go'@0,0/48 " + d + " 16\n"},
      {"<color:ff0000><spop><spop>a", "0 16: 'a'@0,0/8 #ff0000ff 16\n"},
      {"<spush><color:ff0000>a<spop>b", "0 16: 'a'@0,0/8 #ff0000ff 16 'b'@8,0/8 " + d + " 16\n"},
      {"a<color:ff0000>b", "0 16: 'a'@0,0/8 " + d + " 16 'b'@8,0/8 #ff0000ff 16\n"},
      {"a\tb", "0 16: 'a'@0,0/8 " + d + " 16 'b'@8,0/8 " + d + " 16\n"},
      {"<tab:40,100>a\tb\tc\td",
       "0 16: 'a'@0,0/8 " + d + " 16 'b'@40,0/8 " + d + " 16 'c'@100,0/8 " + d + " 16 'd'@108,0/8 " + d + " 16\n"},
      {"<", "0 16: '<'@0,0/8 " + d + " 16\n"},
      {"x<nope>y", "0 16: 'x'@0,0/8 " + d + " 16 '<nope>y'@8,0/56 " + d + " 16\n"},
      {"<color:ff0000\n>a", "0 16: '<color:ff0000'@0,0/104 " + d + " 16\n16 16: '>a'@0,16/16 " + d + " 16\n"},
      {"<shadow:2:3><shadowcolor:112233><linkcolor:445566><linkcolorhl:778899><tag:1><div:2><sbreak>a",
       "0 16: 'a'@0,0/8 " + d + " 16\n"},
      {"<just:right>ab", "0 16: 'ab'@184,0/16 " + d + " 16\n"},
      {"<just:center>ab", "0 16: 'ab'@92,0/16 " + d + " 16\n"},
      {"<just:center><just:left>ab", "0 16: 'ab'@0,0/16 " + d + " 16\n"},
      {"<lmargin:20>ab", "0 16: 'ab'@20,0/16 " + d + " 16\n"},
      {"<lmargin%:25>ab", "0 16: 'ab'@50,0/16 " + d + " 16\n"},
      {"<clip:0>abc</clip>d", "0 16: 'abc'@0,0/24 " + d + " 16 'd'@24,0/8 " + d + " 16\n"},
   };
   for (const auto& [text, lines] : cases)
   {
      // A failed layout ends the whole test here, since describe() would have nothing to read; a
      // wrong description only fails its own row.
      ASSERT_NE(layout(text), nullptr);
      EXPECT_EQ(describe(), lines) << text;
   }
}

// describe() prints neither shadows nor link colours, so these tags are checked on the run's style
// directly.
TEST_F(MLTextTest, StyleTagsSetEveryField)
{
   // Six-digit colours gain a full alpha of ff, while the eight digits of "linkcolorhl" keep their
   // own aa.
   layout("<shadow:2:-3><shadowcolor:112233><linkcolor:445566><linkcolorhl:778899aa>a");
   auto* run = mControl->getLines()->runs;
   ASSERT_NE(run, nullptr);
   EXPECT_EQ(run->style->shadowOffsetX, 2);
   EXPECT_EQ(run->style->shadowOffsetY, -3);
   EXPECT_EQ(hex(run->style->shadowColor), "112233ff");
   EXPECT_EQ(hex(run->style->linkColor), "445566ff");
   EXPECT_EQ(hex(run->style->linkHLColor), "778899aa");

   // A second layout without tags shows that none of the styles above carry over. The run is
   // fetched again because the earlier pointer belongs to the previous layout.
   layout("a");
   run = mControl->getLines()->runs;
   // Without a tag the shadow has the same colour as the plain text.
   EXPECT_EQ(hex(run->style->shadowColor), "0a141eff");
   EXPECT_EQ(hex(run->style->linkColor), "0000ffff");
   EXPECT_EQ(hex(run->style->linkHLColor), "ff00ffff");
   EXPECT_EQ(run->style->shadowOffsetX, 0);
}

TEST_F(MLTextTest, LinesFitAroundGapsFloatsAndMargins)
{
   const std::string d = kPlain;
   const std::string red = "#ff0000ff";
   // In the centred row the float covers 80 to 120, leaving two gaps of 80: 72 pixels of text
   // start at 4 and 32 pixels at 120 + 24 = 144. The right margin is a position counted from the
   // left edge, so "rmargin:30" leaves 30 pixels, too few for the 40 of the bitmap. With "clip:50"
   // the dots take 24, and the remaining 26 hold three characters.
   const std::vector<LayoutCase> cases = {
      // A word longer than the line breaks inside only as the first run of its gap.
      {"abcdefghijklmn", 80, "0 16: 'abcdefghij'@0,0/80 #0a141eff 16\n16 16: 'klmn'@0,16/32 #0a141eff 16\n", ""},
      {"ab <color:ff0000>cdefghijklmnop", 80,
       "0 16: 'ab '@0,0/24 #0a141eff 16\n16 16: 'cdefghijkl'@0,16/80 #ff0000ff 16\n"
       "32 16: 'mnop'@0,32/32 #ff0000ff 16\n",
       ""},
      {"<rmargin:100>aaaa bbbb cccc", 200,
       "0 16: 'aaaa bbbb '@0,0/80 #0a141eff 16\n16 16: 'cccc'@0,16/32 #0a141eff 16\n", ""},
      {"<rmargin%:50>aaaa bbbb cccc", 200,
       "0 16: 'aaaa bbbb '@0,0/80 #0a141eff 16\n16 16: 'cccc'@0,16/32 #0a141eff 16\n", ""},
      // Text flows beside a float until a line ends below it.
      {"<bitmap:{P}>abc\nde\nfg", 200,
       "0 16: 'abc'@40,0/24 #0a141eff 16\n16 16: 'de'@40,16/16 #0a141eff 16\n32 16: 'fg'@0,32/16 #0a141eff 16\n",
       "0,0/40x20"},
      // The "k:" form moves below every float first.
      {"<bitmap:{P}>ab<bitmapk:{P}>cd", 200,
       "0 16: 'ab'@40,0/16 #0a141eff 16\n16 16:\n32 16: 'cd'@40,32/16 #0a141eff 16\n", "0,32/40x20 0,0/40x20"},
      // Centring per gap: the bitmap in the whole line, the text in each gap beside it.
      {"<just:center><bitmap:{P}>aaaaaaaa bbbb", 200,
       "0 16: 'aaaaaaaa '@4,0/72 #0a141eff 16 'bbbb'@144,0/32 #0a141eff 16\n", "80,0/40x20"},
      {"<just:right><bitmap:{P}>ab", 200, "0 16: 'ab'@144,0/16 #0a141eff 16\n", "160,0/40x20"},
      // A bitmap wider than the room between the margins is dropped.
      {"<rmargin:30><bitmap:{P}>ab", 200, "0 16: 'ab'@0,0/16 #0a141eff 16\n", ""},
      // A negative left margin is held at the width - 1: no character fits, the pass still ends.
      {"<lmargin:-5>ab", 200, "0 16:\n16 16:\n", ""},
      {"<lmargin:500>ab", 200, "0 16:\n16 16:\n", ""},
      // Clipping: what fits with "..." within the limit; the clip ends at the line break.
      {"<clip:50>abcdefghijkl\nxyz", 200, "0 16: 'abc'@0,0/50 #0a141eff 16~\n16 16: 'xyz'@0,16/24 #0a141eff 16\n", ""},
      {"<clip:50>ab<color:ff0000>cdefgh", 200, "0 16: 'ab'@0,0/16 #0a141eff 16 'c'@16,0/34 #ff0000ff 16~\n", ""},
      // Runs of two faces share one baseline.
      {"a<font:Fixed Wide:24>b", 200, "0 24: 'a'@0,6/8 #0a141eff 16 'b'@8,0/12 #0a141eff 24\n", ""},
   };
   (void)d;
   (void)red;
   for (const LayoutCase& c : cases)
   {
      const std::string text = withBitmap(c.text, mBitmap);
      ASSERT_NE(layout(text, c.width), nullptr);
      EXPECT_EQ(describe(), c.lines) << c.text;
      EXPECT_EQ(bitmaps(), c.bitmaps) << c.text;
   }
}

// The second bitmap starts at 32 and is 20 high, so it ends at 52, below the last line's end at
// 48. The height must follow the lower of the two, and the control is resized to it.
TEST_F(MLTextTest, LayoutHeightCoversLinesAndBitmaps)
{
   layout(withBitmap("<bitmap:{P}>ab<bitmapk:{P}>cd", mBitmap));
   EXPECT_EQ(mControl->getLayoutHeight(), 52);
   EXPECT_EQ(mControl->getHeight(), 52);
}

TEST_F(MLTextTest, EmptyTextIsOneLineAndReportsItsHeight)
{
   // Each call appends its size and a ";", so the comparison below also proves that the callback
   // ran exactly once.
   eval("function ML::onResize(%this, %w, %h) { $resized = $resized @ %w SPC %h @ \";\"; }");
   Con::setVariable("$resized", "");
   layout("");
   EXPECT_EQ(describe(), "0 16:\n");
   EXPECT_EQ(std::string(Con::getVariable("$resized")), "200 16;");
   EXPECT_EQ(mControl->getHeight(), 16);
}

TEST_F(MLTextTest, RepeatedLineTagWarnsOnceAndKeepsTheFirst)
{
   // The capture has to exist before the layout, which is what prints the warning.
   ConsoleCapture capture;
   layout("<tag:5>a\n<tag:5>b<tag:7>\nc");
   std::string markers;
   for (auto* m = mControl->getLineMarkers(); m; m = m->next)
      markers += std::to_string(m->id) + "@" + std::to_string(m->y) + " ";
   // The newest marker comes first, and tag 5 keeps the top of the first line although the second
   // line names it again.
   EXPECT_EQ(markers, "7@16 5@0 ");
   size_t warnings = 0;
   // Counting whole matching lines, rather than looking for one, tells a single warning from a
   // repeated one.
   for (const std::string& line : capture.texts())
      warnings += line == "GuiMLTextCtrl - can't add duplicate line tags!" ? 1 : 0;
   EXPECT_EQ(warnings, 1u);
}

// The div value belongs to the line, not to the style of its runs, and the newline puts it back to
// 0.
TEST_F(MLTextTest, DivValueMarksLinesUntilTheNewline)
{
   layout("<div:3>a\nb");
   auto* first = mControl->getLines();
   ASSERT_NE(first, nullptr);
   ASSERT_NE(first->next, nullptr);
   EXPECT_EQ(first->divStyle, 3);
   EXPECT_EQ(first->next->divStyle, 0);
}

TEST_F(MLTextTest, FontsAndBitmapsAreCachedPerControl)
{
   // The repeated font tag still splits "a" and "b" into two runs, which gives two styles whose
   // fonts can be compared.
   layout(withBitmap("<font:Fixed Wide:24>a<font:Fixed Wide:24>b<bitmap:{P}><bitmap:{P}>", mBitmap));
   auto* run = mControl->getLines()->runs;
   ASSERT_NE(run, nullptr);
   ASSERT_NE(run->next, nullptr);
   // Pointers are compared, not names and sizes: both runs must share one cached entry, as must
   // the two bitmaps below.
   EXPECT_EQ(run->style->font, run->next->style->font);
   auto* bitmap = mControl->getBitmaps();
   ASSERT_NE(bitmap, nullptr);
   ASSERT_NE(bitmap->nextBitmap, nullptr);
   EXPECT_EQ(bitmap->entry, bitmap->nextBitmap->entry);
   // The 10 is the length of the face name; the lookup must return the entry the layout already
   // made.
   EXPECT_EQ(mControl->findOrLoadFont("Fixed Wide", 10, 24), run->style->font);
}

TEST_F(MLTextTest, MissingProfileFontLeavesNoLayout)
{
   // The height of 30 differs from the 16 of a single line, so any resize by a layout would be
   // noticed below.
   eval("new GuiControlProfile(NoFontProfile) { fontType = \"Fixed Test\"; fontSize = 0; };"
        "new GuiMLTextCtrl(MLNoFont) { profile = NoFontProfile; extent = \"200 30\"; };");
   auto* control = object<GuiMLTextCtrl>("MLNoFont");
   ASSERT_NE(control, nullptr);
   control->setText("abc");
   // Without a usable profile font the pass must end with no lines and leave the control's size
   // alone.
   control->reflow();
   EXPECT_EQ(control->getLines(), nullptr);
   EXPECT_EQ(control->getHeight(), 30);
}

// Runs the layout's fuzz target through the replay helper, as part of the ordinary tests.
TEST_F(MLTextTest, FuzzReplayLayout)
{
   fuzzReplay::replay("mltextlayout", fuzzMLTextLayoutTarget, 3);
}
