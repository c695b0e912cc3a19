// The shape editor's preview: its orbit camera and fit to the shape against numpy, wheel zoom, the play
// range on cyclic and one-shot sequences (and a range of no width), node picking by 16-pixel squares
// nearest first, deselecting on empty space, gizmo moves and turns of a node with "onEditNodeTransform",
// the Ctrl key's rotate mode, and the warnings for a missing shape and slider.
#include "editorTestFixture.h"
#include "gui/controls/guiSliderCtrl.h"
#include "math/mAngAxis.h"
#include "platform/event.h"
#include "platform/platformTime.h"
#include "support/numpyReference.h"
#include "ts/tsShapeInstance.h"
#include "ts/tsThread.h"
#include "worldEditor/guiShapeEdPreview.h"

#include <fstream>
#include <sstream>

using namespace editortest;

namespace
{
   /// The orbit camera's view direction at its start (yaw 3.9, no pitch).
   const Point3F StartForward(-0.687766228f, -0.725932239f, 0.0f);
   /// The centre of the test shape's bounds.
   const Point3F Centre(1.0f, 0.0f, 2.0f);

   class ShapePreviewTest : public EditorTest
   {
   protected:
      /// A shape file of boxes written by the shape-file tests' writer; its path.
      std::string writeShape(const char* name, const std::string& description)
      {
         const ToolResult made =
            runTool({guitest::pythonPath(), guitest::sourcePath("ts/shapeFiles.py"), "box-shape", description});
         EXPECT_EQ(made.exitCode, 0) << description;
         const std::string path = host(name);
         std::ofstream(path, std::ios::binary) << made.output;
         return path;
      }

      /// The preview on a shape with bounds (-1 -2 0) to (3 2 4) and two nodes on the start camera's line of
      /// sight through the centre, one nearer than the centre and one farther.
      GuiShapeEdPreview* makePreview()
      {
         auto at = [](const Point3F& p)
         {
            char text[96];
            dSprintf(text, sizeof(text), "[%.7g, %.7g, %.7g]", p.x, p.y, p.z);
            return std::string(text);
         };
         const std::string shape = writeShape(
            "nodes.dts", R"({"details": [{"name": "detail2", "box": [-1, -2, 0, 3, 2, 4], "size": 2}],)"
                         R"( "nodes": [{"name": "near", "at": )" +
                            at(Centre - StartForward) + R"(}, {"name": "far", "at": )" + at(Centre + StartForward) +
                            R"(}], "sequences": [{"name": "spin", "cyclic": true}, {"name": "once"}]})");
         preview = makeView<GuiShapeEdPreview>("GuiShapeEdPreview", "Preview");
         if (!preview)
            return nullptr;
         preview->awaken();
         eval("function Preview::onNodeSelected(%this, %i) { $log = $log @ \"selected \" @ %i @ \";\"; }"
              "function Preview::onEditNodeTransform(%this, %n, %t) { $log = $log @ %n @ \": \" @ %t @ \";\"; }");
         if (!preview->setModel(shape.c_str()))
            return nullptr;
         return preview;
      }

      void frame()
      {
         device->draws.clear();
         preview->onRender(Point2I(0, 0), RectI(0, 0, preview->getWidth(), preview->getHeight()));
      }

      std::string takeLog()
      {
         std::string log = Con::getVariable("$log");
         Con::setVariable("$log", "");
         return log;
      }

      static GuiEvent at(S32 x, S32 y, U8 modifier = 0)
      {
         GuiEvent event;
         event.mousePoint.set(x, y);
         event.modifier = modifier;
         event.mouseClickCount = 1;
         return event;
      }

      Point2I screenOf(const Point3F& world)
      {
         Point3F screen;
         EXPECT_TRUE(preview->project(world, &screen));
         return Point2I(S32(std::lround(screen.x)), S32(std::lround(screen.y)));
      }

      GuiShapeEdPreview* preview = nullptr;
   };
}

