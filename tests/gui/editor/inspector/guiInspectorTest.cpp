// The inspector's divider: row columns against an outside computation of the divider rule, drags to
// either edge, the resize cursor over the grab zone only, rows that keep 18 pixels, the width inside a
// scroll control, and what a row draws.
#include "../../controls/panelTestFixture.h"
#include "console/consoleTypes.h"
#include "gui/controls/guiScrollCtrl.h"
#include "gui/editor/inspector/guiInspector.h"
#include "gui/editor/inspector/guiInspectorField.h"
#include "gui/editor/inspector/guiInspectorGroup.h"

#include <sstream>

using namespace guitest;

/// A class with two fields outside any group, for rows to show.
class InspectorDividerObject : public SimObject
{
   typedef SimObject Parent;

public:
   static void initPersistFields()
   {
      Parent::initPersistFields();
      addField("width", TypeS32, Offset(mWidth, InspectorDividerObject));
      addField("label", TypeString, Offset(mLabel, InspectorDividerObject));
   }
   S32 mWidth = 3;
   StringTableEntry mLabel = StringTable::insert("");
   DECLARE_CONOBJECT(InspectorDividerObject);
};
IMPLEMENT_CONOBJECT(InspectorDividerObject);

namespace
{
   class InspectorTest : public PanelTest
   {
   protected:
      // Each call deletes the previous "Insp", so a pointer from an earlier call must not be used
      // afterwards. "Inspected" is made only when it does not exist yet, so a value set on it
      // carries over to later calls. The margin stands in the creation block, so it is set before
      // inspect().
      GuiInspector* inspector(S32 width, S32 margin)
      {
         eval("if (isObject(Insp)) Insp.delete(); if (!isObject(Inspected)) new InspectorDividerObject(Inspected);"
              "new GuiInspector(Insp) { profile = Plain; position = \"20 10\"; extent = \"" + std::to_string(width) +
              " 400\"; dividerMargin = " + std::to_string(margin) + "; }; Content.add(Insp); Insp.inspect(Inspected);");
         frame();
         return object<GuiInspector>("Insp");
      }

      /// The row of the "width" field.
      GuiInspectorField* widthRow(GuiInspector* insp)
      {
         // Fields added outside a group are found under "General". A missing group and a missing
         // field both come back as null, so the caller has to test the result.
         GuiInspectorGroup* general = insp->findGroup("General");
         return general ? general->findField("width") : nullptr;
      }

      /// A press on the middle of the divider's grab zone and a drag to local x.
      void dragDivider(GuiInspector* insp, S32 toX)
      {
         // The divider's distance is counted from the right edge, so its local x is the width less
         // pos: 300 - 105 = 195 for a share of 0.35. The target toX may lie outside the control,
         // as in the drags to -500 and 2000.
         S32 pos = 0, margin = 0;
         insp->getDividerSize(pos, margin);
         const Point2I at = insp->localToGlobalCoord(Point2I(insp->getWidth() - pos, 30));
         drag(at, {insp->localToGlobalCoord(Point2I(toX, 30))});
      }
   };
}

