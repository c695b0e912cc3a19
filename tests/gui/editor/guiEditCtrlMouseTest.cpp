// The GUI editor's mouse: knobs and cursor shapes, sizing several controls and below the minimum, the
// shift axis lock, rectangle selection with its search flags, reparenting by a drag, right clicks, and
// controls that take an editor mouse event themselves.
#include "guiEditCtrlTestFixture.h"
#include "windowManager/platformCursorController.h"

using namespace guitest;

/// A control that takes (or declines) the editor's mouse presses, remembering what it was given.
class EditorHookCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   bool onMouseDownEditor(const GuiEvent& event, Point2I offset) override
   {
      VARNOK_UNUSED(event);
      ++presses;
      lastOffset = offset;
      return answer;
   }
   bool answer = true;
   S32 presses = 0;
   Point2I lastOffset{-1, -1};
   DECLARE_CONOBJECT(EditorHookCtrl);
};
IMPLEMENT_CONOBJECT(EditorHookCtrl);

namespace
{
   class EditorMouseTest : public EditorTest
   {
   protected:
      S32 cursorTop() { return window()->getCursorController()->getTop()->shapeId; }
   };
}

TEST_F(EditorMouseTest, KnobsAreTriedCornersFirstAndShowTheirResizeCursors)
{
   // A 2 × 2 rectangle puts the corner and edge knobs over each other: the corner wins.
   const RectI tiny(100, 100, 2, 2);
   EXPECT_EQ(GuiEditCtrl::knobHit(tiny, Point2I(97, 96)), 5);
   EXPECT_EQ(GuiEditCtrl::knobHit(tiny, Point2I(97, 105)), 9);

   add("A", "Edited", 100, 100, 40, 30);
   eval("Editor.addSelection(A.getId());");
   struct Case
   {
      Point2I at;
      S32 knob, shape;
   };
   // l 100, t 100, r 139, b 129, centre (119, 114).
   const Case cases[] = {
      {{96, 96}, 5, SystemCursor::ResizeNWSE},    {{119, 96}, 4, SystemCursor::ResizeVertical},
      {{143, 96}, 6, SystemCursor::ResizeNESW},   {{96, 133}, 9, SystemCursor::ResizeNESW},
      {{123, 137}, 8, SystemCursor::ResizeVertical}, {{147, 137}, 10, SystemCursor::ResizeNWSE},
      {{92, 114}, 1, SystemCursor::ResizeHorizontal}, {{143, 110}, 2, SystemCursor::ResizeHorizontal},
      {{120, 115}, 0, SystemCursor::Arrow},        {{91, 114}, 0, SystemCursor::Arrow},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(GuiEditCtrl::knobHit(RectI(100, 100, 40, 30), c.at), c.knob) << c.at.x << "," << c.at.y;
      moveTo(c.at.x, c.at.y);
      frame();
      EXPECT_EQ(cursorTop(), c.shape) << c.at.x << "," << c.at.y;
   }

   // Two selected controls: the arrow, even over a knob.
   add("B", "Edited", 300, 100, 20, 20);
   eval("Editor.addSelection(B.getId());");
   moveTo(96, 96);
   frame();
   EXPECT_EQ(cursorTop(), SystemCursor::Arrow);
}

TEST_F(EditorMouseTest, AKnobOfOneSelectedControlResizesEveryUnlockedOne)
{
   add("A", "Edited", 100, 100, 40, 30);
   add("B", "Edited", 200, 100, 20, 20);
   add("L", "Edited", 300, 100, 20, 20);
   eval("L.locked = true; Editor.addSelection(A.getId()); Editor.addSelection(B.getId());"
        "Editor.addSelection(L.getId());");
   takeLog();
   // B's right knob, dragged 10 to the right and 3 down (the right knob sizes only the width).
   editDrag(Point2I(223, 110), {Point2I(228, 112), Point2I(233, 113)});
   EXPECT_EQ(ext("A") + " / " + ext("B") + " / " + ext("L"), "50 30 / 30 20 / 20 20");
   EXPECT_EQ(pos("A"), "100 100");
   EXPECT_EQ(takeLog(), "onPreEdit [A,B,L];onPostEdit [A,B,L];");
   EXPECT_EQ(editor()->getMouseMode(), GuiEditCtrl::MouseNone);
}

TEST_F(EditorMouseTest, SizingFromTheLeftPastTheMinimumKeepsTheRightEdge)
{
   add("A", "Edited", 100, 100, 40, 30);
   eval("A.minExtent = \"8 2\"; Editor.addSelection(A.getId());");
   editDrag(Point2I(96, 114), {Point2I(120, 114), Point2I(150, 114)});
   EXPECT_EQ(pos("A") + " " + ext("A"), "132 100 8 30");

   // The top knob the same way down; alt moves along the sized axis instead.
   editDrag(Point2I(136, 96), {Point2I(136, 150)});
   EXPECT_EQ(pos("A") + " " + ext("A"), "132 128 8 2");
   editDrag(Point2I(136, 124), {Point2I(150, 110)}, InputModifier::LeftAlt);
   EXPECT_EQ(pos("A") + " " + ext("A"), "132 114 8 2") << "only y, the axis the top knob sizes";
}

