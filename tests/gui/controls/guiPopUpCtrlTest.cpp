// The pop-up menu: entries with swatches, automatic ids and refused duplicates; selection from script with
// and without callbacks; where the list opens against python's reading of the placement rule; reversed
// lists; closing by a row, a click outside, Return and Escape, and the list controls that exist only while
// open; enumerated content; and the button and rows read back by pixel.
#include "popUpTestFixture.h"
#include "console/objects/simSet.h"
#include "gui/controls/guiPopUpCtrl.h"
#include "gui/controls/guiPopUpListCtrls.h"
#include "platform/event.h"

#include <sstream>

using namespace guitest;

namespace
{
   // Tests that look only at state, logs and control geometry use this class; those that read
   // colours back with probe use the pixel one below.
   class PopUpTest : public PopUpFixture<ListTest>
   {
   };
   class PopUpPixelTest : public PopUpFixture<ListPixelTest>
   {
   };
}

// Five adds leave four entries: "one" gets id 0, "word" 1 and "three" 2, the second "one" is
// refused, and "odd|1|2" takes the id it was given, 7.
TEST_F(PopUpTest, EntriesGetAutomaticIdsSwatchesAndNoDuplicates)
{
   GuiPopUpMenuBase* m = menu(RectI(50, 50, 120, 20), "Menu.add(\"one\"); Menu.add(\"word|255|0|0\"); Menu.add(\"three\");"
                                                      "Menu.add(\"one\"); Menu.add(\"odd|1|2\", 7);");
   ASSERT_NE(m, nullptr);
   EXPECT_EQ(eval("return Menu.size();"), "4");
   EXPECT_EQ(eval("return Menu.findText(\"one\") SPC Menu.findText(\"word\") SPC Menu.findText(\"three\");"), "0 1 2");
   // A full |r|g|b suffix is taken off the text, so searching with it finds nothing. Two numbers
   // are not a colour, so "odd|1|2" stays whole as text.
   EXPECT_EQ(eval("return Menu.findText(\"word|255|0|0\") SPC Menu.getTextById(7) SPC Menu.findText(\"nope\");"),
             "-1 odd|1|2 -1");
   ASSERT_NE(m->getEntry(1), nullptr);
   EXPECT_TRUE(m->getEntry(1)->usesColorBox);
   EXPECT_EQ(m->getEntry(1)->colorBox, ColorI(255, 0, 0, 255));
   EXPECT_FALSE(m->getEntry(3)->usesColorBox);
   EXPECT_EQ(eval("Menu.add(\"next\"); return Menu.findText(\"next\");"), "8"); // after the largest id
   // With nothing selected the id reads 0, which is also the id of the entry "one"; the number
   // alone cannot tell the two apart.
   EXPECT_EQ(eval("return Menu.getSelected();"), "0");
   // Clearing also restarts the automatic ids: without that, "again" would get 9, after the 8 just
   // handed out.
   eval("Menu.clear(); Menu.add(\"again\");");
   EXPECT_EQ(eval("return Menu.findText(\"again\") SPC Menu.size();"), "0 1");
   // A text past 255 bytes is cut.
   eval("%t = \"\"; for (%i = 0; %i < 300; %i++) %t = %t @ \"x\"; Menu.add(%t, 50);");
   EXPECT_EQ(eval("return strlen(Menu.getTextById(50));"), "255");
}

