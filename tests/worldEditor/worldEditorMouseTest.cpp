// The world editor's mouse in a perspective view: clicks and double clicks, the 2-pixel click tolerance and
// the rectangle selection, shift toggling, gizmo moves with the shift-drag copy, locked objects, rotation
// and scale of the selection, and the terrain and soft snaps.
#include "worldEditorFixture.h"
#include "util/undo.h"

using namespace editortest;

namespace
{
   // Drives the editor with made-up mouse events and checks the selection, object transforms and
   // the callback log. Pixel positions come from projecting world points, so render() has to run
   // before they are worked out. click() and dragGizmoX() play whole gestures; the rectangle tests
   // send single events, because they look at the state between them. The rotation and snap tests
   // skip the mouse and call the editor's methods on its selection directly.
   class WorldEditorMouseTest : public WorldEditorTest
   {
   protected:
      void click(const Point2I& p, U8 modifier = 0, U8 clicks = 1)
      {
         // The move comes first, as with a real mouse, so the editor has seen the pointer at this
         // spot before the button goes down.
         editor->onMouseMove(at(p.x, p.y, modifier));
         editor->onMouseDown(at(p.x, p.y, modifier, clicks));
         editor->onMouseUp(at(p.x, p.y, modifier, clicks));
      }

      /// A drag of the gizmo along its X axis from 0.6 to 0.9 of its length, with the given modifier
      /// on every step after the first.
      void dragGizmoX(SceneObject* object, U8 modifier, S32 steps = 1)
      {
         // Brings the gizmo and the projection up to date with the current selection before either
         // is read.
         render();
         const F32 length = editor->getGizmo()->getWorldLength();
         // Length and centre are read once, before the drag. The gizmo may follow the object, but
         // the mouse path stays fixed in the world.
         const Point3F centre = editor->getSelectionCentroid();
         const Point2I down = screenOf(centre + Point3F(0.6f * length, 0, 0));
         editor->onMouseMove(at(down.x, down.y));
         editor->onMouseDown(at(down.x, down.y));
         for (S32 step = 1; step <= steps; ++step)
         {
            // Three steps go to 0.7, 0.8 and 0.9 of the length; a single step goes straight to
            // 0.9. The last step ends where the button is released.
            const Point2I to = screenOf(centre + Point3F((0.6f + 0.3f * F32(step) / F32(steps)) * length, 0, 0));
            editor->onMouseDragged(at(to.x, to.y, modifier));
         }
         const Point2I up = screenOf(centre + Point3F(0.9f * length, 0, 0));
         editor->onMouseUp(at(up.x, up.y, modifier));
         VARNOK_UNUSED(object);
      }
   };
}

TEST_F(WorldEditorMouseTest, ClicksSelectAndDoubleClicksCallTheirOwnCallback)
{
   ASSERT_NE(makeEditor(), nullptr);
   EditorTestBox* a = box("A", Point3F(0, 0, 5));
   EditorTestBox* b = box("B", Point3F(3, 0, 5));
   render();
   click(screenOf(a->getPosition()));
   EXPECT_EQ(takeLog(), "onSelect " + id(a) + ";onClick " + id(a) + ";");

   click(screenOf(b->getPosition()), 0, 2);
   // The old selection is dropped before the new object is added, and a click count of 2 brings
   // onDblClick in place of onClick.
   EXPECT_EQ(takeLog(), "onUnSelect " + id(a) + ";onSelect " + id(b) + ";onDblClick " + id(b) +
                           ";");

   // Shift toggles membership.
   click(screenOf(a->getPosition()), 0x1);
   EXPECT_EQ(takeLog(), "onSelect " + id(a) + ";onClick " + id(a) + ";");
   // The click before used modifier bit 0x1 and this one 0x2, so either shift bit must toggle: the
   // first adds A, the second takes B out.
   click(screenOf(b->getPosition()), 0x2);
   EXPECT_EQ(takeLog(), "onUnSelect " + id(b) + ";onClick " + id(b) + ";");
   EXPECT_EQ(editor->getSelection().size(), 1u);
   EXPECT_TRUE(editor->getSelection().objInSet(a));

   // A click on empty space clears the selection.
   editor->getGizmo()->getProfile()->mode = NoneMode;
   click(Point2I(5, 5));
   // onClearSelection comes twice for this one click, and the exact string holds the editor to
   // that.
   EXPECT_EQ(takeLog(), "onUnSelect " + id(a) + ";onClearSelection;onClearSelection;");
}