TEST_F(EditorMouseTest, ShiftLocksAnAxisWithinNinePixelsOfWhereTheDragBegan)
{
   add("A", "Edited", 100, 100, 40, 30);
   eval("Editor.snapToControls = 0;");
   editClick(Point2I(110, 110));
   ASSERT_EQ(selection(), "A");

   struct Case
   {
      std::vector<Point2I> path;
      const char* expect;
   };
   const Case cases[] = {
      {{{130, 115}}, "120 100"},                 // y locked
      {{{130, 115}, {115, 140}}, "100 130"},     // y free later, x locked back
      {{{118, 117}}, "100 100"},                 // both locked
      {{{110, 119}, {110, 121}}, "100 111"},     // one pixel past the lock
   };
   for (const Case& c : cases)
   {
      eval("A.setPosition(100, 100);");
      editDrag(Point2I(110, 110), c.path, InputModifier::LeftShift, 0);
      EXPECT_EQ(pos("A"), c.expect);
   }
   // Without shift nothing is locked.
   eval("A.setPosition(100, 100);");
   editDrag(Point2I(110, 110), {Point2I(118, 117)});
   EXPECT_EQ(pos("A"), "108 107");
}

TEST_F(EditorMouseTest, RectanglesSelectByTheSearchFlagsAndSmallOnesByTheCorner)
{
   add("Box", "Edited", 10, 10, 100, 100, true);
   add("Leaf", "Box", 5, 5, 20, 20);
   add("Other", "Edited", 200, 10, 30, 30);
   struct Case
   {
      U32 mods;
      bool fullBox;
      Point2I to;
      const char* expect;
   };
   const Case cases[] = {
      {0, false, {1, 1}, "Other Leaf Box"},
      {InputModifier::LeftAlt | InputModifier::LeftCtrl, false, {1, 1}, "Other Box"},
      {InputModifier::LeftAlt, false, {1, 1}, "Other Leaf"},
      {0, true, {15, 5}, "Other Leaf"},
   };
   for (const Case& c : cases)
   {
      eval(std::string("Editor.clearSelection(); Editor.fullBoxSelection = ") + (c.fullBox ? "1" : "0") + ";");
      editDrag(Point2I(300, 200), {Point2I(150, 100), c.to}, c.mods);
      EXPECT_EQ(selection(), c.expect) << c.mods << " " << c.fullBox;
   }

   // Shift adds; a rectangle under 3 × 3 takes the control under its corner.
   eval("Editor.clearSelection(); Editor.fullBoxSelection = 0; Editor.addSelection(Other.getId());");
   editDrag(Point2I(20, 20), {Point2I(21, 21)}, InputModifier::LeftShift);
   EXPECT_EQ(selection(), "Other Leaf");
   // A click on the empty content clears the selection.
   editClick(Point2I(350, 250));
   EXPECT_EQ(selection(), "");
}

TEST_F(EditorMouseTest, DraggingOverAnotherContainerMovesTheSelectionIntoIt)
{
   add("Box", "Edited", 10, 10, 100, 100, true);
   add("Panel", "Edited", 200, 10, 150, 150, true);
   add("A", "Box", 20, 20, 10, 10);
   editClick(Point2I(32, 32));
   ASSERT_EQ(selection(), "A");
   takeLog();
   editDrag(Point2I(32, 32), {Point2I(232, 42)});
   EXPECT_EQ(value("A.getGroup().getName()"), "Panel");
   EXPECT_EQ(object("A")->localToGlobalCoord(Point2I(0, 0)), Point2I(230, 40)) << "the canvas place is kept";
   EXPECT_EQ(pos("A"), "30 30");
   EXPECT_EQ(addSet(), "Panel");
   // The cursor reaches the container in its x step and goes down in its y step.
   EXPECT_EQ(takeLog(), "onPreEdit [A];onSelectionMoved A;onHierarchyChanged;onSelectionMoved A;onPostEdit [A];");
}

TEST_F(EditorMouseTest, RightClicksMakeTheClickedControlTheAddSetThenSelectIt)
{
   add("Box", "Edited", 10, 10, 200, 200, true);
   add("Leaf", "Box", 20, 20, 20, 20);
   eval("Editor.addSelection(Box.getId());");
   moveTo(35, 35);
   press(1);
   release(1);
   EXPECT_EQ(selection(), "");
   EXPECT_EQ(addSet(), "Leaf");
   press(1);
   release(1);
   EXPECT_EQ(selection(), "Leaf");
   EXPECT_EQ(addSet(), "Box");
   // On the content control itself the add set is only set.
   moveTo(390, 280);
   press(1);
   release(1);
   EXPECT_EQ(addSet(), "Edited");
   EXPECT_EQ(selection(), "");
}

TEST_F(EditorMouseTest, AControlTakingTheEditorsPressStopsTheEditor)
{
   eval("new EditorHookCtrl(Hook) { profile = Plain; position = \"50 60\"; extent = \"40 40\"; };"
        "Edited.add(Hook); Editor.position = \"0 0\";");
   auto* hook = object<EditorHookCtrl>("Hook");
   ASSERT_NE(hook, nullptr);
   editClick(Point2I(60, 70));
   EXPECT_EQ(hook->presses, 1);
   EXPECT_EQ(hook->lastOffset, Point2I(0, 0)) << "the editor's corner on the canvas";
   EXPECT_EQ(selection(), "");
   EXPECT_EQ(takeLog(), "");

   hook->answer = false;
   editClick(Point2I(60, 70));
   EXPECT_EQ(selection(), "Hook");
   EXPECT_EQ(takeLog(), "onClearSelected;onSelect Hook;onPreEdit [Hook];onPostEdit [Hook];");

   // An inactive editor leaves the mouse to the plain control behaviour.
   eval("Editor.toggle();");
   EXPECT_FALSE(editor()->isActive());
   editClick(Point2I(60, 70));
   EXPECT_EQ(hook->presses, 2);
   EXPECT_EQ(selection(), "");
}
