// Check boxes and radio boxes: the three-state cycle and its values, "setStateOn" with and without the
// third state, radio boxes in groups, the toggle button's variable followed each frame, and auto-size.
#include "buttonTestFixture.h"
#include "gui/controls/guiCheckBoxCtrl.h"
#include "gui/controls/guiRadioCtrl.h"
#include "gui/controls/guiToggleButtonCtrl.h"

using namespace guitest;

namespace
{
   class CheckBoxTest : public ButtonTest
   {
   protected:
      /// A check box "Box" at (100, 100) 100 x 40 in the content that logs its clicks and command.
      GuiCheckBoxCtrl* makeBox(const std::string& fields)
      {
         eval("new GuiCheckBoxCtrl(Box) { profile = Sounding; position = \"100 100\"; extent = \"100 40\";"
              "   command = \"" + logs("cmd") + "\"; " + fields + " }; Content.add(Box);"
              "function Box::onClick(%this) { $log = $log @ \"onClick \"; }"
              "function Box::onAction(%this) { $log = $log @ \"onAction \"; }");
         return object<GuiCheckBoxCtrl>("Box");
      }

      void clickBox()
      {
         moveTo(150, 120);
         click();
         advanceVirtual(1000);
      }
   };
}

TEST_F(CheckBoxTest, WithTheInactiveStateClicksCycleOnOffInactive)
{
   GuiCheckBoxCtrl* box = makeBox("useInactiveState = 1; variable = \"$checked\";");
   ASSERT_NE(box, nullptr);
   eval("Box.setStateOn(1);");
   EXPECT_EQ(eval("return Box.getValue();"), "1");
   takeLog();
   const struct
   {
      const char* value;
      bool active;
      const char* variable;
   } cycle[] = {{"0", true, "0"}, {"-1", false, "0"}, {"1", true, "1"}, {"0", true, "0"}};
   for (const auto& step : cycle)
   {
      SCOPED_TRACE(step.value);
      clickBox();
      EXPECT_EQ(eval("return Box.getValue();"), step.value);
      EXPECT_EQ(box->isActive(), step.active);
      EXPECT_STREQ(Con::getVariable("$checked"), step.variable);
      // The command runs, then "onClick"; the control's "onAction" does not in this mode.
      EXPECT_EQ(takeLog(), "cmd onClick ");
   }

   // A new box, active and off, goes inactive at its first click.
   box->deleteObject();
   box = makeBox("useInactiveState = 1;");
   ASSERT_NE(box, nullptr);
   clickBox();
   EXPECT_EQ(eval("return Box.getValue();"), "-1");
}

TEST_F(CheckBoxTest, SetStateOnTakesMinusOneForInactiveAndTrueOrFalseMakeTheBoxActive)
{
   GuiCheckBoxCtrl* box = makeBox("useInactiveState = 1;");
   ASSERT_NE(box, nullptr);
   const struct
   {
      const char* argument;
      bool active, on;
   } steps[] = {
      {"1", true, true},
      {"-1", false, true}, // inactive, keeping its on state
      {"0", true, false},
      {"-1", false, false},
      {"1", true, true},
      {"-1", false, true},
      {"FALSE", true, false},
      {"-5", false, false},
      {"true", true, true},
      {"7", true, true},
   };
   for (const auto& s : steps)
   {
      eval(std::string("Box.setStateOn(\"") + s.argument + "\");");
      EXPECT_EQ(box->isActive(), s.active) << s.argument;
      EXPECT_EQ(box->getStateOn(), s.on) << s.argument;
   }

   // Without the third state any non-zero number turns it on, and an inactive box keeps its state.
   box->setUseInactiveState(false);
   eval("Box.setStateOn(0); Box.setStateOn(-1);");
   EXPECT_TRUE(box->getStateOn());
   EXPECT_TRUE(box->isActive());
   box->setActive(false);
   eval("Box.setStateOn(0);");
   EXPECT_TRUE(box->getStateOn());
   EXPECT_EQ(eval("return Box.getValue();"), "1");
}

TEST_F(CheckBoxTest, WithoutTheInactiveStateTheBoxIsAToggleButtonAndRadioBoxesFormGroups)
{
   GuiCheckBoxCtrl* box = makeBox("");
   ASSERT_NE(box, nullptr);
   takeLog();
   clickBox();
   EXPECT_TRUE(box->getStateOn());
   EXPECT_EQ(takeLog(), "onClick cmd ");
   clickBox();
   EXPECT_FALSE(box->getStateOn());
   takeLog();
   box->setActive(false);
   clickBox();
   EXPECT_FALSE(box->getStateOn());
   EXPECT_EQ(takeLog(), "");

   eval("new GuiControl(Group) { new GuiRadioCtrl(RadioA); new GuiRadioCtrl(RadioB); "
        "   new GuiRadioCtrl(RadioC) { groupNum = 2; }; }; Content.add(Group);"
        "RadioA.performClick(); RadioC.performClick(); RadioB.performClick();");
   EXPECT_EQ(eval("return RadioA.getValue() @ RadioB.getValue() @ RadioC.getValue();"), "011");
}

TEST_F(CheckBoxTest, AToggleButtonFollowsItsVariableEveryFrame)
{
   eval("new GuiToggleButtonCtrl(Toggle) { variable = \"$toggle\"; }; Content.add(Toggle);");
   auto* toggle = object<GuiToggleButtonCtrl>("Toggle");
   ASSERT_NE(toggle, nullptr);
   EXPECT_EQ(toggle->getButtonType(), S32(GuiButtonBaseCtrl::ButtonTypeCheck));
   for (const char* value : {"1", "0", "true", "abc", "0.25"})
   {
      Con::setVariable("$toggle", value);
      frame();
      EXPECT_EQ(toggle->getStateOn(), stringToBool(value)) << value;
   }
}

TEST_F(CheckBoxTest, AutoSizeAddsTheBoxTheTextAndTheirSpacing)
{
   const std::string sheet = host("box.png");
   // Four boxes of 12 x 20 cut from one band.
   const ToolResult made = runTool({pythonPath(), sourcePath("gui/core/bitmapSheet.py"), sheet, "ff00ffff",
                                    "20:12=101010ff,12=202020ff,12=303030ff,12=404040ff"});
   ASSERT_EQ(made.exitCode, 0) << made.output;
   eval("new GuiControlProfile(Boxes : Sounding) { bitmap = \"" + sheet + "\"; };");
   GuiCheckBoxCtrl* box = makeBox("profile = Boxes; text = \"abcde\";");
   ASSERT_NE(box, nullptr);
   box->autoSize();
   // 5 characters of 8, the box's 12, and 4; the taller of the font (16) and the box (20), and 4.
   EXPECT_EQ(box->getExtent(), Point2I(40 + 12 + 4, 24));
}
