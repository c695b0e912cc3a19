// What the editor view tests share: the GUI test set-up with a logging graphics device that keeps every
// draw's vertices, the label font the gizmo profile loads, the game's scene graphs, a control camera and
// control object the test sets, a gizmo profile, and plain box objects placed in the client or server
// container.
#pragma once

#include "../gfx/loggingDevice.h"
#include "../gui/guiTestFixture.h"
#include "V3D/gameFrameworkHooks.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/primBuilder.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "worldEditor/editTSCtrl.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace editortest
{
   /// One draw call with the vertices it read (position and packed colour).
   struct Draw
   {
      GFXPrimitiveType type;
      U32 primitives;
      std::vector<Point3F> points;
      std::vector<U32> colours;
   };

   /// The logging device that also keeps what each non-indexed draw read from its vertex buffer.
   class CapturingDevice : public gfxtest::LoggingDevice
   {
   public:
      void drawPrimitive(GFXPrimitiveType type, U32 start, U32 count) override
      {
         Draw draw{type, count, {}, {}};
         if (auto* buffer = dynamic_cast<gfxtest::LoggingVertexBuffer*>(currentVertexBuffer()))
         {
            const U32 size = buffer->mVertexSize;
            if (size >= 16)
               for (size_t at = size_t(start) * size; at + size <= buffer->data.size(); at += size)
               {
                  Point3F p;
                  U32 colour;
                  std::memcpy(&p, buffer->data.data() + at, sizeof(p));
                  std::memcpy(&colour, buffer->data.data() + at + 12, sizeof(colour));
                  draw.points.push_back(p);
                  draw.colours.push_back(colour);
               }
         }
         draws.push_back(std::move(draw));
         LoggingDevice::drawPrimitive(type, start, count);
      }
      std::vector<Draw> draws;
   };

   /// A scene object with a box, not registered: the test puts it into a container itself.
   class BoxObject : public SceneObject
   {
   public:
      BoxObject(const Box3F& objBox, const MatrixF& transform, U32 typeMask = StaticObjectType)
      {
         mTypeMask = typeMask;
         mObjBox = objBox;
         setTransform(transform);
      }
   };

   inline MatrixF& controlCamera()
   {
      static MatrixF camera(true);
      return camera;
   }
   inline bool& hasControlCamera()
   {
      static bool has = true;
      return has;
   }
   inline bool answerControlCamera(MatrixF& transform, Point3F& velocity)
   {
      transform = controlCamera();
      velocity.set(0.0f, 0.0f, 0.0f);
      return hasControlCamera();
   }
   inline SceneObject*& controlObject()
   {
      static SceneObject* object = nullptr;
      return object;
   }
   inline SceneObject* answerControlObject() { return controlObject(); }

   class EditorTest : public guitest::GuiTest
   {
   protected:
      void SetUp() override
      {
         GuiTest::SetUp();
         if (HasFatalFailure())
            return;
         const ToolResult made = runTool({guitest::pythonPath(), guitest::sourcePath("support/fixedFont.py"),
                                          mFontDir, "Arial", "10", "6", "10", "8"});
         ASSERT_EQ(made.exitCode, 0) << made.output;
         makeDevice();
         SceneGraph::createGameSceneGraphs();
         gClientSceneGraph->setVisibleDistance(1000.0f);
         Con::setFloatVariable("$pref::WorldEditor::visibleDistanceScale", 1.0f);
         controlCamera() = MatrixF(true);
         hasControlCamera() = true;
         controlObject() = nullptr;
         GameFramework::setControlCameraHook(&answerControlCamera);
         GameFramework::setControlObjectHook(&answerControlObject);
         eval("new GizmoProfile(TestGizmoProfile) {};"
              "new GuiControlProfile(EditorViewProfile) { canKeyFocus = true; opaque = false; border = 0;"
              " fontType = \"Fixed Test\"; fontSize = 16; };");
         ASSERT_NE(Sim::findObject("TestGizmoProfile"), nullptr) << "the gizmo profile needs its font";
      }

      void TearDown() override
      {
         for (auto& box : boxes)
            if (box->getContainer())
               box->getContainer()->removeObject(box.get());
         boxes.clear();
         eval("if (isObject(TestGizmoProfile)) TestGizmoProfile.delete();"
              "if (isObject(MissionGroup)) MissionGroup.delete();");
         GameFramework::setControlCameraHook(nullptr);
         GameFramework::setControlObjectHook(nullptr);
         GuiTest::TearDown();
         PrimBuild::shutdown();
         SceneGraph::destroyGameSceneGraphs();
         window = nullptr;
         if (GFXDevice::get())
            GFXDevice::destroy();
         device = nullptr;
      }

      bool wantsNullDevice() const override { return false; }

      /// The device the views draw on: the capturing device with an 800 x 600 window. Tests of another
      /// device's call log make theirs instead (and leave `device` null).
      virtual void makeDevice()
      {
         device = new CapturingDevice;
         window = new gfxtest::LoggingWindowTarget(*device, "window", Point2I(800, 600));
         window->registerResourceWithDevice(device);
         device->setActiveRenderTarget(window);
      }

      /// An editor view of the class, registered under the name with the test's gizmo profile, 640 by 480
      /// at the origin of the canvas.
      template <class T = EditTSCtrl>
      T* makeView(const char* className = "EditTSCtrl", const char* name = "View", const std::string& fields = "")
      {
         eval(std::string("new ") + className + "(" + name +
              ") { profile = EditorViewProfile; gizmoProfile = TestGizmoProfile; position = \"0 0\"; "
              "extent = \"640 480\";" + fields + "};");
         return guitest::object<T>(name);
      }

      /// A box object of the given world box (identity rotation) in the container.
      BoxObject* addBox(Container& container, const Box3F& box, U32 typeMask = StaticObjectType)
      {
         MatrixF transform(true);
         transform.setPosition(box.getCenter());
         const Point3F half = box.getExtents() * 0.5f;
         boxes.push_back(std::make_unique<BoxObject>(Box3F(-half, half), transform, typeMask));
         container.addObject(boxes.back().get());
         return boxes.back().get();
      }

      CapturingDevice* device = nullptr;
      GFXWindowTargetRef window;
      std::vector<std::unique_ptr<BoxObject>> boxes;
   };

   inline void expectMatrixNear(const MatrixF& actual, const std::vector<double>& expected, size_t first,
                                double tolerance, const std::string& what)
   {
      for (U32 i = 0; i < 16; ++i)
         EXPECT_NEAR(actual[i], expected[first + i], tolerance * (1.0 + std::fabs(expected[first + i])))
            << what << " [" << i << "]";
   }
}
