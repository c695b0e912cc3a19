// The gizmo against numpy: which handle a ray or mouse point picks in each mode and alignment (centre
// box, plane squares, axis strips, the screen ring and the front halves of the axis rings), and where a
// drag from a handle takes the transform, scale and angle; the scale floor, the object axes of "Scale",
// the disabled move, a mode change mid-drag and the dirty flag.
#include "editorTestFixture.h"
#include "gfx/gfxVertexColor.h"
#include "support/numpyReference.h"

using namespace editortest;

namespace
{
   // Handed to each referenceCases call here; the first argument picks the case set: "frame",
   // "pick" or "drag".
   const char* const Reference = "worldEditor/gizmoReference.py";

   // Holds the camera frame that numpy used, so that a gizmo placed in it can be compared with
   // numpy's results without rendering anything.
   class GizmoTest : public EditorTest
   {
   protected:
      void SetUp() override
      {
         EditorTest::SetUp();
         // A fatal failure in the base SetUp returns only from that function, so it has to be
         // checked here before the rest relies on the fixture.
         if (HasFatalFailure())
            return;
         profile = guitest::object<GizmoProfile>("TestGizmoProfile");
         ASSERT_NE(profile, nullptr);
         const auto& frame = referenceCases("frame", Reference);
         ASSERT_EQ(frame.size(), 1u);
         // The single frame case holds the camera position in in[0..2] and its Euler angles in
         // in[3..5]; out holds the view matrix from index 0 and the projection from index 16.
         camera = MatrixF(Point3F(F32(frame[0].in[3]), F32(frame[0].in[4]), F32(frame[0].in[5])));
         camera.setPosition(Point3F(F32(frame[0].in[0]), F32(frame[0].in[1]), F32(frame[0].in[2])));
         view = matrixFrom(frame[0].out, 0);
         projection = matrixFrom(frame[0].out, 16);
      }

      void TearDown() override
      {
         // Deleted while the base fixture is still up, because the gizmo still holds the profile
         // looked up in SetUp.
         if (gizmo)
            gizmo->deleteObject();
         EditorTest::TearDown();
      }

      /// A fresh gizmo for the case's inputs (position, Euler angles, alignment, mode, flags[, scale]).
      Gizmo* place(const std::vector<double>& in, const Point3F& scale = Point3F(1, 1, 1))
      {
         // At most one gizmo lives at a time: each call deletes the one before, so a pointer from
         // an earlier call must not be used again.
         if (gizmo)
            gizmo->deleteObject();
         // The profile is one shared object, so alignment, mode and flags stay in force until the
         // next call or until a test writes them itself.
         profile->alignment = S32(in[6]);
         profile->mode = S32(in[7]);
         profile->flags = S32(in[8]);
         gizmo = new Gizmo;
         gizmo->setProfile(profile);
         EXPECT_TRUE(gizmo->registerObject());
         // Stands in for a rendered frame, giving the gizmo the camera, matrices and 640 x 480
         // viewport it needs to turn rays and mouse points into picks.
         gizmo->setLastFrame(camera, view, projection, RectI(0, 0, 640, 480), Point2F(400, 400));
         const MatrixF object(Point3F{F32(in[3]), F32(in[4]), F32(in[5])});
         gizmo->set(object, Point3F(F32(in[0]), F32(in[1]), F32(in[2])), scale);
         return gizmo;
      }

      // Reads five values starting at index "at": mouse x and y, then the ray direction. With at =
      // 12 that is in[12] to in[16], so a second event can follow at 17.
      MouseEvent3D event(const std::vector<double>& in, size_t at) const
      {
         MouseEvent3D e;
         e.mousePoint.set(S32(in[at]), S32(in[at + 1]));
         e.pos = camera.getPosition();
         e.vec.set(F32(in[at + 2]), F32(in[at + 3]), F32(in[at + 4]));
         return e;
      }

      GizmoProfile* profile = nullptr;
      // Owned by the fixture: place() replaces it and TearDown deletes the last one.
      Gizmo* gizmo = nullptr;
      MatrixF camera, view, projection;
   };

   std::string describe(const std::vector<double>& in)
   {
      std::string text;
      for (double v : in)
         text += std::to_string(v) + " ";
      return text;
   }
}

