// The separator's groove for the defaults, a horizontal line with a caption, and an invisible one, in
// real pixels (fill red, border blue, on the black canvas).
#include "../controls/panelTestFixture.h"

#include <sstream>

using namespace guitest;

namespace
{
   class SeparatorPixelTest : public PanelTest
   {
   protected:
      const char* backend() const override { return "opengl"; }
      void SetUp() override
      {
         PanelTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         eval("new GuiControlProfile(Groove : Plain) { fillColor = \"255 0 0 255\"; borderColor = \"0 0 255 255\";"
              "   fontColor = \"0 255 0 255\"; };");
      }
      /// The colours of points (canvas), each "r", "b", "g" or "k" for red, blue, green and black.
      std::string value(const std::string& expression) { return eval("return " + expression + ";"); }
      std::string colours(const std::vector<Point2I>& points)
      {
         std::string out;
         std::istringstream words(probe(points));
         for (std::string w; words >> w;)
            out += w == "ff0000" ? 'r' : w == "0000ff" ? 'b' : w == "00ff00" ? 'g' : w == "000000" ? 'k' : '?';
         return out;
      }
   };
}

TEST_F(SeparatorPixelTest, ANewSeparatorIsATwoToneGrooveDownItsMiddle)
{
   eval("new GuiSeparatorCtrl(Sep) { profile = Groove; position = \"100 100\"; }; Content.add(Sep);");
   EXPECT_EQ(value("Sep.getExtent()"), "12 35");
   // Columns 5 to 8 of the control at rows 1, 2, 10, 32 and 33: the groove is x 6-7, y 2-32.
   std::vector<Point2I> points;
   for (S32 y : {1, 2, 10, 32, 33})
      for (S32 x : {5, 6, 7, 8})
         points.push_back(Point2I(100 + x, 100 + y));
   EXPECT_EQ(colours(points), "kkkk"
                              "krrk"
                              "krbk"
                              "kbbk"
                              "kkkk");
}

TEST_F(SeparatorPixelTest, ACaptionSitsBetweenAShortSegmentAndTheRestOfTheLine)
{
   // The test font is 16 high: the line runs at y 7-8; "ab" is 16 wide.
   eval("new GuiSeparatorCtrl(Sep) { profile = Groove; position = \"100 100\"; extent = \"100 20\"; Type = \"Horizontal\";"
        "   Caption = \"ab\"; LeftMargin = 10; }; Content.add(Sep);");
   EXPECT_EQ(colours({{105, 107}, {105, 108}, {111, 108}, {113, 108}, {40 + 100, 107}, {40 + 100, 108}, {199, 108},
                      {105, 112}}),
             "rbbgrbbk")
      << "segment 2-11, the caption's glyphs at 12-27, the rest 28 to the right edge";
   // Vertical: the caption is ignored. Invisible: nothing.
   eval("Sep.Type = \"Vertical\"; Sep.setExtent(12, 35);");
   EXPECT_EQ(colours({{107, 110}, {106, 110}}), "br");
   eval("Sep.Invisible = 1;");
   EXPECT_EQ(colours({{107, 110}, {106, 110}}), "kk");
}
