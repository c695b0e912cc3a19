// The button state machine through the canvas: presses, drags off and back, double clicks, mouse callbacks,
// the inactive state, keys and accelerators, with the callbacks, commands and sounds each sequence gives;
// on states, radio groups and the mirrored variable.
#include "buttonTestFixture.h"
#include "gui/controls/guiButtonBaseCtrl.h"
#include "util/langTable.h"

using namespace guitest;

namespace
{
   class ButtonBaseTest : public ButtonTest
   {
   protected:
      /// A button "Btn" at (100, 100) 100 x 40 in the content, with every callback logged.
      GuiButtonBaseCtrl* makeButton(const std::string& fields = "")
      {
         // The extra fields come last in the body, so they override the ones before them; callers
         // replace the command or the profile this way.
         eval("new GuiButtonBaseCtrl(Btn) { profile = Sounding; position = \"100 100\"; extent = \"100 40\";"
              "   command = \"" + logs("cmd") + "\"; altCommand = \"" + logs("alt") + "\"; " + fields + " };"
              "Content.add(Btn);");
         // Each callback logs its own name. They belong to the name Btn, so a test that wants
         // another behaviour defines the function again after this call.
         for (const char* callback : {"onClick", "onDoubleClick", "onRightClick", "onMouseDown", "onMouseUp",
                                      "onMouseEnter", "onMouseLeave"})
            eval(std::string("function Btn::") + callback + "(%this) { $log = $log @ \"" + callback + " \"; }");
         return object<GuiButtonBaseCtrl>("Btn");
      }

      /// Runs the steps: i pointer in, o pointer out, d press, u release, w half a second passes,
      /// r Return down and up, s Space down and up.
      void play(const std::string& steps)
      {
         // Each letter goes through the canvas as platform input, not straight to the control.
         // (150, 120) lies inside the button, which covers 100 to 199 by 100 to 139, and (400,
         // 400) well outside it.
         for (char step : steps)
            switch (step)
            {
               case 'i': moveTo(150, 120); break;
               case 'o': moveTo(400, 400); break;
               case 'd': press(0); break;
               case 'u': release(0); break;
               // Long enough that the next press starts a new click instead of making a double
               // click.
               case 'w': advanceVirtual(600); break;
               case 'r':
                  key(EngineKey::Return);
                  key(EngineKey::Return, InputAction::Break);
                  break;
               case 's':
                  key(EngineKey::Space);
                  key(EngineKey::Space, InputAction::Break);
                  break;
               default: ADD_FAILURE() << "unknown step " << step;
            }
      }
   };
}

TEST_F(ButtonBaseTest, MouseSequencesGiveTheirClicksCallbacksAndSounds)
{
   // A release outside gives no click, though the press has sounded; coming back before the
   // release does click, and the hover sound is not repeated. In "idudu" the second press counts
   // as a double click, yet its release still gives an ordinary click as well. With the wait in
   // "iduwdu" the same presses are two single clicks.
   const struct
   {
      const char* fields;
      const char* steps;
      const char* log;
      const char* sounds;
   } cases[] = {
      {"", "idu", "onClick cmd ", "OverSound PressSound"},
      {"", "idou", "", "OverSound PressSound"},
      {"", "idoiu", "onClick cmd ", "OverSound PressSound"},
      {"", "idudu", "onClick cmd onDoubleClick alt onClick cmd ", "OverSound PressSound PressSound"},
      {"", "iduwdu", "onClick cmd onClick cmd ", "OverSound PressSound PressSound"},
      {"useMouseEvents = 1;", "iduo",
       "onMouseEnter onMouseDown onMouseUp onClick cmd onMouseLeave ", "OverSound PressSound"},
      // Without a command the control's "onAction" runs instead.
      {"command = \"\";", "idu", "onClick ", "OverSound PressSound"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.fields) + " " + c.steps);
      GuiButtonBaseCtrl* button = makeButton(c.fields);
      ASSERT_NE(button, nullptr);
      // The previous case may have left the pointer where the new button appears, so it is moved
      // out to make "i" a real entry. The second that passes keeps that case's last press from
      // pairing with this one's first, and the log and sounds are emptied last.
      moveTo(400, 400);
      advanceVirtual(1000);
      takeLog();
      takeSounds();
      play(c.steps);
      EXPECT_EQ(takeLog(), c.log);
      EXPECT_EQ(takeSounds(), c.sounds);
      EXPECT_FALSE(button->isDepressed());
      // Frees the name Btn for the next case, which makes its own button under it.
      button->deleteObject();
   }
}

