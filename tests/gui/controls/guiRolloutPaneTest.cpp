// Rollouts, panes and panels: the rollout's tick animation (its steps, its end at exactly the target, a
// request during it ignored), the instant and animated script calls and their callbacks, heights from the
// sheet, Ctrl-click over stacked siblings, keeping itself in view inside a scroll control; a pane that
// collapses and shows its child again at the size it had; the panel's gradient read back by pixel against
// python's interpolation, and a hidden docked panel re-docking its siblings.
#include "panelTestFixture.h"
#include "gui/controls/guiPaneCtrl.h"
#include "gui/controls/guiPanel.h"
#include "gui/controls/guiRolloutCtrl.h"
#include "gui/controls/guiScrollCtrl.h"

using namespace guitest;

namespace
{
   class RolloutTest : public PanelTest
   {
   protected:
      /// A rollout (fields as script) in the content control holding one child of the height.
      GuiRolloutCtrl* rollout(const char* name, const std::string& fields, S32 childHeight,
                              const char* parent = "Content")
      {
         eval(std::string("new GuiRolloutCtrl(") + name + ") { profile = Plain; extent = \"200 40\"; " + fields +
              " new GuiControl() { profile = Plain; minExtent = \"0 0\"; extent = \"200 " +
              std::to_string(childHeight) + "\"; }; };" + parent + ".add(" + name + ");");
         return object<GuiRolloutCtrl>(name);
      }

      /// The heights after each of count ticks.
      static std::string heights(GuiControl* control, U32 count)
      {
         std::string out;
         for (U32 i = 0; i < count; ++i)
         {
            tick();
            out += (i ? " " : "") + std::to_string(control->getHeight());
         }
         return out;
      }
   };

   class PanelGradientTest : public PanelPixelTest
   {
   };
}

TEST_F(RolloutTest, ACollapseStepsAThirdOfTheWayPerTickAndEndsExactlyAtTheHeader)
{
   GuiRolloutCtrl* r = rollout("Roll", "", 80);
   ASSERT_NE(r, nullptr);
   EXPECT_EQ(r->getHeight(), 100);
   eval("$log = \"\"; function Roll::onCollapsed(%this) { $log = $log @ \"collapsed \"; }"
        "function Roll::onExpanded(%this) { $log = $log @ \"expanded \"; }");

   eval("Roll.collapse();");
   EXPECT_TRUE(r->isAnimating());
   EXPECT_EQ(heights(r, 5), "74 48 22 20 20");
   EXPECT_FALSE(r->isAnimating());
   EXPECT_EQ(eval("return Roll.isExpanded();"), "0");
   EXPECT_EQ(Con::getVariable("$log"), std::string("collapsed "));

   // An expand, then a collapse asked while it runs: the expansion goes on to the full height.
   eval("Roll.expand(); Roll.collapse();");
   EXPECT_EQ(heights(r, 4), "46 72 98 100");
   EXPECT_EQ(eval("return Roll.isExpanded();"), "1");
   EXPECT_EQ(Con::getVariable("$log"), std::string("collapsed expanded "));
}

TEST_F(RolloutTest, ToggleExpandedAnimatesUnlessAskedForInstant)
{
   GuiRolloutCtrl* r = rollout("Roll", "", 40);
   ASSERT_NE(r, nullptr);
   eval("Roll.toggleExpanded();");
   EXPECT_EQ(r->getHeight(), 60);
   EXPECT_TRUE(r->isAnimating());
   EXPECT_EQ(heights(r, 4), "47 34 21 20");

   eval("Roll.toggleExpanded(true);");
   EXPECT_EQ(r->getHeight(), 60);
   EXPECT_FALSE(r->isAnimating());
   eval("Roll.toggleExpanded(1);");
   EXPECT_EQ(r->getHeight(), 20);
   eval("Roll.Expanded = true;");
   EXPECT_EQ(r->getHeight(), 60);
   eval("Roll.instantCollapse(); Roll.toggleCollapse();");
   EXPECT_TRUE(r->isAnimating());
}

TEST_F(RolloutTest, TheChildSitsBelowTheHeaderInsideTheMargin)
{
   GuiRolloutCtrl* r = rollout("Roll", "Margin = \"3 4 5 6\";", 50);
   ASSERT_NE(r, nullptr);
   EXPECT_EQ(r->getHeight(), 20 + 50 + 4 + 6);
   auto* child = static_cast<GuiControl*>(r->at(0));
   EXPECT_EQ(rectText(child->getBounds()), "3 24 192 50");

   // A taller child makes the rollout follow it.
   child->setHeight(70);
   EXPECT_EQ(r->getHeight(), 100);

   // No header at all.
   GuiRolloutCtrl* bare = rollout("Bare", "HideHeader = 1;", 50);
   ASSERT_NE(bare, nullptr);
   EXPECT_EQ(bare->getHeight(), 50);
   EXPECT_EQ(rectText(static_cast<GuiControl*>(bare->at(0))->getBounds()), "0 0 200 50");
}

