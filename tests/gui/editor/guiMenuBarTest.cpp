// The menu bar: menus and items named by id or text, the digit rule, separators, check groups,
// accelerators, the title layout per bitmap kind, opening by press and drag, and the hover notice.
#include "../controls/panelTestFixture.h"
#include "gui/editor/guiMenuBar.h"
#include "gui/editor/guiMenuTextListCtrl.h"

using namespace guitest;

namespace
{
   // The bar's script callbacks write to $log and the tests read it through takeLog(), so one
   // string comparison covers which callbacks ran, in what order and with which arguments.
   class MenuBarTest : public PanelTest
   {
   protected:
      void SetUp() override
      {
         PanelTest::SetUp();
         // Neither a skip nor a fatal failure in the base stops this function by itself, and the
         // script below needs the base's Content and Plain.
         if (IsSkipped() || HasFatalFailure())
            return;
         // Six 10 × 12 cells: bitmaps 0 and 1 have their three rectangles, bitmap 2 has none.
         uniformSheet("menus.png", 6, 10, 12);
         eval("new GuiControlProfile(MenuProfile : Plain) { canKeyFocus = 1; bitmap = \"" + host("menus.png") + "\"; };" + R"(
function Bar::onMenuSelect(%this, %id, %text) { $log = $log @ "onMenuSelect " @ %id @ " " @ %text @ ";"; }
function Bar::onMenuItemSelect(%this, %id, %text, %item, %itemText)
{
   $log = $log @ "onMenuItemSelect " @ %id @ " " @ %text @ " " @ %item @ " " @ %itemText @ ";";
}
function Bar::onMouseInMenu(%this, %in) { $log = $log @ "onMouseInMenu " @ %in @ ";"; }
new GuiMenuBar(Bar) { profile = MenuProfile; position = "0 0"; extent = "640 20"; };
Content.add(Bar);
)");
         ASSERT_NE(bar(), nullptr);
         // Drops whatever creating and adding the bar may have logged, so a test's first takeLog()
         // holds only its own events.
         Con::setVariable("$log", "");
      }

      GuiMenuBar* bar() { return object<GuiMenuBar>("Bar"); }
      std::string value(const std::string& expression) { return eval("return " + expression + ";"); }
      // Reading also empties the log, so an expectation sees only what happened since the previous
      // call.
      std::string takeLog()
      {
         std::string out = Con::getVariable("$log");
         Con::setVariable("$log", "");
         return out;
      }
      // Gives null when the menu is not found. Only the menu's own items are handed to findItem;
      // submenu items are reached through submenuItems of their parent item.
      GuiMenuBar::MenuItem* item(const char* menu, const char* name)
      {
         GuiMenuBar::Menu* m = bar()->findMenu(menu);
         return m ? GuiMenuBar::findItem(m->items, name) : nullptr;
      }
      /// "x y w h" of each visible menu title after a frame.
      std::string titles()
      {
         // The frame lets the bar lay out its titles again after script changes, before their
         // bounds are read.
         frame();
         std::string out;
         for (const auto& m : bar()->getMenus())
            if (m->visible)
               out += (out.empty() ? "" : "; ") + rectText(m->bounds);
         return out;
      }
   };
}

