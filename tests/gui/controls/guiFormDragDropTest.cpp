// Forms and drag and drop: the caption shortened to what fits the bar (against python's own fitting of the
// fixed-advance font), the one content child, the menu bar made from its profile; a drag that tells the
// controls it enters and leaves in order, a drop that reaches the listening parent with the payload and the
// centre, and a drag control that deletes itself only after its handler returned.
#include "panelTestFixture.h"
#include "console/objects/simEvents.h"
#include "gui/controls/guiDragAndDropControl.h"
#include "gui/controls/guiFormCtrl.h"
#include "gui/editor/guiMenuBar.h"

using namespace guitest;

namespace
{
   // Both profiles build on the fixture's Plain. Form carries the bitmap sheet that sizes a form's
   // bar. Loose is not modal: the payload inside a drag control wears it, so that a press there
   // reaches the drag control around it.
   class FormTest : public PanelTest
   {
   protected:
      void SetUp() override
      {
         PanelTest::SetUp();
         // A skip or fatal failure in the base set-up does not stop this function by itself, so it
         // has to return before it uses the console.
         if (IsSkipped() || HasFatalFailure())
            return;
         // Five 10 × 20 cells: the arrow area is 10 × 20 and the bar's right end 10 wide.
         uniformSheet("form.png", 5, 10, 20);
         eval("new GuiControlProfile(Form : Plain) { bitmap = \"" + host("form.png") +
              "\"; };"
              "new GuiControlProfile(Loose : Plain) { modal = 0; };");
      }
   };
}

TEST_F(FormTest, ACaptionThatDoesNotFitIsShortenedToTheLongestPrefixThatDoes)
{
   // The starting width of 310 is not among the tested widths, so the first resize is a real
   // change too. The small minExtent lets the form shrink to 20 without being held at a larger
   // size.
   eval("new GuiFormCtrl(Dialog) { profile = Form; extent = \"310 100\"; minExtent = \"8 8\";"
        "   Caption = \"Hello World\"; }; Content.add(Dialog);");
   auto* form = object<GuiFormCtrl>("Dialog");
   ASSERT_NE(form, nullptr);
   // The Python fitting below subtracts a fixed 10 for the arrow area, so its results only apply
   // while the header has this size.
   ASSERT_EQ(form->getHeaderSize(), Point2I(10, 20));
   // At 8 pixels a character the full caption needs 88, and the room is the width less 20. Width
   // 108 leaves exactly 88 and shows it whole; 107 leaves 87 and gives "Hello W..." (80). Width 45
   // leaves 25, just enough for "..." alone (24), while 44 leaves 24, which is not wider than the
   // dots, so nothing is shown.
   const std::vector<S32> widths = {300, 108, 107, 100, 90, 60, 45, 44, 30, 20};
   std::string input;
   for (S32 w : widths)
      input += std::to_string(w) + "\n";
   // The room is the width less the arrow area and the bar's right end; a shortened caption must be
   // narrower than it, the full one may fill it.
   const ToolResult want = runTool({pythonPath(), "-c",
                                    "import sys\n"
                                    "c='Hello World'\n"
                                    "for line in sys.stdin:\n"
                                    "  room=int(line)-10-10\n"
                                    "  if len(c)*8<=room: print(c); continue\n"
                                    "  fit=[c[:n]+'...' for n in range(len(c),-1,-1) if (n+3)*8<room]\n"
                                    "  print(fit[0] if fit else '')\n"},
                                   input);
   // Without this stop a failed script would yield empty lines, which look the same as the valid
   // answer for a form too narrow for any caption.
   ASSERT_EQ(want.exitCode, 0) << want.output;
   std::istringstream expected(want.output);
   // The handler is defined only after the form was made and added, so the counter sees nothing
   // but the resizes in the loop.
   eval("$resized = 0; function Dialog::onResize(%this) { $resized++; }");
   for (S32 w : widths)
   {
      std::string line;
      std::getline(expected, line);
      form->resize(form->getPosition(), Point2I(w, 100));
      EXPECT_EQ(form->getShownCaption(), line) << w;
   }
   // Each width differs from the one before it, so one callback per entry is expected.
   EXPECT_EQ(Con::getIntVariable("$resized"), S32(widths.size()));
}

