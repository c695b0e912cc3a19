// The raw-input and mouse relays: which key makes and breaks reach script and how they are named, and
// mouse events with modifiers, points and click counts, kept by "lockMouse" outside the control.
#include "buttonTestFixture.h"
#include "relayScripts.h"
#include "gui/controls/guiBubbleTextCtrl.h"
#include "gui/controls/guiButtonBaseCtrl.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "platform/event.h"

using namespace guitest;

namespace
{
   typedef ButtonTest InputRelaysTest;
}

TEST_F(InputRelaysTest, TheInputControlReportsMakesAndOnlyTheBreaksOfModifierKeys)
{
   eval(relayScripts::inputRelay());
   const struct
   {
      U32 code, action, modifiers;
      bool handled;
      const char* logged;
   } cases[] = {
      {EngineKey::A, InputAction::Make, 0, true, "keyboard:a:1 "},
      {EngineKey::A, InputAction::Break, 0, false, ""},
      {EngineKey::LeftShift, InputAction::Make, InputModifier::LeftShift, false, ""},
      {EngineKey::LeftShift, InputAction::Break, 0, true, "keyboard:lshift:0 "},
      {EngineKey::A, InputAction::Make, InputModifier::LeftShift, true, "keyboard:shift a:1 "},
      {EngineKey::A, InputAction::Repeat, 0, false, ""},
   };
   for (const auto& c : cases)
   {
      EXPECT_EQ(send(event(InputDeviceType::Keyboard, InputObjectType::Key, c.code, c.action, 1.0f, c.modifiers)),
                c.handled)
         << c.code << " " << c.action;
      EXPECT_EQ(takeLog(), c.logged) << c.code << " " << c.action;
   }
   EXPECT_TRUE(object<GuiControl>("Relay")->isFirstResponder());
}

TEST_F(InputRelaysTest, TheMouseRelayKeepsTheMouseWithLockMouseAndNamesModifiersAndClicks)
{
   EXPECT_EQ(eval("return $EventModifier::CTRL SPC $EventModifier::RALT SPC $EventModifier::SHIFT;"), "12 32 3");
   eval(relayScripts::mouseRelay());
   moveTo(110, 110);
   takeLog();
   press(0, InputModifier::LeftCtrl);
   moveBy(200, 0); // far outside
   release(0);
   EXPECT_EQ(takeLog(), "down:4:110 110:1 drag:0:310 110 up:310 110 "); // the move event carries no modifier

   // Without the lock the canvas still gives the drags to the pressed control, and a quick second press
   // counts two clicks.
   eval("Mouse.lockMouse = 0;");
   moveTo(110, 110);
   click();
   press(0);
   release(0);
   EXPECT_EQ(takeLog().find("down:0:110 110:2 "), std::string("down:0:110 110:1 up:110 110 ").size());
}

TEST_F(InputRelaysTest, ADecoyOverAButtonPressesItAndLeavingBeforeTheReleaseClearsIt)
{
   eval(relayScripts::decoyOverButton());
   auto* button = object<GuiButtonBaseCtrl>("Beneath");
   ASSERT_NE(button, nullptr);
   moveTo(120, 110);
   moveTo(121, 110);
   takeLog();
   press(0);
   EXPECT_TRUE(button->isDepressed());
   release(0);
   EXPECT_FALSE(button->isDepressed());
   EXPECT_EQ(takeLog(), "decoy clicked ");

   press(0);
   EXPECT_TRUE(button->isDepressed());
   moveTo(300, 300);
   release(0);
   EXPECT_FALSE(button->isDepressed());
   EXPECT_EQ(takeLog(), "decoy ");

   // The control last found beneath may go away between events.
   moveTo(121, 110);
   eval("Beneath.delete();");
   moveTo(122, 110);
   press(0);
   release(0);
   EXPECT_EQ(takeLog(), "decoy ");
}

TEST_F(InputRelaysTest, ABubbleOpensOnTheFirstClickAndClosesDeletingItsControlsOnTheSecond)
{
   eval(relayScripts::bubble());
   const S32 before = Sim::getRootGroup()->size();
   const U32 layers = canvas()->size();
   moveTo(110, 105);
   click();
   auto* bubble = object<GuiBubbleTextCtrl>("Bubble");
   ASSERT_TRUE(bubble->isBubbleOpen());
   EXPECT_EQ(canvas()->size(), layers + 1);
   auto* dialog = dynamic_cast<GuiControl*>((*canvas())[canvas()->size() - 1]);
   ASSERT_NE(dialog, nullptr);
   ASSERT_EQ(dialog->size(), 1u);
   auto* popup = dynamic_cast<GuiControl*>((*dialog)[0]);
   ASSERT_NE(popup, nullptr);
   EXPECT_EQ(popup->getPosition(), Point2I(110, 105));
   EXPECT_EQ(popup->getExtent(), Point2I(300, 55));
   auto* text = dynamic_cast<GuiMLTextCtrl*>((*popup)[0]);
   ASSERT_NE(text, nullptr);
   EXPECT_EQ(eval("return " + std::to_string(text->getId()) + ".getText();"), "Hello there");
   const SimObjectId ids[] = {dialog->getId(), popup->getId(), text->getId()};

   moveTo(400, 400); // anywhere: the bubble text control holds the mouse
   click();
   EXPECT_FALSE(bubble->isBubbleOpen());
   EXPECT_EQ(canvas()->size(), layers);
   for (SimObjectId id : ids)
      EXPECT_EQ(Sim::findObject(id), nullptr) << id;
   EXPECT_EQ(Sim::getRootGroup()->size(), before);
}
