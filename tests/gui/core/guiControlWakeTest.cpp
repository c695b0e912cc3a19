// Waking and sleeping control trees: the order, the script callbacks, the profile references, a changed
// profile on an awake tree, and a control whose wake fails among siblings that wake.
#include "../guiTestFixture.h"
#include "gui/core/guiCanvas.h"

#include <vector>

using namespace guitest;

namespace
{
   /// A control whose wake always fails.
   class FailingWakeCtrl : public GuiControl
   {
   public:
      // Returning false is how a control tells awaken that it could not wake.
      bool onWake() override { return false; }
   };

   class WakeTest : public GuiTest
   {
   protected:
      void SetUp() override
      {
         GuiTest::SetUp();
         // Controls of the script class WakeLog say when they wake and sleep.
         eval("function WakeLog::onWake(%this) { $wakeLog = $wakeLog SPC \"wake:\" @ %this.getName(); }"
              "function WakeLog::onSleep(%this) { $wakeLog = $wakeLog SPC \"sleep:\" @ %this.getName(); }"
              "$wakeLog = \"\";");
      }

      // Reading the log empties it, so a check sees just the entries since the last call, and a
      // call whose result is ignored discards them. SPC puts a space before the first entry too,
      // which substr(1) takes off.
      std::string log()
      {
         std::string text = Con::getVariable("$wakeLog");
         Con::setVariable("$wakeLog", "");
         return text.empty() ? text : text.substr(1);
      }
   };
}

TEST_F(WakeTest, ChildrenWakeBeforeTheirParentAndSleepFirst)
{
   // Quiet has no script class, so it never logs, but its child still does: the walk passes
   // through it.
   eval("new GuiControl(Top) { class = WakeLog;"
        "   new GuiControl(Left) { class = WakeLog; new GuiControl(LeftLeaf) { class = WakeLog; }; };"
        "   new GuiControl(Quiet) { new GuiControl(QuietLeaf) { class = WakeLog; }; };"
        "   new GuiControl(Right) { class = WakeLog; }; };");
   GuiControl* top = object("Top");
   ASSERT_NE(top, nullptr);
   top->awaken();
   EXPECT_EQ(log(), "wake:LeftLeaf wake:Left wake:QuietLeaf wake:Right wake:Top");
   EXPECT_TRUE(object("Quiet")->isAwake()) << "a control without the callbacks wakes all the same";
   top->awaken();
   EXPECT_EQ(log(), "") << "an awake tree is left alone";

   top->sleep();
   // Sleeping keeps the order of waking rather than reversing it: children before their parent,
   // siblings in the order they were added.
   EXPECT_EQ(log(), "sleep:LeftLeaf sleep:Left sleep:QuietLeaf sleep:Right sleep:Top");
   EXPECT_FALSE(object("Quiet")->isAwake());

   // A control added to an awake parent wakes at once; one taken away sleeps.
   top->awaken();
   log();
   eval("Left.add(new GuiControl(Late) { class = WakeLog; });");
   EXPECT_EQ(log(), "wake:Late");
   eval("Top.add(Late);");
   EXPECT_EQ(log(), "sleep:Late wake:Late");
   eval("GuiGroup.add(Late);");
   EXPECT_EQ(log(), "sleep:Late");
   EXPECT_FALSE(object("Late")->isAwake());
}

TEST_F(WakeTest, AChangedProfileSleepsAndWakesTheAwakeSubtree)
{
   eval("new GuiControlProfile(OtherLook);"
        "new GuiControl(Top) { class = WakeLog; new GuiControl(Middle) { class = WakeLog;"
        "   new GuiControl(Leaf) { class = WakeLog; }; }; };");
   object("Top")->awaken();
   log();
   GuiControlProfile* def = object<GuiControlProfile>("GuiDefaultProfile");
   GuiControlProfile* other = object<GuiControlProfile>("OtherLook");
   EXPECT_EQ(def->getRefCount(), 3);

   eval("Middle.setProfile(OtherLook);");
   EXPECT_EQ(log(), "sleep:Leaf sleep:Middle wake:Leaf wake:Middle");
   // Leaf is put to sleep and woken with Middle but keeps its own profile, so the default one is
   // still held by Leaf and Top.
   EXPECT_EQ(def->getRefCount(), 2);
   EXPECT_EQ(other->getRefCount(), 1);

   // The same profile again changes nothing; asleep the change is only stored.
   eval("Middle.setProfile(OtherLook);");
   EXPECT_EQ(log(), "");
   object("Top")->sleep();
   log();
   eval("Leaf.profile = OtherLook;");
   EXPECT_EQ(log(), "");
   // Sleep has released Middle's reference, and a stored profile takes none until the control
   // wakes; then Middle and Leaf bring the count to 2.
   EXPECT_EQ(other->getRefCount(), 0);
   object("Top")->awaken();
   EXPECT_EQ(other->getRefCount(), 2);

   // A deleted profile leaves its controls without one.
   other->deleteObject();
   EXPECT_EQ(object("Leaf")->getControlProfile(), nullptr);
   // Middle and Leaf were awake when their profile went, so this round trip takes them through
   // sleeping and waking without one.
   object("Top")->sleep();
   object("Top")->awaken();
}

