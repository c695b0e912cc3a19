// Tab books: rows of tabs filled and balanced, at the top or the bottom; which page is selected as pages
// come and go and what script hears; stray children moved into the selected page; reordering by dragging
// a tab; Tab kept inside a page; and the GUI editor's add-set taken over by a clicked tab or page.
#include "panelTestFixture.h"
#include "gui/controls/guiTabBookCtrl.h"
#include "gui/controls/guiTabPageCtrl.h"
#include "gui/editor/guiEditCtrl.h"

using namespace guitest;

namespace
{
   class TabBookTest : public PanelTest
   {
   protected:
      void SetUp() override
      {
         PanelTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         eval("new GuiControlProfile(Tabs : Plain) { opaque = 1; };"
              "new GuiControlProfile(Stop : Plain) { tab = 1; canKeyFocus = 1; };");
      }

      /// A book (fields as script) with pages of the captions, in the content control.
      GuiTabBookCtrl* book(const std::string& fields, const std::vector<std::string>& captions)
      {
         std::string pages;
         for (size_t i = 0; i < captions.size(); ++i)
            pages += "new GuiTabPageCtrl(Page" + std::to_string(i) + ") { profile = Plain; fitBook = 1; text = \"" +
                     captions[i] + "\"; };";
         eval("new GuiTabBookCtrl(Book) { profile = Tabs; " + fields + pages + "}; Content.add(Book);");
         return object<GuiTabBookCtrl>("Book");
      }

      static std::string tabs(GuiTabBookCtrl* b)
      {
         std::string out;
         for (const GuiTabBookCtrl::TabHeader& h : b->getPages())
            out += (out.empty() ? "" : ";") + std::to_string(h.row) + ":" + rectText(h.rect);
         return out;
      }

      static std::string order(GuiTabBookCtrl* b)
      {
         std::string out;
         for (const GuiTabBookCtrl::TabHeader& h : b->getPages())
            out += (out.empty() ? "" : " ") + std::string(h.page->getName());
         return out;
      }

      void TearDown() override
      {
         gGuiEditCtrl = nullptr;
         gGuiEditing = false;
         PanelTest::TearDown();
      }
   };
}

TEST_F(TabBookTest, TabsFillRowsThatAreBalancedToTheBooksWidthExceptTheLast)
{
   // With the 8-pixel test font and margins of 7: "A" wants 22 (raised to the 100 minimum), 17 letters 150.
   const std::string wide(17, 'w');
   const struct
   {
      const char* fields;
      std::vector<std::string> captions;
      const char* tabs;
      const char* tabRect;
      const char* pageRect;
   } cases[] = {
      {"extent = \"300 200\"; MinTabWidth = 100;",
       {"A", "B", wide},
       "0:0 0 150 24;0:150 0 150 24;1:0 24 150 24",
       "0 0 300 48",
       "0 48 300 152"},
      {"extent = \"300 200\"; MinTabWidth = 100; TabPosition = Bottom;",
       {"A", "B", wide},
       "0:0 176 150 24;0:150 176 150 24;1:0 152 150 24",
       "0 152 300 48",
       "0 0 300 152"},
      {"extent = \"300 200\"; MinTabWidth = 100; FrontTabPadding = 30;",
       {"A", "B", "C"},
       "0:30 0 135 24;0:165 0 135 24;1:0 24 100 24",
       "0 0 300 48",
       "0 48 300 152"},
      // A first tab wider than the book leaves row 0 empty, and nothing divides by its count; the row it
      // takes is balanced down to the book's width.
      {"extent = \"100 200\"; MinTabWidth = 20;",
       {wide, "A"},
       "1:0 24 100 24;2:0 48 22 24",
       "0 0 100 72",
       "0 72 100 128"},
      {"extent = \"300 200\"; TabHeight = 0;", {"A"}, "-1:0 0 0 0", "0 0 0 0", "0 0 300 200"},
   };
   for (const auto& c : cases)
   {
      GuiTabBookCtrl* b = book(c.fields, c.captions);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(tabs(b), c.tabs) << c.fields;
      EXPECT_EQ(rectText(b->getTabRect()), c.tabRect) << c.fields;
      EXPECT_EQ(rectText(b->getPageRect()), c.pageRect) << c.fields;
      eval("Book.delete();");
   }
}