TEST_F(GizmoTest, PickingMatchesNumpyInEveryMode)
{
   const auto& cases = referenceCases("pick", Reference);
   // Without this an empty case list would pass, since the loop would check nothing.
   ASSERT_GT(cases.size(), 100u);
   std::map<S32, S32> seen;
   for (const ReferenceCase& c : cases)
   {
      Gizmo* g = place(c.in);
      g->on3DMouseMove(event(c.in, 9));
      EXPECT_EQ(g->getSelectedAxis(), S32(c.out[0])) << describe(c.in);
      ++seen[S32(c.out[0])];
   }
   // A handle that was never picked reads as 0 from the map and fails here, so the cases must
   // cover no handle (-1) as well as handles 0 to 6.
   for (S32 handle = -1; handle <= 6; ++handle)
      EXPECT_GT(seen[handle], 0) << "numpy's cases pick handle " << handle;
}

TEST_F(GizmoTest, DragsMatchNumpy)
{
   const auto& cases = referenceCases("drag", Reference);
   ASSERT_GT(cases.size(), 50u);
   for (const ReferenceCase& c : cases)
   {
      const auto& in = c.in;
      // A drag case extends the common inputs: scale in in[9..11], the press in in[12..16] and the
      // dragged position in in[17..21].
      Gizmo* g = place(in, Point3F(F32(in[9]), F32(in[10]), F32(in[11])));
      const MouseEvent3D down = event(in, 12), moved = event(in, 17);
      // The hover picks the handle that the press then grabs; the press by itself must leave the
      // gizmo undirtied.
      g->on3DMouseMove(down);
      g->on3DMouseDown(down);
      ASSERT_EQ(g->getSelectedAxis(), S32(c.out[0])) << describe(in);
      EXPECT_FALSE(g->mDirty);
      g->on3DMouseDragged(moved);
      const std::string what = "mode " + std::to_string(S32(in[7])) + " handle " + std::to_string(S32(c.out[0])) +
                               ": " + describe(in);
      // The expected values follow the handle in out[0]: transform in 1 to 16, offset in 17 to 19,
      // scale in 20 to 22, delta scale in 23 to 25 and angle in 26.
      expectMatrixNear(g->getTransform(), c.out, 1, 2e-3, what);
      for (U32 i = 0; i < 3; ++i)
      {
         // The tolerance grows with the expected value: 0.002 around 0, but 0.022 around 10.
         EXPECT_NEAR(g->getOffset()[i], c.out[17 + i], 2e-3 * (1 + std::fabs(c.out[17 + i]))) << what;
         EXPECT_NEAR(g->getScale()[i], c.out[20 + i], 1e-3 * (1 + std::fabs(c.out[20 + i]))) << what;
         EXPECT_NEAR(g->getDeltaScale()[i], c.out[23 + i], 1e-3 * (1 + std::fabs(c.out[23 + i]))) << what;
         EXPECT_GE(g->getScale()[i], 0.01f - 1e-7f) << what;
      }
      EXPECT_NEAR(g->getDeltaAngle(), c.out[26], 1e-4 * (1 + std::fabs(c.out[26]))) << what;
      EXPECT_TRUE(g->mDirty) << what;
   }
}

TEST_F(GizmoTest, ScaleAlwaysUsesTheObjectsAxes)
{
   // The object is turned 0.4 about z while the alignment asks for world axes, so the two answers
   // differ; flags of -1 set every bit.
   const std::vector<double> in = {1, 2, 0.5, 0, 0, 0.4, 0 /* World */, ScaleMode, -1};
   Gizmo* g = place(in);
   const MatrixF object(Point3F(0, 0, 0.4f));
   for (S32 column : {0, 1, 2})
      EXPECT_LT((g->getTransform().getColumn3F(column) - object.getColumn3F(column)).len(), 1e-6);

   // Back to moving in world axes, the gizmo turns to the world.
   profile->mode = MoveMode;
   // The gizmo takes up the new mode's axes here; its position has to survive the turn.
   g->updateAlignment(false);
   EXPECT_LT((g->getTransform().getColumn3F(0) - Point3F(1, 0, 0)).len(), 1e-6);
   EXPECT_EQ(g->getPosition(), Point3F(1, 2, 0.5f));
}

