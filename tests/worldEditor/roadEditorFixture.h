// What the river and mesh-road editor tests share: the editor view over a flat static floor, a frame at
// 640 x 480, the screen point of a world point, a click, and the editors' undo manager.
#pragma once

#include "worldEditorFixture.h"
#include "util/undo.h"

namespace editortest
{
   template <class View>
   class RoadEditorViewTest : public WorldEditorTest
   {
   protected:
      /// The floor, 1000 x 1000 with its top at z = 0, and the view; a fatal failure when no view is made.
      void makeEditor(const char* className, const char* name)
      {
         box("Floor", Point3F(0, 0, -0.5f), Point3F(1000, 1000, 1));
         view = makeView<View>(className, name);
         ASSERT_NE(view, nullptr);
      }
      void frame() { view->onRender(Point2I(0, 0), RectI(0, 0, 640, 480)); }
      Point2I screen(const Point3F& world)
      {
         Point3F at;
         EXPECT_TRUE(view->project(world, &at));
         return Point2I(S32(at.x), S32(at.y));
      }
      void clickAt(const Point2I& p, U8 clicks = 1)
      {
         view->onMouseMove(at(p.x, p.y));
         view->onMouseDown(at(p.x, p.y, 0, clicks));
         view->onMouseUp(at(p.x, p.y, 0, clicks));
      }
      UndoManager* undo() { return dynamic_cast<UndoManager*>(Sim::findObject("EUndoManager")); }

      View* view = nullptr;
   };
}
