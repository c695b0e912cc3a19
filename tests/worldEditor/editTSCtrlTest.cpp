// The editor view base: the cameras of the display types against numpy (rotation, eye placement from the
// scene bounds, far plane with the isometric lift, zoom as field of view), the bounds warning, panning and
// orbiting, wheel zoom, border panning on the stepped clock, pick rays, the script drawing methods and the
// required gizmo profile.
#include "editorTestFixture.h"
#include "gui/core/guiClock.h"
#include "support/numpyReference.h"

using namespace editortest;

namespace
{
   // Script that computes the expected camera values. Two tests read it, one for its "query" cases
   // and one for its "orbit" cases, and each relies on its own order of numbers in the case's in
   // and out lists.
   const char* const Reference = "worldEditor/editorCameraReference.py";

   /// A view that counts the 3D handlers it receives.
   class RecordingView : public EditTSCtrl
   {
   public:
      // None of the three handlers calls the base class, so the counters and lastDown show exactly
      // which events the view passed on to its 3D handlers.
      void on3DMouseWheelUp(const MouseEvent3D&) override { ++wheelUps; }
      void on3DMouseWheelDown(const MouseEvent3D&) override { ++wheelDowns; }
      void on3DMouseDown(const MouseEvent3D& event) override { lastDown = event; }
      S32 wheelUps = 0, wheelDowns = 0;
      // Overwritten by each press, so a test must read it before sending the next one.
      MouseEvent3D lastDown;
   };

   // The static lives as long as the process and keeps its value between tests, so a test sets a
   // start value first. Returning a reference lets the test step the time with +=.
   U32& steppedNow()
   {
      static U32 now = 0;
      return now;
   }
   U32 readSteppedClock() { return steppedNow(); }

   class EditTSCtrlTest : public EditorTest
   {
   protected:
      // Builds the view in C++ because makeView goes through script, which can only create classes
      // the console knows. The fields that makeView passes as script text are set here by hand.
      RecordingView* makeRecordingView()
      {
         auto* view = new RecordingView;
         // Must come before registerObject: a view without a gizmo profile refuses to register, as
         // the last test shows.
         view->setDataField(StringTable::insert("gizmoProfile"), nullptr, "TestGizmoProfile");
         view->setDataField(StringTable::insert("profile"), nullptr, "EditorViewProfile");
         EXPECT_TRUE(view->registerObject());
         view->resize(Point2I(0, 0), Point2I(640, 480));
         Sim::getGuiGroup()->addObject(view);
         return view;
      }

      static GuiEvent guiEvent(S32 x, S32 y, U8 modifier = 0)
      {
         GuiEvent event;
         event.mousePoint.set(x, y);
         event.modifier = modifier;
         event.mouseClickCount = 1;
         return event;
      }
   };
}

