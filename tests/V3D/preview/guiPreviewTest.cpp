// The model views without drawing: the range of setSeq, the orbit distance's clamping, the camera
// matrix against previewReference.py, the mount matrix, the mouse's drag and wheel tables, the material
// preview's reset and light colours, setMount before setModel, and a control that lets clicks through.
#include "../../console/consoleCapture.h"
#include "../../gui/canvasPixels.h"
#include "../boxShapes.h"

#include "V3D/preview/guiMaterialPreview.h"
#include "V3D/preview/guiNoMouseCtrl.h"
#include "V3D/preview/guiObjectView.h"
#include "gui/3d/cameraQuery.h"
#include "gui/core/guiEvent.h"
#include "lighting/lightInfo.h"
#include "ts/tsShapeInstance.h"

#include <fstream>
#include <sstream>

using namespace guitest;

namespace
{
   // Fixture for the view tests. Before each test it writes three small shape files that the tests
   // load by path, and its helpers build views through script, make mouse events by hand and read
   // the numbers the Python reference prints.
   class GuiPreviewTest : public GuiTest
   {
   protected:
      void SetUp() override
      {
         GuiTest::SetUp();
         // A fatal failure in the base SetUp only returns from that function, so it has to be
         // asked for here before files are written into a setup that did not finish.
         if (HasFatalFailure())
            return;
         // The bounds reach 2 to either side of the origin in x and are flat in y and z, which
         // gives the radius of 2 the clamping test counts on. The two mount nodes stand at
         // different places so the mount test can tell them apart.
         shape("radius2.dts", R"({"details": [{"name": "detail2", "size": 2}], "bounds": [-2, 0, 0, 2, 0, 0],
                                  "nodes": [{"name": "mount0", "at": [1, 2, 3]}, {"name": "mount1", "at": [0, 0, 2]}]})");
         // A radius of 8 is above the largest orbit distance of 5, so here the two limits
         // contradict each other.
         shape("radius8.dts", R"({"details": [{"name": "detail2", "size": 2}], "bounds": [-8, 0, 0, 8, 0, 0]})");
         shape("weapon.dts", R"({"details": [{"name": "detail2", "size": 2}],
                                 "nodes": [{"name": "mountPoint", "at": [0.5, 0, 0.25]}]})");
      }
      // Binary mode keeps the bytes as boxshapes::write made them. The stream is a temporary, so
      // the file is closed at the end of the statement, before a test can load it.
      void shape(const char* name, const std::string& description)
      {
         std::ofstream(host(name), std::ios::binary) << boxshapes::write(description);
      }
      // Takes the script class name from T itself, so the object that is created and the type it
      // is looked up as cannot drift apart.
      template <class T> T* view(const char* name)
      {
         eval(std::string("new ") + T::getStaticClassRep()->getClassName() + "(" + name + ");");
         return object<T>(name);
      }
      static GuiEvent at(S32 x, S32 y, U8 modifier = 0)
      {
         GuiEvent event;
         event.mousePoint.set(x, y);
         event.modifier = modifier;
         return event;
      }
      // Stops at the first word that is not a number. Error text from the script therefore gives a
      // short list, which the caller catches by checking the size.
      static std::vector<F32> numbers(const std::string& text)
      {
         std::vector<F32> out;
         std::istringstream in(text);
         for (F32 v; in >> v;)
            out.push_back(v);
         return out;
      }
   };
}

TEST_F(GuiPreviewTest, SetSeqKeepsTheIndexOutsideItsRange)
{
   GuiObjectView* v = view<GuiObjectView>("View");
   ASSERT_NE(v, nullptr);
   eval("View.setSeq(6);");
   EXPECT_EQ(v->getAnimation(), 6);
   // The two nearest indices outside [0, 6], one on each side. Both must print the message and
   // leave the 6 set above in place.
   for (const char* index : {"7", "-1"})
   {
      ConsoleCapture capture;
      eval(std::string("View.setSeq(") + index + ");");
      EXPECT_TRUE(capture.contains(std::string("GuiObjectView: The index ") + index +
                                   " is outside the permissible range. Please specify an animation index in the "
                                   "range [0, 6]"))
         << index;
      EXPECT_EQ(v->getAnimation(), 6) << index;
   }
}