// A name made of digits is looked up as an id, as findMenu("5") shows, so a text starting with a
// digit could be mistaken for one. Adding and renaming both refuse it.
TEST_F(MenuBarTest, MenusAndItemsAreNamedByIdOrTextAndNeverStartWithADigit)
{
   {
      ConsoleCapture capture;
      // Six calls give five errors; only File with id 5 gets in. Menu 5 has no item x, yet the
      // last error is about the digit, so the new text is checked before the item is looked up.
      eval("Bar.addMenu(\"1File\", 1); Bar.addMenu(\"File\", 5); Bar.addMenuItem(5, \"2nd\", 9);"
           "Bar.addMenuItem(\"Edit\", \"Cut\", 1); Bar.setMenuText(5, \"3D\"); Bar.setMenuItemText(5, \"x\", \"4\");");
      EXPECT_EQ(capture.errors(),
                (std::vector<std::string>{
                   "Cannot add menu 1File (id = 1).  First character of a menu's text cannot be a digit.",
                   "Cannot add menu item 2nd (id = 9).  First character of a menu item's text cannot be a digit.",
                   "Cannot find menu Edit for addMenuItem.",
                   "Cannot name menu 5 to 3D.  First character of a menu's text cannot be a digit.",
                   "Cannot name menu item x to 4.  First character of a menu item's text cannot be a digit.",
                }));
   }
   // Fatal, because the lines below dereference the menu.
   ASSERT_EQ(bar()->getMenus().size(), 1u);
   // The text "-" makes a separator. The menu is named once by id and twice by text, once in
   // another case, and all three items must land in the same menu.
   eval("Bar.addMenuItem(5, \"Open\", 1, \"\"); Bar.addMenuItem(\"fILE\", \"-\", 2); Bar.addMenuItem(\"File\", \"Quit\", 3);");
   ASSERT_EQ(bar()->findMenu("5")->items.size(), 3u);
   EXPECT_EQ(item("File", "open"), item("5", "1")) << "case-insensitive text, id by digits";
   EXPECT_TRUE(item("File", "Open")->accelerator.isEmpty());
   EXPECT_FALSE(item("File", "-")->enabled) << "a separator starts disabled";
   // The separator is named by its id 2. Its disabled state is only a starting value, which an
   // explicit enable changes.
   eval("Bar.setMenuItemEnable(File, 2, true); Bar.setMenuItemVisible(File, Quit, false);"
        "Bar.setMenuItemBitmap(File, Open, 4);");
   EXPECT_TRUE(item("File", "-")->enabled);
   EXPECT_FALSE(item("File", "Quit")->visible);
   EXPECT_EQ(item("File", "Open")->bitmapIndex, 4);

   {
      ConsoleCapture capture;
      // Six calls, four errors: clearMenuItems and removeMenu say nothing about an unknown menu.
      // The last message writes "menuitem" as one word, so the texts cannot be built from one
      // pattern.
      eval("Bar.setMenuItemEnable(Nope, 1, 1); Bar.setMenuItemEnable(File, Nope, 1); Bar.removeMenuItem(File, 99);"
           "Bar.clearMenuItems(Nope); Bar.removeMenu(Nope); Bar.setMenuItemSubmenuState(File, Nope, 1);");
      EXPECT_EQ(capture.errors(), (std::vector<std::string>{"Cannot find menu Nope for setMenuItemEnable.",
                                                            "Cannot find menu item Nope for setMenuItemEnable.",
                                                            "Cannot find menu item 99 for removeMenuItem.",
                                                            "Cannot find menuitem Nope for setMenuItemSubmenuState."}));
   }
   eval("Bar.removeMenuItem(File, \"-\");");
   EXPECT_EQ(bar()->findMenu("File")->items.size(), 2u);
   eval("Bar.removeMenu(File);");
   EXPECT_TRUE(bar()->findMenu("File")->items.empty()) << "the menu stays, its items go";
   // Unlike removeMenu, clearMenus drops the menus themselves.
   eval("Bar.clearMenus();");
   EXPECT_TRUE(bar()->getMenus().empty());
}