TEST_F(ShapePreviewTest, TheOrbitCameraAndItsFitToTheShapeMatchNumpy)
{
   for (const ReferenceCase& c : referenceCases("preview", "worldEditor/shapePreviewReference.py"))
   {
      SCOPED_TRACE(::testing::Message() << "drag " << c.in[0] << " " << c.in[1] << " shift " << c.in[2]);
      ASSERT_NE(makePreview(), nullptr);
      preview->resize(Point2I(0, 0), Point2I(S32(c.in[9]), S32(c.in[10])));
      const U8 shift = c.in[2] != 0.0 ? 0x1 : 0;
      preview->onRightMouseDown(at(100, 100, shift));
      preview->onRightMouseDragged(at(100 + S32(c.in[0]), 100 + S32(c.in[1]), shift));
      preview->onRightMouseUp(at(100 + S32(c.in[0]), 100 + S32(c.in[1]), shift));
      frame();
      expectMatrixNear(preview->getLastCameraQuery().cameraMatrix, c.out, 0, 1e-5, "camera");
      EXPECT_NEAR(preview->getLastCameraQuery().fov, 0.785398163, 1e-6);

      preview->fitToShape();
      EXPECT_LT((preview->getOrbitPos() - Point3F(F32(c.out[16]), F32(c.out[17]), F32(c.out[18]))).len(), 1e-5f);
      EXPECT_NEAR(preview->getOrbitDistance(), c.out[19], 1e-4 * c.out[19]);
      preview->deleteObject();
   }
}

TEST_F(ShapePreviewTest, TheWheelZoomsByTheShapesSizeAndShiftZoomsFaster)
{
   // A shape of radius 100 zooms at 0.5 a wheel unit.
   const std::string big = writeShape("big.dts", R"({"details": [{"name": "detail2", "size": 2}],)"
                                                 R"( "bounds": [-60, -80, 0, 60, 80, 0]})");
   preview = makeView<GuiShapeEdPreview>("GuiShapeEdPreview", "Preview");
   ASSERT_NE(preview, nullptr);
   ASSERT_TRUE(preview->setModel(big.c_str()));
   ASSERT_NEAR(preview->getZoomSpeed(), 0.5f, 1e-6f);
   preview->setOrbitDistance(100.0f);

   GuiEvent wheel = at(10, 10);
   wheel.fval = 120.0f;
   EXPECT_TRUE(preview->onMouseWheelUp(wheel));
   EXPECT_NEAR(preview->getOrbitDistance(), 85.0f, 1e-4f);
   wheel.modifier = 0x1;
   EXPECT_TRUE(preview->onMouseWheelUp(wheel));
   EXPECT_NEAR(preview->getOrbitDistance(), 25.0f, 1e-4f);
   wheel.fval = -120.0f; // the amount counts without its sign
   EXPECT_TRUE(preview->onMouseWheelDown(wheel));
   EXPECT_NEAR(preview->getOrbitDistance(), 85.0f, 1e-4f);
}

TEST_F(ShapePreviewTest, PlayingKeepsThePositionInsideThePlayRange)
{
   const struct
   {
      const char* sequence;
      F32 seqIn, seqOut, start;
      U32 ms;
      F32 expected;
   } cases[] = {
      {"spin", 0.2f, 0.6f, 0.5f, 200, 0.3f}, // a cyclic sequence wraps back into the range
      {"once", 0.2f, 0.6f, 0.5f, 200, 0.6f}, // a one-shot one holds at the end
      {"once", 0.2f, 0.6f, 0.6f, 100, 0.6f}, // and stays there
      {"Spin", 0.2f, 0.6f, 0.1f, 100, 0.3f}, // from below the range it starts at its beginning (any case)
      {"spin", 0.0f, 0.0f, 0.0f, 200, 0.0f}, // a range of no width holds at its start
      {"spin", 0.5f, 0.3f, 0.5f, 100, 0.5f}, // as does a reversed one
   };
   ASSERT_NE(makePreview(), nullptr);
   for (const auto& c : cases)
   {
      SCOPED_TRACE(::testing::Message() << c.sequence << " " << c.seqIn << ".." << c.seqOut << " from " << c.start);
      eval(std::string("Preview.isPlaying = true; Preview.seqIn = ") + std::to_string(c.seqIn) +
           "; Preview.seqOut = " + std::to_string(c.seqOut) + "; Preview.setSequence(" + c.sequence + ");");
      TSThread* thread = preview->getThread();
      ASSERT_NE(thread, nullptr);
      frame();
      preview->getShapeInstance()->setPos(thread, c.start);
      Platform::advanceTime(c.ms);
      frame();
      EXPECT_NEAR(thread->getPos(), c.expected, 1e-4f);
      EXPECT_TRUE(std::isfinite(thread->getPos()));
   }

   // An unknown sequence stops playing.
   eval("Preview.setSequence(nothing);");
   EXPECT_EQ(preview->getThread(), nullptr);
   Platform::advanceTime(100);
   frame();
}

