// The 3D view through a subclass with a scripted camera that records what its world drawing sees: the
// frustum, viewport and matrices (and what the scene graph and the post effects were handed) against numpy
// from the view's steps; a partial redraw's sub-frustum; project and unproject; the reflection shares of
// the awake, visible views; the depth-only clear; the frame counter; no camera or no area, only children.
#include "../canvasTestFixture.h"
#include "gui/3d/guiTSControl.h"
#include "sceneGraph/postFx/postEffectManager.h"
#include "sceneGraph/reflectionManager.h"
#include "sceneGraph/reflector.h"
#include "sceneGraph/sceneGraph.h"
#include "support/manualTimer.h"

#include <map>
#include <sstream>

using namespace guitest;
using namespace pcD3D9Test;

namespace
{
   /// A 3D view whose camera the test sets and whose world drawing records the device state.
   class ScriptedView : public GuiTSCtrl
   {
   public:
      // One snapshot of the device as renderWorld finds it. The tests read it after the frame,
      // when later drawing may have changed the device's state.
      struct Seen
      {
         RectI update;
         // Left, right, bottom, top, near, far. The partial redraw test relies on index 2 being
         // the negative bottom edge and index 3 the positive top edge.
         F32 frustum[6] = {};
         bool ortho = false;
         RectI viewport;
         MatrixF world, projection;
         S32 reflectionsUpdated = 0;
      };
      CameraQuery camera;
      bool hasCamera = true;
      std::vector<Seen> seen;

      // Overwrites the whole query with the test's camera. With hasCamera false the query is left
      // untouched and the refusal is returned, which is how the last test makes a view without a
      // camera.
      bool processCameraQuery(CameraQuery* query) override
      {
         if (hasCamera)
            *query = camera;
         return hasCamera;
      }
      void renderWorld(const RectI& updateRect) override
      {
         GFXDevice* device = GFXDevice::get();
         Seen s;
         s.update = updateRect;
         device->getFrustum(&s.frustum[0], &s.frustum[1], &s.frustum[2], &s.frustum[3], &s.frustum[4], &s.frustum[5],
                            &s.ortho);
         s.viewport = device->getViewport();
         s.world = device->getWorldMatrix();
         s.projection = device->getProjectionMatrix();
         // The counter is one console variable shared by the views, so it has to be read inside
         // this view's drawing: a later view in the same frame may overwrite it. The -1 stands for
         // a variable that was not set.
         s.reflectionsUpdated = Con::getIntVariable("$Reflect::numUpdated", -1);
         // Appending rather than overwriting lets the tests tell from the size whether the world
         // was drawn once, twice or not at all.
         seen.push_back(s);
      }
   };

   /// The reflection budget's clock, moved only by the reflectors' updates.
   using testsupport::ManualTimer;

   /// A reflector that always wants an update and spends a millisecond of the manager's clock on each.
   class MillisecondReflector : public ReflectorBase
   {
   public:
      // Registered for exactly as long as it lives, so the manager keeps no pointer to a destroyed
      // reflector. The reflection test must therefore destroy its reflectors while the manager
      // still exists.
      explicit MillisecondReflector(ManualTimer* timer) : mTimer(timer)
      {
         ReflectionManager::get()->registerReflector(this);
      }
      ~MillisecondReflector() override { ReflectionManager::get()->unregisterReflector(this); }
      F32 calcScore(const ReflectUpdateParams&) override
      {
         // The same score for all reflectors, so none outranks another and the number of updates
         // depends on the time budget alone.
         score = 1.0f;
         return score;
      }
      void updateReflection(const ReflectUpdateParams&) override { mTimer->advance(1); }

   private:
      // Borrowed: the manager owns the timer, so the reflectors must be gone before the test
      // replaces it.
      ManualTimer* mTimer;
   };

