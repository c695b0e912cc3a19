// The GUI editor's guides: their stored fields, the console errors, the hit test, dragging and dropping
// them, the ruler that creates them, and its ticks.
#include "../../support/fuzzReplay.h"
#include "../../../fuzz/editorGuidesTarget.h"
#include "guiEditCtrlTestFixture.h"
#include "gui/editor/guiEditorRuler.h"

using namespace guitest;

namespace
{
   class EditorGuidesTest : public EditorTest
   {
   protected:
      // Lists one axis in stored order, separated by spaces, or gives an empty string when it has
      // no guides. Axis 0 holds vertical guides, which are x positions; axis 1 holds horizontal
      // ones, which are y positions.
      std::string guides(S32 axis)
      {
         std::string out;
         for (S32 g : editor()->getGuides(axis))
            out += (out.empty() ? "" : " ") + std::to_string(g);
         return out;
      }
      // The fields are set before the ruler joins Content, and joining wakes it, so any errors
      // from onWake appear during this call. The text passed in must end with its own semicolon.
      void ruler(const std::string& fields)
      {
         eval("new GuiEditorRuler(Ruler) { profile = Plain; " + fields + " }; Content.add(Ruler);");
      }
   };

   class EditorRulerPixelTest : public EditorGuidesTest
   {
   protected:
      const char* backend() const override { return "opengl"; }
   };
}

TEST_F(EditorGuidesTest, GuidesAreWrittenToAndReadFromTheControlsFields)
{
   editor()->getGuides(0).push_back(10);
   editor()->getGuides(0).push_back(250);
   eval("Editor.writeGuides(Edited, 0);");
   EXPECT_EQ(value("Edited.guidesVertical"), "10 250");
   EXPECT_EQ(value("Edited.guidesHorizontal"), "") << "only the axis asked for";

   eval("Editor.clearGuides(); Editor.readGuides(Edited, 0);");
   EXPECT_EQ(guides(0), "10 250");
   eval("Editor.readGuides(Edited, 0);");
   EXPECT_EQ(guides(0), "10 250 10 250") << "reading adds to what is there";

   // Both axes without an axis; words split at spaces and tabs, what does not parse reads as 0.
   eval("Edited.guidesHorizontal = \" 5\\t7 x  -3\"; Editor.clearGuides(); Editor.readGuides(Edited);");
   // The leading space and the double space make no empty entries, while the word x still takes a
   // place as 0, giving four guides.
   EXPECT_EQ(guides(1), "5 7 0 -3");
   EXPECT_EQ(guides(0), "10 250");
   // Only axis 1 is cleared, so writing both axes empties the horizontal field and writes the
   // vertical one again unchanged.
   eval("Editor.clearGuides(1); Editor.writeGuides(Edited);");
   EXPECT_EQ(value("Edited.guidesHorizontal"), "");
   EXPECT_EQ(value("Edited.guidesVertical"), "10 250");
}

TEST_F(EditorGuidesTest, BadControlsAndAxesAreReportedAndChangeNothing)
{
   // A guide on one axis and a stored field give the failing calls something to damage. The checks
   // after the loop compare both with these values.
   editor()->getGuides(1).push_back(40);
   eval("Edited.guidesVertical = \"1 2\";");
   struct Case
   {
      const char* call;
      const char* error;
   };
   // An axis of -1 is an error when given outright; only leaving the axis out means both.
   const Case cases[] = {
      {"Editor.readGuides(Edited, 2);", "GuiEditCtrl::readGuides - invalid axis '2'"},
      {"Editor.readGuides(Nothing, 0);", "GuiEditCtrl::readGuides - no control 'Nothing'"},
      {"Editor.writeGuides(Edited, \"5\");", "GuiEditCtrl::writeGuides - invalid axis '5'"},
      {"Editor.writeGuides(Nothing);", "GuiEditCtrl::writeGuides - no control '0'"},
      {"Editor.clearGuides(-1);", "GuiEditCtrl::clearGuides - invalid axis '-1'"},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      eval(c.call);
      EXPECT_EQ(capture.errors(), std::vector<std::string>{c.error}) << c.call;
   }
   EXPECT_EQ(guides(0), "");
   EXPECT_EQ(guides(1), "40");
   EXPECT_EQ(value("Edited.guidesVertical"), "1 2");
}

TEST_F(EditorGuidesTest, AGuideIsFoundWithinAPixelAndDraggedOrDroppedOutside)
{
   editor()->getGuides(0).push_back(0);
   editor()->getGuides(0).push_back(50);
   // The result is the guide's index, or -1 for none. With a reach of 1, x 1 still finds the guide
   // at 0 and x 2 does not; x 51 finds the one at 50, which is index 1.
   EXPECT_EQ(editor()->findGuide(0, Point2I(0, 70), 1), 0);
   EXPECT_EQ(editor()->findGuide(0, Point2I(1, 70), 1), 0);
   EXPECT_EQ(editor()->findGuide(0, Point2I(2, 70), 1), -1);
   EXPECT_EQ(editor()->findGuide(0, Point2I(51, 70), 1), 1);
   EXPECT_EQ(editor()->findGuide(1, Point2I(51, 70), 1), -1);

   // A press within a pixel of a guide drags it; the drag is clamped to the editor.
   editDrag(Point2I(49, 70), {Point2I(120, 80)});
   EXPECT_EQ(guides(0), "0 120");
   EXPECT_EQ(selection(), "");
   editDrag(Point2I(121, 70), {Point2I(-40, 80), Point2I(-20, 80)});
   EXPECT_EQ(guides(0), "0 0") << "dropped outside the content control: gone, but clamped while dragged";
   EXPECT_EQ(guides(0), "0 0");
   editDrag(Point2I(1, 70), {Point2I(399, 80), Point2I(450, 80)});
   EXPECT_EQ(guides(0), "0") << "released right of the edited GUI";

   // Shift presses on a guide select instead.
   add("A", "Edited", 0, 60, 20, 20);
   // A covers x 0 to 20 and y 60 to 80, so the press at 1 70 is on both the guide and the control,
   // and shift decides between them.
   editDrag(Point2I(1, 70), {Point2I(1, 70)}, InputModifier::LeftShift);
   EXPECT_EQ(selection(), "A");
   EXPECT_EQ(guides(0), "0");
}