// An id that no entry has cancels and then runs the command, while -1 cancels without it. With
// false, setSelected stays silent, but setFirstSelected still reports the entry and drops only the
// command.
TEST_F(PopUpTest, SetSelectedCallsBackAsTheCaseAsks)
{
   ASSERT_NE(menu(RectI(50, 50, 120, 20), "Menu.add(\"a\", 4); Menu.add(\"b\", 9);"), nullptr);
   const struct
   {
      const char* call;
      const char* log;
      const char* text;
      const char* selected;
   } cases[] = {
      {"Menu.setSelected(9);", "sel 9 b;", "b", "9"},
      {"Menu.setSelected(5);", "cancel;cmd;", "", "0"},
      {"Menu.setSelected(4, false);", "", "a", "4"},
      {"Menu.setSelected(5, false);", "", "", "0"},
      {"Menu.setSelected(-1);", "cancel;", "", "0"},
      {"Menu.setFirstSelected(false);", "sel 4 a;", "a", "4"},
      {"Menu.setFirstSelected();", "sel 4 a;cmd;", "a", "4"},
      {"Menu.setNoneSelected();", "", "", "0"},
   };
   // The cases run in order on one menu, so each starts from the selection the one before it left.
   // The log has to be taken after each call, or its entries would run into the next case.
   for (const auto& c : cases)
   {
      eval(c.call);
      EXPECT_EQ(takeLog(), c.log) << c.call;
      EXPECT_EQ(eval("return Menu.getText() @ \"/\" @ Menu.getSelected();"), std::string(c.text) + "/" + c.selected)
         << c.call;
   }
   // Clearing the selected entry empties the text.
   eval("Menu.setSelected(9, false); Menu.clearEntry(9);");
   // The slashes keep an empty text visible: "/0/1" means no text, id 0 and one entry left.
   EXPECT_EQ(eval("return Menu.getText() @ \"/\" @ Menu.getSelected() @ \"/\" @ Menu.size();"), "/0/1");
   // Adding an entry and clearing ids that are not there (99 and -1) must leave the selection
   // alone. The size is 2 because "z" joins the remaining "a".
   eval("Menu.setSelected(4, false); Menu.add(\"z\"); Menu.clearEntry(99); Menu.clearEntry(-1);");
   EXPECT_EQ(eval("return Menu.getText() @ \"/\" @ Menu.getSelected() @ \"/\" @ Menu.size();"), "a/4/2");
   // On an empty menu there is no first entry to choose, so the call ends in a cancel with no
   // command after it.
   eval("Menu.clear(); Menu.setFirstSelected();");
   EXPECT_EQ(takeLog(), "cancel;");
}

TEST_F(PopUpTest, SortingOrdersByTextOrIdAndKeepsTheIds)
{
   ASSERT_NE(menu(RectI(50, 50, 120, 20), "Menu.add(\"item10\", 3); Menu.add(\"Item9\", 1); Menu.add(\"b\", 2);"),
             nullptr);
   auto* m = object<GuiPopUpMenuBase>("Menu");
   // Gives the entries in list order as text=id pairs, so one comparison checks both the order and
   // that each id stayed with its text.
   auto order = [&] {
      std::string out;
      for (S32 i = 0; i < m->size(); ++i)
         out += std::string(i ? " " : "") + m->getEntry(i)->text + "=" + std::to_string(m->getEntry(i)->id);
      return out;
   };
   eval("Menu.sort();");
   // The order ignores case and reads digits as numbers. By plain character codes "Item9" would
   // come before "b", and "item10" before "item9".
   EXPECT_EQ(order(), "b=2 Item9=1 item10=3");
   eval("Menu.sortID();");
   EXPECT_EQ(order(), "Item9=1 b=2 item10=3");
}

TEST_F(PopUpTest, EnumeratedContentAddsTheLabelsWithTheirValuesOrWarns)
{
   ASSERT_NE(menu(RectI(50, 50, 120, 20)), nullptr);
   // The class name is given in lower case on purpose: the lookup has to find GuiControl all the
   // same.
   eval("Menu.setEnumContent(\"guicontrol\", \"HorizSizing\");");
   std::string entries;
   for (const char* label : {"right", "width", "left", "center", "relative", "windowRelative"})
      entries += eval(std::string("return Menu.findText(\"") + label + "\");") + " ";
   // Each label's id is its enumeration value, here 0 to 5 in the order listed. The loop adds a
   // space after every id, hence the one at the end.
   EXPECT_EQ(entries, "0 1 2 3 4 5 ");
   EXPECT_EQ(eval("return Menu.size();"), "6");
   const struct
   {
      const char* call;
      const char* warning;
   } cases[] = {
      {"Menu.setEnumContent(\"NoSuchClass\", \"HorizSizing\");", "failed to locate class rep for 'NoSuchClass'"},
      {"Menu.setEnumContent(\"GuiControl\", \"noField\");", "failed to locate field 'noField' for class 'GuiControl'"},
      {"Menu.setEnumContent(\"GuiControl\", \"position\");",
       "field 'position' is not an enumeration for class 'GuiControl'"},
   };
   for (const auto& c : cases)
   {
      // A fresh capture for each case keeps a warning from an earlier call from satisfying this
      // one.
      ConsoleCapture capture;
      eval(c.call);
      EXPECT_TRUE(capture.contains(c.warning)) << capture.text();
   }
   // The failed calls neither add entries nor empty the menu, so the six from the successful call
   // are still there.
   EXPECT_EQ(eval("return Menu.size();"), "6");
}

