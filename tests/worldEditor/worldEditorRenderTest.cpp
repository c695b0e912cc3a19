// What the world editor draws: bracket sets as 48-vertex line lists in the selection, mouse-over and
// selected-mouse-over colours; icons at full or half alpha with the lock overlay, only for objects whose
// centre projects into the view, no icon for a selected object while a gizmo mode is on; and the icon
// list that picking uses in the next frame.
#include "gfx/gfxVertexColor.h"
#include "worldEditorFixture.h"

using namespace editortest;

namespace
{
   class WorldEditorRenderTest : public WorldEditorTest
   {
   protected:
      /// The 48-vertex line lists of the last frame, by colour.
      std::map<U32, std::vector<Draw>> brackets()
      {
         std::map<U32, std::vector<Draw>> out;
         for (const Draw& d : device->draws)
            if (d.type == GFXLineList && d.points.size() == 48)
               out[d.colours[0]].push_back(d);
         return out;
      }
      void frame()
      {
         device->draws.clear();
         render();
      }
   };
}

TEST_F(WorldEditorRenderTest, BracketsMarkTheSelectionAndTheObjectUnderTheMouse)
{
   ASSERT_NE(makeEditor(), nullptr);
   EditorTestBox* a = box("A", Point3F(0, 0, 5), Point3F(1, 2, 1));
   EditorTestBox* b = box("B", Point3F(3, 0, 5));
   box("C", Point3F(-3, 0, 5));
   eval("Editor.selectObject(A); Editor.selectObject(C);");
   editor->getGizmo()->getProfile()->mode = NoneMode;
   frame();
   const Point2I overB = screenOf(b->getPosition());
   editor->onMouseMove(at(overB.x, overB.y));
   frame();

   auto sets = brackets();
   const U32 selected = packVertexColor(ColorI(255, 0, 0, 255)), over = packVertexColor(ColorI(0, 255, 0, 255)),
             overSelected = packVertexColor(ColorI(0, 0, 255, 255));
   EXPECT_EQ(sets[selected].size(), 2u);
   EXPECT_EQ(sets[over].size(), 1u);
   EXPECT_EQ(sets[overSelected].size(), 0u);

   // Each line runs from a corner of the box a tenth of the box's edge along one axis.
   for (const Draw& d : sets[selected])
      for (size_t i = 0; i < 48; i += 2)
      {
         const Point3F edge = d.points[i + 1] - d.points[i];
         SceneObject* owner = (d.points[i] - a->getPosition()).len() < 2.0f ? a : guitest::object<SceneObject>("C");
         const Box3F& box = owner->getWorldBox();
         const Point3F size = box.getExtents();
         S32 axes = 0;
         for (U32 k = 0; k < 3; ++k)
            if (std::fabs(edge[k]) > 1e-5f)
            {
               ++axes;
               EXPECT_NEAR(std::fabs(edge[k]), 0.1f * size[k], 1e-4);
            }
         EXPECT_EQ(axes, 1);
         const Point3F& corner = d.points[i];
         for (U32 k = 0; k < 3; ++k)
            EXPECT_TRUE(std::fabs(corner[k] - box.minExtents[k]) < 1e-4f || std::fabs(corner[k] - box.maxExtents[k]) < 1e-4f);
      }

   const Point2I overA = screenOf(a->getPosition());
   editor->onMouseMove(at(overA.x, overA.y));
   frame();
   sets = brackets();
   EXPECT_EQ(sets[overSelected].size(), 1u);
   EXPECT_EQ(sets[selected].size(), 1u);
   EXPECT_EQ(sets[over].size(), 0u);
}

TEST_F(WorldEditorRenderTest, IconsShowUnselectedObjectsInViewAndPickInTheNextFrame)
{
   ASSERT_NE(makeEditor("boundingBoxCollision = false; objectMeshCollision = false;"), nullptr);
   // The object text needs the profile's font, which an awake control would have loaded.
   editor->getControlProfile()->incRefCount();
   EditorTestBox* a = box("A", Point3F(0, 0, 5));
   EditorTestBox* b = box("B", Point3F(3, 0, 5));
   EditorTestBox* locked = box("Locked", Point3F(-3, 0, 5));
   locked->setLocked(true);
   // In the frustum but with its centre off screen to the right.
   box("Edge", Point3F(20.6f, 0, 5), Point3F(1, 1, 1));
   eval("Editor.selectObject(A);");
   frame();

   auto iconOf = [this](SceneObject* object) -> const WorldEditor::IconEntry* {
      for (const WorldEditor::IconEntry& icon : editor->getIcons())
         if (icon.object.getObject() == object)
            return &icon;
      return nullptr;
   };
   EXPECT_EQ(iconOf(a), nullptr) << "no icon for a selected object while the gizmo moves";
   ASSERT_NE(iconOf(b), nullptr);
   ASSERT_NE(iconOf(locked), nullptr);
   EXPECT_EQ(iconOf(guitest::object<SceneObject>("Edge")), nullptr);
   EXPECT_EQ(editor->getIcons().size(), 2u);
   const Point2I centre = screenOf(b->getWorldBox().getCenter());
   EXPECT_EQ(iconOf(b)->rect, RectI(Point2I(centre.x - 8, centre.y - 6), Point2I(16, 12)));

   // Half alpha unless highlighted; the locked one gets its overlay drawn too.
   S32 halfAlpha = 0, fullAlpha = 0;
   for (const Draw& d : device->draws)
      if (d.type == GFXTriangleStrip && !d.colours.empty())
      {
         const U32 alpha = d.colours[0] >> 24;
         halfAlpha += alpha == 125;
         fullAlpha += alpha == 255;
      }
   EXPECT_EQ(halfAlpha, 2);
   EXPECT_GE(fullAlpha, 1) << "the lock overlay";

   // With mode None a selected object shows its icon too.
   editor->getGizmo()->getProfile()->mode = NoneMode;
   frame();
   EXPECT_NE(iconOf(a), nullptr);
   editor->getControlProfile()->decRefCount();

   // Picking without box or mesh collision goes by last frame's icons.
   takeLog();
   const RectI rect = iconOf(b)->rect;
   editor->onMouseDown(at(rect.point.x + 1, rect.point.y + 1));
   editor->onMouseUp(at(rect.point.x + 1, rect.point.y + 1));
   EXPECT_EQ(takeLog(), "onUnSelect " + id(a) + ";onSelect " + id(b) + ";onClick " + id(b) + ";");
}