TEST_F(TabBookTest, ANewPageIsSelectedAndARemovedOneHandsTheSelectionOn)
{
   eval("$log = \"\"; function Book::onTabSelected(%this, %text, %index) { $log = $log @ %text @ \"@\" @ %index @ \" "
        "\"; }");
   GuiTabBookCtrl* b = book("extent = \"300 200\";", {"one", "two", "three"});
   ASSERT_NE(b, nullptr);
   EXPECT_EQ(b->getSelectedPageNum(), 2);
   EXPECT_EQ(eval("return Book.getSelectedPage();"), "2");
   EXPECT_FALSE(object("Page0")->isVisible());
   EXPECT_TRUE(object("Page2")->isVisible());

   Con::setVariable("$log", "");
   eval("Book.selectPage(1); Book.selectPage(3); Book.selectPage(-1);");
   EXPECT_EQ(Con::getVariable("$log"), std::string("two@1 "));
   EXPECT_TRUE(object("Page1")->isVisible());
   EXPECT_FALSE(object("Page2")->isVisible());

   // The selected page goes: the one now at its index is selected.
   Con::setVariable("$log", "");
   eval("Page1.delete();");
   EXPECT_EQ(Con::getVariable("$log"), std::string("three@1 "));
   EXPECT_EQ(b->getSelectedPageNum(), 1);
   // The last one goes: the new last one.
   eval("Page2.delete();");
   EXPECT_EQ(b->getSelectedPageNum(), 0);
   EXPECT_TRUE(object("Page0")->isVisible());
   eval("Page0.delete();");
   EXPECT_EQ(b->getSelectedPageNum(), -1);
   EXPECT_EQ(b->getActivePage(), nullptr);

   // With no page left, a plain child goes to the book's parent.
   ConsoleCapture console;
   eval("Book.add(new GuiControl(Stray) { profile = Plain; });");
   EXPECT_EQ(object("Stray")->getParent(), object("Content"));
   EXPECT_TRUE(console.contains("GuiTabBookCtrl::onChildAdded - unable to find active page to reassign ownership of "
                                "new child control to, placing on parent"));

   eval("Book.addPage();");
   ASSERT_EQ(b->getPages().size(), 1u);
   GuiTabPageCtrl* made = b->getPages()[0].page;
   EXPECT_EQ(std::string(made->getName()),
             "TabBookPage" + std::to_string(b->getId()) + "_" + std::to_string(made->getId()));
   EXPECT_STREQ(made->getText(), "TabPage");
}

TEST_F(TabBookTest, APlainChildMovesIntoTheSelectedPageWithAWarning)
{
   GuiTabBookCtrl* b = book("extent = \"300 200\";", {"one", "two"});
   ASSERT_NE(b, nullptr);
   eval("Book.selectPage(0);");
   ConsoleCapture console;
   eval("Book.add(new GuiControl(Stray) { profile = Plain; });");
   EXPECT_EQ(object("Stray")->getParent(), object("Page0"));
   EXPECT_TRUE(console.contains("GuiTabBookCtrl::onChildAdded - attempting to add NON GuiTabPageCtrl as child page"));
   EXPECT_EQ(b->getPages().size(), 2u);
   EXPECT_EQ(b->getSelectedPageNum(), 0);

   // A fitting page takes the page area when it joins; a caption change measures the tabs again.
   eval("Book.add(new GuiTabPageCtrl(Fitted) { profile = Plain; fitBook = 1; text = \"x\"; });");
   EXPECT_EQ(rectText(object("Fitted")->getBounds()), rectText(b->getPageRect()));
   eval("Fitted.setText(\"" + std::string(40, 'w') + "\");");
   EXPECT_EQ(b->getPages()[2].row, 1);
}

