// The play view's mouse callbacks: the screen point, the camera position and the pick direction against an
// outside unprojection (gameViewPick.py), only for the methods the control's namespace has; and the camera
// query without a connection to a server.
#include "pythonReference.h"

#include "V3D/gameTSCtrl.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "gui/core/guiEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
   /// Holds the last frame's matrices a test sets.
   class ViewProbe : public GameTSCtrl
   {
   public:
      // Stands in for a drawn frame: the mouse handlers can unproject against these matrices
      // without anything being rendered first. The camera matrix goes in separately from the
      // modelview, so the two have to be handed over as a matching pair.
      void setFrame(const MatrixF& world, const MatrixF& projection, const RectI& viewport, const MatrixF& camera,
                    F32 nearPlane, F32 farPlane)
      {
         mSaveModelview = world;
         mSaveProjection = projection;
         mSaveViewport = viewport;
         mLastCameraQuery.cameraMatrix = camera;
         mLastCameraQuery.nearPlane = nearPlane;
         mLastCameraQuery.farPlane = farPlane;
      }
   };

   // Writes the 16 elements in storage order with a space after each one. Nine significant digits
   // are enough to bring an F32 back unchanged from text.
   std::string row(const MatrixF& m)
   {
      std::ostringstream out;
      out.precision(9);
      for (S32 i = 0; i < 16; i++)
         out << m[i] << " ";
      return out.str();
   }

   class GameTSCtrlTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // A control needs a default and a tooltip profile to be added.
         for (const char* name : {"GuiDefaultProfile", "GuiTooltipProfile"})
            if (!Sim::findObject(name))
            {
               // Profiles that already exist are left alone. Those made here are remembered, so
               // TearDown removes just them.
               Con::evaluate((std::string("new GuiControlProfile(") + name + ") { border = 0; };").c_str());
               madeProfiles.push_back(name);
            }
         view = new ViewProbe;
         ASSERT_TRUE(view->registerObjectNamed("PickView"));
         // Script functions in the control's own namespace, one for a press of the left button and
         // one for a release of the right. Each leaves its arguments in $pick, joined by bars, for
         // example "down|400 300|3 4 5|" and then the direction.
         Con::evaluate("function PickView::onMouseDown(%this, %s, %p, %d) { $pick = \"down|\" @ %s @ \"|\" @ %p @ \"|\" @ %d; }"
                       "function PickView::onRightMouseUp(%this, %s, %p, %d) { $pick = \"rightUp|\" @ %s; }");
         Con::setVariable("$pick", "");
      }
      void TearDown() override
      {
         // The control goes first, because it may still refer to the profiles deleted after it.
         view->deleteObject();
         for (const char* name : madeProfiles)
            if (SimObject* profile = Sim::findObject(name))
               profile->deleteObject();
         Con::evaluate("$pick = \"\";");
      }
      ViewProbe* view = nullptr;
      std::vector<const char*> madeProfiles;
   };

   // An empty text gives no items, and a separator at the very end adds no empty one, so callers
   // check the number of fields before indexing.
   std::vector<std::string> split(const std::string& text, char by)
   {
      std::vector<std::string> out;
      std::istringstream in(text);
      for (std::string item; std::getline(in, item, by);)
         out.push_back(item);
      return out;
   }
}

TEST_F(GameTSCtrlTest, MouseDownGivesTheScreenPointCameraAndPickDirection)
{
   MatrixF camera(Point3F(0.2f, 0, 0.6f));
   camera.setPosition(Point3F(3, 4, 5));
   // The modelview is the inverse of the camera's placement: it takes world points into camera
   // space.
   MatrixF world = camera;
   world.inverse();
   MatrixF projection(true);
   // A perspective of 90 degrees over 4:3, depth 0.1 to 1000.
   projection[0] = 0.75f;
   projection[5] = 1.0f;
   // With w taken from depth, these two terms map 0.1 to 0 and 1000 to 1.
   projection[10] = 1000.0f / (1000.0f - 0.1f);
   projection[11] = -0.1f * 1000.0f / (1000.0f - 0.1f);
   projection[14] = 1.0f;
   projection[15] = 0.0f;
   const RectI viewport(0, 0, 800, 600);
   view->setFrame(world, projection, viewport, camera, 0.1f, 1000.0f);

   // The first point is the middle of the viewport, where the pick runs straight along the view.
   // The others lie off centre on both axes, so a flipped or swapped axis shows.
   const Point2I points[] = {Point2I(400, 300), Point2I(10, 20), Point2I(790, 550), Point2I(123, 456)};
   std::string input;
   // One request line per point: screen point, viewport, near and far, modelview, projection,
   // camera position.
   for (const Point2I& p : points)
      input += std::to_string(p.x) + " " + std::to_string(p.y) + " | 0 0 800 600 | 0.1 1000 | " + row(world) + "| " +
               row(projection) + "| 3 4 5\n";
   const std::vector<std::string> want = reference::run("gameViewPick.py", input);
   ASSERT_EQ(want.size(), std::size(points));
   for (size_t i = 0; i < std::size(points); i++)
   {
      GuiEvent event;
      event.mousePoint = points[i];
      view->onMouseDown(event);
      const std::vector<std::string> fields = split(Con::getVariable("$pick"), '|');
      ASSERT_EQ(fields.size(), 4u) << Con::getVariable("$pick");
      EXPECT_EQ(fields[1], std::to_string(points[i].x) + " " + std::to_string(points[i].y));
      EXPECT_EQ(fields[2], "3 4 5");
      std::istringstream got(fields[3]), expected(want[i]);
      for (S32 axis = 0; axis < 3; axis++)
      {
         double a = 0, b = 0;
         got >> a;
         expected >> b;
         // The direction has passed through console text and float arithmetic, hence a tolerance
         // in place of equality.
         EXPECT_NEAR(a, b, 1e-4) << "point " << i << " axis " << axis << ": " << fields[3] << " vs " << want[i];
      }
   }
}

TEST_F(GameTSCtrlTest, OnlyTheCallbacksTheNamespaceHasAreCalled)
{
   GuiEvent event;
   event.mousePoint = Point2I(5, 6);
   struct Case
   {
      void (GameTSCtrl::*handler)(const GuiEvent&);
      const char* expected;
   };
   const Case cases[] = {
      {&GameTSCtrl::onRightMouseDown, ""}, {&GameTSCtrl::onMiddleMouseDown, ""}, {&GameTSCtrl::onMouseUp, ""},
      {&GameTSCtrl::onMiddleMouseUp, ""},  {&GameTSCtrl::onRightMouseUp, "rightUp|5 6"},
   };
   for (const Case& c : cases)
   {
      // Cleared in each round, so that a value left by an earlier handler cannot pass for a call.
      Con::setVariable("$pick", "");
      (view->*c.handler)(event);
      EXPECT_EQ(std::string(Con::getVariable("$pick")), c.expected);
   }
}

TEST_F(GameTSCtrlTest, WithoutAServerConnectionThereIsNoCamera)
{
   CameraQuery query;
   EXPECT_FALSE(view->processCameraQuery(&query));
}

TEST(GameTSCtrlSnap, SnapToggleFlipsTheFlag)
{
   // Toggling twice also puts the static flag back for whatever test runs next.
   const bool before = GameTSCtrl::isSnapped();
   Con::evaluate("snapToggle();");
   EXPECT_NE(GameTSCtrl::isSnapped(), before);
   Con::evaluate("snapToggle();");
   EXPECT_EQ(GameTSCtrl::isSnapped(), before);
}