TEST_F(InspectorTest, RowColumnsFollowTheDividerRule)
{
   // dragX stays text because it goes to the reference as it is; "-" means that the divider is not
   // dragged in that case.
   struct Case
   {
      S32 width, margin;
      const char* dragX;
   };
   const Case cases[] = {{300, 5, "-"},  {257, 5, "-"},  {100, 12, "-"}, {300, 0, "-"},  {300, 5, "150"},
                         {333, 5, "1"},  {301, 7, "200"}, {300, 5, "299"}, {300, 5, "-40"}, {300, 5, "900"}};
   std::string input;
   for (const Case& c : cases)
      input += std::to_string(c.width) + " " + std::to_string(c.margin) + " " + c.dragX + "\n";
   // One run computes all cases, with an input line such as "300 5 -" for each. The answers come
   // back in the same order, so the loop below has to take exactly one line per case.
   const ToolResult reference = runTool({pythonPath(), sourcePath("gui/editor/inspector/dividerReference.py")}, input);
   ASSERT_EQ(reference.exitCode, 0) << reference.output;
   std::istringstream expected(reference.output);

   for (const Case& c : cases)
   {
      GuiInspector* insp = inspector(c.width, c.margin);
      ASSERT_NE(insp, nullptr);
      if (std::string(c.dragX) != "-")
         dragDivider(insp, std::stoi(c.dragX));
      GuiInspectorField* row = widthRow(insp);
      ASSERT_NE(row, nullptr);
      ASSERT_EQ(row->getWidth(), c.width - 4) << "the stack gives every row its group's inner width";
      // The row's state is put into the reference's text form: the share with six decimals, then
      // the caption and edit rectangles, split by semicolons.
      char fraction[32];
      std::snprintf(fraction, sizeof(fraction), "%.6f", insp->getDividerPos());
      const std::string actual = std::string(fraction) + ";" + rectText(row->getCaptionRect()) + ";" +
                                 rectText(row->getEditRect());
      std::string line;
      std::getline(expected, line);
      EXPECT_EQ(actual, line) << c.width << " " << c.margin << " " << c.dragX;
      // An edit column narrower than the edit control's minimum leaves the control at its minimum.
      if (row->getEditRect().extent.x >= row->getEditControl()->getMinExtent().x)
         EXPECT_EQ(rectText(row->getEditControl()->getBounds()), rectText(row->getEditRect()));
   }
}

TEST_F(InspectorTest, DraggingToEitherEdgeGivesTheEditColumnAllOrNothing)
{
   GuiInspector* insp = inspector(300, 5);
   ASSERT_NE(insp, nullptr);
   // Dragging left widens the edit column, so past the left edge the share ends at 1 and the
   // divider stands at local x 300 - 300 = 0. The second drag has to start from that new place,
   // which is why dragDivider() asks for the divider's position on every call.
   dragDivider(insp, -500);
   EXPECT_EQ(insp->getDividerPos(), 1.0f);
   dragDivider(insp, 2000);
   EXPECT_EQ(insp->getDividerPos(), 0.0f);
   // Without a press on the grab zone a drag moves nothing.
   const Point2I away = insp->localToGlobalCoord(Point2I(100, 30));
   drag(away, {away + Point2I(50, 0)});
   EXPECT_EQ(insp->getDividerPos(), 0.0f);
}

TEST_F(InspectorTest, TheResizeCursorShowsOverTheGrabZoneOnly)
{
   GuiInspector* insp = inspector(300, 5);
   ASSERT_NE(insp, nullptr);
   // The zone of 0.35 of 300 with margin 5 is x 190 to 199.
   struct Probe
   {
      S32 x;
      S32 shape;
   };
   // The centre is 195, and the zone runs from 195 - 5 up to, but not including, 195 + 5. The
   // probes stand on both sides of each border, and the last one goes back inside, so the cursor
   // also has to change again after leaving.
   for (const Probe& p : {Probe{189, 0}, Probe{190, 3}, Probe{199, 3}, Probe{200, 0}, Probe{195, 3}})
   {
      const Point2I at = insp->localToGlobalCoord(Point2I(p.x, 30));
      moveTo(at.x, at.y);
      frame();
      EXPECT_EQ(canvas()->getCursorShape(), p.shape) << p.x;
   }
}

TEST_F(InspectorTest, RowsAreEighteenPixelsHighAndRowsOfTheSameObjectAreKept)
{
   GuiInspector* insp = inspector(300, 5);
   ASSERT_NE(insp, nullptr);
   GuiInspectorField* before = widthRow(insp);
   ASSERT_NE(before, nullptr);
   for (GuiInspectorGroup* group : insp->getGroups())
      for (GuiInspectorField* row : group->getRows())
         EXPECT_EQ(row->getExtent().y, 18) << group->getCaption() << " " << row->getCaption();
   // The second inspect() of the same object has to reuse the row, hence the comparison of
   // pointers. The edit control of that kept row must then show the new value.
   eval("Inspected.width = 44; Insp.inspect(Inspected);");
   EXPECT_EQ(widthRow(insp), before);
   EXPECT_EQ(std::string(Con::executef2(before->getEditControl(), "getText")), "44");
}

