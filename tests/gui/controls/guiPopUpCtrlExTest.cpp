// The pop-up menu with categories: category rows drawn highlighted over entries set 8 pixels in, a click on
// a category that keeps the list open, renumbering sorts, the hover callback with each row's id (and -1
// past the rows), and Return on a category.
#include "popUpTestFixture.h"
#include "gui/controls/guiPopUpCtrlEx.h"
#include "gui/controls/guiPopUpListCtrls.h"
#include "platform/event.h"

using namespace guitest;

namespace
{
   const char* kFill = "Menu.addCategory(\"Cat\"); Menu.add(\"first\", 5); Menu.add(\"second\", 6);";

   class PopUpExTest : public PopUpFixture<ListTest>
   {
   protected:
      GuiPopUpMenuBase* exMenu(const std::string& fill = kFill)
      {
         return menu(RectI(50, 50, 120, 20), fill, "GuiPopUpMenuCtrlEx");
      }
   };
   class PopUpExPixelTest : public PopUpFixture<ListPixelTest>
   {
   };
}

TEST_F(PopUpExTest, AClickOnACategoryKeepsTheListOpenAndOneOnAnEntryChoosesIt)
{
   GuiPopUpMenuBase* m = exMenu();
   ASSERT_NE(m, nullptr);
   EXPECT_EQ(eval("return Menu.size() SPC Menu.getTextById(-1) SPC Menu.findText(\"Cat\");"), "3 Cat -1");
   moveTo(60, 60);
   click();
   ASSERT_TRUE(m->isOpen());
   const Point2I row0 = m->getList()->localToGlobalCoord(Point2I(10, 5));
   advanceVirtual(500);
   moveTo(row0.x, row0.y);
   click();
   EXPECT_TRUE(m->isOpen());
   EXPECT_EQ(takeLog(), "");
   advanceVirtual(500);
   moveTo(row0.x, row0.y + 2 * 18);
   click();
   EXPECT_FALSE(m->isOpen());
   EXPECT_EQ(takeLog(), "sel 6 second;cmd;");
}

TEST_F(PopUpExTest, SortingRenumbersTheEntriesInTheirNewOrder)
{
   GuiPopUpMenuBase* m = exMenu("Menu.add(\"pear\", 40); Menu.add(\"Apple\", 41); Menu.add(\"fig\", 7);");
   ASSERT_NE(m, nullptr);
   eval("Menu.sort();");
   EXPECT_EQ(eval("return Menu.getTextById(0) SPC Menu.getTextById(1) SPC Menu.getTextById(2);"), "Apple fig pear");
   EXPECT_EQ(eval("return Menu.getTextById(40);"), "");
   // The automatic ids go on after the highest one handed out before.
   eval("Menu.add(\"kiwi\");");
   EXPECT_EQ(eval("return Menu.findText(\"kiwi\");"), "42");
   eval("Menu.sortID();");
   EXPECT_EQ(eval("return Menu.getTextById(0) SPC Menu.getTextById(3);"), "Apple kiwi");
}

TEST_F(PopUpExTest, HoveringReportsEachRowsIdAndMinusOnePastTheRows)
{
   GuiPopUpMenuBase* m = exMenu();
   ASSERT_NE(m, nullptr);
   eval("function Menu::onHotTrackItem(%this, %id) { $log = $log @ %id @ \";\"; }");
   eval("Menu.forceOnAction();");
   GuiPopupTextListCtrl* list = m->getList();
   ASSERT_NE(list, nullptr);
   const Point2I p = list->localToGlobalCoord(Point2I(10, 9));
   moveTo(p.x, p.y); // the category row
   const std::string onCategory = takeLog();
   EXPECT_EQ(onCategory.substr(onCategory.size() - 3), "-1;");
   moveBy(0, 18);
   moveBy(0, 18);
   EXPECT_EQ(takeLog(), "5;6;");
   list->onMouseMove(at(list->localToGlobalCoord(Point2I(10, 3 * 18 + 4))));
   EXPECT_EQ(takeLog(), "-1;");
   EXPECT_EQ(list->getMouseOverCell(), Point2I(-1, -1));
   eval("Menu.forceClose();");
}

TEST_F(PopUpExTest, ReturnOnACategoryClosesAndReportsIt)
{
   GuiPopUpMenuBase* m = exMenu();
   ASSERT_NE(m, nullptr);
   eval("Menu.setSelected(5, false); Menu.forceOnAction();");
   ASSERT_TRUE(m->isOpen());
   key(EngineKey::Up);
   key(EngineKey::Return);
   EXPECT_FALSE(m->isOpen());
   EXPECT_EQ(takeLog(), "sel -1 Cat;cmd;");
}

TEST_F(PopUpExPixelTest, TheCategoryRowIsHighlightedAndTheEntriesSitEightPixelsIn)
{
   GuiPopUpMenuBase* m = menu(RectI(50, 50, 120, 20), kFill, "GuiPopUpMenuCtrlEx");
   ASSERT_NE(m, nullptr);
   eval("Menu.forceOnAction();");
   ASSERT_TRUE(m->isOpen());
   const Point2I row0 = m->getList()->localToGlobalCoord(Point2I(0, 0));
   // The category: the highlight fill under text in the highlight font colour, from the text offset.
   // The entries: nothing at the text offset, their text (NA font colour) 8 pixels further in.
   EXPECT_EQ(probe({row0 + Point2I(100, 15), row0 + Point2I(4 + 1, 6), row0 + Point2I(4 + 1, 18 + 6),
                    row0 + Point2I(12 + 1, 18 + 6), row0 + Point2I(12 + 1, 36 + 6), row0 + Point2I(100, 18 + 15)}),
             "005a00 00ffff 000000 c8c800 c8c800 000000");
   eval("Menu.forceClose();");
}