TEST_F(MenuBarTest, ACheckClearsOnlyTheCheckMarkOfItsGroup)
{
   // The last argument of addMenuItem is the check group: A, B and C share group 1, D is alone in
   // group 2. C gets bitmap 4 by hand, so it is in the group of A without carrying the check mark,
   // bitmap 7.
   eval("Bar.addMenu(View, 1); Bar.addMenuItem(View, A, 1, \"\", 1); Bar.addMenuItem(View, B, 2, \"\", 1);"
        "Bar.addMenuItem(View, C, 3, \"\", 1); Bar.addMenuItem(View, D, 4, \"\", 2); Bar.setCheckmarkBitmapIndex(7);"
        "Bar.setMenuItemBitmap(View, C, 4); Bar.setMenuItemChecked(View, A, 1); Bar.setMenuItemChecked(View, D, 1);");
   // A check is visible only as the item's bitmap index, so the four indices in order show the
   // whole state; -1 stands for no bitmap.
   auto marks = [this] {
      std::string out;
      for (const char* name : {"A", "B", "C", "D"})
         out += std::to_string(item("View", name)->bitmapIndex) + " ";
      return out;
   };
   EXPECT_EQ(marks(), "7 -1 4 7 ");
   eval("Bar.setMenuItemChecked(View, B, true);");
   // Checking B takes A from 7 back to -1. C keeps 4 because that is not the check mark, and D
   // keeps 7 because it is in group 2.
   EXPECT_EQ(marks(), "-1 7 4 7 ") << "another group and another bitmap keep theirs";
   // The item is named by id this time. Unchecking resets B alone and checks nothing in its place.
   eval("Bar.setMenuItemChecked(View, 2, false);");
   EXPECT_EQ(marks(), "-1 -1 4 7 ");

   // Submenu items, by id and by text, within their parent item.
   {
      ConsoleCapture capture;
      // A has not been made a submenu yet, so the add is refused and Deep must not be counted
      // below.
      eval("Bar.addSubmenuItem(View, A, Deep, 1);");
      EXPECT_EQ(capture.errors(), std::vector<std::string>{
                                     "GuiMenuBar::addSubmenuItem: Attempting to add menuitem 'Deep' to an invalid submenu"});
   }
   // The submenu state has to be set before items are added. Left and Right share group 3, so
   // checking Right, named here in lower case, clears Left again.
   eval("Bar.setMenuItemSubmenuState(View, A, 1); Bar.addSubmenuItem(View, A, Left, 10, \"\", 3);"
        "Bar.addSubmenuItem(View, A, Right, 11, \"\", 3); Bar.setSubmenuItemChecked(View, A, 10, 1);"
        "Bar.setSubmenuItemChecked(View, A, right, 1);");
   GuiMenuBar::MenuItem* a = item("View", "A");
   ASSERT_EQ(a->submenuItems.size(), 2u);
   EXPECT_EQ(a->submenuItems[0]->bitmapIndex, -1);
   EXPECT_EQ(a->submenuItems[1]->bitmapIndex, 7);
   // The parent recorded in a submenu item is the menu View, not the item A it hangs under.
   EXPECT_EQ(a->submenuItems[1]->submenuParentMenu, bar()->findMenu("View"));
   eval("Bar.clearSubmenuItems(View, A);");
   EXPECT_TRUE(a->submenuItems.empty());
}

TEST_F(MenuBarTest, AcceleratorsAreNumberedInOrderAndReportTheirMenuAndItem)
{
   // Texts in quotes: bare words are names, whose case the script keeps from their first use.
   eval("Bar.addMenu(\"File\", 5); Bar.addMenuItem(5, \"Open\", 1, \"f2\"); Bar.addMenuItem(5, \"Plain\", 2);"
        "Bar.addMenu(\"Edit\", 6); Bar.addMenuItem(6, \"Undo\", 3, \"ctrl f3\"); Canvas.setContent(Content);");
   // Numbers start at 1 and run on across menus; 0 means no accelerator. Plain takes no number, so
   // Undo in the second menu gets 2.
   EXPECT_EQ(item("File", "Open")->acceleratorIndex, 1);
   EXPECT_EQ(item("File", "Plain")->acceleratorIndex, 0);
   EXPECT_EQ(item("Edit", "Undo")->acceleratorIndex, 2);

   // Function keys follow one another, so F1 + 2 is F3. The left Ctrl key satisfies "ctrl", and
   // the menu is reported before the item.
   key(EngineKey::F1 + 2, InputAction::Make, InputModifier::LeftCtrl);
   EXPECT_EQ(takeLog(), "onMenuSelect 6 Edit;onMenuItemSelect 6 Edit 3 Undo;");
   eval("Bar.setMenuItemEnable(File, Open, 0);");
   key(EngineKey::F1 + 1);
   EXPECT_EQ(takeLog(), "onMenuSelect 5 File;") << "a disabled item's accelerator opens only its menu";
}