TEST_F(EditTSCtrlTest, CameraQueriesOfEveryDisplayTypeMatchNumpy)
{
   EditTSCtrl* view = makeView();
   ASSERT_NE(view, nullptr);
   // A query case holds, by index: 0 display type, 1-3 camera position, 4-6 camera rotation, 7-9
   // pan, 10-12 tilted view rotation, 13 its angle, 14 view height, 15 visible distance, 16 near
   // clip, 17 distance scale, 18 zoom, 19 number of boxes, then six numbers per box.
   const auto& cases = referenceCases("query", Reference);
   ASSERT_FALSE(cases.empty());
   for (const ReferenceCase& c : cases)
   {
      // The container holds plain pointers to boxes that the vector owns, so they leave the
      // container before clear() frees them. Boxes left from the previous case would also widen
      // the measured scene bounds.
      for (auto& box : boxes)
         gClientContainer.removeObject(box.get());
      boxes.clear();

      const auto& in = c.in;
      const S32 type = S32(in[0]);
      // This assignment replaces the whole matrix, position included, so the position has to be
      // set after it.
      controlCamera() = MatrixF(Point3F(F32(in[4]), F32(in[5]), F32(in[6])));
      controlCamera().setPosition(Point3F(F32(in[1]), F32(in[2]), F32(in[3])));
      view->setDisplayType(type);
      view->setOrthoPan(Point3F(F32(in[7]), F32(in[8]), F32(in[9])));
      view->setIsoRotation(Point3F(F32(in[10]), F32(in[11]), F32(in[12])));
      view->setIsoAngle(F32(in[13]));
      view->resize(Point2I(0, 0), Point2I(640, S32(in[14])));
      gClientSceneGraph->setVisibleDistance(F32(in[15]));
      gClientSceneGraph->setNearClip(F32(in[16]));
      Con::setFloatVariable("$pref::WorldEditor::visibleDistanceScale", F32(in[17]));
      view->setOrthoZoom(F32(in[18]));
      for (S32 b = 0; b < S32(in[19]); ++b)
      {
         // The boxes follow the 20 fixed numbers. Box 1 starts at 26, with its minimum corner in
         // 26-28 and its maximum corner in 29-31.
         const size_t at = 20 + size_t(b) * 6;
         addBox(gClientContainer, Box3F(Point3F(F32(in[at]), F32(in[at + 1]), F32(in[at + 2])),
                                        Point3F(F32(in[at + 3]), F32(in[at + 4]), F32(in[at + 5]))));
      }

      CameraQuery query;
      ASSERT_TRUE(view->processCameraQuery(&query));
      const std::string what = "type " + std::to_string(type) + " with " + std::to_string(S32(in[19])) + " boxes";
      // Expected values 0-15 are the matrix, 16 the far plane, 17 the near plane, 18 the field of
      // view and 19 the orthographic flag. The matrix tolerance grows with the value: an expected
      // 1000 may be off by about 0.01, an expected 0 by 0.00001.
      expectMatrixNear(query.cameraMatrix, c.out, 0, 1e-5, what);
      EXPECT_NEAR(query.farPlane, c.out[16], 1e-3) << what;
      EXPECT_NEAR(query.nearPlane, c.out[17], 1e-6) << what;
      EXPECT_NEAR(query.fov, c.out[18], 1e-6) << what;
      EXPECT_EQ(query.orthographic, c.out[19] != 0.0) << what;

      // Every view's query leaves the shared editor camera behind.
      EXPECT_EQ(EditTSCtrl::lastCamera().orthographic, query.orthographic);
      EXPECT_EQ(EditTSCtrl::lastCamera().position, query.cameraMatrix.getPosition());
   }
}

TEST_F(EditTSCtrlTest, HugeBoundsAreReportedOncePerOrthographicQueryAndStillCount)
{
   EditTSCtrl* view = makeView();
   ASSERT_NE(view, nullptr);
   // This box is 5010 units long on y and is the one that must be reported. The unit box added
   // next must stay unreported, which the count of one error checks.
   BoxObject* huge = addBox(gClientContainer, Box3F(Point3F(-10, -10, 0), Point3F(10, 5000, 20)));
   addBox(gClientContainer, Box3F(Point3F(0, 0, 0), Point3F(1, 1, 1)));
   // Terrain, water and objects with global bounds do not count and are not reported.
   addBox(gClientContainer, Box3F(Point3F(-9000, -9000, 0), Point3F(9000, 9000, 10)), TerrainObjectType);
   // BoxObject has no console class of its own, so the message names SceneObject, and the box has
   // no name, so nothing follows the colon.
   const std::string expected = "SceneObject " + std::to_string(huge->getId()) +
                                " (SceneObject : ) has a bounds that could cause problems with a non-perspective view";

   view->setDisplayType(EditTSCtrl::DisplayTypeTop);
   CameraQuery query;
   // A fresh capture in each pass shows that the warning comes again with the second query and is
   // not given just once per session.
   for (S32 frame = 0; frame < 2; ++frame)
   {
      ConsoleCapture capture;
      ASSERT_TRUE(view->processCameraQuery(&query));
      ASSERT_EQ(capture.errors().size(), 1u);
      EXPECT_EQ(capture.errors()[0], expected);
   }
   // The far plane is the diagonal of the counted bounds plus 2: sqrt(20² + 5010² + 20²) is about
   // 5010.08, giving 5012.08. The unit box lies inside the huge one and adds nothing, while the
   // terrain's 18000 unit sides would push the result beyond 25000 if they counted.
   EXPECT_FLOAT_EQ(query.farPlane, (Point3F(10, 5000, 20) - Point3F(-10, -10, 0)).len() + 2.0f);

   view->setDisplayType(EditTSCtrl::DisplayTypePerspective);
   ConsoleCapture capture;
   ASSERT_TRUE(view->processCameraQuery(&query));
   EXPECT_TRUE(capture.errors().empty()) << "the perspective view does not measure the scene";
}