   class TSViewTest : public CanvasTest
   {
   protected:
      void SetUp() override
      {
         CanvasTest::SetUp();
         // A skip in the base SetUp returns from that function only. Without this check the canvas
         // would still be made in a skipped test.
         if (IsSkipped())
            return;
         Con::setVariable("$pref::Video::mode", "640 480 false 32 60 0");
         // addView looks this profile up by name, so it has to exist before the first view is
         // added.
         eval("new GuiControlProfile(Bare) { border = 0; opaque = 0; };");
         ASSERT_NE(makeCanvas(), nullptr);
         ASSERT_NE(window(), nullptr);
         eval("new GuiControl(Content) { profile = Bare; }; Canvas.setContent(Content);");
         SceneGraph::createGameSceneGraphs();
      }

      void TearDown() override
      {
         // Undone in the reverse order of SetUp: the scene graphs go before the canvas fixture.
         // gtest runs TearDown after a skipped SetUp too, so this call is also reached when no
         // scene graphs were created.
         SceneGraph::destroyGameSceneGraphs();
         CanvasTest::TearDown();
      }

      // The script in fields addresses the view by its name, so it runs after registration, and
      // before the view joins Content, so that the fields are set by the time it becomes part of
      // the canvas. The name used in fields must match the name argument.
      ScriptedView* addView(const char* name, const RectI& bounds, const char* fields = "")
      {
         auto* view = new ScriptedView;
         EXPECT_TRUE(view->registerObjectNamed(name));
         view->setControlProfile(object<GuiControlProfile>("Bare"));
         eval(fields);
         object("Content")->addObject(view);
         view->resize(bounds.point, bounds.extent);
         return view;
      }

      static std::vector<double> values(const MatrixF& m)
      {
         std::vector<double> out;
         for (U32 i = 0; i < 16; ++i)
            out.push_back(m[i]);
         return out;
      }
   };

   // The tolerance is absolute near zero and relative for large values: with 1e-5, an expected 300
   // allows 1e-5 * 301, about 0.003. A size mismatch ends this helper but not the calling test.
   void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance,
                   const std::string& what)
   {
      ASSERT_EQ(actual.size(), expected.size()) << what;
      for (size_t i = 0; i < actual.size(); ++i)
         EXPECT_NEAR(actual[i], expected[i], tolerance * (1.0 + std::fabs(expected[i]))) << what << " [" << i << "]";
   }

   /// numpy's lines for one case, by key (repeated keys in order).
   typedef std::multimap<std::string, std::vector<double>> Reference;
   // An "end" line closes the current case and opens the next, so text with two "end" lines leaves
   // three entries, the last of them empty. Lines after the final "end" are lost with that entry.
   std::vector<Reference> parse(const std::string& text)
   {
      std::vector<Reference> cases(1);
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);)
      {
         std::istringstream f(line);
         std::string key;
         f >> key;
         if (key == "end")
         {
            cases.emplace_back();
            continue;
         }
         std::vector<double> v;
         for (double x; f >> x;)
            v.push_back(x);
         cases.back().emplace(key, v);
      }
      // Drops the entry opened by the last "end"; without this the case count would be one too
      // high.
      cases.pop_back();
      return cases;
   }

   // A missing key gives an empty vector, which expectNear then reports as a size mismatch.
   std::vector<double> first(const Reference& r, const std::string& key)
   {
      auto it = r.find(key);
      return it == r.end() ? std::vector<double>() : it->second;
   }
}

