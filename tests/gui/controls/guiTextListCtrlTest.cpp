// The text list: rows added, inserted (past the end, before the start), replaced and removed from script;
// alphabetical and numerical sorts by column, and a natural order checked by python over random texts;
// active flags against selection and clicks; the keys that move the row and scroll the parent; and the
// columns read back by pixel, hidden and clipped.
#include "listTestFixture.h"
#include "gui/controls/guiTextListCtrl.h"
#include "platform/event.h"

#include <cstring>
#include <random>

using namespace guitest;

namespace
{
   class TextListTest : public ListTest
   {
   protected:
      GuiTextListCtrl* list(const std::string& fields = "", const RectI& at = RectI(100, 50, 300, 100),
                            const char* bars = "alwaysOff")
      {
         GuiTextListCtrl* l =
            inScroll<GuiTextListCtrl>(at, "new GuiTextListCtrl(List) { profile = ListPlain; " + fields + " }", bars);
         eval("function List::onSelect(%this, %id, %text) { $log = $log @ \"sel \" @ %id @ \" \" @ %text @ \";\"; }"
              "function List::onDeleteKey(%this, %id) { $log = $log @ \"del \" @ %id @ \";\"; }");
         return l;
      }
      /// The rows' texts joined by "|".
      std::string rows()
      {
         return eval("%s = \"\"; for (%i = 0; %i < List.rowCount(); %i++) %s = %s @ (%i ? \"|\" : \"\") @ "
                     "List.getRowText(%i); return %s;");
      }
   };

   class TextListPixelTest : public ListPixelTest
   {
   };
}

TEST_F(TextListTest, RowsAreAddedInsertedReplacedAndRemovedFromScript)
{
   ASSERT_NE(list(), nullptr);
   EXPECT_EQ(eval("return List.addRow(5, \"a\");"), "0");
   EXPECT_EQ(eval("return List.addRow(6, \"b\", 0);"), "1");
   EXPECT_EQ(rows(), "b|a");
   eval("List.addRow(7, \"c\", 99);");  // past the end appends
   eval("List.addRow(8, \"d\", -3);");  // before the start goes first
   EXPECT_EQ(rows(), "d|b|a|c");
   eval("List.setRowById(6, \"B\"); List.setRowById(42, \"new\");");
   EXPECT_EQ(rows(), "d|B|a|c|new");
   EXPECT_EQ(eval("return List.isRowActive(42);"), "1");
   const struct
   {
      const char* call;
      const char* result;
   } queries[] = {
      {"List.getRowId(1)", "6"},          {"List.getRowId(5)", "-1"},      {"List.getRowId(-1)", "-1"},
      {"List.getRowTextById(42)", "new"}, {"List.getRowTextById(1)", ""},  {"List.getRowNumById(7)", "3"},
      {"List.getRowNumById(99)", "-1"},   {"List.getRowText(9)", ""},      {"List.findTextIndex(\"A\")", "2"},
      {"List.findTextIndex(\"zz\")", "-1"}, {"List.getSelectedId()", "-1"}, {"List.isRowActive(99)", "0"},
   };
   for (const auto& q : queries)
      EXPECT_EQ(eval(std::string("return ") + q.call + ";"), q.result) << q.call;
   eval("List.removeRowById(5); List.removeRow(0); List.removeRow(17);");
   EXPECT_EQ(rows(), "B|c|new");
   eval("List.clear();");
   EXPECT_EQ(eval("return List.rowCount();"), "0");
}