TEST_F(EditorGuidesTest, TheRulerStartsAGuideThatStaysOnlyWhenDroppedOnTheEditedGui)
{
   ruler("position = \"0 440\"; extent = \"300 20\"; editCtrl = \"Editor\";");
   frame();
   editDrag(Point2I(50, 450), {Point2I(60, 452)});
   EXPECT_EQ(guides(1), "") << "never entered the edited GUI";
   // The ruler is wider than tall, so the guide is horizontal and takes its place from y alone:
   // released at 60 120, it stays at 120.
   editDrag(Point2I(50, 450), {Point2I(60, 300), Point2I(60, 120)});
   EXPECT_EQ(guides(1), "120");
   EXPECT_EQ(guides(0), "");

   // A tall ruler makes vertical guides.
   eval("Ruler.delete();");
   ruler("position = \"600 0\"; extent = \"20 300\"; editCtrl = \"Editor\";");
   frame();
   editDrag(Point2I(610, 50), {Point2I(200, 40)});
   EXPECT_EQ(guides(0), "200");
}

TEST_F(EditorGuidesTest, ARulerReportsMissingControlsOnWakeAndThenIgnoresPresses)
{
   // The capture has to start before the ruler is made, because both errors come while it is being
   // added.
   ConsoleCapture capture;
   ruler("position = \"0 440\"; extent = \"300 20\"; editCtrl = \"NoEditor\"; refCtrl = \"NoScroll\";");
   EXPECT_EQ(capture.errors(), (std::vector<std::string>{"GuiEditorRuler::onWake() - no GuiEditCtrl 'NoEditor'",
                                                         "GuiEditorRuler::onWake() - no GuiScrollCtrl 'NoScroll'"}));
   frame();
   editDrag(Point2I(50, 450), {Point2I(60, 120)});
   EXPECT_EQ(guides(0) + guides(1), "");

   // The editor it found may go away while the ruler lives.
   eval("Ruler.delete();");
   ruler("position = \"0 440\"; extent = \"300 20\"; editCtrl = \"Editor\";");
   // Nothing is compared after this. The press, the drag and the frame only have to finish with
   // the ruler's editor already deleted.
   eval("Editor.delete();");
   editDrag(Point2I(50, 450), {Point2I(60, 120)});
   frame();
}

TEST_F(EditorGuidesTest, RulerTicksAreLongEveryHundredMediumEveryTwentyShortEveryTen)
{
   // Each pair is a position and its tick length. A position that fits several steps takes the
   // longest, so 100 gives 9 although it is also a multiple of 10 and 20. Negative positions
   // follow the same steps, and those between ticks give 0.
   const std::pair<S32, S32> lengths[] = {{0, 9}, {10, 4}, {20, 6}, {30, 4}, {100, 9}, {5, 0}, {-20, 6}, {-100, 9}, {-7, 0}};
   for (const auto& l : lengths)
      EXPECT_EQ(GuiEditorRuler::tickLength(l.first), l.second) << l.first;
}

TEST_F(EditorRulerPixelTest, AHorizontalRulerDrawsItsTicksDownToItsTenthRow)
{
   ruler("position = \"0 440\"; extent = \"300 20\";");
   // Steps of 5 also sample the gaps between ticks. The three rows tell the lengths apart: row 2
   // is reached only by length 9, row 5 by 9 and 6, and row 8 by all three.
   std::vector<Point2I> points;
   for (S32 x = 0; x < 300; x += 5)
      for (S32 y : {2, 5, 8})
         points.push_back(Point2I(x, 440 + y));
   const std::string colours = probe(points);
   std::string expected;
   // The loops must run in the same order as those that filled points, because the colours are
   // compared as one string.
   for (S32 x = 0; x < 300; x += 5)
      for (S32 y : {2, 5, 8})
      {
         const S32 length = x % 10 ? 0 : x % 100 == 0 ? 9 : x % 20 == 0 ? 6 : 4;
         // Ticks end at row 9 and grow upwards from there. At x 40 the length is 6, so rows 4 to 9
         // are black: the sample at row 2 is white, and those at 5 and 8 are black.
         const bool black = length && y >= 10 - length;
         expected += std::string(expected.empty() ? "" : " ") + (black ? "000000" : "ffffff");
      }
   EXPECT_EQ(colours, expected);
}

TEST_F(EditorGuidesTest, FuzzReplayGuideFields)
{
   fuzzReplay::replay("editorguides", fuzzEditorGuidesTarget, 4);
   // The replayed target's named objects are deleted here so that they do not outlive the test.
   eval("FuzzGuideEditor.delete(); FuzzGuideHolder.delete();");
}