TEST_F(ShapePreviewTest, ASliderDrivesThePositionAndFollowsThePlay)
{
   ASSERT_NE(makePreview(), nullptr);
   eval("new GuiSliderCtrl(Slider) { range = \"0 2\"; value = 1; extent = \"100 20\"; };"
        "Preview.setSliderCtrl(Slider); Preview.setSequence(spin);");
   frame();
   EXPECT_NEAR(preview->getThread()->getPos(), 0.5f, 1e-5f) << "the slider's value over its width";

   eval("Preview.isPlaying = true; Preview.seqIn = 0; Preview.seqOut = 1;");
   Platform::advanceTime(250);
   frame();
   EXPECT_NEAR(preview->getThread()->getPos(), 0.75f, 1e-4f);
   EXPECT_NEAR(guitest::object<GuiSliderCtrl>("Slider")->getValue(), 1.5f, 1e-3f);

   ConsoleCapture capture;
   eval("Preview.setSliderCtrl(NoSuchSlider);");
   EXPECT_TRUE(capture.contains("Could not find GuiSliderCtrl: NoSuchSlider"));
}

TEST_F(ShapePreviewTest, ClicksPickTheNearestNodeInItsSquareAndEmptySpaceDeselects)
{
   ASSERT_NE(makePreview(), nullptr);
   frame();
   const Point2I centre = screenOf(Centre);
   takeLog();
   // Both nodes project onto the centre; the nearer one wins, within its square.
   EXPECT_EQ(preview->collideNode(centre), 1);
   EXPECT_EQ(preview->collideNode(centre + Point2I(5, -5)), 1);
   EXPECT_EQ(preview->collideNode(centre + Point2I(12, 0)), -1);

   preview->onMouseMove(at(centre.x + 3, centre.y));
   EXPECT_EQ(preview->getHighlightedNode(), 1);
   preview->onMouseDown(at(centre.x + 3, centre.y));
   preview->onMouseUp(at(centre.x + 3, centre.y));
   EXPECT_EQ(takeLog(), "selected 1;");
   EXPECT_EQ(preview->getSelectedNode(), 1);
   preview->onMouseDown(at(centre.x + 3, centre.y));
   preview->onMouseUp(at(centre.x + 3, centre.y));
   EXPECT_EQ(takeLog(), "") << "the same node again is no change";

   // Empty space far from the gizmo's handles.
   preview->getGizmoProfile()->mode = MoveMode;
   frame();
   preview->onMouseMove(at(20, 460));
   preview->onMouseDown(at(20, 460));
   preview->onMouseUp(at(20, 460));
   EXPECT_EQ(takeLog(), "selected -1;");
   EXPECT_EQ(preview->getSelectedNode(), -1);
}

TEST_F(ShapePreviewTest, AGizmoDragMovesTheSelectedNodeAndReportsItsTransform)
{
   ASSERT_NE(makePreview(), nullptr);
   frame();
   const Point2I centre = screenOf(Centre);
   preview->onMouseDown(at(centre.x, centre.y));
   preview->onMouseUp(at(centre.x, centre.y));
   ASSERT_EQ(preview->getSelectedNode(), 1);
   takeLog();
   frame(); // places and draws the gizmo on the node

   TSShapeInstance* instance = preview->getShapeInstance();
   const Point3F before = instance->nodeTransforms[1].getPosition();
   const F32 length = preview->getGizmo()->getWorldLength();
   const Point2I down = screenOf(before + Point3F(0.6f * length, 0, 0));
   const Point2I to = screenOf(before + Point3F(0.9f * length, 0, 0));
   preview->onMouseMove(at(down.x, down.y));
   preview->onMouseDown(at(down.x, down.y));
   preview->onMouseDragged(at(to.x, to.y));
   preview->onMouseUp(at(to.x, to.y));

   const Point3F after = instance->nodeTransforms[1].getPosition();
   EXPECT_NEAR(after.x - before.x, 0.3f * length, 0.05f * length);
   EXPECT_NEAR(after.y, before.y, 1e-4f);
   EXPECT_NEAR(after.z, before.z, 1e-4f);
   EXPECT_EQ(preview->getSelectedNode(), 1) << "a handle press does not pick";

   // The callback has the node's name and its seven numbers: position, then axis and angle.
   const std::string log = takeLog();
   ASSERT_EQ(log.rfind("near: ", 0), 0u) << log;
   std::istringstream numbers(log.substr(6));
   std::vector<F32> values;
   for (F32 v; numbers >> v;)
      values.push_back(v);
   ASSERT_EQ(values.size(), 7u) << log;
   EXPECT_NEAR(values[0], after.x, 1e-4f);
   EXPECT_NEAR(values[1], after.y, 1e-4f);
   EXPECT_NEAR(values[2], after.z, 1e-4f);
   EXPECT_NEAR(values[6], 0.0f, 1e-5f) << "no turn";

   // updateNodeTransforms gives the node back to the animation.
   eval("Preview.updateNodeTransforms();");
   frame();
   EXPECT_LT((instance->nodeTransforms[1].getPosition() - before).len(), 1e-5f);
}

