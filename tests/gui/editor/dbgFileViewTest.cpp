// The script debugger's file view: splitting a file, reopening, breakpoint markers and margin clicks,
// the current line and its scrolling, search, the variable under the mouse, double-click watches and
// text selection by drag.
#include "../../support/fuzzReplay.h"
#include "../../../fuzz/dbgFileViewTarget.h"
#include "../controls/panelTestFixture.h"
#include "gui/editor/dbgFileView.h"

#include <fstream>

using namespace guitest;

namespace
{
   // Hosts a DbgFileView named View inside a shorter Pane, so that the view has to move within its
   // parent to show a far line. The script callbacks write what the view asks for into $log, which
   // the tests read with takeLog.
   class DbgFileViewTest : public PanelTest
   {
   protected:
      void SetUp() override
      {
         PanelTest::SetUp();
         // The base SetUp may have skipped or failed without ending this one, and the script below
         // needs its Content control.
         if (IsSkipped() || HasFatalFailure())
            return;
         // Each callback appends one entry ending in ";", so the log keeps the order of the calls
         // as well as their arguments. The breakpoint callbacks only log and never change the
         // view.
         eval(R"(
function View::onSetBreakPoint(%this, %line) { $log = $log @ "set " @ %line @ ";"; }
function View::onRemoveBreakPoint(%this, %line) { $log = $log @ "remove " @ %line @ ";"; }
function View::onSetWatch(%this, %name) { $log = $log @ "watch " @ %name @ ";"; }
function DbgSetCursorWatch(%name) { $log = $log @ "cursor " @ %name @ ";"; }
new GuiControl(Pane) { profile = Plain; position = "0 0"; extent = "400 180"; };
Content.add(Pane);
new DbgFileView(View) { profile = Plain; position = "0 0"; extent = "400 100"; };
Pane.add(View);
)");
         ASSERT_NE(view(), nullptr);
      }
      DbgFileView* view() { return object<DbgFileView>("View"); }
      std::string call(const std::string& expression) { return eval("return View." + expression + ";"); }
      // Reading also empties the log, so each check sees only the calls made since the one before.
      std::string takeLog()
      {
         std::string out = Con::getVariable("$log");
         Con::setVariable("$log", "");
         return out;
      }
      std::string write(const std::string& name, const std::string& text)
      {
         // The temporary stream closes at the end of the statement, so the text is on disk before
         // the path is returned. Binary mode keeps CR LF and LF exactly as the test gives them.
         std::ofstream(host(name), std::ios::binary) << text;
         return host(name);
      }
      /// A canvas point on a line's text (1-based line, character index), with the 8-pixel test font.
      Point2I charPoint(S32 line, S32 index)
      {
         // The 3 extra pixels put the point inside the character's 8-pixel cell and not on its
         // edge: index 5 lies 43 pixels after TextStart.
         return view()->localToGlobalCoord(
            Point2I(DbgFileView::TextStart + index * 8 + 3, (line - 1) * view()->getCellSize().y + 3));
      }
   };
}

TEST_F(DbgFileViewTest, AFileIsSplitIntoLinesWithTabsAsThreeSpaces)
{
   // One string covers a CR LF ending, a tab, an empty line and a final line feed.
   const std::string file = write("a.cs", "one\r\na\tb\n\nlast\n");
   EXPECT_EQ(call("open(\"" + file + "\")"), "1");
   const auto& lines = view()->getLines();
   ASSERT_EQ(lines.size(), 4u) << "no empty line after the last line feed";
   EXPECT_EQ(std::string(lines[0].text.utf8()), "one");
   EXPECT_EQ(std::string(lines[1].text.utf8()), "a   b");
   EXPECT_EQ(std::string(lines[2].text.utf8()), "");
   EXPECT_EQ(view()->getGridSize(), Point2I(1, 4));
   // The widest line is "a   b", five characters once its tab is expanded, so the text takes 40
   // pixels.
   EXPECT_EQ(view()->getCellSize(), Point2I(5 * 8 + DbgFileView::TextStart, 16 + 2)) << "widest line + 44, font + 2";

   // The same file again is not read again: its marks stay.
   eval("View.setBreakPosition(2);");
   // The file on disk now has one line, but its path is the one already open, so open reports
   // success and the four old lines stay.
   write("a.cs", "changed\n");
   EXPECT_EQ(call("open(\"" + file + "\")"), "1");
   EXPECT_TRUE(view()->getLines()[1].breakPosition);
   EXPECT_EQ(view()->getLines().size(), 4u);

   {
      ConsoleCapture capture;
      EXPECT_EQ(call("open(\"" + host("missing.cs") + "\")"), "0");
      EXPECT_TRUE(capture.contains("DbgFileView: unable to open file " + host("missing.cs") + "."));
   }
   EXPECT_EQ(view()->getLines().size(), 4u) << "a failed open keeps the contents";
   EXPECT_EQ(call("open(\"\")"), "0");

   const std::string tail = write("b.cs", "x\ny");
   eval("View.open(\"" + tail + "\");");
   EXPECT_EQ(view()->getLines().size(), 2u) << "a last piece without a line feed is a line";
}