TEST_F(TabBookTest, DraggingTheSelectedTabOverItsRightNeighbourReordersOnlyWhenAllowed)
{
   for (const bool allowed : {false, true})
   {
      GuiTabBookCtrl* b =
         book(std::string("extent = \"300 200\"; AllowReorder = ") + (allowed ? "1" : "0") + ";", {"a", "b", "c"});
      ASSERT_NE(b, nullptr);
      frame();
      const Point2I first = b->localToGlobalCoord(Point2I(10, 10));
      const Point2I second = b->localToGlobalCoord(b->getPages()[1].rect.point + Point2I(10, 10));
      drag(first, {first + Point2I(2, 0), second});
      EXPECT_EQ(order(b), allowed ? "Page1 Page0 Page2" : "Page0 Page1 Page2") << allowed;
      EXPECT_EQ(b->getActivePage(), object("Page0"));
      EXPECT_EQ(static_cast<GuiControl*>(b->at(0))->getName(), std::string(allowed ? "Page1" : "Page0"));
      eval("Book.delete();");
   }
}

TEST_F(TabBookTest, TabWrapsAroundInsideAPage)
{
   GuiTabBookCtrl* b = book("extent = \"300 200\";", {"a"});
   ASSERT_NE(b, nullptr);
   eval("Page0.add(new GuiControl(F1) { profile = Stop; position = \"0 0\"; });"
        "Page0.add(new GuiControl(F2) { profile = Stop; position = \"0 70\"; });"
        "Content.add(new GuiControl(Outside) { profile = Stop; position = \"400 300\"; });"
        "F1.setActive(1); F2.setActive(1); Outside.setActive(1);");
   frame();
   object("F2")->setFirstResponder();
   ASSERT_TRUE(object("F2")->isFirstResponder());
   key(EngineKey::Tab);
   EXPECT_TRUE(object("F1")->isFirstResponder());
   key(EngineKey::Tab);
   EXPECT_TRUE(object("F2")->isFirstResponder());
   key(EngineKey::Tab);
   EXPECT_TRUE(object("F1")->isFirstResponder());
   key(EngineKey::Tab, InputAction::Make, InputModifier::LeftShift);
   EXPECT_TRUE(object("F2")->isFirstResponder());
}

TEST_F(TabBookTest, TheEditorsHooksMakeTheClickedPageItsAddSet)
{
   GuiTabBookCtrl* b = book("extent = \"300 200\";", {"a", "b"});
   ASSERT_NE(b, nullptr);
   eval("new GuiEditCtrl(Editor);");
   auto* editor = object<GuiEditCtrl>("Editor");
   ASSERT_NE(editor, nullptr);
   gGuiEditCtrl = editor;
   frame();

   GuiEvent event;
   event.mousePoint = b->localToGlobalCoord(Point2I(10, 10));
   // Not editing: the tab is selected, the editor left alone.
   editor->clearSelectionAndSetAddSet(b);
   EXPECT_TRUE(b->onMouseDownEditor(event, Point2I(0, 0)));
   EXPECT_EQ(b->getSelectedPageNum(), 0);
   EXPECT_EQ(editor->getCurrentAddSet(), b);

   gGuiEditing = true;
   event.mousePoint = b->localToGlobalCoord(b->getPages()[1].rect.point + Point2I(5, 5));
   EXPECT_TRUE(b->onMouseDownEditor(event, Point2I(0, 0)));
   EXPECT_EQ(editor->getCurrentAddSet(), object("Page1"));

   // A page clicked in the editor makes itself the add-set.
   EXPECT_FALSE(object("Page0")->onMouseDownEditor(event, Point2I(0, 0)));
   EXPECT_EQ(editor->getCurrentAddSet(), object("Page0"));

   // An add-set other than the book is left as it is.
   editor->setCurrentAddSet(object("Content"), false);
   b->onMouseDownEditor(event, Point2I(0, 0));
   EXPECT_EQ(editor->getCurrentAddSet(), object("Content"));
}