namespace
{
   class InspectorPixelTest : public InspectorTest
   {
   protected:
      const char* backend() const override { return "opengl"; }
   };
}

TEST_F(InspectorPixelTest, ARowFillsItsBoundsHighlightsItsCaptionAndDrawsTheDividerLine)
{
   // Each part has a colour of its own, so a probed pixel tells what drew it: 20 40 200 reads as
   // 1428c8 (the row's fill), 200 30 30 as c81e1e (the highlight), 10 220 10 as 0adc0a (the
   // divider line) and 250 250 0 as fafa00 (the edit control).
   eval("new GuiControlProfile(GuiInspectorFieldProfile) { fontType = \"Fixed Test\"; fontSize = 16; opaque = 1;"
        "   border = 0; fillColor = \"20 40 200 255\"; fillColorHL = \"200 30 30 255\";"
        "   borderColor = \"10 220 10 255\"; fontColor = \"255 255 255 255\"; };"
        "new GuiControlProfile(GuiInspectorTextEditProfile) { fontType = \"Fixed Test\"; fontSize = 16;"
        "   opaque = 1; border = 0; fillColor = \"250 250 0 255\"; };");
   GuiInspector* insp = inspector(300, 5);
   ASSERT_NE(insp, nullptr);
   GuiInspectorField* row = widthRow(insp);
   ASSERT_NE(row, nullptr);
   // Both rectangles are relative to the row. Taking the margin of 5 off the edit column's left
   // gives the divider line's x, and y 9 is the middle of an 18 pixel row.
   const RectI caption = row->getCaptionRect();
   const RectI edit = row->getEditRect();
   // Past the caption's text, the end of the caption clip, the divider line, inside the edit column (past its
   // text, short of the number box's arrows).
   const std::vector<Point2I> points = {row->localToGlobalCoord(Point2I(caption.extent.x - 6, 9)),
                                        row->localToGlobalCoord(Point2I(caption.extent.x - 2, 9)),
                                        row->localToGlobalCoord(Point2I(edit.point.x - 5, 9)),
                                        row->localToGlobalCoord(Point2I(edit.point.x + edit.extent.x / 2, 9))};
   EXPECT_EQ(probe(points), "1428c8 1428c8 0adc0a fafa00");
   insp->setHighlightField(row);
   EXPECT_TRUE(row->isHighlighted());
   EXPECT_EQ(probe(points), "c81e1e 1428c8 0adc0a fafa00") << "the highlight fills only the caption clip";
}

TEST_F(InspectorTest, InAScrollControlTheWidthFollowsTheScrollLessItsBarAndFour)
{
   eval("new InspectorDividerObject(Scrolled);"
        "new GuiScrollCtrl(Scroller) { profile = Plain; extent = \"300 200\"; vScrollBar = alwaysOn;"
        "   new GuiInspector(ScrolledInsp) { profile = Plain; extent = \"280 100\"; horizSizing = right; }; };"
        "Content.add(Scroller); ScrolledInsp.inspect(Scrolled);");
   frame();
   auto* insp = object<GuiInspector>("ScrolledInsp");
   auto* scroll = object<GuiScrollCtrl>("Scroller");
   ASSERT_NE(insp, nullptr);
   ASSERT_NE(scroll, nullptr);
   // Only the scroll control is resized. The inspector was created 280 wide with horizSizing =
   // right, so a width derived from 420 shows that it follows its parent all the same.
   scroll->resize(scroll->getPosition(), Point2I(420, 200));
   frame();
   EXPECT_EQ(insp->getWidth(), 420 - scroll->getBarThickness() - 4);
   // The rows follow the new width at once.
   EXPECT_EQ(widthRow(insp)->getWidth(), insp->getWidth() - 4);
}