TEST_F(GuiPreviewTest, TheOrbitDistanceIsClampedAndTheMinimumWins)
{
   const struct
   {
      const char* model;
      const char* distance;
      // With radius 2 the range is [2, 5]: 100 falls to 5, 1 rises to 2 and 3.5 stays. With radius
      // 8 the lower limit wins: 100 is first cut to 5, then raised to 8, and even 6 becomes 8.
      F32 expected;
   } cases[] = {{"radius2", "100", 5}, {"radius2", "1", 2}, {"radius2", "3.5", 3.5f},
                {"radius8", "100", 8}, {"radius8", "1", 8},  {"radius8", "6", 8}};
   for (const char* cls : {"GuiObjectView", "GuiMaterialPreview"})
      for (const auto& c : cases)
      {
         SCOPED_TRACE(std::string(cls) + " " + c.model + " " + c.distance);
         eval(std::string("new ") + cls + "(View); View.setModel(\"" + host(std::string(c.model) + ".dts") +
              "\"); View.setOrbitDistance(" + c.distance + ");");
         const OrbitCamera& camera = std::string(cls) == "GuiObjectView"
                                        ? object<GuiObjectView>("View")->getCamera()
                                        : object<GuiMaterialPreview>("View")->getCamera();
         EXPECT_FLOAT_EQ(camera.orbitDistance, c.expected);
         // The name View is used again by the next case, so this one has to go first.
         eval("View.delete();");
      }
}

TEST_F(GuiPreviewTest, TheCameraLooksAtTheOrbitPointAsPythonWorksItOut)
{
   GuiObjectView* v = view<GuiObjectView>("View");
   eval("View.setModel(\"" + host("radius2.dts") + "\");");
   ASSERT_NE(v->getModel(), nullptr);
   // A left press turns only an active view that is awake.
   v->onMouseDown(at(100, 100));
   EXPECT_EQ(v->getMouseState(), GuiObjectView::None);
   // Both conditions for a left press are met here: the view is made active, and it wakes along
   // with Root on the next line.
   eval("new GuiControl(Root) { extent = \"400 300\"; }; Root.add(View); View.setActive(true);");
   object<GuiControl>("Root")->awaken();
   // Left drags turn, right drags zoom; each step since the last point.
   v->onMouseDown(at(100, 100));
   EXPECT_EQ(v->getMouseState(), GuiObjectView::Rotating);
   // The two drags add up to 30 + 20 = 50 across and -10 - 20 = -30 down, at 0.01 radians a pixel.
   // Measuring each from the press point would give 30 + 50 = 80 across and a turn of 0.8 instead
   // of 0.5.
   v->onMouseDragged(at(130, 90));
   v->onMouseDragged(at(150, 70));
   v->onMouseUp(at(150, 70));
   v->onRightMouseDown(at(10, 10));
   EXPECT_EQ(v->getMouseState(), GuiObjectView::Zooming);
   v->onRightMouseDragged(at(10, 60));
   v->onMouseDragged(at(999, 999)); // a left drag while zooming does nothing
   v->onRightMouseUp(at(10, 60));
   EXPECT_EQ(v->getMouseState(), GuiObjectView::None);
   EXPECT_FLOAT_EQ(v->getCamera().rotation.x, -0.3f);
   EXPECT_FLOAT_EQ(v->getCamera().rotation.z, 3.9f + 0.5f);
   // 50 pixels down at 0.01 a pixel take the distance from 5 to 5.5, past the limit of 5 that
   // setOrbitDistance keeps for this model.
   EXPECT_FLOAT_EQ(v->getCamera().orbitDistance, 5.5f) << "zooming is not clamped";

   CameraQuery query;
   ASSERT_TRUE(v->processCameraQuery(&query));
   EXPECT_FLOAT_EQ(query.nearPlane, 0.42f);
   EXPECT_FLOAT_EQ(query.farPlane, 2100.0f);
   EXPECT_FLOAT_EQ(query.fov, 45.0f);
   // The reference gets the state just checked: the turn of -0.3, the 3.9 + 0.5 = 4.4 and the
   // distance 5.5. A change to the drags above has to be carried over to these arguments.
   const std::vector<F32> expected = numbers(runTestPython(
      "V3D/preview/previewReference.py", {"camera", "-0.3", "4.4", "0", "0", "0", "5.5"}));
   // Fatal, because the loop below indexes sixteen values.
   ASSERT_EQ(expected.size(), 16u);
   // The reference prints the matrix row by row, so value 7 is compared with row 1, column 3.
   for (U32 i = 0; i < 16; ++i)
      EXPECT_NEAR(query.cameraMatrix(S32(i / 4), S32(i % 4)), expected[i], 1e-4f) << i;
}

