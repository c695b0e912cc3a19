// The colour picker: the selector's clamping, the colour read back from the frame in every mode against
// python's bands and boxes, the cross-hair's gap, and the commands a click, a drag and a move run.
#include "gui/controls/guiColorPickerCtrl.h"
#include "pixelButtonFixture.h"

#include <cstdio>
#include <cstdlib>

using namespace guitest;

namespace
{
   // Drives one colour picker, Pick, which SetUp places at (100, 100) for each test, and checks
   // where its selector lands, which colour it reads back and which commands run. The read-back
   // happens as a frame is drawn, so a test sets the mode and the selector, calls frame() and only
   // then reads PickColor. Colours of the drawn modes are compared with python's, within one step
   // per channel. The cross-hair is found by probing the same points with and without it.
   class ColorPickerTest : public PixelButtonTest
   {
   protected:
      void SetUp() override
      {
         PixelButtonTest::SetUp();
         // GTEST_SKIP and ASSERT in the base leave only the base's SetUp, so without this check
         // the script would still run on a fixture that is not ready.
         if (IsSkipped() || HasFatalFailure())
            return;
         eval("new GuiControlProfile(Picker : Sounding) { border = 0; };"
              "new GuiColorPickerCtrl(Pick) { profile = Picker; position = \"100 100\"; };"
              "Content.add(Pick);");
      }

      /// "PickColor" as "rrggbb".
      std::string pickColour()
      {
         float r = 0, g = 0, b = 0;
         sscanf(eval("return Pick.PickColor;").c_str(), "%f %f %f", &r, &g, &b);
         char text[8];
         // Adding 0.5 rounds to the nearest step instead of cutting off: a channel of 0.5 gives
         // 127.5 + 0.5 = 128, or "80". Channels must lie in 0 to 1 to fit two digits each.
         snprintf(text, sizeof(text), "%02x%02x%02x", int(r * 255 + 0.5f), int(g * 255 + 0.5f), int(b * 255 + 0.5f));
         return text;
      }

      static bool withinOne(const std::string& a, const std::string& b)
      {
         if (a.size() != b.size())
            return false;
         for (size_t c = 0; c < a.size(); c += 2)
            if (std::abs(std::stoi(a.substr(c, 2), nullptr, 16) - std::stoi(b.substr(c, 2), nullptr, 16)) > 1)
               return false;
         return true;
      }
   };
}

TEST_F(ColorPickerTest, TheSelectorIsClampedIntoThePickArea)
{
   EXPECT_EQ(eval("return Pick.extent;"), "140 30");
   // In the 140 x 30 area the colour modes listed here hold the selector to x 1-137 and y 1-28,
   // while the dropper may use the full 0-139 and 0-29. The loop sets the mode first, since the
   // limits depend on it.
   const struct
   {
      const char* mode;
      const char* asked;
      const char* stored;
   } cases[] = {{"HorizColor", "500 -4", "137 1"}, {"Dropper", "500 -4", "139 0"}, {"BlendColor", "10 12", "10 12"},
                {"Pallete", "-5 40", "1 28"},      {"Dropper", "-5 40", "0 29"},    {"VertAlpha", "137 28", "137 28"}};
   for (const auto& c : cases)
   {
      eval(std::string("Pick.DisplayMode = \"") + c.mode + "\"; Pick.setSelectorPos(\"" + c.asked + "\");");
      EXPECT_EQ(eval("return Pick.getSelectorPos();"), c.stored) << c.mode << " " << c.asked;
   }
}

TEST_F(ColorPickerTest, APaletteReadsNothingBackAndItsValueIsTheBaseColour)
{
   eval("Pick.DisplayMode = \"Pallete\"; Pick.BaseColor = \"0 1 0 1\"; Pick.setSelectorPos(\"20 10\");");
   EXPECT_EQ(probe({{121, 111}}), "00ff00");
   // PickColor is still black because the palette does not ask for a read-back, so getValue gives
   // BaseColor in this mode. In HorizAlpha below it gives PickColor instead.
   EXPECT_EQ(eval("return Pick.PickColor;"), "0 0 0 1");
   EXPECT_EQ(eval("return Pick.getValue();"), "0.000000 1.000000 0.000000 1.000000");
   eval("Pick.setValue(\"0.25 0.5 0.75 1\");");
   EXPECT_EQ(eval("return Pick.BaseColor;"), "0.25 0.5 0.75 1");
   eval("Pick.DisplayMode = \"HorizAlpha\";");
   EXPECT_EQ(eval("return Pick.getValue();"), "0.000000 0.000000 0.000000 1.000000");
}

TEST_F(ColorPickerTest, EveryModePicksTheColourItDrewUnderTheSelector)
{
   eval("Pick.BaseColor = \"0 0.5 1 1\";");
   const std::vector<std::string> points = {"1,1", "13,4", "30,20", "70,15", "101,9", "125,26", "137,28"};
   for (const char* mode : {"HorizColor", "VertColor", "HorizBrightnessColor", "VertBrightnessColor", "BlendColor",
                            "HorizAlpha", "VertAlpha"})
   {
      std::vector<std::string> args = {mode, "100", "100", "140", "30", "0,0.5,1,1"};
      args.insert(args.end(), points.begin(), points.end());
      const std::string expected = python("gui/controls/colorPickerReference.py", args);
      eval(std::string("Pick.DisplayMode = \"") + mode + "\";");
      for (size_t i = 0; i < points.size(); ++i)
      {
         const std::string& p = points[i];
         eval("Pick.setSelectorPos(\"" + p.substr(0, p.find(',')) + " " + p.substr(p.find(',') + 1) + "\");");
         frame();
         // The reference prints six digits and one separator per point, so the colour of point i
         // starts at i * 7.
         const std::string want = expected.substr(i * 7, 6), got = pickColour();
         EXPECT_TRUE(withinOne(got, want)) << mode << " at " << p << ": " << got << " vs " << want;
      }
   }
}