TEST_F(DbgFileViewTest, MarginClicksAskOnlyForBreakableLines)
{
   eval("View.open(\"" + write("m.cs", "a\nb\nc\n") + "\"); View.setBreakPosition(2); View.setBreakPosition(3);"
        "View.setBreak(3); View.setBreak(9); View.setBreakPosition(0);");
   takeLog();
   for (S32 line : {1, 2, 3})
   {
      // An x of 6 is in the margin, left of where the text starts.
      const Point2I at = view()->localToGlobalCoord(Point2I(6, (line - 1) * view()->getCellSize().y + 4));
      moveTo(at.x, at.y);
      click();
   }
   EXPECT_EQ(takeLog().find("set 2;remove 3;") != std::string::npos, true);
   EXPECT_FALSE(view()->getLines()[1].breakpoint) << "only the scripts set the flags";
   eval("View.setBreak(2); View.removeBreak(3);");
   EXPECT_TRUE(view()->getLines()[1].breakpoint);
   EXPECT_FALSE(view()->getLines()[2].breakpoint);
   eval("View.clearBreakPositions();");
   EXPECT_FALSE(view()->getLines()[1].breakPosition || view()->getLines()[1].breakpoint);
}

TEST_F(DbgFileViewTest, TheCurrentLineScrollsIntoViewFiveRowsFromTheTop)
{
   std::string text;
   for (S32 i = 1; i <= 40; ++i)
      text += "line " + std::to_string(i) + "\n";
   const std::string file = write("long.cs", text);
   // With no file open the name before the tab is empty and the line is -1.
   EXPECT_EQ(call("getCurrentLine()"), "\t-1");
   eval("View.open(\"" + file + "\");");
   const S32 h = view()->getCellSize().y; // 18; the pane is 180 high, the view 720
   eval("View.setCurrentLine(20, true);");
   EXPECT_EQ(call("getCurrentLine()"), file + "\t20");
   EXPECT_EQ(view()->getTop(), -(20 - 5) * h);
   EXPECT_EQ(view()->getSelectedCell(), Point2I(0, 19));
   eval("View.setCurrentLine(3, false);");
   EXPECT_EQ(view()->getTop(), 0) << "capped at the top";
   EXPECT_EQ(call("getCurrentLine()"), file + "\t20") << "not selected: only scrolled";
   eval("View.setCurrentLine(40, false);");
   // Five rows from the top would mean -630, leaving 90 pixels of the pane empty; the limit is 180
   // - 720 = -540.
   EXPECT_EQ(view()->getTop(), 180 - 40 * h) << "the last rows stay at the bottom";
   eval("View.setCurrentLine(-1, true);");
   EXPECT_EQ(call("getCurrentLine()"), file + "\t-1");
   EXPECT_EQ(view()->getTop(), 180 - 40 * h) << "no scrolling for -1";
}

TEST_F(DbgFileViewTest, SearchFindsEachOccurrenceThenFailsOnceAndStartsAgain)
{
   eval("View.open(\"" + write("f.cs", "echo echo\nnothing\nECHO\n") + "\");");
   struct Step
   {
      const char* text;
      bool found;
      S32 row, start, end;
   };
   // Each search goes on after the last match and ignores case; the end column is exclusive. After
   // the third "echo" one search fails and clears the selection, and the next starts from the top.
   // "thing" is found inside "nothing" at columns 2 to 7.
   const Step steps[] = {
      {"echo", true, 0, 0, 4}, {"Echo", true, 0, 5, 9}, {"echo", true, 2, 0, 4},
      {"echo", false, -1, -1, -1}, {"echo", true, 0, 0, 4}, {"thing", true, 1, 2, 7}, {"", false, 1, 2, 7},
   };
   for (const Step& s : steps)
   {
      EXPECT_EQ(call(std::string("findString(\"") + s.text + "\")"), s.found ? "1" : "0") << s.text;
      // An empty search text only has to return 0; the positions in its row of the table are not
      // compared.
      if (s.text[0])
      {
         EXPECT_EQ(view()->getSelectedCell().y, s.row) << s.text;
         EXPECT_EQ(view()->getBlockStart(), s.start) << s.text;
         EXPECT_EQ(view()->getBlockEnd(), s.end) << s.text;
      }
   }
}