TEST_F(MenuBarTest, TitleWidthsFollowTheirBitmapKind)
{
   // The test font is 8 pixels a character; margins 6 and 1, spacing 2; the bar is 20 high.
   eval("Bar.Padding = 4; Bar.addMenu(File, 1); Bar.addMenu(Edit, 2); Bar.addMenu(Tools, 3); Bar.addMenu(Gone, 4);"
        "Bar.setMenuBitmapIndex(Edit, 1, 0, 1); Bar.setMenuBitmapIndex(Tools, 0, 1, 1); Bar.setMenuVisible(Gone, 0);");
   // File is 4 × 8 + 2 × 6 = 44 wide. Edit adds its 10-pixel bitmap for 54. Tools shows the bitmap
   // without text: 10 + 2 × 6 + 2 = 24. Heights are 20 - 2 = 18 for plain text and 20 + 2 = 22
   // with a bitmap. The first title starts at the padding of 4, each next one where the last ends,
   // and Gone takes no room.
   EXPECT_EQ(titles(), "4 0 44 18; 48 0 54 22; 102 0 24 22");

   // A bitmap without its three rectangles is no bitmap; margins change the next layout.
   eval("Bar.setMenuBitmapIndex(Edit, 2, 0, 1); Bar.setMenuMargins(2, 3, 5); Bar.setMenuText(File, Files);");
   // Files is 5 × 8 + 2 × 2 = 44 wide. Edit is laid out as plain text again, 32 + 4 = 36, and
   // Tools is 10 + 4 + 5 = 19. With a vertical margin of 3 the heights become 20 - 6 = 14 and 20 +
   // 6 = 26.
   EXPECT_EQ(titles(), "4 0 44 14; 48 0 36 14; 84 0 19 26");
}

TEST_F(MenuBarTest, APressOpensATitleAndADragAlongTheBarOpensTheNext)
{
   // The only item of Empty is made invisible, which leaves a menu with a title but nothing to
   // list.
   eval("Bar.addMenu(\"File\", 1); Bar.addMenuItem(1, \"Open\", 1); Bar.addMenu(\"Edit\", 2);"
        "Bar.addMenuItem(2, \"Cut\", 1); Bar.addMenu(\"Empty\", 3); Bar.addMenuItem(3, \"Hidden\", 1);"
        "Bar.setMenuItemVisible(3, 1, 0);");
   frame(); // File 0-43, Edit 44-87, Empty 88-147
   moveTo(10, 10);
   // The button stays down until the release at the end, so the moves in between are drags along
   // the bar.
   press(0);
   EXPECT_EQ(takeLog(), "onMenuSelect 1 File;");
   EXPECT_EQ(bar()->getMouseDownMenu(), bar()->findMenu("File"));
   moveTo(50, 10);
   EXPECT_EQ(takeLog(), "onMenuSelect 2 Edit;");
   moveTo(100, 10);
   // The title is still reported as selected although there is nothing to open, and the menu
   // opened before is let go.
   EXPECT_EQ(takeLog(), "onMenuSelect 3 Empty;");
   EXPECT_EQ(bar()->getMouseDownMenu(), nullptr) << "no visible item: nothing opens";
   release(0);
   EXPECT_EQ(takeLog(), "");
}

TEST_F(MenuBarTest, RestingOnTheTitlesThirtyTicksTellsOnceAndLeavingTellsAgain)
{
   eval("Bar.addMenu(File, 1); Bar.addMenu(Edit, 2);");
   frame();
   moveTo(10, 10);
   tick(30);
   EXPECT_EQ(takeLog(), "");
   // The count has to pass 30: after 30 ticks nothing is told, the 31st tells.
   tick(1);
   EXPECT_EQ(takeLog(), "onMouseInMenu 1;");
   moveTo(50, 10); // another title restarts the count
   tick(40);
   // Forty ticks give a single notice, since it is not repeated while the mouse rests. No "0"
   // comes before it: moving between titles does not count as leaving.
   EXPECT_EQ(takeLog(), "onMouseInMenu 1;");
   moveTo(300, 300);
   // Leaving is told by the move itself, without any tick.
   EXPECT_EQ(takeLog(), "onMouseInMenu 0;");

   // Leaving early tells nothing.
   moveTo(10, 10);
   tick(10);
   moveTo(300, 300);
   // These ticks run with the mouse off the titles, so a count that went on after leaving would
   // show up in the log.
   tick(40);
   EXPECT_EQ(takeLog(), "");
}

