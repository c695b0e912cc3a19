// The slider through the canvas: snapping on drags and shift-clicks, clamping, the mirrored variable, the
// wheel and its hand-over when inactive, thumb placement, and ranges and tick counts that have no room.
#include "buttonTestFixture.h"
#include "gui/controls/guiSliderCtrl.h"

using namespace guitest;

namespace
{
   /// A control that records the wheel turns its children hand it.
   class WheelCatcher : public GuiControl
   {
   public:
      std::string heard;
      bool onMouseWheelUp(const GuiEvent&) override
      {
         heard += "up ";
         return true;
      }
      bool onMouseWheelDown(const GuiEvent&) override
      {
         heard += "down ";
         return true;
      }
   };

   class SliderTest : public ButtonTest
   {
   protected:
      /// A slider "Slide" at (100, 100), 200 x 20 unless the fields say otherwise.
      GuiSliderCtrl* makeSlider(const std::string& fields)
      {
         eval("new GuiSliderCtrl(Slide) { profile = Sounding; position = \"100 100\"; extent = \"200 20\"; " +
              fields + " }; Content.add(Slide);");
         return object<GuiSliderCtrl>("Slide");
      }
      void moveWith(S32 x, S32 y, U32 modifiers)
      {
         send(event(InputDeviceType::Mouse, InputObjectType::Axis, InputObjectCode::XAxis, InputAction::Make, F32(x),
                    modifiers));
         send(event(InputDeviceType::Mouse, InputObjectType::Axis, InputObjectCode::YAxis, InputAction::Make, F32(y),
                    modifiers));
      }
   };
}

TEST_F(SliderTest, DragsSnapToTheTicksAndClicksOnlyWithShift)
{
   GuiSliderCtrl* slider = makeSlider("range = \"0 1\"; ticks = 10;");
   ASSERT_NE(slider, nullptr);
   eval("Slide.setValue(0.33);");
   EXPECT_FLOAT_EQ(slider->getValue(), 0.33f);

   // Canvas x 168 is 63 pixels along the 190-pixel track: 0.3316, the fifth of eleven steps when snapped.
   moveTo(168, 110);
   press(0);
   EXPECT_NEAR(slider->getValue(), 63.0f / 190.0f, 1e-6f);
   moveTo(168, 111);
   EXPECT_EQ(eval("return Slide.getValue();"), "0.363636");
   EXPECT_FLOAT_EQ(slider->getValue(), 0.36363637f);
   release(0);

   advanceVirtual(1000);
   moveTo(400, 400);
   eval("Slide.setValue(0.9);");
   moveTo(168, 110);
   press(0, InputModifier::LeftShift);
   EXPECT_FLOAT_EQ(slider->getValue(), 0.36363637f);
   release(0);

   // Two ticks: a drag keeps the exact place, a drag with shift snaps to thirds.
   eval("Slide.ticks = 2;");
   advanceVirtual(1000);
   press(0);
   moveTo(168, 111);
   EXPECT_NEAR(slider->getValue(), 63.0f / 190.0f, 1e-6f);
   moveWith(168, 110, InputModifier::RightShift);
   EXPECT_FLOAT_EQ(slider->getValue(), 1.0f / 3.0f);
   release(0);
}

TEST_F(SliderTest, ValuesAreClampedWrittenToTheVariableAndTheWheelSteps)
{
   GuiSliderCtrl* slider = makeSlider("range = \"0 1\"; variable = \"$slid\";");
   ASSERT_NE(slider, nullptr);
   eval("Slide.setValue(5);");
   EXPECT_EQ(eval("return Slide.getValue();"), "1");
   EXPECT_STREQ(Con::getVariable("$slid"), "1");
   eval("Slide.setValue(-3);");
   EXPECT_STREQ(Con::getVariable("$slid"), "0");
   slider->deleteObject();

   slider = makeSlider("range = \"0 10\"; ticks = 0;");
   ASSERT_NE(slider, nullptr);
   EXPECT_FLOAT_EQ(slider->getIncAmount(), 0.5f);
   eval("Slide.setValue(9.8);");
   moveTo(150, 110);
   EXPECT_TRUE(wheel(1.0f));
   EXPECT_FLOAT_EQ(slider->getValue(), 10.0f);
   eval("Slide.setValue(5);");
   wheel(-1.0f);
   EXPECT_FLOAT_EQ(slider->getValue(), 4.5f);

   // Inactive, it hands the wheel to its parent as it came.
   auto* catcher = new WheelCatcher;
   ASSERT_TRUE(catcher->registerObject());
   object("Content")->addObject(catcher);
   catcher->addObject(slider);
   slider->setActive(false);
   GuiEvent e;
   EXPECT_TRUE(slider->onMouseWheelDown(e));
   EXPECT_TRUE(slider->onMouseWheelUp(e));
   EXPECT_EQ(catcher->heard, "down up ");
   EXPECT_FLOAT_EQ(slider->getValue(), 4.5f) << "unchanged";
}

TEST_F(SliderTest, TheThumbFollowsTheValueAlongEitherTrack)
{
   const struct
   {
      const char* extent;
      const char* value;
      RectI thumb;
   } cases[] = {
      // Horizontal 200 x 20: 191 pixels of travel, the 8 x 20 thumb centred on its place.
      {"200 20", "0", {-4, 0, 8, 20}},
      {"200 20", "0.5", {91, 0, 8, 20}},
      {"200 20", "1", {187, 0, 8, 20}},
      // Vertical 20 x 200: the thumb lies across the track.
      {"20 200", "0", {-5, -4, 20, 8}},
      {"20 200", "0.25", {-5, 46, 20, 8}},
      {"20 200", "1", {-5, 196, 20, 8}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.extent) + " at " + c.value);
      GuiSliderCtrl* slider = makeSlider(std::string("extent = \"") + c.extent + "\";");
      ASSERT_NE(slider, nullptr);
      eval(std::string("Slide.setValue(") + c.value + ");");
      EXPECT_EQ(rectText(slider->getThumb()), rectText(c.thumb));
      slider->deleteObject();
   }
}

TEST_F(SliderTest, EqualEndsAndOddTickCountsLeaveTheSliderWorking)
{
   const struct
   {
      const char* fields;
      const char* set;
      const char* value;
   } cases[] = {
      {"range = \"3 3\";", "7", "3"},
      {"range = \"3 3\"; ticks = 4;", "1", "3"},
      {"ticks = -1;", "0.37", "0.37"},
      {"ticks = 2000000000;", "0.37", "0.37"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.fields);
      GuiSliderCtrl* slider = makeSlider(c.fields);
      ASSERT_NE(slider, nullptr);
      eval(std::string("Slide.setValue(") + c.set + ");");
      EXPECT_EQ(eval("return Slide.getValue();"), c.value);
      EXPECT_EQ(slider->getThumb().point.x, std::string(c.fields).find("3 3") != std::string::npos ? -4 : 66);
      moveTo(150, 110);
      press(0);
      moveTo(160, 110);
      release(0);
      wheel(1.0f);
      frame();
      slider->deleteObject();
      moveTo(400, 400);
      advanceVirtual(1000);
   }
}