TEST_F(PopUpTest, TheListOpensWhereThePlacementRuleSays)
{
   const struct
   {
      RectI at;
      S32 entries, border, textWidth; // entries of textWidth characters
      bool reverse;
   } cases[] = {
      {{50, 50, 120, 20}, 4, 1, 3, false},   // below, whole
      {{50, 300, 120, 20}, 12, 1, 3, false}, // below in what room there is (clamped)
      {{50, 400, 120, 20}, 12, 1, 3, false}, // above, whole
      {{50, 150, 120, 20}, 40, 2, 3, false}, // above, held to the top (clamped)
      {{580, 50, 50, 20}, 3, 1, 10, false},  // widened past the right edge: moved left
      {{50, 440, 120, 20}, 3, 3, 30, true},  // above and reversed, widened
   };
   std::string input;
   std::vector<std::string> got;
   for (const auto& c : cases)
   {
      eval("GuiScrollProfile.borderThickness = " + std::to_string(c.border) + ";");
      std::string fill;
      // The texts must differ, since duplicates are refused: the letter repeats after 26 entries
      // and the number then goes up, as in "eea0" and "eea1". Each text is textWidth + 1
      // characters long, because the number adds one.
      for (S32 i = 0; i < c.entries; ++i)
         fill += "Menu.add(\"" + std::string(size_t(c.textWidth - 1), 'e') + char('a' + i % 26) +
                 std::to_string(i / 26) + "\");";
      GuiPopUpMenuBase* m =
         menu(c.at, fill, "GuiPopUpMenuCtrl", c.reverse ? "reverseTextList = 1;" : "");
      ASSERT_NE(m, nullptr);
      eval("Menu.forceOnAction();");
      ASSERT_TRUE(m->isOpen());
      GuiScrollCtrl* scroll = m->getScroll();
      ASSERT_NE(scroll, nullptr);
      const RectI placed = scroll->getBounds();
      // A clamped list is narrowed by the bar and the frame: the scroll's border on both sides.
      const bool clamped = m->getList()->getCellSize().x == placed.extent.x - scroll->getBarThickness() - 2 * c.border;
      got.push_back(rectText(placed) + " " + (clamped ? "1" : "0"));
      std::ostringstream line;
      // One line of input per case, in the order the script reads it. The widest text is passed in
      // pixels at 8 per character, so "eea0" counts as 32, and the last number is the row height.
      line << "640 480 " << c.at.point.x << " " << c.at.point.y << " " << c.at.extent.x << " " << c.at.extent.y << " "
           << c.border << " 0 0 " << scroll->getBarThickness() << " 4 " << (c.textWidth + 1) * 8 << " " << c.entries
           << " 18\n";
      input += line.str();
      // The menu is deleted so that the next case can create its own under the same name.
      eval("Menu.forceClose(); Menu.delete();");
   }
   // All cases go through a single run of the script, which answers with one line per case in the
   // same order.
   const ToolResult reference = runTool({pythonPath(), sourcePath("gui/controls/popupPlacement.py")}, input);
   ASSERT_EQ(reference.exitCode, 0) << reference.output;
   std::istringstream expected(reference.output);
   for (size_t i = 0; i < got.size(); ++i)
   {
      std::string line;
      std::getline(expected, line);
      EXPECT_EQ(got[i], line) << "case " << i;
   }
}