namespace
{
   /// Menus of the drop-down tests: File with Open, an invisible Hidden, a disabled Print, Recent (a
   /// submenu of One and Two) and Quit; the bar where the test puts it.
   class MenuDropDownTest : public MenuBarTest
   {
   protected:
      // Visible rows are Open 0, Print 1, Recent 2 and Quit 3. Recent must become a submenu before
      // its items are added. The loop adds More3 to More6 with ids 23 to 26, which makes six
      // submenu rows, tall enough to run off the canvas near its bottom edge.
      void menus(S32 barX, S32 barY)
      {
         eval("Bar.position = \"" + std::to_string(barX) + " " + std::to_string(barY) + "\";"
              "Bar.addMenu(\"File\", 1); Bar.addMenuItem(1, \"Open\", 10, \"ctrl o\");"
              "Bar.addMenuItem(1, \"Hidden\", 11); Bar.setMenuItemVisible(1, 11, 0);"
              "Bar.addMenuItem(1, \"Print\", 12); Bar.setMenuItemEnable(1, 12, 0);"
              "Bar.addMenuItem(1, \"Recent\", 13); Bar.setMenuItemSubmenuState(1, 13, 1);"
              "Bar.addSubmenuItem(1, 13, \"One\", 20); Bar.addSubmenuItem(1, 13, \"Two\", 21);"
              "for (%i = 3; %i < 7; %i++) Bar.addSubmenuItem(1, 13, \"More\" @ %i, 20 + %i);"
              "Bar.addMenuItem(1, \"Quit\", 14);"
              "function Bar::onSubmenuSelect(%this, %id, %text) { $log = $log @ \"onSubmenuSelect \" @ %id @ \" \" @ %text @ \";\"; }");
         // Lays out the titles, because openFile() aims by the bounds of File.
         frame();
      }
      /// A press and release on the File title.
      void openFile()
      {
         // Title bounds are relative to the bar while the mouse works in canvas coordinates; 5
         // pixels in from the corner is well inside the title.
         const Point2I title = bar()->localToGlobalCoord(bar()->findMenu("File")->bounds.point) + Point2I(5, 5);
         moveTo(title.x, title.y);
         press(0);
         release(0);
         frame();
      }
      // Rows count visible items only, so a row number can differ from the item's position in the
      // menu. The point is 2 pixels below the row's top edge.
      Point2I rowPoint(GuiMenuTextListCtrl* list, S32 row)
      {
         return list->localToGlobalCoord(Point2I(10, row * list->getCellSize().y + 2));
      }
   };
}

TEST_F(MenuDropDownTest, ListsOpenBelowOrAboveTheTitleAndSubmenusBesideOrLeftOfTheList)
{
   struct Case
   {
      S32 barX, barY;
   };
   // Four positions combine left or right with top or bottom. At y 340 the list still fits below
   // its title, but the submenu no longer fits beside its row.
   const Case cases[] = {{0, 0}, {0, 455}, {560, 0}, {560, 455}, {0, 340}};
   std::string input, got;
   for (const Case& c : cases)
   {
      // Empties the bar of the previous case, as menus() adds the same ids again.
      eval("Bar.clearMenus();");
      menus(c.barX, c.barY);
      openFile();
      GuiMenuTextListCtrl* list = bar()->getOpenList();
      ASSERT_NE(list, nullptr);
      const RectI title(bar()->localToGlobalCoord(bar()->findMenu("File")->bounds.point),
                        bar()->findMenu("File")->bounds.extent);
      const RectI frame(bar()->getOpenFrame()->getPosition(), bar()->getOpenFrame()->getExtent());
      // Hovering row 2 (Recent, the third visible item) opens its submenu.
      const Point2I over = rowPoint(list, 2);
      moveTo(over.x, over.y);
      // Fatal, since the submenu's frame is read next; the position is printed because the loop
      // runs five cases.
      ASSERT_NE(bar()->getOpenSubmenuList(), nullptr) << c.barX << "," << c.barY;
      const RectI sub(bar()->getOpenSubmenuFrame()->getPosition(), bar()->getOpenSubmenuFrame()->getExtent());
      const Point2I listCorner = list->localToGlobalCoord(Point2I(0, 0));
      // One line of twelve numbers per case, in the order the script unpacks them. Sizes are
      // measured from the controls, so the comparison tests the placement and not the sizes.
      input += std::to_string(title.point.x) + " " + std::to_string(title.point.y) + " " +
               std::to_string(title.extent.y) + " " + std::to_string(frame.extent.x) + " " +
               std::to_string(frame.extent.y) + " " + std::to_string(listCorner.x) + " " +
               std::to_string(listCorner.y) + " " + std::to_string(list->getWidth()) + " " +
               std::to_string(list->getCellSize().x) + " " + std::to_string(list->getCellSize().y) + " " +
               std::to_string(sub.extent.x) + " " + std::to_string(sub.extent.y) + "\n";
      got += rectText(frame) + " / " + rectText(sub) + "\n";
      // Closes the list and its submenu, so the next case starts with nothing open.
      key(EngineKey::Escape);
      ASSERT_EQ(bar()->getOpenList(), nullptr);
   }
   // The placement rules computed apart: canvas 640 × 480, the submenu of row 2.
   const ToolResult reference = runTool({pythonPath(), "-c", R"(import sys
for line in sys.stdin:
    tx, ty, th, fw, fh, lx, ly, lw, cw, ch, sw, sh = map(int, line.split())
    x, y = tx, ty + th
    if y + fh > 480:
        y = ty - fh
    sx, sy = lx + lw, 2 * ch + ly - 6
    if sy + sh > 480:
        sy += ch - (sh - 6) + 9
    if sx + sw > 640:
        sx -= (sw - 6) + cw + 6
    print("%d %d %d %d / %d %d %d %d" % (x, y, fw, fh, sx, sy, sw, sh))
)"},
                                         input);
   ASSERT_EQ(reference.exitCode, 0) << reference.output;
   EXPECT_EQ(got, reference.output);
   // Beside the list on the left, to its left near the right edge, lifted near the bottom.
   EXPECT_EQ(got.substr(0, got.find('\n')), "0 18 128 78 / 125 51 72 120");
   // The submenu would start at 560 + 125 = 685, beyond the 640 of the canvas, so it moves left by
   // 66 + 122 + 6 = 194 to 491.
   EXPECT_NE(got.find("560 18 128 78 / 491 51"), std::string::npos) << got;
   // The list ends at 358 + 78 = 436 and stays below the title. The submenu would run from 391 to
   // 511, past 480, so it is lifted to 391 + 18 - 114 + 9 = 304.
   EXPECT_NE(got.find("0 358 128 78 / 125 304"), std::string::npos) << got;
}