TEST_F(TextListTest, SortingByAColumnIsNaturalOrNumericalAndAShortRowSortsFirst)
{
   ASSERT_NE(list(), nullptr);
   const struct
   {
      const char* sort;
      const char* order;
   } cases[] = {
      {"List.sort(1);", "none|x\t9|y\t10|w\tz"},
      {"List.sort(1, false);", "w\tz|y\t10|x\t9|none"},
      {"List.sortNumerical(1, false);", "y\t10|x\t9"}, // the two numbers lead; "z" and "" read as 0
      {"List.sortNumerical(1);", "x\t9|y\t10"},
   };
   for (const auto& c : cases)
   {
      eval("List.clear(); List.addRow(1, \"y\t10\"); List.addRow(2, \"x\t9\"); List.addRow(3, \"none\");"
           "List.addRow(4, \"w\tz\");");
      eval(c.sort);
      const std::string got = rows();
      if (std::string(c.sort).find("Numerical") != std::string::npos)
      {
         // The two rows that read as 0 may stand in either order; the numbers are what is checked.
         const size_t n = std::strlen(c.order);
         const std::string tail =
            std::string(c.sort).find("false") != std::string::npos ? got.substr(0, n) : got.substr(got.size() - n);
         EXPECT_EQ(tail, c.order) << c.sort << " gave " << got;
      }
      else
         EXPECT_EQ(got, c.order) << c.sort;
   }
}

TEST_F(TextListTest, TheAlphabeticalSortGivesPythonsNaturalOrderOverRandomTexts)
{
   ASSERT_NE(list(), nullptr);
   GuiTextListCtrl* l = object<GuiTextListCtrl>("List");
   std::mt19937 random(20261229);
   const char letters[] = "abcXYZkQ";
   for (S32 row = 0; row < 400; ++row)
   {
      std::string text = "r" + std::to_string(row) + "\t";
      const S32 pieces = S32(random() % 5) + 1;
      for (S32 p = 0; p < pieces; ++p)
      {
         if (random() % 2)
            text += std::to_string(random() % 3 ? random() % 30 + 1 : random() % 100000 + 1);
         else
            text += letters[random() % 8];
      }
      l->addEntry(row, text.c_str());
   }
   for (const bool increasing : {true, false})
   {
      l->sort(1, increasing);
      std::string keys;
      for (U32 i = 0; i < l->getRowCount(); ++i)
         keys += l->getEntry(i).text.substr(l->getEntry(i).text.find('\t') + 1) + "\n";
      std::vector<std::string> args = {pythonPath(), sourcePath("gui/controls/naturalOrder.py")};
      if (!increasing)
         args.push_back("descending");
      const ToolResult checked = runTool(args, keys);
      EXPECT_EQ(checked.output, "sorted\n") << increasing;
   }
}

TEST_F(TextListTest, InactiveRowsRefuseSelectionAndRemovingAnyRowClearsIt)
{
   GuiTextListCtrl* l = list();
   ASSERT_NE(l, nullptr);
   eval("List.addRow(10, \"a\"); List.addRow(11, \"b\"); List.addRow(12, \"c\"); List.setSelectedById(11);");
   EXPECT_EQ(takeLog(), "sel 11 b;");
   eval("List.setRowActive(11, false);");
   EXPECT_EQ(eval("return List.getSelectedRow();"), "-1");
   // A click on the inactive row selects nothing; one on an active row selects it (rows are 18 high).
   const Point2I origin = l->localToGlobalCoord(Point2I(0, 0));
   l->onMouseDown(at(origin + Point2I(5, 18 + 5)));
   EXPECT_EQ(takeLog(), "");
   EXPECT_EQ(eval("return List.getSelectedRow();"), "-1");
   eval("List.setSelectedRow(1);");
   EXPECT_EQ(takeLog(), "");
   l->onMouseDown(at(origin + Point2I(5, 36 + 5)));
   EXPECT_EQ(takeLog(), "sel 12 c;");
   // Removing a row other than the selected one clears the selection too.
   eval("List.removeRow(0);");
   EXPECT_EQ(eval("return List.getSelectedRow();"), "-1");
   EXPECT_EQ(takeLog(), "");
}