TEST_F(EditTSCtrlTest, WithoutAControlCameraTheQueryFails)
{
   EditTSCtrl* view = makeView();
   ASSERT_NE(view, nullptr);
   // The hook still fills in a matrix but now returns false, so the query has to go by the return
   // value. SetUp turns the camera on again for the next test.
   hasControlCamera() = false;
   CameraQuery query;
   for (S32 type : {0, 6, 7})
   {
      view->setDisplayType(type);
      EXPECT_FALSE(view->processCameraQuery(&query)) << type;
   }
}

TEST_F(EditTSCtrlTest, OrthographicDragsPanByTheZoom)
{
   EditTSCtrl* view = makeView();
   ASSERT_NE(view, nullptr);
   view->setOrthoZoom(50.0f); // half a unit per pixel
   const struct
   {
      S32 type;
      Point3F pan; // after a drag of (4, -2)
   } cases[] = {
      {0, {-2, -1, 0}}, {1, {-2, 1, 0}},  {2, {2, 0, -1}}, {3, {-2, 0, -1}}, {4, {0, 2, -1}},
      {5, {0, -2, -1}}, {6, {0, 0, 0}},   {9, {0, 0, 0}},
   };
   for (const auto& c : cases)
   {
      // Drags add to the pan, so each row starts from zero. At half a unit per pixel the drag of
      // (4, -2) moves 2 units on one axis and 1 on another, with signs and axes that depend on the
      // view. Types 6 and 9 must leave the pan alone.
      view->setOrthoPan(Point3F(0, 0, 0));
      view->setDisplayType(c.type);
      view->handleCameraDrag(4.0f, -2.0f, 0);
      EXPECT_EQ(view->getOrthoPan(), c.pan) << "type " << c.type;
   }

   // The tilted view pans in its own turned frame.
   view->setDisplayType(EditTSCtrl::DisplayTypeIsometric);
   view->setIsoRotation(Point3F(0, 0, 0.5f));
   view->setOrthoPan(Point3F(0, 0, 0));
   view->handleCameraDrag(4.0f, -2.0f, 0);
   // The expected pan is the (-2, -1) of type 0 turned clockwise by 0.5 radians. With a cosine of
   // 0.8776 and a sine of 0.4794 that gives about (-2.235, 0.081).
   const F32 c = std::cos(0.5f), s = std::sin(0.5f);
   EXPECT_NEAR(view->getOrthoPan().x, -(2.0f * c + 1.0f * s), 1e-5);
   EXPECT_NEAR(view->getOrthoPan().y, 2.0f * s - 1.0f * c, 1e-5);
}