TEST_F(MenuDropDownTest, ReturnChoosesTheSelectedEnabledItemAndEscapeNothing)
{
   menus(0, 0);
   openFile();
   EXPECT_EQ(takeLog(), "onMenuSelect 1 File;");
   GuiMenuTextListCtrl* list = bar()->getOpenList();
   ASSERT_NE(list, nullptr);
   ASSERT_EQ(list->getRowCount(), 4u) << "the invisible item has no row";
   EXPECT_FALSE(list->getEntry(1).active) << "Print is disabled";
   // A row's text is two marker bytes, the item text and the accelerator, parted by tabs. The
   // second byte is 2 for Recent, which has a submenu, and 1 for Open. Without an accelerator the
   // last tab stays.
   EXPECT_EQ(list->getEntry(0).text, std::string("\x01\x01\tOpen\tctrl o"));
   EXPECT_EQ(list->getEntry(2).text, std::string("\x01\x02\tRecent\t"));
   // The list takes the keyboard as it opens, so the keys below reach it without a click.
   EXPECT_TRUE(list->isFirstResponder());

   key(EngineKey::Escape);
   EXPECT_EQ(bar()->getOpenList(), nullptr);
   EXPECT_EQ(bar()->getMouseDownMenu(), nullptr);
   EXPECT_EQ(takeLog(), "");

   openFile();
   // The earlier pointer belongs to a list that Escape has closed, so it has to be fetched again.
   list = bar()->getOpenList();
   // A cell is column, then row. Row 3 is Quit, the fifth item added, because Hidden has no row.
   list->setSelectedCell(Point2I(0, 3));
   key(EngineKey::Return);
   EXPECT_EQ(takeLog(), "onMenuSelect 1 File;onMenuItemSelect 1 File 14 Quit;") << "the fourth visible row";

   // A click on a row chooses it; a click on the disabled row or outside the list chooses nothing.
   openFile();
   const Point2I open = rowPoint(bar()->getOpenList(), 0);
   moveTo(open.x, open.y);
   press(0);
   // Read before the release: the press alone makes the choice.
   EXPECT_EQ(takeLog(), "onMenuSelect 1 File;onMenuItemSelect 1 File 10 Open;");
   release(0);
   openFile();
   const Point2I print = rowPoint(bar()->getOpenList(), 1);
   moveTo(print.x, print.y);
   // A press on the disabled row still closes the list; only the item callback is left out.
   press(0);
   release(0);
   EXPECT_EQ(takeLog(), "onMenuSelect 1 File;");
   EXPECT_EQ(bar()->getOpenList(), nullptr);
   openFile();
   // The list covers 128 × 78 pixels below the title at the top left, so this point is far outside
   // it.
   moveTo(400, 400);
   press(0);
   release(0);
   EXPECT_EQ(takeLog(), "onMenuSelect 1 File;");
   EXPECT_EQ(bar()->getOpenList(), nullptr);
}