TEST_F(RolloutTest, HeightsComeFromImagesOneAndThreeOfTheSheet)
{
   // Twelve cells: image 1 gives the header's height and image 3 the body's allowance.
   std::string band = "30:";
   for (S32 i = 0; i < 12; ++i)
      band += std::string(i ? "," : "") + "8x" +
              (i == 1   ? "14"
               : i == 3 ? "30"
                        : "10") +
              "=" + (i % 2 ? "ff0000ff" : "00ff00ff");
   // The first cell spans the band in the sheet's format.
   band.replace(band.find("8x10"), 4, "8x30");
   const ToolResult sheet =
      runTool({pythonPath(), sourcePath("gui/core/bitmapSheet.py"), host("roll.png"), "000000ff", band});
   ASSERT_EQ(sheet.exitCode, 0) << sheet.output;
   eval("new GuiControlProfile(Skinned : Plain) { bitmap = \"" + host("roll.png") + "\"; };");

   GuiRolloutCtrl* r = rollout("Roll", "profile = Skinned;", 50);
   ASSERT_NE(r, nullptr);
   EXPECT_EQ(r->getHeaderRect().extent.y, 14);
   EXPECT_EQ(r->getHeight(), 30 + 50);
   eval("Roll.instantCollapse();");
   EXPECT_EQ(r->getHeight(), 14);

   GuiRolloutCtrl* plain = rollout("PlainRoll", "DefaultHeight = 33;", 50);
   ASSERT_NE(plain, nullptr);
   EXPECT_EQ(plain->getHeaderRect().extent.y, 20);
   eval("PlainRoll.getObject(0).delete(); PlainRoll.sizeToContents();");
   EXPECT_EQ(plain->getHeight(), 20);
   EXPECT_EQ(plain->getExpandedRect().extent.y, 20 + 33);
}

TEST_F(RolloutTest, CtrlClickCollapsesTheSiblingsAtOnceAndExpandsTheClickedOne)
{
   eval("new GuiStackControl(Stack) { profile = Plain; extent = \"200 400\"; }; Content.add(Stack);");
   GuiRolloutCtrl* a = rollout("RollA", "", 30, "Stack");
   GuiRolloutCtrl* b = rollout("RollB", "", 30, "Stack");
   GuiRolloutCtrl* c = rollout("RollC", "", 30, "Stack");
   ASSERT_TRUE(a && b && c);
   eval("RollB.instantCollapse();");
   frame();
   const Point2I header = b->localToGlobalCoord(Point2I(10, 5));
   clickAt(header, InputModifier::LeftCtrl);
   EXPECT_EQ(a->getHeight(), 20);
   EXPECT_EQ(c->getHeight(), 20);
   EXPECT_FALSE(a->isAnimating());
   EXPECT_TRUE(b->isAnimating());
   tick(4);
   EXPECT_EQ(b->getHeight(), 50);

   // A plain click collapses it again; one below the header does nothing.
   frame();
   clickAt(b->localToGlobalCoord(Point2I(10, 30)));
   EXPECT_FALSE(b->isAnimating());
   clickAt(b->localToGlobalCoord(Point2I(10, 5)));
   EXPECT_TRUE(b->isAnimating());
   tick(4);
   EXPECT_EQ(b->getHeight(), 20);
}

TEST_F(RolloutTest, InsideAScrollControlTheRolloutKeepsItselfInViewWhileItAnimates)
{
   eval("new GuiControlProfile(NoBars : Plain) {};"
        "new GuiScrollCtrl(View) { profile = NoBars; extent = \"200 100\"; hScrollBar = alwaysOff;"
        "   vScrollBar = alwaysOff;"
        "   new GuiStackControl(Stack) { profile = Plain; extent = \"200 400\"; }; }; Content.add(View);");
   GuiRolloutCtrl* top = rollout("Top", "", 80, "Stack");
   GuiRolloutCtrl* low = rollout("Low", "", 40, "Stack");
   ASSERT_TRUE(top && low);
   eval("Low.instantCollapse();");
   frame();
   auto* view = object<GuiScrollCtrl>("View");
   ASSERT_NE(view, nullptr);
   EXPECT_EQ(view->getScrollOffset().y, 0);
   eval("Low.expand();");
   tick(4);
   frame();
   // The rollout's bottom (y 100 + 60) is at the view's bottom edge.
   EXPECT_EQ(low->getHeight(), 60);
   EXPECT_EQ(view->getScrollOffset().y, 160 - view->getContentExtent().y);
}