TEST_F(DbgFileViewTest, TheVariableUnderTheMouseIsToldAndADoubleClickWatchesIt)
{
   struct Case
   {
      const char* text;
      S32 index;
      const char* name; ///< "" for none
   };
   // Index 8 is the second colon of $a::b_1 and index 5 its "$", so any character of the name
   // finds the whole of it. A word without "$" or "%" gives nothing, but a lone "$" counts as a
   // name.
   const Case cases[] = {
      {"echo($a::b_1 + 2);", 8, "$a::b_1"}, {"echo($a::b_1 + 2);", 5, "$a::b_1"}, {"echo(%x);", 6, "%x"},
      {"echo(%x);", 2, ""}, {"echo($a + 2);", 9, ""}, {"a b", 1, ""}, {"", 0, ""}, {"$", 0, "$"},
   };
   for (const Case& c : cases)
   {
      String name;
      S32 start = -1, end = -1;
      const bool found = DbgFileView::variableAt(c.text, c.index, name, start, end);
      EXPECT_EQ(found ? std::string(name.utf8()) : std::string(), c.name) << c.text << " @" << c.index;
   }
   // Prefix widths: the character whose prefix first passes x, the last one included.
   auto width = [](const char*, U32 n) { return S32(n) * 8; };
   // With 8 pixels a character the prefixes of "abc" are 8, 16 and 24 wide. For x 17 the first
   // wider one is 24, giving index 2; for x 24 none is wider, giving -1.
   EXPECT_EQ(DbgFileView::charIndexAt("abc", 0, width), 0);
   EXPECT_EQ(DbgFileView::charIndexAt("abc", 17, width), 2);
   EXPECT_EQ(DbgFileView::charIndexAt("abc", 24, width), -1);
   EXPECT_EQ(DbgFileView::charIndexAt("", 0, width), -1);

   // The current line is set because the view reports the variable under the mouse only while
   // there is one, as the end of this test shows.
   eval("View.open(\"" + write("w.cs", "echo($glob);\nplain\n") + "\"); View.setCurrentLine(1, true);");
   frame();
   takeLog();
   // Index 7 is the "l" of $glob, so the name has to be found from its middle.
   const Point2I over = charPoint(1, 7);
   moveTo(over.x, over.y);
   frame();
   EXPECT_EQ(takeLog(), "cursor $glob;");
   frame();
   EXPECT_EQ(takeLog(), "") << "the same name is not told again";

   // The row is already selected: a double click watches the variable and highlights it.
   send(event(InputDeviceType::Mouse, InputObjectType::Button, InputObjectCode::Button0, InputAction::Make, 1.0f));
   send(event(InputDeviceType::Mouse, InputObjectType::Button, InputObjectCode::Button0, InputAction::Break, 0.0f));
   send(event(InputDeviceType::Mouse, InputObjectType::Button, InputObjectCode::Button0, InputAction::Make, 1.0f));
   send(event(InputDeviceType::Mouse, InputObjectType::Button, InputObjectCode::Button0, InputAction::Break, 0.0f));
   EXPECT_NE(takeLog().find("watch $glob;"), std::string::npos);
   // $glob starts at column 5 and is five characters long, so the block ends at 10, exclusive.
   EXPECT_EQ(view()->getBlockStart(), 5);
   EXPECT_EQ(view()->getBlockEnd(), 10);

   // Without a current line, the cursor watch is emptied.
   eval("View.setCurrentLine(-1, true);");
   frame();
   // The mouse has not moved off $glob, yet the callback gets an empty name once the current line
   // is -1.
   EXPECT_EQ(takeLog(), "cursor ;");
}

TEST_F(DbgFileViewTest, ADragSelectsTextInTheSelectedLine)
{
   eval("View.open(\"" + write("d.cs", "abcdefgh\n") + "\");");
   const Point2I from = charPoint(1, 5), back = charPoint(1, 2), past = charPoint(1, 30);
   moveTo(from.x, from.y);
   press(0);
   moveTo(back.x, back.y);
   // Dragging left keeps the character the drag began on: from index 5 back to 2 the block covers
   // 2 to 5, with 6 as its exclusive end.
   EXPECT_EQ(std::to_string(view()->getBlockStart()) + " " + std::to_string(view()->getBlockEnd()), "2 6");
   moveTo(past.x, from.y);
   // Moving right past the start makes index 5 the block's start again. The text has eight
   // characters, so the end stops at 9 although the mouse is at index 30.
   EXPECT_EQ(std::to_string(view()->getBlockStart()) + " " + std::to_string(view()->getBlockEnd()), "5 9")
      << "past the end: to the text's length + 1";
   release(0);
   frame();
}

TEST_F(DbgFileViewTest, FuzzReplayFileViewInputs)
{
   fuzzReplay::replay("dbgfileview", fuzzDbgFileViewTarget, 4);
   // The replay target's control is still there by name after the replay, so it is deleted here
   // and does not outlive the test.
   eval("FuzzDbgFileView.delete();");
}