TEST_F(ColorPickerTest, TheDropperReadsWhatLiesUnderIt)
{
   // SetUp added the picker before the floor, so pushToBack moves it to the end of the content's
   // children, to be drawn after the floor it reads. The floor ends at x 159: selector x 20 lies
   // on it and 100 does not.
   eval("new GuiControlProfile(Under) { opaque = 1; fillColor = \"10 200 30 255\"; };"
        "new GuiControl(Floor) { profile = Under; position = \"100 100\"; extent = \"60 30\"; };"
        "Content.add(Floor); Content.pushToBack(Pick); Pick.DisplayMode = \"Dropper\";"
        "Pick.setSelectorPos(\"20 10\");");
   frame();
   EXPECT_EQ(pickColour(), "0ac81e");
   eval("Pick.setSelectorPos(\"100 10\");"); // beyond the floor: the black canvas
   frame();
   EXPECT_EQ(pickColour(), "000000");
   // A plain redraw reads nothing; updateColor asks again.
   eval("Pick.PickColor = \"1 1 1 1\";");
   frame();
   EXPECT_EQ(pickColour(), "ffffff");
   eval("Pick.updateColor();");
   frame();
   EXPECT_EQ(pickColour(), "000000");
}

TEST_F(ColorPickerTest, TheCrossHairLeavesItsGapAndNoUpperSegmentAtTheTopRow)
{
   // A vertical line over the black-to-white ramp; with and without the reticle.
   eval("Pick.DisplayMode = \"HorizAlpha\"; Pick.extent = \"140 60\"; Pick.SelectorGap = 3;"
        "Pick.setSelectorPos(\"20 30\");");
   const S32 sx = 121, sy = 131; // the selector's screen point
   // The line shows 8 above the selector and 7 below it, and the pixels from 6 above to 5 below
   // belong to the gap. Row 102 checks that the upper segment is also there near the top.
   const std::vector<Point2I> column = {{sx, sy - 8}, {sx, sy - 6}, {sx, sy - 1}, {sx, sy},
                                        {sx, sy + 5}, {sx, sy + 7}, {sx, 102}};
   const std::string with = probe(column);
   eval("Pick.ShowReticle = 0;");
   const std::string without = probe(column);
   const auto word = [](const std::string& all, size_t i) { return all.substr(i * 7, 6); };
   EXPECT_NE(word(with, 0), word(without, 0)) << with << " / " << without;
   for (size_t i = 1; i <= 4; ++i)
      EXPECT_EQ(word(with, i), word(without, i)) << "gap pixel " << i << ": " << with << " / " << without;
   EXPECT_NE(word(with, 5), word(without, 5)) << with << " / " << without;
   EXPECT_NE(word(with, 6), word(without, 6)) << with << " / " << without;

   // At y 1 the selector's screen row is 102, which leaves no room above the gap: rows 100 and 101
   // stay as they were, while the lower segment still crosses row 110.
   eval("Pick.ShowReticle = 1; Pick.setSelectorPos(\"20 1\");");
   const std::vector<Point2I> top = {{sx, 100}, {sx, 101}, {sx, 110}};
   const std::string topWith = probe(top);
   eval("Pick.ShowReticle = 0;");
   const std::string topWithout = probe(top);
   EXPECT_EQ(word(topWith, 0), word(topWithout, 0));
   EXPECT_EQ(word(topWith, 1), word(topWithout, 1));
   EXPECT_NE(word(topWith, 2), word(topWithout, 2));
}

TEST_F(ColorPickerTest, AClickActsADragRunsTheAltCommandAndActionOnMoveActsOnEachReadBack)
{
   eval("Pick.DisplayMode = \"HorizColor\"; Pick.command = \"" + logs("act") + "\";");
   moveTo(130, 110);
   press(0);
   EXPECT_EQ(eval("return Pick.getSelectorPos();"), "30 10");
   frame();
   moveTo(150, 112); // dragged, no alternative command: nothing runs
   EXPECT_EQ(eval("return Pick.getSelectorPos();"), "50 12");
   eval("Pick.altCommand = \"" + logs("alt") + "\";");
   moveBy(10, 0); // one drag event
   release(0);
   frame();
   // The press gives the one "act", and the drag made after altCommand was set gives the one
   // "alt"; the release adds nothing.
   EXPECT_EQ(takeLog(), "act alt ");

   eval("Pick.ActionOnMove = 1;");
   moveTo(130, 110);
   press(0);  // acts, and the read-back it asks for acts again
   moveTo(140, 110); // no alternative command with ActionOnMove
   frame();
   release(0);
   EXPECT_EQ(takeLog(), "act act ");

   eval("Pick.ActionOnMove = 0; Pick.DisplayMode = \"Dropper\";");
   moveTo(105, 105);
   // The dropper's selector follows the pointer with no button down.
   EXPECT_EQ(eval("return Pick.getSelectorPos();"), "5 5");
   press(0); // the dropper does not act at the press
   release(0);
   EXPECT_EQ(takeLog(), "alt ");
}
