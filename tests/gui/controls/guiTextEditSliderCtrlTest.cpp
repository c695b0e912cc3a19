// The numeric edits through the canvas: the arrows and the range, the format and the formats refused, the
// drag rate above and below the control, the held arrow's schedule on the simulation clock, the wheel,
// and the bitmap variant without images.
#include "../../../fuzz/numericFormatTarget.h"
#include "../../console/consoleCapture.h"
#include "console/objects/simEvents.h"
#include "gui/controls/guiTextEditSliderBitmapCtrl.h"
#include "gui/controls/guiTextEditSliderCtrl.h"
#include "pixelButtonFixture.h"
#include "support/fuzzReplay.h"
#include "textEditTestFixture.h"

using namespace guitest;

namespace
{
   class NumericEditTest : public TextEditTest
   {
   protected:
      /// A numeric edit "Num" of the class at canvas (100, 200), 100 x 20: its arrows are x 187-199, the up
      /// arrow above y 210.
      GuiTextEditSliderBase* makeNumeric(const std::string& fields, const char* className = "GuiTextEditSliderCtrl")
      {
         eval(std::string("new ") + className +
              "(Num) { profile = EditProfile; position = \"100 200\"; extent = \"100 20\"; " + fields +
              " }; Content.add(Num);");
         auto* edit = object<GuiTextEditSliderBase>("Num");
         EXPECT_NE(edit, nullptr);
         // Drawn once: the text's place on screen is known.
         frame();
         takeLog();
         return edit;
      }
      void clickAt(S32 x, S32 y)
      {
         moveTo(x, y);
         press(0);
         release(0);
         // Far apart in time: no click counts as the second of a double click.
         advanceVirtual(1000);
      }
      void clickUp() { clickAt(195, 205); }
      void clickDown() { clickAt(195, 215); }
   };

   class NumericEditPixelTest : public PixelTestOf<TextEditTest>
   {
   };
}

TEST_F(NumericEditTest, TheArrowsStepTheTypedValueWithinTheRange)
{
   GuiTextEditSliderBase* num = makeNumeric("range = \"0 10\"; increment = 1; format = \"%d\"; command = \"" +
                                            logs("cmd") + "\"; altCommand = \"" + logs("alt") +
                                            "\"; variable = \"$num\";");
   ASSERT_NE(num, nullptr);
   eval("function Num::onClick(%this) { " + logNow("click") + " }");
   num->setFirstResponder();
   keys("'7.9");
   takeLog();
   clickUp();
   // 7.9 + 1 is 8.9, shown truncated.
   EXPECT_EQ(text(num), "8");
   EXPECT_FLOAT_EQ(num->getValue(), 8.9f);
   EXPECT_EQ(takeLog(), "click cmd alt ");
   EXPECT_STREQ(Con::getVariable("$num"), "8");
   EXPECT_EQ(selection(num), "0..1") << "the release selects the text";
   clickUp();
   clickUp();
   EXPECT_EQ(text(num), "10");
   takeLog();
   clickUp();
   EXPECT_EQ(text(num), "10");
   EXPECT_EQ(takeLog(), "cmd alt ") << "no click when the value stays";
   clickDown();
   EXPECT_EQ(text(num), "9");

   // Text that is no number is 0; the range holds whatever is set.
   const struct
   {
      const char* set;
      const char* shown;
   } cases[] = {{"abc", "0"}, {"12", "10"}, {"-3", "0"}, {"4.7", "4"}, {"", "0"}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.set);
      eval(std::string("Num.setText(\"") + c.set + "\");");
      EXPECT_EQ(text(num), c.shown);
   }
   num->deleteObject();

   num = makeNumeric("text = \"0.5\";");
   ASSERT_NE(num, nullptr);
   EXPECT_EQ(text(num), "0.50") << "the default format";
}