// Works in two passes. The first draws each case, stores what was seen and answered, and adds a
// line to the input; the second compares it all with the output of a single Python run. Index i
// ties a case, its frame, its answers and its reference together.
TEST_F(TSViewTest, TheFrameMatchesTheViewsStepsAndProjectsBothWays)
{
   const struct
   {
      const char* fields;
      F32 nearPlane, farPlane, fov;
      bool ortho;
      // These repeat the numbers set by the script in fields, because the reference receives
      // numbers and not the script. Change both together.
      F32 force, zrot;
      Point3F position, euler;
   } cases[] = {
      {"", 0.1f, 100.0f, 1.2f, false, 0.0f, 0.0f, {1, 2, 3}, {0.2f, 0.0f, 0.7f}},
      {"View.forceFOV = 60;", 0.5f, 300.0f, 1.2f, false, 60.0f, 0.0f, {-4, 10, 2}, {-0.3f, 0.1f, -2.0f}},
      {"View.forceFOV = -40;", 0.5f, 300.0f, 1.2f, false, -40.0f, 0.0f, {0, 0, 0}, {0, 0, 0}},
      {"View.cameraZRot = 30;", 1.0f, 50.0f, 0.9f, false, 0.0f, 30.0f, {3, -2, 5}, {0.0f, 0.0f, 1.0f}},
      {"View.cameraZRot = -75; View.forceFOV = 20;", 1.0f, 50.0f, 0.9f, false, 20.0f, -75.0f, {0, 1, 0}, {0.4f, 0, 0}},
      {"", 0.1f, 50.0f, 5.0f, true, 0.0f, 0.0f, {2, -8, 1}, {-0.1f, 0.0f, 0.3f}},
   };
   const char* worldPoints = "2 12 3;-1 20 5;4 8 1;0 -30 0";
   // With the bounds below, 200 150 is the centre of the view (40 + 160, 30 + 120), 360 270 its
   // bottom right corner and 41 31 a point just inside the top left.
   const char* screenPoints = "100 100 0;200 150 0.5;360 270 1;41 31 0.25";
   const RectI bounds(40, 30, 320, 240);

   std::string input;
   std::vector<RectI> updates;
   std::vector<ScriptedView::Seen> frames;
   std::vector<std::vector<std::string>> answers;
   std::vector<std::vector<double>> radii;
   for (const auto& c : cases)
   {
      ScriptedView* view = addView("View", bounds, c.fields);
      view->camera.nearPlane = c.nearPlane;
      view->camera.farPlane = c.farPlane;
      view->camera.fov = c.fov;
      view->camera.orthographic = c.ortho;
      view->camera.cameraMatrix = MatrixF(c.euler, c.position);
      frame();
      ASSERT_EQ(view->seen.size(), 1u) << c.fields;
      const ScriptedView::Seen& s = view->seen.front();
      // A copy, since s refers into the view, which is deleted at the end of this round.
      frames.push_back(s);
      // What the scene graph and the post effects were handed are the frame's own matrices.
      EXPECT_EQ(gClientSceneGraph->getViewProjection(), s.projection);
      // The size is that of the view, not of the canvas around it.
      EXPECT_EQ(gClientSceneGraph->getDisplayTargetWidth(), 320);
      EXPECT_EQ(gClientSceneGraph->getDisplayTargetHeight(), 240);
      EXPECT_EQ(PostEffectManager::get().getFrameMatrices(false).worldToCamera, s.world);
      EXPECT_EQ(PostEffectManager::get().getFrameMatrices(false).cameraToScreen, s.projection);
      EXPECT_EQ(view->getSavedWorldMatrix(), s.world);
      EXPECT_EQ(view->getSavedViewport(), s.update);
      EXPECT_EQ(s.viewport, s.update);
      EXPECT_EQ(s.ortho, c.ortho);

      // Answers are stored by position: 0 to 3 project, 4 to 7 unproject, 8 the scale, 9 the
      // distance. The points must be those of worldPoints and screenPoints, in the same order.
      std::vector<std::string> answer;
      for (const char* p : {"2 12 3", "-1 20 5", "4 8 1", "0 -30 0"})
         answer.push_back(eval(std::string("return View.project(\"") + p + "\");"));
      for (const char* p : {"100 100 0", "200 150 0.5", "360 270 1", "41 31 0.25"})
         answer.push_back(eval(std::string("return View.unproject(\"") + p + "\");"));
      answer.push_back(eval("return View.getWorldToScreenScale();"));
      answer.push_back(eval("return View.calculateViewDistance(1);"));
      answers.push_back(answer);
      // The distances are an ordinary one, zero and a negative one; the last two must both end at
      // the lower limit.
      radii.push_back(
         {view->projectedRadius(10.0f, 2.0f), view->projectedRadius(0.0f, 2.0f), view->projectedRadius(-5.0f, 2.0f)});

      char line[512];
      // Nine significant digits bring a 32-bit float back exactly, so Python starts from the
      // view's own values. The literal 320 240 40 30 is the extent and then the position of
      // bounds, and has to follow it.
      std::snprintf(line, sizeof(line),
                    "%.9g %.9g %.9g %d %.9g %.9g 320 240 40 30 %d %d %d %d %.9g %.9g %.9g %.9g %.9g %.9g", c.nearPlane,
                    c.farPlane, c.fov, c.ortho ? 1 : 0, c.force, c.zrot, s.update.point.x, s.update.point.y,
                    s.update.extent.x, s.update.extent.y, c.position.x, c.position.y, c.position.z, c.euler.x,
                    c.euler.y, c.euler.z);
      input += std::string(line) + " | " + worldPoints + " | " + screenPoints + "\n";
      // Frees the name "View" for the next case. The reference s is dead from here on.
      eval("View.delete();");
   }

   const ToolResult numpy = runTool({pythonPath(), sourcePath("gui/3d/tsViewReference.py")}, input);
   ASSERT_EQ(numpy.exitCode, 0) << numpy.output;
   const std::vector<Reference> expected = parse(numpy.output);
   // Guards the loop below, which indexes expected with the frame's number.
   ASSERT_EQ(expected.size(), frames.size());
   auto numbers = [](const std::string& text)
   {
      std::vector<double> v;
      std::istringstream in(text);
      for (double x; in >> x;)
         v.push_back(x);
      return v;
   };
   for (size_t i = 0; i < frames.size(); ++i)
   {
      const std::string what = cases[i].fields[0] ? cases[i].fields : (cases[i].ortho ? "orthographic" : "plain");
      const ScriptedView::Seen& s = frames[i];
      expectNear(std::vector<double>(s.frustum, s.frustum + 6), first(expected[i], "frustum"), 1e-5, what + " frustum");
      expectNear(values(s.world), first(expected[i], "world"), 1e-5, what + " world");
      expectNear(values(s.projection), first(expected[i], "proj"), 1e-4, what + " projection");
      auto projected = expected[i].equal_range("project");
      // k runs on through both loops, so it reaches 8 after four project and four unproject lines
      // and then points at the scale, with the distance at k + 1. A multimap keeps equal keys in
      // insertion order, so the k-th line belongs to the k-th point.
      size_t k = 0;
      for (auto it = projected.first; it != projected.second; ++it, ++k)
         expectNear(numbers(answers[i][k]), it->second, 1e-4, what + " project " + std::to_string(k));
      auto unprojected = expected[i].equal_range("unproject");
      for (auto it = unprojected.first; it != unprojected.second; ++it, ++k)
         expectNear(numbers(answers[i][k]), it->second, 1e-3, what + " unproject " + std::to_string(k));
      expectNear(numbers(answers[i][k]), first(expected[i], "scale"), 1e-4, what + " scale");
      expectNear(numbers(answers[i][k + 1]), first(expected[i], "distance"), 1e-4, what + " distance");
      // About how many pixels a sphere spans: the radius over the distance in the frame's scale, the
      // distance never taken below 0.001.
      const double scaleY = first(expected[i], "scale")[1];
      // Radius 2 at distance 10 gives 0.2 of the scale; at distance 0 the limit gives 2 / 0.001,
      // or 2000 times the scale, hence the wider tolerance there.
      EXPECT_NEAR(radii[i][0], 2.0 / 10.0 * scaleY, 1e-4 * std::fabs(scaleY)) << what;
      EXPECT_NEAR(radii[i][1], 2.0 / 0.001 * scaleY, 1e-4 * 2000 * std::fabs(scaleY)) << what;
      EXPECT_NEAR(radii[i][2], radii[i][1], 1e-6 * std::fabs(radii[i][1])) << what;
   }
}

