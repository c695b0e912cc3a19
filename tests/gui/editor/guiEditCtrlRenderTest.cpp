// The GUI editor's overlay: the point grid's size in one draw, and, in real pixels, the add-set band and
// the knob colours for one and several selected controls and without key focus.
#include "guiEditCtrlTestFixture.h"

#include <cstdio>
#include <sstream>

using namespace guitest;
using namespace pcD3D9Test;

namespace
{
   class EditorRenderTest : public EditorTest
   {
   protected:
      /// The point draws of the next frame.
      std::vector<std::string> pointDraws()
      {
         session().takeCalls();
         frame();
         return callsWith(session().takeCalls(), "DrawPrimitive(POINTLIST");
      }
   };

   class EditorPixelTest : public EditorTest
   {
   protected:
      const char* backend() const override { return "opengl"; }

      /// Whether each probed colour lies within 2 of the expected one on every channel (blending may
      /// round either way).
      void expectColours(const std::vector<Point2I>& points, const std::vector<ColorI>& expected)
      {
         std::istringstream got(probe(points));
         for (size_t i = 0; i < points.size(); ++i)
         {
            std::string word;
            got >> word;
            unsigned r = 0, g = 0, b = 0;
            ASSERT_EQ(std::sscanf(word.c_str(), "%02x%02x%02x", &r, &g, &b), 3) << word;
            const ColorI& e = expected[i];
            EXPECT_TRUE(std::abs(S32(r) - e.red) <= 2 && std::abs(S32(g) - e.green) <= 2 && std::abs(S32(b) - e.blue) <= 2)
               << "at " << points[i].x << "," << points[i].y << ": " << word << " wanted " << S32(e.red) << " "
               << S32(e.green) << " " << S32(e.blue);
         }
      }
      /// A colour of the given alpha over the black canvas.
      static ColorI overBlack(S32 r, S32 g, S32 b, S32 a)
      {
         return ColorI(U8(r * a / 255), U8(g * a / 255), U8(b * a / 255), 255);
      }
   };
}

TEST_F(EditorRenderTest, TheGridIsOnePointDrawSizedByTheContentControl)
{
   struct Case
   {
      S32 width, height, grid;
      const char* draw; ///< "" for none
   };
   const Case cases[] = {
      {100, 100, 10, "DrawPrimitive(POINTLIST, 0, 81)"}, {95, 95, 10, "DrawPrimitive(POINTLIST, 0, 81)"},
      {101, 100, 10, "DrawPrimitive(POINTLIST, 0, 90)"}, {100, 100, 0, ""},
      {10, 100, 10, ""},
   };
   for (const Case& c : cases)
   {
      eval("Edited.setExtent(" + std::to_string(c.width) + ", " + std::to_string(c.height) + ");"
           "Editor.setSnapToGrid(" + std::to_string(c.grid) + ");");
      const std::vector<std::string> draws = pointDraws();
      if (!c.draw[0])
         EXPECT_TRUE(draws.empty()) << c.width << "x" << c.height << " grid " << c.grid;
      else
      {
         ASSERT_EQ(draws.size(), 1u) << c.width << "x" << c.height;
         EXPECT_EQ(draws[0].substr(0, std::string(c.draw).size()), c.draw);
      }
   }
}

TEST_F(EditorPixelTest, TheAddSetBandAndTheKnobsShowTheSelectionAndTheFocus)
{
   add("A", "Edited", 100, 100, 40, 30);
   add("B", "Edited", 200, 100, 40, 30);
   eval("Editor.drawBorderLines = 0;");
   editClick(Point2I(110, 110));
   ASSERT_EQ(selection(), "A");
   ASSERT_TRUE(editor()->isFirstResponder());

   const ColorI black(0, 0, 0, 255);
   const ColorI band = overBlack(50, 101, 152, 128);
   // The band: five outlines just right of the add set (Edited, 400 wide); the knob of A at (96, 96):
   // its 6 × 6 fill and the left side of its 8 × 8 outline.
   const std::vector<Point2I> points = {{401, 150}, {403, 150}, {408, 150}, {96, 96}, {92, 96}};
   expectColours(points, {band, band, black, black, overBlack(255, 255, 255, 100)});

   eval("Editor.addSelection(B.getId());");
   expectColours(points, {band, band, black, overBlack(255, 255, 255, 100), black});

   // Without key focus the fill turns grey.
   eval("Editor.clearSelection(); Editor.addSelection(A.getId()); Edited.setFirstResponder();");
   editor()->clearFirstResponder();
   expectColours({{96, 96}}, {overBlack(128, 128, 128, 100)});
}