TEST_F(WorldEditorMouseTest, TwoPixelsKeepAClickAndThreeStartARectangleFromTheMouseDownPoint)
{
   ASSERT_NE(makeEditor(), nullptr);
   EditorTestBox* a = box("A", Point3F(0, 0, 5));
   box("B", Point3F(3, 0, 5));
   render();
   const Point2I p = screenOf(a->getPosition());
   editor->onMouseDown(at(p.x, p.y));
   // Two pixels on both axes at once are still within the tolerance, so the release counts as a
   // click and selects A.
   editor->onMouseDragged(at(p.x + 2, p.y - 2));
   EXPECT_FALSE(editor->isDragSelecting());
   editor->onMouseUp(at(p.x + 2, p.y - 2));
   EXPECT_EQ(takeLog(), "onSelect " + id(a) + ";onClick " + id(a) + ";");

   editor->getGizmo()->getProfile()->mode = NoneMode; // the gizmo stays out of the way
   editor->onMouseDown(at(p.x, p.y));
   editor->onMouseDragged(at(p.x + 3, p.y));
   ASSERT_TRUE(editor->isDragSelecting());
   // The rectangle begins at the mouse-down point, not where the tolerance was passed: three wide
   // and still without height.
   EXPECT_EQ(editor->getDragRect(), RectI(p, Point2I(3, 0)));
   editor->onMouseDragged(at(p.x - 40, p.y + 20));
   // Dragging left past the start moves the corner instead of giving a negative width: from p.x to
   // p.x - 40 is a corner at p.x - 40 and a width of 40.
   EXPECT_EQ(editor->getDragRect(), RectI(Point2I(p.x - 40, p.y), Point2I(40, 20)));
}

TEST_F(WorldEditorMouseTest, ARectangleSelectsWhatItHoldsAndNothingWhenOnePixelWide)
{
   ASSERT_NE(makeEditor(), nullptr);
   EditorTestBox* a = box("A", Point3F(0, 0, 5));
   EditorTestBox* b = box("B", Point3F(3, 0, 5));
   // Lies far to the left of both drags, so the count of two below also shows that a rectangle
   // leaves out what is beyond it.
   box("Far", Point3F(-30, 0, 5));
   editor->getGizmo()->getProfile()->mode = NoneMode;
   render();
   const Point2I pa = screenOf(a->getPosition()), pb = screenOf(b->getPosition());

   // One pixel wide, across A's body (not its centre): nothing.
   editor->onMouseDown(at(pa.x + 4, 20));
   editor->onMouseDragged(at(pa.x + 5, 460));
   // Each rectangle drag in these tests that goes on to a release has a frame drawn before the
   // button comes up. Keep that order when adding one.
   render();
   editor->onMouseUp(at(pa.x + 5, 460));
   EXPECT_EQ(editor->getSelection().size(), 0u);
   takeLog();

   editor->onMouseDown(at(pa.x - 30, 20));
   editor->onMouseDragged(at(pb.x + 30, 460));
   render();
   editor->onMouseUp(at(pb.x + 30, 460));
   EXPECT_EQ(editor->getSelection().size(), 2u);
   EXPECT_TRUE(editor->getSelection().objInSet(a));
   EXPECT_TRUE(editor->getSelection().objInSet(b));
   const std::string log = takeLog();
   // Searched for one by one because the order in which a rectangle adds its objects is not part
   // of the test.
   EXPECT_NE(log.find("onSelect " + id(a) + ";"), std::string::npos) << log;
   EXPECT_NE(log.find("onSelect " + id(b) + ";"), std::string::npos) << log;
   EXPECT_NE(log.find(";onClick "), std::string::npos) << log;
}