TEST_F(EditTSCtrlTest, CtrlDragInTheTiltedViewOrbitsTheCentreAsNumpyDoes)
{
   EditTSCtrl* view = makeView();
   ASSERT_NE(view, nullptr);
   view->setDisplayType(EditTSCtrl::DisplayTypeIsometric);
   for (const ReferenceCase& c : referenceCases("orbit", Reference))
   {
      // An orbit case holds the camera position in 0-2, the pan in 3-5, the orbit centre in 6-8,
      // the starting z rotation in 9 and the horizontal drag in 10. The expected values are the
      // new pan in 0-2 and the new z rotation in 3.
      const auto& in = c.in;
      controlCamera() = MatrixF(true);
      controlCamera().setPosition(Point3F(F32(in[0]), F32(in[1]), F32(in[2])));
      CameraQuery query;
      ASSERT_TRUE(view->processCameraQuery(&query)); // the orbit turns about the camera seen last
      view->setOrthoPan(Point3F(F32(in[3]), F32(in[4]), F32(in[5])));
      view->setIsoRotCenter(Point3F(F32(in[6]), F32(in[7]), F32(in[8])));
      view->setIsoRotation(Point3F(0, 0, F32(in[9])));
      // The modifier 0x4 makes the drag orbit where the same drag without it pans. The vertical
      // part is 7 in all cases and is not among the case's inputs.
      view->handleCameraDrag(F32(in[10]), 7.0f, U8(0x4));
      EXPECT_NEAR(view->getOrthoPan().x, c.out[0], 1e-3);
      EXPECT_NEAR(view->getOrthoPan().y, c.out[1], 1e-3);
      EXPECT_NEAR(view->getOrthoPan().z, c.out[2], 1e-4) << "the orbit stays at its height";
      EXPECT_NEAR(view->getIsoRotation().z, c.out[3], 1e-5);
   }
}

TEST_F(EditTSCtrlTest, WheelZoomsOrthographicViewsAndPassesOnOtherwise)
{
   RecordingView* view = makeRecordingView();
   view->setDisplayType(EditTSCtrl::DisplayTypeTop);
   // The last step below goes from 1 to 3, so a notch down adds 2. A notch of that size up from 2
   // would reach 0, which means the very first one already meets the lower limit of 1.
   view->setOrthoZoom(2.0f);
   EXPECT_TRUE(view->onMouseWheelUp(guiEvent(10, 10)));
   EXPECT_FLOAT_EQ(view->getOrthoZoom(), 1.0f);
   EXPECT_TRUE(view->onMouseWheelUp(guiEvent(10, 10)));
   EXPECT_FLOAT_EQ(view->getOrthoZoom(), 1.0f) << "never below 1";
   EXPECT_TRUE(view->onMouseWheelDown(guiEvent(10, 10)));
   EXPECT_FLOAT_EQ(view->getOrthoZoom(), 3.0f);
   // An orthographic view uses up a plain wheel event: it returns true and the 3D handlers see
   // nothing.
   EXPECT_EQ(view->wheelUps + view->wheelDowns, 0);

   // With a modifier, or in perspective, the editor gets the wheel and the event goes on.
   EXPECT_FALSE(view->onMouseWheelUp(guiEvent(10, 10, 0x1)));
   view->setDisplayType(EditTSCtrl::DisplayTypePerspective);
   EXPECT_FALSE(view->onMouseWheelUp(guiEvent(10, 10)));
   EXPECT_FALSE(view->onMouseWheelDown(guiEvent(10, 10)));
   EXPECT_FLOAT_EQ(view->getOrthoZoom(), 3.0f);
   // The two ups are the one with a modifier in the top view and the one in perspective. Neither
   // they nor the down changed the zoom, which is still 3.
   EXPECT_EQ(view->wheelUps, 2);
   EXPECT_EQ(view->wheelDowns, 1);
}