// Follows one menu through two openings: first a row is chosen, then the list is dismissed by a
// click elsewhere.
TEST_F(PopUpTest, TheListControlsExistOnlyWhileOpenAndARowClickChoosesItsEntry)
{
   GuiPopUpMenuBase* m = menu(RectI(50, 50, 120, 20), "Menu.add(\"a\", 10); Menu.add(\"b\", 11); Menu.add(\"c\", 12);"
                                                      "Menu.variable = \"$chosen\";");
   ASSERT_NE(m, nullptr);
   const S32 layers = canvas()->size();
   moveTo(60, 60);
   click();
   ASSERT_TRUE(m->isOpen());
   // Opening puts exactly one more layer on the canvas; closing has to take it off again.
   EXPECT_EQ(canvas()->size(), layers + 1);
   // Ids are kept instead of pointers because the controls are deleted on closing; an id can still
   // be looked up afterwards and must then find nothing.
   const SimObjectId ids[] = {m->getBackground()->getId(), m->getScroll()->getId(), m->getList()->getId()};
   EXPECT_EQ(m->getList()->getRowCount(), 3u);
   EXPECT_EQ(m->getList()->getSelectedCell().y, -1);
   // Rows start one border below the menu: row 1 ("b") is at y 50 + 20 + 1 + 18.
   advanceVirtual(500);
   // This is y 94, five pixels into row 1, which starts at 89.
   moveTo(60, 50 + 20 + 1 + 18 + 5);
   click();
   EXPECT_FALSE(m->isOpen());
   EXPECT_EQ(takeLog(), "sel 11 b;cmd;");
   // The menu's variable receives the chosen id, not the text.
   EXPECT_EQ(eval("return Menu.getText() SPC Menu.getSelected() SPC $chosen;"), "b 11 11");
   EXPECT_EQ(canvas()->size(), layers);
   for (SimObjectId id : ids)
      EXPECT_EQ(Sim::findObject(id), nullptr);
   EXPECT_TRUE(m->isFirstResponder());

   // A click outside the list reports the list's current row: the one the menu had chosen.
   advanceVirtual(500);
   moveTo(60, 60);
   click();
   ASSERT_TRUE(m->isOpen());
   // The new list is built with the row of the chosen entry already selected, unlike the first
   // opening, where it was -1.
   EXPECT_EQ(m->getList()->getSelectedCell().y, 1);
   advanceVirtual(500);
   moveTo(400, 400);
   click();
   EXPECT_FALSE(m->isOpen());
   EXPECT_EQ(takeLog(), "sel 11 b;cmd;");
}

TEST_F(PopUpTest, ReturnChoosesAndEscapeCancelsInTheList)
{
   GuiPopUpMenuBase* m = menu(RectI(50, 50, 120, 20), "Menu.add(\"a\", 10); Menu.add(\"b\", 11); Menu.add(\"c\", 12);");
   ASSERT_NE(m, nullptr);
   // Id 10 selects row 0, so two presses of Down reach row 2, the entry "c" with id 12.
   eval("Menu.setSelected(10, false); Menu.forceOnAction();");
   ASSERT_TRUE(m->isOpen());
   EXPECT_TRUE(m->getList()->isFirstResponder());
   key(EngineKey::Down);
   key(EngineKey::Down);
   key(EngineKey::Return);
   EXPECT_FALSE(m->isOpen());
   EXPECT_EQ(takeLog(), "sel 12 c;cmd;");
   eval("Menu.forceOnAction();");
   key(EngineKey::Up);
   key(EngineKey::Escape);
   EXPECT_FALSE(m->isOpen());
   EXPECT_EQ(takeLog(), "cancel;cmd;");
   // Cancelling resets the selected id to 0 but leaves the button's text, so "c" is still shown.
   // The Up before Escape has no effect on the result.
   EXPECT_EQ(eval("return Menu.getSelected() SPC Menu.getText();"), "0 c");
   // Return on the menu opens it again.
   m->setFirstResponder();
   key(EngineKey::Return);
   EXPECT_TRUE(m->isOpen());
   eval("Menu.forceClose();");
}

TEST_F(PopUpTest, AReversedListPutsTheFirstEntryNearestTheButtonAndStillNamesEntries)
{
   GuiPopUpMenuBase* m = menu(RectI(50, 440, 120, 20),
                              "Menu.add(\"a\", 10); Menu.add(\"b\", 11); Menu.add(\"c\", 12); Menu.setSelected(11, false);",
                              "GuiPopUpMenuCtrl", "reverseTextList = 1;");
   ASSERT_NE(m, nullptr);
   eval("Menu.forceOnAction();");
   GuiPopupTextListCtrl* list = m->getList();
   ASSERT_NE(list, nullptr);
   EXPECT_EQ(list->getEntry(0).text + list->getEntry(1).text + list->getEntry(2).text, "cba");
   // The selected entry "b" is in the middle, so its row is 1 in either direction.
   EXPECT_EQ(list->getSelectedCell().y, 1);
   // The list ends just above the menu, so its last row ("a") touches the button.
   EXPECT_EQ(m->getScroll()->getTop() + m->getScroll()->getHeight(), 440);
   // Row 0 of the reversed list holds "c", the menu's last entry. The click must therefore report
   // id 12; using the row as an index into the menu's entries would give "a".
   const Point2I rowC = list->localToGlobalCoord(Point2I(10, 5));
   advanceVirtual(500);
   moveTo(rowC.x, rowC.y);
   click();
   EXPECT_EQ(takeLog(), "sel 12 c;cmd;");
   EXPECT_EQ(eval("return Menu.getSelected();"), "12");
}