TEST_F(TSViewTest, APartialRedrawRendersTheMatchingPartOfTheFrustumAndClearsOnlyDepth)
{
   ScriptedView* view = addView("View", RectI(0, 0, 320, 240));
   view->camera.nearPlane = 1.0f;
   view->camera.farPlane = 100.0f;
   view->camera.fov = 1.0f;
   GFXDevice* device = GFXDevice::get();
   device->setActiveRenderTarget(window()->getGFXTarget());
   // Discards the calls logged so far, so that the one Clear expected below comes from this
   // onRender.
   session().takeCalls();
   view->onRender(Point2I(0, 0), RectI(160, 0, 160, 240));
   ASSERT_EQ(view->seen.size(), 1u);
   // Half the width of the near plane: near 1 times the tangent of half the field of view, about
   // 0.546. The full view spans -w to w over 320 pixels, so an update starting at pixel 160 has
   // its left edge at 0. The height follows the aspect, 0.546 * 240 / 320, about 0.41.
   const F32 w = 1.0f * std::tan(0.5f);
   EXPECT_NEAR(view->seen[0].frustum[0], 0.0f, 1e-6);
   EXPECT_NEAR(view->seen[0].frustum[1], w, 1e-6);
   EXPECT_NEAR(view->seen[0].frustum[3], w * 240.0f / 320.0f, 1e-6);
   EXPECT_NEAR(view->seen[0].frustum[2], -w * 240.0f / 320.0f, 1e-6);
   const std::vector<std::string> clears = callsWith(session().takeCalls(), "Clear(");
   ASSERT_EQ(clears.size(), 1u);
   EXPECT_NE(clears[0].find("ZBUFFER"), std::string::npos) << clears[0];
   EXPECT_EQ(clears[0].find("TARGET"), std::string::npos) << "the colour target is kept: " << clears[0];
   EXPECT_EQ(clears[0].find("STENCIL"), std::string::npos) << clears[0];
}