TEST_F(GuiPreviewTest, TheMountedModelSitsItsMountPointOnTheMountNode)
{
   GuiObjectView* v = view<GuiObjectView>("View");
   ConsoleCapture capture;
   // No model is set yet, so there is no node to mount on. The call must report that and leave no
   // mounted model behind.
   eval("View.setMount(\"" + host("weapon.dts") + "\", 0);");
   EXPECT_TRUE(capture.contains("GuiObjectView::setMount - must set model first"));
   EXPECT_EQ(v->getMountedModel(), nullptr);

   eval("View.setModel(\"" + host("radius2.dts") + "\");");
   EXPECT_GE(v->getMountNode(), 0) << "mount0 is found on load";
   const struct
   {
      const char* point;
      // The node's position less the weapon's own mountPoint (0.5, 0, 0.25). Plain subtraction is
      // enough because no node is turned; mount1 at (0, 0, 2) gives (-0.5, 0, 1.75).
      Point3F expected;
   } cases[] = {{"0", {1 - 0.5f, 2, 3 - 0.25f}}, {"1", {-0.5f, 0, 2 - 0.25f}}};
   for (const auto& c : cases)
   {
      eval("View.setMount(\"" + host("weapon.dts") + "\", " + c.point + ");");
      ASSERT_NE(v->getMountedModel(), nullptr);
      // The node transforms are worked out by animate, so both shapes are animated before the
      // mount matrix is read from them.
      v->getModel()->animate();
      v->getMountedModel()->animate();
      const MatrixF mount = v->getMountMatrix();
      EXPECT_TRUE(mount.getForwardVector() == Point3F(0, 1, 0)) << "the nodes are not turned";
      EXPECT_NEAR(mount.getPosition().x, c.expected.x, 1e-5f) << c.point;
      EXPECT_NEAR(mount.getPosition().y, c.expected.y, 1e-5f) << c.point;
      EXPECT_NEAR(mount.getPosition().z, c.expected.z, 1e-5f) << c.point;
   }
   eval("View.setMount(\"" + host("weapon.dts") + "\", 5);");
   EXPECT_EQ(v->getMountNode(), -1) << "no node mount5: nothing is mounted";
}