TEST_F(PopUpTest, AMenuDeletedByItsOwnCallbackLeavesNothingBehind)
{
   GuiPopUpMenuBase* m = menu(RectI(50, 50, 120, 20), "Menu.add(\"a\", 10); Menu.add(\"b\", 11);");
   ASSERT_NE(m, nullptr);
   // Replaces the logging callback with one that deletes the menu while the menu is still handling
   // the row's click.
   eval("function Menu::onSelect(%this, %id, %text) { $log = $log @ \"sel \" @ %id @ \";\"; %this.delete(); }");
   moveTo(60, 60);
   click();
   ASSERT_TRUE(m->isOpen());
   const SimObjectId ids[] = {m->getBackground()->getId(), m->getScroll()->getId(), m->getList()->getId()};
   // Counted while the list is open, so the canvas should end with one layer fewer.
   const S32 layers = canvas()->size();
   advanceVirtual(500);
   moveTo(60, 50 + 20 + 1 + 5);
   click();
   // No "cmd;" follows: the command must not run once the callback has deleted the menu.
   EXPECT_EQ(takeLog(), "sel 10;");
   EXPECT_EQ(Sim::findObject("Menu"), nullptr);
   for (SimObjectId id : ids)
      EXPECT_EQ(Sim::findObject(id), nullptr);
   EXPECT_EQ(canvas()->size(), layers - 1);
   // The canvas goes on taking input.
   moveTo(300, 300);
   click();
   frame();
}

TEST_F(PopUpTest, AMenuOutsideACanvasOpensNothing)
{
   // This test builds its control without the menu helper, so it creates the profiles itself
   // before MenuProfile is named.
   eval(popUpProfiles());
   // The control is never added to a parent, so it has no canvas to open a list on. The forceClose
   // below likewise runs with no list open.
   eval("new GuiPopUpMenuCtrl(Loose) { profile = MenuProfile; }; Loose.add(\"a\"); Loose.forceOnAction();");
   auto* loose = object<GuiPopUpMenuBase>("Loose");
   ASSERT_NE(loose, nullptr);
   EXPECT_FALSE(loose->isOpen());
   eval("Loose.forceClose(); Loose.delete();");
}