TEST_F(GizmoTest, AModeChangeDuringADragEndsIt)
{
   const std::vector<double> in = {1, 2, 0.5, 0, 0, 0, 0, MoveMode, -1};
   Gizmo* g = place(in);
   // Down on the X axis, 0.6 of the way out: the gizmo spans 100 of the 400 pixels a unit at unit distance.
   const F32 length = (Point3F(1, 2, 0.5f) - camera.getPosition()).len() * 100.0f / 400.0f;
   const Point3F onAxis = Point3F(1, 2, 0.5f) + Point3F(length * 0.6f, 0, 0);
   MouseEvent3D down;
   down.pos = camera.getPosition();
   down.vec = onAxis - down.pos;
   down.vec.normalize();
   g->on3DMouseMove(down);
   g->on3DMouseDown(down);
   ASSERT_EQ(g->getSelectedAxis(), 0);
   profile->mode = RotateMode;
   MouseEvent3D moved = down;
   // A live move drag would carry the gizmo about one unit along x, so the unchanged position
   // below shows that this drag was dropped.
   moved.vec = onAxis + Point3F(1, 0, 0) - down.pos;
   moved.vec.normalize();
   g->on3DMouseDragged(moved);
   EXPECT_FALSE(g->isDragging());
   EXPECT_EQ(g->getSelectedAxis(), -1);
   EXPECT_FALSE(g->mDirty);
   EXPECT_EQ(g->getPosition(), Point3F(1, 2, 0.5f));
}

TEST_F(GizmoTest, AProfileWithoutItsFontIsNotRegistered)
{
   Con::setVariable("$GUI::fontCacheDirectory", host("nofonts").c_str());
   ConsoleCapture capture;
   eval("new GizmoProfile(Fontless) {};");
   EXPECT_EQ(Sim::findObject("Fontless"), nullptr);
   EXPECT_TRUE(capture.contains("GizmoProfile::onAdd - failed to load font!"));

   // Registration fails, so the object is freed with plain delete and not with deleteObject.
   auto* orphan = new Gizmo;
   EXPECT_FALSE(orphan->registerObject()) << "a gizmo needs a profile";
   delete orphan;
}

TEST_F(GizmoTest, WithoutTheMoveFlagTheMoveGizmoDrawsGreyAxes)
{
   // Drawn through the device's current view: the same frame as the picking cases.
   device->setViewport(RectI(0, 0, 640, 480));
   device->setProjectionMatrix(projection);
   device->setWorldMatrix(view);
   // Returns the first colour of each two-point line list that starts at the gizmo's centre, in
   // drawing order, which leaves out the gizmo's other shapes.
   auto axisColours = [this](S32 flags) {
      Gizmo* g = place({1, 2, 0.5, 0, 0, 0, 0, MoveMode, double(flags)});
      device->draws.clear();
      g->renderGizmo(camera);
      std::vector<U32> colours;
      for (const Draw& d : device->draws)
         if (d.type == GFXLineList && d.points.size() == 2 && d.points[0] == Point3F(1, 2, 0.5f))
            colours.push_back(d.colours[0]);
      return colours;
   };
   const U32 grey = packVertexColor(ColorI(170, 170, 170, 255));
   const std::vector<U32> coloured = axisColours(-1);
   ASSERT_EQ(coloured.size(), 3u);
   EXPECT_EQ(coloured[0], packVertexColor(ColorI(255, 0, 0, 255)));
   EXPECT_EQ(coloured[1], packVertexColor(ColorI(0, 255, 0, 255)));
   EXPECT_EQ(coloured[2], packVertexColor(ColorI(0, 0, 255, 255)));
   // Clearing a single bit of -1 leaves the other flags on, so the grey comes from that flag
   // alone.
   EXPECT_EQ(axisColours(-1 & ~GizmoProfile::CanTranslate), std::vector<U32>(3, grey));
   EXPECT_EQ(axisColours(-1 & ~GizmoProfile::CanTranslateY)[1], grey) << "one axis off";
}