TEST_F(FormTest, AFormKeepsOneContentChildAndPassesASecondToItsParent)
{
   eval("new GuiFormCtrl(Dialog) { profile = Form; new GuiControl(First) { profile = Plain; }; };"
        "Content.add(Dialog);");
   EXPECT_EQ(object("First")->getParent(), object("Dialog"));
   // The content child is marked as not saved as soon as the form takes it; the nested form
   // further down is the exception.
   EXPECT_FALSE(object("First")->getCanSave());
   ConsoleCapture console;
   eval("Dialog.add(new GuiControl(Second) { profile = Plain; });");
   EXPECT_EQ(object("Second")->getParent(), object("Content"));
   EXPECT_TRUE(
      console.contains("GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!"));

   // A nested form is saved with its parent form.
   eval("new GuiFormCtrl(Outer) { profile = Form; new GuiFormCtrl(Inner) { profile = Form; }; };");
   EXPECT_TRUE(object("Inner")->getCanSave());
   eval("Outer.add(new GuiControl(Third) { profile = Plain; });");
   // Outer was never added to another control, so it has no parent to pass Third to and the child
   // ends up in the general GUI group.
   EXPECT_EQ(object("Third")->getGroup(), Sim::getGuiGroup());
}

TEST_F(FormTest, HasMenuMakesAMenuBarFromItsProfile)
{
   // This has to run before GuiFormMenuBarProfile is created below: with HasMenu set but no such
   // profile, the form makes no bar, reports menu id 0 and stays without children.
   eval("new GuiFormCtrl(NoProfile) { profile = Form; HasMenu = 1; };");
   EXPECT_EQ(eval("return NoProfile.getMenuID();"), "0");
   EXPECT_EQ(object("NoProfile")->size(), 0u);

   eval("new GuiControlProfile(GuiFormMenuBarProfile : Plain) {};"
        "new GuiFormCtrl(Menued) { profile = Form; HasMenu = 1; new GuiControl(Body) { profile = Plain; }; };");
   auto* form = object<GuiFormCtrl>("Menued");
   ASSERT_NE(form, nullptr);
   GuiMenuBar* bar = form->getMenuBar();
   ASSERT_NE(bar, nullptr);
   EXPECT_EQ(eval("return Menued.getMenuID();"), std::to_string(bar->getId()));
   // The bar is the form's first child, yet it does not use up the place for content: Body still
   // stays in the form instead of being passed on.
   EXPECT_EQ(form->at(0), bar);
   EXPECT_EQ(object("Body")->getParent(), form);
   EXPECT_TRUE(bar->isProcessingTicks());
   const std::string id = std::to_string(bar->getId());
   EXPECT_EQ(eval("return " + id + ".profile SPC " + id + ".horizSizing SPC " + id + ".vertSizing;"),
             "GuiFormMenuBarProfile right bottom");
   EXPECT_EQ(eval("return " + id + ".extent SPC " + id + ".minExtent SPC " + id + ".position;"), "16 16 16 16 0 0");
   EXPECT_EQ(eval("return " + id + ".class;"), "FormMenuBarClass");
}