TEST_F(PopUpPixelTest, TheButtonAndTheRowsShowTheirSwatchesAndStates)
{
   // The swatch covers x 54 to 68 and y 55 to 64, and the second probe hits its black corner. Text
   // beside a swatch starts 23 pixels in: the offset of 4, the swatch's 15 and a gap of 4.
   GuiPopUpMenuBase* m = menu(RectI(50, 50, 120, 20), "Menu.add(\"word|255|0|0\", 1); Menu.add(\"plain\", 2);"
                                                      "Menu.setSelected(1, false);");
   ASSERT_NE(m, nullptr);
   // Closed: the NA fill, the swatch at the text offset (15 x 10, centred), the text after it in the NA
   // font colour, the blue outline, and the arrow 8 left of the right edge in the font colour.
   EXPECT_EQ(probe({{50 + 11, 50 + 10}, {50 + 4, 50 + 5}, {50 + 26, 50 + 8}, {50 + 2, 50 + 15}, {50, 50 + 15},
                    {170 - 8, 60 - 3}, {170 - 8, 60 + 6}}),
             "ff0000 000000 c8c800 5a0000 0000c8 ffffff 5a0000");
   eval("Menu.forceOnAction();");
   ASSERT_TRUE(m->isOpen());
   // Open: the button is filled with the fill colour, its text in the font colour; the first row (the
   // selected one) has its swatch and the selected fill; the second row is bare.
   const Point2I row0 = m->getList()->localToGlobalCoord(Point2I(0, 0));
   EXPECT_EQ(probe({{50 + 2, 50 + 15}, {50 + 26, 50 + 8}, row0 + Point2I(4 + 7, 7), row0 + Point2I(100, 15),
                    row0 + Point2I(100, 18 + 15), row0 + Point2I(23 + 3, 6), row0 + Point2I(4 + 3, 18 + 6)}),
             "00005a ffffff ff0000 3c3c3c 000000 ff00ff c8c800");
   eval("Menu.forceClose();");

   // An entry of a scheme takes the scheme's colours: its plain colour here, the selected one when chosen.
   eval("Menu.addScheme(5, \"10 20 30\", \"40 50 60\", \"70 80 90\"); Menu.add(\"schemed\", 3, 5);"
        "Menu.forceOnAction();");
   ASSERT_TRUE(m->isOpen());
   const Point2I row2 = m->getList()->localToGlobalCoord(Point2I(0, 36));
   // Entry 1 is still selected here, so row 2 shows the scheme's first colour: 10 20 30 is 0a141e
   // in hex.
   EXPECT_EQ(probe({row2 + Point2I(4 + 3, 6)}), "0a141e");
   // The list has to be closed and opened again for the new selection to show. Its position is
   // then asked for afresh, since the earlier list control is gone. The scheme's third colour, 70
   // 80 90, reads 46505a.
   eval("Menu.forceClose(); Menu.setSelected(3, false); Menu.forceOnAction();");
   EXPECT_EQ(probe({m->getList()->localToGlobalCoord(Point2I(4 + 3, 36 + 6))}), "46505a");
   eval("Menu.forceClose();");
}

TEST_F(PopUpPixelTest, TheButtonBitmapIsDrawnInItsBoundsAndThePressedOneWhileOpen)
{
   // The menu is given only the base name "arrow"; the _n file is shown while it is closed and the
   // _d file while it is open.
   for (const auto& [file, colour] : {std::pair<const char*, const char*>{"arrow_n.png", "00c000ff"},
                                      {"arrow_d.png", "c000c0ff"}})
   {
      const ToolResult made = runTool({pythonPath(), "-c",
                                       "import sys; from PIL import Image; Image.new('RGBA', (4, 4), '#' + "
                                       "sys.argv[2]).save(sys.argv[1])",
                                       host(file), colour});
      ASSERT_EQ(made.exitCode, 0) << made.output;
   }
   GuiPopUpMenuBase* m = menu(RectI(50, 50, 120, 20), "Menu.add(\"a\");", "GuiPopUpMenuCtrl",
                              "bitmap = \"" + host("arrow") + "\"; bitmapBounds = \"10 6\";");
   ASSERT_NE(m, nullptr);
   // The image is only 4 x 4, so its colour at x 8 shows that it is stretched to the 10 x 6
   // bounds. The other two points lie just right of and below them and show the button's fill.
   EXPECT_EQ(probe({{50 + 8, 50 + 4}, {50 + 12, 50 + 4}, {50 + 8, 50 + 7}}), "00c000 5a0000 5a0000");
   eval("Menu.forceOnAction();");
   EXPECT_EQ(probe({{50 + 8, 50 + 4}}), "c000c0");
   eval("Menu.forceClose(); Menu.bitmap = \"\";");
   EXPECT_EQ(probe({{50 + 8, 50 + 4}}), "5a0000");
}

TEST_F(PopUpTest, AMenuDeletedWhileOpenTakesItsListAlong)
{
   GuiPopUpMenuBase* m = menu(RectI(50, 50, 120, 20), "Menu.add(\"a\", 10);");
   ASSERT_NE(m, nullptr);
   eval("Menu.forceOnAction();");
   ASSERT_TRUE(m->isOpen());
   const SimObjectId ids[] = {m->getBackground()->getId(), m->getScroll()->getId(), m->getList()->getId()};
   // Here the menu goes without being closed first, so its deletion has to remove the three list
   // controls. The frame at the end draws the canvas without them.
   eval("Menu.delete();");
   for (SimObjectId id : ids)
      EXPECT_EQ(Sim::findObject(id), nullptr);
   frame();
}