TEST_F(ShapePreviewTest, CtrlHeldTurnsTheGizmoToRotate)
{
   ASSERT_NE(makePreview(), nullptr);
   GizmoProfile* profile = preview->getGizmoProfile();
   profile->mode = ScaleMode;
   preview->sleep();
   preview->awaken();
   EXPECT_EQ(profile->mode, MoveMode) << "waking sets Move";
   GuiEvent key;
   key.keyCode = S32(EngineKey::LeftControl);
   EXPECT_TRUE(preview->onKeyDown(key));
   EXPECT_EQ(profile->mode, RotateMode);
   EXPECT_TRUE(preview->onKeyUp(key));
   EXPECT_EQ(profile->mode, MoveMode);
   key.keyCode = S32(EngineKey::A);
   EXPECT_FALSE(preview->onKeyDown(key));
   EXPECT_EQ(profile->mode, MoveMode);
   EXPECT_NE(preview->getLight(), nullptr) << "made at the first wake";
}

TEST_F(ShapePreviewTest, AMissingShapeLeavesThePreviewEmpty)
{
   ASSERT_NE(makePreview(), nullptr);
   ConsoleCapture capture;
   EXPECT_FALSE(preview->setModel(host("missing.dts").c_str()));
   EXPECT_TRUE(capture.contains("GuiShapeEdPreview: Failed to load model " + host("missing.dts") +
                                ". Please check your model name and load a valid model."));
   EXPECT_EQ(preview->getShapeInstance(), nullptr);
   frame(); // draws nothing, and does not fail
   eval("Preview.setSequence(spin);");
   EXPECT_EQ(preview->getThread(), nullptr);
}

TEST_F(ShapePreviewTest, ARotateDragTurnsTheSelectedNodeInPlace)
{
   ASSERT_NE(makePreview(), nullptr);
   frame();
   const Point2I centre = screenOf(Centre);
   preview->onMouseDown(at(centre.x, centre.y));
   preview->onMouseUp(at(centre.x, centre.y));
   ASSERT_EQ(preview->getSelectedNode(), 1);
   GuiEvent ctrl;
   ctrl.keyCode = S32(EngineKey::LeftControl);
   preview->onKeyDown(ctrl);
   frame();
   takeLog();

   // The screen ring at 0.7 of the gizmo's length, dragged along its tangent.
   TSShapeInstance* instance = preview->getShapeInstance();
   const Point3F before = instance->nodeTransforms[1].getPosition();
   const Point2I ring(centre.x + 70, centre.y);
   preview->onMouseMove(at(ring.x, ring.y));
   ASSERT_NE(preview->getGizmo()->getSelectedAxis(), Gizmo::None);
   preview->onMouseDown(at(ring.x, ring.y));
   preview->onMouseDragged(at(ring.x, ring.y + 20));
   preview->onMouseUp(at(ring.x, ring.y + 20));
   preview->onKeyUp(ctrl);

   EXPECT_LT((instance->nodeTransforms[1].getPosition() - before).len(), 1e-4f) << "turned in place";
   // The gizmo turns by distance × pixels ÷ the world-to-screen scale × 0.01: about a thousandth here.
   const AngAxisF turn(instance->nodeTransforms[1]);
   const F32 expected = 4.0f * 20.0f / preview->getWorldToScreenScale().y * 0.01f;
   EXPECT_NEAR(std::fabs(turn.angle), expected, 0.1f * expected);
   const std::string log = takeLog();
   ASSERT_EQ(log.rfind("near: ", 0), 0u) << log;
   std::istringstream numbers(log.substr(6));
   std::vector<F32> values;
   for (F32 v; numbers >> v;)
      values.push_back(v);
   ASSERT_EQ(values.size(), 7u) << log;
   EXPECT_NEAR(values[6], turn.angle, 1e-5f);
}