TEST_F(EditTSCtrlTest, BorderMovementStartsAFrameAfterEnteringTheBandAndNeverInPerspective)
{
   // Time now moves only when the test moves it, so the elapsed milliseconds are exact. The hook
   // outlives the view and the test, hence the reset at the end.
   GuiClock::setTickCountHook(&readSteppedClock);
   // The start is far from 0 so that an unset timer would show: an uncapped 700100 ms at 0.1 per
   // ms would pan by thousands of units in the first frame.
   steppedNow() = 700000;
   EditTSCtrl* view = makeView("EditTSCtrl", "View", "allowBorderMove = true; borderMoveSpeed = 0.1;");
   ASSERT_NE(view, nullptr);
   view->setOrthoZoom(50.0f);
   const RectI all(0, 0, 640, 480);

   view->setDisplayType(EditTSCtrl::DisplayTypeTop);
   view->onMouseMove(guiEvent(320, 240));
   view->onRender(Point2I(0, 0), all); // the first query makes the editor camera orthographic
   view->onMouseMove(guiEvent(5, 240)); // in the left band
   steppedNow() += 100;
   view->onRender(Point2I(0, 0), all);
   EXPECT_EQ(view->getOrthoPan(), Point3F(0, 0, 0)) << "the first frame in the band only starts the timer";
   steppedNow() += 100;
   view->onRender(Point2I(0, 0), all);
   // 0.1 per ms for 100 ms is 10 pan units to the left: x falls by 10 × 0.5.
   EXPECT_NEAR(view->getOrthoPan().x, -5.0f, 1e-4);
   EXPECT_EQ(view->getOrthoPan().y, 0.0f);

   view->onMouseMove(guiEvent(320, 240)); // back inside
   steppedNow() += 100;
   view->onRender(Point2I(0, 0), all);
   EXPECT_NEAR(view->getOrthoPan().x, -5.0f, 1e-4);

   // One perspective render comes before the mouse moves, so that the shared editor camera is no
   // longer the top view's. The mouse then goes 5 pixels from the right and bottom edges, inside
   // both bands.
   view->setOrthoPan(Point3F(0, 0, 0));
   view->setDisplayType(EditTSCtrl::DisplayTypePerspective);
   view->onRender(Point2I(0, 0), all);
   view->onMouseMove(guiEvent(635, 475));
   // In an orthographic view the first of these frames would start the timer and the other two
   // would pan.
   for (S32 frame = 0; frame < 3; ++frame)
   {
      steppedNow() += 100;
      view->onRender(Point2I(0, 0), all);
   }
   EXPECT_EQ(view->getOrthoPan(), Point3F(0, 0, 0));
   GuiClock::setTickCountHook(nullptr);
}

TEST_F(EditTSCtrlTest, PickRaysRunThroughThePointUnderTheMouse)
{
   RecordingView* view = makeRecordingView();
   controlCamera() = MatrixF(Point3F(0.3f, 0.0f, 0.8f));
   controlCamera().setPosition(Point3F(10, -20, 30));
   const RectI all(0, 0, 640, 480);
   const MatrixF& camera = controlCamera();
   // The point is 30 units ahead of the camera and off its axis by different amounts to the right
   // and up, so swapped or mirrored screen axes would miss it.
   const Point3F target = camera.getPosition() + camera.getForwardVector() * 30.0f +
                          camera.getRightVector() * 3.0f + camera.getUpVector() * 2.0f;
   for (S32 type : {EditTSCtrl::DisplayTypePerspective, EditTSCtrl::DisplayTypeTop, EditTSCtrl::DisplayTypeLeft})
   {
      view->setDisplayType(type);
      // Rendering after the type change brings in the new view's camera before project and the
      // press depend on it.
      view->onRender(Point2I(0, 0), all);
      Point3F screen;
      ASSERT_TRUE(view->project(target, &screen)) << type << " at " << screen.x << " " << screen.y << " " << screen.z;
      view->onMouseDown(guiEvent(S32(std::lround(screen.x)), S32(std::lround(screen.y))));
      const MouseEvent3D& ray = view->lastDown;
      EXPECT_NEAR(ray.vec.len(), 1.0f, 1e-5);
      // The target lies on the ray (within the pixel rounding).
      const Point3F toTarget = target - ray.pos;
      // The ray has unit length, so this is the distance along it to the point nearest the target.
      // Taking that part away leaves the sideways miss, which whole-pixel mouse positions keep
      // from being exactly zero.
      const F32 along = mDot(toTarget, ray.vec);
      EXPECT_GT(along, 0.0f) << type;
      EXPECT_LT((toTarget - ray.vec * along).len(), 0.2f) << type;
      if (type == EditTSCtrl::DisplayTypePerspective)
         EXPECT_EQ(ray.pos, Point3F(10, -20, 30)) << "perspective rays start at the camera";
      else
         EXPECT_EQ(ray.vec, EditTSCtrl::lastCamera().matrix.getForwardVector()) << "orthographic rays are parallel";
   }
}