namespace editortest
{
   /// A long box whose only polygons are those of a one-unit piece at its low x end.
   class EndHeavyBox : public EditorTestBox
   {
      // Parent has to name the direct base, since the engine's class macros and calls up the chain
      // go by it.
      typedef EditorTestBox Parent;

   public:
      // Only the polygons are cut down. mObjBox keeps its full length, so the bounds and the
      // polygons disagree, which is what the rectangle test needs.
      bool buildPolyList(AbstractPolyList* polyList, const Box3F& box, const SphereF& sphere) override
      {
         VARNOK_UNUSED(box);
         VARNOK_UNUSED(sphere);
         polyList->setObject(this);
         polyList->setTransform(&getTransform(), getScale());
         // A copy, so the object's own box keeps its size. With a boxSize of 8 1 1 the piece runs
         // from x = -4 to -3.
         Box3F end = mObjBox;
         end.maxExtents.x = end.minExtents.x + 1.0f;
         polyList->addBox(end, nullptr);
         return true;
      }
      DECLARE_CONOBJECT(EndHeavyBox);
   };
   IMPLEMENT_CONOBJECT(EndHeavyBox);
}

TEST_F(WorldEditorMouseTest, ARectangleOverAPartOfTheBoxWithoutPolygonsSelectsNothing)
{
   ASSERT_NE(makeEditor(), nullptr);
   eval("MissionGroup.add(new EndHeavyBox(Long) { position = \"0 0 5\"; boxSize = \"8 1 1\"; });");
   SimObject* wide = Sim::findObject("Long");
   ASSERT_NE(wide, nullptr);
   editor->getGizmo()->getProfile()->mode = NoneMode;
   render();
   // The tests below pass y from 20 to 460 in a view 480 high, so only the x range decides what is
   // caught.
   auto drag = [this](const Point2I& from, const Point2I& to) {
      editor->onMouseDown(at(from.x, from.y));
      editor->onMouseDragged(at(to.x, to.y));
      render();
      editor->onMouseUp(at(to.x, to.y));
   };
   // Over the high end, which has no polygons (and away from the box's centre): nothing.
   drag(Point2I(screenOf(Point3F(2.5f, 0, 5)).x, 20), Point2I(screenOf(Point3F(4, 0, 5)).x + 20, 460));
   EXPECT_EQ(editor->getSelection().size(), 0u);
   // Over the low end: the box.
   drag(Point2I(screenOf(Point3F(-4, 0, 5)).x - 20, 20), Point2I(screenOf(Point3F(-2.5f, 0, 5)).x, 460));
   EXPECT_TRUE(editor->getSelection().objInSet(wide));
}

TEST_F(WorldEditorMouseTest, AGizmoMoveRecordsUndoAndAShiftDragMovesOneSetOfCopies)
{
   ASSERT_NE(makeEditor(), nullptr);
   EditorTestBox* a = box("A", Point3F(0, 0, 5));
   eval("Editor.selectObject(A);");
   takeLog();

   dragGizmoX(a, 0);
   EXPECT_GT(a->getPosition().x, 0.5f) << "dragged along X";
   EXPECT_NEAR(a->getPosition().y, 0.0f, 1e-3);
   EXPECT_NEAR(a->getPosition().z, 5.0f, 1e-3);
   // The whole drag makes one undo entry.
   EXPECT_EQ(eval("EUndoManager.getUndoCount();"), "1");
   EXPECT_NE(takeLog().find("onEndDrag " + id(a) + ";"), std::string::npos);
   const Point3F moved = a->getPosition();

   // Three steps with shift held: a copy made at each step would leave four objects in the group
   // instead of two.
   dragGizmoX(a, 0x1, 3);
   auto* group = guitest::object<SimGroup>("MissionGroup");
   ASSERT_EQ(group->size(), 2u) << "one copy for the whole drag";
   EXPECT_EQ(a->getPosition(), moved) << "the copied object stays";
   // The group keeps its objects in the order they were added, so the copy comes after A.
   auto* copy = dynamic_cast<EditorTestBox*>((*group)[1]);
   ASSERT_NE(copy, nullptr);
   // The copy starts where A stands and takes the whole movement, and the selection passes from A
   // to it.
   EXPECT_GT(copy->getPosition().x, moved.x + 0.5f);
   EXPECT_TRUE(editor->getSelection().objInSet(copy));
   EXPECT_FALSE(editor->getSelection().objInSet(a));
}

