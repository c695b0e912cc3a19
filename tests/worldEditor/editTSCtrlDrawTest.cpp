// What the editor view base draws itself: the orthographic grid (its spacing growing with the zoom so that
// lines stay at least two pixels apart, minor and major colours, none in perspective) and the camera axes
// in the bottom-left corner, coloured and put in depth order.
#include "editorTestFixture.h"
#include "gfx/gfxVertexColor.h"

using namespace editortest;

namespace
{
   class EditTSCtrlDrawTest : public EditorTest
   {
   protected:
      std::vector<Draw> drawsIn(const ColorI& colour, GFXPrimitiveType type)
      {
         std::vector<Draw> out;
         for (const Draw& d : device->draws)
            if (d.type == type && !d.colours.empty() && d.colours[0] == packVertexColor(colour))
               out.push_back(d);
         return out;
      }

      /// The smallest gap between the x of the grid's lines (vertices 2i, 2i+1 share one x when upright).
      static F32 lineSpacing(const Draw& grid)
      {
         F32 smallest = 1e30f;
         for (size_t i = 2; i + 1 < grid.points.size(); i += 2)
            if (grid.points[i].x != grid.points[i - 2].x && grid.points[i].y == grid.points[i - 2].y)
               smallest = std::min(smallest, std::fabs(grid.points[i].x - grid.points[i - 2].x));
         return smallest;
      }
   };
}

TEST_F(EditTSCtrlDrawTest, TheGridSpacingGrowsWithTheZoom)
{
   EditTSCtrl* view = makeView();
   ASSERT_NE(view, nullptr);
   view->setDisplayType(EditTSCtrl::DisplayTypeTop);
   // 640 pixels show twice the zoom in world units: 320 / zoom pixels a unit.
   const struct
   {
      F32 zoom;
      F32 spacing;
   } cases[] = {{50, 1}, {150, 1}, {170, 10}, {400, 10}, {2000, 20}, {5000, 40}};
   for (const auto& c : cases)
   {
      view->setOrthoZoom(c.zoom);
      device->draws.clear();
      view->onRender(Point2I(0, 0), RectI(0, 0, 640, 480));
      const auto minor = drawsIn(ColorI(102, 102, 102, 255), GFXLineList);
      const auto major = drawsIn(ColorI(0, 0, 0, 255), GFXLineList);
      ASSERT_EQ(minor.size(), 1u) << c.zoom;
      ASSERT_EQ(major.size(), 1u) << c.zoom;
      EXPECT_NEAR(lineSpacing(minor[0]), c.spacing, 1e-3 * c.spacing) << c.zoom;
      EXPECT_NEAR(lineSpacing(major[0]), c.spacing * 10, 1e-3 * c.spacing) << c.zoom;
      // The grid covers the view and one major step beyond each side.
      F32 lo = 1e30f, hi = -1e30f;
      for (const Point3F& p : major[0].points)
      {
         lo = std::min(lo, p.x);
         hi = std::max(hi, p.x);
      }
      EXPECT_NEAR(hi - lo, 2 * c.zoom + 2 * c.spacing * 10, c.spacing * 10 + 1e-3) << c.zoom;
   }

   view->setDisplayType(EditTSCtrl::DisplayTypePerspective);
   device->draws.clear();
   view->onRender(Point2I(0, 0), RectI(0, 0, 640, 480));
   EXPECT_TRUE(drawsIn(ColorI(102, 102, 102, 255), GFXLineList).empty());
}

TEST_F(EditTSCtrlDrawTest, TheCameraAxesPointTheWayTheWorldAxesLook)
{
   EditTSCtrl* view = makeView();
   ASSERT_NE(view, nullptr);
   view->setDisplayType(EditTSCtrl::DisplayTypeFront); // looking along -Y: X to the left, Z up
   device->draws.clear();
   view->onRender(Point2I(0, 0), RectI(0, 0, 640, 480));

   const Draw* axes = nullptr;
   for (const Draw& d : device->draws)
      if (d.type == GFXLineList && d.points.size() == 6)
         axes = &d;
   ASSERT_NE(axes, nullptr);
   const Point3F origin(20, 480 - 42, 0);
   std::map<U32, Point3F> ends;
   std::vector<U32> order;
   for (U32 i = 0; i < 6; i += 2)
   {
      EXPECT_EQ(axes->points[i], origin);
      ends[axes->colours[i]] = axes->points[i + 1];
      order.push_back(axes->colours[i]);
   }
   const U32 red = packVertexColor(ColorI(255, 0, 0, 255)), green = packVertexColor(ColorI(0, 255, 0, 255)),
             blue = packVertexColor(ColorI(0, 0, 255, 255));
   EXPECT_LT((ends[red] - (origin + Point3F(-15, 0, 0))).len(), 1e-3) << "X points left";
   EXPECT_LT((ends[blue] - (origin + Point3F(0, -15, 0))).len(), 1e-3) << "Z points up the screen";
   EXPECT_LT((ends[green] - origin).len(), 1e-3) << "Y points into the screen";
   // Y points at the viewer here (the view looks along -Y): it is the nearest and drawn last.
   EXPECT_EQ(order.back(), green);
}