TEST_F(EditTSCtrlTest, ScriptDrawingWorksOnlyInsideOnEditorRender)
{
   EditTSCtrl* view = makeView("EditTSCtrl", "View", "consoleFillColor = \"0 0 0 0\";");
   ASSERT_NE(view, nullptr);
   // The object's class field links it to the CircleDrawer callback. The segment count comes from
   // a global, so the test can change it between renders without defining the function again, and
   // $seen records the two flags the view passes.
   eval("new SimGroup(MissionGroup) { new ScriptObject(Drawn) { class = CircleDrawer; }; };"
        "function CircleDrawer::onEditorRender(%this, %view, %selected, %expanded)"
        "{ $seen = %selected SPC %expanded; %view.renderCircle(\"1 2 3\", \"0 0 1\", 2, $segments); }");
   const RectI all(0, 0, 640, 480);

   Con::setVariable("$segments", "4");
   view->onRender(Point2I(0, 0), all);
   // Returns the line strips drawn since the last call and empties the log, so each render is
   // judged alone. Draws of other types are dropped.
   auto strips = [this] {
      std::vector<Draw> out;
      for (const Draw& d : device->draws)
         if (d.type == GFXLineStrip)
            out.push_back(d);
      device->draws.clear();
      return out;
   };
   std::vector<Draw> drawn = strips();
   ASSERT_EQ(drawn.size(), 1u);
   ASSERT_EQ(drawn[0].points.size(), 5u) << "four points and back to the first";
   // A circle of radius 2 about (1, 2, 3) in the plane z = 3, in quarter turns from +x through +y.
   // The fifth point is compared with square[0] because i % 4 wraps.
   const Point3F square[4] = {{3, 2, 3}, {1, 4, 3}, {-1, 2, 3}, {1, 0, 3}};
   for (U32 i = 0; i < 5; ++i)
      EXPECT_LT((drawn[0].points[i] - square[i % 4]).len(), 1e-4) << i;
   EXPECT_EQ(std::string(Con::getVariable("$seen")), "false false");

   // Counts that make no circle draw the view's default circle.
   for (const char* count : {"0", "-5", "2"})
   {
      Con::setVariable("$segments", count);
      view->onRender(Point2I(0, 0), all);
      drawn = strips();
      // The default circle has 32 segments, and repeating the first point to close it makes 33.
      ASSERT_EQ(drawn.size(), 1u) << count;
      EXPECT_EQ(drawn[0].points.size(), 33u) << count;
   }

   // Outside the callback nothing is drawn.
   device->draws.clear();
   eval("View.renderCircle(\"1 2 3\", \"0 0 1\", 2, 4); View.renderLine(\"0 0 0\", \"1 1 1\");"
        "View.renderTriangle(\"0 0 0\", \"1 0 0\", \"0 1 0\");");
   EXPECT_TRUE(device->draws.empty());
}

TEST_F(EditTSCtrlTest, AViewWithoutAGizmoProfileIsNotCreated)
{
   ConsoleCapture capture;
   // The ordinary control profile is given, so the missing gizmo profile is the one reason for the
   // refusal.
   eval("new EditTSCtrl(Bare) { profile = EditorViewProfile; };");
   EXPECT_EQ(Sim::findObject("Bare"), nullptr);
   EXPECT_TRUE(capture.contains("EditTSCtrl::onadd - gizmoProfile was not assigned, cannot create control!"));

   EditTSCtrl* view = makeView();
   ASSERT_NE(view, nullptr);
   const S32 gizmo = dAtoi(eval("View.getGizmo();").c_str());
   ASSERT_NE(gizmo, 0);
   EXPECT_EQ(Sim::findObject(gizmo), view->getGizmo());
   // Once the gizmo is gone the view must answer 0, not the id of a deleted object.
   view->getGizmo()->deleteObject();
   EXPECT_EQ(eval("View.getGizmo();"), "0");
}