TEST_F(NumericEditTest, TheFormatTakesOneNumericConversionAndAnythingElseFallsBackWithAWarning)
{
   const struct
   {
      const char* format;
      const char* shown; ///< 8.25 formatted
      bool refused;
   } cases[] = {
      {"%d", "8", false},          {"%D", "8", false},         {"%i", "8", false},
      {"%5.1f", "  8.2", false},   {"%e", "8.250000e+00", false}, {"%g", "8.25", false},
      {"%+08.3f", "+008.250", false}, {"x=%.1f%%", "x=8.2%", false}, {"%-6.2E|", "8.25E+00|", false},
      {"%s", "8.25", true},        {"%n", "8.25", true},       {"%d %d", "8.25", true},
      {"%f %s", "8.25", true},     {"%100f", "8.25", true},    {"%.100f", "8.25", true},
      {"%#d", "8.25", true},       {"%ld", "8.25", true},      {"100%", "8.25", true},
      {"", "8.25", true},          {"plain", "8.25", true},    {"%x", "8.25", true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.format);
      ConsoleCapture console;
      GuiTextEditSliderBase* num = makeNumeric(std::string("range = \"0 100\"; format = \"") + c.format + "\";");
      ASSERT_NE(num, nullptr);
      eval("Num.setText(8.25);");
      EXPECT_EQ(text(num), c.shown);
      EXPECT_EQ(console.mentions("is not one numeric conversion"), c.refused) << console.text();
      if (c.refused)
      {
         EXPECT_STREQ(num->getFormat(), "%3.2f");
      }
      num->deleteObject();
   }
}

TEST(NumericFormatFuzzReplay, SavedFormatsArePrintedOnlyWhenTheyHoldOneNumericConversion)
{
   fuzzReplay::replay("numericformat", fuzzNumericFormatTarget, 8);
}

TEST_F(NumericEditTest, ADragBeyondTheControlChangesTheValueFasterTheFartherItGoes)
{
   const struct
   {
      S32 y;
      F32 rate;
      const char* values; ///< after each of six frames
   } cases[] = {
      {150, 0.5f, "50 51 51 52 52 53"},  // 50 above a control at canvas y 200: every second frame
      {100, 1.0f, "51 52 53 54 55 56"},  // 100 above: every frame
      {20, 1.0f, "51 52 53 54 55 56"},   // farther still: no faster
      {270, -0.5f, "50 49 49 48 48 47"}, // 50 below, with 260 pixels of room: every second frame down
      {479, -1.0f, "49 48 47 46 45 44"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.y);
      GuiTextEditSliderBase* num = makeNumeric("range = \"0 100\"; format = \"%d\"; text = \"50\";");
      ASSERT_NE(num, nullptr);
      moveTo(120, 210);
      press(0);
      moveTo(120, c.y);
      EXPECT_FLOAT_EQ(num->getRate(), c.rate);
      std::string values;
      for (S32 i = 0; i < 6; ++i)
      {
         frame();
         values += (values.empty() ? "" : " ") + text(num);
      }
      EXPECT_EQ(values, c.values);
      release(0);
      frame();
      EXPECT_EQ(num->getArrowState(), 0);
      num->deleteObject();
      advanceVirtual(1000);
   }

   // A drag that stays on the control selects text, and the release ends it: no cursor moves follow.
   GuiTextEditSliderBase* num = makeNumeric("range = \"0 100000\"; format = \"%d\"; text = \"12345\";");
   ASSERT_NE(num, nullptr);
   moveTo(110, 210);
   press(0);
   moveTo(130, 210);
   EXPECT_EQ(selection(num), "0..3");
   moveTo(60, 210);
   frame();
   release(0);
   const S32 cursor = num->getCursorPos();
   frame();
   frame();
   EXPECT_EQ(num->getCursorPos(), cursor);
   EXPECT_EQ(text(num), "12345");
}