TEST_F(WorldEditorMouseTest, ALockedObjectInTheSelectionBlocksTheDrag)
{
   ASSERT_NE(makeEditor(), nullptr);
   EditorTestBox* a = box("A", Point3F(0, 0, 5));
   EditorTestBox* b = box("B", Point3F(1, 0, 5));
   eval("Editor.selectObject(A); Editor.selectObject(B);");
   // Locked only once both are selected, so the case is a locked member of a selection and not a
   // refused pick.
   b->setLocked(true);
   dragGizmoX(a, 0);
   // Compared exactly: the unlocked object must not move at all either.
   EXPECT_EQ(a->getPosition(), Point3F(0, 0, 5));
   EXPECT_EQ(b->getPosition(), Point3F(1, 0, 5));
}

TEST_F(WorldEditorMouseTest, RotationTurnsOneObjectInPlaceAndSeveralAboutTheirCentroid)
{
   ASSERT_NE(makeEditor(), nullptr);
   EditorTestBox* a = box("A", Point3F(0, 0, 5));
   EditorTestBox* b = box("B", Point3F(2, 0, 5));
   const F32 quarter = 3.14159265f / 2.0f;

   eval("Editor.selectObject(A);");
   // With one object the centroid is its own position, so only the orientation may change.
   editor->rotateSelection(editor->getSelection(), editor->getSelectionCentroid(), Point3F(0, 0, quarter));
   EXPECT_EQ(a->getPosition(), Point3F(0, 0, 5));
   // The expected axis comes from a matrix built with the same angles, so the test doesn't depend
   // on which way the engine turns.
   EXPECT_LT((a->getTransform().getColumn3F(0) - MatrixF(Point3F(0, 0, quarter)).getColumn3F(0)).len(), 1e-5);

   eval("Editor.clearSelection(); Editor.selectObject(A); Editor.selectObject(B);");
   // Takes back the first rotation, so that both objects start unturned and can be compared with
   // the same matrix.
   a->setTransform(MatrixF(Point3F(0, 0, 0), Point3F(0, 0, 5)));
   editor->rotateSelection(editor->getSelection(), editor->getSelectionCentroid(), Point3F(0, 0, quarter));
   // About (1, 0, 5): the two swap sides along Y, each turned the same way.
   Point3F expectedA(-1, 0, 0);
   // A lies at (-1, 0, 0) from the centroid and B opposite. Turning that offset in place gives A's
   // new offset, and its negative gives B's.
   MatrixF(Point3F(0, 0, quarter)).mulV(expectedA);
   EXPECT_LT((a->getPosition() - (Point3F(1, 0, 5) + expectedA)).len(), 1e-5);
   EXPECT_LT((b->getPosition() - (Point3F(1, 0, 5) - expectedA)).len(), 1e-5);
   EXPECT_LT((b->getTransform().getColumn3F(1) - MatrixF(Point3F(0, 0, quarter)).getColumn3F(1)).len(), 1e-5);
}

