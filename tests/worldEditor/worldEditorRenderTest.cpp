// What the world editor draws: bracket sets as 48-vertex line lists in the selection, mouse-over and
// selected-mouse-over colours; icons at full or half alpha with the lock overlay, only for objects whose
// centre projects into the view, no icon for a selected object while a gizmo mode is on; and the icon
// list that picking uses in the next frame; path ribbons along selected paths, in batches; and the soft snap
// guides; and the transform readout of each gizmo mode.
#include "gfx/gfxVertexColor.h"
#include "math/mAngAxis.h"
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

namespace
{
   /// The ribbon triangles of the last frame: one draw per batch, each triangle's knot position (the
   /// midpoint of its base plus the half height, for markers without rotation).
   struct Ribbon
   {
      std::vector<U32> batches;
      std::vector<Point3F> knots;
   };

   Ribbon ribbonOf(const std::vector<Draw>& draws)
   {
      Ribbon out;
      const U32 green = packVertexColor(ColorI(0, 255, 0, 100));
      for (const Draw& d : draws)
         if (d.type == GFXTriangleList && !d.colours.empty() && d.colours[0] == green)
         {
            out.batches.push_back(d.primitives);
            for (size_t i = 0; i + 2 < d.points.size(); i += 3)
               out.knots.push_back((d.points[i] + d.points[i + 2]) * 0.5f + Point3F(0.0f, 0.55f, 0.0f));
         }
      return out;
   }
}

TEST_F(WorldEditorRenderTest, PathRibbonsFollowTheMarkersOfSelectedPathsInSequenceOrder)
{
   ASSERT_NE(makeEditor(), nullptr);
   // Added out of order: the sequence numbers, not the order in the group, give the way.
   eval("new Path(Way) { isLooping = false; }; MissionGroup.add(Way);"
        "Way.add(new Marker(End) { position = \"40 0 0\"; });"
        "Way.add(new Marker(Start) { position = \"0 0 0\"; });"
        "End.seqNum = 2; Start.seqNum = 1;");
   frame();
   EXPECT_TRUE(ribbonOf(device->draws).knots.empty()) << "an unselected path";

   eval("Editor.selectObject(End);");
   frame();
   const Ribbon ribbon = ribbonOf(device->draws);
   ASSERT_EQ(ribbon.knots.size(), 10u) << "one triangle every 4 units of the 40";
   EXPECT_LT(ribbon.knots.front().len(), 1e-3f);
   for (size_t i = 0; i < ribbon.knots.size(); ++i)
   {
      const Point3F& k = ribbon.knots[i];
      EXPECT_NEAR(k.y, 0.0f, 1e-3f);
      EXPECT_NEAR(k.z, 0.0f, 1e-3f);
      EXPECT_LT(k.x, 40.0f);
      if (i)
      {
         EXPECT_GT(k.x, ribbon.knots[i - 1].x);
      }
   }
}

TEST_F(WorldEditorRenderTest, APathOfOneMarkerDrawsNothingAndALoopingPathCloses)
{
   ASSERT_NE(makeEditor(), nullptr);
   eval("new Path(Lone) {}; MissionGroup.add(Lone); Lone.add(new Marker(Only) { position = \"5 5 0\"; });"
        "Editor.selectObject(Lone);");
   frame();
   EXPECT_TRUE(ribbonOf(device->draws).knots.empty());

   // Three corners of a square; only the looping path runs back along the diagonal to the first.
   auto onClosingDiagonal = [](const Ribbon& r) {
      S32 count = 0;
      for (const Point3F& k : r.knots)
         count += std::fabs(k.x - k.y) < 1.0f && k.x > 3.0f && k.x < 17.0f;
      return count;
   };
   for (const bool looping : {false, true})
   {
      eval(std::string("if (isObject(Ring)) Ring.delete(); new Path(Ring) { isLooping = ") + (looping ? "1" : "0") +
           "; }; MissionGroup.add(Ring);"
           "Ring.add(new Marker() { position = \"0 0 0\"; }); Ring.add(new Marker() { position = \"20 0 0\"; });"
           "Ring.add(new Marker() { position = \"20 20 0\"; }); Editor.clearSelection(); Editor.selectObject(Ring);");
      frame();
      const Ribbon ribbon = ribbonOf(device->draws);
      EXPECT_FALSE(ribbon.knots.empty());
      EXPECT_EQ(onClosingDiagonal(ribbon) >= 3, looping) << "looping " << looping;
   }
}