TEST_F(WakeTest, AControlWhoseWakeFailsIsDeletedWhileItsSiblingsWake)
{
   eval("new GuiControl(Top) { class = WakeLog; new GuiControl(First) { class = WakeLog; }; };");
   GuiControl* top = object("Top");
   auto* failing = new FailingWakeCtrl;
   ASSERT_TRUE(failing->registerObjectNamed("Failing"));
   top->addObject(failing);
   // Last is added behind the failing control and First came before it, so the failure falls in
   // the middle of the walk.
   eval("Top.add(new GuiControl(Last) { class = WakeLog; });");

   ConsoleCapture console;
   top->awaken();
   EXPECT_EQ(console.errors(), std::vector<std::string>({"GuiControl::awaken: failed onWake for obj: Failing"}));
   EXPECT_EQ(log(), "wake:First wake:Last wake:Top");
   // awaken has deleted the control, so the pointer to it must not be used any more and the name
   // is looked up instead.
   EXPECT_EQ(Sim::findObject("Failing"), nullptr);
   EXPECT_EQ(top->size(), 2u);

   // A wake whose script deletes a later sibling: the walk goes on without it.
   eval("function DeletesSibling::onWake(%this) { Victim.delete(); }"
        "new GuiControl(Second) { new GuiControl(Killer) { class = DeletesSibling; };"
        "   new GuiControl(Victim) { class = WakeLog; }; new GuiControl(After) { class = WakeLog; }; };");
   object("Second")->awaken();
   // Killer wakes before Victim's turn and deletes it, so Victim never logs; Second and Killer are
   // not of the logging class.
   EXPECT_EQ(log(), "wake:After");
   EXPECT_EQ(Sim::findObject("Victim"), nullptr);
   EXPECT_TRUE(object("Second")->isAwake());
}

TEST_F(WakeTest, AnAwakeControlDeletedAtTheTopOfItsTreeLetsItsProfileGo)
{
   eval("new GuiControlProfile(Held); new GuiControl(Top) { profile = Held; new GuiControl() { profile = Held; }; };");
   object("Top")->awaken();
   GuiControlProfile* held = object<GuiControlProfile>("Held");
   EXPECT_EQ(held->getRefCount(), 2);
   // Deleted without being put to sleep first: the deletion itself has to give back both
   // references, Top's and its child's.
   object("Top")->deleteObject();
   EXPECT_EQ(held->getRefCount(), 0);
}

TEST_F(WakeTest, AWokenControlTakesItsParentsLayerButNotTheCanvasOne)
{
   eval("new GuiCanvas(LayerCanvas) { new GuiControl(Dialog) { new GuiControl(Inside); }; };");
   GuiControl* dialog = object("Dialog");
   GuiControl* inside = object("Inside");
   ASSERT_TRUE(dialog && inside);
   ASSERT_TRUE(dialog->isAwake()) << "a canvas is awake from the start, so its children wake when added";
   dialog->sleep();
   dialog->setLayer(3);
   object("LayerCanvas")->setLayer(7);
   // The layer is handed down on waking, which is why Dialog was put to sleep first. Inside takes
   // 3 from Dialog, while Dialog keeps its 3 although its parent, the canvas, has 7.
   dialog->awaken();
   EXPECT_EQ(dialog->getLayer(), 3);
   EXPECT_EQ(inside->getLayer(), 3);
   EXPECT_EQ(inside->getRoot(), object<GuiCanvas>("LayerCanvas"));
   EXPECT_EQ(object("LayerCanvas")->getRoot(), nullptr) << "a canvas has no root of its own";
}

TEST_F(WakeTest, AnEditedControlWakesAgainHoldingOneReference)
{
   eval("new GuiControlProfile(Edited); new GuiControl(Inspected) { class = WakeLog; profile = Edited; };");
   GuiControl* control = object("Inspected");
   control->awaken();
   log();
   control->inspectPostApply();
   // The edit wakes the control with no sleep in the log, so the reference it already held must
   // not be counted a second time; the one sleep below then brings the count to 0.
   EXPECT_EQ(log(), "wake:Inspected");
   EXPECT_TRUE(control->isAwake());
   EXPECT_TRUE(control->isContainer());
   EXPECT_EQ(object<GuiControlProfile>("Edited")->getRefCount(), 1);
   control->sleep();
   EXPECT_EQ(object<GuiControlProfile>("Edited")->getRefCount(), 0);
}