TEST_F(TSViewTest, ReflectionSharesComeFromTheAwakeVisibleViewsPrioritiesAndPriorityZeroNeverUpdates)
{
   auto* timer = new ManualTimer;
   ReflectionManager::get()->setTimer(timer); // the manager owns it
   std::vector<std::unique_ptr<MillisecondReflector>> reflectors;
   // Twelve is more than the eleven updates the largest budget below allows, so it is the time
   // that runs out and not the reflectors.
   for (int i = 0; i < 12; ++i)
      reflectors.push_back(std::make_unique<MillisecondReflector>(timer));

   // Added first and so drawn first: it has to see the -1 set before the frame, not a count left
   // by another view.
   ScriptedView* never = addView("Never", RectI(0, 0, 10, 10), "Never.reflectPriority = 0;");
   ScriptedView* one = addView("One", RectI(10, 0, 10, 10));
   ScriptedView* three = addView("Three", RectI(20, 0, 10, 10), "Three.reflectPriority = 3;");
   ScriptedView* hidden = addView("Hidden", RectI(30, 0, 10, 10), "Hidden.reflectPriority = 4;");
   hidden->setVisible(false);
   auto* asleep = new ScriptedView; // never woken: counts for nothing
   ASSERT_TRUE(asleep->registerObject());
   asleep->setDataField(StringTable::insert("reflectPriority"), nullptr, "8");
   // Never, One, Three and Hidden. The list holds the awake views, hidden ones included;
   // visibility matters only for the shares, where the priorities add up to 0 + 1 + 3 = 4.
   EXPECT_EQ(GuiTSCtrl::getActiveViews().size(), 4u);

   Con::setIntVariable("$Reflect::numUpdated", -1);
   frame();
   ASSERT_EQ(never->seen.size(), 1u);
   ASSERT_EQ(one->seen.size(), 1u);
   ASSERT_EQ(three->seen.size(), 1u);
   EXPECT_TRUE(hidden->seen.empty());
   // A share s buys 10 s ms (whole ms) of a millisecond each: the updates go on until more has passed.
   EXPECT_EQ(never->seen[0].reflectionsUpdated, -1) << "priority 0 asks for no update";
   // A quarter of 10 ms is 2.5, cut to 2. After two updates 2 ms have passed, which is not yet
   // more than 2, so a third one runs.
   EXPECT_EQ(one->seen[0].reflectionsUpdated, 3) << "1 of 4: 2 ms";
   EXPECT_EQ(three->seen[0].reflectionsUpdated, 8) << "3 of 4: 7 ms";

   // A view that sleeps leaves the sum.
   eval("GuiGroup.add(Never); GuiGroup.add(Three);");
   // One and Hidden remain. Hidden still adds nothing to the sum, so One has the whole share.
   EXPECT_EQ(GuiTSCtrl::getActiveViews().size(), 2u);
   one->seen.clear();
   frame();
   ASSERT_EQ(one->seen.size(), 1u);
   EXPECT_EQ(one->seen[0].reflectionsUpdated, 11) << "alone: the whole 10 ms";
   // It was never added to a parent, so the test deletes it itself.
   asleep->deleteObject();
   // The reflectors go first, as they hold a pointer to the timer that the manager gives up on the
   // next line.
   reflectors.clear();
   ReflectionManager::get()->setTimer(nullptr);
}