TEST_F(GuiPreviewTest, TheMaterialPreviewsMouseTurnsPansZoomsAndMovesTheLight)
{
   GuiMaterialPreview* v = view<GuiMaterialPreview>("View");
   eval("new GuiControl(Root) { extent = \"400 300\"; }; Root.add(View);");
   // The light is made on wake; a view that is never woken has none.
   EXPECT_EQ(v->getLight(), nullptr);
   object<GuiControl>("Root")->awaken();
   ASSERT_NE(v->getLight(), nullptr);
   EXPECT_NEAR(v->getLight()->getDirection().y, 0.707f, 1e-3f);

   // Turning works although the view has not been made active, unlike panning further down. At
   // 0.01 a pixel, 10 across adds 0.1 to z and -20 down takes 0.2 from x.
   v->onRightMouseDown(at(0, 0));
   v->onRightMouseDragged(at(10, -20));
   v->onRightMouseUp(at(10, -20));
   EXPECT_FLOAT_EQ(v->getCamera().rotation.x, 0.5236f - 0.2f);
   EXPECT_FLOAT_EQ(v->getCamera().rotation.z, -0.5236f + 0.1f);

   const F32 distance = v->getCamera().orbitDistance;
   // Two notches up and one down leave one notch up, which brings the camera 0.1 nearer.
   v->onMouseWheelUp(at(0, 0));
   v->onMouseWheelUp(at(0, 0));
   v->onMouseWheelDown(at(0, 0));
   EXPECT_NEAR(v->getCamera().orbitDistance, distance - 0.1f, 1e-5f);

   const struct
   {
      U8 modifier;
      // With no modifier a pixel counts 0.04: 10 across gives -0.4 in x and 5 down gives 0.2 in z.
      // 0x01 cuts that to 0.01 a pixel, and 0x04 sends the vertical part to y instead of z.
      Point3F change; ///< of the light's direction before it is made unit, for a drag of (10, 5)
   } lights[] = {{0, {-0.4f, 0, 0.2f}}, {0x01, {-0.1f, 0, 0.05f}}, {0x04, {-0.4f, 0.2f, 0}}};
   for (const auto& c : lights)
   {
      // Each row starts from the same direction, so no row depends on the one before. The first
      // gives (-0.4, 1, 0.2) of length 1.095, which is (-0.365, 0.913, 0.183) when made unit.
      v->getLight()->setDirection(Point3F(0, 1, 0));
      v->onMouseDown(at(0, 0, c.modifier));
      v->onMouseDragged(at(10, 5, c.modifier));
      v->onMouseUp(at(10, 5));
      Point3F expected = Point3F(0, 1, 0) + c.change;
      expected.normalize();
      const Point3F got = v->getLight()->getDirection();
      EXPECT_NEAR(got.x, expected.x, 1e-4f) << int(c.modifier);
      EXPECT_NEAR(got.y, expected.y, 1e-4f) << int(c.modifier);
      EXPECT_NEAR(got.z, expected.z, 1e-4f) << int(c.modifier);
   }

   // Panning moves the orbit point along the camera's right and up axes at the next camera query, then
   // the pan starts again from nothing.
   CameraQuery query;
   // This query brings the camera's matrix and position up to date. They are copied below because
   // the query after the pan overwrites them.
   v->processCameraQuery(&query);
   const MatrixF before = v->getCamera().matrix;
   const Point3F orbit = v->getCamera().orbitPosition;
   // A pixel of pan grows with the distance from the orbit point, so at a distance of 5 it is 5 /
   // 20 * 0.04 = 0.01.
   const F32 step = (v->getCamera().position - orbit).len() / 20.0f * 0.04f;
   v->onMiddleMouseDown(at(0, 0));
   EXPECT_EQ(v->getMouseState(), GuiMaterialPreview::None) << "panning needs an active view";
   eval("View.setActive(true);");
   v->onMiddleMouseDown(at(0, 0));
   v->onMiddleMouseDragged(at(10, 20));
   EXPECT_NEAR(v->getPan().x, step * 10, 1e-5f);
   EXPECT_NEAR(v->getPan().z, step * 20, 1e-5f);
   v->processCameraQuery(&query);
   // Right is negative and up is positive: dragging right and down moves the orbit point left and
   // up, so the picture follows the pointer.
   const Point3F moved =
      orbit + before.getRightVector() * -(step * 10) + before.getUpVector() * (step * 20);
   EXPECT_NEAR(v->getCamera().orbitPosition.x, moved.x, 1e-4f);
   EXPECT_NEAR(v->getCamera().orbitPosition.z, moved.z, 1e-4f);
   EXPECT_TRUE(v->getPan() == Point3F(0, 0, 0));
   v->onMiddleMouseUp(at(10, 20));
   EXPECT_EQ(v->getMouseState(), GuiMaterialPreview::None);
}