TEST_F(WorldEditorRenderTest, ALongRibbonIsDrawnInBatchesOfAtMost4000Triangles)
{
   ASSERT_NE(makeEditor(), nullptr);
   eval("new Path(Long) { isLooping = false; }; MissionGroup.add(Long);"
        "Long.add(new Marker() { position = \"0 0 0\"; }); Long.add(new Marker() { position = \"20002 0 0\"; });"
        "Editor.selectObject(Long);");
   frame();
   const Ribbon ribbon = ribbonOf(device->draws);
   ASSERT_EQ(ribbon.batches.size(), 2u);
   EXPECT_EQ(ribbon.batches[0], 4000u);
   EXPECT_NEAR(F32(ribbon.batches[0] + ribbon.batches[1]), 5001.0f, 1.0f);
}

TEST_F(WorldEditorRenderTest, SoftSnapGuidesShowTheBoundsTheTriangleAndTheDebugView)
{
   ASSERT_NE(makeEditor(), nullptr);
   box("Wall", Point3F(0, 0, 5), Point3F(2, 2, 2));
   EditorTestBox* a = box("A", Point3F(1.6f, 0.2f, 5.3f), Point3F(0.2f, 0.2f, 0.2f));
   eval("Editor.selectObject(A); Editor.setSoftSnapSize(2); Editor.setSoftSnap(true);"
        "Editor.softSnapRender(true); Editor.softSnapRenderTriangle(true);");
   editor->softSnapSelection(editor->getSelection(), 0, a->getPosition());
   ASSERT_LT((a->getPosition() - Point3F(1.0f, 0.2f, 5.3f)).len(), 1e-4);

   // Draws in the colour of the primitive type with the vertex count.
   auto drawsOf = [this](const ColorI& colour, GFXPrimitiveType type, size_t points) {
      std::vector<const Draw*> out;
      for (const Draw& d : device->draws)
         if (!d.colours.empty() && d.colours[0] == packVertexColor(colour) && d.type == type &&
             d.points.size() == points)
            out.push_back(&d);
      return out;
   };
   const ColorI boundsColour(64, 64, 0, 255), triangleColour(255, 255, 128, 255), white(255, 255, 255, 255),
      red(255, 0, 0, 255), yellow(255, 255, 0, 255);
   frame();
   // The bounds box in the bounds colour, around the position before the snap, and a sphere with it.
   S32 boundsDraws = 0;
   Box3F drawn(Point3F(1e9f, 1e9f, 1e9f), Point3F(-1e9f, -1e9f, -1e9f));
   for (const Draw& d : device->draws)
      if (!d.colours.empty() && d.colours[0] == packVertexColor(boundsColour))
      {
         ++boundsDraws;
         if (boundsDraws == 1)
            for (const Point3F& p : d.points)
               drawn.extend(p);
      }
   EXPECT_GE(boundsDraws, 2);
   EXPECT_LT((drawn.getCenter() - Point3F(1.6f, 0.2f, 5.3f)).len(), 1e-3f);
   EXPECT_NEAR(drawn.len_x(), 2.0f, 1e-3f);
   // The snapped triangle, as a closed outline, lies in the wall's face at x = 1.
   const auto triangle = drawsOf(triangleColour, GFXLineStrip, 4);
   ASSERT_EQ(triangle.size(), 1u);
   for (const Point3F& p : triangle[0]->points)
      EXPECT_NEAR(p.x, 1.0f, 1e-4f);
   // The snap line (a strip) runs from the centroid to the snap point, both on the wall.
   auto snapLines = [&] {
      S32 count = 0;
      for (const Draw* d : drawsOf(red, GFXTriangleStrip, 4))
      {
         bool near = true;
         for (const Point3F& p : d->points)
            near = near && (p - Point3F(1.0f, 0.2f, 5.3f)).len() < 1.0f;
         count += near;
      }
      return count;
   };
   EXPECT_EQ(snapLines(), 0) << "no debug drawing yet";
   EXPECT_TRUE(drawsOf(yellow, GFXTriangleList, 3).empty());

   // Debug drawing: the snap line, every candidate outlined in white, the best one solid yellow.
   eval("Editor.softSnapDebugRender(true);");
   a->setTransform(MatrixF(Point3F(0, 0, 0), Point3F(1.6f, 0.2f, 5.3f)));
   editor->softSnapSelection(editor->getSelection(), 0, a->getPosition());
   frame();
   EXPECT_EQ(drawsOf(yellow, GFXTriangleList, 3).size(), 1u);
   EXPECT_FALSE(drawsOf(white, GFXLineStrip, 4).empty());
   EXPECT_EQ(snapLines(), 1);

   // Without soft snapping active nothing of it is drawn but the debug view.
   eval("Editor.softSnapDebugRender(false);");
   editor->mSoftSnap = false;
   editor->softSnapSelection(editor->getSelection(), 0, a->getPosition());
   frame();
   EXPECT_TRUE(drawsOf(triangleColour, GFXLineStrip, 4).empty());
   for (const Draw& d : device->draws)
      EXPECT_FALSE(!d.colours.empty() && d.colours[0] == packVertexColor(boundsColour));
}