TEST_F(TSViewTest, WithoutACameraOrAnAreaOnlyTheChildrenAreDrawnAndNothingIsCounted)
{
   ScriptedView* view = addView("View", RectI(0, 0, 100, 80));
   eval("new GuiControl(Overlay) { profile = Bare; }; View.add(Overlay);");
   const S32 before = GuiTSCtrl::getFrameCount();
   // The counterpart to the cases below: with a camera and an area, one frame of one view raises
   // the counter by exactly one, in C++ and in the script variable alike.
   frame();
   EXPECT_EQ(GuiTSCtrl::getFrameCount(), before + 1);
   EXPECT_EQ(eval("return $TSControl::frameCount;"), std::to_string(before + 1));

   // Counts its own draws, which shows whether the view still passes the drawing on to its
   // children.
   struct OverlayProbe : GuiControl
   {
      S32 renders = 0;
      void onRender(Point2I offset, const RectI& update) override
      {
         ++renders;
         GuiControl::onRender(offset, update);
      }
   };
   auto* probe = new OverlayProbe;
   ASSERT_TRUE(probe->registerObject());
   view->addObject(probe);
   const struct
   {
      bool camera;
      Point2I extent;
   } cases[] = {
      {false, {100, 80}},
      {true, {0, 80}},
      {true, {100, 0}},
   };
   for (const auto& c : cases)
   {
      view->hasCamera = c.camera;
      // Lowered before the resize, so that a minimum size cannot keep the zero width or height
      // from taking effect.
      view->setMinExtent(Point2I(0, 0));
      view->resize(Point2I(0, 0), c.extent);
      view->seen.clear();
      probe->renders = 0;
      session().takeCalls();
      const S32 count = GuiTSCtrl::getFrameCount();
      // Straight to the view: a zero extent leaves it no clip rectangle in its parent's drawing.
      GFXDevice::get()->setActiveRenderTarget(window()->getGFXTarget());
      view->onRender(Point2I(0, 0), RectI(0, 0, 100, 80));
      EXPECT_TRUE(view->seen.empty()) << c.camera << " " << c.extent.x << " " << c.extent.y;
      EXPECT_EQ(probe->renders, 1);
      EXPECT_EQ(GuiTSCtrl::getFrameCount(), count);
      // The view must give up before its depth clear, not just before the world drawing.
      EXPECT_TRUE(callsWith(session().takeCalls(), "Clear(").empty());
   }
}