TEST_F(ButtonBaseTest, AnInactiveButtonTracksThePointerButClicksNothingAndSwallowsKeys)
{
   GuiButtonBaseCtrl* button = makeButton("accelerator = \"b\";");
   ASSERT_NE(button, nullptr);
   button->setActive(false);
   eval("Canvas.setContent(Content);"); // the accelerator map is built again
   moveTo(400, 400);
   takeSounds();
   play("id");
   // The pointer is still tracked, but the press does not push the button down.
   EXPECT_TRUE(button->isMouseOver());
   EXPECT_FALSE(button->isDepressed());
   play("u");
   // The key after A is B, the button's accelerator.
   const U32 b = EngineKey::A + 1;
   key(b);
   key(b, InputAction::Break);
   eval("Btn.performClick();");
   // One check covers the mouse click, the accelerator and performClick: none of them ran a
   // callback or a command.
   EXPECT_EQ(takeLog(), "");
   EXPECT_EQ(takeSounds(), "");

   // The event goes straight to the control here. Both handlers return true, so an inactive button
   // keeps keys from climbing to its parent.
   GuiEvent shifted;
   shifted.keyCode = EngineKey::Tab;
   EXPECT_TRUE(button->onKeyDown(shifted));
   EXPECT_TRUE(button->onKeyUp(shifted));
}

TEST_F(ButtonBaseTest, ReturnAndSpacePlayThePressSoundOnlyAndAcceleratorsClickAtTheRelease)
{
   // Inherits the sounds from Sounding and adds keyboard focus, without which the button could not
   // become first responder.
   eval("new GuiControlProfile(Focusing : Sounding) { canKeyFocus = 1; tab = 1; };");
   GuiButtonBaseCtrl* button = makeButton("profile = Focusing; accelerator = \"b\";");
   ASSERT_NE(button, nullptr);
   eval("Canvas.setContent(Content);");
   button->setFirstResponder();
   // Return and Space reach the button only through the focus, so the rest of the test would mean
   // nothing without it.
   ASSERT_TRUE(button->isFirstResponder());
   takeSounds();

   // Two keys give two press sounds and an empty log: neither key pushes the button down, so there
   // is nothing for its release to click.
   play("rs");
   EXPECT_EQ(takeLog(), "");
   EXPECT_EQ(takeSounds(), "PressSound PressSound");

   // With a modifier the key is not the button's: it climbs to the parent, and nothing takes it.
   for (U32 modifier : {InputModifier::LeftShift, InputModifier::LeftCtrl, InputModifier::RightAlt})
   {
      EXPECT_FALSE(key(EngineKey::Return, InputAction::Make, modifier)) << modifier;
      key(EngineKey::Return, InputAction::Break, modifier);
   }
   EXPECT_EQ(takeSounds(), "");

   const U32 b = EngineKey::A + 1;
   // The accelerator does push the button down, and the click waits for the key's release.
   key(b);
   EXPECT_TRUE(button->isDepressed());
   EXPECT_EQ(takeLog(), "");
   key(b, InputAction::Break);
   EXPECT_FALSE(button->isDepressed());
   EXPECT_EQ(takeLog(), "onClick cmd ");

   // Held down by the accelerator, the button clicks at Return's release too.
   key(b);
   // The b key is still held, so the button is down when Return is let go. That state is what
   // separates this from the Return above, which clicked nothing.
   play("r");
   EXPECT_EQ(takeLog(), "onClick cmd ");
}

