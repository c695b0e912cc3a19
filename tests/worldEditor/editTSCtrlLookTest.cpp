// Camera look with the right and middle buttons on a canvas in a window on the test's Xvfb: the press
// locks the window's mouse and hides the cursor (and in an axis view captures the mouse for the view); a
// release, even outside the view, ends it, seen in the raw input before the canvas routes it. Views without
// a cursor of their own put the platform cursor back to the default shape.
#include "../gui/canvasTestFixture.h"
#include "gui/controls/guiCursorShape.h"
#include "windowManager/platformCursorController.h"
#include "worldEditor/guiShapeEdPreview.h"
#include "V3D/gameFrameworkHooks.h"
#include "sceneGraph/sceneGraph.h"
#include "worldEditor/editTSCtrl.h"

using namespace guitest;

namespace
{
   bool fixedCamera(MatrixF& transform, Point3F& velocity)
   {
      transform = MatrixF(true);
      transform.setPosition(Point3F(0, -20, 5));
      velocity.set(0, 0, 0);
      return true;
   }

   class EditTSCtrlLookTest : public CanvasTest
   {
   protected:
      void SetUp() override
      {
         CanvasTest::SetUp();
         if (IsSkipped() || HasFatalFailure())
            return;
         const ToolResult made =
            runTool({pythonPath(), sourcePath("support/fixedFont.py"), mFontDir, "Arial", "10", "6", "10", "8"});
         ASSERT_EQ(made.exitCode, 0) << made.output;
         Con::setVariable("$pref::Video::mode", "640 480 false 32 60 0");
         SceneGraph::createGameSceneGraphs();
         GameFramework::setControlCameraHook(&fixedCamera);
         eval("new GuiControlProfile(Bare) { border = 0; opaque = 0; modal = 1; };"
              "new GuiControlProfile(LookProfile) { canKeyFocus = true; border = 0; opaque = 0; modal = 1; };"
              "new GizmoProfile(LookGizmo) {};");
         ASSERT_NE(makeCanvas(), nullptr);
         ASSERT_NE(window(), nullptr);
         eval("new GuiControl(Content) { profile = Bare; extent = \"640 480\";"
              "   new EditTSCtrl(View) { profile = LookProfile; gizmoProfile = LookGizmo; position = \"100 100\";"
              "      extent = \"300 200\"; };"
              "};"
              "Canvas.setContent(Content);");
         view = object<EditTSCtrl>("View");
         ASSERT_NE(view, nullptr);
         frame();
      }
      void TearDown() override
      {
         if (mReady)
         {
            eval("if (isObject(LookGizmo)) LookGizmo.delete();");
            GameFramework::setControlCameraHook(nullptr);
         }
         CanvasTest::TearDown();
         SceneGraph::destroyGameSceneGraphs();
      }

      /// The window's mouse is locked, or will be when the window next has the focus (Xvfb gives none).
      bool lockWanted() { return window()->isMouseLocked() || window()->shouldLockMouse(); }

      EditTSCtrl* view = nullptr;
   };
}

TEST_F(EditTSCtrlLookTest, RightButtonLookInAnAxisViewEndsOnAReleaseOutsideTheView)
{
   view->setDisplayType(EditTSCtrl::DisplayTypeTop);
   frame();
   moveTo(200, 200);
   press(1);
   EXPECT_TRUE(lockWanted());
   EXPECT_FALSE(canvas()->isCursorON());
   EXPECT_EQ(canvas()->getMouseLockedControl(), view) << "the axis view captures the mouse";
   EXPECT_TRUE(view->isFirstResponder());

   // Dragging pans the view; then the button comes up far outside it.
   const Point3F before = view->getOrthoPan();
   moveBy(10, 0);
   EXPECT_NE(view->getOrthoPan(), before);
   moveTo(600, 450);
   release(1);
   EXPECT_FALSE(lockWanted());
   EXPECT_TRUE(canvas()->isCursorON());
   EXPECT_EQ(canvas()->getMouseLockedControl(), nullptr);
}

TEST_F(EditTSCtrlLookTest, PerspectiveAndMiddleButtonLookLockOnlyTheWindowMouse)
{
   moveTo(200, 200);
   press(1);
   EXPECT_TRUE(lockWanted());
   EXPECT_FALSE(canvas()->isCursorON());
   EXPECT_NE(canvas()->getMouseLockedControl(), view) << "no capture in perspective";
   release(1);
   EXPECT_FALSE(lockWanted());
   EXPECT_TRUE(canvas()->isCursorON());

   moveTo(200, 200);
   press(2);
   EXPECT_TRUE(view->isMiddleMouseDown());
   EXPECT_TRUE(lockWanted());
   release(2);
   EXPECT_FALSE(lockWanted());
   EXPECT_TRUE(canvas()->isCursorON());
}

TEST_F(EditTSCtrlLookTest, TheShapePreviewPutsThePlatformCursorBackToTheDefaultShape)
{
   eval("Content.add(new GuiShapeEdPreview(Preview) { profile = LookProfile; gizmoProfile = LookGizmo;"
        "   position = \"420 100\"; extent = \"200 200\"; });");
   auto* preview = object<GuiShapeEdPreview>("Preview");
   ASSERT_NE(preview, nullptr);
   PlatformCursorController* controller = window()->getCursorController();
   ASSERT_NE(controller, nullptr);

   // Another control has pushed a resize shape.
   GuiCursorShape::show(view, SystemCursor::ResizeHorizontal);
   const U32 depth = controller->getStackDepth();
   ASSERT_EQ(canvas()->getCursorShape(), S32(SystemCursor::ResizeHorizontal));

   GuiCursor* cursor = reinterpret_cast<GuiCursor*>(1);
   bool visible = true;
   preview->getCursor(cursor, visible, GuiEvent());
   EXPECT_EQ(cursor, nullptr);
   EXPECT_EQ(canvas()->getCursorShape(), S32(SystemCursor::Arrow));
   ASSERT_NE(controller->getTop(), nullptr);
   EXPECT_EQ(controller->getTop()->shapeId, S32(SystemCursor::Arrow));
   EXPECT_EQ(controller->getStackDepth(), depth) << "the resize shape popped, the default pushed";

   // Asking again changes nothing.
   preview->getCursor(cursor, visible, GuiEvent());
   EXPECT_EQ(controller->getStackDepth(), depth);

   // With nothing pushed yet, the default is pushed without a pop.
   GuiCursorShape::show(view, -1);
   const U32 bare = controller->getStackDepth();
   preview->getCursor(cursor, visible, GuiEvent());
   EXPECT_EQ(controller->getStackDepth(), bare + 1);
   EXPECT_EQ(canvas()->getCursorShape(), S32(SystemCursor::Arrow));
}