TEST_F(WorldEditorMouseTest, TerrainSnapPutsTheSelectionOnTheGroundWithEachAlignment)
{
   ASSERT_NE(makeEditor(), nullptr);
   // The normal has unit length already, 0.36 + 0.64 = 1, and the ground stands at the origin, so
   // its plane passes through there.
   eval("new EditorTestGround(Ground) { normal = \"0 0.6 0.8\"; }; MissionGroup.add(Ground);");
   EditorTestBox* a = box("A", Point3F(3, 4, 9));
   eval("Editor.selectObject(A); Editor.stickToGround = true;");
   const Point3F normal(0, 0.6f, 0.8f);

   const char* alignments[] = {"None", "+X", "+Y", "+Z", "-X", "-Y", "-Z"};
   for (const char* name : alignments)
   {
      // Every alignment starts from the same height with no rotation; otherwise the result of the
      // one before would carry over.
      a->setTransform(MatrixF(Point3F(0, 0, 0), Point3F(3, 4, 9)));
      eval(std::string("Editor.setTerrainSnapAlignment(\"") + name + "\");");
      editor->terrainSnapSelection(editor->getSelection(), 0, a->getPosition());
      // Straight down onto the plane 0.6 y + 0.8 z = 0: z = -0.75 y.
      EXPECT_LT((a->getPosition() - Point3F(3, 4, -3)).len(), 1e-4) << name;
      if (std::string(name) == "None")
         EXPECT_EQ(a->getTransform().getColumn3F(0), Point3F(1, 0, 0));
      else
      {
         // The named axis of the object ends up along the normal.
         const S32 axis = name[1] == 'X' ? 0 : name[1] == 'Y' ? 1 : 2;
         // For "-X" the object's x axis ends up against the normal, so the column is negated
         // before it is compared.
         const F32 sign = name[0] == '+' ? 1.0f : -1.0f;
         EXPECT_LT((a->getTransform().getColumn3F(axis) * sign - normal).len(), 1e-4) << name;
      }
   }
}

TEST_F(WorldEditorMouseTest, SoftSnapMovesToTheClosestSurfaceAndCtrlFlipsTheSetting)
{
   ASSERT_NE(makeEditor(), nullptr);
   EditorTestBox* wall = box("Wall", Point3F(0, 0, 5), Point3F(2, 2, 2));
   // The wall spans x from -1 to 1, so A stands 0.6 outside its face, within the snap size of 2.
   // Its y and z lie inside the face, so the closest point differs in x alone.
   EditorTestBox* a = box("A", Point3F(1.6f, 0.2f, 5.3f), Point3F(0.2f, 0.2f, 0.2f));
   eval("Editor.selectObject(A); Editor.setSoftSnapSize(2);");

   const struct
   {
      bool setting;
      U8 modifier;
      // The modifier inverts the setting, so a snap happens when exactly one of the two is on.
      // Bits 0x4 and 0x8 each get a case.
      bool snaps;
   } cases[] = {{false, 0, false}, {false, 0x4, true}, {true, 0, true}, {true, 0x8, false}};
   for (const auto& c : cases)
   {
      // Puts A back, since a case that snapped leaves it on the wall.
      a->setTransform(MatrixF(Point3F(0, 0, 0), Point3F(1.6f, 0.2f, 5.3f)));
      editor->mSoftSnap = c.setting;
      editor->softSnapSelection(editor->getSelection(), c.modifier, a->getPosition());
      if (c.snaps)
         EXPECT_LT((a->getPosition() - Point3F(1.0f, 0.2f, 5.3f)).len(), 1e-4)
            << "onto the wall's face at x = 1 (" << c.setting << ", " << int(c.modifier) << ")";
      else
         EXPECT_EQ(a->getPosition(), Point3F(1.6f, 0.2f, 5.3f)) << c.setting << ", " << int(c.modifier);
   }

   // A selection holding an object with global bounds never snaps.
   a->setTransform(MatrixF(Point3F(0, 0, 0), Point3F(1.6f, 0.2f, 5.3f)));
   wall->setGlobalBounds();
   eval("Editor.selectObject(Wall); Editor.stickToGround = true;");
   // The same setting and modifier as the third case, which did snap, so the selection is what
   // must hold it back now.
   editor->mSoftSnap = true;
   editor->softSnapSelection(editor->getSelection(), 0, a->getPosition());
   // Both snaps run before the one check, so neither may move A.
   editor->terrainSnapSelection(editor->getSelection(), 0, a->getPosition());
   EXPECT_EQ(a->getPosition(), Point3F(1.6f, 0.2f, 5.3f));
}