TEST_F(TextListTest, TheKeysMoveTheRowWithoutCallbacksAndScrollTheParent)
{
   GuiTextListCtrl* l = list("", RectI(100, 50, 300, 100), "alwaysOn");
   ASSERT_NE(l, nullptr);
   for (S32 i = 0; i < 20; ++i)
      l->addEntry(100 + i, ("row " + std::to_string(i)).c_str());
   auto* scroll = object<GuiScrollCtrl>("Scroller");
   EXPECT_EQ(l->getCellSize().y, 18);
   l->setSelectedCell(Point2I(0, 5));
   scroll->setScrollPosition(0, 40);
   takeLog();
   const S32 bottom = 20 * 18 - scroll->getContentExtent().y;
   const struct
   {
      U32 key;
      S32 row, scrollY;
   } steps[] = {
      {EngineKey::Down, 6, 58}, {EngineKey::Right, 7, 76}, {EngineKey::Up, 6, 58},   {EngineKey::Left, 5, 40},
      {EngineKey::End, 19, bottom}, {EngineKey::Down, 19, bottom}, {EngineKey::Home, 0, 0}, {EngineKey::Up, 0, 0},
   };
   for (const auto& s : steps)
   {
      EXPECT_TRUE(l->onKeyDown(keyEvent(s.key)));
      EXPECT_EQ(l->getSelectedCell().y, s.row) << s.key;
      EXPECT_EQ(scroll->getScrollOffset().y, s.scrollY) << s.key;
   }
   EXPECT_EQ(takeLog(), "");
   eval("List.altCommand = \"$log = $log @ \\\"alt;\\\";\";");
   l->onKeyDown(keyEvent(EngineKey::Return));
   l->onKeyDown(keyEvent(EngineKey::Delete));
   EXPECT_EQ(takeLog(), "alt;del 100;");
   l->setSelectedCell(Point2I(-1, -1));
   l->onKeyDown(keyEvent(EngineKey::Delete));
   EXPECT_EQ(takeLog(), "");
}

TEST_F(TextListPixelTest, ColumnsAreHiddenByANegativeOffsetAndClippedBeforeTheNextOne)
{
   // Fixed Test glyphs are solid blocks 8 wide, lit from 2 to 11 pixels below the row's top.
   const struct
   {
      const char* fields;
      const char* text;
      std::vector<S32> xs; // probes on the first row, from the list's left edge
      const char* colours;
   } cases[] = {
      // Column 0 would run 4..99; clipped at 60 - 4 = 56 pixels it ends at 59; column 1 starts at 64.
      {"columns = \"0 60 120\"; clipColumnText = 1;", "AAAAAAAAAAAA\tBB\tCCCCCCCCCCCC", {58, 61, 65, 125},
       "c8c8c8 000000 c8c8c8 c8c8c8"},
      {"columns = \"0 60 120\"; clipColumnText = 0;", "AAAAAAAAAAAA\tBB\tCCCCCCCCCCCC", {58, 61, 65, 125},
       "c8c8c8 c8c8c8 c8c8c8 c8c8c8"},
      // The last column is never clipped: it runs 124..219.
      {"columns = \"0 60 120\"; clipColumnText = 1;", "A\tB\tCCCCCCCCCCCC", {200, 218, 221},
       "c8c8c8 c8c8c8 000000"},
      // A hidden middle column leaves the last one in its place.
      {"columns = \"0 -1 120\";", "A\tBB\tCC", {6, 66, 126}, "c8c8c8 000000 c8c8c8"},
   };
   for (const auto& c : cases)
   {
      auto* l = inScroll<GuiTextListCtrl>(RectI(100, 50, 400, 100),
                                          std::string("new GuiTextListCtrl(List) { profile = ListPlain; ") + c.fields +
                                             " }");
      ASSERT_NE(l, nullptr);
      l->addEntry(1, c.text);
      const Point2I origin = l->localToGlobalCoord(Point2I(0, 0));
      std::vector<Point2I> points;
      for (S32 x : c.xs)
         points.push_back(origin + Point2I(x, 6));
      EXPECT_EQ(probe(points), c.colours) << c.fields << " " << c.text;
      eval("Scroller.delete();");
   }
}