TEST_F(NumericEditTest, AHeldArrowStepsAtThePressWaits750MsThenRepeatsFasterUntilEveryFrame)
{
   GuiTextEditSliderBase* num = makeNumeric("range = \"0 1000\"; format = \"%d\"; text = \"0\";");
   ASSERT_NE(num, nullptr);
   moveTo(195, 205);
   press(0);
   EXPECT_EQ(text(num), "1");
   std::string values;
   for (S32 i = 0; i < 120; ++i)
   {
      Sim::advanceTime(50);
      frame();
      values += (values.empty() ? "" : " ") + text(num);
   }
   release(0);
   const ToolResult model = runTool({pythonPath(), sourcePath("gui/controls/holdSchedule.py"), "50", "120"});
   ASSERT_EQ(model.exitCode, 0) << model.output;
   EXPECT_EQ(values + "\n", model.output);
   // Read the other way: nothing for 750 ms, and one step every frame from 5.25 s.
   EXPECT_EQ(values.substr(0, 30), "1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 ");
}

TEST_F(NumericEditTest, TheWheelStepsAFocusedEditOrOneThatTakesTheFocusAndOtherwiseGoesOn)
{
   const struct
   {
      const char* className;
      const char* fields;
      bool focusFirst;
      const char* shown;
      bool focused;
   } cases[] = {
      {"GuiTextEditSliderCtrl", "", false, "5", false},
      {"GuiTextEditSliderCtrl", "focusOnMouseWheel = 1;", false, "6", true},
      {"GuiTextEditSliderCtrl", "", true, "6", true},
      {"GuiTextEditSliderBitmapCtrl", "", false, "5", false},
      {"GuiTextEditSliderBitmapCtrl", "focusOnMouseWheel = 1;", false, "6", true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.className) + " " + c.fields);
      GuiTextEditSliderBase* num =
         makeNumeric(std::string("range = \"0 10\"; format = \"%d\"; text = \"5\";") + c.fields, c.className);
      ASSERT_NE(num, nullptr);
      if (c.focusFirst)
         num->setFirstResponder();
      moveTo(150, 210);
      wheel(1.0f);
      EXPECT_EQ(text(num), c.shown);
      EXPECT_EQ(num->isFirstResponder(), c.focused);
      if (c.focused)
      {
         wheel(-1.0f);
         wheel(-1.0f);
         EXPECT_EQ(text(num), "4");
      }
      num->deleteObject();
   }
}

TEST_F(NumericEditTest, TheBitmapVariantWithoutImagesWarnsEachFrameAndStillEdits)
{
   GuiTextEditSliderBase* num = makeNumeric("range = \"0 10\"; format = \"%d\"; text = \"3\";",
                                            "GuiTextEditSliderBitmapCtrl");
   ASSERT_NE(num, nullptr);
   EXPECT_EQ(static_cast<GuiTextEditSliderBitmapCtrl*>(num)->getNumBitmaps(), 0);
   ConsoleCapture console;
   for (S32 i = 0; i < 3; ++i)
      frame();
   S32 warnings = 0;
   for (const std::string& line : console.texts())
      warnings += line == "No image provided for GuiTextEditSliderBitmapCtrl; do not render";
   EXPECT_EQ(warnings, 3);
   clickUp();
   EXPECT_EQ(text(num), "4");
}

TEST_F(NumericEditPixelTest, TheArrowColumnIsFilledDividedAndHoldsTwoBlackTriangles)
{
   eval("new GuiTextEditSliderCtrl(Num) { profile = EditProfile; position = \"100 200\"; extent = \"100 20\"; };"
        "Content.add(Num);");
   // The column starts at x 186: filled from 187, a line down its left edge and one across at y 210; the up
   // triangle points to (193, 202) over a base on y 209, the down one to (193, 218) under a base on y 212.
   EXPECT_EQ(probe({{190, 203}, {198, 217}, {193, 207}, {193, 214}, {186, 205}, {195, 210}, {193, 201}}),
             "000050 000050 000000 000000 ffffff ffffff 000050");
}