TEST_F(MenuDropDownTest, ASubmenuRowReportsTheMenuOwningItsItem)
{
   menus(0, 0);
   openFile();
   const Point2I recent = rowPoint(bar()->getOpenList(), 2);
   moveTo(recent.x, recent.y);
   // The mouse button is up here: hovering the row is enough to open the submenu and report it.
   EXPECT_EQ(takeLog(), "onMenuSelect 1 File;onSubmenuSelect 13 Recent;");
   GuiMenuTextListCtrl* sub = bar()->getOpenSubmenuList();
   ASSERT_NE(sub, nullptr);
   EXPECT_EQ(sub->getEntry(1).text, std::string("\x01\x01\tTwo\t"));
   const Point2I two = rowPoint(sub, 1);
   moveTo(two.x, two.y);
   press(0);
   release(0);
   // The menu reported is File with id 1, not the row Recent with id 13 that holds the submenu.
   EXPECT_EQ(takeLog(), "onMenuItemSelect 1 File 21 Two;");
   EXPECT_EQ(bar()->getOpenList(), nullptr);
   EXPECT_EQ(bar()->getOpenSubmenuList(), nullptr);
}

TEST_F(MenuDropDownTest, AMenuWithoutVisibleItemsOpensNothingAndSleepingClosesAnOpenList)
{
   menus(0, 0);
   // Added after menus() has set up the bar, so a frame is needed before the title's bounds can be
   // used.
   eval("Bar.addMenu(\"Empty\", 2); Bar.addMenuItem(2, \"Gone\", 1); Bar.setMenuItemVisible(2, 1, 0);");
   frame();
   const Point2I empty = bar()->localToGlobalCoord(bar()->findMenu("Empty")->bounds.point) + Point2I(5, 5);
   moveTo(empty.x, empty.y);
   press(0);
   release(0);
   EXPECT_EQ(takeLog(), "onMenuSelect 2 Empty;");
   EXPECT_EQ(bar()->getOpenList(), nullptr);

   openFile();
   ASSERT_NE(bar()->getOpenList(), nullptr);
   // Taking the bar out of the content puts it to sleep while its list is open. The list has to
   // close without reporting an item.
   eval("Content.remove(Bar);");
   EXPECT_EQ(bar()->getOpenList(), nullptr);
   EXPECT_EQ(takeLog(), "onMenuSelect 1 File;");
   EXPECT_EQ(value("Canvas.getCount()"), "1") << "the background is gone from the canvas";
   // The bar is no longer a child of Content, so the test deletes it itself.
   eval("Bar.delete();");
}

namespace
{
   // The test reads drawn pixels, so it asks for the OpenGL backend; the bar and its helpers are
   // those of MenuBarTest.
   class MenuRowPixelTest : public MenuBarTest
   {
   protected:
      const char* backend() const override { return "opengl"; }
   };
}

TEST_F(MenuRowPixelTest, ASeparatorRowIsAGreyLineOverAWhiteOne)
{
   eval("MenuProfile.fontColor = \"0 0 0 255\"; Bar.addMenu(\"File\", 1); Bar.addMenuItem(1, \"Open\", 1);"
        "Bar.addMenuItem(1, \"-\", 2); Bar.addMenuItem(1, \"Quit\", 3);");
   frame();
   moveTo(5, 5);
   press(0);
   release(0);
   GuiMenuTextListCtrl* list = bar()->getOpenList();
   ASSERT_NE(list, nullptr);
   // The separator is disabled from the start, so its row cannot be chosen.
   EXPECT_FALSE(list->getEntry(1).active);
   // Row 1's middle (cell height 18: y + 9) and the pixel below it, halfway along the row.
   const Point2I at = list->localToGlobalCoord(Point2I(list->getCellSize().x / 2, list->getCellSize().y + 9));
   // Grey at the middle of the row, white one pixel lower, and black again three pixels lower,
   // which shows that each line is thin and not a filled area.
   EXPECT_EQ(probe({at, at + Point2I(0, 1), at + Point2I(0, 3)}), "808080 ffffff 000000");
}