TEST_F(RolloutTest, APaneShowsItsChildAgainAtItsEarlierHeightAndItsLastWidth)
{
   eval("new GuiPaneControl(Pane) { profile = Plain; extent = \"150 100\";"
        "   new GuiControl(Inner) { profile = Plain; minExtent = \"0 0\"; }; }; Content.add(Pane);");
   auto* pane = object<GuiPaneControl>("Pane");
   ASSERT_NE(pane, nullptr);
   pane->resize(pane->getPosition(), Point2I(150, 120));
   const S32 header = pane->getHeaderSize().y;
   EXPECT_EQ(header, 20);
   GuiControl* inner = object("Inner");
   EXPECT_EQ(rectText(inner->getBounds()), "0 20 150 100");

   eval("Pane.setCollapsed(true);");
   EXPECT_EQ(pane->getHeight(), header);
   EXPECT_FALSE(inner->isVisible());
   pane->setWidth(170);
   eval("Pane.setCollapsed(\"TRUE\");"); // already collapsed: nothing
   eval("Pane.setCollapsed(0);");
   EXPECT_EQ(rectText(pane->getBounds()).substr(rectText(pane->getBounds()).find(' ', 2)), " 170 120");
   EXPECT_TRUE(inner->isVisible());
   EXPECT_EQ(rectText(inner->getBounds()), "0 20 170 100");

   // A click on the header toggles it; one below does not.
   frame();
   clickAt(pane->localToGlobalCoord(Point2I(5, 50)));
   EXPECT_FALSE(pane->isCollapsed());
   clickAt(pane->localToGlobalCoord(Point2I(5, 5)));
   EXPECT_TRUE(pane->isCollapsed());

   // The caption from a language table by the id in a global variable.
   LangTable* table = makeLangTable("paneTest", {"first", "second"});
   ASSERT_NE(table, nullptr);
   eval("$paneCaption = 1; new GuiPaneControl(Captioned) { profile = Plain; langTableMod = paneTest;"
        "   captionID = \"$paneCaption\"; }; Content.add(Captioned);");
   auto* captioned = object<GuiPaneControl>("Captioned");
   ASSERT_NE(captioned, nullptr);
   EXPECT_STREQ(captioned->getCaption(), "second");
   table->deleteObject();
}

TEST_F(RolloutTest, HidingADockedPanelRedocksItsSiblingsAtTheNextFrame)
{
   eval("new GuiContainer(Holder) { profile = Plain; extent = \"300 200\"; Docking = None;"
        "   new GuiPanel(LeftPanel) { profile = Plain; extent = \"80 10\"; Docking = Left; };"
        "   new GuiPanel(Rest) { profile = Plain; Docking = Client; }; }; Content.add(Holder);");
   frame();
   EXPECT_EQ(rectText(object("Rest")->getBounds()), "80 0 220 200");
   eval("LeftPanel.setVisible(false);");
   frame();
   frame();
   EXPECT_EQ(rectText(object("Rest")->getBounds()), "0 0 300 200");
   eval("LeftPanel.setVisible(true);");
   frame();
   frame();
   EXPECT_EQ(rectText(object("Rest")->getBounds()), "80 0 220 200");
}

TEST_F(PanelGradientTest, ThePanelsGradientRunsFromTheHighlightFillOnTheLeftToTheFill)
{
   eval("new GuiControlProfile(Gradient) { opaque = 0; border = 0; fillColorHL = \"250 0 10 255\";"
        "   fillColor = \"10 100 250 255\"; };"
        "new GuiPanel(Shade) { profile = Gradient; position = \"100 50\"; extent = \"256 40\"; };"
        "Content.add(Shade);");
   frame();
   std::vector<Point2I> points;
   for (S32 x : {0, 1, 64, 128, 200, 254, 255})
      points.push_back(Point2I(100 + x, 70));
   const std::string got = probe(points);
   // Pixel centres x + 0.5 across a 256-wide strip, interpolated linearly.
   const ToolResult want = runTool({pythonPath(), "-c",
                                    "import sys\n"
                                    "l=(250,0,10); r=(10,100,250); w=256.0\n"
                                    "out=[]\n"
                                    "for x in sys.argv[1:]:\n"
                                    "  t=(int(x)+0.5)/w\n"
                                    "  out.append(''.join('%02x'%int(round(a+(b-a)*t)) for a,b in zip(l,r)))\n"
                                    "print(' '.join(out))\n",
                                    "0", "1", "64", "128", "200", "254", "255"});
   ASSERT_EQ(want.exitCode, 0) << want.output;
   std::istringstream g(got), w(want.output);
   for (size_t i = 0; i < points.size(); ++i)
   {
      std::string a, b;
      g >> a;
      w >> b;
      for (int c = 0; c < 3; ++c)
         EXPECT_LE(std::abs(std::stoi(a.substr(c * 2, 2), nullptr, 16) - std::stoi(b.substr(c * 2, 2), nullptr, 16)), 1)
            << "x " << points[i].x << ": " << a << " vs " << b;
   }
}