TEST_F(WorldEditorRenderTest, TheReadoutBesideTheMouseHasTheTextOfEachMode)
{
   ASSERT_NE(makeEditor(), nullptr);
   // The readout's font comes with the profile, which an awake control would have loaded.
   editor->getControlProfile()->incRefCount();
   EditorTestBox* a = box("A", Point3F(0, 0, 5), Point3F(1, 2, 1));
   a->setScale(Point3F(2, 1, 3));
   eval("Editor.selectObject(A);");

   auto expectedText = [&](S32 mode) -> std::string {
      char text[256] = {0};
      const Point3F c = editor->getSelectionCentroid();
      const AngAxisF turn(a->getTransform());
      const Point3F size = a->getObjBox().getExtents();
      const Point3F& s = a->getScale();
      if (mode == MoveMode)
         dSprintf(text, sizeof(text), "x: %0.3f, y: %0.3f, z: %0.3f", c.x, c.y, c.z);
      else if (mode == RotateMode)
         dSprintf(text, sizeof(text), "x: %0.3f, y: %0.3f, z: %0.3f, a: %0.3f", turn.axis.x, turn.axis.y, turn.axis.z,
                  turn.angle * 180.0f / 3.14159265f);
      else if (mode == ScaleMode)
         dSprintf(text, sizeof(text), "w: %0.3f, h: %0.3f, d: %0.3f", size.x * s.x, size.y * s.y, size.z * s.z);
      return text;
   };
   const U32 background = packVertexColor(ColorI(100, 100, 100, 255));
   for (const S32 mode : {S32(MoveMode), S32(RotateMode), S32(ScaleMode), S32(NoneMode)})
   {
      SCOPED_TRACE(::testing::Message() << "mode " << mode);
      editor->getGizmo()->getProfile()->mode = mode;
      frame();
      // A press on the box itself and a short drag; the readout shows while the button is down.
      const Point2I on = screenOf(a->getWorldBox().getCenter() + Point3F(0, 0, 0.3f));
      editor->onMouseMove(at(on.x, on.y));
      editor->onMouseDown(at(on.x, on.y));
      const Point2I mouse(on.x + 4, on.y);
      editor->onMouseDragged(at(mouse.x, mouse.y));
      frame();
      editor->onMouseUp(at(mouse.x, mouse.y));

      const std::string text = expectedText(mode);
      std::vector<const Draw*> fills;
      for (const Draw& d : device->draws)
         if (d.type == GFXTriangleStrip && d.points.size() == 4 && d.colours[0] == background)
            fills.push_back(&d);
      if (text.empty())
      {
         EXPECT_TRUE(fills.empty());
         continue;
      }
      ASSERT_EQ(fills.size(), 1u) << text;
      Box3F drawn(Point3F(1e9f, 1e9f, 1e9f), Point3F(-1e9f, -1e9f, -1e9f));
      for (const Point3F& p : fills[0]->points)
         drawn.extend(p);
      // The fixed test font advances 8 pixels a character; the text is centred on the mouse.
      const S32 width = 8 * S32(text.size());
      EXPECT_NEAR(drawn.minExtents.x, F32(mouse.x - width / 2 - 2), 0.51f) << text;
      EXPECT_NEAR(drawn.maxExtents.x, F32(mouse.x - width / 2 + width + 2), 0.51f) << text;
      EXPECT_NEAR(drawn.minExtents.y, F32(mouse.y + 11), 0.51f);
   }
   editor->getControlProfile()->decRefCount();
}