TEST_F(FormTest, ADragTellsTheControlsItCrossesAndTheDropReachesTheListeningParent)
{
   // RightInner has no drag handlers and lies under the pointer from (320, 120) on, so events
   // there must climb to Right. Left and Right leave a gap from x 200 to 299, which the point
   // (250, 130) uses to force an exit with no new control entered.
   eval("$log = \"\";"
        "new GuiControl(Left) { profile = Plain; position = \"100 100\"; extent = \"100 100\"; };"
        "new GuiControl(Right) { profile = Plain; position = \"300 100\"; extent = \"100 100\";"
        "   new GuiControl(RightInner) { profile = Plain; position = \"10 10\"; extent = \"50 50\"; }; };"
        "Content.add(Left); Content.add(Right);"
        "function Left::onControlDragEnter(%this, %id, %pos) { $log = $log @ \"enterL \"; }"
        "function Left::onControlDragExit(%this, %id, %pos) { $log = $log @ \"exitL \"; }"
        "function Right::onControlDragEnter(%this, %id, %pos) { $log = $log @ \"enterR \"; }"
        "function Right::onControlDragExit(%this, %id, %pos) { $log = $log @ \"exitR \"; }"
        "function Right::onControlDropped(%this, %id, %pos) { $log = $log @ \"drop:\" @ %id @ \":\" @ %pos @ \" \"; }"
        "new GuiDragAndDropControl(Dragger) { profile = Plain; position = \"10 10\"; extent = \"20 30\";"
        "   new GuiControl(Payload) { profile = Loose; }; };"
        "Content.add(Dragger);");
   frame();
   // Pressed 5, 6 inside the control: it follows the pointer with that offset.
   drag({15, 16}, {{120, 120}, {130, 130}, {250, 130}, {320, 120}, {330, 125}, {345, 140}});
   // The handlers receive the id of the drag control's child, not that of the drag control.
   const std::string payload = std::to_string(Sim::findObject("Payload")->getId());
   // Dropped with its corner at (340, 134): the centre is (350, 149).
   EXPECT_EQ(Con::getVariable("$log"), "enterL exitL enterR drop:" + payload + ":350 149 ");
   EXPECT_EQ(rectText(object("Dragger")->getBounds()), "340 134 20 30");
   // deleteOnMouseUp is not set here, so the control outlives the drop and stays where it was
   // released.
   EXPECT_NE(object("Dragger"), nullptr);
}

TEST_F(FormTest, AControlThatDeletesItselfOnReleaseGoesOnlyAfterItsHandler)
{
   eval("new GuiControl(Target) { profile = Plain; position = \"100 100\"; extent = \"100 100\"; };"
        "Content.add(Target);"
        "function Target::onControlDropped(%this, %id, %pos) { $dropped = %id; }"
        "new GuiDragAndDropControl(Dragger) { profile = Plain; extent = \"20 20\"; deleteOnMouseUp = 1;"
        "   new GuiControl(Payload) { profile = Loose; }; };"
        "Content.add(Dragger);");
   frame();
   // This pointer becomes null when its object is deleted, so it can be tested after the control
   // is gone, where a raw pointer would dangle.
   SimObjectPtr<GuiControl> dragger = object("Dragger");
   drag({5, 5}, {{150, 150}});
   EXPECT_EQ(Con::getIntVariable("$dropped"), S32(Sim::findObject("Payload")->getId()));
   // The release has been handled and the drop delivered, but the deletion is still pending; it
   // takes effect once simulation time advances.
   EXPECT_TRUE(bool(dragger));
   Sim::advanceTime(1);
   EXPECT_FALSE(bool(dragger));

   // Script drags start at the offset given, or at the corner.
   eval("new GuiDragAndDropControl(Scripted) { profile = Plain; extent = \"20 20\"; }; Content.add(Scripted);"
        "Scripted.startDragging(4, 6);");
   // No button was pressed: startDragging alone gives the control the mouse lock.
   EXPECT_EQ(canvas()->getMouseLockedControl(), object("Scripted"));
}

TEST_F(FormTest, AControlEnteredAndThenDeletedIsNotToldOfTheExit)
{
   // Doomed deletes itself from onControlDragged, after its enter was logged. Its exit handler
   // exists only so that a wrong call would show in the log.
   eval("$log = \"\";"
        "new GuiControl(Doomed) { profile = Plain; position = \"100 100\"; extent = \"100 100\"; };"
        "new GuiControl(After) { profile = Plain; position = \"300 100\"; extent = \"100 100\"; };"
        "Content.add(Doomed); Content.add(After);"
        "function Doomed::onControlDragEnter(%this, %id, %pos) { $log = $log @ \"enterD \"; }"
        "function Doomed::onControlDragged(%this, %id, %pos) { %this.delete(); }"
        "function Doomed::onControlDragExit(%this, %id, %pos) { $log = $log @ \"exitD \"; }"
        "function After::onControlDragEnter(%this, %id, %pos) { $log = $log @ \"enterA \"; }"
        "new GuiDragAndDropControl(Dragger) { profile = Plain; extent = \"20 20\";"
        "   new GuiControl(Payload) { profile = Loose; }; };"
        "Content.add(Dragger);");
   frame();
   drag({5, 5}, {{150, 150}, {350, 150}});
   // The enter on After shows that the drag carries on once the control it last entered has been
   // deleted.
   EXPECT_EQ(Con::getVariable("$log"), std::string("enterD enterA "));
}
