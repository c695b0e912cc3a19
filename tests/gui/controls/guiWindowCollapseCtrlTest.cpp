// Collapse groups: "AttachWindows" and its warning, collapsing the top window moving the others up and
// back, a title click against a close click, leaving a pair dissolving it, a dropped window joining under
// the last one with its width, edge drags moving the window below unless a minimum height forbids it,
// and windows that are deleted or move away leaving their group.
#include "windowTestFixture.h"
#include "gui/controls/guiWindowCollapseCtrl.h"

using namespace guitest;

namespace
{
   class CollapseTest : public WindowTest
   {
   protected:
      void SetUp() override
      {
         WindowTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         eval("new GuiControl(Desk) { profile = Plain; extent = \"640 480\"; }; Content.add(Desk);");
      }

      GuiWindowCollapseCtrl* collapse(const std::string& name, const RectI& bounds, const std::string& fields = "")
      {
         eval("new GuiWindowCollapseCtrl(" + name + ") { profile = Win; text = \"\"; minExtent = \"20 10\"; " + fields +
              " }; Desk.add(" + name + ");");
         auto* w = object<GuiWindowCollapseCtrl>(name.c_str());
         if (w)
            w->resize(bounds.point, bounds.extent);
         return w;
      }

      /// Three windows of 150 × 100 stacked at y 10, 110 and 210 and grouped A, B, C.
      void stackOfThree()
      {
         collapse("A", RectI(10, 10, 150, 100));
         collapse("B", RectI(10, 110, 150, 100));
         collapse("C", RectI(10, 210, 150, 100));
         eval("AttachWindows(B, A); AttachWindows(C, B);");
         frame();
      }

      static std::string place(const char* name)
      {
         auto* w = object<GuiWindowCollapseCtrl>(name);
         return std::to_string(w->getCollapseGroup()) + ":" + std::to_string(w->getCollapseGroupNum());
      }
      static S32 top(const char* name) { return object(name)->getTop(); }
   };
}

TEST_F(CollapseTest, AttachWindowsPutsTheSecondOnTopAndWarnsOfAMissingName)
{
   collapse("A", RectI(10, 10, 150, 100));
   collapse("B", RectI(10, 110, 150, 100));
   eval("AttachWindows(B, A);");
   EXPECT_EQ(place("A"), "0:0");
   EXPECT_EQ(place("B"), "0:1");
   ASSERT_EQ(object("Desk")->getCollapseGroups().size(), 1u);

   ConsoleCapture console;
   eval("AttachWindows(Nobody, A); AttachWindows(B, Desk);");
   EXPECT_TRUE(console.contains("Warning: AttachWindows - could not find window \"Nobody\""));
   EXPECT_TRUE(console.contains("Warning: AttachWindows - could not find window \"Desk\""));
   EXPECT_EQ(object("Desk")->getCollapseGroups().size(), 1u);
   EXPECT_EQ(place("B"), "0:1");
}

TEST_F(CollapseTest, CollapsingTheTopWindowMovesTheOthersUpAndExpandingMovesThemBack)
{
   stackOfThree();
   EXPECT_EQ(place("C"), "0:2");
   eval("A.setCollapseGroup(true);");
   EXPECT_EQ(object("A")->getHeight(), 24);
   EXPECT_EQ(top("B"), 110 - 76);
   EXPECT_EQ(top("C"), 210 - 76);
   eval("A.setCollapseGroup(true);"); // already collapsed: nothing
   EXPECT_EQ(top("B"), 34);
   eval("A.toggleCollapseGroup();");
   EXPECT_EQ(object("A")->getHeight(), 100);
   EXPECT_EQ(top("B"), 110);
   EXPECT_EQ(top("C"), 210);
}

TEST_F(CollapseTest, AClickOnTheTitleCollapsesAndOneOnTheCloseButtonDoesNot)
{
   GuiWindowCollapseCtrl* w = collapse("A", RectI(100, 100, 200, 150), "closeCommand = \"$closed = 1;\";");
   eval("new GuiControl(Inside) { profile = Plain; position = \"10 30\"; }; A.add(Inside);");
   frame();
   Con::setVariable("$closed", "0");
   clickAt(w->localToGlobalCoord(w->getCloseButton().point + Point2I(7, 7)));
   EXPECT_FALSE(w->isCollapsed());
   EXPECT_EQ(Con::getIntVariable("$closed"), 1);

   clickAt(w->localToGlobalCoord(Point2I(50, 10)));
   EXPECT_TRUE(w->isCollapsed());
   EXPECT_EQ(w->getHeight(), 24);
   EXPECT_FALSE(object("Inside")->isVisible());
   clickAt(w->localToGlobalCoord(Point2I(50, 10)));
   EXPECT_FALSE(w->isCollapsed());
   EXPECT_EQ(w->getHeight(), 150);
   EXPECT_TRUE(object("Inside")->isVisible());
}

TEST_F(CollapseTest, DraggingTheBottomWindowOfAPairAwayDissolvesTheGroup)
{
   collapse("A", RectI(10, 10, 150, 100));
   collapse("B", RectI(10, 110, 150, 100));
   eval("AttachWindows(B, A);");
   frame();
   drag({50, 120}, {{200, 200}, {400, 350}});
   EXPECT_EQ(place("A"), "-1:-1");
   EXPECT_EQ(place("B"), "-1:-1");
   EXPECT_TRUE(object("Desk")->getCollapseGroups().empty());
}