TEST_F(ButtonBaseTest, AClickThatDeletesTheButtonEndsCleanly)
{
   GuiButtonBaseCtrl* button = makeButton("useMouseEvents = 1;");
   ASSERT_NE(button, nullptr);
   // Replaces the logging callback. The button is now destroyed in the middle of handling its own
   // release, so the pointer in button must not be used afterwards and the check goes by name.
   eval("function Btn::onClick(%this) { %this.delete(); }");
   moveTo(400, 400);
   play("idu");
   EXPECT_EQ(object("Btn"), nullptr);
   // The pointer leaves the place where the button was, which would reach a control the canvas
   // still remembered as being under the mouse.
   play("o");
}

TEST_F(ButtonBaseTest, SetStateOnReadsItsTextAsABool)
{
   GuiButtonBaseCtrl* toggle = makeButton("buttonType = \"ToggleButton\";");
   ASSERT_NE(toggle, nullptr);
   // The text is read as a bool and not as a whole number: "0.5" is on although it would truncate
   // to 0. Words count in any case of letters, and text that is neither a number nor a known word
   // is off.
   const struct
   {
      const char* text;
      bool on;
   } cases[] = {{"TRUE", true}, {"false", false}, {"1", true}, {"0", false},
                {"0.5", true}, {"", false},     {"abc", false}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.text);
      eval(std::string("Btn.setStateOn(\"") + c.text + "\");");
      EXPECT_EQ(toggle->getStateOn(), c.on);
      // Sets the opposite state first, so that setValue has to change it; otherwise the result of
      // setStateOn would still be there and pass.
      eval(std::string("Btn.setStateOn(\"") + (c.on ? "0" : "1") + "\");");
      eval(std::string("Btn.setValue(\"") + c.text + "\");");
      EXPECT_EQ(eval("return Btn.getValue();"), c.on ? "1" : "0");
   }
   // A push button has no on state to set; an inactive one changes nothing.
   eval("Btn.buttonType = \"PushButton\"; Btn.setStateOn(1);");
   // The last case above left the button off, so a state that was wrongly set would show here and
   // in the check below.
   EXPECT_FALSE(toggle->getStateOn());
   eval("Btn.buttonType = \"ToggleButton\"; Btn.setActive(0); Btn.setStateOn(1);");
   EXPECT_FALSE(toggle->getStateOn());
}

TEST_F(ButtonBaseTest, RadioButtonsTurnOffTheirGroupUnderTheSameParent)
{
   // R1 to R3 share the default group, G1 has a group of its own, T1 is no radio button, and Away
   // is in the default group but under another parent. Only the first three may affect each other.
   eval("new GuiControl(Panel) {"
        "   new GuiButtonBaseCtrl(R1) { buttonType = \"RadioButton\"; };"
        "   new GuiButtonBaseCtrl(R2) { buttonType = \"RadioButton\"; };"
        "   new GuiButtonBaseCtrl(R3) { buttonType = \"RadioButton\"; };"
        "   new GuiButtonBaseCtrl(G1) { buttonType = \"RadioButton\"; groupNum = 1; };"
        "   new GuiButtonBaseCtrl(T1) { buttonType = \"ToggleButton\"; };"
        "};"
        "new GuiControl(Other) { new GuiButtonBaseCtrl(Away) { buttonType = \"RadioButton\"; }; };"
        "Content.add(Panel); Content.add(Other);");
   const char* names[] = {"R1", "R2", "R3", "G1", "T1", "Away"};
   // One digit per button in the order of names, so "100111" means that R2 and R3 are off and the
   // others on.
   auto states = [&] {
      std::string text;
      for (const char* name : names)
         text += object<GuiButtonBaseCtrl>(name)->getStateOn() ? "1" : "0";
      return text;
   };
   // The steps share one set of buttons, so each expected text follows from the one before and the
   // order cannot be changed.
   const struct
   {
      const char* script;
      const char* states;
   } steps[] = {
      {"R1.performClick(); G1.performClick(); T1.performClick(); Away.performClick();", "100111"},
      {"R2.performClick();", "010111"},
      {"R2.performClick();", "010111"}, // clicked while on, it stays on
      {"R3.setStateOn(1);", "001111"},
      // Turning one off through setStateOn turns its whole group off.
      {"R3.setStateOn(0);", "000111"},
      {"G1.setStateOn(0);", "000011"},
   };
   for (const auto& s : steps)
   {
      eval(s.script);
      EXPECT_EQ(states(), s.states) << s.script;
   }
}