TEST_F(GuiPreviewTest, ResetAndTheLightColours)
{
   eval("new GuiControl(Root) { extent = \"400 300\"; new GuiMaterialPreview(View) { extent = \"400 300\"; }; };");
   auto* v = object<GuiMaterialPreview>("View");
   object<GuiControl>("Root")->awaken();
   ASSERT_NE(v->getLight(), nullptr);
   // Channels are given out of 255 and cut to [0, 1]: 510 becomes 1, 127.5 becomes 0.5 and -3
   // becomes 0. Alpha is not passed and stays 1.
   eval("View.setLightColor(510, 127.5, -3); View.setAmbientLightColor(0, 255, 51);");
   EXPECT_TRUE(v->getLight()->color == ColorF(1, 0.5f, 0, 1));
   EXPECT_TRUE(v->getLight()->ambient == ColorF(0, 1, 0.2f, 1));

   eval("View.setModel(\"" + host("radius2.dts") + "\");");
   // Moves the turn and the distance away from their defaults; without this the checks after reset
   // would pass even if it did nothing to them.
   v->onRightMouseDown(at(0, 0));
   v->onRightMouseDragged(at(50, 50));
   v->onMouseWheelDown(at(0, 0));
   eval("View.reset();");
   EXPECT_FLOAT_EQ(v->getCamera().rotation.x, 0.5236f);
   EXPECT_FLOAT_EQ(v->getCamera().rotation.z, -0.5236f);
   EXPECT_FLOAT_EQ(v->getCamera().orbitDistance, 5.0f);
   EXPECT_TRUE(v->getLight()->color == ColorF(1, 1, 1, 1));
   EXPECT_TRUE(v->getLight()->ambient == ColorF(0.5f, 0.5f, 0.5f, 1));
   EXPECT_NEAR(v->getLight()->getDirection().z, -0.707f, 1e-3f);
}

TEST_F(GuiPreviewTest, AFailedLoadPrintsItsMessageAndLeavesNoModel)
{
   GuiObjectView* v = view<GuiObjectView>("View");
   ConsoleCapture capture;
   eval("View.setModel(\"" + host("missing.dts") + "\");");
   EXPECT_TRUE(capture.contains("GuiObjectView: Failed to load model " + host("missing.dts") +
                                ". Please check your model name and load a valid model."));
   EXPECT_EQ(v->getModel(), nullptr);
}

TEST_F(GuiPreviewTest, ANoMouseControlOverAButtonLetsTheButtonTakeTheClick)
{
   // All four controls share one modal profile, so a difference in who is hit comes from the class
   // and place of the control, not from its profile.
   eval("new GuiControlProfile(Catching) { modal = 1; };"
        "new GuiControl(Root) { profile = Catching; extent = \"200 200\";"
        "   new GuiButtonCtrl(Button) { profile = Catching; extent = \"100 100\"; };"
        "   new GuiNoMouseCtrl(Over) { profile = Catching; extent = \"200 200\"; };"
        "   new GuiControl(Plain) { profile = Catching; position = \"150 150\"; extent = \"50 50\"; };"
        "};");
   auto* root = object<GuiControl>("Root");
   // Over lies above Button at this point because it was added later, yet the hit goes through it.
   EXPECT_EQ(root->findHitControl(Point2I(50, 50)), object<GuiControl>("Button"));
   EXPECT_EQ(root->findHitControl(Point2I(160, 160)), object<GuiControl>("Plain")) << "a plain control takes it";
   // Only Over and Root cover this point, so an Over that took clicks would be returned here.
   EXPECT_EQ(root->findHitControl(Point2I(120, 20)), root);
}