TEST_F(CollapseTest, AFreeWindowDroppedJustBelowTheLastOfAGroupJoinsItWithItsWidth)
{
   collapse("A", RectI(10, 10, 150, 100));
   collapse("B", RectI(10, 110, 150, 100));
   GuiWindowCollapseCtrl* c = collapse("C", RectI(300, 300, 120, 80));
   eval("AttachWindows(B, A);");
   frame();
   // Its top 10 pixels below B's bottom (210).
   drag({310, 310}, {{310, 260}, {310, 230}});
   EXPECT_EQ(place("C"), "0:2");
   EXPECT_EQ(rectText(c->getBounds()), "10 210 150 80");

   // Moving the middle window drags the one below along.
   frame();
   drag({50, 120}, {{60, 140}});
   EXPECT_EQ(object("C")->getPosition(), Point2I(20, 130 + 100));
}

TEST_F(CollapseTest, AnEdgeDragMovesTheWindowBelowUnlessAMinimumHeightForbidsIt)
{
   stackOfThree();
   // B's bottom edge 20 pixels down: C follows.
   drag({50, 208}, {{50, 218}, {50, 228}});
   EXPECT_EQ(object("B")->getHeight(), 120);
   EXPECT_EQ(top("C"), 230);
   EXPECT_EQ(top("A"), 10);

   // Shrinking B below its minimum changes nothing.
   eval("B.minExtent = \"20 110\";");
   frame();
   drag({50, 228}, {{50, 200}});
   EXPECT_EQ(object("B")->getHeight(), 120);
   EXPECT_EQ(top("C"), 230);

   // B's top edge up 30 pixels shrinks A, unless A may not be that small.
   eval("A.minExtent = \"20 80\";");
   frame();
   drag({50, 112}, {{50, 82}});
   EXPECT_EQ(object("A")->getHeight(), 100);
   EXPECT_EQ(top("B"), 110);
   eval("A.minExtent = \"20 50\";");
   frame();
   drag({50, 112}, {{50, 82}});
   EXPECT_EQ(object("A")->getHeight(), 70);
   EXPECT_EQ(top("B"), 80);
   EXPECT_EQ(object("B")->getHeight(), 150);
   EXPECT_EQ(top("C"), 230);
}

TEST_F(CollapseTest, AWindowThatIsDeletedOrMovesAwayLeavesItsGroup)
{
   stackOfThree();
   eval("B.delete();");
   EXPECT_EQ(place("A"), "0:0");
   EXPECT_EQ(place("C"), "0:1");
   eval("new GuiControl(Elsewhere) { profile = Plain; }; Content.add(Elsewhere); Elsewhere.add(C);");
   EXPECT_EQ(place("A"), "-1:-1");
   EXPECT_EQ(place("C"), "-1:-1");
   EXPECT_TRUE(object("Desk")->getCollapseGroups().empty());
   // A later operation on the old group's windows finds nothing stale.
   eval("A.setCollapseGroup(true); A.setCollapseGroup(false);");
   EXPECT_EQ(object("A")->getHeight(), 100);

   // Fields that a file gave without a group behind them are not trusted.
   GuiWindowCollapseCtrl* d = collapse("D", RectI(300, 10, 100, 100), "CollapseGroup = 3; CollapseGroupNum = 1;");
   d->removeFromCollapseGroup();
   eval("D.setCollapseGroup(true);");
   EXPECT_EQ(d->getHeight(), 24);
}

TEST_F(CollapseTest, AShrinkingParentSqueezesAGroupIntoItsHeight)
{
   // The windows give up height down to their minimums; when even that is too much, one collapses.
   const struct
   {
      const char* minExtent;
      S32 height;
      bool collapses;
   } cases[] = {{"20 10", 250, false}, {"20 60", 250, false}, {"20 90", 200, true}};
   for (const auto& c : cases)
   {
      object("Desk")->resize(Point2I(0, 0), Point2I(400, 400));
      for (const char* name : {"A", "B", "C"})
         collapse(name, RectI(10, 10 + 100 * (name[0] - 'A'), 150, 100),
                  std::string("horizSizing = windowRelative; minExtent = \"") + c.minExtent + "\";");
      eval("AttachWindows(B, A); AttachWindows(C, B);");
      object("Desk")->resize(Point2I(0, 0), Point2I(400, c.height));
      // Still stacked one under the other, each at least its minimum, the last one ending inside.
      const GuiControl* a = object("A");
      const GuiControl* b = object("B");
      const GuiControl* cc = object("C");
      EXPECT_EQ(a->getTop() + a->getHeight(), b->getTop()) << c.minExtent;
      EXPECT_EQ(b->getTop() + b->getHeight(), cc->getTop()) << c.minExtent;
      for (const GuiControl* w : {a, b, cc})
         EXPECT_GE(w->getHeight(), w->getMinExtent().y) << c.minExtent;
      bool collapsed = false;
      for (const char* name : {"A", "B", "C"})
         collapsed = collapsed || object<GuiWindowCollapseCtrl>(name)->isCollapsed();
      EXPECT_EQ(collapsed, c.collapses) << c.minExtent;
      if (!c.collapses)
         EXPECT_LE(cc->getTop() + cc->getHeight(), c.height) << c.minExtent;
      eval("A.delete(); B.delete(); C.delete();");
   }
}