TEST_F(ButtonBaseTest, AToggleWritesItsVariableOnEachClickAndReadsItOnWake)
{
   // The variable is set before the button exists, because adding the button to the content wakes
   // it and that is when it reads the variable.
   eval("$toggled = \"1\";");
   GuiButtonBaseCtrl* toggle = makeButton("buttonType = \"ToggleButton\"; variable = \"$toggled\";");
   ASSERT_NE(toggle, nullptr);
   EXPECT_TRUE(toggle->getStateOn());
   // Starting from on, three clicks give off, on, off, and the variable is up to date as soon as
   // performClick returns.
   for (const char* expected : {"0", "1", "0"})
   {
      eval("Btn.performClick();");
      EXPECT_STREQ(Con::getVariable("$toggled"), expected);
   }
   // The last click left the button off. Removing and adding it makes it sleep and wake, and only
   // a fresh reading of the variable, here as a word, can turn it on.
   eval("$toggled = \"true\"; Content.remove(Btn); Content.add(Btn);");
   EXPECT_TRUE(toggle->getStateOn());
}

TEST_F(ButtonBaseTest, TextAndTextByIdentifier)
{
   // An entry's place in the list is its identifier: 0 is "OK" and 1 is "Cancel".
   LangTable* table = makeLangTable("Buttons", {"OK", "Cancel"});
   ASSERT_NE(table, nullptr);

   GuiButtonBaseCtrl* button = makeButton("langTableMod = \"Buttons\";");
   ASSERT_NE(button, nullptr);
   EXPECT_EQ(eval("return Btn.getText();"), "Button");
   eval("Btn.setText(\"MixedCase\");");
   EXPECT_EQ(eval("return Btn.getText();"), "MixedCase");
   // Neither call changes the text, and neither variable's name is kept as the text's identifier.
   eval("$emptyID = \"\"; Btn.setTextID(\"$emptyID\"); Btn.setTextID(\"$unsetID\");");
   EXPECT_EQ(eval("return Btn.getText();"), "MixedCase");
   EXPECT_STREQ(button->getTextID(), "");
   // 9 is past the end of the two-entry table. The text stays, but the variable's name is kept
   // this time, unlike with the unset variable.
   eval("$missingID = 9; Btn.setTextID(\"$missingID\");");
   EXPECT_EQ(eval("return Btn.getText();"), "MixedCase");
   EXPECT_STREQ(button->getTextID(), "$missingID");
   eval("$cancelID = 1; Btn.setTextID(\"$cancelID\");");
   EXPECT_EQ(eval("return Btn.getText();"), "Cancel");
   // Waking again follows the table.
   eval("$cancelID = 0; Content.remove(Btn); Content.add(Btn);");
   // The button keeps the variable's name and not its value, so the new number 0 is looked up on
   // waking.
   EXPECT_EQ(eval("return Btn.getText();"), "OK");

   // The button goes before the table it takes its text from.
   button->deleteObject();
   table->deleteObject();
}
